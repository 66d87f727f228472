// The directory walk: collects the entries of two trees in pre-order.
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
#include "engine/progress.h"
#include "engine/texts.h"
#include "platform/file_system.h"

namespace pelmoraw {

namespace {

using platform::DirEntry;
using platform::FilePath;
using platform::JoinPath;

// An entry that is neither listed nor a folder to enter.
bool LeftOutByLists(const FileClass& c) {
    return !c.listed && c.kind != platform::PathKind::Directory &&
           c.kind != platform::PathKind::Unreadable;
}

// The old folder of a directory pair, listed for IncludeOldFile: its listed
// files in listing order, each paired once the new folder shows a listed
// file of exactly that name (its file system bytes), and the names of the
// files the lists leave out.
class OldFolder {
  public:
    // Not listed: no files, no error.
    OldFolder() = default;
    OldFolder(const CompareOptions& options, const FilePath& dir) {
        std::vector<DirEntry> entries;
        if (!platform::ListDirectory(dir, entries, &error_)) {
            // A folder only the new tree has: its files have no old partner.
            if (error_ == ENOENT || error_ == ENOTDIR) error_ = 0;
            return;
        }
        for (DirEntry& e : entries) {
            const FileClass c = ClassifyFile(JoinPath(dir, e), options, e.kind);
            if (c.listed) {
                byName_.emplace(e.native, files_.size());
                files_.push_back(File{std::move(e), c, false});
            } else if (LeftOutByLists(c)) {
                leftOut_.push_back(std::move(e.native));
            }
        }
    }

    // Why the folder could not be listed (an errno), 0 when it could.
    [[nodiscard]] int Error() const { return error_; }
    // The new folder has a listed file of this name.
    void Pair(const std::string& native) {
        if (auto it = byName_.find(native); it != byName_.end()) files_[it->second].paired = true;
    }
    // Files the lists leave out that the new folder lacks: those it has are
    // counted there.
    [[nodiscard]] int64_t LeftOutBeyond(const std::vector<DirEntry>& newEntries) const {
        if (leftOut_.empty()) return 0;
        std::unordered_set<std::string> newNames;
        for (const DirEntry& e : newEntries) newNames.insert(e.native);
        return std::count_if(leftOut_.begin(), leftOut_.end(),
                             [&](const std::string& native) { return !newNames.contains(native); });
    }

    struct File {
        DirEntry entry;
        FileClass cls;
        bool paired = false;
    };
    [[nodiscard]] const std::vector<File>& Files() const { return files_; }

  private:
    std::vector<File> files_;
    std::unordered_map<std::string, size_t> byName_;
    std::vector<std::string> leftOut_;
    int error_ = 0;
};

// Collects one walk, folder pair by folder pair.
class TreeWalk {
  public:
    TreeWalk(const CompareOptions& options, const CompareProgress& progress, PairFound* found)
        : options_(options),
          progress_(progress),
          found_(found),
          dash_(options.RuleWidth() > 0 ? static_cast<size_t>(options.RuleWidth()) : 0, '-') {}

    // The top folder pair and everything below it, in pre-order: a folder
    // pair's rows and files, then each subfolder pair's whole tree in turn.
    DirectoryWalk Walk(const FilePath& oldDir, const FilePath& newDir) {
        int error = 0;
        if (platform::FileIdentity top; platform::IdentifyPath(newDir, top, error))
            chain_.push_back(top);
        // The folders on the way down and the subfolder pairs each has left
        // to enter, kept here and not on the call stack: a tree thousands of
        // folders deep would overflow that.
        std::vector<Level> down;
        down.push_back(Level{.subfolders = FolderPair(oldDir, newDir)});
        while (!down.empty()) {
            Level& level = down.back();
            if (level.next == level.subfolders.size()) {
                down.pop_back();
                if (down.empty()) break;
                // Back in the folder above, after the subfolder just walked.
                chain_.pop_back();
                StopAtAbort(down.back());
                continue;
            }
            const auto& [oldSub, newSub] = level.subfolders[level.next++];
            if (Subfolders below; Enter(oldSub, newSub, below)) {
                down.push_back(Level{.subfolders = std::move(below)});
                continue;
            }
            StopAtAbort(level);
        }
        return std::move(walk_);
    }

  private:
    using Subfolders = std::vector<std::pair<FilePath, FilePath>>;
    struct Level {
        Subfolders subfolders;
        size_t next = 0;  // the next one to enter
    };

    // An abort (asked after every subfolder pair) enters no more subfolders.
    void StopAtAbort(Level& level) const {
        if (progress_.IsAborted()) level.next = level.subfolders.size();
    }

    // A folder pair's rows and its files; returns its subfolder pairs.
    Subfolders FolderPair(const FilePath& oldDir, const FilePath& newDir) {
        OldFolder old = options_.IncludeOldFile == 1 ? OldFolder(options_, oldDir) : OldFolder();
        std::vector<DirEntry> entries;
        int error = 0;
        if (!platform::ListDirectory(newDir, entries, &error)) {
            AddProblem(newDir, error);
            if (old.Error()) AddProblem(oldDir, old.Error());
            return {};
        }
        AddRow(dash_, dash_, WalkKind::DirectoryRule);
        AddRow(oldDir.shown, newDir.shown, WalkKind::DirectoryPaths);
        AddRow(dash_, dash_, WalkKind::DirectoryRule);
        if (old.Error()) AddProblem(oldDir, old.Error());
        walk_.LeftOut += old.LeftOutBeyond(entries);
        Subfolders subfolders = NewFiles(oldDir, newDir, entries, old);
        OldOnlyFiles(oldDir, newDir, old);
        return subfolders;
    }

    // The new folder's files, each with the old folder's file of the same
    // name (formed from the new entry's own bytes); returns the subfolder
    // pairs to enter.
    Subfolders NewFiles(const FilePath& oldDir, const FilePath& newDir,
                        const std::vector<DirEntry>& entries, OldFolder& old) {
        Subfolders subfolders;
        for (const DirEntry& e : entries) {
            FilePath newChild = JoinPath(newDir, e);
            const FileClass c = ClassifyFile(newChild, options_, e.kind);
            if (c.listed) {
                AddPair(JoinPath(oldDir, e), std::move(newChild), c);
                old.Pair(e.native);
            } else if (c.kind == platform::PathKind::Directory) {
                if (options_.SubDir == 1)
                    subfolders.emplace_back(JoinPath(oldDir, e), std::move(newChild));
            } else if (c.kind == platform::PathKind::Unreadable) {
                // It may be a folder; leaving it out unsaid would hide its files.
                AddProblem(newChild, c.error);
            } else {
                ++walk_.LeftOut;
            }
        }
        return subfolders;
    }

    // The old folder's listed files that the new folder lacks, after the
    // new folder's files.
    void OldOnlyFiles(const FilePath& oldDir, const FilePath& newDir, const OldFolder& old) {
        for (const OldFolder::File& f : old.Files())
            if (!f.paired) AddPair(JoinPath(oldDir, f.entry), JoinPath(newDir, f.entry), f.cls);
    }

    // Walks the subfolder pair's rows and files, and true with below set to
    // its subfolder pairs, unless it is not entered. A linked folder is
    // entered unless it is one of the folders already on the way down, which
    // would walk the same tree again without end. One look-up of the folder
    // itself: resolving its whole path at every level made a deep tree cost
    // the square of its depth.
    bool Enter(const FilePath& oldSub, const FilePath& newSub, Subfolders& below) {
        int error = 0;
        platform::FileIdentity identity;
        if (!platform::IdentifyPath(newSub, identity, error)) {
            AddProblem(newSub, error);
            return false;
        }
        if (std::find(chain_.begin(), chain_.end(), identity) != chain_.end()) return false;
        chain_.push_back(identity);
        below = FolderPair(oldSub, newSub);
        return true;
    }

    void AddRow(std::string oldText, std::string newText, WalkKind kind) {
        walk_.Entries.push_back(WalkEntry{kind, std::move(oldText), std::move(newText), {}, {}, 0});
    }
    void AddPair(FilePath oldFile, FilePath newFile, const FileClass& c) {
        const WalkEntry& entry = walk_.Entries.emplace_back(WalkEntry{
            c.binary ? WalkKind::BinaryPair : WalkKind::TextPair, std::move(oldFile.shown),
            std::move(newFile.shown), std::move(oldFile.native), std::move(newFile.native), 0});
        if (found_) found_->Found(walk_.Entries.size() - 1, entry);
    }
    void AddProblem(const FilePath& path, int error) {
        walk_.Entries.push_back(
            WalkEntry{WalkKind::Problem, path.shown, {}, path.native, {}, error});
    }

    const CompareOptions& options_;
    const CompareProgress& progress_;
    PairFound* found_;
    const std::string dash_;
    DirectoryWalk walk_;
    // The identities of the new-side folders on the way down, outermost first.
    std::vector<platform::FileIdentity> chain_;
};

}  // namespace

DirectoryWalk CollectWalk(const CompareOptions& options, const FilePath& oldDir,
                          const FilePath& newDir, const CompareProgress& progress,
                          PairFound* found) {
    return TreeWalk(options, progress, found).Walk(oldDir, newDir);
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
