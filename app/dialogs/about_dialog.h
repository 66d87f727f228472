// The About box on screen: the program icon and version, the two links and
// the registry-delete button.
#pragma once

#include <QDialog>
#include <functional>

#include "app/dialogs/about_model.h"
#include "platform/qt/dialog_builder.h"

namespace pelmoraw {

class CAboutDialog : public QDialog {
    Q_OBJECT
  public:
    // open: the shell's open for a link; askYesNo: the Yes/No question.
    CAboutDialog(std::function<void(const QString&)> open,
                 std::function<bool(const QString&)> askYesNo, QWidget* parent = nullptr);
    [[nodiscard]] const platform::BuiltDialog& Controls() const { return built_; }

  private:
    platform::BuiltDialog built_;
    std::function<void(const QString&)> open_;
    std::function<bool(const QString&)> askYesNo_;
};

}  // namespace pelmoraw
