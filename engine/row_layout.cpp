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

// Writes a row's pieces in column order, blanking each gap as it passes it,
// so every byte of the row is written once; a piece is cut at the row's end.
class InOrder {
  public:
    InOrder(char* row, size_t size) : row_(row), size_(size) {}
    void Put(size_t at, std::string_view text) {
        BlankTo(at);
        if (at >= size_) return;
        const size_t n = std::min(text.size(), size_ - at);
        // An empty view may carry no pointer, which memcpy must not be given.
        if (n != 0) std::memcpy(row_ + at, text.data(), n);
        // A piece written over an earlier one keeps what lies beyond it.
        next_ = std::max(next_, at + n);
    }
    void End() { BlankTo(size_); }

  private:
    void BlankTo(size_t at) {
        at = std::min(at, size_);
        if (at > next_) std::memset(row_ + next_, ' ', at - next_);
        next_ = std::max(next_, at);
    }
    char* row_;
    size_t size_;
    size_t next_ = 0;  // the first byte not written
};

}  // namespace

void PaintRow(const RowParts& p, char* row) {
    if (p.layout == RowLayout::TwoTexts) {
        // The right text may be written over the left: not in column order.
        std::memset(row, ' ', RowWidth(p.width));
        PaintRowOnBlanks(p, row);
        return;
    }
    // The other layouts' pieces come in column order: a left text is cut to
    // W, so it ends at the bar's column at the latest. The same bytes as
    // painting on blanks, each written once: this runs for every row shown.
    const size_t W = static_cast<size_t>(p.width);
    const bool N = p.lineNumbers;
    const size_t split = N ? W + kNumberedTextOffset : W;
    InOrder out(row, RowWidth(p.width));
    char tmp[16];
    if (p.layout != RowLayout::Added && p.leftShown) {
        if (N) out.Put(0, Number(tmp, p.leftNo));
        out.Put(N ? kNumberedTextOffset : 0, p.left);
    }
    switch (p.layout) {
        case RowLayout::Changed:
        case RowLayout::Added:
            out.Put(split, std::string_view(&kBar, 1));
            if (N) out.Put(split + 1, Number(tmp, p.rightNo));
            out.Put(split + 1 + (N ? kNumberedTextOffset : 0), p.right);
            break;
        case RowLayout::Deleted: out.Put(split, kDeletedMark); break;
        case RowLayout::Same:
        case RowLayout::TwoTexts: break;
    }
    out.End();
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

void PaintLineNumber(int n, char* out) {
    char tmp[16];
    const std::string_view number = Number(tmp, n);
    std::memcpy(out, number.data(), number.size());
}

}  // namespace pelmoraw
