// The temporary file a save writes before it takes the target's place, made
// so that no ending of the process leaves it behind for long: where the file
// system has them it is an unnamed file, named only for the moment of the
// rename; a named one is removed on SIGINT, SIGTERM and SIGHUP; and what a
// killed process left (".pelmoraw-PID-N.tmp") goes with the next save into
// the same folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ending_signals.h"

namespace pelmoraw::platform {

enum class TemporaryForm : uint8_t {
    UnnamedWherePossible,
    Named,  // as on a file system without unnamed files
};

class SaveTemporary {
  public:
    explicit SaveTemporary(TemporaryForm form = TemporaryForm::UnnamedWherePossible)
        : form_(form) {}
    // Whatever is left of a save that did not finish goes.
    ~SaveTemporary();
    SaveTemporary(const SaveTemporary&) = delete;
    SaveTemporary& operator=(const SaveTemporary&) = delete;

    // Creates the file in folder (first removing the stale ones there);
    // false with errno set.
    bool Create(const std::string& folder);
    [[nodiscard]] int Descriptor() const { return fd_; }
    // Closes the file and renames it over target (in the same folder): 0, or
    // the errno of the step that failed, with target as it was.
    int ReplaceTarget(const std::string& target);

  private:
    bool CreateNamed();
    int GiveName();
    void SetName(std::string name);

    TemporaryForm form_;
    std::string folder_;
    std::string name_;  // empty while unnamed
    std::optional<RemovedOnEndingSignal> removal_;
    int fd_ = -1;
    bool unnamed_ = false;
};

// True for the name of a save's temporary file (".pelmoraw-PID-N.tmp"), with
// the process id it carries.
[[nodiscard]] bool IsTemporaryName(std::string_view name, long& pid);

// Removes from folder the temporary files of saves whose process is gone:
// its id names no process here and nobody holds the file's lock (which a
// writer holds for as long as it lives, also on another machine sharing the
// folder).
void RemoveStaleTemporaries(const std::string& folder);

}  // namespace pelmoraw::platform
