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
