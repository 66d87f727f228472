#include "app/dialogs/environment_dialog.h"

#include <QLineEdit>
#include <QPushButton>

namespace pelmoraw {

using namespace environment;

CEnvironmentDialog::CEnvironmentDialog(CEnvironmentModel& model, PathChooser& chooser,
                                       QWidget* parent)
    : QDialog(parent), model_(model), chooser_(chooser) {
    built_ = platform::BuildDialog(*this, EnvironmentTemplate());
    templateEdit_ = platform::Cp932Edit(built_.Get<QLineEdit>(kTemplateEdit));
    plugInEdit_ = platform::Cp932Edit(built_.Get<QLineEdit>(kPlugInEdit));
    templateEdit_.Show(model_.TemplateEdit);
    plugInEdit_.Show(model_.PlugInEdit);
    connect(built_.Get<QPushButton>(kTemplateBrowse), &QPushButton::clicked, this,
            [this] { OnEdits([this] { model_.OnBrowseTemplate(chooser_); }); });
    connect(built_.Get<QPushButton>(kPlugInBrowse), &QPushButton::clicked, this,
            [this] { OnEdits([this] { model_.OnBrowsePlugIn(chooser_); }); });
}

void CEnvironmentDialog::OnEdits(const std::function<void()>& action) {
    templateEdit_.Take(model_.TemplateEdit);
    plugInEdit_.Take(model_.PlugInEdit);
    const std::string templateBefore = model_.TemplateEdit;
    const std::string plugInBefore = model_.PlugInEdit;
    action();
    if (model_.TemplateEdit != templateBefore) templateEdit_.Show(model_.TemplateEdit);
    if (model_.PlugInEdit != plugInBefore) plugInEdit_.Show(model_.PlugInEdit);
}

void CEnvironmentDialog::accept() {
    templateEdit_.Take(model_.TemplateEdit);
    plugInEdit_.Take(model_.PlugInEdit);
    model_.FromControls();
    QDialog::accept();
}

}  // namespace pelmoraw
