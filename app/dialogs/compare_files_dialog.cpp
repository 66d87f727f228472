#include "app/dialogs/compare_files_dialog.h"

#include <QLineEdit>
#include <QPushButton>

namespace pelmoraw {

using namespace compare_files;

CCompareFilesDialog::CCompareFilesDialog(CCompareFilesModel& model, PathChooser& chooser,
                                         const SettingsReader& settings, QWidget* parent)
    : QDialog(parent), model_(model), chooser_(chooser), settings_(settings) {
    built_ = platform::BuildDialog(*this, CompareFilesTemplate());
    oldEdit_ = platform::Cp932Edit(built_.Get<QLineEdit>(kOldEdit));
    newEdit_ = platform::Cp932Edit(built_.Get<QLineEdit>(kNewEdit));
    oldEdit_.Show(model_.OldEdit);
    newEdit_.Show(model_.NewEdit);
    const auto on = [this](int id, std::function<void()> action) {
        connect(built_.Get<QPushButton>(id), &QPushButton::clicked, this,
                [this, action = std::move(action)] { OnEdits(action); });
    };
    on(kOldBrowse, [this] { model_.OnBrowseOldFile(chooser_, settings_); });
    on(kNewBrowse, [this] { model_.OnBrowseNewFile(chooser_, settings_); });
    on(kOldFolder, [this] { model_.OnBrowseOldFolder(chooser_); });
    on(kNewFolder, [this] { model_.OnBrowseNewFolder(chooser_); });
    on(kSwap, [this] { model_.OnSwap(); });
}

void CCompareFilesDialog::OnEdits(const std::function<void()>& action) {
    oldEdit_.Take(model_.OldEdit);
    newEdit_.Take(model_.NewEdit);
    const std::string oldBefore = model_.OldEdit;
    const std::string newBefore = model_.NewEdit;
    action();
    if (model_.OldEdit != oldBefore) oldEdit_.Show(model_.OldEdit);
    if (model_.NewEdit != newBefore) newEdit_.Show(model_.NewEdit);
}

void CCompareFilesDialog::accept() {
    oldEdit_.Take(model_.OldEdit);
    newEdit_.Take(model_.NewEdit);
    model_.FromControls();
    QDialog::accept();
}

}  // namespace pelmoraw
