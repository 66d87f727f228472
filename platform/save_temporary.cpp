#include "platform/save_temporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace pelmoraw::platform {

namespace {

constexpr std::string_view kPrefix = ".pelmoraw-";
constexpr std::string_view kSuffix = ".tmp";
constexpr int kNameAttempts = 100;

std::string NextName(const std::string& folder) {
    static std::atomic<unsigned> serial{0};
    return folder + "/" + std::string(kPrefix) + std::to_string(::getpid()) + "-" +
           std::to_string(serial++) + std::string(kSuffix);
}

bool AllDigits(std::string_view text) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// An unnamed file is linked through its /proc entry, which needs /proc.
bool CanLinkUnnamed() {
    struct stat st {};
    return ::stat("/proc/self/fd", &st) == 0 && S_ISDIR(st.st_mode);
}

// Opens a candidate for its lock: for reading, or for writing where its mode
// (the target's, kept) lets only the owner write.
int OpenToLock(int folderFd, const char* name) {
    for (int access : {O_RDONLY, O_WRONLY}) {
        const int fd =
            ::openat(folderFd, name, access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) return fd;
    }
    return -1;
}

bool ProcessIsGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

bool IsTemporaryName(std::string_view name, long& pid) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
    name.remove_prefix(kPrefix.size());
    name.remove_suffix(kSuffix.size());
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos) return false;
    const std::string_view id = name.substr(0, dash), serial = name.substr(dash + 1);
    if (!AllDigits(id) || !AllDigits(serial)) return false;
    pid = 0;
    for (char c : id) pid = pid * 10 + (c - '0');
    return pid > 0;
}

void RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int folderFd = ::dirfd(dir);
    const long self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        long pid = 0;
        if (!IsTemporaryName(entry->d_name, pid) || pid == self || !ProcessIsGone(pid)) continue;
        const int fd = OpenToLock(folderFd, entry->d_name);
        if (fd < 0) continue;
        struct stat st {};
        // The lock tells a process in another machine or container, whose
        // id means nothing here, from one that is gone.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folderFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

SaveTemporary::~SaveTemporary() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
}

void SaveTemporary::SetName(std::string name) {
    name_ = std::move(name);
    // Covered before the file exists, so no moment is left uncovered; a
    // name that is not made is never ours to remove, and unlinking a missing
    // name does nothing.
    removal_.reset();
    removal_.emplace(name_);
}

bool SaveTemporary::Create(const std::string& folder) {
    CleanUpOnEndingSignals();
    folder_ = folder;
    RemoveStaleTemporaries(folder_);
#ifdef O_TMPFILE
    if (form_ == TemporaryForm::UnnamedWherePossible && CanLinkUnnamed()) {
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            unnamed_ = true;
            (void)::flock(fd_, LOCK_EX);
            return true;
        }
        // The file system has no unnamed files (or the kernel none): a named one.
    }
#endif
    return CreateNamed();
}

bool SaveTemporary::CreateNamed() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        SetName(NextName(folder_));
        fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            (void)::flock(fd_, LOCK_EX);
            return true;
        }
        const int error = errno;
        name_.clear();
        removal_.reset();
        errno = error;
        if (error != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

// Links the unnamed file under a temporary name beside the target.
int SaveTemporary::GiveName() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        SetName(NextName(folder_));
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name_.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        const int error = errno;
        name_.clear();
        removal_.reset();
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

int SaveTemporary::ReplaceTarget(const std::string& target) {
    if (unnamed_) {
        if (const int error = GiveName(); error != 0) return error;
        unnamed_ = false;
    }
    // A write error some file systems report only now fails the save.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return errno;
    if (::rename(name_.c_str(), target.c_str()) != 0) return errno;
    name_.clear();
    removal_.reset();
    return 0;
}

}  // namespace pelmoraw::platform
