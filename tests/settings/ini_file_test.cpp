/*
 * Checks how settings text is parsed and looked up. One table drives Parse and then Find over
 * small texts held in memory, while the later tests list a whole section in order and read real
 * files. Load replaces what an IniFile holds, even when it fails, and GetProfileString looks at
 * the file again for each call. The look-up rules shown here, such as the first match winning and
 * long values being cut, are those other settings code builds on.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

using platform::IniFile;

// One text, the name to look up in it, and the result. No value means the key was not found, which
// is different from a key that is there with an empty value.
struct FindCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

// Has to stay above kFindCases, which uses it while being built; objects in one file are
// initialised from top to bottom.
const std::string kLongX(1500, 'x');

// Where the limit of 1023 bytes meets a double-byte character, the character is dropped whole:
// 1022 bytes plus two would make 1024, so 1022 remain, while 1021 plus two just fit. Quotes come
// off before the limit is applied, so 1023 bytes inside quotes are kept in full although the raw
// value has 1025. Names match without regard to ASCII case, but the bytes of a double-byte
// character must be equal. A repeated section is not merged: a key found just in the second one
// counts as missing.
const FindCase kFindCases[] = {
    {"plain", "[Setting]\nTabColumn=8\n", "Setting", "TabColumn", "8"},
    {"crlf", "[Setting]\r\nTabColumn=8\r\nUpper=1\r\n", "Setting", "TabColumn", "8"},
    {"last line without end", "[Setting]\nUpper=1", "Setting", "Upper", "1"},
    {"mixed case names", "[sEtTiNg]\nTABCOLUMN=8\n", "Setting", "TabColumn", "8"},
    {"blanks around", "  [ Setting ]  \n \t TabColumn \t=\t 8 9 \t\n", "Setting", "TabColumn",
     "8 9"},
    {"double quotes", "[Setting]\nComment=\" // \"\n", "Setting", "Comment", " // "},
    {"single quotes", "[Setting]\nComment='#'\n", "Setting", "Comment", "#"},
    {"unpaired quotes kept", "[Setting]\nComment=\"#'\n", "Setting", "Comment", "\"#'"},
    {"one quote kept", "[Setting]\nComment=\"\n", "Setting", "Comment", "\""},
    {"empty quotes", "[Setting]\nComment=\"\"\n", "Setting", "Comment", ""},
    {"empty value", "[Setting]\nComment=\n", "Setting", "Comment", ""},
    {"equals in value", "[Setting]\nFilter=a=b\n", "Setting", "Filter", "a=b"},
    {"missing key", "[Setting]\nUpper=1\n", "Setting", "TabColumn", std::nullopt},
    {"missing section", "[Other]\nTabColumn=8\n", "Setting", "TabColumn", std::nullopt},
    {"key before any section", "TabColumn=8\n[Setting]\n", "Setting", "TabColumn", std::nullopt},
    {"key of another section", "[Setting]\n[Other]\nTabColumn=8\n", "Setting", "TabColumn",
     std::nullopt},
    {"first key wins", "[Setting]\nTabColumn=8\nTabColumn=2\n", "Setting", "TabColumn", "8"},
    {"first section wins", "[Setting]\nUpper=1\n[Setting]\nTabColumn=2\nUpper=0\n", "Setting",
     "TabColumn", std::nullopt},
    {"comment line", "[Setting]\n;TabColumn=8\n", "Setting", ";TabColumn", std::nullopt},
    {"line without equals", "[Setting]\nTabColumn\n", "Setting", "TabColumn", std::nullopt},
    {"byte-order mark", "\xEF\xBB\xBF[Setting]\nUpper=1\n", "Setting", "Upper", "1"},
    // 0x83 0x41 and 0x83 0x61 are different characters whose trail bytes look like A and a.
    {"double-byte names exact", "[\x83\x41]\nk=1\n", "\x83\x61", "k", std::nullopt},
    {"double-byte names found", "[\x83\x41x]\nk=1\n", "\x83\x41X", "K", "1"},
    {"value cut to 1023 bytes", "[Setting]\nComment=" + kLongX + "\n", "Setting", "Comment",
     std::string(1023, 'x')},
    {"cut keeps double-byte whole", "[Setting]\nComment=" + std::string(1022, 'x') + "\x82\xA0zz\n",
     "Setting", "Comment", std::string(1022, 'x')},
    {"exactly 1023 bytes", "[Setting]\nComment=" + std::string(1021, 'x') + "\x82\xA0\n", "Setting",
     "Comment", std::string(1021, 'x') + "\x82\xA0"},
    {"cut after unquoting", "[Setting]\nComment=\"" + std::string(1023, 'q') + "\"\n", "Setting",
     "Comment", std::string(1023, 'q')},
};

TEST(IniFileTest, FindFollowsTheProfileRules) {
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so nothing parsed earlier can answer the look-up.
        IniFile ini;
        ini.Parse(c.text);
        EXPECT_EQ(ini.Find(c.section, c.key), c.expected);
    }
}

// Where Find stops at the first match, this returns the repeated keys as well, in the order of
// their lines. It still reads the first section of that name alone, so /e from the later [Rename]
// does not appear, and the section is found despite its lower-case name.
TEST(IniFileTest, SectionEntriesKeepEveryLineInOrder) {
    IniFile ini;
    ini.Parse("[rename]\r\nNUL=/a\r\nb=/c\r\nNUL=/d\r\n[Other]\r\nx=1\r\n[Rename]\r\nNUL=/e\r\n");
    using Entries = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(ini.SectionEntries("Rename"), (Entries{{"NUL", "/a"}, {"b", "/c"}, {"NUL", "/d"}}));
    EXPECT_TRUE(ini.SectionEntries("Missing").empty());
}

TEST(IniFileTest, FilesAreReadAfreshAndMissingOnesGiveDefaults) {
    pelmoraw::testing::TempDir dir;
    std::string path = dir.Write("a.ini", "[Setting]\r\nComment=#\r\n");
    EXPECT_EQ(platform::GetProfileString(path, "Setting", "Comment", "//"), "#");
    EXPECT_EQ(platform::GetProfileString(path, "Setting", "TabColumn", "4"), "4");
    // Rewrites the file between two calls; a copy kept from the first would still answer with #.
    // The new value also shows that a semicolon after the equals sign is a value and does not
    // start a comment.
    dir.Write("a.ini", "[Setting]\r\nComment=;\r\n");
    EXPECT_EQ(platform::GetProfileString(path, "Setting", "Comment", "//"), ";");

    IniFile ini;
    // Loads something first, so that the failing load after it has contents to forget.
    EXPECT_TRUE(ini.Load(path));
    EXPECT_FALSE(ini.Load(dir.Path("missing.ini")));
    EXPECT_EQ(ini.GetString("Setting", "Comment", "//"), "//");  // a failed load forgets
    EXPECT_FALSE(ini.Load(dir.Path("")));                        // a folder
    // An empty path is a failure like a missing file, not an empty set of settings.
    EXPECT_FALSE(ini.Load(""));
    EXPECT_EQ(platform::GetProfileString(dir.Path("missing.ini"), "Setting", "Comment", "//"),
              "//");
}

}  // namespace
}  // namespace pelmoraw
