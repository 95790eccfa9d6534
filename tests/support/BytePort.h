#pragma once
// A serial port for receiver and framing tests: it records what is written and hands out
// scripted input, a batch at a time.

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/Clock.h"
#include "platform/SerialPort.h"

namespace corvex::testing {

class BytePort final : public SerialPort {
public:
    bool Opens = true;
    std::vector<uint8_t> Written;
    int32_t WriteCalls = 0;
    std::deque<uint8_t> Input;

    void Feed(const std::vector<uint8_t>& bytes) { Input.insert(Input.end(), bytes.begin(), bytes.end()); }

    bool open() override { return m_open = Opens; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool setBaudRate(int32_t baud) override { return baud > 0; }
    int32_t baudRate() const override { return DefaultBaudRate; }
    int64_t bytesWaiting() override { return m_open ? static_cast<int64_t>(Input.size()) : 0; }
    int64_t outputRoom() override { return 4096; }
    int64_t read(uint8_t* data, int64_t max) override
    {
        int64_t n = 0;
        while (m_open && n < max && !Input.empty()) {
            data[n++] = Input.front();
            Input.pop_front();
        }
        return n;
    }
    bool write(const uint8_t* data, int64_t count) override
    {
        if (!m_open)
            return false;
        Written.insert(Written.end(), data, data + count);
        ++WriteCalls;
        return true;
    }
    void flushInput() override { Input.clear(); }
    void flushOutput() override {}
    // Nothing more ever arrives: a wait lets the time pass on Time.
    bool waitForData(int64_t ms) override
    {
        if (Input.empty() && Time)
            Time->idleMs(ms);
        return !Input.empty();
    }
    Clock* Time = nullptr;

private:
    bool m_open = false;
};

} // namespace corvex::testing
