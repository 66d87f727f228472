// One pause of a spin-wait, for the few places where a thread waits a
// moment for another before it sleeps.
#pragma once

#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelmoraw {

// The processor is told the loop waits, so a sibling hardware thread gets on
// meanwhile.
inline void CpuRelax() {
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace pelmoraw
