// The file list jump and its return, the double-click that opens files and
// folders, and the colour and font commands with their dialogs.
#include "view/view_commands.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compare_options.h"
#include "engine/document.h"
#include "engine/result_listing.h"
#include "support/listing_rows.h"
#include "tests/support/temp_dir.h"
#include "tests/viewqt/view_test_support.h"
#include "view/qt/pelmoraw_view.h"
#include "view/view_settings.h"

namespace pelmoraw::testing {
namespace {

// Compares three pairs of files and drives the view over the resulting listing: kFileList goes to
// the summary, a double-click there jumps to a pair, and one elsewhere opens a file or folder. The
// order counts: the files are written, StartCompare fills doc.Result.Listing, then OnUpdate makes
// the view take it over. ShellOpen, ChooseColor, ChooseFont and ShowMessage are hooks the tests
// replace, so no dialog waits for an answer. The colour and font tests need no files and use
// ViewTest directly; both end by destroying the view, since that writes the profile.
class FileListTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        // Long enough pairs that each block fills more than a window.
        std::string oldText, newText;
        for (int i = 0; i < 60; ++i) {
            oldText += "line " + std::to_string(i) + "\n";
            newText += i % 9 ? "line " + std::to_string(i) + "\n" : "changed\n";
        }
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            dir_.Write(std::string("old/") + name, oldText);
            dir_.Write(std::string("new/") + name, newText);
        }
        doc.Options = CompareOptions{};
        doc.Options.OldPath = dir_.Path("old");
        doc.Options.NewPath = dir_.Path("new");
        ASSERT_TRUE(doc.StartCompare());
        view->resize(640, 300);
        view->OnUpdate();
        view->ShellOpen = [this](const QString& target) { opened_ << target; };
    }
    void DoubleClick(int column, int line) {
        const QPoint at(column * view->CharWidth() + 1, line * view->RowHeight() + 1);
        QMouseEvent ev(QEvent::MouseButtonDblClick, at, view->viewport()->mapToGlobal(at),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &ev);
    }
    // The line a row is shown on, given the view's top row.
    int LineOf(int64_t row) const { return static_cast<int>(row - view->TopRow() + 1); }
    int64_t SummaryRowOf(const std::string& name) const {
        // Compares only the start of the row's text, whatever follows the name. The -1 for no
        // match fails the caller's ASSERT_GT against the top row.
        for (int64_t r = doc.Result.Listing.SummaryStartRow; r < doc.Result.Listing.RowCount(); ++r)
            if (testing::RowText(doc.Result.Listing, r).rfind(name, 0) == 0) return r;
        return -1;
    }

    TempDir dir_{"pelmoraw_view_"};
    QStringList opened_;
};

TEST_F(FileListTest, F9ShowsTheSummaryAndADoubleClickJumpsToThePairAndF9ComesBack) {
    ASSERT_GT(doc.Result.Listing.RowCount(), view->PageRows() * 2);
    ASSERT_TRUE(view->OnCommand(cmd::kFileList));
    // The summary is shorter than the window: the clamp puts it at the bottom.
    const int64_t summaryTop = view->TopRow();
    // PageRows counts the title line too, so one row fewer is visible: 200 rows in a window of 20
    // lines give a last top row of 200 - 20 + 1 = 181.
    EXPECT_EQ(summaryTop, std::min<int64_t>(doc.Result.Listing.SummaryStartRow,
                                            doc.Result.Listing.RowCount() - view->PageRows() + 1));
    const int64_t bRow = SummaryRowOf("b.txt");
    ASSERT_GT(bRow, summaryTop);
    DoubleClick(2, LineOf(bRow));
    // Index 1 is b.txt, the second pair. The view stops two rows past the block's start, so the
    // title line can name the pair.
    EXPECT_EQ(view->TopRow(), doc.Result.Listing.FileStartRows[1] + 2);
    // The jump has stored the top row it left in SummaryStartRow, and the next kFileList returns
    // there. After a jump the field may therefore lie before the first row of the summary.
    EXPECT_EQ(doc.Result.Listing.SummaryStartRow, summaryTop);
    // The title line names the pair now on screen.
    EXPECT_TRUE(view->HeaderText(0, 0).endsWith("old/b.txt"));
    ASSERT_TRUE(view->OnCommand(cmd::kFileList));
    EXPECT_EQ(view->TopRow(), summaryTop);
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(FileListTest, ADoubleClickElsewhereOpensTheFileOrFolderOfItsSide) {
    const int split = doc.Options.SplitColumn();
    view->ScrollTo(doc.Result.Listing.FileStartRows[0] + 5);
    DoubleClick(3, 4);
    DoubleClick(split + 2, 4);
    view->OnCommand(cmd::kFileList);
    int64_t folderRow = -1;
    // There is no break, so the last separator row with text is taken.
    for (int64_t r = doc.Result.Listing.SummaryStartRow; r < doc.Result.Listing.RowCount(); ++r)
        if (doc.Result.Listing.Kind(r) == RowKind::Separator &&
            !testing::RowText(doc.Result.Listing, r).empty())
            folderRow = r;
    ASSERT_GE(folderRow, 0);
    DoubleClick(1, LineOf(folderRow));
    DoubleClick(1, LineOf(doc.Result.Listing.RowCount() - 1));  // the last row: nothing
    // Four double-clicks give three entries, in click order. The folder carries a slash at its
    // end, the files do not.
    EXPECT_EQ(opened_, QStringList({QString::fromStdString(dir_.Path("old/a.txt")),
                                    QString::fromStdString(dir_.Path("new/a.txt")),
                                    QString::fromStdString(dir_.Path("old")) + "/"}));
}

TEST_F(ViewTest, ColourCommandsTakeTheChosenColourAndCancelKeepsIt) {
    doc.Result.Listing.Clear();
    doc.Result.Listing.Append("added", RowKind::Added);
    doc.Result.Listing.Append("same", RowKind::Same);
    view->OnUpdate();
    std::optional<uint32_t> answer = 0x00336699;
    uint32_t offered = 0;
    // Captured by reference, so the loop can change the answer between commands and read back the
    // colour that was offered.
    view->ChooseColor = [&](uint32_t current) {
        offered = current;
        return answer;
    };
    struct Case {
        int command;
        uint32_t ViewColors::*member;
    } cases[] = {
        {cmd::kTextColor, &ViewColors::Color},
        {cmd::kBackColor, &ViewColors::BKColor},
        {cmd::kFileNameColor, &ViewColors::TitleColor},
        {cmd::kAddColor, &ViewColors::AddColor},
        {cmd::kChangeColor, &ViewColors::ChangeColor},
        {cmd::kDeleteColor, &ViewColors::DeleteColor},
    };
    for (const Case& c : cases) {
        const uint32_t before = view->Colors().*c.member;
        answer = std::nullopt;  // cancelled: nothing changes
        ASSERT_TRUE(view->OnCommand(c.command));
        EXPECT_EQ(offered, before) << c.command;
        EXPECT_EQ(view->Colors().*c.member, before) << c.command;
        // Adding the command number gives each field its own colour, so a command that wrote to
        // another field would show.
        answer = 0x00336699 + static_cast<uint32_t>(c.command);
        ASSERT_TRUE(view->OnCommand(c.command));
        EXPECT_EQ(view->Colors().*c.member, *answer) << c.command;
    }
    // What is painted follows: row 0 on the new added colour.
    EXPECT_EQ(CellColor(Grab(), 1, 1), FromColorRef(view->Colors().AddColor));
    view.reset();  // written at destruction
    EXPECT_EQ(static_cast<uint32_t>(profile.ints["View/AddColor"]), 0x00336699u + cmd::kAddColor);
}

TEST_F(ViewTest, FontCommandMeasuresTheChosenFontAndReportsOnlyRealFailures) {
    QStringList messages;
    view->ShowMessage = [&](const QString& text) { messages << text; };
    const int height = view->RowHeight();
    std::optional<ViewFont> answer;
    int failure = 0;
    view->ChooseFont = [&](const ViewFont& current, int& errorCode) {
        // Nothing returned with code 0 is a cancel and stays silent; nothing with another code is
        // reported; a returned font is applied at once.
        errorCode = failure;
        if (!answer) return answer;
        // Only height and face are taken from the answer. Weight and slant stay those of the
        // current font, so the 400 and 0 given below have no effect.
        ViewFont chosen = current;
        chosen.Height = answer->Height;
        chosen.FaceName = answer->FaceName;
        return std::optional<ViewFont>(chosen);
    };
    ASSERT_TRUE(view->OnCommand(cmd::kFont));  // cancelled
    EXPECT_EQ(view->RowHeight(), height);
    EXPECT_TRUE(messages.isEmpty());
    failure = 0x2001;
    ASSERT_TRUE(view->OnCommand(cmd::kFont));
    // The code is shown in decimal: 0x2001 is 2 * 4096 + 1 = 8193.
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("ｴﾗｰｺｰﾄﾞ:8193")});
    failure = 0;
    answer = ViewFont{-24, 400, 0, "IPAGothic"};
    ASSERT_TRUE(view->OnCommand(cmd::kFont));
    EXPECT_GT(view->RowHeight(), height);
    EXPECT_EQ(view->Font().Height, -24);
    EXPECT_EQ(view->Font().FaceName, "IPAGothic");
    view.reset();
    EXPECT_EQ(profile.ints["Font/Height"], -24);
    EXPECT_EQ(profile.strings["Font/FaceName"], "IPAGothic");
}

}  // namespace
}  // namespace pelmoraw::testing
