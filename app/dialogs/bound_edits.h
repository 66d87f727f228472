// The edits of a dialog bound to texts and paths of its model: shown when
// bound, taken back before a model action runs and on OK. After an action
// only the edits whose text or path it changed are shown again, so the others
// keep what the user typed, caret and undo included.
#pragma once

#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/qt/dialog_builder.h"

namespace pelmoraw {

class BoundEdits {
  public:
    // text (or path) must outlive the binding; it is shown in edit at once.
    void Bind(QLineEdit* edit, std::string& text);
    void Bind(QLineEdit* edit, platform::FilePath& path);
    // Every edit's current text into its model text or path.
    void TakeAll();
    // Runs a model action on the edits' current texts.
    void Around(const std::function<void()>& action);

  private:
    template <typename Edit, typename Value>
    struct Bound {
        Edit edit;
        Value* value;
    };
    std::vector<Bound<platform::Cp932Edit, std::string>> texts_;
    std::vector<Bound<platform::PathEdit, platform::FilePath>> paths_;
};

}  // namespace pelmoraw
