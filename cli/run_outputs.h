// The further inputs and outputs of a run: a compare document to run
// (--cmp), the set-up saved as a compare document (--save-cmp) and the files
// saved from the run (--report, --html, --csv). Messages are UTF-8 for the
// terminal.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/listing_output.h"
#include "engine/compare_options.h"
#include "engine/compare_run.h"
#include "engine/document.h"
#include "engine/step_count_csv.h"

namespace pelmoraw::cli {

// Loads the compare document named by --cmp into doc: paths and options from
// the file, the settings file for the fields a shortened file lacks.
bool LoadCompareDocumentArg(CPelmorawDoc& doc, const std::string& nativePath, std::string& error);

// Writes doc's options as a compare document. Paths named on the command
// line are stored absolute, so the document runs from any folder.
bool SaveCompareDocumentArg(const CommandLine& line, const CPelmorawDoc& doc, std::string& error);

// What of the listing goes to standard output: --summary-only,
// --changes-only, or nothing when a page or a table goes there instead.
[[nodiscard]] ListingShape ListingShapeOf(const CommandLine& line);

// The run: it passes the listing's rows to the writer and hands back its
// result when that may be kept (something compared, the listing written),
// else nullptr.
using RunStep = std::function<const RunResult*()>;

// The files a run saves beside its listing: the shortened report
// (--report), the web page (--html) and the step counts (--csv), each
// through the platform's safe save (refusing the compared files), "-" for
// --html and --csv naming standard output. Each is made from the rows the
// run passes on and from the result it hands back.
class RunOutputs {
  public:
    // options: those of the run's request.
    RunOutputs(const CommandLine& line, CompareOptions options);

    // Whether the listing must be kept whole and the report and the page made
    // from it after the run: one of them writes straight into a stream or a
    // pipe, where it would meet the listing's bytes. Otherwise they are made
    // from the listing's rows as the run passes them to the writer.
    [[nodiscard]] bool AfterTheRun() const { return after_; }

    // Runs run exactly once and saves the outputs, the step counts last,
    // from the result it hands back; nothing is saved from a result that may
    // not be kept. False with error set (one line per output) when an output
    // was not saved for another reason.
    bool Run(ListingWriter& writer, const RunStep& run, std::string& error);

  private:
    enum class Kind { Report, Page, Table };
    struct Streamed {
        Kind kind;
        std::string path;  // a file system name
    };
    const RunResult* RunStreamed(size_t first, ListingWriter& writer, const RunStep& run);
    void SaveAfter(const Streamed& output, const RunResult& result);
    void Failed(Kind kind, const std::string& path, const std::string& message);

    CompareOptions options_;
    std::vector<Streamed> streamed_;
    std::optional<std::string> csvPath_;
    CsvEncoding csvEncoding_;
    bool after_ = false;
    std::string error_;
};

}  // namespace pelmoraw::cli
