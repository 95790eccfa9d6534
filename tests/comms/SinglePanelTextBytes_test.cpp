// A single panel's texts keep every byte 0x20 to 0xFF, the five Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) among them, through the text configuration import, a send to
// the panel, a retrieve from it into a new project and a save and open. '~' and '$' are left
// out: the single panel's line parts its fields at '~' and starts a line at '$'.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "comms/PrimoLine.h"
#include "comms/PrimoTransfer.h"
#include "comms/TextConfigImport.h"
#include "model/LIOView.h"
#include "model/ModelHost.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "platform/Clock.h"
#include "support/TempDir.h"
#include "tools/panelsim/PanelSim.h"
#include "tools/panelsim/PipePort.h"
#include "tools/panelsim/SimSinglePanel.h"

namespace corvex {
namespace {

// The bytes 0x20 to 0xFF but '~' and '$' in texts of at most 40, none starting or ending with
// a blank: the location text, those of the first three panel inputs and of two loop points.
std::vector<std::string> everyByteInTexts()
{
    std::string bytes;
    for (int b = 0x21; b <= 0xFF; ++b)
        if (b != '~' && b != '$')
            bytes.push_back(static_cast<char>(b));
    bytes.insert(1, 1, ' ');
    std::vector<std::string> texts;
    for (std::size_t at = 0; at < bytes.size(); at += 40)
        texts.push_back(bytes.substr(at, 40));
    return texts;
}

std::string configurationHolding(const std::vector<std::string>& texts)
{
    std::string text = "CORVEX\n0\n" + texts[0] + "#\n4321\n10~0\n0~0~0~0~0~0~0~0~0~0~0~0~0~0\n0\n12\n";
    for (int i = 0; i < 16; ++i)
        text += "0~\n";
    for (std::size_t i = 0; i < 24; ++i)
        text += i < 3 ? "4~3~" + texts[i + 1] + "\n" : std::string("0~0~\n");
    return text + "2\n5~136~\n2~0~20~" + texts[4] + "#\n6~94~12\n3~4~0~" + texts[5] + "#\n0\n0\n";
}

// The texts as a project holds them, in the order of everyByteInTexts.
std::vector<std::string> storedTexts(TNetwork& network)
{
    TNetNode& nodes = *network.Nodes;
    std::vector<std::string> stored;
    const std::vector<int32_t> panels = nodes.LivePanels();
    if (panels.empty())
        return stored;
    const int32_t node = panels.front();
    stored.push_back(nodes.at(node)->GetLocationText());
    for (int32_t i = 0; i < 3; ++i) {
        const std::optional<int32_t> point = nodes.LocalIO->PointOf(node, i);
        stored.push_back(point ? nodes.LocalIO->at(*point)->GetLioText() : std::string("(no input)"));
    }
    const std::optional<int32_t> loop = nodes.Loops->FirstLoopOf(node);
    for (const int32_t address : {5, 6}) {
        const std::optional<int32_t> device = loop ? nodes.Loops->Devices->DeviceAt(*loop, address) : std::nullopt;
        const std::optional<SubDeviceRef> point = device ? nodes.Loops->Devices->SubDevices->point(*device, 0) : std::nullopt;
        stored.push_back(point ? point->GetLocationText() : std::string("(no point)"));
    }
    return stored;
}

struct SinglePanelTextBytes : ::testing::Test {
    void SetUp() override
    {
        ResetEditionBlock();
    }
    void TearDown() override
    {
        ResetEditionBlock();
    }
    SilentModelHost host;
};

TEST_F(SinglePanelTextBytes, EveryByteImportedSentRetrievedSavedAndOpenedIsTheSame)
{
    const std::vector<std::string> texts = everyByteInTexts();
    testing::TempDir dir;
    TNetwork network;
    network.SetHost(&host);
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Shop.vqr"), dir.file("Shop.prm"), "", false));
    std::istringstream in(configurationHolding(texts));
    const TextImportResult imported = ImportTextConfigLines(network, in);
    ASSERT_TRUE(imported.Ok) << imported.Reason;
    EXPECT_EQ(storedTexts(network), texts);

    VirtualClock clock;
    sim::PanelSim panel;
    auto single = std::make_shared<sim::SimSinglePanel>();
    single->Version = "1.8";
    panel.SinglePanel = single;
    sim::PipePort port(panel, clock);
    ASSERT_TRUE(port.open()) << port.openFailure();
    PrimoLine line(port, clock);
    PrimoSender sender(network, line);
    ASSERT_TRUE(sender.SendConfiguration()) << sender.ErrorText();
    EXPECT_EQ(single->BadLines, 0);
    single->KeepSentConfiguration();
    network.CloseAll();

    testing::TempDir other;
    TNetwork fresh;
    fresh.SetHost(&host);
    ASSERT_TRUE(fresh.CreateConfiguration(other.file("Site.vqr"), other.file("Site.prm"), "", false));
    PrimoRetriever retriever(fresh, line);
    ASSERT_TRUE(retriever.RetrieveConfiguration()) << retriever.ErrorText();
    EXPECT_EQ(storedTexts(fresh), texts);

    ASSERT_TRUE(fresh.WriteHeader());
    ASSERT_TRUE(fresh.Flush());
    fresh.CloseAll();
    ASSERT_EQ(fresh.OpenConfiguration(other.file("Site.vqr"), "/p/Site.prm", "", false), 0);
    EXPECT_EQ(storedTexts(fresh), texts);
    fresh.CloseAll();
}

} // namespace
} // namespace corvex
