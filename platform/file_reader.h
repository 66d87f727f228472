// Reading input files: only regular files are read (a FIFO, a device, a
// directory or a socket is refused without blocking), standard input is read
// as a stream, and every refusal keeps its reason.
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

// One input opened for reading. A path is opened non-blocking, so a FIFO
// without a writer cannot stall the open, and is kept only when the opened
// descriptor is a regular file; the descriptor then blocks again as usual.
// "-" is standard input, whatever it is (a pipe, a terminal, a file); it is
// read but never closed.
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
    ReadProblem Open(const FilePath& path);
    [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
    // Bytes read into buffer, 0 at the end, -1 on a read error (ErrorNumber()).
    long Read(char* buffer, size_t size);
    // Reads until size bytes, the end or an error: bytes read, -1 on an error
    // before any byte (a later error shows on the next call).
    long ReadFull(char* buffer, size_t size);
    // The size of a regular file, -1 for a stream.
    [[nodiscard]] long long Size() const { return size_; }
    [[nodiscard]] int ErrorNumber() const { return error_; }
    void Close();

  private:
    int fd_ = -1;
    bool owned_ = false;
    long long size_ = -1;
    int error_ = 0;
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
};

inline constexpr size_t kNoLimit = SIZE_MAX;

// Reads the whole input named by path (see InputFile) in one buffer. An input
// of more than limit bytes is refused as TooLarge, without reading it when
// its size is known.
[[nodiscard]] FileBytes ReadWholeFile(const FilePath& path, size_t limit = kNoLimit);

}  // namespace pelmoraw::platform
