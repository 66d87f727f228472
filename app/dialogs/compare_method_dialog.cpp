/*
 * Shows the compare method model in edits and check boxes by walking MethodFields, and walks the
 * same list on OK to write the values back. The field's IsText decides which kind of control its
 * id must name.
 */
#include "app/dialogs/compare_method_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace pelmoraw {

CCompareMethodDialog::CCompareMethodDialog(CCompareMethodModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
    built_ = platform::BuildDialog(*this, CompareMethodTemplate());
    for (const MethodField& f : MethodFields()) {
        if (f.IsText) {
            auto* edit = built_.Get<QLineEdit>(f.Id);
            platform::Cp932Edit bound(edit);
            bound.Show(model_.Text(f.Id));
            // Longer input cannot be typed.
            if (f.MaxBytes > 0)
                edit->setValidator(new platform::ByteLimitValidator(edit, f.MaxBytes));
            edits_.insert(f.Id, bound);
        } else {
            built_.Get<QCheckBox>(f.Id)->setChecked(model_.Check(f.Id) != 0);
        }
    }
}

void CCompareMethodDialog::accept() {
    for (const MethodField& f : MethodFields()) {
        // What the user cannot see cannot have changed: it goes through as it came.
        if (IsHiddenControl(f.Id)) continue;
        if (f.IsText) {
            std::string text = model_.Text(f.Id);
            edits_[f.Id].Take(text);
            model_.SetText(f.Id, std::move(text));
        } else {
            const bool checked = built_.Get<QCheckBox>(f.Id)->isChecked();
            // Written only when the state differs, so a stored value other than 0 and 1 survives:
            // a 2 shows as checked and stays 2 if the box is left alone.
            if (checked != (model_.Check(f.Id) != 0)) model_.SetCheck(f.Id, checked ? 1 : 0);
        }
    }
    // Runs after all values are in the model, so it judges the new texts. Returning without
    // QDialog::accept keeps the box open for a correction.
    if (const std::optional<int> overLong = model_.FirstOverLong()) {
        const MethodField* f = FindMethodField(*overLong);
        QMessageBox::warning(this, windowTitle(),
                             QString::fromUtf8(OverLongMessage()).arg(f ? f->MaxBytes : 0));
        QLineEdit* edit = built_.Get<QLineEdit>(*overLong);
        edit->setFocus();
        edit->selectAll();
        return;
    }
    QDialog::accept();
}

}  // namespace pelmoraw
