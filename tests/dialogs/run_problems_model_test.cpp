// The box after a run: each path once, with its reason in Japanese, and a
// long list cut with a count of the rest.
#include "app/dialogs/run_problems_model.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>

namespace pelmoraw {
namespace {

using platform::ReadProblem;

// Covers the text of the box shown after a run. JapaneseReason words one RunProblem, and
// RunProblemsMessage puts a heading above lines of path and reason, listing at most
// kListedProblems of them. RunProblems gathers the problems beforehand and keeps the first one
// reported for a path. The error number given here matters for failures worded with a system
// error, and 0 stands for none.
RunProblem Unreadable(std::string path, ReadProblem problem, int errorNumber = 0) {
    return RunProblem::Unreadable(std::move(path), problem, errorNumber);
}

TEST(RunProblemsTest, EachReasonIsSaidInJapanese) {
    const struct {
        RunProblem problem;
        const char* reason;
    } cases[] = {
        {Unreadable("a.txt", ReadProblem::PermissionDenied, EACCES), "アクセス権がありません"},
        {Unreadable("p", ReadProblem::NotRegularFile), "通常のファイルではありません"},
        {Unreadable("l", ReadProblem::SymlinkLoop, ELOOP), "シンボリックリンクの階層が多すぎます"},
        {Unreadable("d/e", ReadProblem::NameTooLong, ENAMETOOLONG), "パス名が長すぎます"},
        {Unreadable("gone", ReadProblem::Missing, ENOENT), "見つかりません"},
        {Unreadable("x", ReadProblem::OpenFailed, EIO), "開けません (入出力エラーです)"},
        {Unreadable("r", ReadProblem::ReadFailed, EIO), "読み込みエラー (入出力エラーです)"},
        {RunProblem::CutShort("cut.txt", EIO), "途中までしか読めませんでした (入出力エラーです)"},
        {Unreadable("n", ReadProblem::ReadFailed, 9999), "読み込みエラー (システムエラー 9999)"},
        {Unreadable("/dev/zero", ReadProblem::StreamTooLarge),
         "パイプまたはデバイスからの入力が 1024 MiB を超えています"},
        {RunProblem::Told("told", "as a text"), "as a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem.Path);
        // For open and read failures and files cut short, the bracketed part comes from the error
        // number. 9999 has no wording of its own and appears as a number, while a Told text is
        // passed on as it is.
        EXPECT_EQ(JapaneseReason(c.problem), c.reason);
        EXPECT_EQ(
            RunProblemsMessage({c.problem}),
            "次のファイルまたはフォルダを読めませんでした:\n" + c.problem.Path + ": " + c.reason);
    }
    EXPECT_EQ(RunProblemsMessage({}), "");
}

TEST(RunProblemsTest, PathsAreToldOnceAndALongListIsCut) {
    RunProblems problems;
    // The excess of 3 is the count expected in the closing line of the message.
    const size_t total = kListedProblems + 3;
    for (size_t i = 0; i < total; ++i) {
        problems.Add(Unreadable("f" + std::to_string(i), ReadProblem::NotRegularFile));
        problems.Add(Unreadable("f" + std::to_string(i), ReadProblem::PermissionDenied, EACCES));
    }
    ASSERT_EQ(problems.Items().size(), total);
    // The second Add for the same path was dropped, so the first reason stands.
    EXPECT_EQ(problems.Items()[1].Problem, ReadProblem::NotRegularFile);

    const std::string text = RunProblemsMessage(problems.Items());
    // Paths count from 0. The colon keeps a short name from matching a longer one, as "f1" would
    // match "f10".
    const std::string last = "f" + std::to_string(kListedProblems - 1) + ": ";
    EXPECT_NE(text.find("\n" + last), std::string::npos);
    EXPECT_EQ(text.find("\nf" + std::to_string(kListedProblems) + ":"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\n…ほか 3 件")) << text;

    problems.Clear();
    EXPECT_TRUE(problems.Empty());
    // "f0" was added before Clear, so it is taken again only if Clear also forgets which paths
    // were seen.
    problems.Add(Unreadable("f0", ReadProblem::Missing, ENOENT));
    EXPECT_EQ(problems.Items().size(), 1u);
}

}  // namespace
}  // namespace pelmoraw
