/*
 * Moves through pages held in a stack, with the order of adding as the page's index. Pages are
 * added first, then Start activates the first one; activation shows the page, creates it on its
 * first turn and then lets it choose its buttons. A click on Next or Finish goes to the active
 * page, whose answer decides whether the sheet advances or closes. Cancel rejects the dialog
 * without asking the page.
 */
#include "setup/ui/wizard_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "setup/setup_texts.h"
#include "setup/ui/dialog_look.h"

namespace pelmoraw::setup {

WizardSheet::WizardSheet(QSize pageSize, QWidget* parent) : QDialog(parent) {
    ApplyDialogLook(this);
    stack_ = new QStackedWidget(this);
    stack_->setFixedSize(pageSize);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    next_ = new QPushButton(Text(texts::kNextButton), this);
    finish_ = new QPushButton(Text(texts::kFinishButton), this);
    cancel_ = new QPushButton(Text(texts::kCancelButton), this);
    for (QPushButton* b : {next_, finish_, cancel_})
        b->setMinimumWidth(DialogUnits(50, 14).width());
    finish_->hide();
    next_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next_);
    buttons->addWidget(finish_);
    buttons->addSpacing(DialogUnits(7, 0).width());
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stack_);
    layout->addWidget(rule);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(next_, &QPushButton::clicked, this, &WizardSheet::OnNext);
    connect(finish_, &QPushButton::clicked, this, &WizardSheet::OnFinish);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void WizardSheet::AddPage(WizardPage* page) {
    // Set before the page can be activated, since the page callbacks use Sheet().
    page->SetSheet(this);
    stack_->addWidget(page);
    pages_.push_back(page);
}

void WizardSheet::Start() { SetActivePage(0); }

void WizardSheet::SetActivePage(int index) {
    // An index outside the list is ignored, so going on from the last page changes nothing.
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    active_ = index;
    WizardPage* page = pages_[static_cast<size_t>(index)];
    stack_->setCurrentWidget(page);
    if (!page->Created()) {
        // Marked before the call, so an activation from within OnCreate cannot run it a second
        // time.
        page->MarkCreated();
        page->OnCreate();
    }
    page->OnSetActive();
}

void WizardSheet::SetWizardButtons(int buttons) {
    // Finish wins when both bits are set. 0 leaves Next visible but disabled, 1 enables it, and 2
    // hides it and shows Finish.
    const bool finish = (buttons & kFinishButton) != 0;
    next_->setVisible(!finish);
    finish_->setVisible(finish);
    next_->setEnabled((buttons & kNextButton) != 0);
    finish_->setEnabled(finish);
    (finish ? finish_ : next_)->setDefault(true);
}

void WizardSheet::OnNext() {
    if (active_ < 0 || !next_->isEnabled()) return;
    // Remembered because OnWizardNext may call SetActivePage: after a jump from 0 to 2 the two
    // differ, and no further step is taken.
    const int before = active_;
    const int answer = pages_[static_cast<size_t>(active_)]->OnWizardNext();
    // A page that moved the wizard itself has said where to go.
    if (answer == WizardPage::kGoOn && active_ == before) SetActivePage(active_ + 1);
}

void WizardSheet::OnFinish() {
    if (active_ < 0 || !finish_->isEnabled()) return;
    if (pages_[static_cast<size_t>(active_)]->OnWizardFinish()) accept();
}

}  // namespace pelmoraw::setup
