// Reading initialisation files ("[Section]" headers, "key=value" lines) with
// the rules of the system's profile-string reader. Bytes are code page 932;
// nothing is ever written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelmoraw::platform {

// Longest value a lookup returns, in bytes (a 1024-byte buffer with its
// terminating zero). A longer value is cut there, never inside a
// double-byte character.
inline constexpr size_t kMaxProfileValue = 1023;

// Largest file Load reads. A settings file holds a few short keys; a file far
// larger is no settings file, and reading it whole (/dev/zero, a runaway
// log) would only exhaust memory.
inline constexpr size_t kMaxIniFileBytes = size_t{1} << 20;

// Whether two section or key names are the same name to the reader: ASCII
// letters match in either case, double-byte characters exactly.
[[nodiscard]] bool SameProfileName(std::string_view a, std::string_view b);

class IniFile {
  public:
    // Reads the whole file named by a code page 932 path (relative paths start
    // at the current directory). False, leaving the file empty, when it
    // cannot be opened or read, is no regular file or is over
    // kMaxIniFileBytes; LoadProblem() then says why.
    bool Load(std::string_view cp932Path);
    // Why the last Load failed, in the system's words (UTF-8); empty after a
    // Load that succeeded.
    [[nodiscard]] const std::string& LoadProblem() const { return loadProblem_; }
    // Parses text already in memory; lines end in LF or CR LF.
    void Parse(std::string_view text);

    // The value of key in section, both matched without regard to ASCII
    // letter case; nullopt when the section or the key is missing. When a
    // section occurs more than once only its first occurrence is searched,
    // and within it the first line of a key wins.
    [[nodiscard]] std::optional<std::string> Find(std::string_view section,
                                                  std::string_view key) const;
    // Find, or defaultValue when the section or the key is missing.
    [[nodiscard]] std::string GetString(std::string_view section, std::string_view key,
                                        std::string_view defaultValue) const;
    // Every line of section as key and value, in file order and with each
    // line's own value (keys may repeat); only the section's first
    // occurrence is read. Empty when the section is missing.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> SectionEntries(
        std::string_view section) const;

  private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    std::vector<Section> sections_;
    std::string loadProblem_;
};

// One lookup that reads the file afresh: a missing or unreadable file, section
// or key gives defaultValue.
[[nodiscard]] std::string GetProfileString(std::string_view cp932Path, std::string_view section,
                                           std::string_view key, std::string_view defaultValue);

}  // namespace pelmoraw::platform
