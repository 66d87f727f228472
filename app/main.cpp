/*
 * Starts the desktop program and hands it Qt's event loop.
 */
#include <QApplication>

#include "app/desktop_program.h"

int main(int argc, char* argv[]) {
    return pelmoraw::RunDesktopProgram(
        argc, argv, [](pelmoraw::CPelmorawApp&) { return QApplication::exec(); });
}
