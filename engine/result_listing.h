// The result of a compare run: row texts with one kind marker each. Rows live
// in one byte arena with an offset table, so a listing of millions of rows
// costs little more than its bytes and any row is reached in constant time.
#pragma once

#include <cstdint>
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

class ResultListing {
  public:
    void Append(std::string_view text, RowKind kind);
    // Empties Rows and RowKinds only.
    void ClearRows();
    // Empties everything a run fills.
    void Clear();

    [[nodiscard]] int64_t RowCount() const { return static_cast<int64_t>(kinds_.size()); }
    [[nodiscard]] std::string_view Row(int64_t i) const {
        return std::string_view(bytes_.data() + offsets_[i], offsets_[i + 1] - offsets_[i]);
    }
    [[nodiscard]] RowKind Kind(int64_t i) const { return kinds_[i]; }
    // Total bytes of all row texts.
    [[nodiscard]] size_t ByteSize() const { return bytes_.size(); }
    void Reserve(size_t rows, size_t bytes);
    // Room for this many more rows and bytes. Capacity at least doubles when
    // it grows, so a run of many small pairs still appends in linear time;
    // memory reserved but never written costs no resident pages.
    void ReserveMore(size_t rows, size_t bytes);

    // Index of each pair's first row, in pair order.
    std::vector<int32_t> FileStartRows;
    int32_t SummaryStartRow = 0;
    int DisplayWidth = 128;

  private:
    std::string bytes_;
    std::vector<uint64_t> offsets_{0};
    std::vector<RowKind> kinds_;
};

}  // namespace pelmoraw
