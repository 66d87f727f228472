// The threads that share out the matcher's long look-ahead searches. One set
// serves the whole process (pairs compared at once share it); a search posts
// a job of numbered chunks, and the helpers it asks for and the searching
// thread take chunks until none is left. Posting and withdrawing a job take
// no lock, as a run posts one for every long search.
//
// An idle helper sleeps on a word of its own. It first looks for the next
// job for a moment only when jobs lately came that soon (a stretch of long
// searches, one after another); else it sleeps at once. A post wakes as
// many sleepers as the job wants beyond the helpers still looking: the
// poster wakes one, and each woken helper up to two more, so the search
// waits for one wake call at most.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/cpu_relax.h"

namespace pelmoraw {

// Threads a search may use, the searching thread included, when the count is
// left to the machine: one per usable processor up to this.
inline constexpr int kMaxLookAheadThreads = 16;

class LookAheadThreads {
  public:
    class Job {
      public:
        virtual ~Job() = default;
        // Works chunk number chunk (any thread).
        virtual void RunChunk(size_t chunk) = 0;

        // Takes the next chunk not yet taken; false when none is left.
        bool Claim(size_t& chunk) {
            if (next_.load(std::memory_order_relaxed) >= limit_.load(std::memory_order_relaxed))
                return false;
            chunk = next_.fetch_add(1, std::memory_order_relaxed);
            return chunk < limit_.load(std::memory_order_relaxed);
        }
        // No chunk from limit on is taken any more (chunks running go on).
        void Limit(size_t limit) {
            size_t now = limit_.load(std::memory_order_relaxed);
            while (limit < now && !limit_.compare_exchange_weak(now, limit)) {
            }
        }
        [[nodiscard]] bool Taken(size_t chunk) const {
            return chunk < next_.load(std::memory_order_relaxed);
        }
        // Does a helper still work on (or look into) the job? Its owner may
        // reuse or free it only when not.
        [[nodiscard]] bool Held() const { return holders_.load(std::memory_order_acquire) != 0; }

      private:
        friend class LookAheadThreads;
        std::atomic<size_t> next_{0};
        std::atomic<size_t> limit_{0};
        std::atomic<int> holders_{0};
        // Sleepers still to be woken for the job, by the helpers it woke.
        std::atomic<int> wakes_{0};
        int wanted_ = 0;
    };

    // The process's threads, started on first use and grown when a search
    // asks for more, up to kMaxLookAheadThreads - 1 helpers.
    static LookAheadThreads& Shared();
    ~LookAheadThreads();

    // Offers chunks [0, chunks) of job to up to helpers helper threads; the
    // caller works chunks too (Job::Claim). False when every slot is taken
    // by other searches: the caller then works alone.
    bool Post(Job& job, size_t chunks, int helpers);
    // Withdraws a posted job: no helper takes it up any more. Helpers that
    // hold it may go on with a chunk until they see it called off (Held).
    void Withdraw(Job& job);

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMaxHelpers = kMaxLookAheadThreads - 1;

    // Jobs are found through slots that live as long as the threads, so a
    // helper may look into one while its job is being withdrawn.
    struct alignas(64) Slot {
        std::atomic<Job*> job{nullptr};
        std::atomic<int> users{0};  // helpers looking into the slot
    };
    static constexpr size_t kSlots = 16;

    // A helper's wake-up word: a sleeper waits for it to change.
    struct alignas(64) Bell {
        std::atomic<uint32_t> rung{0};
    };

    LookAheadThreads() { sleepers_.reserve(kMaxHelpers); }
    void Grow(int helpers);
    void HelperLoop(Bell& bell);
    // Works chunks of one posted job, if any wants help; false when none did.
    bool HelpOnce();
    // Looks up to window long for a post after seen; false when none came.
    bool LookForPost(unsigned seen, Clock::duration window) const;
    void Sleep(Bell& bell, unsigned seen);
    // Wakes up to count sleeping helpers.
    void Wake(int count);
    // Wakes some of the sleepers a job still wants (see Job::wakes_).
    void PassWakes(Job& job);

    Slot slots_[kSlots];
    alignas(64) std::atomic<unsigned> posts_{0};  // counts posts, so a looking helper sees one
    std::atomic<int> looking_{0};                 // helpers looking for a post
    std::atomic<int> asleep_{0};                  // sleepers_.size()
    std::atomic<bool> stop_{false};
    // When the last job was posted (Clock's count).
    std::atomic<Clock::rep> lastPost_{0};
    alignas(64) std::mutex sleepLock_;
    std::vector<Bell*> sleepers_;  // the last to sleep is woken first
    std::mutex growing_;
    std::vector<std::thread> threads_;
    std::atomic<size_t> started_{0};  // threads_.size(), read without the lock
    Bell bells_[kMaxHelpers];
};

}  // namespace pelmoraw
