#include "platform/native_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace pelmoraw::platform {

namespace {

// Link can only come out of an lstat result; stat has already followed the link.
EntryKind KindOf(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return EntryKind::Link;
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
    return EntryKind::Other;
}

bool IsAllDigits(const char* s) {
    if (*s == '\0') return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

// Works on the text alone: "/a/b/" gives "/a", "/a" gives "/" and "a" gives ".". Both "/" and "."
// give themselves, which is how FreeBytes knows that it has run out of parents.
std::string ParentFolder(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // One write may take fewer bytes than asked, so the loop goes on from where it stopped. A
        // signal before any byte was written is a retry, not a failure.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// One piece of a copy: small enough that the window answers between two,
// large enough that a file goes in few.
constexpr size_t kCopyPieceBytes = size_t{1} << 20;
constexpr size_t kCopyBufferBytes = 64 * 1024;

}  // namespace

EntryKind GetEntryKind(const std::string& path) {
    struct stat st {};
    // Every lstat failure counts as Missing, not just an absent name.
    if (::lstat(path.c_str(), &st) != 0) return EntryKind::Missing;
    return KindOf(st);
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
    entries.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        entries.push_back(FolderEntry{name, GetEntryKind(base + name)});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

FileCopy::FileCopy(const std::string& source, const std::string& destination)
    : destination_(destination) {
    Start(source);
}

void FileCopy::Start(const std::string& source) {
    const std::string& destination = destination_;
    // Asked before opening, so a pipe or a device is never opened at all.
    struct stat sourceStat {};
    if (::stat(source.c_str(), &sourceStat) != 0 || S_ISDIR(sourceStat.st_mode))
        return Stop(CopyStatus::SourceFailed);
    if (!S_ISREG(sourceStat.st_mode)) return Stop(CopyStatus::NotRegular);
    // Without waiting all the same, in case the name changed in between.
    in_ = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in_ < 0 || ::fstat(in_, &sourceStat) != 0) return Stop(CopyStatus::SourceFailed);
    if (!S_ISREG(sourceStat.st_mode))
        return Stop(S_ISDIR(sourceStat.st_mode) ? CopyStatus::SourceFailed
                                                : CopyStatus::NotRegular);
    struct stat destinationStat {};
    if (::stat(destination.c_str(), &destinationStat) == 0 &&
        destinationStat.st_dev == sourceStat.st_dev && destinationStat.st_ino == sourceStat.st_ino)
        return Stop(CopyStatus::Copied);  // copying a file onto itself would only truncate it
    if (IsFileInUse(destination)) return Stop(CopyStatus::InUse);

    const size_t slash = destination.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : destination.substr(0, slash + 1);
    const std::string name =
        slash == std::string::npos ? destination : destination.substr(slash + 1);
    std::string temp = folder + "." + name + ".XXXXXX";
    out_ = ::mkstemp(temp.data());
    if (out_ < 0) return Stop(CopyStatus::DestinationFailed);
    temp_ = temp;
    mode_ = (sourceStat.st_mode & 0777) | S_IWUSR;
}

FileCopy::~FileCopy() {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void FileCopy::Stop(CopyStatus status) {
    status_ = status;
    done_ = true;
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    in_ = out_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

void FileCopy::Complete() {
    const int out = out_;
    out_ = -1;
    const bool written = ::fchmod(out, static_cast<mode_t>(mode_)) == 0 && ::fsync(out) == 0;
    if (::close(out) != 0 || !written || ::rename(temp_.c_str(), destination_.c_str()) != 0)
        return Stop(CopyStatus::DestinationFailed);
    temp_.clear();
    Stop(CopyStatus::Copied);
}

bool FileCopy::CopyPiece() {
    if (done_) return false;
    char buffer[kCopyBufferBytes];
    for (size_t copied = 0; copied < kCopyPieceBytes;) {
        const ssize_t n = ::read(in_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Stop(CopyStatus::SourceFailed);
            return false;
        }
        if (n == 0) {
            Complete();
            return false;
        }
        if (!WriteAll(out_, buffer, static_cast<size_t>(n))) {
            Stop(CopyStatus::DestinationFailed);
            return false;
        }
        copied += static_cast<size_t>(n);
    }
    return true;
}

CopyStatus CopyFileReplacing(const std::string& source, const std::string& destination) {
    FileCopy copy(source, destination);
    while (copy.CopyPiece()) {
    }
    return copy.Status();
}

bool DeleteFileEntry(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool MakeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool RemoveDirectory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool IsFileInUse(const std::string& path) {
    struct stat target {};
    // stat follows links, so a link to a running program counts as in use too.
    if (::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) return false;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return false;
    bool inUse = false;
    while (const dirent* entry = ::readdir(proc)) {
        // Process folders in /proc are named by number; the other entries there are skipped.
        if (!IsAllDigits(entry->d_name)) continue;
        const std::string exe = std::string("/proc/") + entry->d_name + "/exe";
        struct stat st {};
        // Other users' processes cannot be looked at without privileges;
        // they cannot run a file this user is about to replace either.
        if (::stat(exe.c_str(), &st) == 0 && st.st_dev == target.st_dev &&
            st.st_ino == target.st_ino) {
            inUse = true;
            break;
        }
    }
    ::closedir(proc);
    return inUse;
}

std::optional<std::uint64_t> FreeBytes(const std::string& path) {
    std::string probe = path.empty() ? std::string(".") : path;
    // Climbs to the nearest existing folder, so the space for a path still to be created can be
    // asked for.
    for (;;) {
        struct stat st {};
        if (::stat(probe.c_str(), &st) == 0) break;
        const std::string parent = ParentFolder(probe);
        if (parent == probe) return std::nullopt;
        probe = parent;
    }
    struct statvfs fs {};
    if (::statvfs(probe.c_str(), &fs) != 0) return std::nullopt;
    // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 give 4096000. Both are widened
    // first so that the product is formed in 64 bits.
    return static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
}

std::optional<std::string> ResolvedFolder(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return std::nullopt;
    std::string resolved;  // no trailing "/"; empty for the root
    bool mayExist = true;  // false below a part that does not exist
    for (size_t pos = 0; pos < folder.size();) {
        size_t end = folder.find('/', pos);
        if (end == std::string::npos) end = folder.size();
        const std::string part = folder.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            const size_t slash = resolved.rfind('/');
            resolved.resize(slash == std::string::npos ? 0 : slash);
            mayExist = true;
            continue;
        }
        std::string next = resolved + '/' + part;
        struct stat st {};
        if (mayExist && ::lstat(next.c_str(), &st) != 0) {
            mayExist = false;
        } else if (mayExist && S_ISLNK(st.st_mode)) {
            char* real = ::realpath(next.c_str(), nullptr);
            if (real == nullptr) return std::nullopt;
            next = real;
            std::free(real);
            if (next == "/") next.clear();
        }
        resolved = next;
    }
    return resolved + '/';
}

bool IsOwnedByUser(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

bool IsSuperUser() { return ::geteuid() == 0; }

std::string HomeDirectory() {
    std::string home;
    // An empty HOME counts as unset, and the password database entry of the real user is used
    // instead.
    if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
        home = env;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir) {
        home = pw->pw_dir;
    }
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home.empty() ? std::string("/") : home;
}

std::string RunningExecutablePath() {
    std::string buffer(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path without saying so and adds no terminating zero. A completely
    // filled buffer is therefore treated as cut, which limits the path to 4095 bytes.
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

bool SetCurrentFolder(const std::string& path) { return ::chdir(path.c_str()) == 0; }

}  // namespace pelmoraw::platform
