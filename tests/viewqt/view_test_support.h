// A view on a hand-filled listing, with a map for its profile, and helpers
// to read the colours of painted cells.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QFontInfo>
#include <QImage>
#include <QMap>
#include <QScrollBar>
#include <memory>
#include <string>

#include "engine/document.h"
#include "platform/codepage932.h"
#include "platform/qt/font_family.h"
#include "tests/view/fake_view_profile.h"
#include "view/qt/pelmoraw_view.h"

namespace pelmoraw::testing {

inline QColor FromColorRef(uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

class ViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        doc.Options.DispColumn = "10";  // split column 10: short rows
        view = std::make_unique<CPelmorawView>(doc, profile);
        view->resize(640, 400);
        view->show();
    }

    // Marker string, one row per character, texts made by textOf.
    void Fill(const std::string& kinds) {
        doc.Result.Listing.Clear();
        for (size_t i = 0; i < kinds.size(); ++i) {
            doc.Result.Listing.Append("row " + std::to_string(i), static_cast<RowKind>(kinds[i]));
        }
        view->OnUpdate();
    }
    // Appends a row given in UTF-8.
    void Add(const std::string& utf8, RowKind kind) {
        doc.Result.Listing.Append(cp932::FromUtf8(utf8), kind);
    }

    QImage Grab() { return view->viewport()->grab().toImage(); }
    QColor Bk() const { return FromColorRef(view->Colors().BKColor); }

    // The most frequent colour inside a cell (column, line) of the grid.
    QColor CellColor(const QImage& img, int column, int line) const {
        const int cw = view->CharWidth();
        const int rh = view->RowHeight();
        QMap<QRgb, int> counts;
        for (int y = line * rh; y < (line + 1) * rh; ++y) {
            for (int x = column * cw; x < (column + 1) * cw; ++x) {
                if (x < img.width() && y < img.height()) ++counts[img.pixel(x, y)];
            }
        }
        QRgb best = 0;
        int bestCount = -1;
        for (auto it = counts.begin(); it != counts.end(); ++it) {
            if (it.value() > bestCount) {
                best = it.key();
                bestCount = it.value();
            }
        }
        return QColor(best);
    }
    // Pixels inside the cell that are neither of the two colours given.
    int InkPixels(const QImage& img, int column, int line, const QColor& bk) const {
        const int cw = view->CharWidth();
        const int rh = view->RowHeight();
        int n = 0;
        for (int y = line * rh; y < (line + 1) * rh; ++y) {
            for (int x = column * cw; x < (column + 1) * cw; ++x) {
                if (QColor(img.pixel(x, y)) != bk) ++n;
            }
        }
        return n;
    }

    // By any of its names: the database lists it as "IPA明朝" under ja_JP.
    bool FontIsIpaMincho() const {
        const QString mincho = platform::InstalledFamily(QStringLiteral("IPAMincho"));
        return !mincho.isEmpty() && QFontInfo(view->ListFont()).family() == mincho;
    }

    CPelmorawDoc doc;
    MapProfile profile;
    std::unique_ptr<CPelmorawView> view;
};

}  // namespace pelmoraw::testing
