#include "cli/terminal_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <utility>

#include "platform/codepage932.h"
#include "platform/ending_signals.h"
#include "platform/read_problem.h"

namespace pelmoraw::cli {

namespace {

// About ten redraws a second: the matcher reports every step, and a terminal
// that redraws for each one slows the run down.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

int TerminalColumns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

// Code page 932 bytes are display columns (double-byte characters are two
// wide, half-width ones one), so cutting bytes keeps the line on one row.
std::string CutToColumns(const std::string& text, size_t columns) {
    size_t end = 0;
    while (end < text.size()) {
        size_t w = static_cast<size_t>(cp932::CharWidthAt(text, end));
        if (end + w > columns) break;
        end += w;
    }
    return text.substr(0, end);
}

// Whether a status line stands on the terminal, for the signal hook.
std::atomic<bool> g_statusShown{false};

// Async-signal-safe: one write of the bytes Erase writes.
void EraseStatusOnSignal() {
    static constexpr char kErase[] = "\r\x1b[K";
    if (g_statusShown.load()) (void)!::write(STDERR_FILENO, kErase, sizeof kErase - 1);
}

}  // namespace

TerminalProgress::TerminalProgress(bool showStatus) : showStatus_(showStatus) {
    if (!showStatus_) return;
    platform::SetEndingSignalHook(EraseStatusOnSignal);
    platform::CleanUpOnEndingSignals();
}

TerminalProgress::~TerminalProgress() {
    Erase();
    if (showStatus_) platform::SetEndingSignalHook(nullptr);
}

void TerminalProgress::SetMessage(const std::string& text) {
    message_ = text;
    percent_ = "0%";
    Draw();
}

void TerminalProgress::SetPercent(const std::string& text) {
    percent_ = text;
    Draw();
}

void TerminalProgress::Close() { Erase(); }

void TerminalProgress::ReportReadError(const std::string& cp932Path, int errorNumber) {
    ++readErrors_;
    Erase();
    std::fprintf(stderr, "pelmoraw-cli: read error in %s: %s (the lines before it are compared)\n",
                 cp932::ToUtf8(cp932Path).c_str(),
                 errorNumber ? platform::ErrorText(errorNumber).c_str() : "read failed");
}

void TerminalProgress::ReportProblem(const std::string& cp932Path, const std::string& reason) {
    if (!problemPaths_.insert(cp932Path).second) return;
    Erase();
    std::fprintf(stderr, "pelmoraw-cli: %s: %s\n", cp932::ToUtf8(cp932Path).c_str(),
                 cp932::ToUtf8(reason).c_str());
}

void TerminalProgress::Notice(const std::string& text) {
    Erase();
    std::fprintf(stderr, "pelmoraw-cli: %s\n", text.c_str());
}

void TerminalProgress::Draw() {
    if (!showStatus_) return;
    const auto now = std::chrono::steady_clock::now();
    if (lineShown_ && now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    // The percentage first, so a long message cut at the edge still shows it;
    // one column stays free so the cursor never wraps.
    const size_t columns = static_cast<size_t>(TerminalColumns() - 1);
    std::string line = "\r" + cp932::ToUtf8(CutToColumns(percent_ + " " + message_, columns));
    line += "\x1b[K";
    // Marked before the write: a signal that comes just after it must still
    // find the line to wipe (wiping a line not yet written harms nothing).
    g_statusShown.store(true);
    std::fwrite(line.data(), 1, line.size(), stderr);
    lineShown_ = true;
}

void TerminalProgress::Erase() {
    if (!lineShown_) return;
    std::fputs("\r\x1b[K", stderr);
    lineShown_ = false;
    g_statusShown.store(false);
}

}  // namespace pelmoraw::cli
