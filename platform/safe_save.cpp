#include "platform/safe_save.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "platform/codepage932.h"
#include "platform/read_problem.h"
#include "platform/save_temporary.h"

namespace pelmoraw::platform {

namespace {

// Both parts are taken as UTF-8 and converted here, so callers must not pass text that is already
// in code page 932.
std::string Message(const std::string& nativePath, const std::string& why) {
    return cp932::FromUtf8(nativePath) + ": " + cp932::FromUtf8(why);
}

std::string Message(const std::string& nativePath, Reason reason, Language language,
                    std::string_view detail = {}) {
    return Message(nativePath, ReasonText(reason, language, detail));
}

std::string Failure(const std::string& nativePath, int error, Language language) {
    return Message(nativePath, ErrorText(error, language));
}

// Collects small writes into large ones.
class BufferedFd {
  public:
    explicit BufferedFd(int fd) : fd_(fd) { buffer_.reserve(kChunk); }
    bool Write(std::string_view bytes) {
        // After a failure nothing more is written, so error_ keeps the errno of the first failed
        // write.
        if (error_) return false;
        // What is held goes out first, which keeps the bytes in order: 1,000,000 held and 100,000
        // more pass the 1,048,576 of kChunk, so the buffer is flushed before the new bytes are
        // stored.
        if (buffer_.size() + bytes.size() > kChunk && !Flush()) return false;
        // The buffer is empty here: anything held plus a full chunk would have passed the limit
        // above and been flushed.
        if (bytes.size() >= kChunk) return WriteAll(bytes);
        buffer_.append(bytes);
        return true;
    }
    bool Flush() {
        if (error_) return false;
        bool ok = WriteAll(buffer_);
        buffer_.clear();
        return ok;
    }
    [[nodiscard]] int Error() const { return error_; }

  private:
    static constexpr size_t kChunk = 1 << 20;
    bool WriteAll(std::string_view bytes) {
        while (!bytes.empty()) {
            // One call may take only part of the bytes; the loop goes on with the rest, and
            // repeats a call that a signal interrupted.
            ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                error_ = errno;
                return false;
            }
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }
    int fd_;
    int error_ = 0;
    std::string buffer_;
};

// Runs produce into fd; 0 or the errno of the first failed write.
int Produce(int fd, const FileProducer& produce) {
    BufferedFd out(fd);
    const bool ok = produce([&out](std::string_view bytes) { return out.Write(bytes); });
    if (ok && out.Flush()) return 0;
    // A producer can also give up without a failed write. There is no errno then, and EIO stands
    // in so that the result is not taken for success.
    return out.Error() ? out.Error() : EIO;
}

// A pipe whose reader went away must fail the write, not end the process:
// SIGPIPE is held back in this thread while writing, and one raised by the
// write is taken off again before it is let through.
class SigpipeHeld {
  public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE that was already waiting belongs to someone else. Pending signals of this kind
        // do not add up, so it could not be told from one of ours, and the destructor then takes
        // none off.
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeHeld() {
        if (!wasPending_) {
            // The zero timeout makes this a poll that ends when nothing is pending. It must come
            // before the old mask returns, or the signal would be delivered at that moment.
            const timespec none{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

  private:
    sigset_t pipe_{};
    sigset_t old_{};
    bool wasPending_ = false;
};

// The descriptor behind a name for one of the process's own streams.
std::optional<int> StreamDescriptor(std::string_view path) {
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(prefix)) continue;
        std::string_view digits = path.substr(prefix.size());
        // Six digits at most keep the sum below within an int. "/dev/fd/12" gives 1 * 10 + 2 = 12;
        // a name such as "/dev/fd/3x" is no stream and is handled as an ordinary path.
        if (digits.empty() || digits.size() > 6) return std::nullopt;
        int fd = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            fd = fd * 10 + (c - '0');
        }
        return fd;
    }
    return std::nullopt;
}

std::string SaveToStream(const std::string& nativePath, int fd, const FileProducer& produce,
                         Language language) {
    if (::fcntl(fd, F_GETFD) < 0) return Message(nativePath, Reason::StreamNotOpen, language);
    // What the C library holds for the same stream goes first.
    if (fd == STDOUT_FILENO) std::fflush(stdout);
    if (fd == STDERR_FILENO) std::fflush(stderr);
    SigpipeHeld held;
    const int error = Produce(fd, produce);
    return error ? Failure(nativePath, error, language) : std::string();
}

std::string SaveToPipe(const std::string& nativePath, const std::string& pipe,
                       const FileProducer& produce, Language language) {
    // Opening a pipe for writing waits for a reader; without one it fails
    // at once here instead of hanging.
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO) return Message(nativePath, Reason::NoPipeReader, language);
        return Failure(nativePath, errno, language);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        ::close(fd);
        return Message(nativePath, Reason::NotRegularFileKept, language);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int error = 0;
    {
        SigpipeHeld held;
        error = Produce(fd, produce);
    }
    ::close(fd);
    return error ? Failure(nativePath, error, language) : std::string();
}

std::string InputRefusal(const std::string& nativePath, Language language) {
    return Message(nativePath, Reason::CompareInput, language);
}

bool IsOneOf(const struct stat& target, const std::vector<std::string>& nativeInputs) {
    for (const std::string& input : nativeInputs) {
        struct stat st {};
        // Device and inode together identify a file, whatever its name. An input that cannot be
        // looked up matches nothing.
        if (::stat(input.c_str(), &st) == 0 && st.st_dev == target.st_dev &&
            st.st_ino == target.st_ino)
            return true;
    }
    return false;
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// As the kernel's rule for following links (protected_symlinks): a link in a
// sticky folder everyone may write to, such as /tmp, is followed only when it
// is ours or the folder owner's, so nobody can point our save elsewhere.
bool MayFollow(const std::string& link, const struct stat& linkStat) {
    if (linkStat.st_uid == ::geteuid()) return true;
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || linkStat.st_uid == folder.st_uid;
}

bool ReadLink(const std::string& link, std::string& text) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0) return false;
        if (static_cast<size_t>(n) < buffer.size()) {
            text.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// As many links in a row as the system follows.
constexpr int kMaxLinkHops = 40;

// Follows the symbolic links of nativePath's last name to the name the save
// writes: the file a link names, also one that does not exist yet (so a save
// through a dangling link creates what it names, as editors do, and never
// replaces the link). Empty when found, else the message.
std::string FollowLinks(const std::string& nativePath, std::string& target, Language language) {
    target = nativePath;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            const int error = errno;
            if (hop > 0 && (error == ENOENT || error == ENOTDIR) && !IsFolder(FolderOf(target)))
                return Message(nativePath, Reason::LinkIntoMissingFolder, language);
            // A new file; a missing folder on the way is the save's to report.
            if (error == ENOENT) return {};
            return Failure(nativePath, error, language);
        }
        if (!S_ISLNK(st.st_mode)) return {};
        if (!MayFollow(target, st)) return Message(nativePath, Reason::LinkNotFollowed, language);
        std::string text;
        if (!ReadLink(target, text)) return Failure(nativePath, errno, language);
        target = text.starts_with('/') ? text : FolderOf(target) + "/" + text;
    }
    return Failure(nativePath, ELOOP, language);
}

// Gives the new file the existing one's owner, group and mode; an empty
// result when done.
std::string KeepAttributes(const std::string& nativePath, int fd, const struct stat& old,
                           Language language) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return Failure(nativePath, errno, language);
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return Message(nativePath, Reason::OwnerNotKept, language, ErrorText(errno, language));
    // After the owner: changing it may clear the set-user and set-group bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return Message(nativePath, Reason::PermissionsNotKept, language,
                       ErrorText(errno, language));
    return {};
}

// replaced: the file there now, whose owner and mode the new one keeps;
// nullopt when there is none yet.
std::string SaveReplacing(const std::string& nativePath, const std::string& target,
                          const std::optional<struct stat>& replaced, const FileProducer& produce,
                          Language language) {
    SaveTemporary temp;
    if (!temp.Create(FolderOf(target))) {
        const int error = errno;
        if (error == ENOENT) return Failure(nativePath, error, language);
        return Message(nativePath, Reason::NoTemporaryFile, language, ErrorText(error, language));
    }
    if (replaced) {
        if (std::string message =
                KeepAttributes(nativePath, temp.Descriptor(), *replaced, language);
            !message.empty())
            return message;
    }
    int error = Produce(temp.Descriptor(), produce);
    if (!error && ::fsync(temp.Descriptor()) != 0 && errno != EINVAL) error = errno;
    if (!error) error = temp.ReplaceTarget(target);
    return error ? Failure(nativePath, error, language) : std::string();
}

}  // namespace

std::string SaveFile(const std::string& nativePath, const FileProducer& produce,
                     const std::vector<std::string>& nativeInputs, Language language) {
    if (nativePath.empty()) return Failure(nativePath, ENOENT, language);
    if (std::optional<int> fd = StreamDescriptor(nativePath))
        return SaveToStream(nativePath, *fd, produce, language);

    std::string target;
    if (std::string refused = FollowLinks(nativePath, target, language); !refused.empty())
        return refused;
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) return Failure(nativePath, errno, language);
        return SaveReplacing(nativePath, target, std::nullopt, produce, language);
    }
    if (S_ISDIR(st.st_mode)) return Failure(nativePath, EISDIR, language);
    if (S_ISFIFO(st.st_mode)) return SaveToPipe(nativePath, target, produce, language);
    if (!S_ISREG(st.st_mode)) return Message(nativePath, Reason::NotRegularFileKept, language);
    if (IsOneOf(st, nativeInputs)) return InputRefusal(nativePath, language);
    // Replacing one name of several would leave the others with the old
    // bytes, and writing into the shared file in place would damage all of
    // them should the save fail half way.
    if (st.st_nlink > 1) return Message(nativePath, Reason::HardLinked, language);
    if (::access(target.c_str(), W_OK) != 0) return Failure(nativePath, errno, language);
    return SaveReplacing(nativePath, target, st, produce, language);
}

std::string RefusalAsInput(const std::string& nativePath,
                           const std::vector<std::string>& nativeInputs, Language language) {
    struct stat st {};
    if (::stat(nativePath.c_str(), &st) != 0 || !IsOneOf(st, nativeInputs)) return {};
    return InputRefusal(nativePath, language);
}

bool WritesStraightThrough(const std::string& nativePath) {
    if (StreamDescriptor(nativePath)) return true;
    struct stat st {};
    // stat follows links, so a link to a named pipe counts as the pipe.
    return ::stat(nativePath.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace pelmoraw::platform
