// The edits of a dialog bound to texts of its model: shown when bound, taken
// back before a model action runs and on OK. After an action only the edits
// whose text it changed are shown again, so the others keep what the user
// typed, caret and undo included.
#pragma once

#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/dialog_builder.h"

namespace pelmoraw {

class BoundEdits {
  public:
    // text must outlive the binding; it is shown in edit at once.
    void Bind(QLineEdit* edit, std::string& text);
    // Every edit's current text into its model text.
    void TakeAll();
    // Runs a model action on the edits' current texts.
    void Around(const std::function<void()>& action);

  private:
    struct Bound {
        platform::Cp932Edit edit;
        std::string* text;
    };
    std::vector<Bound> bound_;
};

}  // namespace pelmoraw
