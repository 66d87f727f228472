// Saving through a temporary file: what each kind of target gets, and that a
// refused or failed save leaves the target exactly as it was.
#include "platform/safe_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/codepage932.h"
#include "platform/save_temporary.h"
#include "support/temp_dir.h"
#include "support/watchdog.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

// 17 bytes, shorter than the older text in the existing-file case and far below what a pipe can
// buffer.
const std::string kBytes = "the new contents\n";

// Saves kBytes through a callback that makes a single write and passes its result on. An empty
// return means the save succeeded; otherwise it is the message for the user.
std::string Save(const std::string& target, const std::vector<std::string>& inputs = {}) {
    return platform::SaveFile(
        target, [](const auto& write) { return write(kBytes); }, inputs);
}

// What a path is, without following a final link: type, mode, owner,
// link text and contents.
std::string Describe(const fs::path& p) {
    // lstat keeps a final link from being followed, so a link swapped for a regular file shows up
    // as a difference.
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return "missing";
    // The mode is the whole decimal st_mode, type bits included: a 0644 regular file of the
    // superuser starts with "33188 0:0 ".
    std::string d = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" +
                    std::to_string(st.st_gid) + " ";
    if (S_ISLNK(st.st_mode)) d += "-> " + fs::read_symlink(p).string();
    // Contents are read from regular files only, since opening a pipe to read could wait for a
    // writer.
    if (S_ISREG(st.st_mode)) d += ReadFile(p);
    return d;
}

// Counts the names directly in the folder. Names with a leading dot are included, so leftover
// temporaries count too.
size_t Entries(const fs::path& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {}));
}

class SafeSaveTest : public ::testing::Test {
  protected:
    // Gives the owner full rights again, because one test takes write permission from the folder
    // and its contents could then not be removed. TearDown runs before the members are destroyed.
    void TearDown() override { fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add); }
    // Must stay declared before dir_, which refers to the root path held by this object.
    pelmoraw::testing::TempDir temp_{"pelmoraw-save-"};
    const fs::path& dir_ = temp_.Root();
};

// One row of the target table: how to build the target, and either where the bytes end up or which
// words the refusal contains.
struct TargetCase {
    const char* name;
    // Makes the target in the scratch folder; returns the name to save to.
    std::function<fs::path(const fs::path& dir)> make;
    // Relative to the scratch folder, and different from the target's name when that is a link.
    const char* savedInto;  // the file that then holds the bytes; nullptr: refused
    const char* inMessage;
    bool protect = false;  // the target's file is one of the run's inputs
};

TEST_F(SafeSaveTest, EachKindOfTargetIsSavedOrLeftAsItWas) {
    const TargetCase cases[] = {
        {"new name", [](const fs::path& d) { return d / "new.txt"; }, "new.txt", ""},
        {"existing file",
         [](const fs::path& d) {
             // At 41 bytes this is longer than kBytes, so writing over it without cutting it short
             // would leave 24 old bytes at the end.
             WriteFile(d / "old.txt", "an older, longer text that must go whole\n");
             // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a
             // lost mode would be noticed.
             fs::permissions(d / "old.txt", fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::group_read);
             return d / "old.txt";
         },
         "old.txt", ""},
        {"link to a file",
         [](const fs::path& d) {
             WriteFile(d / "real.txt", "before\n");
             // The bytes must land in real.txt while link.txt stays a link; both are checked after
             // the save.
             fs::create_symlink("real.txt", d / "link.txt");
             return d / "link.txt";
         },
         "real.txt", ""},
        {"folder", [](const fs::path& d) { return d; }, nullptr, "not a regular file"},
        {"device node",
         [](const fs::path& d) {
             // A node of its own where allowed, else the system's.
             if (::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 fs::create_symlink("/dev/null", d / "null");
             return d / "null";
         },
         nullptr, "not a regular file"},
        {"socket",
         [](const fs::path& d) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string path = (d / "sock").string();
             // Copying at most one byte less than the array leaves the final zero of the cleared
             // structure in place.
             std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             (void)!::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
             ::close(s);
             // Closing the descriptor does not remove the name that bind made, so a socket entry
             // stays behind for the save to meet.
             return d / "sock";
         },
         nullptr, "not a regular file"},
        {"named pipe nobody reads",
         [](const fs::path& d) {
             ::mkfifo((d / "fifo").c_str(), 0600);
             // A plain open for writing waits until a reader comes, so the save has to find out
             // that there is none without waiting.
             return d / "fifo";
         },
         nullptr, "no process is reading"},
        {"link loop",
         [](const fs::path& d) {
             // A link can be made before its target exists, which is what lets a and b point at
             // each other.
             fs::create_symlink("b", d / "a");
             fs::create_symlink("a", d / "b");
             return d / "a";
         },
         nullptr, "too many levels of symbolic links"},
        {"missing folder", [](const fs::path& d) { return d / "no" / "such.txt"; }, nullptr,
         "such.txt: no such file or directory"},
        {"compared file",
         [](const fs::path& d) {
             WriteFile(d / "input.txt", "compared\n");
             return d / "input.txt";
         },
         nullptr, "is one of the compared files", true},
        {"file with another hard link",
         [](const fs::path& d) {
             WriteFile(d / "shared.txt", "shared\n");
             // Both names share one file. Putting a new file in place of shared.txt would leave
             // second-name.txt with the old contents, so the save is refused.
             fs::create_hard_link(d / "shared.txt", d / "second-name.txt");
             return d / "shared.txt";
         },
         nullptr, "other names (hard links)"},
        {"dangling link",
         [](const fs::path& d) {
             // The save creates the file the link points to and leaves the link itself alone.
             fs::create_symlink("made.txt", d / "dangling.txt");
             return d / "dangling.txt";
         },
         "made.txt", ""},
        {"chain of links ending nowhere",
         [](const fs::path& d) {
             fs::create_directory(d / "sub");
             // Each link text is read from the folder holding that link: first.txt leads to
             // sub/second.txt, whose ../made.txt leads back up to made.txt in the scratch folder.
             fs::create_symlink("sub/second.txt", d / "first.txt");
             fs::create_symlink("../made.txt", d / "sub" / "second.txt");
             return d / "first.txt";
         },
         "made.txt", ""},
        {"dangling link into a missing folder",
         [](const fs::path& d) {
             // The missing folder is not created on the way; the save is refused.
             fs::create_symlink("gone/made.txt", d / "dangling.txt");
             return d / "dangling.txt";
         },
         nullptr, "a symbolic link into a folder that does not exist"},
        {"another user's link in a shared folder",
         [](const fs::path& d) {
             // As /tmp: sticky and writable by all, the link not ours.
             fs::create_directory(d / "shared");
             fs::permissions(d / "shared", static_cast<fs::perms>(01777));
             WriteFile(d / "mine.txt", "mine\n");
             // The link leads to a file of our own, so the refusal can only come from who owns the
             // link and where it lies.
             fs::create_symlink("../mine.txt", d / "shared" / "planted.txt");
             if (::lchown((d / "shared" / "planted.txt").c_str(), 65534, 65534) != 0)
                 return fs::path();
             return d / "shared" / "planted.txt";
         },
         nullptr, "a symbolic link of another user in a shared folder"},
        {"hard link to a compared file",
         [](const fs::path& d) {
             // The inputs list names input.txt, not other-name.txt, so the match must be on the
             // file rather than the path. The file also has two hard links, and the expected
             // message shows that the compared-file refusal comes first.
             WriteFile(d / "input.txt", "compared\n");
             fs::create_hard_link(d / "input.txt", d / "other-name.txt");
             return d / "other-name.txt";
         },
         nullptr, "is one of the compared files", true},
    };
    pelmoraw::testing::Watchdog watchdog;
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each row lets rows reuse names such as input.txt and keeps their
        // entry counts apart.
        pelmoraw::testing::TempDir scratch{"pelmoraw-save-case-"};
        const fs::path target = c.make(scratch.Root());
        // An empty path is how a row reports that it could not set up its target, as when lchown
        // is not permitted.
        if (target.empty()) continue;  // cannot be made here
        const std::string before = Describe(target);
        const fs::path savedInto = c.savedInto ? scratch.Root() / c.savedInto : fs::path();
        const bool existed = c.savedInto && fs::exists(savedInto);
        std::error_code ec;
        // Only meaningful when the file already existed; for a refused row savedInto is empty and
        // the value goes unused.
        const fs::perms mode = fs::status(savedInto, ec).permissions() & fs::perms::all;
        // Taken after the target is made and before the save. The count may grow by one only if
        // the save creates a new file: "new name" goes from 0 to 1, "link to a file" stays at 2.
        const size_t entries = Entries(scratch.Root());
        const bool wasLink = fs::is_symlink(target);
        std::vector<std::string> inputs;
        if (c.protect) inputs.push_back((scratch.Root() / "input.txt").string());

        const std::string message = Save(target.string(), inputs);
        if (c.savedInto) {
            EXPECT_EQ(message, "");
            EXPECT_EQ(ReadFile(savedInto), kBytes);
            if (existed) {
                EXPECT_EQ(fs::status(savedInto).permissions() & fs::perms::all, mode);
            }
            EXPECT_EQ(fs::is_symlink(target), wasLink);
        } else {
            // Messages are in code page 932 and the table is in UTF-8, so the expected words are
            // converted before the search.
            EXPECT_NE(message.find(cp932::FromUtf8(c.inMessage)), std::string::npos) << message;
            // Position 0: the message opens with the path it is about.
            EXPECT_EQ(message.find(scratch.Root().string()), 0u) << message;
            EXPECT_EQ(Describe(target), before);
        }
        // No temporary file stays behind.
        EXPECT_EQ(Entries(scratch.Root()), entries + (c.savedInto && !existed));
    }
}

// The desktop program says why in Japanese, the command line in English.
TEST_F(SafeSaveTest, ARefusalIsSaidInTheCallersLanguage) {
    WriteFile(dir_ / "input.txt", "compared\n");
    WriteFile(dir_ / "shared.txt", "shared\n");
    fs::create_hard_link(dir_ / "shared.txt", dir_ / "second-name.txt");
    const struct {
        fs::path target;
        const char* japanese;
    } cases[] = {
        {dir_, "通常のファイルではありません"},
        {"/dev/null", "通常のファイルではないので、そのままにしました"},
        {dir_ / "input.txt", "比較するファイルの一つなので、上書きしませんでした"},
        {dir_ / "shared.txt",
         "このファイルには別の名前 (ハードリンク) もあるので、"
         "内容が食い違わないように置き換えませんでした"},
        {dir_ / "no" / "such.txt", "見つかりません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string message = platform::SaveFile(
            c.target.string(), [](const auto& write) { return write(kBytes); },
            {(dir_ / "input.txt").string()}, platform::Language::Japanese);
        // The whole message is compared here, not just a part: the path, a colon and a space, then
        // the reason.
        EXPECT_EQ(cp932::ToUtf8(message), c.target.string() + ": " + c.japanese);
    }
}

// The id of a process that has ended (and been waited for).
pid_t EndedProcess() {
    // Waiting matters, because the id stays taken by the ended child until its parent has
    // collected it.
    const pid_t pid = ::fork();
    // _exit skips the exit handlers and buffered output that the child copied from the test
    // program.
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Builds the temporary file name for a process id and serial, such as ".pelmoraw-4711-0.tmp" for
// 4711 and 0.
std::string TemporaryName(long pid, int serial) {
    return ".pelmoraw-" + std::to_string(pid) + "-" + std::to_string(serial) + ".tmp";
}

TEST_F(SafeSaveTest, StaleTemporariesOfEndedProcessesGoWithTheNextSave) {
    const long ended = EndedProcess();
    // Only the first should be removed. The others each miss one condition: locked is held, living
    // belongs to the running parent process, folder and link are not regular files, and unlike has
    // x where the serial belongs.
    const std::string stale = TemporaryName(ended, 0), locked = TemporaryName(ended, 1),
                      living = TemporaryName(::getppid(), 0), folder = TemporaryName(ended, 2),
                      link = TemporaryName(ended, 3),
                      unlike = ".pelmoraw-" + std::to_string(ended) + "-x.tmp";
    for (const std::string& name : {stale, locked, living, unlike}) WriteFile(dir_ / name, "part");
    fs::create_directory(dir_ / folder);
    WriteFile(dir_ / "kept.txt", "kept\n");
    fs::create_symlink("kept.txt", dir_ / link);
    // Held, as by a writer in another machine sharing the folder, whose id
    // means nothing here.
    const int holder = ::open((dir_ / locked).c_str(), O_RDONLY);
    // An flock lock belongs to this opening of the file, so it also stands against another open in
    // the same process. The holder must stay open until the save has returned.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    ASSERT_EQ(Save((dir_ / "target.txt").string()), "");
    ::close(holder);
    EXPECT_FALSE(fs::exists(dir_ / stale));
    for (const std::string& name : {locked, living, unlike, folder, link}) {
        SCOPED_TRACE(name);
        // symlink_status looks at the entry itself, so the link is counted as present for its own
        // sake.
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir_ / name)));
    }
    EXPECT_EQ(ReadFile(dir_ / "kept.txt"), "kept\n");
}

// A save cut short by a signal: the old target stays whole, and no
// temporary file outlives the process, be it unnamed (the file system has
// them), named and removed by the handler, or named and left by SIGKILL
// until the next save into the folder.
TEST_F(SafeSaveTest, ASaveCutShortLeavesTheOldTargetAndNoTemporary) {
    pelmoraw::testing::Watchdog watchdog;
    const fs::path target = dir_ / "target.txt";
    for (const auto form :
         {platform::TemporaryForm::UnnamedWherePossible, platform::TemporaryForm::Named}) {
        for (int signalNumber : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(form)) + " " +
                         std::to_string(signalNumber));
            // Written again on every round, because the save that ends a round puts kBytes here.
            WriteFile(target, "old\n");
            // The child reports through this pipe once its temporary exists and holds bytes; a
            // signal sent earlier could hit it before there was anything to clean up.
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            const pid_t child = ::fork();
            if (child == 0) {
                platform::SaveTemporary temp(form);
                // Exiting closes the child's end of the pipe. The parent has closed its own, so
                // its read returns 0 and the assertion fails instead of waiting.
                if (!temp.Create(dir_.string())) ::_exit(1);
                (void)!::write(temp.Descriptor(), "partial", 7);
                (void)!::write(ready[1], "r", 1);
                // The child never leaves this loop, so the destructor of temp does not run and
                // cannot do the cleaning up.
                for (;;) ::pause();
            }
            ::close(ready[1]);
            char r = 0;
            ASSERT_EQ(::read(ready[0], &r, 1), 1);
            ::close(ready[0]);
            ::kill(child, signalNumber);
            int status = 0;
            ::waitpid(child, &status, 0);
            // The process must really die of the signal, even where a handler ran first; a normal
            // exit would fail this check.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
            EXPECT_EQ(ReadFile(target), "old\n");
            // SIGKILL cannot be caught, so a named temporary stays beside the target and makes two
            // entries. In the other combinations the target is alone.
            const bool leftByKill =
                signalNumber == SIGKILL && form == platform::TemporaryForm::Named;
            EXPECT_EQ(Entries(dir_), leftByKill ? 2u : 1u);
            // The child has been waited for, so its id counts as ended and this save also clears
            // what SIGKILL left.
            ASSERT_EQ(Save(target.string()), "");
            EXPECT_EQ(Entries(dir_), 1u);
        }
    }
}

TEST_F(SafeSaveTest, FailedWriteLeavesTheOldFile) {
    const fs::path target = dir_ / "keep.txt";
    WriteFile(target, "previous\n");
    // The callback hands over some bytes and then reports failure, as a writer would that broke
    // off halfway.
    const std::string message = platform::SaveFile(
        target.string(), [](const auto& write) { return write("partial") && false; });
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(ReadFile(target), "previous\n");
    EXPECT_EQ(Entries(dir_), 1u);
}

TEST_F(SafeSaveTest, NoPermissionIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path target = dir_ / "locked.txt";
    WriteFile(target, "locked\n");
    // The folder is still writable, so a new file could take this one's place; the refusal must
    // come from the target's own mode.
    fs::permissions(target, fs::perms::owner_read);
    EXPECT_NE(Save(target.string()).find("permission denied"), std::string::npos);
    EXPECT_EQ(ReadFile(target), "locked\n");

    // Without write permission on the folder no new name can be made in it, even though the target
    // does not exist yet.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_NE(Save((dir_ / "new.txt").string()).find("permission denied"), std::string::npos);
}

TEST_F(SafeSaveTest, ExistingFileKeepsItsOwner) {
    const fs::path target = dir_ / "owned.txt";
    WriteFile(target, "x");
    // Giving a file to another owner normally needs the superuser, so the test is skipped
    // elsewhere.
    if (::chown(target.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a file away";
    fs::permissions(target, static_cast<fs::perms>(0640));
    ASSERT_EQ(Save(target.string()), "");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SafeSaveTest, PipesAndStreamsAreWrittenDirectly) {
    pelmoraw::testing::Watchdog watchdog;
    // A named pipe with a reader gets the bytes and stays a pipe. The bytes
    // fit the pipe's buffer, so they are read once the save has returned: a
    // reader running alongside could meet the end before the save opens it.
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // With O_NONBLOCK the reading end opens at once, without waiting for a writer, and gives the
    // save its reader.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(Save(fifo.string()), "");
    std::string got;
    char buffer[256];
    // Ends at 0 when no writer is left, or at -1 if one still holds the empty pipe, so the loop
    // cannot block.
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    ::close(reader);
    EXPECT_EQ(got, kBytes);
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A descriptor named through /dev/fd is written and left open.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string byFd = "/dev/fd/" + std::to_string(ends[1]);
    EXPECT_EQ(Save(byFd), "");
    EXPECT_EQ(Save(byFd), "");
    ::close(ends[1]);
    // One byte larger than two saves, so a surplus byte would show in the count: 34 are expected
    // and there is room for 35.
    std::string twice(2 * kBytes.size() + 1, '\0');
    EXPECT_EQ(::read(ends[0], twice.data(), twice.size()), ssize_t(2 * kBytes.size()));
    ::close(ends[0]);

    // A pipe nobody reads any more is a failed save, not the end of the process.
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    EXPECT_NE(Save("/dev/fd/" + std::to_string(ends[1])).find("broken pipe"), std::string::npos);
    ::close(ends[1]);
    // The number is unchanged but the descriptor is now closed, so the path names nothing and the
    // save must say so.
    EXPECT_NE(Save("/dev/fd/" + std::to_string(ends[1])).find("not open"), std::string::npos);
}

}  // namespace
}  // namespace pelmoraw
