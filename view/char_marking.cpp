/*
 * Compares the two halves of a changed row and records, byte by byte, which characters were added,
 * deleted or changed. MarkChangedRow walks the left half with i and the right half with j. While
 * MatchRun finds the next agreeChars characters equal, StepChar moves both on; otherwise it
 * searches each half for the nearest place to agree again. Both indices stand on character starts,
 * because they advance by whole character widths.
 */
#include "view/char_marking.h"

#include <algorithm>
#include <string>

#include "platform/codepage932.h"
#include "view/row_text.h"

namespace pelmoraw {

namespace {

int WidthAt(std::string_view text, int pos) { return CharWidth(text, static_cast<size_t>(pos)); }

}  // namespace

// Both texts ending together before n characters count as equal; one ending alone does not.
bool MatchRun(std::string_view a, std::string_view b, int n) {
    size_t i = 0, j = 0;
    for (int k = 0; k < n; ++k) {
        const bool aEnd = i >= a.size(), bEnd = j >= b.size();
        if (aEnd || bEnd) return aEnd && bEnd;
        const size_t w = static_cast<size_t>(CharWidth(a, i));
        // b ending inside a's double-byte character fails here.
        if (j + w > b.size()) return false;
        if (a[i] != b[j] || (w == 2 && a[i + 1] != b[j + 1])) return false;
        i += w;
        j += w;
    }
    return true;
}

// The width is read before x moves, and pos is a copy, so a caller may pass the same variable as
// pos and x.
void StepChar(std::string_view text, int pos, int& x, int& y) {
    const int w = WidthAt(text, pos);
    x += w;
    y += w;
}

std::optional<std::vector<CharMark>> MarkChangedRow(std::string_view row, int split, bool upper,
                                                    int agreeChars) {
    if (split < 0 || row.size() < static_cast<size_t>(split) + 1 ||
        row[static_cast<size_t>(split)] != '|')
        return std::nullopt;
    const size_t W = static_cast<size_t>(split);
    std::string L(row.substr(0, W));
    std::string R(row.substr(W + 1, W));
    // Without upper, letter case is ignored by lowering both copies; the row itself stays as it
    // is.
    if (!upper) {
        cp932::ToLowerInPlace(L);
        cp932::ToLowerInPlace(R);
    }
    // The last two bytes of each half never start a step.
    const int nL = static_cast<int>(L.size()) - 2;
    const int nR = static_cast<int>(R.size()) - 2;
    std::vector<CharMark> marks(2 * W + 2, CharMark::None);
    auto left = [&](int i, CharMark m) { marks[static_cast<size_t>(i)] = m; };
    auto right = [&](int j, CharMark m) { marks[W + 1 + static_cast<size_t>(j)] = m; };
    const std::string_view Lv = L, Rv = R;
    auto from = [](std::string_view s, int p) { return s.substr(static_cast<size_t>(p)); };

    int i = 0, j = 0;
    if (nL <= 0) return marks;
    while (j < nR) {
        if (MatchRun(from(Lv, i), from(Rv, j), agreeChars)) {
            StepChar(Lv, i, i, j);
        } else {
            // Looks ahead in the right half for the left text at i: a hit at b means the bytes
            // from j to b were added.
            int b = j;
            bool foundNew = false;
            while (b < nR) {
                if (MatchRun(from(Lv, i), from(Rv, b), agreeChars)) {
                    foundNew = true;
                    break;
                }
                b += WidthAt(Rv, b);
            }
            // The opposite search: a hit at c means the left bytes from i to c were deleted.
            int c = i;
            bool foundOld = false;
            do {
                if (MatchRun(from(Lv, c), from(Rv, j), agreeChars)) {
                    foundOld = true;
                    break;
                }
                c += WidthAt(Lv, c);
            } while (c < nL);

            // The shorter skip wins and a tie counts as deleted. With left "abcd  ", right "abXcd
            // " and agreeChars 2, i = j = 2 gives b = 3 and no c, so only the X is marked Added.
            if (foundNew && (!foundOld || b - j < c - i)) {
                for (int p = j; p < b; ++p) right(p, CharMark::Added);
                j = b;
            } else if (foundOld) {
                for (int p = i; p < c; ++p) left(p, CharMark::Deleted);
                i = c;
            } else if (MatchRun(from(Lv, i), from(Rv, j), 1)) {
                // In that example the b fails the two-character test because "bc" meets "bX", yet
                // it equals its partner and passes unmarked.
                StepChar(Lv, i, i, j);
            } else {
                left(i, CharMark::Changed);
                right(j, CharMark::Changed);
                i += WidthAt(Lv, i);
                j += WidthAt(Rv, j);
                // Marks the second byte of a double-byte character; for a single byte this is the
                // same entry again.
                left(i - 1, CharMark::Changed);
                right(j - 1, CharMark::Changed);
            }
        }
        if (i >= nL) break;
    }
    return marks;
}

}  // namespace pelmoraw
