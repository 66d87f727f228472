// The saved compare report: the listing with long runs of same rows
// shortened and every run of differences framed by marker rows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compare_options.h"
#include "engine/result_listing.h"
#include "engine/row_layout.h"
#include "platform/read_problem.h"
#include "platform/safe_save.h"

namespace pelmoraw {

// Receives the report's bytes in order; returns false to stop (write error).
using ReportSink = std::function<bool(std::string_view bytes)>;
// Receives the lines of the shortened listing in order: a row of the
// listing with its kind, or a marker row or left-out row (RowKind::Info).
// Returns false to stop.
using ShortenedRowSink = std::function<bool(RowKind kind, std::string_view text)>;

// The report made row by row, as the rows of a listing come: each row in
// listing order goes to Add, and the report lines, each ended by CR LF (a
// line feed inside a row too), go to the sink. Uses SameLineDisp (below 0 taken as 0),
// OutputColumns, DispColumn and DispLineNo. Nothing is left to write after the last row.
class CompareReport {
  public:
    CompareReport(const CompareOptions& options, const ReportSink& sink);
    // The same shortening, each line going to rows without a line end.
    CompareReport(const CompareOptions& options, ShortenedRowSink rows);

    // The next row of the listing; false once the sink refused bytes (the
    // rows after that are ignored).
    bool Add(RowKind kind, std::string_view row);
    [[nodiscard]] bool Ok() const { return ok_; }

  private:
    void Emit(RowKind kind, std::string_view text);
    void Marker(std::string_view left, std::string_view right);

    ShortenedRowSink rows_;
    RowGeometry geometry_;
    std::string half_;
    std::string plusHalf_, openChanged_, openAdded_;
    int keep_ = 0;
    bool ok_ = true;
    bool havePrev_ = false;
    RowKind prev_ = RowKind::Same;
    int64_t same_ = 0;
};

// The report of a whole listing; false when the sink refused bytes.
bool WriteCompareReport(const ResultListing& listing, const CompareOptions& options,
                        const ReportSink& sink);

// True for a name that is nothing but an extension (".txt"): such a name
// has no file to write to.
[[nodiscard]] bool ReportNameLacksFileName(std::string_view cp932Path);

struct SaveResult {
    bool ok = true;
    std::string message;  // code page 932; empty when ok
};

// Saves what produce writes to nativePath through the platform's safe save,
// as every result file is saved: a name that is nothing but an extension
// gets "FileOpen NG" and nothing is written; a failed save's message gives
// the reason in language. See SaveCompareReport.
[[nodiscard]] SaveResult SaveResultFile(const std::string& nativePath,
                                        const platform::FileProducer& produce,
                                        const std::vector<std::string>& nativeInputs,
                                        platform::Language language);

// Saves the report to nativePath (a file system name) through the platform's
// safe save: a failed save (disk full, no permission, a special file, one of
// nativeInputs, the files the run compared) leaves the target as it was, and
// its message gives the reason in language.
[[nodiscard]] SaveResult SaveCompareReport(
    const ResultListing& listing, const CompareOptions& options, const std::string& nativePath,
    const std::vector<std::string>& nativeInputs = {},
    platform::Language language = platform::Language::English);

}  // namespace pelmoraw
