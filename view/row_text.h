// How the view walks the characters of a listing row. A row with a bar
// between its halves holds two texts side by side, and each is read on its
// own: a lead byte that ends the left half stands alone, as the row's
// layout left it, and never takes the bar as its second byte. Painting,
// marking and copying all step by the one width below.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/result_listing.h"

namespace pelmoraw {

// Width in bytes (and cells) of the character at text[pos]: 2 when it and
// the next byte of text form a legal double-byte character, else 1. A lead
// byte at the end of text stands alone.
[[nodiscard]] int CharWidth(std::string_view text, size_t pos);

// Where the row's first text ends: at the bar of a changed, added or deleted
// row laid out side by side (split is its column), else at the row's end.
// The bar and all after it are the second text.
[[nodiscard]] size_t FirstTextEnd(std::string_view row, RowKind kind, int split);

// Appends the row in UTF-16, each of its texts converted on its own.
void AppendRowUtf16(std::string_view row, RowKind kind, int split, std::u16string& out);

}  // namespace pelmoraw
