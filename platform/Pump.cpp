#include "platform/Pump.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>

namespace corvex {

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
    struct Pass {
        int& depth;
        explicit Pass(int& d) : depth(d) { ++depth; }
        ~Pass() { --depth; }
    } pass(m_passDepth);
    QCoreApplication::processEvents(flags, static_cast<int>(SliceMs));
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
        m_clock->idleMs(std::min(left, SliceMs));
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
