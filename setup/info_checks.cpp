// What the information file may ask for: values that fit their room, and
// paths that stay inside the folders they are joined to, checked before
// anything is touched.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codepage932.h"
#include "platform/native_files.h"
#include "setup/path_text.h"
#include "setup/setup_host.h"
#include "setup/setup_session.h"
#include "setup/setup_texts.h"

namespace pelmoraw::setup {

namespace {

// Room for a value, in code page 932 bytes (the buffer less its
// terminating zero). A longer value would have been cut, and a cut path
// names another file: it is refused instead. "TSR" has room for 9, but only
// its first character counts, so no cut changes what it says.
constexpr int kTextRoom = 99;
constexpr int kPathRoom = 259;

struct NamedRoom {
    const char* key;
    int room;
};
constexpr NamedRoom kInstallRooms[] = {
    {"Title", kTextRoom}, {"Folder", kTextRoom}, {"Open", kPathRoom}};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// True when one of the parts of path (either separator) is name.
bool HasPart(std::string_view path, std::string_view name) {
    for (size_t pos = 0; pos <= path.size();) {
        size_t end = pos;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (path.substr(pos, end - pos) == name) return true;
        pos = end + 1;
    }
    return false;
}

// One name of a folder: a shortcut or program group is made under it.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

// "Folder" names one folder or more below the programs folder (or the
// root that stands for the drive).
bool IsFolderBelow(std::string_view folder) {
    if (HasPart(folder, "..") || HasPart(folder, ".")) return false;
    return folder.find_first_not_of("/\\") != std::string_view::npos;
}

bool FitsRoom(const std::string& value, int room) {
    return cp932::FromUtf8(value).size() <= static_cast<size_t>(room);
}

}  // namespace

std::string SetupSession::InstallEntryText(int index) const {
    if (index < 1) return state.entrySource;
    const std::string key = std::to_string(index);
    return "[Install] " + key + "=" + InfoValue("Install", key);
}

bool SetupSession::CheckInfoValues() { return CheckValueRooms() && CheckInfoPaths(); }

bool SetupSession::CheckValueRooms() {
    const auto fits = [&](const char* section, const std::string& key, int room) {
        if (FitsRoom(InfoValue(section, key), room)) return true;
        char why[256];
        std::snprintf(why, sizeof why, texts::kValueTooLong, room);
        host_.ShowError("[" + std::string(section) + "] " + key + why + texts::kNothingChanged);
        return false;
    };
    for (const NamedRoom& named : kInstallRooms)
        if (!fits("Install", named.key, named.room)) return false;
    for (int i = 1; i <= state.fileCount; ++i)
        if (!fits("Install", std::to_string(i), kPathRoom)) return false;
    for (int i = 1; i <= state.groupCount; ++i)
        if (!fits("Group", std::to_string(i), kPathRoom)) return false;
    for (int i = 1; !InfoValue("Reg", std::to_string(i)).empty(); ++i)
        if (!fits("Reg", std::to_string(i), kPathRoom)) return false;
    return true;
}

bool SetupSession::CheckInfoPaths() {
    const auto refuse = [&](const std::string& shown, const char* why) {
        host_.ShowError(shown + why + texts::kNothingChanged);
        return false;
    };
    // The title names the program group folder and the shortcut files.
    if (!IsPlainName(state.title))
        return refuse("[Install] Title=" + state.title, texts::kNotAName);
    const std::string folder = InfoValue("Install", "Folder");
    if (!IsFolderBelow(folder)) return refuse("[Install] Folder=" + folder, texts::kPointsOutside);
    for (int i = 1; i <= state.fileCount; ++i) {
        ResolveInstallEntry(i);
        const std::string& source = state.entrySource;
        if (!source.empty() && (IsSeparator(source[0]) || HasPart(source, "..")))
            return refuse(InstallEntryText(i), texts::kSourceOutside);
        if (HasPart(state.entryDestination.substr(state.entryNamePos), ".."))
            return refuse(InstallEntryText(i), texts::kPointsOutside);
    }
    for (int i = 1; i <= state.groupCount; ++i) {
        ReadGroupEntry(i);
        if (!IsPlainName(state.entrySource))
            return refuse(
                "[Group] " + std::to_string(i) + "=" + InfoValue("Group", std::to_string(i)),
                texts::kNotAName);
    }
    return true;
}

bool SetupSession::EntryStaysInside() const {
    const std::optional<std::string> base =
        platform::ResolvedFolder(state.entryDestination.substr(0, state.entryNamePos));
    const std::optional<std::string> folder =
        platform::ResolvedFolder(FolderOf(state.entryDestination));
    return base && folder && folder->compare(0, base->size(), *base) == 0;
}

bool SetupSession::PlanStaysInside(const char* consequence) {
    for (int index = -1; index <= state.fileCount; ++index) {
        ResolveInstallEntry(index);
        if (state.entryDestination.empty() || EntryStaysInside()) continue;
        host_.ShowError(InstallEntryText(index) + texts::kPointsOutside + consequence);
        return false;
    }
    return true;
}

}  // namespace pelmoraw::setup
