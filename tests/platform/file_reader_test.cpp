/*
 * Reads regular files, special inputs and a piped standard input, and checks the bytes, the reason
 * given for a refusal and the wording made from that reason. The whole-file cases are data: each
 * makes its input just before it is read, and the shared special inputs join the same list, so one
 * loop judges them all. InputFile is tested apart, for reading one open file in several calls.
 */
#include "platform/file_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/special_files.h"
#include "support/temp_dir.h"
#include "support/watchdog.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;
using platform::ReadProblem;

// The last two members have defaults, so a row that expects a refusal can stop after the problem.
struct ReadCase {
    const char* name;
    // Makes the input in the scratch folder and returns its path (UTF-8);
    // empty to skip the case.
    std::function<std::string(const testing::TempDir&)> make;
    ReadProblem problem;
    std::string bytes = {};  // what a read gives when problem is None
    // The limit is inclusive: with 99, a file of 99 bytes is read and one of 100 is TooLarge.
    size_t limit = platform::kNoLimit;
};

TEST(ReadWholeFileTest, SpecialInputsKeepTheirReason) {
    std::vector<ReadCase> cases = {
        {"regular file", [](auto& d) { return d.Write("a.txt", "abc\n"); }, ReadProblem::None,
         "abc\n"},
        {"empty file", [](auto& d) { return d.Write("e.txt", ""); }, ReadProblem::None, ""},
        {"link to a file",
         [](auto& d) {
             d.Write("target.txt", "linked");
             // The target is relative, so it is resolved from the folder that holds the link, not
             // from the working directory.
             fs::create_symlink("target.txt", d.Root() / "link.txt");
             return d.Path("link.txt");
         },
         ReadProblem::None, "linked"},
        {"a file on the way", [](auto& d) { return d.Write("f.txt", "x") + "/below.txt"; },
         ReadProblem::Missing},
        {"name too long", [](auto& d) { return d.Path(std::string(300, 'n')); },
         ReadProblem::NameTooLong},
        {"over the limit", [](auto& d) { return d.Write("big.txt", std::string(100, 'x')); },
         ReadProblem::TooLarge, "", 99},
        {"at the limit", [](auto& d) { return d.Write("fit.txt", std::string(99, 'x')); },
         ReadProblem::None, std::string(99, 'x'), 99},
    };
    for (const testing::SpecialInput& s : testing::SpecialInputs())
        cases.push_back({s.name, s.make, s.problem});
    const testing::TempDir dir("pelmoraw-read-");
    const testing::Watchdog watchdog;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make(dir);
        if (path.empty()) continue;
        const platform::FileBytes file =
            platform::ReadWholeFile(platform::FromNativePath(path), c.limit);
        EXPECT_EQ(file.problem, c.problem);
        // Asks for a text only where a problem is expected; a successful read may have none.
        EXPECT_FALSE(platform::ProblemText(file.problem, file.errorNumber).empty() &&
                     c.problem != ReadProblem::None);
        // Tests the expected problem, not the one returned, so a read that wrongly fails has its
        // bytes compared too.
        if (c.problem == ReadProblem::None) {
            EXPECT_EQ(file.Bytes(), c.bytes);
        }
    }
}

// Every message names a reason in the same lower-case words, whether it
// began as an errno of a listing or look-up or as the reader's refusal.
TEST(ReadProblemTest, ReasonsHaveOneWording) {
    // ENOENT and ENOTDIR share one reason and one text. EIO has no reason of its own here: it maps
    // to OpenFailed, and its words come from the error number, which is why ProblemText takes both
    // values.
    const struct {
        int error;
        ReadProblem problem;
        const char* text;
    } cases[] = {
        {ENOENT, ReadProblem::Missing, "no such file or directory"},
        {ENOTDIR, ReadProblem::Missing, "no such file or directory"},
        {EACCES, ReadProblem::PermissionDenied, "permission denied"},
        {ELOOP, ReadProblem::SymlinkLoop, "too many levels of symbolic links"},
        {EISDIR, ReadProblem::NotRegularFile, "not a regular file"},
        {ENAMETOOLONG, ReadProblem::NameTooLong, "file name too long"},
        {EIO, ReadProblem::OpenFailed, "input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::ProblemOfError(c.error), c.problem);
        EXPECT_EQ(platform::ProblemText(c.problem, c.error), c.text);
        EXPECT_EQ(platform::ErrorText(c.error), c.text);
    }
    // The same EIO gets a prefix when it strikes during reading; under OpenFailed it stands bare.
    EXPECT_EQ(platform::ProblemText(ReadProblem::ReadFailed, EIO),
              "read error: input/output error");
}

TEST(ReadWholeFileTest, StandardInputIsReadAsAStream) {
    const testing::Watchdog watchdog;
    std::string bytes;
    // The repeating alphabet makes a lost or repeated piece show up as shifted letters.
    for (int i = 0; i < 30000; ++i) bytes += static_cast<char>('a' + i % 26);
    {
        testing::PipedStandardInput input(bytes);
        const platform::FileBytes file = platform::ReadWholeFile(platform::kStandardInputName);
        EXPECT_EQ(file.problem, ReadProblem::None);
        EXPECT_EQ(file.Bytes(), bytes);
    }
    {
        // The first read used up its pipe, so the limit needs a fresh one. A pipe has no length to
        // ask for beforehand, so a limit of 29999 can only be found exceeded by reading.
        testing::PipedStandardInput input(bytes);
        const platform::FileBytes file =
            platform::ReadWholeFile(platform::kStandardInputName, bytes.size() - 1);
        EXPECT_EQ(file.problem, ReadProblem::TooLarge);
    }
}

TEST(InputFileTest, ReadsARegularFileInPieces) {
    const testing::TempDir dir("pelmoraw-read-");
    const std::string path = dir.Write("a.txt", "0123456789");
    platform::InputFile file;
    // The reads below need an open file, so a failure ends the test here.
    ASSERT_EQ(file.Open(platform::FromNativePath(path)), ReadProblem::None);
    EXPECT_EQ(file.Size(), 10);
    char buffer[4];
    EXPECT_EQ(file.ReadFull(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    char rest[16];
    // Only 6 of the 10 bytes are left, so ReadFull returns a short count at the end of the file
    // instead of an error. The next Read then gives 0.
    EXPECT_EQ(file.ReadFull(rest, sizeof rest), 6);
    EXPECT_EQ(file.Read(rest, sizeof rest), 0);
}

}  // namespace
}  // namespace pelmoraw
