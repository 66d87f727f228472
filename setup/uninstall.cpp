// Removing an installation: the request that starts the uninstaller copy,
// and what that copy removes.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/native_files.h"
#include "platform/qt/install_folders.h"
#include "platform/qt/registry_store.h"
#include "platform/qt/shell_file_type.h"
#include "platform/qt/uninstall_entry.h"
#include "setup/path_text.h"
#include "setup/setup_host.h"
#include "setup/setup_session.h"
#include "setup/setup_texts.h"

namespace pelmoraw::setup {

namespace {

using platform::RegistryRoot;

struct RootName {
    const char* name;
    RegistryRoot root;
};

// Matched with their case at the start of a "Reg" value, followed by one
// separating character.
constexpr RootName kRootNames[] = {
    {"HKEY_CURRENT_USER", RegistryRoot::CurrentUser},
    {"HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine},
    {"HKEY_CLASSES_ROOT", RegistryRoot::ClassesRoot},
};

// ".gid" help index files are the help viewer's, made on first use.
bool IsHelpIndex(const std::string& name) {
    // The first dot counts: SETUP.GID gives GID and matches, while a.b.gid gives b.gid, which is 5
    // characters long, and does not. Setting bit 0x20 folds capital ASCII letters to small ones.
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return false;
    const std::string ext = name.substr(dot + 1);
    return ext.size() == 3 && (ext[0] | 0x20) == 'g' && (ext[1] | 0x20) == 'i' &&
           (ext[2] | 0x20) == 'd';
}

}  // namespace

// Changes nothing until the user confirms. Then the program is copied into the system folder and
// started from there with the original program's path as its second argument, so the copy does the
// removal.
void SetupSession::RequestUninstall() {
    std::string text = state.title + texts::kWillBeRemoved;
    if (state.resident) text += texts::kEndResidentFirst;
    if (!host_.AskOkCancel(state.title, text)) return;
    const std::string copy = folders_.system + state.programName;
    std::error_code ec;
    std::filesystem::create_directories(folders_.system, ec);
    platform::CopyFileReplacing(state.programPath, copy);
    platform::SetCurrentFolder(folders_.system);
    if (!host_.StartProgram(copy, {"x", state.programPath}, folders_.system))
        host_.ShowError(texts::kUninstallerFailed);
}

void SetupSession::DeleteRegistryValue(const std::string& value) {
    for (const RootName& r : kRootNames) {
        const std::string_view name = r.name;
        if (value.compare(0, name.size(), name) != 0) continue;
        // Skips the root name and one separator: HKEY_CURRENT_USER is 17 characters long, so its
        // subkey begins at position 18.
        const std::string subkey =
            value.size() > name.size() + 1 ? value.substr(name.size() + 1) : std::string();
        DeleteRegistryTree(r.root, subkey);
        return;
    }
    host_.ShowError(texts::kBadRegSection);
}

bool SetupSession::UninstallProduct() {
    // Nothing goes when an entry would lead out of its folder through a
    // link made since the installation.
    if (!PlanStaysInside(texts::kNothingChanged)) return false;
    // Read before the "Reg" keys go: one of them may hold it.
    const std::optional<std::set<std::string>> own = OwnFiles();

    for (int i = 1;; ++i) {
        const std::string value = InfoValue("Reg", std::to_string(i));
        if (value.empty()) break;
        DeleteRegistryValue(value);
    }

    bool result = true;
    for (int index = state.fileCount; index >= -1; --index) {
        if (!ResolveInstallEntry(index)) continue;  // system-directory files stay
        // A file that was there before the installation wrote over it is
        // the user's: asked about with the rest of the folder, or kept.
        if (own && own->count(state.entryDestination) == 0) continue;
        if (DeleteOneFile(state.entryDestination)) continue;
        result = false;
        if (index == 1) {
            host_.ShowError(state.entryDestination + texts::kFirstFileFailed + state.title +
                            texts::kEndAndRetry);
            return false;
        }
    }

    if (DeleteFolderTree(state.destination)) {
        // The programs folder made for installations goes when it is empty.
        if (FolderOf(WithoutTrailingSlash(state.destination)) == folders_.programs)
            platform::RemoveDirectory(WithoutTrailingSlash(folders_.programs));
    } else {
        result = false;
    }

    DeleteRegistryTree(RegistryRoot::LocalMachine, platform::UninstallKey(state.folder));
    platform::UnlistUninstallEntry(folders_.startMenu, state.folder);

    ManageShortcuts(kStartMenuShortcut, ShortcutStep::Remove);
    ManageShortcuts(kDesktopShortcut, ShortcutStep::Remove);
    ManageShortcuts(kStartupShortcut, ShortcutStep::Remove);
    // The file type went with the "Reg" keys, before the menu entries: the
    // menu's cache can go only now that they are gone too.
    if (!folders_.windows.empty())
        platform::DropEmptyTypeCaches(
            QString::fromStdString(WithoutTrailingSlash(folders_.windows)));
    return result;
}

// The folder must end in a slash, as names are appended to it directly. Contents go first and the
// folder itself last. A false result from a subfolder ends the walk at once, while a file that
// could not be deleted lets it go on.
bool SetupSession::DeleteFolderTree(const std::string& folder) {
    bool result = true;
    std::vector<platform::FolderEntry> entries;
    platform::ListFolder(folder, entries);
    for (const platform::FolderEntry& entry : entries) {
        const std::string path = folder + entry.name;
        // A link is removed as a file: its target, inside or outside the
        // folder, is never walked into.
        if (entry.kind == platform::EntryKind::Directory) {
            if (!DeleteFolderTree(path + '/')) return false;
            continue;
        }
        // No question is asked for help indexes or after All; deleteAll lives in the session
        // state, so it also holds for folders visited later.
        if (!state.deleteAll && !IsHelpIndex(entry.name)) {
            const DeleteAnswer answer = host_.AskDeleteFile(path + texts::kMayDelete);
            if (answer == DeleteAnswer::Cancel) return false;
            // The kept file leaves the folder non-empty, so removing the folder fails below and
            // the result becomes false.
            if (answer == DeleteAnswer::No) continue;
            if (answer == DeleteAnswer::All) state.deleteAll = true;
        }
        if (!DeleteOneFile(path)) result = false;
    }
    const std::string self = WithoutTrailingSlash(folder);
    if (platform::GetEntryKind(self) == platform::EntryKind::Directory &&
        !platform::RemoveDirectory(self)) {
        host_.ShowError(self + texts::kFolderNotRemoved);
        result = false;
    }
    return result;
}

// Works depth first, so the children are deleted before the key itself.
void SetupSession::DeleteRegistryTree(RegistryRoot root, const std::string& subkey) {
    if (platform::registry::KeyExists(root, subkey)) {
        // A child that stays at its index could not be deleted: step past it.
        // Names are compared exactly, as this platform's keys are.
        std::optional<std::string> previous;
        // With children A and B, deleting A makes B the child at index 0, so the index stays. If A
        // could not be deleted, index 0 gives A again and the index goes to 1, where B is.
        for (int index = 0;;) {
            const std::optional<std::string> name =
                platform::registry::EnumKey(root, subkey, index);
            if (!name) break;
            if (previous && *name == *previous) {
                ++index;
                continue;
            }
            DeleteRegistryTree(root, subkey + '\\' + *name);
            previous = name;
        }
    }
    platform::registry::DeleteKey(root, subkey);
}

}  // namespace pelmoraw::setup
