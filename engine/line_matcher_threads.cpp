#include "engine/line_matcher_threads.h"

#include <algorithm>

namespace pelmoraw {

namespace {

// How long an idle helper looks for the next job before it sleeps (see
// HelperLoop): in a stretch where every search is shared the next one comes
// within microseconds, while waking a sleeping thread costs the waker a few
// microseconds and the sleeper more before it runs.
constexpr std::chrono::nanoseconds kMinLook = std::chrono::microseconds(4);
constexpr std::chrono::nanoseconds kMaxLook = std::chrono::microseconds(40);
// Gaps between jobs are counted as at most this long.
constexpr std::chrono::nanoseconds kLongestGap = std::chrono::milliseconds(1);
// The clock is read once per this many pauses.
constexpr int kPausesPerClock = 32;
// Each woken helper wakes up to this many of the sleepers its job still
// wants, so waking many takes few rounds and the poster makes one call.
constexpr int kWakeFanOut = 2;

}  // namespace

LookAheadThreads& LookAheadThreads::Shared() {
    static LookAheadThreads threads;
    return threads;
}

LookAheadThreads::~LookAheadThreads() {
    stop_.store(true);
    posts_.fetch_add(1);
    Wake(kMaxHelpers);
    for (std::thread& t : threads_) t.join();
}

void LookAheadThreads::Grow(int helpers) {
    const auto want = static_cast<size_t>(std::min(helpers, kMaxHelpers));
    if (started_.load(std::memory_order_acquire) >= want) return;
    std::lock_guard lock(growing_);
    while (threads_.size() < want) {
        Bell& bell = bells_[threads_.size()];
        threads_.emplace_back([this, &bell] { HelperLoop(bell); });
    }
    started_.store(threads_.size(), std::memory_order_release);
}

bool LookAheadThreads::Post(Job& job, size_t chunks, int helpers) {
    job.next_.store(0, std::memory_order_relaxed);
    job.limit_.store(chunks, std::memory_order_relaxed);
    job.wakes_.store(0, std::memory_order_relaxed);
    job.wanted_ = helpers;
    if (helpers <= 0) return false;
    Grow(helpers);
    for (Slot& slot : slots_) {
        Job* none = nullptr;
        if (slot.job.load(std::memory_order_relaxed) ||
            !slot.job.compare_exchange_strong(none, &job))
            continue;
        lastPost_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
        posts_.fetch_add(1);
        // Helpers still looking take the job up by themselves; sleepers are
        // woken for the rest.
        const int missing = helpers - looking_.load();
        if (missing > 0 && asleep_.load() > 0) {
            job.wakes_.store(missing - 1, std::memory_order_relaxed);
            Wake(1);
        }
        return true;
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
        PassWakes(*job);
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

void LookAheadThreads::PassWakes(Job& job) {
    int left = job.wakes_.load(std::memory_order_relaxed);
    while (left > 0) {
        const int now = std::min(left, kWakeFanOut);
        if (job.wakes_.compare_exchange_weak(left, left - now, std::memory_order_relaxed)) {
            Wake(now);
            return;
        }
    }
}

void LookAheadThreads::Wake(int count) {
    Bell* ring[kMaxHelpers];
    int rung = 0;
    {
        std::lock_guard lock(sleepLock_);
        while (rung < count && !sleepers_.empty()) {
            ring[rung++] = sleepers_.back();
            sleepers_.pop_back();
        }
        asleep_.store(static_cast<int>(sleepers_.size()));
    }
    for (int k = 0; k < rung; ++k) {
        ring[k]->rung.fetch_add(1, std::memory_order_release);
        ring[k]->rung.notify_one();
    }
}

bool LookAheadThreads::LookForPost(unsigned seen, Clock::duration window) const {
    const auto until = Clock::now() + window;
    do {
        for (int i = 0; i < kPausesPerClock; ++i) {
            if (posts_.load(std::memory_order_relaxed) != seen) return true;
            CpuRelax();
        }
    } while (Clock::now() < until);
    return false;
}

// The helper is listed as asleep before it stops counting as looking, and
// looks at the posts once more after that: a post either comes before that
// last look, which then sees it, or sees the helper asleep and wakes it.
void LookAheadThreads::Sleep(Bell& bell, unsigned seen) {
    const uint32_t rung = bell.rung.load(std::memory_order_acquire);
    {
        std::lock_guard lock(sleepLock_);
        sleepers_.push_back(&bell);
        asleep_.store(static_cast<int>(sleepers_.size()));
    }
    looking_.fetch_sub(1);
    if (posts_.load() != seen) {
        std::lock_guard lock(sleepLock_);
        const auto listed = std::find(sleepers_.begin(), sleepers_.end(), &bell);
        if (listed != sleepers_.end()) sleepers_.erase(listed);
        asleep_.store(static_cast<int>(sleepers_.size()));
        return;
    }
    bell.rung.wait(rung, std::memory_order_acquire);
}

// A helper looks for the next post for a few times as long as the gaps
// between its jobs lately were, when those were short; else it sleeps at
// once. A gap runs from when the helper found nothing to do to the next
// post, whether the helper then slept or not.
void LookAheadThreads::HelperLoop(Bell& bell) {
    Clock::duration gap = kLongestGap;
    while (!stop_.load()) {
        const unsigned seen = posts_.load();
        if (HelpOnce()) continue;
        const auto idle = Clock::now();
        looking_.fetch_add(1);
        if (gap <= kMaxLook / 4 &&
            LookForPost(seen, std::clamp<Clock::duration>(4 * gap, kMinLook, kMaxLook)))
            looking_.fetch_sub(1);
        else
            Sleep(bell, seen);
        const Clock::time_point posted{Clock::duration(lastPost_.load(std::memory_order_relaxed))};
        const auto now = posts_.load() != seen ? std::max(posted, idle) : Clock::now();
        gap = (3 * gap + std::min<Clock::duration>(now - idle, kLongestGap)) / 4;
    }
}

}  // namespace pelmoraw
