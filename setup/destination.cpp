// The destination folder: the one proposed, the one of an earlier
// installation, and the checks of the destination page.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/native_files.h"
#include "platform/qt/install_folders.h"
#include "platform/qt/registry_store.h"
#include "platform/qt/uninstall_entry.h"
#include "setup/path_text.h"
#include "setup/setup_host.h"
#include "setup/setup_session.h"
#include "setup/setup_texts.h"

namespace pelmoraw::setup {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The program path out of an uninstall command line: up to the closing
// quote when it starts with one, otherwise up to the first blank.
std::string CommandProgram(const std::string& command) {
    if (!command.empty() && command[0] == '"') {
        const size_t close = command.find('"', 1);
        return command.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return command.substr(0, command.find(' '));
}

bool IsRootFolder(const std::string& folder) {
    return folder.find_first_not_of('/') == std::string::npos;
}

}  // namespace

void SetupSession::ProposeDestination(const std::string& folderValue) {
    // A leading separator puts the folder directly under the root that
    // stands for the drive; the uninstall key's name never starts with one.
    const bool atRoot = IsSeparator(folderValue[0]);
    const std::string name = atRoot ? folderValue.substr(1) : folderValue;
    state.folder = ToBackslashes(name);
    state.destination = (atRoot ? folders_.folderRoot : folders_.programs) + ToSlashes(name);
    if (state.destination.empty() || state.destination.back() != '/') state.destination += '/';
}

void SetupSession::ProposeEarlierDestination() {
    const auto command =
        platform::registry::QueryString(platform::RegistryRoot::LocalMachine,
                                        platform::UninstallKey(state.folder), "UninstallString");
    if (!command) return;
    const std::string folder = FolderOf(CommandProgram(*command));
    if (!folder.empty()) state.destination = folder;
}

NextPage SetupSession::ValidateDestination(const std::string& text) {
    std::string folder = text;
    if (folder.empty() || folder.back() != '/') folder += '/';
    state.destination = folder;
    if (IsRootFolder(folder)) {
        host_.ShowError(texts::kRootFolder);
        return NextPage::Stay;
    }
    if (folder[0] != '/') {
        host_.ShowError(texts::kNeedsDrive);
        return NextPage::Stay;
    }
    // Links in the folders as they are: no entry may lead out through one.
    if (!PlanStaysInside("")) return NextPage::Stay;
    if (!CreateFolderPath(folder)) return NextPage::Stay;
    // Only the check made the folder: an empty one goes again.
    platform::RemoveDirectory(WithoutTrailingSlash(folder));

    const std::uint64_t free = freeBytes(folder).value_or(0);
    if (free < kLowSpaceBytes) {
        char question[512];
        std::snprintf(question, sizeof question, texts::kLowDiskSpace,
                      static_cast<unsigned>(free >> 20));
        if (!host_.AskYesNo(state.title, question)) return NextPage::Stay;
    }
    return state.resident ? NextPage::Copying : NextPage::Shortcuts;
}

}  // namespace pelmoraw::setup
