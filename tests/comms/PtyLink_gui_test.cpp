// The link through the program's serial port class, with the simulator on a
// pseudo-terminal.

#include <gtest/gtest.h>

#include "comms/PanelCommands.h"
#include "comms/PanelDownload.h"
#include "model/NodeIdentityView.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VTest.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/OpenSite.h"
#include "platform/Clock.h"
#include "platform/QtSerialPort.h"
#include "support/PanelSimSite.h"
#include "tools/panelsim/PtyTransport.h"

namespace corvex {
namespace {

// Real time, counted fast: the simulator paces bytes on the real clock while the link's
// time-outs pass 10 times quicker, so a missed reply costs 800 ms instead of 8 s.
class FastClock final : public Clock {
public:
    // Real elapsed time is multiplied by this: 80 ms of real time reads as 800 ms.
    static constexpr int64_t Factor = 10;
    // Counting from m_start keeps the reading equal to the real clock at construction and only
    // speeds up what passes after it.
    int64_t nowMs() const override { return m_start + (m_real.nowMs() - m_start) * Factor; }
    // A wait of ms sleeps ms / 10 real milliseconds, at least 1, so idleMs(5) still sleeps 1 ms
    // instead of returning at once.
    void idleMs(int64_t ms) override { m_real.idleMs(std::max<int64_t>(ms / Factor, 1)); }

private:
    SteadyClock m_real;
    // m_real is declared first, so it is built before this initialiser reads it.
    int64_t m_start = m_real.nowMs();
};

struct PtyFixture : ::testing::Test {
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PtyTransport transport{panels};
    FastClock clock;
    QtSerialPort port;
    // link and commands come after port and clock in the fixture so they are built from members
    // that already exist.
    PanelLink link{&port, clock};
    PanelCommands commands{link};

    void SetUp() override
    {
        // The port's device path comes from the transport only after Start has succeeded.
        ASSERT_TRUE(transport.Start()) << transport.StartFailure();
        port.setDevicePath(transport.SlavePath());
        ASSERT_TRUE(port.open()) << port.openFailure();
    }
    void TearDown() override
    {
        // The port is closed before the transport stops, the reverse of the order SetUp opened
        // them in.
        port.close();
        transport.Stop();
    }
};

TEST_F(PtyFixture, EveryByteValuePassesUnchangedBothWays)
{
    sim::Bytes all;
    // The values 0 to 254; the second clock packet below carries 255, so the two packets together
    // carry all 256.
    for (int v = 0; v < 255; ++v)
        all.push_back(static_cast<uint8_t>(v));
    transport.WithSim([&](sim::PanelSim& s) { s.Network.Find(1)->Settings = all; });
    EXPECT_EQ(commands.GetPanelSettings(1), std::string(all.begin(), all.end()));

    // The clock command: a set command whose bytes the panel keeps as they come.
    constexpr uint8_t setClock = 88;
    // The fourth argument is the data, its length given as 255 in the third.
    link.SendPacket(1, setClock, 255, all);
    ASSERT_TRUE(link.WaitForReply(ReplyTimeoutMs));
    link.SendPacket(1, setClock, 1, {255});
    ASSERT_TRUE(link.WaitForReply(ReplyTimeoutMs));
    EXPECT_TRUE(link.ReplyIs(1, ReplyCode::Done));
    transport.WithSim([&](sim::PanelSim& s) {
        // The simulator kept both set commands, each with its bytes unchanged by the
        // pseudo-terminal.
        ASSERT_EQ(s.SetCommands.size(), 2u);
        EXPECT_EQ(s.SetCommands[0].Data, all);
        EXPECT_EQ(s.SetCommands[1].Data, sim::Bytes{255});
    });
}

TEST_F(PtyFixture, AQuerySurvivesGarbageALateReplyAndABadSum)
{
    // Faults on the first three reply frames: garbage ahead of it, a 100 ms delay, and a wrong
    // sum.
    transport.WithSim([](sim::PanelSim& s) {
        sim::SimFault garbage, late, badSum;
        garbage.Kind = sim::FaultKind::GarbageBefore;
        garbage.Frame = 1;
        late.Kind = sim::FaultKind::LateReply;
        late.Frame = 2;
        late.DelayMs = 100;
        badSum.Kind = sim::FaultKind::BadSum;
        badSum.Frame = 3;
        s.Faults = {garbage, late, badSum};
    });
    EXPECT_EQ(commands.GetPanelCodeVersion(1), "5.21");
    EXPECT_EQ(commands.GetPanelCodeVersion(1), "5.21");
    EXPECT_EQ(commands.GetPanelCodeVersion(1), "5.21");
    // Four requests for three answers: across the three faults the link repeated one request in
    // all.
    transport.WithSim([](sim::PanelSim& s) { EXPECT_EQ(s.CountRequests(45), 4); });
}

TEST(QtSerialPortTest, ADeviceThatCannotBeOpenedOnlyReportsFailure)
{
    // Opening fails on a path that does not exist, and afterwards writes fail and nothing is
    // waiting; an unnamed port fails to open as well.
    QtSerialPort port("/nonexistent/ttyS9");
    EXPECT_FALSE(port.open());
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.write(reinterpret_cast<const uint8_t*>("x"), 1));
    EXPECT_EQ(port.bytesWaiting(), 0);
    QtSerialPort unnamed;
    EXPECT_FALSE(unnamed.open());
}

TEST_F(PtyFixture, APanelSentThroughTheSerialPortArrivesFieldForField)
{
    testing::OpenSmallSite open;
    ASSERT_TRUE(open.created);
    // Without its cause and effect (whose full lists cost minutes at 19200 baud).
    ASSERT_TRUE(open.network.Actions->Delete(0));
    ASSERT_TRUE(open.network.Disablements->Delete(0));
    ASSERT_TRUE(open.network.Tests->Delete(0));
    transport.WithSim([](sim::PanelSim& s) {
        // A panel at address 3 is added with its loops cleared, so the download fills them.
        sim::SimPanel store = testing::SampleSimPanel(3, "4.9");
        store.Loops.clear();
        s.Network.Panels.push_back(store);
    });
    commands.Network = &open.network;
    commands.ErrorList = std::make_unique<std::vector<std::string>>();
    DownloadProgress progress;
    PanelDownload download(commands, progress);
    download.DownloadNode(3);
    // The first error is printed when the list is not empty.
    EXPECT_TRUE(commands.ErrorList->empty()) << (commands.ErrorList->empty() ? "" : commands.ErrorList->front());
    const std::optional<NodeIdentityRecord> sent = open.network.Nodes->IdentityAt(open.network.Nodes->PanelOfAddress(3));
    ASSERT_TRUE(sent);
    std::string name = sent->GetName();
    // The panel holds its name padded with spaces to 15 characters, so the expected name is padded
    // the same way.
    name.resize(15, ' ');
    transport.WithSim([&](sim::PanelSim& s) {
        const sim::SimPanel* store = s.Network.Find(3);
        ASSERT_NE(store, nullptr);
        const sim::SimConfig& c = store->Config;
        EXPECT_EQ(c.Settings.Name, name);
        EXPECT_EQ(c.Settings.LoopProtocolCode, 768);
        EXPECT_FALSE(c.Settings.HourBits);
        ASSERT_TRUE(c.Loops.count(1));
        ASSERT_TRUE(c.Loops.at(1).Devices.count(10));
        const sim::SimDevice& device = c.Loops.at(1).Devices.at(10);
        ASSERT_FALSE(device.Points.empty());
        EXPECT_EQ(device.Points.at(0).Zone, 4);
        EXPECT_EQ(device.Points.at(0).Text.substr(0, 10), "Store room");
        EXPECT_TRUE(c.CauseEffect.empty());
        // One restart, no refusals, and the panel left out of program mode after the download.
        EXPECT_EQ(c.Restarts, 1);
        EXPECT_EQ(c.Refusals, 0);
        EXPECT_FALSE(store->InProgramMode);
    });
}

} // namespace
} // namespace corvex
