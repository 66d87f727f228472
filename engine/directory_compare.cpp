// The directory walk: collects the pairs of two trees in pre-order, then
// compares them one after another.
#include "engine/directory_compare.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/classify_file.h"
#include "engine/compare_options.h"
#include "engine/document.h"
#include "engine/pair_pipeline.h"
#include "engine/progress.h"
#include "engine/texts.h"
#include "platform/file_system.h"

namespace pelmoraw {

namespace {

// Lists one directory pair into the walk lists and descends into its
// subdirectory pairs. chain holds the identities of the new-side directories
// on the way down, outermost first.
void CollectDirectoryPair(CPelmorawDoc& doc, const platform::FilePath& oldDir,
                          const platform::FilePath& newDir,
                          std::vector<platform::FileIdentity>& chain, PairsAhead* ahead) {
    using platform::FilePath;
    using platform::JoinPath;
    const CompareOptions& options = doc.Options;
    const int columns = options.RuleWidth();
    const std::string dash(columns > 0 ? static_cast<size_t>(columns) : 0, '-');
    const bool includeOld = options.IncludeOldFile == 1;
    ++doc.WalkDepth;

    auto addRow = [&doc](std::string oldText, std::string newText, WalkKind kind) {
        doc.WalkEntries.push_back(
            WalkEntry{kind, std::move(oldText), std::move(newText), {}, {}, 0});
    };
    auto addPair = [&doc, ahead](FilePath oldFile, FilePath newFile, const FileClass& c) {
        const WalkEntry& entry = doc.WalkEntries.emplace_back(WalkEntry{
            c.binary ? WalkKind::BinaryPair : WalkKind::TextPair, std::move(oldFile.shown),
            std::move(newFile.shown), std::move(oldFile.native), std::move(newFile.native), 0});
        if (ahead) ahead->Collected(doc.WalkEntries.size() - 1, entry);
    };
    auto addProblem = [&doc](const FilePath& path, int error) {
        doc.WalkEntries.push_back(
            WalkEntry{WalkKind::Problem, path.shown, {}, path.native, {}, error});
    };
    // An entry that is neither listed nor a folder to enter.
    auto leftOut = [](const FileClass& c) {
        return c.kind != platform::PathKind::Directory && c.kind != platform::PathKind::Unreadable;
    };

    // Old-only entries, in listing order; one is dropped once the new tree
    // shows a listed file of exactly that name (its file system bytes).
    std::vector<platform::DirEntry> oldOnly;
    std::vector<bool> oldTaken;
    std::unordered_map<std::string, size_t> oldIndex;
    std::vector<std::string> oldUnlisted;  // native names of old-side files the lists leave out
    int oldError = 0;
    if (includeOld) {
        std::vector<platform::DirEntry> entries;
        if (platform::ListDirectory(oldDir, entries, &oldError)) {
            for (auto& e : entries) {
                const FileClass cls = ClassifyFile(JoinPath(oldDir, e), options, e.kind);
                if (!cls.listed) {
                    if (leftOut(cls)) oldUnlisted.push_back(std::move(e.native));
                    continue;
                }
                oldIndex.emplace(e.native, oldOnly.size());
                oldOnly.push_back(std::move(e));
            }
            oldTaken.assign(oldOnly.size(), false);
        } else if (oldError == ENOENT || oldError == ENOTDIR) {
            // A folder only the new tree has: its files have no old partner.
            oldError = 0;
        }
    }

    std::vector<platform::DirEntry> newEntries;
    int newError = 0;
    if (!platform::ListDirectory(newDir, newEntries, &newError)) {
        addProblem(newDir, newError);
        if (oldError) addProblem(oldDir, oldError);
    } else {
        addRow(dash, dash, WalkKind::DirectoryRule);
        addRow(oldDir.shown, newDir.shown, WalkKind::DirectoryPaths);
        addRow(dash, dash, WalkKind::DirectoryRule);
        if (oldError) addProblem(oldDir, oldError);
        if (!oldUnlisted.empty()) {
            // Old-side names the new side has are counted there.
            std::unordered_set<std::string> newNatives;
            for (const auto& e : newEntries) newNatives.insert(e.native);
            for (const auto& native : oldUnlisted) doc.WalkLeftOut += !newNatives.contains(native);
        }

        // A new entry's old partner is the entry of the same name in the old
        // folder, formed from the new entry's own bytes.
        std::vector<std::pair<FilePath, FilePath>> subdirs;
        for (const auto& e : newEntries) {
            FilePath newChild = JoinPath(newDir, e);
            const FileClass cls = ClassifyFile(newChild, options, e.kind);
            if (cls.listed) {
                addPair(JoinPath(oldDir, e), std::move(newChild), cls);
                if (includeOld) {
                    auto it = oldIndex.find(e.native);
                    if (it != oldIndex.end()) oldTaken[it->second] = true;
                }
            } else if (cls.kind == platform::PathKind::Directory) {
                if (options.SubDir == 1)
                    subdirs.emplace_back(JoinPath(oldDir, e), std::move(newChild));
            } else if (cls.kind == platform::PathKind::Unreadable) {
                // It may be a folder; leaving it out unsaid would hide its files.
                addProblem(newChild, cls.error);
            } else {
                ++doc.WalkLeftOut;
            }
        }

        if (includeOld) {
            for (size_t i = 0; i < oldOnly.size(); ++i) {
                if (oldTaken[i]) continue;
                FilePath oldChild = JoinPath(oldDir, oldOnly[i]);
                const FileClass cls = ClassifyFile(oldChild, options, oldOnly[i].kind);
                if (!cls.listed) continue;
                addPair(std::move(oldChild), JoinPath(newDir, oldOnly[i]), cls);
            }
        }

        for (const auto& [oldSub, newSub] : subdirs) {
            // A linked directory is entered unless it is one of the folders
            // already on the way down, which would walk the same tree again
            // without end. One look-up of the folder itself: resolving its
            // whole path at every level made a deep tree cost the square of
            // its depth.
            int error = 0;
            platform::FileIdentity identity;
            if (!platform::IdentifyPath(newSub, identity, error)) {
                addProblem(newSub, error);
                if (doc.Progress().IsAborted()) break;
                continue;
            }
            const bool loops = std::find(chain.begin(), chain.end(), identity) != chain.end();
            if (!loops) {
                chain.push_back(identity);
                CollectDirectoryPair(doc, oldSub, newSub, chain, ahead);
                chain.pop_back();
            }
            if (doc.Progress().IsAborted()) break;
        }
    }
    --doc.WalkDepth;
}

}  // namespace

void CPelmorawDoc::CompareDirectories(const platform::FilePath& oldDir,
                                      const platform::FilePath& newDir) {
    const bool topLevel = WalkDepth == 0;
    if (topLevel) {
        WalkEntries.clear();
        WalkLeftOut = 0;
    }
    std::vector<platform::FileIdentity> chain;
    int error = 0;
    if (platform::FileIdentity top; platform::IdentifyPath(newDir, top, error))
        chain.push_back(top);
    if (!topLevel) {
        CollectDirectoryPair(*this, oldDir, newDir, chain, nullptr);
        return;
    }
    // Pairs are compared ahead as soon as they are found; they are taken in
    // once the walk is complete, in walk order.
    PairsAhead ahead(*this);
    CollectDirectoryPair(*this, oldDir, newDir, chain, &ahead);
    CompareWalkEntries(*this, ahead);
}

std::string ProblemRow(const std::string& cp932Path, const std::string& reason) {
    // The format holds two %s: the path, then the reason.
    const std::string& format = texts::UnreadableFormat();
    const size_t first = format.find("%s");
    const size_t second = format.find("%s", first + 2);
    return format.substr(0, first) + cp932Path + format.substr(first + 2, second - first - 2) +
           reason + format.substr(second + 2);
}

}  // namespace pelmoraw
