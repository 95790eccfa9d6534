// The program's serial port on real device files: why an open failed, and the line reported
// gone when the other end of the device goes away.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>
#include <string>

#include "platform/QtSerialPort.h"
#include "support/PanelSimSite.h"
#include "support/TempDir.h"
#include "tools/panelsim/PtyTransport.h"

namespace corvex {
namespace {

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

struct FailureCase {
    const char* name;
    int error;
    const char* group;
    const char* detail;
    std::vector<std::string> says;
};

class SerialOpenFailureText_ : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SerialOpenFailureText_, NamesTheDeviceAndTheReason)
{
    const FailureCase& c = GetParam();
    const std::string text = SerialOpenFailureText("/dev/ttyUSB0", c.error, c.group, c.detail);
    EXPECT_TRUE(has(text, "/dev/ttyUSB0")) << text;
    for (const std::string& part : c.says)
        EXPECT_TRUE(has(text, part)) << text << "\nmissing: " << part;
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, SerialOpenFailureText_,
    ::testing::Values(
        FailureCase{"Missing", ENOENT, "", "", {"does not exist", "plugged in"}},
        FailureCase{"NotASerialPort", ENOTTY, "", "", {"is not a serial port"}},
        // The most common first-day problem: the user is not in the group that owns the port.
        FailureCase{"Permission", EACCES, "dialout", "",
                    {"no permission", "member of \"dialout\"", "usermod -a -G dialout", "log out and log in again"}},
        FailureCase{"PermissionGroupUnknown", EPERM, "", "", {"the group that owns it", "log out and log in again"}},
        FailureCase{"Other", EIO, "", "Input/output error", {"could not be opened", "Input/output error"}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Through the real open: the port says why, and a port that opens says nothing.
TEST(QtSerialPortOpen, AMissingPathAndAPlainFileSayWhy)
{
    testing::TempDir dir;
    QtSerialPort port(dir.file("ttyUSB7"));
    EXPECT_FALSE(port.open());
    EXPECT_TRUE(has(port.openFailure(), dir.file("ttyUSB7") + " does not exist")) << port.openFailure();

    const std::string plain = dir.file("notes.txt");
    testing::WriteFileBytes(plain, "not a port");
    port.setDevicePath(plain);
    EXPECT_FALSE(port.open());
    EXPECT_TRUE(has(port.openFailure(), plain + " is not a serial port")) << port.openFailure();
    EXPECT_EQ(testing::ReadFileBytes(plain), "not a port");

    // A folder on the way that is a file: no such device either.
    port.setDevicePath(plain + "/ttyS0");
    EXPECT_FALSE(port.open());
    EXPECT_TRUE(has(port.openFailure(), "does not exist")) << port.openFailure();

    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PtyTransport transport{panels};
    ASSERT_TRUE(transport.Start()) << transport.StartFailure();
    port.setDevicePath(transport.SlavePath());
    EXPECT_TRUE(port.open());
    EXPECT_EQ(port.openFailure(), "");
    port.close();
    transport.Stop();
}

// A new line never takes a number another process's port still locks (its far end closed,
// the kernel handing the number out again before that port noticed): opened there, the
// program would be told the device is in use. The lock is planted in a folder of this test's
// own that the transport is told to look in: planted in the machine's lock folder it would
// refuse the number to whichever suite running beside this one the kernel handed it.
TEST(QtSerialPortOpen, ANewLineSkipsANumberAnotherPortStillLocks)
{
    testing::TempDir locks;
    const std::string owner = std::to_string(::getpid()) + "\nother\nhost\n";
    // A suite running beside this one may be handed the freed number first; this transport is
    // then given another and nothing is shown, so the round is tried again.
    bool passedOver = false;
    for (int round = 0; round < 20 && !passedOver; ++round) {
        int master = -1;
        int slave = -1;
        char name[256] = {};
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0) << std::strerror(errno);
        const std::string next = name; // the number the next line is given, once this one goes
        ::close(master);
        ::close(slave);
        std::string lockName = next.substr(std::string("/dev/").size());
        std::replace(lockName.begin(), lockName.end(), '/', '_');
        const std::string lock = locks.file("LCK.." + lockName);
        testing::WriteFileBytes(lock, owner);

        sim::PanelSim panels{testing::SampleSimNetwork()};
        sim::PtyTransport transport{panels};
        transport.LockFolders = {locks.path().string()};
        ASSERT_TRUE(transport.Start()) << transport.StartFailure();
        EXPECT_NE(transport.SlavePath(), next);
        passedOver = transport.PassedOver() == std::vector<std::string>{next};
        QtSerialPort port(transport.SlavePath());
        EXPECT_TRUE(port.open()) << port.openFailure();
        port.close();
        transport.Stop();
        ::unlink(lock.c_str());
    }
    EXPECT_TRUE(passedOver);
}

// The transport looks where the program's serial port keeps its lock, under the name the port
// gives it: while a port holds a line, opened by its device path or through a link, the
// default folders name it; once the port is closed they do not.
TEST(QtSerialPortOpen, TheTransportSeesTheLockAnOpenPortHolds)
{
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PtyTransport transport{panels};
    ASSERT_TRUE(transport.Start()) << transport.StartFailure();
    testing::TempDir dir;
    const std::string link = dir.file("ttyPANELS");
    ASSERT_EQ(::symlink(transport.SlavePath().c_str(), link.c_str()), 0) << std::strerror(errno);
    for (const std::string& path : {transport.SlavePath(), link}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(sim::LockedByAPort(path, sim::DefaultPortLockFolders()));
        QtSerialPort port(path);
        ASSERT_TRUE(port.open()) << port.openFailure();
        EXPECT_TRUE(sim::LockedByAPort(path, sim::DefaultPortLockFolders()));
        port.close();
        EXPECT_FALSE(sim::LockedByAPort(path, sim::DefaultPortLockFolders()));
    }
    transport.Stop();
}

// The other end of the line goes away (a pseudo-terminal whose master is closed, as a USB
// adapter pulled out): the port reports it once, naming the device, and counts as closed.
TEST(QtSerialPortLine, ThePortReportsTheLineGoneWhenTheOtherEndCloses)
{
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PtyTransport transport{panels};
    ASSERT_TRUE(transport.Start()) << transport.StartFailure();
    QtSerialPort port(transport.SlavePath());
    ASSERT_TRUE(port.open()) << port.openFailure();
    std::vector<std::string> reasons;
    port.setLineLost([&](const std::string& reason) { reasons.push_back(reason); });
    transport.Stop();
    // Each wait returns when the port reports; a handful is plenty.
    for (int i = 0; i < 50 && reasons.empty(); ++i)
        port.waitForData(20);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_TRUE(has(reasons[0], transport.SlavePath())) << reasons[0];
    // In plain words, not the stale "Resource temporarily unavailable" of the last read.
    EXPECT_EQ(reasons[0], transport.SlavePath() + ": " + DeviceClosedLineText);
    EXPECT_FALSE(port.isOpen());
    const uint8_t byte = 0xDB;
    EXPECT_FALSE(port.write(&byte, 1));
    EXPECT_FALSE(port.waitForData(20));
    QCoreApplication::processEvents();
    EXPECT_EQ(reasons.size(), 1u);
    EXPECT_FALSE(port.isOpen());
}

// The driver's low-latency mode is asked for on every open. A pseudo-terminal, like a
// built-in port, has no such mode and refuses: the port opens all the same and the line works.
TEST(QtSerialPortLine, LowLatencyIsAskedForAndARefusalIsHarmless)
{
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PtyTransport transport{panels};
    ASSERT_TRUE(transport.Start()) << transport.StartFailure();
    QtSerialPort port(transport.SlavePath());
    EXPECT_EQ(port.lowLatency(), LowLatency::NotAsked);
    ASSERT_TRUE(port.open()) << port.openFailure();
    EXPECT_EQ(port.lowLatency(), LowLatency::Refused);
    EXPECT_EQ(port.openFailure(), "");
    // A request reaches the panel and its reply comes back.
    const sim::Bytes request = sim::EncodeReplyFrame(1, {1, 45, {0}});
    ASSERT_TRUE(port.write(request.data(), static_cast<int64_t>(request.size())));
    std::vector<uint8_t> reply;
    for (int i = 0; i < 100 && reply.size() < 8 && port.isOpen(); ++i) {
        port.waitForData(20);
        uint8_t bytes[64];
        const int64_t n = port.read(bytes, sizeof bytes);
        reply.insert(reply.end(), bytes, bytes + n);
    }
    EXPECT_GE(reply.size(), 8u);
    transport.WithSim([](sim::PanelSim& sim) { EXPECT_EQ(sim.CountRequests(45), 1); });
    port.close();
    transport.Stop();

    // Neither an open file that is no serial device nor a closed handle takes the mode.
    testing::TempDir dir;
    testing::WriteFileBytes(dir.file("plain"), "x");
    const int fd = ::open(dir.file("plain").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(RequestLowLatency(fd), LowLatency::Refused);
    ::close(fd);
    EXPECT_EQ(RequestLowLatency(-1), LowLatency::Refused);
    EXPECT_EQ(testing::ReadFileBytes(dir.file("plain")), "x");
}

// A block larger than the device takes at once (the frames of a long transfer written in one
// go): what the device did not take follows through QSerialPort, every byte once and in order,
// and the full device is not taken for a line gone.
TEST(QtSerialPortLine, AWriteTheDeviceTakesInPartsArrivesWholeAndInOrder)
{
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PtyTransport transport{panels};
    ASSERT_TRUE(transport.Start()) << transport.StartFailure();
    QtSerialPort port(transport.SlavePath());
    ASSERT_TRUE(port.open()) << port.openFailure();
    std::vector<std::string> reasons;
    port.setLineLost([&](const std::string& reason) { reasons.push_back(reason); });
    // Frames to an address no panel has, so none is answered; their data holds the bytes that
    // are escaped on the wire. A byte lost, doubled or out of place spoils a frame's sum.
    constexpr int32_t Frames = 1200;
    std::vector<uint8_t> block;
    for (int32_t i = 0; i < Frames; ++i) {
        sim::Bytes data(255);
        for (std::size_t b = 0; b < data.size(); ++b)
            data[b] = static_cast<uint8_t>(b % 3 == 0 ? 0xDB : b % 3 == 1 ? 0xBD : i + static_cast<int32_t>(b));
        const sim::Bytes frame = sim::EncodeReplyFrame(i % 255 + 1, {200, 7, data});
        block.insert(block.end(), frame.begin(), frame.end());
    }
    // Far more than a pseudo-terminal holds unread (some 64 KB).
    ASSERT_GT(block.size(), 256u * 1024u);
    ASSERT_TRUE(port.write(block.data(), static_cast<int64_t>(block.size())));
    // Another write while the first still waits goes after it.
    const sim::Bytes last = sim::EncodeReplyFrame(Frames % 255 + 1, {200, 7, {1, 2, 3}});
    ASSERT_TRUE(port.write(last.data(), static_cast<int64_t>(last.size())));
    std::size_t received = 0;
    for (int i = 0; i < 500 && received <= Frames && port.isOpen(); ++i) {
        port.waitForData(20);
        transport.WithSim([&](sim::PanelSim& sim) { received = sim.Requests.size(); });
    }
    EXPECT_TRUE(reasons.empty()) << reasons.front();
    transport.WithSim([&](sim::PanelSim& sim) {
        ASSERT_EQ(sim.Requests.size(), static_cast<std::size_t>(Frames) + 1);
        for (int32_t i = 0; i <= Frames; ++i) {
            EXPECT_EQ(sim.Requests[static_cast<std::size_t>(i)].Sequence, i % 255 + 1) << i;
            EXPECT_EQ(sim.Requests[static_cast<std::size_t>(i)].Data.size(), i < Frames ? 255u : 3u) << i;
        }
    });
    port.close();
    transport.Stop();
}

} // namespace
} // namespace corvex
