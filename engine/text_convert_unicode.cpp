#include <cstring>
#include <string>
#include <string_view>

#include "engine/side_load.h"
#include "engine/text_convert.h"
#include "platform/codepage932.h"

namespace pelmoraw {

namespace {

// Past the end reads as the zero that ends a C string.
unsigned char ByteAt(std::string_view s, size_t i) {
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

// Converts units as a whole and cuts the result at its first zero byte.
size_t ConvertUnits(std::u16string_view units, char* out, HiddenBytes& hidden) {
    bool inexact = false;
    size_t n = cp932::ConvertFromUtf16(units, out, inexact);
    if (inexact) hidden |= kHiddenUnmappable;
    if (const void* zero = std::memchr(out, 0, n)) {
        n = static_cast<size_t>(static_cast<const char*>(zero) - out);
        hidden |= kHiddenZeroByte;
    }
    return n;
}

}  // namespace

size_t ConvertUtf8Line(std::string_view raw, char* out, std::u16string& units,
                       HiddenBytes& hidden) {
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
            hidden |= kHiddenUnmappable;
        } else {
            i += 1;  // stray continuation or invalid lead byte
            hidden |= kHiddenUnmappable;
        }
    }
    return ConvertUnits(std::u16string_view(units.data(), static_cast<size_t>(u - units.data())),
                        out, hidden);
}

size_t ConvertUtf16Line(std::u16string_view units, char* out, HiddenBytes& hidden) {
    return ConvertUnits(units, out, hidden);
}

}  // namespace pelmoraw
