/*
 * Turns the program's words into an action with its names, and builds the texts for a terminal and
 * a pair's title. RunDesktopProgram asks StandardOutputRequest first, then CommandLineMistake on
 * what WithoutQtOptions leaves, and CommandLineMistake again once Qt has shortened argv.
 * ParseCommandLine reports no mistake itself: an unknown "-x" becomes a name there, so the check
 * has to come before it. Both use IsSwitch, which keeps them agreed on what a switch is.
 */
#include "app/command_line_info.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/build_settings.h"
#include "platform/file_system.h"
#include "platform/qt/qt_text.h"

namespace pelmoraw {

namespace {

// The word that ends the switches: every word after it is a name.
constexpr std::string_view kEndOfSwitches = "--";

// The platform's switches, in either case, after "/" or "-".
bool IsSwitch(std::string_view arg, std::string& name) {
    // A lone "-" is a name (standard input), and the length test also keeps arg[0] off an empty
    // word.
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return false;
    static constexpr std::string_view known[] = {
        "p", "pt", "dde", "automation", "embedding", "regserver", "unregserver", "unregister",
    };
    std::string n(arg.substr(1));
    // Folds A to Z alone, whatever the locale: "/PT" becomes "pt".
    for (char& c : n)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // No match leaves name untouched, and "/tmp" goes on as a path.
    if (std::find(std::begin(known), std::end(known), n) == std::end(known)) return false;
    name = n;
    return true;
}

}  // namespace

CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineInfo info;
    bool print = false;
    bool printTo = false;
    int printToParams = 0;  // printer, driver, port
    bool anySwitch = false;
    bool switchesEnded = false;
    std::vector<std::string> names;
    for (const std::string& arg : arguments) {
        std::string name;
        if (!switchesEnded && arg == kEndOfSwitches) {
            switchesEnded = true;
            continue;
        }
        if (!switchesEnded && IsSwitch(arg, name)) {
            // A known switch counts even when it sets no flag: "/dde old new" opens old instead of
            // comparing.
            anySwitch = true;
            if (name == "p") print = true;
            if (name == "pt") printTo = true;
            continue;
        }
        names.push_back(arg);
        if (info.FileName.empty()) {
            info.FileName = arg;
        } else if (printTo && printToParams < 3) {
            // With "/pt a.cmp P D T", a.cmp is the document, P the printer, and D and T are just
            // counted.
            if (printToParams == 0) info.PrinterName = QtPath(platform::FilePath::FromNative(arg));
            ++printToParams;
        }
    }
    // PrintTo wins when both print switches are given. Three names without a switch are no pair,
    // so the first is opened.
    if (printTo)
        info.What = CommandLineInfo::Action::PrintTo;
    else if (print)
        info.What = CommandLineInfo::Action::Print;
    else if (names.size() == 2 && !anySwitch) {
        info.What = CommandLineInfo::Action::Compare;
        info.NewFileName = names[1];
    } else if (!info.FileName.empty())
        info.What = CommandLineInfo::Action::Open;
    return info;
}

// Returns at the first bad word. "--help" would be one here, which is why StandardOutputRequest
// has to be asked before.
std::optional<std::string> CommandLineMistake(const std::vector<std::string>& arguments) {
    for (const std::string& arg : arguments) {
        if (arg == kEndOfSwitches) break;
        std::string name;
        if (arg.size() < 2 || arg[0] != '-' || IsSwitch(arg, name)) continue;
        return "unknown switch '" + arg + "' (see Pelmoraw --help; a file name that starts with " +
               "'-' goes after --)";
    }
    return std::nullopt;
}

// Words are compared in a bare form but kept as they came, as copies that do not depend on argv.
std::vector<std::string> WithoutQtOptions(const std::vector<std::string_view>& arguments) {
    // The options QApplication takes out of the command line, those that take
    // the next word as their value first.
    static constexpr std::string_view withValue[] = {
        "-platform",     "-platformpluginpath", "-platformtheme", "-plugin",   "-qwindowgeometry",
        "-qwindowtitle", "-qwindowicon",        "-display",       "-geometry", "-title",
        "-style",        "-stylesheet",         "-session",       "-name",     "-qmljsdebugger",
    };
    static constexpr std::string_view alone[] = {"-reverse", "-widgetcount", "-nograb",
                                                 "-dograb",  "-sync",        "-testability"};
    std::vector<std::string> rest;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        if (arg == kEndOfSwitches) {
            // The "--" goes along with what follows it, so CommandLineMistake stops there too and
            // "-- -sync" stays a name.
            rest.insert(rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.end());
            break;
        }
        // Qt also reads "-option=value" and "--option" for these.
        std::string_view bare = arg.starts_with("--") ? arg.substr(1) : arg;
        // "--style=fusion" is by now "-style=fusion" and is cut to "-style"; its value sits in the
        // same word.
        const size_t equals = bare.find('=');
        const bool inlineValue = equals != std::string_view::npos;
        if (inlineValue) bare = bare.substr(0, equals);
        if (std::find(std::begin(withValue), std::end(withValue), bare) != std::end(withValue)) {
            // Without "=" the next word is the value: "-platform offscreen a.cmp" leaves a.cmp. If
            // the option stands last, i passes the end and the loop stops.
            if (!inlineValue) ++i;
            continue;
        }
        if (std::find(std::begin(alone), std::end(alone), bare) != std::end(alone)) continue;
        rest.emplace_back(arg);
    }
    return rest;
}

// Matched whole and in lower case: "--HELP" falls through to CommandLineMistake and is refused.
std::optional<std::string> StandardOutputRequest(const std::vector<std::string_view>& arguments) {
    for (std::string_view arg : arguments) {
        if (arg == kEndOfSwitches) break;
        if (arg == "--help") return DesktopUsageText();
        if (arg == "--version") return DesktopVersionText();
    }
    return std::nullopt;
}

std::string DesktopUsageText() {
    return "Usage: Pelmoraw [DOCUMENT.cmp]\n"
           "       Pelmoraw OLD NEW\n"
           "       Pelmoraw /p DOCUMENT.cmp\n"
           "       Pelmoraw /pt DOCUMENT.cmp PRINTER [DRIVER [PORT]]\n"
           "The desktop program (its window is titled \"ソルテア\"): compare an old and a\n"
           "new text file, or two folders, side by side. Without an operand it starts\n"
           "with an empty compare set-up.\n"
           "\n"
           "  DOCUMENT.cmp  open a compare document and compare at once\n"
           "  OLD NEW       compare two files or two folders at once; the window is\n"
           "                titled by their names. Either may be - (standard input),\n"
           "                a pipe or a device such as /dev/null (an empty file), read\n"
           "                once before the window opens\n"
           "  /p            print the comparison of DOCUMENT.cmp on the default printer\n"
           "                and exit\n"
           "  /pt           print it on PRINTER and exit (a name ending in .pdf writes\n"
           "                that PDF file)\n"
           "  --help        show this help and exit\n"
           "  --version     show the version and exit\n"
           "\n"
           "Switches may also start with \"-\" (-p, -pt); a name that starts with \"-\"\n"
           "goes after \"--\" (Pelmoraw -- -old.txt new.txt).\n"
           "\n"
           "Exit status: 0 when the window was closed or the comparison printed; 1 when\n"
           "a compare document could not be opened or nothing could be printed (no\n"
           "printer, a file that cannot be written); 2 for a switch the program does\n"
           "not know.\n"
           "\n"
           "pelmoraw-cli compares the same way on the command line (pelmoraw-cli --help).\n";
}

std::string DesktopVersionText() { return std::string("Pelmoraw ") + kBuildVersion + "\n"; }

namespace {

QString LastPart(const QString& path) {
    // cleanPath drops a trailing slash, which would make fileName empty: "/src/old/" gives "old".
    // "/" has no last part and is shown whole.
    const QString clean = QDir::cleanPath(path);
    const QString name = QFileInfo(clean).fileName();
    return name.isEmpty() ? QDir::toNativeSeparators(clean) : name;
}

}  // namespace

QString CommandLinePairTitle(const QString& oldPath, const QString& newPath) {
    return LastPart(oldPath) + QString::fromUtf8(" ⇔ ") + LastPart(newPath);
}

std::function<void(const QString& text)> AlsoOnStandardError(
    std::function<void(const QString& text)> show) {
    return [show = std::move(show)](const QString& text) {
        // Written and flushed before show runs, so the line is out even while show waits for the
        // user.
        std::fprintf(stderr, "Pelmoraw: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        if (show) show(text);
    };
}

}  // namespace pelmoraw
