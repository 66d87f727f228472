#include "engine/build_row.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/end_element.h"
#include "platform/codepage932.h"

namespace pelmoraw {

std::string_view FitText(std::string_view text, int limit) {
    if (limit <= 0) return {};
    if (text.size() <= static_cast<size_t>(limit)) return text;
    // Walk from the start: only that tells whether byte limit - 1 is a lead byte.
    size_t pos = 0;
    const size_t cut = static_cast<size_t>(limit);
    while (pos < cut) {
        size_t w = cp932::CharWidthAt(text, pos);
        if (pos + w > cut) break;
        pos += w;
    }
    return text.substr(0, pos);
}

namespace {

// Writes text at offset at of the row, cut at the row's end.
void Put(char* row, size_t size, size_t at, std::string_view text) {
    if (at >= size) return;
    const size_t n = std::min(text.size(), size - at);
    // An empty view may carry no pointer, which memcpy must not be given.
    if (n == 0) return;
    std::memcpy(row + at, text.data(), n);
}

// Five digits, zero-padded; a longer number shows its first five digits.
std::string_view Number(char (&tmp)[16], int n) {
    if (n >= 0 && n <= 99999) {
        // The common case, without the cost of a formatted print.
        for (int i = 4; i >= 0; --i, n /= 10) tmp[i] = static_cast<char>('0' + n % 10);
        return std::string_view(tmp, 5);
    }
    int len = std::snprintf(tmp, sizeof tmp, "%05d", n);
    return std::string_view(tmp, static_cast<size_t>(len < 5 ? len : 5));
}

// Lays the row out in row[0, size), size being 2W + 14. Every write is cut
// at the row's end, which leaves the same bytes as writing into a longer
// buffer and cutting that.
void WriteRow(char* row, size_t size, RowLayout kind, std::string_view left, int leftNo,
              std::string_view right, int rightNo, RowGeometry g) {
    const size_t W = static_cast<size_t>(g.width < 0 ? 0 : g.width);
    const bool N = g.lineNumbers;
    std::memset(row, ' ', size);
    const int limit = kind == RowLayout::TwoTexts ? static_cast<int>(W) + 7 : static_cast<int>(W);
    std::string_view c = FitText(left, limit);
    std::string_view d = FitText(right, limit);
    char tmp[16];

    auto barredRight = [&] {
        if (N) {
            Put(row, size, W + 6, "|");
            Put(row, size, W + 7, Number(tmp, rightNo));
            Put(row, size, W + 12, " ");
            Put(row, size, W + 13, d);
        } else {
            Put(row, size, W, "|");
            Put(row, size, W + 1, d);
        }
    };

    if (kind == RowLayout::Added) {
        barredRight();
        return;
    }
    if (g.eofIsText || c != kEndElement) {
        if (N && kind != RowLayout::TwoTexts) {
            Put(row, size, 0, Number(tmp, leftNo));
            Put(row, size, 5, " ");
            Put(row, size, 6, c);
        } else {
            Put(row, size, 0, c);
        }
    }
    switch (kind) {
        case RowLayout::Changed: barredRight(); break;
        case RowLayout::Deleted: Put(row, size, N ? W + 6 : W, "|----- Deleted -----"); break;
        case RowLayout::TwoTexts: Put(row, size, N ? W + 6 : W, d); break;
        default: break;
    }
}

size_t RowSize(RowGeometry g) { return 2 * static_cast<size_t>(g.width < 0 ? 0 : g.width) + 14; }

}  // namespace

void BuildRowInto(std::string& out, RowLayout kind, std::string_view left, int leftNo,
                  std::string_view right, int rightNo, RowGeometry g) {
    out.resize(RowSize(g));
    WriteRow(out.data(), out.size(), kind, left, leftNo, right, rightNo, g);
}

void AppendBuiltRow(ResultListing& listing, RowKind marker, RowLayout kind, std::string_view left,
                    int leftNo, std::string_view right, int rightNo, RowGeometry g) {
    const size_t size = RowSize(g);
    WriteRow(listing.AppendUninitialized(size, marker), size, kind, left, leftNo, right, rightNo,
             g);
}

std::string BuildRow(RowLayout kind, std::string_view left, int leftNo, std::string_view right,
                     int rightNo, RowGeometry geometry) {
    std::string out;
    BuildRowInto(out, kind, left, leftNo, right, rightNo, geometry);
    return out;
}

}  // namespace pelmoraw
