// A whole text file on arbitrary bytes: encoding detection from the sample,
// then every line through the detected decoder, as a compared file is read.
// The reading must end, with at most one line per byte and no read error.
// (A decoded line may hold any byte: the UTF-8 decoding does not examine
// continuation bytes, so C0 4A is a line feed.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/text_encoding.h"
#include "engine/text_file.h"
#include "platform/file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The sample alone, as detection sees it.
    auto sample = std::make_unique<unsigned char[]>(pelmoraw::kEncodingSampleSize + 2);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const pelmoraw::TextSample got =
        pelmoraw::TextModeSample(bytes, sample.get(), pelmoraw::kEncodingSampleSize);
    if (got.size > pelmoraw::kEncodingSampleSize) std::abort();
    sample[got.size] = sample[got.size + 1] = 0;
    (void)pelmoraw::DetectSampleEncoding(sample.get(), got.size);

    // The reader over the same bytes.
    pelmoraw::platform::FileBytes file;
    file.data = std::make_unique<char[]>(size ? size : 1);
    if (size) std::memcpy(file.data.get(), data, size);
    file.size = size;
    pelmoraw::EncodedTextFile reader;
    reader.Attach(std::move(file), "fuzz.txt");
    reader.DetectEncoding();
    std::string_view line;
    size_t lines = 0;
    try {
        while (reader.ReadLine(line))
            if (++lines > size + 1) std::abort();  // a line per byte at most, and the last
    } catch (const pelmoraw::FileException&) {
        std::abort();  // bytes in memory never fail to read
    }
    return 0;
}
