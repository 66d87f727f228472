// What the dialogs ask of the platform's choosers: an open-file dialog and a
// folder browser. The desktop answers with its own dialogs; tests with
// scripted answers. Paths come and go as the file system names them (shown
// in code page 932); texts are code page 932.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace pelmoraw {

struct FileRequest {
    platform::FilePath InitialName;  // the edit's path: that folder, that name selected
    std::string DefaultExtension;    // appended to a typed name without one ("txt")
    // Display text and pattern list pairs, each element followed by "|",
    // closed by one more "|".
    std::string Filter;
};

class PathChooser {
  public:
    virtual ~PathChooser() = default;
    // The chosen file's full path; nullopt when cancelled.
    [[nodiscard]] virtual std::optional<platform::FilePath> OpenFile(
        const FileRequest& request) = 0;
    // A folder of the file system; nullopt when cancelled or when the
    // chosen item has no file-system path.
    [[nodiscard]] virtual std::optional<platform::FilePath> ChooseFolder() = 0;
};

// One entry of a filter: what the list shows and the patterns it selects.
struct FilterEntry {
    std::string Display;
    std::vector<std::string> Patterns;  // "*.cpp", "*htm"
};

// Splits a filter text into its entries; an incomplete last pair is
// dropped, empty patterns are skipped.
[[nodiscard]] std::vector<FilterEntry> ParseFileFilter(const std::string& filter);

}  // namespace pelmoraw
