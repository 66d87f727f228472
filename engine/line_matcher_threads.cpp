#include "engine/line_matcher_threads.h"

#include <algorithm>

namespace pelmoraw {

namespace {

// How long a helper with nothing to do keeps looking before it sleeps: the
// next search of a run usually comes within microseconds, and waking a
// sleeping thread costs about as much as a search.
constexpr int kIdleSpins = 4096;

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
    job.wanted_ = helpers;
    if (helpers <= 0) return false;
    Grow(helpers);
    for (Slot& slot : slots_) {
        Job* none = nullptr;
        if (!slot.job.load(std::memory_order_relaxed) &&
            slot.job.compare_exchange_strong(none, &job)) {
            posts_.fetch_add(1);
            if (sleeping_.load() > 0) posts_.notify_all();
            return true;
        }
    }
    return false;
}

// A helper counts itself into a slot's users before it reads the slot's job,
// and into the job's holders before it leaves the slot. Withdraw empties the
// slot first and then waits for its users (a moment): a helper that came in
// later finds the slot empty, so once Withdraw returns no helper takes the
// job up; those holding it let go when they see it called off, and the owner
// waits for that only when it reuses the job.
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
        slot.users.fetch_add(1);
        Job* job = slot.job.load();
        if (job && job->holders_.fetch_add(1) >= job->wanted_) {
            job->holders_.fetch_sub(1);
            job = nullptr;
        }
        slot.users.fetch_sub(1);
        if (!job) continue;
        bool helped = false;
        size_t chunk;
        while (job->Claim(chunk)) {
            job->RunChunk(chunk);
            helped = true;
        }
        job->holders_.fetch_sub(1, std::memory_order_release);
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
