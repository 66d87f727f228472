/*
 * Gives the setup tests a private home folder, a host that answers from a script, and a real
 * running program. The fixture's constructor redirects the environment and QSettings into its
 * temporary folder before a session exists, and the destructor puts the environment back. A test
 * first writes a setup folder, then gets a session bound to the shared host and folders, and
 * finally inspects the disk through the file helpers. Questions and started programs are logged in
 * the host, while answers are taken from queues in the order asked.
 */
#include "setup_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSettings>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include "support/offscreen_application.h"

namespace pelmoraw::testing {

namespace {

// The variables the constructor overrides; each one set there has to be listed here, or its change
// would outlast the test.
const char* const kEnvironmentNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                         "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"};

}  // namespace

void EnsureSetupApplication() { EnsureOffscreenApplication("setup_tests"); }

bool ScriptedHost::AskYesNo(const std::string& caption, const std::string& text) {
    // Logged before the queue is checked, so an unexpected question also shows up in the list.
    questions.push_back(caption + "|" + text);
    EXPECT_FALSE(yesNo.empty()) << "unexpected question: " << text;
    // An unscripted question fails the test but still gets a "no", since front() on an empty queue
    // is undefined.
    if (yesNo.empty()) return false;
    const bool answer = yesNo.front();
    yesNo.pop_front();
    return answer;
}

bool ScriptedHost::AskOkCancel(const std::string& caption, const std::string& text) {
    // Both kinds of question draw on the same queue, so a test lists the answers in the order
    // asked.
    return AskYesNo(caption, text);
}

setup::DeleteAnswer ScriptedHost::AskDeleteFile(const std::string& question) {
    questions.push_back(question);
    EXPECT_FALSE(deletes.empty()) << "unexpected question: " << question;
    // Cancel stands in for a missing answer, after the failure has been recorded.
    if (deletes.empty()) return setup::DeleteAnswer::Cancel;
    const setup::DeleteAnswer answer = deletes.front();
    deletes.pop_front();
    return answer;
}

// Nothing is started; the call is logged as one line. Program /s/setup with argument x in folder
// /s/ becomes "/s/setup x @/s/".
bool ScriptedHost::StartProgram(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const std::string& folder) {
    std::string line = program;
    for (const std::string& a : arguments) line += " " + a;
    started.push_back(line + " @" + folder);
    return startSucceeds;
}

RunningProgram::RunningProgram(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // A long sleep serves as the program: it needs no input and keeps its file busy until it is
    // killed.
    std::filesystem::copy_file("/bin/sleep", path,
                               std::filesystem::copy_options::overwrite_existing);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::execl(path.c_str(), path.c_str(), "600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Until the child has replaced itself with the program, /proc names the
    // test's own executable; the loop is a watchdog, not a timing.
    const std::string exe = "/proc/" + std::to_string(pid_) + "/exe";
    // Up to 5000 waits of a millisecond, so about five seconds at least before giving up with
    // running_ still false.
    for (int i = 0; i < 5000 && !running_; ++i) {
        std::error_code ec;
        // The link holds an absolute, resolved path, so the path passed in has to be one too.
        running_ = std::filesystem::read_symlink(exe, ec) == std::filesystem::path(path);
        if (!running_) ::usleep(1000);
    }
}

RunningProgram::~RunningProgram() {
    // After a failed fork the pid is -1, and kill(-1) would signal every process the user may
    // signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

SetupTest::SetupTest() {
    EnsureSetupApplication();
    // Must come before the first setenv below. The values are copied into strings because getenv's
    // pointer may not survive a change.
    for (const char* name : kEnvironmentNames) {
        const char* value = std::getenv(name);
        // An unset variable is kept as an empty string, which the destructor takes as the sign to
        // unset it.
        savedEnvironment_.emplace_back(name, value ? value : "");
    }
    const std::string home = temp_.Path("home");
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(home + "/.local/share");
    std::filesystem::create_directories(temp_.Path("source"));
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    // Nothing of this machine's own folders is read.
    ::setenv("XDG_CONFIG_DIRS", temp_.Path("etc-xdg").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", temp_.Path("usr-share").c_str(), 1);
    // QSettings keeps its own path and may have settled it before the variables changed, so it is
    // told directly.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(home + "/.config"));
    folders_ = platform::InstallFoldersFor(false, home, home + "/.local/share", home + "/.config",
                                           home + "/Desktop");
}

SetupTest::~SetupTest() {
    for (const auto& [name, value] : savedEnvironment_) {
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
}

// Each source holds its own name, as in "contents of a.txt", so a test can tell which source a
// copy came from.
void SetupTest::WriteSetupFolder(const std::string& info, const std::vector<std::string>& sources) {
    Write(SetupFolder() + "setup", "#!/bin/sh\n");
    Write(SetupFolder() + "setup.INF", info);
    for (const std::string& s : sources) Write(SetupFolder() + s, "contents of " + s + "\n");
}

std::unique_ptr<setup::SetupSession> SetupTest::NewSession(const std::string& installedPath) {
    auto session = std::make_unique<setup::SetupSession>(host_, folders_);
    session->SetProgramPath(SetupFolder() + "setup", installedPath);
    // Plenty of room unless a test says otherwise.
    session->freeBytes = [](const std::string&) { return std::uint64_t(1) << 40; };
    return session;
}

// The info file must have been written before; what a test changes in it later does not reach this
// session.
std::unique_ptr<setup::SetupSession> SetupTest::ReadSession(const std::string& installedPath) {
    auto session = NewSession(installedPath);
    EXPECT_TRUE(session->ReadInfoFile());
    return session;
}

void SetupTest::Write(const std::string& path, const std::string& bytes) { WriteFile(path, bytes); }

std::string SetupTest::Read(const std::string& path) { return ReadFile(path); }

bool SetupTest::Exists(const std::string& path) {
    std::error_code ec;
    // Looks at the entry itself without following links, so a dangling link counts as existing.
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

// Lists everything below the root by relative path, with a slash after folders but not after links
// to them. A missing root gives an empty list, as the error code keeps the iterator from throwing.
std::vector<std::string> SetupTest::Tree(const std::string& root) {
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::string rel = std::filesystem::relative(it->path(), root).string();
        if (it->is_directory() && !it->is_symlink()) rel += '/';
        paths.push_back(rel);
    }
    // Directory order is unspecified; sorting lets tests compare with a fixed list, where "bin/"
    // precedes "bin/tool".
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace pelmoraw::testing
