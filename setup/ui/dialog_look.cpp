/*
 * Gives the setup windows a common font, scale, position and icon. DialogUnits measures the very
 * font that ApplyDialogLook sets, so sizes in dialog units fit the text; changing DialogFont
 * changes both. The icon is drawn in code and needs no image file.
 */
#include "setup/ui/dialog_look.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/qt/dialog_builder.h"

namespace pelmoraw::setup {

QFont DialogFont() {
    QFont font;
    font.setFamilies({QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic")});
    font.setPointSize(9);
    return font;
}

QSize DialogUnits(int width, int height) {
    const QFontMetrics fm(DialogFont());
    // The average width the system takes for dialog units: the 52 letters.
    const double averageWidth = fm.horizontalAdvance(QStringLiteral(
                                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                                52.0;
    // Widths count in quarters of the average letter, heights in eighths of the line: with 6 and
    // 12 pixels, 100 by 40 units become 150 by 60 pixels.
    return QSize(qRound(width * averageWidth / 4.0), qRound(height * fm.height() / 8.0));
}

void CenterOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The size has to be final before the frame is measured, or the window would be centred by its
    // old size.
    window->adjustSize();
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

QIcon SetupIcon() {
    // A box with an arrow going into it.
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The shapes are laid out on a 48 by 48 grid and scaled, so at size 16 one grid unit is a
        // third of a pixel.
        p.scale(size / 48.0, size / 48.0);
        p.setPen(QPen(QColor(0x5a, 0x3d, 0x1e), 2));
        p.setBrush(QColor(0xd9, 0xa4, 0x5b));
        p.drawRect(QRectF(8, 24, 32, 20));
        p.setBrush(QColor(0xc0, 0x8a, 0x45));
        p.drawPolygon(
            QPolygonF({QPointF(8, 24), QPointF(14, 16), QPointF(34, 16), QPointF(40, 24)}));
        QPainterPath arrow;
        arrow.moveTo(20, 2);
        arrow.lineTo(28, 2);
        arrow.lineTo(28, 16);
        arrow.lineTo(34, 16);
        arrow.lineTo(24, 28);
        arrow.lineTo(14, 16);
        arrow.lineTo(20, 16);
        arrow.closeSubpath();
        p.setPen(QPen(QColor(0x1e, 0x4a, 0x8c), 2));
        p.setBrush(QColor(0x3d, 0x7e, 0xd6));
        p.drawPath(arrow);
        // Painting has to end before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void ApplyDialogLook(QWidget* window) {
    window->setFont(DialogFont());
    window->setWindowIcon(SetupIcon());
}

}  // namespace pelmoraw::setup
