// The further inputs and outputs of a run: a compare document to run
// (--cmp), the set-up saved as a compare document (--save-cmp) and the saved
// report of the run (--report). Messages are UTF-8 for the terminal.
#pragma once

#include <functional>
#include <string>

#include "cli/cli_options.h"
#include "cli/listing_output.h"
#include "engine/compare_options.h"
#include "engine/document.h"

namespace pelmoraw::cli {

// Loads the compare document named by --cmp into doc: paths and options from
// the file, the settings file for the fields a shortened file lacks.
bool LoadCompareDocumentArg(CPelmorawDoc& doc, const std::string& nativePath, std::string& error);

// Writes doc's options as a compare document. Paths named on the command
// line are stored absolute, so the document runs from any folder.
bool SaveCompareDocumentArg(const CommandLine& line, const CPelmorawDoc& doc, std::string& error);

// Saves the report of the finished run: same runs shortened, difference runs
// framed, code page 932 with CR LF.
bool WriteReportArg(const CPelmorawDoc& doc, const std::string& nativePath, std::string& error);

// Runs the compare (run, which passes the listing's rows to writer) while the
// report of the run is saved to nativePath from the same rows as they come.
// run runs exactly once, also when the report cannot be saved; it returns
// whether the run's result may be kept (something compared, the listing
// written), and a report is saved only then. False with error set when the
// report was not saved for another reason.
bool RunWithReport(const CPelmorawDoc& doc, const std::string& nativePath, ListingWriter& writer,
                   const std::function<bool()>& run, std::string& error);

}  // namespace pelmoraw::cli
