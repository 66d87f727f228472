/*
 * Builds the wizard's pages and lets them drive the setup session. Pages take texts and defaults
 * from the shared session and pass the user's choices back on Next. The session's check of the
 * destination decides whether the shortcut page is shown or skipped. Copying runs on the event
 * loop, one session step for each queued call, until the session reports that it has finished;
 * only then does Finish appear.
 */
#include "setup/ui/install_pages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "setup/setup_texts.h"
#include "setup/ui/dialog_look.h"
#include "setup/ui/folder_browser.h"

namespace pelmoraw::setup {

namespace {

// The edit holds a full path; this platform's paths may be that long.
constexpr int kMaxDestinationLength = 4095;
// The copying starts this long after the page appears, so it is seen first.
constexpr int kCopyDelayMs = 300;

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// The page has no parent yet and Sheet() is still null here, so whatever needs the sheet waits for
// OnCreate.
DestinationPage::DestinationPage(SetupSession& session, WindowHost& host)
    : session_(session), host_(host) {
    prompt_ = WrappedLabel(QString(), this);
    edit_ = new QLineEdit(this);
    browse_ = new QPushButton(Text(texts::kBrowseButton), this);
    auto* noteLabel = new QLabel(Text(texts::kNoteLabel), this);
    auto* note = WrappedLabel(Text(texts::kNoteText), this);

    auto* row = new QHBoxLayout;
    row->addWidget(edit_, 1);
    row->addWidget(browse_);
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(noteLabel, 0, Qt::AlignTop);
    noteRow->addWidget(note, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addLayout(row);
    layout->addStretch();
    layout->addLayout(noteRow);
    connect(browse_, &QPushButton::clicked, this, &DestinationPage::Browse);
}

void DestinationPage::OnCreate() {
    host_.SetMessageOwner(this);
    // Set before the edit is filled, because the sheet calls OnCreate ahead of OnSetActive; a
    // longer text is cut to the limit.
    edit_->setMaxLength(kMaxDestinationLength);
    prompt_->setText(Text(session_.state.title + texts::kDestinationPrompt));
    Sheet()->setWindowTitle(Text(session_.state.title + texts::kSheetCaption));
    CenterOnScreen(Sheet());
}

void DestinationPage::OnSetActive() {
    Sheet()->SetWizardButtons(WizardSheet::kNextButton);
    edit_->setText(Text(session_.state.destination));
    edit_->setFocus();
}

void DestinationPage::Browse() {
    FolderBrowser browser(edit_->text(), this);
    if (browser.exec() == QDialog::Accepted) edit_->setText(browser.SelectedFolder());
}

int DestinationPage::OnWizardNext() {
    switch (session_.ValidateDestination(edit_->text().toStdString())) {
        case NextPage::Stay: return kStay;
        case NextPage::Shortcuts: return kGoOn;
        // The page moves the sheet past the shortcuts itself and returns kStay, so OnNext does not
        // advance once more.
        case NextPage::Copying: Sheet()->SetActivePage(kCopyPage); return kStay;
    }
    return kStay;
}

ShortcutPage::ShortcutPage(SetupSession& session) : session_(session) {
    startMenu_ = new QCheckBox(Text(texts::kStartMenuCheck), this);
    desktop_ = new QCheckBox(Text(texts::kDesktopCheck), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(startMenu_);
    layout->addWidget(desktop_);
    layout->addStretch();
}

void ShortcutPage::OnCreate() {
    startMenu_->setChecked(true);
    // Without newShell the box stays disabled and unchecked, so OnWizardNext stores false for
    // desktop.
    desktop_->setEnabled(session_.state.newShell);
}

void ShortcutPage::OnSetActive() { Sheet()->SetWizardButtons(WizardSheet::kNextButton); }

int ShortcutPage::OnWizardNext() {
    // Stored only when this page is left by Next; when the destination page jumps to the copying,
    // both fields keep the values they had.
    session_.state.startMenu = startMenu_->isChecked();
    session_.state.desktop = desktop_->isChecked();
    return kGoOn;
}

CopyPage::CopyPage(SetupSession& session, WindowHost& host) : session_(session), host_(host) {
    message_ = WrappedLabel(Text(texts::kCopying), this);
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    note_ = WrappedLabel(Text(texts::kUninstallNote), this);
    note_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(progress_);
    layout->addStretch();
    layout->addWidget(note_);
}

void CopyPage::OnCreate() { host_.SetMessageOwner(this); }

void CopyPage::OnSetActive() {
    Sheet()->SetWizardButtons(WizardSheet::kNoButtons);
    // Bound to the page: if the page is destroyed before the delay ends, the call is dropped.
    QTimer::singleShot(kCopyDelayMs, this, &CopyPage::PostStep);
}

void CopyPage::PostStep() {
    // Each step is its own message, so the page repaints and Cancel is
    // taken between two steps.
    QMetaObject::invokeMethod(this, &CopyPage::RunStep, Qt::QueuedConnection);
}

void CopyPage::RunStep() {
    // Cancelled: the wizard is gone from the screen and copies no more.
    if (!isVisible()) return;
    // The range is set while the step counter is still 0, before the first step runs.
    if (session_.state.step == 0) progress_->setRange(0, session_.ProgressMaximum());
    session_.RunCopyStep();
    // QProgressBar ignores a value outside its range, so the step is held at the maximum: with a
    // maximum of 10, step 11 is shown as 10.
    progress_->setValue(std::min(session_.state.step, progress_->maximum()));
    if (!session_.CopyFinished()) {
        PostStep();
        return;
    }
    progress_->hide();
    message_->setText(Text(session_.ClosingMessage()));
    note_->setVisible(session_.state.newShell);
    Sheet()->SetWizardButtons(WizardSheet::kFinishButton);
}

bool CopyPage::OnWizardFinish() {
    session_.Finish();
    return true;
}

// Pages are added in the order of kDestinationPage, kShortcutPage and kCopyPage, since the sheet
// finds them by position. The sheet has no parent, so the caller owns it and must delete it.
WizardSheet* MakeInstallWizard(SetupSession& session, WindowHost& host) {
    auto* sheet = new WizardSheet(DialogUnits(227, 101));
    sheet->AddPage(new DestinationPage(session, host));
    sheet->AddPage(new ShortcutPage(session));
    sheet->AddPage(new CopyPage(session, host));
    return sheet;
}

}  // namespace pelmoraw::setup
