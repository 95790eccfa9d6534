#include "platform/QtSerialPort.h"

#include <QFile>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace corvex {

namespace {

// The output buffer QSerialPort is given room in before a write is held back.
constexpr int64_t OutputBufferSize = 4096;

} // namespace

QtSerialPort::QtSerialPort(std::string devicePath, QObject* parent)
    : QObject(parent), m_port(std::make_unique<QSerialPort>()), m_devicePath(std::move(devicePath))
{
    connect(m_port.get(), &QSerialPort::readyRead, this, [this] { notifyDataAvailable(m_port->bytesAvailable()); });
    connect(m_port.get(), &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) { portError(static_cast<int>(error)); });
}

namespace {

// A device the system hung up (a USB adapter pulled out, the far end of a pseudo-terminal
// closed) reads as end of file, which QSerialPort reports as a read error; its terminal
// settings can no longer be read either.
bool deviceHungUp(qintptr handle)
{
    termios settings{};
    return handle >= 0 && ::tcgetattr(static_cast<int>(handle), &settings) != 0 && errno == EIO;
}

} // namespace

LowLatency RequestLowLatency(int fd)
{
    // A USB serial adapter holds a short reply in its chip for up to 16 ms before it hands it
    // on, unless its driver is told to pass bytes at once; a read-back is some 21,500 short
    // exchanges. Ports that have no such mode (a built-in UART, a pseudo-terminal) refuse.
    serial_struct serial{};
    if (fd < 0 || ::ioctl(fd, TIOCGSERIAL, &serial) != 0)
        return LowLatency::Refused;
    if (serial.flags & ASYNC_LOW_LATENCY)
        return LowLatency::On;
    serial.flags |= ASYNC_LOW_LATENCY;
    if (::ioctl(fd, TIOCSSERIAL, &serial) != 0)
        return LowLatency::Refused;
    return LowLatency::On;
}

void QtSerialPort::portError(int error)
{
    if (m_lineLost || !m_port->isOpen())
        return;
    const bool gone = error == QSerialPort::ResourceError ||
                      ((error == QSerialPort::ReadError || error == QSerialPort::WriteError) &&
                       deviceHungUp(m_port->handle()));
    if (!gone)
        return;
    m_lineLost = true;
    // A read that meets the end of the device's input (the far end closed it) carries no
    // error of its own, and QSerialPort then reports whatever the last system call left,
    // typically "Resource temporarily unavailable": the plain fact is said instead.
    const std::string detail = m_port->errorString().toStdString();
    const bool closedByDevice = error != QSerialPort::ResourceError || detail == std::strerror(EAGAIN) ||
                                deviceHungUp(m_port->handle());
    const std::string what = closedByDevice ? std::string(DeviceClosedLineText) : detail;
    const std::string reason = m_devicePath + ": " + what;
    // QSerialPort is still inside its own read or write here: it is closed once that unwound.
    QTimer::singleShot(0, this, [this] {
        if (m_lineLost && m_port->isOpen())
            m_port->close();
    });
    notifyLineLost(reason);
}

QtSerialPort::~QtSerialPort()
{
    close();
}

bool QtSerialPort::open()
{
    if (m_lineLost) {
        // A device that went away is opened afresh (the adapter may be back).
        if (m_port->isOpen())
            m_port->close();
        m_lineLost = false;
    }
    if (m_port->isOpen())
        return true;
    m_openFailure.clear();
    if (m_devicePath.empty())
        return false;
    m_port->setPortName(QFile::decodeName(QByteArray::fromStdString(m_devicePath)));
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_openFailure = ExplainSerialOpenFailure(m_devicePath, m_port->error() == QSerialPort::PermissionError,
                                                 m_port->errorString().toStdString());
        return false;
    }
    const bool lineSet = m_port->setBaudRate(m_baud) && m_port->setDataBits(QSerialPort::Data8) &&
                         m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop) &&
                         m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!lineSet) {
        m_openFailure = SerialOpenFailureText(m_devicePath, ENOTTY, {}, m_port->errorString().toStdString());
        m_port->close();
        return false;
    }
    m_lowLatency = RequestLowLatency(static_cast<int>(m_port->handle()));
    return true;
}

void QtSerialPort::close()
{
    m_lineLost = false;
    if (m_port->isOpen())
        m_port->close();
}

bool QtSerialPort::isOpen() const
{
    return m_port->isOpen() && !m_lineLost;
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
    return isOpen() ? m_port->bytesAvailable() : 0;
}

int64_t QtSerialPort::outputRoom()
{
    return isOpen() ? std::max<int64_t>(0, OutputBufferSize - m_port->bytesToWrite()) : 0;
}

int64_t QtSerialPort::read(uint8_t* data, int64_t max)
{
    if (!isOpen() || max <= 0)
        return 0;
    const qint64 count = m_port->read(reinterpret_cast<char*>(data), max);
    return count > 0 ? count : 0;
}

bool QtSerialPort::write(const uint8_t* data, int64_t count)
{
    if (!isOpen())
        return false;
    const char* bytes = reinterpret_cast<const char*>(data);
    // With nothing queued before them the bytes go to the device in one system call. Through
    // QSerialPort a write also arms its write notifier, and the next pass of the event loop
    // (a reply wait's first, while the request is on its way) spends a wake-up and a few
    // system calls disarming it: some 30 us of every exchange, measured on a paced line.
    const bool queued = m_port->bytesToWrite() > 0;
    if (!queued) {
        ssize_t n = -1;
        do {
            n = ::write(static_cast<int>(m_port->handle()), bytes, static_cast<std::size_t>(count));
        } while (n < 0 && errno == EINTR);
        if (n == count)
            return true;
        if (n > 0 || errno == EAGAIN) {
            // The device is full: the rest waits in QSerialPort, whose write notifier sends it
            // once there is room. A flush now would meet the full device and report that as
            // the line's loss.
            const int64_t taken = std::max<int64_t>(n, 0);
            return m_port->write(bytes + taken, count - taken) == count - taken;
        }
        // Any other failure QSerialPort meets again below, and reports (a hung-up device).
    }
    if (m_port->write(bytes, count) != count)
        return false;
    // Hand the bytes to the device now rather than on the next event-loop pass; behind bytes
    // still queued they go when the notifier finds room, as those do.
    if (!queued)
        m_port->flush();
    return true;
}

void QtSerialPort::flushInput()
{
    if (isOpen()) {
        m_port->clear(QSerialPort::Input);
        m_port->readAll();
    }
}

void QtSerialPort::flushOutput()
{
    if (isOpen())
        m_port->clear(QSerialPort::Output);
}

bool QtSerialPort::waitForData(int64_t ms)
{
    if (!isOpen())
        return false;
    if (m_port->bytesAvailable() > 0)
        return true;
    // Wakes as soon as bytes arrive; readyRead (or the line's loss) is emitted from inside.
    m_port->waitForReadyRead(static_cast<int>(std::max<int64_t>(ms, 0)));
    return isOpen() && m_port->bytesAvailable() > 0;
}

std::string SerialOpenFailureText(const std::string& device, int systemError, const std::string& ownerGroup,
                                  const std::string& detail)
{
    switch (systemError) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return "The device " + device + " does not exist: check that the adapter is plugged in, or choose "
               "another COM port.";
    case ENOTTY:
        return device + " is not a serial port" + (detail.empty() ? std::string(".") : " (" + detail + ").");
    case EACCES:
    case EPERM: {
        const std::string group = ownerGroup.empty() ? std::string("the group that owns it") : "\"" + ownerGroup + "\"";
        std::string text = "You have no permission to use " + device + ". To get access, your user must be a member of " +
                           group;
        if (!ownerGroup.empty())
            text += " (for example: sudo usermod -a -G " + ownerGroup + " $USER)";
        return text + "; then log out and log in again.";
    }
    default:
        return "The device " + device + " could not be opened" + (detail.empty() ? std::string(".") : ": " + detail + ".");
    }
}

std::string ExplainSerialOpenFailure(const std::string& device, bool portSaysPermission, const std::string& detail)
{
    struct stat info {};
    if (::stat(device.c_str(), &info) != 0) {
        const int error = errno;
        return SerialOpenFailureText(device, error == ENOTDIR ? ENOENT : error, {}, std::strerror(error));
    }
    if (!S_ISCHR(info.st_mode))
        return SerialOpenFailureText(device, ENOTTY, {});
    std::string ownerGroup;
    if (const group* owner = ::getgrgid(info.st_gid))
        ownerGroup = owner->gr_name;
    if (::access(device.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM))
        return SerialOpenFailureText(device, EACCES, ownerGroup);
    if (portSaysPermission)
        return "The device " + device + " is in use by another program, or locked by one" +
               (detail.empty() ? std::string(".") : " (" + detail + ").");
    return SerialOpenFailureText(device, 0, ownerGroup, detail);
}

QStringList AvailableSerialDevices()
{
    QStringList paths;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        paths << info.systemLocation();
    paths.sort();
    return paths;
}

} // namespace corvex
