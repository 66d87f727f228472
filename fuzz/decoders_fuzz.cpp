// The per-line decoders on arbitrary lines: the first byte picks the decoder,
// the rest is the raw line. Each must stay within the room its size bound
// gives (the buffer is exactly that large, so a write past it is caught) and
// never leave a double-byte character cut at the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/text_convert.h"
#include "platform/codepage932.h"

namespace {

// Every character whole: a lead byte is followed by its trail byte.
bool EndsWhole(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) i += static_cast<size_t>(pelmoraw::cp932::CharWidthAt(text, i));
    return i == text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned decoder = data[0] % 4;
    std::string_view raw(reinterpret_cast<const char*>(data + 1), size - 1);
    // The reader hands lines over without their line end and without zero bytes.
    raw = raw.substr(0, raw.find_first_of(std::string_view("\0\n", 2)));
    pelmoraw::HiddenLog hidden;
    size_t room = 0, written = 0;
    std::unique_ptr<char[]> out;
    switch (decoder) {
        case 0:
            room = pelmoraw::MaxJisLineSize(raw.size());
            out = std::make_unique<char[]>(room);
            written = pelmoraw::ConvertJisLine(raw, out.get(), hidden);
            break;
        case 1:
            room = pelmoraw::MaxEucJpLineSize(raw.size());
            out = std::make_unique<char[]>(room);
            written = pelmoraw::ConvertEucJpLine(raw, out.get(), hidden);
            break;
        case 2: {
            room = pelmoraw::MaxUtf8LineSize(raw.size());
            out = std::make_unique<char[]>(room);
            std::u16string units;
            written = pelmoraw::ConvertUtf8Line(raw, out.get(), units, hidden);
            break;
        }
        default: {
            std::u16string units(raw.size() / 2, u'\0');
            for (size_t i = 0; i < units.size(); ++i)
                units[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                                 static_cast<unsigned char>(raw[2 * i + 1]) << 8);
            room = pelmoraw::MaxUtf16LineSize(units.size());
            out = std::make_unique<char[]>(room);
            written = pelmoraw::ConvertUtf16Line(units, out.get(), hidden);
            break;
        }
    }
    if (written > room) std::abort();
    if (decoder != 3 && !EndsWhole(std::string_view(out.get(), written))) std::abort();
    return 0;
}
