/*
 * Writes a producer's bytes through a one-megabyte buffer into a freshly created temporary file,
 * then syncs, closes and renames it, in that order. A failing step skips the later ones except the
 * close, and the temporary file is then unlinked. Errors travel as errno values until Failure
 * turns one into the returned message.
 */
#include "engine/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/codepage932.h"
#include "platform/file_system.h"

namespace pelmoraw {

namespace {

std::string Failure(const std::string& cp932Path, int error) {
    return cp932Path + ": " + cp932::FromUtf8(std::strerror(error));
}

// Collects small writes into large ones.
class BufferedFd {
  public:
    explicit BufferedFd(int fd) : fd_(fd) { buffer_.reserve(kChunk); }
    bool Write(std::string_view bytes) {
        if (error_) return false;
        // Flushing first keeps the bytes in order: with 1,000,000 bytes held, a piece of 100,000
        // would pass 1,048,576, so the held bytes go out before it. A piece of kChunk or more then
        // bypasses the buffer, which is empty by that point.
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
            // A write may take only part of the bytes; the loop goes on with the rest.
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }
    int fd_;
    int error_ = 0;
    std::string buffer_;
};

}  // namespace

std::string SaveFileReplacing(const std::string& cp932Path, const FileProducer& produce) {
    std::string target = platform::ToNativePath(cp932Path);
    if (target.empty()) return Failure(cp932Path, ENOENT);

    // Through a symbolic link the file it names is replaced, not the link.
    struct stat st {};
    bool exists = false;
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    if (::stat(target.c_str(), &st) == 0) {
        exists = true;
        if (S_ISDIR(st.st_mode)) return Failure(cp932Path, EISDIR);
        // Renaming needs write permission on the directory only, so without this check a read-only
        // file would be replaced.
        if (::access(target.c_str(), W_OK) != 0) return Failure(cp932Path, errno);
    }

    static std::atomic<unsigned> serial{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // Built from the resolved target, so both names share a directory and the rename stays
        // within it. The process id and the atomic serial keep concurrent saves apart; a name
        // already taken moves on to the next serial.
        temp = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return Failure(cp932Path, errno);
    }
    if (fd < 0) return Failure(cp932Path, EEXIST);
    // The umask limits the mode given to open but not fchmod.
    if (exists) (void)::fchmod(fd, st.st_mode & 07777);

    BufferedFd out(fd);
    bool ok = produce([&out](std::string_view bytes) { return out.Write(bytes); });
    ok = ok && out.Flush();
    int error = out.Error();
    // EINVAL means the descriptor does not support syncing, which does not fail the save.
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        // A producer that stops without a write error leaves error at 0, reported as EIO.
        return Failure(cp932Path, error ? error : EIO);
    }
    return {};
}

}  // namespace pelmoraw
