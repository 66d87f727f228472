/*
 * Fills the About box from its template and connects its controls to the model's functions. Link
 * texts, link targets and the decision of the delete button come from the model; opening a link
 * and asking the question are left to the two callbacks.
 */
#include "app/dialogs/about_dialog.h"

#include <QPushButton>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "app/dialogs/about_model.h"
#include "app/toolbar_icons.h"
#include "platform/dialog_template.h"

namespace pelmoraw {

using namespace about;

CAboutDialog::CAboutDialog(std::function<void(const QString&)> open,
                           std::function<bool(const QString&)> askYesNo, QWidget* parent)
    : QDialog(parent), open_(std::move(open)), askYesNo_(std::move(askYesNo)) {
    built_ = platform::BuildDialog(*this, AboutTemplate());
    const auto& controls = AboutTemplate().Controls;
    // The icon has no id of its own, so it is found by position: InOrder runs parallel to the
    // template's Controls.
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].Kind != platform::ControlKind::Icon) continue;
        if (auto* icon = qobject_cast<QLabel*>(built_.InOrder.value(static_cast<qsizetype>(i))))
            icon->setPixmap(ProgramIcon().pixmap(icon->size()));
    }
    for (int id : {kHomePage, kMail}) {
        auto* link = built_.Get<platform::NotifyLabel>(id);
        link->setText(QString::fromStdString(LinkText(id)));
        link->setCursor(Qt::PointingHandCursor);
        // The box stays open.
        connect(link, &platform::NotifyLabel::clicked, this, [this, id] {
            if (open_) open_(QString::fromStdString(LinkTarget(id)));
        });
    }
    connect(built_.Get<QPushButton>(kDeleteRegistry), &QPushButton::clicked, this, [this] {
        const std::optional<int> end = OnDeleteRegistry([this](const std::string& question) {
            // Without a callback the answer counts as No.
            return askYesNo_ && askYesNo_(QString::fromStdString(question));
        });
        // Ends the box with kDeleteRegistry as its result. Nothing is deleted here; the caller
        // must act on that result.
        if (end) done(*end);
    });
}

}  // namespace pelmoraw
