#include "platform/Pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

#include "platform/SerialPort.h"

namespace corvex {

namespace {

// A pass of the pump handling events: whatever runs now runs inside a wait.
struct Pass {
    int& depth;
    explicit Pass(int& d) : depth(d) { ++depth; }
    ~Pass() { --depth; }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
};

} // namespace

Pump::Pump(Clock* clock) : m_clock(clock ? clock : &m_steady)
{
}

void Pump::setClock(Clock* clock)
{
    m_clock = clock ? clock : &m_steady;
    m_lastPumpMs = m_clock->nowMs();
}

void Pump::pump(bool withUserInput)
{
    m_lastPumpMs = m_clock->nowMs();
    if (!QCoreApplication::instance())
        return;
    const QEventLoop::ProcessEventsFlags flags =
        withUserInput && !UserInputHeld() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    const Pass pass(m_passDepth);
    QCoreApplication::processEvents(flags, static_cast<int>(SliceMs));
}

void Pump::idle(int64_t ms, bool withUserInput, SerialPort* port)
{
    if (ms <= 0)
        return;
    const bool takeEvents = QCoreApplication::instance() && withUserInput && !UserInputHeld();
    if (!takeEvents) {
        if (port)
            port->waitForData(ms);
        else
            m_clock->idleMs(ms);
        return;
    }
    if (port && (!port->isOpen() || port->bytesWaiting() > 0))
        return;
    if (m_clock == &m_steady) {
        // One pass of the event loop that may sleep: it wakes on the first thing that comes (the
        // port's data through its notifier, a key, a posted question, a timer) and handles it,
        // or on the bound at the end of ms.
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher) {
            m_clock->idleMs(ms);
            return;
        }
        QTimer bound;
        bound.setSingleShot(true);
        bound.setTimerType(Qt::PreciseTimer);
        bound.start(static_cast<int>(std::min<int64_t>(ms, 60'000)));
        const Pass pass(m_passDepth);
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        m_lastPumpMs = m_clock->nowMs();
        return;
    }
    for (int64_t left = ms; left > 0;) {
        const int64_t step = std::min(left, EventLookMs);
        const int64_t before = m_clock->nowMs();
        if (port ? port->waitForData(step) : (m_clock->idleMs(step), false))
            return;
        // A clock that did not move (or moved back) still counts a millisecond.
        left -= std::max<int64_t>(m_clock->nowMs() - before, 1);
        const Pass pass(m_passDepth);
        QCoreApplication::sendPostedEvents();
        if (port && !port->isOpen())
            return;
    }
}

void Pump::pumpIfDue(bool withUserInput)
{
    if (m_clock->nowMs() - m_lastPumpMs >= DueIntervalMs)
        pump(withUserInput);
}

bool Pump::waitUntil(const std::function<bool()>& done, int64_t timeoutMs, bool withUserInput)
{
    const int64_t deadline = m_clock->nowMs() + std::max<int64_t>(timeoutMs, 0);
    for (;;) {
        pump(withUserInput);
        if (done())
            return true;
        const int64_t left = deadline - m_clock->nowMs();
        if (left <= 0)
            return false;
        idle(std::min(left, SliceMs), withUserInput);
    }
}

void Pump::waitMs(int64_t ms, bool withUserInput)
{
    waitUntil([] { return false; }, ms, withUserInput);
}

Pump& AppPump()
{
    static Pump pump;
    return pump;
}

} // namespace corvex
