// A panel read back through the program's serial port class, with the simulator on a
// pseudo-terminal.

#include <gtest/gtest.h>

#include "comms/PanelCommands.h"
#include "comms/PanelUpload.h"
#include "model/DeviceView.h"
#include "model/NodeIdentityView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Clock.h"
#include "platform/QtSerialPort.h"
#include "support/ReadBackSite.h"
#include "tools/panelsim/PtyTransport.h"

namespace corvex {
namespace {

// Uploads a whole configured panel at address 3 over the pseudo-terminal and checks its name, a
// sounder's catalog type and the action count as stored in the project.
TEST(PtyReadBack, APanelIsReadWholeOverThePseudoTerminal)
{
    sim::SimNetwork network;
    network.CableAddress = 3;
    network.Panels.push_back(testing::ConfiguredSimPanel(3, "5.0"));
    // A fast line keeps the test short; the pacing is the simulator's own.
    sim::PanelSim panels{network, 115200};
    sim::PtyTransport transport{panels};
    ASSERT_TRUE(transport.Start()) << transport.StartFailure();
    // A real steady clock, so the link's time-outs run at their true length.
    SteadyClock clock;
    QtSerialPort port;
    port.setDevicePath(transport.SlavePath());
    ASSERT_TRUE(port.open()) << port.openFailure();
    PanelLink link{&port, clock};
    PanelCommands commands{link};
    testing::ReadBackProject project(false);
    ASSERT_TRUE(project.created);
    commands.Network = &project.network;
    commands.ErrorList = std::make_unique<std::vector<std::string>>();
    PanelUpload upload{commands};

    // UploadNode reads the panel into project.network through commands, which points there above.
    EXPECT_TRUE(upload.UploadNode(3));
    EXPECT_TRUE(commands.ErrorList->empty()) << ::testing::PrintToString(*commands.ErrorList);
    TNetNode& nodes = *project.network.Nodes;
    const int32_t node = nodes.PanelOfAddress(3);
    ASSERT_TRUE(nodes.IdentityAt(node));
    EXPECT_EQ(nodes.IdentityAt(node)->GetName(), "Read Panel 3");
    const std::optional<int32_t> loop = nodes.Loops->LoopOf(node, 0);
    ASSERT_TRUE(loop);
    // Looks up the device at address 130 on the node's first loop.
    const std::optional<int32_t> sounder = nodes.Loops->Devices->DeviceAt(*loop, 130);
    ASSERT_TRUE(sounder);
    EXPECT_EQ(nodes.Loops->Devices->at(*sounder)->GetCatalogType(), 7);
    EXPECT_EQ(project.network.ActionCount, 1);
    // Closed here by hand since this test has no fixture to tear down.
    port.close();
    transport.Stop();
}

} // namespace
} // namespace corvex
