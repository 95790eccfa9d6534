// The panelsim program: it prints the device to open, answers on it, and keeps the set
// commands in its state file across runs.

#include <gtest/gtest.h>

#include "comms/FlashImage.h"
#include "comms/FlashSession.h"
#include "comms/PrimoLine.h"

#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include "comms/PanelCommands.h"
#include "comms/PanelDownload.h"
#include "comms/PanelUpload.h"
#include "model/NodeIdentityView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Clock.h"
#include "platform/QtSerialPort.h"
#include "support/BuildPaths.h"
#include "support/EveryByteTexts.h"
#include "support/ReadBackSite.h"
#include "support/TempDir.h"
#include "tools/panelsim/PipePort.h"
#include "tools/panelsim/SimFaults.h"
#include "tools/panelsim/SimState.h"

namespace corvex {
namespace {

class Program {
public:
    explicit Program(const QStringList& arguments)
    {
        // The simulator, a sanitizer build too, may take long to start on a loaded machine: wait
        // for its first line without a deadline (a hang fails at the test's limit).
        m_process.start(QString::fromUtf8(BuildPaths::PanelsimProgram), arguments);
        if (m_process.waitForStarted(-1) && m_process.waitForReadyRead(-1))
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
        ASSERT_TRUE(port.open()) << port.openFailure();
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
    refused.start(QString::fromUtf8(BuildPaths::PanelsimProgram), {QStringLiteral("--fault"), QStringLiteral("gremlins")});
    ASSERT_TRUE(refused.waitForFinished(-1));
    EXPECT_EQ(refused.exitCode(), 2);
}

// With --link the panels are at one path for every run: a link to the pseudo-terminal of
// this run, printed in place of the device, replacing a link an earlier run left, and gone
// when the program stops. A file that is no link is never replaced.
TEST(PanelSimProgram, ALinkKeepsOnePathAcrossRuns)
{
    testing::TempDir dir;
    const std::string link = dir.file("ttyPANELS");
    const QString state = QString::fromStdString(dir.file("panels.state"));
    // What a run that was killed leaves behind.
    ASSERT_EQ(::symlink("/dev/pts/nowhere", link.c_str()), 0);
    for (int run = 0; run < 2; ++run) {
        Program program({QStringLiteral("--state"), state, QStringLiteral("--link"), QString::fromStdString(link)});
        ASSERT_EQ(program.Device, link);
        char target[256] = {};
        ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::string(target).rfind("/dev/pts/", 0), 0u) << target;
        QtSerialPort port(link);
        ASSERT_TRUE(port.open()) << port.openFailure();
        SteadyClock clock;
        PanelLink panelLink(&port, clock);
        PanelCommands commands(panelLink);
        EXPECT_TRUE(commands.GetNodeType(CablePanelAddress, false));
        port.close();
        EXPECT_EQ(program.stop(), 0);
        struct stat info {};
        EXPECT_NE(::lstat(link.c_str(), &info), 0) << "the link is removed on exit";
    }

    testing::WriteFileBytes(link, "notes");
    QProcess refused;
    refused.start(QString::fromUtf8(BuildPaths::PanelsimProgram),
                  {QStringLiteral("--state"), state, QStringLiteral("--link"), QString::fromStdString(link)});
    ASSERT_TRUE(refused.waitForFinished(-1));
    EXPECT_EQ(refused.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(refused.readAllStandardError()).contains("not a symbolic link"));
    EXPECT_EQ(testing::ReadFileBytes(link), "notes");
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
        ASSERT_TRUE(port.open()) << port.openFailure();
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
    ASSERT_TRUE(port.open()) << port.openFailure();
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

// Reads the panel at address into a new, empty project over the program's pseudo-terminal;
// the lines of the read, with "failed" first when it stopped.
std::vector<std::string> readBack(const std::string& device, int32_t address)
{
    QtSerialPort port(device);
    if (!port.open())
        return {"failed: the device did not open"};
    SteadyClock clock;
    PanelLink link(&port, clock);
    PanelCommands commands(link);
    testing::ReadBackProject project(false);
    commands.Network = &project.network;
    commands.ErrorList = std::make_unique<std::vector<std::string>>();
    PanelUpload upload(commands);
    std::vector<std::string> lines;
    if (!project.created || !upload.UploadNode(address) || project.network.Nodes->PanelOfAddress(address) < 0)
        lines.push_back("failed");
    lines.insert(lines.end(), commands.ErrorList->begin(), commands.ErrorList->end());
    port.close();
    return lines;
}

TEST(PanelSimProgram, ItsSamplePanelsReadBackOutOfTheBoxAndAfterARestart)
{
    testing::TempDir dir;
    const QStringList arguments = {QStringLiteral("--state"), QString::fromStdString(dir.file("panels.state")),
                                   QStringLiteral("--baud"), QStringLiteral("115200")};
    {
        Program program(arguments);
        ASSERT_FALSE(program.Device.empty());
        // Panel 2 is read in process (its protocol asks every loop address one by one).
        for (const int32_t address : {1, 5})
            EXPECT_EQ(readBack(program.Device, address), std::vector<std::string>{}) << "panel " << address;
        EXPECT_EQ(program.stop(), 0);
    }
    // The state file written on the first run brings the same panels back.
    Program again(arguments);
    ASSERT_FALSE(again.Device.empty());
    QtSerialPort port(again.Device);
    ASSERT_TRUE(port.open()) << port.openFailure();
    SteadyClock clock;
    PanelLink link(&port, clock);
    PanelCommands commands(link);
    EXPECT_EQ(commands.GetPanelSettings(1).substr(0, 15), "Read Panel 1   ");
    port.close();
    EXPECT_EQ(again.stop(), 0);
}

// A panel keeps the texts the program sends it, every byte 0x20 to 0xFF (the name 80 81 9D
// FF, bytes Windows-1252 leaves undefined) through its state file: sent over the link, the
// program stopped and started again, and read back into a new project.
TEST(PanelSimProgram, ThePanelsTextsKeepEveryByteThroughTheStateFile)
{
    // Panel 1 of the program's panels, the one on the cable.
    constexpr int32_t SentAddress = 1;
    testing::TempDir dir;
    const std::string linkPath = dir.file("ttyPANELS");
    const QStringList arguments = {QStringLiteral("--state"), QString::fromStdString(dir.file("panels.state")),
                                   QStringLiteral("--link"), QString::fromStdString(linkPath),
                                   QStringLiteral("--baud"), QStringLiteral("115200")};
    const std::vector<std::string> texts = testing::EveryByteInTexts();
    // The project to send: panel 1 read in process from a panel holding the texts.
    testing::ReadBackProject sent(false);
    ASSERT_TRUE(sent.created);
    {
        sim::SimPanel panel = testing::ConfiguredSimPanel(SentAddress);
        testing::PutEveryByteInPanelTexts(panel.Config, texts);
        testing::PutEveryByteInLoopTexts(panel.Config, texts);
        sim::SimNetwork network;
        network.CableAddress = SentAddress;
        network.Panels = {panel};
        VirtualClock clock;
        sim::PanelSim panels(network);
        sim::PipePort pipe(panels, clock);
        ASSERT_TRUE(pipe.open());
        PanelLink link(&pipe, clock);
        PanelCommands commands(link);
        commands.Network = &sent.network;
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
        PanelUpload upload(commands);
        ASSERT_TRUE(upload.UploadNode(SentAddress)) << ::testing::PrintToString(*commands.ErrorList);
        ASSERT_EQ(testing::StoredPanelName(sent.network, SentAddress), testing::UndefinedBytesName);
    }
    {
        Program program(arguments);
        ASSERT_EQ(program.Device, linkPath);
        QtSerialPort port(linkPath);
        ASSERT_TRUE(port.open()) << port.openFailure();
        SteadyClock clock;
        PanelLink link(&port, clock);
        PanelCommands commands(link);
        commands.Network = &sent.network;
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
        DownloadProgress progress;
        PanelDownload download(commands, progress);
        download.DownloadNode(SentAddress);
        EXPECT_TRUE(commands.ErrorList->empty()) << ::testing::PrintToString(*commands.ErrorList);
        port.close();
        EXPECT_EQ(program.stop(), 0);
    }
    Program again(arguments);
    ASSERT_EQ(again.Device, linkPath);
    QtSerialPort port(linkPath);
    ASSERT_TRUE(port.open()) << port.openFailure();
    SteadyClock clock;
    PanelLink link(&port, clock);
    PanelCommands commands(link);
    EXPECT_EQ(commands.GetPanelName(SentAddress).substr(0, 4), testing::UndefinedBytesName);
    testing::ReadBackProject read(false);
    ASSERT_TRUE(read.created);
    commands.Network = &read.network;
    commands.ErrorList = std::make_unique<std::vector<std::string>>();
    {
        PanelUpload upload(commands);
        ASSERT_TRUE(upload.UploadNode(SentAddress)) << ::testing::PrintToString(*commands.ErrorList);
    }
    EXPECT_EQ(testing::StoredPanelName(read.network, SentAddress), testing::UndefinedBytesName);
    EXPECT_EQ(testing::StoredPanelTexts(read.network, SentAddress, texts.size()), texts);
    EXPECT_EQ(testing::StoredLoopTexts(read.network, SentAddress, texts.size()), texts);
    port.close();
    EXPECT_EQ(again.stop(), 0);
}

TEST(PanelSimProgram, HelpListsEveryOptionAndFaultWithExamplesThatWork)
{
    QProcess help;
    help.start(QString::fromUtf8(BuildPaths::PanelsimProgram), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(-1));
    EXPECT_EQ(help.exitCode(), 0);
    const std::string text = help.readAllStandardOutput().toStdString();
    for (const char* option : {"--state FILE", "--link PATH", "--baud N", "--modem", "--fault FAULT", "--field FIELD", "--boot-monitor IMAGE",
                               "--single-panel VERSION", "cmd=N", "addr=N", "frame=N", "times=N", "ms=N", "len=N"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
    for (int kind = 0; kind <= static_cast<int>(sim::FaultKind::ForeignAddress); ++kind) {
        const std::string name = sim::FaultKindName(static_cast<sim::FaultKind>(kind));
        ASSERT_FALSE(name.empty()) << kind;
        EXPECT_NE(text.find("  " + name + " "), std::string::npos) << name;
    }
    // Every example's fault is one the program takes.
    int examples = 0;
    for (std::size_t at = text.find("--fault "); at != std::string::npos; at = text.find("--fault ", at + 1)) {
        const std::size_t start = at + 8, end = text.find_first_of(" \n", start);
        const std::string fault = text.substr(start, end - start);
        if (fault.rfind("FAULT", 0) == 0) // the usage line and the option's own line
            continue;
        ++examples;
        EXPECT_TRUE(sim::ParseFault(fault)) << fault;
    }
    EXPECT_GE(examples, 3);
    // Every example's field likewise (quoted: its text may hold blanks).
    int fields = 0;
    for (std::size_t at = text.find("--field \""); at != std::string::npos; at = text.find("--field \"", at + 1)) {
        const std::size_t start = at + 9, end = text.find('"', start);
        ++fields;
        EXPECT_TRUE(sim::ParseFieldFault(text.substr(start, end - start))) << text.substr(start, end - start);
    }
    EXPECT_GE(fields, 1);

    // A wrong option points at the help.
    QProcess wrong;
    wrong.start(QString::fromUtf8(BuildPaths::PanelsimProgram), {QStringLiteral("--speed")});
    ASSERT_TRUE(wrong.waitForFinished(-1));
    EXPECT_EQ(wrong.exitCode(), 2);
    EXPECT_NE(wrong.readAllStandardError().toStdString().find("panelsim --help"), std::string::npos);
}

} // namespace
} // namespace corvex
