/*
 * Checks the native file helpers against real files, folders and links built in a scratch folder.
 * The fixture is constructed anew for each test, so a count of entries sees just what that test
 * made. The table-driven tests build their tree first and then run the rows in order against it,
 * so a row's expected result holds only for that tree. The installed-folder test works on path
 * strings and on where the test program itself lies.
 */
#include "platform/native_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/program_folders.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;
using platform::CopyStatus;
using platform::EntryKind;

class NativeFilesTest : public ::testing::Test {
  protected:
    const testing::TempDir temp_{"pm-native-"};
};

TEST_F(NativeFilesTest, CopyReplacesWholeOrNotAtAll) {
    const std::string source = temp_.Write("src.txt", "new");
    temp_.Write("dst.txt", "old");
    fs::create_directory(temp_.Path("folder"));
    // The failing rows tell the two sides apart: a missing file or a folder as source gives
    // SourceFailed, while a good source with a missing parent folder or a folder as destination
    // gives DestinationFailed.
    const struct {
        std::string source;
        std::string destination;
        CopyStatus status;
        const char* left;  // what the destination holds afterwards; nullptr: nothing
    } cases[] = {
        {source, temp_.Path("dst.txt"), CopyStatus::Copied, "new"},
        {source, temp_.Path("src.txt"), CopyStatus::Copied, "new"},  // onto itself
        {temp_.Path("missing"), temp_.Path("dst2.txt"), CopyStatus::SourceFailed, nullptr},
        {temp_.Path("folder"), temp_.Path("dst3.txt"), CopyStatus::SourceFailed, nullptr},
        {source, temp_.Path("no/such/dst.txt"), CopyStatus::DestinationFailed, nullptr},
        {source, temp_.Path("folder"), CopyStatus::DestinationFailed, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        EXPECT_EQ(platform::CopyFileReplacing(c.source, c.destination), c.status);
        // A nullptr row is not checked here; a stray dst2.txt or dst3.txt would raise the entry
        // count below instead.
        if (c.left) {
            EXPECT_EQ(testing::ReadFile(c.destination), c.left);
        }
    }
    // Nothing half-written was left beside the targets.
    size_t entries = 0;
    // The iterator does not descend, so only names directly in the scratch folder are counted.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(temp_.Root())) ++entries;
    EXPECT_EQ(entries, 3u);  // src.txt, dst.txt, folder
}

TEST_F(NativeFilesTest, LinksAreEntriesOfTheirOwn) {
    temp_.Write("dir/file", "x");
    fs::create_directory_symlink(temp_.Path("dir"), temp_.Path("dirlink"));
    fs::create_symlink(temp_.Path("gone"), temp_.Path("dangling"));
    std::vector<platform::FolderEntry> entries;
    ASSERT_TRUE(platform::ListFolder(temp_.Root().string(), entries));
    ASSERT_EQ(entries.size(), 3u);
    // The indexes rely on the listing being ordered by name: dangling, dir, dirlink.
    EXPECT_EQ(entries[0].name, "dangling");
    EXPECT_EQ(entries[0].kind, EntryKind::Link);
    EXPECT_EQ(entries[1].kind, EntryKind::Directory);
    EXPECT_EQ(entries[2].kind, EntryKind::Link);
    // Unlike the listing, which reports the link itself, this question follows the link to its
    // folder.
    EXPECT_TRUE(platform::IsDirectory(temp_.Path("dirlink")));
    // Only the link may go; the read that follows shows that the folder behind it kept its file.
    EXPECT_TRUE(platform::DeleteFileEntry(temp_.Path("dirlink")));
    EXPECT_EQ(testing::ReadFile(temp_.Path("dir/file")), "x");
    EXPECT_FALSE(platform::ListFolder(temp_.Path("missing"), entries));
    // Nothing on this path exists below the scratch folder, yet a figure is still expected.
    EXPECT_TRUE(platform::FreeBytes(temp_.Path("not/made/yet")).has_value());
}

TEST(ProgramFoldersTest, TheInstalledDataFolderLiesBesideBin) {
    EXPECT_EQ(platform::InstalledDataDirectory("/usr/bin/", "../share/pelmoraw"),
              "/usr/share/pelmoraw/");
    // Two climbs from /opt/p/bin/ pass /opt/p and reach /opt.
    EXPECT_EQ(platform::InstalledDataDirectory("/opt/p/bin/", "../../share/pelmoraw"),
              "/opt/share/pelmoraw/");
    // One climb from /bin/ reaches the root, which must not yield a doubled slash.
    EXPECT_EQ(platform::InstalledDataDirectory("/bin/", "../share/pelmoraw"), "/share/pelmoraw/");
    EXPECT_EQ(platform::InstalledDataDirectory("/usr/bin/", "data"), "/usr/bin/data/");
    // The build tree has no such folder: the data lie next to the programs.
    EXPECT_FALSE(platform::RunsInstalled());
    EXPECT_EQ(platform::ProgramDataDirectory(), platform::ExecutableDirectory());
}

TEST_F(NativeFilesTest, FoldersResolveThroughTheLinksThatExist) {
    // The scratch folder may itself be reached through a link, so the expected paths are built on
    // its canonical form.
    const std::string root = fs::canonical(temp_.Root()).string();
    fs::create_directories(temp_.Path("real/inner"));
    fs::create_directories(temp_.Path("a"));
    fs::create_directory_symlink(root + "/real", temp_.Path("abs"));
    fs::create_directory_symlink("../real/inner", temp_.Path("a/rel"));
    // A link to a link: chain leads to a/rel, whose relative text is read from a and ends in
    // real/inner.
    fs::create_directory_symlink(temp_.Path("a/rel"), temp_.Path("chain"));
    fs::create_symlink(temp_.Path("gone"), temp_.Path("dangling"));
    fs::create_symlink(temp_.Path("loop2"), temp_.Path("loop1"));
    fs::create_symlink(temp_.Path("loop1"), temp_.Path("loop2"));
    // Plain missing folders are kept as written after the resolved part, but a dangling link, a
    // loop or a relative path gives no result.
    const struct {
        std::string folder;
        std::optional<std::string> resolved;
    } cases[] = {
        {root + "/real/", root + "/real/"},
        {root + "/abs/new/deeper/", root + "/real/new/deeper/"},
        {root + "/a/rel/", root + "/real/inner/"},
        {root + "/chain/x/", root + "/real/inner/x/"},
        {root + "/abs/../a/", root + "/a/"},  // ".." after a link leaves its target
        {root + "/chain/../../a/./", root + "/a/"},
        {root + "/missing/../abs/", root + "/real/"},
        {root + "//a///rel", root + "/real/inner/"},
        {"/", "/"},
        {root + "/dangling/", std::nullopt},
        {root + "/loop1/", std::nullopt},
        {"relative/", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ResolvedFolder(c.folder), c.resolved) << c.folder;
}

TEST_F(NativeFilesTest, OnlyTheUsersOwnCopyRegistersAFileTypeForTheUser) {
    // Another user's program: made so when this test may, else one of the
    // system's.
    std::string othersProgram = "/bin/sh";
    if (::geteuid() == 0) {
        othersProgram = temp_.Write("opt/P/Pelmoraw", "#!/bin/sh\n");
        ASSERT_EQ(::chown(othersProgram.c_str(), 65534, 65534), 0);
    }
    const struct {
        const char* name;
        std::string executable;
        bool registers;
    } cases[] = {
        {"the user's own copy", temp_.Write("build/bin/Pelmoraw", "#!/bin/sh\n"), true},
        {"another user's installation", othersProgram, false},
        {"the package's installation", temp_.Write("usr/bin/Pelmoraw", "#!/bin/sh\n"), false},
    };
    // The third program belongs to the user just as the first does. What sets it apart is its
    // place in usr/bin with share/pelmoraw beside it, so this folder must exist before the loop.
    fs::create_directories(temp_.Path("usr/share/pelmoraw"));
    for (const auto& c : cases)
        EXPECT_EQ(platform::RegistersFileTypePerUser(c.executable), c.registers) << c.name;
}

}  // namespace
}  // namespace pelmoraw
