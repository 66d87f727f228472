// Texts crossing between the engine (code page 932 bytes), the UTF-8
// literals of the tables and the Qt user interface.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace pelmoraw {

[[nodiscard]] QString FromCp932(std::string_view bytes);
[[nodiscard]] std::string ToCp932(const QString& text);
[[nodiscard]] inline QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A local file path as the engine names it, and back.
[[nodiscard]] std::string PathToCp932(const QString& path);
[[nodiscard]] QString PathFromCp932(std::string_view cp932Path);
// The file system's own name for a local path (what saving is given).
[[nodiscard]] std::string PathToNative(const QString& path);

}  // namespace pelmoraw
