/*
 * Stores lines as string views into heap blocks. BeginLine offers room at the free end of the
 * current block and CommitLine turns the bytes written there into a line, so no other line may be
 * added between the two. Blocks are not resized or moved, which keeps earlier views valid while
 * more lines arrive.
 */
#include "engine/text_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace pelmoraw {

namespace {

// Arena blocks start small (most files of a tree convert few lines) and
// double up to a cap, so a large file's converted lines take few blocks and
// a small file's take little memory. A line larger than a block gets a block
// of its own size.
constexpr size_t kFirstBlock = 4 * 1024;
constexpr size_t kBlockCap = 1024 * 1024;

}  // namespace

TextLines::TextLines(std::initializer_list<std::string_view> lines) {
    Reserve(lines.size());
    size_t bytes = 0;
    for (std::string_view l : lines) bytes += l.size();
    // The total is known up front, so all the lines share one block of exactly that size.
    ReserveBytes(bytes);
    for (std::string_view l : lines) Append(l);
}

TextLines::TextLines(const TextLines& other) : TextLines() { *this = other; }

TextLines& TextLines::operator=(const TextLines& other) {
    if (this == &other) return *this;
    clear();
    Reserve(other.size());
    size_t bytes = 0;
    for (std::string_view l : other) bytes += l.size();
    ReserveBytes(bytes);
    for (std::string_view l : other) Append(l);
    return *this;
}

TextLines::~TextLines() = default;

void TextLines::NewBlock(size_t atLeast) {
    // Without a reservation the sizes run 4096, 4096, 8192, 16384 and so on, since each block
    // matches the total before it. Room left in the previous block is given up.
    size_t size = nextBlock_ != 0 ? nextBlock_ : std::clamp(arenaBytes_, kFirstBlock, kBlockCap);
    size = std::max(size, atLeast);
    nextBlock_ = 0;
    blocks_.push_back(Block{std::make_unique_for_overwrite<char[]>(size), size});
    arenaBytes_ += size;
    free_ = blocks_.back().bytes.get();
    room_ = size;
}

void TextLines::Append(std::string_view line) {
    char* to = BeginLine(line.size());
    if (!line.empty()) std::memcpy(to, line.data(), line.size());
    CommitLine(line.size());
}

char* TextLines::BeginLine(size_t maxSize) {
    // The null test gives even an empty first line a real address.
    if (room_ < maxSize || free_ == nullptr) NewBlock(maxSize);
    return free_;
}

// size must not exceed what BeginLine was asked for, or room_ wraps around.
void TextLines::CommitLine(size_t size) {
    lines_.emplace_back(free_, size);
    free_ += size;
    room_ -= size;
}

// Adds no line and leaves free_ alone, so appending continues in the earlier block.
void TextLines::Adopt(std::unique_ptr<char[]> bytes, size_t size) {
    blocks_.push_back(Block{std::move(bytes), size});
}

// Views inside from are rebased onto bytes, which must hold the same content; others are copied.
// other must not be this object, as clear would empty it first.
void TextLines::CopyOver(const TextLines& other, std::string_view from,
                         std::unique_ptr<char[]> bytes) {
    clear();
    const char* to = bytes.get();
    Adopt(std::move(bytes), from.size());
    lines_.reserve(other.size());
    const auto start = reinterpret_cast<uintptr_t>(from.data());
    for (std::string_view line : other) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(line.data()) - start;
        // An address before from wraps to a huge offset and fails. With 100 bytes, a 20-byte line
        // at offset 90 fails too, as only 10 remain.
        if (at <= from.size() && line.size() <= from.size() - at)
            lines_.emplace_back(to + at, line.size());
        else
            Append(line);
    }
}

void TextLines::Reserve(size_t lines) { lines_.reserve(lines_.size() + lines); }

void TextLines::ReserveBytes(size_t bytes) {
    // Only noted here; the next new block uses it once.
    if (bytes > room_) nextBlock_ = bytes;
}

void TextLines::clear() {
    lines_.clear();
    blocks_.clear();
    free_ = nullptr;
    room_ = 0;
    nextBlock_ = 0;
    arenaBytes_ = 0;
}

void TextLines::swap(TextLines& other) noexcept {
    std::swap(lines_, other.lines_);
    std::swap(blocks_, other.blocks_);
    std::swap(free_, other.free_);
    std::swap(room_, other.room_);
    std::swap(nextBlock_, other.nextBlock_);
    std::swap(arenaBytes_, other.arenaBytes_);
}

size_t TextLines::HeldBytes() const {
    // Counts reserved capacity and unused block room too.
    size_t bytes = lines_.capacity() * sizeof(std::string_view);
    for (const Block& b : blocks_) bytes += b.size;
    return bytes;
}

}  // namespace pelmoraw
