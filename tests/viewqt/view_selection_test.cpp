// Selecting rows with the mouse (and its auto-scroll), the band it paints,
// and what Ctrl+C puts on the clipboard.
#include "view/view_selection.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMouseEvent>
#include <QTimerEvent>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/document.h"
#include "engine/result_listing.h"
#include "tests/viewqt/view_test_support.h"
#include "view/qt/pelmoraw_view.h"
#include "view/view_commands.h"

namespace pelmoraw::testing {
namespace {

class ViewSelectionTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        Fill(std::string(1000, ' '));
        ASSERT_GT(view->PageRows(), 8);
    }
    // The middle of a cell of the grid, in viewport pixels.
    QPoint Cell(int column, int line) const {
        return QPoint(column * view->CharWidth() + view->CharWidth() / 2,
                      line * view->RowHeight() + view->RowHeight() / 2);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Qt reports the buttons still down after the event, so a release must list none while a
        // press lists its own button.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent ev(type, at, view->viewport()->mapToGlobal(at), button, held, mods);
        QApplication::sendEvent(view->viewport(), &ev);
    }
    // One tick of the auto-scroll timer with the pointer at a viewport point.
    void Tick(QPoint pointer) {
        // A timer event carries no position, so the pointer has to be placed through the global
        // cursor before the tick is sent.
        QCursor::setPos(view->viewport()->mapToGlobal(pointer));
        // A failed ASSERT here leaves only this helper; the calling test runs on.
        ASSERT_NE(view->DragTimer(), 0);
        QTimerEvent ev(view->DragTimer());
        QApplication::sendEvent(view.get(), &ev);
    }
    static QString ClipboardText() { return QGuiApplication::clipboard()->text(); }
    // Both ends are inclusive and every row ends in a newline, the last one too: RowsText(102,
    // 103) gives "row 102\nrow 103\n".
    std::string RowsText(int64_t first, int64_t last) const {
        std::string out;
        for (int64_t r = first; r <= last; ++r) out += "row " + std::to_string(r) + "\n";
        return out;
    }
};

TEST_F(ViewSelectionTest, DragFromLineThreeToLineSevenSelectsAndCopiesThoseFiveRows) {
    view->ScrollTo(100);
    Mouse(QEvent::MouseButtonPress, Cell(4, 3));
    EXPECT_TRUE(view->IsDragging());
    EXPECT_NE(view->DragTimer(), 0);
    Mouse(QEvent::MouseMove, Cell(9, 5));
    Mouse(QEvent::MouseMove, Cell(2, 7));
    Mouse(QEvent::MouseButtonRelease, Cell(2, 7));
    EXPECT_FALSE(view->IsDragging());
    EXPECT_EQ(view->DragTimer(), 0);
    EXPECT_EQ(view->SelectedRange(), (std::pair<int64_t, int64_t>{102, 106}));
    // The band spans columns 0 to 20, twice the split column of 10, whatever columns the pointer
    // crossed: selection goes by whole rows.
    EXPECT_EQ(view->Selection().SelBand, (CellRect{0, 3, 20, 7}));
    ASSERT_TRUE(view->OnCommand(cmd::kCopy));
    EXPECT_EQ(ClipboardText().toStdString(), RowsText(102, 106));
}

TEST_F(ViewSelectionTest, HoldingTheButtonBelowOrAboveScrollsARowPerTick) {
    view->ScrollTo(500);
    const int page = view->PageRows();
    Mouse(QEvent::MouseButtonPress, Cell(3, 4));
    // Three row heights past the edge still scroll one row per tick; distance does not add speed.
    const QPoint below(10, view->viewport()->height() + 3 * view->RowHeight());
    Mouse(QEvent::MouseMove, below);  // the move itself scrolls once
    EXPECT_EQ(view->TopRow(), 501);
    for (int i = 0; i < 3; ++i) {
        const int64_t top = view->TopRow();
        Tick(below);
        EXPECT_EQ(view->TopRow(), top + 1);
        // top was read before the tick, so the caret lies a page below the new top row.
        EXPECT_EQ(view->Selection().SelCaret, top + page + 1);
    }
    const QPoint above(10, -2 * view->RowHeight());
    for (int i = 0; i < 5; ++i) {
        const int64_t top = view->TopRow();
        Tick(above);
        EXPECT_EQ(view->TopRow(), top - 1);
        // Going up, the caret is the new top row itself. The five ticks take the top from 504 to
        // 499, so the caret crosses the anchor at 503.
        EXPECT_EQ(view->Selection().SelCaret, top - 1);
    }
    Mouse(QEvent::MouseButtonRelease, above);
    EXPECT_EQ(view->DragTimer(), 0);
    // Only the caret follows the scrolling: the anchor stays at the pressed row, 500 + 4 - 1.
    EXPECT_EQ(view->Selection().SelAnchor, 503);
}

TEST_F(ViewSelectionTest, AutoScrollStopsAtTheEndWithTheCaretPastTheLastRow) {
    view->OnBottom();
    Mouse(QEvent::MouseButtonPress, Cell(3, 2));
    const QPoint below(10, view->viewport()->height() + 40);
    for (int i = 0; i < 4; ++i) Tick(below);
    EXPECT_EQ(view->TopRow(), 1000 - view->PageRows() + 1);
    // 1000 is one past the last row, 999, so copying has to stop at the last row rather than at
    // the caret.
    EXPECT_EQ(view->Selection().SelCaret, 1000);
    Mouse(QEvent::MouseButtonRelease, below);
    ASSERT_TRUE(view->OnCommand(cmd::kCopy));
    // The pressed row depends on how many rows fit the window, so the anchor is read back instead
    // of being written as a number.
    const int64_t anchor = view->Selection().SelAnchor;
    EXPECT_EQ(ClipboardText().toStdString(), RowsText(anchor, 999));
}

TEST_F(ViewSelectionTest, ClicksWithShiftCtrlOrAnotherButtonStartNothing) {
    view->ScrollTo(10);
    const struct {
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
    } clicks[] = {{Qt::LeftButton, Qt::ShiftModifier},
                  {Qt::LeftButton, Qt::ControlModifier},
                  {Qt::RightButton, Qt::NoModifier}};
    for (const auto& c : clicks) {
        Mouse(QEvent::MouseButtonPress, Cell(3, 3), c.button, c.mods);
        EXPECT_FALSE(view->IsDragging());
        Mouse(QEvent::MouseButtonRelease, Cell(3, 3), c.button, c.mods);
        EXPECT_EQ(view->Selection().SelAnchor, 0);
    }
    // Beside the rows (past both halves) is outside the area too.
    Mouse(QEvent::MouseButtonPress, Cell(21, 3));
    EXPECT_FALSE(view->IsDragging());
}

TEST_F(ViewSelectionTest, AClickOnTheTitleLineAtTheTopSelectsNothingToCopy) {
    QGuiApplication::clipboard()->setText("before");
    Mouse(QEvent::MouseButtonPress, Cell(1, 0));
    Mouse(QEvent::MouseButtonRelease, Cell(1, 0));
    EXPECT_EQ(view->SelectedRange(), (std::pair<int64_t, int64_t>{-1, -1}));
    EXPECT_EQ(view->Selection().SelBand, kNoBand);
    ASSERT_TRUE(view->OnCommand(cmd::kCopy));
    // The copy still counts as handled and replaces "before" with empty text; the old contents are
    // not kept.
    EXPECT_EQ(ClipboardText(), QString());
}

TEST_F(ViewSelectionTest, CopyBeforeAnySelectionIsRowZeroAndJapaneseArrivesAsUnicode) {
    doc.Result.Listing.Clear();
    Add("漢字 かな ｶﾅ  ", RowKind::Same);
    Add("二行目|右", RowKind::Changed);
    view->OnUpdate();
    ASSERT_TRUE(view->OnCommand(cmd::kCopy));
    // Trailing blanks are part of the row and must survive the copy.
    EXPECT_EQ(ClipboardText(), QString::fromUtf8("漢字 かな ｶﾅ  \n"));
    view->OnCommand(cmd::kExtendBottom);
    ASSERT_TRUE(view->OnCommand(cmd::kCopy));
    EXPECT_EQ(ClipboardText(), QString::fromUtf8("漢字 かな ｶﾅ  \n二行目|右\n"));
    // Only some platforms, such as X11, have a second clipboard for the mouse selection; where
    // there is one, it must hold the same text.
    if (QGuiApplication::clipboard()->supportsSelection()) {
        EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), ClipboardText());
    }
}

TEST_F(ViewSelectionTest, TheBandIsInvertedOverBothHalvesOfTheSelectedLines) {
    view->ScrollTo(50);
    Mouse(QEvent::MouseButtonPress, Cell(0, 3));
    Mouse(QEvent::MouseMove, Cell(0, 4));
    Mouse(QEvent::MouseButtonRelease, Cell(0, 4));
    const QImage img = Grab();
    // Inverting turns each channel v into 255 - v. CellColor takes a cell's most frequent colour,
    // so the strokes of a character do not upset the comparison.
    const QColor inverted(255 - Bk().red(), 255 - Bk().green(), 255 - Bk().blue());
    for (int line : {3, 4}) {
        EXPECT_EQ(CellColor(img, 0, line), inverted) << line;
        EXPECT_EQ(CellColor(img, 20, line), inverted) << line;  // column 2 x split
        EXPECT_EQ(CellColor(img, 21, line), Bk()) << line;
    }
    EXPECT_EQ(CellColor(img, 0, 2), Bk());
    EXPECT_EQ(CellColor(img, 0, 5), Bk());
    // Scrolling moves the band with its rows; Left then takes one row above.
    view->OnLineDown();
    EXPECT_EQ(view->Selection().SelBand, (CellRect{0, 2, 20, 3}));
    view->OnCommand(cmd::kSelectUp);
    // Rows 52 and 53 were selected; the command drops both and takes the single row above them.
    EXPECT_EQ(view->SelectedRange(), (std::pair<int64_t, int64_t>{51, 51}));
    // The new row reached line 1, so the window followed it one row up.
    EXPECT_EQ(view->TopRow(), 50);
    const QImage after = Grab();
    EXPECT_EQ(CellColor(after, 0, 2), inverted);
    EXPECT_EQ(CellColor(after, 0, 3), Bk());
}

TEST_F(ViewSelectionTest, RightAndLeftBringAnInvisibleAnchorBackFirst) {
    view->ScrollTo(300);  // row 0, the anchor, is far above
    ASSERT_EQ(view->Selection().SelBand, kNoBand);
    view->OnCommand(cmd::kSelectDown);
    // To the top (a negative row clamps), then the row below the top.
    EXPECT_EQ(view->TopRow(), 0);
    EXPECT_EQ(view->SelectedRange(), (std::pair<int64_t, int64_t>{1, 1}));
    view->OnCommand(cmd::kSelectDown);
    // The selected row is in the window this time, so the command just steps from 1 to 2.
    EXPECT_EQ(view->SelectedRange(), (std::pair<int64_t, int64_t>{2, 2}));
    view->ScrollTo(600);
    view->OnCommand(cmd::kSelectUp);
    // Anchor 2 brought to just below the last whole line: the window's top is
    // clamped at 0 again, and the selection moves up one.
    EXPECT_EQ(view->SelectedRange(), (std::pair<int64_t, int64_t>{1, 1}));
}

TEST_F(ViewSelectionTest, ShiftWheelAndATiltScrollSideways) {
    // The listing must be wider than the window, or there would be no sideways range to scroll
    // through.
    doc.Result.Listing.DisplayWidth = 200;
    view->OnUpdate();
    auto wheel = [&](QPoint angle, Qt::KeyboardModifiers mods) {
        QWheelEvent ev(QPointF(10, 30), view->viewport()->mapToGlobal(QPointF(10, 30)), QPoint(),
                       angle, Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &ev);
    };
    view->HScrollTo(20);
    wheel(QPoint(0, -120), Qt::ShiftModifier);
    // One wheel notch is 120 units and moves three positions: 20 + 3 = 23, the tilt brings it back
    // to 20, and two notches the other way give 20 - 6 = 14.
    EXPECT_EQ(view->HScrollPos(), 23);
    wheel(QPoint(120, 0), Qt::NoModifier);
    EXPECT_EQ(view->HScrollPos(), 20);
    wheel(QPoint(0, 240), Qt::ShiftModifier);
    EXPECT_EQ(view->HScrollPos(), 14);
    // With Shift held the wheel must not scroll the rows as well.
    EXPECT_EQ(view->TopRow(), 0);
}

}  // namespace
}  // namespace pelmoraw::testing
