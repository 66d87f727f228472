// The entries a directory walk collects before its pairs are compared.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace pelmoraw {

// A directory pair adds a rule, its two paths and a rule; every listed file
// adds a pair. A folder that cannot be listed, or a path whose kind or real
// place cannot be read, adds a problem: a row and a message, never a gap.
enum class WalkKind { DirectoryRule, DirectoryPaths, TextPair, BinaryPair, Problem };

struct WalkEntry {
    WalkKind Kind = WalkKind::DirectoryRule;
    // The old and new side as shown: both paths of a pair or of a directory
    // pair, or the dash rule twice. A problem names its path in OldText.
    std::string OldText;
    std::string NewText;
    // A pair: the file system's names of its files, as listed, so each file
    // is its own even where names show alike.
    std::string OldNative;
    std::string NewNative;
    int Error = 0;  // a problem: the errno of listing or resolving its path

    [[nodiscard]] bool IsPair() const {
        return Kind == WalkKind::TextPair || Kind == WalkKind::BinaryPair;
    }
    [[nodiscard]] platform::FilePath OldFile() const { return {OldText, OldNative}; }
    [[nodiscard]] platform::FilePath NewFile() const { return {NewText, NewNative}; }
};

// The summary row of a problem: the path, that it cannot be read, and why.
[[nodiscard]] std::string ProblemRow(const std::string& cp932Path, const std::string& reason);

}  // namespace pelmoraw
