/*
 * Builds the main window from the command table and keeps its actions in step with the
 * application. MakeAction gives a command number one QAction, shared by shortcuts, menus and
 * toolbar; triggering it calls the application's OnCommand and then refreshes the states. Create
 * must run once before the frame is used, as it fills the members the other methods read. Prompts
 * arrive as status tip events and are shown in the frame's own label, while an application-wide
 * event filter watches menus and lock keys.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QByteArrayList>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <span>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/pelmoraw_app.h"
#include "app/toolbar_icons.h"
#include "platform/qt/key_state.h"
#include "platform/qt/profile_store.h"
#include "platform/qt/qt_text.h"
#include "view/qt/pelmoraw_view.h"

namespace pelmoraw {

namespace {

QString MenuEntryText(int index, const QString& path) {
    // "&1 name": a mnemonic digit, then the path as the user knows it.
    QString shown = QDir::toNativeSeparators(path);
    // A lone & would become the mnemonic mark: index 0 with a&b.cmp gives "&1 a&&b.cmp".
    shown.replace('&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

}  // namespace

CMainFrame::CMainFrame(CPelmorawApp& app) : app_(app) {
    setWindowTitle(Utf8(WindowTitle()));
    setWindowIcon(ProgramIcon());
    // Drops reach the program through the view only.
    setAcceptDrops(false);
}

// Taken out before the members go, so events during teardown no longer reach eventFilter.
CMainFrame::~CMainFrame() { qApp->removeEventFilter(this); }

// Returns the action made earlier for the same number, so menu, toolbar and shortcut share one
// enabled and checked state. A number without a table entry still gets an action, with no text.
QAction* CMainFrame::MakeAction(int id) {
    if (QAction* a = actions_.value(id, nullptr)) return a;
    const CommandInfo* info = FindCommand(id);
    auto* action = new QAction(this);
    if (info) {
        if (info->MenuText) action->setText(Utf8(info->MenuText));
        if (info->Prompt) action->setStatusTip(Utf8(info->Prompt));
        if (info->Tooltip) action->setToolTip(Utf8(info->Tooltip));
        action->setCheckable(info->Checkable);
    }
    action->setData(id);
    // The menu shows the key text written after the tab; the shortcuts are
    // those of the accelerator table.
    action->setShortcutVisibleInContextMenu(false);
    // A command can change what others may do, so the states are read again after each one.
    connect(action, &QAction::triggered, this, [this, id] {
        app_.OnCommand(id);
        UpdateCommandUI();
    });
    addAction(action);
    actions_.insert(id, action);
    return action;
}

// The order matters: actions come first, the recent entries need the file menu, and the
// connections at the end need the toolbar and status bar. On false the frame is left half built,
// and InitInstance deletes it.
bool CMainFrame::Create(CPelmorawView* view) {
    if (!view) return false;
    view_ = view;
    setCentralWidget(view);

    for (const CommandInfo& c : Commands()) MakeAction(c.Id);

    // Gathered per command first, because setShortcuts replaces an action's whole list; a command
    // with two accelerators keeps both.
    QMap<int, QList<QKeySequence>> keys;
    for (const Accelerator& a : Accelerators())
        keys[a.Command].append(QKeySequence(QString::fromLatin1(a.Key)));
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        QAction* a = MakeAction(it.key());
        a->setShortcuts(it.value());
        a->setShortcutContext(Qt::WindowShortcut);
    }

    for (const MenuInfo& m : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(Utf8(m.Title));
        if (!menu) return false;
        if (!fileMenu_) fileMenu_ = menu;
        for (int id : m.Items) {
            if (id == 0)
                menu->addSeparator();
            else
                menu->addAction(MakeAction(id));
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        // Qt gives no prompt for a greyed item; the frame's event filter
        // shows it (see eventFilter).
        connect(menu, &QMenu::aboutToHide, this, [this] { ShowPrompt(QString()); });
    }
    // The list takes the placeholder's place; the placeholder itself is
    // shown, greyed, only while the list is empty.
    {
        QAction* first = MakeAction(cmd::kRecentFile1);
        const QList<QAction*> items = fileMenu_->actions();
        const qsizetype at = items.indexOf(first);
        QAction* after = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
        recentActions_.append(first);
        // A Size() of 4 adds three more actions before the item that followed the placeholder,
        // keeping their order. With after null, insertAction appends at the end.
        for (int i = 1; i < app_.RecentFiles().Size(); ++i) {
            QAction* a = MakeAction(cmd::kRecentFile1 + i);
            a->setStatusTip(first->statusTip());
            fileMenu_->insertAction(after, a);
            recentActions_.append(a);
        }
    }
    RebuildRecentFiles();

    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setWindowTitle(Utf8("ﾂｰﾙ ﾊﾞｰ"));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar_->setMovable(true);
    for (int id : ToolbarItems()) {
        if (id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* a = MakeAction(id);
        a->setIcon(ToolbarIcon(id));
        toolBar_->addAction(a);
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);

    QStatusBar* bar = statusBar();
    if (!bar) return false;
    messagePane_ = new QLabel(Utf8(IdleMessage()), bar);
    messagePane_->setObjectName(QStringLiteral("MessagePane"));
    messagePane_->setTextFormat(Qt::PlainText);
    bar->addWidget(messagePane_, 1);
    for (const char* text : IndicatorTexts()) {
        auto* pane = new QLabel(bar);
        pane->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        // Wide enough for the text even while the label is empty, so switching a key does not
        // shift the panes; 12 pixels are added to spare.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(Utf8(text)) + 12);
        // Kept apart from the label text, which UpdateIndicators empties while the key is off.
        pane->setProperty("indicator", Utf8(text));
        bar->addPermanentWidget(pane);
        indicatorPanes_.append(pane);
    }
    UpdateIndicators();
    qApp->installEventFilter(this);

    // The view's own hide/show commands.
    QAction* toolBarAction = Action(cmd::kViewToolBar);
    QAction* statusAction = Action(cmd::kViewStatusBar);
    toolBarAction->setChecked(true);
    statusAction->setChecked(true);
    // MakeAction wired these two to OnCommand; from here the check mark drives the visibility
    // directly instead.
    disconnect(toolBarAction, &QAction::triggered, this, nullptr);
    disconnect(statusAction, &QAction::triggered, this, nullptr);
    connect(toolBarAction, &QAction::toggled, toolBar_, &QToolBar::setVisible);
    // The bar can also be hidden other than by its action, so the mark follows it back. isHidden()
    // stays false while only the window is hidden, where isVisible() would clear the mark.
    connect(toolBar_, &QToolBar::visibilityChanged, toolBarAction,
            [toolBarAction, this] { toolBarAction->setChecked(!toolBar_->isHidden()); });
    connect(statusAction, &QAction::toggled, bar, &QStatusBar::setVisible);

    connect(view, &CPelmorawView::dropReceived, this,
            [this](const QByteArrayList& paths, const QString& text) {
                std::vector<std::string> natives;
                for (const QByteArray& p : paths) natives.push_back(p.toStdString());
                app_.OnDrop(natives, text);
                UpdateCommandUI();
            });
    UpdateCommandUI();
    return true;
}

void CMainFrame::RebuildRecentFiles() {
    const QStringList& paths = app_.RecentFiles().Paths();
    // With two paths, entries 0 and 1 show them and the rest are hidden; with none, entry 0 stays
    // as the placeholder.
    for (int i = 0; i < recentActions_.size(); ++i) {
        QAction* a = recentActions_[i];
        if (i < paths.size()) {
            a->setText(MenuEntryText(i, paths[i]));
            a->setVisible(true);
        } else if (i == 0) {
            // The greyed placeholder of an empty list.
            a->setText(Utf8(FindCommand(cmd::kRecentFile1)->MenuText));
            a->setVisible(true);
        } else {
            a->setVisible(false);
        }
    }
    UpdateCommandUI();
}

void CMainFrame::UpdateCommandUI() {
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        const int id = it.key();
        QAction* a = it.value();
        // Their state belongs to the toolbar and status bar, not to the application.
        if (id == cmd::kViewToolBar || id == cmd::kViewStatusBar) continue;
        a->setEnabled(app_.IsCommandEnabled(id));
        // setChecked emits toggled, not triggered, so this refresh runs no command.
        if (a->isCheckable()) a->setChecked(app_.IsCommandChecked(id));
    }
}

void CMainFrame::UpdateIndicators() {
    const platform::LockKeys keys = platform::QueryLockKeys();
    // Position i belongs to pane i, so the order here must match that of IndicatorTexts().
    const bool on[] = {keys.Kana, keys.Caps, keys.Num, keys.Scroll};
    for (int i = 0; i < indicatorPanes_.size() && i < 4; ++i) {
        QLabel* pane = indicatorPanes_[i];
        // Like the system's panes: the text shows while the key is on.
        pane->setText(on[i] ? pane->property("indicator").toString() : QString());
    }
}

bool CMainFrame::event(QEvent* event) {
    switch (event->type()) {
        // Handled here, because QMainWindow would pass the tip to the status bar's showMessage,
        // which covers the message pane.
        case QEvent::StatusTip:
            ShowPrompt(static_cast<QStatusTipEvent*>(event)->tip());
            return true;
        case QEvent::WindowActivate: {
            const bool handled = QMainWindow::event(event);
            // Coming back to the front repaints the whole frame at once.
            update();
            if (view_) view_->viewport()->update();
            // Lock keys may have changed while another window had the keyboard.
            UpdateIndicators();
            UpdateCommandUI();
            return handled;
        }
        default: return QMainWindow::event(event);
    }
}

void CMainFrame::ShowPrompt(const QString& prompt) {
    if (messagePane_) messagePane_->setText(prompt.isEmpty() ? Utf8(IdleMessage()) : prompt);
}

// Installed on the application, so it sees the events of all its objects; it only looks, and
// passes everything on to the base class.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            const QAction* a =
                menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // After the menu's own handling, which clears the prompt there.
            if (a && !a->isEnabled() && !a->isSeparator())
                QCoreApplication::postEvent(this, new QStatusTipEvent(a->statusTip()));
        }
    }
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock ||
            key == Qt::Key_Kana_Lock || key == Qt::Key_Hiragana_Katakana)
            UpdateIndicators();
    }
    return QMainWindow::eventFilter(watched, event);
}

// CanCloseFrame may ask about unsaved changes, or abort a running comparison and have the window
// closed later.
void CMainFrame::closeEvent(QCloseEvent* event) {
    if (app_.CanCloseFrame())
        event->accept();
    else
        event->ignore();
}

}  // namespace pelmoraw
