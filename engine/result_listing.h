// The result of a compare run: row texts with one kind marker each.
//
// A side-by-side row is kept as what it shows (its cut texts, line numbers
// and layout), not as its 2W + 14 padded bytes, and is padded whenever it is
// read, so a listing costs about the bytes of its texts while every reader
// sees exactly the bytes of the laid-out row. Rows live in append-only
// blocks that never move: any row is reached in constant time, and rows
// built elsewhere (a pair compared on a worker thread) join a listing
// without being copied. A listing can also pass its rows on as it goes
// (the command line writes them out) instead of keeping them all. The
// records are row_record's, the blocks row_store's, and where rows go as they
// are passed on is a RowSink (row_sink.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/row_kind.h"
#include "engine/row_layout.h"
#include "engine/row_sink.h"
#include "engine/row_store.h"

namespace pelmoraw {

class AllSameRule;

class ResultListing {
  public:
    ResultListing();
    // A copy shares the existing row bytes, which never change, and writes
    // its own rows into a store of its own; it passes nothing on.
    ResultListing(const ResultListing& other);
    ResultListing& operator=(const ResultListing& other);
    ResultListing(ResultListing&&) noexcept = default;
    ResultListing& operator=(ResultListing&&) noexcept = default;

    // A row kept as it is (rules, counts, summary rows).
    void Append(std::string_view text, RowKind kind);
    // A laid-out side-by-side row (see BuildRow).
    void Append(const RowParts& parts, RowKind kind);
    // The same rows of lines, numbered from firstNo: one Append of each's
    // parts, in one call (see RowSink::TakeSameRows).
    void AppendSameRows(std::span<const std::string_view> lines, int firstNo, RowGeometry g);
    // Moves every row of from to the end of this listing without copying
    // their bytes; from keeps its other members and is left without rows.
    void TakeRows(ResultListing& from);
    // Rows appended from now on go into store, which other listings may
    // share (one thread at a time).
    void WriteInto(std::shared_ptr<RowStore> store);
    // Empties Rows and RowKinds only. Rows already passed on cannot be
    // taken back: clearing after that is a logic error.
    void ClearRows();
    // Empties everything a run fills.
    void Clear();
    // Empties everything, the count of rows passed on too, for a listing
    // written again from its first row (a worker's, pair after pair); keeps
    // its room. It passes nothing on until told where to.
    void Restart();

    // Rows appended since the listing was last emptied, passed on or not.
    [[nodiscard]] int64_t RowCount() const {
        return firstHeld_ + static_cast<int64_t>(kinds_.size());
    }
    // Row indexes count every row; only rows from FirstHeldRow on can be read.
    [[nodiscard]] int64_t FirstHeldRow() const { return firstHeld_; }
    [[nodiscard]] RowKind Kind(int64_t i) const { return kinds_[Held(i)]; }
    // Length in bytes of row i as read.
    [[nodiscard]] size_t RowSize(int64_t i) const;
    // Writes the RowSize(i) bytes of row i to out; returns their end.
    char* CopyRow(int64_t i, char* out) const;
    // The bytes of row i: a view of the listing's own bytes for a row kept
    // as it is, else of scratch, where the row is laid out. Valid until
    // scratch or the listing changes.
    [[nodiscard]] std::string_view Row(int64_t i, std::string& scratch) const;

    // Bytes of the rows held, as read.
    [[nodiscard]] size_t ByteSize() const { return byteSize_; }
    // Memory the rows held take: what they keep and their share of the
    // row table.
    [[nodiscard]] size_t MemoryBytes() const;
    // Room in the row table for this many more rows. Its capacity at least
    // doubles when it grows, so a run of many small pairs still appends in
    // linear time; the part never written costs address space only.
    void ReserveMore(size_t rows);

    // From now on rows go to sink and the listing forgets them; RowCount and
    // every row index still count them. A row appended goes on at once; rows
    // taken in from another listing go on as a stretch. While the run's
    // all-same rule (when given) is pending, nothing goes on: the run may
    // yet be replaced by one row at its end (an "all same" run holds every
    // row); the first changed, added or deleted row ends that for the rule,
    // and the rows held go on as one stretch with it. nullptr stops passing
    // rows on. The rule must outlive the streaming.
    void StreamTo(RowSink* sink, AllSameRule* rule = nullptr);
    // Passes every row held to the sink now, held back or not.
    void PassOn();
    // The sink rows go to as they are appended, nullptr while there is none
    // or while rows are held back. Once rows go straight they always do.
    [[nodiscard]] RowSink* StraightSink() const { return sink_ && !holding_ ? sink_ : nullptr; }
    // Appends rows that the straight sink's encoder laid out elsewhere, as
    // bytes the sink takes as they are, in pieces (see RowSink::TakeEncoded);
    // firstDifference counts from the first of them, -1 for none.
    void PassOnEncoded(int64_t rows, std::span<const std::string_view> pieces,
                       int64_t firstDifference);

    // Index of each pair's first row, in pair order.
    std::vector<int32_t> FileStartRows;
    int32_t SummaryStartRow = 0;
    int DisplayWidth = 128;

  private:
    [[nodiscard]] size_t Held(int64_t i) const { return static_cast<size_t>(i - firstHeld_); }
    void Keep(const std::shared_ptr<RowStore>& store);
    [[nodiscard]] char* NewRecord(size_t recordSize, size_t rowSize, RowKind kind);
    // Lets a row appended now go straight to the sink, passing on held rows
    // first; false when the row is to be held.
    [[nodiscard]] bool Straight(RowKind kind);
    void SawDifference();
    void GrowTable();
    void DropHeldRows();
    void ReuseOwnStore(bool keepBlocks);
    void MakeTableResident();

    // Where new rows go, and every store that holds a row of this listing.
    std::shared_ptr<RowStore> store_;
    std::vector<std::shared_ptr<RowStore>> stores_;
    // Per row held: where its record starts, and its kind.
    std::vector<const char*> records_;
    std::vector<RowKind> kinds_;
    size_t byteSize_ = 0;     // bytes of the rows held, as read
    size_t recordBytes_ = 0;  // bytes their records take
    // Rows whose table entries are known resident: the table is faulted in
    // a stretch at a time ahead of the rows appended.
    size_t residentRows_ = 0;

    RowSink* sink_ = nullptr;
    // While streaming: the run's all-same rule, and whether it is pending
    // (rows are held back), kept here as the rule told it.
    AllSameRule* rule_ = nullptr;
    bool holding_ = false;
    int64_t firstHeld_ = 0;  // index of the first row held; rows before it were passed on
};

inline char* ResultListing::NewRecord(size_t recordSize, size_t rowSize, RowKind kind) {
    // Reserved room is the rule (the matcher reserves a pair's rows).
    if (kinds_.size() == kinds_.capacity() || records_.size() == records_.capacity()) GrowTable();
    if (kinds_.size() >= residentRows_) MakeTableResident();
    if (!store_) WriteInto(std::make_shared<RowStore>());
    char* p = store_->Take(recordSize);
    // Nothing below can throw: the row table has its room.
    records_.push_back(p);
    kinds_.push_back(kind);
    byteSize_ += rowSize;
    recordBytes_ += recordSize;
    return p;
}

}  // namespace pelmoraw
