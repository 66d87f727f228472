// The environment dialog on screen: the settings file path with its browse
// button; the plug-in row exists but is never shown.
#pragma once

#include <QDialog>

#include "app/dialogs/environment_model.h"
#include "platform/qt/dialog_builder.h"

namespace pelmoraw {

class CEnvironmentDialog : public QDialog {
    Q_OBJECT
  public:
    CEnvironmentDialog(CEnvironmentModel& model, PathChooser& chooser, QWidget* parent = nullptr);
    [[nodiscard]] const platform::BuiltDialog& Controls() const { return built_; }
    void accept() override;

  private:
    void OnEdits(const std::function<void()>& action);

    CEnvironmentModel& model_;
    PathChooser& chooser_;
    platform::BuiltDialog built_;
    platform::Cp932Edit templateEdit_;
    platform::Cp932Edit plugInEdit_;
};

}  // namespace pelmoraw
