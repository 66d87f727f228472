// Removing the uninstaller copy once it has done its work.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_reader.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/native_files.h"
#include "platform/read_problem.h"
#include "platform/restart_rename.h"
#include "setup/path_text.h"
#include "setup/setup_session.h"

namespace pelmoraw::setup {

namespace {

// The section text may grow to this many bytes while the entries already
// there are copied; beyond it nothing is written.
constexpr size_t kMaxRenameSection = 30000;

constexpr char kEndOfFileMark = '\x1A';

bool ReadWhole(const std::string& path, std::string& text) {
    const platform::FileBytes file =
        platform::ReadWholeFile(platform::FilePath::FromNative(path), platform::kMaxIniFileBytes);
    if (file.problem != platform::ReadProblem::None) return false;
    text.assign(file.Bytes());
    return true;
}

}  // namespace

void SetupSession::ScheduleDeleteAtRestart(const std::string& path) {
    if (deleteAtRestart(path)) {
        // The folder the copy was put in goes too when nothing else is in it.
        platform::RemoveDirectory(WithoutTrailingSlash(FolderOf(path)));
        return;
    }
    const std::string file = RestartRenameFile();
    if (file.empty()) return;
    // Paths here have no short form: the path is its own short path.
    std::string existing;
    const bool exists = ReadWhole(file, existing);
    platform::IniFile ini;
    ini.Parse(existing);
    std::string section = "[Rename]\r\n";
    for (const auto& [key, value] : ini.SectionEntries(platform::kRenameSection)) {
        section += key + '=' + value + "\r\n";
        if (section.size() > kMaxRenameSection) return;
    }
    section += "NUL=" + path + "\r\n";

    std::string text =
        exists ? platform::RemoveIniSection(existing, platform::kRenameSection) : std::string();
    // A trailing end-of-file mark is written over, not left before the section.
    if (!text.empty() && text.back() == kEndOfFileMark) text.pop_back();
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out << text << section;
}

}  // namespace pelmoraw::setup
