#include "platform/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "platform/file_system.h"
#include "platform/page_memory.h"

namespace pelmoraw::platform {

namespace {

// A read buffer starts at the known size (plus one byte, so the read that
// finds the end needs no new room) and doubles when a stream or a growing
// file brings more.
constexpr size_t kStreamChunk = 64 * 1024;
constexpr long long kPrefaultFrom = 256 * 1024;

thread_local HeldFolders* activeFolders = nullptr;

}  // namespace

HeldFolders::HeldFolders() : outer_(activeFolders) { activeFolders = this; }

HeldFolders::~HeldFolders() {
    activeFolders = outer_;
    for (Folder& f : folders_)
        if (f.fd >= 0) ::close(f.fd);
}

HeldFolders* HeldFolders::Active() { return activeFolders; }

int HeldFolders::Handle(std::string_view folder) {
    for (Folder& f : folders_) {
        if (f.path != folder) continue;
        if (!f.tried) {
            // Held from the second file on: a folder of one file costs no more.
            f.tried = true;
            do {
                f.fd = ::open(f.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            } while (f.fd < 0 && errno == EINTR);
        }
        return f.fd;
    }
    Folder& f = folders_[next_];
    next_ = (next_ + 1) % kFolders;
    if (f.fd >= 0) ::close(f.fd);
    f.path.assign(folder);
    f.fd = -1;
    f.tried = false;
    return -1;
}

InputFile::~InputFile() { Close(); }

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owned_(std::exchange(other.owned_, false)),
      size_(other.size_),
      error_(other.error_),
      streamed_(other.streamed_),
      overLimit_(other.overLimit_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        owned_ = std::exchange(other.owned_, false);
        size_ = other.size_;
        error_ = other.error_;
        streamed_ = other.streamed_;
        overLimit_ = other.overLimit_;
    }
    return *this;
}

namespace {

// By its folder's handle where the thread holds one (see HeldFolders).
int OpenRetrying(const std::string& path, int flags) {
    flags |= O_RDONLY | O_NOCTTY | O_CLOEXEC;
    int folder = -1;
    const char* name = path.c_str();
    // Below PATH_MAX the whole path opens as its last name does in its
    // folder; at or above it the whole path's open must fail as it would.
    if (HeldFolders* held = HeldFolders::Active(); held && path.size() < PATH_MAX) {
        const size_t slash = path.rfind(kPathSeparator);
        if (slash != std::string::npos && slash != 0 && slash + 1 < path.size()) {
            folder = held->Handle(std::string_view(path).substr(0, slash));
            if (folder >= 0) name += slash + 1;
        }
    }
    int fd;
    do {
        fd = folder >= 0 ? ::openat(folder, name, flags) : ::open(name, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A named pipe the user asked to read is opened blocking, so the open waits
// for its writer: opened without waiting, a pipe whose writer has not come
// yet reads as ended at once. An unnamed pipe (/dev/fd/N) never waits.
bool IsPipeToRead(const FilePath& path, SpecialFiles special) {
    struct stat st {};
    return special == SpecialFiles::ReadOnce && ::stat(path.native.c_str(), &st) == 0 &&
           S_ISFIFO(st.st_mode);
}

bool ReadsAsStream(mode_t mode, SpecialFiles special) {
    return special == SpecialFiles::ReadOnce && (S_ISFIFO(mode) || S_ISCHR(mode));
}

}  // namespace

ReadProblem InputFile::Open(const FilePath& path, SpecialFiles special) {
    Close();
    error_ = 0;
    streamed_ = 0;
    overLimit_ = false;
    if (IsStandardInput(path.shown)) {
        fd_ = STDIN_FILENO;
        owned_ = false;
        struct stat st {};
        size_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
        return ReadProblem::None;
    }
    const int fd = OpenRetrying(path.native, IsPipeToRead(path, special) ? 0 : O_NONBLOCK);
    if (fd < 0) {
        error_ = errno;
        return ProblemOfError(error_);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error_ = errno;
        ::close(fd);
        return ReadProblem::OpenFailed;
    }
    if (ReadsAsStream(st.st_mode, special)) {
        // Its reads wait for bytes, as any reader's do.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            error_ = errno;
            ::close(fd);
            return ReadProblem::OpenFailed;
        }
        fd_ = fd;
        owned_ = true;
        size_ = -1;
        return ReadProblem::None;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        error_ = S_ISDIR(st.st_mode) ? EISDIR : 0;
        return ReadProblem::NotRegularFile;
    }
    // Reads of a regular file never wait, so the descriptor stays
    // non-blocking (two system calls less per file); Read clears the flag
    // should a read still meet EAGAIN.
    fd_ = fd;
    owned_ = true;
    size_ = st.st_size;
    return ReadProblem::None;
}

long InputFile::Read(char* buffer, size_t size) {
    if (fd_ < 0) return 0;
    const bool stream = size_ < 0;
    if (stream) {
        if (overLimit_) return -1;
        // One byte past the limit is enough to see that a stream goes over it.
        size = std::min(size, kMaxStreamInputBytes - streamed_ + 1);
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) {
            if (!stream) return static_cast<long>(n);
            streamed_ += static_cast<size_t>(n);
            if (streamed_ <= kMaxStreamInputBytes) return static_cast<long>(n);
            overLimit_ = true;
            error_ = EFBIG;
            return -1;
        }
        const int error = errno;
        if (error == EINTR) continue;
        if (error == EAGAIN && owned_) {
            const int flags = ::fcntl(fd_, F_GETFL);
            if (flags >= 0 && (flags & O_NONBLOCK) != 0 &&
                ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == 0)
                continue;
        }
        error_ = error;
        return -1;
    }
}

long InputFile::ReadFull(char* buffer, size_t size) {
    size_t got = 0;
    while (got < size) {
        const long n = Read(buffer + got, size - got);
        if (n < 0) {
            if (got == 0) return -1;
            break;  // the error comes again on the next read
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<long>(got);
}

void InputFile::Close() {
    if (fd_ >= 0 && owned_) ::close(fd_);
    fd_ = -1;
    owned_ = false;
    size_ = -1;
}

namespace {

// Nothing read: the input is over the limit (TooLarge, StreamTooLarge).
FileBytes TooLarge(ReadProblem problem = ReadProblem::TooLarge) {
    FileBytes out;
    out.problem = problem;
    out.errorNumber = EFBIG;
    return out;
}

FileBytes ReadOpened(InputFile& file, size_t limit) {
    const long long known = file.Size();
    if (known >= 0 && static_cast<unsigned long long>(known) > limit) return TooLarge();
    FileBytes out;
    size_t capacity = known >= 0 ? static_cast<size_t>(known) + 1 : kStreamChunk;
    if (limit != kNoLimit) capacity = std::min(capacity, limit + 1);
    out.data = std::make_unique_for_overwrite<char[]>(capacity);
    if (known >= kPrefaultFrom) PrefaultForWrite(out.data.get(), static_cast<size_t>(known));
    for (;;) {
        if (out.size == capacity) {
            // More than the size said (or a stream): room doubles, up to one
            // byte past the limit so an input over it is noticed.
            if (capacity > limit) return TooLarge();
            size_t grown = capacity < SIZE_MAX / 2 ? capacity * 2 : SIZE_MAX;
            if (limit != kNoLimit) grown = std::min(grown, limit + 1);
            auto bigger = std::make_unique_for_overwrite<char[]>(grown);
            std::memcpy(bigger.get(), out.data.get(), out.size);
            out.data = std::move(bigger);
            capacity = grown;
        }
        const size_t asked = capacity - out.size;
        const long n = file.Read(out.data.get() + out.size, asked);
        if (n < 0 && file.OverStreamLimit()) return TooLarge(ReadProblem::StreamTooLarge);
        if (n < 0) {
            out.problem = ReadProblem::ReadFailed;
            out.errorNumber = file.ErrorNumber();
            return out;
        }
        if (n == 0) break;
        out.size += static_cast<size_t>(n);
        // A regular file read to the size it had when opened, with room for
        // more that the read did not fill, is at its end: the read that
        // would say so is one system call per file of a walk.
        if (known >= 0 && out.size == static_cast<size_t>(known) && static_cast<size_t>(n) < asked)
            break;
    }
    if (out.size > limit) return TooLarge();
    return out;
}

}  // namespace

FileBytes FileBytes::Copy() const {
    FileBytes out;
    out.data = std::make_unique_for_overwrite<char[]>(size == 0 ? 1 : size);
    if (size != 0) std::memcpy(out.data.get(), data.get(), size);
    out.size = size;
    out.problem = problem;
    out.errorNumber = errorNumber;
    return out;
}

bool IsStreamOperand(const FilePath& path, FileIdentity* identity) {
    struct stat st {};
    const bool input = IsStandardInput(path.shown);
    const bool found =
        input ? ::fstat(STDIN_FILENO, &st) == 0 : ::stat(path.native.c_str(), &st) == 0;
    if (!input && !(found && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)))) return false;
    if (identity) {
        // Standard input that is closed is a stream of its own, like no other.
        *identity =
            found ? FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}
                  : FileIdentity{UINT64_MAX, UINT64_MAX};
    }
    return true;
}

FileBytes ReadWholeFile(const FilePath& path, size_t limit, SpecialFiles special) {
    InputFile file;
    const ReadProblem problem = file.Open(path, special);
    if (problem != ReadProblem::None) {
        FileBytes out;
        out.problem = problem;
        out.errorNumber = file.ErrorNumber();
        return out;
    }
    try {
        return ReadOpened(file, limit);
    } catch (const std::bad_alloc&) {
        // A file larger than the memory there is: refused like one over the limit.
        FileBytes out;
        out.problem = ReadProblem::TooLarge;
        out.errorNumber = ENOMEM;
        return out;
    }
}

}  // namespace pelmoraw::platform
