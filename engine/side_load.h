// What loading one side of a pair found: whether its file was read, why not,
// and which of its bytes its lines cannot show.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/hidden_bytes.h"
#include "platform/file_reader.h"
#include "platform/read_problem.h"

namespace pelmoraw {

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
    HiddenLog hidden;
    SideReport reported = SideReport::None;
    // The file's bytes as read (text files), valid while the side's lines are.
    std::string_view bytes;

    [[nodiscard]] bool Opened() const { return problem == platform::ReadProblem::None; }
};

// For a pair whose listing shows no difference: the causes of bytes that
// differ between the two files though the listing cannot show them (what
// one side hid is not what the other hid); 0 when the listing tells the
// whole story.
[[nodiscard]] HiddenBytes UnshownDifference(const SideLoad& oldSide, const SideLoad& newSide);

}  // namespace pelmoraw
