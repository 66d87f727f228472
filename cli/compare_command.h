// One command-line run: the compare as the desktop's start-compare command
// does it, then the listing on stdout.
#pragma once

#include "cli/cli_options.h"

namespace pelmoraw::cli {

// Exit status: 0 no difference, 1 differences, 2 trouble (message on stderr).
int RunCompare(const CommandLine& line);

}  // namespace pelmoraw::cli
