// Numbers of the commands the result view carries out itself. The shell's
// command table gives them their texts and keys and adds every other number
// to the same namespace; the view needs only these, so they live here, below
// the shell, and nowhere else. Plain ints, like every command number, so
// that lists and switches mix them freely with the shell's.
#pragma once

namespace pelmoraw::cmd {

// Scrolling and difference navigation.
inline constexpr int kPageDown = 32775;
inline constexpr int kPageUp = 32776;
inline constexpr int kTop = 32777;
inline constexpr int kBottom = 32778;
inline constexpr int kLineDown = 32779;
inline constexpr int kLineUp = 32780;
inline constexpr int kNextDifference = 32785;
inline constexpr int kPreviousDifference = 32786;
inline constexpr int kWheelScroll = 32806;  // toggles the wheel option

// Colours and font.
inline constexpr int kFont = 32774;
inline constexpr int kTextColor = 32787;
inline constexpr int kBackColor = 32792;
inline constexpr int kChangeColor = 32793;
inline constexpr int kAddColor = 32794;
inline constexpr int kDeleteColor = 32795;
inline constexpr int kFileNameColor = 32797;

// File list and selection.
inline constexpr int kFileList = 32796;
inline constexpr int kSelectUp = 32798;    // Left
inline constexpr int kSelectDown = 32799;  // Right
inline constexpr int kExtendUp = 32800;
inline constexpr int kExtendDown = 32801;
inline constexpr int kExtendLeft = 32802;
inline constexpr int kExtendRight = 32803;
inline constexpr int kExtendTop = 32804;
inline constexpr int kExtendBottom = 32805;
inline constexpr int kCopy = 57634;

}  // namespace pelmoraw::cmd
