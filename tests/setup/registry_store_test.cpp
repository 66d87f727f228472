/*
 * Exercises the registry calls on top of INI files in the user's configuration folder. A key such
 * as Software\Org\App\View maps to the file Org/App.ini and its group View, so values can be
 * checked both through the store and through QSettings. The first test follows keys from creation
 * to deletion, the second makes sure that malformed paths touch no file.
 */
#include "platform/qt/registry_store.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <vector>

#include "setup_fixture.h"

namespace pelmoraw {
namespace {

using platform::RegistryRoot;
namespace registry = platform::registry;

class RegistryStoreTest : public testing::SetupTest {};

TEST_F(RegistryStoreTest, KeysAreTheProfileFilesAndTheirGroups) {
    // The comma matters: QSettings reads an unquoted "a, b" as a list, and toString() would then
    // not return the text.
    ASSERT_TRUE(registry::SetString(RegistryRoot::CurrentUser, "Software\\Org\\App\\View", "Colour",
                                    "a, b"));
    ASSERT_TRUE(registry::SetString(RegistryRoot::LocalMachine, "SOFTWARE\\Org\\App", "Top", "1"));
    // The programs' own profile reads the same file.
    QSettings profile(QSettings::IniFormat, QSettings::UserScope, "Org", "App");
    EXPECT_EQ(profile.value("View/Colour").toString(), "a, b");
    EXPECT_EQ(profile.fileName().toStdString(), Home() + ".config/Org/App.ini");
    EXPECT_EQ(
        registry::QueryString(RegistryRoot::CurrentUser, "Software\\Org\\App\\View", "Colour"),
        "a, b");
    // A missing value is nullopt, which keeps it apart from a stored empty string.
    EXPECT_EQ(registry::QueryString(RegistryRoot::CurrentUser, "Software\\Org\\App", "Missing"),
              std::nullopt);

    // Below an organisation the subkeys are its INI files without their extension; below a program
    // they are the groups in the file. An index past the last gives nullopt, which is how a
    // caller's loop ends.
    EXPECT_EQ(registry::EnumKey(RegistryRoot::CurrentUser, "Software\\Org", 0), "App");
    EXPECT_EQ(registry::EnumKey(RegistryRoot::CurrentUser, "Software\\Org", 1), std::nullopt);
    EXPECT_EQ(registry::EnumKey(RegistryRoot::CurrentUser, "Software\\Org\\App", 0), "View");
    // A key with subkeys stays; without them it goes, and so does an empty
    // organisation folder.
    EXPECT_FALSE(registry::DeleteKey(RegistryRoot::CurrentUser, "Software\\Org\\App"));
    EXPECT_TRUE(registry::DeleteKey(RegistryRoot::CurrentUser, "Software\\Org\\App\\View"));
    EXPECT_TRUE(registry::KeyExists(RegistryRoot::CurrentUser, "Software\\Org\\App"));
    EXPECT_TRUE(registry::DeleteKey(RegistryRoot::CurrentUser, "Software\\Org\\App"));
    EXPECT_FALSE(Exists(Home() + ".config/Org"));
    // Deleting a key that is already gone reports failure.
    EXPECT_FALSE(registry::DeleteKey(RegistryRoot::CurrentUser, "Software\\Org\\App"));
}

TEST_F(RegistryStoreTest, NoKeyPathReachesBeyondAnOrganisation) {
    // Bystanders one level apart: a program file inside an organisation folder and a file directly
    // in the configuration folder.
    Write(Home() + ".config/Keep/App.ini", "[General]\nk=v\n");
    Write(Home() + ".config/keep.ini", "[General]\nk=v\n");
    // The paths lack an organisation, use dot components, start with something other than
    // Software, or carry a slash inside a component. System\Keep is refused although a folder Keep
    // exists.
    for (const char* key : {"", "Software", "\\Software\\", "Software\\..", "Software\\.\\App",
                            "Software\\..\\..\\x", "System\\Keep", "Software\\a/b"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(registry::KeyExists(RegistryRoot::CurrentUser, key));
        EXPECT_FALSE(registry::CreateKey(RegistryRoot::CurrentUser, key));
        EXPECT_FALSE(registry::SetString(RegistryRoot::CurrentUser, key, "k", "v"));
        EXPECT_EQ(registry::EnumKey(RegistryRoot::CurrentUser, key, 0), std::nullopt);
        EXPECT_FALSE(registry::DeleteKey(RegistryRoot::CurrentUser, key));
    }
    // Neither the refused writes nor the refused deletions left a trace.
    EXPECT_EQ(Tree(Home() + ".config"),
              (std::vector<std::string>{"Keep/", "Keep/App.ini", "keep.ini"}));
}

}  // namespace
}  // namespace pelmoraw
