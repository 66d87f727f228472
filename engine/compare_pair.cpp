#include "engine/compare_pair.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "engine/binary_dump.h"
#include "engine/build_row.h"
#include "engine/end_element.h"
#include "engine/text_file.h"
#include "engine/texts.h"
#include "platform/file_system.h"

namespace pelmoraw {

void ExpandTabs(std::string_view line, int n, std::string& out) {
    const size_t first = line.find('\t');
    if (first == std::string_view::npos) {
        out.assign(line);
        return;
    }
    // The expanded line's room at once, not grown tab by tab.
    const size_t tabs = static_cast<size_t>(std::count(line.begin() + first, line.end(), '\t'));
    const size_t width = n > 0 ? static_cast<size_t>(n) : 0;
    out.clear();
    out.reserve(line.size() - tabs + tabs * width);
    out.append(line.substr(0, first));
    for (char c : line.substr(first)) {
        if (c != '\t')
            out.push_back(c);
        else
            out.append(width, ' ');
    }
}

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

// Name and extension of the last path component.
std::string FileNameOf(const std::string& path) {
    size_t slash = path.rfind(platform::kPathSeparator);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool IsCommentLine(std::string_view line, std::string_view comment) {
    if (comment.empty() || IsBlank(comment.back())) return Trim(line).starts_with(comment);
    // A mark ending in a non-blank never reaches into trailing blanks, so
    // only the leading ones need skipping: this runs once per line read.
    // Indents are spaces (tabs are expanded by now): eight at a time.
    constexpr uint64_t kEightSpaces = 0x2020202020202020u;
    size_t b = 0;
    for (uint64_t w; b + 8 <= line.size(); b += 8) {
        std::memcpy(&w, line.data() + b, 8);
        if (w != kEightSpaces) break;
    }
    while (b < line.size() && IsBlank(line[b])) ++b;
    const std::string_view rest = line.substr(b);
    return rest.size() >= comment.size() && rest[0] == comment[0] && rest.starts_with(comment);
}

std::string FormatSummaryRow(const std::string& oldName, int oldExec, int oldComment, int oldTotal,
                             const std::string& newName, int newExec, int newComment, int newTotal,
                             const std::string& result, int changed, int added, int deleted) {
    return Format(texts::SummaryRowFormat().c_str(), oldName.c_str(), oldExec, oldComment, oldTotal,
                  newName.c_str(), newExec, newComment, newTotal, result.c_str(), changed, added,
                  deleted);
}

RunTotals& RunTotals::operator+=(const RunTotals& other) {
    TotalOldLines += other.TotalOldLines;
    TotalOldCommentLines += other.TotalOldCommentLines;
    TotalNewLines += other.TotalNewLines;
    TotalNewCommentLines += other.TotalNewCommentLines;
    TotalChanged += other.TotalChanged;
    TotalAdded += other.TotalAdded;
    TotalDeleted += other.TotalDeleted;
    return *this;
}

namespace {

// Reads one text file into lines, tabs expanded, counting its comment lines;
// the end element closes the list whether or not the file opened.
bool LoadTextSide(const std::string& path, const CompareOptions& options, TextLines& lines,
                  int32_t& commentLines, CompareProgress& progress) {
    EncodedTextFile file;
    const bool opened = file.Open(path);
    if (opened) {
        file.DetectEncoding();
        const int tab = options.TabWidth();
        // Lines are read into one buffer and then take exactly their room.
        std::string raw;
        std::string line;
        // Only a guess: room that cannot be had is no error, the list then
        // grows as it is filled.
        try {
            lines.Reserve(file.LinesAheadHint() + 1);
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        try {
            while (file.ReadString(raw)) {
                ExpandTabs(raw, tab, line);
                if (IsCommentLine(line, options.Comment)) ++commentLines;
                lines.Append(line);
            }
        } catch (const FileException& e) {
            // The lines read so far stay; the rest of this file is lost, so say so.
            progress.ReportReadError(path, e.ErrorNumber);
        }
        file.Close();
    }
    lines.Append(kEndElement);
    return opened;
}

}  // namespace

void ComparePair(const CompareOptions& options, const std::string& oldPath,
                 const std::string& newPath, bool binary, CompareResults& into,
                 CompareProgress& progress) {
    const int ruleWidth = options.RuleWidth();
    progress.SetMessage(Format(texts::ComparingFormat().c_str(), oldPath.c_str(), newPath.c_str()));

    // The previous pair's lines go before this pair's are loaded.
    PairResult& pair = into.Pair;
    pair = PairResult{};
    bool oldOpened, newOpened;
    if (binary) {
        BinaryPairOpened opened =
            LoadBinaryPair(oldPath, newPath, options.DumpBytes(), pair.OldLines, pair.NewLines);
        oldOpened = opened.oldOpened;
        newOpened = opened.newOpened;
    } else {
        oldOpened = LoadTextSide(oldPath, options, pair.OldLines, pair.OldCommentLines, progress);
        newOpened = LoadTextSide(newPath, options, pair.NewLines, pair.NewCommentLines, progress);
    }

    ResultListing& listing = into.Listing;
    const int32_t pairIndex = static_cast<int32_t>(listing.FileStartRows.size());
    listing.FileStartRows.push_back(static_cast<int32_t>(listing.RowCount()));

    const RowGeometry geometry{options.DispWidth(), options.DispLineNo == 1};
    const std::string dash(ruleWidth > 0 ? static_cast<size_t>(ruleWidth) : 0, '-');
    auto appendTwo = [&](std::string_view left, std::string_view right, RowKind kind) {
        AppendBuiltRow(listing, kind, RowLayout::TwoTexts, left, 0, right, 0, geometry);
    };
    const std::string rule = BuildRow(RowLayout::TwoTexts, dash, 0, dash, 0, geometry);
    listing.Append(rule, RowKind::Info);
    appendTwo(oldPath, newPath, RowKind::FileName);
    listing.Append(rule, RowKind::Info);

    const std::string oldName = FileNameOf(oldPath);
    const std::string newName = FileNameOf(newPath);
    const int oldTotal = static_cast<int>(pair.OldLines.size()) - 1;
    const int newTotal = static_cast<int>(pair.NewLines.size()) - 1;
    const int oldComments = pair.OldCommentLines;
    const int newComments = pair.NewCommentLines;
    const std::string oldCount = Format(" *** OLD      LINES = %5d ***", oldTotal);
    const std::string newCount = Format(" *** NEW      LINES = %5d ***", newTotal);
    auto addSummary = [&](std::string text, bool unchanged) {
        into.SummaryRows.push_back(
            SummaryEntry{std::move(text), SummaryEntry::Origin::Pair, unchanged, pairIndex});
    };
    RunTotals added;

    if (oldOpened && newOpened) {
        pair.PairRows = static_cast<int32_t>(
            MatchLines(pair.OldLines, pair.NewLines, options, listing, pair, progress));
        listing.Append(rule, RowKind::Info);
        if (options.CountStep == 1) {
            const MatchCounters& c = pair;
            appendTwo(oldCount, newCount, RowKind::Info);
            listing.Append(Format(" *** CHANGED  LINES = %5d ***", c.ChangedLines), RowKind::Info);
            listing.Append(Format(" *** ADDED    LINES = %5d ***", c.AddedLines), RowKind::Info);
            listing.Append(Format(" *** DELETED  LINES = %5d ***", c.DeletedLines), RowKind::Info);
            const bool changed = c.ChangedLines || c.AddedLines || c.DeletedLines;
            addSummary(FormatSummaryRow(oldName, oldTotal - oldComments, oldComments, oldTotal,
                                        newName, newTotal - newComments, newComments, newTotal,
                                        changed ? texts::ResultChanged() : texts::ResultUnchanged(),
                                        changed ? c.ChangedLines : 0, changed ? c.AddedLines : 0,
                                        changed ? c.DeletedLines : 0),
                       !changed);
            added = RunTotals{oldTotal,       oldComments,  newTotal,      newComments,
                              c.ChangedLines, c.AddedLines, c.DeletedLines};
        }
    } else if (oldOpened) {
        listing.Append(texts::NoNewFile(), RowKind::Info);
        listing.Append(rule, RowKind::Info);
        appendTwo(oldCount, "", RowKind::Info);
        addSummary(FormatSummaryRow(oldName, oldTotal - oldComments, oldComments, oldTotal, newName,
                                    0, 0, 0, texts::ResultNoNew(), 0, 0, oldTotal),
                   false);
        added.TotalOldLines = oldTotal;
        added.TotalDeleted = oldTotal;
        added.TotalOldCommentLines = oldComments;
    } else if (newOpened) {
        listing.Append(texts::NoOldFile(), RowKind::Info);
        listing.Append(rule, RowKind::Info);
        appendTwo("", newCount, RowKind::Info);
        addSummary(FormatSummaryRow(oldName, 0, 0, 0, newName, newTotal - newComments, newComments,
                                    newTotal, texts::ResultNoOld(), 0, newTotal, 0),
                   false);
        added.TotalNewLines = newTotal;
        added.TotalAdded = newTotal;
        added.TotalNewCommentLines = newComments;
    } else {
        listing.Append(texts::NoFiles(), RowKind::Info);
        addSummary(
            FormatSummaryRow(oldName, 0, 0, 0, newName, 0, 0, 0, texts::ResultNeither(), 0, 0, 0),
            false);
    }
    into.Totals += added;
    listing.DisplayWidth = options.DispWidth();
}

}  // namespace pelmoraw
