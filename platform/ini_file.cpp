/*
 * Turns settings text into an ordered list of sections, each with its own ordered entries, and
 * answers look-ups from that list. Load reads the bytes and hands them to Parse, which trims,
 * unquotes and cuts each value once, so a look-up only compares names. A new Load or Parse
 * discards what the previous one stored.
 */
#include "platform/ini_file.h"

#include "platform/codepage932.h"
#include "platform/file_reader.h"
#include "platform/read_problem.h"

namespace pelmoraw::platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

// Letter case is folded for single-byte characters only: the trail byte of a
// double-byte character can look like an ASCII letter and must match exactly.
bool SameProfileName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The sizes are equal here, so one index serves both names and b[i + 1] is in range wherever
    // a[i + 1] is.
    for (size_t i = 0; i < a.size();) {
        if (cp932::CharWidthAt(a, i) == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            i += 2;
        } else {
            if (cp932::ToLowerByte(a[i]) != cp932::ToLowerByte(b[i])) return false;
            ++i;
        }
    }
    return true;
}

namespace {

std::string_view Unquote(std::string_view v) {
    // The size test keeps a lone quote character, whose front and back are the same byte. Only one
    // matching pair comes off, so ""x"" becomes "x".
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\''))
        return v.substr(1, v.size() - 2);
    return v;
}

// Cut to kMaxProfileValue bytes, dropping a double-byte character that would
// straddle the limit rather than keeping half of it.
std::string_view CutValue(std::string_view v) {
    if (v.size() <= kMaxProfileValue) return v;
    size_t end = 0;
    // Walks whole characters from the start, since a byte alone does not tell whether it begins or
    // ends one. With 1022 single bytes and then a double-byte character, end stops at 1022,
    // because 1022 + 2 exceeds 1023.
    while (end < kMaxProfileValue) {
        size_t w = static_cast<size_t>(cp932::CharWidthAt(v, end));
        if (end + w > kMaxProfileValue) break;
        end += w;
    }
    return v.substr(0, end);
}

}  // namespace

bool IniFile::Load(std::string_view cp932Path) {
    // Cleared before the read, so a failed Load cannot go on answering from the previous file.
    sections_.clear();
    const FileBytes file = ReadWholeFile(cp932Path, kMaxIniFileBytes);
    if (file.problem != ReadProblem::None) {
        loadProblem_ = ProblemText(file.problem, file.errorNumber);
        if (file.problem == ReadProblem::TooLarge)
            loadProblem_ +=
                " (a settings file is at most " + std::to_string(kMaxIniFileBytes >> 20) + " MiB)";
        return false;
    }
    loadProblem_.clear();
    Parse(file.Bytes());
    return true;
}

void IniFile::Parse(std::string_view text) {
    sections_.clear();
    // An editor may have saved a byte-order mark; it is never part of a name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Points into sections_, whose elements may move on push_back, so it is set again after each
    // new header.
    Section* current = nullptr;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            // Text after the bracket is ignored; without a bracket the whole rest of the line is
            // the name.
            name = Trim(name.substr(0, name.find(']')));
            sections_.push_back(Section{std::string(name), {}});
            current = &sections_.back();
            continue;
        }
        size_t eq = line.find('=');
        if (!current || eq == std::string_view::npos) continue;
        std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) continue;
        // The order matters: blanks outside the quotes go, blanks inside them stay, and the quotes
        // do not count towards the limit.
        std::string_view value = CutValue(Unquote(Trim(line.substr(eq + 1))));
        current->entries.push_back(Entry{std::string(key), std::string(value)});
    }
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
    for (const Section& s : sections_) {
        if (!SameProfileName(s.name, section)) continue;
        for (const Entry& e : s.entries)
            if (SameProfileName(e.key, key)) return e.value;
        return std::nullopt;  // later sections of the same name are not searched
    }
    return std::nullopt;
}

std::string IniFile::GetString(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const {
    std::optional<std::string> v = Find(section, key);
    return v ? std::move(*v) : std::string(defaultValue);
}

std::vector<std::pair<std::string, std::string>> IniFile::SectionEntries(
    std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const Section& s : sections_) {
        if (!SameProfileName(s.name, section)) continue;
        for (const Entry& e : s.entries) entries.emplace_back(e.key, e.value);
        break;
    }
    return entries;
}

std::string GetProfileString(std::string_view cp932Path, std::string_view section,
                             std::string_view key, std::string_view defaultValue) {
    IniFile ini;
    // The result can be ignored: a failed Load leaves no sections, so GetString falls back to
    // defaultValue.
    ini.Load(cp932Path);
    return ini.GetString(section, key, defaultValue);
}

}  // namespace pelmoraw::platform
