#include "engine/report_writer.h"

#include <cstdio>
#include <utility>

#include "engine/build_row.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"
#include "platform/safe_save.h"

namespace pelmoraw {

namespace {

// The lines of a report as bytes. The report is a text-mode file: every
// line feed is written as CR LF, also one a row holds of its own (a
// converted line may), and each line is ended by CR LF.
ShortenedRowSink ReportLines(ReportSink sink) {
    return [sink = std::move(sink), line = std::string()](RowKind, std::string_view text) mutable {
        line.clear();
        for (size_t lf; (lf = text.find('\n')) != std::string_view::npos;
             text.remove_prefix(lf + 1)) {
            line.append(text.substr(0, lf));
            line += "\r\n";
        }
        line.append(text);
        line += "\r\n";
        return sink(line);
    };
}

}  // namespace

CompareReport::CompareReport(const CompareOptions& options, const ReportSink& sink)
    : CompareReport(options, ReportLines(sink)) {}

CompareReport::CompareReport(const CompareOptions& options, ShortenedRowSink rows)
    : rows_(std::move(rows)), geometry_{options.DispWidth(), options.DispLineNo == 1} {
    const int columns = options.RuleWidth();
    half_.assign(columns >= 2 ? static_cast<size_t>(columns / 2) : 0, '-');
    plusHalf_ = "+" + half_;
    openChanged_ = "+ Changed " + half_;
    openAdded_ = "+ Added " + half_;
    // Never negative: a negative count would drop every row while still
    // writing the marker rows; 0 writes everything.
    keep_ = options.ReportSameRows();
}

void CompareReport::Emit(RowKind kind, std::string_view text) {
    if (!ok_) return;
    ok_ = rows_(kind, text);
}

void CompareReport::Marker(std::string_view left, std::string_view right) {
    Emit(RowKind::Info,
         BuildRow(RowLayout::TwoTexts, left, kNoLineNumber, right, kNoLineNumber, geometry_));
}

bool CompareReport::Add(RowKind k, std::string_view row) {
    if (!ok_) return false;
    // Closing a run, or reporting the same rows left out.
    if (havePrev_ && prev_ == RowKind::Changed && k != RowKind::Changed) {
        Marker(half_, plusHalf_);
    } else if (havePrev_ && prev_ == RowKind::Added && k != RowKind::Added) {
        Marker("", plusHalf_);
    } else if (havePrev_ && prev_ == RowKind::Deleted && k != RowKind::Deleted) {
        Marker(half_, "+");
    } else if ((!havePrev_ || !IsDifference(prev_)) && k != RowKind::Same) {
        if (keep_ > 0 && same_ > keep_) {
            char text[64];
            std::snprintf(text, sizeof text, "--- %lld same lines ---",
                          static_cast<long long>(same_ - keep_));
            Marker(std::string(text) + half_, "      ");
        }
        same_ = 0;
    }
    // Opening a run, or counting same rows.
    if (k == RowKind::Changed && prev_ != RowKind::Changed) {
        Marker(half_, openChanged_);
    } else if (k == RowKind::Added && prev_ != RowKind::Added) {
        Marker(half_, openAdded_);
    } else if (k == RowKind::Deleted && prev_ != RowKind::Deleted) {
        Marker(half_, "+");
    } else if (!IsDifference(k)) {
        same_ = havePrev_ && prev_ == RowKind::Same ? same_ + 1 : 1;
    }
    if (keep_ == 0 || same_ <= keep_) Emit(k, row);
    prev_ = k;
    havePrev_ = true;
    return ok_;
}

bool WriteCompareReport(const ResultListing& listing, const CompareOptions& options,
                        const ReportSink& sink) {
    CompareReport report(options, sink);
    std::string scratch;
    // Rows before the first held one were passed on and can no longer be read.
    for (int64_t i = listing.FirstHeldRow(); i < listing.RowCount(); ++i)
        if (!report.Add(listing.Kind(i), listing.Row(i, scratch))) return false;
    return true;
}

bool ReportNameLacksFileName(std::string_view cp932Path) {
    size_t slash = cp932Path.rfind(platform::kPathSeparator);
    std::string_view name =
        slash == std::string_view::npos ? cp932Path : cp932Path.substr(slash + 1);
    // Only the last dot counts: ".txt" leaves an empty stem, ".a.txt" leaves ".a". A path ending
    // in a separator also counts as lacking a name.
    size_t dot = name.rfind('.');
    std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
    return stem.empty();
}

SaveResult SaveResultFile(const std::string& nativePath, const platform::FileProducer& produce,
                          const std::vector<std::string>& nativeInputs,
                          platform::Language language) {
    SaveResult result;
    if (ReportNameLacksFileName(nativePath)) {
        result.ok = false;
        result.message = "FileOpen NG";
        return result;
    }
    result.message = platform::SaveFile(nativePath, produce, nativeInputs, language);
    result.ok = result.message.empty();
    return result;
}

SaveResult SaveCompareReport(const ResultListing& listing, const CompareOptions& options,
                             const std::string& nativePath,
                             const std::vector<std::string>& nativeInputs,
                             platform::Language language) {
    return SaveResultFile(
        nativePath, [&](const auto& write) { return WriteCompareReport(listing, options, write); },
        nativeInputs, language);
}

}  // namespace pelmoraw
