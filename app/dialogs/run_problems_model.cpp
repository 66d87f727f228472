/*
 * Builds the Japanese text of the box that names unreadable paths. RunProblemsMessage writes one
 * line per listed problem and asks JapaneseReason for the cause; paths and stored reasons are
 * turned from code page 932 into UTF-8.
 */
#include "app/dialogs/run_problems_model.h"

#include <algorithm>

#include "platform/codepage932.h"

namespace pelmoraw {

namespace {

using platform::ReadProblem;

constexpr const char* kLinesKeptReason = "途中までしか読めませんでした";
constexpr const char* kHeading = "次のファイルまたはフォルダを読めませんでした:";

}  // namespace

std::string JapaneseReason(const RunProblem& problem) {
    constexpr auto kJapanese = platform::Language::Japanese;
    // Tested first, so a partly read file says so, whatever its Problem.
    if (problem.LinesKept)
        return std::string(kLinesKeptReason) + " (" +
               platform::SystemErrorText(problem.ErrorNumber, kJapanese) + ")";
    if (problem.Problem == ReadProblem::None) return cp932::ToUtf8(problem.Reason);
    return platform::ProblemText(problem.Problem, problem.ErrorNumber, kJapanese);
}

std::string RunProblemsMessage(const std::vector<RunProblem>& problems) {
    if (problems.empty()) return {};
    std::string text = kHeading;
    // With 23 problems, 20 are listed and the last line counts 23 - 20 = 3.
    const size_t listed = std::min(problems.size(), kListedProblems);
    for (size_t i = 0; i < listed; ++i)
        text += "\n" + cp932::ToUtf8(problems[i].Path) + ": " + JapaneseReason(problems[i]);
    if (problems.size() > listed)
        text += "\n…ほか " + std::to_string(problems.size() - listed) + " 件";
    return text;
}

}  // namespace pelmoraw
