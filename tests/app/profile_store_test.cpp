/*
 * Checks the user's stored settings on disk: reading and writing values, removing them, and the
 * list of recent files. Writes go through one ProfileStore in a block of its own, and a second
 * store then reads the file, so a value that stayed in memory would not pass. Removal works from
 * the inside out: known sections first, then the product's file if nothing is left in it, then the
 * maker's folder if that is empty too.
 */
#include "platform/qt/profile_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <string>

#include "app_fixture.h"

namespace pelmoraw {
namespace {

using platform::ProfileStore;

class ProfileStoreTest : public testing::ShellTest {};

TEST_F(ProfileStoreTest, ValuesRoundTripInTheUsersIniFile) {
    {
        ProfileStore store;
        store.WriteProfileString("Setting", "Template",
                                 QString::fromUtf8("/opt/ソルテア/pelmoraw.ini"));
        store.WriteProfileInt("View", "BKColor", 0xFFFFFF);
        store.WriteProfileString("Recent File List", "File1", "/tmp/a b.cmp");
        // Flush comes before the end of the block so that the values are in the file when the next
        // store opens it.
        store.Flush();
        EXPECT_EQ(store.FileName(), ProfileFile());
    }
    EXPECT_TRUE(QFileInfo::exists(ProfileFile()));
    ProfileStore store;
    EXPECT_EQ(store.GetProfileString("Setting", "Template"),
              QString::fromUtf8("/opt/ソルテア/pelmoraw.ini"));
    EXPECT_EQ(store.GetProfileInt("View", "BKColor", 0), 0xFFFFFF);
    EXPECT_EQ(store.GetProfileString("Recent File List", "File1"), "/tmp/a b.cmp");
    // Missing values and values that are no number give the default.
    EXPECT_EQ(store.GetProfileString("Setting", "PlugInPath", "dflt"), "dflt");
    EXPECT_EQ(store.GetProfileInt("View", "Missing", 7), 7);
    // The entry exists but is no number, so reading it as one gives the default 5 and not 0.
    store.WriteProfileString("View", "Color", "red");
    EXPECT_EQ(store.GetProfileInt("View", "Color", 5), 5);
    // An empty value is a value: it does not fall back to the default.
    store.WriteProfileString("Setting", "Empty", "");
    EXPECT_EQ(store.GetProfileString("Setting", "Empty", "dflt"), "");
}

// One removal to try: what lies beside our own sections beforehand, and what must survive. A
// surviving product file also keeps the maker folder, since it lies in there.
struct DeleteCase {
    const char* name;
    bool otherProduct;       // another product's file in the maker folder
    bool unknownSection;     // a section of ours the program does not know
    bool expectProductFile;  // our file is still there afterwards
    bool expectMakerFolder;  // the maker folder is still there afterwards
};

class DeleteRegistryKeysTest : public testing::ShellTest,
                               public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteRegistryKeysTest, RemovesSectionsThenOnlyEmptyKeys) {
    const DeleteCase& c = GetParam();
    {
        ProfileStore store;
        // These five sections are the ones the removal knows. The test checks after the removal
        // that none of them still has its value.
        for (const char* s : {"Setting", "View", "Font", "Recent File List", "Settings"})
            store.WriteProfileString(s, "Value", "1");
        if (c.unknownSection) store.WriteProfileString("Plugins", "Value", "1");
        store.Flush();
    }
    if (c.otherProduct) {
        // The settings object writes its file when it goes out of scope, so the other product's
        // file exists before the removal starts.
        QSettings other(QSettings::IniFormat, QSettings::UserScope, "Ovandel", "OtherTool");
        other.setValue("Main/Value", 1);
    }
    // Both the store and the other settings are closed by now, so neither can write its file again
    // after the removal.
    platform::DeleteRegistryKeys();

    EXPECT_EQ(QFileInfo::exists(ProfileFile()), c.expectProductFile);
    EXPECT_EQ(QFileInfo::exists(OrganizationDir()), c.expectMakerFolder);
    if (c.expectProductFile) {
        ProfileStore store;
        for (const char* s : {"Setting", "View", "Font", "Recent File List", "Settings"}) {
            EXPECT_FALSE(store.HasEntry(s, "Value")) << s;
        }
        // The unknown section must keep its value, not merely keep the file alive.
        EXPECT_TRUE(store.HasEntry("Plugins", "Value"));
    }
    if (c.otherProduct) {
        EXPECT_TRUE(QFileInfo::exists(OrganizationDir() + "/OtherTool.ini"));
    }
}

// The case name becomes part of the test name, so it may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteRegistryKeysTest,
                         ::testing::Values(DeleteCase{"OnlyOurs", false, false, false, false},
                                           DeleteCase{"AnotherProduct", true, false, false, true},
                                           DeleteCase{"UnknownSectionKeepsProduct", false, true,
                                                      true, true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ProfileStoreTest, DeletingANeverWrittenProfileIsHarmless) {
    platform::DeleteRegistryKeys();
    // Removal must not create the folder while looking for something to delete.
    EXPECT_FALSE(QFileInfo::exists(OrganizationDir()));
    // The configuration folder itself is not the maker's and stays.
    EXPECT_TRUE(QFileInfo::exists(ConfigDir()));
}

TEST_F(ProfileStoreTest, RecentFileListKeepsFourMostRecentFirst) {
    platform::RecentFileList list(4);
    // Five names go into a list of four; each new one goes to the front, so "/a.cmp", the oldest,
    // drops off the end.
    for (const char* p : {"/a.cmp", "/b.cmp", "/c.cmp", "/d.cmp", "/e.cmp"}) list.Add(p);
    EXPECT_EQ(list.Paths(), QStringList({"/e.cmp", "/d.cmp", "/c.cmp", "/b.cmp"}));
    list.Add("/c.cmp");  // moves up, no duplicate
    EXPECT_EQ(list.Paths(), QStringList({"/c.cmp", "/e.cmp", "/d.cmp", "/b.cmp"}));
    {
        ProfileStore store;
        list.WriteList(store);
    }
    {
        // A shorter list clears the entries it no longer has.
        list.Remove(0);
        // The entries move up after the first removal, so index 0 now means "/e.cmp". After both
        // calls "/d.cmp" and "/b.cmp" are left.
        list.Remove(0);
        ProfileStore store;
        list.WriteList(store);
    }
    ProfileStore store;
    platform::RecentFileList read(4);
    read.ReadList(store);
    // The file held four entries from the first write. Had the shorter write left the old third
    // and fourth in place, they would be read back here.
    EXPECT_EQ(read.Paths(), QStringList({"/d.cmp", "/b.cmp"}));
    EXPECT_EQ(store.GetProfileString("Recent File List", "File1"), "/d.cmp");
}

}  // namespace
}  // namespace pelmoraw
