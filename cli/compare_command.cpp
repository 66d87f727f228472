#include "cli/compare_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/listing_output.h"
#include "cli/run_outputs.h"
#include "cli/terminal_progress.h"
#include "engine/compare_options.h"
#include "engine/compare_pair.h"
#include "engine/compare_request.h"
#include "engine/compare_run.h"
#include "engine/document.h"
#include "engine/result_listing.h"
#include "engine/side_load.h"
#include "platform/codepage932.h"
#include "platform/file_reader.h"
#include "platform/file_system.h"
#include "platform/read_problem.h"
#include "settings/settings_reader.h"

namespace pelmoraw::cli {

namespace {

constexpr int kSame = 0;
constexpr int kDiffer = 1;
constexpr int kTrouble = 2;

int Fail(const std::string& message) {
    std::fprintf(stderr, "pelmoraw-cli: %s\n", message.c_str());
    return kTrouble;
}

// Differences are the changed, added and deleted rows of the pairs' blocks,
// and every pair whose summary result is not "unchanged": a missing file
// shows no difference row, yet the two sides are not the same.
bool HasDifferences(const RunResult& run, int64_t firstDifferenceRow) {
    // The all-same rule found nothing to show.
    if (run.AllSame) return false;
    if (firstDifferenceRow >= 0 && firstDifferenceRow < run.Listing.SummaryStartRow) return true;
    for (const SummaryEntry& e : run.SummaryRows)
        if (e.From == SummaryEntry::Origin::Pair && !e.Unchanged) return true;
    return false;
}

// Why the bytes of a pair differ where its listing shows it the same.
constexpr struct {
    HiddenBytes cause;
    const char* text;
} kUnshownCauses[] = {
    {kHiddenUnmappable, "characters code page 932 cannot show"},
    {kHiddenEndMark, "bytes after the end-of-file mark 0x1A"},
    {kHiddenZeroByte, "bytes after a zero byte in a line"},
    {kHiddenBeyondDump, "bytes past the BinMax bytes dumped"},
    {kHiddenOddByte, "an odd byte at the end of UTF-16 text"},
};

std::string UnshownNotice(const UnshownPair& pair) {
    std::string causes;
    for (const auto& c : kUnshownCauses) {
        if (!(pair.Causes & c.cause)) continue;
        if (!causes.empty()) causes += ", ";
        causes += c.text;
    }
    return cp932::ToUtf8(pair.OldPath) + " and " + cp932::ToUtf8(pair.NewPath) +
           " differ where the listing shows them the same: " + causes;
}

// Whether the listing goes to a terminal: also through git's pager, when
// git runs the program as its external diff, as git's own colours do.
bool ToTerminal(const CommandLine& line) {
    if (isatty(STDOUT_FILENO) == 1) return true;
    const char* pager = std::getenv("GIT_PAGER_IN_USE");
    return line.git && pager && std::string_view(pager) == "true";
}

ListingStyle StyleFor(const CommandLine& line, const CompareOptions& options) {
    ListingStyle style;
    style.utf8 = line.encoding == OutputEncoding::Utf8;
    style.color =
        ColorWanted(line.color, ToTerminal(line), std::getenv("NO_COLOR"), std::getenv("TERM"));
    style.splitColumn = options.SplitColumn();
    style.upper = options.Upper != 0;
    style.agreeChars = options.AgreeChars();
    return style;
}

// The run, its listing going to writer. Rows go out as the run makes them
// (the run holds them back while its all-same rule may still replace them)
// and nothing holds the whole listing, but for an output written straight
// into a stream or a pipe: that comes after the whole listing, as it always
// did, so the listing is kept for it.
void RunListing(const CommandLine& line, CPelmorawDoc& doc, ListingWriter& writer,
                std::string& outputError) {
    RunOutputs outputs(line, doc.Request().Options);
    const bool after = outputs.AfterTheRun();
    doc.Plan.Stream = after ? nullptr : &writer;
    auto run = [&]() -> const RunResult* {
        doc.StartCompare();
        const RunResult& result = doc.Result;
        if (after) writer.TakeRows(result.Listing, 0, result.Listing.RowCount());
        return result.Listing.RowCount() != 0 && writer.Finish() ? &result : nullptr;
    };
    outputs.Run(writer, run, outputError);
}

// Says on stderr, before the run, what the run itself does not report about
// the named paths: that one is missing (the listing shows it as a missing
// file, the run ends in trouble), or that the old folder cannot be read.
// Files that exist but cannot be read are the reader's to report.
void CheckOperands(const CompareRequest& request, TerminalProgress& progress) {
    const platform::FilePath& oldPath = request.Named.Old;
    const platform::FilePath& newPath = request.Named.New;
    auto missing = [&progress](const char* label, const platform::FilePath& path) {
        if (path.shown.empty()) {
            progress.ReportProblem(label, "no path given");
            return;
        }
        if (platform::IsStandardInput(path.shown)) return;
        int error = 0;
        if (platform::GetPathKind(path, &error) == platform::PathKind::Missing)
            progress.ReportUnreadable(path.shown, platform::ProblemOfError(error), error);
    };
    missing("OLD", oldPath);
    missing("NEW", newPath);
    // The new folder is the walk's to report; the old one it lists only for
    // old-only files.
    if (platform::GetPathKind(oldPath) == platform::PathKind::Directory) {
        if (const int error = platform::FolderReadError(oldPath.native); error != 0)
            progress.ReportUnreadable(oldPath.shown, platform::ProblemOfError(error), error);
    }
}

// The two operands: as the file system names them, or, for git's call,
// git's files shown by the repository's paths.
Operands OperandsOf(const CommandLine& line) {
    if (!line.git)
        return {platform::FilePath::FromNative(line.oldPath),
                platform::FilePath::FromNative(line.newPath)};
    return {platform::FilePath(platform::FromNativePath(line.git->oldName), line.oldPath),
            platform::FilePath(platform::FromNativePath(line.git->newName), line.newPath)};
}

}  // namespace

// The last run's document, never freed (see RunCompare). Reachable from
// here, it is not reported as leaked.
CPelmorawDoc* finishedRun = nullptr;

int RunCompare(const CommandLine& line) {
    if (line.git && line.git->unmerged) {
        // No sides to compare; said as git's own diff says it.
        std::printf("* Unmerged path %s\n", line.git->oldName.c_str());
        return std::fflush(stdout) == 0 ? kSame : kTrouble;
    }
    SettingsReader settings;
    if (line.settingsPath) {
        settings.m_strTemplate = platform::FromNativePath(*line.settingsPath);
        // Only the default file may be missing; a file the user named must be there.
        if (const std::string why = settings.UnreadableReason(); !why.empty())
            return Fail("cannot read settings file " + *line.settingsPath + ": " + why);
    }

    TerminalProgress progress(isatty(STDERR_FILENO) == 1);
    auto owned = std::make_unique<CPelmorawDoc>(&settings);
    CPelmorawDoc& doc = *owned;
    doc.SetProgress(&progress);
    doc.OnNewDocument();
    std::string error;
    if (line.cmpPath && !LoadCompareDocumentArg(doc, *line.cmpPath, error)) return Fail(error);
    for (const auto& [field, value] : line.sets)
        if (!SetOptionFromText(doc.Options, field, cp932::FromUtf8(value)))
            return Fail("unknown field '" + field + "'");
    // -W, and by default the terminal's width.
    if (const std::optional<int> half = HalfWidthFromWidth(
            line, ToTerminal(line), TerminalColumns(STDOUT_FILENO, std::getenv("COLUMNS"))))
        doc.Options.DispColumn = std::to_string(*half);
    if (!line.cmpPath) {
        // The operands' own names open them, whatever code page 932 shows;
        // a stream among them is read once, by the run.
        Operands operands = OperandsOf(line);
        doc.SetOperands(CommandLineOperands(std::move(operands.Old), std::move(operands.New)));
    }
    if (line.saveCmpPath) return SaveCompareDocumentArg(line, doc, error) ? kSame : Fail(error);
    CheckOperands(doc.Request(), progress);

    ListingWriter writer(stdout, StyleFor(line, doc.Options));
    writer.SetShape(ListingShapeOf(line), doc.Options, line.changesKept);
    writer.beforeWrite = [&progress] { progress.HideStatus(); };
    // Without its output the run is pointless: it stops.
    writer.onFailure = [&progress] { progress.Abort(); };
    std::string outputError;
    RunListing(line, doc, writer, outputError);
    // One run per process, which ends soon after and takes both files'
    // lines back at once; freeing them line by line first only added to the
    // run's time.
    finishedRun = owned.release();

    const RunResult& run = doc.Result;
    // Only an old folder against a new path that is no folder compares nothing.
    if (run.Listing.RowCount() == 0) {
        if (progress.Problems() > 0) return kTrouble;  // already said why
        return Fail("nothing compared: " + cp932::ToUtf8(doc.Options.OldPath) +
                    " is a folder but " + cp932::ToUtf8(doc.Options.NewPath) + " is not");
    }
    if (!writer.Finish())
        return Fail(std::string("cannot write the listing: ") +
                    (writer.Error() ? platform::ErrorText(writer.Error()) : "write error"));
    if (!outputError.empty()) return Fail(outputError);

    if (!line.quiet) {
        const int64_t leftOut = run.Walk.LeftOut;
        if (leftOut > 0)
            progress.Notice(std::to_string(leftOut) + (leftOut == 1 ? " file" : " files") +
                            " left out by the extension lists (WildCard, BinWildCard)");
        for (const UnshownPair& pair : run.Unshown) progress.Notice(UnshownNotice(pair));
    }

    // A file that could not be read, or not to its end, makes the result unreliable.
    if (progress.ReadErrors() > 0 || progress.Problems() > 0) return kTrouble;
    // Pairs whose bytes differ are different, also where the listing cannot show it.
    const bool differ = HasDifferences(run, writer.FirstDifferenceRow()) || !run.Unshown.empty();
    // Git takes any status but 0 from its external diff as a failure and
    // stops the whole diff there.
    return differ && !line.git ? kDiffer : kSame;
}

}  // namespace pelmoraw::cli
