// Operands that are streams (standard input, a pipe, a character device):
// each can be read only once, so it is read once, and its bytes serve every
// run that compares it.
#pragma once

#include <mutex>
#include <utility>

#include "platform/file_reader.h"
#include "platform/file_system.h"

namespace pelmoraw {

class OperandStream {
  public:
    explicit OperandStream(platform::FilePath path) : path_(std::move(path)) {}

    // The stream's bytes (bounded by platform::kMaxStreamInputBytes; a
    // problem is kept with them), read at the first call from any thread,
    // the same for every call after it. A named pipe's first call waits for
    // its writer.
    [[nodiscard]] const platform::FileBytes& Bytes() const {
        std::call_once(read_, [this] {
            bytes_ = platform::ReadWholeFile(path_, platform::kNoLimit,
                                             platform::SpecialFiles::ReadOnce);
        });
        return bytes_;
    }

  private:
    platform::FilePath path_;
    mutable std::once_flag read_;
    mutable platform::FileBytes bytes_;
};

// The streams among a pair's files; nullptr: that side's file is opened and
// read as any file is.
struct PairStreams {
    const OperandStream* Old = nullptr;
    const OperandStream* New = nullptr;
};

}  // namespace pelmoraw
