#include "cli/run_outputs.h"

#include <optional>

#include "engine/compare_document_file.h"
#include "engine/compare_request.h"
#include "engine/report_writer.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"
#include "platform/safe_save.h"

namespace pelmoraw::cli {

namespace {

std::string ReportError(const std::string& nativePath, const std::string& message) {
    return "cannot save report: " + (message == "FileOpen NG"
                                         ? nativePath + ": the name has no file name part"
                                         : cp932::ToUtf8(message));
}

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

bool WriteReportArg(const CPelmorawDoc& doc, const std::string& nativePath, std::string& error) {
    SaveResult r =
        SaveCompareReport(doc.Result.Listing, doc.Options, nativePath, doc.Result.Inputs);
    if (r.ok) return true;
    error = ReportError(nativePath, r.message);
    return false;
}

bool RunWithReport(const CPelmorawDoc& doc, const std::string& nativePath, ListingWriter& writer,
                   const std::function<bool()>& run, std::string& error) {
    if (ReportNameLacksFileName(nativePath)) {
        run();
        error = ReportError(nativePath, "FileOpen NG");
        return false;
    }
    bool ran = false;
    bool kept = false;
    std::string refusal;
    const std::string message = platform::SaveFile(nativePath, [&](const auto& write) {
        CompareReport report(doc.Options, write);
        writer.SetReport(&report);
        ran = true;
        kept = run();
        writer.SetReport(nullptr);
        // The files a folder compare read are known only now; the report
        // replaces none of them.
        refusal = platform::RefusalAsInput(nativePath, doc.Result.Inputs);
        return kept && report.Ok() && refusal.empty();
    });
    if (!ran) run();
    // A run that was not kept is reported for its own cause.
    if (message.empty() || (ran && !kept)) return true;
    error = ReportError(nativePath, refusal.empty() ? message : refusal);
    return false;
}

}  // namespace pelmoraw::cli
