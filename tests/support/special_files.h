// Inputs a reader of outside files must refuse without blocking, each with
// the reason it is refused for, and standard input replaced by a pipe.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/read_problem.h"
#include "support/temp_dir.h"

namespace pelmoraw::testing {

struct SpecialInput {
    const char* name;
    // Makes the input in the scratch folder and returns its path (UTF-8);
    // empty to skip the case.
    std::function<std::string(const TempDir&)> make;
    platform::ReadProblem problem;
};

// A missing file, a folder, a FIFO without a writer, two devices, a loop of
// symbolic links and a file the user may not read.
inline std::vector<SpecialInput> SpecialInputs() {
    namespace fs = std::filesystem;
    using platform::ReadProblem;
    return {
        {"missing", [](const TempDir& d) { return d.Path("none.txt"); }, ReadProblem::Missing},
        {"folder", [](const TempDir& d) { return d.Root().string(); }, ReadProblem::NotRegularFile},
        {"fifo without a writer",
         [](const TempDir& d) {
             const std::string p = d.Path("fifo");
             return ::mkfifo(p.c_str(), 0600) == 0 ? p : std::string();
         },
         ReadProblem::NotRegularFile},
        {"/dev/null", [](const TempDir&) { return std::string("/dev/null"); },
         ReadProblem::NotRegularFile},
        {"/dev/zero", [](const TempDir&) { return std::string("/dev/zero"); },
         ReadProblem::NotRegularFile},
        {"symbolic link loop",
         [](const TempDir& d) {
             fs::create_symlink("loop-b", d.Root() / "loop-a");
             fs::create_symlink("loop-a", d.Root() / "loop-b");
             return d.Path("loop-a");
         },
         ReadProblem::SymlinkLoop},
        {"unreadable file",
         [](const TempDir& d) {
             if (::geteuid() == 0) return std::string();  // permissions do not bind root
             const std::string p = d.Write("locked.txt", "secret");
             fs::permissions(p, fs::perms::none);
             return p;
         },
         ReadProblem::PermissionDenied},
    };
}

// Standard input replaced by a pipe for the life of the object; a writer
// thread feeds it in small pieces, so the reader meets many short reads.
class PipedStandardInput {
  public:
    explicit PipedStandardInput(std::string bytes) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        saved_ = ::dup(STDIN_FILENO);
        ::dup2(fds[0], STDIN_FILENO);
        ::close(fds[0]);
        writer_ = std::thread([fd = fds[1], bytes = std::move(bytes)] {
            for (size_t at = 0; at < bytes.size(); at += kPiece) {
                const size_t n = std::min(kPiece, bytes.size() - at);
                if (::write(fd, bytes.data() + at, n) != static_cast<ssize_t>(n)) break;
            }
            ::close(fd);
        });
    }
    ~PipedStandardInput() {
        writer_.join();
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    PipedStandardInput(const PipedStandardInput&) = delete;
    PipedStandardInput& operator=(const PipedStandardInput&) = delete;

  private:
    // Odd, so the pieces also split the units of a two-byte encoding.
    static constexpr size_t kPiece = 3;
    int saved_ = -1;
    std::thread writer_;
};

}  // namespace pelmoraw::testing
