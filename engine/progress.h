// How a compare run reports progress and learns of an abort. The desktop
// binds it to its progress window, the command line to stderr, tests to a fake.
#pragma once

#include <string>

#include "platform/codepage932.h"
#include "platform/file_reader.h"
#include "platform/read_problem.h"

namespace pelmoraw {

class CompareProgress {
  public:
    virtual ~CompareProgress() = default;
    // The window exists from Open to Close of one run.
    virtual void Open() {}
    virtual void Close() {}
    [[nodiscard]] virtual bool IsAborted() const = 0;
    // Called once per matching step so a user interface can stay alive.
    virtual void PumpMessages() {}

    // What the run tells as it goes, one call per row of the table. A call
    // a progress need not take ignores its arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define PELMORAW_PROGRESS_CALL(name, parameters, arguments, otherwise) \
    virtual void name parameters otherwise
#include "engine/progress_calls.inc"
#undef PELMORAW_PROGRESS_CALL
#pragma GCC diagnostic pop

  protected:
    // The reason of an unreadable path as a text (code page 932).
    [[nodiscard]] static std::string UnreadableReason(platform::ReadProblem problem,
                                                      int errorNumber) {
        return cp932::FromUtf8(platform::ProblemText(problem, errorNumber));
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
