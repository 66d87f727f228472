// Writes a result listing as text: per row its kind marker, the row text and
// a line feed, optionally recoded to UTF-8 and coloured for a terminal the
// way the view colours rows.
#pragma once

#include <cstdio>
#include <string>

#include "engine/result_listing.h"

namespace pelmoraw::cli {

struct ListingStyle {
    bool utf8 = true;    // false: the code page 932 bytes unchanged
    bool color = false;  // ANSI background colours by kind and by character mark
    // For the character marking of changed rows.
    int splitColumn = 100;
    bool upper = false;
    int agreeChars = 1;
};

// Appends one row (marker, text, line feed) to out.
void AppendRow(std::string& out, std::string_view row, RowKind kind, const ListingStyle& style);

// Writes every row to file in large blocks; false when a write fails.
bool WriteListing(std::FILE* file, const ResultListing& listing, const ListingStyle& style);

}  // namespace pelmoraw::cli
