#include "engine/classify_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pelmoraw {
namespace {

TEST(ClassifyFileTest, ExtensionIsTakenFromTheLastComponent) {
    EXPECT_EQ(ExtensionOf("dir.x/name.tar.GZ"), ".GZ");
    EXPECT_EQ(ExtensionOf("dir.x/name"), "");
    EXPECT_EQ(ExtensionOf(".profile"), ".profile");
}

TEST(ClassifyFileTest, ExtensionLists) {
    struct Case {
        const char* ext;
        const char* list;
        bool listed;
    } cases[] = {
        {".cpp", ".CPP;.H", true},                              // letter case ignored
        {".H", ".cpp;.h", true},   {".HPP", ".CPP;.H", false},  // same length required
        {"", ";.CPP", true},                                    // leading ";" makes an empty entry
        {"", ".CPP;;.H", true},                                 // so do two in a row
        {"", ".CPP;", false},                                   // a trailing one makes none
        {"", "", false},                                        // an empty list has no entries
        {".H", " .H", false},                                   // blanks belong to the entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ext) + " in " + c.list);
        EXPECT_EQ(ExtensionListed(c.ext, c.list), c.listed);
        // The lists read once for a walk judge alike, as text or as binary.
        for (bool binary : {false, true}) {
            CompareOptions o;
            (binary ? o.BinWildCard : o.WildCard) = c.list;
            (binary ? o.WildCard : o.BinWildCard) = "";
            const FileClass f = ExtensionLists(o).Classify(std::string("d.x/name") + c.ext,
                                                           platform::PathKind::File);
            EXPECT_EQ(f.listed, c.listed);
            EXPECT_EQ(f.binary, c.listed && binary);
        }
    }
}

TEST(ClassifyFileTest, TextBeforeBinaryAndMissingPathsByExtension) {
    CompareOptions o;
    o.WildCard = ".TXT;.DAT";
    o.BinWildCard = ".DAT;.BMP";
    FileClass t = ClassifyFile("/nonexistent/a.dat", o);
    EXPECT_TRUE(t.listed);
    EXPECT_FALSE(t.binary);
    EXPECT_EQ(t.kind, platform::PathKind::Missing);
    FileClass b = ClassifyFile("/nonexistent/a.bmp", o);
    EXPECT_TRUE(b.listed && b.binary);
    EXPECT_FALSE(ClassifyFile("/nonexistent/a.exe", o).listed);
    // A directory never is, whatever its name.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "pelmoraw_cls.TXT";
    std::filesystem::create_directories(dir);
    FileClass d = ClassifyFile(dir.string(), o);
    EXPECT_FALSE(d.listed);
    EXPECT_EQ(d.kind, platform::PathKind::Directory);
    std::filesystem::remove(dir);
}

}  // namespace
}  // namespace pelmoraw
