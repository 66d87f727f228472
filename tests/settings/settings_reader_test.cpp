/*
 * Checks how settings files become CompareOptions and file filters. The tests write small ini
 * files into a temporary folder, read them through SettingsReader and turn the result into a map
 * from field name to text. Comparing that whole map with the one from default-built options shows
 * a wanted change and an unwanted one alike. OptionFields() drives both the conversion and the
 * generated files, while hand-written tables pin the names, defaults and limits that must not
 * drift. The last tests look at the shipped file and at the path used when none is given.
 */
#include "settings/settings_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/classify_file.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "support/option_text.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

// Every named field as text, for whole-object comparison with readable output.
std::map<std::string, std::string> AsTexts(const CompareOptions& o) {
    std::map<std::string, std::string> m;
    for (const auto& f : OptionFields()) m[f.name] = pelmoraw::testing::OptionAsText(o, f);
    return m;
}

// Reads into freshly built options, so a field that the file doesn't set shows its default in the
// map.
std::map<std::string, std::string> Read(const std::string& path) {
    CompareOptions o;
    SettingsReader(path).ReadCompareDefaults(o);
    return AsTexts(o);
}

struct EdgeCase {
    const char* name;
    std::string text;
    std::map<std::string, std::string> changed;  // fields that differ from the defaults
};

// A flag is on for the exact text 1; an empty value, yes, 01 and 2 give 0. CountStep, SkipSpace
// and SubDir default to 1, so a 0 there must come from the file. Numbers are held to a range,
// TabColumn=1000 becoming 999 and SameLineComp=-1 becoming 0, while a text such as wide passes
// unchanged. A value is cut to 1023 bytes before the range applies, so 2000 sevens in DispColumn
// end as 9999.
const EdgeCase kEdgeCases[] = {
    {"only an empty SubDir", "[Setting]\r\nSubDir=\r\n", {{"SubDir", "0"}}},
    {"flag rule",
     "[Setting]\nCountStep=yes\nUpper=1\nSkipSpace=01\nSubDir=2\n",
     {{"CountStep", "0"}, {"Upper", "1"}, {"SkipSpace", "0"}, {"SubDir", "0"}}},
    {"lower-case WildCard kept", "[Setting]\nWildCard=.cpp;.h\n", {{"WildCard", ".cpp;.h"}}},
    {"empty Comment", "[Setting]\nComment=\n", {{"Comment", ""}}},
    {"names in other cases",
     "[SETTING]\ntabcolumn=8\nbInWiLdCaRd=.EXE\n",
     {{"TabColumn", "8"}, {"BinWildCard", ".EXE"}}},
    {"quoted values",
     "[Setting]\nComment=\"# \"\nBinMax='16'\n",
     {{"Comment", "# "}, {"BinMax", "16"}}},
    {"numbers not validated", "[Setting]\nDispColumn=wide\n", {{"DispColumn", "wide"}}},
    {"over-long value cut",
     "[Setting]\nComment=" + std::string(2000, '7') + "\n",
     {{"Comment", std::string(1023, '7')}}},
    {"over-long number cut, then held to its range",
     "[Setting]\nDispColumn=" + std::string(2000, '7') + "\n",
     {{"DispColumn", "9999"}}},
    {"numbers at the edges of their ranges",
     "[Setting]\nDispColumn=9999\nTabColumn=1000\nSameLineComp=-1\nSameLineDisp=0\n"
     "BinMax=2147483647\n",
     {{"DispColumn", "9999"},
      {"TabColumn", "999"},
      {"SameLineComp", "0"},
      {"SameLineDisp", "0"},
      {"BinMax", "2147483647"}}},
    {"numbers far out of range",
     "[Setting]\nDispColumn=2147483647\nTabColumn=99999999999\nBinMax=-2147483649\n",
     {{"DispColumn", "9999"}, {"TabColumn", "999"}, {"BinMax", "0"}}},
    {"keys without a setting ignored",
     "[Setting]\nOutputColumns=10\nOldPath=a\nReserved=3\nDeleteTabs=1\n",
     {}},
    {"other section only", "[Settings]\nTabColumn=8\n", {}},
    {"empty file", "", {}},
};

TEST(SettingsReaderTest, EdgeCasesChangeOnlyTheirFields) {
    pelmoraw::testing::TempDir dir;
    const auto defaults = AsTexts(CompareOptions{});
    for (const EdgeCase& c : kEdgeCases) {
        SCOPED_TRACE(c.name);
        auto expected = defaults;
        // A field name misspelt in the table adds an entry that Read() can't return, so the
        // comparison fails instead of passing unnoticed.
        for (const auto& [field, value] : c.changed) expected[field] = value;
        EXPECT_EQ(Read(dir.Write("s.ini", c.text)), expected);
    }
}

TEST(SettingsReaderTest, MissingFileGivesTheBuiltInDefaultsAndIsNotReadable) {
    pelmoraw::testing::TempDir dir;
    for (const std::string& path : {dir.Path("none.ini"), std::string(), dir.Path("")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Read(path), AsTexts(CompareOptions{}));
        // UnreadableReason() is empty for a file that can be read, so a text here is what tells a
        // missing file from one that merely holds the defaults.
        EXPECT_FALSE(SettingsReader(path).UnreadableReason().empty());
        std::string filter, ext;
        SettingsReader(path).ReadFileFilters(filter, ext);
        EXPECT_EQ(filter, pelmoraw::DefaultFileFilter());
        EXPECT_EQ(ext, "txt");
    }
}

// Every key lands in its own field, whichever of the three reads it belongs to,
// and nothing without a key is touched.
TEST(SettingsReaderTest, EveryKeyReachesItsField) {
    std::string text = "[Setting]\n";
    std::map<std::string, std::string> expected;
    for (const auto& f : OptionFields()) {
        // A field without a settings key can't be set from the file, so it is left out of both the
        // text and the expectations.
        if (!f.settingsKey) continue;
        bool flag = f.kind == pelmoraw::OptionKind::Flag;
        // The value must differ from the default, or an ignored key would pass. A flag gets the
        // opposite of its default; other fields get a text of their own, such as vTabColumn, so
        // two swapped keys show up too. Such a text survives in a number field because numbers
        // aren't validated.
        std::string value =
            flag ? (std::string(f.defaultText) == "1" ? "0" : "1") : std::string("v") + f.name;
        text += std::string(f.settingsKey) + "=" + value + "\n";
        expected[f.name] = value;
    }
    pelmoraw::testing::TempDir dir;
    CompareOptions o;
    // These two fields get values other than the built-in ones beforehand, so a read that reset
    // them would be noticed.
    o.OldPath = "old";
    o.OutputColumns = "7";
    SettingsReader(dir.Write("all.ini", text)).ReadCompareDefaults(o);
    auto got = AsTexts(o);
    for (const auto& [field, value] : expected) EXPECT_EQ(got[field], value) << field;
    EXPECT_EQ(o.OldPath, "old");
    EXPECT_EQ(o.OutputColumns, "7");
}

// The keys that settings files in use hold keep their names, their fields
// and their defaults, whatever keys are added.
TEST(SettingsReaderTest, KeysOfExistingFilesKeepTheirMeaning) {
    // Written out by hand rather than taken from OptionFields(), so that a renamed key or changed
    // default there fails here. In these rows the key is also the field's name, which is why it
    // can index the maps below.
    const struct {
        const char* key;
        const char* defaultText;
        bool flag;
    } keys[] = {
        {"SameLineDisp", "5", false},
        {"SameLineComp", "1", false},
        {"TabColumn", "4", false},
        {"DispColumn", "100", false},
        {"Comment", "//", false},
        {"BinMax", "1024", false},
        {"WildCard", ".CPP;.H;.RC;.IDL;.RC2;.TXT", false},
        {"BinWildCard", ".BMP;.ICO;.TLB", false},
        {"CountStep", "1", true},
        {"SkipSpace", "1", true},
        {"SubDir", "1", true},
        {"DispLineNo", "0", true},
        {"Upper", "0", true},
        {"SameAllSkip", "0", true},
        {"IncludeOldFile", "0", true},
        {"Align", "0", true},
    };
    const auto defaults = AsTexts(CompareOptions{});
    pelmoraw::testing::TempDir dir;
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(defaults.at(k.key), k.defaultText);
        // Comparing with a std::string compares the characters, not the pointers. The value
        // differs from the default in each row: CountStep gets 0, Upper gets 1 and the others get
        // x7.
        const std::string value = k.flag ? (k.defaultText == std::string("1") ? "0" : "1") : "x7";
        const auto got =
            Read(dir.Write("one.ini", "[Setting]\n" + std::string(k.key) + "=" + value + "\n"));
        EXPECT_EQ(got.at(k.key), value);
    }
}

TEST(SettingsReaderTest, FileFiltersAreReadAfresh) {
    pelmoraw::testing::TempDir dir;
    // DefFilter is present but empty, which must give an empty extension and not the txt that
    // stands in for a missing key.
    std::string path = dir.Write("f.ini", "[Setting]\nFilter=Text|*.txt||\nDefFilter=\n");
    SettingsReader reader(path);
    std::string filter, ext;
    reader.ReadFileFilters(filter, ext);
    EXPECT_EQ(filter, "Text|*.txt||");
    EXPECT_EQ(ext, "");
    dir.Write("f.ini", "[Setting]\nDefFilter=cpp\n");
    // The same reader and the same strings are used again. The new extension shows that the file
    // is read on each call, and the default filter shows that the old text in the string is
    // replaced when the key is gone.
    reader.ReadFileFilters(filter, ext);
    EXPECT_EQ(filter, pelmoraw::DefaultFileFilter());
    EXPECT_EQ(ext, "cpp");
}

TEST(SettingsReaderTest, DefaultFilterOffersFiveTypes) {
    std::vector<std::string> parts;
    std::string part;
    // A part is stored when its bar is met, so text after the last bar would be dropped. For
    // example, A|*.a|| gives three parts: A, *.a and an empty one.
    for (char c : pelmoraw::DefaultFileFilter()) {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // Stops the test here on a wrong count, because the indexes below reach up to 10.
    ASSERT_EQ(parts.size(), 11u);  // five pairs and the closing bar
    EXPECT_EQ(parts[10], "");
    EXPECT_EQ(cp932::ToUtf8(parts[8]), "全てのﾌｧｲﾙ(*.*)");
    EXPECT_EQ(parts[9], "*.*");
    // Half-width katakana are single bytes in the stored text.
    EXPECT_EQ(parts[6].substr(0, 5), "\xC3\xB7\xBD\xC4\xCC");
}

// The shipped file holds the built-in defaults, but for the text files'
// extensions: it lists the common source and text files, and the files
// without an extension.
TEST(SettingsReaderTest, ShippedFileHoldsTheBuiltInDefaultsAndTheCommonTextFiles) {
    const std::string shipped = PELMORAW_SOURCE_DIR "/settings/pelmoraw.ini";
    CompareOptions o;
    // Fills the options with a text that is no number or text default, so such a field that the
    // read passes over can't look as if it held its default.
    for (const auto& f : OptionFields()) pelmoraw::SetOptionFromText(o, f.name, "9");
    SettingsReader reader(shipped);
    ASSERT_EQ(reader.UnreadableReason(), "");
    reader.ReadCompareDefaults(o);
    auto got = AsTexts(o), expected = AsTexts(CompareOptions{});
    for (const auto& f : OptionFields())
        if (f.settingsKey && std::string_view(f.name) != "WildCard") {
            EXPECT_EQ(got[f.name], expected[f.name]) << f.name;
        }
    // Makefile stands for names without an extension, and a.TXT for an extension in capitals.
    const std::string textFiles[] = {
        "Makefile", "a.c",   "a.h",   "a.cpp",  "a.hpp", "a.cs",   "A.java", "a.kt",
        "a.go",     "a.rs",  "a.py",  "a.rb",   "a.pl",  "a.php",  "a.js",   "a.ts",
        "a.tsx",    "a.sh",  "a.sql", "a.cbl",  "a.cob", "a.vb",   "a.bas",  "a.htm",
        "a.html",   "a.css", "a.xml", "a.json", "a.yml", "a.yaml", "a.toml", "a.ini",
        "a.md",     "a.csv", "a.TXT", "a.rc",   "a.idl", "a.rc2",  "a.cmake"};
    for (const std::string& name : textFiles)
        EXPECT_TRUE(ExtensionListed(ExtensionOf(name), o.WildCard)) << name;
    // Guards against a list that would match whatever it is given.
    EXPECT_FALSE(ExtensionListed(ExtensionOf("a.bmp"), o.WildCard));
    // Read whole: a value is cut after 1023 bytes.
    EXPECT_LE(o.WildCard.size(), 1023u);

    // Written out explicitly, not left to the defaults.
    platform::IniFile ini;
    // Looks at the file directly, because SettingsReader puts a default in place of a missing
    // Filter or DefFilter and would hide the gap.
    ASSERT_TRUE(ini.Load(shipped));
    for (const auto& f : OptionFields())
        if (f.settingsKey) {
            EXPECT_TRUE(ini.Find("Setting", f.settingsKey)) << f.settingsKey;
        }
    EXPECT_EQ(ini.Find("Setting", "Filter"), pelmoraw::DefaultFileFilter());
    EXPECT_EQ(ini.Find("Setting", "DefFilter"), "txt");
}

TEST(SettingsReaderTest, DefaultPathIsTheCopyNextToTheProgram) {
    SettingsReader reader;
    // The name is appended without a separator, so the folder's text has to end with one. The next
    // check also needs a readable copy beside the test program.
    EXPECT_EQ(reader.m_strTemplate, platform::ExecutableDirectory() + "pelmoraw.ini");
    EXPECT_EQ(reader.UnreadableReason(), "");
}

}  // namespace
}  // namespace pelmoraw
