// The dialogs on screen, driven through the application's commands: what
// their controls show, what OK and cancel do to the document and the
// application, and the About box's links and registry removal.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/command_table.h"
#include "app/dialogs/about_model.h"
#include "app/dialogs/compare_method_model.h"
#include "app/dialogs/path_chooser_model.h"
#include "app/main_frame.h"
#include "app/pelmoraw_app.h"
#include "app_fixture.h"
#include "engine/compare_options.h"
#include "engine/document.h"
#include "engine/result_listing.h"
#include "platform/dialog_template.h"
#include "platform/qt/dialog_builder.h"
#include "platform/qt/profile_store.h"
#include "platform/qt/qt_text.h"
#include "tests/dialogs/scripted_chooser.h"
#include "view/qt/pelmoraw_view.h"
#include "view/view_commands.h"
#include "view/view_settings.h"

namespace pelmoraw {
namespace {

// Looks a control up by its object name, so id 1001 asks for a child named "control1001" of type
// T. A miss is recorded with its id, but EXPECT does not end the test and null is still returned.
template <typename T>
T* Control(QDialog& dialog, int id) {
    T* w = dialog.findChild<T*>(QStringLiteral("control%1").arg(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Works through QAbstractButton so that one helper serves every kind of button. click() runs the
// connected handlers before it returns, so the next line of a script already sees their effect.
void Click(QDialog& dialog, int id) { Control<QAbstractButton>(dialog, id)->click(); }

// Answers the next message box once it is up, and remembers its text.
void AnswerNextMessageBox(QString* text, QMessageBox::StandardButton button) {
    // The zero timer fires once an event loop runs, which is the loop of the message box itself.
    // It must therefore be armed before the click that raises the box.
    QTimer::singleShot(0, [text, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no box up, text stays as it was, and a test that compares it with the expected
        // message fails.
        if (!box) return;
        if (text) *text = box->text();
        // button() gives null when the box lacks that standard button. Accepting the box instead
        // closes it all the same, so the test is not left waiting in its loop.
        if (QAbstractButton* b = box->button(button))
            b->click();
        else
            box->accept();
    });
}

// Starts one program per test with its outside contacts replaced: messages and opened links are
// recorded, and chosen paths come from a script. Tests set the options, drive one dialog through
// Run and then read the document back.
class DialogsTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        app_ = testing::QuietApp(&messages_);
        app_->OpenInShell = [this](const QString& target) { opened_ << target; };
        auto chooser = std::make_unique<testing::ScriptedChooser>();
        // The pointer is taken before the move hands the chooser to the application. It may be
        // used only while the application keeps that chooser.
        chooser_ = chooser.get();
        app_->SetPathChooser(std::move(chooser));
        // Started after the hooks are in place, and with no arguments, so no paths come from a
        // command line.
        ASSERT_TRUE(app_->InitInstance({}));
    }
    void TearDown() override {
        app_->SetModifiedFlag(false);
        app_->ExitInstance(0);
        ShellTest::TearDown();
    }
    // Runs a command whose dialog script does; the script returns the
    // dialog's result.
    int Run(int command, const std::function<void(QDialog&)>& script) {
        // The hook refers to this call's locals and to the script, so it serves only the command
        // run below. Each Run installs its own.
        int shown = 0;
        app_->ExecDialog = [&](QDialog& dialog) {
            ++shown;
            // The dialog is shown but not executed, so the script runs straight through on a
            // visible dialog. Its result starts as Rejected, so a script that clicks neither
            // button counts as a cancel.
            dialog.show();
            script(dialog);
            return dialog.result();
        };
        EXPECT_TRUE(app_->OnCommand(command)) << command;
        return shown;
    }
    // Refers to the live options: what a test sets before Run fills the dialog, and what it reads
    // afterwards is what OK stored. It is fetched anew on each call, so it follows the current
    // document.
    CompareOptions& Options() { return app_->Document().Options; }

    std::unique_ptr<CPelmorawApp> app_;
    testing::ScriptedChooser* chooser_ = nullptr;
    // opened_ keeps the targets in the order in which they were opened.
    QStringList messages_, opened_;
};

TEST_F(DialogsTest, CompareFilesShowsThePathsAndOkStoresTheEditedOnes) {
    Options().OldPath = "/a/old.cpp";
    Options().NewPath = "/a/new.cpp";
    // The answers are used up in order: the first goes to the file browse, the second to the
    // folder browse. Only the first counts as a file request, hence the single entry checked
    // below.
    chooser_->answers = {std::string("/b/picked.cpp"), std::string("/tree")};
    Run(cmd::kCompareFiles, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), Utf8("比較ﾌｧｲﾙ"));
        EXPECT_EQ(Control<QLineEdit>(d, 1001)->text(), "/a/old.cpp");
        EXPECT_EQ(Control<QLineEdit>(d, 1003)->text(), "/a/new.cpp");
        Click(d, 1002);  // browse the old file: picked
        Click(d, 1036);  // browse the new folder
        Click(d, 1037);  // swap
        // Before the swap the edits held "/b/picked.cpp" and "/tree". Finding the folder in the
        // old edit shows that both browse buttons and the swap worked.
        EXPECT_EQ(Control<QLineEdit>(d, 1001)->text(), "/tree");
        // Replaces the swapped-in "/b/picked.cpp" with a double-byte name, so that storing it on
        // OK has to convert it to code page 932.
        Control<QLineEdit>(d, 1003)->setText(Utf8("/b/日本語.cpp"));
        Click(d, platform::kIdOk);
    });
    ASSERT_EQ(chooser_->fileRequests.size(), 1u);
    // The chooser was opened on the text the edit held at the click, before the picked name
    // replaced it.
    EXPECT_EQ(chooser_->fileRequests[0].InitialName, "/a/old.cpp");
    EXPECT_EQ(Options().OldPath, "/tree");
    EXPECT_EQ(Options().NewPath, ToCp932(Utf8("/b/日本語.cpp")));
    EXPECT_TRUE(app_->IsModified());
    // The start-compare command follows the paths.
    EXPECT_TRUE(app_->IsCommandEnabled(cmd::kStartCompare));
}

TEST_F(DialogsTest, CompareFilesCancelChangesNothingAndEmptyPathsDisableTheCompare) {
    Options().OldPath = "/a/old.cpp";
    Options().NewPath = "/a/new.cpp";
    Run(cmd::kCompareFiles, [](QDialog& d) {
        // Swapping first makes the edits differ from the options; without that, a cancel that
        // stored them would go unnoticed.
        Click(d, 1037);
        Click(d, platform::kIdCancel);
    });
    EXPECT_EQ(Options().OldPath, "/a/old.cpp");
    EXPECT_FALSE(app_->IsModified());
    Run(cmd::kCompareFiles, [](QDialog& d) {
        Control<QLineEdit>(d, 1001)->clear();
        Control<QLineEdit>(d, 1003)->clear();
        Click(d, platform::kIdOk);
    });
    EXPECT_TRUE(Options().OldPath.empty());
    EXPECT_FALSE(app_->IsCommandEnabled(cmd::kStartCompare));
}

TEST_F(DialogsTest, CompareMethodExchangesLimitsStepsAndUpperCases) {
    Options().DispColumn = "100";
    Options().TabColumn = "4";
    Options().CompareLimitLines = "100000";  // hidden, and longer than its limit
    // The rows leave room to scroll to row 50. TopRow then tells a refreshed view, back at 0, from
    // one left alone, still at 50.
    for (int i = 0; i < 300; ++i) app_->Document().Result.Listing.Append("row", RowKind::Same);
    app_->View()->OnUpdate();
    app_->View()->ScrollTo(50);
    Run(cmd::kCompareMethod, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), Utf8("比較方法"));
        QLineEdit* tab = Control<QLineEdit>(d, compare_method::kTabColumn);
        EXPECT_EQ(tab->text(), "4");
        // The spin's up arrow lowers the number; the Down key raises it.
        auto arrows = Control<platform::UpDownControl>(d, 1023)->findChildren<QToolButton*>();
        // Guards the indexing below. ASSERT leaves only this script, so Run still goes on to read
        // the dialog's result.
        ASSERT_EQ(arrows.size(), 2);
        arrows[0]->click();
        EXPECT_EQ(tab->text(), "3");
        // The click took 4 to 3, so two keys give 5, the number expected in the options after OK.
        QTest::keyClick(tab, Qt::Key_Down);
        QTest::keyClick(tab, Qt::Key_Down);
        EXPECT_EQ(tab->text(), "5");
        // A fourth digit cannot be typed.
        QLineEdit* disp = Control<QLineEdit>(d, compare_method::kDispColumn);
        disp->clear();
        QTest::keyClicks(disp, "8012");
        EXPECT_EQ(disp->text(), "801");
        disp->setText("80");
        // Only this list is stored in upper case, as ".CPP;.TXT". The binary list below keeps its
        // ".bmp".
        Control<QLineEdit>(d, compare_method::kWildCard)->setText(".cpp;.txt");
        Control<QLineEdit>(d, compare_method::kBinWildCard)->setText(".bmp");
        Control<QCheckBox>(d, compare_method::kDispLineNo)->setChecked(true);
        QCheckBox* align = Control<QCheckBox>(d, compare_method::kAlign);
        EXPECT_FALSE(align->isChecked());
        align->setChecked(true);
        // The dialog is on screen here, so isVisible() speaks for the edit itself and not for a
        // parent that was never shown.
        EXPECT_FALSE(Control<QLineEdit>(d, compare_method::kCompareLimitLines)->isVisible());
        Click(d, platform::kIdOk);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    EXPECT_EQ(Options().TabColumn, "5");
    EXPECT_EQ(Options().DispColumn, "80");
    EXPECT_EQ(Options().WildCard, ".CPP;.TXT");
    EXPECT_EQ(Options().BinWildCard, ".bmp");
    EXPECT_EQ(Options().DispLineNo, 1);
    EXPECT_EQ(Options().Align, 1);
    // A hidden edit is exempt from the length check: six digits pass OK without a message and come
    // back unchanged.
    EXPECT_EQ(Options().CompareLimitLines, "100000");
    EXPECT_TRUE(app_->IsModified());
    // The display width changed: the views were told at once.
    EXPECT_EQ(app_->View()->SplitColumn(), 86);
    // The refresh moved the view from row 50 back to the top.
    EXPECT_EQ(app_->View()->TopRow(), 0);
    // OK without a change still marks the document, but leaves the views.
    app_->SetModifiedFlag(false);
    // Scrolls away from the top again, so that an unwanted refresh would show as a return to row
    // 0.
    app_->View()->ScrollTo(50);
    Run(cmd::kCompareMethod, [](QDialog& d) { Click(d, platform::kIdOk); });
    EXPECT_TRUE(app_->IsModified());
    EXPECT_EQ(app_->View()->TopRow(), 50);
}

TEST_F(DialogsTest, CompareMethodRefusesOkWhileATextIsLongerThanItsLimit) {
    Options().DispColumn = "1000";  // from a settings file: longer than three bytes
    QString message;
    Run(cmd::kCompareMethod, [&](QDialog& d) {
        QLineEdit* disp = Control<QLineEdit>(d, compare_method::kDispColumn);
        EXPECT_EQ(disp->text(), "1000");
        // Armed before the click because OK raises the message box within it, and the script
        // cannot go on until the box is closed.
        AnswerNextMessageBox(&message, QMessageBox::Ok);
        Click(d, platform::kIdOk);
        // The result alone would look the same after a cancel. Together with the dialog still
        // being visible it shows that OK was refused, and the focus has moved to the text at
        // fault.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), disp);
        // Shortening is always allowed; then OK goes through.
        disp->setFocus();
        // Puts the cursor at the end without selecting, so Backspace takes only the last digit and
        // "1000" becomes "100", which just fits the three allowed.
        disp->end(false);
        QTest::keyClick(disp, Qt::Key_Backspace);
        EXPECT_EQ(disp->text(), "100");
        Click(d, platform::kIdOk);
    });
    EXPECT_EQ(message, Utf8("3 文字以下で入力してください。"));
    EXPECT_EQ(Options().DispColumn, "100");
}

TEST_F(DialogsTest, EnvironmentTakesTheChosenSettingsFileForTheNextNewDocument) {
    // The file holds 7 where the running document has 4, so the checks can tell when it is read.
    const QString ini = WriteFile("mine.ini", "[Setting]\nTabColumn=7\n");
    chooser_->answers = {PathToCp932(ini)};
    Run(cmd::kEnvironment, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), Utf8("環境設定"));
        EXPECT_FALSE(Control<QLineEdit>(d, 1026)->isVisible());  // the plug-in row
        Click(d, 1034);
        Click(d, platform::kIdOk);
    });
    EXPECT_EQ(app_->m_strTemplate, PathToCp932(ini));
    ASSERT_EQ(chooser_->fileRequests.size(), 1u);
    EXPECT_EQ(chooser_->fileRequests[0].DefaultExtension, "ini");
    EXPECT_EQ(Options().TabColumn, "4");  // nothing is reloaded yet
    // A new document is what reads the chosen file: TabColumn goes from 4 to 7 only here.
    ASSERT_TRUE(app_->OnFileNew());
    EXPECT_EQ(Options().TabColumn, "7");
}

TEST_F(DialogsTest, AboutLinksOpenTheAddressesAndNoKeepsTheBoxOpen) {
    int questions = 0;
    app_->AskYesNo = [&](const QString& q) {
        ++questions;
        // The question is compared as the hook is called, and false stands for No.
        EXPECT_EQ(q, Utf8(DeleteRegistryQuestion()));
        return false;
    };
    Run(cmd::kAbout, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), Utf8("ﾊﾞｰｼﾞｮﾝ情報"));
        auto* page = Control<platform::NotifyLabel>(d, about::kHomePage);
        EXPECT_EQ(page->text(), QString::fromStdString(LinkText(about::kHomePage)));
        // The link is a label and no button, so it gets a real mouse click instead of Click.
        QTest::mouseClick(page, Qt::LeftButton);
        QTest::mouseClick(Control<platform::NotifyLabel>(d, about::kMail), Qt::LeftButton);
        Click(d, about::kDeleteRegistry);
        // The question was asked and answered inside the click above, so the box has already
        // survived the No.
        EXPECT_TRUE(d.isVisible());
        Click(d, platform::kIdOk);
    });
    EXPECT_EQ(questions, 1);
    // The home page is opened as it stands, while the mail address gets its "mailto:" in front.
    EXPECT_EQ(opened_, QStringList({MakerHomePage(), QString("mailto:") + MakerMailAddress()}));
    EXPECT_FALSE(app_->m_bDeleteRegistry);
}

TEST_F(DialogsTest, TheProfileIsWrittenAtExitAndTheAboutBoxRemovesIt) {
    // A first run writes everything at exit, colours included.
    app_->View()->ChooseColor = [](uint32_t) { return std::optional<uint32_t>(0x00010203); };
    ASSERT_TRUE(app_->OnCommand(cmd::kAddColor));
    // Ends the first run by hand, so that the profile can be read before a second program starts.
    app_->ExitInstance(0);
    {
        // The inner block ends this store before the next program opens the profile.
        platform::ProfileStore store;
        EXPECT_EQ(store.GetProfileInt("View", "AddColor", 0), 0x00010203);
        EXPECT_TRUE(store.HasEntry("Setting", "Template"));
    }
    // The next run reads it; Yes in the About box ends the program and
    // leaves nothing behind.
    app_ = testing::QuietApp();
    // The first program is gone by now, and chooser_ pointed to its chooser, so this test must not
    // use chooser_ from here on.
    app_->AskYesNo = [](const QString&) { return true; };
    ASSERT_TRUE(app_->InitInstance({}));
    // The colour can only have come from the profile, as this program was never asked to choose
    // one.
    EXPECT_EQ(app_->View()->Colors().AddColor, 0x00010203u);
    Run(cmd::kAbout, [](QDialog& d) { Click(d, about::kDeleteRegistry); });
    EXPECT_TRUE(app_->m_bDeleteRegistry);
    EXPECT_FALSE(app_->MainFrame()->isVisible());  // the exit command closed it
    // The profile is looked for only after this exit, since an exit is also what wrote it in the
    // first run.
    app_->ExitInstance(0);
    EXPECT_FALSE(QFileInfo::exists(ProfileFile()));
    EXPECT_FALSE(QFileInfo::exists(OrganizationDir()));
}

TEST_F(DialogsTest, DialogsUseTheTemplateFontAndScaleFromDialogUnits) {
    Run(cmd::kCompareFiles, [](QDialog& d) {
        const QString family = d.font().family();
        // Either the template's own font or its substitute may be in use, depending on the fonts
        // installed.
        EXPECT_TRUE(family == Utf8("ＭＳ Ｐゴシック") || family == "IPAPGothic")
            << family.toStdString();
        EXPECT_EQ(d.font().pointSize(), 9);
        // The units come from the font the dialog really has, so the expected sizes hold for
        // either family.
        const platform::DialogUnits du = platform::UnitsOf(d.font());
        EXPECT_EQ(d.size(), QSize(du.X(330), du.Y(77)));
        EXPECT_EQ(Control<QPushButton>(d, 1)->geometry(), du.Rect(105, 56, 50, 14));
        // Tab order is template order, OK is the default button.
        EXPECT_EQ(Control<QLineEdit>(d, 1001)->nextInFocusChain(), Control<QWidget>(d, 1002));
        EXPECT_TRUE(Control<QPushButton>(d, 1)->isDefault());
        Click(d, platform::kIdCancel);
    });
}

}  // namespace
}  // namespace pelmoraw
