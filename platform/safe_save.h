// Saving a file so that a failure never damages what was there before: the
// bytes go to a temporary file beside the target, which is renamed over the
// target only once every byte is written and flushed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/read_problem.h"

namespace pelmoraw::platform {

// Hands chunks of the file's bytes to write; write returns false once a write
// failed, and produce should then stop and return false.
using FileProducer = std::function<bool(const std::function<bool(std::string_view)>& write)>;

// Saves to nativePath (a file system name). Empty on success, else a code
// page 932 message "NAME: reason" with the reason in language, and the target
// is as it was.
//
// - A new name or a regular file is written through a temporary file and a
//   rename; an existing file keeps its mode, owner and group, or the save is
//   refused. Through a symbolic link the file it names is replaced, or made
//   when it does not exist yet; a link of another user in a shared sticky
//   folder (such as /tmp) is not followed.
// - A file with other hard links is refused: replaced, its other names would
//   keep the old bytes; written in place, a failed save would damage them.
// - A standard stream named as /dev/stdout, /dev/stderr, /dev/fd/N or
//   /proc/self/fd/N is written straight to that descriptor, and a named pipe
//   straight into the pipe (refused at once when nobody reads it).
// - Any other special file (a device, a socket) and a folder are refused.
// - A target that is the same file as one of nativeInputs (the files a run
//   read) is refused, also through another name or a hard link.
// - The temporary file never outlives the save for long (see SaveTemporary).
[[nodiscard]] std::string SaveFile(const std::string& nativePath, const FileProducer& produce,
                                   const std::vector<std::string>& nativeInputs = {},
                                   Language language = Language::English);

// SaveFile's refusal when nativePath is the same file as one of
// nativeInputs (also through another name or a hard link); empty when it is
// none of them. For a save that learns the inputs only as it goes.
[[nodiscard]] std::string RefusalAsInput(const std::string& nativePath,
                                         const std::vector<std::string>& nativeInputs,
                                         Language language = Language::English);

// True when SaveFile writes nativePath straight through (a standard stream
// or a named pipe) instead of into a file of its own: what is written there
// can meet other output of the process.
[[nodiscard]] bool WritesStraightThrough(const std::string& nativePath);

}  // namespace pelmoraw::platform
