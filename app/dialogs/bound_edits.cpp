/*
 * Copies values both ways between a dialog's edits and its model: Bind shows a value, TakeAll
 * reads the edits back. Around takes everything, notes the values, runs the action and shows again
 * what differs. Texts and paths go through the same templates.
 */
#include "app/dialogs/bound_edits.h"

#include <cstddef>
#include <type_traits>
#include <vector>

namespace pelmoraw {

namespace {

template <typename Bounds>
void TakeEach(Bounds& bounds) {
    for (auto& b : bounds) b.edit.Take(*b.value);
}

// The values before an action, to show again only those it changed.
template <typename Bounds>
auto ValuesOf(const Bounds& bounds) {
    // front() stands inside decltype and is not run, so an empty list is fine.
    std::vector<std::decay_t<decltype(*bounds.front().value)>> values;
    values.reserve(bounds.size());
    for (const auto& b : bounds) values.push_back(*b.value);
    return values;
}

template <typename Bounds, typename Values>
void ShowChanged(Bounds& bounds, const Values& before) {
    for (size_t i = 0; i < bounds.size(); ++i)
        if (!(*bounds[i].value == before[i])) bounds[i].edit.Show(*bounds[i].value);
}

}  // namespace

void BoundEdits::Bind(QLineEdit* edit, std::string& text) {
    texts_.push_back({platform::Cp932Edit(edit), &text});
    texts_.back().edit.Show(text);
}

void BoundEdits::Bind(QLineEdit* edit, platform::FilePath& path) {
    paths_.push_back({platform::PathEdit(edit), &path});
    paths_.back().edit.Show(path);
}

void BoundEdits::TakeAll() {
    TakeEach(texts_);
    TakeEach(paths_);
}

void BoundEdits::Around(const std::function<void()>& action) {
    // Must precede the snapshots, or typed text would count as the action's change.
    TakeAll();
    const auto texts = ValuesOf(texts_);
    const auto paths = ValuesOf(paths_);
    action();
    ShowChanged(texts_, texts);
    ShowChanged(paths_, paths);
}

}  // namespace pelmoraw
