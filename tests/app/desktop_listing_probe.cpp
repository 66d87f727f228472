// The desktop program as it starts from a command line, with its event loop
// replaced by a dump of what the window shows: its title, then each row of
// the listing as its kind marker and its text (UTF-8). Other tools (git
// difftool) run it in place of the program, so a test can see what the
// program compared without anyone at the window.
#include <QMainWindow>
#include <cstdio>
#include <string>

#include "app/desktop_program.h"
#include "app/main_frame.h"
#include "app/pelmoraw_app.h"
#include "engine/result_listing.h"
#include "engine/row_kind.h"
#include "platform/codepage932.h"

int main(int argc, char* argv[]) {
    return pelmoraw::RunDesktopProgram(argc, argv, [](pelmoraw::CPelmorawApp& app) {
        std::printf("title %s\n", app.MainFrame()->windowTitle().toUtf8().constData());
        const pelmoraw::ResultListing& listing = app.Document().Result.Listing;
        std::string scratch;
        for (int64_t i = 0; i < listing.RowCount(); ++i) {
            const std::string row = pelmoraw::cp932::ToUtf8(listing.Row(i, scratch));
            std::printf("%c%s\n", pelmoraw::Marker(listing.Kind(i)), row.c_str());
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    });
}
