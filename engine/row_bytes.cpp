#include "engine/row_bytes.h"

#include <algorithm>

namespace pelmoraw {

namespace {

// Blocks of this size hold the rows of a few pairs of a tree, or a stretch
// of a large one; a row larger than a block gets a block of its own size.
constexpr size_t kBlockSize = size_t{64} << 10;

}  // namespace

void RowBytes::NextBlock(size_t atLeast) {
    if (!blocks_.empty()) {
        // The block is left with what it holds; the rest of it stays unused.
        filled_.resize(current_ + 1);
        filled_[current_] = used_;
        ++current_;
    }
    // A block kept from earlier rows serves if it is large enough.
    const size_t size = std::max(kBlockSize, atLeast);
    if (current_ == blocks_.size())
        blocks_.push_back(Block{std::make_unique_for_overwrite<char[]>(size), size});
    else if (blocks_[current_].size < atLeast)
        blocks_[current_] = Block{std::make_unique_for_overwrite<char[]>(size), size};
    used_ = 0;
}

std::span<const std::string_view> RowBytes::Pieces() {
    pieces_.clear();
    for (size_t b = 0; b < blocks_.size() && b <= current_; ++b) {
        const size_t n = b == current_ ? used_ : filled_[b];
        if (n != 0) pieces_.emplace_back(blocks_[b].bytes.get(), n);
    }
    return pieces_;
}

void RowBytes::Clear(size_t keep) {
    size_t kept = 0, b = 0;
    for (; b < blocks_.size() && kept + blocks_[b].size <= keep; ++b) kept += blocks_[b].size;
    blocks_.resize(b);
    current_ = 0;
    used_ = 0;
    total_ = 0;
    filled_.clear();
    pieces_.clear();
}

}  // namespace pelmoraw
