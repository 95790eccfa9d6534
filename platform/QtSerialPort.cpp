#include "platform/QtSerialPort.h"

#include <QFile>
#include <QSerialPort>
#include <QSerialPortInfo>

#include "platform/SettingsStore.h"

namespace corvex {

namespace {

// The output buffer QSerialPort is given room in before a write is held back.
constexpr int64_t OutputBufferSize = 4096;

} // namespace

QtSerialPort::QtSerialPort(std::string devicePath, QObject* parent)
    : QObject(parent), m_port(std::make_unique<QSerialPort>()), m_devicePath(std::move(devicePath))
{
    connect(m_port.get(), &QSerialPort::readyRead, this, [this] { notifyDataAvailable(m_port->bytesAvailable()); });
}

QtSerialPort::~QtSerialPort()
{
    close();
}

bool QtSerialPort::open()
{
    if (m_port->isOpen())
        return true;
    if (m_devicePath.empty())
        return false;
    m_port->setPortName(QFile::decodeName(QByteArray::fromStdString(m_devicePath)));
    if (!m_port->open(QIODevice::ReadWrite))
        return false;
    const bool lineSet = m_port->setBaudRate(m_baud) && m_port->setDataBits(QSerialPort::Data8) &&
                         m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop) &&
                         m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!lineSet) {
        m_port->close();
        return false;
    }
    return true;
}

void QtSerialPort::close()
{
    if (m_port->isOpen())
        m_port->close();
}

bool QtSerialPort::isOpen() const
{
    return m_port->isOpen();
}

bool QtSerialPort::setBaudRate(int32_t baud)
{
    if (baud <= 0)
        return false;
    m_baud = baud;
    return !m_port->isOpen() || m_port->setBaudRate(baud);
}

int64_t QtSerialPort::bytesWaiting()
{
    return m_port->isOpen() ? m_port->bytesAvailable() : 0;
}

int64_t QtSerialPort::outputRoom()
{
    return m_port->isOpen() ? std::max<int64_t>(0, OutputBufferSize - m_port->bytesToWrite()) : 0;
}

int64_t QtSerialPort::read(uint8_t* data, int64_t max)
{
    if (!m_port->isOpen() || max <= 0)
        return 0;
    const qint64 count = m_port->read(reinterpret_cast<char*>(data), max);
    return count > 0 ? count : 0;
}

bool QtSerialPort::write(const uint8_t* data, int64_t count)
{
    if (!m_port->isOpen())
        return false;
    if (m_port->write(reinterpret_cast<const char*>(data), count) != count)
        return false;
    // Hand the bytes to the device now rather than on the next event-loop pass.
    m_port->flush();
    return true;
}

void QtSerialPort::flushInput()
{
    if (m_port->isOpen()) {
        m_port->clear(QSerialPort::Input);
        m_port->readAll();
    }
}

void QtSerialPort::flushOutput()
{
    if (m_port->isOpen())
        m_port->clear(QSerialPort::Output);
}

bool QtSerialPort::waitForData(int64_t ms)
{
    if (!m_port->isOpen())
        return false;
    if (m_port->bytesAvailable() > 0)
        return true;
    // Wakes as soon as bytes arrive; readyRead is emitted from inside.
    m_port->waitForReadyRead(static_cast<int>(std::max<int64_t>(ms, 0)));
    return m_port->bytesAvailable() > 0;
}

QStringList AvailableSerialDevices()
{
    QStringList paths;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        paths << info.systemLocation();
    paths.sort();
    return paths;
}

std::string ComPortDevice(const ProgramSettings& settings, int32_t comIndex)
{
    return settings.ComDevice(comIndex);
}

} // namespace corvex
