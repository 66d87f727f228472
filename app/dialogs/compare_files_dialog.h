// The compare files dialog on screen: the model's two texts in their edits,
// the browse buttons through the platform's choosers, the swap.
#pragma once

#include <QDialog>

#include "app/dialogs/bound_edits.h"
#include "app/dialogs/compare_files_model.h"
#include "app/dialogs/path_chooser_model.h"
#include "platform/qt/dialog_builder.h"

namespace pelmoraw {

class CCompareFilesDialog : public QDialog {
    Q_OBJECT
  public:
    CCompareFilesDialog(CCompareFilesModel& model, PathChooser& chooser,
                        const SettingsReader& settings, QWidget* parent = nullptr);
    [[nodiscard]] const platform::BuiltDialog& Controls() const { return built_; }
    void accept() override;

  private:
    CCompareFilesModel& model_;
    PathChooser& chooser_;
    const SettingsReader& settings_;
    platform::BuiltDialog built_;
    BoundEdits edits_;
};

}  // namespace pelmoraw
