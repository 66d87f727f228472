// The main window: menu, accelerators, toolbar and status bar built from
// the command table, hosting the result view.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include "view/qt/pelmoraw_view.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace pelmoraw {

class CPelmorawApp;

class CMainFrame : public QMainWindow {
    Q_OBJECT
  public:
    explicit CMainFrame(CPelmorawApp& app);
    ~CMainFrame() override;

    // Builds menu, shortcuts, toolbar and status bar around view (which the
    // frame then owns). False when any part could not be made.
    bool Create(CPelmorawView* view);

    [[nodiscard]] CPelmorawView* View() const { return view_; }
    // The action of a command number; nullptr when it has none.
    [[nodiscard]] QAction* Action(int id) const { return actions_.value(id, nullptr); }
    [[nodiscard]] QToolBar* ToolBar() const { return toolBar_; }
    [[nodiscard]] QLabel* MessagePane() const { return messagePane_; }

    // Enabled and checked states of every action, from the application.
    void UpdateCommandUI();
    // Shows the recent compare documents in the file menu.
    void RebuildRecentFiles();
    // Reads the lock keys into the key-state panes.
    void UpdateIndicators();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QAction* MakeAction(int id);
    // The message pane: a command's prompt, or the idle text for none.
    void ShowPrompt(const QString& prompt);

    CPelmorawApp& app_;
    QPointer<CPelmorawView> view_;
    QMap<int, QAction*> actions_;
    QList<QAction*> recentActions_;
    QToolBar* toolBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QLabel* messagePane_ = nullptr;
    QList<QLabel*> indicatorPanes_;
};

}  // namespace pelmoraw
