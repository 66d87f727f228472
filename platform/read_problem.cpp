#include "platform/read_problem.h"

#include <cerrno>
#include <cstring>

namespace pelmoraw::platform {

namespace {

// The system's text, begun in lower case like the texts of our own: its
// first letter only, when the second is lower case too ("I/O" stays).
std::string SystemText(int errorNumber) {
    std::string text = std::strerror(errorNumber != 0 ? errorNumber : EIO);
    if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

}  // namespace

ReadProblem ProblemOfError(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
        case ENOTDIR: return ReadProblem::Missing;
        case EACCES:
        case EPERM: return ReadProblem::PermissionDenied;
        case ELOOP: return ReadProblem::SymlinkLoop;
        // A socket, or a device without its driver.
        case ENXIO:
        case ENODEV:
        case EISDIR: return ReadProblem::NotRegularFile;
        case ENAMETOOLONG: return ReadProblem::NameTooLong;
        case EFBIG: return ReadProblem::TooLarge;
        default: return ReadProblem::OpenFailed;
    }
}

std::string ProblemText(ReadProblem problem, int errorNumber) {
    switch (problem) {
        case ReadProblem::None: return {};
        case ReadProblem::Missing: return "no such file or directory";
        case ReadProblem::PermissionDenied: return "permission denied";
        case ReadProblem::SymlinkLoop: return "too many levels of symbolic links";
        case ReadProblem::NotRegularFile: return "not a regular file";
        case ReadProblem::NameTooLong: return "file name too long";
        case ReadProblem::TooLarge: return "too large";
        case ReadProblem::ReadFailed: return "read error: " + SystemText(errorNumber);
        case ReadProblem::OpenFailed: return SystemText(errorNumber);
    }
    return {};
}

std::string ErrorText(int errorNumber) {
    return ProblemText(ProblemOfError(errorNumber), errorNumber);
}

}  // namespace pelmoraw::platform
