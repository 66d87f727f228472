// The command line of pelmoraw-cli: one table of options, from which both
// the parser and the usage text are made.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/git_external.h"
#include "engine/step_count_csv.h"

namespace pelmoraw::cli {

enum class ColorMode { Auto, Always, Never };
// -W/--width: not given (the terminal's width where the listing goes to one),
// N columns, or auto (the terminal's width).
enum class WidthMode { Default, Columns, Terminal };
enum class OutputEncoding { Utf8, Cp932 };

// Everything the command line asked for. Paths are as the shell passed them
// (file system names); --set values are UTF-8.
struct CommandLine {
    bool help = false;
    bool version = false;
    std::optional<std::string> settingsPath;                // --settings
    std::vector<std::pair<std::string, std::string>> sets;  // --set FIELD=VALUE, in order
    OutputEncoding encoding = OutputEncoding::Utf8;         // --encoding
    ColorMode color = ColorMode::Auto;                      // --color
    bool quiet = false;                                     // --quiet: no notices
    WidthMode width = WidthMode::Default;                   // -W/--width
    int widthColumns = 0;                                   // -W N
    // Further outputs of a run get their fields here, a row in the option
    // table, and their step: in RunOutputs for a file saved from the run.
    std::optional<std::string> reportPath;         // --report: also save the report
    std::optional<std::string> cmpPath;            // --cmp: run this compare document
    std::optional<std::string> saveCmpPath;        // --save-cmp: save the set-up, compare nothing
    std::optional<std::string> htmlPath;           // --html: also save the listing as a web page
    std::optional<std::string> csvPath;            // --csv: also save the step counts as CSV
    CsvEncoding csvEncoding = CsvEncoding::Cp932;  // --csv-encoding
    bool summaryOnly = false;                      // --summary-only: the summary block only
    bool changesOnly = false;        // --changes-only: shortened as the saved report is
    std::optional<int> changesKept;  // --changes-only=N: same rows kept of a run
    bool gitExternal = false;        // --git-external: the words are git's call
    // Git's call of an external diff program (--git-external, or its words
    // under git): oldPath and newPath are then its two files.
    std::optional<GitExternalCall> git;
    std::string oldPath;
    std::string newPath;
};

// Fills line from argv; false with a one-line message in error on bad usage.
// With --help or --version the operands are not required. Git's call of an
// external diff program is told from its words under git (the environment's
// GIT_DIFF_PATH_COUNTER), or taken with --git-external.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error);

// The path that names standard output for --html and --csv.
inline constexpr const char* kStandardOutput = "-";

// Whether the listing is coloured: always, never, or on a terminal unless
// the environment asks for none (NO_COLOR set and not empty, TERM=dumb).
// noColor and term are the variables' values, nullptr when unset.
[[nodiscard]] bool ColorWanted(ColorMode mode, bool terminal, const char* noColor,
                               const char* term);

// The half width (DispColumn) whose rows, their kind marker included, fit
// in columns: (columns - 15) / 2, held to the half width's range.
[[nodiscard]] int HalfWidthFitting(int columns);
// The half width this run's listing takes from -W, or none to keep
// DispColumn. -W N always gives it (and a saved compare document keeps it).
// auto gives the terminal's width (terminalColumns, none when unknown); by
// default it applies where the listing goes to a terminal, unless the
// command line sets DispColumn or the run saves a report, a web page or a
// compare document, which keep the width the options give.
[[nodiscard]] std::optional<int> HalfWidthFromWidth(const CommandLine& line, bool terminal,
                                                    std::optional<int> terminalColumns);

[[nodiscard]] std::string UsageText();
[[nodiscard]] std::string VersionText();

}  // namespace pelmoraw::cli
