// Every byte 0x20 to 0xFF of a panel's texts through the program's serial port class, with
// the simulator on a pseudo-terminal as the panelsim program serves it: a line whose terminal
// settings stripped the eighth bit, took bytes as line-editing or flow-control characters or
// turned carriage returns into line feeds would change texts on their way in or out, which
// the in-process port (tests/comms/PanelTextBytes_test.cpp) never shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comms/GetLoop.h"
#include "comms/PanelCommands.h"
#include "comms/PanelDownload.h"
#include "comms/PanelUpload.h"
#include "platform/Clock.h"
#include "platform/QtSerialPort.h"
#include "support/EveryByteTexts.h"
#include "support/ReadBackSite.h"
#include "tools/panelsim/PtyTransport.h"

namespace corvex {
namespace {

// The simulated panel's cable address, used both to build the network and to read and write the
// panel.
constexpr int32_t PanelAddress = 3;

class PtyTextBytes : public ::testing::Test {
protected:
    // Every byte text goes into the panel's own texts and its loop texts before the simulator is
    // built from that network.
    void SetUp() override
    {
        texts = testing::EveryByteInTexts();
        sim::SimNetwork network;
        network.CableAddress = PanelAddress;
        network.Panels.push_back(testing::ConfiguredSimPanel(PanelAddress, "5.0"));
        testing::PutEveryByteInPanelTexts(network.Panels.front().Config, texts);
        testing::PutEveryByteInLoopTexts(network.Panels.front().Config, texts);
        // A fast line keeps the test short; the pacing is the simulator's own.
        panels = std::make_unique<sim::PanelSim>(network, 115200);
        transport = std::make_unique<sim::PtyTransport>(*panels);
        ASSERT_TRUE(transport->Start()) << transport->StartFailure();
        port.setDevicePath(transport->SlavePath());
        ASSERT_TRUE(port.open()) << port.openFailure();
        // A fresh error list for the test; the upload and download add to it.
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
    }
    void TearDown() override
    {
        port.close();
        // transport is null only if SetUp stopped before making it.
        if (transport)
            transport->Stop();
    }

    std::vector<std::string> texts;
    std::unique_ptr<sim::PanelSim> panels;
    std::unique_ptr<sim::PtyTransport> transport;
    SteadyClock clock;
    QtSerialPort port;
    // port, link and commands are built with the fixture, before SetUp has given port its device
    // path.
    PanelLink link{&port, clock};
    PanelCommands commands{link};
};

TEST_F(PtyTextBytes, EveryByteReadBackSavedAndSentAgainIsThePanelsOwn)
{
    testing::ReadBackProject project{false};
    ASSERT_TRUE(project.created);
    commands.Network = &project.network;
    {
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(PanelAddress)) << ::testing::PrintToString(*commands.ErrorList);
    }
    EXPECT_TRUE(commands.ErrorList->empty()) << ::testing::PrintToString(*commands.ErrorList);
    // Checked once as read and again after save and reopen, so storage in the project file keeps
    // every byte too.
    testing::ExpectEveryByteStored(project.network, PanelAddress, texts);
    ASSERT_TRUE(project.Save());
    ASSERT_EQ(project.Reopen(), 0);
    testing::ExpectEveryByteStored(project.network, PanelAddress, texts);

    // Sent over the same line to a panel that holds nothing: it takes the same bytes.
    transport->WithSim([](sim::PanelSim& sim) {
        sim.Network.Panels.front().Config = sim::SimConfig{};
        sim.Network.Panels.front().ConfigIsSample = false;
    });
    commands.ErrorList = std::make_unique<std::vector<std::string>>();
    commands.Network = &project.network;
    DownloadProgress progress;
    PanelDownload download{commands, progress};
    download.DownloadNode(PanelAddress);
    sim::SimConfig sent;
    transport->WithSim([&sent](sim::PanelSim& sim) { sent = sim.Network.Panels.front().Config; });
    // Only the first four bytes of the name are compared.
    EXPECT_EQ(sent.Settings.Name.substr(0, 4), testing::UndefinedBytesName);
    // texts[0] went to the location text, texts[1] onward to local inputs from 0, and each text to
    // the loop device at the same index of EveryByteLoopAddresses.
    EXPECT_EQ(sent.Settings.LocationText, texts[0]);
    for (std::size_t i = 1; i < texts.size(); ++i)
        EXPECT_EQ(testing::PaddedTo(sent.LocalInputs[static_cast<int32_t>(i - 1)].Text, 40),
                  testing::PaddedTo(texts[i], 40))
            << i;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int32_t address = testing::EveryByteLoopAddresses()[i];
        EXPECT_EQ(testing::PaddedTo(sent.Loops[0].Devices[address].Points[0].Text, 40), testing::PaddedTo(texts[i], 40))
            << address;
    }
}

TEST_F(PtyTextBytes, EveryByteOfALoopReadByGetLoopIsThePanelsOwn)
{
    testing::ReadBackProject project{false};
    ASSERT_TRUE(project.created);
    commands.Network = &project.network;
    sim::SimConfig everyByte;
    // Keeps a copy of the every-byte config, then gives the panel plain loop texts so the full
    // upload stores only "Plain".
    transport->WithSim([&](sim::PanelSim& sim) {
        sim::SimConfig& config = sim.Network.Panels.front().Config;
        everyByte = config;
        testing::PutEveryByteInLoopTexts(config, std::vector<std::string>(texts.size(), "Plain"));
    });
    {
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(PanelAddress)) << ::testing::PrintToString(*commands.ErrorList);
    }
    ASSERT_TRUE(project.Save());
    ASSERT_EQ(project.Reopen(), 0);
    ASSERT_EQ(testing::StoredLoopTexts(project.network, PanelAddress, texts.size()),
              std::vector<std::string>(texts.size(), "Plain"));

    // The every-byte loop texts go back into the panel; only ReadLoopFromPanel below can bring
    // them into the project.
    transport->WithSim([&](sim::PanelSim& sim) { sim.Network.Panels.front().Config = everyByte; });
    TNetNode& nodes = *project.network.Nodes;
    const int32_t node = nodes.PanelOfAddress(PanelAddress);
    ASSERT_TRUE(nodes.at(node));
    // The code is 1 when the node's protocol is 'H', 0 otherwise.
    const int32_t code = nodes.at(node)->GetProtocol() == 'H' ? 1 : 0;
    commands.ErrorList->clear();
    PanelUpload upload{commands};
    // Reads loop 0 of the node alone, which must replace every "Plain" with the panel's own bytes.
    ASSERT_EQ(ReadLoopFromPanel(commands, upload, PanelAddress, code, node, 0, {}, {}), GetLoopResult::Read);
    EXPECT_TRUE(commands.ErrorList->empty()) << ::testing::PrintToString(*commands.ErrorList);
    EXPECT_EQ(testing::StoredLoopTexts(project.network, PanelAddress, texts.size()), texts);
    ASSERT_TRUE(project.Save());
    ASSERT_EQ(project.Reopen(), 0);
    // Checked again after save and reopen, so the loop texts read this way are stored unchanged as
    // well.
    EXPECT_EQ(testing::StoredLoopTexts(project.network, PanelAddress, texts.size()), texts);
}

} // namespace
} // namespace corvex
