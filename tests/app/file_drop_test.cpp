/*
 * Checks how a drop becomes a comparison or an opened document, from the parts up to the running
 * program. UpperExtension and DroppedNames are tested alone first. The sequence tests then pass
 * names to TakeDroppedFiles, with actions that only record what was asked for. What carries over
 * between drops is the document's m_nDropCount, 1 while a first name waits in OldPath for its
 * partner and 0 otherwise. The last test sends the same kinds of drop through a started
 * application.
 */
#include "app/file_drop.h"

#include <QDir>
#include <memory>
#include <utility>

#include "app/pelmoraw_app.h"
#include "app_fixture.h"
#include "engine/compare_options.h"
#include "engine/document.h"
#include "engine/result_listing.h"
#include "platform/file_system.h"
#include "platform/qt/qt_text.h"

namespace pelmoraw {
namespace {

// The dot in "/a.d/file" belongs to a folder and gives no extension. Upper-casing has to go by
// characters: taken byte by byte, the trail byte 0x61 would turn into 0x41 and make another
// character.
TEST(UpperExtensionTest, LastComponentOnlyAndDoubleByteSafe) {
    struct Case {
        const char* path;
        const char* ext;
    } cases[] = {
        {"/a/b/set.cmp", ".CMP"},
        {"C:\\dir\\Set.CmP", ".CMP"},
        {"/a.d/file", ""},
        {"/a/archive.tar.gz", ".GZ"},
        {"noext", ""},
        // 0x83 0x61 is one character whose trail byte looks like 'a'.
        {"/x/file.\x83\x61", ".\x83\x61"},
        // A trail byte 0x5C is no separator: the dot before it still counts.
        {"/x/\x95\x5C.cmp", ".CMP"},
    };
    for (const Case& c : cases) EXPECT_EQ(UpperExtension(c.path), c.ext) << c.path;
}

TEST(DroppedNamesTest, FilesWinOverTextAndEmptyDropsAreRefused) {
    std::vector<platform::FilePath> names;
    EXPECT_TRUE(DroppedNames({"/b/new.txt", "/a/\xFF.txt"}, "ignored", names));
    // The byte 0xFF is no valid UTF-8 and must come through unchanged, as must the order of the
    // names.
    EXPECT_EQ(names,
              (std::vector<platform::FilePath>{platform::FilePath::FromNative("/b/new.txt"),
                                               platform::FilePath::FromNative("/a/\xFF.txt")}));
    // A text is the old path as it stands, and names the file of its own name.
    const QString text = QString::fromUtf8("比較 したい\n2行目 😀");
    EXPECT_TRUE(DroppedNames({}, text, names));
    // names still held two entries from the call before, so a size of one shows that the list is
    // replaced and not added to.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].shown, ToCp932(text));
    // The emoji has no form in code page 932, so the native name cannot be made from the shown
    // one. It keeps the text's own UTF-8.
    EXPECT_EQ(names[0].native, text.toStdString());
    EXPECT_FALSE(DroppedNames({}, QString(), names));
    EXPECT_TRUE(names.empty());
}

// Takes drops on a document and records what the application was asked.
class DropSequenceTest : public testing::ShellTest {
  protected:
    // The actions touch no window and compare nothing. The "x" in set.CmP is no real compare
    // document, which does not matter because opening is only recorded.
    void SetUp() override {
        ShellTest::SetUp();
        actions_.SetModifiedFlag = [this] { ++modified_; };
        actions_.OpenDocumentFile = [this](const platform::FilePath& p) {
            opened_.push_back(p.shown);
        };
        // Copies the paths at the moment of the call, so both must be in the options before the
        // comparison is asked for.
        actions_.StartCompare = [this] {
            compared_.push_back({doc_.Options.OldPath, doc_.Options.NewPath});
        };
        fileA_ = PathToCp932(WriteFile("a.txt", "a\n"));
        fileB_ = PathToCp932(WriteFile("b.txt", "b\n"));
        cmp_ = PathToCp932(WriteFile("set.CmP", "x"));
        QDir().mkpath(WorkDir() + "/d1");
        QDir().mkpath(WorkDir() + "/d2");
        dir1_ = PathToCp932(WorkDir() + "/d1");
        dir2_ = PathToCp932(WorkDir() + "/d2");
    }
    void Drop(const std::vector<std::string>& cp932Names) {
        std::vector<platform::FilePath> names(cp932Names.begin(), cp932Names.end());
        TakeDroppedFiles(doc_, names, actions_);
    }

    CPelmorawDoc doc_;
    DropActions actions_;
    int modified_ = 0;
    std::vector<std::string> opened_;
    std::vector<std::pair<std::string, std::string>> compared_;
    std::string fileA_, fileB_, cmp_, dir1_, dir2_;
};

TEST_F(DropSequenceTest, TwoNamesCompareAtOnceInDropOrder) {
    // Set by hand as if a first name were waiting. The pair must bring it back to 0, or the next
    // single name would be taken for a second one.
    doc_.m_nDropCount = 1;  // a pair replaces a waiting name
    Drop({fileB_, fileA_});
    ASSERT_EQ(compared_.size(), 1u);
    EXPECT_EQ(compared_[0], std::make_pair(fileB_, fileA_));
    EXPECT_EQ(doc_.m_nDropCount, 0);
    EXPECT_EQ(modified_, 1);
}

// The first name is stored as the old path and raises the count to 1. The second starts the
// comparison and returns the count to 0.
TEST_F(DropSequenceTest, OneNameWaitsForTheSecond) {
    Drop({fileA_});
    EXPECT_TRUE(compared_.empty());
    EXPECT_EQ(doc_.m_nDropCount, 1);
    EXPECT_EQ(doc_.Options.OldPath, fileA_);
    Drop({fileB_});
    ASSERT_EQ(compared_.size(), 1u);
    EXPECT_EQ(compared_[0], std::make_pair(fileA_, fileB_));
    EXPECT_EQ(doc_.m_nDropCount, 0);
    EXPECT_EQ(modified_, 1);  // not marked again by the second drop
}

// The same file takes two roles: with the count at 0 its extension, in mixed case here, makes it a
// document to open; with a name waiting it is simply the second path.
TEST_F(DropSequenceTest, CompareDocumentOpensWhenIdleAndIsANameWhenWaiting) {
    Drop({cmp_});
    EXPECT_EQ(opened_, std::vector<std::string>{cmp_});
    EXPECT_EQ(doc_.m_nDropCount, 0);
    EXPECT_EQ(modified_, 0);
    Drop({fileA_});
    Drop({cmp_});
    // Still the one entry from the first drop, so the second drop of the document did not open it.
    EXPECT_EQ(opened_.size(), 1u);
    ASSERT_EQ(compared_.size(), 1u);
    EXPECT_EQ(compared_[0], std::make_pair(fileA_, cmp_));
}

TEST_F(DropSequenceTest, DirectoriesAndNamesOfNothingWaitLikeFiles) {
    Drop({dir1_});
    EXPECT_EQ(doc_.m_nDropCount, 1);
    Drop({dir2_});
    ASSERT_EQ(compared_.size(), 1u);
    EXPECT_EQ(compared_[0], std::make_pair(dir1_, dir2_));
    // Dragged text that names nothing, even one ending in ".cmp".
    Drop({"no such file.cmp"});
    // The extension alone is not enough to open a document; a name with no file behind it waits as
    // the old path.
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(doc_.m_nDropCount, 1);
    EXPECT_EQ(doc_.Options.OldPath, "no such file.cmp");
}

TEST_F(DropSequenceTest, NoNameOrThreeNamesChangeNothing) {
    Drop({fileA_});
    // Both drops come while fileA_ is waiting. The checks below show that it goes on waiting, so a
    // later single name can still complete the pair.
    for (auto names : {std::vector<std::string>{}, std::vector<std::string>{fileA_, fileB_, cmp_}})
        Drop(names);
    EXPECT_TRUE(compared_.empty());
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(doc_.m_nDropCount, 1);
    EXPECT_EQ(doc_.Options.OldPath, fileA_);
}

TEST_F(DropSequenceTest, DropsOnTheRunningProgramCompareAndOpen) {
    const auto app = testing::QuietApp();
    ASSERT_TRUE(app->InitInstance({}));
    EXPECT_TRUE(app->OnDrop(testing::Natives({ExampleOld(), ExampleNew()}), QString()));
    EXPECT_GT(app->Document().Result.Listing.RowCount(), 10);
    EXPECT_TRUE(app->IsModified());
    // Kept for the document opened next, which names the same two files in reverse order and must
    // list as many rows.
    const int64_t rows = app->Document().Result.Listing.RowCount();

    const QString cmp = WriteCompareDocument("pair.cmp", ExampleNew(), ExampleOld());
    EXPECT_TRUE(app->OnDrop(testing::Natives({cmp}), QString()));
    EXPECT_EQ(app->PathName(), cmp);
    EXPECT_EQ(app->Document().Options.OldPath, PathToCp932(ExampleNew()));
    EXPECT_EQ(app->Document().Result.Listing.RowCount(), rows);
    // The first drop had marked the set-up modified; opening a document leaves it unmodified.
    EXPECT_FALSE(app->IsModified());
    // A new document forgets a waiting name.
    EXPECT_TRUE(app->OnDrop(testing::Natives({}), ExampleOld()));
    // Dragged text counts as a single name, so it waits just as one dropped file does.
    EXPECT_EQ(app->Document().m_nDropCount, 1);
    EXPECT_TRUE(app->OnFileNew());
    EXPECT_EQ(app->Document().m_nDropCount, 0);
    // With neither files nor text there is nothing to take, and the drop is refused.
    EXPECT_FALSE(app->OnDrop(testing::Natives({}), QString()));
    app->ExitInstance(0);
}

}  // namespace
}  // namespace pelmoraw
