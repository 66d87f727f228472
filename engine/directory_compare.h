// The entries a directory walk collects before its pairs are compared.
#pragma once

#include <string>

namespace pelmoraw {

// A directory pair adds a rule, its two paths and a rule; every listed file
// adds a pair.
enum class WalkKind { DirectoryRule, DirectoryPaths, TextPair, BinaryPair };

struct WalkEntry {
    WalkKind Kind = WalkKind::DirectoryRule;
    // The old and new side: both paths of a pair or of a directory pair, or
    // the dash rule twice.
    std::string OldText;
    std::string NewText;

    [[nodiscard]] bool IsPair() const {
        return Kind == WalkKind::TextPair || Kind == WalkKind::BinaryPair;
    }
};

}  // namespace pelmoraw
