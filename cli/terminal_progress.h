// Progress of a command-line run: one self-overwriting status line on stderr
// when stderr is a terminal, and a line for every read error always.
#pragma once

#include <chrono>
#include <set>
#include <string>

#include "engine/progress.h"

namespace pelmoraw::cli {

class TerminalProgress final : public CompareProgress {
  public:
    // showStatus: draw the status line (stderr is a terminal). A line still
    // shown when the process is told to end (Ctrl+C, SIGTERM, SIGHUP) is
    // taken away first.
    explicit TerminalProgress(bool showStatus);
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void Close() override;
    void SetMessage(const std::string& text) override;
    void SetPercent(const std::string& text) override;
    [[nodiscard]] bool IsAborted() const override { return aborted_; }
    void ReportReadError(const std::string& cp932Path, int errorNumber) override;
    // "pelmoraw-cli: PATH: reason", once per path (unreadable paths too).
    void ReportProblem(const std::string& cp932Path, const std::string& reason) override;
    // A line on stderr that is no error (UTF-8), clear of the status line.
    void Notice(const std::string& text);

    [[nodiscard]] int ReadErrors() const { return readErrors_; }
    [[nodiscard]] size_t Problems() const { return problemPaths_.size(); }
    // Takes the status line away before other output goes to the terminal;
    // it comes back with the next progress.
    void HideStatus() { Erase(); }
    // The run stops at its next look at the abort flag.
    void Abort() { aborted_ = true; }

  private:
    void Draw();
    void Erase();

    bool showStatus_;
    bool lineShown_ = false;
    std::string message_;  // code page 932
    std::string percent_;
    std::chrono::steady_clock::time_point lastDraw_{};
    int readErrors_ = 0;
    std::set<std::string> problemPaths_;
    bool aborted_ = false;
};

}  // namespace pelmoraw::cli
