// The three pages of the installation wizard: the destination, the
// shortcuts, and the copying with its progress.
#pragma once

#include "setup/setup_session.h"
#include "setup/ui/window_host.h"
#include "setup/ui/wizard_sheet.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pelmoraw::setup {

// The index of each page in the sheet.
inline constexpr int kDestinationPage = 0;
inline constexpr int kShortcutPage = 1;
// The destination page jumps here by this number, so it must match the position at which
// MakeInstallWizard adds the page.
inline constexpr int kCopyPage = 2;

// Takes the destination by typing or browsing; Next hands it to the session, whose answer picks
// the page that follows.
class DestinationPage : public WizardPage {
  public:
    DestinationPage(SetupSession& session, WindowHost& host);
    void OnCreate() override;
    void OnSetActive() override;
    int OnWizardNext() override;

    [[nodiscard]] QLineEdit* Edit() const { return edit_; }
    [[nodiscard]] QLabel* Prompt() const { return prompt_; }
    [[nodiscard]] QPushButton* BrowseButton() const { return browse_; }

  private:
    void Browse();

    // Held by reference, so the session and the host must outlive the page.
    SetupSession& session_;
    WindowHost& host_;
    QLabel* prompt_;
    QLineEdit* edit_;
    QPushButton* browse_;
};

// Keeps the two choices in its check boxes until Next copies them into the session state.
class ShortcutPage : public WizardPage {
  public:
    explicit ShortcutPage(SetupSession& session);
    void OnCreate() override;
    void OnSetActive() override;
    int OnWizardNext() override;

    [[nodiscard]] QCheckBox* StartMenuBox() const { return startMenu_; }
    [[nodiscard]] QCheckBox* DesktopBox() const { return desktop_; }

  private:
    SetupSession& session_;
    QCheckBox* startMenu_;
    QCheckBox* desktop_;
};

// Starts the copying by itself once active, with Next disabled; Finish takes its place when the
// session has no steps left.
class CopyPage : public WizardPage {
  public:
    CopyPage(SetupSession& session, WindowHost& host);
    void OnCreate() override;
    void OnSetActive() override;
    bool OnWizardFinish() override;

    [[nodiscard]] QLabel* Message() const { return message_; }
    [[nodiscard]] QLabel* Note() const { return note_; }
    [[nodiscard]] QProgressBar* Progress() const { return progress_; }

  private:
    // Does one copy step, then either queues the next or shows the closing state.
    void RunStep();
    void PostStep();

    SetupSession& session_;
    WindowHost& host_;
    QLabel* message_;
    QProgressBar* progress_;
    QLabel* note_;
};

// The wizard with its three pages, ready to start.
[[nodiscard]] WizardSheet* MakeInstallWizard(SetupSession& session, WindowHost& host);

}  // namespace pelmoraw::setup
