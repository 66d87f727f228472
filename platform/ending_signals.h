// What must not outlive the process when it is told to end (SIGINT, SIGTERM,
// SIGHUP): temporary files are removed and a last hook runs, then the signal
// takes its default action, so the process ends as it would have.
#pragma once

#include <string>

namespace pelmoraw::platform {

// Installs the handler for each of the three signals whose action is still
// the default one (a signal the process ignores, as under nohup, or handles
// itself stays as it is). Safe to call more than once, from any thread.
void CleanUpOnEndingSignals();

// Async-signal-safe work for the handler, e.g. taking a terminal's status
// line away; nullptr for none. One hook for the process.
using EndingSignalHook = void (*)();
void SetEndingSignalHook(EndingSignalHook hook);

// A path removed should an ending signal come while the object lives. The
// path is copied in advance, so the handler only calls unlink. Paths that do
// not fit a slot (more at once than the slots, or longer than a path may be)
// are not covered; Covered() says so.
class RemovedOnEndingSignal {
  public:
    RemovedOnEndingSignal() = default;
    explicit RemovedOnEndingSignal(const std::string& path);
    ~RemovedOnEndingSignal();
    RemovedOnEndingSignal(const RemovedOnEndingSignal&) = delete;
    RemovedOnEndingSignal& operator=(const RemovedOnEndingSignal&) = delete;

    [[nodiscard]] bool Covered() const { return slot_ >= 0; }

  private:
    int slot_ = -1;
};

}  // namespace pelmoraw::platform
