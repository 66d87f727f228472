// Keeps the user interface alive during a long synchronous run on the
// user-interface thread.
#pragma once

namespace pelmoraw::platform {

// Processes the pending events of the user-interface thread. Calls closer
// together than kPumpIntervalMs return at once: a matching step is far
// shorter than a frame, and pumping every step would dominate the run.
void PumpMessages();

inline constexpr int kPumpIntervalMs = 15;

// Forgets the last pump time, so the next call processes events.
void ResetMessagePump();

}  // namespace pelmoraw::platform
