/*
 * Shows the removal while it runs and asks about single files. The progress dialog starts the
 * removal from a timer, on its own thread of execution, and puts the outcome in its label; its
 * Close button is enabled only after that. The question dialog keeps the answer in a field, which
 * callers read in place of the dialog's result code. Both dialogs put invisible break points into
 * long paths.
 */
#include "setup/ui/uninstall_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <string>

#include "setup/setup_texts.h"
#include "setup/ui/dialog_look.h"

namespace pelmoraw::setup {

namespace {

// The window is seen before the work starts.
constexpr int kUninstallDelayMs = 300;

// Answer, text and button share one index, so the two arrays must keep the same order: index 2 is
// No in both.
constexpr DeleteAnswer kAnswers[4] = {DeleteAnswer::Yes, DeleteAnswer::All, DeleteAnswer::No,
                                      DeleteAnswer::Cancel};
constexpr const char* kAnswerTexts[4] = {texts::kYesButton, texts::kAllButton, texts::kNoButton,
                                         texts::kCancelButton};

}  // namespace

// A zero-width space after each slash gives the label a place to wrap. The result is for display
// only, since it no longer names the same file.
QString BreakablePath(const QString& text) {
    QString out = text;
    out.replace('/', QStringLiteral("/\u200B"));
    return out;
}

UninstallDialog::UninstallDialog(SetupSession& session, WindowHost& host) : session_(session) {
    ApplyDialogLook(this);
    setWindowTitle(Text(session.state.title + texts::kUninstallCaption));
    message_ = new QLabel(Text(texts::kRemoving), this);
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    close_ = new QPushButton(Text(texts::kCloseButton), this);
    close_->setDefault(true);
    // The override of reject tests this button, so closing the window is refused from here until
    // Run has finished.
    close_->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_, 1);
    layout->addWidget(close_, 0, Qt::AlignHCenter);
    setFixedWidth(DialogUnits(187, 73).width());
    setMinimumHeight(DialogUnits(187, 73).height());
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    // Set before Run starts, so boxes raised during the removal belong to this window.
    host.SetMessageOwner(this);
    CenterOnScreen(this);
    QTimer::singleShot(kUninstallDelayMs, this, &UninstallDialog::Run);
}

void UninstallDialog::Run() {
    raise();
    activateWindow();
    const bool removed = session_.UninstallProduct();
    const std::string text = removed ? session_.state.title + texts::kRemoved
                                     : session_.state.destination + texts::kFilesRemain;
    message_->setText(BreakablePath(Text(text)));
    close_->setEnabled(true);
    close_->setFocus();
    raise();
    activateWindow();
    done_ = true;
}

void UninstallDialog::reject() {
    // Closing the window is the Close button, which waits for the work.
    if (close_->isEnabled()) QDialog::reject();
}

DeleteQuestionDialog::DeleteQuestionDialog(const QString& question, QWidget* parent)
    : QDialog(parent) {
    ApplyDialogLook(this);
    setWindowTitle(Text(texts::kConfirmCaption));
    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this)
                        .pixmap(iconSize, iconSize));
    question_ = new QLabel(BreakablePath(question), this);
    question_->setTextFormat(Qt::PlainText);
    question_->setWordWrap(true);
    question_->setMinimumWidth(DialogUnits(240, 0).width());

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(question_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new QPushButton(Text(kAnswerTexts[i]), this);
        row->addWidget(buttons_[i]);
        // Copied into the lambda, because the loop has ended by the time a button is clicked.
        const DeleteAnswer answer = kAnswers[i];
        connect(buttons_[i], &QPushButton::clicked, this, [this, answer] {
            // All four answers close the dialog with accept, so callers must read Answer().
            // Closing it another way, such as with Escape, leaves the initial Cancel.
            answer_ = answer;
            accept();
        });
    }
    buttons_[0]->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(row);
    CenterOnScreen(this);
}

// Gives null for a value that is not in kAnswers.
QPushButton* DeleteQuestionDialog::Button(DeleteAnswer answer) const {
    for (int i = 0; i < 4; ++i)
        if (kAnswers[i] == answer) return buttons_[i];
    return nullptr;
}

}  // namespace pelmoraw::setup
