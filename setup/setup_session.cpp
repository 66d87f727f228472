/*
 * Turns the setup program's path and its information file into the state that the wizard pages and
 * the copy steps work from. SetProgramPath must run first, because the information file's path is
 * built there; ReadInfoFile then loads the file, proposes a destination, counts the entries and
 * has them checked. The entries are not stored: ResolveInstallEntry and ReadGroupEntry parse one
 * per call into the same state fields, so a result holds only until the next call of either.
 * Destinations are joined to state.destination at that moment, so a later change of it moves them.
 */
#include "setup/setup_session.h"

#include <QByteArray>
#include <QStringDecoder>
#include <string_view>
#include <utility>

#include "platform/codepage932.h"
#include "platform/file_reader.h"
#include "platform/file_system.h"
#include "platform/native_files.h"
#include "platform/read_problem.h"
#include "platform/restart_rename.h"
#include "setup/path_text.h"
#include "setup/setup_command.h"
#include "setup/setup_texts.h"

namespace pelmoraw::setup {

namespace {

// The file as UTF-8: taken as it is when it is valid UTF-8, otherwise read
// as code page 932, the encoding such files were written in.
bool ReadInfoText(const std::string& path, std::string& text) {
    const platform::FileBytes file =
        platform::ReadWholeFile(platform::FilePath::FromNative(path), platform::kMaxIniFileBytes);
    if (file.problem != platform::ReadProblem::None) return false;
    const std::string_view bytes = file.Bytes();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoding happens as the result becomes a QString, so this has to come before hasError is
    // asked. The raw bytes are not copied; they belong to file.
    const QString decoded = utf8(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
    text = utf8.hasError() ? cp932::ToUtf8(bytes) : decoded.toStdString();
    return true;
}

}  // namespace

// The host is kept by reference and must outlive the session.
SetupSession::SetupSession(SetupHost& host, platform::InstallFolders folders)
    : freeBytes(platform::FreeBytes),
      deleteAtRestart(platform::DeleteFileAtRestart),
      host_(host),
      folders_(std::move(folders)) {}

// For an uninstall, programPath is the running copy while the rest follows the installed program:
// "/p/install.exe" gives "/p/", "install.exe" and "/p/install.INF".
void SetupSession::SetProgramPath(const std::string& ownPath, const std::string& installedPath) {
    state.programPath = ownPath;
    const std::string& path = installedPath.empty() ? ownPath : installedPath;
    const size_t slash = path.rfind('/');
    state.setupFolder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    state.programName = slash == std::string::npos ? path : path.substr(slash + 1);
    state.infoPath = state.setupFolder + InfoFileName(state.programName);
}

bool SetupSession::LoadInfoFile() {
    std::string text;
    if (!ReadInfoText(state.infoPath, text)) return false;
    info_.Parse(text);
    return true;
}

std::string SetupSession::InfoValue(const char* section, const std::string& key) const {
    return info_.GetString(section, key, "");
}

bool SetupSession::ReadInfoFile() {
    const bool loaded = LoadInfoFile();
    state.title = InfoValue("Install", "Title");
    const std::string folderValue = InfoValue("Install", "Folder");
    if (!loaded || state.title.empty() || folderValue.empty()) {
        host_.ShowError(texts::kBrokenInfoFile);
        return false;
    }
    state.resident = InfoValue("Install", "TSR").substr(0, 1) == "1";
    // The order matters: the earlier destination is looked up under state.folder, which the first
    // call sets, and the entries counted below are joined to the destination.
    ProposeDestination(folderValue);
    ProposeEarlierDestination();
    // Both lists end at the first gap.
    state.fileCount = 0;
    // Keys 1, 2 and 4 give a count of 2; an empty value ends the list like a missing key.
    for (;;) {
        ResolveInstallEntry(state.fileCount + 1);
        if (state.entryDestination.empty()) break;
        ++state.fileCount;
    }
    state.groupCount = 0;
    for (;;) {
        ReadGroupEntry(state.groupCount + 1);
        // An entry without a comma also ends the list, as it leaves the name empty.
        if (state.entrySource.empty()) break;
        ++state.groupCount;
    }
    return CheckInfoValues();
}

bool SetupSession::ResolveInstallEntry(int index) {
    std::string value;
    if (index == -1)
        value = state.programName;
    else if (index == 0)
        value = InfoFileName(state.programName);
    else
        value = InfoValue("Install", std::to_string(index));
    // Kept for StartInstallEntry, whose message names the entry.
    resolvedIndex_ = index;
    state.entrySource.clear();
    state.entryDestination.clear();
    state.entryNamePos = 0;
    // True says only that this is no system-directory entry; callers detect a missing one by its
    // empty destination.
    if (value.empty()) return true;

    const size_t comma = value.find(',');
    if (comma == std::string::npos) {
        state.entrySource = value;
        state.entryNamePos = state.destination.size();
        state.entryDestination = state.destination + ToSlashes(value);
        return true;
    }
    state.entrySource = value.substr(0, comma);
    const std::string rest = value.substr(comma + 1);
    // With the windows folder "/w/win/", "x.dll,w!sub\x.dll" gives "/w/win/sub/x.dll" and name
    // position 7. Any other character before "!" selects the system folder.
    if (rest.size() >= 2 && rest[1] == '!') {
        const bool windows = rest[0] == 'w' || rest[0] == 'W';
        const std::string& folder = windows ? folders_.windows : folders_.system;
        state.entryNamePos = folder.size();
        state.entryDestination = folder + ToSlashes(rest.substr(2));
        return windows;
    }
    state.entryNamePos = state.destination.size();
    state.entryDestination = state.destination + ToSlashes(rest);
    return true;
}

void SetupSession::ReadGroupEntry(int index) {
    const std::string value = InfoValue("Group", std::to_string(index));
    state.entrySource.clear();
    state.entryDestination.clear();
    state.entryNamePos = state.destination.size();
    const size_t comma = value.find(',');
    if (comma == std::string::npos) return;
    state.entrySource = value.substr(0, comma);
    const std::string rest = value.substr(comma + 1);
    // Only the target is a path; arguments after a second comma stay as written.
    const size_t argsComma = rest.find(',');
    state.entryDestination = state.destination + ToSlashes(rest.substr(0, argsComma));
    // The comma is kept as the divider: "View,bin\v.exe,/s" ends in "bin/v.exe,/s", so this is not
    // always a plain path.
    if (argsComma != std::string::npos) state.entryDestination += rest.substr(argsComma);
}

std::string SetupSession::RestartRenameFile() const {
    // ScheduleDeleteAtRestart gives up on an empty name; a bare "wininit.ini" would land in the
    // current folder.
    return folders_.windows.empty() ? std::string() : folders_.windows + "wininit.ini";
}

}  // namespace pelmoraw::setup
