#include "platform/ending_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace pelmoraw::platform {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Saves at once are few (a report and a compare document at most); a path
// of the file system is shorter than PATH_MAX.
constexpr int kSlots = 16;
constexpr size_t kPathBytes = 4096;

enum SlotState : int { kFree, kFilling, kReady };

struct Slot {
    std::atomic<int> state{kFree};
    char path[kPathBytes];
};

Slot g_slots[kSlots];
std::atomic<EndingSignalHook> g_hook{nullptr};

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<EndingSignalHook>::is_always_lock_free);

// Only async-signal-safe calls: unlink, the hook, sigaction, pthread_sigmask
// and raise.
extern "C" void OnEndingSignal(int signalNumber) {
    const int saved = errno;
    for (Slot& slot : g_slots)
        if (slot.state.load(std::memory_order_acquire) == kReady) ::unlink(slot.path);
    if (const EndingSignalHook hook = g_hook.load(std::memory_order_acquire)) hook();
    // The default action again, and the signal let through: the process
    // ends as it would have without this handler (status, core, parent's
    // view of it).
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signalNumber, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
    errno = saved;
}

void Install() {
    struct sigaction ours {};
    ours.sa_handler = OnEndingSignal;
    sigemptyset(&ours.sa_mask);
    // One handler at a time: the others wait while the files go.
    for (int s : kEndingSignals) sigaddset(&ours.sa_mask, s);
    for (int s : kEndingSignals) {
        struct sigaction now {};
        if (::sigaction(s, nullptr, &now) != 0) continue;
        if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) continue;
        ::sigaction(s, &ours, nullptr);
    }
}

}  // namespace

void CleanUpOnEndingSignals() {
    static std::once_flag once;
    std::call_once(once, Install);
}

void SetEndingSignalHook(EndingSignalHook hook) { g_hook.store(hook, std::memory_order_release); }

RemovedOnEndingSignal::RemovedOnEndingSignal(const std::string& path) {
    if (path.empty() || path.size() >= kPathBytes) return;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        g_slots[i].state.store(kReady, std::memory_order_release);
        slot_ = i;
        return;
    }
}

RemovedOnEndingSignal::~RemovedOnEndingSignal() {
    if (slot_ >= 0) g_slots[slot_].state.store(kFree, std::memory_order_release);
}

}  // namespace pelmoraw::platform
