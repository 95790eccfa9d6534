#pragma once
// A serial port whose other end is the simulator, in the same process. Bytes take their
// line time both ways on the given clock: with a VirtualClock a ten-minute time-out costs
// milliseconds, and a reply is ready exactly when its last byte would have arrived.

#include <cstdint>
#include <string>

#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tools/panelsim/PanelSim.h"

namespace corvex::sim {

class PipePort final : public SerialPort {
public:
    static constexpr int64_t OutputBufferSize = 4096;

    PipePort(PanelSim& sim, Clock& clock) : m_sim(sim), m_clock(clock) {}

    // A pipe that refuses to open stands for a device that is not there.
    bool Unplugged = false;
    // The adapter pulled out while open: the port closes and reports the line gone, as the
    // program's port does when the system reports the device removed.
    void PullOut(const std::string& reason);

    bool open() override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool setBaudRate(int32_t baud) override;
    int32_t baudRate() const override { return m_baud; }
    int64_t bytesWaiting() override;
    int64_t outputRoom() override;
    int64_t read(uint8_t* data, int64_t max) override;
    bool write(const uint8_t* data, int64_t count) override;
    void flushInput() override;
    void flushOutput() override {}
    bool waitForData(int64_t ms) override;

    // Bytes written through this port, both ways (the wire's load).
    int64_t BytesSent = 0;
    int64_t BytesReceived = 0;

private:
    int64_t nowNs() const { return m_clock.nowMs() * 1'000'000; }

    PanelSim& m_sim;
    Clock& m_clock;
    bool m_open = false;
    int32_t m_baud = DefaultBaudRate;
    int64_t m_lineFreeNs = 0;
};

} // namespace corvex::sim
