/*
 * Checks the command, menu, toolbar and accelerator tables, first on their own and then as the
 * running main frame presents them. The fixture starts a real application with a real frame, but
 * replaces dialogs and desktop opening with hooks that only record what was asked for, so a test
 * never blocks on a user. Tests reach commands in three ways: through the frame's actions, through
 * key clicks on the view, and through the application's OnCommand. Where a test fills in the
 * document directly, it must call UpdateCommandUI afterwards, because the enabled state of an
 * action is not expected to follow such a change by itself.
 */
#include "app/command_table.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/main_frame.h"
#include "app/pelmoraw_app.h"
#include "app_fixture.h"
#include "engine/compare_options.h"
#include "engine/document.h"
#include "engine/result_listing.h"
#include "platform/file_system.h"
#include "platform/qt/profile_store.h"
#include "platform/qt/qt_text.h"
#include "view/qt/pelmoraw_view.h"
#include "view/view_commands.h"

namespace pelmoraw {
namespace {

// Collects the ids first and checks the references afterwards, so the order of the tables does not
// matter. Menus and the toolbar may also hold 0, which stands for a separator; an accelerator may
// not, since a key has to run something.
TEST(CommandTableTest, EveryReferenceNamesACommandOfTheTable) {
    QSet<int> ids;
    for (const CommandInfo& c : Commands()) {
        EXPECT_FALSE(ids.contains(c.Id)) << c.Id;
        ids.insert(c.Id);
    }
    for (const MenuInfo& m : MainMenu())
        for (int id : m.Items) EXPECT_TRUE(id == 0 || ids.contains(id)) << id;
    for (int id : ToolbarItems()) EXPECT_TRUE(id == 0 || ids.contains(id)) << id;
    for (const Accelerator& a : Accelerators()) EXPECT_TRUE(ids.contains(a.Command)) << a.Key;
    // The program's own numbers stay in their range.
    for (int id : ids) EXPECT_TRUE((id >= 32771 && id <= 32806) || id >= 57600) << id;
}

// Gives each test a started application of its own. The lambdas installed in SetUp write into
// dialogs_ and opened_, which is how a test sees which dialogs and files a command asked for.
class FrameTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The hooks are set before InitInstance, so a dialog raised during start-up is recorded as
        // well instead of waiting for a click.
        app_ = testing::QuietApp();
        // No dialog may wait for a user here.
        app_->ExecDialog = [this](QDialog& dialog) {
            dialogs_ << dialog.windowTitle();
            // Rejected is what Cancel returns, so commands that open a dialog go on as if the user
            // had cancelled it.
            return int(QDialog::Rejected);
        };
        app_->OpenInShell = [this](const QString& target) { opened_ << target; };
        ASSERT_TRUE(app_->InitInstance({}));
        // The frame is fetched only after InitInstance has succeeded. It is a plain pointer that
        // this fixture does not delete.
        frame_ = app_->MainFrame();
    }
    void TearDown() override {
        // Shuts the application down before the base fixture is torn down, the reverse of the
        // order in SetUp.
        app_->ExitInstance(0);
        ShellTest::TearDown();
    }
    // Texts of a menu's visible items; separators as "-".
    static QStringList Texts(const QMenu* menu) {
        QStringList out;
        for (const QAction* a : menu->actions())
            if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    // The index is the position in the menu bar, counted from 0: 1 is the edit menu and 4 the help
    // menu. The title test below pins this order.
    QMenu* Menu(int index) const { return frame_->menuBar()->actions().at(index)->menu(); }

    std::unique_ptr<CPelmorawApp> app_;
    CMainFrame* frame_ = nullptr;
    QStringList dialogs_, opened_;
};

TEST_F(FrameTest, MenusCarryTheTextsOfTheTable) {
    QStringList titles;
    for (const QAction* a : frame_->menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({Utf8("ﾌｧｲﾙ(&F)"), Utf8("編集(&E)"), Utf8("表示(&V)"),
                                   Utf8("ﾂｰﾙ(&T)"), Utf8("ﾍﾙﾌﾟ(&H)")}));
    EXPECT_EQ(Texts(Menu(0)),
              QStringList({Utf8("新規作成(&N)\tCtrl+N"), Utf8("開く(&O)...\tCtrl+O"),
                           Utf8("上書き保存(&S)\tCtrl+S"), Utf8("名前を付けて保存(&A)..."), "-",
                           Utf8("比較結果の保存(&M)..."), "-", Utf8("最新のﾌｧｲﾙ"), "-",
                           Utf8("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)")}));
    EXPECT_EQ(Texts(Menu(1)),
              QStringList({Utf8("ｺﾋﾟｰ(&C)\tCtrl+C"), "-", Utf8("比較ﾌｧｲﾙ(&C)..."),
                           Utf8("比較方法(&C)..."), Utf8("比較開始(&x)\tF5"), "-",
                           Utf8("次の相違点へ(&J)\tF8/F7"), Utf8("前の相違点へ(&P)\tShift+F7")}));
    // The count includes separators, because Texts lists them as "-".
    EXPECT_EQ(Texts(Menu(2)).size(), 13);
    EXPECT_EQ(Texts(Menu(3)),
              QStringList({Utf8("環境設定(&O)..."), Utf8("ﾏｳｽﾎｲｰﾙで相違点へｼﾞｬﾝﾌﾟ(&H)")}));
    EXPECT_EQ(Texts(Menu(4)),
              QStringList({Utf8("使用方法(&M)"), Utf8("変更歴(&H)"), Utf8("定義内容(&S)"), "-",
                           Utf8("ﾊﾞｰｼﾞｮﾝ情報 (&A)...")}));
    // The recent-file placeholder is greyed while the list is empty.
    EXPECT_FALSE(frame_->Action(cmd::kRecentFile1)->isEnabled());
    EXPECT_TRUE(frame_->Action(cmd::kViewToolBar)->isChecked());
    EXPECT_TRUE(frame_->Action(cmd::kViewStatusBar)->isChecked());
}

TEST_F(FrameTest, AcceleratorsBecomeUnambiguousShortcuts) {
    // The comparison depends on order: F7 has to come before F8, and the first shortcut in the
    // list is the one Qt treats as primary.
    EXPECT_EQ(frame_->Action(cmd::kNextDifference)->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::Key_F7), QKeySequence(Qt::Key_F8)}));
    EXPECT_EQ(frame_->Action(cmd::kPrint)->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_P)}));
    EXPECT_EQ(frame_->Action(cmd::kPageDown)->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::Key_PageDown)}));
    EXPECT_EQ(frame_->Action(cmd::kExtendBottom)->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_End)}));
    // Two actions with one key would make Qt run neither.
    QMap<QString, int> owner;
    // Counts the shortcuts over all commands. If an accelerator were lost while the actions were
    // built, the sum would fall short of the table's size, which the check for duplicates alone
    // would not notice.
    int keys = 0;
    for (const CommandInfo& c : Commands()) {
        for (const QKeySequence& k : frame_->Action(c.Id)->shortcuts()) {
            ++keys;
            EXPECT_FALSE(owner.contains(k.toString())) << k.toString().toStdString();
            owner.insert(k.toString(), c.Id);
        }
    }
    EXPECT_EQ(keys, static_cast<int>(Accelerators().size()));
}

// Keys reach the view only through the frame's accelerators: each one, with
// the view holding the focus, moves the listing as its command says, and the
// keys without an enabled command move nothing.
TEST_F(FrameTest, NavigationKeysReachTheViewThroughTheAccelerators) {
    CPelmorawDoc& doc = app_->Document();
    // Paths and rows are put into the document directly, without running a comparison. That gives
    // the test known row numbers to compare with.
    doc.Options.OldPath = PathToCp932(ExampleOld());  // enables the difference commands
    doc.Options.NewPath = PathToCp932(ExampleNew());
    doc.Result.Listing.Clear();
    for (int i = 0; i < 1000; ++i) {
        // Rows 10 and 11 touch and count as one difference. The steps below rely on it: F7 from
        // the top stops at 10, and the next F8 goes on to 300, not to 11.
        const bool diff = i == 10 || i == 11 || i == 300;
        doc.Result.Listing.Append("row " + std::to_string(i),
                                  diff ? RowKind::Changed : RowKind::Same);
    }
    doc.Result.Listing.DisplayWidth = 2000;  // wide enough to scroll sideways
    CPelmorawView* view = app_->View();
    view->OnUpdate();
    // Must follow the changes above. Qt does not run the shortcut of a disabled action, so without
    // the refresh the difference keys would do nothing.
    frame_->UpdateCommandUI();
    frame_->activateWindow();
    // Qt matches shortcuts against the active window, so keys sent before activation could be
    // lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    ASSERT_TRUE(view->hasFocus());  // the frame's focus is the view
    const int page = view->PageRows();
    ASSERT_GT(page, 2);
    // End may scroll one line further than 1000 - page. With a page of 30 rows the last top row is
    // 971, not 970.
    const int64_t maxTop = 1000 - page + 1;

    // The steps run in sequence, and each expected top row builds on the one before. With a page
    // of 30, Down gives 1, PageDown moves 29 lines to 30, Up gives 29 and PageUp moves 29 lines
    // back to 0, so a page keeps one line in common with the last.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int64_t top;
    } steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 1},
        {Qt::Key_PageDown, Qt::NoModifier, page},
        {Qt::Key_Up, Qt::NoModifier, page - 1},
        {Qt::Key_PageUp, Qt::NoModifier, 0},
        {Qt::Key_F7, Qt::NoModifier, 10},
        {Qt::Key_F8, Qt::NoModifier, 300},
        {Qt::Key_F7, Qt::ShiftModifier, 10},
        {Qt::Key_End, Qt::NoModifier, maxTop},
        {Qt::Key_Home, Qt::NoModifier, 0},
        // Left and Right move the one selected row; the Shift keys extend
        // the selection and scroll when it touches the first listing line.
        {Qt::Key_Right, Qt::NoModifier, 0},     // row 1 chosen
        {Qt::Key_Left, Qt::NoModifier, 0},      // back to row 0, on line 1: the clamp holds
        {Qt::Key_Right, Qt::ShiftModifier, 1},  // rows 0..1 from line 1: one row down
        {Qt::Key_Down, Qt::ShiftModifier, 2},   // rows 0..2
        {Qt::Key_Up, Qt::ShiftModifier, 2},     // rows 0..1, now above the window: no scroll
    };
    for (const Step& s : steps) {
        QTest::keyClick(view, s.key, s.mods);
        EXPECT_EQ(view->TopRow(), s.top) << "key " << s.key << " modifiers " << s.mods;
        // The listing is wide enough to scroll sideways, so a zero here shows that Left and Right
        // moved the selection and not the horizontal scroll position.
        EXPECT_EQ(view->HScrollPos(), 0) << "key " << s.key;
    }
    // The last three steps grow the selection from row 0 to 0..1, then to 0..2, and shrink it back
    // to 0..1.
    EXPECT_EQ(view->SelectedRange(), (std::pair<int64_t, int64_t>{0, 1}));
}

TEST_F(FrameTest, PromptsAndTooltipsAreTheSystemTexts) {
    struct Case {
        int id;
        const char* prompt;
        const char* tooltip;
    } cases[] = {
        {cmd::kStartCompare, "ﾃｷｽﾄﾌｧｲﾙの比較をします。", "比較開始"},
        {cmd::kSaveResult, "比較結果をファイルに保存します。", "比較結果の保存"},
        {cmd::kCopy, "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存", "ｺﾋﾟ-"},
        {cmd::kFileSaveAs, "作業中のﾌｧｲﾙに名前を付けて保存", "名前をつけて保存"},
        {cmd::kViewToolBar, "ﾂｰﾙ ﾊﾞｰの表示/非表示", "ﾂｰﾙ ﾊﾞｰの表示/非表示"},
        {cmd::kWheelScroll, "ﾏｳｽﾎｲｰﾙで相違点へｼﾞｬﾝﾌﾟする。", "ﾏｳｽﾎｲｰﾙで相違点へｼﾞｬﾝﾌﾟ"},
        {cmd::kRecentFile1 + 2, "指定のﾌｧｲﾙを開く", nullptr},
    };
    for (const Case& c : cases) {
        const QAction* a = frame_->Action(c.id);
        ASSERT_NE(a, nullptr) << c.id;
        EXPECT_EQ(a->statusTip(), Utf8(c.prompt)) << c.id;
        // A null tooltip means that the case checks the prompt only.
        if (c.tooltip) {
            EXPECT_EQ(a->toolTip(), Utf8(c.tooltip)) << c.id;
        }
    }
    EXPECT_TRUE(frame_->Action(cmd::kEnvironment)->statusTip().isEmpty());

    QLabel* pane = frame_->MessagePane();
    EXPECT_EQ(pane->text(), Utf8("ﾍﾙﾌﾟを表示するには [F1] を押してください。"));
    // Sends the event that Qt sends when an action is highlighted, so no mouse is needed. An empty
    // tip, as sent on leaving, brings back the idle text.
    QStatusTipEvent tip(frame_->Action(cmd::kStartCompare)->statusTip());
    QCoreApplication::sendEvent(frame_, &tip);
    EXPECT_EQ(pane->text(), Utf8("ﾃｷｽﾄﾌｧｲﾙの比較をします。"));
    // The braces matter: with parentheses this line would declare a function instead of an event.
    QStatusTipEvent leave{QString()};
    QCoreApplication::sendEvent(frame_, &leave);
    EXPECT_EQ(pane->text(), Utf8("ﾍﾙﾌﾟを表示するには [F1] を押してください。"));
}

TEST_F(FrameTest, AGreyedItemShowsItsPromptWhenHighlighted) {
    QMenu* edit = Menu(1);
    QAction* copy = frame_->Action(cmd::kCopy);
    QAction* compareFiles = frame_->Action(cmd::kCompareFiles);
    // popup returns at once, whereas exec would run its own event loop and hold up the test. The
    // menu must be exposed before the mouse is moved over its items.
    edit->popup(frame_->mapToGlobal(QPoint(10, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    ASSERT_FALSE(copy->isEnabled());  // nothing compared yet
    QLabel* pane = frame_->MessagePane();
    QTest::mouseMove(edit, edit->actionGeometry(copy).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->text(), Utf8("選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存"));
    QTest::mouseMove(edit, edit->actionGeometry(compareFiles).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->text(), Utf8("比較するﾃｷｽﾄﾌｧｲﾙを指定します。"));
    edit->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->text(), Utf8("ﾍﾙﾌﾟを表示するには [F1] を押してください。"));
}

TEST_F(FrameTest, ToolbarHasTheThirteenItemsWithPictures) {
    const QList<QAction*> items = frame_->ToolBar()->actions();
    // An ASSERT and not an EXPECT, because the loop below indexes both lists up to 12.
    ASSERT_EQ(items.size(), 13);
    const int expected[] = {cmd::kFileNew,
                            cmd::kFileOpen,
                            cmd::kFileSave,
                            0,
                            cmd::kExit,
                            0,
                            cmd::kCompareFiles,
                            cmd::kCompareMethod,
                            cmd::kStartCompare,
                            0,
                            cmd::kPreviousDifference,
                            cmd::kNextDifference,
                            cmd::kFileList};
    for (int i = 0; i < 13; ++i) {
        if (expected[i] == 0) {
            EXPECT_TRUE(items[i]->isSeparator()) << i;
        } else {
            // Compares pointers: the button is the very action the frame hands out for the
            // command, so enabled and checked states are shared and need no copying.
            EXPECT_EQ(items[i], frame_->Action(expected[i])) << i;
            EXPECT_FALSE(items[i]->icon().isNull()) << i;
        }
    }
}

TEST_F(FrameTest, CommandsAreEnabledByTheirRules) {
    // Always: the dialogs, colours, font, selection and About box.
    for (int id :
         {cmd::kCompareFiles, cmd::kCompareMethod, cmd::kEnvironment, cmd::kFont, cmd::kTextColor,
          cmd::kAbout, cmd::kSelectUp, cmd::kExtendDown, cmd::kHelpUsage, cmd::kWheelScroll})
        EXPECT_TRUE(frame_->Action(id)->isEnabled()) << id;
    // The single pane has no neighbour.
    EXPECT_FALSE(frame_->Action(cmd::kNextPane)->isEnabled());
    // Both paths; a listing with rows.
    const int needPaths[] = {cmd::kStartCompare, cmd::kSaveResult, cmd::kNextDifference,
                             cmd::kPreviousDifference};
    const int needRows[] = {cmd::kCopy, cmd::kFileList};
    for (int id : needPaths) EXPECT_FALSE(frame_->Action(id)->isEnabled()) << id;
    for (int id : needRows) {
        EXPECT_FALSE(frame_->Action(id)->isEnabled()) << id;
        // A greyed command is also refused when it is called directly, past the action.
        EXPECT_FALSE(app_->OnCommand(id)) << id;
    }
    app_->Document().Options.OldPath = PathToCp932(ExampleOld());
    app_->Document().Options.NewPath = PathToCp932(ExampleNew());
    frame_->UpdateCommandUI();
    for (int id : needPaths) EXPECT_TRUE(frame_->Action(id)->isEnabled()) << id;
    // F5 from the action runs the comparison; the listing then has rows.
    frame_->Action(cmd::kStartCompare)->trigger();
    // Read right after trigger with no event processing between, so the comparison has to finish
    // inside the call.
    EXPECT_GT(app_->Document().Result.Listing.RowCount(), 10);
    // No UpdateCommandUI call here, unlike after the path change above: the command has to refresh
    // the actions itself.
    for (int id : needRows) EXPECT_TRUE(frame_->Action(id)->isEnabled()) << id;
    // The wheel option is a ticked item that follows the view.
    const bool before = app_->View()->WheelScroll();
    // Triggered twice, so the option ends as it began, whatever its starting value.
    frame_->Action(cmd::kWheelScroll)->trigger();
    EXPECT_NE(app_->View()->WheelScroll(), before);
    EXPECT_EQ(frame_->Action(cmd::kWheelScroll)->isChecked(), !before);
    frame_->Action(cmd::kWheelScroll)->trigger();
    EXPECT_EQ(frame_->Action(cmd::kWheelScroll)->isChecked(), before);
}

TEST_F(FrameTest, EveryMenuItemAndToolbarButtonDoesSomething) {
    // Each routed command reaches a handler: dialogs open (and are
    // cancelled here), help files go to the desktop.
    struct Case {
        int id;
        const char* dialog;
    } dialogs[] = {
        {cmd::kCompareFiles, "比較ﾌｧｲﾙ"},
        {cmd::kCompareMethod, "比較方法"},
        {cmd::kEnvironment, "環境設定"},
        {cmd::kAbout, "ﾊﾞｰｼﾞｮﾝ情報"},
    };
    for (const Case& c : dialogs) {
        // Cleared for each case, so the check below also fails if a command opens a second dialog.
        dialogs_.clear();
        EXPECT_TRUE(app_->OnCommand(c.id)) << c.id;
        EXPECT_EQ(dialogs_, QStringList{Utf8(c.dialog)}) << c.id;
    }
    EXPECT_FALSE(app_->IsModified());  // every dialog was cancelled
    for (int id : {cmd::kHelpUsage, cmd::kHelpHistory, cmd::kHelpDefinition})
        EXPECT_TRUE(app_->OnCommand(id)) << id;
    // The directory is joined to the names without a slash, so it must already end in one.
    const QString exe = PathFromCp932(platform::ExecutableDirectory());
    EXPECT_EQ(opened_, QStringList({exe + "readme.txt", exe + "history.txt", exe + "setting.txt"}));
    // The help texts ship next to the executable.
    for (const QString& path : opened_) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    for (const MenuInfo& m : MainMenu()) {
        for (int id : m.Items) {
            const CommandInfo* info = FindCommand(id);
            // Separators have the id 0, which names no command, and are skipped.
            if (!info) continue;
            EXPECT_NE(info->Target, Route::None) << id;
            // The first recent-file entry is exempt from the check for a Run handler, though it
            // still needs a route.
            if (info->Target == Route::App && id != cmd::kRecentFile1) {
                EXPECT_NE(info->Run, nullptr) << id;
            }
        }
    }
}

TEST_F(FrameTest, OpenedDocumentsJoinTheRecentList) {
    const QString a = WriteCompareDocument("a.cmp", ExampleOld(), ExampleNew());
    QString b = WriteCompareDocument("b&c.cmp", ExampleOld(), ExampleNew());
    ASSERT_TRUE(app_->OpenDocumentFile(FilePathOf(a)));
    ASSERT_TRUE(app_->OpenDocumentFile(FilePathOf(b)));
    const QStringList texts = Texts(Menu(0));
    // The newest document comes first, so b, opened last, is number 1. Qt reads a single "&" in an
    // action text as a mnemonic, so the name "b&c.cmp" has to appear as "b&&c.cmp". The copy keeps
    // replace from changing b itself.
    const int at = static_cast<int>(texts.indexOf("&1 " + QString(b).replace("&", "&&")));
    // indexOf gives -1 when the entry is missing, so this must hold before the entries after it
    // are read.
    ASSERT_GE(at, 0) << texts.join('|').toStdString();
    EXPECT_EQ(texts[at + 1], "&2 " + a);
    EXPECT_EQ(texts[at + 2], "-");
    EXPECT_TRUE(frame_->Action(cmd::kRecentFile1 + 1)->isEnabled());
    // Choosing an entry whose file is gone drops it from the list.
    QFile::remove(a);
    // The second slot holds a, whose file was just removed. The command still counts as handled,
    // and only b remains in the list.
    EXPECT_TRUE(app_->OnCommand(cmd::kRecentFile1 + 1));
    EXPECT_EQ(app_->RecentFiles().Paths().size(), 1);
}

}  // namespace
}  // namespace pelmoraw
