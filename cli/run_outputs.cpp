#include "cli/run_outputs.h"

#include <optional>
#include <string_view>
#include <utility>

#include "engine/compare_document_file.h"
#include "engine/compare_request.h"
#include "engine/report_writer.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"
#include "platform/safe_save.h"
#include "view/html_report.h"

namespace pelmoraw::cli {

namespace {

// The file system name of an output: "-" is standard output.
std::string OutputPath(const std::string& path) {
    return path == kStandardOutput ? "/dev/stdout" : path;
}

// What the command line says: the reasons of a failed save in English.
constexpr platform::Language kLanguage = platform::Language::English;

}  // namespace

bool LoadCompareDocumentArg(CPelmorawDoc& doc, const std::string& nativePath, std::string& error) {
    std::string message;
    if (LoadCompareDocumentFile(doc, platform::FilePath::FromNative(nativePath), message))
        return true;
    error = "cannot open compare document: " + cp932::ToUtf8(message);
    return false;
}

bool SaveCompareDocumentArg(const CommandLine& line, const CPelmorawDoc& doc, std::string& error) {
    const CompareRequest stored =
        line.cmpPath
            ? doc.Request()
            : RequestFromOperands(
                  doc.Options,
                  Operands{
                      platform::FilePath::FromNative(platform::AbsoluteNativePath(line.oldPath)),
                      platform::FilePath::FromNative(platform::AbsoluteNativePath(line.newPath))});
    const std::string message = SaveCompareDocumentFile(stored, *line.saveCmpPath);
    if (message.empty()) return true;
    error = "cannot save compare document: " + cp932::ToUtf8(message);
    return false;
}

ListingShape ListingShapeOf(const CommandLine& line) {
    if (line.reportPath == kStandardOutput || line.htmlPath == kStandardOutput ||
        line.csvPath == kStandardOutput)
        return ListingShape::Nothing;
    if (line.summaryOnly) return ListingShape::SummaryOnly;
    if (line.changesOnly) return ListingShape::ChangesOnly;
    return ListingShape::Whole;
}

RunOutputs::RunOutputs(const CommandLine& line, CompareOptions options)
    : options_(std::move(options)), csvEncoding_(line.csvEncoding) {
    if (line.reportPath) streamed_.push_back({Kind::Report, OutputPath(*line.reportPath)});
    if (line.htmlPath) streamed_.push_back({Kind::Page, OutputPath(*line.htmlPath)});
    if (line.csvPath) csvPath_ = OutputPath(*line.csvPath);
    // A report or page on standard output ("-") has it to itself: the
    // listing is not written there.
    after_ = (line.reportPath && line.reportPath != kStandardOutput &&
              platform::WritesStraightThrough(*line.reportPath)) ||
             (line.htmlPath && line.htmlPath != kStandardOutput &&
              platform::WritesStraightThrough(*line.htmlPath));
}

void RunOutputs::Failed(Kind kind, const std::string& path, const std::string& message) {
    if (!error_.empty()) error_ += "\npelmoraw-cli: ";
    error_ += kind == Kind::Report ? "cannot save report: "
              : kind == Kind::Page ? "cannot save HTML report: "
                                   : "cannot save CSV: ";
    error_ += message == "FileOpen NG" ? path + ": the name has no file name part"
                                       : cp932::ToUtf8(message);
}

bool RunOutputs::Run(ListingWriter& writer, const RunStep& run, std::string& error) {
    const RunResult* result = nullptr;
    if (after_) {
        result = run();
        if (result)
            for (const Streamed& o : streamed_) SaveAfter(o, *result);
    } else {
        result = RunStreamed(0, writer, run);
    }
    // The step counts come from the run's values, once it is over.
    if (result && csvPath_) {
        const SaveResult r =
            SaveStepCountCsv(*result, csvEncoding_, *csvPath_, result->Inputs, kLanguage);
        if (!r.ok) Failed(Kind::Table, *csvPath_, r.message);
    }
    error = error_;
    return error_.empty();
}

void RunOutputs::SaveAfter(const Streamed& o, const RunResult& result) {
    const SaveResult r =
        o.kind == Kind::Report
            ? SaveCompareReport(result.Listing, options_, o.path, result.Inputs, kLanguage)
            : SaveHtmlReport(result, HtmlReportStyleFor(options_), o.path, result.Inputs,
                             kLanguage);
    if (!r.ok) Failed(o.kind, o.path, r.message);
}

// Output first and those after it are each saved from the rows as they
// come, the later ones inside the earlier one's save; run runs innermost,
// exactly once, also when a save cannot start.
const RunResult* RunOutputs::RunStreamed(size_t first, ListingWriter& writer, const RunStep& run) {
    if (first == streamed_.size()) return run();
    const Streamed& o = streamed_[first];
    if (ReportNameLacksFileName(o.path)) {
        const RunResult* result = RunStreamed(first + 1, writer, run);
        Failed(o.kind, o.path, "FileOpen NG");
        return result;
    }
    bool ran = false;
    const RunResult* result = nullptr;
    std::string refusal;
    auto runReading = [&](auto& output) {
        const int id =
            writer.AddReader([&output](RowKind k, std::string_view row) { output.Add(k, row); });
        result = RunStreamed(first + 1, writer, run);
        writer.RemoveReader(id);
    };
    const std::string message = platform::SaveFile(
        o.path,
        [&](const auto& write) {
            ran = true;
            bool made = false;
            if (o.kind == Kind::Report) {
                CompareReport report(options_, write);
                runReading(report);
                made = report.Ok();
            } else {
                HtmlReport page(HtmlReportStyleFor(options_), write);
                runReading(page);
                made = result && page.Finish(result->SummaryRows, result->Totals);
            }
            if (!result) return false;
            // The files a folder compare read are known only now; no output
            // replaces one of them.
            refusal = platform::RefusalAsInput(o.path, result->Inputs, kLanguage);
            return made && refusal.empty();
        },
        {}, kLanguage);
    if (!ran) result = RunStreamed(first + 1, writer, run);
    // A run that was not kept is reported for its own cause.
    if (!message.empty() && !(ran && !result))
        Failed(o.kind, o.path, refusal.empty() ? message : refusal);
    return result;
}

}  // namespace pelmoraw::cli
