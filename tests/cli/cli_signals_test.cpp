// Told to end while a report is being saved (Ctrl+C, SIGTERM, SIGHUP), the
// program leaves the old report whole, no temporary file beside it, and no
// status line on the terminal, and ends by that signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "support/watchdog.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;

// What the terminal got until the text appeared (or the program ended).
std::string ReadUntil(int terminal, const std::string& text) {
    std::string got;
    char buffer[4096];
    while (got.find(text) == std::string::npos) {
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EIO once the program has ended
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

TEST(CliSignalsTest, AnEndedRunLeavesTheOldReportAndAClearTerminal) {
    const testing::Watchdog watchdog;
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        const testing::TempDir dir("pelmoraw-cli-signal-");
        const std::string report = dir.Write("out/report.txt", "the old report\n");
        const std::string newFile = dir.Write("new.txt", "a line\n");
        // The old side is standard input, held open without a byte: the run
        // waits there with the report's save under way and its status shown.
        int input[2];
        ASSERT_EQ(::pipe(input), 0);
        int terminal = -1;
        const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(input[0], STDIN_FILENO);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::execl(PELMORAW_BIN_DIR "/pelmoraw-cli", "pelmoraw-cli", "--report", report.c_str(),
                    "-", newFile.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(input[0]);
        const std::string shown = ReadUntil(terminal, "%");
        ASSERT_NE(shown.find("%"), std::string::npos) << shown;
        ::kill(child, signalNumber);
        const std::string rest = shown + ReadUntil(terminal, "\x01");
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(terminal);
        ::close(input[1]);

        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        EXPECT_TRUE(rest.ends_with("\r\x1b[K")) << rest;
        EXPECT_EQ(testing::ReadFile(report), "the old report\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Root() / "out"), {}), 1);
    }
}

}  // namespace
}  // namespace pelmoraw
