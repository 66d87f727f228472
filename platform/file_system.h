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
// A file system name (UTF-8, or raw bytes that are not) as code page 932
// text to show. Control characters are written in caret form ("^J" for a
// line feed, "^[" for escape, "^?" for delete), so a name never splits a row
// of the listing or reaches a terminal as a command; such a name, like one
// with characters code page 932 lacks, does not lead back by ToNativePath.
[[nodiscard]] std::string FromNativePath(std::string_view nativePath);

// Unreadable: the path exists or may exist, but what it is cannot be read
// (no search permission on a folder on the way, a loop of symbolic links, a
// name too long).
enum class PathKind { Missing, File, Directory, Other, Unreadable };
// Follows symbolic links, as opening does. With error, the errno of a failed
// look-up (0 when it succeeded).
[[nodiscard]] PathKind GetPathKind(std::string_view cp932Path, int* error = nullptr);

// The real location of a path with every symbolic link resolved, as a file
// system name; empty with error set when it cannot be resolved.
[[nodiscard]] std::string RealPath(std::string_view cp932Path, int& error);

// Opens for binary reading; nullptr (errno set) on failure. Opening a
// directory fails.
[[nodiscard]] std::FILE* OpenForRead(std::string_view cp932Path);

// The reason given for a path that is no regular file (a pipe, a device).
inline constexpr const char* kNotRegular = "Not a regular file";

// Why a path cannot be read as a compared file, in the system's words
// (UTF-8): empty when it opens for reading and is a regular file. It is
// opened without waiting, so a named pipe cannot block, and closed at once.
[[nodiscard]] std::string FileReadProblem(const std::string& nativePath);
// Why a folder cannot be listed; empty when it can.
[[nodiscard]] std::string FolderReadProblem(const std::string& nativePath);

// dir + separator + name.
[[nodiscard]] std::string JoinPath(std::string_view dir, std::string_view name);

// The names in a directory, without "." and "..", sorted by their code page
// 932 bytes so a run is reproducible. False when the directory cannot be
// read, with the errno in error when given.
bool ListDirectory(std::string_view cp932Dir, std::vector<std::string>& cp932Names,
                   int* error = nullptr);

// Folder of the running executable as code page 932, ending in the separator.
[[nodiscard]] std::string ExecutableDirectory();

}  // namespace pelmoraw::platform
