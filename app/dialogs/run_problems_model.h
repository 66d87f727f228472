// The paths a compare run could not read, as the desktop tells them in one
// box once the run has returned. Texts are UTF-8 unless said otherwise.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/read_problem.h"

namespace pelmoraw {

struct RunProblem {
    std::string Path;  // code page 932
    platform::ReadProblem Problem = platform::ReadProblem::None;
    int ErrorNumber = 0;
    // The file stopped being readable in the middle; its lines before that
    // are compared.
    bool LinesKept = false;
    std::string Reason;  // a reason given only as a text (code page 932)

    // A path not read at all, for problem.
    static RunProblem Unreadable(std::string cp932Path, platform::ReadProblem problem,
                                 int errorNumber);
    // A file that stopped being readable in the middle.
    static RunProblem CutShort(std::string cp932Path, int errorNumber);
    // A path with a reason told as a text.
    static RunProblem Told(std::string cp932Path, std::string cp932Reason);
};

// The problems of one run in the order they were told, each path once.
class RunProblems {
  public:
    void Add(RunProblem problem);
    void Clear();
    [[nodiscard]] const std::vector<RunProblem>& Items() const { return items_; }
    [[nodiscard]] bool Empty() const { return items_.empty(); }

  private:
    std::vector<RunProblem> items_;
    std::unordered_set<std::string> paths_;
};

// Why, in Japanese: "アクセス権がありません" and the like.
[[nodiscard]] std::string JapaneseReason(const RunProblem& problem);

// Paths listed in the box; the rest are counted in a last line.
inline constexpr size_t kListedProblems = 20;

// The box's text: a heading, then "PATH: reason" for each problem up to
// kListedProblems, then "…ほか N 件" for the rest. Empty without problems.
[[nodiscard]] std::string RunProblemsMessage(const std::vector<RunProblem>& problems);

}  // namespace pelmoraw
