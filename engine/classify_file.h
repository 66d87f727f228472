// The extension test that decides whether a path takes part in a comparison
// and whether it is compared as text or as binary.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/compare_options.h"
#include "platform/file_system.h"

namespace pelmoraw {

struct FileClass {
    bool listed = false;
    bool binary = false;
    platform::PathKind kind = platform::PathKind::Missing;
    int error = 0;  // why the kind could not be read (kind Unreadable or Missing)
};

// The last component's text from its last dot, dot included; empty without a dot.
[[nodiscard]] std::string_view ExtensionOf(std::string_view path);
// Is ext one of the ";"-separated entries (same length, ASCII case ignored)?
[[nodiscard]] bool ExtensionListed(std::string_view ext, std::string_view list);

// The extension lists of options, read once, so the many entries of a walk
// are each judged by one look-up instead of a walk along the lists.
class ExtensionLists {
  public:
    explicit ExtensionLists(const CompareOptions& options);
    // As ClassifyFile(path, options, kind): listed, and text or binary, by
    // the extension of the path as shown.
    [[nodiscard]] FileClass Classify(std::string_view shownPath, platform::PathKind kind) const;

  private:
    // Every entry, ASCII letters upper-cased: entries match without regard
    // to their case, and only an entry of the same length can.
    std::unordered_set<std::string> text_;
    std::unordered_set<std::string> binary_;
};

// A directory is never listed; a missing path is judged by its extension.
// The extension is read from the shown path, the kind from the file system,
// or from known when a directory listing already told it.
[[nodiscard]] FileClass ClassifyFile(const platform::FilePath& path, const CompareOptions& options,
                                     std::optional<platform::PathKind> known = std::nullopt);

}  // namespace pelmoraw
