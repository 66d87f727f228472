// The store the rows of listings are written into.
#pragma once

#include <cstddef>
#include <vector>

namespace pelmoraw {

// Append-only byte blocks. Bytes handed out stay where they are until the
// store is destroyed, reset or recycled, which is what lets listings share
// them. One thread at a time may take bytes from a store.
class RowStore {
  public:
    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    ~RowStore();

    // Room for size bytes that stays valid as long as the store does.
    [[nodiscard]] char* Take(size_t size) {
        // The common case: room in the resident part of the current block.
        if (size <= static_cast<size_t>(end_ - next_)) {
            char* p = next_;
            next_ += size;
            return p;
        }
        return TakeSlow(size);
    }
    // Forgets every byte handed out; the first block is kept for reuse.
    void Reset();
    // Forgets every byte handed out and keeps every block: the next bytes
    // go into memory that is already resident.
    void Recycle();

  private:
    // Large blocks are pages of their own, made resident a stretch ahead of
    // the bytes taken (one call for many pages, not one fault per page);
    // small ones come from the heap.
    struct Block {
        char* bytes = nullptr;
        size_t size = 0;
        bool mapped = false;
        size_t resident = 0;  // bytes known resident from the start
    };
    [[nodiscard]] static Block MakeBlock(size_t size);
    static void FreeBlock(Block& block);
    static void MakeResident(Block& block, size_t end);
    [[nodiscard]] char* TakeSlow(size_t size);
    void Enter(size_t block);

    std::vector<Block> blocks_;
    size_t current_ = 0;    // the block being filled
    char* next_ = nullptr;  // its first byte not taken
    char* end_ = nullptr;   // the end of its resident part
};

}  // namespace pelmoraw
