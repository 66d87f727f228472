/*
 * Installs small products into a private home with the real copy steps, uninstalls them, and
 * compares the files, shortcuts, registry keys and messages that are left. Install runs first,
 * since Uninstaller opens its session on the setup program that Install put in the destination and
 * reads the information file beside it. Answers go into host_ before UninstallProduct is called,
 * and questions and errors are read from it afterwards; a question beyond the scripted answers
 * fails the test, so a short script also limits how often the user may be asked.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/install_folders.h"
#include "platform/qt/registry_store.h"
#include "platform/qt/shell_file_type.h"
#include "platform/qt/uninstall_entry.h"
#include "setup/setup_host.h"
#include "setup/setup_session.h"
#include "setup/setup_texts.h"
#include "setup_fixture.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;
namespace texts = setup::texts;
using platform::RegistryRoot;
using setup::DeleteAnswer;
using Paths = std::vector<std::string>;

class UninstallTest : public testing::SetupTest {
  protected:
    // Installs into Home()/dest/ with a start-menu shortcut.
    void Install(const std::string& info, const Paths& sources) {
        WriteSetupFolder(info, sources);
        auto session = ReadSession();
        // Set after the reading, which fills in its own proposal for the destination.
        session->state.destination = Destination();
        // The bound ends the loop if the copy never reports that it has finished, instead of
        // hanging the test.
        for (int guard = 0; !session->CopyFinished() && guard < 1000; ++guard)
            session->RunCopyStep();
        // Errors gather in host_ for the whole test, so there must be none from before this call
        // either.
        ASSERT_TRUE(host_.errors.empty());
    }
    // The uninstaller's session, as mode "x" starts it.
    std::unique_ptr<setup::SetupSession> Uninstaller() {
        auto session = ReadSession(Destination() + "setup");
        // An uninstall works on the folder its setup program stands in, not on the one the
        // information file would propose.
        session->state.destination = session->state.setupFolder;
        return session;
    }
    // Not the default .local/opt/P/, so code that fell back on the default would miss the files.
    [[nodiscard]] std::string Destination() const { return Home() + "dest/"; }
    [[nodiscard]] std::string Question(const std::string& name) const {
        return Destination() + name + texts::kMayDelete;
    }
    [[nodiscard]] bool Registered() const {
        // The key is named after Folder, P, and not after the title T. Information files in these
        // tests keep Folder=P for this check to mean anything.
        return platform::registry::KeyExists(RegistryRoot::LocalMachine,
                                             platform::UninstallKey("P"));
    }

    // Title and Folder differ on purpose of the checks: T.desktop is the shortcut, while P names
    // the registry key and the uninstall entry.
    static constexpr const char* kInfo = "[Install]\nTitle=T\nFolder=P\n1=prog\n2=b.txt\n";
};

TEST_F(UninstallTest, AUsersFileIsAskedAboutOnceAndKept) {
    Install(kInfo, {"prog", "b.txt"});
    Write(Destination() + "mine.txt", "mine");
    ASSERT_TRUE(Registered());
    host_.deletes = {DeleteAnswer::No};
    // False because the kept file keeps its folder alive. The registration, the shortcut and the
    // uninstall entry go all the same.
    EXPECT_FALSE(Uninstaller()->UninstallProduct());
    EXPECT_EQ(host_.questions, Paths{Question("mine.txt")});
    EXPECT_EQ(host_.errors, Paths{Home() + "dest" + texts::kFolderNotRemoved});
    EXPECT_EQ(Tree(Destination()), Paths{"mine.txt"});
    EXPECT_FALSE(Registered());
    EXPECT_FALSE(Exists(Folders().startMenu + "T.desktop"));
    EXPECT_FALSE(Exists(platform::UninstallEntryPath(Folders().startMenu, "P")));
}

TEST_F(UninstallTest, HelpIndexFilesGoWithoutAQuestion) {
    Install(kInfo, {"prog", "b.txt"});
    // The extension matches in either case, so HELP.GID and x.gid go unasked, but a.b.gid with its
    // additional dot is treated like a user's file.
    for (const char* name : {"HELP.GID", "x.gid", "a.b.gid"}) Write(Destination() + name, "i");
    host_.deletes = {DeleteAnswer::Yes};
    EXPECT_TRUE(Uninstaller()->UninstallProduct());
    EXPECT_EQ(host_.questions, Paths{Question("a.b.gid")});  // only a name ending in .gid
    EXPECT_FALSE(Exists(Destination()));
    EXPECT_TRUE(host_.errors.empty());
}

TEST_F(UninstallTest, DeleteAllAppliesToEveryLaterFileAlsoInSubfolders) {
    Install(kInfo, {"prog", "b.txt"});
    for (const char* name : {"a.txt", "sub/b.txt", "sub/deeper/c.txt", "z.txt"})
        Write(Destination() + name, "user's");
    host_.deletes = {DeleteAnswer::All};
    EXPECT_TRUE(Uninstaller()->UninstallProduct());
    // Naming a.txt also fixes the order: the walk has to reach it before sub/ and z.txt, which the
    // one answer then covers.
    EXPECT_EQ(host_.questions, Paths{Question("a.txt")});
    EXPECT_FALSE(Exists(Destination()));
}

TEST_F(UninstallTest, CancelStopsTheFolderButTheEntryAndShortcutsGo) {
    Install(kInfo, {"prog", "b.txt"});
    Write(Destination() + "a.txt", "a");
    Write(Destination() + "c.txt", "c");
    // The one answer is used up on a.txt, so asking about c.txt as well would fail the test.
    host_.deletes = {DeleteAnswer::Cancel};
    EXPECT_FALSE(Uninstaller()->UninstallProduct());
    EXPECT_EQ(Tree(Destination()), (Paths{"a.txt", "c.txt"}));
    // Unlike a No, which ends in the message that the folder was not removed, a Cancel leaves the
    // folder without a word.
    EXPECT_TRUE(host_.errors.empty());
    EXPECT_FALSE(Registered());
    EXPECT_FALSE(Exists(Folders().startMenu + "T.desktop"));
}

TEST_F(UninstallTest, ALinkOutOfTheFolderIsRemovedNotFollowed) {
    Install(kInfo, {"prog", "b.txt"});
    Write(Path("outside/keep.txt"), "keep");
    fs::create_directory_symlink(Path("outside"), Destination() + "dirlink");
    fs::create_symlink(Path("outside/keep.txt"), Destination() + "filelink");
    host_.deletes = {DeleteAnswer::All};
    EXPECT_TRUE(Uninstaller()->UninstallProduct());
    // The link to a folder is asked about as a single item. Following it would have put
    // outside/keep.txt in question, and All would then have deleted that file.
    EXPECT_EQ(host_.questions, Paths{Question("dirlink")});
    EXPECT_FALSE(Exists(Destination()));
    EXPECT_EQ(Read(Path("outside/keep.txt")), "keep");
}

TEST_F(UninstallTest, TheRunningProductStopsTheUninstallAtItsFirstFile) {
    Install(kInfo, {"prog", "b.txt"});
    // Has to live until UninstallProduct returns: the file is in use just as long as this object
    // exists.
    const testing::RunningProgram running(Destination() + "prog");
    ASSERT_TRUE(running.Running());
    EXPECT_FALSE(Uninstaller()->UninstallProduct());
    // Two messages: the file could not be deleted, and, as it is the product's first file, the
    // user should end T and try again.
    EXPECT_EQ(host_.errors, (Paths{Destination() + "prog" + texts::kDeleteSkipped,
                                   Destination() + "prog" + texts::kFirstFileFailed + "T" +
                                       texts::kEndAndRetry}));
    // b.txt is entry 2 and already gone, so the entries are worked through from the last to the
    // first. Stopping at entry 1 spares setup and setup.INF, which a second try needs.
    EXPECT_EQ(Tree(Destination()), (Paths{"prog", "setup", "setup.INF"}));
    // The registration and the shortcut stay too, so the product can still be started and
    // uninstalled later.
    EXPECT_TRUE(Registered());
    EXPECT_TRUE(Exists(Folders().startMenu + "T.desktop"));
}

TEST_F(UninstallTest, SystemDirectoryFilesStayAndWindowsDirectoryFilesGo) {
    Install("[Install]\nTitle=T\nFolder=P\n1=prog\n2=a.dll,w!a.dll\n3=s.dll,s!s.dll\n",
            {"prog", "a.dll", "s.dll"});
    // Without this, the check after the uninstall would also pass if the file had never been
    // installed.
    ASSERT_TRUE(Exists(Folders().windows + "a.dll"));
    // Leaving a file in the system folder does not count as a failure.
    EXPECT_TRUE(Uninstaller()->UninstallProduct());
    EXPECT_FALSE(Exists(Folders().windows + "a.dll"));
    EXPECT_EQ(Read(Folders().system + "s.dll"), "contents of s.dll\n");
}

TEST_F(UninstallTest, RegKeysAreRemovedWithTheirSubkeys) {
    using platform::registry::KeyExists;
    using platform::registry::SetString;
    // Entry 2 spells its root in lower case and is refused with a message, yet 3 and 4 are still
    // carried out. There is no entry 5, so the list ends there and 6 is not reached.
    Install(
        "[Install]\nTitle=T\nFolder=P\n1=prog\n[Reg]\n1=HKEY_LOCAL_MACHINE\\Software\\X\n"
        "2=hkey_current_user\\Software\\Y\n3=HKEY_CURRENT_USER\\Software\\Ovandel\\ソルテア\n"
        "4=HKEY_CLASSES_ROOT\\T.Doc\n6=HKEY_CURRENT_USER\\Software\\Z\n",
        {"prog"});
    // Values at the top, in a nested key, in the key between and in a sibling, so removing X has
    // to take a whole tree and not a single branch.
    ASSERT_TRUE(SetString(RegistryRoot::LocalMachine, "Software\\X", "top", "1"));
    ASSERT_TRUE(SetString(RegistryRoot::LocalMachine, "Software\\X\\App\\Sub\\Deep", "v", "2"));
    ASSERT_TRUE(SetString(RegistryRoot::LocalMachine, "Software\\X\\App", "w", "3"));
    ASSERT_TRUE(SetString(RegistryRoot::LocalMachine, "Software\\X\\Other", "z", "4"));
    ASSERT_TRUE(SetString(RegistryRoot::CurrentUser, "Software\\Y\\App", "k", "5"));
    ASSERT_TRUE(SetString(RegistryRoot::CurrentUser, "Software\\Z\\App", "k", "6"));
    {
        // The program's profile as the program writes it, beside another
        // product of the same maker.
        QSettings profile(QSettings::IniFormat, QSettings::UserScope, "Ovandel",
                          QString::fromUtf8("ソルテア"));
        // QSettings may hold changes back until it is destroyed; the end of this block puts both
        // profiles on disk before the uninstall looks for them.
        profile.setValue("View/Wheel", 1);
        profile.setValue("Recent File List/File1", "/home/u/a.cmp");
        QSettings other(QSettings::IniFormat, QSettings::UserScope, "Ovandel", "Other");
        other.setValue("Setting/k", 1);
    }
    // Gives entry 4 a real key to remove; the check on T.Doc below makes sure that it is there
    // beforehand.
    platform::ShellFileType type;
    type.Extension = ".cmp";
    type.TypeId = "T.Doc";
    type.Executable = QString::fromStdString(Destination() + "prog");
    ASSERT_TRUE(platform::RegisterShellFileTypes(type).Ok);
    ASSERT_TRUE(KeyExists(RegistryRoot::ClassesRoot, "T.Doc"));

    EXPECT_TRUE(Uninstaller()->UninstallProduct());
    EXPECT_EQ(host_.errors, Paths{texts::kBadRegSection});
    EXPECT_FALSE(KeyExists(RegistryRoot::LocalMachine, "Software\\X"));
    EXPECT_TRUE(KeyExists(RegistryRoot::CurrentUser, "Software\\Y\\App"));
    EXPECT_TRUE(KeyExists(RegistryRoot::CurrentUser, "Software\\Z\\App"));  // after the gap
    EXPECT_FALSE(KeyExists(RegistryRoot::CurrentUser, "Software\\Ovandel\\ソルテア"));
    EXPECT_TRUE(KeyExists(RegistryRoot::CurrentUser, "Software\\Ovandel\\Other"));
    EXPECT_FALSE(KeyExists(RegistryRoot::ClassesRoot, "T.Doc"));
    // Keys of the current user are files here: Software\Y\App is Y/App.ini. The folder Ovandel/
    // stays because Other.ini is still in it.
    EXPECT_EQ(Tree(Home() + ".config"),
              (Paths{"Ovandel/", "Ovandel/Other.ini", "Y/", "Y/App.ini", "Z/", "Z/App.ini"}));
}

TEST_F(UninstallTest, OnlyWhatTheInstallMadeIsDeletedWithoutAQuestion) {
    const std::string w = Folders().windows;
    const std::string d = Destination();
    const std::string info = "[Install]\nTitle=T\nFolder=P\n1=prog\n2=b.txt\n3=a.dll,w!a.dll\n";
    // A file that was there before the install is the user's: in the Windows folder it stays
    // silently, in the destination it is asked about. A second install finds the first one's files
    // in place and must not take them for the user's. Without a record the two can't be told
    // apart, so a.dll is deleted even where the user had one.
    const struct {
        const char* name;
        Paths before;  // the user's files there before the install
        int installs;
        bool forgetRecord;  // the first installation was made before files were kept
        Paths questions;
        Paths left;  // of d + "b.txt", w + "a.dll" and d + "c.txt"
    } cases[] = {
        {"everything made by the install", {}, 1, false, {}, {}},
        {"a user's file in the Windows folder stays", {w + "a.dll"}, 1, false, {}, {w + "a.dll"}},
        {"a user's file in the destination is asked about",
         {d + "b.txt"},
         1,
         false,
         {Question("b.txt")},
         {d + "b.txt"}},
        {"a reinstall keeps the first install's files", {}, 2, false, {}, {}},
        {"an installation without a record", {w + "a.dll"}, 1, true, {}, {}},
        {"a reinstall over one without a record", {}, 2, true, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Install requires an empty error list, and the questions are compared for this row alone.
        host_ = testing::ScriptedHost();
        for (const std::string& path : c.before) Write(path, "the user's");
        for (int i = 0; i < c.installs; ++i) {
            // A later version brings a file more.
            Install(i == 0 ? info : info + "4=c.txt\n", {"prog", "b.txt", "a.dll", "c.txt"});
            if (c.forgetRecord && i == 0) {
                // Drops just the list of files and leaves the rest of the registration. It is done
                // after the first install, so a second one starts without a record.
                ASSERT_TRUE(platform::registry::DeleteKey(RegistryRoot::LocalMachine,
                                                          platform::UninstallKey("P") + "\\Files"));
            }
        }
        // Used in the row that asks; in the others it stays in the script, and the comparison of
        // questions shows that nothing was asked.
        host_.deletes = {DeleteAnswer::No};
        // The result is not compared, as it depends on the row: a kept b.txt keeps its folder and
        // makes it false.
        Uninstaller()->UninstallProduct();
        EXPECT_EQ(host_.questions, c.questions);
        Paths left;
        // This order is also the order in which the rows list their files.
        for (const std::string& path : {d + "b.txt", w + "a.dll", d + "c.txt"})
            if (Exists(path)) left.push_back(path);
        EXPECT_EQ(left, c.left);
        EXPECT_FALSE(Registered());
        EXPECT_FALSE(Exists(d + "prog"));
        // Whatever this row left would count as the user's own file in the next one.
        fs::remove_all(d);
        fs::remove(w + "a.dll");
    }
}

TEST_F(UninstallTest, AProgramGroupThatIsALinkIsNeitherFilledNorEmptied) {
    Write(Path("outside/keep.desktop"), "keep");
    fs::create_directories(Folders().startMenu);
    fs::create_directory_symlink(Path("outside"), Folders().startMenu + "T");
    Install("[Install]\nTitle=T\nFolder=P\n1=prog\n[Group]\n1=本体,prog\n", {"prog"});
    // Checked before the uninstall as well; otherwise a shortcut written through the link and
    // removed again would go unnoticed.
    EXPECT_EQ(Tree(Path("outside")), Paths{"keep.desktop"});
    EXPECT_TRUE(Uninstaller()->UninstallProduct());
    EXPECT_EQ(Tree(Path("outside")), Paths{"keep.desktop"});
    // The link itself is not the product's either and has to survive.
    EXPECT_TRUE(fs::is_symlink(Folders().startMenu + "T"));
}

TEST_F(UninstallTest, TheMenuCacheGoesWithTheLastMenuEntry) {
    const std::string apps = Folders().startMenu;
    // The cache is dropped when no menu entry is left to describe. With mine.desktop present both
    // files stay, as the cache may still serve that entry.
    for (const bool usersOwnEntry : {false, true}) {
        SCOPED_TRACE(usersOwnEntry);
        Install("[Install]\nTitle=T\nFolder=P\n1=prog\n[Reg]\n1=HKEY_CLASSES_ROOT\\T.Doc\n",
                {"prog"});
        platform::ShellFileType type;
        type.Extension = ".cmp";
        type.TypeId = "T.Doc";
        type.Executable = QString::fromStdString(Destination() + "prog");
        ASSERT_TRUE(platform::RegisterShellFileTypes(type).Ok);
        // What the desktop's cache tool makes of the folder.
        Write(apps + "mimeinfo.cache", "[MIME Cache]\napplication/x-t.doc=T.Doc.desktop;\n");
        if (usersOwnEntry) Write(apps + "mine.desktop", "[Desktop Entry]\n");

        EXPECT_TRUE(Uninstaller()->UninstallProduct());
        EXPECT_EQ(Tree(apps), usersOwnEntry ? (Paths{"mimeinfo.cache", "mine.desktop"}) : Paths{});
        // Tree gives nothing for an empty folder, so this tells whether the folder itself was
        // removed.
        EXPECT_EQ(Exists(apps), usersOwnEntry);
        fs::remove_all(apps);
    }
}

TEST_F(UninstallTest, TheRequestCopiesTheProgramAndStartsTheCopy) {
    Install("[Install]\nTitle=T\nFolder=P\nTSR=1\n1=prog\n", {"prog"});
    const std::string own = Destination() + "setup";
    const std::string copy = Folders().system + "setup";
    // A No must leave no copy and start nothing. After a Yes the copy, which stands outside the
    // folder to be removed, is started in the system folder with x and the path of the installed
    // program; if the start fails, one error is shown and the copy stays.
    const struct {
        bool ok;
        bool starts;
        Paths started;
        Paths errors;
    } cases[] = {
        {false, true, {}, {}},
        {true, true, {copy + " x " + own + " @" + Folders().system}, {}},
        {true, false, {copy + " x " + own + " @" + Folders().system}, {texts::kUninstallerFailed}},
    };
    for (const auto& c : cases) {
        host_ = testing::ScriptedHost();
        host_.yesNo = {c.ok};
        host_.startSucceeds = c.starts;
        auto session = NewSession();
        // Points the session at the installed program, so the information file beside that one is
        // read and not the one in the setup folder.
        session->SetProgramPath(own);
        ASSERT_TRUE(session->ReadInfoFile());
        session->RequestUninstall();
        // The sentence about ending the resident program first is there because of TSR=1.
        EXPECT_EQ(host_.questions,
                  Paths{std::string("T|T") + texts::kWillBeRemoved + texts::kEndResidentFirst});
        EXPECT_EQ(host_.started, c.started);
        EXPECT_EQ(host_.errors, c.errors);
        EXPECT_EQ(Exists(copy), c.ok);
        // A request by itself deletes nothing of the product, which is why one Install serves all
        // three rows.
        EXPECT_TRUE(Exists(own));
        // Otherwise the copy of one row could satisfy the check of the next; after a No there is
        // nothing to remove, which is no error.
        fs::remove(copy);
    }
}

}  // namespace
}  // namespace pelmoraw
