// The double-click decision: a pair's summary row jumps to that pair's
// block (through FileStartRows, also when CountStep 0 leaves the summary
// with fewer rows than pairs), any other row names the file or folder of
// its side, and rows without a name above them do nothing.
#include "view/file_list_jump.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/compare_options.h"
#include "engine/document.h"
#include "engine/result_listing.h"
#include "platform/file_system.h"
#include "support/listing_rows.h"
#include "tests/support/temp_dir.h"

namespace pelmoraw {
namespace {

class FileListJumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.Write("old/a.txt", "one\ntwo\n");
        dir_.Write("new/a.txt", "one\n2\n");
        dir_.Write("new/b.txt", "only new\n");  // no old file: a summary row even with CountStep 0
        dir_.Write("old/c.txt", "same\n");
        dir_.Write("new/c.txt", "same\n");
        doc_.Options.OldPath = dir_.Path("old");
        doc_.Options.NewPath = dir_.Path("new");
    }
    void Run(int countStep) {
        doc_.Options.CountStep = countStep;
        ASSERT_TRUE(doc_.StartCompare());
        ASSERT_EQ(doc_.Result.Listing.FileStartRows.size(), 3u);
    }
    // The first row at or after from whose text contains needle, or -1.
    int64_t RowContaining(const std::string& needle, int64_t from = 0) const {
        for (int64_t r = from; r < doc_.Result.Listing.RowCount(); ++r)
            if (testing::RowText(doc_.Result.Listing, r).find(needle) != std::string::npos)
                return r;
        return -1;
    }
    // The name row of the pair a jump shows: just above the window.
    std::string NameRowAbove(const PointAction& a) const {
        return testing::RowText(doc_.Result.Listing, a.JumpTo - 1);
    }

    testing::TempDir dir_{"pelmoraw_jump_"};
    CPelmorawDoc doc_;
};

TEST_F(FileListJumpTest, SummaryRowsJumpToTheirPairsBlock) {
    Run(1);
    const int64_t summary = doc_.Result.Listing.SummaryStartRow;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        const int64_t row = RowContaining(name, summary);
        ASSERT_GE(row, summary) << name;
        // The row on line 3 of a window whose top row is two rows higher.
        const PointAction a = ActionAtPoint(doc_, row - 2, 3, 5);
        ASSERT_EQ(a.What, PointAction::Kind::Jump) << name;
        EXPECT_EQ(a.SummaryStartRow, row - 2) << name;
        EXPECT_EQ(doc_.Result.Listing.Kind(a.JumpTo - 1), RowKind::FileName) << name;
        EXPECT_NE(NameRowAbove(a).find(name), std::string::npos) << name;
    }
}

TEST_F(FileListJumpTest, WithoutStepCountsTheRemainingRowStillFindsItsPair) {
    Run(0);
    const int64_t row = RowContaining("b.txt", doc_.Result.Listing.SummaryStartRow);
    ASSERT_GE(row, 0);
    const PointAction a = ActionAtPoint(doc_, row, 1, 0);
    ASSERT_EQ(a.What, PointAction::Kind::Jump);
    EXPECT_NE(NameRowAbove(a).find("b.txt"), std::string::npos);
    EXPECT_EQ(a.JumpTo - 2, doc_.Result.Listing.FileStartRows[1]);
}

TEST_F(FileListJumpTest, OtherRowsOpenTheNamedFileOrFolderOfTheirSide) {
    Run(1);
    const int split = doc_.Options.SplitColumn();
    const int64_t nameRow = RowContaining("a.txt");
    ASSERT_EQ(doc_.Result.Listing.Kind(nameRow), RowKind::FileName);
    const int64_t folderRow = RowContaining(dir_.Path("old"), doc_.Result.Listing.SummaryStartRow);
    ASSERT_EQ(doc_.Result.Listing.Kind(folderRow), RowKind::Separator);
    struct Case {
        const char* what;
        int64_t row;  // the row under the pointer, which is on line 2
        int64_t column;
        PointAction::Kind kind;
        std::string path;
    } cases[] = {
        {"a line left of the bar", nameRow + 2, 3, PointAction::Kind::Open, dir_.Path("old/a.txt")},
        {"a line right of the bar", nameRow + 2, split, PointAction::Kind::Open,
         dir_.Path("new/a.txt")},
        {"the name row itself", nameRow, split + 4, PointAction::Kind::Open,
         dir_.Path("new/a.txt")},
        {"the rule above the name row", nameRow - 1, 3, PointAction::Kind::Nothing, ""},
        {"a folder row: the folder, with a separator", folderRow, 0, PointAction::Kind::Open,
         dir_.Path("old") + "/"},
        {"the last row", doc_.Result.Listing.RowCount() - 1, 0, PointAction::Kind::Nothing, ""},
        {"past the end", doc_.Result.Listing.RowCount() + 3, 0, PointAction::Kind::Nothing, ""},
    };
    for (const Case& c : cases) {
        const PointAction a = ActionAtPoint(doc_, c.row - 1, 2, c.column);
        EXPECT_EQ(a.What, c.kind) << c.what;
        EXPECT_EQ(a.Path.shown, c.path) << c.what;
    }
    // The title line of the first window: no row above it.
    EXPECT_EQ(ActionAtPoint(doc_, 0, 0, 0).What, PointAction::Kind::Nothing);
}

// A pair's file opens by its own name, also one code page 932 cannot show,
// whose shown form would lead elsewhere.
TEST(FileListJumpNamesTest, APairsFileOpensByItsOwnName) {
    testing::TempDir dir("pelmoraw_jump_");
    const std::string oldFile = dir.Write("\xF0\x9F\x98\x80_old.txt", "a\n");
    const std::string newFile = dir.Write("\xF0\x9F\x98\x80_new.txt", "b\n");
    CPelmorawDoc doc;
    doc.SetOldOperand(platform::FilePath::FromNative(oldFile));
    doc.SetNewOperand(platform::FilePath::FromNative(newFile));
    ASSERT_TRUE(doc.StartCompare());
    const int64_t nameRow = doc.Result.Listing.FileStartRows.at(0) + 1;
    const int split = doc.Options.SplitColumn();
    // The pointer on the name row, either side of the bar.
    EXPECT_EQ(ActionAtPoint(doc, nameRow, 1, 0).Path.native, oldFile);
    EXPECT_EQ(ActionAtPoint(doc, nameRow, 1, split).Path.native, newFile);
}

TEST(FileListJumpEmptyTest, AnEmptyListingDoesNothing) {
    CPelmorawDoc doc;
    EXPECT_EQ(ActionAtPoint(doc, 0, 1, 0).What, PointAction::Kind::Nothing);
}

}  // namespace
}  // namespace pelmoraw
