#include "app/dialogs/progress_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "platform/qt/message_pump.h"
#include "platform/qt/qt_text.h"

namespace pelmoraw {

namespace {

// The window's layout in dialog units (a quarter of the average character
// width across, an eighth of the character height down).
struct DialogUnits {
    double x;
    double y;
    [[nodiscard]] QRect Rect(int left, int top, int width, int height) const {
        return QRect(qRound(left * x), qRound(top * y), qRound(width * x), qRound(height * y));
    }
};

DialogUnits UnitsOf(const QFont& font) {
    const QFontMetrics m(font);
    const double avg = m.horizontalAdvance(
                           QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                       52.0;
    return {avg / 4.0, m.height() / 8.0};
}

}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent) : parent_(parent) {}

ProgressDialog::~ProgressDialog() {
    if (running_) QApplication::restoreOverrideCursor();
    delete window_.data();
}

void ProgressDialog::Open() {
    aborted_ = false;
    readErrors_.clear();
    Close();
    auto* dialog = new QDialog(parent_ ? parent_->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowTitle(Utf8("比較中"));
    dialog->setModal(false);
    const DialogUnits du = UnitsOf(dialog->font());
    dialog->setFixedSize(du.Rect(0, 0, 310, 83).size());

    messageLabel_ = new QLabel(QStringLiteral("progress"), dialog);
    messageLabel_->setGeometry(du.Rect(7, 7, 296, 35));
    messageLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    messageLabel_->setWordWrap(true);
    percentLabel_ = new QLabel(QStringLiteral("100%"), dialog);
    percentLabel_->setGeometry(du.Rect(132, 48, 48, 8).adjusted(0, 0, 0, qRound(du.y * 2)));
    percentLabel_->setAlignment(Qt::AlignCenter);
    auto* abort = new QPushButton(Utf8("中断"), dialog);
    abort->setGeometry(du.Rect(129, 62, 50, 14));
    abort->setDefault(true);
    abort->setAutoDefault(true);
    // The button, Escape and the window's close box all abort the run.
    QObject::connect(abort, &QPushButton::clicked, dialog, [this] { Abort(); });
    QObject::connect(dialog, &QDialog::rejected, dialog, [this] { aborted_ = true; });

    message_.clear();
    percent_ = QStringLiteral("100%");
    window_ = dialog;

    // Centred on the parent's window rectangle, by the client size.
    QRect frame = parent_ ? QRect(parent_->mapToGlobal(QPoint(0, 0)), parent_->size())
                          : (dialog->screen() ? dialog->screen()->availableGeometry() : QRect());
    const QSize client = dialog->size();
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

void ProgressDialog::ReportReadError(const std::string& cp932Path, int errorNumber) {
    readErrors_.push_back({cp932Path, errorNumber});
}

void ProgressDialog::Abort() {
    aborted_ = true;
    if (window_) window_->hide();
}

}  // namespace pelmoraw
