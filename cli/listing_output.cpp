#include "cli/listing_output.h"

#include <sys/ioctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/codepage932.h"
#include "view/char_marking.h"
#include "view/colour_role.h"
#include "view/row_text.h"

namespace pelmoraw::cli {

namespace {

// Black text on the view's default backgrounds: added green, changed
// yellow, deleted red.
constexpr std::string_view kAdded = "\x1b[30;42m";
constexpr std::string_view kChanged = "\x1b[30;43m";
constexpr std::string_view kDeleted = "\x1b[30;41m";
constexpr std::string_view kReset = "\x1b[0m";

// Blocks of about this size go to one fwrite each.
constexpr size_t kFlushBytes = size_t{256} << 10;
// Rows laid out elsewhere go out from where they lie from this size on:
// copying them into the block would cost more than the write it saves.
constexpr size_t kDirectBytes = size_t{16} << 10;
// Room for a block and one row of the usual widths beyond it.
constexpr size_t kBufferBytes = kFlushBytes + (size_t{64} << 10);

// Terminal escapes per colour role; the background role stays uncoloured.
std::string_view EscapeOf(ColourRole role) {
    switch (role) {
        case ColourRole::Added: return kAdded;
        case ColourRole::Changed: return kChanged;
        case ColourRole::Deleted: return kDeleted;
        case ColourRole::Background: break;
    }
    return {};
}

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

void AppendText(std::string& out, std::string_view bytes, bool utf8) {
    if (!utf8) {
        out.append(bytes);
        return;
    }
    // Rows are mostly ASCII (padding above all), which is the same in both
    // encodings: only the stretches between go through the converter. A
    // character starting below 0x80 is single-byte, so a stretch that ends
    // there never cuts a double-byte character.
    size_t p = 0;
    while (p < bytes.size()) {
        size_t start = p;
        while (p < bytes.size() && IsAscii(bytes[p])) ++p;
        out.append(bytes.substr(start, p - start));
        start = p;
        while (p < bytes.size() && !IsAscii(bytes[p]))
            p += static_cast<size_t>(cp932::CharWidthAt(bytes, p));
        if (p > start) out += cp932::ToUtf8(bytes.substr(start, p - start));
    }
}

// A changed row with only its marked characters coloured. Marks come per
// byte; the colour changes only where a character starts, so an escape code
// never falls between the two bytes of a double-byte character. The halves
// are walked apart so a stray lead byte cannot swallow the bar.
void AppendMarkedRow(std::string& out, std::string_view row, const std::vector<CharMark>& marks,
                     const ListingStyle& style) {
    const size_t split = std::min(row.size(), static_cast<size_t>(style.splitColumn));
    const size_t bounds[] = {split, std::min(row.size(), split + 1), row.size()};
    CharMark current = CharMark::None;
    size_t runStart = 0;
    size_t p = 0;
    for (size_t end : bounds) {
        std::string_view segment = row.substr(0, end);
        while (p < end) {
            CharMark m = p < marks.size() ? marks[p] : CharMark::None;
            if (m != current) {
                AppendText(out, row.substr(runStart, p - runStart), style.utf8);
                runStart = p;
                if (current != CharMark::None) out += kReset;
                out += EscapeOf(RoleOf(m));
                current = m;
            }
            p += static_cast<size_t>(cp932::CharWidthAt(segment, p));
        }
        // A run of one colour goes on across the bar, but each half is
        // recoded on its own, as in an uncoloured row.
        AppendText(out, row.substr(runStart, end - runStart), style.utf8);
        runStart = end;
    }
    if (current != CharMark::None) out += kReset;
}

// Same rows as the listing has them: marker, row and line feed.
void WriteSameRows(char* out, std::span<const std::string_view> lines, int firstNo, RowGeometry g) {
    const size_t size = RowWidth(g.width);
    for (size_t k = 0; k < lines.size(); ++k, out += size + 2) {
        out[0] = Marker(RowKind::Same);
        PaintSameRow(lines[k], firstNo + static_cast<int>(k), g, out + 1);
        out[size + 1] = '\n';
    }
}

// One row as the listing has it: marker, the size bytes layout writes, line feed.
template <typename Layout>
void WriteRowBytes(char* at, RowKind kind, size_t size, const Layout& layout) {
    at[0] = Marker(kind);
    layout(at + 1);
    at[size + 1] = '\n';
}

}  // namespace

std::optional<int> TerminalColumns(int fd, const char* columns) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (columns == nullptr) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(columns, &end, 10);
    if (end == columns || *end != '\0' || errno != 0 || n < 1 || n > 1 << 20) return std::nullopt;
    return static_cast<int>(n);
}

void AppendRow(std::string& out, std::string_view row, RowKind kind, const ListingStyle& style) {
    out += Marker(kind);
    std::string_view color = style.color ? EscapeOf(RoleOf(kind)) : std::string_view();
    // In a row with a bar each half is recoded on its own: a half may end in
    // a lone lead byte, which must not take the bar as its second byte.
    const size_t firstEnd = FirstTextEnd(row, kind, style.splitColumn);
    auto text = [&] {
        AppendText(out, row.substr(0, firstEnd), style.utf8);
        AppendText(out, row.substr(firstEnd), style.utf8);
    };
    if (color.empty()) {
        text();
    } else if (auto marks = kind == RowKind::Changed ? MarkChangedRow(row, style.splitColumn,
                                                                      style.upper, style.agreeChars)
                                                     : std::nullopt) {
        AppendMarkedRow(out, row, *marks, style);
    } else {
        // Added and deleted rows, and changed rows that are no side-by-side
        // row (summary rows), are coloured whole.
        out += color;
        text();
        out += kReset;
    }
    out += '\n';
}

template <typename Layout>
void ListingRowEncoder::EncodeRow(RowKind kind, size_t size, const Layout& layout, RowBytes& out,
                                  std::string& scratch) const {
    if (!style_.utf8 && !style_.color) {
        WriteRowBytes(out.Extend(size + 2), kind, size, layout);
        return;
    }
    // Laid out, then recoded and coloured as AppendRow does; the room for
    // the row itself is the thread's, as the encoder is shared.
    thread_local std::string row;
    row.assign(size, ' ');
    layout(row.data());
    scratch.clear();
    AppendRow(scratch, row, kind, style_);
    out.Append(scratch);
}

void ListingRowEncoder::Encode(RowKind kind, const RowParts& parts, RowBytes& out,
                               std::string& scratch) const {
    EncodeRow(
        kind, RowWidth(parts.width), [&](char* at) { PaintRow(parts, at); }, out, scratch);
}

void ListingRowEncoder::Encode(RowKind kind, std::string_view text, RowBytes& out,
                               std::string& scratch) const {
    EncodeRow(
        kind, text.size(),
        [&](char* at) {
            if (!text.empty()) std::memcpy(at, text.data(), text.size());
        },
        out, scratch);
}

void ListingRowEncoder::EncodeSame(std::span<const std::string_view> lines, int firstNo,
                                   RowGeometry g, RowBytes& out, std::string& scratch) const {
    if (style_.utf8 || style_.color) {
        RowEncoder::EncodeSame(lines, firstNo, g, out, scratch);
        return;
    }
    const size_t bytes = lines.size() * (RowWidth(g.width) + 2);
    WriteSameRows(out.Extend(bytes), lines, firstNo, g);
}

ListingWriter::ListingWriter(std::FILE* file, const ListingStyle& style)
    : file_(file), style_(style) {}

ListingWriter::~ListingWriter() = default;

void ListingWriter::Grow(size_t bytes) {
    const size_t capacity = std::max(kBufferBytes, size_ + bytes);
    auto grown = std::make_unique<char[]>(capacity);
    if (size_ != 0) std::memcpy(grown.get(), buffer_.get(), size_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
}

void ListingWriter::Write(const char* bytes, size_t size) {
    if (!ok_) return;
    if (beforeWrite) beforeWrite();
    if (std::fwrite(bytes, 1, size, file_) != size) {
        ok_ = false;
        error_ = errno;
        if (onFailure) onFailure();
    }
}

void ListingWriter::Flush() {
    if (size_ == 0) return;
    Write(buffer_.get(), size_);
    size_ = 0;
}

void ListingWriter::SetShape(ListingShape shape, const CompareOptions& options,
                             std::optional<int> keptSame) {
    shape_ = shape;
    shortened_.reset();
    if (shape != ListingShape::ChangesOnly) return;
    CompareOptions shortening = options;
    if (keptSame) shortening.SameLineDisp = std::to_string(*keptSame);
    shortened_ = std::make_unique<CompareReport>(shortening, [this](RowKind k, std::string_view t) {
        WriteRow(k, t);
        return true;
    });
}

int ListingWriter::AddReader(RowReader reader) {
    readers_.emplace_back(nextReader_, std::move(reader));
    return nextReader_++;
}

void ListingWriter::RemoveReader(int id) {
    std::erase_if(readers_, [id](const auto& r) { return r.first == id; });
}

void ListingWriter::WriteRow(RowKind kind, std::string_view row) {
    styled_.clear();
    AppendRow(styled_, row, kind, style_);
    std::memcpy(Extend(styled_.size()), styled_.data(), styled_.size());
}

void ListingWriter::Shape(RowKind kind, std::string_view row) {
    switch (shape_) {
        case ListingShape::Whole: WriteRow(kind, row); break;
        case ListingShape::ChangesOnly: shortened_->Add(kind, row); break;
        case ListingShape::SummaryOnly:
            if (kind == RowKind::Separator) inSummary_ = true;
            if (inSummary_) {
                WriteRow(kind, row);
            } else if (++rowsBefore_ == 1) {
                firstKind_ = kind;
                firstRow_.assign(row);
            }
            break;
        case ListingShape::Nothing: break;
    }
}

template <typename Layout>
void ListingWriter::Put(int64_t index, RowKind kind, size_t size, const Layout& layout) {
    if (firstDifference_ < 0 && IsDifference(kind)) firstDifference_ = index;
    if (!ok_) return;
    std::string_view row;
    if (shape_ == ListingShape::Whole && !style_.utf8 && !style_.color) {
        // The row is laid out straight into the block that is written.
        char* at = Extend(size + 2);
        WriteRowBytes(at, kind, size, layout);
        row = std::string_view(at + 1, size);
    } else {
        scratch_.resize(size);
        layout(scratch_.data());
        row = scratch_;
        Shape(kind, row);
    }
    for (const auto& [id, reader] : readers_) reader(kind, row);
    if (size_ >= kFlushBytes) Flush();
}

void ListingWriter::TakeRows(const ResultListing& listing, int64_t from, int64_t to) {
    for (int64_t i = from; i < to; ++i)
        Put(i, listing.Kind(i), listing.RowSize(i), [&](char* out) { listing.CopyRow(i, out); });
}

void ListingWriter::TakeRow(int64_t index, RowKind kind, const RowParts& parts) {
    Put(index, kind, RowWidth(parts.width), [&](char* out) { PaintRow(parts, out); });
}

void ListingWriter::TakeRow(int64_t index, RowKind kind, std::string_view text) {
    Put(index, kind, text.size(), [&](char* out) {
        if (!text.empty()) std::memcpy(out, text.data(), text.size());
    });
}

void ListingWriter::TakeSameRows(int64_t index, std::span<const std::string_view> lines,
                                 int firstNo, RowGeometry g) {
    // Only rows written whole as they are, with no reader to hand them to,
    // are laid out together; the others go one by one.
    if (style_.utf8 || style_.color || !Plain() || !ok_) {
        RowSink::TakeSameRows(index, lines, firstNo, g);
        return;
    }
    const size_t bytes = lines.size() * (RowWidth(g.width) + 2);
    WriteSameRows(Extend(bytes), lines, firstNo, g);
    if (size_ >= kFlushBytes) Flush();
}

void ListingWriter::TakeEncoded(int64_t, int64_t, std::span<const std::string_view> pieces,
                                int64_t firstDifference) {
    if (firstDifference_ < 0) firstDifference_ = firstDifference;
    if (!ok_) return;
    size_t bytes = 0;
    for (std::string_view piece : pieces) bytes += piece.size();
    if (bytes >= kDirectBytes) {
        Flush();
        WriteAll(pieces);
        return;
    }
    for (std::string_view piece : pieces)
        if (!piece.empty()) std::memcpy(Extend(piece.size()), piece.data(), piece.size());
    if (size_ >= kFlushBytes) Flush();
}

void ListingWriter::WriteAll(std::span<const std::string_view> pieces) {
    if (!ok_) return;
    if (beforeWrite) beforeWrite();
    // What the stream holds goes first; the pieces then go past it.
    if (std::fflush(file_) != 0) {
        ok_ = false;
        error_ = errno;
        if (onFailure) onFailure();
        return;
    }
    const int fd = fileno(file_);
    constexpr size_t kAtOnce = 64;  // pieces per call, well within IOV_MAX
    iovec io[kAtOnce];
    size_t next = 0;  // the first piece not handed over whole
    size_t skip = 0;  // of its bytes, those already written
    while (next < pieces.size()) {
        size_t n = 0;
        size_t asked = 0;
        for (size_t k = next; k < pieces.size() && n < kAtOnce; ++k, ++n) {
            const size_t from = k == next ? skip : 0;
            io[n].iov_base = const_cast<char*>(pieces[k].data() + from);
            io[n].iov_len = pieces[k].size() - from;
            asked += io[n].iov_len;
        }
        const ssize_t written = ::writev(fd, io, static_cast<int>(n));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 || (written == 0 && asked > 0)) {
            ok_ = false;
            error_ = written < 0 ? errno : EIO;
            if (onFailure) onFailure();
            return;
        }
        // Past the pieces written whole, into the one written in part.
        size_t left = static_cast<size_t>(written);
        while (next < pieces.size() && left >= pieces[next].size() - skip) {
            left -= pieces[next].size() - skip;
            skip = 0;
            ++next;
        }
        skip += left;
    }
}

bool ListingWriter::Finish() {
    if (shape_ == ListingShape::SummaryOnly && !inSummary_ && rowsBefore_ == 1) {
        WriteRow(firstKind_, firstRow_);
        rowsBefore_ = 0;
    }
    Flush();
    if (ok_ && (std::fflush(file_) != 0 || std::ferror(file_))) {
        ok_ = false;
        error_ = errno;
        if (onFailure) onFailure();
    }
    return ok_;
}

}  // namespace pelmoraw::cli
