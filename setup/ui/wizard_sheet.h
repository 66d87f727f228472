// A wizard that moves forward only: pages in order, the Next button (or in
// its place Finish) and Cancel, with the pages deciding which buttons are
// enabled, as a property-sheet wizard lets them.
#pragma once

#include <QDialog>
#include <QWidget>
#include <vector>

class QPushButton;
class QStackedWidget;

namespace pelmoraw::setup {

class WizardSheet;

class WizardPage : public QWidget {
  public:
    // Next's answers: stay on this page, or go on to the next one.
    static constexpr int kStay = -1;
    static constexpr int kGoOn = 0;

    // Once, when the page is first shown.
    virtual void OnCreate() {}
    // Each time it becomes the active page.
    virtual void OnSetActive() {}
    virtual int OnWizardNext() { return kGoOn; }
    // True lets the wizard close.
    virtual bool OnWizardFinish() { return true; }

    void SetSheet(WizardSheet* sheet) { sheet_ = sheet; }
    [[nodiscard]] WizardSheet* Sheet() const { return sheet_; }
    [[nodiscard]] bool Created() const { return created_; }
    void MarkCreated() { created_ = true; }

  private:
    WizardSheet* sheet_ = nullptr;
    bool created_ = false;
};

class WizardSheet : public QDialog {
  public:
    enum Buttons { kNoButtons = 0, kNextButton = 1, kFinishButton = 2 };

    // pageSize in pixels (every page gets that size).
    WizardSheet(QSize pageSize, QWidget* parent = nullptr);

    // The sheet takes ownership.
    void AddPage(WizardPage* page);
    // Shows the first page.
    void Start();
    void SetActivePage(int index);
    void SetWizardButtons(int buttons);
    [[nodiscard]] int ActivePage() const { return active_; }
    [[nodiscard]] WizardPage* Page(int index) const {
        return pages_.at(static_cast<size_t>(index));
    }

    [[nodiscard]] QPushButton* NextButton() const { return next_; }
    [[nodiscard]] QPushButton* FinishButton() const { return finish_; }
    [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }

  private:
    void OnNext();
    void OnFinish();

    QStackedWidget* stack_;
    QPushButton* next_;
    QPushButton* finish_;
    QPushButton* cancel_;
    std::vector<WizardPage*> pages_;
    int active_ = -1;
};

}  // namespace pelmoraw::setup
