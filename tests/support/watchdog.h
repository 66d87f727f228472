// Ends the test process with a message when a step that must never block
// (opening a pipe, reading a special file) does block. A guard against a
// hang, not a measure of speed: the limit is far beyond any honest run.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace pelmoraw::testing {

class Watchdog {
  public:
    explicit Watchdog(unsigned seconds = 120) {
        struct sigaction action {};
        action.sa_handler = [](int) {
            static const char kText[] = "watchdog: a step that must not block did block\n";
            (void)!::write(STDERR_FILENO, kText, sizeof kText - 1);
            ::_exit(3);
        };
        ::sigaction(SIGALRM, &action, &old_);
        ::alarm(seconds);
    }
    ~Watchdog() {
        ::alarm(0);
        ::sigaction(SIGALRM, &old_, nullptr);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    struct sigaction old_ {};
};

}  // namespace pelmoraw::testing
