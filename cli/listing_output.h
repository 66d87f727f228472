// Writes a result listing as text: per row its kind marker, the row text and
// a line feed, optionally recoded to UTF-8 and coloured for a terminal the
// way the view colours rows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/compare_options.h"
#include "engine/report_writer.h"
#include "engine/result_listing.h"
#include "engine/row_layout.h"

namespace pelmoraw::cli {

// What of the listing goes to the file.
enum class ListingShape {
    Whole,
    ChangesOnly,  // shortened as the saved report is
    SummaryOnly,  // the summary block only
    Nothing,      // another output has the file (a page or a table on stdout)
};

struct ListingStyle {
    bool utf8 = true;    // false: the code page 932 bytes unchanged
    bool color = false;  // ANSI background colours by kind and by character mark
    // For the character marking of changed rows.
    int splitColumn = 100;
    bool upper = false;
    int agreeChars = 1;
};

// Columns of the terminal fd is, else of the COLUMNS variable (columns is
// its value, nullptr when unset); none when neither tells.
[[nodiscard]] std::optional<int> TerminalColumns(int fd, const char* columns);

// Appends one row (marker, text, line feed) to out.
void AppendRow(std::string& out, std::string_view row, RowKind kind, const ListingStyle& style);

// Lays rows out as the listing writes them (see ListingWriter), on any thread.
class ListingRowEncoder final : public RowEncoder {
  public:
    explicit ListingRowEncoder(const ListingStyle& style) : style_(style) {}
    void Encode(RowKind kind, const RowParts& parts, RowBytes& out,
                std::string& scratch) const override;
    void Encode(RowKind kind, std::string_view text, RowBytes& out,
                std::string& scratch) const override;
    void EncodeSame(std::span<const std::string_view> lines, int firstNo, RowGeometry g,
                    RowBytes& out, std::string& scratch) const override;

  private:
    template <typename Layout>
    void EncodeRow(RowKind kind, size_t size, const Layout& layout, RowBytes& out,
                   std::string& scratch) const;
    ListingStyle style_;
};

// Takes every row of the listing, whatever of it the file gets.
using RowReader = std::function<void(RowKind kind, std::string_view row)>;

// Writes the rows a listing passes on to a file, in blocks of about a
// megabyte, and hands each row to the readers (the saved outputs).
class ListingWriter final : public RowSink {
  public:
    ListingWriter(std::FILE* file, const ListingStyle& style);
    ~ListingWriter() override;

    // What the file gets; for ChangesOnly the report's shortening of options,
    // with keptSame same rows of a run when given (else SameLineDisp).
    void SetShape(ListingShape shape, const CompareOptions& options,
                  std::optional<int> keptSame = std::nullopt);
    // Readers get the rows in order; an id from AddReader takes one back.
    int AddReader(RowReader reader);
    void RemoveReader(int id);
    // Runs before every write to the file.
    std::function<void()> beforeWrite;
    // Runs once, when the first write fails; nothing is written after that.
    std::function<void()> onFailure;

    void TakeRows(const ResultListing& listing, int64_t from, int64_t to) override;
    void TakeRow(int64_t index, RowKind kind, const RowParts& parts) override;
    void TakeRow(int64_t index, RowKind kind, std::string_view text) override;
    void TakeSameRows(int64_t index, std::span<const std::string_view> lines, int firstNo,
                      RowGeometry g) override;
    // Rows are laid out elsewhere only while they go to the file whole and
    // no reader takes them.
    [[nodiscard]] const RowEncoder* Encoder() const override {
        return Plain() ? &encoder_ : nullptr;
    }
    void TakeEncoded(int64_t from, int64_t rows, std::span<const std::string_view> pieces,
                     int64_t firstDifference) override;
    // Writes what is gathered and flushes the file; false when a write failed.
    [[nodiscard]] bool Finish();
    // The errno of the write that failed, 0 while none did.
    [[nodiscard]] int Error() const { return error_; }
    // Index of the first changed, added or deleted row taken, or -1.
    [[nodiscard]] int64_t FirstDifferenceRow() const { return firstDifference_; }

  private:
    // Row index of size bytes, which layout writes to the address it is
    // given: to the file's block, and to the report.
    template <typename Layout>
    void Put(int64_t index, RowKind kind, size_t size, const Layout& layout);
    // Inline: it runs for every row written.
    [[nodiscard]] char* Extend(size_t bytes) {
        if (size_ + bytes > capacity_) Grow(bytes);
        char* at = buffer_.get() + size_;
        size_ += bytes;
        return at;
    }
    void Grow(size_t bytes);
    void Flush();
    void Write(const char* bytes, size_t size);
    // The pieces in one call of the system where it can, after what is
    // gathered: no copy of bytes laid out elsewhere.
    void WriteAll(std::span<const std::string_view> pieces);
    // One line of the file: the row styled.
    void WriteRow(RowKind kind, std::string_view row);
    // A row of a listing not written whole.
    void Shape(RowKind kind, std::string_view row);

    // Rows are written whole, as they are laid out, and read by no one.
    [[nodiscard]] bool Plain() const { return shape_ == ListingShape::Whole && readers_.empty(); }

    std::FILE* file_;
    ListingStyle style_;
    ListingRowEncoder encoder_{style_};
    ListingShape shape_ = ListingShape::Whole;
    std::unique_ptr<CompareReport> shortened_;
    // SummaryOnly: whether the summary block has begun, and the first row
    // before it: a run found all the same is that one row, which stands for
    // the summary.
    bool inSummary_ = false;
    int64_t rowsBefore_ = 0;
    RowKind firstKind_ = RowKind::Info;
    std::string firstRow_;
    std::vector<std::pair<int, RowReader>> readers_;
    int nextReader_ = 0;
    // The bytes gathered for the next write; grown without being cleared.
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t size_ = 0;
    std::string scratch_;
    std::string styled_;
    int64_t firstDifference_ = -1;
    bool ok_ = true;
    int error_ = 0;
};

}  // namespace pelmoraw::cli
