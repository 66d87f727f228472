// The platform's choosers for the dialogs: the open-file dialog with the
// settings file's filter and default extension, and the folder browser.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <string>

#include "app/dialogs/path_chooser_model.h"

namespace pelmoraw {

// Qt name filters for a filter text: each entry's display text with its
// patterns in the trailing parentheses Qt reads them from (hidden again
// in the list, which shows the display text alone).
[[nodiscard]] QStringList QtNameFilters(const std::string& cp932Filter);

class QtPathChooser final : public PathChooser {
  public:
    // parent: the dialog that owns the choosers (changes per dialog).
    void SetParent(QWidget* parent) { parent_ = parent; }
    std::optional<platform::FilePath> OpenFile(const FileRequest& request) override;
    std::optional<platform::FilePath> ChooseFolder() override;

  private:
    QPointer<QWidget> parent_;
};

}  // namespace pelmoraw
