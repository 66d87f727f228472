// Installs Pelmoraw from a setup folder made from this build, runs both of
// its programs from the installation, and uninstalls it again, all in a
// private home folder: what the user made is all that is left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "platform/qt/install_folders.h"
#include "platform/qt/uninstall_entry.h"
#include "setup/ui/install_pages.h"
#include "setup/ui/setup_program.h"
#include "setup/ui/uninstall_dialogs.h"
#include "setup/ui/wizard_sheet.h"
#include "setup_fixture.h"

namespace pelmoraw {
namespace {

using Paths = std::vector<std::string>;

// Guards against a hang only.
constexpr int kWatchdogMs = 60000;

// Presses on through whichever setup window is open: Next on the wizard's
// first pages, Finish once it is offered, and the uninstall window's Close
// once the work is done.
class Robot : public QObject {
  public:
    Robot() {
        connect(&timer_, &QTimer::timeout, this, &Robot::Step);
        timer_.start(10);
    }

  private:
    void Step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* sheet = dynamic_cast<setup::WizardSheet*>(modal)) {
            if (sheet->FinishButton()->isVisible() && sheet->FinishButton()->isEnabled())
                sheet->FinishButton()->click();
            else if (sheet->NextButton()->isVisible() && sheet->NextButton()->isEnabled())
                sheet->NextButton()->click();
        } else if (auto* dialog = dynamic_cast<setup::UninstallDialog*>(modal)) {
            if (dialog->CloseButton()->isEnabled()) dialog->CloseButton()->click();
        }
    }
    QTimer timer_;
};

class EndToEndTest : public testing::SetupTest {
  protected:
    // Runs a program of the installation with this test's home folder.
    int RunInstalled(const std::string& program, const QStringList& args, QByteArray* out) {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(QString::fromStdString(program), args);
        EXPECT_TRUE(process.waitForFinished(kWatchdogMs));
        if (out) *out = process.readAllStandardOutput();
        return process.exitCode();
    }
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Caches of the desktop's libraries are theirs, not the program's.
        env.insert("XDG_CACHE_HOME", QString::fromStdString(Path("cache")));
        return env;
    }
};

TEST_F(EndToEndTest, InstallRunAndUninstallLeaveOnlyTheUsersFiles) {
    // The setup folder, made by the repository's script from this build.
    const std::string folder = Path("setup-folder") + "/";
    QProcess make;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PELMORAW_BUILD_DIR", PELMORAW_BIN_DIR "/..");
    make.setProcessEnvironment(env);
    make.start("bash", {PELMORAW_SOURCE_DIR "/scripts/make-setup-folder.sh",
                        QString::fromStdString(folder)});
    ASSERT_TRUE(make.waitForFinished(kWatchdogMs));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    Write(Home() + "my.cmp", "the user's own file");
    const Paths before = Tree(Home());

    // Install with every proposal taken.
    Robot robot;
    setup::SetupRun install{{}, folder + "setup", Folders()};
    ASSERT_EQ(setup::RunSetup(install, host_), 0);
    EXPECT_TRUE(host_.errors.empty()) << host_.errors.front();
    const std::string d = Home() + ".local/opt/Pelmoraw/";
    EXPECT_EQ(Tree(d), (Paths{"Pelmoraw", "Pelmoraw.svg", "history.txt", "pelmoraw-cli",
                              "pelmoraw.ini", "readme.txt", "setting.txt", "setup", "setup.INF"}));
    const std::string shortcut = Read(Folders().startMenu + "ソルテア.desktop");
    EXPECT_NE(shortcut.find("Exec=\"" + d + "Pelmoraw\"\n"), std::string::npos) << shortcut;
    EXPECT_NE(shortcut.find("Icon=" + d + "Pelmoraw.svg\n"), std::string::npos) << shortcut;
    EXPECT_TRUE(Exists(platform::UninstallEntryPath(Folders().startMenu, "Pelmoraw")));

    // Both programs run from the installation; the desktop program
    // registers its file type there.
    QByteArray listing;
    EXPECT_EQ(RunInstalled(d + "pelmoraw-cli",
                           {PELMORAW_SOURCE_DIR "/examples/old/sample.cpp",
                            PELMORAW_SOURCE_DIR "/examples/new/sample.cpp"},
                           &listing),
              1);
    EXPECT_TRUE(listing.startsWith("_") || listing.startsWith("F")) << listing.left(80).data();
    {
        QProcess desktop;
        desktop.setProcessEnvironment(Environment());
        desktop.start(QString::fromStdString(d + "Pelmoraw"), {});
        ASSERT_TRUE(desktop.waitForStarted(kWatchdogMs));
        // The desktop entry is saved after the MIME package: once it stands
        // under its own name no save is half done when the program is killed.
        const std::string mime = Folders().windows + "mime/packages/Pelmora.Document.xml";
        const std::string entry = Folders().windows + "applications/Pelmora.Document.desktop";
        EXPECT_TRUE(QTest::qWaitFor([&] { return Exists(mime) && Exists(entry); }, kWatchdogMs));
        desktop.kill();
        desktop.waitForFinished(kWatchdogMs);
    }
    {
        // What the program keeps in its profile when it ends.
        QSettings profile(QSettings::IniFormat, QSettings::UserScope, "Ovandel",
                          QString::fromUtf8("ソルテア"));
        profile.setValue("Setting/Template", QString::fromStdString(d + "pelmoraw.ini"));
    }

    // The uninstall entry's command asks, then starts the copy of setup.
    host_.yesNo = {true};
    setup::SetupRun request{{"/r"}, d + "setup", Folders()};
    ASSERT_EQ(setup::RunSetup(request, host_), 0);
    const std::string copy = Folders().system + "setup";
    ASSERT_EQ(host_.started, Paths{copy + " x " + d + "setup @" + Folders().system});
    ASSERT_TRUE(Exists(copy));

    setup::SetupRun uninstall{{"x", d + "setup"}, copy, Folders()};
    ASSERT_EQ(setup::RunSetup(uninstall, host_), 0);
    EXPECT_TRUE(host_.errors.empty()) << host_.errors.front();
    EXPECT_TRUE(host_.questions.size() == 1) << "only the request was asked";

    // The empty application menu folder is the desktop's own.
    Paths after = Tree(Home());
    std::erase(after, ".local/share/applications/");
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace pelmoraw
