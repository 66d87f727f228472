// The bytes of rows laid out for a sink away from it (on a worker thread),
// kept until the sink takes them: in blocks that never move, so room once
// handed out stays put, and a pair's rows go on as a few pieces.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace pelmoraw {

class RowBytes {
  public:
    // Room for size more bytes, in one piece, to be written in place.
    [[nodiscard]] char* Extend(size_t size) {
        if (blocks_.empty() || blocks_[current_].size - used_ < size) NextBlock(size);
        char* at = blocks_[current_].bytes.get() + used_;
        used_ += size;
        total_ += size;
        return at;
    }
    void Append(std::string_view text) {
        if (!text.empty()) std::memcpy(Extend(text.size()), text.data(), text.size());
    }

    // Bytes written since the last Clear.
    [[nodiscard]] size_t Size() const { return total_; }
    // The bytes written, in order, as pieces valid until the next Extend or
    // Clear.
    [[nodiscard]] std::span<const std::string_view> Pieces();
    // Forgets the bytes written; keeps at most keep bytes of blocks for the
    // next rows, so a large pair's room goes back once it is done.
    void Clear(size_t keep);

  private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
    };
    void NextBlock(size_t atLeast);

    std::vector<Block> blocks_;
    size_t current_ = 0;  // the block being written
    size_t used_ = 0;     // of it
    size_t total_ = 0;
    // Per block up to the current one, the bytes it holds.
    std::vector<size_t> filled_;
    std::vector<std::string_view> pieces_;
};

}  // namespace pelmoraw
