/*
 * Collects the command line, the executable's path and the install folders, and runs the setup
 * logic with a window host; its result becomes the exit code.
 */
#include <QApplication>
#include <string>
#include <vector>

#include "platform/native_files.h"
#include "platform/qt/install_folders.h"
#include "setup/ui/setup_program.h"
#include "setup/ui/window_host.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    pelmoraw::setup::SetupRun run;
    // Argument 0, the program's name, is skipped.
    for (const QString& arg : QCoreApplication::arguments().mid(1))
        run.arguments.push_back(arg.toStdString());
    run.ownPath = pelmoraw::platform::RunningExecutablePath();
    run.folders = pelmoraw::platform::CurrentInstallFolders();
    pelmoraw::setup::QtSetupHost host;
    return pelmoraw::setup::RunSetup(run, host);
}
