// The About box's model: the link texts and targets from the build's
// settings, and the registry-delete question.
#include "app/dialogs/about_model.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace pelmoraw {
namespace {

TEST(AboutModelTest, LinksShowAndOpenTheMakersAddresses) {
    // The expected texts are built from the build's own values, so the test holds for whatever
    // addresses are set. An empty one stops the test, as the comparisons below would then prove
    // little.
    const std::string page = MakerHomePage();
    const std::string mail = MakerMailAddress();
    ASSERT_FALSE(page.empty());
    ASSERT_FALSE(mail.empty());
    EXPECT_EQ(LinkText(about::kHomePage), "HP:     " + page);
    EXPECT_EQ(LinkText(about::kMail), "e-mail: " + mail);
    EXPECT_EQ(LinkTarget(about::kHomePage), page);
    EXPECT_EQ(LinkTarget(about::kMail), "mailto:" + mail);
    // A control that is no link gives an empty target.
    EXPECT_EQ(LinkTarget(about::kDeleteRegistry), "");
}

TEST(AboutModelTest, RegistryDeleteEndsTheBoxOnlyOnYes) {
    std::string asked;
    const auto answer = [&](bool yes) {
        return [&asked, yes](const std::string& question) {
            asked = question;
            return yes;
        };
    };
    EXPECT_EQ(OnDeleteRegistry(answer(true)), about::kDeleteRegistry);
    EXPECT_EQ(asked, "ｿﾙﾃｱのﾚｼﾞｽﾄﾘを削除して終了します。いいですか。");
    EXPECT_EQ(OnDeleteRegistry(answer(false)), std::nullopt);
}

TEST(AboutTemplateTest, CaptionVersionAndButtons) {
    const platform::DialogTemplate& t = AboutTemplate();
    EXPECT_STREQ(t.Caption, "ﾊﾞｰｼﾞｮﾝ情報");
    EXPECT_EQ(t.Width, 218);
    EXPECT_EQ(t.Height, 117);
    EXPECT_STREQ(platform::FindControl(t, about::kDeleteRegistry)->Text, "ﾚｼﾞｽﾄﾘ削除");
    EXPECT_EQ(platform::FindControl(t, platform::kIdOk)->Kind,
              platform::ControlKind::DefaultButton);
    // The flag stays false when no control has exactly this text, so the final check covers both
    // the version text and its kNoPrefix style.
    bool version = false;
    for (const auto& c : t.Controls)
        if (c.Text && std::string(c.Text) == "ソルテア Ver 2.36")
            version = (c.Style & platform::kNoPrefix) != 0;
    EXPECT_TRUE(version);
}

}  // namespace
}  // namespace pelmoraw
