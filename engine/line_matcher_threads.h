// The threads that share out the matcher's long look-ahead searches. One set
// serves the whole process (pairs compared at once share it); a search posts
// a job of numbered chunks, and the helpers and the searching thread take
// chunks until none is left. Posting and withdrawing a job take no lock, as
// a run posts one for every long search.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelmoraw {

// One pause of a spin-wait: the processor is told the loop waits, so a
// sibling hardware thread gets on meanwhile.
inline void CpuRelax() {
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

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
    // Jobs are found through slots that live as long as the threads, so a
    // helper may look into one while its job is being withdrawn.
    struct Slot {
        std::atomic<Job*> job{nullptr};
        std::atomic<int> users{0};  // helpers looking into the slot
    };
    static constexpr size_t kSlots = 16;

    LookAheadThreads() = default;
    void Grow(int helpers);
    void HelperLoop();
    // Works chunks of one posted job, if any wants help; false when none did.
    bool HelpOnce();

    Slot slots_[kSlots];
    std::atomic<unsigned> posts_{0};  // counts posts, so an idle helper sees a new job
    std::atomic<int> sleeping_{0};
    std::atomic<bool> stop_{false};
    std::mutex growing_;
    std::vector<std::thread> threads_;
};

}  // namespace pelmoraw
