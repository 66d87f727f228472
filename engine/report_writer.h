// The saved compare report: the listing with long runs of same rows
// shortened and every run of differences framed by marker rows.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compare_options.h"
#include "engine/result_listing.h"

namespace pelmoraw {

// Receives the report's bytes in order; returns false to stop (write error).
using ReportSink = std::function<bool(std::string_view bytes)>;

// Writes the report lines, each ended by CR LF, to sink. Uses SameLineDisp
// (below 0 taken as 0), OutputColumns, DispColumn and DispLineNo. False when
// the sink refused bytes.
bool WriteCompareReport(const ResultListing& listing, const CompareOptions& options,
                        const ReportSink& sink);

// True for a name that is nothing but an extension (".txt"): such a name
// has no file to write to.
[[nodiscard]] bool ReportNameLacksFileName(std::string_view cp932Path);

struct SaveResult {
    bool ok = true;
    std::string message;  // code page 932; empty when ok
};

// Saves the report to nativePath (a file system name) through the platform's
// safe save: a failed save (disk full, no permission, a special file, one of
// nativeInputs, the files the run compared) leaves the target as it was.
[[nodiscard]] SaveResult SaveCompareReport(const ResultListing& listing,
                                           const CompareOptions& options,
                                           const std::string& nativePath,
                                           const std::vector<std::string>& nativeInputs = {});

}  // namespace pelmoraw
