#include "engine/result_listing.h"

namespace pelmoraw {

void ResultListing::Append(std::string_view text, RowKind kind) {
    bytes_.append(text);
    offsets_.push_back(bytes_.size());
    kinds_.push_back(kind);
}

void ResultListing::ClearRows() {
    bytes_.clear();
    offsets_.assign(1, 0);
    kinds_.clear();
}

void ResultListing::Clear() {
    ClearRows();
    FileStartRows.clear();
}

void ResultListing::Reserve(size_t rows, size_t bytes) {
    bytes_.reserve(bytes);
    offsets_.reserve(rows + 1);
    kinds_.reserve(rows);
}

}  // namespace pelmoraw
