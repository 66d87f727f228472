#include "app/dialogs/run_problems_model.h"

#include <algorithm>

#include "platform/codepage932.h"

namespace pelmoraw {

namespace {

using platform::ReadProblem;

struct ReasonName {
    ReadProblem problem;
    const char* text;
};

// The reader's reasons, as the desktop says them.
constexpr ReasonName kJapaneseReasons[] = {
    {ReadProblem::Missing, "見つかりません"},
    {ReadProblem::PermissionDenied, "アクセス権がありません"},
    {ReadProblem::SymlinkLoop, "シンボリックリンクの階層が多すぎます"},
    {ReadProblem::NotRegularFile, "通常のファイルではありません"},
    {ReadProblem::NameTooLong, "パス名が長すぎます"},
    {ReadProblem::TooLarge, "大きすぎます"},
    {ReadProblem::ReadFailed, "読み込みエラー"},
    {ReadProblem::OpenFailed, "開けません"},
};

constexpr const char* kLinesKeptReason = "途中までしか読めませんでした";
constexpr const char* kHeading = "次のファイルまたはフォルダを読めませんでした:";

// The system's own words where the reason alone says too little.
bool NeedsSystemText(ReadProblem problem) {
    return problem == ReadProblem::ReadFailed || problem == ReadProblem::OpenFailed;
}

}  // namespace

std::string JapaneseReason(const RunProblem& problem) {
    const std::string system = platform::ErrorText(problem.ErrorNumber);
    if (problem.LinesKept) return std::string(kLinesKeptReason) + " (" + system + ")";
    if (problem.Problem == ReadProblem::None) return cp932::ToUtf8(problem.Reason);
    const auto* found =
        std::find_if(std::begin(kJapaneseReasons), std::end(kJapaneseReasons),
                     [&](const ReasonName& r) { return r.problem == problem.Problem; });
    std::string text = found != std::end(kJapaneseReasons)
                           ? found->text
                           : platform::ProblemText(problem.Problem, problem.ErrorNumber);
    if (NeedsSystemText(problem.Problem)) text += " (" + system + ")";
    return text;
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
