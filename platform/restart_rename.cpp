/*
 * Works on a restart-rename file as text in memory. ProcessRestartRenames reads it whole, then in
 * each round parses the text, takes the section's entries and cuts that section out with
 * RemoveIniSection. The entries are carried out only when the cut changed the text. The file on
 * disk is rewritten or unlinked once, after the last round.
 */
#include "platform/restart_rename.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/file_reader.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/read_problem.h"

namespace pelmoraw::platform {

namespace {

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// True for a header line, with its section name.
bool HeaderName(std::string_view line, std::string_view& name) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[') return false;
    name = line.substr(1);
    // Without a closing bracket the name runs to the end of the line; "[ Rename ]" gives "Rename".
    name = TrimBlanks(name.substr(0, name.find(']')));
    return true;
}

bool ReadWhole(const std::string& path, std::string& text) {
    const FileBytes file = ReadWholeFile(FilePath::FromNative(path), kMaxIniFileBytes);
    if (file.problem != ReadProblem::None) return false;
    text.assign(file.Bytes());
    return true;
}

bool IsBlankText(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\x1A') return false;
    return true;
}

}  // namespace

bool DeleteFileAtRestart(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string RemoveIniSection(std::string_view text, std::string_view section) {
    std::string out;
    out.reserve(text.size());
    bool removing = false;
    bool removed = false;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        // The line keeps its newline, so the lines that stay are copied byte for byte; a last line
        // without one runs to the end of the text.
        const std::string_view line =
            text.substr(0, eol == std::string_view::npos ? text.size() : eol + 1);
        text.remove_prefix(line.size());
        std::string_view name;
        if (HeaderName(line, name)) {
            // Worked out afresh at each header, so the next header ends the removal. With sections
            // Rename, A, Rename, the second Rename finds removed set and stays.
            removing = !removed && SameProfileName(name, section);
            if (removing) removed = true;
        }
        if (!removing) out += line;
    }
    return out;
}

void ProcessRestartRenames(const std::string& file) {
    std::string text;
    if (!ReadWhole(file, text)) return;
    bool changed = false;
    for (;;) {
        IniFile ini;
        ini.Parse(text);
        const auto entries = ini.SectionEntries(kRenameSection);
        const std::string rest = RemoveIniSection(text, kRenameSection);
        // No header matched, so there is nothing left to carry out. Otherwise rest is shorter by
        // at least the header line, which is why the loop comes to an end.
        if (rest == text) break;
        for (const auto& [target, source] : entries) {
            if (target == "NUL")
                ::unlink(source.c_str());
            else
                std::rename(source.c_str(), target.c_str());
        }
        text = rest;
        changed = true;
    }
    if (!changed) return;
    if (IsBlankText(text)) {
        ::unlink(file.c_str());
        return;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace pelmoraw::platform
