// The step-count table of a run as a spreadsheet file: comma-separated
// values (RFC 4180), one row per file pair, folder and unreadable path of
// the summary block, and the totals row, each marked in a kind column.
#pragma once

#include <string>
#include <vector>

#include "engine/compare_pair.h"
#include "engine/report_writer.h"

namespace pelmoraw {

enum class CsvEncoding {
    Cp932,  // the default: what a spreadsheet in Japan opens directly
    Utf8,   // with a byte-order mark, so a spreadsheet knows it
};

// Writes the header row and the rows of summary and totals, each ended by
// CR LF; false when the sink refused bytes. A run without a summary block
// (one found all the same, or counting no steps) gives the header only.
bool WriteStepCountCsv(const std::vector<SummaryEntry>& summary, const RunTotals& totals,
                       CsvEncoding encoding, const ReportSink& sink);

// Saves the table through the platform's safe save, refusing nativeInputs
// (the files the run compared) and, as the report does, a name that is
// nothing but an extension ("FileOpen NG"); a failed save's message gives
// the reason in language.
[[nodiscard]] SaveResult SaveStepCountCsv(
    const CompareResults& results, CsvEncoding encoding, const std::string& nativePath,
    const std::vector<std::string>& nativeInputs = {},
    platform::Language language = platform::Language::English);

}  // namespace pelmoraw
