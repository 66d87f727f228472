// Runs the built pelmoraw-cli through the shell, as a user would.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace pelmoraw::testing {

struct CliResult {
    int exit = -1;
    std::string out;
    std::string err;
};

// One word for sh, whatever it holds.
inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the program in folder cwd (the current one when empty) with stdin
// from /dev/null and stdout and stderr to files in scratch, never a
// terminal. With stdoutPath, stdout goes there instead and out stays empty.
// With program, that runs in place of pelmoraw-cli (a wrapper such as a
// watchdog that is given the program among its arguments).
inline CliResult RunCli(const std::filesystem::path& scratch, const std::vector<std::string>& args,
                        const std::filesystem::path& cwd = {}, const std::string& stdoutPath = "",
                        const std::string& program = PELMORAW_BIN_DIR "/pelmoraw-cli") {
    std::string cmd;
    if (!cwd.empty()) cmd = "cd " + ShellQuote(cwd.string()) + " && ";
    cmd += ShellQuote(program);
    for (const auto& a : args) cmd += " " + ShellQuote(a);
    const std::filesystem::path out = scratch / "stdout", err = scratch / "stderr";
    cmd += " >" + ShellQuote(stdoutPath.empty() ? out.string() : stdoutPath) + " 2>" +
           ShellQuote(err.string()) + " </dev/null";
    int status = std::system(cmd.c_str());
    CliResult r;
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = stdoutPath.empty() ? ReadFile(out) : "";
    r.err = ReadFile(err);
    // A sanitizer build reports through stderr with an exit status that may look expected.
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    return r;
}

}  // namespace pelmoraw::testing
