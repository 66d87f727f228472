// git difftool and git's external diff run both programs on an added, a
// deleted and a renamed file, Japanese names and text in Shift-JIS and
// UTF-8, in a scratch repository: each run names the files git meant and
// shows their lines as added, deleted and changed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage932.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

const std::string kCli = PELMORAW_BIN_DIR "/pelmoraw-cli";
// The desktop program, its listing written out where its window would wait.
const std::string kDesktop = PELMORAW_BIN_DIR "/desktop_listing_probe";

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct Outcome {
    int exit = -1;
    std::vector<std::string> lines;  // of standard output
    std::string err;
};

// A row: the line that starts with start (its kind marker first) and holds
// then each of the texts in turn.
struct Row {
    std::string start;
    std::vector<std::string> then;
};

bool Shows(const std::vector<std::string>& lines, const Row& row) {
    for (const std::string& line : lines) {
        if (line.rfind(row.start, 0) != 0) continue;
        size_t at = row.start.size();
        bool all = true;
        for (const std::string& t : row.then) {
            at = line.find(t, at);
            if (at == std::string::npos) {
                all = false;
                break;
            }
            at += t.size();
        }
        if (all) return true;
    }
    return false;
}

class GitDifftoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no git";
        const std::string sjis =
            cp932::FromUtf8("一行目\n二行目です\n三行目\n四行目\n五行目\n六行目\n七行目\n八行目\n");
        dir_.Write("repo/旧名.txt", sjis);
        dir_.Write("repo/消す.txt", "消える行\n");
        ASSERT_EQ(Run("git init -q . && git add -A && git commit -qm first").exit, 0);
        std::string changed = sjis;
        const std::string was = cp932::FromUtf8("二行目です");
        changed.replace(changed.find(was), was.size(), cp932::FromUtf8("二行目でした"));
        dir_.Write("repo/新名.txt", changed);
        dir_.Write("repo/足す.txt", cp932::FromUtf8("追加の行\n"));
        ASSERT_EQ(Run("git rm -q 旧名.txt 消す.txt && git add -A && git commit -qm second").exit,
                  0);
    }

    // Runs a command for sh in the repository, with a home and a profile
    // of its own and no display.
    Outcome Run(const std::string& command) const {
        const std::string home = dir_.Path("home");
        const std::string script =
            "export HOME=" + Quote(home) + " XDG_CONFIG_HOME=" + Quote(home + "/.config") +
            " XDG_DATA_HOME=" + Quote(home + "/.local/share") +
            " GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t"
            " GIT_COMMITTER_EMAIL=t@t QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8; mkdir -p \"$HOME\""
            " && cd " +
            Quote(dir_.Path("repo")) + " && " + command;
        const std::string out = dir_.Path("out"), err = dir_.Path("err");
        const int status = std::system(
            ("sh -c " + Quote(script) + " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null")
                .c_str());
        Outcome o;
        o.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream in(testing::ReadFile(out));
        for (std::string l; std::getline(in, l);) o.lines.push_back(l);
        o.err = testing::ReadFile(err);
        return o;
    }

    testing::TempDir dir_{"pelmoraw-git-"};
};

TEST_F(GitDifftoolTest, BothProgramsShowAddedDeletedAndRenamedFiles) {
    // The lines, whoever shows them: added, deleted, changed in the rename.
    const std::vector<Row> lines = {
        {"A", {"|追加の行"}},
        {"D消える行", {"|"}},
        {"C二行目です", {"|二行目でした"}},
        {" 一行目", {}},
    };
    const std::string desktopTool =
        "git -c difftool.pelmoraw.cmd=" + Quote(Quote(kDesktop) + " \"$LOCAL\" \"$REMOTE\"") +
        " difftool -y -t pelmoraw -M HEAD~1 HEAD";
    const struct {
        const char* name;
        std::string command;
        std::vector<Row> names;  // how the pairs are named
    } cases[] = {
        // The repository's paths name the sides; /dev/null the side git has none of.
        {"pelmoraw-cli as git's external diff",
         "GIT_EXTERNAL_DIFF=" + Quote(kCli + " -W 100") + " git diff -M HEAD~1 HEAD",
         {{"F/dev/null", {"足す.txt"}}, {"F消す.txt", {"/dev/null"}}, {"F旧名.txt", {"新名.txt"}}}},
        // git difftool hands over its temporary copies by their own names.
        {"pelmoraw-cli by git difftool -x",
         "git difftool -y -x " + Quote(kCli + " -W 100") + " -M HEAD~1 HEAD",
         {{"F/dev/null", {"足す.txt"}},
          {"F", {"消す.txt", "/dev/null"}},
          {"F", {"旧名.txt", "新名.txt"}}}},
        {"the desktop program by git difftool -t",
         desktopTool,
         {{"title null ⇔ 足す.txt - ソルテア", {}},
          {"title 消す.txt ⇔ null - ソルテア", {}},
          {"title 旧名.txt ⇔ 新名.txt - ソルテア", {}},
          {"F/dev/null", {"足す.txt"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = Run(c.command);
        EXPECT_EQ(o.exit, 0) << o.err;
        std::string out;
        for (const std::string& l : o.lines) out += l + "\n";
        for (const std::vector<Row>* rows : {&c.names, &lines}) {
            for (const Row& row : *rows) {
                EXPECT_TRUE(Shows(o.lines, row)) << row.start << "\n" << out << o.err;
            }
        }
    }
}

// git difftool -d hands over two folders of the files that changed: a
// folder compare, the old side's own files listed with IncludeOldFile=1.
// (-d runs -x's program without a shell, so options need a tool's command.)
TEST_F(GitDifftoolTest, AFolderDiffListsEveryChangedFile) {
    const std::string tool = Quote(kCli) + " -W 100 --set IncludeOldFile=1 \"$LOCAL\" \"$REMOTE\"";
    const Outcome o =
        Run("git -c difftool.cli.cmd=" + Quote(tool) + " difftool -d -t cli -M HEAD~1 HEAD");
    EXPECT_EQ(o.exit, 0) << o.err;
    std::string out;
    for (const std::string& l : o.lines) out += l + "\n";
    for (const Row& row : std::vector<Row>{
             {"F", {"/新名.txt", "/新名.txt"}},
             {"F", {"/足す.txt", "/足す.txt"}},
             {"F", {"/旧名.txt", "/旧名.txt"}},
             {"F", {"/消す.txt", "/消す.txt"}},
             {"_旧ファイルなし", {}},
             {"_新ファイルなし", {}},
         }) {
        EXPECT_TRUE(Shows(o.lines, row)) << row.start << "\n" << out << o.err;
    }
}

}  // namespace
}  // namespace pelmoraw
