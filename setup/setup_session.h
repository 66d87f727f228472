// One run of the setup program: the information file, the run-time state
// that the wizard pages and the uninstaller share, and the routines that
// install and remove a product. Paths are native (UTF-8), folders end in
// "/"; path names in the information file may use "\" or "/".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/ini_file.h"
#include "platform/native_files.h"
#include "platform/qt/install_folders.h"
#include "platform/qt/registry_store.h"
#include "setup/setup_host.h"

namespace pelmoraw::setup {

// Free space below which the destination is questioned (100 MiB).
inline constexpr std::uint64_t kLowSpaceBytes = 0x6400000;

// Shortcut kinds of ManageShortcuts.
inline constexpr int kStartMenuShortcut = 0;
inline constexpr int kDesktopShortcut = 1;
inline constexpr int kStartupShortcut = 2;

struct SetupState {
    std::string programPath;  // the running program's own path
    std::string setupFolder;  // folder of the program (or of the installed program)
    std::string programName;  // its file name
    std::string infoPath;     // setupFolder + the information file's name
    std::string title;
    std::string folder;  // "Folder" without a leading separator: the uninstall key's name
    bool resident = false;
    // Shell links, the desktop shortcut and the uninstall note are always
    // there on this platform.
    bool newShell = true;
    std::string destination;
    int fileCount = 0;
    int groupCount = 0;
    bool startMenu = true;  // the second page's check boxes
    bool desktop = false;
    int step = 0;
    bool failed = false;
    // The last ResolveInstallEntry or ReadGroupEntry; the name part of the
    // destination starts at entryNamePos.
    std::string entrySource;
    std::string entryDestination;
    size_t entryNamePos = 0;
    bool deleteAll = false;  // "すべて削除(&A)" was answered
};

// Which page follows the destination page.
enum class NextPage { Stay, Shortcuts, Copying };

class SetupSession {
  public:
    SetupSession(SetupHost& host, platform::InstallFolders folders);

    // The program's own path and, for an uninstall, the installed
    // program's path: they give the setup folder, the program name and the
    // information file.
    void SetProgramPath(const std::string& ownPath, const std::string& installedPath = {});
    // Reads the information file (the message shown and false when it is
    // broken or missing), then proposes a destination and counts entries.
    bool ReadInfoFile();
    // A value of the information file; empty when missing.
    [[nodiscard]] std::string InfoValue(const char* section, const std::string& key) const;

    // Install entry index (-1 the setup program, 0 the information file, 1..
    // the "Install" keys) into entrySource and entryDestination; false for
    // a system-directory entry. A missing key gives an empty destination.
    bool ResolveInstallEntry(int index);
    // Group entry index into entrySource (the name; empty ends the list) and
    // entryDestination (target, and after a comma the arguments).
    void ReadGroupEntry(int index);

    // The destination page's Next: checks the typed folder and makes it the
    // destination.
    NextPage ValidateDestination(const std::string& text);

    bool CreateFolderPath(const std::string& path);
    bool DeleteOneFile(const std::string& path);
    // Copies (or, without a source, deletes) the last resolved entry, once
    // it is seen to stay inside its folder.
    bool CopyInstallEntry();

    // The copy page's steps: 0 checks every entry against the folders as
    // they are now and makes the destination, then one per entry (-1, 0,
    // 1..), the last makes shortcuts and the uninstall entry. A large file
    // is copied a piece per call, its step going on until it is whole.
    [[nodiscard]] int ProgressMaximum() const { return state.fileCount + 3; }
    void RunCopyStep();
    [[nodiscard]] bool CopyFinished() const { return state.step > ProgressMaximum(); }
    [[nodiscard]] std::string ClosingMessage() const;
    // The Finish button: the optional "Open" file is opened.
    void Finish();

    enum class ShortcutStep { Create, Remove };
    void ManageShortcuts(int kind, ShortcutStep step);
    void WriteUninstallKey();

    // Mode "r": confirm, copy the program to the system directory and start
    // that copy in mode "x".
    void RequestUninstall();
    // Mode "x": everything the installation left, in order; false when
    // something remains.
    bool UninstallProduct();
    bool DeleteFolderTree(const std::string& folder);
    void DeleteRegistryTree(platform::RegistryRoot root, const std::string& subkey);
    void ScheduleDeleteAtRestart(const std::string& path);
    // Where ScheduleDeleteAtRestart falls back to.
    [[nodiscard]] std::string RestartRenameFile() const;

    [[nodiscard]] const platform::InstallFolders& Folders() const { return folders_; }

    SetupState state;
    // Services a test replaces: the free space of a path's file system, and
    // the deletion of a running program's file.
    std::function<std::optional<std::uint64_t>(const std::string&)> freeBytes;
    std::function<bool(const std::string&)> deleteAtRestart;

  private:
    // A file being copied a piece at a time, between two calls of
    // RunCopyStep.
    struct PendingCopy {
        PendingCopy(const std::string& source, const std::string& destinationPath,
                    const std::string& shownSource, bool existedBefore)
            : destination(destinationPath),
              sourceName(shownSource),
              existed(existedBefore),
              file(source, destinationPath) {}
        std::string destination;
        std::string sourceName;  // as the information file writes it
        bool existed;
        platform::FileCopy file;
    };

    bool LoadInfoFile();
    // The values of the information file within their room, and its paths
    // inside the folders they are joined to (message shown when not).
    bool CheckInfoValues();
    bool CheckValueRooms();
    bool CheckInfoPaths();
    // "[Install] 2=value", the entry as the information file writes it.
    [[nodiscard]] std::string InstallEntryText(int index) const;
    // Whether the last resolved entry's folder, as the file system reaches
    // it through the links that exist now, lies in the folder it names.
    [[nodiscard]] bool EntryStaysInside() const;
    // Every entry checked so; the first that leaves its folder is named,
    // followed by consequence, and false returned.
    bool PlanStaysInside(const char* consequence);
    // Begins the last resolved entry; its result when it is done at once,
    // nullopt while copying_ holds the rest.
    std::optional<bool> StartInstallEntry();
    bool FinishInstallEntry();

    // The files this installation made, kept under its uninstall key: what
    // an uninstall deletes without asking. nullopt for an installation that
    // kept none (made before files were kept): then every entry counts.
    const std::optional<std::set<std::string>>& OwnFiles();
    void RecordOwnFile(const std::string& path);
    [[nodiscard]] std::string OwnFilesKey() const;

    void ProposeDestination(const std::string& folderValue);
    void ProposeEarlierDestination();
    bool CreateOneFolder(const std::string& path);
    [[nodiscard]] std::string ShortcutFolder(int kind) const;
    void CreateShortcuts(int kind, const std::string& folder);
    void RemoveShortcuts(int kind, const std::string& folder);
    void DeleteRegistryValue(const std::string& value);

    SetupHost& host_;
    platform::InstallFolders folders_;
    platform::IniFile info_;
    int resolvedIndex_ = 0;  // of the last ResolveInstallEntry
    std::unique_ptr<PendingCopy> copying_;
    bool ownFilesLoaded_ = false;
    std::optional<std::set<std::string>> ownFiles_;
};

}  // namespace pelmoraw::setup
