// The desktop program's command line: what it asks for, what the program
// tells a terminal about it (--help and --version on standard output, a
// switch it does not know on standard error, without a window), the title
// of a pair compared from it, and messages of a run that shows no window.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/compare_request.h"

namespace pelmoraw {

// What the command line asks for. Names are as the file system names them,
// byte for byte as the program was given them.
struct CommandLineInfo {
    enum class Action { New, Open, Print, PrintTo, Compare };
    Action What = Action::New;
    std::string FileName;     // the document; Compare: the old path
    std::string NewFileName;  // Compare: the new path
    QString PrinterName;      // PrintTo; a name ending in ".pdf" prints to that file
};

// The platform's standard rules: the first argument that is not a switch
// names the document; "/p" prints it, "/pt" prints it on the printer named
// by the next argument (driver and port arguments after it are ignored).
// Switches may start with "/" or "-"; a word after "--" is a name whatever
// it starts with. Two names and no switch are an old and a new path to
// compare at once (the program then serves as a difference viewer for other
// tools).
[[nodiscard]] CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments);

// The message for standard error when the arguments (without the program
// name, and without the options Qt took) hold a word that starts with "-"
// and is no switch of the program's, before any "--": the program then
// exits with status 2 and opens no window. A word that starts with "/" and
// is no switch is a path, as an absolute path is. Empty when all is well.
[[nodiscard]] std::optional<std::string> CommandLineMistake(
    const std::vector<std::string>& arguments);

// The arguments as the program sees them once the GUI library has taken its
// own options out, found before that library starts: a mistake must be told
// even where no display is there to start it on.
[[nodiscard]] std::vector<std::string> WithoutQtOptions(
    const std::vector<std::string_view>& arguments);

// The text for standard output when the arguments (without the program
// name) ask for --help or --version, the first of them that comes before
// any "--"; the program then does nothing else. Empty when neither is asked
// for.
[[nodiscard]] std::optional<std::string> StandardOutputRequest(
    const std::vector<std::string_view>& arguments);
[[nodiscard]] std::string DesktopUsageText();
[[nodiscard]] std::string DesktopVersionText();

// An untitled document made from the command line's OLD NEW form is titled
// by the two names, so that several viewers of a difference tool can be
// told apart, for as long as it compares those two paths.
struct CommandLinePair {
    QString Title;  // "old.txt ⇔ new.txt"
    // The document's operands, as the file system names them, once the
    // comparison was set up; until then the title holds.
    std::optional<std::pair<std::string, std::string>> Paths;

    [[nodiscard]] bool StillCompared(const Operands& operands) const {
        return !Paths ||
               (Paths->first == operands.Old.native && Paths->second == operands.New.native);
    }
};
// The last part of each path (a root or an empty path as it is).
[[nodiscard]] QString CommandLinePairTitle(const QString& oldPath, const QString& newPath);

// show, and the same text on standard error, named by the program: for a
// run from the command line whose window is never shown (printing).
[[nodiscard]] std::function<void(const QString& text)> AlsoOnStandardError(
    std::function<void(const QString& text)> show);

}  // namespace pelmoraw
