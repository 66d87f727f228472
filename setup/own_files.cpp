// The files an installation made itself, kept under its uninstall key as
// they are made, so that a cancelled installation and a reinstallation know
// them too. Its uninstall deletes these without asking; a file that was
// there before the installation overwrote it stays the user's.
#include <optional>
#include <set>
#include <string>

#include "platform/qt/registry_store.h"
#include "platform/qt/uninstall_entry.h"
#include "setup/setup_session.h"

namespace pelmoraw::setup {

using platform::RegistryRoot;

std::string SetupSession::OwnFilesKey() const {
    return platform::UninstallKey(state.folder) + "\\Files";
}

const std::optional<std::set<std::string>>& SetupSession::OwnFiles() {
    if (ownFilesLoaded_) return ownFiles_;
    ownFilesLoaded_ = true;
    const std::string key = OwnFilesKey();
    if (!platform::registry::KeyExists(RegistryRoot::LocalMachine, key)) return ownFiles_;
    ownFiles_.emplace();
    // Values "1", "2", ... up to the first gap.
    for (int i = 1;; ++i) {
        const auto path =
            platform::registry::QueryString(RegistryRoot::LocalMachine, key, std::to_string(i));
        if (!path) break;
        ownFiles_->insert(*path);
    }
    return ownFiles_;
}

void SetupSession::RecordOwnFile(const std::string& path) {
    if (!OwnFiles()) {
        // Over an earlier installation that kept none, which files are its
        // own is not known: none is kept now either, and the uninstall
        // removes every entry, as it would have.
        if (platform::registry::KeyExists(RegistryRoot::LocalMachine,
                                          platform::UninstallKey(state.folder)))
            return;
        ownFiles_.emplace();
    }
    if (!ownFiles_->insert(path).second) return;
    platform::registry::SetString(RegistryRoot::LocalMachine, OwnFilesKey(),
                                  std::to_string(ownFiles_->size()), path);
}

}  // namespace pelmoraw::setup
