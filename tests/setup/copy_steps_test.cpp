/*
 * Drives the copying of a SetupSession from start to end and checks what it leaves on disk, in the
 * registry and in the messages of a scripted host. A test writes a setup folder, reads its
 * information file into a session, sets the destination and the wished shortcuts, and then calls
 * RunCopyStep() until the session is finished. The destination has to be set before the first
 * step, since files and shortcuts are placed by it. A failed entry sets state.failed and is
 * reported, but later entries and the shortcuts still follow. Further tests cover links, special
 * files, large files, cancelling and the file opened at the end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/install_folders.h"
#include "platform/qt/registry_store.h"
#include "platform/qt/uninstall_entry.h"
#include "setup/setup_session.h"
#include "setup/setup_texts.h"
#include "setup_fixture.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;
namespace texts = setup::texts;
using platform::RegistryRoot;

class CopyStepsTest : public testing::SetupTest {
  protected:
    // Runs the copy page's steps to the end.
    static void RunAllSteps(setup::SetupSession& session) {
        // The limit counts calls and not entries: a large file takes several calls while the step
        // number stays the same.
        for (int guard = 0; !session.CopyFinished() && guard < 1000; ++guard) session.RunCopyStep();
        EXPECT_TRUE(session.CopyFinished());
    }

    static unsigned Mode(const std::string& path) {
        // Zeroed first, so a file that can't be examined gives mode 0 and fails the comparison.
        // The mask leaves the permission bits without the file type.
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 0777;
    }
};

TEST_F(CopyStepsTest, EveryEntryFormIsCarriedOut) {
    // Entry 1 names one path for source and destination, and its backslash becomes a folder. Entry
    // 3 copies under a new name, entry 4 has no source and deletes, and entries 5 and 6 go to the
    // Windows and system folders.
    WriteSetupFolder(
        "[Install]\nTitle=T\nFolder=P\n1=bin\\tool\n2=a.txt\n3=a.txt,docs\\copy.txt\n4=,old.dll\n"
        "5=lib.so,w!lib.so\n6=lib.so,s!sys\\lib.so\n",
        {"bin/tool", "a.txt", "lib.so"});
    fs::permissions(SetupFolder() + "bin/tool", fs::perms(0755));
    // Write permission for the owner is added to the copy, so 0444 arrives as 0644, while the 0755
    // of the tool is kept.
    fs::permissions(SetupFolder() + "a.txt", fs::perms(0444));
    auto session = ReadSession();
    const std::string d = Home() + "dest/";
    session->state.destination = d;
    session->state.desktop = true;
    Write(d + "old.dll", "obsolete");
    RunAllSteps(*session);

    EXPECT_TRUE(host_.errors.empty());
    EXPECT_FALSE(session->state.failed);
    EXPECT_EQ(session->ClosingMessage(), texts::kInstallDone);
    // The step number ends one past the maximum of the progress display.
    EXPECT_EQ(session->state.step, session->ProgressMaximum() + 1);
    // The setup program and its information file are installed along with the entries, and old.dll
    // is gone.
    EXPECT_EQ(Tree(d), (std::vector<std::string>{"a.txt", "bin/", "bin/tool", "docs/",
                                                 "docs/copy.txt", "setup", "setup.INF"}));
    EXPECT_EQ(Read(d + "docs/copy.txt"), "contents of a.txt\n");
    EXPECT_EQ(Mode(d + "a.txt"), 0644u);  // a read-only source stays writable
    EXPECT_EQ(Mode(d + "bin/tool"), 0755u);
    EXPECT_EQ(Read(Folders().windows + "lib.so"), "contents of lib.so\n");
    EXPECT_EQ(Read(Folders().system + "sys/lib.so"), "contents of lib.so\n");

    const std::string menuEntry = Read(Folders().startMenu + "T.desktop");
    // The shortcut starts the first entry's file, here the tool in bin, but its working folder is
    // the destination itself.
    EXPECT_NE(menuEntry.find("Exec=\"" + d + "bin/tool\"\n"), std::string::npos) << menuEntry;
    EXPECT_NE(menuEntry.find("Path=" + d + "\n"), std::string::npos);
    EXPECT_TRUE(Exists(Folders().desktop + "T.desktop"));
    EXPECT_FALSE(Exists(Folders().startup + "T.desktop"));

    // The key comes from Folder, the displayed name from Title.
    const std::string key = platform::UninstallKey("P");
    EXPECT_EQ(platform::registry::QueryString(RegistryRoot::LocalMachine, key, "DisplayName"), "T");
    EXPECT_EQ(platform::registry::QueryString(RegistryRoot::LocalMachine, key, "UninstallString"),
              "\"" + d + "setup\" /r");
    const std::string listed = Read(platform::UninstallEntryPath(Folders().startMenu, "P"));
    EXPECT_NE(listed.find("Name=T" + std::string(texts::kUninstallCaption) + "\n"),
              std::string::npos);
    EXPECT_NE(listed.find("Exec=\"" + d + "setup\" \"/r\"\n"), std::string::npos) << listed;
}

TEST_F(CopyStepsTest, FailedStepsAreReportedAndTheRestGoesOn) {
    WriteSetupFolder("[Install]\nTitle=T\nFolder=P\n1=prog\n2=missing.txt\n3=folder\n4=b.txt\n",
                     {"prog", "b.txt", "folder/inside"});
    const std::string d = Home() + "dest/";
    // Keeps a program running from the destination, so that entry 1 meets a file in use.
    const testing::RunningProgram running(d + "prog");
    ASSERT_TRUE(running.Running());
    const std::string before = Read(d + "prog");
    auto session = ReadSession();
    session->state.destination = d;
    RunAllSteps(*session);

    // The messages come in the order of the entries. The one for a file in use shows the full
    // destination path, while a failed copy shows the source as written in the information file. A
    // folder given as a source counts as a failed copy.
    EXPECT_EQ(host_.errors,
              (std::vector<std::string>{d + "prog" + texts::kInUse,
                                        std::string("missing.txt") + texts::kCopyFailed,
                                        std::string("folder") + texts::kCopyFailed}));
    EXPECT_TRUE(session->state.failed);
    EXPECT_EQ(session->ClosingMessage(), texts::kInstallFailed);
    EXPECT_EQ(Read(d + "prog"), before);  // the running program is untouched
    EXPECT_EQ(Read(d + "b.txt"), "contents of b.txt\n");
    EXPECT_TRUE(Exists(Folders().startMenu + "T.desktop"));
}

TEST_F(CopyStepsTest, AResidentProgramGetsOnlyItsStartupShortcutAndTheRestartAdvice) {
    // TSR=1 marks the program as resident. The missing gone.txt makes the install fail, which
    // leads to the closing message for a failed resident install.
    WriteSetupFolder("[Install]\nTitle=T\nFolder=P\nTSR=1\n1=prog\n2=gone.txt\n", {"prog"});
    auto session = ReadSession();
    session->state.destination = Home() + "dest/";
    session->state.desktop = true;  // not asked for a resident program
    RunAllSteps(*session);
    EXPECT_EQ(session->ClosingMessage(), texts::kInstallFailedResident);
    EXPECT_TRUE(Exists(Folders().startup + "T.desktop"));
    EXPECT_FALSE(Exists(Folders().startMenu + "T.desktop"));
    EXPECT_FALSE(Exists(Folders().desktop + "T.desktop"));
}

TEST_F(CopyStepsTest, GroupEntriesMakeAProgramGroup) {
    WriteSetupFolder(
        "[Install]\nTitle=T\nFolder=P\n1=prog\n2=prog.svg\n[Group]\n1=本体,prog\n2=削除,setup,/r\n",
        {"prog", "prog.svg"});
    auto session = ReadSession();
    const std::string d = Home() + "my,dest/";  // a comma in the folder is part of the path
    session->state.destination = d;
    RunAllSteps(*session);
    const std::string group = Folders().startMenu + "T/";
    // With a [Group] section the shortcuts go into a folder named after the title, one for each
    // entry: its name, the program and an optional argument.
    EXPECT_EQ(Tree(group), (std::vector<std::string>{"削除.desktop", "本体.desktop"}));
    const std::string main = Read(group + "本体.desktop");
    EXPECT_NE(main.find("Exec=\"" + d + "prog\"\n"), std::string::npos) << main;
    // The icon is the installed prog.svg, which shares its name with the program.
    EXPECT_NE(main.find("Icon=" + d + "prog.svg\n"), std::string::npos) << main;
    EXPECT_NE(Read(group + "削除.desktop").find("Exec=\"" + d + "setup\" \"/r\"\n"),
              std::string::npos);
    EXPECT_FALSE(Exists(Folders().startMenu + "T.desktop"));
}

TEST_F(CopyStepsTest, CopiesNeverWriteThroughLinksOrOntoThemselves) {
    WriteSetupFolder("[Install]\nTitle=T\nFolder=P\n1=a.txt\n", {"a.txt"});
    const std::string d = Home() + "dest/";
    Write(Path("outside.txt"), "outside");
    fs::create_directories(d);
    // The destination already holds a link under the name to be copied. Writing through it would
    // change outside.txt, so the link has to be replaced by a file.
    fs::create_symlink(Path("outside.txt"), d + "a.txt");
    auto session = ReadSession();
    session->state.destination = d;
    RunAllSteps(*session);
    EXPECT_EQ(Read(Path("outside.txt")), "outside");
    EXPECT_FALSE(fs::is_symlink(d + "a.txt"));
    EXPECT_EQ(Read(d + "a.txt"), "contents of a.txt\n");

    // Installing into the setup folder itself keeps every file whole.
    auto again = ReadSession();
    // Source and destination are now the same files. Emptying the destination before reading the
    // source would lose the contents.
    again->state.destination = SetupFolder();
    RunAllSteps(*again);
    EXPECT_TRUE(host_.errors.empty());
    EXPECT_EQ(Read(SetupFolder() + "a.txt"), "contents of a.txt\n");
    EXPECT_EQ(Read(SetupFolder() + "setup"), "#!/bin/sh\n");
}

// Until it is told the work is done, and for a limited time only: then it
// gives a reader blocked on the pipe its end of file, so a copy that waits
// for a writer fails the test instead of hanging it.
class PipeWatchdog {
  public:
    explicit PipeWatchdog(std::string pipe)
        : pipe_(std::move(pipe)), thread_([this] {
              std::unique_lock lock(mutex_);
              // The condition is tested before waiting and after each wake-up, so a finish that
              // comes before the wait isn't missed. True means the work ended within 20 seconds
              // and the pipe is left alone.
              if (done_.wait_for(lock, std::chrono::seconds(20), [this] { return finished_; }))
                  return;
              fired = true;
              // Without blocking, this open fails at once if nobody is reading, so the watchdog
              // can't get stuck itself. If a reader is waiting, opening and closing the pipe
              // releases it with an end of file.
              const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) ::close(fd);
          }) {}
    ~PipeWatchdog() {
        {
            // The lock is given up before the join. The thread needs it to leave its wait, so
            // joining while holding it would never end.
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }
    bool fired = false;

  private:
    std::string pipe_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    // Declared last because members are built in this order: the thread starts at once and uses
    // the mutex, the condition and the flag above.
    std::thread thread_;
};

TEST_F(CopyStepsTest, SpecialFilesAreRefusedWithoutWaiting) {
    WriteSetupFolder("[Install]\nTitle=T\nFolder=P\n1=pipe\n2=device\n3=socket\n4=b.txt\n",
                     {"b.txt"});
    const std::string pipe = SetupFolder() + "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Reading /dev/zero never reaches an end, so a copy that merely opened and read it would go on
    // without limit.
    fs::create_symlink("/dev/zero", SetupFolder() + "device");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = SetupFolder() + "socket";
    // The path has to fit into the fixed array together with its closing null, which the copy
    // below includes.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    auto session = ReadSession();
    const std::string d = Home() + "dest/";
    session->state.destination = d;
    {
        // The inner block ends the watchdog's thread before the results are checked.
        PipeWatchdog watchdog(pipe);
        RunAllSteps(*session);
        EXPECT_FALSE(watchdog.fired) << "the copy waited for a writer";
    }
    ::close(listener);
    EXPECT_EQ(host_.errors,
              (std::vector<std::string>{"pipe" + std::string(texts::kNotRegularFile),
                                        "device" + std::string(texts::kNotRegularFile),
                                        "socket" + std::string(texts::kNotRegularFile)}));
    EXPECT_TRUE(session->state.failed);
    EXPECT_EQ(Tree(d), (std::vector<std::string>{"b.txt", "setup", "setup.INF"}));
}

TEST_F(CopyStepsTest, ALargeFileIsCopiedOverSeveralStepsOfTheWindow) {
    WriteSetupFolder("[Install]\nTitle=T\nFolder=P\n1=big.bin\n2=b.txt\n", {"b.txt"});
    // Five megabytes and 17 bytes: large enough for several calls, and with an uneven end that
    // must arrive too.
    const std::string big(5 * 1024 * 1024 + 17, 'x');
    Write(SetupFolder() + "big.bin", big);
    auto session = ReadSession();
    const std::string d = Home() + "dest/";
    session->state.destination = d;
    // Each call is one message of the copy page: the window answers between.
    int calls = 0;
    // The steps up to 2 cover the setup program and its information file; step 3 is the first
    // entry, big.bin.
    while (session->state.step <= 2) {
        session->RunCopyStep();
        ++calls;
    }
    // The step number stays at 3 while parts of the file are copied and moves on when it is
    // complete. The loop stops there, so b.txt isn't in the tree yet.
    while (session->state.step == 3) {
        session->RunCopyStep();
        ++calls;
    }
    EXPECT_GT(calls, 4);
    EXPECT_EQ(Read(d + "big.bin"), big);
    EXPECT_EQ(Tree(d), (std::vector<std::string>{"big.bin", "setup", "setup.INF"}));

    // Cancelled in the middle of the file: nothing half-written is left.
    fs::remove_all(d);
    auto cancelled = ReadSession();
    cancelled->state.destination = d;
    while (cancelled->state.step < 3) cancelled->RunCopyStep();
    cancelled->RunCopyStep();
    // Still at step 3 after one call, so the copy is under way and not complete.
    EXPECT_EQ(cancelled->state.step, 3);
    // Destroying the session stands for cancelling; it has to clear away the unfinished copy.
    cancelled.reset();
    EXPECT_EQ(Tree(d), (std::vector<std::string>{"setup", "setup.INF"}));
}

TEST_F(CopyStepsTest, FinishOpensTheOpenFile) {
    WriteSetupFolder("[Install]\nTitle=T\nFolder=P\nOpen=doc\\readme.txt\n");
    auto session = ReadSession();
    // The Open path is taken from the destination, with its backslash turned into a slash.
    session->state.destination = Home();
    session->Finish();
    EXPECT_EQ(host_.opened, std::vector<std::string>{Home() + "doc/readme.txt"});
    WriteSetupFolder("[Install]\nTitle=T\nFolder=P\n");
    ReadSession()->Finish();
    // Without an Open line nothing more is opened, so the count stays at the one from the first
    // session.
    EXPECT_EQ(host_.opened.size(), 1u);
}

}  // namespace
}  // namespace pelmoraw
