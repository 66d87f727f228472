// pelmoraw-cli: compares two files or folders and writes the listing.
#include <cstdio>
#include <exception>
#include <new>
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
    // Nothing ends the program without a word: memory that runs out stops the
    // run, which leaves its results empty, and is reported as trouble.
    try {
        return pelmoraw::cli::RunCompare(line);
    } catch (const std::bad_alloc&) {
        std::fputs("pelmoraw-cli: out of memory; the comparison was stopped\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pelmoraw-cli: %s\n", e.what());
    }
    return 2;
}
