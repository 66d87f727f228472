// Numbers of the commands the result view carries out itself. The shell's
// command table gives them their texts and keys and adds every other number
// to the same namespace; the view needs only these, so they live here, below
// the shell, and nowhere else. Plain ints, like every command number, so
// that lists and switches mix them freely with the shell's.
#pragma once

namespace pelmoraw::cmd {

inline constexpr int kPageDown = 32775;
inline constexpr int kPageUp = 32776;
inline constexpr int kTop = 32777;
inline constexpr int kBottom = 32778;
inline constexpr int kLineDown = 32779;
inline constexpr int kLineUp = 32780;
inline constexpr int kNextDifference = 32785;
inline constexpr int kPreviousDifference = 32786;
inline constexpr int kWheelScroll = 32806;  // toggles the wheel option

}  // namespace pelmoraw::cmd
