// Saving a file so that a failure never damages what was there before: the
// bytes go to a temporary file beside the target, which is renamed over the
// target only once every byte is written and flushed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pelmoraw {

// Hands chunks of the file's bytes to write; write returns false once a write
// failed, and produce should then stop and return false.
using FileProducer = std::function<bool(const std::function<bool(std::string_view)>& write)>;

// Empty on success, else a code page 932 message naming the file and the
// cause. An existing target keeps its permissions; one that may not be
// written is refused as it would be when opened for writing.
[[nodiscard]] std::string SaveFileReplacing(const std::string& cp932Path,
                                            const FileProducer& produce);

}  // namespace pelmoraw
