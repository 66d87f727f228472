#include "settings/settings_reader.h"

#include <span>

#include "platform/codepage932.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_folders.h"

namespace pelmoraw {

namespace {

constexpr const char* kFilterKey = "Filter";
constexpr const char* kDefFilterKey = "DefFilter";

// Which of the three reads takes a key, by the option's kind.
enum class Group { ExtensionLists, TextOptions, FlagOptions, None };

constexpr Group GroupOf(const OptionField& f) {
    if (!f.settingsKey) return Group::None;
    switch (f.kind) {
        case OptionKind::Extensions: return Group::ExtensionLists;
        case OptionKind::Text:
        case OptionKind::Number: return Group::TextOptions;
        case OptionKind::Flag: return Group::FlagOptions;
        case OptionKind::Integer:
        case OptionKind::Constant: break;
    }
    return Group::None;
}

constexpr bool KeyHasARead(std::string_view name) {
    for (const OptionField& f : OptionFields())
        if (name == f.name) return !f.settingsKey || GroupOf(f) != Group::None;
    return false;
}
#define PELMORAW_OPTION(type, field, kind, def, ...) \
    static_assert(KeyHasARead(#field),               \
                  "option " #field ": only texts, numbers and flags have a settings key");
#include "engine/compare_options.inc"
#undef PELMORAW_OPTION

// The keys and defaults come from the option table, so a key added there is
// read here without a second list to keep in step.
void ReadGroup(const std::string& path, Group g, CompareOptions& options) {
    platform::IniFile ini;
    ini.Load(path);  // unreadable: every key takes its default
    for (const OptionField& f : OptionFields()) {
        if (GroupOf(f) != g) continue;
        std::string value = ini.GetString(kSettingsSection, f.settingsKey, f.defaultText);
        if (f.text)
            options.*(f.text) = f.WithinLimits(std::move(value));
        else
            options.*(f.flag) = value == "1" ? 1 : 0;
    }
}

}  // namespace

std::string DefaultSettingsPath() { return platform::ProgramDataDirectory() + "pelmoraw.ini"; }

const std::string& DefaultFileFilter() {
    static const std::string text = cp932::FromUtf8(
        "VC++ﾌｧｲﾙ (*.c;*.cpp;*.h;*.rc)|*.c;*.cpp;*.h;*.rc|VBﾌｧｲﾙ (*.frm;*.bas)|*.frm;*.bas|"
        "HTMLﾌｧｲﾙ(*.htm;*.html)|*htm;*.html|ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|全てのﾌｧｲﾙ(*.*)|*.*||");
    return text;
}

const std::string& DefaultFileExtension() {
    static const std::string text = "txt";
    return text;
}

void SettingsReader::ReadFileFilters(std::string& filter, std::string& defaultExtension) const {
    platform::IniFile ini;
    ini.Load(m_strTemplate);
    filter = ini.GetString(kSettingsSection, kFilterKey, DefaultFileFilter());
    defaultExtension = ini.GetString(kSettingsSection, kDefFilterKey, DefaultFileExtension());
}

void SettingsReader::ReadExtensionLists(CompareOptions& options) const {
    ReadGroup(m_strTemplate, Group::ExtensionLists, options);
}

void SettingsReader::ReadTextOptions(CompareOptions& options) const {
    ReadGroup(m_strTemplate, Group::TextOptions, options);
}

void SettingsReader::ReadFlagOptions(CompareOptions& options) const {
    ReadGroup(m_strTemplate, Group::FlagOptions, options);
}

void SettingsReader::ReadCompareDefaults(CompareOptions& options) const {
    ReadExtensionLists(options);
    ReadTextOptions(options);
    ReadFlagOptions(options);
}

std::string SettingsReader::UnreadableReason() const {
    platform::IniFile ini;
    ini.Load(m_strTemplate);
    return ini.LoadProblem();
}

}  // namespace pelmoraw
