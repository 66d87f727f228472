/*
 * Drives the setup program's windows with simulated clicks and keys and compares what they show
 * with the expected texts. The wizard and the uninstall window work on a session's state and
 * report to the scripted host. Their work advances in the event loop, so the tests check a
 * window's opening state first, then wait with QTest::qWaitFor, and only then look at the final
 * state and the files on disk. The question dialog, the message boxes and the folder browser are
 * tried without a session.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/install_folders.h"
#include "setup/setup_host.h"
#include "setup/setup_session.h"
#include "setup/setup_texts.h"
#include "setup/ui/folder_browser.h"
#include "setup/ui/install_pages.h"
#include "setup/ui/uninstall_dialogs.h"
#include "setup/ui/window_host.h"
#include "setup/ui/wizard_sheet.h"
#include "setup_fixture.h"

namespace pelmoraw {
namespace {

namespace texts = setup::texts;
using setup::DeleteAnswer;
using setup::WizardSheet;

// Waits for a condition; the limit only guards against a hang.
constexpr int kWatchdogMs = 20000;

// Both overloads decode UTF-8, so Japanese literals and paths compare equal to the widgets' texts.
QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(const char* s) { return QString::fromUtf8(s); }

// A label's text as read, without the break chances put after "/".
QString Shown(const QLabel* label) { return label->text().remove(QChar(0x200B)); }

// Adds the wizard helpers to the shared set-up; the tests of the other windows need just the
// private home and host_.
class SetupUiTest : public testing::SetupTest {
  protected:
    // The sheet works on the caller's session. The tests declare the session first, so the sheet
    // is destroyed before it.
    std::unique_ptr<WizardSheet> StartWizard(setup::SetupSession& session) {
        std::unique_ptr<WizardSheet> sheet(setup::MakeInstallWizard(session, host_));
        sheet->Start();
        sheet->show();
        return sheet;
    }
    template <typename Page>
    static Page* PageOf(WizardSheet& sheet, int index) {
        // Null if the page at index has another type, so Page and index have to match: 0
        // destination, 1 shortcuts, 2 copying.
        return dynamic_cast<Page*>(sheet.Page(index));
    }
};

// Goes from the destination over the shortcuts to the copying with Next, and ends with Finish. The
// shortcut choices are the reverse of the defaults, so the files checked at the end show that the
// boxes were obeyed.
TEST_F(SetupUiTest, TheWizardWalksItsThreePages) {
    WriteSetupFolder("[Install]\nTitle=ソルテア\nFolder=P\n1=prog\n", {"prog"});
    auto session = ReadSession();
    auto sheet = StartWizard(*session);
    auto* destination = PageOf<setup::DestinationPage>(*sheet, 0);
    EXPECT_EQ(sheet->windowTitle(), Q("ソルテアのインストール"));
    EXPECT_EQ(destination->Prompt()->text(), Q("ソルテアのインストール先を指定してください"));
    EXPECT_EQ(destination->Edit()->text(), Q(Home() + ".local/opt/P/"));
    EXPECT_EQ(destination->BrowseButton()->text(), Q(texts::kBrowseButton));
    EXPECT_EQ(sheet->NextButton()->text(), Q(texts::kNextButton));
    EXPECT_TRUE(sheet->NextButton()->isEnabled());
    EXPECT_FALSE(sheet->FinishButton()->isVisible());
    EXPECT_EQ(sheet->CancelButton()->text(), Q(texts::kCancelButton));
    // Messages belong to the page in front; the same check after the page change below expects the
    // copy page.
    EXPECT_EQ(host_.owner_, destination);

    // A path without a root is refused: one error is reported and the page stays, which lets the
    // test correct the text and go on.
    destination->Edit()->setText(Q("Soft"));
    QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->ActivePage(), setup::kDestinationPage);
    EXPECT_EQ(host_.errors, std::vector<std::string>{texts::kNeedsDrive});

    // Given without a trailing "/", unlike the proposed text; the files still land inside dest.
    destination->Edit()->setText(Q(Home() + "dest"));
    QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
    ASSERT_EQ(sheet->ActivePage(), setup::kShortcutPage);
    auto* shortcuts = PageOf<setup::ShortcutPage>(*sheet, 1);
    EXPECT_EQ(shortcuts->StartMenuBox()->text(), Q(texts::kStartMenuCheck));
    EXPECT_TRUE(shortcuts->StartMenuBox()->isChecked());
    EXPECT_EQ(shortcuts->DesktopBox()->text(), Q(texts::kDesktopCheck));
    EXPECT_FALSE(shortcuts->DesktopBox()->isChecked());
    EXPECT_TRUE(shortcuts->DesktopBox()->isEnabled());
    shortcuts->StartMenuBox()->setChecked(false);
    shortcuts->DesktopBox()->setChecked(true);
    QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);

    ASSERT_EQ(sheet->ActivePage(), setup::kCopyPage);
    auto* copy = PageOf<setup::CopyPage>(*sheet, 2);
    EXPECT_EQ(host_.owner_, copy);
    // Has to be read before the wait, since the end of the copying replaces this message and
    // brings up the note.
    EXPECT_EQ(copy->Message()->text(), Q(texts::kCopying));
    EXPECT_FALSE(sheet->NextButton()->isEnabled());
    EXPECT_FALSE(copy->Note()->isVisible());
    // The Finish button appears when the last step is done, so its visibility serves as the signal
    // for the end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->FinishButton()->isVisible(); }, kWatchdogMs));
    EXPECT_TRUE(sheet->FinishButton()->isEnabled());
    EXPECT_EQ(sheet->FinishButton()->text(), Q(texts::kFinishButton));
    EXPECT_FALSE(copy->Progress()->isVisible());
    // The hidden bar must have reached its end, which shows that the progress count and the number
    // of steps agree.
    EXPECT_EQ(copy->Progress()->value(), copy->Progress()->maximum());
    EXPECT_EQ(copy->Message()->text(), Q(texts::kInstallDone));
    EXPECT_EQ(copy->Note()->text(), Q(texts::kUninstallNote));
    EXPECT_TRUE(copy->Note()->isVisible());
    QTest::mouseClick(sheet->FinishButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);

    // The setup program and its information file are copied along with the listed file; an
    // uninstall later starts from them.
    EXPECT_EQ(Tree(Home() + "dest"), (std::vector<std::string>{"prog", "setup", "setup.INF"}));
    EXPECT_TRUE(Exists(Folders().desktop + "ソルテア.desktop"));
    EXPECT_FALSE(Exists(Folders().startMenu + "ソルテア.desktop"));
}

// With TSR=1 one click on Next leads from the first page to the copying, and the shortcut is put
// into the autostart folder without a question.
TEST_F(SetupUiTest, AResidentProgramGoesStraightToCopying) {
    WriteSetupFolder("[Install]\nTitle=T\nFolder=P\nTSR=1\n1=prog\n", {"prog"});
    auto session = ReadSession();
    auto sheet = StartWizard(*session);
    QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->ActivePage(), setup::kCopyPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->FinishButton()->isVisible(); }, kWatchdogMs));
    EXPECT_TRUE(Exists(Folders().startup + "T.desktop"));
}

TEST_F(SetupUiTest, CancelEndsTheCopyingBetweenTwoSteps) {
    WriteSetupFolder("[Install]\nTitle=T\nFolder=P\n1=a\n2=b\n3=c\n", {"a", "b", "c"});
    auto session = ReadSession();
    auto sheet = StartWizard(*session);
    // Set after the wizard has started and still obeyed, because the next page is chosen when Next
    // is clicked.
    session->state.resident = true;  // straight to the copy page
    QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
    // Waits until copying is under way, so that Cancel meets a run with steps behind it and steps
    // still to come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->state.step >= 2; }, kWatchdogMs));
    QTest::mouseClick(sheet->CancelButton(), Qt::LeftButton);
    // Taken right after the click. The two rounds of event handling give a step that was still
    // queued its chance to run; an unchanged number proves that none did.
    const int stoppedAt = session->state.step;
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_EQ(session->state.step, stoppedAt);
    EXPECT_FALSE(session->CopyFinished());
}

// The first round removes everything and expects the success text; the second leaves a user's file
// behind and expects the folder's path with the remark about remaining files.
TEST_F(SetupUiTest, TheUninstallWindowReportsHowItWent) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        WriteSetupFolder("[Install]\nTitle=ソルテア\nFolder=P\n1=prog\n", {"prog"});
        const std::string d = Home() + "dest/";
        auto installer = ReadSession();
        // Installs without a wizard: the destination is set by hand and the steps are run
        // directly.
        installer->state.destination = d;
        while (!installer->CopyFinished()) installer->RunCopyStep();
        if (keep) Write(d + "mine.txt", "mine");
        // Used only in the round with mine.txt, the one file the product does not know; the other
        // round asks nothing.
        host_.deletes = {DeleteAnswer::No};

        auto session = ReadSession(d + "setup");
        // The folder to clear is the one the installed program lies in.
        session->state.destination = session->state.setupFolder;
        setup::UninstallDialog dialog(*session, host_);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), Q("ソルテアの削除"));
        EXPECT_EQ(dialog.Message()->text(), Q(texts::kRemoving));
        EXPECT_EQ(dialog.CloseButton()->text(), Q(texts::kCloseButton));
        // Close stays locked until the removal has ended, so the window cannot be closed with it
        // halfway through.
        EXPECT_FALSE(dialog.CloseButton()->isEnabled());
        EXPECT_EQ(host_.owner_, &dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Done(); }, kWatchdogMs));
        EXPECT_TRUE(dialog.CloseButton()->isEnabled());
        EXPECT_EQ(Shown(dialog.Message()),
                  keep ? Q(d + texts::kFilesRemain) : Q("ソルテアは正常に削除されました。"));
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        std::filesystem::remove_all(d);
        host_.errors.clear();
    }
}

TEST_F(SetupUiTest, TheDeletionQuestionHasItsFourAnswers) {
    const struct {
        DeleteAnswer answer;
        const char* text;
    } buttons[] = {{DeleteAnswer::Yes, texts::kYesButton},
                   {DeleteAnswer::All, texts::kAllButton},
                   {DeleteAnswer::No, texts::kNoButton},
                   {DeleteAnswer::Cancel, texts::kCancelButton}};
    const QString question = Q("/a/&b.txt" + std::string(texts::kMayDelete));
    for (const auto& b : buttons) {
        // A new dialog for each button, since a click ends the dialog and fixes its answer.
        setup::DeleteQuestionDialog dialog(question);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), Q(texts::kConfirmCaption));
        EXPECT_EQ(Shown(dialog.Question()), question);  // "&" shown as it is
        EXPECT_EQ(dialog.Button(b.answer)->text(), Q(b.text));
        EXPECT_TRUE(dialog.Button(DeleteAnswer::Yes)->isDefault());
        QTest::mouseClick(dialog.Button(b.answer), Qt::LeftButton);
        EXPECT_EQ(dialog.Answer(), b.answer);
    }
    // Escape must mean Cancel, not No: No keeps one file and goes on with the next, while Cancel
    // stops the deletion.
    setup::DeleteQuestionDialog escaped(question);
    escaped.show();
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_EQ(escaped.Answer(), DeleteAnswer::Cancel);
}

TEST_F(SetupUiTest, MessageBoxesCarryTheProgramsTexts) {
    setup::QtSetupHost host;
    QStringList seen;
    // Reads the box that is open, then presses its first (default) button.
    const auto answer = [&seen] {
        // The message calls block until their box is closed, so the reply is queued beforehand.
        // The timer fires inside the box's own event loop, when the box is the active modal
        // widget.
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QStringList buttons;
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            seen << box->windowTitle() + "|" + box->text() + "|" + buttons.join(',');
            // The default button is Yes or OK, which is why both questions below return true.
            box->defaultButton()->click();
        });
    };
    // One call for one box, as a single-shot timer fires once.
    answer();
    host.ShowError("E");
    answer();
    EXPECT_TRUE(host.AskYesNo("T", "Q"));
    answer();
    EXPECT_TRUE(host.AskOkCancel("T", "I"));
    EXPECT_EQ(seen,
              (QStringList{Q("|E|OK"), Q("T|Q|はい(&Y),いいえ(&N)"), Q("T|I|OK,キャンセル")}));
}

// Missing parts are dropped from the end until a folder exists: "a/b/not/there" opens at "a/b/".
// The selected folder is given with a final "/", the label shows it without.
TEST_F(SetupUiTest, TheFolderBrowserStartsAtTheNearestFolderAndGivesItsPath) {
    std::filesystem::create_directories(Home() + "a/b");
    setup::FolderBrowser browser(Q(Home() + "a/b/not/there"));
    EXPECT_EQ(browser.windowTitle(), Q(texts::kBrowseCaption));
    EXPECT_EQ(browser.SelectedFolder(), Q(Home() + "a/b/"));
    // findText gives -1 for a text that is not in the list.
    EXPECT_GE(browser.Drives()->findText("/"), 0);
    browser.SelectFolder(Q(Home() + "a"));
    EXPECT_EQ(browser.SelectedFolder(), Q(Home() + "a/"));
    EXPECT_EQ(browser.PathLabel()->text(), Q(Home() + "a"));
    // A relative path has no existing parent to climb to and falls back to the home folder.
    EXPECT_EQ(setup::NearestExistingFolder("relative/x"), QDir::homePath());
}

}  // namespace
}  // namespace pelmoraw
