// The result of a compare run: row texts with one kind marker each. Row bytes
// live in append-only blocks that never move, with a table of where each row
// starts, so a listing of millions of rows costs little more than its bytes,
// any row is reached in constant time, and rows built elsewhere (a pair
// compared on a worker thread) join a listing without being copied.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelmoraw {

enum class RowKind : char {
    Same = ' ',
    Changed = 'C',
    Added = 'A',
    Deleted = 'D',
    Info = '_',
    FileName = 'F',
    Separator = '=',
};

[[nodiscard]] constexpr char Marker(RowKind k) { return static_cast<char>(k); }
[[nodiscard]] constexpr bool IsDifference(RowKind k) {
    return k == RowKind::Changed || k == RowKind::Added || k == RowKind::Deleted;
}

// Append-only byte blocks. Bytes handed out stay where they are until the
// store is destroyed or reset, which is what lets listings share them. One
// thread at a time may take bytes from a store.
class RowStore {
  public:
    // Room for size bytes that stays valid as long as the store does.
    [[nodiscard]] char* Take(size_t size);
    // Room for this many bytes in one block: when the current block lacks
    // it, the next block is made at least this large.
    void Reserve(size_t size);
    // Forgets every byte handed out; the first block is kept for reuse.
    void Reset();

  private:
    // Large blocks are mapped pages of their own, made resident a stretch
    // ahead of the bytes taken (one call for many pages, not one fault per
    // page); small ones come from the heap.
    struct Release {
        size_t mapped = 0;  // length of the mapping; 0 for heap bytes
        void operator()(char* p) const;
    };
    struct Block {
        std::unique_ptr<char[], Release> bytes;
        size_t size = 0;
        size_t resident = 0;  // bytes known resident from the start
    };
    [[nodiscard]] static Block MakeBlock(size_t size);
    void MakeResident(Block& block, size_t end);

    std::vector<Block> blocks_;
    size_t used_ = 0;  // bytes taken from blocks_.back()
};

class ResultListing {
  public:
    ResultListing();
    // A copy shares the existing row bytes, which never change, and writes
    // its own rows into a store of its own.
    ResultListing(const ResultListing& other);
    ResultListing& operator=(const ResultListing& other);
    ResultListing(ResultListing&&) noexcept = default;
    ResultListing& operator=(ResultListing&&) noexcept = default;

    void Append(std::string_view text, RowKind kind);
    // Appends a row of size bytes and returns where its text goes; the caller
    // writes all size bytes before touching the listing again.
    [[nodiscard]] char* AppendUninitialized(size_t size, RowKind kind);
    // Moves every row of from to the end of this listing without copying
    // their bytes; from keeps its other members and is left without rows.
    void TakeRows(ResultListing& from);
    // Rows appended from now on go into store, which other listings may
    // share (one thread at a time).
    void WriteInto(std::shared_ptr<RowStore> store);
    // Empties Rows and RowKinds only.
    void ClearRows();
    // Empties everything a run fills.
    void Clear();

    [[nodiscard]] int64_t RowCount() const { return static_cast<int64_t>(kinds_.size()); }
    [[nodiscard]] std::string_view Row(int64_t i) const {
        return std::string_view(starts_[i], offsets_[i + 1] - offsets_[i]);
    }
    [[nodiscard]] RowKind Kind(int64_t i) const { return kinds_[i]; }
    // Total bytes of all row texts.
    [[nodiscard]] size_t ByteSize() const { return offsets_.back(); }
    void Reserve(size_t rows, size_t bytes);
    // Room for this many more rows and bytes. The row table's capacity at
    // least doubles when it grows, so a run of many small pairs still
    // appends in linear time; row bytes never move, and a large reservation
    // is one block whose part never written costs no resident pages.
    void ReserveMore(size_t rows, size_t bytes);

    // The rows as the lines of a plain listing (marker, text, line feed), in
    // row order, cut into as few contiguous spans as the storage allows.
    // Stops early when sink returns false; returns false then.
    template <typename Sink>
    bool ForEachLineSpan(Sink&& sink) const;

    // Index of each pair's first row, in pair order.
    std::vector<int32_t> FileStartRows;
    int32_t SummaryStartRow = 0;
    int DisplayWidth = 128;

  private:
    void Keep(const std::shared_ptr<RowStore>& store);
    void ReserveBytes(size_t bytes, size_t rows);
    void MakeTableResident();

    // Where new rows go, and every store that holds a row of this listing.
    std::shared_ptr<RowStore> store_;
    std::vector<std::shared_ptr<RowStore>> stores_;
    // Each row is kept in its store as marker, text, line feed; starts_
    // points at the text.
    std::vector<const char*> starts_;
    std::vector<uint64_t> offsets_{0};  // running total of text bytes
    std::vector<RowKind> kinds_;
    // Rows whose table entries are known resident: the tables are faulted
    // in a stretch at a time ahead of the rows appended.
    size_t residentRows_ = 0;
};

template <typename Sink>
bool ResultListing::ForEachLineSpan(Sink&& sink) const {
    const int64_t rows = RowCount();
    int64_t i = 0;
    while (i < rows) {
        const char* begin = starts_[i] - 1;
        const char* end = starts_[i] + (offsets_[i + 1] - offsets_[i]) + 1;
        for (++i; i < rows && starts_[i] - 1 == end; ++i)
            end = starts_[i] + (offsets_[i + 1] - offsets_[i]) + 1;
        if (!sink(std::string_view(begin, static_cast<size_t>(end - begin)))) return false;
    }
    return true;
}

}  // namespace pelmoraw
