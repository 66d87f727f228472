#include "settings/settings_reader.h"

#include <span>

#include "platform/codepage932.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_folders.h"

namespace pelmoraw {

namespace {

// ReadFileFilters passes these two keys and their defaults to the INI reader itself.
constexpr const char* kFilterKey = "Filter";
constexpr const char* kDefFilterKey = "DefFilter";

using O = CompareOptions;

// The two lists are text options like the others in the table and are told apart by the member
// they point to.
bool IsExtensionList(const OptionField& f) {
    return f.text == &O::WildCard || f.text == &O::BinWildCard;
}

enum class Group { ExtensionLists, TextOptions, FlagOptions };

bool InGroup(const OptionField& f, Group g) {
    // A field without a key belongs to no group, so the file cannot set it.
    if (!f.settingsKey) return false;
    switch (g) {
        case Group::ExtensionLists: return IsExtensionList(f);
        case Group::TextOptions: return f.text && !IsExtensionList(f);
        case Group::FlagOptions: return f.kind == OptionKind::Flag;
    }
    return false;
}

// The keys and defaults come from the option table, so a key added there is
// read here without a second list to keep in step.
O ReadGroup(const std::string& path, Group g) {
    platform::IniFile ini;
    ini.Load(path);  // unreadable: every key takes its default
    // Members outside the group keep the values CompareOptions starts with, so a caller must take
    // only those of the group it asked for.
    O options;
    for (const OptionField& f : OptionFields()) {
        if (!InGroup(f, g)) continue;
        std::string value = ini.GetString(kSettingsSection, f.settingsKey, f.defaultText);
        // InGroup lets through text fields and flags only, so a field without a text member is
        // filled through its flag member. A value such as "yes" or "01" gives 0.
        if (f.text)
            options.*(f.text) = f.WithinLimits(std::move(value));
        else
            options.*(f.flag) = value == "1" ? 1 : 0;
    }
    return options;
}

}  // namespace

std::string DefaultSettingsPath() { return platform::ProgramDataDirectory() + "pelmoraw.ini"; }

const std::string& DefaultFileFilter() {
    // Converted once, at the first call; the reference stays valid for later callers.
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

void SettingsReader::ReadExtensionLists(std::string& wildCard, std::string& binWildCard) const {
    // o is this call's own copy, so its strings can be moved out.
    O o = ReadGroup(m_strTemplate, Group::ExtensionLists);
    wildCard = std::move(o.WildCard);
    binWildCard = std::move(o.BinWildCard);
}

void SettingsReader::ReadTextOptions(std::string& sameLineDisp, std::string& sameLineComp,
                                     std::string& tabColumn, std::string& dispColumn,
                                     std::string& comment, std::string& binMax) const {
    O o = ReadGroup(m_strTemplate, Group::TextOptions);
    sameLineDisp = std::move(o.SameLineDisp);
    sameLineComp = std::move(o.SameLineComp);
    tabColumn = std::move(o.TabColumn);
    dispColumn = std::move(o.DispColumn);
    comment = std::move(o.Comment);
    binMax = std::move(o.BinMax);
}

void SettingsReader::ReadFlagOptions(int& countStep, int& skipSpace, int& subDir, int& dispLineNo,
                                     int& upper, int& sameAllSkip, int& includeOldFile) const {
    O o = ReadGroup(m_strTemplate, Group::FlagOptions);
    countStep = o.CountStep;
    skipSpace = o.SkipSpace;
    subDir = o.SubDir;
    dispLineNo = o.DispLineNo;
    upper = o.Upper;
    sameAllSkip = o.SameAllSkip;
    includeOldFile = o.IncludeOldFile;
}

void SettingsReader::ReadCompareDefaults(CompareOptions& o) const {
    ReadExtensionLists(o.WildCard, o.BinWildCard);
    ReadTextOptions(o.SameLineDisp, o.SameLineComp, o.TabColumn, o.DispColumn, o.Comment, o.BinMax);
    ReadFlagOptions(o.CountStep, o.SkipSpace, o.SubDir, o.DispLineNo, o.Upper, o.SameAllSkip,
                    o.IncludeOldFile);
    ReadAlign(o.Align);
}

void SettingsReader::ReadAlign(int& align) const {
    align = ReadGroup(m_strTemplate, Group::FlagOptions).Align;
}

std::string SettingsReader::UnreadableReason() const {
    // A separate load made only for its result; no values are taken from it.
    platform::IniFile ini;
    ini.Load(m_strTemplate);
    return ini.LoadProblem();
}

}  // namespace pelmoraw
