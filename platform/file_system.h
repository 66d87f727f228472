// File access by code page 932 path. The engine names files in code page 932;
// the file system here speaks UTF-8, so every path crosses this layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelmoraw::platform {

// The separator this platform forms child paths with.
inline constexpr char kPathSeparator = '/';

// Code page 932 path to the file system's name for it: the plain conversion
// (the program's own folder excepted, whose name is known for the whole
// run). A name that does not convert back is reached through a FilePath
// that carries its native form.
[[nodiscard]] std::string ToNativePath(std::string_view cp932Path);
// A file system name (UTF-8, or raw bytes that are not) as code page 932
// text to show. Control characters are written in caret form ("^J" for a
// line feed, "^[" for escape, "^?" for delete), so a name never splits a row
// of the listing or reaches a terminal as a command; such a name, like one
// with characters code page 932 lacks, does not lead back by ToNativePath.
[[nodiscard]] std::string FromNativePath(std::string_view nativePath);

// A path twice: as it is shown (code page 932) and as the file system names
// it. Made from a shown path alone, the native form is its plain
// conversion; paths formed from listed names keep the listing's own bytes,
// so a name that shows as "?" or in caret form still opens its own file,
// also where two names show alike.
struct FilePath {
    FilePath() = default;
    // Implicit: a shown path alone is a path.
    FilePath(std::string shownPath);
    FilePath(std::string_view shownPath) : FilePath(std::string(shownPath)) {}
    FilePath(const char* shownPath) : FilePath(std::string(shownPath)) {}
    FilePath(std::string shownPath, std::string nativePath)
        : shown(std::move(shownPath)), native(std::move(nativePath)) {}
    // A path the user named on the file system (a command line operand).
    [[nodiscard]] static FilePath FromNative(std::string nativePath);

    std::string shown;
    std::string native;

    [[nodiscard]] bool operator==(const FilePath&) const = default;
};

// A file system name made absolute against the current folder, "." and ".."
// taken out as written; the bytes of every name kept.
[[nodiscard]] std::string AbsoluteNativePath(const std::string& nativePath);

// Unreadable: the path exists or may exist, but what it is cannot be read
// (no search permission on a folder on the way, a loop of symbolic links, a
// name too long).
enum class PathKind { Missing, File, Directory, Other, Unreadable };
// Follows symbolic links, as opening does. With error, the errno of a failed
// look-up (0 when it succeeded).
[[nodiscard]] PathKind GetPathKind(const FilePath& path, int* error = nullptr);

// What a path leads to, symbolic links followed: two paths lead to the same
// file or folder exactly when their identities are equal, however they are
// spelt (links, bind mounts). Found with one look-up of the path.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    [[nodiscard]] bool operator==(const FileIdentity&) const = default;
};
// False with error set (an errno) when the path cannot be looked up.
[[nodiscard]] bool IdentifyPath(const FilePath& path, FileIdentity& identity, int& error);

// Why a folder cannot be listed: the errno of opening it, 0 when it can be.
[[nodiscard]] int FolderReadError(const std::string& nativePath);

// dir + separator + name.
[[nodiscard]] std::string JoinPath(std::string_view dir, std::string_view name);

// One name of a directory listing: as shown, and the file system's bytes.
struct DirEntry {
    std::string name;
    std::string native;
    // What the listing itself says the entry is, so most entries need no
    // look-up of their own: a regular file, a folder or another special
    // file as GetPathKind would find it. Empty where only a look-up can tell
    // (a symbolic link, a file system that gives no types, a folder that can
    // be read but not searched, where a look-up fails).
    std::optional<PathKind> kind;
};
// dir's child named by entry, both forms.
[[nodiscard]] FilePath JoinPath(const FilePath& dir, const DirEntry& entry);

// The entries of a directory, without "." and "..", sorted by their shown
// (code page 932) bytes so a run is reproducible; names that show alike
// follow their native bytes. False when the directory cannot be read, with
// the errno in error when given.
bool ListDirectory(const FilePath& dir, std::vector<DirEntry>& entries, int* error = nullptr);

// Folder of the running executable as code page 932, ending in the separator.
[[nodiscard]] std::string ExecutableDirectory();

}  // namespace pelmoraw::platform
