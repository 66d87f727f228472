// Saving through a temporary file: what each kind of target gets, and that a
// refused or failed save leaves the target exactly as it was.
#include "platform/safe_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/codepage932.h"
#include "support/temp_dir.h"
#include "support/watchdog.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

const std::string kBytes = "the new contents\n";

// Runs one save with fixed bytes. SaveFile hands the callback a write function, and the callback
// returns whether writing worked. An empty result means saved, otherwise it is the message for the
// user. The inputs are the files that must not be overwritten.
std::string Save(const std::string& target, const std::vector<std::string>& inputs = {}) {
    return platform::SaveFile(
        target, [](const auto& write) { return write(kBytes); }, inputs);
}

// What a path is, without following a final link: type, mode, owner,
// link text and contents.
std::string Describe(const fs::path& p) {
    struct stat st {};
    // lstat looks at the link itself, so a link that loops or dangles still gets a description,
    // and "missing" is left for names that cannot be looked up at all.
    if (::lstat(p.c_str(), &st) != 0) return "missing";
    std::string d = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" +
                    std::to_string(st.st_gid) + " ";
    if (S_ISLNK(st.st_mode)) d += "-> " + fs::read_symlink(p).string();
    // Contents are read for regular files alone; opening a pipe to read it would wait for a
    // writer.
    if (S_ISREG(st.st_mode)) d += ReadFile(p);
    return d;
}

// Counts the direct entries of a folder without descending. A temporary file left behind by a save
// would raise the number.
size_t Entries(const fs::path& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {}));
}

class SafeSaveTest : public ::testing::Test {
  protected:
    // NoPermissionIsRefused takes the write right off the folder, and without it the entries
    // inside cannot be removed. This runs after the test body but before temp_ is destroyed, also
    // when the test has failed.
    void TearDown() override { fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add); }
    pelmoraw::testing::TempDir temp_{"pelmoraw-save-"};
    const fs::path& dir_ = temp_.Root();
};

// One kind of target with its expected outcome. A case either names the file that ends up with the
// bytes or gives a part of the refusal message.
struct TargetCase {
    const char* name;
    // Makes the target in the scratch folder; returns the name to save to.
    std::function<fs::path(const fs::path& dir)> make;
    // Relative to the scratch folder. It differs from the target's name when the target is a link.
    const char* savedInto;  // the file that then holds the bytes; nullptr: refused
    const char* inMessage;
    bool protect = false;  // the target's file is one of the run's inputs
};

TEST_F(SafeSaveTest, EachKindOfTargetIsSavedOrLeftAsItWas) {
    const TargetCase cases[] = {
        {"new name", [](const fs::path& d) { return d / "new.txt"; }, "new.txt", ""},
        {"existing file",
         [](const fs::path& d) {
             // Longer than the new contents, so writing over it in place without shortening it
             // would leave a tail of the old text.
             WriteFile(d / "old.txt", "an older, longer text that must go whole\n");
             // Owner read and write plus group read is mode 0640, which the saved file must still
             // have afterwards.
             fs::permissions(d / "old.txt", fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::group_read);
             return d / "old.txt";
         },
         "old.txt", ""},
        {"link to a file",
         [](const fs::path& d) {
             WriteFile(d / "real.txt", "before\n");
             // The link text is relative and is resolved from the folder the link lies in.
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
             // Copies at most one byte less than the field holds, so the zeroed last byte always
             // ends the path.
             std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             (void)!::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
             ::close(s);
             // Binding made an entry in the folder, and closing the descriptor does not remove it,
             // so the target is a socket with no one behind it.
             return d / "sock";
         },
         nullptr, "not a regular file"},
        {"named pipe nobody reads",
         [](const fs::path& d) {
             ::mkfifo((d / "fifo").c_str(), 0600);
             return d / "fifo";
         },
         nullptr, "no process is reading"},
        {"link loop",
         [](const fs::path& d) {
             // The two links point at each other, so following either one never ends at a file.
             fs::create_symlink("b", d / "a");
             fs::create_symlink("a", d / "b");
             return d / "a";
         },
         nullptr, "too many levels of symbolic links"},
        {"missing folder", [](const fs::path& d) { return d / "no" / "such.txt"; }, nullptr,
         "such.txt: no such file or directory"},
        {"compared file",
         [](const fs::path& d) {
             // The name input.txt is fixed: the test passes exactly that path as an input when
             // protect is set.
             WriteFile(d / "input.txt", "compared\n");
             return d / "input.txt";
         },
         nullptr, "is one of the compared files", true},
        {"hard link to a compared file",
         [](const fs::path& d) {
             WriteFile(d / "input.txt", "compared\n");
             // Two names for one file. Comparing path texts would not notice, so the save has to
             // recognise the file itself.
             fs::create_hard_link(d / "input.txt", d / "other-name.txt");
             return d / "other-name.txt";
         },
         nullptr, "is one of the compared files", true},
    };
    // Opening a pipe for writing normally waits for a reader, so a save that did just that would
    // never return in the case of the pipe nobody reads.
    pelmoraw::testing::Watchdog watchdog;
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so the entry counts and the reused name input.txt do
        // not get mixed up between cases.
        pelmoraw::testing::TempDir scratch{"pelmoraw-save-case-"};
        const fs::path target = c.make(scratch.Root());
        const std::string before = Describe(target);
        std::error_code ec;
        // Follows links, so for a link this is the mode of the file behind it. The error code is
        // needed because the link loop would otherwise throw; where the look-up fails, the value
        // is not used.
        const fs::perms mode = fs::status(target, ec).permissions() & fs::perms::all;
        const size_t entries = Entries(scratch.Root());
        const bool wasLink = fs::is_symlink(target);
        std::vector<std::string> inputs;
        if (c.protect) inputs.push_back((scratch.Root() / "input.txt").string());

        const std::string message = Save(target.string(), inputs);
        if (c.savedInto) {
            EXPECT_EQ(message, "");
            const fs::path file = scratch.Root() / c.savedInto;
            EXPECT_EQ(ReadFile(file), kBytes);
            // A new file has no earlier mode to keep.
            if (before != "missing") {
                EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, mode);
            }
            // Saving through a link must change the file it leads to and leave the link in place,
            // not put a plain file where the link was.
            EXPECT_EQ(fs::is_symlink(target), wasLink);
        } else {
            // Messages come in code page 932, so the expected part is converted before searching.
            EXPECT_NE(message.find(cp932::FromUtf8(c.inMessage)), std::string::npos) << message;
            // Position 0 means the message opens with the path, which tells the user which target
            // was refused.
            EXPECT_EQ(message.find(scratch.Root().string()), 0u) << message;
            EXPECT_EQ(Describe(target), before);
        }
        // No temporary file stays behind.
        EXPECT_EQ(Entries(scratch.Root()), entries + (c.savedInto && before == "missing"));
    }
}

TEST_F(SafeSaveTest, FailedWriteLeavesTheOldFile) {
    const fs::path target = dir_ / "keep.txt";
    WriteFile(target, "previous\n");
    // The callback writes some bytes and then reports failure, so the save is given up after
    // output has already begun.
    const std::string message = platform::SaveFile(
        target.string(), [](const auto& write) { return write("partial") && false; });
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(ReadFile(target), "previous\n");
    // Just keep.txt: the partial output was cleared away too.
    EXPECT_EQ(Entries(dir_), 1u);
}

TEST_F(SafeSaveTest, NoPermissionIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path target = dir_ / "locked.txt";
    WriteFile(target, "locked\n");
    // The folder stays writable here, and putting a new file in place of an old one needs rights
    // on the folder alone. The refusal therefore has to come from the file's own permissions.
    fs::permissions(target, fs::perms::owner_read);
    EXPECT_NE(Save(target.string()).find("permission denied"), std::string::npos);
    EXPECT_EQ(ReadFile(target), "locked\n");

    // Now the folder itself refuses new entries, so neither the target nor a temporary file beside
    // it can be made.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_NE(Save((dir_ / "new.txt").string()).find("permission denied"), std::string::npos);
}

TEST_F(SafeSaveTest, ExistingFileKeepsItsOwner) {
    const fs::path target = dir_ / "owned.txt";
    WriteFile(target, "x");
    // Giving a file to another user normally takes superuser rights, so an ordinary run ends here
    // as skipped.
    if (::chown(target.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a file away";
    fs::permissions(target, static_cast<fs::perms>(0640));
    ASSERT_EQ(Save(target.string()), "");
    struct stat st {};
    // A file newly made by the save would belong to the saving user. The owner and group must
    // therefore have been carried over from the old one.
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SafeSaveTest, PipesAndStreamsAreWrittenDirectly) {
    pelmoraw::testing::Watchdog watchdog;
    // A named pipe with a reader gets the bytes and stays a pipe. The bytes
    // fit the pipe's buffer, so they are read once the save has returned: a
    // reader running alongside could meet the end before the save opens it.
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Without O_NONBLOCK this open would wait for a writer, and the save that would be the writer
    // comes later in the same thread.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(Save(fifo.string()), "");
    std::string got;
    char buffer[256];
    // Once the save has closed its end, read returns 0 after the last byte and the loop stops. If
    // the pipe were empty with a writer still there, it would return -1 and stop as well, so it
    // cannot hang.
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    ::close(reader);
    EXPECT_EQ(got, kBytes);
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A descriptor named through /dev/fd is written and left open.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string byFd = "/dev/fd/" + std::to_string(ends[1]);
    EXPECT_EQ(Save(byFd), "");
    // The second save works only if the first left the descriptor open.
    EXPECT_EQ(Save(byFd), "");
    ::close(ends[1]);
    // One byte more than expected: two saves of 17 bytes make 34, and a buffer of 35 would let a
    // surplus byte show in the count.
    std::string twice(2 * kBytes.size() + 1, '\0');
    EXPECT_EQ(::read(ends[0], twice.data(), twice.size()), ssize_t(2 * kBytes.size()));
    ::close(ends[0]);

    // A pipe nobody reads any more is a failed save, not the end of the process.
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    EXPECT_NE(Save("/dev/fd/" + std::to_string(ends[1])).find("broken pipe"), std::string::npos);
    ::close(ends[1]);
    // The number now belongs to a closed descriptor, which must give a message of its own and not
    // the one for a broken pipe.
    EXPECT_NE(Save("/dev/fd/" + std::to_string(ends[1])).find("not open"), std::string::npos);
}

}  // namespace
}  // namespace pelmoraw
