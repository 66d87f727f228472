// The environment dialog on screen: the settings file path with its browse
// button; the plug-in row exists but is never shown.
#pragma once

#include <QDialog>

#include "app/dialogs/bound_edits.h"
#include "app/dialogs/environment_model.h"
#include "app/dialogs/path_chooser_model.h"
#include "platform/qt/dialog_builder.h"

namespace pelmoraw {

class CEnvironmentDialog : public QDialog {
    Q_OBJECT
  public:
    CEnvironmentDialog(CEnvironmentModel& model, PathChooser& chooser, QWidget* parent = nullptr);
    [[nodiscard]] const platform::BuiltDialog& Controls() const { return built_; }
    void accept() override;

  private:
    CEnvironmentModel& model_;
    PathChooser& chooser_;
    platform::BuiltDialog built_;
    BoundEdits edits_;
};

}  // namespace pelmoraw
