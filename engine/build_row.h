// Lays out one side-by-side row of fixed width 2W + 14 bytes.
#pragma once

#include <string>
#include <string_view>

#include "engine/result_listing.h"
#include "engine/row_layout.h"

namespace pelmoraw {

// The line number of a row that shows none: a two-text row shows no number
// whatever it is given.
inline constexpr int kNoLineNumber = 0;

// Writes the row into out (replacing its contents); reusing out keeps the
// hot loop free of allocations.
void BuildRowInto(std::string& out, RowLayout kind, std::string_view left, int leftNo,
                  std::string_view right, int rightNo, RowGeometry geometry);
// Appends the row to the listing, marked marker. The listing keeps the cut
// texts and pads the row whenever it is read.
void AppendBuiltRow(ResultListing& listing, RowKind marker, RowLayout kind, std::string_view left,
                    int leftNo, std::string_view right, int rightNo, RowGeometry geometry);
[[nodiscard]] std::string BuildRow(RowLayout kind, std::string_view left, int leftNo,
                                   std::string_view right, int rightNo, RowGeometry geometry);

}  // namespace pelmoraw
