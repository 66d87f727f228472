#include "cli/listing_output.h"

#include <algorithm>
#include <string_view>

#include "platform/codepage932.h"
#include "view/char_marking.h"
#include "view/colour_role.h"

namespace pelmoraw::cli {

namespace {

// Black text on the view's default backgrounds: added green, changed
// yellow, deleted red.
constexpr std::string_view kAdded = "\x1b[30;42m";
constexpr std::string_view kChanged = "\x1b[30;43m";
constexpr std::string_view kDeleted = "\x1b[30;41m";
constexpr std::string_view kReset = "\x1b[0m";

// Blocks of about this size go to one fwrite each.
constexpr size_t kFlushBytes = size_t{1} << 20;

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
    }
    AppendText(out, row.substr(runStart), style.utf8);
    if (current != CharMark::None) out += kReset;
}

}  // namespace

void AppendRow(std::string& out, std::string_view row, RowKind kind, const ListingStyle& style) {
    out += Marker(kind);
    std::string_view color = style.color ? EscapeOf(RoleOf(kind)) : std::string_view();
    if (color.empty()) {
        AppendText(out, row, style.utf8);
    } else if (auto marks = kind == RowKind::Changed ? MarkChangedRow(row, style.splitColumn,
                                                                      style.upper, style.agreeChars)
                                                     : std::nullopt) {
        AppendMarkedRow(out, row, *marks, style);
    } else {
        // Added and deleted rows, and changed rows that are no side-by-side
        // row (summary rows), are coloured whole.
        out += color;
        AppendText(out, row, style.utf8);
        out += kReset;
    }
    out += '\n';
}

namespace {

// Spans at least this long are written where they lie; shorter ones are
// gathered first, so a listing of many short pairs is not one write each.
constexpr size_t kDirectBytes = size_t{16} << 10;

// The plain code page 932 listing is the listing's own storage, written as
// it lies in memory.
bool WritePlainListing(std::FILE* file, const ResultListing& listing) {
    std::string buffer;
    buffer.reserve(kFlushBytes + kDirectBytes);
    auto write = [file](std::string_view bytes) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    };
    bool ok = listing.ForEachLineSpan([&](std::string_view span) {
        if (span.size() < kDirectBytes) {
            buffer.append(span);
            if (buffer.size() < kFlushBytes) return true;
        }
        if (!write(buffer)) return false;
        buffer.clear();
        return span.size() < kDirectBytes || write(span);
    });
    ok = ok && write(buffer);
    return ok && std::fflush(file) == 0 && !std::ferror(file);
}

}  // namespace

bool WriteListing(std::FILE* file, const ResultListing& listing, const ListingStyle& style) {
    if (!style.utf8 && !style.color) return WritePlainListing(file, listing);
    std::string buffer;
    buffer.reserve(kFlushBytes + 64 * 1024);
    bool ok = true;
    auto flush = [&] {
        if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size())
            ok = false;
        buffer.clear();
    };
    const int64_t rows = listing.RowCount();
    for (int64_t i = 0; i < rows && ok; ++i) {
        AppendRow(buffer, listing.Row(i), listing.Kind(i), style);
        if (buffer.size() >= kFlushBytes) flush();
    }
    flush();
    return ok && std::fflush(file) == 0 && !std::ferror(file);
}

}  // namespace pelmoraw::cli
