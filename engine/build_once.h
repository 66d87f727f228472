// Work done once, by whichever thread first needs what it makes, while the
// others that need it meanwhile wait for it (the keys of a block, a search's
// common-subsequence bound).
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/cpu_relax.h"

namespace pelmoraw {

class BuildOnce {
  public:
    // Runs build unless it has run since the last Reset, and returns once
    // what it makes is there; from any thread.
    template <class Build>
    void Ensure(Build&& build) const {
        if (state_.load(std::memory_order_acquire) != kBuilt) Slow(build);
    }
    [[nodiscard]] bool Built() const { return state_.load(std::memory_order_acquire) == kBuilt; }
    // Wanted again, or already made: only while no thread asks for it.
    void Reset() { state_.store(kEmpty, std::memory_order_relaxed); }
    void MarkBuilt() { state_.store(kBuilt, std::memory_order_release); }

  private:
    template <class Build>
    void Slow(Build& build) const {
        uint8_t s = state_.load(std::memory_order_acquire);
        while (s != kBuilt) {
            if (s == kEmpty &&
                state_.compare_exchange_strong(s, kBuilding, std::memory_order_acquire)) {
                build();
                state_.store(kBuilt, std::memory_order_release);
                state_.notify_all();
                return;
            }
            if (s == kBuilding) {
                // What is built takes some microseconds, about what going
                // to sleep and being woken take: looked at for that long
                // before the thread sleeps on it.
                for (int i = 0; i < kSpins && s == kBuilding; ++i) {
                    CpuRelax();
                    s = state_.load(std::memory_order_acquire);
                }
                if (s != kBuilding) continue;
                state_.wait(kBuilding, std::memory_order_acquire);
                s = state_.load(std::memory_order_acquire);
            }
        }
    }

    static constexpr int kSpins = 512;
    enum : uint8_t { kEmpty = 0, kBuilding = 1, kBuilt = 2 };
    mutable std::atomic<uint8_t> state_{kEmpty};
};

}  // namespace pelmoraw
