#include "engine/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/text_scan.h"

namespace pelmoraw {

TextSample TextModeSample(std::string_view data, unsigned char* out, size_t max) {
    TextSample sample;
    size_t pos = 0;
    size_t& n = sample.size;
    // No line looks past the sample's reach: the first end mark there is
    // found once.
    const size_t reach = std::min(data.size(), TextModeReach(max));
    const void* markHit = reach != 0 ? std::memchr(data.data(), kEndOfFileMark, reach) : nullptr;
    const size_t markAt = markHit != nullptr
                              ? static_cast<size_t>(static_cast<const char*>(markHit) - data.data())
                              : SIZE_MAX;
    while (n < max) {
        if (pos == data.size()) {
            sample.ranOut = true;
            break;
        }
        // Plain bytes up to the next CR or end mark go in one copy.
        const char* start = data.data() + pos;
        const size_t avail = std::min(data.size() - pos, max - n);
        const void* cr = std::memchr(start, '\r', avail);
        const size_t plain =
            cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - start) : avail;
        // No mark lies before pos: the copy would have stopped there.
        const bool mark = markAt - pos < plain;
        const size_t copy = mark ? markAt - pos : plain;
        std::memcpy(out + n, start, copy);
        n += copy;
        pos += copy;
        if (mark) break;
        if (cr == nullptr) continue;
        if (pos + 1 < data.size() && data[pos + 1] == '\n') {
            pos += 2;
            out[n++] = '\n';
        } else {
            out[n++] = '\r';
            ++pos;
        }
    }
    return sample;
}

namespace {

// Walks the first m bytes of a sample as a multi-byte encoding: a byte below
// 0x80 is a character of its own (whole words of them are stepped over at
// once), any other starts a character whose length character() gives, 0
// where the bytes break the encoding. False at the first break.
template <class CharacterLength>
bool WalksAs(const unsigned char* sample, size_t m, CharacterLength character) {
    const char* s = reinterpret_cast<const char*>(sample);
    for (size_t p = 0; p < m;) {
        p = SkipAsciiWords(s, p, m);
        if (p >= m) break;
        if (sample[p] < 0x80) {
            p += 1;
            continue;
        }
        const size_t length = character(p);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

}  // namespace

TextEncoding DetectSampleEncoding(const unsigned char* sample, size_t n) {
    if (n >= 2 && sample[0] == 0xFF && sample[1] == 0xFE) return TextEncoding::Utf16Le;
    // ESC before the first zero byte.
    const void* zero = std::memchr(sample, 0, n);
    const size_t text =
        zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - sample) : n;
    if (std::memchr(sample, 0x1B, text) != nullptr) return TextEncoding::Jis;

    // Both walks go over the first n - 3 bytes and may look up to two bytes
    // past that end, which lie inside the sample.
    const size_t m = n > 3 ? n - 3 : 0;
    auto continuation = [&](size_t p) { return (sample[p] & 0xC0) == 0x80; };
    const bool utf8 = WalksAs(sample, m, [&](size_t p) -> size_t {
        const unsigned char b = sample[p];
        if ((b & 0xE0) == 0xC0 && continuation(p + 1)) return 2;
        if ((b & 0xF0) == 0xE0 && continuation(p + 1) && continuation(p + 2)) return 3;
        return 0;
    });
    if (utf8) return TextEncoding::Utf8;

    auto eucByte = [&](size_t p) { return sample[p] >= 0xA0; };
    bool high = false;
    const bool euc = WalksAs(sample, m, [&](size_t p) -> size_t {
        high = true;
        const unsigned char b = sample[p];
        if (b >= 0xA0) return 2;
        if (b == 0x8E && eucByte(p + 1)) return 2;
        if (b == 0x8F && eucByte(p + 1) && eucByte(p + 2)) return 3;
        return 0;
    });
    if (!euc) return TextEncoding::ShiftJis;
    return high ? TextEncoding::EucJp : TextEncoding::ShiftJis;
}

}  // namespace pelmoraw
