#include "engine/build_row.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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

void Put(std::string& buf, size_t at, std::string_view text) {
    if (at >= buf.size()) return;
    size_t n = std::min(text.size(), buf.size() - at);
    // An empty view may carry no pointer, which memcpy must not be given.
    if (n == 0) return;
    std::memcpy(buf.data() + at, text.data(), n);
}

// Five digits, zero-padded; a longer number shows its first five digits.
std::string_view Number(char (&tmp)[16], int n) {
    int len = std::snprintf(tmp, sizeof tmp, "%05d", n);
    return std::string_view(tmp, static_cast<size_t>(len < 5 ? len : 5));
}

}  // namespace

void BuildRowInto(std::string& out, RowLayout kind, std::string_view left, int leftNo,
                  std::string_view right, int rightNo, RowGeometry g) {
    const size_t W = static_cast<size_t>(g.width < 0 ? 0 : g.width);
    const bool N = g.lineNumbers;
    out.assign(2 * W + 24, ' ');
    const int limit = kind == RowLayout::TwoTexts ? static_cast<int>(W) + 7 : static_cast<int>(W);
    std::string_view c = FitText(left, limit);
    std::string_view d = FitText(right, limit);
    char tmp[16];

    auto barredRight = [&] {
        if (N) {
            Put(out, W + 6, "|");
            Put(out, W + 7, Number(tmp, rightNo));
            Put(out, W + 12, " ");
            Put(out, W + 13, d);
        } else {
            Put(out, W, "|");
            Put(out, W + 1, d);
        }
    };

    if (kind == RowLayout::Added) {
        barredRight();
    } else {
        if (g.eofIsText || c != "[EOF]") {
            if (N && kind != RowLayout::TwoTexts) {
                Put(out, 0, Number(tmp, leftNo));
                Put(out, 5, " ");
                Put(out, 6, c);
            } else {
                Put(out, 0, c);
            }
        }
        switch (kind) {
            case RowLayout::Changed: barredRight(); break;
            case RowLayout::Deleted: Put(out, N ? W + 6 : W, "|----- Deleted -----"); break;
            case RowLayout::TwoTexts: Put(out, N ? W + 6 : W, d); break;
            default: break;
        }
    }
    out.resize(2 * W + 14);
}

std::string BuildRow(RowLayout kind, std::string_view left, int leftNo, std::string_view right,
                     int rightNo, RowGeometry geometry) {
    std::string out;
    BuildRowInto(out, kind, left, leftNo, right, rightNo, geometry);
    return out;
}

}  // namespace pelmoraw
