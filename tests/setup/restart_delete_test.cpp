/*
 * Tests how the copied setup program gets rid of itself after an uninstall. The session first
 * tries its deletion function; if that refuses, it adds a NUL=path line to the [Rename] section of
 * a restart file, which a later start carries out. Most tests here force the second way by
 * replacing the function, then compare the file byte by byte. The last one also runs the
 * processing step and checks the files it deletes and moves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/install_folders.h"
#include "platform/restart_rename.h"
#include "setup/setup_session.h"
#include "setup_fixture.h"

namespace pelmoraw {
namespace {

class RestartDeleteTest : public testing::SetupTest {
  protected:
    void SetUp() override { WriteSetupFolder("[Install]\nTitle=T\nFolder=P\n"); }
    // A session whose delayed deletion is refused, as on a system without it.
    std::unique_ptr<setup::SetupSession> WithoutDelayedDeletion() {
        auto session = ReadSession();
        // Refusing each request is enough to send the session to the restart file.
        session->deleteAtRestart = [](const std::string&) { return false; };
        return session;
    }
};

TEST_F(RestartDeleteTest, TheRunningCopyIsDeletedAtOnceWhereThatIsAllowed) {
    const std::string copy = Folders().system + "setup";
    Write(copy, "program");
    auto session = ReadSession();
    session->ScheduleDeleteAtRestart(copy);
    EXPECT_FALSE(Exists(copy));
    EXPECT_FALSE(Exists(Folders().system));  // the folder made for it goes when empty
    // A successful deletion must not leave a request behind as well.
    EXPECT_FALSE(Exists(session->RestartRenameFile()));
}

// The section is found whatever its case, moved to the end under the name [Rename] and extended by
// one line. Its old entries keep their order, the other sections stay as they were, and the end
// mark 0x1A is dropped. In the second case the unfinished line k=v first gets its line end, so the
// new header starts on a line of its own.
TEST_F(RestartDeleteTest, TheFallbackKeepsTheRenameSectionsEntries) {
    auto session = WithoutDelayedDeletion();
    const std::string file = session->RestartRenameFile();
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"existing section, end mark overwritten",
         "[Other]\r\nk=v\r\n[rename]\r\nNUL=/old1\r\n/new=/old\r\nNUL=/"
         "old2\r\n[Last]\r\nx=1\r\n\x1A",
         "[Other]\r\nk=v\r\n[Last]\r\nx=1\r\n[Rename]\r\nNUL=/old1\r\n/new=/old\r\nNUL=/old2\r\n"
         "NUL=/copy/setup\r\n"},
        {"no section", "[Other]\r\nk=v", "[Other]\r\nk=v\r\n[Rename]\r\nNUL=/copy/setup\r\n"},
        {"empty file", "", "[Rename]\r\nNUL=/copy/setup\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(file, c.before);
        session->ScheduleDeleteAtRestart("/copy/setup");
        EXPECT_EQ(Read(file), c.after);
    }
    std::filesystem::remove(file);
    session->ScheduleDeleteAtRestart("/copy/setup");
    EXPECT_EQ(Read(file), "[Rename]\r\nNUL=/copy/setup\r\n");  // made when missing
}

TEST_F(RestartDeleteTest, AnOverfullSectionIsLeftAlone) {
    auto session = WithoutDelayedDeletion();
    std::string before = "[Rename]\r\n";
    // Makes a section of about 36,900 bytes: 32 characters, the number and a line end, a thousand
    // times. With no room for another entry the file must stay unchanged rather than be cut.
    for (int i = 0; i < 1000; ++i)
        before += "NUL=/a/long/path/of/file/number/" + std::to_string(i) + "\r\n";
    Write(session->RestartRenameFile(), before);
    session->ScheduleDeleteAtRestart("/copy/setup");
    EXPECT_EQ(Read(session->RestartRenameFile()), before);
}

TEST_F(RestartDeleteTest, TheNextStartCarriesTheSectionOut) {
    auto session = WithoutDelayedDeletion();
    const std::string file = session->RestartRenameFile();
    Write(Path("old-copy"), "x");
    Write(Path("moved-from"), "y");
    Write(file, "[Other]\r\nk=v\r\n");
    session->ScheduleDeleteAtRestart(Path("old-copy"));
    // Adds a second [Rename] header after the one the session just wrote, so the entries of both
    // have to be carried out. A line reads target=source.
    Write(file, Read(file) + "[Rename]\r\n" + Path("moved-to") + "=" + Path("moved-from") + "\r\n");
    platform::ProcessRestartRenames(file);
    EXPECT_FALSE(Exists(Path("old-copy")));
    EXPECT_EQ(Read(Path("moved-to")), "y");
    // Finished entries go together with their headers, so they are not repeated at the following
    // start.
    EXPECT_EQ(Read(file), "[Other]\r\nk=v\r\n");
    // A source that no longer exists is no obstacle; its entry is used up like the others.
    Write(file, "[Rename]\r\nNUL=" + Path("nothing") + "\r\n");
    platform::ProcessRestartRenames(file);
    EXPECT_FALSE(Exists(file));  // nothing else was in it
}

}  // namespace
}  // namespace pelmoraw
