// Directory comparison: walk order, pairing, old-only files, descent,
// abort, and directory rows told by where they came from.
#include "engine/directory_compare.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compare_options.h"
#include "engine/compare_pair.h"
#include "engine/document.h"
#include "engine/pair_pipeline.h"
#include "engine/progress.h"
#include "engine/result_listing.h"
#include "engine/texts.h"
#include "platform/codepage932.h"
#include "platform/read_problem.h"
#include "support/listing_rows.h"
#include "support/run_snapshot.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

using testing::RecordingProgress;
using testing::Snapshot;

namespace fs = std::filesystem;

// Aborts once the given number of pairs has started.
class AbortingProgress final : public CompareProgress {
  public:
    explicit AbortingProgress(int abortAtPair) : abortAt_(abortAtPair) {}
    void SetMessage(const std::string&) override { ++pairs_; }
    void SetPercent(const std::string&) override {}
    bool IsAborted() const override { return abortAt_ >= 0 && pairs_ >= abortAt_; }

  private:
    int abortAt_;
    int pairs_ = 0;
};

// Records the problems a run reports.
class RecordingProblems final : public CompareProgress {
  public:
    void SetMessage(const std::string&) override {}
    void SetPercent(const std::string&) override {}
    bool IsAborted() const override { return false; }
    void ReportProblem(const std::string& path, const std::string&) override {
        problems.push_back(path);
    }
    std::vector<std::string> problems;
};

class DirectoryCompareTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root_.Root() / "old");
        fs::create_directories(root_.Root() / "new");
        doc.Options.DispColumn = "60";
    }

    // side is "old" or "new"; the name is UTF-8.
    void Write(const std::string& side, const std::string& name, const std::string& text) {
        root_.Write(side + "/" + name, text);
    }
    void Both(const std::string& name, const std::string& text) {
        Write("old", name, text);
        Write("new", name, text);
    }
    std::string Side(const std::string& side) const { return cp932::FromUtf8(root_.Path(side)); }
    void Run() {
        doc.Options.OldPath = Side("old");
        doc.Options.NewPath = Side("new");
        ASSERT_TRUE(doc.StartCompare());
    }
    // Walk entries as "kind:relative new path", directory rows as "D".
    std::vector<std::string> Walk() const {
        std::vector<std::string> out;
        const std::string prefix = Side("new");
        for (const WalkEntry& e : doc.Result.Walk.Entries) {
            std::string rel =
                e.NewText.rfind(prefix, 0) == 0 ? e.NewText.substr(prefix.size()) : e.NewText;
            switch (e.Kind) {
                case WalkKind::DirectoryRule: out.push_back("-"); break;
                case WalkKind::DirectoryPaths: out.push_back("D" + rel); break;
                case WalkKind::TextPair: out.push_back("T:" + cp932::ToUtf8(rel)); break;
                case WalkKind::BinaryPair: out.push_back("B:" + cp932::ToUtf8(rel)); break;
                case WalkKind::Problem: {
                    const std::string path = e.OldText.rfind(prefix, 0) == 0
                                                 ? e.OldText.substr(prefix.size())
                                                 : e.OldText;
                    out.push_back("!" + cp932::ToUtf8(path));
                    break;
                }
            }
        }
        return out;
    }
    std::vector<SummaryEntry::Origin> Origins() const {
        std::vector<SummaryEntry::Origin> out;
        for (const auto& e : doc.Result.SummaryRows) out.push_back(e.From);
        return out;
    }
    // The result text of each pair row of the summary, in order.
    std::vector<std::string> Results() const {
        std::vector<std::string> out;
        for (const auto& e : doc.Result.SummaryRows) {
            if (e.From != SummaryEntry::Origin::Pair) continue;
            for (const std::string* t :
                 {&texts::ResultUnchanged(), &texts::ResultChanged(), &texts::ResultNoOld(),
                  &texts::ResultNoNew(), &texts::ResultNeither()})
                if (e.Text().find(*t) != std::string::npos) out.push_back(cp932::ToUtf8(*t));
        }
        return out;
    }
    bool ListingMentions(const std::string& utf8) const {
        const std::string needle = cp932::FromUtf8(utf8);
        for (int64_t i = 0; i < doc.Result.Listing.RowCount(); ++i)
            if (testing::RowText(doc.Result.Listing, i).find(needle) != std::string_view::npos)
                return true;
        for (const auto& e : doc.Result.SummaryRows)
            if (e.Text().find(needle) != std::string::npos) return true;
        return false;
    }

    testing::TempDir root_{"pelmoraw_dir_"};
    CPelmorawDoc doc;
};

using O = SummaryEntry::Origin;

TEST_F(DirectoryCompareTest, IdenticalTreesInPreOrder) {
    Both("b.cpp", "int b;\n");
    Both("a.txt", "alpha\n");
    Both("tool.exe", "MZ");
    Both("pic.bmp", "BM..");
    Both("sub/c.h", "// c\n");
    Both("sub/deeper/d.TXT", "d\n");
    Run();
    EXPECT_EQ(Walk(), (std::vector<std::string>{"-", "D", "-", "T:/a.txt", "T:/b.cpp", "B:/pic.bmp",
                                                "-", "D/sub", "-", "T:/sub/c.h", "-",
                                                "D/sub/deeper", "-", "T:/sub/deeper/d.TXT"}));
    EXPECT_EQ(
        Origins(),
        (std::vector<O>{O::DirectoryRule, O::DirectoryPaths, O::DirectoryRule, O::Pair, O::Pair,
                        O::Pair, O::DirectoryRule, O::DirectoryPaths, O::DirectoryRule, O::Pair,
                        O::DirectoryRule, O::DirectoryPaths, O::DirectoryRule, O::Pair}));
    EXPECT_EQ(Results(), std::vector<std::string>(5, "変更無"));
    EXPECT_EQ(doc.Result.Listing.FileStartRows.size(), 5u);
    EXPECT_FALSE(ListingMentions("tool.exe"));
    // Directory rows show the paths as formed, with "/".
    const std::string& paths = doc.Result.SummaryRows[7].Text();
    EXPECT_EQ(paths.substr(0, Side("old").size() + 4), Side("old") + "/sub");
    EXPECT_EQ(paths.substr(60, Side("new").size() + 4), Side("new") + "/sub");
    // In the summary block only the path rows are separators.
    std::string kinds;
    for (int64_t i = doc.Result.Listing.SummaryStartRow + 2; i < doc.Result.Listing.RowCount() - 1;
         ++i)
        kinds += Marker(doc.Result.Listing.Kind(i));
    EXPECT_EQ(kinds, "_=_____=___=__");
}

TEST_F(DirectoryCompareTest, OldOnlyAndNewOnlyFiles) {
    Both("a.txt", "same\n");
    Write("new", "fresh.TXT", "one\ntwo\n");
    Write("old", "gone.txt", "x\ny\nz\n");
    Write("old", "gone.exe", "x\n");
    Both("sub/s.txt", "s\n");
    Write("old", "oldonlydir/o.txt", "o\n");

    Run();
    EXPECT_EQ(Walk(), (std::vector<std::string>{"-", "D", "-", "T:/a.txt", "T:/fresh.TXT", "-",
                                                "D/sub", "-", "T:/sub/s.txt"}));
    EXPECT_EQ(Results(), (std::vector<std::string>{"変更無", "旧なし", "変更無"}));
    EXPECT_EQ(doc.Result.Totals.TotalAdded, 2);

    doc.Options.IncludeOldFile = 1;
    Run();
    // Old-only files follow the new side's files of their folder, before its
    // subdirectories; a folder only in the old tree is never entered.
    EXPECT_EQ(Walk(), (std::vector<std::string>{"-", "D", "-", "T:/a.txt", "T:/fresh.TXT",
                                                "T:/gone.txt", "-", "D/sub", "-", "T:/sub/s.txt"}));
    EXPECT_EQ(Results(), (std::vector<std::string>{"変更無", "旧なし", "新なし", "変更無"}));
    EXPECT_EQ(doc.Result.Totals.TotalDeleted, 3);
    EXPECT_TRUE(ListingMentions("新ファイルなし"));
}

TEST_F(DirectoryCompareTest, SubDirOffAndNewOnlySubdirectory) {
    Both("a.txt", "a\n");
    Write("new", "added/n.txt", "n\n");
    doc.Options.SubDir = 0;
    Run();
    EXPECT_EQ(Walk(), (std::vector<std::string>{"-", "D", "-", "T:/a.txt"}));

    doc.Options.SubDir = 1;
    Run();
    EXPECT_EQ(Walk(), (std::vector<std::string>{"-", "D", "-", "T:/a.txt", "-", "D/added", "-",
                                                "T:/added/n.txt"}));
    EXPECT_EQ(Results(), (std::vector<std::string>{"変更無", "旧なし"}));
}

TEST_F(DirectoryCompareTest, ExtensionListsSelectFiles) {
    Both("x.CPP", "x\n");
    Both("y.h", "y\n");
    Both("Makefile", "all:\n");
    Both("z.txt", "z\n");
    struct Case {
        const char* wildCard;
        std::vector<std::string> walk;
    } cases[] = {
        {".cpp;.h", {"-", "D", "-", "T:/x.CPP", "T:/y.h"}},
        {";.TXT", {"-", "D", "-", "T:/Makefile", "T:/z.txt"}},
        {"", {"-", "D", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wildCard);
        doc.Options.WildCard = c.wildCard;
        Run();
        EXPECT_EQ(Walk(), c.walk);
    }
}

// A name whose second byte is 0x5C (ソ, 表) is a file row, not a directory row.
TEST_F(DirectoryCompareTest, BackslashTrailBytesDoNotMakeDirectoryRows) {
    Write("old", "ソース表.txt", "a\n");
    Write("new", "ソース表.txt", "b\n");
    Run();
    ASSERT_EQ(Origins().size(), 4u);
    EXPECT_EQ(Origins()[3], O::Pair);
    const std::string& row = doc.Result.SummaryRows[3].Text();
    ASSERT_NE(row.find('\\'), std::string::npos);
    EXPECT_EQ(doc.FindSummaryIndex(row), 0);
    EXPECT_EQ(Marker(doc.Result.Listing.Kind(doc.Result.Listing.RowCount() - 2)), 'C');
}

// With CountStep 0 only pairs with a missing file have summary rows; each
// still leads to its own block.
TEST_F(DirectoryCompareTest, SummaryJumpWithCountStepZero) {
    Both("a.txt", "a\n");
    Write("new", "b.txt", "b\n");
    Both("c.txt", "c\n");
    Write("old", "d.txt", "d\n");
    Both("sub/e.txt", "e\n");
    Write("new", "sub/f.txt", "f\n");
    doc.Options.CountStep = 0;
    doc.Options.IncludeOldFile = 1;
    Run();
    ASSERT_EQ(doc.Result.Listing.FileStartRows.size(), 6u);  // a b c d e f
    struct Want {
        const char* name;
        size_t pair;
    } wants[] = {{"b.txt", 1}, {"d.txt", 3}, {"f.txt", 5}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.name);
        const SummaryEntry* entry = nullptr;
        for (const auto& e : doc.Result.SummaryRows)
            if (e.From == O::Pair && e.Text().rfind(w.name, 0) == 0) entry = &e;
        ASSERT_NE(entry, nullptr);
        const int index = doc.FindSummaryIndex(entry->Text());
        ASSERT_EQ(index, static_cast<int>(w.pair));
        // The block it points at is the pair of that file.
        const std::string nameRow = testing::RowText(
            doc.Result.Listing, doc.Result.Listing.FileStartRows[static_cast<size_t>(index)] + 1);
        EXPECT_NE(nameRow.find(w.name), std::string::npos);
    }
}

TEST_F(DirectoryCompareTest, AbortStopsTheWalk) {
    for (const char* n : {"a.txt", "b.txt", "c.txt", "sub/d.txt"}) Both(n, "x\ny\n");
    AbortingProgress progress(2);  // aborts while the second pair runs
    doc.SetProgress(&progress);
    Run();
    EXPECT_EQ(doc.Result.Listing.FileStartRows.size(), 2u);
    // The pairs compared so far keep their rows; no later directory rows.
    EXPECT_EQ(Origins(), (std::vector<O>{O::DirectoryRule, O::DirectoryPaths, O::DirectoryRule,
                                         O::Pair, O::Pair}));
    doc.SetProgress(nullptr);
}

TEST_F(DirectoryCompareTest, AbortDuringCollectionStopsDescent) {
    Both("one/a.txt", "a\n");
    Both("two/b.txt", "b\n");
    AbortingProgress progress(0);  // aborted from the start
    doc.SetProgress(&progress);
    Run();
    // The first subdirectory pair is collected, the second is not; then the
    // first compared pair ends the walk.
    EXPECT_EQ(Walk(), (std::vector<std::string>{"-", "D", "-", "-", "D/one", "-", "T:/one/a.txt"}));
    EXPECT_EQ(doc.Result.Listing.FileStartRows.size(), 1u);
    doc.SetProgress(nullptr);
}

TEST_F(DirectoryCompareTest, LinkedDirectoriesDoNotLoop) {
    Both("a.txt", "a\n");
    Both("real/r.txt", "r\n");
    const fs::path& root = root_.Root();
    root_.Write("elsewhere/e.txt", "e\n");
    fs::create_directory_symlink(root / "new", root / "new" / "real" / "back");  // to an ancestor
    fs::create_directory_symlink(root / "new" / "real", root / "new" / "same");  // a sibling
    fs::create_directory_symlink(root / "elsewhere", root / "new" / "out");
    fs::create_symlink(root / "new" / "a.txt", root / "new" / "link.txt");
    Run();
    EXPECT_EQ(Walk(),
              (std::vector<std::string>{"-", "D", "-", "T:/a.txt", "T:/link.txt", "-", "D/out", "-",
                                        "T:/out/e.txt", "-", "D/real", "-", "T:/real/r.txt", "-",
                                        "D/same", "-", "T:/same/r.txt"}));
}

TEST_F(DirectoryCompareTest, NamesWithoutCodePageFormAreEachComparedWithTheirOwnFile) {
    // Neither U+1F600 nor U+1F603 has a code page 932 form: both show "?".
    Both("\xF0\x9F\x98\x80.txt", "smile\n");
    Write("old", "\xF0\x9F\x98\x83.txt", "grin\n");
    Write("new", "\xF0\x9F\x98\x83.txt", "grin wider\n");
    Write("new", "sub\xF0\x9F\x98\x80/a.txt", "a\n");
    Write("old", "sub\xF0\x9F\x98\x80/a.txt", "a\n");
    Run();
    EXPECT_EQ(Walk(), (std::vector<std::string>{"-", "D", "-", "T:/?.txt", "T:/?.txt", "-",
                                                "D/sub?", "-", "T:/sub?/a.txt"}));
    EXPECT_EQ(Results(), (std::vector<std::string>{"変更無", "変更有", "変更無"}));
}

TEST_F(DirectoryCompareTest, UnlistableNewDirectoryIsAProblemOfItsOwn) {
    Both("a.txt", "a\n");
    RecordingProblems progress;
    const DirectoryWalk walk = CollectWalk(doc.Options, Side("old"), Side("missing"), progress);
    // One entry that names the folder; comparing it makes one row and one
    // message with the reason.
    ASSERT_EQ(walk.Entries.size(), 1u);
    EXPECT_EQ(walk.Entries[0].Kind, WalkKind::Problem);
    PairsAhead ahead(doc.Options, 1);
    CompareResults results;
    CompareWalkEntries(doc.Options, walk, ahead, progress, results);
    ASSERT_EQ(results.SummaryRows.size(), 1u);
    EXPECT_EQ(results.SummaryRows[0].From, O::Problem);
    // The row is part of the listing: its reason is Japanese like the rest.
    EXPECT_EQ(results.SummaryRows[0].Text(),
              Side("missing") + cp932::FromUtf8(": 読めません (見つかりません)"));
    EXPECT_EQ(progress.problems, (std::vector<std::string>{Side("missing")}));
}

// Makes levels nested folders of the name under root, fd by fd (so the
// innermost may lie beyond the path limit), with an empty deep.txt in the
// innermost; returns the name.
std::string MakeDeepTree(const fs::path& root, int levels,
                         const std::string& name = std::string(200, 'd')) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < levels && fd >= 0; ++i) {
        ::mkdirat(fd, name.c_str(), 0755);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    if (fd >= 0) {
        const int file = ::openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0644);
        if (file >= 0) ::close(file);
        ::close(fd);
    }
    return name;
}

TEST_F(DirectoryCompareTest, WhatCannotBeReadIsARowAndAMessage) {
    Both("a.txt", "a\n");
    Both("z.txt", "z\n");
    fs::create_symlink("loop", root_.Root() / "new" / "loop");
    const std::string deep = MakeDeepTree(root_.Root() / "new", 24);
    // Before the deep tree by name, so the deep tree is the walk's last.
    if (::geteuid() != 0) {
        Write("new", "a-locked/l.txt", "l\n");
        fs::permissions(root_.Root() / "new" / "a-locked", fs::perms::none);
    }
    RecordingProblems progress;
    doc.SetProgress(&progress);
    doc.Options.SameAllSkip = 1;
    Run();
    doc.SetProgress(nullptr);
    if (::geteuid() != 0) fs::permissions(root_.Root() / "new" / "a-locked", fs::perms::owner_all);
    const std::vector<std::string> walk = Walk();
    // The loop is told among the files; the folder beyond the path limit
    // where the walk reaches it.
    EXPECT_EQ(std::vector<std::string>(walk.begin(), walk.begin() + 6),
              (std::vector<std::string>{"-", "D", "-", "T:/a.txt", "!/loop", "T:/z.txt"}));
    EXPECT_EQ(walk.back().substr(0, 2), "!/") << walk.back();
    EXPECT_NE(walk.back().find(deep), std::string::npos);
    std::vector<std::string> rowReasons;
    for (const WalkEntry& e : doc.Result.Walk.Entries)
        if (e.Kind == WalkKind::Problem) rowReasons.push_back(platform::ErrorText(e.Error));
    if (::geteuid() != 0) {
        EXPECT_NE(std::find(walk.begin(), walk.end(), "!/a-locked"), walk.end());
        EXPECT_NE(std::find(rowReasons.begin(), rowReasons.end(), "permission denied"),
                  rowReasons.end());
    }
    EXPECT_EQ(rowReasons.front(), "too many levels of symbolic links");
    EXPECT_EQ(rowReasons.back(), "file name too long");
    // Every problem was said once, and the summary shows it as a changed row
    // where "all the same" would otherwise have replaced the listing.
    EXPECT_EQ(progress.problems.size(), rowReasons.size());
    EXPECT_TRUE(ListingMentions("読めません"));
    EXPECT_GT(doc.Result.Listing.RowCount(), 1);
    std::system(("rm -rf '" + (root_.Root() / "new" / deep).string() + "'").c_str());
}

// A tree far deeper than any real one is walked to its leaf, and at the
// bottom the loop guard still tells a link back up from a link elsewhere.
TEST_F(DirectoryCompareTest, DeepTreesAreWalkedToTheirLeaves) {
    const int depth = 2000;
    const fs::path& root = root_.Root();
    MakeDeepTree(root / "old", depth, "d");
    MakeDeepTree(root / "new", depth, "d");
    std::string below;
    for (int i = 0; i < depth; ++i) below += "/d";
    root_.Write("elsewhere/e.txt", "e\n");
    fs::create_directory_symlink(root / "new", root / ("new" + below) / "up");
    fs::create_directory_symlink(root / "elsewhere", root / ("new" + below) / "out");
    Run();
    const std::vector<std::string> walk = Walk();
    ASSERT_EQ(walk.size(), 3u * (depth + 1) + 1 + 4);
    for (int level = 0; level <= depth; ++level) {
        const std::string dir = "D" + below.substr(0, 2 * static_cast<size_t>(level));
        ASSERT_EQ(walk[3 * static_cast<size_t>(level) + 1], dir) << level;
    }
    EXPECT_EQ(std::vector<std::string>(walk.end() - 5, walk.end()),
              (std::vector<std::string>{"T:" + below + "/deep.txt", "-", "D" + below + "/out", "-",
                                        "T:" + below + "/out/e.txt"}));
    EXPECT_EQ(Results(), (std::vector<std::string>{"変更無", "旧なし"}));
}

TEST_F(DirectoryCompareTest, FilesTheListsLeaveOutAreCounted) {
    Both("a.txt", "a\n");
    Both("tool.exe", "MZ");
    Write("new", "notes.md", "n\n");
    Write("old", "old.log", "l\n");
    Both("sub/b.obj", "o");
    Run();
    EXPECT_EQ(doc.Result.Walk.LeftOut, 3);  // tool.exe, notes.md, sub/b.obj
    doc.Options.IncludeOldFile = 1;
    Run();
    EXPECT_EQ(doc.Result.Walk.LeftOut, 4);  // and old.log, counted once
    doc.Options.SubDir = 0;
    Run();
    EXPECT_EQ(doc.Result.Walk.LeftOut, 3);  // sub is not entered
}

// Records what a run shows, and aborts once the given pair has started.

TEST_F(DirectoryCompareTest, WorkerThreadsGiveTheOneThreadResult) {
    for (int i = 0; i < 40; ++i) {
        const std::string dir = i % 3 == 0 ? "" : "d" + std::to_string(i % 4) + "/";
        const std::string name = dir + "f" + std::to_string(i) + (i % 7 == 0 ? ".bmp" : ".txt");
        std::string text;
        for (int k = 0; k < 30 + i; ++k) text += "line " + std::to_string(k * i) + "\n";
        if (i % 10 == 7) {
            // The same lines, differing only after the end-of-file mark.
            Write("old", name, text + "\x1a" + "old tail");
            Write("new", name, text + "\x1a" + "new tail");
        } else if (i % 11 == 5) {
            Write("new", name, text);  // only new
        } else if (i % 13 == 6) {
            Write("old", name, text);  // only old
        } else {
            Write("old", name, text);
            Write("new", name, i % 4 == 1 ? "// head\n" + text + "tail\n" : text);
        }
    }
    struct Case {
        const char* name;
        int countStep, includeOld, lineNo, abortAt;
    } cases[] = {
        {"defaults", 1, 0, 0, -1},
        {"old-only files, no counts, line numbers", 0, 1, 1, -1},
        {"abort at the first pair", 1, 1, 0, 1},
        {"abort in the middle", 1, 1, 0, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string snapshots[2];
        for (int mode = 0; mode < 2; ++mode) {
            doc.Plan.PairWorkers = mode == 0 ? 1 : 4;
            RecordingProgress progress(c.abortAt);
            doc.SetProgress(&progress);
            doc.Options.CountStep = c.countStep;
            doc.Options.IncludeOldFile = c.includeOld;
            doc.Options.DispLineNo = c.lineNo;
            Run();
            doc.SetProgress(nullptr);
            snapshots[mode] = Snapshot(doc, progress);
        }
        EXPECT_EQ(snapshots[0], snapshots[1]);
        if (c.abortAt < 0) {
            EXPECT_NE(snapshots[0].find("unshown "), std::string::npos);
        }
        EXPECT_GT(doc.Result.Listing.FileStartRows.size(), 0u);
    }
}

}  // namespace
}  // namespace pelmoraw
