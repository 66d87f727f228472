// What the result view paints: the title line, row colours by kind, marked
// characters in changed rows, the opaque text background, the cell grid.
#include <QDir>
#include <QFontMetricsF>
#include <cmath>
#include <memory>
#include <string>

#include "engine/build_row.h"
#include "engine/compare_options.h"
#include "engine/document.h"
#include "engine/result_listing.h"
#include "engine/row_layout.h"
#include "platform/codepage932.h"
#include "tests/viewqt/view_test_support.h"
#include "view/qt/pelmoraw_view.h"
#include "view/view_settings.h"

namespace pelmoraw::testing {
namespace {

class ViewPaintTest : public ViewTest {
  protected:
    QColor AddC() const { return FromColorRef(view->Colors().AddColor); }
    QColor ChangeC() const { return FromColorRef(view->Colors().ChangeColor); }
    QColor DeleteC() const { return FromColorRef(view->Colors().DeleteColor); }
    QColor TitleC() const { return FromColorRef(view->Colors().TitleColor); }

    // Expected colour per cell of one line, as a string: '.' background,
    // 'A' added, 'C' changed, 'D' deleted, 'T' title.
    std::string LineColors(const QImage& img, int line, int cells) {
        std::string out;
        for (int c = 0; c < cells; ++c) {
            const QColor col = CellColor(img, c, line);
            out += col == Bk()        ? '.'
                   : col == AddC()    ? 'A'
                   : col == ChangeC() ? 'C'
                   : col == DeleteC() ? 'D'
                   : col == TitleC()  ? 'T'
                                      : '?';
        }
        return out;
    }
    QImage CellImage(const QImage& img, int column, int line) const {
        const int cw = view->CharWidth(), rh = view->RowHeight();
        return img.copy(column * cw, line * rh, cw, rh);
    }
    // A changed row of split 10: left half, bar, right half, 13 trailing blanks.
    static std::string ChangedRow(const std::string& left, const std::string& right) {
        auto pad = [](std::string s) {
            s.resize(10, ' ');
            return s;
        };
        return pad(left) + "|" + pad(right) + std::string(13, ' ');
    }
};

TEST_F(ViewPaintTest, EmptyListingPaintsBackgroundAndTitleFill) {
    const QImage img = Grab();
    EXPECT_EQ(LineColors(img, 0, 24), std::string(20, 'T') + "....");
    EXPECT_EQ(LineColors(img, 1, 24), std::string(24, '.'));
    EXPECT_EQ(LineColors(img, 5, 24), std::string(24, '.'));
}

TEST_F(ViewPaintTest, RowsAreColouredByKindOverTheirTextOnly) {
    doc.Result.Listing.Clear();
    doc.Result.Listing.Append("same", RowKind::Same);
    doc.Result.Listing.Append("added", RowKind::Added);
    doc.Result.Listing.Append("chg", RowKind::Changed);  // summary-like: no bar at the split
    doc.Result.Listing.Append("deleted row", RowKind::Deleted);
    doc.Result.Listing.Append("info", RowKind::Info);
    doc.Result.Listing.Append("name", RowKind::FileName);
    doc.Result.Listing.Append("x", RowKind::Separator);
    view->OnUpdate();
    const QImage img = Grab();
    EXPECT_EQ(LineColors(img, 1, 14), "..............");
    EXPECT_EQ(LineColors(img, 2, 14), "AAAAA.........");
    EXPECT_EQ(LineColors(img, 3, 14), "CCC...........");
    EXPECT_EQ(LineColors(img, 4, 14), "DDDDDDDDDDD...");
    for (int line = 5; line <= 7; ++line) EXPECT_EQ(LineColors(img, line, 14), "..............");
}

TEST_F(ViewPaintTest, ChangedRowColoursOnlyMarkedCharacters) {
    doc.Options.SameLineComp = "1";
    doc.Options.Upper = 1;
    doc.Result.Listing.Clear();
    doc.Result.Listing.Append(ChangedRow("abcXdef", "abcdef"), RowKind::Changed);   // X deleted
    doc.Result.Listing.Append(ChangedRow("abcdef", "abcYZdef"), RowKind::Changed);  // YZ added
    doc.Result.Listing.Append(ChangedRow("abQdef", "abRdef"), RowKind::Changed);    // Q/R changed
    doc.Result.Listing.Append(ChangedRow("ab", "ab"), RowKind::Changed);
    view->OnUpdate();
    const QImage img = Grab();
    //                                  0123456789|0123456789
    EXPECT_EQ(LineColors(img, 1, 30), "...D..........................");
    EXPECT_EQ(LineColors(img, 2, 30), "..............AA..............");
    EXPECT_EQ(LineColors(img, 3, 30), "..C..........C................");
    EXPECT_EQ(LineColors(img, 4, 30), "..............................");

    // Lower-case comparison: the case difference is no mark.
    doc.Options.Upper = 0;
    doc.Result.Listing.Clear();
    doc.Result.Listing.Append(ChangedRow("Abc", "abc"), RowKind::Changed);
    view->OnUpdate();
    EXPECT_EQ(LineColors(Grab(), 1, 22), "......................");
    doc.Options.Upper = 1;
    view->viewport()->update();
    EXPECT_EQ(LineColors(Grab(), 1, 22), "C..........C..........");
}

TEST_F(ViewPaintTest, ReplacedDoubleByteCharacterIsMarkedOnBothCells) {
    doc.Options.Upper = 1;
    doc.Result.Listing.Clear();
    doc.Result.Listing.Append(ChangedRow(cp932::FromUtf8("ab漢cd"), cp932::FromUtf8("ab字cd")),
                              RowKind::Changed);
    view->OnUpdate();
    EXPECT_EQ(LineColors(Grab(), 1, 22), "..CC.........CC.......");
}

TEST_F(ViewPaintTest, TheBarKeepsItsCellAfterALeadByteWithoutItsTrailByte) {
    // Halves of 3 bytes: a text cut before a lead byte whose next byte is no
    // trail byte, and texts of exactly 3 bytes that end in a lead byte, in
    // changed rows (drawn in runs of marks) and a deleted row (drawn whole).
    doc.Options.DispColumn = "3";
    doc.Options.Upper = 1;
    const struct {
        const char* name;
        RowKind kind;
        RowLayout layout;
        std::string left, right;
    } cases[] = {
        {"cut before the lead byte", RowKind::Changed, RowLayout::Changed,
         "ab\x81"
         "0",
         "ab\x81"
         "1"},
        {"halves alike", RowKind::Changed, RowLayout::Changed, "ab\x81", "ab\x81"},
        {"halves marked", RowKind::Changed, RowLayout::Changed, "ab\x81", "xb\x81"},
        {"deleted", RowKind::Deleted, RowLayout::Deleted, "ab\x81", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string row = BuildRow(c.layout, c.left, 1, c.right, 1, RowGeometry{3, false});
        ASSERT_EQ(row[3], kBar);
        // The bar's cell as in the row with a blank left half; the cell
        // before it as in the row with a blank for the bar. Empty rows
        // between them, as glyphs reach a little into the line above.
        std::string blankLeft = row, blankBar = row;
        blankLeft.replace(0, 3, 3, ' ');
        blankBar[3] = ' ';
        doc.Result.Listing.Clear();
        doc.Result.Listing.Append(row, c.kind);
        doc.Result.Listing.Append("", RowKind::Info);
        doc.Result.Listing.Append(blankLeft, c.kind);
        doc.Result.Listing.Append("", RowKind::Info);
        doc.Result.Listing.Append(blankBar, c.kind == RowKind::Changed ? RowKind::Same : c.kind);
        view->OnUpdate();
        const QImage img = Grab();
        EXPECT_EQ(CellImage(img, 3, 1), CellImage(img, 3, 3)) << "the bar";
        EXPECT_EQ(CellImage(img, 2, 1), CellImage(img, 2, 5)) << "the byte before the bar";
    }
}

TEST_F(ViewPaintTest, HorizontalShiftMovesRowsButNotTheTitle) {
    doc.Result.Listing.Clear();
    doc.Result.Listing.Append(std::string(30, 'x'), RowKind::Added);
    view->OnUpdate();
    view->HScrollTo(10);
    ASSERT_EQ(view->HScrollPos(), 10);
    const QImage img = Grab();
    EXPECT_EQ(LineColors(img, 0, 22), std::string(20, 'T') + "..");
    EXPECT_EQ(LineColors(img, 1, 22), std::string(20, 'A') + "..");
}

TEST_F(ViewPaintTest, TitleLineShowsPairOfFirstVisibleRow) {
    doc.Options.DispColumn = "20";
    doc.Result.Listing.Clear();
    doc.Result.Listing.Append(std::string(54, '-'), RowKind::Info);
    std::string names = cp932::FromUtf8("old/日本.txt");
    names.resize(20, ' ');
    names += cp932::FromUtf8("new/日本.txt");
    names.resize(54, ' ');
    doc.Result.Listing.Append(names, RowKind::FileName);
    for (int i = 0; i < 50; ++i) doc.Result.Listing.Append("line", RowKind::Same);
    view->OnUpdate();
    view->ScrollTo(1);  // the name row on line 1: no title
    EXPECT_EQ(view->HeaderText(0, 0), "");
    view->ScrollTo(2);
    EXPECT_EQ(view->HeaderText(0, 0), "old/日本.txt");
    const int cw = view->CharWidth();
    EXPECT_EQ(view->HeaderText(21 * cw, 0), "new/日本.txt");
    EXPECT_EQ(view->HeaderText(19 * cw, 0), "old/日本.txt");
    // A point further down names the pair of the row below it.
    EXPECT_EQ(view->HeaderText(0, 3 * view->RowHeight()), "old/日本.txt");

    // Title text sits on the title colour with ink in its cells; the cells
    // after the old name stay plain title fill.
    const QImage img = Grab();
    EXPECT_GT(InkPixels(img, 0, 0, TitleC()), 0);
    EXPECT_EQ(InkPixels(img, 15, 0, TitleC()), 0);
    EXPECT_GT(InkPixels(img, 20, 0, TitleC()), 0);
    EXPECT_EQ(LineColors(img, 0, 42), std::string(40, 'T') + "..");
}

TEST_F(ViewPaintTest, OnlyWholeLinesArePainted) {
    std::string kinds(200, 'A');
    Fill(kinds);
    const int page = view->PageRows();
    const QImage img = Grab();
    EXPECT_EQ(CellColor(img, 0, page - 1), AddC());
    // The part line under the last whole one stays background.
    const int y = page * view->RowHeight();
    if (y < img.height()) {
        EXPECT_EQ(QColor(img.pixel(1, y)), Bk());
    }
}

TEST_F(ViewPaintTest, FontCellsAreExactForIpaMincho) {
    if (!FontIsIpaMincho()) GTEST_SKIP() << "IPAMincho is not the resolved face";
    // 12 pixels of character height; the line adds the face's descent.
    EXPECT_EQ(view->CharWidth(), 6);
    EXPECT_EQ(view->RowHeight(),
              static_cast<int>(std::ceil(QFontMetricsF(view->ListFont()).height() - 1e-6)));
    EXPECT_EQ(view->ListFont().pixelSize(), 12);
    // Every size keeps two half-width cells per full-width character.
    for (int h : {-9, -12, -13, -16, -20}) {
        ViewFont font = view->Font();
        font.Height = h;
        view->SetFont(font);
        const QFontMetricsF fm(view->ListFont());
        EXPECT_GE(view->CharWidth(), fm.horizontalAdvance(QLatin1Char('M')) - 1e-6) << h;
        EXPECT_GE(2 * view->CharWidth(), fm.horizontalAdvance(QChar(0x6F22)) - 1e-6) << h;
        EXPECT_GE(view->RowHeight(), -h) << h;
    }
}

TEST_F(ViewPaintTest, DoubleByteTextKeepsItsHalvesInTheirCells) {
    if (!FontIsIpaMincho()) GTEST_SKIP() << "IPAMincho is not the resolved face";
    // Full-width characters, then a single-byte character and a mark.
    doc.Result.Listing.Clear();
    doc.Result.Listing.Append(cp932::FromUtf8("漢字かなX"), RowKind::Same);
    view->OnUpdate();
    const QImage img = Grab();
    for (int c = 0; c < 9; ++c) EXPECT_GT(InkPixels(img, c, 1, Bk()), 0) << "cell " << c;
    EXPECT_EQ(InkPixels(img, 9, 1, Bk()), 0);
    EXPECT_EQ(InkPixels(img, 10, 1, Bk()), 0);
}

TEST_F(ViewPaintTest, RealComparisonShot) {
    // A run over the example pair, for a look at the result by eye.
    doc.Options.DispColumn = "100";
    doc.Options.DispLineNo = 1;
    doc.Options.OldPath = cp932::FromUtf8(PELMORAW_SOURCE_DIR "/examples/old/sample.cpp");
    doc.Options.NewPath = cp932::FromUtf8(PELMORAW_SOURCE_DIR "/examples/new/sample.cpp");
    ASSERT_TRUE(doc.StartCompare());
    view->resize(1400, 700);
    view->OnUpdate();
    const QImage img = Grab();
    // The whole listing fits: the title of line 5 names the pair.
    EXPECT_EQ(view->TopRow(), 0);
    EXPECT_TRUE(view->HeaderText(0, 5 * view->RowHeight()).endsWith("old/sample.cpp"));
    EXPECT_TRUE(view->HeaderText(106 * view->CharWidth(), 5 * view->RowHeight())
                    .endsWith("new/sample.cpp"));
    EXPECT_TRUE(img.save(QDir::tempPath() + "/pelmoraw_view_sample.png"));
}

}  // namespace
}  // namespace pelmoraw::testing
