// The modeless "比較中" window of a compare run: the pair's message, the
// percentage and the abort button. It stays alive while the run pumps the
// event queue; the abort request is a flag the run polls at every step.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "engine/progress.h"

class QLabel;
class QPushButton;
class QWidget;

namespace pelmoraw {

class ProgressDialog final : public CompareProgress {
  public:
    // parent: the widget the window is centred on (the view).
    explicit ProgressDialog(QWidget* parent = nullptr);
    ~ProgressDialog() override;
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    void SetParent(QWidget* parent) { parent_ = parent; }

    // Create: clears the abort flag and shows the window centred on the parent.
    void Open() override;
    // DestroyWindow.
    void Close() override;
    void SetMessage(const std::string& text) override;  // and "0%"
    void SetPercent(const std::string& text) override;
    [[nodiscard]] bool IsAborted() const override { return aborted_; }
    void PumpMessages() override;

    // The abort button, also pressed when the main window is closed mid-run.
    // Ends the window as the button does.
    void Abort();

    [[nodiscard]] bool IsOpen() const;
    [[nodiscard]] QString Message() const { return message_; }
    [[nodiscard]] QString Percent() const { return percent_; }
    [[nodiscard]] QDialog* Window() const { return window_; }

    // Runs after each pump (tests reach into a running comparison with it).
    std::function<void()> OnPump;
    // True when a run opens the window, false when it closes it.
    std::function<void(bool running)> OnRunStateChanged;

  private:
    QPointer<QWidget> parent_;
    QPointer<QDialog> window_;
    QLabel* messageLabel_ = nullptr;
    QLabel* percentLabel_ = nullptr;
    QString message_;
    QString percent_;
    bool aborted_ = false;
    bool running_ = false;
};

}  // namespace pelmoraw
