// An information file never makes setup write or delete outside the folders
// it installs into: what would leave them is refused before anything is
// touched, and a folder beside the home stays byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/registry_store.h"
#include "platform/qt/uninstall_entry.h"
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
using Snapshot = std::map<std::string, std::string>;

// Gives each test a folder beside the home with known files and a snapshot of it. Tests compare
// VictimNow() with that snapshot after each attempt, so a file that is added, changed or deleted
// there shows up, whatever the session reports.
class ContainmentTest : public testing::SetupTest {
  protected:
    // The victim's readme.txt has the same name as the source file the tests install, so both an
    // overwrite and a deletion through a wrong path would be seen.
    ContainmentTest() {
        Write(Victim() + "victim.txt", "the victim's own file\n");
        Write(Victim() + "readme.txt", "the victim's readme\n");
        Write(Victim() + "sub/keep.txt", "keep\n");
        victimBefore_ = Take(Victim());
    }

    // The folder beside the home that nothing may reach.
    [[nodiscard]] std::string Victim() const { return Path("victim") + "/"; }
    [[nodiscard]] std::string Destination() const { return Home() + "dest/"; }
    [[nodiscard]] Snapshot VictimNow() const { return Take(Victim()); }

    // Every entry under root with its bytes (a link with its target; links
    // are not walked into).
    static Snapshot Take(const std::string& root) {
        // Folders get a trailing slash and an empty text, so an empty file sub and a folder sub/
        // stay different entries.
        Snapshot shot;
        std::error_code ec;
        // With an error code the iterator becomes the end iterator on failure, so a root that
        // doesn't exist gives an empty snapshot instead of an exception.
        for (auto it = fs::recursive_directory_iterator(root, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const std::string rel = it->path().lexically_relative(root).string();
            // Links are tested first because is_directory() follows them: a link to a folder would
            // otherwise be recorded as a plain folder and its target lost.
            if (it->is_symlink())
                shot[rel] = "-> " + fs::read_symlink(it->path()).string();
            else if (it->is_directory())
                shot[rel + "/"] = "";
            else
                shot[rel] = Read(it->path().string());
        }
        return shot;
    }

    static void RunAllSteps(setup::SetupSession& session) {
        // The limit of 1000 calls makes a session that never finishes fail at the check below
        // rather than hang the test.
        for (int guard = 0; !session.CopyFinished() && guard < 1000; ++guard) session.RunCopyStep();
        EXPECT_TRUE(session.CopyFinished());
    }

    // What the program ends with when it reads such a file.
    static std::string Refusal(const std::string& shown, const char* why) {
        // The closing part says that nothing was changed. It belongs to refusals made before work
        // starts; the destination page and the copying report the entry and the reason without it.
        return shown + why + texts::kNothingChanged;
    }

    Snapshot victimBefore_;
};

TEST_F(ContainmentTest, PathsThatLeaveTheirFoldersAreRefusedWhenTheFileIsRead) {
    const std::string victim = Victim();
    // An entry reads source,destination. An empty source means a deletion, and w! or s! puts the
    // destination under the Windows or system folder. Slashes and backslashes both separate
    // folders. From dest/ inside the home, ../../victim climbs past dest and the home and arrives
    // at the victim; doc/../../../victim needs one more step up because doc went one down.
    const struct {
        const char* name;
        std::string info;  // after "[Install]\n"
        std::string error;
    } cases[] = {
        {"a destination above the folder",
         "Title=T\nFolder=P\n1=readme.txt,../../victim/evil.txt\n",
         Refusal("[Install] 1=readme.txt,../../victim/evil.txt", texts::kPointsOutside)},
        {"a deletion above the folder", "Title=T\nFolder=P\n1=,..\\..\\victim\\victim.txt\n",
         Refusal("[Install] 1=,..\\..\\victim\\victim.txt", texts::kPointsOutside)},
        {"above the Windows folder",
         "Title=T\nFolder=P\n1=readme.txt\n2=readme.txt,w!../../../victim/evil_w.txt\n",
         Refusal("[Install] 2=readme.txt,w!../../../victim/evil_w.txt", texts::kPointsOutside)},
        {"above the system folder", "Title=T\nFolder=P\n1=readme.txt,s!..\\..\\..\\victim\\s.txt\n",
         Refusal("[Install] 1=readme.txt,s!..\\..\\..\\victim\\s.txt", texts::kPointsOutside)},
        {"a climb inside a longer name",
         "Title=T\nFolder=P\n1=readme.txt\n2=readme.txt,doc/../../../victim/x.txt\n",
         Refusal("[Install] 2=readme.txt,doc/../../../victim/x.txt", texts::kPointsOutside)},
        {"a source above the setup folder", "Title=T\nFolder=P\n1=../victim/victim.txt,v.txt\n",
         Refusal("[Install] 1=../victim/victim.txt,v.txt", texts::kSourceOutside)},
        {"an absolute source", "Title=T\nFolder=P\n1=" + victim + "victim.txt,v.txt\n",
         Refusal("[Install] 1=" + victim + "victim.txt,v.txt", texts::kSourceOutside)},
        {"a source with backslashes", "Title=T\nFolder=P\n1=\\tmp\\x,v.txt\n",
         Refusal("[Install] 1=\\tmp\\x,v.txt", texts::kSourceOutside)},
        {"a folder above the programs folder", "Title=T\nFolder=..\\..\\..\\victim\n",
         Refusal("[Install] Folder=..\\..\\..\\victim", texts::kPointsOutside)},
        {"a folder with no name", "Title=T\nFolder=\\\n",
         Refusal("[Install] Folder=\\", texts::kPointsOutside)},
        {"a title that names a folder", "Title=../../../../victim/T\nFolder=P\n1=readme.txt\n",
         Refusal("[Install] Title=../../../../victim/T", texts::kNotAName)},
        {"a title that is ..", "Title=..\nFolder=P\n1=readme.txt\n",
         Refusal("[Install] Title=..", texts::kNotAName)},
        {"a shortcut name that names a folder",
         "Title=T\nFolder=P\n1=readme.txt\n[Group]\n1=..\\..\\..\\..\\victim\\x,readme.txt\n",
         Refusal("[Group] 1=..\\..\\..\\..\\victim\\x,readme.txt", texts::kNotAName)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host drops the messages and answers of the previous row.
        host_ = testing::ScriptedHost();
        // The host would agree to deletions, so a file that survives was kept by the refusal and
        // not by a user's no.
        host_.deletes = {DeleteAnswer::All, DeleteAnswer::All};
        const std::string info = "[Install]\n" + c.info;
        WriteSetupFolder(info, {"readme.txt"});
        const Snapshot homeBefore = Take(Home());

        // Installing stops at once.
        auto session = NewSession();
        const bool read = session->ReadInfoFile();
        // Goes on after a failure on purpose: if the file was accepted, the install is carried
        // out, and the comparisons below show what it touched.
        EXPECT_FALSE(read);
        if (read && session->ValidateDestination(Destination()) != setup::NextPage::Stay) {
            session->state.startMenu = true;
            RunAllSteps(*session);
        }
        EXPECT_EQ(host_.errors, Paths{c.error});
        EXPECT_EQ(VictimNow(), victimBefore_);
        EXPECT_EQ(Take(Home()), homeBefore);

        // So does uninstalling an installation whose information file says so.
        Write(Destination() + "setup", "#!/bin/sh\n");
        // The information file now lies beside the installed program, where a session started from
        // that program reads it.
        Write(Destination() + "setup.INF", info);
        Write(Destination() + "readme.txt", "installed\n");
        // Taken after the files above are written, so it describes the state that a refused
        // uninstall must leave.
        const Snapshot installed = Take(Home());
        host_.errors.clear();
        auto uninstaller = NewSession(Destination() + "setup");
        const bool readInstalled = uninstaller->ReadInfoFile();
        EXPECT_FALSE(readInstalled);
        if (readInstalled) {
            // An uninstall works on the folder the program itself was started from.
            uninstaller->state.destination = uninstaller->state.setupFolder;
            uninstaller->UninstallProduct();
        }
        EXPECT_EQ(host_.errors, Paths{c.error});
        EXPECT_EQ(VictimNow(), victimBefore_);
        EXPECT_EQ(Take(Home()), installed);
        // The next row starts without a destination, so an install that creates one changes the
        // home's snapshot.
        fs::remove_all(Destination());
    }
}

TEST_F(ContainmentTest, LinksInExistingFoldersAreFollowedBeforeAnythingIsTouched) {
    const std::string d = Destination();
    const std::string w = Folders().windows;
    // The entries themselves look harmless; what matters is where a link on the disk leads. In the
    // third row the link is dest/a/b, so its target counts from dest/a: three steps up lead to
    // dest, the home and the folder above it, where victim lies. The last row links to a folder
    // inside the destination and must still be accepted.
    const struct {
        const char* name;
        std::string link;    // made before the install, pointing at target
        std::string target;  // relative targets are kept as written
        std::string entry;   // "[Install]" key 1
        bool refused;
    } cases[] = {
        {"a folder linked out of the destination", d + "docs", Victim(), "readme.txt,docs/evil.txt",
         true},
        {"a deletion through it", d + "docs", Victim(), ",docs\\victim.txt", true},
        {"a relative link deeper down", d + "a/b", "../../../victim", "readme.txt,a\\b\\evil.txt",
         true},
        {"a link in the Windows folder", w + "lnk", Victim(), "readme.txt,w!lnk/evil.txt", true},
        {"a link that stays inside", d + "docs", d + "real", "readme.txt,docs/inside.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_ = testing::ScriptedHost();
        // Removes a link as a link and doesn't enter its target, so clearing the destination can't
        // empty the victim.
        fs::remove_all(d);
        fs::create_directories(d + "real");
        // A link such as a/b needs its parent folder, which the clearing above has removed.
        fs::create_directories(fs::path(c.link).parent_path());
        fs::remove(c.link);
        fs::create_directory_symlink(c.target, c.link);
        WriteSetupFolder("[Install]\nTitle=T\nFolder=P\n1=" + c.entry + "\n", {"readme.txt"});
        const Snapshot before = Take(d);
        const std::string refusal = "[Install] 1=" + c.entry + texts::kPointsOutside;

        // The destination page keeps the user there.
        auto session = ReadSession();
        const setup::NextPage next = session->ValidateDestination(d);
        EXPECT_EQ(next == setup::NextPage::Stay, c.refused);
        EXPECT_EQ(host_.errors, c.refused ? Paths{refusal} : Paths{});

        // A link that appears after the page was left stops the copying
        // before its first file.
        host_.errors.clear();
        // Sets the destination directly, as if the page had accepted it, so the copying has to
        // find the link by itself.
        session->state.destination = d;
        RunAllSteps(*session);
        EXPECT_EQ(VictimNow(), victimBefore_);
        EXPECT_EQ(session->state.failed, c.refused);
        if (c.refused) {
            EXPECT_EQ(host_.errors, Paths{refusal});
            // Not even the setup program or its information file may have been copied, so the
            // check has to come before the first step that writes.
            EXPECT_EQ(Take(d), before);
            EXPECT_FALSE(platform::registry::KeyExists(RegistryRoot::LocalMachine,
                                                       platform::UninstallKey("P")));
            // Copying the one entry on its own is refused too.
            session->ResolveInstallEntry(1);
            // The check is made for the single entry as well, so it doesn't depend on the look at
            // the whole list that RunAllSteps() begins with.
            EXPECT_FALSE(session->CopyInstallEntry());
        } else {
            EXPECT_EQ(Read(d + "real/inside.txt"), "contents of readme.txt\n");
        }
        // The link in the Windows folder lies outside the destination and isn't reached when the
        // next row clears that.
        fs::remove(c.link);
    }
}

TEST_F(ContainmentTest, AnUninstallNeverDeletesThroughALinkMadeAfterTheInstall) {
    WriteSetupFolder("[Install]\nTitle=T\nFolder=P\n1=readme.txt\n2=readme.txt,docs/readme.txt\n",
                     {"readme.txt"});
    auto session = ReadSession();
    session->state.destination = Destination();
    RunAllSteps(*session);
    ASSERT_TRUE(host_.errors.empty());
    // Swaps the installed docs folder for a link to the victim, which has a readme.txt of its own.
    // Deleting docs/readme.txt would now remove that file.
    fs::remove_all(Destination() + "docs");
    fs::create_directory_symlink(Victim(), Destination() + "docs");
    const Snapshot installed = Take(Home());

    host_.deletes = {DeleteAnswer::All};
    auto uninstaller = ReadSession(Destination() + "setup");
    uninstaller->state.destination = uninstaller->state.setupFolder;
    EXPECT_FALSE(uninstaller->UninstallProduct());
    EXPECT_EQ(host_.errors,
              Paths{Refusal("[Install] 2=readme.txt,docs/readme.txt", texts::kPointsOutside)});
    EXPECT_EQ(VictimNow(), victimBefore_);
    // Entry 1 is harmless and comes first, yet its file must remain too: the whole list is checked
    // before the first deletion.
    EXPECT_EQ(Take(Home()), installed);
}

}  // namespace
}  // namespace pelmoraw
