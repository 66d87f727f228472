#include "engine/text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "platform/codepage932.h"
#include "platform/file_system.h"

namespace pelmoraw {

namespace {

// Bytes examined by DetectEncoding (after text-mode translation).
constexpr size_t kSampleSize = 10240;
// Bytes asked of the source per read: big blocks keep 200,000-line files cheap.
constexpr size_t kBlockSize = 64 * 1024;
// The text-mode end-of-file mark.
constexpr char kEndOfFileMark = 0x1A;

// Reads the descriptor of the opened stream directly: the reader asks for
// big blocks, and one system call per block is all a block needs (the
// stream's own reading asks once more before it believes a short read).
class FileSource : public ByteSource {
  public:
    explicit FileSource(std::FILE* file) : file_(file), fd_(::fileno(file)) {}
    ~FileSource() override { std::fclose(file_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    long Read(char* buffer, size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0 || errno != EINTR) return static_cast<long>(n);
        }
    }
    bool Seek(long long position) override {
        return ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) != -1;
    }
    [[nodiscard]] long long Tell() const override { return ::lseek(fd_, 0, SEEK_CUR); }
    [[nodiscard]] long long Size() const override {
        struct stat st;
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
        return static_cast<long long>(st.st_size);
    }

  private:
    std::FILE* file_;
    int fd_;
};

enum class ReadResult { Line, End, Error };
enum class FillResult { Data, End, Error };

std::string ErrorMessage(const std::string& cp932Path, int errorNumber) {
    return "read error in " + cp932::ToUtf8(cp932Path) + ": " + std::strerror(errorNumber);
}

// A converted line ends at its first zero byte, as a C string would.
void CutAtZero(std::string& text) {
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
}

}  // namespace

FileException::FileException(std::string cp932Path, int errorNumber)
    : std::runtime_error(ErrorMessage(cp932Path, errorNumber)),
      FileName(std::move(cp932Path)),
      ErrorNumber(errorNumber) {}

namespace {

// One block buffer per thread, handed from file to file: a directory walk
// opens thousands of small files, and a fresh 64 KiB block for each costs
// more than reading them.
class BlockBuffer {
  public:
    BlockBuffer() : bytes_(TakeSpare()) {}
    ~BlockBuffer() {
        if (!Spare()) Spare() = std::move(bytes_);
    }
    BlockBuffer(const BlockBuffer&) = delete;
    BlockBuffer& operator=(const BlockBuffer&) = delete;

    [[nodiscard]] char* data() { return bytes_.get(); }
    [[nodiscard]] const char* data() const { return bytes_.get(); }
    [[nodiscard]] static constexpr size_t size() { return kBlockSize; }
    char& operator[](size_t i) { return bytes_[i]; }

  private:
    static std::unique_ptr<char[]>& Spare() {
        thread_local std::unique_ptr<char[]> spare;
        return spare;
    }
    static std::unique_ptr<char[]> TakeSpare() {
        if (std::unique_ptr<char[]>& spare = Spare()) return std::move(spare);
        return std::make_unique_for_overwrite<char[]>(kBlockSize);
    }
    std::unique_ptr<char[]> bytes_;
};

void AppendUtf8Converted(std::string_view raw, std::u16string& units, std::string& out);

// Past whole words of bytes below 0x80 that lie before m: the detection walks
// step over such bytes one at a time, so skipping them changes nothing.
long SkipAscii(const unsigned char* s, long p, long m) {
    for (; p + 8 <= m; p += 8) {
        uint64_t word;
        std::memcpy(&word, s + p, 8);
        if (word & 0x8080808080808080u) break;
    }
    return p;
}

// Is every byte below 0x80? Eight bytes at a time.
bool IsAscii(std::string_view s) {
    const char* p = s.data();
    size_t n = s.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080u) return false;
    }
    for (; n > 0; ++p, --n)
        if (*p & 0x80) return false;
    return true;
}

}  // namespace

struct UnicodeTextFile::Impl {
    std::unique_ptr<ByteSource> source;
    std::string path;
    BlockBuffer buffer;
    size_t pos = 0;  // next unread byte in buffer
    size_t len = 0;  // bytes held in buffer
    // No end-of-file mark and no zero byte in [pos, clean); buffer[clean] is
    // one unless clean == len. Past len: not known (found again when needed).
    size_t clean = 0;
    long long bufferStart = 0;  // source position of buffer[0]
    bool sourceEnd = false;     // the source returned 0
    bool markSeen = false;      // text mode met the end-of-file mark
    bool failed = false;        // a read error was reported; reading is over
    int pendingError = 0;       // an error met after part of a UTF-16 line
    std::u16string units;       // scratch for UTF-16 lines
    std::string raw;            // scratch for lines that are converted

    void Reset() {
        pos = len = clean = 0;
        bufferStart = 0;
        sourceEnd = markSeen = failed = false;
        pendingError = 0;
    }

    [[nodiscard]] long long Position() const { return bufferStart + static_cast<long long>(pos); }

    static constexpr size_t kUnknown = static_cast<size_t>(-1);

    // The first end-of-file mark or zero byte in [from, len), or len.
    [[nodiscard]] size_t Special(size_t from) const {
        const char* start = buffer.data() + from;
        size_t n = len - from;
        if (const void* m = std::memchr(start, kEndOfFileMark, n))
            n = static_cast<size_t>(static_cast<const char*>(m) - start);
        if (const void* z = std::memchr(start, 0, n))
            n = static_cast<size_t>(static_cast<const char*>(z) - start);
        return from + n;
    }

    // Moves the source; on failure nothing more is read from it.
    bool Reposition(long long position) {
        pos = len = clean = 0;
        bufferStart = position;
        markSeen = false;
        sourceEnd = !source->Seek(position);
        if (sourceEnd) markSeen = true;
        return !sourceEnd;
    }

    // Appends a block to the unread bytes (which move to the front when
    // room runs short).
    FillResult Fill(int& error) {
        if (sourceEnd) return FillResult::End;
        // Read bytes stay while half the block is free: a small file then
        // stays whole in memory, so going back to its start costs no read.
        if (pos > 0 && buffer.size() - len < buffer.size() / 2) {
            std::memmove(buffer.data(), buffer.data() + pos, len - pos);
            bufferStart += static_cast<long long>(pos);
            len -= pos;
            clean = clean >= pos && clean <= len + pos ? clean - pos : kUnknown;
            pos = 0;
        }
        const long n = source->Read(buffer.data() + len, buffer.size() - len);
        if (n < 0) {
            error = errno != 0 ? errno : EIO;
            return FillResult::Error;
        }
        if (n == 0) {
            sourceEnd = true;
            return FillResult::End;
        }
        const size_t before = len;
        len += static_cast<size_t>(n);
        if (clean == before) clean = Special(before);
        return FillResult::Data;
    }

    // Up to max bytes as the text-mode reader delivers them: CR LF becomes LF,
    // a lone CR stays, the end-of-file mark ends the data. Stops quietly at a
    // read error (and says so in sampleFailed); the reading that follows meets it
    // again and reports it.
    size_t ReadTextSample(unsigned char* out, size_t max, bool& sampleFailed) {
        size_t n = 0;
        int error = 0;
        sampleFailed = false;
        while (n < max) {
            if (pos == len) {
                const FillResult r = Fill(error);
                if (r != FillResult::Data) {
                    sampleFailed = r == FillResult::Error;
                    break;
                }
            }
            // Plain bytes up to the next CR or end-of-file mark go in one copy.
            const char* start = buffer.data() + pos;
            const size_t avail = std::min(len - pos, max - n);
            const char* cr = static_cast<const char*>(std::memchr(start, '\r', avail));
            const size_t plain = cr != nullptr ? static_cast<size_t>(cr - start) : avail;
            const char* mark = static_cast<const char*>(std::memchr(start, kEndOfFileMark, plain));
            const size_t copy = mark != nullptr ? static_cast<size_t>(mark - start) : plain;
            std::memcpy(out + n, start, copy);
            n += copy;
            pos += copy;
            if (mark != nullptr) break;
            if (cr == nullptr) continue;
            if (pos + 1 == len && Fill(error) == FillResult::Error)
                sampleFailed = true;  // LF ahead?
            if (pos + 1 < len && buffer[pos + 1] == '\n') {
                pos += 2;
                out[n++] = '\n';
            } else {
                out[n++] = '\r';
                ++pos;
            }
        }
        return n;
    }

    // Back to a position read before. While the bytes from there on are still
    // in the buffer they are read again from memory, which gives the same
    // bytes as reading the source again; after a read error the source is
    // moved, as that is what may clear the error.
    void Rewind(long long position, bool failedSince) {
        if (!failedSince && position >= bufferStart &&
            position <= bufferStart + static_cast<long long>(len)) {
            pos = static_cast<size_t>(position - bufferStart);
            clean = kUnknown;
            markSeen = false;
            return;
        }
        Reposition(position);
    }

    // One line through the text-mode reader, without its line end, cut at
    // its first zero byte.
    ReadResult ReadTextLine(std::string& line, int& error) {
        line.clear();
        if (markSeen) return ReadResult::End;
        bool any = false;
        bool plainLine = true;
        for (;;) {
            if (pos == len) {
                const FillResult r = Fill(error);
                if (r == FillResult::Error) return ReadResult::Error;
                if (r == FillResult::End) break;
            }
            if (clean < pos || clean > len) clean = Special(pos);
            const char* start = buffer.data() + pos;
            const size_t avail = len - pos;
            const char* lf = static_cast<const char*>(std::memchr(start, '\n', avail));
            const size_t segment = lf != nullptr ? static_cast<size_t>(lf - start) : avail;
            // Bytes known to hold neither mark nor zero need no look.
            const bool plain = pos + segment <= clean;
            plainLine = plainLine && plain;
            if (const void* mark = plain ? nullptr : std::memchr(start, kEndOfFileMark, segment)) {
                const size_t before = static_cast<size_t>(static_cast<const char*>(mark) - start);
                line.append(start, before);
                any = any || before > 0;
                markSeen = true;
                pos = len;
                break;
            }
            line.append(start, segment);
            if (lf != nullptr) {
                pos += segment + 1;
                any = true;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                break;
            }
            any = any || segment > 0;
            pos += segment;
        }
        if (!plainLine) CutAtZero(line);
        return any ? ReadResult::Line : ReadResult::End;
    }

    // One line of 16-bit little-endian units up to and including a line
    // feed, converted to code page 932 without its line end.
    ReadResult ReadUtf16Line(std::string& line, int& error) {
        line.clear();
        units.clear();
        bool complete = false;
        while (!complete) {
            if (len - pos < 2) {
                const FillResult r = Fill(error);
                if (r == FillResult::Error) {
                    if (units.empty()) return ReadResult::Error;
                    pendingError = error;  // the part read so far is a line
                    break;
                }
                if (r == FillResult::End) break;  // a final odd byte is no unit
                continue;
            }
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
            while (len - pos >= 2) {
                const char16_t unit = static_cast<char16_t>(bytes[pos] | (bytes[pos + 1] << 8));
                pos += 2;
                units.push_back(unit);
                if (unit == u'\n') {
                    complete = true;
                    break;
                }
            }
        }
        if (units.empty()) return ReadResult::End;
        size_t count = units.size();
        if (units[count - 1] == u'\n') {
            --count;
            if (count > 0 && units[count - 1] == u'\r') --count;
        }
        cp932::AppendFromUtf16(std::u16string_view(units.data(), count), line);
        CutAtZero(line);
        return ReadResult::Line;
    }

    // The reading step shared by every encoding: errors are reported once,
    // after which the file reads as ended.
    bool ReadLine(bool utf16, std::string& line) {
        line.clear();
        if (!source || failed) return false;
        if (pendingError != 0) {
            failed = true;
            throw FileException(path, pendingError);
        }
        int error = 0;
        const ReadResult r = utf16 ? ReadUtf16Line(line, error) : ReadTextLine(line, error);
        if (r == ReadResult::Error) {
            line.clear();
            failed = true;
            throw FileException(path, error);
        }
        return r == ReadResult::Line;
    }
};

UnicodeTextFile::UnicodeTextFile() : impl_(std::make_unique<Impl>()) {}
UnicodeTextFile::~UnicodeTextFile() = default;

bool UnicodeTextFile::Open(std::string_view cp932Path) {
    Close();
    std::FILE* file = platform::OpenForRead(cp932Path);
    if (file == nullptr) return false;
    Attach(std::make_unique<FileSource>(file), std::string(cp932Path));
    return true;
}

void UnicodeTextFile::Attach(std::unique_ptr<ByteSource> source, std::string cp932Path) {
    Close();
    impl_->source = std::move(source);
    impl_->path = std::move(cp932Path);
    if (impl_->source) impl_->bufferStart = impl_->source->Tell();
}

bool UnicodeTextFile::IsOpen() const { return impl_->source != nullptr; }

void UnicodeTextFile::Close() {
    impl_->source.reset();
    impl_->path.clear();
    impl_->Reset();
    IsUtf16 = false;
}

void UnicodeTextFile::DetectEncoding() {
    if (!IsOpen()) return;
    unsigned char head[2] = {0, 0};
    const long long start = impl_->Position();
    bool failed = false;
    impl_->ReadTextSample(head, sizeof head, failed);
    impl_->Rewind(start, failed);
    IsUtf16 = head[0] == 0xFF && head[1] == 0xFE;
    if (IsUtf16) impl_->Reposition(2);
}

bool UnicodeTextFile::ReadString(std::string& line) { return impl_->ReadLine(IsUtf16, line); }

size_t UnicodeTextFile::LinesAheadHint() const {
    const char* begin = impl_->buffer.data();
    const size_t ahead = impl_->len - impl_->pos;
    const size_t feeds =
        static_cast<size_t>(std::count(begin + impl_->pos, begin + impl_->len, '\n'));
    const long long size = impl_->source ? impl_->source->Size() : -1;
    const long long rest = size - impl_->Position();
    if (ahead == 0 || rest <= static_cast<long long>(ahead)) return feeds + 1;
    // The rest of the file read like the block ahead, with a margin: falling
    // short by one line would copy every line read so far. Room reserved and
    // never used costs address space only.
    const double lines =
        static_cast<double>(feeds) * static_cast<double>(rest) / static_cast<double>(ahead);
    const double guess = std::min(lines * 1.0625 + 16.0, static_cast<double>(rest) + 1.0);
    return static_cast<size_t>(guess) + 1;
}

void EncodedTextFile::DetectEncoding() {
    if (!IsOpen()) return;
    // The sample lives on the stack: no allocation that could fail. Zero
    // bytes after the data end the ESC scan and read as the cleared buffer
    // where a short sample is looked at past its end.
    unsigned char sample[kSampleSize + 2];
    const long long start = impl_->Position();
    bool failed = false;
    const size_t n = impl_->ReadTextSample(sample, kSampleSize, failed);
    sample[n] = 0;
    sample[n + 1] = 0;
    impl_->Rewind(start, failed);

    if (sample[0] == 0xFF && sample[1] == 0xFE) {
        // Past the mark in binary; a failed move leaves a file without lines.
        impl_->Reposition(2);
        IsUtf16 = true;
        Encoding = TextEncoding::Utf16Le;
        return;
    }
    IsUtf16 = false;
    // ESC before the first zero byte (sample[n] is one).
    const void* zero = std::memchr(sample, 0, n);
    const size_t text =
        zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - sample) : n;
    if (std::memchr(sample, 0x1B, text) != nullptr) {
        Encoding = TextEncoding::Jis;
        return;
    }

    // The walks may look up to two bytes past m; those lie inside the sample.
    const long m = static_cast<long>(n) - 3;
    auto continuation = [&](long p) { return (sample[p] & 0xC0) == 0x80; };
    bool utf8 = true;
    for (long p = 0; p < m;) {
        p = SkipAscii(sample, p, m);
        if (p >= m) break;
        const unsigned char b = sample[p];
        if (b < 0x80) {
            p += 1;
        } else if ((b & 0xE0) == 0xC0 && continuation(p + 1)) {
            p += 2;
        } else if ((b & 0xF0) == 0xE0 && continuation(p + 1) && continuation(p + 2)) {
            p += 3;
        } else {
            utf8 = false;
            break;
        }
    }
    if (utf8) {
        Encoding = TextEncoding::Utf8;
        return;
    }

    auto eucByte = [&](long p) { return sample[p] >= 0xA0; };
    bool euc = true;
    bool high = false;
    for (long p = 0; p < m;) {
        p = SkipAscii(sample, p, m);
        if (p >= m) break;
        const unsigned char b = sample[p];
        if (b < 0x80) {
            p += 1;
            continue;
        }
        high = true;
        if (b >= 0xA0) {
            p += 2;
        } else if (b == 0x8E && eucByte(p + 1)) {
            p += 2;
        } else if (b == 0x8F && eucByte(p + 1) && eucByte(p + 2)) {
            p += 3;
        } else {
            euc = false;
            break;
        }
    }
    Encoding = euc && high ? TextEncoding::EucJp : TextEncoding::ShiftJis;
}

bool EncodedTextFile::ReadString(std::string& line) {
    std::string (*convert)(std::string_view) = nullptr;
    switch (Encoding) {
        case TextEncoding::ShiftJis:
        case TextEncoding::Utf16Le: return UnicodeTextFile::ReadString(line);
        case TextEncoding::Jis: convert = ConvertJisLine; break;
        case TextEncoding::EucJp: convert = ConvertEucJpLine; break;
        case TextEncoding::Utf8:
            if (!impl_->ReadLine(false, line)) return false;
            // Read straight into line: plain ASCII is its own conversion
            // (and holds no zero byte, the line being cut there already).
            if (IsAscii(line)) return true;
            impl_->raw.clear();
            AppendUtf8Converted(line, impl_->units, impl_->raw);
            line.swap(impl_->raw);
            return true;
        default: line.clear(); return false;
    }
    std::string& raw = impl_->raw;
    if (!impl_->ReadLine(false, raw)) {
        line.clear();
        return false;
    }
    // A line that converts to nothing (only escape sequences, only four-byte
    // UTF-8) is an empty line, not the end of the file.
    line = convert(raw);
    return true;
}

namespace {

unsigned char ByteAt(std::string_view s, size_t i) {
    // Past the end reads as the zero that ends a C string.
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

void AppendCode(unsigned code, std::string& out) {
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

}  // namespace

std::string ConvertJisLine(std::string_view raw) {
    enum class State { Ascii, Roman, Kana, Kanji, Supplement };
    State state = State::Ascii;
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size();) {
        const unsigned char b = ByteAt(raw, i);
        if (b == 0x1B) {
            const unsigned char b1 = ByteAt(raw, i + 1);
            const unsigned char b2 = ByteAt(raw, i + 2);
            if (b1 == 0x28 && b2 == 0x42) state = State::Ascii;
            if (b1 == 0x28 && b2 == 0x4A) state = State::Roman;
            if (b1 == 0x28 && b2 == 0x49) state = State::Kana;
            if (b1 == 0x24 && b2 == 0x42) state = State::Kanji;
            if (b1 == 0x24 && b2 == 0x44) state = State::Supplement;
            i += 3;  // also for sequences not listed, which change nothing
            continue;
        }
        switch (state) {
            case State::Ascii:
            case State::Roman:
                out += static_cast<char>(b);
                i += 1;
                break;
            case State::Kana:
                out += static_cast<char>(b | 0x80);
                i += 1;
                break;
            case State::Kanji: {
                const unsigned code = cp932::JisToShiftJis(b * 256u + ByteAt(raw, i + 1));
                if (code == 0) return out;  // no Shift-JIS form: the line is cut here
                AppendCode(code, out);
                i += 2;
                break;
            }
            case State::Supplement:
                // JIS X 0212 has no code page 932 form: a full-width space each.
                out += "\x81\x40";
                i += 2;
                break;
        }
    }
    return out;
}

std::string ConvertEucJpLine(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size();) {
        const unsigned char b = ByteAt(raw, i);
        if (b < 0x7F) {
            out += static_cast<char>(b);
            i += 1;
        } else if (b >= 0xA0) {
            const unsigned code =
                cp932::JisToShiftJis((b & 0x7Fu) * 256u + (ByteAt(raw, i + 1) & 0x7Fu));
            if (code == 0) return out;  // no Shift-JIS form: the line is cut here
            AppendCode(code, out);
            i += 2;
        } else if (b == 0x8E) {
            if (i + 1 >= raw.size()) return out;
            out += raw[i + 1];  // half-width katakana
            i += 2;
        } else if (b == 0x8F) {
            out += "\x81\x40";  // JIS X 0212: a full-width space
            i += 3;
        } else {
            return out;
        }
    }
    return out;
}

namespace {

// Decodes into units (reused from line to line), converts them as a whole
// and appends the result up to its first zero byte.
void AppendUtf8Converted(std::string_view raw, std::u16string& units, std::string& out) {
    // At most one unit per byte: write into place, then trim.
    units.resize(raw.size());
    char16_t* u = units.data();
    for (size_t i = 0; i < raw.size();) {
        const unsigned char b = ByteAt(raw, i);
        if (b < 0x80) {
            *u++ = static_cast<char16_t>(b);
            i += 1;
        } else if ((b & 0xE0) == 0xC0) {
            *u++ = static_cast<char16_t>(((b & 0x1F) << 6) | (ByteAt(raw, i + 1) & 0x3F));
            i += 2;
        } else if ((b & 0xF0) == 0xE0) {
            *u++ = static_cast<char16_t>(((b & 0x0F) << 12) | ((ByteAt(raw, i + 1) & 0x3F) << 6) |
                                         (ByteAt(raw, i + 2) & 0x3F));
            i += 3;
        } else if ((b & 0xF1) == 0xF0) {
            i += 4;  // beyond 16 bits: dropped
        } else {
            i += 1;  // stray continuation or invalid lead byte
        }
    }
    const size_t start = out.size();
    cp932::AppendFromUtf16(std::u16string_view(units.data(), static_cast<size_t>(u - units.data())),
                           out);
    const size_t zero = out.find('\0', start);
    if (zero != std::string::npos) out.resize(zero);
}

}  // namespace

std::string ConvertUtf8Line(std::string_view raw) {
    // Always the whole way through UTF-16: this is the form the reader's
    // ASCII shortcut is tested against.
    std::u16string units;
    std::string out;
    AppendUtf8Converted(raw, units, out);
    return out;
}

}  // namespace pelmoraw
