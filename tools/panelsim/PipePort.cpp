/*
 * Serves a SerialPort from a PanelSim in the same process, timing every byte on the given Clock.
 * Writes pace each request byte one byte time after the later of now and the previous byte's end,
 * and give the sim that finish time. Reads take only reply bytes at the front of Output whose time
 * has come.
 */
#include "tools/panelsim/PipePort.h"

#include <algorithm>

namespace corvex::sim {

bool PipePort::open()
{
    m_open = !Unplugged;
    return m_open;
}

void PipePort::PullOut(const std::string& reason)
{
    if (!m_open)
        return;
    m_open = false;
    notifyLineLost(reason);
}

bool PipePort::setBaudRate(int32_t baud)
{
    if (baud <= 0)
        return false;
    m_baud = baud;
    return true;
}

int64_t PipePort::bytesWaiting()
{
    if (!m_open)
        return 0;
    const int64_t now = nowNs();
    int64_t count = 0;
    for (const TimedByte& b : m_sim.Output) {
        if (b.AtNs > now)
            break;
        ++count;
    }
    return count;
}

int64_t PipePort::outputRoom()
{
    // Bytes written but still on the line count against the buffer: with the line busy for two
    // more byte times, pending is 2 and room is 4094.
    const int64_t pending = std::max<int64_t>(0, (m_lineFreeNs - nowNs()) / m_sim.ByteNs());
    return std::max<int64_t>(0, OutputBufferSize - pending);
}

int64_t PipePort::read(uint8_t* data, int64_t max)
{
    if (!m_open)
        return 0;
    const int64_t now = nowNs();
    int64_t count = 0;
    while (count < max && !m_sim.Output.empty() && m_sim.Output.front().AtNs <= now) {
        data[count++] = m_sim.Output.front().Value;
        m_sim.Output.pop_front();
    }
    BytesReceived += count;
    return count;
}

bool PipePort::write(const uint8_t* data, int64_t count)
{
    if (!m_open)
        return false;
    for (int64_t i = 0; i < count; ++i) {
        m_lineFreeNs = std::max(m_lineFreeNs, nowNs()) + m_sim.ByteNs();
        m_sim.Receive(data[i], m_lineFreeNs);
    }
    BytesSent += count;
    return true;
}

void PipePort::flushInput()
{
    const int64_t now = nowNs();
    while (!m_sim.Output.empty() && m_sim.Output.front().AtNs <= now)
        m_sim.Output.pop_front();
}

bool PipePort::waitForData(int64_t ms)
{
    if (!m_open)
        return false;
    if (bytesWaiting() == 0 && ms > 0) {
        const int64_t now = nowNs();
        int64_t idle = ms;
        if (!m_sim.Output.empty()) {
            const int64_t untilNs = m_sim.Output.front().AtNs - now;
            // Idles only until the next reply byte is due, rounded up to whole milliseconds so the
            // wait never ends before it (2.3 ms becomes 3), and at least 1 ms.
            idle = std::min<int64_t>(ms, (untilNs + 999'999) / 1'000'000);
        }
        m_clock.idleMs(std::max<int64_t>(idle, 1));
    }
    const int64_t waiting = bytesWaiting();
    if (waiting > 0)
        notifyDataAvailable(waiting);
    return waiting > 0;
}

} // namespace corvex::sim
