/*
 * Turns the program's arguments into a CommandLine and answers the questions that depend on it:
 * row width, colour, help and version text. One table of options drives both parsing and help;
 * each row says how the option gets its value and which function stores it. ParseCommandLine first
 * applies the options word by word and collects the operands, then checks combinations that depend
 * on the whole line. A failure returns false with its message in error, and the CommandLine may
 * then be partly filled.
 */
#include "cli/cli_options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <span>
#include <string_view>
#include <system_error>

#include "engine/compare_options.h"

#ifndef PELMORAW_VERSION
// Must be a string literal or something else that can be appended to a std::string, as VersionText
// does.
#define PELMORAW_VERSION "unknown"
#endif

namespace pelmoraw::cli {

namespace {

// Decides in ParseCommandLine where the value comes from. With Inline, "--color always" leaves
// "always" as an operand, while "--color=always" sets the mode.
enum class Arg {
    None,      // --help
    Required,  // --settings FILE or --settings=FILE
    Inline,    // --color or --color=WHEN; a separate word is never taken
};

using Apply = bool (*)(CommandLine&, std::string_view value, std::string& error);

// The table holds plain function pointers, so a lambda used as a row's handler cannot capture
// anything.
struct OptionRule {
    const char* name;  // long name without the dashes
    char shortName;    // 0: none
    Arg arg;
    // The help puts a space before a Required name but none before an Inline one, which therefore
    // brings its own brackets, as in "[=N]".
    const char* argName;
    const char* help;
    // Runs once for each time the option is given, so a repeated plain option keeps its last value
    // while sets grows in command-line order.
    Apply apply;
};

// Folds only ASCII letters and ignores the locale; other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Splits at the first '=', so the value may be empty or contain further '=' signs. Only the field
// name is checked here; the value is stored as given.
bool ApplySet(CommandLine& line, std::string_view value, std::string& error) {
    size_t eq = value.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        error = "--set needs FIELD=VALUE, got '" + std::string(value) + "'";
        return false;
    }
    std::string field(value.substr(0, eq));
    if (!FindOptionField(field)) {
        error = "unknown field '" + field + "' (see --help for the fields)";
        return false;
    }
    line.sets.emplace_back(std::move(field), std::string(value.substr(eq + 1)));
    return true;
}

// An empty value means always, which covers both "--color" and "--color=". Unlike the encoding
// names, these words must be in lower case.
bool ApplyColor(CommandLine& line, std::string_view value, std::string& error) {
    if (value.empty() || value == "always")
        line.color = ColorMode::Always;
    else if (value == "auto")
        line.color = ColorMode::Auto;
    else if (value == "never")
        line.color = ColorMode::Never;
    else {
        error = "--color takes auto, always or never, not '" + std::string(value) + "'";
        return false;
    }
    return true;
}

// An encoding option's value: cp932, or utf-8 (also utf8), any case.
template <typename Encoding>
bool ApplyEncodingTo(Encoding& out, Encoding cp932, Encoding utf8, const char* option,
                     std::string_view value, std::string& error) {
    if (EqualsNoCase(value, "cp932"))
        out = cp932;
    else if (EqualsNoCase(value, "utf-8") || EqualsNoCase(value, "utf8"))
        out = utf8;
    else {
        error = std::string(option) + " takes utf-8 or cp932, not '" + std::string(value) + "'";
        return false;
    }
    return true;
}

bool ApplyWidth(CommandLine& line, std::string_view value, std::string& error) {
    if (value == "auto") {
        line.width = WidthMode::Terminal;
        return true;
    }
    // Columns beyond the widest row only give the widest row.
    constexpr int kMostColumns = 2 * kMaxOutputColumns;
    int columns = 0;
    // Capping after every digit keeps a long number from overflowing, since the next
    // multiplication starts from at most kMostColumns. A character that is no digit resets the
    // count to 0, so "12x", "-5", "0" and an empty value all end in the same error below.
    for (char c : value) {
        if (c < '0' || c > '9') {
            columns = 0;
            break;
        }
        columns = std::min(columns * 10 + (c - '0'), kMostColumns);
    }
    if (columns < 1) {
        error = "--width takes a number of columns or auto, not '" + std::string(value) + "'";
        return false;
    }
    line.width = WidthMode::Columns;
    line.widthColumns = columns;
    return true;
}

// The two encoding options store different enum types, so they share a template; the option's name
// is passed only for the error message.
bool ApplyEncoding(CommandLine& line, std::string_view value, std::string& error) {
    return ApplyEncodingTo(line.encoding, OutputEncoding::Cp932, OutputEncoding::Utf8, "--encoding",
                           value, error);
}

bool ApplyCsvEncoding(CommandLine& line, std::string_view value, std::string& error) {
    return ApplyEncodingTo(line.csvEncoding, CsvEncoding::Cp932, CsvEncoding::Utf8,
                           "--csv-encoding", value, error);
}

// Without a number, changesKept stays as it was: "--changes-only=3 --changes-only" still keeps 3
// rows.
bool ApplyChangesOnly(CommandLine& line, std::string_view value, std::string& error) {
    line.changesOnly = true;
    if (value.empty()) return true;
    int kept = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), kept);
    // The end check refuses trailing characters such as "2x", ec catches numbers too large for
    // int, and the last test refuses negative ones. Zero is accepted.
    if (ec != std::errc() || end != value.data() + value.size() || kept < 0) {
        error = "--changes-only takes the number of same rows to keep, not '" + std::string(value) +
                "'";
        return false;
    }
    line.changesKept = kept;
    return true;
}

// Options that cannot go together: both short listings, or two outputs on
// standard output.
bool CheckOutputs(const CommandLine& line, std::string& error) {
    // The outputs that "-" sends to standard output, in place of the listing.
    const struct {
        const char* option;
        bool toStandardOutput;
    } outputs[] = {
        {"--report", line.reportPath == kStandardOutput},
        {"--html", line.htmlPath == kStandardOutput},
        {"--csv", line.csvPath == kStandardOutput},
    };
    // Remembers the first output that claims standard output, so that a second one can be refused
    // with both named. They are named in the order of the array, not of the command line.
    const char* first = nullptr;
    for (const auto& output : outputs) {
        if (!output.toStandardOutput) continue;
        if (first) {
            error = std::string(first) + " - and " + output.option +
                    " - cannot both write to standard output";
            return false;
        }
        first = output.option;
    }
    // An output on standard output replaces the listing, so there would be no listing left for the
    // two short forms to act on.
    if (line.summaryOnly && line.changesOnly)
        error = "--summary-only and --changes-only cannot go together";
    else if (first && (line.summaryOnly || line.changesOnly))
        error = std::string(first) + " - writes to standard output in place of the listing";
    // The result is read from error itself, so error must be empty when ParseCommandLine is
    // called; the handlers write to it only when they fail.
    return error.empty();
}

// The one list of options. A new option is a row here plus a field in
// CommandLine; the files saved from a run are then written by RunOutputs.
const OptionRule kOptions[] = {
    {"settings", 0, Arg::Required, "FILE", "read the compare defaults from FILE",
     [](CommandLine& l, std::string_view v, std::string&) {
         l.settingsPath = std::string(v);
         return true;
     }},
    {"set", 0, Arg::Required, "FIELD=VALUE", "set a compare option after the defaults (repeatable)",
     ApplySet},
    {"minimal", 0, Arg::None, "", "show the fewest lines as differing (--set Align=1)",
     [](CommandLine& l, std::string_view, std::string&) {
         // Stored exactly like "--set Align=1", in its place among the other sets, so a later
         // "--set Align=..." follows it in the list.
         l.sets.emplace_back("Align", "1");
         return true;
     }},
    {"encoding", 0, Arg::Required, "ENC", "utf-8 (default), or cp932 for the bytes unchanged",
     ApplyEncoding},
    {"color", 0, Arg::Inline, "[=WHEN]", "colour: auto (default: on a terminal), always, never",
     ApplyColor},
    {"width", 'W', Arg::Required, "N", "rows fit N columns, or auto: the terminal's width",
     ApplyWidth},
    {"report", 0, Arg::Required, "FILE", "also save the shortened report (- for stdout)",
     [](CommandLine& l, std::string_view v, std::string&) {
         l.reportPath = std::string(v);
         return true;
     }},
    {"html", 0, Arg::Required, "FILE", "also save the listing as a web page (- for stdout)",
     [](CommandLine& l, std::string_view v, std::string&) {
         l.htmlPath = std::string(v);
         return true;
     }},
    {"csv", 0, Arg::Required, "FILE", "also save the step counts as CSV (- for stdout)",
     [](CommandLine& l, std::string_view v, std::string&) {
         l.csvPath = std::string(v);
         return true;
     }},
    {"csv-encoding", 0, Arg::Required, "ENC", "CSV in cp932 (default), or utf-8 with a BOM",
     ApplyCsvEncoding},
    {"summary-only", 0, Arg::None, "", "write the summary block of the listing only",
     [](CommandLine& l, std::string_view, std::string&) {
         l.summaryOnly = true;
         return true;
     }},
    {"changes-only", 0, Arg::Inline, "[=N]", "shortened listing: N same rows kept (SameLineDisp)",
     ApplyChangesOnly},
    {"cmp", 0, Arg::Required, "FILE", "run compare document FILE (no OLD, NEW)",
     [](CommandLine& l, std::string_view v, std::string&) {
         l.cmpPath = std::string(v);
         return true;
     }},
    {"save-cmp", 0, Arg::Required, "FILE", "save the set-up as compare document FILE only",
     [](CommandLine& l, std::string_view v, std::string&) {
         l.saveCmpPath = std::string(v);
         return true;
     }},
    {"git-external", 0, Arg::None, "", "take git's arguments (GIT_EXTERNAL_DIFF=pelmoraw-cli)",
     [](CommandLine& l, std::string_view, std::string&) {
         l.gitExternal = true;
         return true;
     }},
    {"quiet", 'q', Arg::None, "", "no notices on stderr (errors are still shown)",
     [](CommandLine& l, std::string_view, std::string&) {
         l.quiet = true;
         return true;
     }},
    {"help", 'h', Arg::None, "", "show this help and exit",
     [](CommandLine& l, std::string_view, std::string&) {
         // Only noted here, since parsing goes on: a bad option elsewhere on the line still gives
         // an error instead of the help.
         l.help = true;
         return true;
     }},
    {"version", 0, Arg::None, "", "show the version and exit",
     [](CommandLine& l, std::string_view, std::string&) {
         l.version = true;
         return true;
     }},
};

// Matches the whole name and its letter case; an abbreviation such as "--sum" is unknown.
const OptionRule* FindLong(std::string_view name) {
    for (const OptionRule& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

const OptionRule* FindShort(char c) {
    for (const OptionRule& o : kOptions)
        if (o.shortName && c == o.shortName) return &o;
    return nullptr;
}

}  // namespace

// Options and operands may be mixed until "--" ends the options. The words are viewed in place in
// argv, and the handlers copy what they keep. The checks after the loop run in a deliberate order:
// help and version, outputs, git's arguments, --cmp, then the number of operands.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        // A lone "-" is too short to be an option, so it stays an operand and can stand for
        // standard input. An empty argument is an operand too.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            operands.emplace_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionRule* rule = nullptr;
        std::string_view name;
        // Being optional, it tells "--report=" (an empty value) from "--report" (take the next
        // word). It also lets "--quiet=" be refused, although nothing follows the sign.
        std::optional<std::string_view> inlineValue;
        if (word[1] == '-') {
            name = word.substr(2);
            // Only the first '=' separates name and value: "--set=Align=1" gives the name "set"
            // and the value "Align=1".
            if (size_t eq = name.find('='); eq != std::string_view::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
            rule = FindLong(name);
        } else if (word.size() == 2) {
            // Short options must stand alone: "-W 80" works, while "-W80" and joined letters such
            // as "-qh" leave rule null and are reported as unknown.
            rule = FindShort(word[1]);
        }
        if (!rule) {
            error = "unknown option '" + std::string(word) + "' (see --help)";
            return false;
        }
        std::string_view value;
        switch (rule->arg) {
            case Arg::None:
                if (inlineValue) {
                    error = "option --" + std::string(rule->name) + " takes no value";
                    return false;
                }
                break;
            case Arg::Inline: value = inlineValue.value_or(""); break;
            case Arg::Required:
                if (inlineValue) {
                    value = *inlineValue;
                } else if (i + 1 < argc) {
                    // Takes the next word whatever it looks like, which lets "--report -" name
                    // standard output; it also means that "--report --quiet" saves to a file
                    // called "--quiet". Advancing i keeps the word from being parsed again.
                    value = argv[++i];
                } else {
                    error = "option --" + std::string(rule->name) + " needs " + rule->argName;
                    return false;
                }
                break;
        }
        if (!rule->apply(line, value, error)) return false;
    }
    // Comes before the checks so that "--help" works without operands.
    if (line.help || line.version) return true;
    if (!CheckOutputs(line, error)) return false;
    // Has to come before the operands are counted, because git passes an external diff more than
    // two arguments. When it succeeds and leaves line.git unset, the operands are treated as an
    // ordinary OLD and NEW.
    if (!TakeGitExternalCall(operands, line.gitExternal, std::getenv("GIT_DIFF_PATH_COUNTER"),
                             line.git, error))
        return false;
    if (line.git) {
        if (line.cmpPath) {
            error = "--cmp takes OLD and NEW from the file, not from git's arguments";
            return false;
        }
        line.oldPath = line.git->oldFile;
        line.newPath = line.git->newFile;
        return true;
    }
    // oldPath and newPath are left alone here, so a caller must look at cmpPath before using them.
    if (line.cmpPath) {
        // The compare document names both paths.
        if (operands.empty()) return true;
        error = "--cmp takes OLD and NEW from the file, not '" + operands[0] + "'";
        return false;
    }
    if (operands.size() < 2) {
        error = operands.empty() ? "missing operands OLD and NEW (see --help)"
                                 : "missing operand NEW (see --help)";
        return false;
    }
    if (operands.size() > 2) {
        error = "extra operand '" + operands[2] + "' (see --help)";
        return false;
    }
    line.oldPath = operands[0];
    line.newPath = operands[1];
    return true;
}

// Inverts the row layout: two halves plus the fixed extra columns. By the help text's (N - 15) /
// 2, 80 columns give 65 / 2, rounded down to 32. A width too small for the fixed part would turn
// negative and is raised to 0; a large one stops at kMaxDispColumn.
int HalfWidthFitting(int columns) {
    const int half = (columns - 1 - kRowExtra) / 2;
    return std::clamp(half, 0, kMaxDispColumn);
}

// An empty result means that DispColumn stays as the options set it. An explicit number of columns
// wins even in a pipe or with a saved report, and "--width auto" does not look at terminal, only
// at terminalColumns.
std::optional<int> HalfWidthFromWidth(const CommandLine& line, bool terminal,
                                      std::optional<int> terminalColumns) {
    switch (line.width) {
        case WidthMode::Columns: return HalfWidthFitting(line.widthColumns);
        case WidthMode::Terminal: break;
        case WidthMode::Default: {
            // A saved report or page keeps the width the options give.
            if (!terminal || line.reportPath || line.htmlPath || line.saveCmpPath)
                return std::nullopt;
            // Letter case is ignored, so "--set dispcolumn=40" also keeps the terminal's width
            // from taking over.
            for (const auto& set : line.sets)
                if (EqualsNoCase(set.first, "DispColumn")) return std::nullopt;
            break;
        }
    }
    // An unknown or zero terminal size leaves the options' width in force; computing with it would
    // shrink the halves to 0.
    if (!terminalColumns || *terminalColumns < 1) return std::nullopt;
    return HalfWidthFitting(*terminalColumns);
}

// An explicit always or never overrides everything else. In auto mode a non-empty noColor or a
// term of "dumb" turns colour off even on a terminal; a null pointer or an empty noColor has no
// effect.
bool ColorWanted(ColorMode mode, bool terminal, const char* noColor, const char* term) {
    switch (mode) {
        case ColorMode::Always: return true;
        case ColorMode::Never: return false;
        case ColorMode::Auto: break;
    }
    if (noColor && *noColor) return false;
    if (term && std::string_view(term) == "dumb") return false;
    return terminal;
}

std::string UsageText() {
    std::string text =
        "Usage: pelmoraw-cli [OPTION]... OLD NEW\n"
        "       pelmoraw-cli [OPTION]... --cmp FILE\n"
        "Compare OLD with NEW (two files or two folders); write the side-by-side listing.\n"
        "Each row starts with its kind: ' ' same, 'C' changed, 'A' added, 'D' deleted,\n"
        "'_' information, 'F' file names, '=' folder or summary separator.\n"
        "\n"
        "Options:\n";
    for (const OptionRule& o : kOptions) {
        std::string head = "  ";
        if (o.shortName) head += std::string("-") + o.shortName + ", ";
        head += std::string("--") + o.name;
        if (o.arg == Arg::Required) head += std::string(" ") + o.argName;
        if (o.arg == Arg::Inline) head += o.argName;
        // Help texts start at column 26. "  --settings FILE" has 17 characters and gets 9 spaces,
        // while a head of 26 or more moves its help to an indented line of its own.
        if (head.size() < 26)
            head.resize(26, ' ');
        else
            head += "\n" + std::string(26, ' ');
        text += head + o.help + "\n";
    }
    text += "\nFields for --set:";
    // Starts past the limit so that the first name opens a new line below the heading. After that,
    // column counts what the line already holds, and a name that would take it beyond 78 wraps.
    size_t column = 80;
    for (const OptionField& f : OptionFields()) {
        if (!f.Settable()) continue;
        std::string_view name = f.name;
        if (column + 1 + name.size() > 78) {
            text += "\n ";
            column = 1;
        }
        text += " ";
        text += name;
        column += 1 + name.size();
    }
    // This text is fixed, unlike the lists above: figures such as the 15 in the width formula are
    // not taken from the constants and must be changed along with them.
    text +=
        "\n\nThe compare defaults come from section [Setting] of pelmoraw.ini in the\n"
        "program's data folder (share/pelmoraw when installed, else next to the\n"
        "program); when that file is missing the built-in defaults apply.\n"
        "\nWhich files take part, and how, the extension lists say: WildCard (text)\n"
        "and BinWildCard (hex dumps), each a ';'-separated list of extensions with\n"
        "their dot, letter case ignored; a leading ';' also takes files without an\n"
        "extension. Files of two folders listed in neither are left out; a pair of\n"
        "files is text when NEW is listed in WildCard. The shipped pelmoraw.ini lists\n"
        "the common source and text files; for one run choose with, for example,\n"
        "  --set 'WildCard=;.C;.H' --set 'BinWildCard=.PNG;.PDF'\n"
        "\n--width N sets DispColumn to (N - 15) / 2, so a row and its kind fit N\n"
        "columns. On a terminal the rows fit its width unless --width, --set\n"
        "DispColumn, --report, --html or --save-cmp says otherwise; a pipe gets\n"
        "the listing as it is.\n"
        "\nOLD or NEW may be - for standard input, or a pipe or a device such as\n"
        "/dev/null (an empty file), each read once, up to 1024 MiB; - - compares\n"
        "standard input with itself.\n"
        "\nAs git's external diff (GIT_EXTERNAL_DIFF=pelmoraw-cli git diff) it takes\n"
        "git's arguments, told apart by themselves, names the two sides by their\n"
        "paths in the repository and exits 0 when the files differ, as git needs.\n"
        "\n--changes-only writes the listing as the saved report shortens it: runs of\n"
        "same rows keep their first N rows and one row telling how many were left\n"
        "out, runs of differences are framed by marker rows (N of 0 leaves nothing\n"
        "out). --summary-only writes the summary block alone. Neither changes the\n"
        "exit status. The CSV holds one row per file pair, folder and the totals,\n"
        "with a kind column; --html and --csv save as --report does. For example:\n"
        "  pelmoraw-cli --summary-only old new\n"
        "  pelmoraw-cli --changes-only=2 --color=always old.c new.c | less -R\n"
        "  pelmoraw-cli --html diff.html --csv steps.csv old new >/dev/null\n"
        "\nExit status: 0 no differences, 1 differences found (also bytes the listing\n"
        "cannot show, said in a notice), 2 trouble (bad usage, a missing or unreadable\n"
        "file or folder, a read error, an output that cannot be written).\n";
    return text;
}

std::string VersionText() { return std::string("pelmoraw-cli ") + PELMORAW_VERSION + "\n"; }

}  // namespace pelmoraw::cli
