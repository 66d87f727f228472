// Reading input files: only regular files are read (a FIFO, a device, a
// directory or a socket is refused without blocking), standard input is read
// as a stream, and every refusal keeps its reason. A file the user named
// himself may also be a pipe or a character device, read once as a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/read_problem.h"

namespace pelmoraw::platform {

// The operand that names standard input.
inline constexpr std::string_view kStandardInputName = "-";
[[nodiscard]] inline bool IsStandardInput(std::string_view cp932Path) {
    return cp932Path == kStandardInputName;
}

// The most bytes a stream gives (standard input that is not a regular file,
// a pipe or a character device named as an operand): one that brings more,
// like /dev/zero, is refused as StreamTooLarge instead of filling memory.
inline constexpr size_t kMaxStreamInputBytes = size_t{1} << 30;

// What opening a path does with a file that is not a regular one.
enum class SpecialFiles : uint8_t {
    // Refused as NotRegularFile without blocking: the files of a folder walk,
    // a compare document, a settings file.
    Refuse,
    // A top-level operand, named by the user: a pipe (a named one waits for
    // its writer, as any reader of it does; /dev/fd/N and /dev/stdin too) or
    // a character device (/dev/null reads as an empty file) is read once as
    // a stream of at most kMaxStreamInputBytes. Folders, sockets and block
    // devices stay refused.
    ReadOnce,
};

// While one lives on a thread, the files that thread opens by a path are
// opened relative to a handle of their folder, held from the second file of
// that folder on: the system then looks up one name, not every folder of the
// path (a walk opens its files folder by folder). A path the system would
// refuse as too long is still opened whole, so every open fails or succeeds
// as it would by its path. Scopes nest; the handles close with the scope.
class HeldFolders {
  public:
    HeldFolders();
    ~HeldFolders();
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;

    // The thread's innermost scope, or nullptr.
    [[nodiscard]] static HeldFolders* Active();
    // The handle of folder, or -1 where the path is to be opened whole:
    // the folder is seen for the first time, or cannot be held.
    int Handle(std::string_view folder);

  private:
    struct Folder {
        std::string path;
        int fd = -1;
        bool tried = false;  // opened once, or failed to
    };
    static constexpr size_t kFolders = 4;  // both sides' folders, and room to spare
    Folder folders_[kFolders];
    size_t next_ = 0;  // the slot to give up next
    HeldFolders* outer_ = nullptr;
};

// One input opened for reading. A path is opened non-blocking, so a FIFO
// without a writer cannot stall the open, and is kept only when the opened
// descriptor is a regular file; the descriptor then blocks again as usual.
// "-" is standard input, whatever it is (a pipe, a terminal, a file); it is
// read but never closed. A stream (see SpecialFiles) fails its read with
// EFBIG once it has brought more than kMaxStreamInputBytes.
class InputFile {
  public:
    InputFile() = default;
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // None when open; otherwise the reason (ErrorNumber() holds errno).
    // The file system's name opens it; the shown path "-" is standard input.
    ReadProblem Open(const FilePath& path, SpecialFiles special = SpecialFiles::Refuse);
    [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
    // Bytes read into buffer, 0 at the end, -1 on a read error (ErrorNumber()).
    long Read(char* buffer, size_t size);
    // Reads until size bytes, the end or an error: bytes read, -1 on an error
    // before any byte (a later error shows on the next call).
    long ReadFull(char* buffer, size_t size);
    // The size of a regular file, -1 for a stream.
    [[nodiscard]] long long Size() const { return size_; }
    [[nodiscard]] int ErrorNumber() const { return error_; }
    // The stream brought more than kMaxStreamInputBytes.
    [[nodiscard]] bool OverStreamLimit() const { return overLimit_; }
    void Close();

  private:
    int fd_ = -1;
    bool owned_ = false;
    long long size_ = -1;
    int error_ = 0;
    size_t streamed_ = 0;  // bytes a stream has brought
    bool overLimit_ = false;
};

// A file's bytes, read whole into one buffer.
struct FileBytes {
    std::unique_ptr<char[]> data;  // size bytes (the buffer may be larger)
    size_t size = 0;
    // None: all of it was read. ReadFailed: data holds the bytes read
    // before the error. Anything else: nothing was read.
    ReadProblem problem = ReadProblem::None;
    int errorNumber = 0;

    [[nodiscard]] std::string_view Bytes() const { return {data.get(), size}; }
    // The same bytes and outcome in a buffer of their own.
    [[nodiscard]] FileBytes Copy() const;
};

inline constexpr size_t kNoLimit = SIZE_MAX;

// Reads the whole input named by path (see InputFile) in one buffer. An input
// of more than limit bytes is refused as TooLarge, without reading it when
// its size is known; a stream over kMaxStreamInputBytes as StreamTooLarge.
[[nodiscard]] FileBytes ReadWholeFile(const FilePath& path, size_t limit = kNoLimit,
                                      SpecialFiles special = SpecialFiles::Refuse);

// Whether a top-level operand is a stream, to be read once (ReadOnce)
// rather than opened by each reader of it: standard input ("-", whatever it
// is), a pipe or a character device. With identity, which stream it is, so
// that two names of one stream (standard input as "-" and as /dev/stdin, one
// pipe named twice) can be read once for both. Looks the path up; opens
// nothing, so it never waits.
[[nodiscard]] bool IsStreamOperand(const FilePath& path, FileIdentity* identity = nullptr);

}  // namespace pelmoraw::platform
