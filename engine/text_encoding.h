// The encodings a text file may be in, and how the reader tells them apart
// from a sample of the file's beginning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pelmoraw {

enum class TextEncoding : int { ShiftJis = 0, Utf16Le = 1, Jis = 2, EucJp = 3, Utf8 = 4 };

// Bytes the detection examines, after text-mode translation.
inline constexpr size_t kEncodingSampleSize = 10240;
// The text-mode end-of-file mark.
inline constexpr char kEndOfFileMark = 0x1A;

struct TextSample {
    size_t size = 0;
    // The data ran out before max bytes or an end mark: a sample of data
    // that was cut short by a read error is not the file's sample.
    bool ranOut = false;
};

// The bytes of data a text-mode sample of max bytes can take at most: a
// byte of the sample takes at most two of data (CR LF).
[[nodiscard]] constexpr size_t TextModeReach(size_t max) {
    return max < SIZE_MAX / 2 ? 2 * max : SIZE_MAX;
}

// Up to max bytes of data as the text-mode reader delivers them (CR LF
// becomes LF, a lone CR stays, the end-of-file mark ends the data), into out.
TextSample TextModeSample(std::string_view data, unsigned char* out, size_t max);

// The encoding of a text-mode sample of n bytes: byte-order mark FF FE,
// then ESC before the first zero byte (JIS), then the UTF-8 and EUC-JP
// walks; Shift-JIS when nothing fits. sample[n] and sample[n + 1] must be
// readable and zero.
[[nodiscard]] TextEncoding DetectSampleEncoding(const unsigned char* sample, size_t n);

}  // namespace pelmoraw
