#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/codepage932.h"

namespace pelmoraw::platform {

namespace {

// The program's folder, found once. Its shown form is the one name that may
// not lead back by the plain conversion and still must be reached all run
// long: the settings file and the help files sit there.
struct ProgramFolder {
    std::string shown;   // ends in the separator
    std::string native;  // without the separator; empty when shown converts back
};

const ProgramFolder& Program() {
    static const ProgramFolder folder = [] {
        std::string buffer(4096, '\0');
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return ProgramFolder{"./", {}};
        buffer.resize(static_cast<size_t>(n));
        const size_t slash = buffer.rfind('/');
        buffer.resize(slash == std::string::npos ? 0 : slash);
        if (buffer.empty()) return ProgramFolder{"/", {}};
        std::string shown = FromNativePath(buffer);
        const bool lossy = cp932::ToUtf8(shown) != buffer;
        return ProgramFolder{shown + kPathSeparator, lossy ? buffer : std::string()};
    }();
    return folder;
}

}  // namespace

std::string ToNativePath(std::string_view cp932Path) {
    const ProgramFolder& program = Program();
    if (!program.native.empty()) {
        // The folder itself, or a path below it.
        const std::string_view folder =
            std::string_view(program.shown).substr(0, program.shown.size() - 1);
        if (cp932Path == folder) return program.native;
        if (cp932Path.starts_with(program.shown))
            return program.native + kPathSeparator +
                   cp932::ToUtf8(cp932Path.substr(program.shown.size()));
    }
    return cp932::ToUtf8(cp932Path);
}

FilePath::FilePath(std::string shownPath)
    : shown(std::move(shownPath)), native(ToNativePath(shown)) {}

FilePath FilePath::FromNative(std::string nativePath) {
    std::string shownPath = FromNativePath(nativePath);
    return FilePath(std::move(shownPath), std::move(nativePath));
}

std::string AbsoluteNativePath(const std::string& nativePath) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(nativePath, ec);
    return ec ? nativePath : p.lexically_normal().string();
}

std::string FromNativePath(std::string_view nativePath) {
    std::string text = cp932::FromUtf8(nativePath);
    // Control bytes are never trail bytes, so each stands for itself.
    auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    if (std::none_of(text.begin(), text.end(), isControl)) return text;
    std::string shown;
    shown.reserve(text.size() + 8);
    for (char c : text) {
        if (isControl(c)) {
            shown += '^';
            shown += static_cast<char>(c ^ 0x40);
        } else {
            shown += c;
        }
    }
    return shown;
}

PathKind GetPathKind(const FilePath& path, int* error) {
    struct stat st {};
    if (error) *error = 0;
    if (::stat(path.native.c_str(), &st) != 0) {
        if (error) *error = errno;
        // A dangling link or a file name under a file is simply not there.
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unreadable;
    }
    if (S_ISREG(st.st_mode)) return PathKind::File;
    if (S_ISDIR(st.st_mode)) return PathKind::Directory;
    return PathKind::Other;
}

int FolderReadError(const std::string& nativePath) {
    DIR* dir = ::opendir(nativePath.c_str());
    if (dir == nullptr) return errno;
    ::closedir(dir);
    return 0;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string path(dir);
    // 0x2F is never a trail byte, so a final '/' is always a separator.
    if (path.empty() || path.back() != kPathSeparator) path += kPathSeparator;
    path += name;
    return path;
}

bool IdentifyPath(const FilePath& path, FileIdentity& identity, int& error) {
    struct stat st {};
    error = 0;
    if (::stat(path.native.c_str(), &st) != 0) {
        error = errno;
        return false;
    }
    identity = FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return true;
}

FilePath JoinPath(const FilePath& dir, const DirEntry& entry) {
    return FilePath(JoinPath(dir.shown, entry.name), JoinPath(dir.native, entry.native));
}

namespace {

// An entry's type from the listing, as a look-up that follows links would
// find it; a link and an unknown type need that look-up.
std::optional<PathKind> KindOfListed(unsigned char type) {
    switch (type) {
        case DT_REG: return PathKind::File;
        case DT_DIR: return PathKind::Directory;
        case DT_FIFO:
        case DT_CHR:
        case DT_BLK:
        case DT_SOCK: return PathKind::Other;
        default: return std::nullopt;
    }
}

}  // namespace

bool ListDirectory(const FilePath& dir, std::vector<DirEntry>& entries, int* error) {
    entries.clear();
    if (error) *error = 0;
    DIR* stream = ::opendir(dir.native.c_str());
    if (stream == nullptr) {
        if (error) *error = errno;
        return false;
    }
    // In a folder that cannot be searched a look-up of an entry fails
    // whatever the listing says it is. Asked of the open folder, so the path
    // is not walked again (which made a deep tree cost the square of its
    // depth): "." is found only in a folder that can be searched.
    const bool searchable = ::faccessat(::dirfd(stream), ".", X_OK, 0) == 0;
    std::vector<DirEntry> found;
    errno = 0;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            found.push_back(DirEntry{FromNativePath(name), std::string(name),
                                     searchable ? KindOfListed(entry->d_type) : std::nullopt});
        errno = 0;
    }
    // A listing cut short is no listing: the names seen would pass for all.
    const int readError = errno;
    ::closedir(stream);
    if (readError != 0) {
        if (error) *error = readError;
        return false;
    }
    // std::string compares as unsigned bytes, the code page 932 order wanted.
    std::sort(found.begin(), found.end(), [](const DirEntry& a, const DirEntry& b) {
        return a.name != b.name ? a.name < b.name : a.native < b.native;
    });
    entries = std::move(found);
    return true;
}

std::string ExecutableDirectory() { return Program().shown; }

}  // namespace pelmoraw::platform
