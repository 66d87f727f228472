// Shared set-up of the setup program's tests: an offscreen application, a
// private home with its XDG folders and profile store, a setup folder with
// an information file, and a host that answers from a script and records
// what it was asked.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/qt/install_folders.h"
#include "setup/setup_host.h"
#include "setup/setup_session.h"
#include "setup/ui/window_host.h"
#include "support/temp_dir.h"

namespace pelmoraw::testing {

void EnsureSetupApplication();

// Answers questions in order from its script (a question past the script's
// end fails the test and answers No or Cancel); records every text shown.
class ScriptedHost : public setup::WindowHost {
  public:
    void SetMessageOwner(QWidget* owner) override { owner_ = owner; }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    bool AskYesNo(const std::string& caption, const std::string& text) override;
    bool AskOkCancel(const std::string& caption, const std::string& text) override;
    setup::DeleteAnswer AskDeleteFile(const std::string& question) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder) override;
    void OpenFile(const std::string& path) override { opened.push_back(path); }

    std::deque<bool> yesNo;  // answers to AskYesNo and AskOkCancel
    std::deque<setup::DeleteAnswer> deletes;
    bool startSucceeds = true;

    std::vector<std::string> errors;
    std::vector<std::string> questions;  // every question's text, in order
    std::vector<std::string> started;    // program and arguments, blank-separated
    std::vector<std::string> opened;
    QWidget* owner_ = nullptr;
};

// A copy of a small system program started from path, running until the
// object goes: the file is then in use the way a running product's is.
class RunningProgram {
  public:
    explicit RunningProgram(const std::string& path);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    [[nodiscard]] bool Running() const { return running_; }

  private:
    int pid_ = -1;
    bool running_ = false;
};

class SetupTest : public ::testing::Test {
  protected:
    SetupTest();
    ~SetupTest() override;

    // Paths in the private home, ending in "/" for folders.
    [[nodiscard]] std::string Home() const { return temp_.Path("home") + "/"; }
    [[nodiscard]] std::string SetupFolder() const { return temp_.Path("source") + "/"; }
    [[nodiscard]] std::string Path(const std::string& name) const { return temp_.Path(name); }
    [[nodiscard]] const platform::InstallFolders& Folders() const { return folders_; }

    // Writes the information file "setup.INF" (and the program "setup")
    // into the setup folder, with files made for the given sources.
    void WriteSetupFolder(const std::string& info, const std::vector<std::string>& sources = {});
    // A session for the program "setup" of the setup folder (or, for an
    // uninstall, the installed program at installedPath).
    std::unique_ptr<setup::SetupSession> NewSession(const std::string& installedPath = {});
    // NewSession, then ReadInfoFile, which must succeed.
    std::unique_ptr<setup::SetupSession> ReadSession(const std::string& installedPath = {});

    static void Write(const std::string& path, const std::string& bytes);
    [[nodiscard]] static std::string Read(const std::string& path);
    [[nodiscard]] static bool Exists(const std::string& path);
    // Every path under root, relative and sorted ("a/", "a/b.txt").
    [[nodiscard]] static std::vector<std::string> Tree(const std::string& root);

    ScriptedHost host_;

  private:
    TempDir temp_{"pm-setup-"};
    platform::InstallFolders folders_;
    std::vector<std::pair<std::string, std::string>> savedEnvironment_;
};

}  // namespace pelmoraw::testing
