#include "platform/file_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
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
        // A folder that can be held, below which the whole path is too long.
        {"path too long below a held folder",
         [](auto& d) {
             std::string folder = d.Path("deep");
             while (folder.size() + 260 < PATH_MAX) folder += "/" + std::string(200, 'd');
             fs::create_directories(folder);
             return folder + "/" + std::string(250, 'n');
         },
         ReadProblem::NameTooLong},
    };
    for (const testing::SpecialInput& s : testing::SpecialInputs())
        cases.push_back({s.name, s.make, s.problem});
    const testing::TempDir dir("pelmoraw-read-");
    const testing::Watchdog watchdog;
    std::vector<std::string> paths;
    for (const ReadCase& c : cases) paths.push_back(c.make(dir));
    // Each twice: by its whole path, then, with folders held, by its folder's
    // handle (held from a folder's second file on) where one can be had.
    for (const bool held : {false, true}) {
        std::optional<platform::HeldFolders> folders;
        if (held) folders.emplace();
        for (int read = 0; read < 2; ++read) {
            for (size_t i = 0; i < cases.size(); ++i) {
                const ReadCase& c = cases[i];
                SCOPED_TRACE(std::string(c.name) + (held ? ", folders held" : ""));
                if (paths[i].empty()) continue;
                const platform::FileBytes file =
                    platform::ReadWholeFile(platform::FromNativePath(paths[i]), c.limit);
                EXPECT_EQ(file.problem, c.problem);
                EXPECT_FALSE(platform::ProblemText(file.problem, file.errorNumber).empty() &&
                             c.problem != ReadProblem::None);
                if (c.problem == ReadProblem::None) {
                    EXPECT_EQ(file.Bytes(), c.bytes);
                }
            }
        }
    }
}

// Every message names a reason in the same words, whether it began as an
// errno of a listing or look-up or as the reader's refusal: lower-case
// English on the command line, Japanese in the desktop program.
TEST(ReadProblemTest, ReasonsHaveOneWording) {
    const struct {
        int error;
        ReadProblem problem;
        const char* text;
        const char* japanese;
    } cases[] = {
        {ENOENT, ReadProblem::Missing, "no such file or directory", "見つかりません"},
        {ENOTDIR, ReadProblem::Missing, "no such file or directory", "見つかりません"},
        {EACCES, ReadProblem::PermissionDenied, "permission denied", "アクセス権がありません"},
        {ELOOP, ReadProblem::SymlinkLoop, "too many levels of symbolic links",
         "シンボリックリンクの階層が多すぎます"},
        {EISDIR, ReadProblem::NotRegularFile, "not a regular file", "通常のファイルではありません"},
        {ENAMETOOLONG, ReadProblem::NameTooLong, "file name too long", "パス名が長すぎます"},
        {EIO, ReadProblem::OpenFailed, "input/output error", "開けません (入出力エラーです)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::ProblemOfError(c.error), c.problem);
        EXPECT_EQ(platform::ProblemText(c.problem, c.error), c.text);
        EXPECT_EQ(platform::ErrorText(c.error), c.text);
        EXPECT_EQ(platform::ErrorText(c.error, platform::Language::Japanese), c.japanese);
    }
    EXPECT_EQ(platform::ProblemText(ReadProblem::ReadFailed, EIO),
              "read error: input/output error");
    EXPECT_EQ(platform::ProblemText(ReadProblem::ReadFailed, ENOSPC, platform::Language::Japanese),
              "読み込みエラー (デバイスに空き領域がありません)");
}

bool HasAsciiLetter(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// No English is left in a Japanese message: every reason and every system
// error a read or a save meets has its Japanese words.
TEST(ReadProblemTest, JapaneseWordingsHoldNoEnglish) {
    using platform::Language;
    using platform::Reason;
    for (int r = 0; r <= static_cast<int>(Reason::ComparisonRunning); ++r) {
        const auto reason = static_cast<Reason>(r);
        SCOPED_TRACE(platform::ReasonText(reason, Language::English, "DETAIL"));
        const std::string japanese = platform::ReasonText(reason, Language::Japanese, "詳細");
        EXPECT_FALSE(HasAsciiLetter(japanese)) << japanese;
        EXPECT_NE(japanese, "詳細");
    }
    for (int error : {EIO, ENOSPC, EDQUOT, EROFS, EFBIG, ENOMEM, EMFILE, EBUSY, ETXTBSY, EPIPE,
                      EXDEV, EEXIST, EINVAL, EAGAIN, EINTR, EOPNOTSUPP, ESTALE, ETIMEDOUT}) {
        SCOPED_TRACE(error);
        EXPECT_FALSE(HasAsciiLetter(platform::SystemErrorText(error, Language::Japanese)));
    }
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

// A file the user named as an operand may be a pipe or a character device:
// it is read once, bounded; a folder stays refused. In a walk the same
// files are refused (SpecialInputsKeepTheirReason).
TEST(ReadWholeFileTest, AnOperandMayBeAPipeOrADevice) {
    const testing::TempDir dir("pelmoraw-read-");
    const testing::Watchdog watchdog;
    std::vector<std::thread> writers;
    // The writer of a named pipe comes before or after the open; the
    // open waits for it either way.
    auto namedPipe = [&](const std::string& name, std::string bytes) {
        const std::string path = dir.Path(name);
        if (::mkfifo(path.c_str(), 0600) != 0) return std::string();
        writers.emplace_back([path, bytes = std::move(bytes)] {
            const int fd = ::open(path.c_str(), O_WRONLY);
            if (fd < 0) return;
            (void)!::write(fd, bytes.data(), bytes.size());
            ::close(fd);
        });
        return path;
    };
    auto unnamedPipe = [&](const std::string& bytes) {
        int ends[2];
        if (::pipe(ends) != 0) return std::string();
        (void)!::write(ends[1], bytes.data(), bytes.size());
        ::close(ends[1]);
        return "/dev/fd/" + std::to_string(ends[0]);
    };
    const std::vector<ReadCase> cases = {
        {"/dev/null reads as an empty file", [](auto&) { return std::string("/dev/null"); },
         ReadProblem::None, ""},
        {"an endless device is cut at the limit", [](auto&) { return std::string("/dev/zero"); },
         ReadProblem::TooLarge, "", 4096},
        {"named pipe", [&](auto&) { return namedPipe("fifo", "from a named pipe\n"); },
         ReadProblem::None, "from a named pipe\n"},
        {"named pipe over the limit",
         [&](auto&) { return namedPipe("big", std::string(300, 'x')); }, ReadProblem::TooLarge, "",
         200},
        {"unnamed pipe by its descriptor", [&](auto&) { return unnamedPipe("piped\n"); },
         ReadProblem::None, "piped\n"},
        {"regular file", [](auto& d) { return d.Write("a.txt", "abc\n"); }, ReadProblem::None,
         "abc\n"},
        {"folder", [](auto& d) { return d.Root().string(); }, ReadProblem::NotRegularFile},
        {"missing", [](auto& d) { return d.Path("none"); }, ReadProblem::Missing},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make(dir);
        if (path.empty()) continue;
        const platform::FileBytes file = platform::ReadWholeFile(
            platform::FromNativePath(path), c.limit, platform::SpecialFiles::ReadOnce);
        EXPECT_EQ(file.problem, c.problem);
        EXPECT_EQ(file.Bytes(), c.bytes);
        if (path.starts_with("/dev/fd/")) ::close(std::stoi(path.substr(8)));
    }
    for (std::thread& t : writers) t.join();
}

// Past the limit a stream fails its read, whoever reads it.
TEST(InputFileTest, AStreamPastItsLimitFails) {
    const testing::Watchdog watchdog;
    platform::InputFile file;
    ASSERT_EQ(file.Open(platform::FromNativePath("/dev/zero"), platform::SpecialFiles::ReadOnce),
              ReadProblem::None);
    EXPECT_EQ(file.Size(), -1);
    std::vector<char> buffer(size_t{64} << 20);
    long n = 0;
    size_t total = 0;
    while ((n = file.Read(buffer.data(), buffer.size())) > 0) total += static_cast<size_t>(n);
    EXPECT_EQ(n, -1);
    EXPECT_TRUE(file.OverStreamLimit());
    EXPECT_EQ(file.ErrorNumber(), EFBIG);
    EXPECT_EQ(total, platform::kMaxStreamInputBytes);
    EXPECT_EQ(platform::ProblemText(ReadProblem::StreamTooLarge, EFBIG),
              "more than 1024 MiB from a pipe or device");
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

// A file that tells no true size (the system's own files say 0) is read to
// the end all the same: only a read that brings the size told, with room
// left, ends the reading early.
TEST(ReadWholeFileTest, AFileIsReadToItsEndWhateverSizeItTells) {
    for (const char* path : {"/proc/self/maps", "/proc/self/status"}) {
        if (!fs::exists(path)) continue;
        SCOPED_TRACE(path);
        const platform::FileBytes read = platform::ReadWholeFile(platform::FromNativePath(path));
        ASSERT_EQ(read.problem, ReadProblem::None);
        EXPECT_GT(read.size, 0u);
        EXPECT_TRUE(read.Bytes().ends_with('\n'));
    }
    const testing::TempDir dir("pelmoraw-read-");
    for (size_t size : {0, 1, 4095, 4096, 70000}) {
        const std::string bytes(size, 'x');
        const platform::FileBytes read =
            platform::ReadWholeFile(platform::FromNativePath(dir.Write("f.txt", bytes)));
        EXPECT_EQ(read.problem, ReadProblem::None);
        EXPECT_EQ(read.Bytes(), bytes);
    }
}

}  // namespace
}  // namespace pelmoraw
