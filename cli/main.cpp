// pelmoraw-cli: compares two files or folders and writes the listing.
#include <cstdio>
#include <string>

#include "cli/cli_options.h"
#include "cli/compare_command.h"

int main(int argc, char** argv) {
    pelmoraw::cli::CommandLine line;
    std::string error;
    if (!pelmoraw::cli::ParseCommandLine(argc, argv, line, error)) {
        std::fprintf(stderr, "pelmoraw-cli: %s\n", error.c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(pelmoraw::cli::UsageText().c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::fputs(pelmoraw::cli::VersionText().c_str(), stdout);
        return 0;
    }
    return pelmoraw::cli::RunCompare(line);
}
