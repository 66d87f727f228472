/*
 * Wraps stream operands in shared objects that travel inside the request, so copies of a request
 * reuse the same bytes, whether read early or by a run.
 */
#include "engine/compare_request.h"

#include <utility>

namespace pelmoraw {

CompareRequest RequestFromOperands(CompareOptions options, Operands operands) {
    // Both shown paths are copied before operands is moved from below.
    options.OldPath = operands.Old.shown;
    options.NewPath = operands.New.shown;
    return CompareRequest{std::move(options), std::move(operands)};
}

Operands CommandLineOperands(platform::FilePath oldPath, platform::FilePath newPath) {
    Operands operands{std::move(oldPath), std::move(newPath)};
    platform::FileIdentity oldStream, newStream;
    const bool oldIsStream = platform::IsStreamOperand(operands.Old, &oldStream);
    const bool newIsStream = platform::IsStreamOperand(operands.New, &newStream);
    if (oldIsStream) operands.OldStream = std::make_shared<const OperandStream>(operands.Old);
    if (newIsStream) {
        // Sharing matters because a pipe's bytes can be consumed only once: a second reader would
        // find them gone.
        operands.NewStream = oldIsStream && newStream == oldStream
                                 ? operands.OldStream
                                 : std::make_shared<const OperandStream>(operands.New);
    }
    return operands;
}

void ReadStreams(const Operands& operands) {
    // A stream shared by both sides comes up twice here; ordinary paths are null and skipped.
    for (const SharedStream& stream : {operands.OldStream, operands.NewStream})
        if (stream) (void)stream->Bytes();
}

}  // namespace pelmoraw
