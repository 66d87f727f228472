// The further inputs and outputs of a run: a compare document to run
// (--cmp), the set-up saved as a compare document (--save-cmp) and the saved
// report of the run (--report). Messages are UTF-8 for the terminal.
#pragma once

#include <string>

#include "cli/cli_options.h"
#include "engine/document.h"

namespace pelmoraw::cli {

// Loads the compare document named by --cmp into doc: paths and options from
// the file, the settings file for the fields a shortened file lacks.
bool LoadCompareDocumentArg(CPelmorawDoc& doc, const std::string& nativePath, std::string& error);

// Writes doc's options as a compare document. Paths named on the command
// line are stored absolute, so the document runs from any folder.
bool SaveCompareDocumentArg(const CommandLine& line, const CompareOptions& options,
                            std::string& error);

// Saves the report of the finished run: same runs shortened, difference runs
// framed, code page 932 with CR LF.
bool WriteReportArg(const CPelmorawDoc& doc, const std::string& nativePath, std::string& error);

}  // namespace pelmoraw::cli
