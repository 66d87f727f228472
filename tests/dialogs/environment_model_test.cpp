// The environment dialog's model: both paths through the exchange, the
// settings file browse, the folder browse, OK and cancel.
#include "app/dialogs/environment_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "platform/codepage932.h"
#include "tests/dialogs/scripted_chooser.h"

namespace pelmoraw {
namespace {

using testing::ScriptedChooser;

// Runs the environment dialog's model without a window. OnEnvironment takes both paths by
// reference, lets a callback play the user, and writes the edits back when the callback returns
// true. The browse test calls the model's handlers directly with a ScriptedChooser and follows the
// requests and the edits. The template test ties the layout to the hidden plug-in row, whose path
// passes through the dialog unseen.
TEST(EnvironmentModelTest, OkTakesBothTextsAsTypedAndCancelNothing) {
    struct Case {
        const char* what;
        bool ok;
        const char* typedTemplate;
        std::string storedTemplate;
    } cases[] = {
        {"cancel after editing", false, "/other.ini", "/exe/pelmoraw.ini"},
        {"ok with another file", true, "/other.ini", "/other.ini"},
        {"ok with the path cleared", true, "", ""},
        {"ok with a file that does not exist", true, "/nowhere/x.ini", "/nowhere/x.ini"},
    };
    for (const Case& c : cases) {
        // Set anew for each row, because an accepted row overwrites the path.
        std::string templ = "/exe/pelmoraw.ini";
        std::string plugIn = "/exe/";
        const bool accepted = OnEnvironment(templ, plugIn, [&](CEnvironmentModel& m) {
            EXPECT_EQ(m.TemplateEdit, "/exe/pelmoraw.ini");
            EXPECT_EQ(m.PlugInEdit, "/exe/");
            m.TemplateEdit = c.typedTemplate;
            if (c.ok) m.FromControls();
            return c.ok;
        });
        EXPECT_EQ(accepted, c.ok) << c.what;
        EXPECT_EQ(templ, c.storedTemplate) << c.what;
        EXPECT_EQ(plugIn, "/exe/") << c.what;  // hidden: carried through
    }
}

TEST(EnvironmentModelTest, BrowseResultsReplaceTheEditsOnlyWhenChosen) {
    ScriptedChooser chooser;
    CEnvironmentModel m;
    m.TemplateEdit = "/exe/pelmoraw.ini";
    m.PlugInEdit = "/exe/";
    // File and folder requests draw on this one queue, so the answers must stay in the order of
    // the presses below: template path, cancel, plug-in path, cancel.
    chooser.answers = {std::string("/home/u/mine.ini"), std::nullopt, std::string("/plug"),
                       std::nullopt};
    m.OnBrowseTemplate(chooser);
    ASSERT_EQ(chooser.fileRequests.size(), 1u);
    EXPECT_EQ(chooser.fileRequests[0].InitialName.shown, "/exe/pelmoraw.ini");
    EXPECT_EQ(chooser.fileRequests[0].DefaultExtension, "ini");
    EXPECT_EQ(chooser.fileRequests[0].Filter, cp932::FromUtf8("設定ﾌｧｲﾙ(*.ini)|*.ini||"));
    EXPECT_EQ(m.TemplateEdit, "/home/u/mine.ini");
    m.OnBrowseTemplate(chooser);  // cancelled
    // The chooser opens at the current edit text, here the path that the first press put there.
    EXPECT_EQ(chooser.fileRequests[1].InitialName.shown, "/home/u/mine.ini");
    EXPECT_EQ(m.TemplateEdit, "/home/u/mine.ini");
    m.OnBrowsePlugIn(chooser);
    EXPECT_EQ(m.PlugInEdit, "/plug");
    m.OnBrowsePlugIn(chooser);  // cancelled
    EXPECT_EQ(m.PlugInEdit, "/plug");
    EXPECT_EQ(chooser.folderRequests, 2);
}

TEST(EnvironmentTemplateTest, OnlyTheTemplateRowIsShown) {
    const platform::DialogTemplate& t = EnvironmentTemplate();
    EXPECT_STREQ(t.Caption, "環境設定");
    EXPECT_EQ(t.Width, 342);
    EXPECT_EQ(t.Height, 93);
    for (const auto& c : t.Controls) {
        const bool hidden = (c.Style & platform::kHidden) != 0;
        // The plug-in row is known only by its Y position, 29 to 31. If the layout moves, this
        // range must move with it, or the comparison below fails for controls that are rightly
        // hidden or shown.
        const bool plugInRow = c.Y >= 29 && c.Y <= 31;
        EXPECT_EQ(hidden, plugInRow) << c.Id << " " << (c.Text ? c.Text : "");
    }
}

}  // namespace
}  // namespace pelmoraw
