// The directory walk: collects the pairs of two trees in pre-order, then
// compares them one after another.
#include "engine/directory_compare.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/classify_file.h"
#include "engine/document.h"
#include "engine/pair_pipeline.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"

namespace pelmoraw {

namespace {

// The real location of a directory, used only to notice a symbolic link that
// leads back into the part of the tree being walked. Empty when unknown.
std::string RealPathOf(const std::string& cp932Dir) {
    std::string native = platform::ToNativePath(cp932Dir);
    char* resolved = ::realpath(native.c_str(), nullptr);
    if (!resolved) return {};
    std::string out(resolved);
    std::free(resolved);
    return out;
}

// Lists one directory pair into the walk lists and descends into its
// subdirectory pairs. chain holds the real paths of the new-side directories
// on the way down, outermost first.
void CollectDirectoryPair(CPelmorawDoc& doc, const std::string& oldDir, const std::string& newDir,
                          std::vector<std::string>& chain, PairsAhead* ahead) {
    const CompareOptions& options = doc.Options;
    const int columns = ToInt(options.OutputColumns);
    const std::string dash(columns > 0 ? static_cast<size_t>(columns) : 0, '-');
    const bool includeOld = options.IncludeOldFile == 1;
    ++doc.WalkDepth;

    auto addEntry = [&doc, ahead](std::string oldText, std::string newText, WalkKind kind) {
        const WalkEntry& entry =
            doc.WalkEntries.emplace_back(WalkEntry{kind, std::move(oldText), std::move(newText)});
        if (ahead && entry.IsPair()) ahead->Collected(doc.WalkEntries.size() - 1, entry);
    };
    auto pairKind = [](const FileClass& c) {
        return c.binary ? WalkKind::BinaryPair : WalkKind::TextPair;
    };

    // Old-only names, in listing order; a name is dropped once the new tree
    // shows a listed file of that exact name.
    std::vector<std::string> oldOnly;
    std::vector<bool> oldTaken;
    std::unordered_map<std::string, size_t> oldIndex;
    if (includeOld) {
        std::vector<std::string> names;
        if (platform::ListDirectory(oldDir, names)) {
            for (auto& e : names) {
                if (!ClassifyFile(platform::JoinPath(oldDir, e), options).listed) continue;
                oldIndex.emplace(e, oldOnly.size());
                oldOnly.push_back(std::move(e));
            }
            oldTaken.assign(oldOnly.size(), false);
        }
    }

    std::vector<std::string> newNames;
    if (platform::ListDirectory(newDir, newNames)) {
        // A name without a code page 932 form shows "?"; listing the old side
        // too lets the platform find its old partner under that same form.
        if (!includeOld) {
            for (const auto& e : newNames) {
                if (e.find(cp932::kDefaultChar) == std::string::npos) continue;
                std::vector<std::string> ignored;
                platform::ListDirectory(oldDir, ignored);
                break;
            }
        }
        addEntry(dash, dash, WalkKind::DirectoryRule);
        addEntry(oldDir, newDir, WalkKind::DirectoryPaths);
        addEntry(dash, dash, WalkKind::DirectoryRule);

        std::vector<std::pair<std::string, std::string>> subdirs;
        for (const auto& e : newNames) {
            std::string newChild = platform::JoinPath(newDir, e);
            const FileClass cls = ClassifyFile(newChild, options);
            if (cls.listed) {
                addEntry(platform::JoinPath(oldDir, e), std::move(newChild), pairKind(cls));
                if (includeOld) {
                    auto it = oldIndex.find(e);
                    if (it != oldIndex.end()) oldTaken[it->second] = true;
                }
            } else if (options.SubDir == 1 && cls.kind == platform::PathKind::Directory) {
                subdirs.emplace_back(platform::JoinPath(oldDir, e), std::move(newChild));
            }
        }

        if (includeOld) {
            for (size_t i = 0; i < oldOnly.size(); ++i) {
                if (oldTaken[i]) continue;
                std::string oldChild = platform::JoinPath(oldDir, oldOnly[i]);
                const FileClass cls = ClassifyFile(oldChild, options);
                if (!cls.listed) continue;
                addEntry(std::move(oldChild), platform::JoinPath(newDir, oldOnly[i]),
                         pairKind(cls));
            }
        }

        for (const auto& [oldSub, newSub] : subdirs) {
            // A linked directory is entered unless its real place is already on
            // the way down, which would walk the same tree again without end.
            std::string real = RealPathOf(newSub);
            bool loops = real.empty();
            for (const auto& r : chain) loops = loops || r == real;
            if (!loops) {
                chain.push_back(std::move(real));
                CollectDirectoryPair(doc, oldSub, newSub, chain, ahead);
                chain.pop_back();
            }
            if (doc.Progress().IsAborted()) break;
        }
    }
    --doc.WalkDepth;
}

}  // namespace

void CPelmorawDoc::CompareDirectories(const std::string& oldDir, const std::string& newDir) {
    const bool topLevel = WalkDepth == 0;
    if (topLevel) WalkEntries.clear();
    std::vector<std::string> chain;
    if (std::string real = RealPathOf(newDir); !real.empty()) chain.push_back(std::move(real));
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

}  // namespace pelmoraw
