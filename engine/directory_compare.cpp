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

// What a listed entry of dir is: by its name against lists, and by the kind
// the listing told, or, where it told none, a look-up of the entry's path.
FileClass ClassifyEntry(const ExtensionLists& lists, const FilePath& dir, const DirEntry& e) {
    if (e.kind) return lists.Classify(e.name, *e.kind);
    int error = 0;
    const platform::PathKind kind = platform::GetPathKind(JoinPath(dir, e), &error);
    FileClass c = lists.Classify(e.name, kind);
    c.error = error;
    return c;
}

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
    OldFolder(const ExtensionLists& lists, const FilePath& dir) {
        std::vector<DirEntry> entries;
        if (!platform::ListDirectory(dir, entries, &error_)) {
            // A folder only the new tree has: its files have no old partner.
            if (error_ == ENOENT || error_ == ENOTDIR) error_ = 0;
            return;
        }
        for (DirEntry& e : entries) {
            const FileClass c = ClassifyEntry(lists, dir, e);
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

}  // namespace

// Collects one walk, folder pair by folder pair.
struct DirectoryWalker::State {
    State(const CompareOptions& options, const CompareProgress& progress, DirectoryWalk& walk)
        : options_(options), lists_(options), progress_(progress), walk_(walk) {
        walk_.Entries.SetRule(std::string(
            options.RuleWidth() > 0 ? static_cast<size_t>(options.RuleWidth()) : 0, '-'));
    }

    // The top folder pair's rows and files; its subfolder pairs are walked
    // step by step, each one's whole tree in turn (pre-order).
    void Start(const FilePath& oldDir, const FilePath& newDir) {
        int error = 0;
        if (platform::FileIdentity top; platform::IdentifyPath(newDir, top, error))
            chain_.push_back(top);
        down_.push_back(Level{.subfolders = FolderPair(oldDir, newDir)});
    }

    // Enters the next subfolder pair, stepping back up over the folders done
    // first; false when none is left.
    bool Step() {
        while (!down_.empty()) {
            Level& level = down_.back();
            if (level.next == level.subfolders.size()) {
                down_.pop_back();
                if (down_.empty()) return false;
                // Back in the folder above, after the subfolder just walked.
                chain_.pop_back();
                StopAtAbort(down_.back());
                continue;
            }
            const auto& [oldSub, newSub] = level.subfolders[level.next++];
            if (Subfolders below; Enter(oldSub, newSub, below)) {
                down_.push_back(Level{.subfolders = std::move(below)});
                return true;
            }
            StopAtAbort(level);
            return true;
        }
        return false;
    }
    [[nodiscard]] bool Done() const { return down_.empty(); }
    void KeepAbortAsNow() {
        if (!abortKept_) abortKept_ = progress_.IsAborted() ? 1 : 0;
    }

  private:
    using Subfolders = std::vector<std::pair<FilePath, FilePath>>;
    // The folders on the way down and the subfolder pairs each has left to
    // enter, kept here and not on the call stack: a tree thousands of folders
    // deep would overflow that.
    struct Level {
        Subfolders subfolders;
        size_t next = 0;  // the next one to enter
    };

    [[nodiscard]] bool Aborted() const {
        return abortKept_ >= 0 ? abortKept_ == 1 : progress_.IsAborted();
    }
    // An abort (asked after every subfolder pair) enters no more subfolders.
    void StopAtAbort(Level& level) const {
        if (Aborted()) level.next = level.subfolders.size();
    }

    // A folder pair's rows and its files; returns its subfolder pairs.
    Subfolders FolderPair(const FilePath& oldDir, const FilePath& newDir) {
        OldFolder old = options_.IncludeOldFile == 1 ? OldFolder(lists_, oldDir) : OldFolder();
        int error = 0;
        if (!platform::ListDirectory(newDir, entries_, &error)) {
            AddProblem(newDir, error);
            if (old.Error()) AddProblem(oldDir, old.Error());
            return {};
        }
        WalkEntries& out = walk_.Entries;
        out.AddFolderPair(oldDir, newDir);
        out.AddRule();
        out.AddFolderRow();
        out.AddRule();
        if (old.Error()) AddProblem(oldDir, old.Error());
        walk_.LeftOut += old.LeftOutBeyond(entries_);
        Subfolders subfolders = NewFiles(oldDir, newDir, entries_, old);
        OldOnlyFiles(old);
        return subfolders;
    }

    // The new folder's files, each with the old folder's file of the same
    // name (formed from the new entry's own bytes); returns the subfolder
    // pairs to enter.
    Subfolders NewFiles(const FilePath& oldDir, const FilePath& newDir,
                        const std::vector<DirEntry>& entries, OldFolder& old) {
        Subfolders subfolders;
        for (const DirEntry& e : entries) {
            const FileClass c = ClassifyEntry(lists_, newDir, e);
            if (c.listed) {
                walk_.Entries.AddPair(e, c.binary);
                old.Pair(e.native);
            } else if (c.kind == platform::PathKind::Directory) {
                if (options_.SubDir == 1)
                    subfolders.emplace_back(JoinPath(oldDir, e), JoinPath(newDir, e));
            } else if (c.kind == platform::PathKind::Unreadable) {
                // It may be a folder; leaving it out unsaid would hide its files.
                AddProblem(JoinPath(newDir, e), c.error);
            } else {
                ++walk_.LeftOut;
            }
        }
        return subfolders;
    }

    // The old folder's listed files that the new folder lacks, after the
    // new folder's files.
    void OldOnlyFiles(const OldFolder& old) {
        for (const OldFolder::File& f : old.Files())
            if (!f.paired) walk_.Entries.AddPair(f.entry, f.cls.binary);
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

    void AddProblem(const FilePath& path, int error) { walk_.Entries.AddProblem(path, error); }

    const CompareOptions& options_;
    const ExtensionLists lists_;
    const CompareProgress& progress_;
    DirectoryWalk& walk_;
    std::vector<Level> down_;
    // The identities of the new-side folders on the way down, outermost first.
    std::vector<platform::FileIdentity> chain_;
    // The listing of the folder being walked; its room serves every folder.
    std::vector<DirEntry> entries_;
    int abortKept_ = -1;  // the abort as kept (0 or 1), -1 while asked each time
};

DirectoryWalker::DirectoryWalker(const CompareOptions& options, const FilePath& oldDir,
                                 const FilePath& newDir, const CompareProgress& progress,
                                 DirectoryWalk& walk)
    : state_(std::make_unique<State>(options, progress, walk)) {
    state_->Start(oldDir, newDir);
}

DirectoryWalker::~DirectoryWalker() = default;

bool DirectoryWalker::Step() { return state_->Step(); }

bool DirectoryWalker::Done() const { return state_->Done(); }

void DirectoryWalker::KeepAbortAsNow() { state_->KeepAbortAsNow(); }

DirectoryWalk CollectWalk(const CompareOptions& options, const FilePath& oldDir,
                          const FilePath& newDir, const CompareProgress& progress) {
    DirectoryWalk walk;
    DirectoryWalker walker(options, oldDir, newDir, progress, walk);
    while (walker.Step()) {
    }
    return walk;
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
