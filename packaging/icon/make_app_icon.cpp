// Writes the program's icon as SVG and as PNG images of the usual sizes,
// both drawn from one table of shapes, so every size shows the same picture:
// two pages side by side, their lines coloured as the listing colours them.
//
// Usage: make_app_icon OUTPUT_FOLDER ICON_NAME
//   OUTPUT_FOLDER/ICON_NAME.svg
//   OUTPUT_FOLDER/hicolor/NxN/apps/ICON_NAME.png for each size N
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <cstdio>

namespace {

// Coordinates on a 256 by 256 canvas.
constexpr int kCanvas = 256;

struct Shape {
    double x, y, w, h, radius;
    const char* fill;
    const char* stroke;  // nullptr: none
    double strokeWidth;
};

constexpr const char* kSame = "#8e99a6";
constexpr const char* kChanged = "#e8a317";
constexpr const char* kAdded = "#2e9e48";
constexpr const char* kDeleted = "#d43f3f";

constexpr Shape kShapes[] = {
    // The two pages.
    {20, 24, 102, 208, 10, "#ffffff", "#41576b", 8},
    {134, 24, 102, 208, 10, "#ffffff", "#41576b", 8},
    // Old side: same, changed, deleted, (the added row's gap), same, same.
    {38, 46, 66, 14, 4, kSame, nullptr, 0},
    {38, 74, 66, 14, 4, kChanged, nullptr, 0},
    {38, 102, 66, 14, 4, kDeleted, nullptr, 0},
    {38, 158, 66, 14, 4, kSame, nullptr, 0},
    {38, 186, 44, 14, 4, kSame, nullptr, 0},
    // New side: same, changed, (the deleted row's gap), added, same, same.
    {152, 46, 66, 14, 4, kSame, nullptr, 0},
    {152, 74, 66, 14, 4, kChanged, nullptr, 0},
    {152, 130, 66, 14, 4, kAdded, nullptr, 0},
    {152, 158, 66, 14, 4, kSame, nullptr, 0},
    {152, 186, 44, 14, 4, kSame, nullptr, 0},
};

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

QString Svg() {
    QString svg = QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                      "viewBox=\"0 0 %1 %1\">\n")
                      .arg(kCanvas);
    for (const Shape& s : kShapes) {
        svg += QStringLiteral(
                   "  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" "
                   "fill=\"%6\"")
                   .arg(s.x)
                   .arg(s.y)
                   .arg(s.w)
                   .arg(s.h)
                   .arg(s.radius)
                   .arg(QLatin1String(s.fill));
        if (s.stroke)
            svg += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"")
                       .arg(QLatin1String(s.stroke))
                       .arg(s.strokeWidth);
        svg += QStringLiteral("/>\n");
    }
    svg += QStringLiteral("</svg>\n");
    return svg;
}

QImage Png(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(double(size) / kCanvas, double(size) / kCanvas);
    for (const Shape& s : kShapes) {
        p.setBrush(QColor(QLatin1String(s.fill)));
        if (s.stroke)
            p.setPen(QPen(QColor(QLatin1String(s.stroke)), s.strokeWidth));
        else
            p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(s.x, s.y, s.w, s.h), s.radius, s.radius);
    }
    return image;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_app_icon OUTPUT_FOLDER ICON_NAME\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(out)) return 1;
    QFile svg(out + '/' + name + ".svg");
    if (!svg.open(QIODevice::WriteOnly) || svg.write(Svg().toUtf8()) < 0) return 1;
    for (int size : kSizes) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(size);
        if (!QDir().mkpath(folder) || !Png(size).save(folder + '/' + name + ".png")) return 1;
    }
    return 0;
}
