#include "cli/run_outputs.h"

#include <filesystem>
#include <system_error>

#include "engine/compare_document_file.h"
#include "engine/report_writer.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"

namespace pelmoraw::cli {

namespace {

std::string Absolute(const std::string& nativePath) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(nativePath, ec);
    return ec ? nativePath : p.lexically_normal().string();
}

}  // namespace

bool LoadCompareDocumentArg(CPelmorawDoc& doc, const std::string& nativePath, std::string& error) {
    std::string message;
    if (LoadCompareDocumentFile(doc, platform::FromNativePath(nativePath), message)) return true;
    error = "cannot open compare document: " + cp932::ToUtf8(message);
    return false;
}

bool SaveCompareDocumentArg(const CommandLine& line, const CompareOptions& options,
                            std::string& error) {
    CompareOptions stored = options;
    if (!line.cmpPath) {
        stored.OldPath = platform::FromNativePath(Absolute(line.oldPath));
        stored.NewPath = platform::FromNativePath(Absolute(line.newPath));
    }
    const std::string message = SaveCompareDocumentFile(stored, *line.saveCmpPath);
    if (message.empty()) return true;
    error = "cannot save compare document: " + cp932::ToUtf8(message);
    return false;
}

bool WriteReportArg(const CPelmorawDoc& doc, const std::string& nativePath, std::string& error) {
    SaveResult r = SaveCompareReport(doc.Listing, doc.Options, nativePath, doc.RunInputs);
    if (r.ok) return true;
    error = "cannot save report: " + (r.message == "FileOpen NG"
                                          ? nativePath + ": the name has no file name part"
                                          : cp932::ToUtf8(r.message));
    return false;
}

}  // namespace pelmoraw::cli
