// Every byte a panel sends in a text is kept as it came, the five Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) among them: read back into a project, read again
// by Get Loop, and sent from it to a panel again, each of 0x20 to 0xFF is the panel's own
// byte. The same table over the program's serial port: tests/comms/PtyTextBytes_gui_test.cpp.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comms/GetLoop.h"
#include "comms/PanelCommands.h"
#include "comms/PanelDownload.h"
#include "comms/PanelUpload.h"
#include "support/EveryByteTexts.h"
#include "support/ReadBackSite.h"
#include "tools/panelsim/PipePort.h"

namespace corvex {
namespace {

constexpr int32_t PanelAddress = 9;

class PanelTextBytes : public ::testing::Test {
protected:
    void SetUp() override
    {
        texts = testing::EveryByteInTexts();
        sim::SimPanel panel = testing::ConfiguredSimPanel(PanelAddress);
        testing::PutEveryByteInPanelTexts(panel.Config, texts);
        testing::PutEveryByteInLoopTexts(panel.Config, texts);
        panels.Network.Panels = {panel};
        panels.Network.CableAddress = PanelAddress;
        port.open();
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
    }

    std::vector<std::string> texts;
    VirtualClock clock;
    sim::PanelSim panels{sim::SimNetwork{}};
    sim::PipePort port{panels, clock};
    PanelLink link{&port, clock};
    PanelCommands commands{link};
};

TEST_F(PanelTextBytes, EveryByteReadBackAndSentAgainIsThePanelsOwn)
{
    testing::ReadBackProject project{false};
    ASSERT_TRUE(project.created);
    commands.Network = &project.network;
    {
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(PanelAddress)) << ::testing::PrintToString(*commands.ErrorList);
    }
    EXPECT_TRUE(commands.ErrorList->empty()) << ::testing::PrintToString(*commands.ErrorList);
    testing::ExpectEveryByteStored(project.network, PanelAddress, texts);

    // Saved and opened again with the full check: the bytes are the same.
    ASSERT_TRUE(project.Save());
    ASSERT_EQ(project.Reopen(), 0);
    testing::ExpectEveryByteStored(project.network, PanelAddress, texts);

    // Sent to a panel that holds nothing: it is sent the same bytes.
    sim::SimPanel& panel = panels.Network.Panels.front();
    panel.Config = sim::SimConfig{};
    panel.ConfigIsSample = false;
    commands.ErrorList = std::make_unique<std::vector<std::string>>();
    commands.Network = &project.network;
    DownloadProgress progress;
    PanelDownload download{commands, progress};
    download.DownloadNode(PanelAddress);
    sim::SimConfig sent = panels.Network.Panels.front().Config;
    sim::SimConfig expected = sent;
    testing::PutEveryByteInPanelTexts(expected, texts);
    testing::PutEveryByteInLoopTexts(expected, texts);
    EXPECT_EQ(sent.Settings.Name.substr(0, 4), testing::UndefinedBytesName);
    EXPECT_EQ(sent.Settings.LocationText, texts[0]);
    for (std::size_t i = 1; i < texts.size(); ++i)
        EXPECT_EQ(testing::PaddedTo(sent.LocalInputs[static_cast<int32_t>(i - 1)].Text, 40),
                  expected.LocalInputs[static_cast<int32_t>(i - 1)].Text)
            << i;
    for (const int32_t address : testing::EveryByteLoopAddresses())
        EXPECT_EQ(testing::PaddedTo(sent.Loops[0].Devices[address].Points[0].Text, 40),
                  expected.Loops[0].Devices[address].Points[0].Text)
            << address;
}

// Get Loop From Panel reads a loop's points into the open project: every byte of their
// location texts is the panel's own, and stays so through a save and open.
TEST_F(PanelTextBytes, EveryByteOfALoopReadByGetLoopIsThePanelsOwn)
{
    testing::ReadBackProject project{false};
    ASSERT_TRUE(project.created);
    commands.Network = &project.network;
    sim::SimConfig& config = panels.Network.Panels.front().Config;
    const sim::SimConfig everyByte = config;
    // The project first holds the loop with plain texts; Get Loop then reads the panel's.
    config = testing::ConfiguredSimPanel(PanelAddress).Config;
    testing::PutEveryByteInLoopTexts(config, std::vector<std::string>(texts.size(), "Plain"));
    {
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(PanelAddress)) << ::testing::PrintToString(*commands.ErrorList);
    }
    ASSERT_TRUE(project.Save());
    ASSERT_EQ(project.Reopen(), 0);
    ASSERT_EQ(testing::StoredLoopTexts(project.network, PanelAddress, texts.size()),
              std::vector<std::string>(texts.size(), "Plain"));

    config = everyByte;
    TNetNode& nodes = *project.network.Nodes;
    const int32_t node = nodes.PanelOfAddress(PanelAddress);
    ASSERT_TRUE(nodes.at(node));
    const int32_t code = nodes.at(node)->GetProtocol() == 'H' ? 1 : 0;
    commands.ErrorList->clear();
    PanelUpload upload{commands};
    ASSERT_EQ(ReadLoopFromPanel(commands, upload, PanelAddress, code, node, 0, {}, {}), GetLoopResult::Read);
    EXPECT_TRUE(commands.ErrorList->empty()) << ::testing::PrintToString(*commands.ErrorList);
    EXPECT_EQ(testing::StoredLoopTexts(project.network, PanelAddress, texts.size()), texts);
    ASSERT_TRUE(project.Save());
    ASSERT_EQ(project.Reopen(), 0);
    EXPECT_EQ(testing::StoredLoopTexts(project.network, PanelAddress, texts.size()), texts);
}

} // namespace
} // namespace corvex
