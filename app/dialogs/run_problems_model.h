// The paths a compare run could not read (engine/run_problems), as the
// desktop tells them in one box once the run has returned. Texts are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/run_problems.h"

namespace pelmoraw {

// Why, in Japanese: "アクセス権がありません" and the like.
[[nodiscard]] std::string JapaneseReason(const RunProblem& problem);

// Paths listed in the box; the rest are counted in a last line.
inline constexpr size_t kListedProblems = 20;

// The box's text: a heading, then "PATH: reason" for each problem up to
// kListedProblems, then "…ほか N 件" for the rest. Empty without problems.
[[nodiscard]] std::string RunProblemsMessage(const std::vector<RunProblem>& problems);

}  // namespace pelmoraw
