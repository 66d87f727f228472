#include "engine/row_store.h"

#include <algorithm>

#include "platform/page_memory.h"

namespace pelmoraw {

namespace {

// Blocks start small, so the many small listings of tests and of the pairs
// of a directory walk stay small, and double up to a size at which the
// system hands out fresh pages that cost nothing until written.
constexpr size_t kFirstBlock = size_t{4} << 10;
constexpr size_t kLargestBlock = size_t{4} << 20;

// Blocks this large are pages of their own. Their pages are made resident
// this far ahead of the bytes taken: faulting a large listing in page by
// page cost more than laying out its rows. Only the stretch ahead is ever
// resident and unwritten.
constexpr size_t kMapFrom = size_t{1} << 20;
constexpr size_t kResidentAhead = size_t{2} << 20;

}  // namespace

RowStore::~RowStore() {
    for (Block& b : blocks_) FreeBlock(b);
}

RowStore::Block RowStore::MakeBlock(size_t size) {
    if (size >= kMapFrom) {
        if (void* p = platform::MapPages(size)) return Block{static_cast<char*>(p), size, true, 0};
    }
    return Block{new char[size], size, false, size};
}

void RowStore::FreeBlock(Block& block) {
    if (block.mapped)
        platform::UnmapPages(block.bytes, block.size);
    else
        delete[] block.bytes;
    block.bytes = nullptr;
}

void RowStore::MakeResident(Block& block, size_t end) {
    if (end <= block.resident) return;
    const size_t page = platform::PageSize();
    // resident stays a multiple of the page size (or the block's size), so
    // the stretch starts on a page.
    size_t to = std::min(block.size, std::max(end, block.resident + kResidentAhead));
    to = std::min(block.size, (to + page - 1) / page * page);
    if (platform::PrefaultForWrite(block.bytes + block.resident, to - block.resident)) {
        block.resident = to;
        return;
    }
    // Without the call (or when it fails) pages come in as they are written.
    block.resident = block.size;
}

void RowStore::Enter(size_t block) {
    current_ = block;
    Block& b = blocks_[block];
    next_ = b.bytes;
    end_ = b.bytes + b.resident;
}

char* RowStore::TakeSlow(size_t size) {
    for (;;) {
        if (!blocks_.empty()) {
            Block& b = blocks_[current_];
            const size_t used = static_cast<size_t>(next_ - b.bytes);
            if (b.size - used >= size) {
                // Room in the block, beyond the part made resident so far.
                MakeResident(b, used + size);
                end_ = b.bytes + b.resident;
                char* p = next_;
                next_ += size;
                return p;
            }
            // Blocks kept by Recycle are filled again in order.
            if (current_ + 1 < blocks_.size()) {
                Enter(current_ + 1);
                continue;
            }
        }
        const size_t next =
            blocks_.empty() ? kFirstBlock : std::min(kLargestBlock, 2 * blocks_.back().size);
        // A row larger than a block gets a block of its own.
        blocks_.push_back(MakeBlock(std::max(next, size)));
        Enter(blocks_.size() - 1);
    }
}

void RowStore::Reset() {
    for (size_t i = 1; i < blocks_.size(); ++i) FreeBlock(blocks_[i]);
    if (blocks_.size() > 1) blocks_.resize(1);
    Recycle();
}

void RowStore::Recycle() {
    if (blocks_.empty()) return;
    Enter(0);
}

}  // namespace pelmoraw
