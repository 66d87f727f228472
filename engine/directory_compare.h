// The directory walk: the entries of two trees in pre-order, collected a
// folder pair at a time while their pairs are compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/compare_options.h"
#include "engine/progress.h"
#include "engine/walk_entries.h"
#include "platform/file_system.h"

namespace pelmoraw {

// What a walk found: its entries in walk order, and how many files the
// extension lists left out.
struct DirectoryWalk {
    WalkEntries Entries;
    int64_t LeftOut = 0;
};

// Walks the new tree from newDir, pairing each listed file with the old
// tree's file of the same relative path (and, with IncludeOldFile, the old
// tree's files the new one lacks), one folder pair per step, so the pairs of
// the first folders can be compared while the rest is still to be listed.
// An abort (asked of progress after every subdirectory pair) stops further
// descent.
class DirectoryWalker {
  public:
    // Walks the top folder pair into walk, which must outlive the walker.
    DirectoryWalker(const CompareOptions& options, const platform::FilePath& oldDir,
                    const platform::FilePath& newDir, const CompareProgress& progress,
                    DirectoryWalk& walk);
    ~DirectoryWalker();
    DirectoryWalker(const DirectoryWalker&) = delete;
    DirectoryWalker& operator=(const DirectoryWalker&) = delete;

    // Walks the next folder pair, or steps back up the tree; false once
    // the walk is complete.
    bool Step();
    [[nodiscard]] bool Done() const;
    // From now on the walk takes an abort for what progress says now. A run
    // that compares pairs while its walk goes on calls this before it first
    // tells progress of a pair: a run on one thread walks the whole tree
    // before comparing, so no abort raised while pairs are compared may cut
    // its walk, and every way of running a walk collects the same entries.
    void KeepAbortAsNow();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The whole walk at once (see DirectoryWalker).
[[nodiscard]] DirectoryWalk CollectWalk(const CompareOptions& options,
                                        const platform::FilePath& oldDir,
                                        const platform::FilePath& newDir,
                                        const CompareProgress& progress);

// The summary row of a problem: the path, that it cannot be read, and why.
[[nodiscard]] std::string ProblemRow(const std::string& cp932Path, const std::string& reason);

}  // namespace pelmoraw
