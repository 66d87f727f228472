#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "engine/line_matcher_threads.h"

namespace pelmoraw {
namespace {

// Chunks that only record who ran them, each long enough that every
// helper let in gets some: the poster never claims one, so every chunk is a
// helper's, and a helper that is not woken leaves the test waiting (the
// suite's watchdog fails it).
class RecordingJob final : public LookAheadThreads::Job {
  public:
    void RunChunk(size_t) override {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        {
            std::lock_guard lock(lock_);
            threads_.insert(std::this_thread::get_id());
        }
        done_.fetch_add(1);
    }
    void AwaitChunks(size_t chunks) const {
        while (done_.load() < chunks) std::this_thread::yield();
    }
    [[nodiscard]] size_t Threads() const {
        std::lock_guard lock(lock_);
        return threads_.size();
    }

  private:
    std::atomic<size_t> done_{0};
    mutable std::mutex lock_;
    std::set<std::thread::id> threads_;
};

void Finish(LookAheadThreads& pool, RecordingJob& job, size_t chunks) {
    job.AwaitChunks(chunks);
    pool.Withdraw(job);
    while (job.Held()) std::this_thread::yield();
}

// Jobs posted right after one another and after a pause long enough for
// every helper to sleep: each is done by helpers alone, by no more of them
// than it asked for, and is let go of once withdrawn.
TEST(LookAheadThreadsTest, SleepingHelpersAreWokenForAJob) {
    LookAheadThreads& pool = LookAheadThreads::Shared();
    struct Case {
        int helpers;
        std::chrono::microseconds pause;
    };
    const Case cases[] = {
        {1, std::chrono::microseconds(0)},     {3, std::chrono::microseconds(0)},
        {1, std::chrono::microseconds(3000)},  {2, std::chrono::microseconds(3000)},
        {15, std::chrono::microseconds(3000)}, {15, std::chrono::microseconds(0)}};
    constexpr size_t kChunks = 32;
    for (const Case& c : cases) {
        SCOPED_TRACE("helpers " + std::to_string(c.helpers) + " pause " +
                     std::to_string(c.pause.count()));
        for (int round = 0; round < 10; ++round) {
            std::this_thread::sleep_for(c.pause);
            RecordingJob job;
            ASSERT_TRUE(pool.Post(job, kChunks, c.helpers));
            Finish(pool, job, kChunks);
            EXPECT_LE(job.Threads(), static_cast<size_t>(c.helpers));
        }
    }
}

// Every helper is busy with a first job when a second one that wants one
// helper is posted: as the first runs out they all look at the second, and
// only one may take it up.
TEST(LookAheadThreadsTest, NoMoreHelpersHoldAJobThanItWants) {
    LookAheadThreads& pool = LookAheadThreads::Shared();
    constexpr size_t kChunks = 32;
    for (int round = 0; round < 5; ++round) {
        RecordingJob wide, narrow;
        ASSERT_TRUE(pool.Post(wide, kChunks, 15));
        ASSERT_TRUE(pool.Post(narrow, kChunks, 1));
        Finish(pool, wide, kChunks);
        Finish(pool, narrow, kChunks);
        EXPECT_EQ(narrow.Threads(), 1u);
    }
}

}  // namespace
}  // namespace pelmoraw
