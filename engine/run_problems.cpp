/*
 * Makes the problem records and collects them in a list, with a set of paths deciding which are
 * new.
 */
#include "engine/run_problems.h"

#include <utility>

namespace pelmoraw {

using platform::ReadProblem;

RunProblem RunProblem::Unreadable(std::string cp932Path, ReadProblem problem, int errorNumber) {
    RunProblem p;
    p.Path = std::move(cp932Path);
    p.Problem = problem;
    p.ErrorNumber = errorNumber;
    return p;
}

RunProblem RunProblem::CutShort(std::string cp932Path, int errorNumber) {
    RunProblem p = Unreadable(std::move(cp932Path), ReadProblem::ReadFailed, errorNumber);
    p.LinesKept = true;
    return p;
}

RunProblem RunProblem::Told(std::string cp932Path, std::string cp932Reason) {
    // Problem stays None, so only Reason tells the cause.
    RunProblem p;
    p.Path = std::move(cp932Path);
    p.Reason = std::move(cp932Reason);
    return p;
}

void RunProblems::Add(RunProblem problem) {
    // A later problem for the same path is dropped, even CutShort after Told.
    if (!paths_.insert(problem.Path).second) return;
    items_.push_back(std::move(problem));
}

void RunProblems::Clear() {
    // A path left in the set would make Add drop its next problem.
    items_.clear();
    paths_.clear();
}

}  // namespace pelmoraw
