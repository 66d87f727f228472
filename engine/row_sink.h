// Where a streaming listing passes its rows (the command line's output, a
// report written as the rows come).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/row_bytes.h"
#include "engine/row_kind.h"
#include "engine/row_layout.h"

namespace pelmoraw {

class ResultListing;

// Writes rows as bytes the way a sink would write them itself, on any thread
// and without state of its own, so pairs compared on worker threads are laid
// out there, once, and the sink only takes their bytes in order.
class RowEncoder {
  public:
    virtual ~RowEncoder() = default;
    // Appends the row's bytes to out; scratch is room the caller keeps for
    // the encoder between calls.
    virtual void Encode(RowKind kind, const RowParts& parts, RowBytes& out,
                        std::string& scratch) const = 0;
    virtual void Encode(RowKind kind, std::string_view text, RowBytes& out,
                        std::string& scratch) const = 0;
    // Same rows of lines, numbered from firstNo (see RowSink::TakeSameRows).
    virtual void EncodeSame(std::span<const std::string_view> lines, int firstNo, RowGeometry g,
                            RowBytes& out, std::string& scratch) const {
        for (size_t k = 0; k < lines.size(); ++k) {
            const int no = firstNo + static_cast<int>(k);
            Encode(RowKind::Same, FitRow(RowLayout::Same, lines[k], no, lines[k], no, g), out,
                   scratch);
        }
    }
};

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
    // Rows index on as the same rows of lines, numbered from firstNo: the
    // TakeRow calls of their parts, which a sink may make faster.
    virtual void TakeSameRows(int64_t index, std::span<const std::string_view> lines, int firstNo,
                              RowGeometry g) {
        for (size_t k = 0; k < lines.size(); ++k) {
            const int no = firstNo + static_cast<int>(k);
            TakeRow(index + static_cast<int64_t>(k), RowKind::Same,
                    FitRow(RowLayout::Same, lines[k], no, lines[k], no, g));
        }
    }

    // How rows may be laid out elsewhere for this sink, or nullptr when every
    // row must come through the calls above (the default).
    [[nodiscard]] virtual const RowEncoder* Encoder() const { return nullptr; }
    // Rows [from, from + rows) as Encoder() wrote them, their bytes in
    // pieces, in order (the rows of several pairs go on at once); the first
    // changed, added or deleted row among them is firstDifference (an index
    // of the listing), -1 when none is.
    virtual void TakeEncoded(int64_t from, int64_t rows, std::span<const std::string_view> pieces,
                             int64_t firstDifference) {
        (void)from, (void)rows, (void)pieces, (void)firstDifference;
    }
};

}  // namespace pelmoraw
