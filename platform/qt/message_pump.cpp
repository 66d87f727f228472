/*
 * Limits how often events are processed, using one timer that both public functions share.
 */
#include "platform/qt/message_pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace pelmoraw::platform {

namespace {
QElapsedTimer& LastPump() {
    static QElapsedTimer timer;
    return timer;
}
}  // namespace

void PumpMessages() {
    QElapsedTimer& last = LastPump();
    if (last.isValid() && last.elapsed() < kPumpIntervalMs) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Restarted after processing, so time spent in event handlers does not count toward the
    // interval.
    last.start();
}

void ResetMessagePump() { LastPump().invalidate(); }

}  // namespace pelmoraw::platform
