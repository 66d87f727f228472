// File access by code page 932 path. The engine names files in code page 932;
// the file system here speaks UTF-8, so every path crosses this layer.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace pelmoraw::platform {

// The separator this platform forms child paths with.
inline constexpr char kPathSeparator = '/';

// Code page 932 path to the file system's name for it. A path built from
// names that ListDirectory returned finds the original file even where the
// name had no code page 932 form (and so shows "?").
[[nodiscard]] std::string ToNativePath(std::string_view cp932Path);
// A file system name (UTF-8, or raw bytes that are not) as code page 932.
[[nodiscard]] std::string FromNativePath(std::string_view nativePath);

enum class PathKind { Missing, File, Directory, Other };
// Follows symbolic links, as opening does.
[[nodiscard]] PathKind GetPathKind(std::string_view cp932Path);

// Opens for binary reading; nullptr (errno set) on failure. Opening a
// directory fails.
[[nodiscard]] std::FILE* OpenForRead(std::string_view cp932Path);

// dir + separator + name.
[[nodiscard]] std::string JoinPath(std::string_view dir, std::string_view name);

// The names in a directory, without "." and "..", sorted by their code page
// 932 bytes so a run is reproducible. False when the directory cannot be read.
bool ListDirectory(std::string_view cp932Dir, std::vector<std::string>& cp932Names);

// Folder of the running executable as code page 932, ending in the separator.
[[nodiscard]] std::string ExecutableDirectory();

}  // namespace pelmoraw::platform
