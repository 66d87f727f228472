// What the desktop program tells a terminal and a window title about its
// command line: --help and --version on standard output, without a window;
// the title of a pair compared from the command line; and messages of a
// run that shows no window.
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

// The text for standard output when the arguments (without the program
// name) ask for --help or --version, the first of them that comes; the
// program then does nothing else. Empty when neither is asked for.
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
