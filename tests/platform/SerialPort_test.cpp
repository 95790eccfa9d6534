// The program's serial port on real device files: why an open failed, and the line reported
// gone when the other end of the device goes away.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cerrno>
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
    ASSERT_TRUE(transport.Start());
    port.setDevicePath(transport.SlavePath());
    EXPECT_TRUE(port.open());
    EXPECT_EQ(port.openFailure(), "");
    port.close();
    transport.Stop();
}

// The other end of the line goes away (a pseudo-terminal whose master is closed, as a USB
// adapter pulled out): the port reports it once, naming the device, and counts as closed.
TEST(QtSerialPortLine, ThePortReportsTheLineGoneWhenTheOtherEndCloses)
{
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PtyTransport transport{panels};
    ASSERT_TRUE(transport.Start());
    QtSerialPort port(transport.SlavePath());
    ASSERT_TRUE(port.open());
    std::vector<std::string> reasons;
    port.setLineLost([&](const std::string& reason) { reasons.push_back(reason); });
    transport.Stop();
    // Each wait returns when the port reports; a handful is plenty.
    for (int i = 0; i < 50 && reasons.empty(); ++i)
        port.waitForData(20);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_TRUE(has(reasons[0], transport.SlavePath())) << reasons[0];
    EXPECT_FALSE(port.isOpen());
    const uint8_t byte = 0xDB;
    EXPECT_FALSE(port.write(&byte, 1));
    EXPECT_FALSE(port.waitForData(20));
    QCoreApplication::processEvents();
    EXPECT_EQ(reasons.size(), 1u);
    EXPECT_FALSE(port.isOpen());
}

} // namespace
} // namespace corvex
