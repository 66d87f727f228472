/*
 * Couples dialog edits to model strings by pointer, copying text in both directions around each
 * model action.
 */
#include "app/dialogs/bound_edits.h"

namespace pelmoraw {

void BoundEdits::Bind(QLineEdit* edit, std::string& text) {
    bound_.push_back({platform::Cp932Edit(edit), &text});
    bound_.back().edit.Show(text);
}

void BoundEdits::TakeAll() {
    for (Bound& b : bound_) b.edit.Take(*b.text);
}

void BoundEdits::Around(const std::function<void()>& action) {
    // Taken first, so the copies below hold the user's typing and a difference afterwards is the
    // action's work.
    TakeAll();
    std::vector<std::string> before;
    before.reserve(bound_.size());
    for (const Bound& b : bound_) before.push_back(*b.text);
    action();
    for (size_t i = 0; i < bound_.size(); ++i) {
        if (*bound_[i].text != before[i]) bound_[i].edit.Show(*bound_[i].text);
    }
}

}  // namespace pelmoraw
