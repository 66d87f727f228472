// Start-menu, desktop and startup shortcuts, and the uninstall entry.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/native_files.h"
#include "platform/qt/install_folders.h"
#include "platform/qt/registry_store.h"
#include "platform/qt/shell_link.h"
#include "platform/qt/uninstall_entry.h"
#include "setup/setup_session.h"
#include "setup/setup_texts.h"

namespace pelmoraw::setup {

namespace {

// A target may carry arguments after a comma; a comma in the destination
// folder itself is part of the path.
platform::ShellLink LinkTo(const std::string& name, const std::string& target, size_t namePos,
                           const std::string& workingFolder) {
    // The search starts at namePos, so for target "/opt/a,b/prog,-x" with namePos 9 the link's
    // target is "/opt/a,b/prog" and its arguments are "-x". With no comma from there on, comma is
    // npos and substr(0, npos) keeps the whole string.
    platform::ShellLink link;
    link.name = name;
    link.workingFolder = workingFolder;
    const size_t comma = target.find(',', namePos);
    link.target = target.substr(0, comma);
    if (comma != std::string::npos) link.arguments = target.substr(comma + 1);
    return link;
}

// The error_code overload keeps a failure from throwing, and the code is then dropped: the caller
// goes on to its next step either way.
void MakeFolders(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
}

}  // namespace

// Names are appended to these folders directly, so each must end in "/". An unknown kind gives an
// empty string, which ManageShortcuts takes as nothing to do.
std::string SetupSession::ShortcutFolder(int kind) const {
    switch (kind) {
        case kStartMenuShortcut: return folders_.startMenu;
        case kDesktopShortcut: return folders_.desktop;
        case kStartupShortcut: return folders_.startup;
        default: return {};
    }
}

void SetupSession::ManageShortcuts(int kind, ShortcutStep step) {
    const std::string folder = ShortcutFolder(kind);
    if (folder.empty()) return;
    if (step == ShortcutStep::Remove)
        RemoveShortcuts(kind, folder);
    else
        CreateShortcuts(kind, folder);
}

void SetupSession::CreateShortcuts(int kind, const std::string& folder) {
    MakeFolders(folder);
    // Only the start menu can hold a group; the other kinds, or a groupCount of 0, get the single
    // link at the end.
    if (kind == kStartMenuShortcut && state.groupCount > 0) {
        const std::string group = folder + state.title + '/';
        platform::MakeDirectory(group);
        // A link of that name leads elsewhere: nothing is written through it.
        if (platform::GetEntryKind(folder + state.title) != platform::EntryKind::Directory) return;
        // Entries count from 1. ReadGroupEntry leaves entry i in the shared state fields that the
        // next statement reads, so the two calls must stay together in the loop.
        for (int i = 1; i <= state.groupCount; ++i) {
            ReadGroupEntry(i);
            platform::SaveShellLink(group, LinkTo(state.entrySource, state.entryDestination,
                                                  state.entryNamePos, state.destination));
        }
        return;
    }
    // Entry 1 stands for the whole product: resolving it sets the entryDestination and
    // entryNamePos used below.
    ResolveInstallEntry(1);
    platform::SaveShellLink(
        folder, LinkTo(state.title, state.entryDestination, state.entryNamePos, state.destination));
}

void SetupSession::RemoveShortcuts(int kind, const std::string& folder) {
    // Must stay the same condition as in CreateShortcuts, or removal would look for a single link
    // where a group was made.
    if (kind == kStartMenuShortcut && state.groupCount > 0) {
        const std::string group = folder + state.title + '/';
        // Only the group folder itself is emptied, never one a link there
        // leads to.
        if (platform::GetEntryKind(folder + state.title) != platform::EntryKind::Directory) return;
        // The names are collected before the first deletion, so the folder does not change while
        // it is being read.
        std::vector<platform::FolderEntry> entries;
        platform::ListFolder(group, entries);
        for (const platform::FolderEntry& e : entries) platform::DeleteFileEntry(group + e.name);
        platform::RemoveDirectory(group);
        return;
    }
    platform::DeleteFileEntry(folder + state.title + platform::kShellLinkSuffix);
}

void SetupSession::WriteUninstallKey() {
    using platform::RegistryRoot;
    const std::string key = platform::UninstallKey(state.folder);
    // Without the key nothing more is recorded, the menu entry included.
    if (!platform::registry::CreateKey(RegistryRoot::LocalMachine, key)) return;
    const std::string program = state.destination + state.programName;
    platform::registry::SetString(RegistryRoot::LocalMachine, key, "DisplayName", state.title);
    // The quotes keep a path with spaces one word: "/opt/My App/setup" is stored with its quotes,
    // followed by /r outside them.
    platform::registry::SetString(RegistryRoot::LocalMachine, key, "UninstallString",
                                  '"' + program + "\" /r");

    // The menu entry that stands for the list of installed programs, with
    // the product's own icon.
    platform::ShellLink link;
    link.name = state.title + texts::kUninstallCaption;
    link.target = program;
    link.arguments = "/r";
    link.workingFolder = state.destination;
    ResolveInstallEntry(1);
    // Cuts off arguments after a comma the way LinkTo does, so the icon is looked up beside the
    // bare program path.
    link.icon = platform::IconBesideTarget(
        state.entryDestination.substr(0, state.entryDestination.find(',', state.entryNamePos)));
    // UninstallProduct unlists the entry by the same start-menu folder and state.folder, so both
    // must be the same in the two calls.
    platform::ListUninstallEntry(folders_.startMenu, state.folder, link);
}

}  // namespace pelmoraw::setup
