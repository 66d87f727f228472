// The compare files dialog's model: exchange, browse, swap, OK and cancel.
#include "app/dialogs/compare_files_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "engine/compare_options.h"
#include "engine/compare_request.h"
#include "engine/document.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"
#include "settings/settings_reader.h"
#include "tests/dialogs/scripted_chooser.h"
#include "tests/support/temp_dir.h"

namespace pelmoraw {
namespace {

using testing::ScriptedChooser;

// Drives the compare files dialog's model without a window. OnCompareFiles fills the edits from
// the document and runs a callback that plays the user, whose return value stands for OK or
// cancel. On OK the callback calls FromControls before returning true, and the edited paths then
// reach the document. Browse tests pass a ScriptedChooser, whose queued answers give a path or a
// cancel. The last tests look at the filter string parser and the dialog template directly.
TEST(CompareFilesModelTest, OkTakesTheEditedTextsAndCancelChangesNothing) {
    struct Case {
        const char* what;
        bool ok;
        std::string oldPath, newPath;
    } cases[] = {
        {"cancel after swapping", false, "/a/old.txt", "/a/new.txt"},
        {"ok after swapping", true, "/a/new.txt", "/a/old.txt"},
    };
    for (const Case& c : cases) {
        CPelmorawDoc doc;
        doc.Options.OldPath = "/a/old.txt";
        doc.Options.NewPath = "/a/new.txt";
        const bool accepted = OnCompareFiles(doc, [&](CCompareFilesModel& m) {
            EXPECT_EQ(m.OldEdit.shown, "/a/old.txt");
            EXPECT_EQ(m.NewEdit.shown, "/a/new.txt");
            // Touches the edits alone. The document still has its own paths at this point, which
            // is why the cancel row finds them in their old places.
            m.OnSwap();
            if (c.ok) m.FromControls();
            return c.ok;
        });
        EXPECT_EQ(accepted, c.ok) << c.what;
        EXPECT_EQ(doc.Options.OldPath, c.oldPath) << c.what;
        EXPECT_EQ(doc.Options.NewPath, c.newPath) << c.what;
    }
    // OK without a change, and OK with both texts emptied, are both taken.
    CPelmorawDoc doc;
    doc.Options.OldPath = "/a/old.txt";
    EXPECT_TRUE(OnCompareFiles(doc, [](CCompareFilesModel& m) {
        // Empty paths do not hold OK back: the emptied edits go through the exchange and end up as
        // empty options.
        m.OldEdit = {};
        m.NewEdit = {};
        m.FromControls();
        return true;
    }));
    EXPECT_TRUE(doc.Options.OldPath.empty());
    EXPECT_TRUE(doc.Options.NewPath.empty());
}

// A path keeps the name it was handed in with through the dialog, also
// swapped to the other side; one chosen there is the chooser's name.
TEST(CompareFilesModelTest, PathsKeepTheirFileSystemNames) {
    CPelmorawDoc doc;
    // The emoji has no character in code page 932, so this name tells the two forms apart: the
    // shown text gets a "?" while native keeps the four bytes.
    doc.SetOldOperand(platform::FilePath::FromNative("/a/\xF0\x9F\x98\x80.txt"));
    doc.SetNewOperand(platform::FilePath::FromNative("/a/caf\xC3\xA9.txt"));
    ScriptedChooser chooser;
    // These two bytes are not valid UTF-8, so the name survives only if the chooser's native bytes
    // are carried along without a conversion.
    chooser.answers = {platform::FilePath::FromNative("/b/\xFF\xFE")};
    testing::TempDir dir;
    SettingsReader settings(dir.Path("pelmoraw.ini"));
    EXPECT_TRUE(OnCompareFiles(doc, [&](CCompareFilesModel& m) {
        EXPECT_EQ(m.OldEdit.native, "/a/\xF0\x9F\x98\x80.txt");
        m.OnSwap();
        // After the swap the old edit holds the "café" name and the new edit the emoji name. This
        // browse replaces the old edit, so the request should have the chosen file as old, the
        // emoji name as new, and no "café" at all.
        m.OnBrowseOldFile(chooser, settings);
        m.FromControls();
        return true;
    }));
    const CompareRequest request = doc.Request();
    EXPECT_EQ(request.Named.Old.native, "/b/\xFF\xFE");
    EXPECT_EQ(request.Named.New.native, "/a/\xF0\x9F\x98\x80.txt");
    // Options has the text for display, with one "?" for the emoji, although the request above
    // still has the real name.
    EXPECT_EQ(doc.Options.NewPath, "/a/?.txt");
}

TEST(CompareFilesModelTest, SwapTwiceRestoresBothTexts) {
    CCompareFilesModel m;
    m.OldEdit = "old";
    m.NewEdit = "new";
    m.OnSwap();
    EXPECT_EQ(m.OldEdit.shown, "new");
    m.OnSwap();
    EXPECT_EQ(m.OldEdit.shown, "old");
    EXPECT_EQ(m.NewEdit.shown, "new");
}

TEST(CompareFilesModelTest, FileBrowseStartsAtTheTextAndReadsTheFiltersAtEveryPress) {
    testing::TempDir dir;
    SettingsReader settings(dir.Path("pelmoraw.ini"));  // missing: built-in filters
    ScriptedChooser chooser;
    CCompareFilesModel m;
    m.OldEdit = "/src/x.cpp";
    m.NewEdit = "/src/y.cpp";
    // One answer for each of the two presses: a path for the old file, then a cancel for the new
    // one.
    chooser.answers = {std::string("/chosen/old.cpp"), std::nullopt};
    m.OnBrowseOldFile(chooser, settings);
    ASSERT_EQ(chooser.fileRequests.size(), 1u);
    EXPECT_EQ(chooser.fileRequests[0].InitialName.shown, "/src/x.cpp");
    EXPECT_EQ(chooser.fileRequests[0].DefaultExtension, "txt");
    EXPECT_EQ(chooser.fileRequests[0].Filter, DefaultFileFilter());
    EXPECT_EQ(m.OldEdit.shown, "/chosen/old.cpp");

    // An edited settings file applies at the next press; cancel keeps the text.
    dir.Write("pelmoraw.ini", "[Setting]\nFilter=C (*.c)|*.c||\nDefFilter=c\n");
    m.OnBrowseNewFile(chooser, settings);
    ASSERT_EQ(chooser.fileRequests.size(), 2u);
    EXPECT_EQ(chooser.fileRequests[1].InitialName.shown, "/src/y.cpp");
    EXPECT_EQ(chooser.fileRequests[1].Filter, "C (*.c)|*.c||");
    EXPECT_EQ(chooser.fileRequests[1].DefaultExtension, "c");
    EXPECT_EQ(m.NewEdit.shown, "/src/y.cpp");
    // The extension is taken over although the chooser was cancelled, because the settings are
    // read before the chooser is asked.
    EXPECT_EQ(m.m_strDefExt, "c");
}

TEST(CompareFilesModelTest, FolderBrowseTakesTheFolderOrKeepsTheText) {
    ScriptedChooser chooser;
    CCompareFilesModel m;
    m.OldEdit = "typed";
    m.NewEdit = "typed too";
    // Used up in the order of the presses, so the old side gets the folder and the new side the
    // cancel.
    chooser.answers = {std::string("/tree/old"), std::nullopt};
    m.OnBrowseOldFolder(chooser);
    m.OnBrowseNewFolder(chooser);
    EXPECT_EQ(chooser.folderRequests, 2);
    EXPECT_EQ(m.OldEdit.shown, "/tree/old");
    EXPECT_EQ(m.NewEdit.shown, "typed too");
}

TEST(FileFilterTest, EntriesArePairsOfDisplayTextAndPatterns) {
    const std::vector<FilterEntry> entries = ParseFileFilter(DefaultFileFilter());
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].Patterns, (std::vector<std::string>{"*.c", "*.cpp", "*.h", "*.rc"}));
    EXPECT_EQ(entries[2].Patterns, (std::vector<std::string>{"*htm", "*.html"}));
    EXPECT_EQ(entries[4].Display, cp932::FromUtf8("全てのﾌｧｲﾙ(*.*)"));
    EXPECT_EQ(entries[4].Patterns, (std::vector<std::string>{"*.*"}));
    // A "|" that is the trail byte of a double-byte character is no separator.
    const std::string withTrail = "\x83\x7c(*.x)|*.x||";
    // Splitting at each 0x7C byte would make "\x83" the display text and "(*.x)" its pattern.
    // Getting one entry with the two-byte character whole shows that the parser steps by
    // characters.
    ASSERT_EQ(ParseFileFilter(withTrail).size(), 1u);
    EXPECT_EQ(ParseFileFilter(withTrail)[0].Display, "\x83\x7c(*.x)");
    EXPECT_TRUE(ParseFileFilter("").empty());
    // A display text with no pattern after it is not a pair and gives no entry.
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
    // Controls with kNoId stay out of the comparison. The ids are collected unsorted, so moving a
    // control within the template fails the test even when its position on screen is unchanged.
    for (const auto& c : t.Controls)
        if (c.Id != platform::kNoId) ids.push_back(c.Id);
    EXPECT_EQ(ids, (std::vector<int>{1001, 1002, 1035, 1003, 1004, 1036, 1037, 1, 2}));
    // The new file's browse button and the swap share the mnemonic E.
    EXPECT_STREQ(platform::FindControl(t, 1004)->Text, "参照(&E)...");
    EXPECT_STREQ(platform::FindControl(t, 1037)->Text, "入れ替え(&E)");
}

}  // namespace
}  // namespace pelmoraw
