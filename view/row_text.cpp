/*
 * Converts a row to UTF-16 in two pieces, cut at the bar of a difference row.
 */
#include "view/row_text.h"

#include "engine/row_layout.h"
#include "platform/codepage932.h"

namespace pelmoraw {

int CharWidth(std::string_view text, size_t pos) { return cp932::CharWidthAt(text, pos); }

size_t FirstTextEnd(std::string_view row, RowKind kind, int split) {
    if (!IsDifference(kind) || split < 0) return row.size();
    const auto bar = static_cast<size_t>(split);
    // A row ending before split, or without the bar there, counts as one text.
    return bar < row.size() && row[bar] == kBar ? bar : row.size();
}

void AppendRowUtf16(std::string_view row, RowKind kind, int split, std::u16string& out) {
    const size_t end = FirstTextEnd(row, kind, split);
    // Converted apart, a lead byte ending the first text cannot swallow the bar, which opens the
    // second piece.
    out += cp932::ToUtf16(row.substr(0, end));
    out += cp932::ToUtf16(row.substr(end));
}

}  // namespace pelmoraw
