#include "engine/result_listing.h"

#include <algorithm>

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

void ResultListing::ReserveMore(size_t rows, size_t bytes) {
    auto grow = [](auto& container, size_t more) {
        const size_t want = container.size() + more;
        if (want > container.capacity())
            container.reserve(std::max(want, 2 * container.capacity()));
    };
    grow(bytes_, bytes);
    grow(offsets_, rows);
    grow(kinds_, rows);
}

}  // namespace pelmoraw
