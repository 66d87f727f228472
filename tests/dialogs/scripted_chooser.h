// A chooser that answers from a script and remembers what it was asked.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/path_chooser_model.h"

namespace pelmoraw::testing {

class ScriptedChooser final : public PathChooser {
  public:
    std::optional<std::string> OpenFile(const FileRequest& request) override {
        fileRequests.push_back(request);
        return Next();
    }
    std::optional<std::string> ChooseFolder() override {
        ++folderRequests;
        return Next();
    }
    std::deque<std::optional<std::string>> answers;  // nullopt: cancelled
    std::vector<FileRequest> fileRequests;
    int folderRequests = 0;

  private:
    std::optional<std::string> Next() {
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> a = answers.front();
        answers.pop_front();
        return a;
    }
};

}  // namespace pelmoraw::testing
