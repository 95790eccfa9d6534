/*
 * Checks the zone functions against a small site built into a fresh configuration for each test.
 * It covers which views exist and how an entry maps back to a view number, and which of the 501
 * zones (0 to 500) hold anything in a panel's view or in the cause-and-effect view. It also checks
 * how one zone's items are listed with captions, images and keys, and how moving items by key
 * changes the stored zones. Helpers reach a loop device's first point by panel and address, so a
 * test can read or change that point's zone directly. The expected values rest on what
 * BuildSmallSite puts into the site.
 */
#include <gtest/gtest.h>

#include "editors/ZoneManager.h"
#include "model/DeviceView.h"
#include "model/IOPointView.h"
#include "model/NodeView.h"
#include "model/LIOView.h"
#include "model/QrGlob.h"
#include "model/ModelHost.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/LocalPoints.h"

#include <set>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Each test gets its own temporary folder, host and configuration, because Google Test builds a
// new fixture for every test.
class ZoneManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The edition state is reset before the configuration is created and again after it is
        // closed, so each test starts and ends with it reset.
        ResetEditionBlock();
        network.SetHost(&host);
        // A fatal failure here ends SetUp, and Google Test then skips the test body, so no test
        // runs against a configuration that was never created.
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        // The returned site records the panels it built; tests index its panels list to reach node
        // records, and panels[0] is the panel whose items appear in view 1.
        site = BuildSmallSite(network);
    }
    void TearDown() override
    {
        network.CloseAll();
        ResetEditionBlock();
    }
    // The zone of the first point of the device at an address on the panel's first loop.
    // The record of the first point of the device at an address on the panel's first loop.
    int32_t firstPointAt(int32_t panel, int32_t address)
    {
        TNetNode& nodes = *network.Nodes;
        TDevice& devices = *nodes.Loops->Devices;
        // For a panel without a loop, -1 is passed as the loop so DeviceAt still runs and the
        // failed expectation gets reported, instead of the code dereferencing an empty optional.
        const std::optional<int32_t> loop = nodes.Loops->FirstLoopOf(panel);
        EXPECT_TRUE(loop);
        const std::optional<int32_t> device = devices.DeviceAt(loop.value_or(-1), address);
        EXPECT_TRUE(device);
        // Returns the index of the device's first sub-device record, or -1 when no device sits at
        // that address; callers pass the index straight to the sub-device table.
        return device ? devices.at(*device)->GetFirstSubDevice() : -1;
    }
    int16_t zoneAt(int32_t panel, int32_t address)
    {
        // A missing record gives -1, which is outside the 0 to 500 zone range, so any zone
        // comparison against it fails.
        const std::optional<SubDeviceRef> point = network.Nodes->Loops->Devices->SubDevices->at(firstPointAt(panel, address));
        EXPECT_TRUE(point);
        return point ? point->GetZone() : -1;
    }
    void setZoneAt(int32_t panel, int32_t address, int16_t zone)
    {
        // A refused update is a non-fatal failure, so the test goes on and reports whatever it
        // checks next.
        TDevice& devices = *network.Nodes->Loops->Devices;
        EXPECT_TRUE(devices.SubDevices->UpdateSubDevice(firstPointAt(panel, address),
                                                        [zone](RecordBuffer& b) { SubDeviceSetters::SetZone(b, zone); }));
    }
    std::vector<std::string> keys(const std::vector<ZoneItem>& items)
    {
        // Keeps the keys in list order, so comparing two key lists checks the order as well as the
        // members.
        std::vector<std::string> out;
        for (const auto& item : items)
            out.push_back(item.Key);
        return out;
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    BuiltSite site;
};

TEST_F(ZoneManagerTest, ViewsAndUsedZones)
{
    // Each panel gets an entry that begins with a two-digit number, and the cause-and-effect entry
    // comes last.
    EXPECT_EQ(ZoneViewEntries(network), (std::vector<std::string>{"01 - Main Panel", "02 - Annexe", "03 - Store",
                                                                  "Cause And Effects"}));
    // An entry maps back to its view by that number, so "03 - Store" gives view 3; the last entry
    // gives the ZoneViewCauseEffect constant.
    EXPECT_EQ(ZoneViewOfEntry("03 - Store"), 3);
    EXPECT_EQ(ZoneViewOfEntry("Cause And Effects"), ZoneViewCauseEffect);

    const std::vector<bool> main = UsedZones(network, 1);
    // There is one flag per zone, indexed by zone number from 0 to 500.
    ASSERT_EQ(main.size(), 501u);
    EXPECT_TRUE(main[1]);
    EXPECT_TRUE(main[2]);
    EXPECT_FALSE(main[450]);
    // Views are kept apart: the Annexe's view marks zone 3 but not zone 1, which the main panel
    // uses.
    EXPECT_TRUE(UsedZones(network, 2)[3]);
    EXPECT_FALSE(UsedZones(network, 2)[1]);
    // Cause and effect: the disablement's zones 1..3 and the action's plain zone 5; the coded
    // zones of one panel (node x 512 + zone) name no zone of the list.
    const std::vector<bool> ce = UsedZones(network, ZoneViewCauseEffect);
    EXPECT_TRUE(ce[1] && ce[2] && ce[3] && ce[5]);
    EXPECT_FALSE(ce[4]);
    EXPECT_FALSE(ce[500]);
    // A stored zone out of range marks nothing and indexes nothing.
    setZoneAt(site.panels[0], 4, 700);
    EXPECT_EQ(UsedZones(network, 1).size(), 501u);
    // A view number that matches no entry still returns 501 flags, all of them false.
    EXPECT_TRUE(UsedZones(network, 99) == std::vector<bool>(501, false));
}

TEST_F(ZoneManagerTest, BaseSounderAboveTheLimitMarksItsZoneUnlisted)
{
    // The base sounder sits at address 128, above the H panel's highest address.
    setZoneAt(site.panels[0], 128, 470);
    // The zone counts as used even though its listing is empty, because the sounder's address 128
    // lies above 127, the highest address listed for H panels.
    EXPECT_TRUE(UsedZones(network, 1)[470]);
    EXPECT_TRUE(ListZoneItems(network, 1, 470, false).empty());
}

TEST_F(ZoneManagerTest, ListsLoopPointsWithCaptionsAndTheStatusUnitsFirstPointOnly)
{
    const std::vector<ZoneItem> zone1 = ListZoneItems(network, 1, 1, false);
    ASSERT_GE(zone1.size(), 2u);
    // rfind starting at position 0 tests for a prefix: the caption opens with the loop as L1 and a
    // three-digit address, 001 here.
    EXPECT_EQ(zone1[0].Caption.rfind("L1 001 - ", 0), 0u);
    EXPECT_EQ(zone1[0].SubItem, "Reception");
    EXPECT_EQ(zone1[0].Image, 11); // carries a base sounder
    EXPECT_EQ(zone1[1].Caption.rfind("L1 002 - ", 0), 0u);
    EXPECT_EQ(zone1[1].Image, 7);  // a sensor

    std::vector<int32_t> loops;
    // This adds a panel named Status on protocol A, with one loop, at address 9; the listing below
    // uses 9 as its view.
    const int32_t a = AddPanel(network, "Status", "A", 1, 9, &loops);
    // Device type 79 sits at address 3 in zone 6; only one item is listed for it, and its key
    // begins with E.
    network.Nodes->AddDevice(a, loops.at(0), 79, 3, 6, "Panel room");
    const std::vector<ZoneItem> items = ListZoneItems(network, 9, 6, false);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Caption, "L1 003 - Status Unit");
    EXPECT_EQ(items[0].Key[0], 'E');
}

TEST_F(ZoneManagerTest, MovingItemsTakesTheirBaseSoundersAndEmptiesTheOldZone)
{
    const std::vector<ZoneItem> before = ListZoneItems(network, 1, 1, false);
    std::vector<std::string> moving = keys(before);
    ASSERT_GE(moving.size(), 2u);
    // A panel I/O point joins the move.
    TLocalIO& lio = *network.Nodes->LocalIO;
    // Local point 12 of the main panel is put into zone 1, so the move covers a panel I/O item as
    // well as loop points.
    const int32_t output = LocalPointNumber(lio, site.panels[0], 12);
    ASSERT_TRUE(EditLocalPoint(lio, output, [](RecordBuffer& b) { LocalIOSetters::SetLioZone(b, 1); }));
    moving = keys(ListZoneItems(network, 1, 1, false));
    ASSERT_GE(moving.size(), 3u);
    ASSERT_TRUE(network.Nodes->at(site.panels[0]));
    // The panel's modified stamp is kept so the test can show afterwards that moving items marks
    // the panel as changed.
    const double stamp = network.Nodes->at(site.panels[0])->GetModified();
    // Items move one key at a time, and each call must succeed on its own.
    for (const std::string& key : moving)
        EXPECT_TRUE(MoveZoneItem(network, 1, key, 480)) << key;
    EXPECT_TRUE(ListZoneItems(network, 1, 1, false).empty());
    EXPECT_FALSE(UsedZones(network, 1)[1]);
    EXPECT_EQ(keys(ListZoneItems(network, 1, 480, false)), moving);
    EXPECT_EQ(zoneAt(site.panels[0], 128), 480); // the base sounder went along
    EXPECT_EQ(lio.at(output)->GetLioZone(), 480);
    ASSERT_TRUE(network.Nodes->at(site.panels[0]));
    EXPECT_NE(network.Nodes->at(site.panels[0])->GetModified(), stamp);
    // Nothing else moves: keys it cannot take are refused.
    EXPECT_FALSE(MoveZoneItem(network, 1, "X3", 9));
    // A move is refused in the cause-and-effect view, and refused to zone 501, one past the last
    // zone, even for a key that moved before.
    EXPECT_FALSE(MoveZoneItem(network, ZoneViewCauseEffect, moving[0], 9));
    EXPECT_FALSE(MoveZoneItem(network, 1, moving[0], 501));
}

TEST_F(ZoneManagerTest, CauseEffectViewListsAnActionOnce)
{
    // Zone 5 of the cause-and-effect view lists only the action that uses it, and that entry has
    // an empty key.
    const std::vector<ZoneItem> items = ListZoneItems(network, ZoneViewCauseEffect, 5, false);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Caption, "Evacuate all");
    EXPECT_EQ(items[0].Image, 13);
    EXPECT_TRUE(items[0].Key.empty());
    // set::insert reports false for a caption already present, so an action listed twice in zone 1
    // fails with its name.
    std::set<std::string> names;
    for (const auto& item : ListZoneItems(network, ZoneViewCauseEffect, 1, false))
        EXPECT_TRUE(names.insert(item.Caption).second) << item.Caption;
    EXPECT_TRUE(names.count("Night works"));
}

TEST_F(ZoneManagerTest, ModuleChannelImageFollowsItsDirectionByte)
{
    // A channel is an output whenever its direction byte is set, as the navigator shows it.
    TNetNode& nodes = *network.Nodes;
    const std::optional<int32_t> moduleFirst = nodes.Modules->FirstModuleOf(site.panels.at(0));
    ASSERT_TRUE(moduleFirst);
    const int32_t module = *moduleFirst;
    TIOChannel& channels = *nodes.Modules->Channels;
    // Direction 0 gives image 40, while 1, 2 and 255 all give 41, so any nonzero byte counts as an
    // output.
    const struct {
        uint8_t direction;
        int32_t image;
    } cases[] = {{0, 40}, {1, 41}, {2, 41}, {255, 41}};
    for (const auto& c : cases) {
        // Each case rewrites channel 3 of the panel's first module with zone 77 and the case's
        // direction, so zone 77 holds that single channel every time.
        ASSERT_TRUE(channels.UpdateChannel(module, 3, [&](RecordBuffer& b) {
            IOChannelSetters::SetZone(b, 77);
            IOPointEdit::SetDirection(b, c.direction);
        }));
        const std::vector<ZoneItem> items = ListZoneItems(network, 1, 77, false);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].Key[0], 'I');
        EXPECT_EQ(items[0].Image, c.image) << "direction " << int(c.direction);
    }
}

TEST_F(ZoneManagerTest, PanelWithoutLoopsListsItsOwnLocalChannelsOnly)
{
    // This adds a panel with no loops at address 12; the loop below puts every one of its local
    // points into zone 11.
    const int32_t bare = AddPanel(network, "Bare", "0", 0, 12);
    TLocalIO& lio = *network.Nodes->LocalIO;
    for (const int32_t n : lio.OfNode(bare))
        ASSERT_TRUE(EditLocalPoint(lio, n, [](RecordBuffer& b) { LocalIOSetters::SetLioZone(b, 11); }));
    std::vector<std::string> listed = keys(ListZoneItems(network, 12, 11, false));
    // Only these nine of the edited points are listed, each keyed as p followed by its number, in
    // rising order.
    EXPECT_EQ(listed, (std::vector<std::string>{"p8", "p9", "p14", "p15", "p17", "p20", "p22", "p23", "p24"}));
    EXPECT_EQ(DescribeZoneItem(network, 12, "p8").rfind("Selected Local I/O item Location Text: ", 0), 0u);
}

TEST_F(ZoneManagerTest, ListsLoopPointsUpToEachProtocolsHighestAddress)
{
    struct Case {
        const char* protocol;
        int32_t type;
        int32_t highest;
        int16_t panelAddress;
    };
    // Each row gives the protocol, a loop device type, the highest listed address and the address
    // of the new panel.
    const Case cases[] = {{"H", 11, 127, 20}, {"A", 28, 126, 21}, {"U", 83, 240, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        std::vector<int32_t> loops;
        const int32_t panel = AddPanel(network, c.protocol, c.protocol, 1, c.panelAddress, &loops);
        // One device is added at the highest address and one just above it, both in zone 400, and
        // only the first is listed: for H, 127 is listed and 128 is not.
        ASSERT_TRUE(network.Nodes->AddDevice(panel, loops.at(0), c.type, c.highest, 400, "Top"));
        ASSERT_TRUE(network.Nodes->AddDevice(panel, loops.at(0), c.type, c.highest + 1, 400, "Above"));
        const std::vector<ZoneItem> items = ListZoneItems(network, c.panelAddress, 400, false);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].Caption, "L1 " + std::to_string(c.highest) + " - " + GetDeviceTemplate(c.type).ShortName);
        EXPECT_EQ(items[0].SubItem, "Top");
    }
}

} // namespace
