#include "engine/line_matcher_threads.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelmoraw {

namespace {

// How long a helper with nothing to do keeps looking before it sleeps: the
// next search of a run usually comes within microseconds, and waking a
// sleeping thread costs about as much as a search.
constexpr int kIdleSpins = 4096;

void CpuRelax() {
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

LookAheadThreads& LookAheadThreads::Shared() {
    static LookAheadThreads threads;
    return threads;
}

LookAheadThreads::~LookAheadThreads() {
    stop_.store(true);
    posts_.fetch_add(1);
    posts_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void LookAheadThreads::Grow(int helpers) {
    const size_t want = static_cast<size_t>(std::min(helpers, kMaxLookAheadThreads - 1));
    std::lock_guard lock(growing_);
    while (threads_.size() < want) threads_.emplace_back([this] { HelperLoop(); });
}

bool LookAheadThreads::Post(Job& job, size_t chunks, int helpers) {
    job.next_.store(0, std::memory_order_relaxed);
    job.limit_.store(chunks, std::memory_order_relaxed);
    if (helpers <= 0) return false;
    Grow(helpers);
    for (Slot& slot : slots_) {
        Job* none = nullptr;
        if (!slot.job.load(std::memory_order_relaxed) &&
            slot.job.compare_exchange_strong(none, &job)) {
            slot.wanted.store(helpers);
            posts_.fetch_add(1);
            if (sleeping_.load() > 0) posts_.notify_all();
            return true;
        }
    }
    return false;
}

// A helper counts itself into a slot's users before it reads the slot's job
// and out after its last touch of that job. Withdraw empties the slot first
// and then waits for the users to leave: a helper that came in later finds
// the slot empty, so none can reach the job once Withdraw returns.
void LookAheadThreads::Withdraw(Job& job) {
    job.Limit(0);
    for (Slot& slot : slots_) {
        if (slot.job.load(std::memory_order_relaxed) != &job) continue;
        slot.job.store(nullptr);
        while (slot.users.load() != 0) CpuRelax();
        return;
    }
}

bool LookAheadThreads::HelpOnce() {
    for (Slot& slot : slots_) {
        if (!slot.job.load(std::memory_order_relaxed)) continue;
        if (slot.users.fetch_add(1) >= slot.wanted.load()) {
            slot.users.fetch_sub(1);
            continue;
        }
        bool helped = false;
        if (Job* job = slot.job.load()) {
            size_t chunk;
            while (job->Claim(chunk)) {
                job->RunChunk(chunk);
                helped = true;
            }
        }
        slot.users.fetch_sub(1);
        if (helped) return true;
    }
    return false;
}

void LookAheadThreads::HelperLoop() {
    while (!stop_.load()) {
        const unsigned seen = posts_.load();
        if (HelpOnce()) continue;
        bool posted = false;
        for (int i = 0; i < kIdleSpins && !posted; ++i) {
            CpuRelax();
            posted = posts_.load(std::memory_order_relaxed) != seen;
        }
        if (posted) continue;
        sleeping_.fetch_add(1);
        // A post after seen was read changes posts_, so the wait returns.
        if (!HelpOnce()) posts_.wait(seen);
        sleeping_.fetch_sub(1);
    }
}

}  // namespace pelmoraw
