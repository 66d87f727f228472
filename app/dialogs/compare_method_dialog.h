// The compare method dialog on screen: one edit or check box per option,
// byte limits on the edits, up-down controls on the numbers.
#pragma once

#include <QDialog>
#include <QHash>

#include "app/dialogs/compare_method_model.h"
#include "platform/qt/dialog_builder.h"

namespace pelmoraw {

class CCompareMethodDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CCompareMethodDialog(CCompareMethodModel& model, QWidget* parent = nullptr);
    [[nodiscard]] const platform::BuiltDialog& Controls() const { return built_; }
    // Takes the controls' values; a text over its limit keeps the dialog
    // open with the platform's message and the focus on that edit.
    void accept() override;

  private:
    CCompareMethodModel& model_;
    platform::BuiltDialog built_;
    QHash<int, platform::Cp932Edit> edits_;
};

}  // namespace pelmoraw
