// pelmoraw-cli against hostile input built in a scratch folder: special
// files as inputs and outputs, unreadable files and folders, link loops, a
// tree beyond the path limit, names that collide in code page 932 and names
// with control characters. Every run must end (a watchdog kills a hang), say
// what went wrong, exit with the right status and change nothing outside the
// scratch folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_runner.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::ReadFile;
using testing::ShellQuote;
using testing::WriteFile;

const bool kRoot = ::geteuid() == 0;

// What a path is: type, mode, device and contents, not following a final link.
std::string Describe(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return "missing";
    std::string d = std::to_string(st.st_mode) + " " + std::to_string(st.st_rdev) + " " +
                    std::to_string(st.st_uid);
    if (S_ISREG(st.st_mode)) d += " " + ReadFile(p);
    if (S_ISLNK(st.st_mode)) d += " -> " + fs::read_symlink(p).string();
    return d;
}

// Makes levels nested folders of 200-byte names below dir, each relative
// to the one before, so the innermost path is longer than the system's
// path limit.
void MakeDeepTree(const fs::path& dir, int levels) {
    const std::string name(200, 'd');
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < levels && fd >= 0; ++i) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    const int file = ::openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    ::close(file);
    ::close(fd);
}

// A device node of the system's kind where this process may make one (the
// same device as /dev/null or /dev/zero), else a link to the system's own:
// either way a write that replaced it would show.
void MakeDevice(const fs::path& at, const char* system, unsigned minor) {
    if (::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) fs::create_symlink(system, at);
}

// Integers and short strings of the compare document file.
std::string Int(int v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
std::string Str(const std::string& t) { return std::string(1, static_cast<char>(t.size())) + t; }
std::string CompareDocument(const std::string& oldPath, const std::string& newPath) {
    return Int(1) + Int(0) + Int(0) + Int(0) + Int(0) + Int(1) + Int(0) + Int(0) + Str("256") +
           Str("100") + Str("100") + Str(newPath) + Str(oldPath) + Str("1") + Str("5") + Str("4");
}

struct BadInput {
    const char* name;
    // Builds the case in the scratch folder s; returns the arguments.
    std::function<std::vector<std::string>(const fs::path& s)> make;
    int exit;
    std::string inStderr;  // part of the message that says what went wrong
    // Run as an unprivileged user: the case needs permissions that bind.
    bool unprivileged = false;
    // Further checks on the result; s is the scratch folder.
    std::function<void(const CliResult& r, const fs::path& s)> check = nullptr;
};

class BadInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A sentinel beside the scratch folder: nothing may touch it.
        WriteFile(outer_.Root() / "sentinel.txt", "untouched\n");
        fs::permissions(outer_.Root(), fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
    }

    // Runs the program in scratch under a watchdog that kills it after two
    // minutes; a killed run reads as exit status 137 or 124.
    CliResult Run(const fs::path& scratch, const std::vector<std::string>& args,
                  bool unprivileged) {
        std::vector<std::string> words = {"-k", "5", "120"};
        if (unprivileged && kRoot) {
            for (const char* w : {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"})
                words.emplace_back(w);
        }
        words.emplace_back(PELMORAW_BIN_DIR "/pelmoraw-cli");
        words.insert(words.end(), args.begin(), args.end());
        return pelmoraw::testing::RunCli(outer_.Root() / "io", words, scratch, "", "timeout");
    }

    pelmoraw::testing::TempDir outer_{"pelmoraw-bad-"};
};

const std::vector<BadInput>& Cases() {
    static const std::vector<BadInput> cases = {
        // An operand the user named is read, as any reader would; its open
        // waits for the writer.
        {"named pipe as the old file",
         [](const fs::path& s) {
             ::mkfifo((s / "pipe.txt").c_str(), 0644);
             const std::string writer = "(sleep 0.2; printf 'one\\nthree\\n' >" +
                                        ShellQuote((s / "pipe.txt").string()) + ") &";
             EXPECT_EQ(std::system(("timeout 60 sh -c " + ShellQuote(writer)).c_str()), 0);
             return std::vector<std::string>{"pipe.txt", "new.txt"};
         },
         0, ""},
        // Nothing is compared, so nothing is read: no wait for a writer.
        {"named pipe in a compare document to save",
         [](const fs::path& s) {
             ::mkfifo((s / "pipe.txt").c_str(), 0644);
             return std::vector<std::string>{"--save-cmp", "set.cmp", "pipe.txt", "new.txt"};
         },
         0, "", false,
         [](const CliResult&, const fs::path& s) {
             EXPECT_TRUE(fs::is_regular_file(s / "set.cmp"));
         }},
        {"named pipe as the settings file",
         [](const fs::path& s) {
             ::mkfifo((s / "pipe.ini").c_str(), 0644);
             return std::vector<std::string>{"--settings", "pipe.ini", "old.txt", "new.txt"};
         },
         2, "pipe.ini"},
        {"named pipe in a compare document",
         [](const fs::path& s) {
             ::mkfifo((s / "pipe.txt").c_str(), 0644);
             WriteFile(s / "set.cmp",
                       CompareDocument((s / "pipe.txt").string(), (s / "new.txt").string()));
             return std::vector<std::string>{"--cmp", "set.cmp"};
         },
         2, "pipe.txt: not a regular file"},
        {"zero device as the new file",
         [](const fs::path& s) {
             MakeDevice(s / "zero.txt", "/dev/zero", 5);
             return std::vector<std::string>{"old.txt", "zero.txt"};
         },
         2, "zero.txt: more than 1024 MiB from a pipe or device"},
        {"zero device as the settings file",
         [](const fs::path& s) {
             MakeDevice(s / "zero.ini", "/dev/zero", 5);
             return std::vector<std::string>{"--settings", "zero.ini", "old.txt", "new.txt"};
         },
         2, "zero.ini"},
        {"null device as the old file",
         [](const fs::path& s) {
             MakeDevice(s / "null.txt", "/dev/null", 3);
             return std::vector<std::string>{"null.txt", "new.txt"};
         },
         1, "", false,
         [](const CliResult& r, const fs::path&) {
             // An empty file: every line of the new one added.
             EXPECT_NE(r.out.find("\nA "), std::string::npos) << r.out;
             EXPECT_EQ(r.out.find("旧ファイルなし"), std::string::npos) << r.out;
         }},
        {"report onto a pipe nobody reads",
         [](const fs::path& s) {
             ::mkfifo((s / "report.txt").c_str(), 0644);
             return std::vector<std::string>{"--report", "report.txt", "old.txt", "new.txt"};
         },
         2, "report.txt: no process is reading the named pipe", false,
         [](const CliResult&, const fs::path& s) { EXPECT_TRUE(fs::is_fifo(s / "report.txt")); }},
        {"report onto a device",
         [](const fs::path& s) {
             MakeDevice(s / "null", "/dev/null", 3);
             return std::vector<std::string>{"--report", "null", "old.txt", "new.txt"};
         },
         2, "null: not a regular file"},
        {"compare document onto a device",
         [](const fs::path& s) {
             MakeDevice(s / "zero", "/dev/zero", 5);
             return std::vector<std::string>{"--save-cmp", "zero", "old.txt", "new.txt"};
         },
         2, "zero: not a regular file"},
        {"report onto the old file",
         [](const fs::path&) {
             return std::vector<std::string>{"--report", "old.txt", "old.txt", "new.txt"};
         },
         2, "old.txt: is one of the compared files"},
        {"link loop as the new file",
         [](const fs::path& s) {
             fs::create_symlink("loop.txt", s / "loop.txt");
             return std::vector<std::string>{"old.txt", "loop.txt"};
         },
         2, "loop.txt: too many levels of symbolic links"},
        {"link loop in a tree",
         [](const fs::path& s) {
             WriteFile(s / "a/same.txt", "x\n");
             WriteFile(s / "b/same.txt", "x\n");
             // Listed by no extension list: only the walk resolves it.
             fs::create_symlink("loop.bin", s / "b/loop.bin");
             return std::vector<std::string>{"a", "b"};
         },
         2, "b/loop.bin: too many levels of symbolic links", false,
         [](const CliResult& r, const fs::path&) {
             EXPECT_NE(r.out.find("b/loop.bin: 読めません"), std::string::npos) << r.out;
         }},
        {"tree beyond the path limit",
         [](const fs::path& s) {
             WriteFile(s / "a/same.txt", "x\n");
             WriteFile(s / "b/same.txt", "x\n");
             MakeDeepTree(s / "b", 24);
             return std::vector<std::string>{"a", "b"};
         },
         2, "file name too long"},
        {"unreadable old file",
         [](const fs::path& s) {
             fs::permissions(s / "old.txt", fs::perms::none);
             return std::vector<std::string>{"old.txt", "new.txt"};
         },
         2, "old.txt: permission denied", true},
        {"unreadable folder in a tree",
         [](const fs::path& s) {
             WriteFile(s / "a/sub/x.txt", "x\n");
             WriteFile(s / "b/sub/x.txt", "x\n");
             fs::permissions(s / "b/sub", fs::perms::none);
             return std::vector<std::string>{"a", "b"};
         },
         2, "b/sub: permission denied", true,
         [](const CliResult& r, const fs::path&) {
             EXPECT_NE(r.out.find("b/sub: 読めません"), std::string::npos) << r.out;
         }},
        {"unreadable old top folder",
         [](const fs::path& s) {
             WriteFile(s / "a/x.txt", "x\n");
             WriteFile(s / "b/x.txt", "x\n");
             fs::permissions(s / "a", fs::perms::none);
             return std::vector<std::string>{"a", "b"};
         },
         2, "a: permission denied", true},
        {"names that share one code page 932 form",
         [](const fs::path& s) {
             // Emoji and Hangul have no code page 932 form: all show as "?".
             for (const char* side : {"a", "b"}) {
                 WriteFile(s / side / "\xF0\x9F\x98\x80.txt", "same\n");  // U+1F600
                 WriteFile(s / side / "\xED\x95\x9C.txt", "same\n");      // U+D55C
                 WriteFile(s / side / "\xF0\x9F\x98\x83.txt", side + std::string("\n"));
             }
             return std::vector<std::string>{"a", "b"};
         },
         1, "", false,
         [](const CliResult& r, const fs::path&) {
             // Each pair is its own two files: one of the three differs.
             size_t changed = 0, same = 0;
             for (size_t p = 0; (p = r.out.find("変更", p)) != std::string::npos; p += 3) {
                 const std::string mark = r.out.substr(p, 9);
                 changed += mark == "変更有";
                 same += mark == "変更無";
             }
             EXPECT_EQ(changed, 1u) << r.out;
             EXPECT_EQ(same, 2u) << r.out;
         }},
        {"control characters in names",
         [](const fs::path& s) {
             for (const char* side : {"a", "b"}) {
                 WriteFile(s / side / "line\nfeed.txt", side + std::string("\n"));
                 WriteFile(s / side / "\x1b[2Jclear.txt", "same\n");
             }
             return std::vector<std::string>{"a", "b"};
         },
         1, "", false,
         [](const CliResult& r, const fs::path&) {
             EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
             EXPECT_NE(r.out.find("line^Jfeed.txt"), std::string::npos);
             EXPECT_NE(r.out.find("^[[2Jclear.txt"), std::string::npos);
             // One row per line: every line starts with a kind marker.
             for (size_t p = 0; p < r.out.size(); p = r.out.find('\n', p) + 1) {
                 EXPECT_NE(std::string(" CAD_F=").find(r.out[p]), std::string::npos)
                     << r.out.substr(p, 40);
             }
         }},
    };
    return cases;
}

TEST_F(BadInputTest, EveryCaseEndsWithAClearOutcomeAndChangesNothingElse) {
    const std::string devices = Describe("/dev/null") + Describe("/dev/zero");
    for (const BadInput& c : Cases()) {
        SCOPED_TRACE(c.name);
        if (c.unprivileged && kRoot && std::system("command -v setpriv >/dev/null") != 0) {
            std::cout << "[ SKIPPED  ] " << c.name << ": needs setpriv to drop privileges\n";
            continue;
        }
        const fs::path scratch = outer_.Root() / "scratch";
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        fs::create_directories(outer_.Root() / "io");
        WriteFile(scratch / "old.txt", "one\ntwo\n");
        WriteFile(scratch / "new.txt", "one\nthree\n");
        const std::vector<std::string> args = c.make(scratch);
        // Left alone by the run: all but the scratch folder, and the inputs in it.
        const std::string sentinel = ReadFile(outer_.Root() / "sentinel.txt");
        const std::string inputs = Describe(scratch / "old.txt") + Describe(scratch / "new.txt");

        const CliResult r = Run(scratch, args, c.unprivileged);
        EXPECT_NE(r.exit, 124) << "the run hung";
        EXPECT_NE(r.exit, 137) << "the run hung";
        EXPECT_EQ(r.exit, c.exit) << r.err;
        if (!c.inStderr.empty()) {
            EXPECT_NE(r.err.find(c.inStderr), std::string::npos) << r.err;
        }
        if (c.exit == 2) {
            EXPECT_FALSE(r.err.empty());
        }
        if (c.check) c.check(r, scratch);

        EXPECT_EQ(ReadFile(outer_.Root() / "sentinel.txt"), sentinel);
        EXPECT_EQ(Describe(scratch / "old.txt") + Describe(scratch / "new.txt"), inputs);
        EXPECT_EQ(Describe("/dev/null") + Describe("/dev/zero"), devices);
        std::vector<std::string> beside;
        for (const auto& e : fs::directory_iterator(outer_.Root()))
            beside.push_back(e.path().filename().string());
        std::sort(beside.begin(), beside.end());
        EXPECT_EQ(beside, (std::vector<std::string>{"io", "scratch", "sentinel.txt"}));

        std::system(("chmod -R u+rwx " + ShellQuote(scratch.string()) + " 2>/dev/null; rm -rf " +
                     ShellQuote(scratch.string()))
                        .c_str());
    }
}

}  // namespace
}  // namespace pelmoraw
