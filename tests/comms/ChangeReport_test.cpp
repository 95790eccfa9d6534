// The change report of a connection session: what is new against the snapshot.

#include <gtest/gtest.h>

#include <functional>

#include "comms/ChangeReport.h"
#include "model/NodeView.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "support/OpenSite.h"
#include "support/SiteBuilder.h"

namespace corvex {
namespace {

// Tests that ChangeReportLines lists what a change to the opened small site added, measured
// against a ChangeSnapshot taken earlier. SetUp fails the test at once when the site was not
// created, and firstLoopOf gives a node's first loop record. Each case takes a fresh snapshot,
// applies one change and compares the lines reported. A second test shows that a node marked as an
// OEM virtual node stays out of the snapshot, so it is reported as added against every snapshot
// taken.
struct ChangeReportFixture : ::testing::Test {
    testing::OpenSmallSite open;
    TNetwork& network = open.network;
    const testing::BuiltSite& site = open.site;

    void SetUp() override { ASSERT_TRUE(open.created); }
    int32_t firstLoopOf(int32_t nodeRecord)
    {
        const std::optional<int32_t> loop = network.Nodes->Loops->FirstLoopOf(nodeRecord);
        // EXPECT, not ASSERT, because ASSERT cannot return from a function that returns a value; a
        // missing loop records a failure and yields -1.
        EXPECT_TRUE(loop);
        return loop.value_or(-1);
    }
};

TEST_F(ChangeReportFixture, ListsWhatIsNewAgainstTheSnapshot)
{
    const ChangeSnapshot snapshot = TakeChangeSnapshot(network);
    // An unchanged network reports nothing, so each line a case expects comes from that case's
    // change alone.
    EXPECT_TRUE(ChangeReportLines(network, snapshot).empty());
    const std::string newDevice = GetDeviceTemplate(12).Name;

    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> lines;
    } cases[] = {
        {"a device whose type alone changed", [&] {
             TNetNode& nodes = *network.Nodes;
             ASSERT_TRUE(nodes.at(site.panels[1]));
             const int32_t loop = firstLoopOf(site.panels[1]);
             const std::optional<int32_t> device = nodes.Loops->Devices->DeviceAt(loop, 1);
             ASSERT_TRUE(device);
             // Only the type of the loop's device at index 1 changes, and the case expects no
             // line: a type change alone is not listed.
             ASSERT_TRUE(nodes.ChangeDeviceType(site.panels[1], loop, *device, 27));
         },
         {}},
        {"an area", [&] { ASSERT_TRUE(network.AddArea("New area")); }, {}},
        {"a device", [&] {
             ASSERT_TRUE(network.Nodes->at(site.panels[2]));
             // The expected line carries the name of template 12, read above, because the device
             // is added with that type.
             ASSERT_TRUE(network.Nodes->AddDevice(site.panels[2], firstLoopOf(site.panels[2]), 12, 20, 1, "Hall"));
         },
         {"Device 20.0 - " + newDevice + " (Node 3, Loop 1) : Added"}},
        {"a panel whose protocol letter changed", [&] {
             // Unlike the device type change, a changed protocol letter reports the whole node as
             // added.
             ASSERT_TRUE(network.Nodes->UpdateNode(
                 site.panels[1], [](RecordBuffer& b) { NodeSetters::SetProtocol(b, 'U'); }));
         },
         {"Node 2 - Annexe : Added"}},
        {"a panel with its loops and an action", [&] {
             std::vector<int32_t> loops;
             testing::AddPanel(network, "Far", "H", 2, 9, &loops);
             ASSERT_TRUE(network.AddAction("Alarm far"));
         },
         {"Node 9 - Far : Added", "Loop 1 (Node 9) : Added", "Loop 2 (Node 9) : Added", "C&E - Alarm far"}},
    };
    for (const Case& c : cases) {
        // The cases share one network and run in order, so each takes its own snapshot to keep
        // earlier changes out of its lines.
        const ChangeSnapshot before = TakeChangeSnapshot(network);
        c.change();
        EXPECT_EQ(ChangeReportLines(network, before), c.lines) << c.name;
    }
}

TEST_F(ChangeReportFixture, AVirtualNodeIsReportedEveryTime)
{
    ASSERT_TRUE(network.Nodes->UpdateNode(site.panels[3],
                                          [](RecordBuffer& b) { NodeSetters::SetOemVirtualNode(b, 1); }));
    const ChangeSnapshot snapshot = TakeChangeSnapshot(network);
    // The virtual node at 4 is absent while node 1 and the action "Evacuate all" are present.
    EXPECT_FALSE(snapshot.Has("L", "B4", 4, 0));
    EXPECT_TRUE(snapshot.Has("H", "B1", 1, 0));
    EXPECT_TRUE(snapshot.Has("Evacuate all", "", 0, -1));
    EXPECT_EQ(ChangeReportLines(network, snapshot), (std::vector<std::string>{"Node 4 - Repeater : Added"}));
    // An empty snapshot yields no lines at all, even for the virtual node.
    EXPECT_TRUE(ChangeReportLines(network, ChangeSnapshot{}).empty());
}

} // namespace
} // namespace corvex
