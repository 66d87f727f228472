#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/codepage932.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;
using testing::WriteFile;

class FileSystemTest : public ::testing::Test {
  protected:
    static std::string ReadAll(std::FILE* file) {
        std::string text;
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
        std::fclose(file);
        return text;
    }

    const pelmoraw::testing::TempDir temp_{"pelmoraw-fs-"};
    const fs::path& root_ = temp_.Root();
    const std::string rootCp932_ = platform::FromNativePath(root_.string());
};

TEST_F(FileSystemTest, JapaneseNamesCrossAsCodePage932) {
    WriteFile(root_ / "比較.txt", "x");
    const std::string name = cp932::FromUtf8("比較.txt");
    EXPECT_EQ(platform::ToNativePath(platform::JoinPath(rootCp932_, name)),
              (root_ / "比較.txt").string());
    std::vector<std::string> names;
    ASSERT_TRUE(platform::ListDirectory(rootCp932_, names));
    EXPECT_EQ(names, std::vector<std::string>{name});
    EXPECT_EQ(platform::GetPathKind(platform::JoinPath(rootCp932_, name)),
              platform::PathKind::File);
}

TEST_F(FileSystemTest, LossyNamesStayReachableThroughTheListing) {
    // An emoji has no code page 932 form, the yen sign only a best fit (the
    // backslash byte), and the last name is not UTF-8 at all.
    fs::create_directory(root_ / "dir😀");
    WriteFile(root_ / "dir😀" / "a😀.txt", "emoji");
    WriteFile(root_ / "yen¥.txt", "yen");
    WriteFile(root_ / "raw\xFF.txt", "raw");

    std::vector<std::string> names;
    ASSERT_TRUE(platform::ListDirectory(rootCp932_, names));
    const std::vector<std::string> expected = {"dir?", "raw?.txt", "yen\\.txt"};
    EXPECT_EQ(names, expected);

    std::FILE* yen = platform::OpenForRead(platform::JoinPath(rootCp932_, expected[2]));
    ASSERT_NE(yen, nullptr);
    EXPECT_EQ(ReadAll(yen), "yen");
    std::FILE* raw = platform::OpenForRead(platform::JoinPath(rootCp932_, "raw?.txt"));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(ReadAll(raw), "raw");

    // A listed lossy directory leads on to its children.
    const std::string dir = platform::JoinPath(rootCp932_, "dir?");
    EXPECT_EQ(platform::GetPathKind(dir), platform::PathKind::Directory);
    ASSERT_TRUE(platform::ListDirectory(dir, names));
    ASSERT_EQ(names, std::vector<std::string>{"a?.txt"});
    std::FILE* emoji = platform::OpenForRead(platform::JoinPath(dir, "a?.txt"));
    ASSERT_NE(emoji, nullptr);
    EXPECT_EQ(ReadAll(emoji), "emoji");
    // A trailing separator still matches the remembered directory.
    EXPECT_EQ(platform::ToNativePath(dir + "/"), (root_ / "dir😀").string() + "/");
}

TEST_F(FileSystemTest, ControlCharactersInNamesAreShownInCaretForm) {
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
        WriteFile(root_ / c.native, c.shown);
    }
    // Listed names are shown so and still open their own file.
    std::vector<std::string> names;
    ASSERT_TRUE(platform::ListDirectory(rootCp932_, names));
    ASSERT_EQ(names.size(), std::size(cases));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name.find_first_of("\n\x1b\t\x7f"), std::string::npos);
        std::FILE* file = platform::OpenForRead(platform::JoinPath(rootCp932_, name));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(ReadAll(file), name);
    }
}

TEST_F(FileSystemTest, KindsAndOpenFailures) {
    WriteFile(root_ / "f", "");
    fs::create_directory(root_ / "d");
    EXPECT_EQ(platform::GetPathKind(rootCp932_ + "/f"), platform::PathKind::File);
    EXPECT_EQ(platform::GetPathKind(rootCp932_ + "/d"), platform::PathKind::Directory);
    EXPECT_EQ(platform::GetPathKind(rootCp932_ + "/none"), platform::PathKind::Missing);
    EXPECT_EQ(platform::GetPathKind("/dev/null"), platform::PathKind::Other);

    errno = 0;
    EXPECT_EQ(platform::OpenForRead(rootCp932_ + "/d"), nullptr);
    EXPECT_EQ(errno, EISDIR);
    errno = 0;
    EXPECT_EQ(platform::OpenForRead(rootCp932_ + "/none"), nullptr);
    EXPECT_EQ(errno, ENOENT);

    std::vector<std::string> names = {"stale"};
    EXPECT_FALSE(platform::ListDirectory(rootCp932_ + "/none", names));
    EXPECT_TRUE(names.empty());
}

TEST_F(FileSystemTest, ListingIsSortedByCodePage932Bytes) {
    // Half-width katakana (A1-DF) sorts between ASCII and the double-byte
    // range 0xE0+, but after 0x8x lead bytes.
    for (const char* name : {"b", "A", "ｱ", "あ", "漾", "a"}) WriteFile(root_ / name, "");
    std::vector<std::string> names;
    ASSERT_TRUE(platform::ListDirectory(rootCp932_, names));
    ASSERT_EQ(names.size(), 6u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](char x, char y) { return (unsigned char)x < (unsigned char)y; });
    }));
    EXPECT_EQ(names.front(), "A");
    EXPECT_EQ(names[3], cp932::FromUtf8("あ"));      // 82 A0
    EXPECT_EQ(names[4], cp932::FromUtf8("ｱ"));       // B1
    EXPECT_EQ(names.back(), cp932::FromUtf8("漾"));  // E0 40
}

TEST(FileSystemPathTest, JoinAndExecutableDirectory) {
    EXPECT_EQ(platform::JoinPath("a", "b"), "a/b");
    EXPECT_EQ(platform::JoinPath("a/", "b"), "a/b");
    EXPECT_EQ(platform::JoinPath("/", "b"), "/b");
    const std::string exeDir = platform::ExecutableDirectory();
    ASSERT_FALSE(exeDir.empty());
    EXPECT_EQ(exeDir.back(), '/');
    EXPECT_EQ(platform::GetPathKind(exeDir), platform::PathKind::Directory);
    EXPECT_EQ(platform::ToNativePath(exeDir), fs::canonical(PELMORAW_BIN_DIR).string() + "/");
}

}  // namespace
}  // namespace pelmoraw
