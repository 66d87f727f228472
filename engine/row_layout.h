// The fixed-width side-by-side row: its columns, and the two steps of laying
// one out. Fitting cuts the texts and keeps only what the row shows (this is
// what a listing stores); painting writes the padded 2W + 14 bytes from that,
// whenever a row is read.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "engine/end_element.h"
#include "platform/codepage932.h"

namespace pelmoraw {

enum class RowLayout { Same = 0, Changed = 1, Added = 2, Deleted = 3, TwoTexts = 4 };

// Columns of a row whose halves are W bytes wide (W is DispColumn).
// Digits of a line number; a longer number shows only its first five.
inline constexpr int kLineNumberDigits = 5;
// With line numbers a half starts with the number and one blank, so its text
// starts this far in, and the bar moves this far right (the split column).
inline constexpr int kNumberedTextOffset = kLineNumberDigits + 1;
// Bytes of every laid-out row beyond its two halves: the two numbers with
// their blanks, the bar and one blank at the end, whether numbers are shown
// or not. A row is 2W + kRowExtra bytes.
inline constexpr int kRowExtra = 2 * kNumberedTextOffset + 2;
// A two-text row (file names, rules, counts) lets its texts run this many
// bytes past W; the right text is written over the left where they meet.
inline constexpr int kTwoTextsExtra = 7;
// The byte between the halves of a changed, added or deleted row.
inline constexpr char kBar = '|';
// The right half of a deleted row, from the bar on.
inline constexpr std::string_view kDeletedMark = "|----- Deleted -----";

struct RowGeometry {
    int width = 100;  // W, already clamped to 0 or more
    bool lineNumbers = false;
    // The matcher never hands over its end marker, so a left text "[EOF]"
    // is a real line of the file and is shown like any other.
    bool eofIsText = false;
};

// At most limit bytes from the start of text, never ending inside a
// double-byte character (nor on a lead byte whose partner the cut removed).
[[nodiscard]] inline std::string_view FitText(std::string_view text, int limit) {
    if (limit <= 0) return {};
    // Most lines fit whole; only a cut needs the walk.
    if (text.size() <= static_cast<size_t>(limit)) return text;
    return text.substr(0, cp932::FitLength(text, static_cast<size_t>(limit)));
}

// What a row shows, with its texts already cut; parts the layout does not
// show are empty or 0, so two rows that read the same have equal parts.
struct RowParts {
    RowLayout layout = RowLayout::Same;
    int width = 0;  // W, 0 or more
    bool lineNumbers = false;
    bool leftShown = false;  // false: the left half stays blank, number too
    std::string_view left;
    std::string_view right;
    int leftNo = 0;
    int rightNo = 0;
};

// Bytes of a laid-out row of half width W.
[[nodiscard]] constexpr size_t RowWidth(int width) {
    return 2 * static_cast<size_t>(width < 0 ? 0 : width) + kRowExtra;
}

// Inline: it runs once for every row the matcher writes.
[[nodiscard]] inline RowParts FitRow(RowLayout kind, std::string_view left, int leftNo,
                                     std::string_view right, int rightNo, RowGeometry g) {
    RowParts p;
    p.layout = kind;
    p.width = g.width < 0 ? 0 : g.width;
    p.lineNumbers = g.lineNumbers;
    const int limit = kind == RowLayout::TwoTexts ? p.width + kTwoTextsExtra : p.width;
    if (kind != RowLayout::Added) {
        const std::string_view c = FitText(left, limit);
        p.leftShown = g.eofIsText || c != kEndElement;
        if (p.leftShown) p.left = c;
        if (p.leftShown && p.lineNumbers && kind != RowLayout::TwoTexts) p.leftNo = leftNo;
    }
    if (kind == RowLayout::Changed || kind == RowLayout::Added || kind == RowLayout::TwoTexts)
        p.right = FitText(right, limit);
    if (p.lineNumbers && (kind == RowLayout::Changed || kind == RowLayout::Added))
        p.rightNo = rightNo;
    return p;
}

// Writes the RowWidth(parts.width) bytes of the row to out.
void PaintRow(const RowParts& parts, char* out);
// The same where those bytes of out are blanks already.
void PaintRowOnBlanks(const RowParts& parts, char* out);
// The five bytes of line number n as a row shows it.
void PaintLineNumber(int n, char* out);
// The same row of left, numbered leftNo: the RowWidth(g.width) bytes of
// PaintRow(FitRow(RowLayout::Same, left, leftNo, left, leftNo, g)), without
// the parts. Inline, every byte written once: most rows of a tree are same
// rows.
inline void PaintSameRow(std::string_view left, int leftNo, RowGeometry g, char* row) {
    const size_t size = RowWidth(g.width);
    const std::string_view text = FitText(left, g.width);
    if (!g.eofIsText && text == kEndElement) {
        std::memset(row, ' ', size);
        return;
    }
    // Cut to W, the text and the number end well before the row's 2W + 14.
    size_t at = 0;
    if (g.lineNumbers) {
        PaintLineNumber(leftNo, row);
        row[kLineNumberDigits] = ' ';
        at = kNumberedTextOffset;
    }
    if (!text.empty()) std::memcpy(row + at, text.data(), text.size());
    at += text.size();
    std::memset(row + at, ' ', size - at);
}

}  // namespace pelmoraw
