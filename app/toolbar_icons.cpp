/*
 * Paints the toolbar and program icons with QPainter. ToolbarIcon asks DrawingFor for a function
 * that paints one command's picture, and IconOf runs that function once per pixmap size, with the
 * painter scaled so the coordinates stay in 32 x 32 units. Page, TextLines, Arrow and
 * DifferenceJump are shared pieces of these pictures. They leave their pen and brush set on the
 * painter, so code that draws after them must set its own.
 */
#include "app/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "app/command_table.h"
#include "view/view_commands.h"

namespace pelmoraw {

namespace {

// Every picture is drawn on a 32 x 32 grid and scaled to the pixmap size.
using Drawing = std::function<void(QPainter&)>;

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
// Red stands for the old side and green for the new one in the compare picture. The exit arrow
// uses the same red, so a change here recolours both.
const QColor kOld(220, 60, 50);
const QColor kNew(40, 150, 60);
const QColor kBlue(40, 100, 200);
const QColor kFolder(235, 190, 70);

// The outline skips the top right corner and cuts across it, so r must be wider and higher than
// fold. With QRectF(6, 3, 20, 26) the cut runs from (19, 3) to (26, 10), and the two last lines
// meet at (19, 10) to show the turned-down corner.
void Page(QPainter& p, QRectF r, const QColor& fill = kPaper) {
    const qreal fold = 7;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Only the left, top and width of r count; its height is not read, so the caller picks a count
// that fits. For QRectF(2, 7, 11, 18) and 4 lines, y is 11, 16, 21 and 26, with widths of 5 and 1
// in turn.
void TextLines(QPainter& p, QRectF r, int count, const QColor& color) {
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + 4 + i * 5;
        const qreal w = (i % 2) ? r.width() - 10 : r.width() - 6;
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.left() + 3 + w, y));
    }
}

// The tip is the fixed point and everything else extends away from it: d is -1 for a down arrow,
// which puts the head's base above the tip. The shaft starts 8 units from the tip and the head
// ends at 9, so they overlap by one unit and show no gap.
void Arrow(QPainter& p, QPointF tip, bool down, const QColor& color) {
    const qreal d = down ? -1 : 1;
    QPolygonF head;
    head << tip << QPointF(tip.x() - 8, tip.y() + d * 9) << QPointF(tip.x() + 8, tip.y() + d * 9);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(head);
    p.fillRect(QRectF(tip.x() - 3, down ? tip.y() - 21 : tip.y() + 8, 6, 13), color);
}

// A changed line at the top or the bottom, and an arrow going to it.
void DifferenceJump(QPainter& p, bool down) {
    // Both directions leave 2 units between line and arrow tip: going down the line starts at 25
    // and the tip is at 23, going up the line ends at 7 and the tip is at 9.
    const QRectF line(5, down ? 25 : 3, 22, 4);
    p.fillRect(line, QColor(240, 200, 0));
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(line);
    Arrow(p, QPointF(16, down ? 23 : 9), down, kBlue);
}

// An id without a case gives an empty function. Calling that would throw std::bad_function_call,
// so callers must test the result or pass an id that has a case here.
Drawing DrawingFor(int id) {
    switch (id) {
        case cmd::kFileNew:
            return [](QPainter& p) {
                Page(p, QRectF(6, 3, 20, 26));
                // A spark: the page is new.
                p.setPen(QPen(QColor(230, 170, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
                const QPointF c(22, 9);
                // Each pass draws one stroke through c, from c - d to c + d: level, upright, then
                // the two diagonals. The diagonals use 3.5 because 3.5 each way is about 5 long,
                // which makes all eight rays equal.
                for (int i = 0; i < 4; ++i) {
                    const QPointF d = i == 0   ? QPointF(5, 0)
                                      : i == 1 ? QPointF(0, 5)
                                      : i == 2 ? QPointF(3.5, 3.5)
                                               : QPointF(3.5, -3.5);
                    p.drawLine(c - d, c + d);
                }
            };
        case cmd::kFileOpen:
            return [](QPainter& p) {
                p.setPen(QPen(kInk, 1.6));
                p.setBrush(kFolder.darker(115));
                QPolygonF back;
                back << QPointF(3, 8) << QPointF(12, 8) << QPointF(15, 11) << QPointF(27, 11)
                     << QPointF(27, 26) << QPointF(3, 26);
                p.drawPolygon(back);
                p.setBrush(kFolder);
                QPolygonF front;
                // The front flap is drawn last so that it covers the lower part of the back; it
                // keeps the pen set above.
                front << QPointF(3, 26) << QPointF(8, 15) << QPointF(31, 15) << QPointF(26, 26);
                p.drawPolygon(front);
            };
        case cmd::kFileSave:
            return [](QPainter& p) {
                p.setPen(QPen(kInk, 1.6));
                p.setBrush(kBlue);
                p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
                p.setBrush(kPaper);
                p.drawRect(QRectF(9, 4, 14, 9));
                p.setBrush(QColor(200, 200, 210));
                p.drawRect(QRectF(8, 18, 16, 10));
                p.fillRect(QRectF(18, 6, 3, 5), kInk);
            };
        case cmd::kExit:
            return [](QPainter& p) {
                // A door with an arrow leaving it.
                p.setPen(QPen(kInk, 1.6));
                p.setBrush(QColor(170, 120, 70));
                p.drawRect(QRectF(5, 4, 14, 24));
                p.setBrush(kInk);
                p.drawEllipse(QPointF(16, 17), 1.4, 1.4);
                p.setPen(QPen(kOld, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawLine(QPointF(17, 11), QPointF(29, 11));
                p.drawLine(QPointF(25, 7), QPointF(29, 11));
                p.drawLine(QPointF(25, 15), QPointF(29, 11));
            };
        case cmd::kCompareFiles:
            return [](QPainter& p) {
                // Two pages side by side, old red, new green.
                Page(p, QRectF(2, 5, 13, 22));
                // The text must follow its Page, whose paper fill would otherwise paint over it.
                TextLines(p, QRectF(2, 7, 11, 18), 4, kOld);
                Page(p, QRectF(17, 5, 13, 22));
                TextLines(p, QRectF(17, 7, 11, 18), 4, kNew);
            };
        case cmd::kCompareMethod:
            return [](QPainter& p) {
                // Sliders: the settings of the comparison.
                p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
                for (int i = 0; i < 3; ++i)
                    p.drawLine(QPointF(5, 8 + i * 8), QPointF(27, 8 + i * 8));
                p.setPen(QPen(kInk, 1.4));
                const qreal knobs[] = {20, 10, 16};
                // The knobs come in a second loop so that their fill hides the slider line behind
                // them. Each is centred on its line: for i = 1 the line is at y = 16 and the knob
                // spans x 7 to 13 and y 12 to 20.
                for (int i = 0; i < 3; ++i) {
                    p.setBrush(i == 1 ? kOld : i == 2 ? kNew : kBlue);
                    p.drawRoundedRect(QRectF(knobs[i] - 3, 8 + i * 8 - 4, 6, 8), 1.5, 1.5);
                }
            };
        case cmd::kStartCompare:
            return [](QPainter& p) {
                p.setPen(QPen(kNew.darker(130), 1.6));
                p.setBrush(kNew);
                QPolygonF play;
                play << QPointF(8, 4) << QPointF(27, 16) << QPointF(8, 28);
                p.drawPolygon(play);
            };
        case cmd::kPreviousDifference: return [](QPainter& p) { DifferenceJump(p, false); };
        case cmd::kNextDifference: return [](QPainter& p) { DifferenceJump(p, true); };
        case cmd::kFileList:
            return [](QPainter& p) {
                // A list of files: bullets and names.
                for (int i = 0; i < 4; ++i) {
                    const qreal y = 6 + i * 6.5;
                    // Box and name line need different pens, so both are set again on each pass.
                    p.setPen(QPen(kInk, 1));
                    p.setBrush(i == 1 ? kOld : i == 3 ? kNew : kPaper);
                    p.drawRect(QRectF(4, y - 2.5, 5, 5));
                    p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
                    p.drawLine(QPointF(12, y), QPointF(i % 2 ? 24 : 28, y));
                }
            };
        default: return {};
    }
}

QIcon IconOf(const Drawing& draw) {
    QIcon icon;
    for (int size : {16, 20, 24, 30, 32, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined contents, so it is cleared before painting; the area around
        // the picture stays transparent.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The divisor must stay a floating-point number: 16 / 32 in integers would be 0 and the
        // picture would vanish, while 16 / 32.0 gives 0.5.
        p.scale(size / 32.0, size / 32.0);
        draw(p);
        // The painter has to let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon ToolbarIcon(int commandId) {
    const Drawing draw = DrawingFor(commandId);
    if (!draw) return {};
    return IconOf(draw);
}

// Passes the drawing on untested, so kCompareFiles must keep its case in DrawingFor.
QIcon ProgramIcon() { return IconOf(DrawingFor(cmd::kCompareFiles)); }

}  // namespace pelmoraw
