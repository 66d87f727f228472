// What loading one side of a pair found: whether its file was read, why not,
// and which of its bytes its lines cannot show.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/file_reader.h"
#include "platform/read_problem.h"

namespace pelmoraw {

// Causes of bytes that a side's lines do not show, as bits.
using HiddenBytes = uint8_t;
// Characters code page 932 lacks (shown as "?" or a look-alike), and bytes a
// conversion drops or stops at.
inline constexpr HiddenBytes kHiddenUnmappable = 1;
// The end-of-file mark 0x1A and the bytes after it.
inline constexpr HiddenBytes kHiddenEndMark = 2;
// A zero byte in a line and the rest of that line.
inline constexpr HiddenBytes kHiddenZeroByte = 4;
// Binary files: bytes past the dumped part, where the two files differ.
inline constexpr HiddenBytes kHiddenBeyondDump = 8;

// What loading a side told its progress about the file, so the run's
// result names the same paths.
enum class SideReport : uint8_t {
    None,
    Unreadable,  // not read at all, for problem
    CutShort,    // a read error ended its lines
};

struct SideLoad {
    // None when the file was read; otherwise the side shows as missing.
    platform::ReadProblem problem = platform::ReadProblem::Missing;
    int errorNumber = 0;  // errno behind problem, or of a read error met later
    HiddenBytes hidden = 0;
    SideReport reported = SideReport::None;
    // The file's bytes as read (text files), valid while the side's lines are.
    std::string_view bytes;

    [[nodiscard]] bool Opened() const { return problem == platform::ReadProblem::None; }
};

// For a pair whose listing shows no difference: the causes of bytes that
// differ between the two files though the listing cannot show them; 0 when
// the listing tells the whole story.
[[nodiscard]] HiddenBytes UnshownDifference(const SideLoad& oldSide, const SideLoad& newSide);

}  // namespace pelmoraw
