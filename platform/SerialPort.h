#pragma once
// A serial port as the panel link sees it: one raw line, 8 data bits, no parity, 1 stop
// bit, no flow control of any kind and no translation of bytes. Plain C++ without Qt, so
// the core link and the panel simulator's in-process port use it; the program's ports are
// QtSerialPort (over QSerialPort).
//
// No implementation keeps a log of the bytes: payloads carry panel access codes.

#include <cstdint>
#include <functional>
#include <string>

namespace corvex {

class SerialPort {
public:
    static constexpr int32_t DefaultBaudRate = 19200;

    virtual ~SerialPort() = default;

    // False when the device cannot be opened; nothing else happens then.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool setBaudRate(int32_t baud) = 0;
    virtual int32_t baudRate() const = 0;

    // Bytes received and not yet read.
    virtual int64_t bytesWaiting() = 0;
    // Free room in the output buffer.
    virtual int64_t outputRoom() = 0;
    // Reads up to max bytes; answers how many were read (0 when none or closed).
    virtual int64_t read(uint8_t* data, int64_t max) = 0;
    // Queues count bytes for sending; false when the port is closed or refuses them.
    virtual bool write(const uint8_t* data, int64_t count) = 0;
    virtual void flushInput() = 0;
    virtual void flushOutput() = 0;

    // Blocks until input is waiting or ms have passed on the port's clock; answers whether
    // input is waiting. A reply wait calls it between passes so it wakes when bytes arrive.
    virtual bool waitForData(int64_t ms) = 0;

    // Called on the window thread with the number of waiting bytes when new bytes arrived.
    void setDataAvailable(std::function<void(int64_t)> handler) { m_dataAvailable = std::move(handler); }

    // Why the last open() failed, naming the device ("" when it did not fail or no reason is
    // known): the missing device, a file that is not a serial port, the permission and how to
    // get it.
    virtual std::string openFailure() const { return {}; }

    // Called on the window thread when the port itself reports the line gone (a USB adapter
    // pulled out, the device removed): the port is closed from then on, and reason names the
    // device and what the system said.
    void setLineLost(std::function<void(const std::string&)> handler) { m_lineLost = std::move(handler); }

protected:
    void notifyDataAvailable(int64_t count)
    {
        if (m_dataAvailable)
            m_dataAvailable(count);
    }
    void notifyLineLost(const std::string& reason)
    {
        if (m_lineLost)
            m_lineLost(reason);
    }

private:
    std::function<void(int64_t)> m_dataAvailable;
    std::function<void(const std::string&)> m_lineLost;
};

} // namespace corvex
