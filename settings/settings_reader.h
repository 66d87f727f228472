// The settings file: the compare defaults and the open-file dialog filters,
// all in section "Setting". Read afresh by every operation, never written; a
// missing file, section or key gives the built-in default of that key.
#pragma once

#include <string>
#include <utility>

#include "engine/compare_options.h"
#include "engine/document.h"

namespace pelmoraw {

// The section that holds every key.
inline constexpr const char* kSettingsSection = "Setting";

// The program's data folder followed by "pelmoraw.ini" (code page 932): next
// to the executable, or in the installation's data folder.
[[nodiscard]] std::string DefaultSettingsPath();

// Built-in defaults of the two dialog keys, code page 932.
[[nodiscard]] const std::string& DefaultFileFilter();
[[nodiscard]] const std::string& DefaultFileExtension();

class SettingsReader final : public CompareDefaultsSource {
  public:
    SettingsReader() : m_strTemplate(DefaultSettingsPath()) {}
    explicit SettingsReader(std::string path) : m_strTemplate(std::move(path)) {}

    // Filter and DefFilter, for the open-file dialogs.
    void ReadFileFilters(std::string& filter, std::string& defaultExtension) const;
    // WildCard and BinWildCard, exactly as written (no case change).
    void ReadExtensionLists(std::string& wildCard, std::string& binWildCard) const;
    void ReadTextOptions(std::string& sameLineDisp, std::string& sameLineComp,
                         std::string& tabColumn, std::string& dispColumn, std::string& comment,
                         std::string& binMax) const;
    // Each flag is 1 exactly when its value is "1".
    void ReadFlagOptions(int& countStep, int& skipSpace, int& subDir, int& dispLineNo, int& upper,
                         int& sameAllSkip, int& includeOldFile) const;
    // Align, a flag read after the seven.
    void ReadAlign(int& align) const;

    // The compare reads in order, into the members of the same name.
    // Numbers outside their range come back held to it (OptionField::WithinLimits).
    void ReadCompareDefaults(CompareOptions& options) const override;

    // Why the file cannot be opened and read at all, in the system's words
    // (UTF-8); empty when it can (a missing default file is fine; a file the
    // user named explicitly must be there).
    [[nodiscard]] std::string UnreadableReason() const;

    // Full path of the settings file in use (code page 932).
    std::string m_strTemplate;
};

}  // namespace pelmoraw
