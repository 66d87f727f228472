/*
 * Checks how a typed destination folder is judged and which wizard page follows. Validation either
 * stays on the page with an error or a question, or stores the folder with a closing slash and
 * moves on. The tests replace the session's free space function and queue answers in the host,
 * then compare the page, the errors and the questions. The host outlives the sessions of a test,
 * so the table loops clear its records between cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "setup/setup_session.h"
#include "setup/setup_texts.h"
#include "setup_fixture.h"

namespace pelmoraw {
namespace {

using setup::NextPage;
namespace texts = setup::texts;

class DestinationTest : public testing::SetupTest {
  protected:
    // No TSR line, so an accepted folder leads to the shortcut page unless a test rewrites the
    // info file.
    void SetUp() override { WriteSetupFolder("[Install]\nTitle=T\nFolder=P\n1=a\n"); }
};

// An obstacle is reported by the part of the path that causes it, not by the whole text. For
// afile/sub that is afile, and for the path under /proc it is the first folder that cannot be
// made.
TEST_F(DestinationTest, RootsRelativePathsAndObstaclesAreRefused) {
    Write(Home() + "afile", "x");
    const struct {
        std::string text;
        NextPage page;
        std::string error;  // empty: none
    } cases[] = {
        {"", NextPage::Stay, texts::kRootFolder},
        {"/", NextPage::Stay, texts::kRootFolder},
        {"//", NextPage::Stay, texts::kRootFolder},
        {"Soft", NextPage::Stay, texts::kNeedsDrive},
        {"~/Soft", NextPage::Stay, texts::kNeedsDrive},
        {Home() + "afile/sub", NextPage::Stay, Home() + "afile" + texts::kFileInTheWay},
        {"/proc/pelmoraw-no-such/dest", NextPage::Stay,
         std::string("/proc/pelmoraw-no-such") + texts::kFolderFailed},
        {Home() + "new/dest", NextPage::Shortcuts, ""},
        {Home() + "new/dest/", NextPage::Shortcuts, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto session = ReadSession();
        host_.errors.clear();
        EXPECT_EQ(session->ValidateDestination(c.text), c.page);
        if (c.error.empty())
            EXPECT_TRUE(host_.errors.empty());
        else
            EXPECT_EQ(host_.errors, std::vector<std::string>{c.error});
    }
}

// Validation creates the folder to see whether that works and removes it again if it is empty.
TEST_F(DestinationTest, TheCheckLeavesNoEmptyFolderAndKeepsAFullOne) {
    auto session = ReadSession();
    EXPECT_EQ(session->ValidateDestination(Home() + "made/here"), NextPage::Shortcuts);
    EXPECT_EQ(session->state.destination, Home() + "made/here/");
    EXPECT_FALSE(Exists(Home() + "made/here"));
    EXPECT_TRUE(Exists(Home() + "made"));  // only the last folder goes again

    // Both characters end in the backslash byte 0x5C in Shift_JIS; they must not be taken for a
    // separator or a closing slash.
    EXPECT_EQ(session->ValidateDestination(Home() + "表ソ"), NextPage::Shortcuts);
    EXPECT_EQ(session->state.destination, Home() + "表ソ/");

    Write(Home() + "full/mine.txt", "mine");
    EXPECT_EQ(session->ValidateDestination(Home() + "full"), NextPage::Shortcuts);
    EXPECT_EQ(Read(Home() + "full/mine.txt"), "mine");
}

// The amount is cut to whole mebibytes: 50 * 1048576 + 1000 bytes still shows 50. Exactly
// kLowSpaceBytes raises no question, so the limit itself counts as enough. An unknown amount is
// asked about as 0.
TEST_F(DestinationTest, LowFreeSpaceAsksWithTheMebibytes) {
    const struct {
        std::optional<std::uint64_t> free;
        std::vector<bool> answers;  // empty: no question
        NextPage page;
        const char* shown;
    } cases[] = {
        {50u << 20, {false}, NextPage::Stay, "50"},
        {(50u << 20) + 1000, {true}, NextPage::Shortcuts, "50"},
        {setup::kLowSpaceBytes, {}, NextPage::Shortcuts, ""},
        {std::nullopt, {true}, NextPage::Shortcuts, "0"},
    };
    for (const auto& c : cases) {
        auto session = ReadSession();
        session->freeBytes = [&c](const std::string&) { return c.free; };
        host_.questions.clear();
        host_.yesNo.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(session->ValidateDestination(Home() + "dest"), c.page);
        if (c.answers.empty()) {
            EXPECT_TRUE(host_.questions.empty());
            continue;
        }
        // Must stop the test on failure, since the next check reads element 0.
        ASSERT_EQ(host_.questions.size(), 1u);
        // The host records caption and text joined by a bar; the caption is the title T.
        EXPECT_EQ(host_.questions[0],
                  std::string("T|指定されたドライブの残り容量が ") + c.shown +
                      "メガバイトしかありません。かまわずにインストールしますか？");
    }
}

// With no shortcuts to choose, an accepted folder leads straight to copying.
TEST_F(DestinationTest, AResidentProgramSkipsTheShortcutPage) {
    WriteSetupFolder("[Install]\nTitle=T\nFolder=P\nTSR=1\n1=a\n");
    EXPECT_EQ(ReadSession()->ValidateDestination(Home() + "dest"), NextPage::Copying);
}

}  // namespace
}  // namespace pelmoraw
