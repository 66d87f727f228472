#include <cstring>
#include <string>
#include <string_view>

#include "engine/hidden_bytes.h"
#include "engine/text_convert.h"
#include "platform/codepage932.h"

namespace pelmoraw {

namespace {

// Past the end reads as the zero that ends a C string.
unsigned char ByteAt(std::string_view s, size_t i) {
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The conversion of a line that hides something, one character at a time:
// the same bytes as converting its units as a whole and cutting the result
// at its first zero byte, with each hidden character noted where it stands.
// A high surrogate waits for the unit after it, which may make it a pair.
class NotingConverter {
  public:
    NotingConverter(char* out, HiddenLog& hidden) : out_(out), p_(out), hidden_(hidden) {}

    // A zero unit ends what the line shows.
    [[nodiscard]] bool Ended() const { return ended_; }

    void Unit(char16_t u) {
        if (held_ != 0) {
            const char16_t high = held_;
            held_ = 0;
            if (IsLowSurrogate(u)) {
                const char16_t pair[] = {high, u};
                Write(std::u16string_view(pair, 2),
                      0x10000 + ((uint32_t{high} - 0xD800) << 10) + (u - 0xDC00));
                return;
            }
            Write(std::u16string_view(&high, 1), high);
        }
        if (u == 0) {
            ended_ = true;
            hidden_.NoteAtEnd(kHiddenZeroByte, 0);
        } else if (IsHighSurrogate(u)) {
            held_ = u;
        } else {
            Write(std::u16string_view(&u, 1), u);
        }
    }
    // Bytes that give no unit (a high surrogate held stays held: the whole
    // conversion sees the units side by side).
    void Dropped(std::string_view bytes) {
        for (unsigned char b : bytes) hidden_.Note(kHiddenUnmappable, Shown(), kHiddenByte + b);
    }
    // What follows a zero unit.
    void AfterEnd(uint32_t what) { hidden_.NoteAtEnd(kHiddenZeroByte, what); }

    size_t Finish() {
        if (held_ != 0 && !ended_) {
            const char16_t high = held_;
            Write(std::u16string_view(&high, 1), high);
        }
        return static_cast<size_t>(p_ - out_);
    }

  private:
    [[nodiscard]] std::string_view Shown() const {
        return std::string_view(out_, static_cast<size_t>(p_ - out_));
    }
    void Write(std::u16string_view units, uint32_t codePoint) {
        bool inexact = false;
        const std::string_view before = Shown();
        p_ += cp932::ConvertFromUtf16(units, p_, inexact);
        if (inexact) hidden_.Note(kHiddenUnmappable, before, codePoint);
    }

    char* out_;
    char* p_;
    HiddenLog& hidden_;
    char16_t held_ = 0;
    bool ended_ = false;
};

// UTF-8 as the line decoder reads it: the unit of the sequence at i, or
// none for a sequence that is dropped; gives the bytes the sequence takes.
struct Decoded {
    size_t size;
    bool dropped;
    char16_t unit;
};
Decoded DecodeAt(std::string_view raw, size_t i) {
    const unsigned char b = ByteAt(raw, i);
    if (b < 0x80) return {1, false, static_cast<char16_t>(b)};
    if ((b & 0xE0) == 0xC0)
        return {2, false, static_cast<char16_t>(((b & 0x1F) << 6) | (ByteAt(raw, i + 1) & 0x3F))};
    if ((b & 0xF0) == 0xE0)
        return {3, false,
                static_cast<char16_t>(((b & 0x0F) << 12) | ((ByteAt(raw, i + 1) & 0x3F) << 6) |
                                      (ByteAt(raw, i + 2) & 0x3F))};
    if ((b & 0xF1) == 0xF0) return {4, true, 0};  // beyond 16 bits: dropped
    return {1, true, 0};                          // stray continuation or invalid lead byte
}

size_t ConvertUtf8Noting(std::string_view raw, char* out, HiddenLog& hidden) {
    NotingConverter convert(out, hidden);
    for (size_t i = 0; i < raw.size();) {
        const Decoded d = DecodeAt(raw, i);
        const std::string_view bytes = raw.substr(i, d.size);
        i += d.size;
        if (convert.Ended()) {
            for (unsigned char b : bytes) convert.AfterEnd(kHiddenByte + b);
        } else if (d.dropped) {
            convert.Dropped(bytes);
        } else {
            convert.Unit(d.unit);
        }
    }
    return convert.Finish();
}

}  // namespace

size_t ConvertUtf8Line(std::string_view raw, char* out, std::u16string& units, HiddenLog& hidden) {
    // At most one unit per byte: write into place, then trim.
    units.resize(raw.size());
    char16_t* u = units.data();
    bool dropped = false;
    // DecodeAt, spelt out: this loop runs for every byte of a UTF-8 file.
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
        } else {
            const Decoded d = DecodeAt(raw, i);
            i += d.size;
            dropped = true;
        }
    }
    bool inexact = false;
    const size_t n = cp932::ConvertFromUtf16(
        std::u16string_view(units.data(), static_cast<size_t>(u - units.data())), out, inexact);
    // Most lines hide nothing; the others are converted again, noting what.
    if (!dropped && !inexact && std::memchr(out, 0, n) == nullptr) return n;
    return ConvertUtf8Noting(raw, out, hidden);
}

size_t ConvertUtf16Line(std::u16string_view units, char* out, HiddenLog& hidden) {
    bool inexact = false;
    const size_t n = cp932::ConvertFromUtf16(units, out, inexact);
    if (!inexact && std::memchr(out, 0, n) == nullptr) return n;
    NotingConverter convert(out, hidden);
    for (char16_t unit : units) {
        if (convert.Ended())
            convert.AfterEnd(unit);
        else
            convert.Unit(unit);
    }
    return convert.Finish();
}

}  // namespace pelmoraw
