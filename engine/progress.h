// How a compare run reports progress and learns of an abort. The desktop
// binds it to its progress window, the command line to stderr, tests to a fake.
#pragma once

#include <string>

#include "platform/codepage932.h"
#include "platform/file_reader.h"

namespace pelmoraw {

class CompareProgress {
  public:
    virtual ~CompareProgress() = default;
    // The window exists from Open to Close of one run.
    virtual void Open() {}
    virtual void Close() {}
    // Texts are code page 932.
    virtual void SetMessage(const std::string& text) = 0;
    virtual void SetPercent(const std::string& text) = 0;
    [[nodiscard]] virtual bool IsAborted() const = 0;
    // Called once per matching step so a user interface can stay alive.
    virtual void PumpMessages() {}
    // A file stopped being readable in the middle; its lines so far are kept.
    virtual void ReportReadError(const std::string& /*cp932Path*/, int /*errorNumber*/) {}
    // A path the run could not use, with the reason as a text (code page
    // 932).
    virtual void ReportProblem(const std::string& /*cp932Path*/, const std::string& /*reason*/) {}
    // A path the run could not read: a file of a pair, for a reason other
    // than being missing (a folder, FIFO or device, no access, a symbolic
    // link loop, a read error before its encoding could be told), which the
    // pair shows as a missing file; or a folder of a walk that could not be
    // listed or resolved, left out with a row that says so. Told as a
    // problem of that path unless a progress wants the reason as a value.
    virtual void ReportUnreadable(const std::string& cp932Path, platform::ReadProblem problem,
                                  int errorNumber) {
        ReportProblem(cp932Path, cp932::FromUtf8(platform::ProblemText(problem, errorNumber)));
    }
};

// Progress that nobody watches and that never aborts.
class SilentProgress final : public CompareProgress {
  public:
    void SetMessage(const std::string&) override {}
    void SetPercent(const std::string&) override {}
    bool IsAborted() const override { return false; }
};

}  // namespace pelmoraw
