#include "platform/qt/file_dialog_columns.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QStringList>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

namespace pelmoraw::platform {

namespace {

// The detail view's columns after the name, in the file system model's order.
enum Column { kSize = 1, kType = 2, kDate = 3 };

// The widest texts each column shows, in the locale the model formats with
// (the system's or the program's, whichever is wider).
QStringList SizeSamples() {
    QStringList samples;
    // The longest text of each unit: bytes below a KiB, then 1,024.00 of each.
    for (qint64 bytes :
         {qint64(1023), (qint64(1) << 20) - 1, (qint64(1) << 30) - 1, (qint64(1) << 40) - 1}) {
        samples << QLocale().formattedDataSize(bytes) << QLocale::system().formattedDataSize(bytes);
    }
    return samples;
}

QStringList TypeSamples() {
    QStringList samples{
        QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms")};
    const QMimeDatabase mime;
    for (const char* name : {"text/plain", "text/x-c++src"})
        samples << mime.mimeTypeForName(QString::fromLatin1(name)).comment();
    return samples;
}

QStringList DateSamples() {
    const QDateTime latest(QDate(2026, 12, 28), QTime(23, 59, 59));
    return {QLocale().toString(latest, QLocale::ShortFormat),
            QLocale::system().toString(latest, QLocale::ShortFormat)};
}

int WidestText(const QFontMetrics& metrics, const QStringList& texts) {
    int widest = 0;
    for (const QString& t : texts) widest = std::max(widest, metrics.horizontalAdvance(t));
    return widest;
}

}  // namespace

void FitFileDialogColumns(QFileDialog& dialog) {
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree) return;
    QHeaderView* header = tree->header();
    // An item's text keeps the focus frame's margin and one pixel each side,
    // and a little more, so that rounding never cuts it and neighbours do
    // not touch.
    constexpr int kSpare = 6;
    const int margin =
        2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1) + kSpare;
    const QFontMetrics metrics = tree->fontMetrics();
    int grown = 0;
    for (const auto& [column, samples] :
         {std::pair{kSize, SizeSamples()}, {kType, TypeSamples()}, {kDate, DateSamples()}}) {
        const int wanted =
            std::max(WidestText(metrics, samples) + margin, header->sectionSizeHint(column));
        const int now = header->sectionSize(column);
        if (now >= wanted) continue;
        header->resizeSection(column, wanted);
        grown += wanted - now;
    }
    // The name column keeps its width, and the dialog shows every column.
    if (grown > 0) dialog.resize(dialog.sizeHint().width() + grown, dialog.sizeHint().height());
}

}  // namespace pelmoraw::platform
