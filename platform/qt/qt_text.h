// Texts crossing between the engine (code page 932 bytes), the UTF-8
// literals of the tables and the Qt user interface.
#pragma once

#include <QString>
#include <QUrl>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace pelmoraw {

[[nodiscard]] QString FromCp932(std::string_view bytes);
[[nodiscard]] std::string ToCp932(const QString& text);
[[nodiscard]] inline QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A local file path as the engine names it, and back.
[[nodiscard]] std::string PathToCp932(const QString& path);
[[nodiscard]] QString PathFromCp932(std::string_view cp932Path);
// The file system's own name for a local path (what saving is given).
[[nodiscard]] std::string PathToNative(const QString& path);

// A path Qt hands over (a chosen file, a typed text) with the file system's
// name for it, shown in code page 932.
[[nodiscard]] platform::FilePath FilePathOf(const QString& path);
// A path as Qt shows and opens it: the file system's name, decoded (a name
// that is no valid UTF-8 cannot come back from this).
[[nodiscard]] QString QtPath(const platform::FilePath& path);
// The file system's own bytes of a local file's URL (a drop), a name that is
// no valid UTF-8 included.
[[nodiscard]] std::string NativeLocalPath(const QUrl& url);

}  // namespace pelmoraw
