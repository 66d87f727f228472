#include "engine/text_side.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "engine/end_element.h"
#include "engine/text_encoding.h"
#include "engine/text_file.h"
#include "engine/text_scan.h"
#include "platform/file_reader.h"
#include "platform/read_problem.h"

namespace pelmoraw {

namespace {

size_t ExpandedSize(std::string_view line, size_t firstTab, size_t width) {
    const size_t tabs = CountByte(line.substr(firstTab), '\t');
    return line.size() - tabs + tabs * width;
}

// Writes line with its tabs expanded into out (room for ExpandedSize bytes):
// the text between two tabs goes in one copy.
void WriteExpanded(std::string_view line, size_t firstTab, size_t width, char* out) {
    if (firstTab != 0) std::memcpy(out, line.data(), firstTab);
    out += firstTab;
    for (size_t i = firstTab; i < line.size();) {
        if (line[i] == '\t') {
            if (width != 0) std::memset(out, ' ', width);
            out += width;
            ++i;
            continue;
        }
        const size_t next = std::min(line.find('\t', i), line.size());
        std::memcpy(out, line.data() + i, next - i);
        out += next - i;
        i = next;
    }
}

constexpr size_t kPlainBatch = 64;

// IsCommentLine, inline for the loading loops: it runs once per line read.
inline bool CommentLine(std::string_view line, std::string_view comment) {
    if (comment.empty() || IsBlank(comment.back())) return TrimBlanks(line).starts_with(comment);
    // A mark ending in a non-blank never reaches into trailing blanks, so
    // only the leading ones need skipping. Indents are spaces (tabs are
    // expanded by now): eight at a time.
    size_t b = SkipBytes(line.data(), 0, line.size(), ' ');
    while (b < line.size() && IsBlank(line[b])) ++b;
    const std::string_view rest = line.substr(b);
    return rest.size() >= comment.size() && rest[0] == comment[0] && rest.starts_with(comment);
}

// Every byte below 0x80, and none a zero byte, an end mark or an escape:
// one pass, 64 bytes a step (32 without SSE2).
bool AllPlainAscii(std::string_view bytes) {
    auto odd = [](uint64_t w) {
        return (w & kWordHighBits) | BytesEqual(w, 0) |
               BytesEqual(w, static_cast<unsigned char>(kEndOfFileMark)) | BytesEqual(w, 0x1B);
    };
    const char* s = bytes.data();
    size_t p = 0;
#if defined(__SSE2__)
    // 64 bytes a step: a byte of 0x80 or more has its top bit set, as has
    // every byte a comparison finds equal.
    const __m128i zero = _mm_setzero_si128();
    const __m128i mark = _mm_set1_epi8(kEndOfFileMark);
    const __m128i escape = _mm_set1_epi8(0x1B);
    for (; p + 64 <= bytes.size(); p += 64) {
        __m128i seen = zero;
        for (size_t k = 0; k < 64; k += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p + k));
            seen = _mm_or_si128(seen, _mm_or_si128(_mm_or_si128(v, _mm_cmpeq_epi8(v, zero)),
                                                   _mm_or_si128(_mm_cmpeq_epi8(v, mark),
                                                                _mm_cmpeq_epi8(v, escape))));
        }
        if (_mm_movemask_epi8(seen) != 0) return false;
    }
#endif
    for (; p + 32 <= bytes.size(); p += 32)
        if (odd(LoadWord(s + p)) | odd(LoadWord(s + p + 8)) | odd(LoadWord(s + p + 16)) |
            odd(LoadWord(s + p + 24)))
            return false;
    for (; p < bytes.size(); ++p) {
        const unsigned char c = static_cast<unsigned char>(s[p]);
        if (c >= 0x80 || c == 0 || c == kEndOfFileMark || c == 0x1B) return false;
    }
    return true;
}

size_t TabWidth(int n) { return n > 0 ? static_cast<size_t>(n) : 0; }

// Bytes of plain ASCII text, read whole: no byte of 0x80 or more, no zero
// byte, no escape and no end mark. The reader tells such a file UTF-8 (its
// head is ASCII without escape) and gives it back line by line exactly as
// its bytes split at each LF, with a CR just before the LF dropped, every
// line a view into the bytes, nothing hidden: most source files are such.
bool IsPlainAsciiText(const platform::FileBytes& read) {
    if (read.problem != platform::ReadProblem::None) return false;
    const std::string_view bytes = read.Bytes();
    return AllPlainAscii(bytes);
}

}  // namespace

bool IsCommentLine(std::string_view line, std::string_view comment) {
    return CommentLine(line, comment);
}

SideLoad LoadTextSide(const platform::FilePath& path, int tabWidth, std::string_view comment,
                      TextLines& lines, int32_t& commentLines, CompareProgress& progress) {
    return LoadTextSide(path, platform::ReadWholeFile(path), tabWidth, comment, lines, commentLines,
                        progress);
}

bool LoadTextSideAsLoaded(const LoadedSide& loaded, platform::FileBytes& bytes, SideLoad& side,
                          TextLines& lines, int32_t& commentLines) {
    // errorNumber is 0 only for a side read whole with no error later.
    const bool wholeBoth = loaded.load.Opened() && loaded.load.errorNumber == 0 &&
                           bytes.problem == platform::ReadProblem::None;
    if (!wholeBoth || bytes.Bytes() != loaded.load.bytes) return false;
    side = loaded.load;
    side.bytes = bytes.Bytes();
    lines.CopyOver(loaded.lines, loaded.load.bytes, std::move(bytes.data));
    bytes = platform::FileBytes{};
    commentLines += loaded.commentLines;
    return true;
}

namespace {

// Appends line to lines, tabs expanded (tab: where its first tab is, npos
// for none), and counts it when it is a comment line.
void AppendLine(std::string_view line, size_t tab, bool viewable, size_t width,
                std::string_view comment, TextLines& lines, int32_t& commentLines) {
    if (tab != std::string_view::npos) {
        const size_t size = ExpandedSize(line, tab, width);
        WriteExpanded(line, tab, width, lines.BeginLine(size));
        lines.CommitLine(size);
    } else if (viewable) {
        lines.AppendOwned(line);
    } else {
        lines.Append(line);  // converted: copied from the reader's room
    }
    if (CommentLine(lines.back(), comment)) ++commentLines;
}

// LoadTextSide for plain ASCII text (IsPlainAsciiText): the split, the tab
// expansion and the comment count in one pass over the bytes, giving what
// the reader's lines give.
SideLoad LoadPlainAsciiSide(platform::FileBytes read, int tabWidth, std::string_view comment,
                            TextLines& lines, int32_t& commentLines) {
    SideLoad side;
    side.problem = platform::ReadProblem::None;
    side.bytes = read.Bytes();
    lines.Adopt(std::move(read.data), side.bytes.size());
    const std::string_view bytes = side.bytes;
    // Room for the lines of source text at about this many bytes a line:
    // counting them would cost another pass, and the index grows if short.
    constexpr size_t kBytesPerLineGuess = 24;
    lines.Reserve(bytes.size() / kBytesPerLineGuess + 2);
    const size_t width = TabWidth(tabWidth);
    size_t nextTab = std::min(bytes.find('\t'), bytes.size());
    LineFeeds feeds;
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t lf = feeds.Next(bytes.data(), pos, bytes.size());
        size_t end = lf;
        // A last line without LF keeps its CR, as the reader's does.
        if (lf < bytes.size() && end > pos && bytes[end - 1] == '\r') --end;
        if (nextTab < pos) nextTab = std::min(bytes.find('\t', pos), bytes.size());
        const size_t tab = nextTab < end ? nextTab - pos : std::string_view::npos;
        AppendLine(bytes.substr(pos, end - pos), tab, true, width, comment, lines, commentLines);
        pos = lf + 1;
    }
    lines.Append(kEndElement);
    return side;
}

}  // namespace

SideLoad LoadTextSide(const platform::FilePath& path, platform::FileBytes read, int tabWidth,
                      std::string_view comment, TextLines& lines, int32_t& commentLines,
                      CompareProgress& progress) {
    if (IsPlainAsciiText(read))
        return LoadPlainAsciiSide(std::move(read), tabWidth, comment, lines, commentLines);
    SideLoad side;
    EncodedTextFile file;
    if (file.Open(std::move(read), path.shown)) file.DetectEncoding();
    side.problem = file.Problem();
    side.errorNumber = file.ErrorNumber();
    if (file.IsOpen() && !file.SampleFailed()) {
        side.problem = platform::ReadProblem::None;
        // The lines to come are views into these bytes: the list owns them
        // before the first line is read.
        side.bytes = file.Bytes();
        lines.Adopt(file.TakeBytes(), side.bytes.size());
        // Only a guess: room that cannot be had is no error, the list then
        // grows as it is filled.
        try {
            lines.Reserve(file.LinesAheadHint() + 1);
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        const size_t width = TabWidth(tabWidth);
        const std::string_view bytes = side.bytes;
        const auto fileStart = reinterpret_cast<uintptr_t>(bytes.data());
        // The first tab at or after the current line in the file's bytes:
        // lines come in file order, so one search serves every line up to it,
        // and most lines need no search of their own.
        size_t nextTab = std::min(bytes.find('\t'), bytes.size());
        try {
            // Plain lines come many at a time, the others one by one; a line
            // is taken in before the next read.
            std::string_view batch[kPlainBatch];
            size_t count = 0, next = 0;
            for (;;) {
                if (next == count) {
                    next = 0;
                    count = file.ReadPlainLines(batch, kPlainBatch);
                    if (count == 0 && file.ReadLine(batch[0])) count = 1;
                    if (count == 0) break;
                }
                const std::string_view line = batch[next++];
                const uintptr_t at = reinterpret_cast<uintptr_t>(line.data()) - fileStart;
                const bool inFile = at <= bytes.size() && line.size() <= bytes.size() - at;
                size_t tab = std::string_view::npos;
                if (inFile) {
                    if (nextTab < at) nextTab = std::min(bytes.find('\t', at), bytes.size());
                    if (nextTab < at + line.size()) tab = nextTab - at;
                } else {
                    tab = line.find('\t');
                }
                AppendLine(line, tab, inFile, width, comment, lines, commentLines);
            }
        } catch (const FileException& e) {
            // The lines read so far stay; the rest of this file is lost, so say so.
            side.errorNumber = e.ErrorNumber;
            side.reported = SideReport::CutShort;
            progress.ReportReadError(path.shown, e.ErrorNumber);
        }
        side.hidden = file.Hidden();
    } else if (side.problem != platform::ReadProblem::Missing) {
        side.reported = SideReport::Unreadable;
        progress.ReportUnreadable(path.shown, side.problem, side.errorNumber);
    }
    lines.Append(kEndElement);
    return side;
}

}  // namespace pelmoraw
