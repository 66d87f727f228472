// The desktop program from its command line to its exit status: what main
// does, with the window's event loop handed in.
#pragma once

#include <functional>

namespace pelmoraw {

class CPelmorawApp;

// Answers --help and --version without a display, refuses a switch it does
// not know (status 2, no window), starts the application and runs
// eventLoop once start-up has done the command line's work; eventLoop's
// result is the exit status given to the exit routine.
int RunDesktopProgram(int& argc, char** argv,
                      const std::function<int(CPelmorawApp& app)>& eventLoop);

}  // namespace pelmoraw
