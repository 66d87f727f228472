// The listing as one self-contained web page: a side-by-side table in the
// view's colours, the differing characters of changed rows marked as the
// view marks them, line numbers, each pair's file-name row as its title,
// and the step-count table, whose rows link to their pairs' blocks and
// back. One UTF-8 file with its style sheet inside, no script and nothing
// fetched; made row by row as the listing comes, so a long listing costs no
// more memory than a short one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compare_options.h"
#include "engine/compare_pair.h"
#include "engine/report_writer.h"
#include "engine/result_listing.h"
#include "view/char_marking.h"
#include "view/view_settings.h"

namespace pelmoraw {

struct HtmlReportStyle {
    ViewColors colors;
    int width = 100;           // W, the width of a half's text
    int splitColumn = 100;     // the bar's column (W, or W + 6 with numbers)
    bool lineNumbers = false;  // the rows carry their numbers (DispLineNo)
    bool upper = false;        // for the marking, as the view compares
    int agreeChars = 1;
    std::string oldPath;  // code page 932: the run's paths, for the page's title
    std::string newPath;
};

// The style of a run made with options, in colours (the view's defaults
// unless given).
[[nodiscard]] HtmlReportStyle HtmlReportStyleFor(const CompareOptions& options,
                                                 const ViewColors& colors = {});

class HtmlReport {
  public:
    HtmlReport(HtmlReportStyle style, ReportSink sink);

    // The next row of the listing. The summary block (from its opening
    // separator row on) is not shown row by row: Finish writes it as a
    // table from the run's values. False once the sink refused bytes.
    bool Add(RowKind kind, std::string_view row);
    // Ends the page with the step-count table of summary (none when it is
    // empty) and hands over the last bytes.
    bool Finish(const std::vector<SummaryEntry>& summary, const RunTotals& totals);
    [[nodiscard]] bool Ok() const { return ok_; }

  private:
    void Head();
    void OpenPair();
    void CloseChunk();
    void CloseSection();
    void LineRow(RowKind kind, std::string_view row);
    void TextRow(std::string_view row);
    void SummaryTable(const std::vector<SummaryEntry>& summary, const RunTotals& totals);
    void Flush(bool always);

    HtmlReportStyle style_;
    ReportSink sink_;
    std::string out_;    // bytes not yet handed to the sink
    std::string chunk_;  // the rows of the table being filled
    int chunkRows_ = 0;
    bool sectionOpen_ = false;
    bool inSummary_ = false;
    int32_t pairs_ = 0;
    int64_t oldLine_ = 0;
    int64_t newLine_ = 0;
    bool ok_ = true;
};

// The page of a whole run; false when the sink refused bytes.
bool WriteHtmlReport(const CompareResults& results, const HtmlReportStyle& style,
                     const ReportSink& sink);

// Saves the page as every result file is saved (SaveResultFile), a failed
// save's message giving the reason in language.
[[nodiscard]] SaveResult SaveHtmlReport(const CompareResults& results, const HtmlReportStyle& style,
                                        const std::string& nativePath,
                                        const std::vector<std::string>& nativeInputs = {},
                                        platform::Language language = platform::Language::English);

}  // namespace pelmoraw
