// The directory walk: the entries of two trees in pre-order, collected
// before (and while) their pairs are compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/compare_options.h"
#include "engine/progress.h"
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

// What a walk found: its entries in walk order, and how many files the
// extension lists left out.
struct DirectoryWalk {
    std::vector<WalkEntry> Entries;
    int64_t LeftOut = 0;
};

// Told of each pair as the walk finds it, in walk order, so its comparing can
// start before the walk is complete.
class PairFound {
  public:
    virtual ~PairFound() = default;
    // entry is the walk's entry at index (a text or binary pair).
    virtual void Found(size_t index, const WalkEntry& entry) = 0;
};

// Walks the new tree from newDir, pairing each listed file with the old
// tree's file of the same relative path (and, with IncludeOldFile, the old
// tree's files the new one lacks). found, when given, is told of each pair
// as it is found. An abort (asked of progress after every subdirectory pair)
// stops further descent.
[[nodiscard]] DirectoryWalk CollectWalk(const CompareOptions& options,
                                        const platform::FilePath& oldDir,
                                        const platform::FilePath& newDir,
                                        const CompareProgress& progress, PairFound* found);

// The summary row of a problem: the path, that it cannot be read, and why.
[[nodiscard]] std::string ProblemRow(const std::string& cp932Path, const std::string& reason);

}  // namespace pelmoraw
