// What one run is asked to compare: the options and the two paths it was
// given. Every way in (the command line's operands, the desktop's command
// line, a drop, the compare files dialog, a compare document) makes its
// request here, from the paths as the file system names them.
#pragma once

#include <memory>

#include "engine/compare_options.h"
#include "engine/pair_streams.h"
#include "platform/file_system.h"

namespace pelmoraw {

// An operand that is a stream, shared by every request made of it.
using SharedStream = std::shared_ptr<const OperandStream>;

// The two paths a run is given, as opposed to the paths a walk finds below
// them. Each is kept as the file system names it from the first byte (a
// name code page 932 cannot show still opens its own file); code page 932
// is only how it is shown. Only these are ever special files the user named
// on purpose, which a walk's own paths never are.
struct Operands {
    platform::FilePath Old;
    platform::FilePath New;
    // An operand of a command line that is a stream (standard input, a pipe
    // such as a shell's <(...), a device such as the /dev/null git names for
    // a file that is added or deleted; CommandLineOperands): read once, by
    // the first run that compares it or before (ReadStreams), its bytes are
    // compared in its place on every run. nullptr: the path is opened as any
    // path is, and a special file is refused.
    SharedStream OldStream = nullptr;
    SharedStream NewStream = nullptr;
};

struct CompareRequest {
    // OldPath and NewPath hold the operands as shown.
    CompareOptions Options;
    Operands Named;
};

// The one place a request is made: the options, with OldPath and NewPath
// set to the operands as shown.
[[nodiscard]] CompareRequest RequestFromOperands(CompareOptions options, Operands operands);

// The two operands of a command line, the user's own: each that is a
// stream is taken as one, to be read once, and one stream named on both
// sides is one stream for both, so it compares as itself. Looks the paths
// up only.
[[nodiscard]] Operands CommandLineOperands(platform::FilePath oldPath, platform::FilePath newPath);

// Reads the operands' streams now, where a run would read them later: a
// named pipe waits for its writer, as any reader of it does, so a program
// with a window reads them before the window is shown.
void ReadStreams(const Operands& operands);

}  // namespace pelmoraw
