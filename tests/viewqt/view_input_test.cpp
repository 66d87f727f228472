// Navigation commands, wheel, scroll bars, drops and profile values of the
// result view. Keys become commands in the frame (tests/app).
#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>
#include <QWheelEvent>
#include <map>
#include <memory>
#include <string>

#include "engine/document.h"
#include "engine/result_listing.h"
#include "tests/viewqt/view_test_support.h"
#include "view/qt/pelmoraw_view.h"
#include "view/view_commands.h"
#include "view/view_settings.h"

namespace pelmoraw::testing {
namespace {

// Sends the view commands, keys, wheel turns, scroll bar actions and drops, mostly checking the
// top row and horizontal position that result. A scrolling test fills the listing through FillRows
// and then acts on the view; one that sets DisplayWidth by hand must call OnUpdate before the
// scroll range follows. Steps build on the position the previous one left, so the tables cannot be
// reordered. The last top row is the row count minus PageRows plus 1, since one line of the window
// is the title. The view's constructor reads the profile and its destructor writes it.
class ViewInputTest : public ViewTest {
  protected:
    // A command counts as handled even when the view is at its limit and cannot move.
    void Run(int command) { EXPECT_TRUE(view->OnCommand(command)) << command; }
    // delta is the vertical turn, 120 for one notch; negative is towards the user.
    void Wheel(int delta) {
        QWheelEvent ev(QPointF(10, 30), view->viewport()->mapToGlobal(QPointF(10, 30)), QPoint(),
                       QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &ev);
    }
    // A listing of n rows with differences at the given rows.
    void FillRows(int n, std::initializer_list<int> diffs = {}) {
        // One character per row: n = 5 with {2, 4} gives two blanks, C, a blank, C. The indexes
        // are not checked and must lie below n.
        std::string kinds(static_cast<size_t>(n), ' ');
        for (int d : diffs) kinds[static_cast<size_t>(d)] = 'C';
        Fill(kinds);
    }
};

TEST_F(ViewInputTest, PageRowsFollowTheWindowHeight) {
    ASSERT_GT(view->RowHeight(), 0);
    // Whole lines only, the title included: 200 pixels at 13 per line would give 15.
    EXPECT_EQ(view->PageRows(), view->viewport()->height() / view->RowHeight());
    view->resize(640, 200);
    EXPECT_EQ(view->PageRows(), view->viewport()->height() / view->RowHeight());
    ViewFont big = view->Font();
    big.Height = -24;
    view->SetFont(big);
    EXPECT_GT(view->RowHeight(), 20);
    EXPECT_EQ(view->PageRows(), view->viewport()->height() / view->RowHeight());
}

TEST_F(ViewInputTest, ScrollCommandsMoveAndClamp) {
    FillRows(1000);
    const int page = view->PageRows();
    // With 20 lines the last top row is 981, which shows rows 981 to 999 below the title. A page
    // moves by PageRows - 1, the number of rows visible, so from row 1 it goes to row 20.
    const int64_t maxTop = 1000 - page + 1;
    struct Step {
        int command;
        int64_t expected;
    } steps[] = {
        {cmd::kLineDown, 1},      {cmd::kLineDown, 2},
        {cmd::kLineUp, 1},        {cmd::kPageDown, 1 + page - 1},
        {cmd::kPageUp, 1},        {cmd::kPageUp, 0},
        {cmd::kLineUp, 0},        {cmd::kBottom, maxTop},
        {cmd::kLineDown, maxTop}, {cmd::kPageDown, maxTop},
        {cmd::kTop, 0},
    };
    for (const Step& s : steps) {
        Run(s.command);
        EXPECT_EQ(view->TopRow(), s.expected) << "after command " << s.command;
    }
    EXPECT_EQ(view->HScrollPos(), 0);
    EXPECT_FALSE(view->OnCommand(32773));  // start compare is the document's
}

// The view has no keys of its own, and the scroll area's arrow and page
// keys, Left and Right above all, must not move it behind the commands' back.
TEST_F(ViewInputTest, KeysAloneMoveNothing) {
    FillRows(1000);
    // Gives the horizontal bar a range, as row 100 below leaves room up and down. Without that
    // room a key could not move the view and the test would prove nothing.
    doc.Result.Listing.DisplayWidth = 2000;
    view->OnUpdate();
    view->ScrollTo(100);
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp,
                        Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_F7}) {
        for (Qt::KeyboardModifiers mods :
             {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            QKeyEvent press(QEvent::KeyPress, key, mods);
            QApplication::sendEvent(view.get(), &press);
            // A Qt event starts out accepted, so false means the view ignored the key and Qt can
            // offer it to the parent widget.
            EXPECT_FALSE(press.isAccepted()) << key;
            EXPECT_EQ(view->TopRow(), 100) << key;
            EXPECT_EQ(view->HScrollPos(), 0) << key;
        }
    }
}

TEST_F(ViewInputTest, ShortListingStaysAtTop) {
    FillRows(5, {2, 4});
    // All five rows fit, so the top stays at 0 even for the difference at row 2, which would
    // otherwise become the top row.
    for (int c : {cmd::kBottom, cmd::kPageDown, cmd::kLineDown, cmd::kNextDifference}) {
        Run(c);
        EXPECT_EQ(view->TopRow(), 0);
    }
    Wheel(-120);
    EXPECT_EQ(view->TopRow(), 0);
}

TEST_F(ViewInputTest, DifferenceCommandsStepThroughRuns) {
    FillRows(1000, {10, 11, 12, 300, 301, 600});
    // Adjacent differences form one run, and a step goes to its first row: from 10 the next stop
    // is 300, not 11.
    struct Step {
        int command;
        int64_t expected;
    } steps[] = {
        {cmd::kNextDifference, 10},      {cmd::kNextDifference, 300},
        {cmd::kNextDifference, 600},     {cmd::kNextDifference, 600},  // no later run
        {cmd::kPreviousDifference, 300},
    };
    for (const Step& s : steps) {
        Run(s.command);
        EXPECT_EQ(view->TopRow(), s.expected) << "after command " << s.command;
    }
    view->ScrollTo(11);  // inside the first run
    // No run lies before this one, so the top stays at 11 and does not go back to the run's start
    // at 10.
    Run(cmd::kPreviousDifference);
    EXPECT_EQ(view->TopRow(), 11);
    Run(cmd::kPreviousDifference);
    EXPECT_EQ(view->TopRow(), 11);
}

TEST_F(ViewInputTest, RunNearTheEndIsClampedAndFurtherStepsStay) {
    FillRows(200, {195, 199});
    // Both differences lie beyond the last top row: with 20 lines that is 181, so neither 195 nor
    // 199 can become the top.
    const int64_t maxTop = 200 - view->PageRows() + 1;
    Run(cmd::kNextDifference);
    EXPECT_EQ(view->TopRow(), maxTop);
    Run(cmd::kNextDifference);
    EXPECT_EQ(view->TopRow(), maxTop);
}

TEST_F(ViewInputTest, WheelScrollsRowsOrJumpsBetweenDifferences) {
    FillRows(1000, {100, 200, 300});
    // Has to be switched off first, as a new view starts with the wheel jumping between
    // differences.
    view->SetWheelScroll(false);
    view->ScrollTo(50);
    Wheel(-120);  // towards the user: down three rows
    EXPECT_EQ(view->TopRow(), 53);
    Wheel(120);
    EXPECT_EQ(view->TopRow(), 50);
    // A row takes a delta of 40, a third of a notch: 120 moves three rows, 40 moves one.
    Wheel(40);
    EXPECT_EQ(view->TopRow(), 49);
    Wheel(39);  // below a third of a notch: nothing
    EXPECT_EQ(view->TopRow(), 49);

    Run(cmd::kWheelScroll);  // the wheel now jumps
    EXPECT_TRUE(view->WheelScroll());
    Wheel(-120);
    EXPECT_EQ(view->TopRow(), 100);
    // Ten notches would be 30 rows in the other mode; here they still go just from 100 to 200.
    Wheel(-1200);  // one jump per message whatever the delta
    EXPECT_EQ(view->TopRow(), 200);
    Wheel(120);
    EXPECT_EQ(view->TopRow(), 100);
    Run(cmd::kWheelScroll);
    EXPECT_FALSE(view->WheelScroll());
}

TEST_F(ViewInputTest, ScrollBarsDriveAndFollowThePosition) {
    FillRows(1000);
    QScrollBar* v = view->verticalScrollBar();
    EXPECT_EQ(v->maximum(), 1000 - view->PageRows() + 1);
    v->setValue(123);
    EXPECT_EQ(view->TopRow(), 123);
    Run(cmd::kLineDown);
    EXPECT_EQ(v->value(), 124);
    // A page step of the bar covers the same PageRows - 1 rows as the page commands.
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view->TopRow(), 124 + view->PageRows() - 1);

    // The vertical checks come first because OnUpdate puts the top row back to 0.
    doc.Result.Listing.DisplayWidth = 100;
    view->OnUpdate();
    QScrollBar* h = view->horizontalScrollBar();
    // One less than the width, so that column 99, the last of 100, can still be scrolled to the
    // left edge.
    EXPECT_EQ(h->maximum(), 99);
    h->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(view->HScrollPos(), 99);
    view->HScrollTo(1000);
    EXPECT_EQ(view->HScrollPos(), 99);
    view->HScrollTo(-5);
    EXPECT_EQ(view->HScrollPos(), 0);
}

TEST_F(ViewInputTest, UpdateResetsTopButKeepsHorizontalPosition) {
    FillRows(1000);
    view->ScrollTo(400);
    view->HScrollTo(7);
    view->OnUpdate();
    EXPECT_EQ(view->TopRow(), 0);
    EXPECT_EQ(view->HScrollPos(), 7);
}

TEST_F(ViewInputTest, TallerWindowKeepsTopUntilNextMove) {
    FillRows(300);
    view->OnBottom();
    const int64_t top = view->TopRow();
    view->resize(640, 800);
    EXPECT_EQ(view->TopRow(), top);
    // The taller window lowers the last top row, so this step down in fact moves the view up:
    // going from 20 to 60 lines, 281 becomes 241.
    view->OnLineDown();
    EXPECT_EQ(view->TopRow(), 300 - view->PageRows() + 1);
}

TEST_F(ViewInputTest, DropsHandFilesInOrderAndText) {
    QSignalSpy spy(view.get(), &CPelmorawView::dropReceived);
    auto drop = [&](QMimeData* data) {
        // The source offers copy and move, and the view must settle on copy.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction, data, Qt::NoButton,
                              Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent ev(QPointF(20, 20), Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &ev);
        return ev.isAccepted();
    };
    // A name that is no valid UTF-8 arrives percent-encoded and keeps its bytes.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/b/新.txt"), QUrl::fromLocalFile("/tmp/a/old.txt"),
                   QUrl("https://example.org/x"), QUrl::fromEncoded("file:///tmp/%FF%FE.txt")});
    EXPECT_TRUE(drop(&files));
    ASSERT_EQ(spy.count(), 1);
    // The web address is left out and the rest keep their order, b before a. Byte arrays are
    // needed because a QString could not carry the bytes FF FE unchanged.
    EXPECT_EQ(spy[0][0].value<QByteArrayList>(),
              (QByteArrayList{"/tmp/b/新.txt", "/tmp/a/old.txt", "/tmp/\xFF\xFE.txt"}));

    QMimeData text;
    text.setText("C:\\some dir\\file.cpp");
    EXPECT_TRUE(drop(&text));
    ASSERT_EQ(spy.count(), 2);
    // For text the signal's first argument is an empty list and the second holds the text,
    // backslashes as they were.
    EXPECT_TRUE(spy[1][0].value<QByteArrayList>().isEmpty());
    EXPECT_EQ(spy[1][1].toString(), "C:\\some dir\\file.cpp");

    QMimeData nothing;
    nothing.setData("application/x-other", "x");
    // With neither files nor text the drag is still accepted on entry, as the lambda checks, but
    // the drop is refused and no signal is sent.
    EXPECT_FALSE(drop(&nothing));
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(ViewInputTest, ProfileIsReadAtCreationAndWrittenAtDestruction) {
    EXPECT_TRUE(view->WheelScroll());  // default 1
    // Flips the default 1, hence the 0 expected in the profile below.
    view->OnWheelScroll();
    ViewColors colors = view->Colors();
    colors.AddColor = 0x102030;
    view->SetColors(colors);
    view.reset();
    EXPECT_EQ(profile.ints["View/AddColor"], 0x102030);
    EXPECT_EQ(profile.ints["View/WheelScroll"], 0);
    // Values nobody changed are written too, not just the edited ones.
    EXPECT_EQ(profile.ints["View/DeleteColor"], 255);
    EXPECT_EQ(profile.ints["Font/Height"], -12);
    EXPECT_EQ(profile.strings["Font/FaceName"], "ＭＳ 明朝");

    profile.ints["View/BKColor"] = 0x203040;
    // Any value but 0 should switch it on, so 5 reads back as true.
    profile.ints["View/WheelScroll"] = 5;
    // Built after the first view is gone, so it sees that view's AddColor along with the two
    // values edited here.
    CPelmorawView again(doc, profile);
    EXPECT_EQ(again.Colors().BKColor, 0x203040u);
    EXPECT_EQ(again.Colors().AddColor, 0x102030u);
    EXPECT_TRUE(again.WheelScroll());
}

}  // namespace
}  // namespace pelmoraw::testing
