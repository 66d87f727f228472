#include "app/command_line_info.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "app/build_settings.h"

namespace pelmoraw {

std::optional<std::string> StandardOutputRequest(const std::vector<std::string_view>& arguments) {
    for (std::string_view arg : arguments) {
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
           "                titled by their names\n"
           "  /p            print the comparison of DOCUMENT.cmp on the default printer\n"
           "                and exit\n"
           "  /pt           print it on PRINTER and exit (a name ending in .pdf writes\n"
           "                that PDF file)\n"
           "  --help        show this help and exit\n"
           "  --version     show the version and exit\n"
           "\n"
           "Switches may also start with \"-\" (-p, -pt).\n"
           "\n"
           "Exit status: 0 when the window was closed or the comparison printed; 1 when\n"
           "a compare document could not be opened or nothing could be printed (no\n"
           "printer, a file that cannot be written).\n"
           "\n"
           "pelmoraw-cli compares the same way on the command line (pelmoraw-cli --help).\n";
}

std::string DesktopVersionText() { return std::string("Pelmoraw ") + kBuildVersion + "\n"; }

namespace {

QString LastPart(const QString& path) {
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
        std::fprintf(stderr, "Pelmoraw: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        if (show) show(text);
    };
}

}  // namespace pelmoraw
