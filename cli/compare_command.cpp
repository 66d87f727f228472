#include "cli/compare_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "cli/listing_output.h"
#include "cli/run_outputs.h"
#include "cli/terminal_progress.h"
#include "engine/document.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"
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
bool HasDifferences(const CPelmorawDoc& doc) {
    const ResultListing& listing = doc.Listing;
    const int64_t end = std::min<int64_t>(listing.SummaryStartRow, listing.RowCount());
    for (int64_t i = 0; i < end; ++i)
        if (IsDifference(listing.Kind(i))) return true;
    for (const SummaryEntry& e : doc.SummaryRows)
        if (e.From == SummaryEntry::Origin::Pair && !e.Unchanged) return true;
    return false;
}

// Says on stderr, before the run, why a named file or folder cannot be read:
// the listing shows such a file as missing, and the run ends in trouble.
void CheckOperands(const CompareOptions& options, TerminalProgress& progress) {
    auto check = [&progress](const char* label, const std::string& cp932Path, bool folder) {
        if (cp932Path.empty()) {
            progress.ReportProblem(label, "no path given");
            return;
        }
        const std::string native = platform::ToNativePath(cp932Path);
        const std::string why =
            folder ? platform::FolderReadProblem(native) : platform::FileReadProblem(native);
        if (!why.empty()) progress.ReportProblem(cp932Path, cp932::FromUtf8(why));
    };
    if (platform::GetPathKind(options.OldPath) != platform::PathKind::Directory) {
        check("OLD", options.OldPath, false);
        check("NEW", options.NewPath, false);
        return;
    }
    check("OLD", options.OldPath, true);
    // A new folder that cannot be listed is the walk's to report; one that
    // is not there at all is said here.
    int error = 0;
    const platform::PathKind kind = platform::GetPathKind(options.NewPath, &error);
    if (kind == platform::PathKind::Missing || kind == platform::PathKind::Unreadable)
        progress.ReportProblem(options.NewPath, cp932::FromUtf8(std::strerror(error)));
}

}  // namespace

// The last run's document, never freed (see RunCompare). Reachable from
// here, it is not reported as leaked.
CPelmorawDoc* finishedRun = nullptr;

int RunCompare(const CommandLine& line) {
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
    if (!line.cmpPath) {
        doc.Options.OldPath = platform::FromNativePath(line.oldPath);
        doc.Options.NewPath = platform::FromNativePath(line.newPath);
    }
    if (line.saveCmpPath)
        return SaveCompareDocumentArg(line, doc.Options, error) ? kSame : Fail(error);
    CheckOperands(doc.Options, progress);
    doc.StartCompare();
    // One run per process, which ends soon after and takes the listing and
    // both files' lines back at once; freeing them line by line first only
    // added to the run's time.
    finishedRun = owned.release();

    // Only an old folder against a new path that is no folder compares nothing.
    if (doc.Listing.RowCount() == 0) {
        if (progress.Problems() > 0) return kTrouble;  // already said why
        return Fail("nothing compared: " + cp932::ToUtf8(doc.Options.OldPath) +
                    " is a folder but " + cp932::ToUtf8(doc.Options.NewPath) + " is not");
    }

    ListingStyle style;
    style.utf8 = line.encoding == OutputEncoding::Utf8;
    style.color = ColorWanted(line.color, isatty(STDOUT_FILENO) == 1, std::getenv("NO_COLOR"),
                              std::getenv("TERM"));
    style.splitColumn = doc.Options.SplitColumn();
    style.upper = doc.Options.Upper != 0;
    style.agreeChars = doc.Options.AgreeChars();
    if (!WriteListing(stdout, doc.Listing, style))
        return Fail(std::string("cannot write the listing: ") + std::strerror(errno));

    if (line.reportPath && !WriteReportArg(doc, *line.reportPath, error)) return Fail(error);

    if (!line.quiet && doc.WalkLeftOut > 0)
        progress.Notice(std::to_string(doc.WalkLeftOut) +
                        (doc.WalkLeftOut == 1 ? " file" : " files") +
                        " left out by the extension lists (WildCard, BinWildCard)");

    // A file that could not be read, or not to its end, makes the result unreliable.
    if (progress.ReadErrors() > 0 || progress.Problems() > 0) return kTrouble;
    return HasDifferences(doc) ? kDiffer : kSame;
}

}  // namespace pelmoraw::cli
