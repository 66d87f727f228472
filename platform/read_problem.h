// Why a path could not be read or saved, as a value and as the one short text
// every message uses ("permission denied", "not a regular file", ...), in
// English (the command line's own messages) or Japanese (everything the
// desktop program shows, and the listing).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmoraw::platform {

enum class Language : uint8_t { English, Japanese };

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
    StreamTooLarge,    // a pipe or device gave more than kMaxStreamInputBytes
};

// Every reason a message names, beyond the system's own error texts. Each
// has one wording per language; "%s" in it stands for a detail (the system's
// reason, a size).
enum class Reason : uint8_t {
    // Reading.
    Missing,
    PermissionDenied,
    SymlinkLoop,
    NotRegularFile,
    NameTooLong,
    TooLarge,
    StreamTooLarge,
    ReadFailed,
    OpenFailed,
    // Saving.
    NotRegularFileKept,
    CompareInput,
    NoPipeReader,
    StreamNotOpen,
    OwnerNotKept,
    PermissionsNotKept,
    NoTemporaryFile,
    HardLinked,
    LinkIntoMissingFolder,
    LinkNotFollowed,
    // Compare documents.
    DocumentTooLarge,
    DocumentEndsEarly,
    DocumentUnreadable,
    ComparisonRunning,
};

// The reason in language (UTF-8), with detail in place of its "%s".
[[nodiscard]] std::string ReasonText(Reason reason, Language language,
                                     std::string_view detail = {});

// The system's text for errorNumber: strerror's in English, begun in lower
// case ("input/output error"), and its Japanese form.
[[nodiscard]] std::string SystemErrorText(int errorNumber, Language language);

// The problem behind a failed open, look-up or listing of a path.
[[nodiscard]] ReadProblem ProblemOfError(int errorNumber);

// The reason as a short text (UTF-8), e.g. "permission denied"; for
// ReadFailed and OpenFailed with the system's text for errorNumber.
[[nodiscard]] std::string ProblemText(ReadProblem problem, int errorNumber,
                                      Language language = Language::English);

// The reason of a failed system call on a path, in the same words:
// ProblemText(ProblemOfError(errorNumber), errorNumber, language).
[[nodiscard]] std::string ErrorText(int errorNumber, Language language = Language::English);

}  // namespace pelmoraw::platform
