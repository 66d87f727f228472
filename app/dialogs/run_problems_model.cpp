#include "app/dialogs/run_problems_model.h"

#include <algorithm>
#include <utility>

#include "platform/codepage932.h"

namespace pelmoraw {

namespace {

using platform::ReadProblem;

constexpr const char* kLinesKeptReason = "途中までしか読めませんでした";
constexpr const char* kHeading = "次のファイルまたはフォルダを読めませんでした:";

}  // namespace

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
    RunProblem p;
    p.Path = std::move(cp932Path);
    p.Reason = std::move(cp932Reason);
    return p;
}

void RunProblems::Add(RunProblem problem) {
    if (!paths_.insert(problem.Path).second) return;
    items_.push_back(std::move(problem));
}

void RunProblems::Clear() {
    items_.clear();
    paths_.clear();
}

std::string JapaneseReason(const RunProblem& problem) {
    constexpr auto kJapanese = platform::Language::Japanese;
    if (problem.LinesKept)
        return std::string(kLinesKeptReason) + " (" +
               platform::SystemErrorText(problem.ErrorNumber, kJapanese) + ")";
    if (problem.Problem == ReadProblem::None) return cp932::ToUtf8(problem.Reason);
    return platform::ProblemText(problem.Problem, problem.ErrorNumber, kJapanese);
}

std::string RunProblemsMessage(const std::vector<RunProblem>& problems) {
    if (problems.empty()) return {};
    std::string text = kHeading;
    const size_t listed = std::min(problems.size(), kListedProblems);
    for (size_t i = 0; i < listed; ++i)
        text += "\n" + cp932::ToUtf8(problems[i].Path) + ": " + JapaneseReason(problems[i]);
    if (problems.size() > listed)
        text += "\n…ほか " + std::to_string(problems.size() - listed) + " 件";
    return text;
}

}  // namespace pelmoraw
