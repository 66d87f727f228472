/*
 * Shows the environment dialog by building its template and binding both edits to the model's
 * strings. A browse press runs its model action through edits_.Around, and accept copies the texts
 * into the stored paths before closing.
 */
#include "app/dialogs/environment_dialog.h"

#include <QLineEdit>
#include <QPushButton>

namespace pelmoraw {

using namespace environment;

CEnvironmentDialog::CEnvironmentDialog(CEnvironmentModel& model, PathChooser& chooser,
                                       QWidget* parent)
    : QDialog(parent), model_(model), chooser_(chooser) {
    built_ = platform::BuildDialog(*this, EnvironmentTemplate());
    edits_.Bind(built_.Get<QLineEdit>(kTemplateEdit), model_.TemplateEdit);
    edits_.Bind(built_.Get<QLineEdit>(kPlugInEdit), model_.PlugInEdit);
    connect(built_.Get<QPushButton>(kTemplateBrowse), &QPushButton::clicked, this,
            [this] { edits_.Around([this] { model_.OnBrowseTemplate(chooser_); }); });
    connect(built_.Get<QPushButton>(kPlugInBrowse), &QPushButton::clicked, this,
            [this] { edits_.Around([this] { model_.OnBrowsePlugIn(chooser_); }); });
}

void CEnvironmentDialog::accept() {
    // FromControls copies the model's edit strings, so they must hold the typed texts first.
    edits_.TakeAll();
    model_.FromControls();
    QDialog::accept();
}

}  // namespace pelmoraw
