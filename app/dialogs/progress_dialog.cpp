/*
 * Shows a modeless window during a compare run and carries the user's abort request back to the
 * run. Open builds the window and starts the run state, PumpMessages lets clicks and repaints
 * through between steps, and Close ends the state. message_ and percent_ keep the texts apart from
 * the labels, so they outlast the window. running_ keeps the wait cursor from being pushed or
 * popped twice.
 */
#include "app/dialogs/progress_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "app/dialogs/progress_model.h"
#include "platform/qt/dialog_builder.h"
#include "platform/qt/message_pump.h"
#include "platform/qt/qt_text.h"

namespace pelmoraw {

ProgressDialog::ProgressDialog(QWidget* parent) : parent_(parent) {}

ProgressDialog::~ProgressDialog() {
    // Pops the cursor of a run that was never closed; one already closed has popped its own.
    if (running_) QApplication::restoreOverrideCursor();
    delete window_.data();
}

void ProgressDialog::Open() {
    aborted_ = false;
    // A window still open from an earlier run is ended first, with its cursor popped and false
    // reported, so the run state below starts afresh.
    Close();
    auto* dialog = new QDialog(parent_ ? parent_->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setModal(false);
    const platform::BuiltDialog built = platform::BuildDialog(*dialog, ProgressTemplate());
    messageLabel_ = built.Get<QLabel>(progress::kMessage);
    messageLabel_->setWordWrap(true);
    percentLabel_ = built.Get<QLabel>(progress::kPercent);
    // A little taller than the template's 8 units, so the digits' descent shows.
    percentLabel_->setGeometry(percentLabel_->geometry().adjusted(0, 0, 0, built.Units.Y(2)));
    percentLabel_->setAlignment(Qt::AlignCenter);
    auto* abort = built.Get<QPushButton>(progress::kAbort);
    // The button, Escape and the window's close box all abort the run.
    QObject::connect(abort, &QPushButton::clicked, dialog, [this] { Abort(); });
    // Escape and the close box hide the dialog through reject(), so the flag alone is left to set.
    QObject::connect(dialog, &QDialog::rejected, dialog, [this] { aborted_ = true; });

    message_.clear();
    percent_ = QStringLiteral("100%");
    window_ = dialog;

    // Centred on the parent's window rectangle, by the client size.
    QRect frame = parent_ ? QRect(parent_->mapToGlobal(QPoint(0, 0)), parent_->size())
                          : (dialog->screen() ? dialog->screen()->availableGeometry() : QRect());
    const QSize client = dialog->size();
    // Half the spare room goes on the left and top: a parent at 100, 800 wide, puts a 400 wide
    // dialog at 100 + 200 = 300.
    dialog->move(frame.left() + (frame.width() - client.width()) / 2,
                 frame.top() + (frame.height() - client.height()) / 2);
    dialog->show();
    if (!running_) {
        running_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (OnRunStateChanged) OnRunStateChanged(true);
    }
    // Paint it before the first file is read.
    platform::ResetMessagePump();
    platform::PumpMessages();
}

void ProgressDialog::Close() {
    if (QDialog* w = window_.data()) {
        window_ = nullptr;
        w->hide();
        // Events for it may still be queued.
        w->deleteLater();
    }
    messageLabel_ = nullptr;
    percentLabel_ = nullptr;
    if (running_) {
        // Cleared before the callback, so a Close made from there neither pops the cursor nor
        // reports again.
        running_ = false;
        QApplication::restoreOverrideCursor();
        if (OnRunStateChanged) OnRunStateChanged(false);
    }
}

bool ProgressDialog::IsOpen() const { return window_ && window_->isVisible(); }

void ProgressDialog::SetMessage(const std::string& text) {
    message_ = FromCp932(text);
    percent_ = QStringLiteral("0%");
    if (messageLabel_) messageLabel_->setText(message_);
    if (percentLabel_) percentLabel_->setText(percent_);
}

void ProgressDialog::SetPercent(const std::string& text) {
    percent_ = FromCp932(text);
    if (percentLabel_) percentLabel_->setText(percent_);
}

void ProgressDialog::PumpMessages() {
    platform::PumpMessages();
    if (OnPump) OnPump();
}

void ProgressDialog::Abort() {
    aborted_ = true;
    if (window_) window_->hide();
}

}  // namespace pelmoraw
