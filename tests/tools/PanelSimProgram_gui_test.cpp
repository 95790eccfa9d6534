// The panelsim program: it prints the device to open, answers on it, and keeps the set
// commands in its state file across runs.

#include <gtest/gtest.h>

#include "comms/FlashImage.h"
#include "comms/FlashSession.h"
#include "comms/PrimoLine.h"

#include <QProcess>

#include "comms/PanelCommands.h"
#include "platform/Clock.h"
#include "platform/QtSerialPort.h"
#include "support/TempDir.h"
#include "tools/panelsim/SimState.h"

namespace corvex {
namespace {

class Program {
public:
    explicit Program(const QStringList& arguments)
    {
        m_process.start(QStringLiteral(PANELSIM_EXECUTABLE), arguments);
        if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000))
            Device = QString::fromLocal8Bit(m_process.readLine()).trimmed().toStdString();
    }
    ~Program() { stop(); }
    int stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
        return m_process.exitCode();
    }
    std::string Device;

private:
    QProcess m_process;
};

TEST(PanelSimProgram, ServesThePanelsAndKeepsItsState)
{
    testing::TempDir dir;
    const QString state = QString::fromStdString(dir.file("panels.state"));
    {
        Program program({QStringLiteral("--state"), state, QStringLiteral("--fault"), QStringLiteral("silence:cmd=45")});
        ASSERT_FALSE(program.Device.empty());
        QtSerialPort port(program.Device);
        ASSERT_TRUE(port.open());
        SteadyClock clock;
        PanelLink link(&port, clock);
        PanelCommands commands(link);
        EXPECT_TRUE(commands.GetNodeType(CablePanelAddress, false));
        EXPECT_EQ(commands.NodeType, 1);
        EXPECT_TRUE(commands.EnterProgramMode(1));
        // The fault from the command line: the code version is never answered.
        link.SendPacket(1, PanelCommand::CodeVersion, 0, {});
        EXPECT_FALSE(link.WaitForReply(300));
        port.close();
        EXPECT_EQ(program.stop(), 0);
    }
    const std::optional<sim::SimState> saved = sim::LoadStateFile(dir.file("panels.state"));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->SetCommands.size(), 1u);
    EXPECT_EQ(saved->SetCommands[0].Command, PanelCommand::ProgramMode);
    EXPECT_EQ(saved->Network.Panels.size(), 3u);

    // A bad fault is refused before anything starts.
    QProcess refused;
    refused.start(QStringLiteral(PANELSIM_EXECUTABLE), {QStringLiteral("--fault"), QStringLiteral("gremlins")});
    ASSERT_TRUE(refused.waitForFinished(5000));
    EXPECT_EQ(refused.exitCode(), 2);
}

TEST(PanelSimProgram, AsABootMonitorItTakesAFirmwareImage)
{
    testing::TempDir dir;
    const std::string received = dir.file("received.bin");
    std::vector<uint8_t> image(static_cast<std::size_t>(FlashSmallImageBytes), 0xFF);
    for (std::size_t i = 0; i < 8 * FlashRecordBytes; ++i)
        image[i] = static_cast<uint8_t>(i ^ 0x5A);
    {
        Program program({QStringLiteral("--state"), QString::fromStdString(dir.file("panels.state")),
                         QStringLiteral("--baud"), QStringLiteral("115200"), QStringLiteral("--boot-monitor"),
                         QString::fromStdString(received)});
        ASSERT_FALSE(program.Device.empty());
        QtSerialPort port(program.Device);
        port.setBaudRate(115200);
        ASSERT_TRUE(port.open());
        // The monitor says it is ready before the first byte.
        std::string start;
        for (int wait = 0; wait < 50 && start.size() < 4; ++wait) {
            port.waitForData(100);
            uint8_t buffer[16];
            const int64_t got = port.read(buffer, sizeof buffer);
            start.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got));
        }
        EXPECT_EQ(start, "VMon");
        FlashObserver quiet;
        FlashSession session(port, quiet);
        const FlashResult result = session.Run(image, "1");
        EXPECT_EQ(result.Outcome, FlashOutcome::Done) << result.Message;
        port.close();
        EXPECT_EQ(program.stop(), 0);
    }
    EXPECT_EQ(testing::ReadFileBytes(received), std::string(image.begin(), image.end()));
}

TEST(PanelSimProgram, AsASinglePanelItEchoesAndHandsOutWhatItWasSent)
{
    testing::TempDir dir;
    Program program({QStringLiteral("--state"), QString::fromStdString(dir.file("panels.state")),
                     QStringLiteral("--single-panel"), QStringLiteral("1.8")});
    ASSERT_FALSE(program.Device.empty());
    QtSerialPort port(program.Device);
    ASSERT_TRUE(port.open());
    SteadyClock clock;
    PrimoLine line(port, clock);
    std::string reply;
    ASSERT_TRUE(line.SendCommand("F"));
    ASSERT_EQ(line.ReadReply(reply), PrimoRead::Ok);
    EXPECT_EQ(reply, "F1.8");
    for (const char* write : {"LShop", "G1", "X"}) {
        ASSERT_TRUE(line.SendCommand(write));
        EXPECT_TRUE(line.ExpectEcho(std::string(1, write[0]))) << write;
    }
    ASSERT_TRUE(line.SendCommand("l"));
    ASSERT_EQ(line.ReadReply(reply), PrimoRead::Ok);
    EXPECT_EQ(reply, "lShop");
    port.close();
    EXPECT_EQ(program.stop(), 0);
}

} // namespace
} // namespace corvex
