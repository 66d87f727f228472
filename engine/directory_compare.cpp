// The directory walk: collects the pairs of two trees in pre-order, then
// compares them one after another.
#include "engine/directory_compare.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/classify_file.h"
#include "engine/document.h"
#include "engine/pair_pipeline.h"
#include "engine/texts.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"

namespace pelmoraw {

namespace {

std::string ReasonOf(int error) { return cp932::FromUtf8(std::strerror(error)); }

// Lists one directory pair into the walk lists and descends into its
// subdirectory pairs. chain holds the real paths of the new-side directories
// on the way down, outermost first.
void CollectDirectoryPair(CPelmorawDoc& doc, const std::string& oldDir, const std::string& newDir,
                          std::vector<std::string>& chain, PairsAhead* ahead) {
    const CompareOptions& options = doc.Options;
    const int columns = options.RuleWidth();
    const std::string dash(columns > 0 ? static_cast<size_t>(columns) : 0, '-');
    const bool includeOld = options.IncludeOldFile == 1;
    ++doc.WalkDepth;

    auto addEntry = [&doc, ahead](std::string oldText, std::string newText, WalkKind kind) {
        const WalkEntry& entry = doc.WalkEntries.emplace_back(
            WalkEntry{kind, std::move(oldText), std::move(newText), {}});
        if (ahead && entry.IsPair()) ahead->Collected(doc.WalkEntries.size() - 1, entry);
    };
    auto pairKind = [](const FileClass& c) {
        return c.binary ? WalkKind::BinaryPair : WalkKind::TextPair;
    };
    auto addProblem = [&doc](const std::string& path, int error) {
        doc.WalkEntries.push_back(WalkEntry{WalkKind::Problem, path, {}, ReasonOf(error)});
    };
    // An entry that is neither listed nor a folder to enter.
    auto leftOut = [](const FileClass& c) {
        return c.kind != platform::PathKind::Directory && c.kind != platform::PathKind::Unreadable;
    };

    // Old-only names, in listing order; a name is dropped once the new tree
    // shows a listed file of that exact name.
    std::vector<std::string> oldOnly;
    std::vector<bool> oldTaken;
    std::unordered_map<std::string, size_t> oldIndex;
    std::vector<std::string> oldUnlisted;  // old-side files the lists leave out
    int oldError = 0;
    if (includeOld) {
        std::vector<std::string> names;
        if (platform::ListDirectory(oldDir, names, &oldError)) {
            for (auto& e : names) {
                const FileClass cls = ClassifyFile(platform::JoinPath(oldDir, e), options);
                if (!cls.listed) {
                    if (leftOut(cls)) oldUnlisted.push_back(std::move(e));
                    continue;
                }
                oldIndex.emplace(e, oldOnly.size());
                oldOnly.push_back(std::move(e));
            }
            oldTaken.assign(oldOnly.size(), false);
        } else if (oldError == ENOENT || oldError == ENOTDIR) {
            // A folder only the new tree has: its files have no old partner.
            oldError = 0;
        }
    }

    std::vector<std::string> newNames;
    int newError = 0;
    if (!platform::ListDirectory(newDir, newNames, &newError)) {
        addProblem(newDir, newError);
        if (oldError) addProblem(oldDir, oldError);
    } else {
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
        if (oldError) addProblem(oldDir, oldError);
        // Old-side names the new side has are counted there.
        for (const auto& e : oldUnlisted)
            doc.WalkLeftOut += !std::binary_search(newNames.begin(), newNames.end(), e);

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
            } else if (cls.kind == platform::PathKind::Directory) {
                if (options.SubDir == 1)
                    subdirs.emplace_back(platform::JoinPath(oldDir, e), std::move(newChild));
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
            int error = 0;
            std::string real = platform::RealPath(newSub, error);
            if (real.empty()) {
                addProblem(newSub, error);
                if (doc.Progress().IsAborted()) break;
                continue;
            }
            const bool loops = std::find(chain.begin(), chain.end(), real) != chain.end();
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
    if (topLevel) {
        WalkEntries.clear();
        WalkLeftOut = 0;
    }
    std::vector<std::string> chain;
    int error = 0;
    if (std::string real = platform::RealPath(newDir, error); !real.empty())
        chain.push_back(std::move(real));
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
