// Every byte a panel sends in a text is kept as it came, the five Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) among them: read back into a project, and sent from
// it to a panel again, each of 0x20 to 0xFF is the panel's own byte.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comms/PanelCommands.h"
#include "comms/PanelDownload.h"
#include "comms/PanelUpload.h"
#include "model/VLocalIO.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/ReadBackSite.h"
#include "tools/panelsim/PipePort.h"

namespace corvex {
namespace {

constexpr int32_t PanelAddress = 9;
constexpr std::size_t TextWidth = 40;

// The bytes 0x20 to 0xFF in texts of 40 characters, none starting or ending with a blank
// (the panels pad their fields with blanks, which the read trims): the blank stands second.
std::vector<std::string> everyByteInTexts()
{
    std::string bytes;
    for (int b = 0x21; b <= 0xFF; ++b)
        bytes.push_back(static_cast<char>(b));
    bytes.insert(1, 1, ' ');
    std::vector<std::string> texts;
    for (std::size_t at = 0; at < bytes.size(); at += TextWidth)
        texts.push_back(bytes.substr(at, TextWidth));
    return texts; // the location text's and those of the first local inputs
}

class PanelTextBytes : public ::testing::Test {
protected:
    void SetUp() override
    {
        texts = everyByteInTexts();
        sim::SimPanel panel = testing::ConfiguredSimPanel(PanelAddress);
        panel.Config.Settings.Name = PanelName + std::string(11, ' ');
        panel.Config.Settings.LocationText = texts[0];
        for (std::size_t i = 1; i < texts.size(); ++i)
            panel.Config.LocalInputs[static_cast<int32_t>(i - 1)].Text = texts[i] + std::string(40 - texts[i].size(), ' ');
        panels.Network.Panels = {panel};
        panels.Network.CableAddress = PanelAddress;
        port.open();
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
    }
    // The texts as the project holds them, in the order of `texts`.
    std::vector<std::string> storedTexts(TNetwork& network) const
    {
        TNetNode& nodes = *network.Nodes;
        const int32_t node = nodes.PanelOfAddress(PanelAddress);
        std::vector<std::string> stored;
        if (node < 0)
            return stored;
        stored.push_back(nodes.at(node)->GetLocationText());
        for (std::size_t i = 1; i < texts.size(); ++i) {
            const std::optional<int32_t> point = nodes.LocalIO->PointOf(node, static_cast<int32_t>(i - 1));
            stored.push_back(point ? nodes.LocalIO->at(*point)->GetLioText() : std::string());
        }
        return stored;
    }

    // The case reported: a panel name of 80 81 9D FF.
    const std::string PanelName = "\x80\x81\x9D\xFF";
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
    TNetNode& nodes = *project.network.Nodes;
    const int32_t node = nodes.PanelOfAddress(PanelAddress);
    ASSERT_GE(node, 0);
    EXPECT_EQ(nodes.at(node)->GetName(), PanelName);
    EXPECT_EQ(storedTexts(project.network), texts);

    // Saved and opened again with the full check: the bytes are the same.
    ASSERT_TRUE(project.network.WriteHeader(false));
    ASSERT_TRUE(project.network.Flush());
    project.network.CloseAll();
    ASSERT_EQ(project.network.OpenConfiguration(project.dir.file("Site.vqr"), "/p/Site.qsn", "", false), 0);
    EXPECT_EQ(project.network.Nodes->at(project.network.Nodes->PanelOfAddress(PanelAddress))->GetName(), PanelName);
    EXPECT_EQ(storedTexts(project.network), texts);

    // Sent to a panel that holds nothing: it is sent the same bytes.
    sim::SimPanel& panel = panels.Network.Panels.front();
    panel.Config = sim::SimConfig{};
    panel.ConfigIsSample = false;
    commands.ErrorList = std::make_unique<std::vector<std::string>>();
    commands.Network = &project.network;
    DownloadProgress progress;
    PanelDownload download{commands, progress};
    download.DownloadNode(PanelAddress);
    const sim::SimConfig& got = panels.Network.Panels.front().Config;
    EXPECT_EQ(got.Settings.Name.substr(0, PanelName.size()), PanelName);
    EXPECT_EQ(got.Settings.LocationText, texts[0]);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        const auto input = got.LocalInputs.find(static_cast<int32_t>(i - 1));
        ASSERT_NE(input, got.LocalInputs.end()) << ::testing::PrintToString(*commands.ErrorList);
        EXPECT_EQ(input->second.Text.substr(0, texts[i].size()), texts[i]) << i;
    }
}

} // namespace
} // namespace corvex
