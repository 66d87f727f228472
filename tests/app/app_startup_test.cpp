/*
 * Runs the application object through whole starts and exits and checks what it leaves behind:
 * window titles, the compare listing, recorded messages, stored profile values, a printed PDF and
 * the registered file type. Most tests build an application through the fixture's Start, inspect
 * it, call ExitInstance and then open a fresh ProfileStore or file to see what was written.
 * Messages are recorded in a list instead of being shown, so a refused start can be checked by its
 * exit code and its exact text. The tests without the fixture check command-line parsing, the
 * platform translations and the quoting of desktop entries.
 */
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPrinterInfo>
#include <memory>
#include <string>

#include "app/dialogs/progress_dialog.h"
#include "app/main_frame.h"
#include "app/pelmoraw_app.h"
#include "app_fixture.h"
#include "engine/compare_options.h"
#include "engine/document.h"
#include "engine/result_listing.h"
#include "engine/row_kind.h"
#include "platform/file_system.h"
#include "platform/qt/profile_store.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/shell_file_type.h"
#include "platform/qt/ui_language.h"

namespace pelmoraw {
namespace {

using platform::ProfileStore;

// Start hands the application a pointer to messages_, so the application must not outlive the
// fixture; the tests keep it in a local variable, which goes first.
class StartupTest : public testing::ShellTest {
  protected:
    // Starts an application that records its messages instead of showing them.
    std::unique_ptr<CPelmorawApp> Start(const QStringList& arguments, bool expectRunning = true) {
        // Messages from several applications in one test pile up in the same list, which is why
        // the loops below clear it before each start.
        auto app = testing::QuietApp(&messages_);
        // An EXPECT and not an ASSERT: the application is returned even when the result is wrong,
        // so the caller can still look at it and call ExitInstance. expectRunning is false where
        // InitInstance should report that the program ends at once.
        EXPECT_EQ(app->InitInstance(testing::Natives(arguments)), expectRunning);
        return app;
    }
    QStringList messages_;
};

TEST_F(StartupTest, FirstStartTakesTheExeFolderAndExitWritesTheSettingValues) {
    // The directory comes with its closing "/", so file names are appended to it without a
    // separator.
    const std::string exe = platform::ExecutableDirectory();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    auto app = Start({});
    EXPECT_EQ(app->m_strTemplate, exe + "pelmoraw.ini");
    EXPECT_EQ(app->m_strPlugInPath, exe);
    EXPECT_EQ(app->MainFrame()->windowTitle(), QString::fromUtf8("無題 - ソルテア"));
    EXPECT_FALSE(app->Document().CanCompare());
    app->ExitInstance(0);

    // Opened after ExitInstance, since the settings are written on the way out. The members hold
    // code page 932 text, hence the conversion before they are compared with the stored strings.
    ProfileStore store;
    EXPECT_EQ(store.GetProfileString("Setting", "Template"), FromCp932(exe + "pelmoraw.ini"));
    EXPECT_EQ(store.GetProfileString("Setting", "PlugInPath"), FromCp932(exe));
    // The view wrote its values when the frame went, before the exit routine.
    EXPECT_TRUE(store.HasEntry("View", "BKColor"));
    EXPECT_TRUE(store.HasEntry("Font", "Height"));
}

TEST_F(StartupTest, StoredValuesWinEvenWhenEmpty) {
    {
        // The inner block ends this store's life before the application starts and reads the
        // profile.
        ProfileStore store;
        store.WriteProfileString("Setting", "Template", "");
        store.WriteProfileString("Setting", "PlugInPath", "/plug/ins/");
    }
    auto app = Start({});
    EXPECT_EQ(app->m_strTemplate, "");
    EXPECT_EQ(app->m_strPlugInPath, "/plug/ins/");
    app->ExitInstance(0);
    ProfileStore store;
    // An empty value and a missing one are different things here: HasEntry shows that the entry
    // survived the exit, and the default "x" would come back below if it had not.
    EXPECT_TRUE(store.HasEntry("Setting", "Template"));
    EXPECT_EQ(store.GetProfileString("Setting", "Template", "x"), "");
}

TEST_F(StartupTest, CommandLineDocumentIsOpenedAndComparedAtOnce) {
    const QString cmp = WriteCompareDocument("pair.cmp", ExampleOld(), ExampleNew());
    auto app = Start({cmp});
    CPelmorawDoc& doc = app->Document();
    // The options hold paths in code page 932, so the expected path is converted the same way
    // before comparing.
    EXPECT_EQ(doc.Options.OldPath, PathToCp932(ExampleOld()));
    EXPECT_EQ(doc.Options.NewPath, PathToCp932(ExampleNew()));
    EXPECT_GT(doc.Result.Listing.RowCount(), 10);
    // InitInstance returns with the comparison finished: rows are there, nothing is running and
    // the progress dialog is closed, so the test needs no event loop to wait for it.
    EXPECT_FALSE(doc.IsComparing());
    EXPECT_FALSE(app->Progress().IsOpen());
    EXPECT_EQ(app->MainFrame()->windowTitle(), QString::fromUtf8("pair.cmp - ソルテア"));
    EXPECT_TRUE(messages_.isEmpty());
    app->ExitInstance(0);

    ProfileStore store;
    // The recent list is checked against the absolute path, so the entry does not depend on the
    // folder the program was started in.
    EXPECT_EQ(store.GetProfileString("Recent File List", "File1"),
              QFileInfo(cmp).absoluteFilePath());
}

TEST_F(StartupTest, ADocumentThatCannotBeOpenedEndsStartUpWithAMessage) {
    const QString big = WriteFile("big.cmp", "");
    // 16 << 20 is 16777216, so the file is one byte larger than 16 MiB. It is grown by resize,
    // without writing that much data.
    ASSERT_TRUE(QFile::resize(big, (qint64{16} << 20) + 1));
    const struct {
        QString path;
        const char* reason;  // in Japanese, as every text the program shows
    } cases[] = {
        {WorkDir() + "/missing.cmp", "見つかりません"},
        {WriteFile("broken.cmp", "xy"),
         "比較設定ファイルではありません (ファイルが途中で終わっています)"},
        {big, "比較設定ファイルとしては大きすぎます"},
        {WorkDir(), "通常のファイルではありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        messages_.clear();
        auto app = Start({c.path}, false);
        EXPECT_EQ(app->StartupExitCode(), 1);
        // Comparing the whole list also proves that there was exactly one message, made of the
        // path, ": " and the reason.
        EXPECT_EQ(messages_,
                  QStringList{c.path + QString::fromUtf8(": ") + QString::fromUtf8(c.reason)});
        // ExitInstance is called after a refused start too, with the code that the start left.
        app->ExitInstance(app->StartupExitCode());
    }
}

TEST_F(StartupTest, DeleteRequestRemovesTheKeysWithoutWritingBack) {
    const QString cmp = WriteCompareDocument("pair.cmp", ExampleOld(), ExampleNew());
    // A document is opened first, so there is a recent-file entry that an ordinary exit would
    // store.
    auto app = Start({cmp});
    app->m_bDeleteRegistry = true;
    app->ExitInstance(3);
    // Both the file and its folder must be gone: a value written after the deletion would bring
    // them back.
    EXPECT_FALSE(QFileInfo::exists(ProfileFile()));
    EXPECT_FALSE(QFileInfo::exists(OrganizationDir()));
}

TEST_F(StartupTest, PrintSwitchPrintsTheComparedDocumentAndEnds) {
    const QString cmp = WriteCompareDocument("pair.cmp", ExampleOld(), ExampleNew());
    const QString pdf = WorkDir() + "/out.pdf";
    // The words after the file are printer, driver and port. A path ending in .pdf in the
    // printer's place makes the output a file, so the test needs no real printer. The start is
    // expected to report false, as the program ends once it has printed.
    auto app = Start({"/pt", cmp, pdf, "driver", "port"}, false);
    EXPECT_EQ(app->StartupExitCode(), 0);
    // The frame exists for printing but carries the attribute that keeps it off the screen.
    EXPECT_TRUE(app->MainFrame()->testAttribute(Qt::WA_DontShowOnScreen));
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The header alone would also fit an almost empty file; the size makes sure that pages with
    // content were written.
    EXPECT_GT(bytes.size(), 2000);
    app->ExitInstance(0);
}

TEST(CommandLineTest, StandardRules) {
    using A = CommandLineInfo::Action;
    // Each row gives the words, the expected action, the first file name and the printer. The rows
    // show that a switch may start with "/" or "-", in either case and after the file name, that
    // driver and port are dropped, and that two names mean Compare only without a switch: "/dde"
    // with two names opens the first one.
    struct Case {
        QStringList args;
        A what;
        QString file;
        QString printer;
    } cases[] = {
        {{}, A::New, "", ""},
        {{"a.cmp"}, A::Open, "a.cmp", ""},
        {{"/p", "a.cmp"}, A::Print, "a.cmp", ""},
        {{"a.cmp", "-P"}, A::Print, "a.cmp", ""},
        {{"/pt", "a.cmp", "Office", "drv", "port"}, A::PrintTo, "a.cmp", "Office"},
        {{"/dde", "/home/u/b.cmp", "extra"}, A::Open, "/home/u/b.cmp", ""},
        // Two names and no switch: compare them at once.
        {{"old.txt", "new dir/new.txt"}, A::Compare, "old.txt", ""},
        {{"a", "b", "c"}, A::Open, "a", ""},
        // An absolute path is no switch.
        {{"/tmp/p"}, A::Open, "/tmp/p", ""},
        // After "--" every word is a name.
        {{"--", "/p", "-old.txt"}, A::Compare, "/p", ""},
        {{"--", "-P"}, A::Open, "-P", ""},
        {{"/p", "--", "/pt"}, A::Print, "/pt", ""},
    };
    // The joined words are added to each check, since a failure would otherwise not tell which row
    // it belongs to.
    for (const Case& c : cases) {
        const CommandLineInfo info = ParseCommandLine(testing::Natives(c.args));
        EXPECT_EQ(info.What, c.what) << c.args.join(' ').toStdString();
        EXPECT_EQ(QString::fromStdString(info.FileName), c.file) << c.args.join(' ').toStdString();
        EXPECT_EQ(info.PrinterName, c.printer) << c.args.join(' ').toStdString();
    }
    // The table holds only the first name, so the second name of a Compare is checked here.
    EXPECT_EQ(ParseCommandLine({"old.txt", "new dir/new.txt"}).NewFileName, "new dir/new.txt");
    // Names are taken byte for byte.
    EXPECT_EQ(ParseCommandLine({"/a/\xFF.txt", "/b/\xFE.txt"}).FileName, "/a/\xFF.txt");
}

TEST_F(StartupTest, TwoPathsAreComparedAtOnceInAnUntitledDocument) {
    auto app = Start({ExampleOld(), ExampleNew()});
    CPelmorawDoc& doc = app->Document();
    EXPECT_EQ(doc.Options.OldPath, PathToCp932(ExampleOld()));
    EXPECT_EQ(doc.Options.NewPath, PathToCp932(ExampleNew()));
    EXPECT_GT(doc.Result.Listing.RowCount(), 10);
    EXPECT_FALSE(app->IsModified());  // closing the viewer asks nothing
    EXPECT_EQ(app->MainFrame()->windowTitle(),
              QString::fromUtf8("sample.cpp ⇔ sample.cpp - ソルテア"));
    EXPECT_TRUE(messages_.isEmpty());
    app->ExitInstance(0);
    // Missing files show up in the listing, as any comparison's do.
    auto missing = Start({WorkDir() + "/nothing.txt", ExampleNew()});
    // A missing operand does not refuse the start, unlike a missing compare document: the
    // comparison runs and its listing has rows.
    EXPECT_GT(missing->Document().Result.Listing.RowCount(), 0);
    missing->ExitInstance(0);
}

TEST_F(StartupTest, TwoPathsTitleTheWindowForAsLongAsTheyAreCompared) {
    const QString left = WriteFile("left.txt", "a\n");
    const QString right = WriteFile("dir/right.txt", "b\n");
    auto app = Start({left, right});
    // Reads the title anew at each call, so one lambda serves every step of the test.
    const auto title = [&] { return app->MainFrame()->windowTitle().toStdString(); };
    EXPECT_EQ(title(), "left.txt ⇔ right.txt - ソルテア");
    // Other options, the same files.
    app->Document().Options.TabColumn = "8";
    // The options are written directly into the document, so the title is read after
    // SetModifiedFlag has told the application of the change.
    app->SetModifiedFlag(true);
    EXPECT_EQ(title(), "left.txt ⇔ right.txt - ソルテア");
    // Another file: an untitled set-up like any other.
    app->Document().Options.NewPath = PathToCp932(left);
    app->SetModifiedFlag(true);
    EXPECT_EQ(title(), "無題 - ソルテア");
    // The original pair is put back first, so the options name the same two files again and the
    // untitled caption after OnFileNew must come from the new document itself.
    app->Document().Options.NewPath = PathToCp932(right);
    ASSERT_TRUE(app->OnFileNew());
    EXPECT_EQ(title(), "無題 - ソルテア");
    app->ExitInstance(0);

    // Names code page 932 cannot show are told apart by their own bytes:
    // another file that shows alike is another file.
    const QString smile = WriteFile(QString::fromUtf8("dir/😀.txt"), "a\n");
    const QString grin = WriteFile(QString::fromUtf8("dir/😃.txt"), "b\n");
    auto emoji = Start({smile, grin});
    const auto emojiTitle = [&] { return emoji->MainFrame()->windowTitle().toStdString(); };
    EXPECT_EQ(emojiTitle(), "😀.txt ⇔ 😃.txt - ソルテア");
    // The operand is set by its native bytes, because the two names become the same text in code
    // page 932 and could not be told apart in Options.NewPath.
    emoji->Document().SetNewOperand(platform::FilePath::FromNative(PathToNative(smile)));
    // Guards the premise of the case: if the names did not show alike, the title check below would
    // prove nothing.
    ASSERT_EQ(emoji->Document().Options.NewPath, PathToCp932(grin));  // shown alike
    emoji->SetModifiedFlag(true);
    EXPECT_EQ(emojiTitle(), "無題 - ソルテア");
    emoji->ExitInstance(0);
}

// Operands git names for an added or a deleted file (/dev/null), and pipes,
// are read once before the window shows; a run again compares the same
// bytes, though the pipe is empty by then.
TEST_F(StartupTest, StreamOperandsAreReadOnceForEveryRun) {
    const QString right = WriteFile("right.txt", "a\nb\n");
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Four bytes fit into the pipe's buffer, so the write does not block with no reader yet. The
    // writing end is closed next, or a reader would wait for more instead of reaching the end of
    // the stream.
    ASSERT_EQ(::write(ends[1], "a\nc\n", 4), 4);
    ::close(ends[1]);
    // The path names this process's own reading end, so ends[0] must stay open until the last case
    // has run.
    const QString pipe = QStringLiteral("/dev/fd/%1").arg(ends[0]);
    const struct {
        QStringList args;
        const char* title;
        std::string kinds;  // the rows of the pair
    } cases[] = {
        {{"/dev/null", right}, "null ⇔ right.txt - ソルテア", "AA"},
        {{right, "/dev/null"}, "right.txt ⇔ null - ソルテア", "DD"},
        {{pipe, right}, "%1 ⇔ right.txt - ソルテア", " C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        auto app = Start(c.args);
        // The title shows the last part of the path, which for the pipe is its descriptor number:
        // /dev/fd/5 gives "5 ⇔ right.txt". The titles without a %1 come back from arg unchanged.
        const QString title = QString::fromUtf8(c.title).arg(ends[0]);
        EXPECT_EQ(app->MainFrame()->windowTitle(), title);
        // Round 0 checks the comparison made at start-up, and round 1 the one StartCompare made at
        // the end of round 0, when the pipe has nothing left to give.
        for (int run = 0; run < 2; ++run) {
            const ResultListing& listing = app->Document().Result.Listing;
            std::string kinds;
            // The pair's rows begin at index 3 and end at the next Info row or the end of the
            // listing. For the pipe, "a" equals "a" and "c" stands against "b", which gives a
            // blank and a "C".
            for (int64_t i = 3; i < listing.RowCount() && listing.Kind(i) != RowKind::Info; ++i)
                kinds += Marker(listing.Kind(i));
            EXPECT_EQ(kinds, c.kinds) << "run " << run;
            ASSERT_TRUE(app->StartCompare());
        }
        EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
        app->ExitInstance(0);
    }
    ::close(ends[0]);
}

TEST_F(StartupTest, PrintingWithoutAPrinterSaysSoAndFails) {
    const QString cmp = WriteCompareDocument("pair.cmp", ExampleOld(), ExampleNew());
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"/pt", cmp, "no such printer"},
         "印刷できません。プリンタが見つかりません: no such printer"},
        {{"/pt", cmp, WorkDir() + "/no/such/folder/out.pdf"}, "印刷できませんでした: "},
        // The default printer, only where there is none to print on.
        {{"/p", cmp}, "印刷できません。プリンタが見つかりません: (既定のプリンタ)"},
    };
    for (const auto& c : cases) {
        // The row with two words is the /p one, which would really print on a machine that has a
        // printer, so it is skipped there.
        if (c.args.size() == 2 && !QPrinterInfo::availablePrinterNames().isEmpty()) continue;
        messages_.clear();
        auto app = Start(c.args, false);
        EXPECT_EQ(app->StartupExitCode(), 1) << c.args.join(' ').toStdString();
        // An ASSERT, because front() on an empty list below is not allowed.
        ASSERT_EQ(messages_.size(), 1) << c.args.join(' ').toStdString();
        // Only the beginning is compared: the message for an output file that cannot be written
        // goes on with a reason after the colon.
        EXPECT_TRUE(messages_.front().startsWith(QString::fromUtf8(c.message)))
            << messages_.front().toStdString();
        app->ExitInstance(app->StartupExitCode());
    }
}

TEST(UiLanguageTest, ThePlatformsOwnButtonsAndDialogsSpeakJapanese) {
    // This test has no fixture to set things up, and translators are installed on an application
    // object, so one must exist first.
    testing::EnsureApplication();
    ASSERT_TRUE(platform::InstallPlatformTranslations())
        << "no Qt translations in " << platform::PlatformTranslationsPath().toStdString();
    // translate returns the English source text when no translation is found, so each of these
    // checks fails if its catalogue is not loaded.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
              QString::fromUtf8("キャンセル"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"),
              QString::fromUtf8("アドレス:"));
    // A default-constructed QLocale is the program's default locale, so this shows that the
    // installation changed that too.
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
}

TEST_F(StartupTest, ShellFileTypeIsRegisteredOnceInTheDataFolder) {
    auto app = Start({});
    app->ExitInstance(0);
    // Read after ExitInstance, which shows that the registration outlives the program that made
    // it.
    QFile mime(DataDir() + "/mime/packages/Pelmora.Document.xml");
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(mime.readAll());
    EXPECT_TRUE(xml.contains("type=\"application/x-pelmora.document\""));
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.cmp\"/>"));
    EXPECT_TRUE(xml.contains(QString::fromUtf8("<comment>ｿﾙﾃｱﾌｧｲﾙ</comment>")));
    QFile desktop(DataDir() + "/applications/Pelmora.Document.desktop");
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(desktop.readAll());
    EXPECT_TRUE(entry.contains("MimeType=application/x-pelmora.document;\n"));
    // The leading line break makes sure that the match is a whole Exec line. The next check looks
    // for the second command, which prints the file.
    EXPECT_TRUE(entry.contains(
        "\nExec=" + platform::ExecWord(QCoreApplication::applicationFilePath()) + " %f\n"));
    EXPECT_TRUE(entry.contains(" /p %f\n"));

    // The same description that the start registered, field by field: any difference would rewrite
    // the files and make Changed true below.
    platform::ShellFileType type;
    type.Extension = ".cmp";
    type.TypeId = "Pelmora.Document";
    type.TypeName = QString::fromUtf8("ｿﾙﾃｱﾌｧｲﾙ");
    type.Title = QString::fromUtf8("ソルテア");
    type.Executable = QCoreApplication::applicationFilePath();
    const auto again = platform::RegisterShellFileTypes(type);
    EXPECT_TRUE(again.Ok);
    EXPECT_FALSE(again.Changed);
}

TEST_F(StartupTest, AnUnwritableDataFolderIsNotFatal) {
    // A file where the folder should be.
    const QString blocker = WriteFile("blocker", "x");
    // With a plain file as the data folder, no folder can be created below it, whatever rights the
    // user has.
    qputenv("XDG_DATA_HOME", blocker.toLocal8Bit());
    auto app = Start({});
    EXPECT_NE(app->MainFrame(), nullptr);
    app->ExitInstance(0);
    platform::ShellFileType type;
    type.TypeId = "T";
    // The same registration called directly reports the failure, so the start above went on in
    // spite of it and not because it succeeded.
    EXPECT_FALSE(platform::RegisterShellFileTypes(type, blocker).Ok);
}

TEST(ShellFileTypeTest, ExecArgumentsAreQuotedAndEscaped) {
    EXPECT_EQ(platform::ExecArgument("/opt/bin/Pelmoraw"), "\"/opt/bin/Pelmoraw\"");
    // Two layers of escaping: the quoted argument needs a backslash before "$", and the string
    // type doubles that backslash, so "$" becomes two backslashes and "$". By the same steps a
    // single backslash becomes four.
    EXPECT_EQ(platform::ExecArgument("/a b/Pel$x"), "\"/a b/Pel\\\\$x\"");
    EXPECT_EQ(platform::ExecArgument("q\"t"), "\"q\\\\\"t\"");
    EXPECT_EQ(platform::ExecArgument("back\\slash"), "\"back\\\\\\\\slash\"");
    // "%" starts a field code in an Exec line, so a literal one is doubled; otherwise "%f" would
    // be replaced by the file.
    EXPECT_EQ(platform::ExecArgument("100%f"), "\"100%%f\"");
    // A line break would end the key: the string type's escapes.
    EXPECT_EQ(platform::ExecArgument("a\nb\tc"), "\"a\\nb\\tc\"");
}

TEST(ShellFileTypeTest, TheDesktopEntryQuotesTheProgramOnlyWhereItMust) {
    // xdg-open runs the Exec line's first word: a plain path goes bare.
    const struct {
        const char* executable;
        const char* exec;
    } cases[] = {
        {"/work/build/bin/Pelmoraw", "/work/build/bin/Pelmoraw"},
        {"/home/u/ビルド/Pelmoraw", "/home/u/ビルド/Pelmoraw"},
        {"/opt/a=b/Pelmoraw", "/opt/a=b/Pelmoraw"},
        {"/opt/100%/Pelmoraw", "/opt/100%%/Pelmoraw"},
        // Reserved characters: quoted and escaped.
        {"/home/u/my build/Pelmoraw", "\"/home/u/my build/Pelmoraw\""},
        {"/home/u/it's/Pelmoraw", "\"/home/u/it's/Pelmoraw\""},
        {"~/bin/Pelmoraw", "\"~/bin/Pelmoraw\""},
        {"/a$b/Pelmoraw", "\"/a\\\\$b/Pelmoraw\""},
        {"/a(1)/Pelmoraw", "\"/a(1)/Pelmoraw\""},
        {"/a\nb/Pelmoraw", "\"/a\\nb/Pelmoraw\""},
    };
    // Each path is tried in the command that opens a file and in the one that prints it, since
    // both must name the program in the same form. The rows show that "=", "%" and Japanese
    // letters do not call for quotes, while a space, an apostrophe, "~", "$", parentheses and a
    // line break do.
    for (const auto& c : cases) {
        platform::ShellFileType type;
        type.TypeId = "Pelmora.Document";
        type.Executable = QString::fromUtf8(c.executable);
        const QString entry = platform::DesktopEntry(type);
        const QString exec = QString::fromUtf8(c.exec);
        EXPECT_TRUE(entry.contains("\nExec=" + exec + " %f\n")) << entry.toStdString();
        EXPECT_TRUE(entry.contains("\nExec=" + exec + " /p %f\n")) << entry.toStdString();
    }
}

}  // namespace
}  // namespace pelmoraw
