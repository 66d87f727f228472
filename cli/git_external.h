// The call git makes of an external diff program (GIT_EXTERNAL_DIFF, and
// the helper of git difftool): "path old-file old-hex old-mode new-file
// new-hex new-mode", with "new-path message" after them for a rename or a
// copy, or the path alone for an unmerged path.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelmoraw::cli {

struct GitExternalCall {
    // The repository's paths (new differs for a rename or a copy), as the
    // rows name the two sides; a side git has no file for is "/dev/null".
    std::string oldName{};
    std::string newName{};
    // The files that hold the two sides: git's temporary copies, the
    // working tree's file, or /dev/null for a side that does not exist.
    std::string oldFile{};
    std::string newFile{};
    bool unmerged = false;  // only oldName is set
};

// Reads words (the operands) as git's call when they are one: always with
// forced (--git-external), where words of another shape are an error;
// otherwise only under git (gitPathCounter, the GIT_DIFF_PATH_COUNTER git
// sets for each call, not null) and when the words have the call's shape
// exactly (object names and modes where git puts them). Returns false with
// a message in error for a forced call of another shape.
bool TakeGitExternalCall(const std::vector<std::string>& words, bool forced,
                         const char* gitPathCounter, std::optional<GitExternalCall>& call,
                         std::string& error);

}  // namespace pelmoraw::cli
