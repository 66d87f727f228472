#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage932.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;
using platform::DirEntry;
using platform::FilePath;
using testing::ReadFile;
using testing::WriteFile;

class FileSystemTest : public ::testing::Test {
  protected:
    // The shown names of a listing, in order.
    static std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
        std::vector<std::string> names;
        for (const DirEntry& e : entries) names.push_back(e.name);
        return names;
    }
    // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. A failed
    // listing is therefore reported but the caller goes on, so tests that index into the result
    // check its size or names first.
    std::vector<DirEntry> List(const FilePath& dir) const {
        std::vector<DirEntry> entries;
        EXPECT_TRUE(platform::ListDirectory(dir, entries));
        return entries;
    }

    // Must stay the first of the three members: root_ refers into it and rootPath_ is built from
    // root_, and members are initialised in the order they are declared.
    const pelmoraw::testing::TempDir temp_{"pelmoraw-fs-"};
    const fs::path& root_ = temp_.Root();
    const FilePath rootPath_ = FilePath::FromNative(root_.string());
};

TEST_F(FileSystemTest, JapaneseNamesCrossAsCodePage932) {
    WriteFile(root_ / "比較.txt", "x");
    const std::string name = cp932::FromUtf8("比較.txt");
    EXPECT_EQ(platform::ToNativePath(platform::JoinPath(rootPath_.shown, name)),
              (root_ / "比較.txt").string());
    const std::vector<DirEntry> entries = List(rootPath_);
    // Stops the test unless there is exactly one entry, since entries[0] is used below.
    ASSERT_EQ(Names(entries), std::vector<std::string>{name});
    // Joining with the entry itself, not with its name, carries the native bytes along. For this
    // name both ways agree, because it converts to code page 932 and back without loss.
    const FilePath child = platform::JoinPath(rootPath_, entries[0]);
    EXPECT_EQ(child.native, (root_ / "比較.txt").string());
    EXPECT_EQ(platform::GetPathKind(child), platform::PathKind::File);
    // A shown path alone takes the plain conversion, which leads back here.
    EXPECT_EQ(FilePath(child.shown).native, child.native);
}

TEST_F(FileSystemTest, EveryListedNameReachesItsOwnFile) {
    // An emoji has no code page 932 form, the yen sign only a best fit (the
    // backslash byte), one name is not UTF-8 at all, and two emoji and a
    // Hangul syllable show alike.
    fs::create_directory(root_ / "dir😀");
    WriteFile(root_ / "dir😀" / "a😀.txt", "smile");
    WriteFile(root_ / "dir😀" / "a😃.txt", "grin");
    WriteFile(root_ / "dir😀" / "a한.txt", "han");
    WriteFile(root_ / "yen¥.txt", "yen");
    WriteFile(root_ / "raw\xFF.txt", "raw");

    const std::vector<DirEntry> top = List(rootPath_);
    // The order d, r, y fixes which index stands for which file in the lines below. The emoji and
    // the stray byte each become one question mark, and the yen sign becomes a single backslash.
    EXPECT_EQ(Names(top), (std::vector<std::string>{"dir?", "raw?.txt", "yen\\.txt"}));
    EXPECT_EQ(ReadFile(platform::JoinPath(rootPath_, top[1]).native), "raw");
    EXPECT_EQ(ReadFile(platform::JoinPath(rootPath_, top[2]).native), "yen");

    // A listed folder leads on to its children; names that show alike keep
    // the order of their own bytes and each opens its own file.
    const FilePath dir = platform::JoinPath(rootPath_, top[0]);
    EXPECT_EQ(platform::GetPathKind(dir), platform::PathKind::Directory);
    const std::vector<DirEntry> inner = List(dir);
    // Round brackets choose the constructor that makes three copies of the same name.
    EXPECT_EQ(Names(inner), std::vector<std::string>(3, "a?.txt"));
    std::vector<std::string> contents;
    for (const DirEntry& e : inner) contents.push_back(ReadFile(platform::JoinPath(dir, e).native));
    // The shown names tie, so the native UTF-8 bytes decide: the Hangul syllable starts with ED
    // and both emoji with F0 9F 98, followed by 80 for the smile and 83 for the grin. That gives
    // han, smile, grin, which differs from the order of creation.
    EXPECT_EQ(contents, (std::vector<std::string>{"han", "smile", "grin"}));
}

TEST_F(FileSystemTest, ControlCharactersInNamesAreShownInCaretForm) {
    // The caret form flips bit 0x40 of the control byte: line feed 0A becomes J (4A), escape 1B
    // becomes [ (5B), tab 09 becomes I (49) and delete 7F becomes ? (3F).
    const struct {
        const char* native;
        const char* shown;
    } cases[] = {
        {"line\nfeed.txt", "line^Jfeed.txt"},
        {"\x1b[31mred.txt", "^[[31mred.txt"},
        {"tab\there\x7f.txt", "tab^Ihere^?.txt"},
        {"plain.txt", "plain.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(platform::FromNativePath(c.native), c.shown);
        // The file is given its own expected shown name as contents, so that the loop over the
        // listing can match the two without knowing the order of entries.
        WriteFile(root_ / c.native, c.shown);
    }
    // Listed names are shown so and still open their own file.
    const std::vector<DirEntry> entries = List(rootPath_);
    // Without this an empty or short listing would let the loop below pass with little or nothing
    // checked.
    ASSERT_EQ(entries.size(), std::size(cases));
    for (const DirEntry& e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.name.find_first_of("\n\x1b\t\x7f"), std::string::npos);
        EXPECT_EQ(ReadFile(platform::JoinPath(rootPath_, e).native), e.name);
    }
}

TEST_F(FileSystemTest, KindsAndListingFailures) {
    WriteFile(root_ / "f", "");
    fs::create_directory(root_ / "d");
    fs::create_symlink("loop", root_ / "loop");
    int error = -1;
    EXPECT_EQ(platform::GetPathKind(rootPath_.shown + "/f", &error), platform::PathKind::File);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(platform::GetPathKind(rootPath_.shown + "/d"), platform::PathKind::Directory);
    EXPECT_EQ(platform::GetPathKind(rootPath_.shown + "/none", &error),
              platform::PathKind::Missing);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(platform::GetPathKind(rootPath_.shown + "/loop", &error),
              platform::PathKind::Unreadable);
    EXPECT_EQ(error, ELOOP);
    EXPECT_EQ(platform::GetPathKind("/dev/null"), platform::PathKind::Other);

    std::vector<DirEntry> entries = {DirEntry{"stale", "stale", {}}};
    EXPECT_FALSE(platform::ListDirectory(rootPath_.shown + "/none", entries, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_TRUE(entries.empty());
}

// Paths that lead to one folder (through a link, or spelt another way) have
// one identity; other folders have others; a loop of links has none.
TEST_F(FileSystemTest, IdentitiesTellFoldersApartWhateverThePath) {
    fs::create_directories(root_ / "d" / "e");
    fs::create_directory_symlink("d", root_ / "to-d");
    fs::create_symlink("loop", root_ / "loop");
    auto identity = [&](const std::string& rel) {
        platform::FileIdentity id;
        int error = -1;
        EXPECT_TRUE(platform::IdentifyPath(rootPath_.shown + rel, id, error)) << rel;
        EXPECT_EQ(error, 0);
        return id;
    };
    const platform::FileIdentity d = identity("/d");
    EXPECT_EQ(identity("/to-d"), d);
    EXPECT_EQ(identity("/d/e/.."), d);
    EXPECT_EQ(identity("/to-d/e/../."), d);
    EXPECT_NE(identity("/d/e"), d);
    EXPECT_NE(identity(""), d);
    platform::FileIdentity id;
    int error = 0;
    EXPECT_FALSE(platform::IdentifyPath(rootPath_.shown + "/loop", id, error));
    EXPECT_EQ(error, ELOOP);
    EXPECT_FALSE(platform::IdentifyPath(rootPath_.shown + "/none", id, error));
    EXPECT_EQ(error, ENOENT);
}

// A kind the listing tells is the kind a look-up finds; links are left to
// the look-up.
TEST_F(FileSystemTest, ListedKindsAgreeWithLookUps) {
    WriteFile(root_ / "file", "x");
    fs::create_directory(root_ / "dir");
    fs::create_symlink("file", root_ / "to-file");
    fs::create_symlink("dir", root_ / "to-dir");
    fs::create_symlink("none", root_ / "dangling");
    ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
    const std::vector<DirEntry> entries = List(rootPath_);
    ASSERT_EQ(entries.size(), 6u);
    // The listing may leave the kind open, and then value_or lets the first check pass. The second
    // check pins down where that is allowed: the three links, and nowhere else.
    for (const DirEntry& e : entries) {
        SCOPED_TRACE(e.name);
        const platform::PathKind looked = platform::GetPathKind(JoinPath(rootPath_, e));
        EXPECT_EQ(e.kind.value_or(looked), looked);
        // Searching backwards from position 0 can match at the start alone, so this asks whether
        // the name begins with "to-".
        EXPECT_EQ(e.kind.has_value(), e.name.rfind("to-", 0) != 0 && e.name != "dangling");
    }
}

TEST_F(FileSystemTest, ListingIsSortedByCodePage932Bytes) {
    // Half-width katakana (A1-DF) sorts between ASCII and the double-byte
    // range 0xE0+, but after 0x8x lead bytes.
    for (const char* name : {"b", "A", "ｱ", "あ", "漾", "a"}) WriteFile(root_ / name, "");
    const std::vector<std::string> names = Names(List(rootPath_));
    ASSERT_EQ(names.size(), 6u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const auto& a, const auto& b) {
        // The bytes are compared as unsigned. Where char is signed, B1 would count as negative and
        // sort before A.
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](char x, char y) { return (unsigned char)x < (unsigned char)y; });
    }));
    EXPECT_EQ(names.front(), "A");
    EXPECT_EQ(names[3], cp932::FromUtf8("あ"));      // 82 A0
    EXPECT_EQ(names[4], cp932::FromUtf8("ｱ"));       // B1
    EXPECT_EQ(names.back(), cp932::FromUtf8("漾"));  // E0 40
}

// A slash is put between the parts unless the first already ends in one, which also keeps the root
// folder from giving two.
TEST(FileSystemPathTest, JoinAndExecutableDirectory) {
    EXPECT_EQ(platform::JoinPath("a", "b"), "a/b");
    EXPECT_EQ(platform::JoinPath("a/", "b"), "a/b");
    EXPECT_EQ(platform::JoinPath("/", "b"), "/b");
    const std::string exeDir = platform::ExecutableDirectory();
    ASSERT_FALSE(exeDir.empty());
    // Callers append a file name straight to this folder, so the closing slash is part of the
    // result.
    EXPECT_EQ(exeDir.back(), '/');
    EXPECT_EQ(platform::GetPathKind(exeDir), platform::PathKind::Directory);
    // The expected side has its links resolved, so the program's folder must be reported in
    // resolved form as well.
    EXPECT_EQ(platform::ToNativePath(exeDir), fs::canonical(PELMORAW_BIN_DIR).string() + "/");
}

}  // namespace
}  // namespace pelmoraw
