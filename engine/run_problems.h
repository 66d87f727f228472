// The paths a compare run could not read, or not to their end, as values of
// the run's result: each path once, in the order they were told.
#pragma once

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

}  // namespace pelmoraw
