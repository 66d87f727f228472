/*
 * Feeds small information files, command lines and home folders to the setup program's parsing
 * side and compares what comes out, mostly row by row from tables. Tests on the fixture write a
 * file with WriteSetupFolder, then take ReadSession where reading has to succeed, or NewSession
 * and ReadInfoFile where a refusal is expected. Results land in session->state, and
 * ResolveInstallEntry and ReadGroupEntry overwrite the entry fields there on each call, so these
 * are checked before the next call. The rows of one table share a home folder and host_, so
 * messages pile up unless a loop clears them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage932.h"
#include "platform/qt/install_folders.h"
#include "platform/qt/registry_store.h"
#include "platform/qt/uninstall_entry.h"
#include "setup/setup_command.h"
#include "setup/setup_session.h"
#include "setup/setup_texts.h"
#include "setup_fixture.h"

namespace pelmoraw {
namespace {

using setup::SetupMode;

TEST(SetupCommandTest, NamesAndModes) {
    // With a dot past the first character, the last three characters give way to INF: install.exe
    // becomes install.INF, and a.b, just three long, becomes INF alone. Without a dot, or with
    // nothing but a leading one, .INF is appended.
    const struct {
        const char* program;
        const char* info;
    } names[] = {{"setup", "setup.INF"},
                 {"install.exe", "install.INF"},
                 {"SETUP.EXE", "SETUP.INF"},
                 {"a.b", "INF"},
                 {".setup", ".setup.INF"}};
    for (const auto& n : names) EXPECT_EQ(setup::InfoFileName(n.program), n.info) << n.program;

    // The slash before the letter is optional. For r the first letter decides in either case, so
    // /remove-anything is a request too; x has to be lower case and needs an absolute path, given
    // as the next argument or after a blank in the same one. Everything else in the table falls
    // back to Install.
    const struct {
        std::vector<std::string> args;
        SetupMode mode;
        const char* path;
    } commands[] = {
        {{}, SetupMode::Install, ""},
        {{""}, SetupMode::Install, ""},
        {{"/r"}, SetupMode::UninstallRequest, ""},
        {{"R"}, SetupMode::UninstallRequest, ""},
        {{"/remove-anything"}, SetupMode::UninstallRequest, ""},
        {{"x", "/opt/P/setup"}, SetupMode::Uninstall, "/opt/P/setup"},
        {{"/x", "/opt/P/setup"}, SetupMode::Uninstall, "/opt/P/setup"},
        {{"x /opt/P/setup"}, SetupMode::Uninstall, "/opt/P/setup"},
        {{"x"}, SetupMode::Install, ""},                    // no installation named
        {{"x", "relative/setup"}, SetupMode::Install, ""},  // nor with a relative path
        {{"X", "/opt/P/setup"}, SetupMode::Install, ""},
        {{"/s"}, SetupMode::Install, ""},
    };
    for (const auto& c : commands) {
        const setup::SetupCommand command = setup::ParseSetupCommand(c.args);
        const std::string line = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(command.mode, c.mode) << line;
        // Checked for Install rows as well: a relative path that was refused must not stay behind
        // in installedPath.
        EXPECT_EQ(command.installedPath, c.path) << line;
    }
}

TEST(InstallFoldersTest, UserAndSuperuserMappings) {
    const auto user = platform::InstallFoldersFor(false, "/home/u", "/home/u/.local/share",
                                                  "/home/u/.config", "/home/u/Desktop");
    EXPECT_EQ(user.programs, "/home/u/.local/opt/");
    // Base for a Folder value that starts with a separator; other Folder values go below programs.
    EXPECT_EQ(user.folderRoot, "/home/u/");
    EXPECT_EQ(user.windows, "/home/u/.local/share/");
    EXPECT_EQ(user.system, "/home/u/.local/lib/");
    EXPECT_EQ(user.startMenu, "/home/u/.local/share/applications/");
    EXPECT_EQ(user.desktop, "/home/u/Desktop/");
    EXPECT_EQ(user.startup, "/home/u/.config/autostart/");
    const auto root = platform::InstallFoldersFor(true, "/root", "/root/.local/share",
                                                  "/root/.config", "/root/Desktop");
    // For the superuser the programs and the folder root move to system-wide places, while the
    // start menu stays in the data folder passed in.
    EXPECT_EQ(root.programs, "/opt/");
    EXPECT_EQ(root.folderRoot, "/");
    EXPECT_EQ(root.startMenu, "/root/.local/share/applications/");
}

class SetupInfoTest : public testing::SetupTest {};

// A list is counted from 1 up to the first number that is missing or unusable. In the first row,
// files 1 and 2 count and 4 is lost behind the gap; group 1 counts, but 2 has no comma and so
// hides 3.
TEST_F(SetupInfoTest, ListsEndAtTheFirstGapAndTheDestinationIsProposed) {
    const struct {
        const char* name;
        std::string info;
        int files;
        int groups;
        // Decided by the first character of TSR: 1yes is resident, 01 is not.
        bool resident;
        std::string destination;  // below the home folder
        // The form the registry key is built from: no leading separator, and backslashes between
        // the parts, so /Tools/X and \Tools\X both give Tools\X.
        std::string folder;
    } cases[] = {
        {"gaps end lists",
         "[Install]\nTitle=T\nFolder=Prog\n1=a\n2=b\n4=d\n[Group]\n1=A,a\n2=no comma\n3=C,c\n", 2,
         1, false, ".local/opt/Prog/", "Prog"},
        {"empty entry ends the list", "[Install]\nTitle=T\nFolder=P\n1=a\n2=\n3=c\n", 1, 0, false,
         ".local/opt/P/", "P"},
        {"group without a name ends it", "[Install]\nTitle=T\nFolder=P\n[Group]\n1=,a\n", 0, 0,
         false, ".local/opt/P/", "P"},
        {"resident", "[Install]\nTitle=T\nFolder=P\nTSR=1yes\n", 0, 0, true, ".local/opt/P/", "P"},
        {"not resident", "[Install]\nTitle=T\nFolder=P\nTSR=01\n", 0, 0, false, ".local/opt/P/",
         "P"},
        {"leading backslash", "[Install]\nTitle=T\nFolder=\\Tools\\X\n", 0, 0, false, "Tools/X/",
         "Tools\\X"},
        {"leading slash", "[Install]\nTitle=T\nFolder=/Tools/X\n", 0, 0, false, "Tools/X/",
         "Tools\\X"},
        {"crlf and case", "[install]\r\ntitle=T\r\nFOLDER=P\r\n1=a\r\n", 1, 0, false,
         ".local/opt/P/", "P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSetupFolder(c.info);
        auto session = ReadSession();
        EXPECT_EQ(session->state.fileCount, c.files);
        EXPECT_EQ(session->state.groupCount, c.groups);
        EXPECT_EQ(session->state.resident, c.resident);
        EXPECT_EQ(session->state.destination, Home() + c.destination);
        EXPECT_EQ(session->state.folder, c.folder);
        // host_ is not cleared between rows, so a message from an earlier row would show here too.
        EXPECT_TRUE(host_.errors.empty());
    }
}

TEST_F(SetupInfoTest, ABrokenOrMissingFileIsReportedOnce) {
    // In turn: no title, no folder, an empty title, the right keys under the wrong section, and an
    // empty file.
    const char* const broken[] = {"[Install]\nFolder=P\n", "[Install]\nTitle=T\n",
                                  "[Install]\nTitle=\nFolder=P\n", "[Other]\nTitle=T\nFolder=P\n",
                                  ""};
    for (const char* info : broken) {
        WriteSetupFolder(info);
        host_.errors.clear();
        // ReadSession can't be used here, because it requires the reading to succeed.
        EXPECT_FALSE(NewSession()->ReadInfoFile()) << info;
        EXPECT_EQ(host_.errors, std::vector<std::string>{setup::texts::kBrokenInfoFile}) << info;
    }
    host_.errors.clear();
    auto missing = std::make_unique<setup::SetupSession>(host_, Folders());
    missing->SetProgramPath(Path("nowhere/setup"));
    EXPECT_FALSE(missing->ReadInfoFile());
    EXPECT_EQ(host_.errors.size(), 1u);
    // A pipe in its place is refused without waiting for a writer.
    std::filesystem::remove(SetupFolder() + "setup.INF");
    // Mode 0600 lets the owner open the pipe, so the refusal has to come from the kind of file and
    // not from missing permission.
    ASSERT_EQ(::mkfifo((SetupFolder() + "setup.INF").c_str(), 0600), 0);
    EXPECT_FALSE(NewSession()->ReadInfoFile());
    // Two, as the message for the missing file above was not cleared.
    EXPECT_EQ(host_.errors.size(), 2u);
}

TEST_F(SetupInfoTest, ValuesLongerThanTheirRoomAreRefusedNotCut) {
    // Room is counted in code page 932 bytes: a full-width character takes two.
    const auto repeat = [](const std::string& piece, int times) {
        // std::string(n, c) repeats a single char, but a full-width character is three bytes in
        // UTF-8.
        std::string s;
        for (int i = 0; i < times; ++i) s += piece;
        return s;
    };
    const std::string tooLong = " の値が長すぎます（半角";
    const std::string ends = "文字まで）。何も変更せずに終了します。";
    // Titles and folders have room for 99 bytes, entries for 259. Forty-nine full-width characters
    // and an x make 49 * 2 + 1 = 99 and fit, though they are 148 bytes in UTF-8; fifty make 100
    // and do not. The group entry counts whole, name and comma included: 2 + 258 = 260.
    const struct {
        const char* name;
        std::string lines;  // after "[Install]\n"
        std::string error;  // empty: accepted
    } cases[] = {
        {"title at its room", "Title=" + std::string(99, 't') + "\nFolder=P\n", ""},
        {"title past it", "Title=" + std::string(100, 't') + "\nFolder=P\n",
         "[Install] Title" + tooLong + "99" + ends},
        {"full-width title at its room", "Title=" + repeat("ア", 49) + "x\nFolder=P\n", ""},
        {"full-width title past it", "Title=" + repeat("ア", 50) + "\nFolder=P\n",
         "[Install] Title" + tooLong + "99" + ends},
        {"folder past it", "Title=T\nFolder=" + std::string(100, 'f') + "\n",
         "[Install] Folder" + tooLong + "99" + ends},
        {"entry at its room", "Title=T\nFolder=P\n1=" + std::string(259, 'a') + "\n", ""},
        {"entry cut by the reader", "Title=T\nFolder=P\n1=a\n2=" + std::string(6000, 'a') + "\n",
         "[Install] 2" + tooLong + "259" + ends},
        {"open file past it", "Title=T\nFolder=P\nOpen=" + std::string(260, 'o') + "\n",
         "[Install] Open" + tooLong + "259" + ends},
        {"group entry past it", "Title=T\nFolder=P\n[Group]\n1=n," + std::string(258, 'g') + "\n",
         "[Group] 1" + tooLong + "259" + ends},
        {"registry key past it",
         "Title=T\nFolder=P\n[Reg]\n1=HKEY_CURRENT_USER\\Software\\" + std::string(250, 'r') + "\n",
         "[Reg] 1" + tooLong + "259" + ends},
        // Only its first character counts, so no cut can change what it says.
        {"resident flag", "Title=T\nFolder=P\nTSR=1" + std::string(20, 'x') + "\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSetupFolder("[Install]\n" + c.lines);
        host_.errors.clear();
        // An empty error text doubles as the expectation that the file is accepted.
        EXPECT_EQ(NewSession()->ReadInfoFile(), c.error.empty());
        EXPECT_EQ(host_.errors,
                  c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    }
}

TEST_F(SetupInfoTest, CodePage932AndUtf8FilesGiveTheSameTexts) {
    const std::string utf8 = "[Install]\nTitle=ソルテア\nFolder=比較\n1=説明.txt\n";
    // Nothing tells the session which encoding it gets, so it has to find out from the bytes. In
    // code page 932 the second byte of ソ equals a backslash, which makes it a good probe for
    // reading bytes as characters.
    for (const std::string& info : {utf8, cp932::FromUtf8(utf8)}) {
        WriteSetupFolder(info);
        auto session = ReadSession();
        EXPECT_EQ(session->state.title, "ソルテア");
        EXPECT_EQ(session->state.destination, Home() + ".local/opt/比較/");
        session->ResolveInstallEntry(1);
        EXPECT_EQ(session->state.entryDestination, Home() + ".local/opt/比較/説明.txt");
    }
}

TEST_F(SetupInfoTest, EveryInstallEntryForm) {
    // An entry is a source and, after a comma, an optional destination; without one the source's
    // own path is used. The prefix w! or W! leads to the Windows folder, s! and x! to the system
    // folder. Entry 8 has a destination but no source and still counts as a file.
    WriteSetupFolder(
        "[Install]\nTitle=T\nFolder=P\n1=a.txt\n2=doc\\a.txt\n3=a.txt,b\\c.txt\n4=a.dll,w!a.dll\n"
        "5=a.dll,W!sub\\a.dll\n6=a.dll,s!a.dll\n7=a.dll,x!a.dll\n8=,old.dll\n");
    auto session = ReadSession();
    const std::string d = session->state.destination;
    const std::string w = Folders().windows;
    const std::string s = Folders().system;
    const struct {
        int index;
        const char* source;
        std::string destination;
        // Length of the base folder, so the part from here on is the path below it: sub/a.dll for
        // entry 5.
        size_t namePos;
        // What ResolveInstallEntry returns: false for the system folder, true otherwise, even for
        // index 9 past the end.
        bool notSystem;
    } cases[] = {
        {-1, "setup", d + "setup", d.size(), true},
        {0, "setup.INF", d + "setup.INF", d.size(), true},
        {1, "a.txt", d + "a.txt", d.size(), true},
        {2, "doc\\a.txt", d + "doc/a.txt", d.size(), true},
        {3, "a.txt", d + "b/c.txt", d.size(), true},
        {4, "a.dll", w + "a.dll", w.size(), true},
        {5, "a.dll", w + "sub/a.dll", w.size(), true},
        {6, "a.dll", s + "a.dll", s.size(), false},
        {7, "a.dll", s + "a.dll", s.size(), false},
        {8, "", d + "old.dll", d.size(), true},
        {9, "", "", 0, true},
    };
    EXPECT_EQ(session->state.fileCount, 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(session->ResolveInstallEntry(c.index), c.notSystem);
        EXPECT_EQ(session->state.entrySource, c.source);
        EXPECT_EQ(session->state.entryDestination, c.destination);
        EXPECT_EQ(session->state.entryNamePos, c.namePos);
    }
}

TEST_F(SetupInfoTest, GroupEntriesKeepTheirArguments) {
    WriteSetupFolder(
        "[Install]\nTitle=T\nFolder=P\n[Group]\n1=名前,bin\\tool\n2=n,bin\\tool,/x C:\\y\n");
    auto session = ReadSession();
    const std::string d = session->state.destination;
    session->ReadGroupEntry(1);
    EXPECT_EQ(session->state.entrySource, "名前");
    EXPECT_EQ(session->state.entryDestination, d + "bin/tool");
    session->ReadGroupEntry(2);
    // Separators are turned round in the path alone. What follows the second comma is passed on as
    // written, so C:\y keeps its backslash.
    EXPECT_EQ(session->state.entryDestination, d + "bin/tool,/x C:\\y");
    // Past the last entry the name must come back empty, not left over from entry 2.
    session->ReadGroupEntry(3);
    EXPECT_EQ(session->state.entrySource, "");
}

TEST_F(SetupInfoTest, AReinstallationProposesTheEarlierFolder) {
    using platform::RegistryRoot;
    // The folder of the program named in the command is proposed. Quotes are needed round a path
    // with a blank; a bare setup has no folder to offer, so \Tools\X keeps its default of Tools/X/
    // below the home folder.
    const struct {
        const char* command;
        std::string destination;  // empty: the default stays
    } cases[] = {
        {"\"/srv/my tools/P/setup\" /r", "/srv/my tools/P/"},
        {"/srv/P2/setup /r", "/srv/P2/"},
        {"/srv/P3/setup", "/srv/P3/"},
        {"setup /r", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        WriteSetupFolder("[Install]\nTitle=T\nFolder=\\Tools\\X\n");
        // Has to be stored before ReadSession, which works out the proposal. The key takes Folder
        // without its leading backslash, and each row overwrites the command of the row before.
        ASSERT_TRUE(platform::registry::SetString(RegistryRoot::LocalMachine,
                                                  platform::UninstallKey("Tools\\X"),
                                                  "UninstallString", c.command));
        auto session = ReadSession();
        EXPECT_EQ(session->state.destination,
                  c.destination.empty() ? Home() + "Tools/X/" : c.destination);
    }
}

}  // namespace
}  // namespace pelmoraw
