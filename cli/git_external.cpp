#include "cli/git_external.h"

#include <algorithm>
#include <string_view>

namespace pelmoraw::cli {

namespace {

// What git passes for a side it has no object for.
constexpr std::string_view kNoObject = ".";
constexpr std::string_view kNoFile = "/dev/null";

bool AllOf(std::string_view word, std::string_view chars) {
    return std::all_of(word.begin(), word.end(),
                       [&](char c) { return chars.find(c) != std::string_view::npos; });
}

// A SHA-1 or SHA-256 object name in hexadecimal, or ".".
bool IsObjectName(std::string_view word) {
    return word == kNoObject ||
           ((word.size() == 40 || word.size() == 64) && AllOf(word, "0123456789abcdef"));
}

// A file mode in octal (100644, 100755, 120000, 160000), or ".".
bool IsMode(std::string_view word) {
    return word == kNoObject || (word.size() == 6 && AllOf(word, "01234567"));
}

// Both sides: file, object name and mode at 1, 2, 3 and at 4, 5, 6.
bool HasCallShape(const std::vector<std::string>& words) {
    if (words.size() != 7 && words.size() != 9) return false;
    return IsObjectName(words[2]) && IsMode(words[3]) && IsObjectName(words[5]) && IsMode(words[6]);
}

// The name a side is shown by: the repository's path, or /dev/null for a
// side git has no file for.
std::string SideName(const std::string& path, std::string_view object) {
    return object == kNoObject ? std::string(kNoFile) : path;
}

}  // namespace

bool TakeGitExternalCall(const std::vector<std::string>& words, bool forced,
                         const char* gitPathCounter, std::optional<GitExternalCall>& call,
                         std::string& error) {
    call.reset();
    const bool underGit = gitPathCounter != nullptr;
    if (words.size() == 1 && (forced || underGit)) {
        call = GitExternalCall{.oldName = words[0], .unmerged = true};
        return true;
    }
    if (HasCallShape(words) && (forced || underGit)) {
        const std::string& newPath = words.size() == 9 ? words[7] : words[0];
        call = GitExternalCall{.oldName = SideName(words[0], words[2]),
                               .newName = SideName(newPath, words[5]),
                               .oldFile = words[1],
                               .newFile = words[4]};
        return true;
    }
    if (forced) {
        error =
            "--git-external takes git's arguments: PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE "
            "NEW-HEX NEW-MODE [NEW-PATH MESSAGE], or PATH alone";
        return false;
    }
    return true;
}

}  // namespace pelmoraw::cli
