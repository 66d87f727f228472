// How the command line tells git's call of an external diff program from
// two operands, and what it takes from it.
#include "cli/git_external.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace pelmoraw::cli {
namespace {

// Pins down which word lists count as git's external diff call and what is taken from them. The
// first test hands a table of lists straight to TakeGitExternalCall, with the forced flag and the
// environment value as parameters, and compares names, files and error. The second goes through
// ParseCommandLine, which looks at the real GIT_DIFF_PATH_COUNTER. It therefore unsets and sets
// that variable between its calls, and the order of its steps matters.
const std::string kHex = "422c2b7ab3b3c668038da977e4e93a5fc623169c";
const std::string kZero(40, '0');
// 64 digits, the length of a SHA-256 object name; the "renamed" row shows that names longer than
// 40 digits are accepted as well.
const std::string kSha256(64, 'a');

TEST(GitExternalTest, GitsWordsAreToldByTheirShape) {
    using Words = std::vector<std::string>;
    const struct {
        const char* name;
        Words words;
        bool forced;
        bool underGit;
        // nullopt: not git's call; otherwise old name, new name, old file, new file.
        std::optional<Words> call;
        // True where the function must return false and leave a text in error. A nullopt call
        // without this flag is no failure: the words are then plain operands and the function
        // still returns true.
        bool error = false;
    } cases[] = {
        {"modified",
         {"a.txt", "/tmp/git-blob-x/a.txt", kHex, "100644", "a.txt", kZero, "100644"},
         false,
         true,
         Words{"a.txt", "a.txt", "/tmp/git-blob-x/a.txt", "a.txt"}},
        {"added",
         {"新.txt", "/dev/null", ".", ".", "新.txt", kHex, "100755"},
         false,
         true,
         Words{"/dev/null", "新.txt", "/dev/null", "新.txt"}},
        {"deleted",
         {"d/旧.txt", "/tmp/b/旧.txt", kHex, "120000", "/dev/null", ".", "."},
         false,
         true,
         Words{"d/旧.txt", "/dev/null", "/tmp/b/旧.txt", "/dev/null"}},
        {"renamed",
         {"旧.txt", "/tmp/b/旧.txt", kSha256, "100644", "新.txt", kSha256, "100644", "新.txt",
          "similarity index 90%\nrename from 旧.txt\nrename to 新.txt\n"},
         false,
         true,
         Words{"旧.txt", "新.txt", "/tmp/b/旧.txt", "新.txt"}},
        {"unmerged", {"both.txt"}, false, true, Words{"both.txt", "", "", ""}},
        {"forced",
         {"a.txt", "o", kHex, "100644", "n", kHex, "100644"},
         true,
         false,
         Words{"a.txt", "a.txt", "o", "n"}},
        // Seven words that are not git's, or git's words outside git: operands.
        {"not under git",
         {"a.txt", "o", kHex, "100644", "n", kHex, "100644"},
         false,
         false,
         std::nullopt},
        {"two operands under git", {"old.txt", "new.txt"}, false, true, std::nullopt},
        {"a mode that is no mode",
         {"a", "o", kHex, "644", "n", kHex, "100644"},
         false,
         true,
         std::nullopt},
        {"a name that is no object name",
         {"a", "o", "HEAD", "100644", "n", kHex, "100644"},
         false,
         true,
         std::nullopt},
        {"upper-case hex",
         {"a", "o", "ABCDEF" + kZero.substr(6), "100644", "n", kHex, "100644"},
         false,
         true,
         std::nullopt},
        {"eight words",
         {"a", "o", kHex, "100644", "n", kHex, "100644", "x"},
         false,
         true,
         std::nullopt},
        {"forced, not git's words", {"old.txt", "new.txt"}, true, false, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<GitExternalCall> call;
        std::string error;
        // The variable's value is passed in as a pointer, null standing for unset, so the table
        // can cover both cases without touching the environment.
        EXPECT_EQ(TakeGitExternalCall(c.words, c.forced, c.underGit ? "1" : nullptr, call, error),
                  !c.error);
        EXPECT_EQ(error.empty(), !c.error) << error;
        // Has to end the test on a mismatch, because the lines below dereference both optionals.
        ASSERT_EQ(call.has_value(), c.call.has_value());
        if (!call) continue;
        EXPECT_EQ((Words{call->oldName, call->newName, call->oldFile, call->newFile}), *c.call);
        // A single word is the unmerged form: it fills oldName and leaves the other three texts
        // empty.
        EXPECT_EQ(call->unmerged, c.words.size() == 1);
    }
}

// Under git the command line takes git's words as its two files; the
// environment tells, and --git-external asks for them anywhere.
TEST(GitExternalTest, TheCommandLineTakesGitsFiles) {
    const std::vector<std::string> words = {"a.txt", "/tmp/o", kHex,    "100644",
                                            "a.txt", kZero,    "100644"};
    // Puts the given options before the seven words. argv only points into the strings of before
    // and words, which both stay alive until the parse is done. What ParseCommandLine returns is
    // dropped, so the checks go by line.git and the error text.
    auto parse = [&](std::vector<std::string> before, std::string& error) {
        std::vector<const char*> argv = {"pelmoraw-cli"};
        for (const std::string& w : before) argv.push_back(w.c_str());
        for (const std::string& w : words) argv.push_back(w.c_str());
        CommandLine line;
        error.clear();
        ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line, error);
        return line;
    };
    std::string error;
    ::unsetenv("GIT_DIFF_PATH_COUNTER");
    EXPECT_FALSE(parse({}, error).git);
    EXPECT_NE(error.find("extra operand"), std::string::npos) << error;
    const CommandLine forced = parse({"--git-external"}, error);
    ASSERT_TRUE(forced.git) << error;
    // The paths to compare are the second and fifth words; the first word is only the name.
    EXPECT_EQ(forced.oldPath, "/tmp/o");
    EXPECT_EQ(forced.newPath, "a.txt");
    ::setenv("GIT_DIFF_PATH_COUNTER", "1", 1);
    EXPECT_TRUE(parse({"-W", "80"}, error).git) << error;
    parse({"--cmp", "set.cmp"}, error);
    EXPECT_NE(error.find("--cmp"), std::string::npos) << error;
    ::unsetenv("GIT_DIFF_PATH_COUNTER");
}

}  // namespace
}  // namespace pelmoraw::cli
