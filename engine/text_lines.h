// The loaded lines of one side of a pair: what the matcher, the similarity
// test and the row builder read.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace pelmoraw {

// Lines in order, each as code page 932 bytes without its line end. Every
// line is a view into storage the list owns: bytes handed over whole (a
// file as read) or the list's arena, where lines that were converted or
// copied in live. No line is a heap string of its own. Views stay valid
// until the list is cleared or destroyed; moving the list keeps them valid.
class TextLines {
  public:
    using const_iterator = std::vector<std::string_view>::const_iterator;

    TextLines() = default;
    TextLines(std::initializer_list<std::string_view> lines);
    TextLines(TextLines&&) noexcept = default;
    TextLines& operator=(TextLines&&) noexcept = default;
    // Copies every line into the new list's arena.
    TextLines(const TextLines& other);
    TextLines& operator=(const TextLines& other);
    ~TextLines();

    [[nodiscard]] size_t size() const { return lines_.size(); }
    [[nodiscard]] bool empty() const { return lines_.empty(); }
    [[nodiscard]] std::string_view operator[](size_t i) const { return lines_[i]; }
    [[nodiscard]] std::string_view front() const { return lines_.front(); }
    [[nodiscard]] std::string_view back() const { return lines_.back(); }
    [[nodiscard]] const_iterator begin() const { return lines_.begin(); }
    [[nodiscard]] const_iterator end() const { return lines_.end(); }
    // The lines from index first on (none when first is past the end).
    [[nodiscard]] std::span<const std::string_view> From(size_t first) const {
        return first < lines_.size() ? std::span<const std::string_view>(lines_).subspan(first)
                                     : std::span<const std::string_view>();
    }

    // Copies line into the arena and appends it.
    void Append(std::string_view line);
    // Room for the next line of at most maxSize bytes at the arena's end, to
    // be written in place; CommitLine(n) then appends its first n bytes as a
    // line. Nothing else may touch the list in between.
    [[nodiscard]] char* BeginLine(size_t maxSize);
    void CommitLine(size_t size);
    // Takes ownership of bytes (allocated with new[]) that lines may then
    // view through AppendOwned.
    void Adopt(std::unique_ptr<char[]> bytes, size_t size);
    // Appends a line that lies in storage the list owns (adopted or arena).
    void AppendOwned(std::string_view line) { lines_.push_back(line); }
    // Makes the list a copy of other, whose adopted bytes from are equal to
    // bytes (which the list adopts): a line of other that lies in from is
    // viewed at the same place in bytes, any other line is copied.
    void CopyOver(const TextLines& other, std::string_view from, std::unique_ptr<char[]> bytes);

    // Room for lines more lines, so appending does not move the index.
    void Reserve(size_t lines);
    // The arena's next block holds at least bytes, so lines copied in then
    // lie together.
    void ReserveBytes(size_t bytes);
    // Container names, so the list reads like the vector it replaced.
    void clear();
    void swap(TextLines& other) noexcept;
    // Bytes held: line index, adopted bytes and arena.
    [[nodiscard]] size_t HeldBytes() const;

    friend bool operator==(const TextLines& a, const TextLines& b) { return a.lines_ == b.lines_; }

  private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t size;
    };
    void NewBlock(size_t atLeast);

    std::vector<std::string_view> lines_;
    std::vector<Block> blocks_;  // adopted bytes and arena blocks
    char* free_ = nullptr;       // unused room at the end of the last arena block
    size_t room_ = 0;
    size_t nextBlock_ = 0;   // size asked for by ReserveBytes, 0 for the default
    size_t arenaBytes_ = 0;  // in arena blocks
};

}  // namespace pelmoraw
