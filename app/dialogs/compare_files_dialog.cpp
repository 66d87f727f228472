/*
 * Connects the compare files model to its window; each button press runs a model action between
 * taking the edits' texts and showing the changed ones.
 */
#include "app/dialogs/compare_files_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <utility>

namespace pelmoraw {

using namespace compare_files;

CCompareFilesDialog::CCompareFilesDialog(CCompareFilesModel& model, PathChooser& chooser,
                                         const SettingsReader& settings, QWidget* parent)
    : QDialog(parent), model_(model), chooser_(chooser), settings_(settings) {
    built_ = platform::BuildDialog(*this, CompareFilesTemplate());
    // Bind shows the text at once, so the model's ToControls must have run before the dialog is
    // built.
    edits_.Bind(built_.Get<QLineEdit>(kOldEdit), model_.OldEdit);
    edits_.Bind(built_.Get<QLineEdit>(kNewEdit), model_.NewEdit);
    const auto on = [this](int id, std::function<void()> action) {
        connect(built_.Get<QPushButton>(id), &QPushButton::clicked, this,
                [this, action = std::move(action)] { edits_.Around(action); });
    };
    on(kOldBrowse, [this] { model_.OnBrowseOldFile(chooser_, settings_); });
    on(kNewBrowse, [this] { model_.OnBrowseNewFile(chooser_, settings_); });
    on(kOldFolder, [this] { model_.OnBrowseOldFolder(chooser_); });
    on(kNewFolder, [this] { model_.OnBrowseNewFolder(chooser_); });
    on(kSwap, [this] { model_.OnSwap(); });
}

void CCompareFilesDialog::accept() {
    // TakeAll must precede FromControls, which copies OldEdit and NewEdit into the paths. Cancel
    // skips both, leaving the paths as they were.
    edits_.TakeAll();
    model_.FromControls();
    QDialog::accept();
}

}  // namespace pelmoraw
