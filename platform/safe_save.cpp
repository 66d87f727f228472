#include "platform/safe_save.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/codepage932.h"
#include "platform/read_problem.h"

namespace pelmoraw::platform {

namespace {

std::string Message(const std::string& nativePath, const std::string& why) {
    return cp932::FromUtf8(nativePath) + ": " + cp932::FromUtf8(why);
}

std::string Failure(const std::string& nativePath, int error) {
    return Message(nativePath, ErrorText(error));
}

// Collects small writes into large ones.
class BufferedFd {
  public:
    explicit BufferedFd(int fd) : fd_(fd) { buffer_.reserve(kChunk); }
    bool Write(std::string_view bytes) {
        if (error_) return false;
        if (buffer_.size() + bytes.size() > kChunk && !Flush()) return false;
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
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeHeld() {
        if (!wasPending_) {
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

std::string SaveToStream(const std::string& nativePath, int fd, const FileProducer& produce) {
    if (::fcntl(fd, F_GETFD) < 0) return Message(nativePath, "the stream is not open");
    // What the C library holds for the same stream goes first.
    if (fd == STDOUT_FILENO) std::fflush(stdout);
    if (fd == STDERR_FILENO) std::fflush(stderr);
    SigpipeHeld held;
    const int error = Produce(fd, produce);
    return error ? Failure(nativePath, error) : std::string();
}

std::string SaveToPipe(const std::string& nativePath, const std::string& pipe,
                       const FileProducer& produce) {
    // Opening a pipe for writing waits for a reader; without one it fails
    // at once here instead of hanging.
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO) return Message(nativePath, "no process is reading the named pipe");
        return Failure(nativePath, errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        ::close(fd);
        return Message(nativePath, "not a regular file; left as it is");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int error = 0;
    {
        SigpipeHeld held;
        error = Produce(fd, produce);
    }
    ::close(fd);
    return error ? Failure(nativePath, error) : std::string();
}

std::string InputRefusal(const std::string& nativePath) {
    return Message(nativePath, "is one of the compared files; not overwritten");
}

bool IsOneOf(const struct stat& target, const std::vector<std::string>& nativeInputs) {
    for (const std::string& input : nativeInputs) {
        struct stat st {};
        if (::stat(input.c_str(), &st) == 0 && st.st_dev == target.st_dev &&
            st.st_ino == target.st_ino)
            return true;
    }
    return false;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates the temporary file beside target; -1 with errno set on failure.
int CreateTemporary(const std::string& target, std::string& temp) {
    static std::atomic<unsigned> serial{0};
    const std::string stem = FolderOf(target) + "/.pelmoraw-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = stem + std::to_string(serial++) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the new file the existing one's owner, group and mode; an empty
// result when done.
std::string KeepAttributes(const std::string& nativePath, int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return Failure(nativePath, errno);
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return Message(nativePath,
                       "its owner and group cannot be kept (" + ErrorText(errno) + "); not saved");
    // After the owner: changing it may clear the set-user and set-group bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return Message(nativePath,
                       "its permissions cannot be kept (" + ErrorText(errno) + "); not saved");
    return {};
}

// replaced: the file there now, whose owner and mode the new one keeps;
// nullopt when there is none yet.
std::string SaveReplacing(const std::string& nativePath, std::string target,
                          const std::optional<struct stat>& replaced, const FileProducer& produce) {
    std::string temp;
    const int fd = CreateTemporary(target, temp);
    if (fd < 0) {
        if (errno == ENOENT) return Failure(nativePath, errno);
        return Message(nativePath, "no temporary file can be made beside it: " + ErrorText(errno));
    }
    std::string message = replaced ? KeepAttributes(nativePath, fd, *replaced) : std::string();
    int error = 0;
    if (message.empty()) {
        error = Produce(fd, produce);
        if (!error && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    }
    if (::close(fd) != 0 && !error) error = errno;
    if (message.empty() && !error && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (message.empty() && !error) return {};
    ::unlink(temp.c_str());
    return message.empty() ? Failure(nativePath, error) : message;
}

}  // namespace

std::string SaveFile(const std::string& nativePath, const FileProducer& produce,
                     const std::vector<std::string>& nativeInputs) {
    if (nativePath.empty()) return Failure(nativePath, ENOENT);
    if (std::optional<int> fd = StreamDescriptor(nativePath))
        return SaveToStream(nativePath, *fd, produce);

    std::string target = nativePath;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(target.c_str(), nullptr);
        if (real) {
            target = real;
            std::free(real);
        } else if (errno != ENOENT) {
            return Failure(nativePath, errno);
        }
    }
    if (::stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) return Failure(nativePath, errno);
        return SaveReplacing(nativePath, target, std::nullopt, produce);
    }
    if (S_ISDIR(st.st_mode)) return Failure(nativePath, EISDIR);
    if (S_ISFIFO(st.st_mode)) return SaveToPipe(nativePath, target, produce);
    if (!S_ISREG(st.st_mode)) return Message(nativePath, "not a regular file; left as it is");
    if (IsOneOf(st, nativeInputs)) return InputRefusal(nativePath);
    if (::access(target.c_str(), W_OK) != 0) return Failure(nativePath, errno);
    return SaveReplacing(nativePath, target, st, produce);
}

std::string RefusalAsInput(const std::string& nativePath,
                           const std::vector<std::string>& nativeInputs) {
    struct stat st {};
    if (::stat(nativePath.c_str(), &st) != 0 || !IsOneOf(st, nativeInputs)) return {};
    return InputRefusal(nativePath);
}

bool WritesStraightThrough(const std::string& nativePath) {
    if (StreamDescriptor(nativePath)) return true;
    struct stat st {};
    return ::stat(nativePath.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace pelmoraw::platform
