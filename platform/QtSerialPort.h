#pragma once
// The program's serial port: QSerialPort behind the SerialPort interface. Raw 8N1 line, no
// software or hardware flow control, no byte translation. QSerialPort's readyRead reaches
// the data-available handler on the window thread.

#include <QObject>
#include <QStringList>

#include <memory>
#include <string>

#include "platform/SerialPort.h"

class QSerialPort;

namespace corvex {

// The line lost because the device at the other end closed it (a pseudo-terminal's far
// end, an adapter that hung up).
inline constexpr const char* DeviceClosedLineText = "the device closed the line";

// The driver's low-latency mode, asked for on every open: on (the driver passes each byte on
// as it comes), or refused (a port without the mode; the line works as before).
enum class LowLatency { NotAsked, On, Refused };

// Asks the serial driver of the open device fd for its low-latency mode (TIOCGSERIAL and
// TIOCSSERIAL with ASYNC_LOW_LATENCY). Changes nothing else of the line.
LowLatency RequestLowLatency(int fd);

class QtSerialPort final : public QObject, public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(std::string devicePath = {}, QObject* parent = nullptr);
    ~QtSerialPort() override;

    // The device opened by the next open(); a port that is open stays on its device.
    void setDevicePath(const std::string& devicePath) { m_devicePath = devicePath; }
    const std::string& devicePath() const { return m_devicePath; }

    bool open() override;
    void close() override;
    bool isOpen() const override;
    bool setBaudRate(int32_t baud) override;
    int32_t baudRate() const override { return m_baud; }
    int64_t bytesWaiting() override;
    int64_t outputRoom() override;
    int64_t read(uint8_t* data, int64_t max) override;
    bool write(const uint8_t* data, int64_t count) override;
    void flushInput() override;
    void flushOutput() override;
    bool waitForData(int64_t ms) override;
    std::string openFailure() const override { return m_openFailure; }
    // What the driver said to the low-latency mode at the last open.
    LowLatency lowLatency() const { return m_lowLatency; }

private:
    void portError(int error);

    std::unique_ptr<QSerialPort> m_port;
    std::string m_devicePath;
    int32_t m_baud = DefaultBaudRate;
    std::string m_openFailure;
    LowLatency m_lowLatency = LowLatency::NotAsked;
    // The device reported the line gone: the port counts as closed at once, and is closed
    // on the next pass of the event loop (not inside QSerialPort's own signal).
    bool m_lineLost = false;
};

// Why a serial device could not be opened, in the words the connection windows show under
// "Failed to open COM port": systemError is an errno value (ENOENT: no such device, ENOTTY:
// not a serial port, EACCES or EPERM: no permission, anything else: detail), ownerGroup the
// name of the group that owns the device (empty when unknown).
std::string SerialOpenFailureText(const std::string& device, int systemError, const std::string& ownerGroup,
                                  const std::string& detail = {});

// The reason for a failed open of device, from the device file itself: whether it exists,
// is a character device and may be read and written by this user, and the group that owns
// it. portSaysPermission: the serial port reported a permission error (a lock, a busy
// device); detail: the port's own error text for any other failure.
std::string ExplainSerialOpenFailure(const std::string& device, bool portSaysPermission, const std::string& detail);

// The serial devices the system lists (a USB adapter, a pseudo-terminal the simulator
// opened), by path.
QStringList AvailableSerialDevices();

} // namespace corvex
