// The windows of an uninstall: the progress window that runs the removal and
// reports how it went, and the question asked before a file is deleted.
#pragma once

#include <QDialog>

#include "setup/setup_host.h"
#include "setup/setup_session.h"
#include "setup/ui/window_host.h"

class QLabel;
class QPushButton;

namespace pelmoraw::setup {

class UninstallDialog : public QDialog {
  public:
    UninstallDialog(SetupSession& session, WindowHost& host);

    [[nodiscard]] QLabel* Message() const { return message_; }
    [[nodiscard]] QPushButton* CloseButton() const { return close_; }
    // True once the removal has run.
    [[nodiscard]] bool Done() const { return done_; }

    void reject() override;

  private:
    void Run();

    SetupSession& session_;
    QLabel* message_;
    QPushButton* close_;
    bool done_ = false;
};

class DeleteQuestionDialog : public QDialog {
  public:
    explicit DeleteQuestionDialog(const QString& question, QWidget* parent = nullptr);

    [[nodiscard]] DeleteAnswer Answer() const { return answer_; }
    [[nodiscard]] QPushButton* Button(DeleteAnswer answer) const;
    [[nodiscard]] QLabel* Question() const { return question_; }

  private:
    QLabel* question_;
    QPushButton* buttons_[4];
    DeleteAnswer answer_ = DeleteAnswer::Cancel;
};

// The question text with break chances after each "/", so a long path
// wraps inside the window.
[[nodiscard]] QString BreakablePath(const QString& text);

}  // namespace pelmoraw::setup
