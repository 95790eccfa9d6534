#pragma once
// Pieces the benchmarks share: a port that counts what crosses the line, a flash image, and
// the time since a start.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "comms/FlashImage.h"
#include "platform/SerialPort.h"

namespace corvex::bench {

// The test command runs every benchmark once at its smallest size, to show that it still
// measures (CORVEX_BENCH_SMALLEST set in the environment): a site of N panels is then one of
// N / 16 (16, 32 and 64 panels become 1, 2 and 4), and its entries shrink with it. Figures
// are measured without it.
inline bool Smallest()
{
    static const bool smallest = std::getenv("CORVEX_BENCH_SMALLEST") != nullptr;
    return smallest;
}
inline int32_t SitePanels(int32_t panels) { return Smallest() ? std::max<int32_t>(1, panels / 16) : panels; }
inline int32_t SiteEntries(int32_t entries) { return Smallest() ? std::max<int32_t>(1, entries / 16) : entries; }
// The simulated panels' pace at that size: sixteen times the line's, so that a transfer paced on
// the real clock takes seconds; the program's port keeps the line's own rate.
inline int32_t PacedBaud(int32_t baud) { return Smallest() ? 16 * baud : baud; }

// Hands everything on to another port; a benchmark's port overrides what it watches.
class ForwardingPort : public SerialPort {
public:
    explicit ForwardingPort(SerialPort& inner) : m_inner(inner)
    {
        m_inner.setDataAvailable([this](int64_t n) { notifyDataAvailable(n); });
    }
    bool open() override { return m_inner.open(); }
    void close() override { m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    bool setBaudRate(int32_t baud) override { return m_inner.setBaudRate(baud); }
    int32_t baudRate() const override { return m_inner.baudRate(); }
    int64_t bytesWaiting() override { return m_inner.bytesWaiting(); }
    int64_t outputRoom() override { return m_inner.outputRoom(); }
    int64_t read(uint8_t* data, int64_t max) override { return m_inner.read(data, max); }
    bool write(const uint8_t* data, int64_t count) override { return m_inner.write(data, count); }
    void flushInput() override { m_inner.flushInput(); }
    void flushOutput() override { m_inner.flushOutput(); }
    bool waitForData(int64_t ms) override { return m_inner.waitForData(ms); }

protected:
    SerialPort& m_inner;
};

// Counts the bytes that cross the line, each way.
class CountingPort final : public ForwardingPort {
public:
    explicit CountingPort(SerialPort& inner) : ForwardingPort(inner) {}
    int64_t read(uint8_t* data, int64_t max) override
    {
        const int64_t n = m_inner.read(data, max);
        Received += n;
        return n;
    }
    bool write(const uint8_t* data, int64_t count) override
    {
        Sent += count;
        return m_inner.write(data, count);
    }

    int64_t Bytes() const { return Sent + Received; }
    int64_t Sent = 0;
    int64_t Received = 0;
};

// A firmware image of the smaller size whose first half carries varied bytes (escapes among
// them) and whose second half is erased, as a real image is.
inline std::vector<uint8_t> HalfErasedFlashImage()
{
    std::vector<uint8_t> image(static_cast<std::size_t>(FlashSmallImageBytes), 0xFF);
    for (std::size_t i = 0; i < image.size() / 2; ++i)
        image[i] = static_cast<uint8_t>(i * 31 + i / 256);
    return image;
}

inline double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace corvex::bench
