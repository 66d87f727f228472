// The per-line conversions to code page 932. Each writes into out, which
// must hold the room its Max...Size gives for the raw line, returns the bytes
// written and notes in hidden, in the line the caller started there, what
// the result does not show. Raw lines come without their line end and hold
// no zero byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/hidden_bytes.h"

namespace pelmoraw {

// ISO-2022-JP; the shift state starts as ASCII on every line.
[[nodiscard]] constexpr size_t MaxJisLineSize(size_t raw) { return raw + 1; }
size_t ConvertJisLine(std::string_view raw, char* out, HiddenLog& hidden);

// EUC-JP.
[[nodiscard]] constexpr size_t MaxEucJpLineSize(size_t raw) { return raw + 1; }
size_t ConvertEucJpLine(std::string_view raw, char* out, HiddenLog& hidden);

// UTF-8, decoded to UTF-16 units (units is scratch, reused between lines)
// and converted as a whole; the result ends at its first zero byte.
[[nodiscard]] constexpr size_t MaxUtf8LineSize(size_t raw) { return 2 * raw; }
size_t ConvertUtf8Line(std::string_view raw, char* out, std::u16string& units, HiddenLog& hidden);

// UTF-16 units, converted as a whole; the result ends at its first zero byte.
[[nodiscard]] constexpr size_t MaxUtf16LineSize(size_t units) { return 2 * units; }
size_t ConvertUtf16Line(std::u16string_view units, char* out, HiddenLog& hidden);

}  // namespace pelmoraw
