// Folders, copies and deletions of the installation, and the copy page's
// steps.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/native_files.h"
#include "setup/path_text.h"
#include "setup/setup_host.h"
#include "setup/setup_session.h"
#include "setup/setup_texts.h"

namespace pelmoraw::setup {

// Root and existing folders count as made, so callers can pass each prefix of a path in turn. Any
// other kind of entry under that name is reported and left alone.
bool SetupSession::CreateOneFolder(const std::string& path) {
    const std::string folder = WithoutTrailingSlash(path);
    if (folder == "/" || platform::IsDirectory(folder)) return true;
    if (platform::GetEntryKind(folder) != platform::EntryKind::Missing) {
        host_.ShowError(folder + texts::kFileInTheWay);
        return false;
    }
    if (!platform::MakeDirectory(folder)) {
        host_.ShowError(folder + texts::kFolderFailed);
        return false;
    }
    return true;
}

// Makes the folders from the top down, one per slash: "/a/b/" gives "/a/" and then "/a/b/". A last
// part without a slash after it is not made, so a folder must be passed with its trailing slash.
// Folders made before a failure stay.
bool SetupSession::CreateFolderPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return CreateOneFolder(path);
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (!CreateOneFolder(path.substr(0, slash + 1))) return false;
    }
    return true;
}

// A missing file counts as deleted, so deleting an entry twice is no error. Directories are
// refused.
bool SetupSession::DeleteOneFile(const std::string& path) {
    const platform::EntryKind kind = platform::GetEntryKind(path);
    if (kind == platform::EntryKind::Missing) return true;
    // A running program's file is held the way an open file is elsewhere.
    const bool held = kind == platform::EntryKind::File && platform::IsFileInUse(path);
    if (kind == platform::EntryKind::Directory || held || !platform::DeleteFileEntry(path)) {
        host_.ShowError(path + texts::kDeleteSkipped);
        return false;
    }
    return true;
}

// Does in one call what RunCopyStep spreads over several.
bool SetupSession::CopyInstallEntry() {
    if (const std::optional<bool> done = StartInstallEntry()) return *done;
    while (copying_->file.CopyPiece()) {
    }
    return FinishInstallEntry();
}

std::optional<bool> SetupSession::StartInstallEntry() {
    if (state.entryDestination.empty()) return true;  // no such entry
    // Checked again as the file is reached: a folder may have become a link
    // since the whole list was checked.
    if (!EntryStaysInside()) {
        host_.ShowError(InstallEntryText(resolvedIndex_) + texts::kPointsOutside);
        return false;
    }
    const std::string& destination = state.entryDestination;
    // An entry such as ",old.dll" has no source: it asks for that file to be deleted.
    if (state.entrySource.empty()) return DeleteOneFile(destination);
    // The folders that stand for the system's own are made when missing.
    const std::string base = destination.substr(0, state.entryNamePos);
    if (!platform::IsDirectory(base) && !CreateFolderPath(base)) return false;
    // The search starts at the name, past the base: for base "/p/" and name "data/a.txt" only
    // "/p/data/" is made.
    for (size_t slash = destination.find('/', state.entryNamePos); slash != std::string::npos;
         slash = destination.find('/', slash + 1)) {
        if (!CreateOneFolder(destination.substr(0, slash + 1))) return false;
    }
    // Asked before the copy begins, since afterwards the copied file itself would be found.
    // PendingCopy keeps its own strings, so resolving another entry does not disturb it.
    const bool existed = platform::GetEntryKind(destination) != platform::EntryKind::Missing;
    copying_ = std::make_unique<PendingCopy>(state.setupFolder + ToSlashes(state.entrySource),
                                             destination, state.entrySource, existed);
    if (copying_->file.CopyPiece()) return std::nullopt;
    return FinishInstallEntry();
}

bool SetupSession::FinishInstallEntry() {
    // Moving copying_ into a local empties the member, which RunCopyStep reads as no copy under
    // way, and frees the copy on every return.
    const std::unique_ptr<PendingCopy> copy = std::move(copying_);
    switch (copy->file.Status()) {
        case platform::CopyStatus::Copied:
            if (!copy->existed) RecordOwnFile(copy->destination);
            return true;
        case platform::CopyStatus::InUse:
            host_.ShowError(copy->destination + texts::kInUse);
            return false;
        case platform::CopyStatus::NotRegular:
            host_.ShowError(copy->sourceName + texts::kNotRegularFile);
            return false;
        case platform::CopyStatus::SourceFailed:
        case platform::CopyStatus::DestinationFailed: break;
    }
    host_.ShowError(copy->sourceName + texts::kCopyFailed);
    return false;
}

// With fileCount 2 the last step is 5: step 0 checks, steps 1 to 4 handle entries -1, 0, 1 and 2,
// step 5 makes the shortcuts and the uninstall key, and step 6 means finished. A failed entry only
// sets state.failed; the later ones are still tried.
void SetupSession::RunCopyStep() {
    const int last = ProgressMaximum();
    if (copying_) {
        // The rest of a large file, a piece per call.
        if (copying_->file.CopyPiece()) return;
        if (!FinishInstallEntry()) state.failed = true;
        ++state.step;
        return;
    }
    if (state.step == 0) {
        // Nothing is copied when an entry would leave its folder now.
        if (!PlanStaysInside("")) {
            state.failed = true;
            // One past the last step makes CopyFinished true and skips the shortcuts and the
            // uninstall key.
            state.step = last + 1;
            return;
        }
        CreateFolderPath(state.destination);  // a failure shows in the copies
    } else if (state.step < last) {
        // Resolved afresh at each step, as the state holds one entry at a time.
        ResolveInstallEntry(state.step - 2);
        const std::optional<bool> done = StartInstallEntry();
        if (!done) return;  // the step goes on with the next call
        if (!*done) state.failed = true;
    } else if (state.step == last) {
        if (state.resident) {
            ManageShortcuts(kStartupShortcut, ShortcutStep::Create);
        } else {
            if (state.startMenu) ManageShortcuts(kStartMenuShortcut, ShortcutStep::Create);
            if (state.desktop) ManageShortcuts(kDesktopShortcut, ShortcutStep::Create);
        }
        // Also reached when some copies failed.
        WriteUninstallKey();
    }
    ++state.step;
}

std::string SetupSession::ClosingMessage() const {
    if (!state.failed) return texts::kInstallDone;
    return state.resident ? texts::kInstallFailedResident : texts::kInstallFailed;
}

void SetupSession::Finish() {
    // Changed whether or not "Open" names a file.
    platform::SetCurrentFolder(state.destination);
    const std::string open = InfoValue("Install", "Open");
    if (!open.empty()) host_.OpenFile(state.destination + ToSlashes(open));
}

}  // namespace pelmoraw::setup
