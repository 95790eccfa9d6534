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

struct ProgramSettings;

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

private:
    std::unique_ptr<QSerialPort> m_port;
    std::string m_devicePath;
    int32_t m_baud = DefaultBaudRate;
};

// The serial devices the system lists (a USB adapter, a pseudo-terminal the simulator
// opened), by path.
QStringList AvailableSerialDevices();

// The device that COM index 0..7 stands for in the settings; empty for another index.
std::string ComPortDevice(const ProgramSettings& settings, int32_t comIndex);

} // namespace corvex
