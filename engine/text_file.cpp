#include "engine/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/text_convert.h"
#include "engine/text_encoding.h"
#include "engine/text_scan.h"
#include "platform/codepage932.h"
#include "platform/read_problem.h"

namespace pelmoraw {

namespace {

std::string ErrorMessage(const std::string& cp932Path, int errorNumber) {
    return "read error in " + cp932::ToUtf8(cp932Path) + ": " + platform::ErrorText(errorNumber);
}

// The bytes the lines-ahead guess looks at: enough for a fair average line
// length, little enough that a folder of small files is not counted through.
constexpr size_t kHintWindow = 1024;

size_t Find(const char* data, size_t from, size_t end, char c) {
    const void* hit = std::memchr(data + from, c, end - from);
    return hit != nullptr ? static_cast<size_t>(static_cast<const char*>(hit) - data) : end;
}

}  // namespace

FileException::FileException(std::string cp932Path, int errorNumber)
    : std::runtime_error(ErrorMessage(cp932Path, errorNumber)),
      FileName(std::move(cp932Path)),
      ErrorNumber(errorNumber) {}

struct UnicodeTextFile::Impl {
    platform::FileBytes file;
    const char* data = nullptr;  // the file's bytes, owned by file or handed over
    size_t size = 0;
    std::string path;
    bool open = false;

    size_t pos = 0;  // next unread byte
    // Text mode: the data end at the first end-of-file mark, or at size.
    size_t textEnd = 0;
    bool markFound = false;
    // The first zero byte at or after pos in the text, or textEnd.
    size_t nextZero = 0;
    // A position at or before the first byte of 0x80 or more from pos on in
    // the text (textEnd when there is none); found as plain lines need it.
    size_t nextHigh = 0;
    LineFeeds feeds;
    // A read error ended the bytes; it is reported once the lines before it
    // are read (and never when an end mark comes first).
    bool errorPending = false;
    bool ended = false;  // the error was reported or the sample failed
    bool sampleFailed = false;
    HiddenLog hidden;
    bool endNoted = false;  // what follows the end mark, or a UTF-16 odd byte

    std::string converted;  // room for the current converted line
    std::u16string units;   // scratch for UTF-16 lines

    void Start(platform::FileBytes bytes, std::string cp932Path) {
        file = std::move(bytes);
        data = file.data.get();
        size = file.size;
        path = std::move(cp932Path);
        open = true;
        pos = 0;
        textEnd = data != nullptr ? Find(data, 0, size, kEndOfFileMark) : 0;
        markFound = textEnd < size;
        nextZero = data != nullptr ? Find(data, 0, textEnd, '\0') : 0;
        nextHigh = 0;
        feeds.Reset();
        errorPending = file.problem == platform::ReadProblem::ReadFailed;
        ended = sampleFailed = endNoted = false;
        hidden = HiddenLog{};
    }

    void Reset() {
        file = platform::FileBytes{};
        data = nullptr;
        size = pos = textEnd = nextZero = nextHigh = 0;
        feeds.Reset();
        path.clear();
        open = markFound = errorPending = ended = sampleFailed = endNoted = false;
        hidden = HiddenLog{};
    }

    // Takes a text-mode sample of up to max bytes; false when a read error
    // cut it short, which ends the file.
    bool Sample(unsigned char* out, size_t max, size_t& n) {
        const TextSample s = TextModeSample(std::string_view(data, size), out, max);
        n = s.size;
        if (s.ranOut && errorPending) {
            sampleFailed = true;
            return false;
        }
        return true;
    }

    // Every byte a sample of max bytes could take (CR LF gives one of two)
    // is ASCII and none is ESC, and the file was read whole.
    [[nodiscard]] bool HeadIsPlainAscii(size_t max) const {
        if (errorPending) return false;
        const std::string_view head(data, std::min(size, TextModeReach(max)));
        return IsAscii(head) && head.find('\x1B') == std::string_view::npos;
    }

    [[noreturn]] void Fail() {
        ended = true;
        errorPending = false;
        throw FileException(path, file.errorNumber != 0 ? file.errorNumber : EIO);
    }

    // The reading step shared by every encoding: at the end, a pending error
    // (or a failed sample) is reported once, after which the file reads as
    // ended.
    // A read error past the end-of-file mark cuts nothing that is read.
    enum class PendingError { Reported, Ignored };
    bool AtEnd(PendingError pending) {
        if (sampleFailed && !ended) Fail();
        if (pending == PendingError::Reported && errorPending && !ended) Fail();
        return false;
    }
    bool AtTextEnd() { return AtEnd(markFound ? PendingError::Ignored : PendingError::Reported); }

    // One line through the text-mode reader: ends at LF, a CR just before it
    // goes, the end mark ends the data, and the line ends at its first zero
    // byte. The view lies in the file's bytes.
    bool ReadTextLine(std::string_view& line) {
        if (!open || ended || sampleFailed) return AtTextEnd();
        if (pos >= textEnd) {
            if (markFound && !endNoted) {
                endNoted = true;
                hidden.NoteBytesAtEnd(kHiddenEndMark,
                                      std::string_view(data + textEnd, size - textEnd));
            }
            return AtTextEnd();
        }
        hidden.StartLine();
        const size_t start = pos;
        const size_t lf = Find(data, start, textEnd, '\n');
        size_t end = lf;
        if (lf == textEnd) {
            // A last line without LF; when a read error cut it, it is lost
            // with the rest of the file.
            if (!markFound && errorPending) {
                pos = textEnd;
                Fail();
            }
            pos = textEnd;
        } else {
            pos = lf + 1;
            if (end > start && data[end - 1] == '\r') --end;
        }
        if (nextZero < lf) {
            // The zero and the rest of the line before its line end.
            hidden.NoteBytesAtEnd(kHiddenZeroByte,
                                  std::string_view(data + nextZero, end - nextZero));
            end = std::min(end, nextZero);
            nextZero = Find(data, std::min(pos, textEnd), textEnd, '\0');
        }
        line = std::string_view(data + start, end - start);
        return true;
    }

    // ReadTextLine for the lines it ends at a line feed and leaves whole;
    // AsciiOnly stops before a line with a byte of 0x80 or more.
    enum class PlainBytes { Any, AsciiOnly };
    size_t ReadPlainLines(std::string_view* out, size_t max, PlainBytes plain) {
        if (!open || ended || sampleFailed) return 0;
        size_t n = 0;
        while (n < max && pos < textEnd) {
            const size_t lf = feeds.Next(data, pos, textEnd);
            if (lf == textEnd || nextZero < lf) break;
            size_t end = lf;
            if (end > pos && data[end - 1] == '\r') --end;
            if (plain == PlainBytes::AsciiOnly && nextHigh < end) {
                // The first high byte from pos on, once for all the ASCII
                // lines before it.
                if (nextHigh < pos) nextHigh = pos;
                nextHigh = FirstHighByte(data, nextHigh, textEnd);
                if (nextHigh < end) break;
            }
            out[n++] = std::string_view(data + pos, end - pos);
            pos = lf + 1;
        }
        hidden.SkipLines(n);
        return n;
    }

    // One line of 16-bit little-endian units up to and including a line
    // feed (no text-mode rules), converted to code page 932 without its line
    // end. A last line without a line feed counts; a final odd byte is no
    // unit and is hidden.
    bool ReadUtf16Line(std::string_view& line) {
        if (!open || ended || sampleFailed) return AtEnd(PendingError::Reported);
        const size_t unitsEnd = pos + ((size - std::min(pos, size)) & ~size_t{1});
        if (pos >= unitsEnd) {
            // The units start after the two bytes of the mark.
            if (size % 2 != 0 && !endNoted) {
                endNoted = true;
                hidden.NoteAtEnd(kHiddenOddByte,
                                 kHiddenByte + static_cast<unsigned char>(data[size - 1]));
            }
            return AtEnd(PendingError::Reported);
        }
        hidden.StartLine();
        size_t lf = unitsEnd;
        for (size_t q = pos; q < unitsEnd;) {
            const size_t r = Find(data, q, unitsEnd, '\n');
            if (r == unitsEnd) break;
            if ((r - pos) % 2 == 0 && r + 1 < unitsEnd && data[r + 1] == '\0') {
                lf = r;
                break;
            }
            q = r + 1;
        }
        size_t count = (lf - pos) / 2;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data + pos);
        if (lf < unitsEnd && count > 0 && bytes[2 * count - 2] == '\r' && bytes[2 * count - 1] == 0)
            --count;
        units.resize(count);
        for (size_t i = 0; i < count; ++i)
            units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        pos = lf < unitsEnd ? lf + 2 : size;
        line = Converted(MaxUtf16LineSize(count),
                         [&](char* out) { return ConvertUtf16Line(units, out, hidden); });
        return true;
    }

    // A line written by convert into the reader's room of at most max bytes.
    template <typename Convert>
    std::string_view Converted(size_t max, Convert convert) {
        if (converted.size() < max) converted.resize(std::max(max, 2 * converted.size()));
        const size_t n = convert(converted.data());
        return std::string_view(converted.data(), n);
    }
};

UnicodeTextFile::UnicodeTextFile() : impl_(std::make_unique<Impl>()) {}
UnicodeTextFile::~UnicodeTextFile() = default;

bool UnicodeTextFile::Open(const platform::FilePath& path) {
    return Open(platform::ReadWholeFile(path), path.shown);
}

bool UnicodeTextFile::Open(platform::FileBytes bytes, std::string cp932Path) {
    Close();
    if (bytes.problem != platform::ReadProblem::None &&
        bytes.problem != platform::ReadProblem::ReadFailed) {
        impl_->file.problem = bytes.problem;
        impl_->file.errorNumber = bytes.errorNumber;
        return false;
    }
    Attach(std::move(bytes), std::move(cp932Path));
    return true;
}

void UnicodeTextFile::Attach(platform::FileBytes bytes, std::string cp932Path) {
    Close();
    impl_->Start(std::move(bytes), std::move(cp932Path));
}

bool UnicodeTextFile::IsOpen() const { return impl_->open; }

void UnicodeTextFile::Close() {
    impl_->Reset();
    IsUtf16 = false;
}

void UnicodeTextFile::DetectEncoding() {
    if (!IsOpen()) return;
    unsigned char head[2] = {0, 0};
    size_t n = 0;
    if (!impl_->Sample(head, sizeof head, n)) return;
    IsUtf16 = head[0] == 0xFF && head[1] == 0xFE;
    if (IsUtf16) impl_->pos = 2;
}

bool UnicodeTextFile::ReadString(std::string& line) {
    std::string_view view;
    const bool read = ReadLine(view);
    line.assign(view);
    return read;
}

bool UnicodeTextFile::ReadLine(std::string_view& line) {
    line = {};
    return IsUtf16 ? impl_->ReadUtf16Line(line) : impl_->ReadTextLine(line);
}

size_t UnicodeTextFile::LinesAheadHint() const {
    const Impl& f = *impl_;
    if (f.data == nullptr || f.pos >= f.size) return 1;
    const size_t rest = f.size - f.pos;
    const size_t ahead = std::min(rest, kHintWindow);
    const size_t feeds = CountByte(std::string_view(f.data + f.pos, ahead), '\n');
    if (ahead == rest) return feeds + 1;
    // The rest of the file read like the bytes looked at, with a margin:
    // falling short by one line would copy the line index once more.
    const double lines =
        static_cast<double>(feeds) * static_cast<double>(rest) / static_cast<double>(ahead);
    const double guess = std::min(lines * 1.0625 + 16.0, static_cast<double>(rest) + 1.0);
    return static_cast<size_t>(guess) + 1;
}

platform::ReadProblem UnicodeTextFile::Problem() const {
    return impl_->sampleFailed ? platform::ReadProblem::ReadFailed : impl_->file.problem;
}
int UnicodeTextFile::ErrorNumber() const { return impl_->file.errorNumber; }
bool UnicodeTextFile::SampleFailed() const { return impl_->sampleFailed; }
const HiddenLog& UnicodeTextFile::Hidden() const { return impl_->hidden; }
std::string_view UnicodeTextFile::Bytes() const { return {impl_->data, impl_->size}; }
std::unique_ptr<char[]> UnicodeTextFile::TakeBytes() { return std::move(impl_->file.data); }

void EncodedTextFile::DetectEncoding() {
    if (!IsOpen()) return;
    // A sample of ASCII without ESC reads as UTF-8 (no mark opens it, no
    // escape, and both walks pass ASCII), whatever its line ends and its
    // length: such a head needs no sample.
    if (impl_->HeadIsPlainAscii(kEncodingSampleSize)) {
        Encoding = TextEncoding::Utf8;
        IsUtf16 = false;
        return;
    }
    // The sample lives on the stack: no allocation that could fail. Zero
    // bytes after the data end the ESC scan and read as the cleared buffer
    // where a short sample is looked at past its end.
    unsigned char sample[kEncodingSampleSize + 2];
    size_t n = 0;
    if (!impl_->Sample(sample, kEncodingSampleSize, n)) return;
    sample[n] = 0;
    sample[n + 1] = 0;
    Encoding = DetectSampleEncoding(sample, n);
    IsUtf16 = Encoding == TextEncoding::Utf16Le;
    if (IsUtf16) {
        impl_->pos = 2;  // past the mark, read in binary
    } else if (Encoding == TextEncoding::Utf8 && Bytes().starts_with("\xEF\xBB\xBF")) {
        impl_->pos = 3;  // a UTF-8 byte-order mark is no character of the text
    }
}

size_t EncodedTextFile::ReadPlainLines(std::string_view* out, size_t max) {
    if (IsUtf16) return 0;
    // ASCII is its own UTF-8 conversion, as ReadLine has it.
    using Plain = Impl::PlainBytes;
    if (Encoding == TextEncoding::ShiftJis) return impl_->ReadPlainLines(out, max, Plain::Any);
    if (Encoding == TextEncoding::Utf8) return impl_->ReadPlainLines(out, max, Plain::AsciiOnly);
    return 0;
}

bool EncodedTextFile::ReadLine(std::string_view& line) {
    line = {};
    Impl& f = *impl_;
    switch (Encoding) {
        case TextEncoding::ShiftJis:
        case TextEncoding::Utf16Le: return UnicodeTextFile::ReadLine(line);
        case TextEncoding::Jis:
        case TextEncoding::EucJp:
        case TextEncoding::Utf8: break;
        default: return false;
    }
    std::string_view raw;
    if (!f.ReadTextLine(raw)) return false;
    // A line that converts to nothing (only escape sequences, only four-byte
    // UTF-8) is an empty line, not the end of the file.
    switch (Encoding) {
        case TextEncoding::Jis:
            line = f.Converted(MaxJisLineSize(raw.size()),
                               [&](char* out) { return ConvertJisLine(raw, out, f.hidden); });
            break;
        case TextEncoding::EucJp:
            line = f.Converted(MaxEucJpLineSize(raw.size()),
                               [&](char* out) { return ConvertEucJpLine(raw, out, f.hidden); });
            break;
        default:
            // Plain ASCII is its own conversion (and holds no zero byte, the
            // line being cut there already).
            if (IsAscii(raw)) {
                line = raw;
                break;
            }
            line = f.Converted(MaxUtf8LineSize(raw.size()), [&](char* out) {
                return ConvertUtf8Line(raw, out, f.units, f.hidden);
            });
            break;
    }
    return true;
}

}  // namespace pelmoraw
