// Where a streaming listing passes its rows (the command line's output, a
// report written as the rows come).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/row_kind.h"
#include "engine/row_layout.h"

namespace pelmoraw {

class ResultListing;

// Takes the rows that a streaming listing passes on.
class RowSink {
  public:
    virtual ~RowSink() = default;
    // Rows [from, to) of listing are final; the listing forgets them once
    // this returns.
    virtual void TakeRows(const ResultListing& listing, int64_t from, int64_t to) = 0;
    // Row index as it is appended, while the listing holds nothing back: a
    // laid-out row as its parts, or a row kept as it is. Nothing of it is
    // kept after the call.
    virtual void TakeRow(int64_t index, RowKind kind, const RowParts& parts) = 0;
    virtual void TakeRow(int64_t index, RowKind kind, std::string_view text) = 0;
};

}  // namespace pelmoraw
