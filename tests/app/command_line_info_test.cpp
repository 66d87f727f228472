// What the desktop program says on a terminal about its command line, and
// the title of a pair given on it.
#include "app/command_line_info.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <string>

#include "app_fixture.h"

namespace pelmoraw {
namespace {

TEST(CommandLineInfoTest, HelpAndVersionAreAnsweredWhereverTheyStand) {
    const struct {
        std::vector<std::string_view> args;
        const char* starts;  // nullptr: the window opens as usual
    } cases[] = {
        {{}, nullptr},
        {{"--help"}, "Usage: Pelmoraw"},
        {{"--version"}, "Pelmoraw "},
        {{"a.cmp", "--version"}, "Pelmoraw "},
        {{"--version", "--help"}, "Pelmoraw "},
        {{"/p", "a.cmp", "--help"}, "Usage: Pelmoraw"},
        {{"-help"}, nullptr},
        {{"--helpful"}, nullptr},
        {{"old.txt", "new.txt"}, nullptr},
        // A name after "--".
        {{"--", "--help"}, nullptr},
    };
    for (const auto& c : cases) {
        const auto text = StandardOutputRequest(c.args);
        ASSERT_EQ(text.has_value(), c.starts != nullptr) << (c.args.empty() ? "" : c.args[0]);
        if (text) {
            EXPECT_EQ(text->rfind(c.starts, 0), 0u) << *text;
        }
    }
    EXPECT_NE(DesktopUsageText().find("Pelmoraw OLD NEW"), std::string::npos);
    EXPECT_EQ(DesktopVersionText().back(), '\n');
}

TEST(CommandLineInfoTest, TheProgramAnswersWithoutAWindowOrADisplay) {
    for (const char* arg : {"--help", "--version"}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The window system's platform with no display to reach: any window
        // at all would end the program with an error.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PELMORAW_BIN_DIR "/Pelmoraw"), {QString::fromLatin1(arg)});
        ASSERT_TRUE(program.waitForFinished(30000)) << arg;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << arg;
        EXPECT_EQ(program.exitCode(), 0) << arg;
        const std::string out = program.readAllStandardOutput().toStdString();
        EXPECT_EQ(out, std::string(arg) == "--help" ? DesktopUsageText() : DesktopVersionText());
        EXPECT_EQ(program.readAllStandardError().toStdString(), "") << arg;
    }
}

// A word that starts with "-" and is no switch is a mistake, not a file
// name; "/" starts a path as well as a switch, so it never is one.
TEST(CommandLineInfoTest, UnknownSwitchesAreMistakes) {
    const struct {
        std::vector<std::string> args;
        const char* mistake;  // nullptr: none
    } cases[] = {
        {{"--foo"}, "unknown switch '--foo'"},
        {{"old.txt", "-x"}, "unknown switch '-x'"},
        {{"--p", "a.cmp"}, "unknown switch '--p'"},
        {{"-p", "a.cmp"}, nullptr},
        {{"-PT", "a.cmp", "printer"}, nullptr},
        {{"/dde", "/embedding", "-Automation", "-regserver", "-UnregServer", "-unregister"},
         nullptr},
        {{"/foo", "/tmp/x"}, nullptr},
        {{"-", "new.txt"}, nullptr},
        {{"--", "--foo", "-x"}, nullptr},
    };
    for (const auto& c : cases) {
        const auto mistake = CommandLineMistake(c.args);
        ASSERT_EQ(mistake.has_value(), c.mistake != nullptr) << c.args[0];
        if (mistake) {
            EXPECT_EQ(mistake->rfind(c.mistake, 0), 0u) << *mistake;
        }
    }
}

// Also where there is no display to start on: the mistake is told first.
TEST(CommandLineInfoTest, AnUnknownSwitchEndsTheProgramWithoutAWindow) {
    for (const char* platform : {"offscreen", "xcb"}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", platform);
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PELMORAW_BIN_DIR "/Pelmoraw"), {"--frobnicate", "a.txt"});
        ASSERT_TRUE(program.waitForFinished(30000)) << "the window opened";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << platform;
        EXPECT_EQ(program.exitCode(), 2) << platform;
        EXPECT_EQ(program.readAllStandardOutput().toStdString(), "");
        EXPECT_NE(program.readAllStandardError().toStdString().find(
                      "Pelmoraw: unknown switch '--frobnicate'"),
                  std::string::npos)
            << platform;
    }
}

// Qt's own options (and their values) are no mistakes of ours.
TEST(CommandLineInfoTest, QtOptionsAreLeftToQt) {
    const struct {
        std::vector<std::string_view> args;
        std::vector<std::string> rest;
    } cases[] = {
        {{"-platform", "offscreen", "a.cmp"}, {"a.cmp"}},
        {{"-platform=offscreen", "--style", "Fusion", "-reverse", "a", "b"}, {"a", "b"}},
        {{"-geometry", "10x10", "--foo"}, {"--foo"}},
        {{"--", "-platform", "x"}, {"--", "-platform", "x"}},
        {{"-p", "a.cmp"}, {"-p", "a.cmp"}},
    };
    for (const auto& c : cases) EXPECT_EQ(WithoutQtOptions(c.args), c.rest) << c.args[0];
}

TEST(CommandLineInfoTest, APairIsTitledByTheLastPartOfEachPath) {
    const struct {
        const char* oldPath;
        const char* newPath;
        const char* title;
    } cases[] = {
        {"/tmp/git-blob-x1/sample.cpp", "src/sample.cpp", "sample.cpp ⇔ sample.cpp"},
        {"old/a.txt", "new dir/b.txt", "a.txt ⇔ b.txt"},
        {"/trees/old/", "trees/new//", "old ⇔ new"},
        {"/", "旧フォルダ", "/ ⇔ 旧フォルダ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandLinePairTitle(QString::fromUtf8(c.oldPath), QString::fromUtf8(c.newPath))
                      .toStdString(),
                  c.title);
    }
}

}  // namespace
}  // namespace pelmoraw
