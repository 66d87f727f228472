// What one run is asked to compare: the options and the two paths it was
// given. Every way in (the command line's operands, the desktop's command
// line, a drop, the compare files dialog, a compare document) makes its
// request here, from the paths as the file system names them.
#pragma once

#include "engine/compare_options.h"
#include "platform/file_system.h"

namespace pelmoraw {

// The two paths a run is given, as opposed to the paths a walk finds below
// them. Each is kept as the file system names it from the first byte (a
// name code page 932 cannot show still opens its own file); code page 932
// is only how it is shown. Only these are ever special files the user named
// on purpose, which a walk's own paths never are.
struct Operands {
    platform::FilePath Old;
    platform::FilePath New;
};

struct CompareRequest {
    // OldPath and NewPath hold the operands as shown.
    CompareOptions Options;
    Operands Named;
};

// The one place a request is made: the options, with OldPath and NewPath
// set to the operands as shown.
[[nodiscard]] CompareRequest RequestFromOperands(CompareOptions options, Operands operands);

}  // namespace pelmoraw
