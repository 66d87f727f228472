// Why a path could not be read, as a value and as the one short text every
// message uses ("permission denied", "not a regular file", ...).
#pragma once

#include <cstdint>
#include <string>

namespace pelmoraw::platform {

enum class ReadProblem : uint8_t {
    None,
    Missing,           // no such file, or a folder on its path is missing
    PermissionDenied,  // no access to the file or a folder on its path
    SymlinkLoop,       // too many levels of symbolic links
    NotRegularFile,    // a folder, FIFO, device or socket
    NameTooLong,       // the path or one of its names is longer than the system takes
    TooLarge,          // more bytes than the caller's limit
    ReadFailed,        // opened, then a read failed (errorNumber says why)
    OpenFailed,        // could not be opened for another reason (errorNumber)
};

// The problem behind a failed open, look-up or listing of a path.
[[nodiscard]] ReadProblem ProblemOfError(int errorNumber);

// The reason as a short lower-case text (UTF-8), e.g. "permission denied";
// for ReadFailed and OpenFailed the system's text for errorNumber.
[[nodiscard]] std::string ProblemText(ReadProblem problem, int errorNumber);

// The reason of a failed system call on a path, in the same words:
// ProblemText(ProblemOfError(errorNumber), errorNumber).
[[nodiscard]] std::string ErrorText(int errorNumber);

}  // namespace pelmoraw::platform
