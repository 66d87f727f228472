#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/codepage932.h"

namespace pelmoraw::platform {

namespace {

// Names whose code page 932 form does not lead back to them (not UTF-8, or
// characters code page 932 lacks): code page 932 path -> native path. Filled
// by ListDirectory so that what it returned can be opened again.
class LossyNames {
  public:
    void Remember(std::string cp932Path, std::string nativePath) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The first name wins when two native names share one code page 932
        // form, so repeated listings resolve the same way.
        map_.emplace(std::move(cp932Path), std::move(nativePath));
    }

    // The native form of the longest remembered prefix that ends on a
    // separator boundary, and the length of that prefix; 0 when none.
    size_t Lookup(std::string_view cp932Path, std::string& nativePrefix) const {
        std::lock_guard<std::mutex> lock(mutex_);
        if (map_.empty()) return 0;
        size_t end = cp932Path.size();
        for (;;) {
            auto it = map_.find(std::string(cp932Path.substr(0, end)));
            if (it != map_.end()) {
                nativePrefix = it->second;
                return end;
            }
            const size_t sep = cp932Path.rfind(kPathSeparator, end == 0 ? 0 : end - 1);
            if (sep == std::string_view::npos || sep == 0) return 0;
            end = sep;
        }
    }

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> map_;
};

LossyNames& Registry() {
    static LossyNames registry;
    return registry;
}

// Remembers nativePath when its code page 932 form does not convert back.
std::string ToCp932Remembering(const std::string& nativePath) {
    std::string cp932Path = FromNativePath(nativePath);
    if (cp932::ToUtf8(cp932Path) != nativePath) Registry().Remember(cp932Path, nativePath);
    return cp932Path;
}

}  // namespace

std::string ToNativePath(std::string_view cp932Path) {
    std::string native;
    const size_t matched = Registry().Lookup(cp932Path, native);
    if (matched == 0) return cp932::ToUtf8(cp932Path);
    native += cp932::ToUtf8(cp932Path.substr(matched));
    return native;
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

PathKind GetPathKind(std::string_view cp932Path, int* error) {
    struct stat st {};
    if (error) *error = 0;
    if (::stat(ToNativePath(cp932Path).c_str(), &st) != 0) {
        if (error) *error = errno;
        // A dangling link or a file name under a file is simply not there.
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unreadable;
    }
    if (S_ISREG(st.st_mode)) return PathKind::File;
    if (S_ISDIR(st.st_mode)) return PathKind::Directory;
    return PathKind::Other;
}

std::FILE* OpenForRead(std::string_view cp932Path) {
    std::FILE* file = std::fopen(ToNativePath(cp932Path).c_str(), "rb");
    if (file == nullptr) return nullptr;
    // Reading a directory stream "succeeds" here; callers expect a failure.
    struct stat st {};
    if (::fstat(::fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

std::string FileReadProblem(const std::string& nativePath) {
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    const int error = ::fstat(fd, &st) != 0 ? errno : 0;
    ::close(fd);
    if (error) return std::strerror(error);
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode)) return kNotRegular;
    return {};
}

std::string FolderReadProblem(const std::string& nativePath) {
    DIR* dir = ::opendir(nativePath.c_str());
    if (dir == nullptr) return std::strerror(errno);
    ::closedir(dir);
    return {};
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string path(dir);
    // 0x2F is never a trail byte, so a final '/' is always a separator.
    if (path.empty() || path.back() != kPathSeparator) path += kPathSeparator;
    path += name;
    return path;
}

std::string RealPath(std::string_view cp932Path, int& error) {
    error = 0;
    char* resolved = ::realpath(ToNativePath(cp932Path).c_str(), nullptr);
    if (!resolved) {
        error = errno;
        return {};
    }
    std::string out(resolved);
    std::free(resolved);
    return out;
}

bool ListDirectory(std::string_view cp932Dir, std::vector<std::string>& cp932Names, int* error) {
    cp932Names.clear();
    if (error) *error = 0;
    const std::string nativeDir = ToNativePath(cp932Dir);
    DIR* dir = ::opendir(nativeDir.c_str());
    if (dir == nullptr) {
        if (error) *error = errno;
        return false;
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string cp932Name = FromNativePath(name);
        if (cp932::ToUtf8(cp932Name) != name) {
            Registry().Remember(JoinPath(cp932Dir, cp932Name),
                                JoinPath(nativeDir, std::string(name)));
        }
        names.push_back(std::move(cp932Name));
        errno = 0;
    }
    // A listing cut short is no listing: the names seen would pass for all.
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
        if (error) *error = readError;
        return false;
    }
    // std::string compares as unsigned bytes, the code page 932 order wanted.
    std::sort(names.begin(), names.end());
    cp932Names = std::move(names);
    return true;
}

std::string ExecutableDirectory() {
    std::string buffer(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return "./";
    buffer.resize(static_cast<size_t>(n));
    const size_t slash = buffer.rfind('/');
    buffer.resize(slash == std::string::npos ? 0 : slash);
    if (buffer.empty()) return "/";
    std::string dir = ToCp932Remembering(buffer);
    dir += kPathSeparator;
    return dir;
}

}  // namespace pelmoraw::platform
