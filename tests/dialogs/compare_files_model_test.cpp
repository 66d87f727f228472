// The compare files dialog's model: exchange, browse, swap, OK and cancel.
#include "app/dialogs/compare_files_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "engine/compare_options.h"
#include "platform/codepage932.h"
#include "settings/settings_reader.h"
#include "tests/dialogs/scripted_chooser.h"
#include "tests/support/temp_dir.h"

namespace pelmoraw {
namespace {

using testing::ScriptedChooser;

// OnCompareFiles fills a model from the options, hands it to the callback, which plays the user,
// and takes the texts over only if the callback returns true.
TEST(CompareFilesModelTest, OkTakesTheEditedTextsAndCancelChangesNothing) {
    CompareOptions options;
    options.OldPath = "/a/old.txt";
    options.NewPath = "/a/new.txt";
    struct Case {
        const char* what;
        bool ok;
        std::string oldPath, newPath;
    } cases[] = {
        {"cancel after swapping", false, "/a/old.txt", "/a/new.txt"},
        {"ok after swapping", true, "/a/new.txt", "/a/old.txt"},
    };
    for (const Case& c : cases) {
        // Each case works on its own copy, so a swap that was accepted in one case does not change
        // the start of the next.
        CompareOptions o = options;
        const bool accepted = OnCompareFiles(o, [&](CCompareFilesModel& m) {
            EXPECT_EQ(m.OldEdit, "/a/old.txt");
            EXPECT_EQ(m.NewEdit, "/a/new.txt");
            m.OnSwap();
            // FromControls is the step that takes the edited texts into the model, so the OK path
            // calls it before returning true. The cancel path leaves it out, and the swapped edits
            // are dropped with the model.
            if (c.ok) m.FromControls();
            return c.ok;
        });
        EXPECT_EQ(accepted, c.ok) << c.what;
        EXPECT_EQ(o.OldPath, c.oldPath) << c.what;
        EXPECT_EQ(o.NewPath, c.newPath) << c.what;
    }
    // OK without a change, and OK with both texts emptied, are both taken.
    CompareOptions o = options;
    // Empty texts are not refused and do not mean "keep the old path": both options end up empty.
    EXPECT_TRUE(OnCompareFiles(o, [](CCompareFilesModel& m) {
        m.OldEdit.clear();
        m.NewEdit.clear();
        m.FromControls();
        return true;
    }));
    EXPECT_TRUE(o.OldPath.empty());
    EXPECT_TRUE(o.NewPath.empty());
}

TEST(CompareFilesModelTest, SwapTwiceRestoresBothTexts) {
    CCompareFilesModel m;
    m.OldEdit = "old";
    m.NewEdit = "new";
    // The first swap must exchange the two texts and not copy one over the other. A copy would
    // lose a text, and the second swap could not bring it back.
    m.OnSwap();
    EXPECT_EQ(m.OldEdit, "new");
    m.OnSwap();
    EXPECT_EQ(m.OldEdit, "old");
    EXPECT_EQ(m.NewEdit, "new");
}

TEST(CompareFilesModelTest, FileBrowseStartsAtTheTextAndReadsTheFiltersAtEveryPress) {
    testing::TempDir dir;
    // The same reader object is used for both presses, before and after the file is written. It
    // must therefore look at the file again each time and not keep the filters it found first.
    SettingsReader settings(dir.Path("pelmoraw.ini"));  // missing: built-in filters
    ScriptedChooser chooser;
    CCompareFilesModel m;
    m.OldEdit = "/src/x.cpp";
    m.NewEdit = "/src/y.cpp";
    // The chooser gives its answers in this order, one per request: a path for the old file, then
    // nullopt, which stands for a cancelled dialog at the new file.
    chooser.answers = {std::string("/chosen/old.cpp"), std::nullopt};
    m.OnBrowseOldFile(chooser, settings);
    ASSERT_EQ(chooser.fileRequests.size(), 1u);
    EXPECT_EQ(chooser.fileRequests[0].InitialName, "/src/x.cpp");
    EXPECT_EQ(chooser.fileRequests[0].DefaultExtension, "txt");
    EXPECT_EQ(chooser.fileRequests[0].Filter, DefaultFileFilter());
    EXPECT_EQ(m.OldEdit, "/chosen/old.cpp");

    // An edited settings file applies at the next press; cancel keeps the text.
    dir.Write("pelmoraw.ini", "[Setting]\nFilter=C (*.c)|*.c||\nDefFilter=c\n");
    m.OnBrowseNewFile(chooser, settings);
    ASSERT_EQ(chooser.fileRequests.size(), 2u);
    EXPECT_EQ(chooser.fileRequests[1].InitialName, "/src/y.cpp");
    EXPECT_EQ(chooser.fileRequests[1].Filter, "C (*.c)|*.c||");
    EXPECT_EQ(chooser.fileRequests[1].DefaultExtension, "c");
    EXPECT_EQ(m.NewEdit, "/src/y.cpp");
    // The default extension read at the press is kept in the model even though the user cancelled.
    // Only the edit text depends on the answer.
    EXPECT_EQ(m.m_strDefExt, "c");
}

TEST(CompareFilesModelTest, FolderBrowseTakesTheFolderOrKeepsTheText) {
    ScriptedChooser chooser;
    CCompareFilesModel m;
    m.OldEdit = "typed";
    m.NewEdit = "typed too";
    // One answer for each press: a folder for the old side and a cancel for the new side.
    chooser.answers = {std::string("/tree/old"), std::nullopt};
    m.OnBrowseOldFolder(chooser);
    m.OnBrowseNewFolder(chooser);
    // The count shows that the cancelled press did ask, so the kept text is the result of the
    // answer and not of a press that did nothing.
    EXPECT_EQ(chooser.folderRequests, 2);
    EXPECT_EQ(m.OldEdit, "/tree/old");
    EXPECT_EQ(m.NewEdit, "typed too");
}

TEST(FileFilterTest, EntriesArePairsOfDisplayTextAndPatterns) {
    // An entry needs two parts, a display text and its patterns, each ended by "|". The default
    // filter text holds five such pairs, and the closing "||" adds no empty sixth.
    const std::vector<FilterEntry> entries = ParseFileFilter(DefaultFileFilter());
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].Patterns, (std::vector<std::string>{"*.c", "*.cpp", "*.h", "*.rc"}));
    EXPECT_EQ(entries[2].Patterns, (std::vector<std::string>{"*htm", "*.html"}));
    EXPECT_EQ(entries[4].Display, cp932::FromUtf8("全てのﾌｧｲﾙ(*.*)"));
    EXPECT_EQ(entries[4].Patterns, (std::vector<std::string>{"*.*"}));
    // A "|" that is the trail byte of a double-byte character is no separator.
    const std::string withTrail = "\x83\x7c(*.x)|*.x||";
    // Here 0x7C is the second byte of a double-byte character although it has the value of "|". A
    // split by single bytes would cut the character in half and shift every part after it.
    ASSERT_EQ(ParseFileFilter(withTrail).size(), 1u);
    EXPECT_EQ(ParseFileFilter(withTrail)[0].Display, "\x83\x7c(*.x)");
    EXPECT_TRUE(ParseFileFilter("").empty());
    // A display text without patterns is half a pair and is dropped.
    EXPECT_EQ(ParseFileFilter("odd|").size(), 0u);
}

TEST(CompareFilesTemplateTest, ControlsAsTheTemplateGivesThem) {
    const platform::DialogTemplate& t = CompareFilesTemplate();
    EXPECT_STREQ(t.Caption, "比較ﾌｧｲﾙ");
    EXPECT_STREQ(t.FontFace, "ＭＳ Ｐゴシック");
    EXPECT_EQ(t.FontPoints, 9);
    EXPECT_EQ(t.Width, 330);
    EXPECT_EQ(t.Height, 77);
    // Tab order is template order: old row, new row, swap, OK, cancel.
    std::vector<int> ids;
    // Controls with kNoId are left out of the list, so it holds just those the code can address,
    // in the order the template gives them.
    for (const auto& c : t.Controls)
        if (c.Id != platform::kNoId) ids.push_back(c.Id);
    EXPECT_EQ(ids, (std::vector<int>{1001, 1002, 1035, 1003, 1004, 1036, 1037, 1, 2}));
    // The new file's browse button and the swap share the mnemonic E.
    EXPECT_STREQ(platform::FindControl(t, 1004)->Text, "参照(&E)...");
    EXPECT_STREQ(platform::FindControl(t, 1037)->Text, "入れ替え(&E)");
}

}  // namespace
}  // namespace pelmoraw
