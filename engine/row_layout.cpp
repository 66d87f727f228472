#include "engine/row_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pelmoraw {

namespace {

// Five digits, zero-padded; a longer number shows its first five digits.
std::string_view Number(char (&tmp)[16], int n) {
    if (n >= 0 && n <= 99999) {
        // The common case, without the cost of a formatted print.
        for (int i = kLineNumberDigits - 1; i >= 0; --i, n /= 10)
            tmp[i] = static_cast<char>('0' + n % 10);
        return std::string_view(tmp, kLineNumberDigits);
    }
    const int len = std::snprintf(tmp, sizeof tmp, "%05d", n);
    return std::string_view(tmp, static_cast<size_t>(std::min(len, kLineNumberDigits)));
}

}  // namespace

void PaintRow(const RowParts& p, char* row) {
    std::memset(row, ' ', RowWidth(p.width));
    PaintRowOnBlanks(p, row);
}

void PaintRowOnBlanks(const RowParts& p, char* row) {
    const size_t W = static_cast<size_t>(p.width);
    const size_t size = RowWidth(p.width);
    const bool N = p.lineNumbers;
    // The row starts blank; every write is cut at the row's end, which
    // leaves the same bytes as writing into a longer buffer and cutting that.
    auto put = [&](size_t at, std::string_view text) {
        if (at >= size) return;
        const size_t n = std::min(text.size(), size - at);
        // An empty view may carry no pointer, which memcpy must not be given.
        if (n != 0) std::memcpy(row + at, text.data(), n);
    };
    char tmp[16];
    // The column of the bar, and of a two-text row's right text.
    const size_t split = N ? W + kNumberedTextOffset : W;

    // The blank after a number is already there: the row starts blank.
    if (p.layout != RowLayout::Added && p.leftShown) {
        if (N && p.layout != RowLayout::TwoTexts) {
            put(0, Number(tmp, p.leftNo));
            put(kNumberedTextOffset, p.left);
        } else {
            put(0, p.left);
        }
    }
    switch (p.layout) {
        case RowLayout::Changed:
        case RowLayout::Added:
            put(split, std::string_view(&kBar, 1));
            if (N) {
                put(split + 1, Number(tmp, p.rightNo));
                put(split + 1 + kNumberedTextOffset, p.right);
            } else {
                put(split + 1, p.right);
            }
            break;
        case RowLayout::Deleted: put(split, kDeletedMark); break;
        case RowLayout::TwoTexts: put(split, p.right); break;
        case RowLayout::Same: break;
    }
}

}  // namespace pelmoraw
