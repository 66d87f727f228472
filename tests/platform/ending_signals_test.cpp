// Told to end, a process removes its temporary files and runs its hook, then
// ends by the same signal as it would have; a signal it ignores or handles
// itself stays so.
#include "platform/ending_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/temp_dir.h"
#include "support/watchdog.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;

// Runs body in a child process; its wait status.
int InChild(const std::function<void()>& body) {
    // The child has its own copy of the signal settings, so a signal raised in body cannot end the
    // test program. A body that returns exits with 0, and _exit skips the exit handlers copied
    // from the parent.
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// A hook takes no argument, so the pipe's writing end reaches it through this global, which only
// the child sets.
int g_hookFd = -1;
void MarkHookRan() { (void)!::write(g_hookFd, "h", 1); }

TEST(EndingSignalsTest, EachSignalRemovesThePathsAndEndsTheProcessAsBefore) {
    const testing::Watchdog watchdog;
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        const testing::TempDir dir("pelmoraw-signal-");
        const std::string covered = dir.Write("covered.tmp", "x");
        const std::string released = dir.Write("released.tmp", "y");
        int marks[2];
        ASSERT_EQ(::pipe(marks), 0);
        const int status = InChild([&] {
            g_hookFd = marks[1];
            platform::SetEndingSignalHook(MarkHookRan);
            platform::CleanUpOnEndingSignals();
            const platform::RemovedOnEndingSignal removal(covered);
            { const platform::RemovedOnEndingSignal done(released); }
            ::raise(signalNumber);
            ::_exit(7);  // never reached
        });
        ::close(marks[1]);
        // Had the raise returned, the child would have exited with 7 and WIFSIGNALED would be
        // false.
        EXPECT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        EXPECT_FALSE(fs::exists(covered));
        // Its removal object was destroyed before the signal, which ended the cover without
        // deleting the file.
        EXPECT_TRUE(fs::exists(released));
        char mark = 0;
        // The parent has closed its writing end, so a hook that never ran gives 0 at once here
        // instead of a read that waits forever.
        EXPECT_EQ(::read(marks[0], &mark, 1), 1);
        ::close(marks[0]);
    }
}

void ExitThree(int) { ::_exit(3); }

TEST(EndingSignalsTest, ASignalIgnoredOrHandledStaysSo) {
    const testing::Watchdog watchdog;
    const testing::TempDir dir("pelmoraw-signal-");
    const std::string covered = dir.Write("covered.tmp", "x");
    // As under nohup.
    int status = InChild([&] {
        ::signal(SIGHUP, SIG_IGN);
        platform::CleanUpOnEndingSignals();
        const platform::RemovedOnEndingSignal removal(covered);
        ::raise(SIGHUP);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    status = InChild([&] {
        ::signal(SIGTERM, ExitThree);
        platform::CleanUpOnEndingSignals();
        const platform::RemovedOnEndingSignal removal(covered);
        ::raise(SIGTERM);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    // Covers both children: the first destroyed its removal object in the normal way, the second
    // left through _exit with it alive, and neither deletes the file.
    EXPECT_TRUE(fs::exists(covered));
}

}  // namespace
}  // namespace pelmoraw
