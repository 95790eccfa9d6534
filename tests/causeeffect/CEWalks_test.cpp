// The whole-site walks of the cause-and-effect windows reach every record by number: what they
// answer is the stored records', the same on every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "causeeffect/ActionWizardRules.h"
#include "causeeffect/CESummary.h"
#include "causeeffect/EntryWizardRules.h"
#include "causeeffect/ModeChangeRules.h"
#include "model/DeviceView.h"
#include "model/LoopView.h"
#include "model/NodeIdentityView.h"
#include "model/VDevice.h"
#include "model/VGroup.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "support/ModelProjectTest.h"
#include "support/SiteBuilder.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// The fixture builds the small site and adds two type 14 sensors at addresses 5 and 6 on the
// panel's first loop. It also keeps the first live mode header, or -1 when there is none, which
// the tests refuse with ASSERT_GE.
class CEWalkSite : public ModelProjectTest {
protected:
    void SetUp() override
    {
        ModelProjectTest::SetUp();
        createProject();
        site = BuildSmallSite(network);
        // Two sensors that take mode changes (type 14) beside the range's devices.
        TNetNode& nodes = *network.Nodes;
        const int32_t panel = site.panels.at(0);
        const int32_t loop = nodes.Loops->OfNode(panel).at(0);
        ASSERT_TRUE(nodes.AddDevice(panel, loop, 14, 5, 3, "Sensor five"));
        ASSERT_TRUE(nodes.AddDevice(panel, loop, 14, 6, 3, "Sensor six"));
        const std::vector<int32_t> headers = network.ModeChanges->LiveHeaders();
        header = headers.empty() ? -1 : headers.front();
    }

    BuiltSite site;
    int32_t header = -1;
};

// Each walk with what it answered, flattened to text for comparing two runs.
struct Walk {
    const char* name;
    std::function<std::vector<std::string>(TNetwork&, int32_t header)> run;
};

// Six walks: item uses, disablement rows, action lists, zone panels, mode sensors and mode ranges.
// Each receives the network and the fixture's mode header, and only the mode ranges walk uses the
// header.
const Walk Walks[] = {
    {"item uses",
     [](TNetwork& n, int32_t) {
         std::vector<CEItemUse> items;
         EXPECT_TRUE(ScanItemUses(n, CountAllItemUses(n), CEItemScanOptions{}, items));
         std::vector<std::string> out;
         for (const CEItemUse& item : items)
             out.push_back(item.Key + "|" + std::to_string(item.Uses) + "|" + item.Type + "|" + item.Panel + "|" +
                           item.Address);
         return out;
     }},
    {"disablement rows",
     [](TNetwork& n, int32_t) {
         const CEWalkRows rows = WalkNetworkRows(n, DisablementRowRules(false));
         std::vector<std::string> out;
         for (std::size_t list = 0; list < rows.Lists.size(); ++list)
             for (const CEListRow& row : rows.Lists[list]) {
                 // The list index leads each line, so equal rows in different lists still count as
                 // different lines.
                 std::string line = std::to_string(list) + ":" + std::to_string(row.Key);
                 for (const std::string& cell : row.Cells)
                     line += "|" + cell;
                 out.push_back(line);
             }
         return out;
     }},
    {"action lists",
     [](TNetwork& n, int32_t) {
         const ActionListRows rows = FillActionListRows(n, true, false);
         std::vector<std::string> out;
         // The seven action lists are flattened in a fixed order, so a change of list also shows
         // as a difference.
         for (const auto* list : {&rows.LoopInputs, &rows.LoopOutputs, &rows.IOInputs, &rows.IOOutputs,
                                  &rows.LocalIOInputs, &rows.LocalIOOutputs, &rows.Groups})
             for (const CEListRow& row : *list) {
                 std::string line = std::to_string(row.Key);
                 for (const std::string& cell : row.Cells)
                     line += "|" + cell;
                 out.push_back(line);
             }
         return out;
     }},
    {"zone panels", [](TNetwork& n, int32_t) { return ZonePanelAddresses(n); }},
    {"mode sensors",
     [](TNetwork& n, int32_t) {
         std::vector<std::string> out;
         for (const ModeSensorRow& row : AvailableModeSensors(n, {})) {
             std::string line = std::to_string(row.Device);
             for (const std::string& cell : row.Cells)
                 line += "|" + cell;
             out.push_back(line);
         }
         return out;
     }},
    {"mode ranges",
     [](TNetwork& n, int32_t header) {
         std::vector<std::string> out;
         for (const ModeRangeRow& row : LoadModeRanges(n, *n.ModeChanges, header)) {
             std::string line;
             for (const std::string& cell : row.Cells())
                 line += cell + "|";
             out.push_back(line);
         }
         return out;
     }},
};

// Each walk runs twice on the unchanged network. It must answer something, and the same lines in
// the same order both times.
TEST_F(CEWalkSite, EveryWalkAnswersTheSameTwice)
{
    ASSERT_GE(header, 0);
    for (const Walk& walk : Walks) {
        SCOPED_TRACE(walk.name);
        const std::vector<std::string> expected = walk.run(network, header);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(walk.run(network, header), expected);
    }
}

TEST_F(CEWalkSite, AStoredRangeShowsItsFirstDeviceAndAGoneOneShowsQuestionMarks)
{
    ASSERT_GE(header, 0);
    TNetNode& nodes = *network.Nodes;
    const int32_t panel = site.panels.at(0);
    // The panel's identity and first loop give the values the stored range is expected to show.
    const std::optional<NodeIdentityRecord> panelRecord = nodes.IdentityAt(panel);
    ASSERT_TRUE(panelRecord);
    const std::optional<LoopRecord> loop = nodes.Loops->at(nodes.Loops->OfNode(panel).at(0));
    ASSERT_TRUE(loop);

    // The site's range: panel address 1, loop 0, addresses 1 to 2, whose first device is the
    // type 11 "Reception".
    std::vector<ModeRangeRow> rows = LoadModeRanges(network, *network.ModeChanges, header);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Node, panelRecord->GetNetworkAddress());
    EXPECT_EQ(rows[0].First, 1);
    EXPECT_EQ(rows[0].Last, 2);
    EXPECT_EQ(rows[0].LoopText, loop->GetName());
    EXPECT_EQ(rows[0].TypeText, GetDeviceTemplate(11).Name);
    EXPECT_EQ(rows[0].Text, "Reception");
    EXPECT_EQ(rows[0].Numbered, ModeNumberedNames(11));

    // The panel takes another address: the range's panel is gone and its texts are "?".
    ASSERT_TRUE(nodes.UpdateNode(panel, [](RecordBuffer& b) { NodeIdentitySetters::SetNetworkAddress(b, 40); }));
    rows = LoadModeRanges(network, *network.ModeChanges, header);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].LoopText, "?");
    EXPECT_EQ(rows[0].TypeText, "?");
    EXPECT_EQ(rows[0].Text, "");
}

TEST_F(CEWalkSite, ModeSensorsAreTheSensorsThatTakeModesLessWhatAKeptRowCovers)
{
    const int32_t address = network.Nodes->IdentityAt(site.panels.at(0))->GetNetworkAddress();
    // This finds a row by the panel's network address, loop 0 and the device address.
    const auto onFirstLoop = [&](const std::vector<ModeSensorRow>& rows, int32_t deviceAddress) {
        return std::find_if(rows.begin(), rows.end(), [&](const ModeSensorRow& r) {
            return r.Node == address && r.Loop == 0 && r.Address == deviceAddress;
        });
    };
    const std::vector<ModeSensorRow> all = AvailableModeSensors(network, {});
    // Every offered sensor's catalog type must support mode changes.
    for (const ModeSensorRow& row : all)
        EXPECT_TRUE(SupportsModeChange(network.Nodes->Loops->Devices->at(row.Device)->GetCatalogType())) << row.Device;
    const auto five = onFirstLoop(all, 5);
    ASSERT_NE(five, all.end());
    // A sensor row has nine cells. Cell 0 is the catalog name, cell 4 shows the 3 given to
    // AddDevice, and cell 5 is the device's text.
    ASSERT_EQ(five->Cells.size(), 9u);
    EXPECT_EQ(five->Cells[0], GetDeviceTemplate(14).Name);
    EXPECT_EQ(five->Cells[4], "3");
    EXPECT_EQ(five->Cells[5], "Sensor five");
    ASSERT_NE(onFirstLoop(all, 6), all.end());
    EXPECT_EQ(onFirstLoop(all, 6)->Cells[5], "Sensor six");

    // A kept range from address 5 to 5 on loop 0 of the panel covers sensor five only. It removes
    // exactly that one row, and sensor six stays available.
    const ModeRangeRow kept = MakeModeRangeRow(address, 0, "", "", "", 5, 5, 0, 0, 0, 0, false);
    const std::vector<ModeSensorRow> left = AvailableModeSensors(network, {kept});
    EXPECT_EQ(left.size(), all.size() - 1);
    EXPECT_EQ(onFirstLoop(left, 5), left.end());
    EXPECT_NE(onFirstLoop(left, 6), left.end());
}

} // namespace
