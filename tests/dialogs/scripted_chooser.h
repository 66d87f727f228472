// A chooser that answers from a script and remembers what it was asked.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/path_chooser_model.h"
#include "platform/file_system.h"

namespace pelmoraw::testing {

// Replaces the real file and folder choosers in the dialog tests. Both overrides record the
// request and then take the next answer from one shared queue, so a test fills answers beforehand
// in the order of its presses.
class ScriptedChooser final : public PathChooser {
  public:
    std::optional<platform::FilePath> OpenFile(const FileRequest& request) override {
        fileRequests.push_back(request);
        return Next();
    }
    std::optional<platform::FilePath> ChooseFolder() override {
        ++folderRequests;
        return Next();
    }
    std::deque<std::optional<platform::FilePath>> answers;  // nullopt: cancelled
    std::vector<FileRequest> fileRequests;
    int folderRequests = 0;

  private:
    std::optional<platform::FilePath> Next() {
        // A script that has run out counts as a cancel.
        if (answers.empty()) return std::nullopt;
        std::optional<platform::FilePath> a = answers.front();
        answers.pop_front();
        return a;
    }
};

}  // namespace pelmoraw::testing
