// Reading panels back into the project against the simulated panels in process, on a
// virtual clock.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <utility>

#include "comms/GetLoop.h"
#include "comms/PanelCommands.h"
#include "comms/PanelUpload.h"
#include "editors/NodeRules.h"
#include "model/DeviceView.h"
#include "model/LoopView.h"
#include "model/IOModView.h"
#include "model/LIOView.h"
#include "model/ModelHost.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/SubDevView.h"
#include "model/USensorModes.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/CESettings.h"
#include "support/ReadBackSite.h"
#include "support/PointSettings.h"
#include "tools/panelsim/PipePort.h"

namespace corvex {
namespace {

using sim::FaultKind;
using sim::SimFault;

SimFault panelUploadFault(FaultKind kind, int32_t command, int32_t times = 0)
{
    SimFault f;
    f.Kind = kind;
    f.Command = command;
    f.Times = times;
    return f;
}

// Ends the reply wait of one query of a command (after `skip` of them), as Cancel does.
struct CancelAt : LinkObserver {
    PanelLink* link = nullptr;
    sim::PanelSim* panels = nullptr;
    int32_t command = -1;
    int32_t skip = 0;
    void WaitStarted(int32_t) override
    {
        if (command >= 0 && !panels->Requests.empty() && panels->Requests.back().Command == command) {
            if (skip > 0) {
                --skip;
                return;
            }
            command = -1;
            link->EndReplyWait();
        }
    }
};

using testing::ProjectBytes;
using testing::ActionFieldsOf;
using testing::ActionSettings;

ProjectBytes takeBytes(TNetwork& network)
{
    return testing::TakeProjectBytes(network);
}

struct UploadFixture : ::testing::Test {
    explicit UploadFixture(bool smallSite = false) : project(smallSite) {}
    VirtualClock clock;
    sim::PanelSim panels;
    sim::PipePort port{panels, clock};
    CancelAt observer;
    PanelLink link{&port, clock, observer};
    PanelCommands commands{link};
    testing::ReadBackProject project;
    TNetwork& network = project.network;
    PanelUpload upload{commands};

    void SetUp() override
    {
        ASSERT_TRUE(project.created);
        observer.link = &link;
        observer.panels = &panels;
        commands.Network = &network;
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
        panels.Network.CableAddress = 7;
        panels.Network.Panels.push_back(testing::ConfiguredSimPanel(7));
        port.open();
    }
    sim::SimPanel& panel() { return panels.Network.Panels.front(); }
    std::vector<std::string>& lines() { return *commands.ErrorList; }
    // The panel record at a network address, by value; none when the project has none there.
    std::optional<NodeRecord> panelAt(int32_t address)
    {
        return network.Nodes->at(network.Nodes->PanelOfAddress(address));
    }
    // The record of the live device at an address of the node's loop.
    std::optional<int32_t> deviceOf(int32_t node, int32_t loop, int32_t address)
    {
        TLoop& loops = *network.Nodes->Loops;
        const std::optional<int32_t> record = loops.LoopOf(node, loop);
        return record ? loops.Devices->DeviceAt(*record, address) : std::nullopt;
    }
    // The type of the live device at an address of the node's loop; -1 when none.
    int32_t deviceType(int32_t node, int32_t loop, int32_t address)
    {
        const std::optional<int32_t> record = deviceOf(node, loop, address);
        return record ? network.Nodes->Loops->Devices->at(*record)->GetCatalogType() : -1;
    }
};

// The small site, read from a panel that stands at its main panel's address 1.
struct ExistingSiteUpload : UploadFixture {
    ExistingSiteUpload() : UploadFixture(true) {}
    void SetUp() override
    {
        UploadFixture::SetUp();
        panel().Address = 1;
        panels.Network.CableAddress = 1;
    }
    // The main panel's record (-1 when missing).
    int32_t mainNode() { return network.Nodes->PanelOfAddress(1); }
};

TEST_F(UploadFixture, ReadsANewPanelWholeIntoAnEmptyProject)
{
    // Above 4.9: hour-bit times, action times and tone, group references resolved.
    panel().ProtocolVersion = sim::BytesOf("5.0");
    panel().Config.Settings.FirstLedZone = 48;
    panel().Config.Settings.ZoneIndicatorMode = 32;
    ASSERT_TRUE(upload.UploadNode(7)) << ::testing::PrintToString(lines());
    EXPECT_TRUE(lines().empty()) << ::testing::PrintToString(lines());
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(7);
    const std::optional<NodeRecord> read = nodes.at(node);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), "Read Panel 7");
    EXPECT_EQ(read->GetLocationText(), "Boiler house");
    EXPECT_EQ(read->GetProtocol(), 'H');
    EXPECT_EQ(read->GetLoopCount(), 2);
    EXPECT_EQ(read->GetDefaultVolume(), 85);
    const RecordBuffer& r = read->Bytes();
    EXPECT_EQ(r.getByte(testing::NodeFieldAt::DayNightHours + 2), 0x03);
    EXPECT_EQ(r.getInt16(testing::NodeFieldAt::RingingMode), 2);
    EXPECT_EQ(r.getString(testing::NodeFieldAt::Level2Code, 4), "1342");
    EXPECT_EQ(r.getInt16(testing::NodeFieldAt::OtherTones + 10), 7);
    EXPECT_EQ(r.getByte(testing::NodeFieldAt::ModemFitted), 1);
    EXPECT_EQ(r.getByte(testing::NodeFieldAt::DelaysActiveOnInit), 1);
    EXPECT_EQ(r.getInt32(testing::NodeFieldAt::ClassBFirst), 3);
    // The zone-indicator words of the options answer.
    EXPECT_EQ(r.getUInt16(testing::NodeFieldAt::FirstZoneLed), 48);
    EXPECT_EQ(r.getUInt16(testing::NodeFieldAt::ZoneIndicatorSetting), 32);
    // Panel form: entry i fills peer i + 1 in every group.
    EXPECT_EQ(r.getUInt16(testing::NodeFieldAt::EventMasks), 11);
    EXPECT_EQ(r.getUInt16(testing::NodeFieldAt::EventMasks + (4 * 64 + 1) * 2), 25);
    EXPECT_DOUBLE_EQ(read->GetModified(), ParseConfigStamp("201203041530"));
    EXPECT_EQ(network.ActionMessages[10], "User text 1");
    EXPECT_EQ(network.ActionMessages[19], "User text 10");

    TLocalIO& lio = *nodes.LocalIO;
    const std::optional<LocalIORecord> input = lio.PointRecordOf(node, 3);
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(input->GetLioZone(), 13);
    EXPECT_EQ(input->GetActionMessage(), 12);
    const std::optional<LocalIORecord> output = lio.PointRecordOf(node, 10 + 14);
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->GetLioZone(), 34);
    EXPECT_FLOAT_EQ(output->GetFirstStageDelay(), 2.0f);

    EXPECT_EQ(deviceType(node, 0, 1), 14);
    EXPECT_EQ(deviceType(node, 0, 3), 1);
    EXPECT_EQ(deviceType(node, 1, 5), 11);
    // An H wall sounder above 127 is the base sounder of the device 127 below it.
    EXPECT_EQ(deviceType(node, 0, 130), 7);
    TDevice& devices = *nodes.Loops->Devices;
    const std::optional<int32_t> sounder = deviceOf(node, 0, 130);
    const std::optional<DeviceRef> host = devices.at(deviceOf(node, 0, 3).value_or(-1));
    ASSERT_TRUE(sounder && host);
    EXPECT_TRUE(host->GetHasBaseSounder());
    EXPECT_EQ(host->GetBaseSounderIndex(), *sounder);
    // Heat sensor values x10; the point's text and zone.
    TSubDevice& subs = *devices.SubDevices;
    const std::optional<SubDeviceRef> heat = subs.point(deviceOf(node, 1, 5).value_or(-1), 0);
    ASSERT_TRUE(heat);
    EXPECT_EQ(heat->GetLocationText(), "Kitchen heat");
    EXPECT_EQ(heat->GetZone(), 2);
    EXPECT_EQ(heat->Bytes().getInt16(testing::SubDevFieldAt::DaySensitivity), 300);

    TIOModule& modules = *nodes.Modules;
    const std::optional<int32_t> relays = modules.ModuleAt(node, 1);
    ASSERT_TRUE(relays);
    EXPECT_EQ(modules.at(*relays)->GetModuleName(), "Relay Board");
    const std::optional<IOChannelRecord> twelve = modules.Channels->ChannelRecordOf(*relays, 12);
    ASSERT_TRUE(twelve);
    EXPECT_EQ(twelve->GetDirection(), 1);
    EXPECT_FLOAT_EQ(twelve->GetFirstStageDelay(), 1.0f);

    // The group and the action were created; the action's group number became the group.
    ASSERT_EQ(network.GroupCount, 1);
    ASSERT_EQ(network.ActionCount, 1);
    const int32_t group = upload.FindGroupByName("panel group");
    ASSERT_GE(group, 0);
    const std::optional<ActionSettings> action = ActionFieldsOf(*network.Actions, upload.FindActionByName("SOUND ALARM"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->Group, group);
    EXPECT_EQ(action->DurationHours, 1);
    EXPECT_EQ(action->DurationMinutes, 30);
    EXPECT_EQ(action->AbsentCount, 0);
    EXPECT_EQ(action->InZones[0], 7 * 512 + 5);
    EXPECT_GE(action->OutLoopPoints[0], 0);
    EXPECT_GE(action->OutPanelIO[0], 0);
}

TEST_F(UploadFixture, ARecordSharedByTwoPanelsIsCreatedOnceAndAnExistingOneGetsTheEntries)
{
    panel().ProtocolVersion = sim::BytesOf("5.0");
    panels.Network.Panels.push_back(testing::ConfiguredSimPanel(8, "5.0"));
    ASSERT_TRUE(upload.UploadNode(7));
    ASSERT_TRUE(upload.UploadNode(8));
    // Same names: the second panel's records are found by name (case aside) and only
    // receive entries; nothing is created twice.
    EXPECT_EQ(network.ActionCount, 1);
    EXPECT_EQ(network.GroupCount, 1);
    const std::optional<ActionSettings> action = ActionFieldsOf(*network.Actions, upload.FindActionByName("sound alarm"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->InZones[1], 8 * 512 + 5);
    // The header kept what the first panel gave it.
    EXPECT_EQ(action->Tone, 3);

    // A new record listed twice in one run (same identifier) is created once.
    panel().Config.CauseEffect[{4, 5}] = panel().Config.CauseEffect[{4, 0}];
    panel().Config.CauseEffect[{4, 5}].Name = "Another Group";
    panel().Config.CauseEffect[{4, 6}] = panel().Config.CauseEffect[{4, 5}];
    panel().Config.CauseEffect[{4, 6}].Name = "Another Group Too";
    upload.Created.Reset();
    ASSERT_TRUE(upload.UploadNode(7));
    EXPECT_EQ(network.GroupCount, 2);
}

TEST_F(UploadFixture, NoCauseAndEffectQueryWhenThePanelHasNone)
{
    panel().Config.CauseEffect.clear();
    ASSERT_TRUE(upload.UploadNode(7));
    EXPECT_EQ(panels.CountRequests(36), 0);
    EXPECT_EQ(network.ActionCount, 0);
}

// A calibration hour the panel sends that the record cannot hold is stored as the open's check
// would put it back, never as the number sent (which the window and the send could not show).
TEST_F(UploadFixture, ACalibrationHourPastTheDayIsPutBackAsTheOpenWould)
{
    for (const auto& [sent, stored] : {std::pair{99, 7}, std::pair{24, 7}, std::pair{23, 23}, std::pair{0, 0}}) {
        SCOPED_TRACE(sent);
        panel().Config.Settings.CalibrationHour = sent;
        ASSERT_TRUE(upload.UploadNode(7)) << ::testing::PrintToString(lines());
        const std::optional<NodeRecord> read = panelAt(7);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetCalibrationHour(), stored);
    }
}

TEST_F(UploadFixture, ARepeaterAt4_0GivesNameLocationAndMasksOnly)
{
    sim::SimPanel& p = panel();
    p.NodeType = 3;
    p.ProtocolVersion = sim::BytesOf("4.0");
    p.Config.RepeaterName = "Desk Repeater";
    p.Config.RepeaterText = "Front desk";
    // The repeater form fills peer i from entry i and sends Display and Buzz swapped.
    p.Config.Peers[1] = {3, {1, 2, 3, 4, 5}};
    ASSERT_TRUE(upload.UploadNode(7));
    const std::optional<NodeRecord> read = panelAt(7);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), "Desk Repeater");
    EXPECT_EQ(read->GetLocationText(), "Front desk");
    EXPECT_EQ(read->GetProtocol(), 'L');
    EXPECT_EQ(read->GetLoopCount(), 0);
    EXPECT_EQ(read->Bytes().getUInt16(testing::NodeFieldAt::EventMasks), 1);
    EXPECT_EQ(read->Bytes().getUInt16(testing::NodeFieldAt::EventMasks + 64 * 2), 5);
    EXPECT_EQ(read->Bytes().getUInt16(testing::NodeFieldAt::EventMasks + 4 * 64 * 2), 2);
    EXPECT_EQ(panels.CountRequests(5), 0);
    EXPECT_EQ(panels.CountRequests(17), 0);
}

// The progress window repaints while the panel answers, and what it does may reach another
// panel through the table: the repeater's name, location and masks still go to its own record.
TEST_F(UploadFixture, ARepeatersNameAndMasksGoToItsRecordWhateverPanelIsReadMeanwhile)
{
    TNetNode& nodes = *network.Nodes;
    const std::optional<int32_t> added = nodes.AddNode("Gatehouse", "H", false, false);
    ASSERT_TRUE(added);
    const int32_t gatehouse = *added;
    ASSERT_TRUE(nodes.UpdateNode(gatehouse, [](RecordBuffer& b) { NodeSetters::SetNetworkAddress(b, 3); }));
    struct Host : UploadHost {
        TNetNode* nodes = nullptr;
        int32_t other = -1;
        void ProgressMessage(const std::string&) override { nodes->Touch(other); }
    } host;
    host.nodes = &nodes;
    host.other = gatehouse;
    sim::SimPanel& p = panel();
    p.NodeType = 3;
    p.ProtocolVersion = sim::BytesOf("4.0");
    p.Config.RepeaterName = "Desk Repeater";
    p.Config.RepeaterText = "Front desk";
    p.Config.Peers[1] = {3, {1, 2, 3, 4, 5}};
    PanelUpload hosted{commands, host};
    ASSERT_TRUE(hosted.UploadNode(7));
    const int32_t repeater = nodes.PanelOfAddress(7);
    ASSERT_GE(repeater, 0);
    const std::optional<NodeRecord> read = nodes.at(repeater);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), "Desk Repeater");
    EXPECT_EQ(read->GetLocationText(), "Front desk");
    EXPECT_EQ(read->Bytes().getUInt16(testing::NodeFieldAt::EventMasks + 64 * 2), 5);
    const std::optional<NodeRecord> other = nodes.at(gatehouse);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetName(), "Gatehouse") << "the panel read meanwhile keeps its own name";
}

// What the window does while the panel answers may delete the very panel being read: the read
// then stops with one line and the project is as it was, the deleted record neither written
// over nor read on as if it were live.
TEST_F(UploadFixture, APanelDeletedWhileItIsReadStopsTheReadAndLeavesTheProjectAsItWas)
{
    ASSERT_TRUE(upload.UploadNode(7)) << ::testing::PrintToString(lines());
    TNetNode& nodes = *network.Nodes;
    struct Host : UploadHost {
        TNetNode* nodes = nullptr;
        int32_t panel = -1;
        void ProgressMessage(const std::string& text) override
        {
            if (text == "Local Output 15")
                nodes->MarkDeleted(panel);
        }
    } host;
    host.nodes = &nodes;
    host.panel = nodes.PanelOfAddress(7);
    ASSERT_GE(host.panel, 0);
    const ProjectBytes before = takeBytes(network);
    lines().clear();
    PanelUpload hosted{commands, host};
    EXPECT_FALSE(hosted.UploadNode(7));
    EXPECT_EQ(lines(), std::vector<std::string>{"Node not found in PC configuration. data not saved"});
    EXPECT_TRUE(takeBytes(network) == before);
}

TEST_F(UploadFixture, LoopCountsFollowThePanelAndMoreThanFourAreClamped)
{
    panel().Config.Settings.LoopCount = 6;
    ASSERT_TRUE(upload.UploadNode(7));
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(7);
    ASSERT_TRUE(nodes.at(node));
    EXPECT_EQ(nodes.at(node)->GetLoopCount(), 4);
    EXPECT_EQ(nodes.Loops->OfNode(node).size(), 4u);
    ASSERT_FALSE(lines().empty());
    EXPECT_NE(lines()[0].find("6 loops"), std::string::npos);
}

TEST_F(ExistingSiteUpload, FourLoopsDownToTwoDeletesLoopsTwoAndThreeWithTheirDevices)
{
    TNetNode& nodes = *network.Nodes;
    const int32_t node = mainNode();
    ASSERT_GE(node, 0);
    ASSERT_TRUE(nodes.UpdateNode(node, [](RecordBuffer& b) { NodeSetters::SetLoopCountField(b, 4); }));
    nodes.SetLoopCount(node, 2, "H");
    ASSERT_TRUE(nodes.Loops->LoopOf(node, 3));
    ASSERT_TRUE(nodes.AddDevice(node, *nodes.Loops->LoopOf(node, 3), 14, 9, 1, ""));
    const int16_t pointsBefore = nodes.at(node)->GetPointsInUse();

    ASSERT_TRUE(upload.UploadNode(1)) << ::testing::PrintToString(lines());
    EXPECT_FALSE(nodes.Loops->LoopOf(node, 2));
    EXPECT_FALSE(nodes.Loops->LoopOf(node, 3));
    EXPECT_EQ(deviceType(node, 3, 9), -1);
    // Devices where the panel has none were deleted; the panel's were added.
    EXPECT_EQ(deviceType(node, 0, 1), 14);
    ASSERT_TRUE(nodes.at(node));
    EXPECT_LT(nodes.at(node)->GetPointsInUse(), pointsBefore);
}

TEST_F(UploadFixture, UploadLoopDeviceDeletesOnlyWhenThePanelSaysNoDevice)
{
    ASSERT_TRUE(upload.UploadNode(7));
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(7);
    ASSERT_GE(node, 0);
    ASSERT_EQ(deviceType(node, 1, 5), 11);

    struct Case {
        const char* name;
        std::optional<FaultKind> fault;
        int32_t code; // the panel's code at address 5 (255: no device)
        int32_t typeAfter;
        bool line;
    };
    const Case cases[] = {
        {"refused", FaultKind::Refusal, testing::PanelCodeOf(11, 'H'), 11, true},
        {"silent", FaultKind::Silence, testing::PanelCodeOf(11, 'H'), 11, true},
        {"unknown code", std::nullopt, 3, 11, true},
        {"retyped", std::nullopt, testing::PanelCodeOf(12, 'H'), 12, false},
        {"no device", std::nullopt, 255, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines().clear();
        panels.Faults.clear();
        if (c.fault)
            panels.Faults = {panelUploadFault(*c.fault, 17)};
        sim::SimDevice& device = panel().Config.Loops[1].Devices[5];
        device.Code = c.code;
        commands.LoopBlockStale = true;
        upload.UploadLoopDevice(node, 1, 4.9, 5);
        EXPECT_EQ(deviceType(node, 1, 5), c.typeAfter);
        EXPECT_EQ(!lines().empty(), c.line) << ::testing::PrintToString(lines());
    }
}

// A device is found by its place in the table, not by the own number stored in its record: a
// damaged own number naming another device must not turn the panel's "no device" into the
// other device's deletion.
TEST_F(UploadFixture, NoDeviceDeletesTheDeviceAtTheAddressWhateverItsOwnNumberSays)
{
    ASSERT_TRUE(upload.UploadNode(7));
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(7);
    ASSERT_GE(node, 0);
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    const std::optional<int32_t> loop = loops.LoopOf(node, 1);
    ASSERT_TRUE(loop);
    const std::optional<int32_t> gone = devices.DeviceAt(*loop, 5);
    ASSERT_TRUE(gone);
    std::optional<int32_t> other;
    for (int32_t n = 0; n < devices.RecordCount() && !other; ++n)
        if (n != *gone && devices.at(n))
            other = n;
    ASSERT_TRUE(other);
    const int32_t otherLoop = devices.at(*other)->GetLoopRecord();
    const int32_t otherAddress = devices.at(*other)->GetAddress();
    std::optional<DeviceRecord> damaged = CopyOf(devices.at(*gone));
    damaged->Edit().setUInt16(testing::DeviceFieldAt::OwnNumber, static_cast<uint16_t>(*other));
    ASSERT_TRUE(devices.Write(*gone, *damaged));

    panel().Config.Loops[1].Devices[5].Code = 255;
    commands.LoopBlockStale = true;
    upload.UploadLoopDevice(node, 1, 4.9, 5);
    EXPECT_FALSE(devices.at(*gone));
    EXPECT_EQ(devices.DeviceAt(otherLoop, otherAddress), other);
}

TEST_F(UploadFixture, DeviceRefinementsOnAnALoopAtProtocolFour)
{
    sim::SimPanel& p = panel();
    p.ProtocolVersion = sim::BytesOf("4.0");
    p.Config.Settings.LoopProtocolCode = 512;
    ASSERT_TRUE(upload.UploadNode(7)) << ::testing::PrintToString(lines());
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(7);
    ASSERT_GE(node, 0);
    ASSERT_TRUE(nodes.Loops->LoopRecordOf(node, 0));
    ASSERT_EQ(nodes.Loops->LoopRecordOf(node, 0)->GetProtocol(), 'A');

    // A type 51 unit by its variant: 0 becomes 64 (3 points more), 1 becomes 69 (2 fewer),
    // 2 stays 51.
    struct Case {
        int32_t variant, type, pointDelta;
    };
    for (const Case c : {Case{0, 64, 3}, Case{1, 69, -2}, Case{2, 51, 0}}) {
        SCOPED_TRACE(c.variant);
        sim::SimDevice& unit = p.Config.Loops[0].Devices[20];
        unit.Code = testing::PanelCodeOf(51, 'A');
        unit.Points.clear();
        for (int s = 0; s < 7; ++s)
            unit.Points[s] = testing::SimPointOf(3, 5, "Unit");
        unit.Points[0].Mode = c.variant;
        // Start from no device at 20.
        if (const std::optional<int32_t> unitRecord = deviceOf(node, 0, 20))
            nodes.DeleteDevice(node, *nodes.Loops->LoopOf(node, 0), *unitRecord);
        const int32_t before = nodes.at(node)->GetPointsInUse();
        commands.LoopBlockStale = true;
        upload.UploadLoopDevice(node, 0, 4.0, 20);
        EXPECT_EQ(deviceType(node, 0, 20), c.type);
        EXPECT_EQ(nodes.at(node)->GetPointsInUse() - before, GetDeviceTemplate(51).Points + c.pointDelta);
    }
}

// The panel reports the ancillary base sounder's code for the XPlorer base sounder too: on an
// XPlorer host (told by its variant) it is stored as the XPlorer base sounder, the only one
// such a host can carry; on a wired host it stays the ancillary one.
TEST_F(UploadFixture, ABaseSounderOnAnXplorerHostIsTheXplorerBaseSounder)
{
    sim::SimPanel& p = panel();
    p.ProtocolVersion = sim::BytesOf("4.0");
    p.Config.Settings.LoopProtocolCode = 512;
    struct Case {
        int32_t hostVariant, hostType, sounderType;
    };
    for (const Case c : {Case{1, 65, 78}, Case{0, 35, 74}}) {
        SCOPED_TRACE(c.hostVariant);
        sim::SimDevice& host = p.Config.Loops[0].Devices[20];
        host.Code = testing::PanelCodeOf(35, 'A');
        host.Points.clear();
        host.Points[0] = testing::SimPointOf(2, 5, "Host");
        host.Points[0].Mode = c.hostVariant;
        sim::SimDevice& sounder = p.Config.Loops[0].Devices[20 + 126];
        sounder.Code = testing::PanelCodeOf(74, 'A');
        sounder.Points.clear();
        sounder.Points[0] = testing::SimPointOf(7, 5, "Base");
        ASSERT_TRUE(upload.UploadNode(7)) << ::testing::PrintToString(lines());
        const int32_t node = network.Nodes->PanelOfAddress(7);
        ASSERT_GE(node, 0);
        EXPECT_EQ(deviceType(node, 0, 20), c.hostType);
        EXPECT_EQ(deviceType(node, 0, 146), c.sounderType);
        const std::optional<DeviceRef> carrier = network.Nodes->Loops->Devices->at(deviceOf(node, 0, 20).value_or(-1));
        ASSERT_TRUE(carrier);
        EXPECT_TRUE(carrier->GetHasBaseSounder());
        EXPECT_TRUE(CanCarryBaseSounder(c.sounderType, c.hostType));
    }
}

TEST_F(UploadFixture, ThePointLimitRefusesADeviceWithALine)
{
    ASSERT_TRUE(upload.UploadNode(7));
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(7);
    ASSERT_GE(node, 0);
    ASSERT_TRUE(nodes.UpdateNode(
        node, [](RecordBuffer& b) { NodeSetters::SetPointsInUse(b, static_cast<int16_t>(NetworkPointLimit)); }));
    panel().Config.Loops[1].Devices[6] = panel().Config.Loops[1].Devices[5];
    lines().clear();
    commands.LoopBlockStale = true;
    const int32_t pointQueries = panels.CountRequests(18);
    upload.UploadLoopDevice(node, 1, 4.9, 6);
    EXPECT_EQ(deviceType(node, 1, 6), -1);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NE(lines()[0].find("point limit"), std::string::npos);
    EXPECT_EQ(panels.CountRequests(18), pointQueries); // its sub-addresses are not asked
}

// A read-back broken at any step leaves the project as it was, with one line.
TEST_F(ExistingSiteUpload, ABrokenReadBackLeavesTheProjectByteForByte)
{
    struct Case {
        const char* name;
        std::vector<SimFault> faults;
        int32_t cancelCommand;
        bool fullNetwork;
        const char* lineHas;
    };
    const Case cases[] = {
        {"settings invalid", {panelUploadFault(FaultKind::Refusal, 5)}, -1, false, "Panel configuration invalid"},
        {"masks invalid", {panelUploadFault(FaultKind::Refusal, 44)}, -1, false, "Panel configuration invalid"},
        {"silence in the loops", {panelUploadFault(FaultKind::Silence, 17), panelUploadFault(FaultKind::Silence, 18)}, -1, false,
         "were lost"},
        {"cancel in cause and effect", {}, 37, false, "cancelled"},
        {"64 panels", {}, -1, true, "maximum number of panels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t address = 1;
        if (c.fullNetwork) {
            // A panel the project does not hold, with the network full.
            network.NodeCount = MaxNodeCount;
            network.WriteHeader();
            address = 7;
            panel().Address = 7;
        }
        const ProjectBytes before = takeBytes(network);
        lines().clear();
        panels.Faults = c.faults;
        observer.command = c.cancelCommand;
        link.ClearCancel();
        EXPECT_FALSE(upload.UploadNode(address));
        ASSERT_EQ(lines().size(), 1u) << ::testing::PrintToString(lines());
        EXPECT_NE(lines()[0].find(c.lineHas), std::string::npos) << lines()[0];
        EXPECT_TRUE(takeBytes(network) == before);
        panel().Address = 1;
    }
}

// After a broken read-back every panel table answers its files again and its cursor stands
// where it stood: the records the tables list are the old ones, and a write of each current
// record stores nothing of the half-read panel.
TEST_F(ExistingSiteUpload, ABrokenReadBackLeavesNoRecordOfThePanelInATable)
{
    TNetNode& nodes = *network.Nodes;
    const int32_t node = mainNode();
    ASSERT_GE(node, 0);
    ASSERT_TRUE(nodes.Loops->LoopOf(node, 0));
    const std::optional<int32_t> moduleFirst = nodes.Modules->FirstModuleOf(node);
    ASSERT_TRUE(moduleFirst);
    const int32_t module = *moduleFirst;
    auto channelsOf = [&](int32_t owner) { return nodes.Modules->Channels->OfModule(owner); };
    const std::vector<int32_t> channels = channelsOf(module);
    ASSERT_FALSE(channels.empty());
    const ProjectBytes before = takeBytes(network);
    ASSERT_TRUE(nodes.at(node));
    const RecordBuffer nodeBuffer = nodes.at(node)->Bytes();

    // The panel goes silent once its loops and first modules were read.
    panels.Faults = {panelUploadFault(FaultKind::Silence, 41, 0)};
    EXPECT_FALSE(upload.UploadNode(1));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NE(lines()[0].find(LinkLostText), std::string::npos) << lines()[0];
    EXPECT_TRUE(takeBytes(network) == before);
    ASSERT_TRUE(nodes.at(node));
    EXPECT_TRUE(nodes.at(node)->Bytes() == nodeBuffer);
    EXPECT_EQ(channelsOf(module), channels);

    // The panel's record written back as the table answers it stores nothing of the half-read panel.
    ASSERT_TRUE(nodes.Write(node, *nodes.at(node)));
    EXPECT_TRUE(takeBytes(network) == before);
}

TEST_F(UploadFixture, LiteRules)
{
    struct Case {
        const char* name;
        bool projectHasNode, liteProject, litePanel;
        const char* version;
        bool read, liteAfter;
    };
    const Case cases[] = {
        {"lite project, old panel, network not empty", true, true, false, "3.0", false, true},
        {"standard project, lite panel, network not empty", true, false, true, "4.0", false, false},
        {"empty project, lite panel", false, false, true, "4.0", true, true},
        {"empty project, standard panel", false, false, false, "4.0", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ReadBackProject fresh(false);
        ASSERT_TRUE(fresh.created);
        if (c.projectHasNode)
            testing::AddPanel(fresh.network, "Other", "H", 1, 20);
        commands.Network = &fresh.network;
        commands.LiteProject = c.liteProject;
        commands.LiteNetworkCreated = false;
        panel().Lite = c.litePanel;
        panel().ProtocolVersion = sim::BytesOf(c.version);
        lines().clear();
        EXPECT_EQ(upload.UploadNode(7), c.read);
        EXPECT_EQ(commands.LiteProject, c.liteAfter);
        if (!c.read) {
            ASSERT_EQ(lines().size(), 1u);
            EXPECT_EQ(lines()[0], LiteRuleLine);
            EXPECT_LT(fresh.network.Nodes->PanelOfAddress(7), 0);
        }
        EXPECT_EQ(commands.LiteNetworkCreated, !c.projectHasNode && c.litePanel);
    }
}

TEST_F(UploadFixture, AnExtinguishantModuleIsLeftOutWithALineAndTheReadGoesOn)
{
    panel().Config.Modules[2] = panel().Config.Modules[1];
    panel().Config.Modules[2].Type = 32;
    ASSERT_TRUE(upload.UploadNode(7));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0], "Node 7 IO Module Address 2 Error - Incorrect Version of Corvex.");
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(7);
    ASSERT_GE(node, 0);
    EXPECT_FALSE(nodes.Modules->ModuleAt(node, 2));
    // Cause and effect after the modules was still read.
    EXPECT_EQ(network.ActionCount, 1);
}

TEST_F(UploadFixture, AUPanelConvertsTheProjectToAZephraProject)
{
    struct Host : UploadHost {
        std::vector<bool> changes;
        void ZephraProjectChanged(bool on) override { changes.push_back(on); }
    } host;
    PanelUpload hosted{commands, host};
    panel().Config.Settings.LoopProtocolCode = 768;
    ASSERT_FALSE(network.ZephraProject());
    ASSERT_TRUE(hosted.UploadNode(7));
    EXPECT_TRUE(network.ZephraProject());
    EXPECT_EQ(host.changes, std::vector<bool>{true});
    // A stopped read puts it back and tells nobody.
    network.ConvertProjectKind(false);
    panels.Faults = {panelUploadFault(FaultKind::Refusal, 44)};
    EXPECT_FALSE(hosted.UploadNode(7));
    EXPECT_FALSE(network.ZephraProject());
    EXPECT_EQ(host.changes.size(), 1u);
}

// A `U` sensor's words are stored as the panel holds them, word for word (the same words the
// send puts in the frame), and read as the editor shows them: an optical's 0 of earlier
// versions as Mode 1, a word outside its list as the list's first entry.
TEST_F(UploadFixture, USensorModesAreStoredAsThePanelHoldsThem)
{
    sim::SimPanel& p = panel();
    p.Config.Settings.LoopProtocolCode = 768;
    ASSERT_TRUE(upload.UploadNode(7)) << ::testing::PrintToString(lines());
    network.ConvertProjectKind(false);
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(7);
    ASSERT_GE(node, 0);
    struct Case {
        const char* name;
        int32_t type, day, night, dayMode, nightMode;
        USensorModes shown;
    };
    const Case cases[] = {
        {"optical", 83, 3, 2, 0, 0, {2, 1, 0, 0}},
        {"optical of an earlier version", 83, 0, 4, 0, 0, {0, 3, 0, 0}},
        {"multi", 84, 4, 1, 2, 1, {3, 0, 2, 1}},
        {"optical mode 7", 83, 7, 1, 0, 0, {0, 0, 0, 0}},
        {"multi sensor 5", 84, 1, 1, 5, 0, {0, 0, 0, 0}},
    };
    int32_t address = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimDevice& device = p.Config.Loops[0].Devices[address];
        device.Code = testing::PanelCodeOf(c.type, 'U');
        device.Points.clear();
        device.Points[0] = testing::SimPointOf(3, 2, "Sensor", c.day, c.night);
        device.Points[0].DayMode = c.dayMode;
        device.Points[0].NightMode = c.nightMode;
        lines().clear();
        commands.LoopBlockStale = true;
        upload.UploadLoopDevice(node, 0, 4.9, address);
        ASSERT_EQ(deviceType(node, 0, address), c.type);
        TSubDevice& points = *network.Nodes->Loops->Devices->SubDevices;
        const std::optional<SubDeviceRef> sensor = points.point(deviceOf(node, 0, address).value_or(-1), 0);
        ASSERT_TRUE(sensor);
        EXPECT_EQ(lines(), std::vector<std::string>{});
        const RecordBuffer stored(sensor->Bytes());
        EXPECT_EQ(USensorWordsOf(stored), (USensorWords{c.day, c.night, c.dayMode, c.nightMode}));
        EXPECT_EQ(DecodeUSensorModes(c.type, USensorWordsOf(stored)), c.shown);
        ++address;
    }
}

TEST_F(UploadFixture, TheAssignedPanelTableReachesTheVirtualNodesRecords)
{
    // Peer 9 is a virtual node assigned to panel 7: byte 7 of the table holds 9.
    ASSERT_TRUE(upload.UploadNode(7));
    panel().AssignedTable[6] = 9;
    panel().Config.Peers[9] = {9, {1, 1, 1, 1, 1}};
    sim::SimPanel nine = testing::ConfiguredSimPanel(9);
    nine.Config.CauseEffect.clear();
    panels.Network.Panels.push_back(nine);
    ASSERT_TRUE(upload.UploadNode(9));
    ASSERT_TRUE(upload.UploadNode(7));
    TNetNode& nodes = *network.Nodes;
    auto assignment = [&](int32_t address) {
        const std::optional<NodeRecord> read = panelAt(address);
        EXPECT_TRUE(read) << address;
        if (!read)
            return std::pair<int, int32_t>{-1, -1};
        const RecordBuffer& r = read->Bytes();
        return std::pair<int, int32_t>{r.getByte(testing::NodeFieldAt::OemVirtualNode), r.getInt32(testing::NodeFieldAt::VirtualNodeHost)};
    };
    EXPECT_EQ(assignment(9), (std::pair<int, int32_t>{1, 7}));

    // Panel 7 itself is a virtual node of panel 3, which is not being read: that stays.
    ASSERT_TRUE(nodes.UpdateNode(nodes.PanelOfAddress(7), [](RecordBuffer& b) {
        b.setByte(testing::NodeFieldAt::OemVirtualNode, 1);
        b.setInt32(testing::NodeFieldAt::VirtualNodeHost, 3);
    }));
    // A table the panel does not send changes nothing.
    panel().AssignedTable[6] = 0;
    panels.Faults = {panelUploadFault(FaultKind::Refusal, 210)};
    ASSERT_TRUE(upload.UploadNode(7));
    EXPECT_EQ(assignment(9), (std::pair<int, int32_t>{1, 7}));
    // The table no longer lists 9 at panel 7: the read-back replaces the assignment, and
    // the list the panel settings window builds from the records has it no more.
    panels.Faults.clear();
    ASSERT_TRUE(upload.UploadNode(7)) << ::testing::PrintToString(lines());
    EXPECT_EQ(assignment(9), (std::pair<int, int32_t>{0, -1}));
    EXPECT_EQ(assignment(7), (std::pair<int, int32_t>{1, 3}));
    const AssignedPanelList list = BuildAssignedPanelList(nodes);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].VirtualNode, 7);
}

TEST_F(UploadFixture, TheSixFindByNameMatchAcrossLetterCase)
{
    // Each kind holds "Other" and "Stair Core": the name is found whatever its spelling,
    // and never by a name that only begins like it.
    struct Kind {
        const char* name;
        std::function<int32_t(const std::string&)> add; // the new record's number, -1 on failure
        int32_t (PanelUpload::*find)(const std::string&);
    };
    auto added = [](std::optional<int32_t> record) { return record.value_or(-1); };
    const Kind kinds[] = {
        {"action", [&](const std::string& n) { return added(network.AddAction(n)); }, &PanelUpload::FindActionByName},
        {"disablement", [&](const std::string& n) { return added(network.AddDisablement(n)); },
         &PanelUpload::FindDisablementByName},
        {"test mode", [&](const std::string& n) { return added(network.AddTest(n)); }, &PanelUpload::FindTestByName},
        {"group", [&](const std::string& n) { return added(network.AddGroup(n)); }, &PanelUpload::FindGroupByName},
        {"area", [&](const std::string& n) { return added(network.AddArea(n)); }, &PanelUpload::FindAreaByName},
        {"sensor mode change",
         [&](const std::string& n) {
             return network.AddModeHeader(n).value_or(-1);
         },
         &PanelUpload::FindModeChangeByName},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_GE(kind.add("Other"), 0);
        const int32_t record = kind.add("Stair Core");
        ASSERT_GE(record, 0);
        for (const char* spelling : {"Stair Core", "STAIR CORE", "stair core", "sTAIR cORE"})
            EXPECT_EQ((upload.*kind.find)(spelling), record) << spelling;
        EXPECT_EQ((upload.*kind.find)("Stair"), -1);
        EXPECT_EQ((upload.*kind.find)("Stair Core 2"), -1);
    }
}

TEST_F(UploadFixture, AFullListCountsTheEntryAbsentAndStoresNothing)
{
    ASSERT_TRUE(upload.UploadNode(7));
    TVAction& actions = *network.Actions;
    const int32_t action = upload.FindActionByName("Sound Alarm");
    const std::optional<ActionSettings> stored = ActionFieldsOf(actions, action);
    ASSERT_TRUE(stored);
    ASSERT_GE(stored->OutPanelIO[0], 0);
    ASSERT_EQ(stored->AbsentCount, 0);
    // Every usable slot of the local-output effects holds another reference; the spare slot
    // after them is empty and must stay so.
    constexpr int32_t PanelIOCapacity = 640;
    ActionSettings full;
    for (int32_t slot = 0; slot < PanelIOCapacity; ++slot)
        full.OutPanelIO.push_back(100000 + slot);
    ASSERT_TRUE(testing::SetActionFields(actions, action, full));

    // Read again: the record exists (by name) and takes the panel's entries.
    upload.Created.Reset();
    ASSERT_TRUE(upload.UploadNode(7)) << ::testing::PrintToString(lines());
    const std::optional<ActionSettings> after = ActionFieldsOf(actions, action);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->AbsentCount, 1);
    for (int32_t slot = 0; slot < PanelIOCapacity; ++slot)
        ASSERT_EQ(after->OutPanelIO[slot], 100000 + slot) << slot;
    EXPECT_EQ(after->OutPanelIO[PanelIOCapacity], -1);
}

TEST_F(UploadFixture, AModuleReportedAsType0DeletesTheProjectsModule)
{
    ASSERT_TRUE(upload.UploadNode(7));
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(7);
    ASSERT_GE(node, 0);
    ASSERT_TRUE(nodes.Modules->ModuleAt(node, 1));
    const int16_t modulesBefore = nodes.at(node)->GetIOModuleCount();
    // The panel no longer has the board: it answers type 0 at that address.
    panel().Config.Modules.erase(1);
    lines().clear();
    ASSERT_TRUE(upload.UploadNode(7));
    EXPECT_TRUE(lines().empty()) << ::testing::PrintToString(lines());
    EXPECT_FALSE(nodes.Modules->ModuleAt(node, 1));
    ASSERT_TRUE(nodes.at(node));
    EXPECT_EQ(nodes.at(node)->GetIOModuleCount(), modulesBefore - 1);
}

TEST_F(UploadFixture, GroupEffectsAreCountedAbsentAndUnknownKindsArePassedOver)
{
    // Both group kinds listing effects, beside records of kinds 0 and 9 with entries of
    // their own.
    sim::SimCERecord& group = panel().Config.CauseEffect[{4, 0}];
    group.Effects = {{0, {7, 0, 1, 0, 0}}, {4, {0, 4, 7, 0, 0}}};
    sim::SimCERecord notGroup = group;
    notGroup.Kind = 7;
    notGroup.Name = "Not Group";
    notGroup.RecordNumber = 2;
    notGroup.Setting = 8;
    panel().Config.CauseEffect[{4, 2}] = notGroup;
    for (const int32_t kind : {0, 9}) {
        sim::SimCERecord odd = group;
        odd.Kind = kind;
        odd.Name = "Kind " + std::to_string(kind);
        odd.RecordNumber = 3;
        panel().Config.CauseEffect[{kind, 3}] = odd;
    }
    ASSERT_TRUE(upload.UploadNode(7));
    // A kind above every kind is passed over with a line; 0, an empty slot, silently.
    ASSERT_EQ(lines().size(), 1u) << ::testing::PrintToString(lines());
    EXPECT_NE(lines().front().find("left out: the kind 9 is outside what the project can hold"), std::string::npos)
        << lines().front();
    EXPECT_EQ(network.ActionCount, 1);
    ASSERT_EQ(network.GroupCount, 2);
    for (const char* name : {"Panel Group", "Not Group"}) {
        SCOPED_TRACE(name);
        const std::optional<testing::GroupSettings> group = testing::GroupFieldsOf(*network.Groups, upload.FindGroupByName(name));
        ASSERT_TRUE(group);
        // The zone cause is held; the two effects were asked and are absent.
        EXPECT_EQ(group->InZones[0], 3);
        EXPECT_EQ(group->AbsentCount, 2);
    }
    EXPECT_EQ(panels.CountRequests(38), 2 + 2 + 2);
}

TEST_F(UploadFixture, AGroupReferenceWithoutItsGroupBecomesNoGroupWithALine)
{
    // The action names group 7. First the project holds no group at all; then the panel
    // brings one numbered 8.
    panel().ProtocolVersion = sim::BytesOf("5.0");
    sim::SimCERecord group = panel().Config.CauseEffect[{4, 0}];
    panel().Config.CauseEffect.erase({4, 0});
    struct Case {
        const char* name;
        int32_t groupsAfter;
    };
    for (const Case c : {Case{"no group at all", 0}, Case{"another group", 1}}) {
        SCOPED_TRACE(c.name);
        upload.Created.Reset();
        lines().clear();
        ASSERT_TRUE(upload.UploadNode(7));
        EXPECT_EQ(network.GroupCount, c.groupsAfter);
        const std::optional<ActionSettings> action = ActionFieldsOf(*network.Actions, upload.FindActionByName("Sound Alarm"));
        ASSERT_TRUE(action);
        EXPECT_EQ(action->Group, -1);
        ASSERT_EQ(lines().size(), 1u) << ::testing::PrintToString(lines());
        EXPECT_NE(lines()[0].find("group 7 is not in the project"), std::string::npos) << lines()[0];
        group.Setting = 8;
        panel().Config.CauseEffect[{4, 0}] = group;
    }
}

TEST_F(UploadFixture, OnlyQueriesSentCountTowardsALostLink)
{
    // At 4.0 and above the device codes come in blocks: the addresses after the first are
    // answered from the block and ask the panel nothing, so the silent sub-address before
    // them is the only silent query.
    ASSERT_TRUE(upload.UploadNode(7));
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(7);
    ASSERT_GE(node, 0);
    panels.Faults = {panelUploadFault(FaultKind::Silence, 18)};
    commands.LoopBlockStale = true;
    const int32_t blockQueries = panels.CountRequests(17);
    for (int32_t address = 5; address <= 9; ++address)
        upload.UploadLoopDevice(node, 1, 4.9, address);
    EXPECT_EQ(panels.CountRequests(17), blockQueries + 1);
    EXPECT_FALSE(upload.LinkLost());
    EXPECT_EQ(lines().size(), 1u) << ::testing::PrintToString(lines());
}

TEST_F(UploadFixture, ThePanelFormAsksNoMaskEntryPastTheLastSlot)
{
    panel().Config.Peers[64] = {1, {41, 42, 43, 44, 45}};
    ASSERT_TRUE(upload.UploadNode(7));
    std::vector<int32_t> asked;
    for (const sim::SimRequest& r : panels.Requests)
        if (r.Command == 44 && !r.Data.empty())
            asked.push_back(r.Data[0]);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), 63);
    const std::optional<NodeRecord> read = panelAt(7);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Bytes().getUInt16(testing::NodeFieldAt::EventMasks + 63 * 2), 41);
    EXPECT_EQ(read->Bytes().getUInt16(testing::NodeFieldAt::EventMasks + (4 * 64 + 63) * 2), 45);
    EXPECT_TRUE(lines().empty()) << ::testing::PrintToString(lines());
}

// The header fields and entries of the other record kinds, from one panel at 5.0.
TEST_F(UploadFixture, DisablementTestModeAreaAndModeChangeAreReadWithTheirEntries)
{
    panel().ProtocolVersion = sim::BytesOf("5.0");
    auto record = [](int32_t kind, const char* name, int32_t number, int32_t logic, int32_t setting, int32_t options,
                     int32_t duration, int32_t delay) {
        sim::SimCERecord r;
        r.Kind = kind;
        r.Name = name;
        r.RecordNumber = number;
        r.Logic = logic;
        r.Setting = setting;
        r.Options = options;
        r.Duration = duration;
        r.Delay = delay;
        r.Tone = 0;
        return r;
    };
    std::map<std::pair<int32_t, int32_t>, sim::SimCERecord>& ce = panel().Config.CauseEffect;
    sim::SimCERecord disablement = record(2, "Night Disable", 2, 1, 3, 4, 75, 130);
    disablement.Causes = {{4, {0, 6, 7, 0, 0}}};
    disablement.Effects = {{5, {7, 1, 0, 0, 0}}, {0, {7, 1, 5, 0, 0}}, {7, {7, 3, 0, 0, 0}}};
    ce[{2, 2}] = disablement;
    sim::SimCERecord test = record(3, "Weekly Test", 3, 2, 1, 8, 45, 20);
    test.Causes = {{4, {0, 9, 7, 0, 0}}, {6, {7, 2, 0, 0, 0}}};
    test.Effects = {{0, {7, 1, 5, 0, 0}}}; // a test mode keeps no effects
    ce[{3, 3}] = test;
    sim::SimCERecord area = record(5, "East Wing", 4, 0, 1, 16, 0, 0);
    area.Causes = {{0, {7, 0, 1, 0, 0}}, {6, {7, 4, 0, 0, 0}}};
    area.Effects = {{8, {7, 1, 9, 0, 0}}, {7, {7, 5, 0, 0, 0}}};
    ce[{5, 4}] = area;
    sim::SimCERecord mode = record(6, "Day Mode", 5, 4, 0, 0, 200, 0);
    mode.Causes = {{4, {0, 2, 7, 0, 0}}, {58, {3, 8, 30, 0, 0}}};
    mode.Effects = {{0, {7, 1, 1, 20, 4, 5, 2, 1}}};
    ce[{6, 5}] = mode;

    ASSERT_TRUE(upload.UploadNode(7)) << ::testing::PrintToString(lines());
    EXPECT_TRUE(lines().empty()) << ::testing::PrintToString(lines());

    // The project's own numbers of what the entries name.
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(7);
    ASSERT_GE(node, 0);
    auto panelIO = [&](int32_t type) { return nodes.LocalIO->PointOf(node, type).value_or(-2); };
    auto loopRecord = [&](int32_t loop) { return nodes.Loops->LoopOf(node, loop).value_or(-2); };
    auto point = [&](int32_t loop, int32_t address) -> int64_t {
        const std::optional<int32_t> device = deviceOf(node, loop, address);
        if (!device)
            return -2;
        const int32_t first = nodes.Loops->Devices->SubDevices->IndexOf(*device, 0);
        return first >= 0 ? first : -2;
    };
    auto channel = [&](int32_t module, int32_t number) {
        TIOModule& modules = *nodes.Modules;
        const std::optional<int32_t> board = modules.ModuleAt(node, module);
        if (!board)
            return -2;
        return modules.Channels->ChannelOf(*board, number).value_or(-2);
    };

    struct Case {
        const char* name;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"disablement",
         [&] {
             const std::optional<testing::DisableSettings> found =
                 testing::DisableFieldsOf(*network.Disablements, upload.FindDisablementByName("night disable"));
             ASSERT_TRUE(found);
             const testing::DisableSettings& t = *found;
             EXPECT_EQ(t.Operator, 1);
             EXPECT_EQ(t.PanelOption, 3);
             EXPECT_EQ(t.Flags, 4);
             EXPECT_EQ(*t.DurationHours * 100 + *t.DurationMinutes, 115);
             EXPECT_EQ(*t.DelayHours * 100 + *t.DelayMinutes, 210);
             EXPECT_EQ(t.DisZones[0], 6.0);
             EXPECT_EQ(t.DisLoops[0], loopRecord(1));
             EXPECT_EQ(t.DisLoopInputs[0], point(1, 5));
             EXPECT_EQ(t.DisPanelIO[0], panelIO(13));
             EXPECT_EQ(t.AbsentCount, 0);
         }},
        {"test mode",
         [&] {
             const std::optional<testing::TestSettings> found =
                 testing::TestFieldsOf(*network.Tests, upload.FindTestByName("Weekly Test"));
             ASSERT_TRUE(found);
             const testing::TestSettings& t = *found;
             EXPECT_EQ(t.Operator, 2);
             EXPECT_EQ(t.Audible, 1);
             EXPECT_EQ(t.Flags, 8);
             EXPECT_EQ(*t.DurationHours * 100 + *t.DurationMinutes, 45);
             EXPECT_EQ(*t.DelayHours * 100 + *t.DelayMinutes, 20);
             EXPECT_EQ(t.TestZones[0], 9.0);
             EXPECT_EQ(t.InPanelIO[0], panelIO(2));
             EXPECT_EQ(t.AbsentCount, 1);
         }},
        {"area",
         [&] {
             const std::optional<testing::AreaSettings> found =
                 testing::AreaFieldsOf(*network.Areas, upload.FindAreaByName("East Wing"));
             ASSERT_TRUE(found);
             const testing::AreaSettings& t = *found;
             EXPECT_EQ(t.Operator, 2);
             EXPECT_EQ(t.HoldInputFailSafe, 1);
             EXPECT_EQ(t.Flags, 16);
             EXPECT_EQ(t.InLoopPoints[0], point(0, 1));
             EXPECT_EQ(t.InPanelIO[0], panelIO(4));
             EXPECT_EQ(t.OutIOChannels[0], channel(1, 9));
             EXPECT_EQ(t.OutPanelIO[0], panelIO(15));
             EXPECT_EQ(t.AbsentCount, 0);
         }},
        {"mode change",
         [&] {
             TCEMode& t = *network.ModeChanges;
             const int32_t header = upload.FindModeChangeByName("Day Mode");
             const std::optional<testing::ModeHeaderSettings> read = testing::ModeHeaderFieldsOf(t, header);
             ASSERT_TRUE(read);
             const testing::ModeHeaderSettings& h = *read;
             EXPECT_EQ(h.Operator, 4);
             EXPECT_EQ(*h.DurationHours * 100 + *h.DurationMinutes, 320);
             EXPECT_EQ(*h.StartDay * 10000 + *h.StartHour * 100 + *h.StartMinute, 30830);
             EXPECT_EQ(h.InZones[0], 2.0);
             EXPECT_EQ(h.AbsentCount, 0);
             // On an H node a mode of 2 scales its value by 100, others by 10.
             const std::optional<int32_t> found = t.SensorRangeOf(header, 7, 1, 1, 20);
             ASSERT_TRUE(found);
             const std::optional<testing::SensorRangeSettings> range = testing::SensorRangeFieldsOf(t, *found);
             ASSERT_TRUE(range);
             EXPECT_EQ(range->DayValue, 400);
             EXPECT_EQ(range->NightValue, 50);
             EXPECT_EQ(range->DayMode, 2);
             EXPECT_EQ(range->NightMode, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST_F(ExistingSiteUpload, GetLoopCancelledLeavesTheProjectByteForByte)
{
    TNetNode& nodes = *network.Nodes;
    const int32_t node = mainNode();
    ASSERT_GE(node, 0);
    ASSERT_EQ(nodes.at(node)->GetProtocol(), 'H');
    const ProjectBytes before = takeBytes(network);
    // Cancel at the sounder at 130: the devices at 1 and 3 were read and the site's others
    // below 130 deleted by then.
    observer.command = 18;
    observer.skip = 2;
    EXPECT_EQ(ReadLoopFromPanel(commands, upload, 1, 1, node, 0, {}), GetLoopResult::Stopped);
    EXPECT_EQ(observer.command, -1); // the cancel happened
    EXPECT_EQ(panels.CountRequests(18), 3);
    ASSERT_EQ(lines().size(), 1u) << ::testing::PrintToString(lines());
    EXPECT_NE(lines()[0].find("cancelled"), std::string::npos) << lines()[0];
    EXPECT_TRUE(takeBytes(network) == before);
}

// ---- What the project's own check would refuse is never stored ------------------------------

// The panel reports a base sounder at 130 while address 3, its host, is empty (code 255).
struct OrphanSounder : UploadFixture {
    void SetUp() override
    {
        UploadFixture::SetUp();
        panel().Config.Loops[0].Devices.erase(3);
    }
};

const std::string orphanLine =
    "Node 7 Loop 1 Address 130 left out: a base sounder, and the panel reports no device at its host address 003";

TEST_F(OrphanSounder, AReadBackLeavesItOutWithALineAndTheProjectPassesItsCheck)
{
    ASSERT_TRUE(upload.UploadNode(7));
    EXPECT_EQ(lines(), (std::vector<std::string>{orphanLine}));
    const int32_t node = network.Nodes->PanelOfAddress(7);
    ASSERT_GE(node, 0);
    EXPECT_EQ(deviceType(node, 0, 3), -1);
    EXPECT_EQ(deviceType(node, 0, 130), -1);
    EXPECT_EQ(deviceType(node, 0, 1), 14); // the rest of the loop is read
    // No points were asked of the left-out sounder.
    for (const sim::SimRequest& r : panels.Requests)
        EXPECT_FALSE(r.Command == 18 && r.Data.size() >= 2 && r.Data[1] == 130);
    // The project's own check has no sounder to remove.
    SilentModelHost host;
    network.SetHost(&host);
    EXPECT_NE(network.ValidateAndRepair(false), 14);
    EXPECT_TRUE(host.lists.empty());
}

TEST_F(OrphanSounder, GetLoopRunsTheSameRuleAndRemovesAStoredOrphan)
{
    // First a read with the host there: the sounder is stored with its host.
    panel().Config.Loops[0].Devices[3].Code = testing::PanelCodeOf(1, 'H');
    panel().Config.Loops[0].Devices[3].Points[0] = testing::SimPointOf(1, 4, "Store base");
    ASSERT_TRUE(upload.UploadNode(7));
    const int32_t node = network.Nodes->PanelOfAddress(7);
    ASSERT_GE(node, 0);
    ASSERT_EQ(deviceType(node, 0, 130), 7);
    // Then the host is gone from the panel: Get Loop removes both.
    panel().Config.Loops[0].Devices.erase(3);
    lines().clear();
    commands.LoopBlockStale = true;
    EXPECT_EQ(ReadLoopFromPanel(commands, upload, 7, 1, node, 0, {}), GetLoopResult::Read);
    // The action's only loop-point effect was that sounder; its panel output is left, so no
    // warning says it has no output (the read that stored it counted its effects).
    EXPECT_EQ(lines(), (std::vector<std::string>{orphanLine}));
    EXPECT_EQ(deviceType(node, 0, 3), -1);
    EXPECT_EQ(deviceType(node, 0, 130), -1);
}

// A WKE wall sounder stands alone below the base sounders' band: the panel reports it with its
// base sounder's code, the read-back tells it apart by its address, and it carries no host.
TEST_F(UploadFixture, AWallSounderAt127IsNoBaseSounderOfTheDeviceAt1)
{
    for (const int32_t sounderType : {112, 113}) {
        SCOPED_TRACE(sounderType);
        panel().Config.Loops[0].Devices[127].Code = testing::PanelCodeOf(sounderType, 'H');
        panel().Config.Loops[0].Devices[127].Points[0] = testing::SimPointOf(1, 7, "Stair wall");
        ASSERT_TRUE(upload.UploadNode(7));
        const int32_t node = network.Nodes->PanelOfAddress(7);
        ASSERT_GE(node, 0);
        EXPECT_EQ(deviceType(node, 0, 127), sounderType + 17); // the wall sounder's own type
        ASSERT_EQ(deviceType(node, 0, 1), 14);
        EXPECT_FALSE(network.Nodes->Loops->Devices->at(*deviceOf(node, 0, 1))->GetHasBaseSounder());
    }
}

TEST_F(ExistingSiteUpload, DevicesAndModulesThePanelLacksLeaveNoReferenceBehind)
{
    // The small site's entries name points of its panel 1 and channels of its modules 8 and 9;
    // the panel read back has other devices and only module 1.
    SilentModelHost host;
    network.SetHost(&host);
    ASSERT_FALSE(project.site.subDevices.empty());
    ASSERT_FALSE(project.site.channels.empty());
    ASSERT_TRUE(upload.UploadNode(1)) << ::testing::PrintToString(lines());

    // The next open finds nothing to repair.
    ASSERT_TRUE(network.ClearDeadPointReferences());
    EXPECT_TRUE(host.lists.empty()) << ::testing::PrintToString(host.lists.empty() ? std::vector<std::string>{}
                                                                                      : host.lists[0].lines);
    // What was taken out is listed, entry by entry, as notes of the read-back.
    ASSERT_FALSE(commands.NoteList.empty());
    for (const std::string& note : commands.NoteList)
        EXPECT_NE(note.find(" removed from it (the panel does not have it)"), std::string::npos) << note;
    const bool actionNamed = std::any_of(commands.NoteList.begin(), commands.NoteList.end(), [](const std::string& n) {
        return n.rfind("Node 1 Action ", 0) == 0;
    });
    EXPECT_TRUE(actionNamed) << ::testing::PrintToString(commands.NoteList);
    // No entry names a channel of a deleted module either.
    TNetNode& nodes = *network.Nodes;
    const std::vector<int32_t> live = network.Actions->LiveEntries();
    ASSERT_FALSE(live.empty());
    const std::optional<ActionSettings> first = ActionFieldsOf(*network.Actions, live.front());
    ASSERT_TRUE(first);
    // The usable slots: all but the spare one at the end.
    for (std::size_t slot = 0; slot + 1 < first->InIOChannels.size(); ++slot) {
        const int32_t channel = first->InIOChannels[slot];
        if (channel < 0)
            continue;
        const std::optional<IOChannelRecord> record = nodes.Modules->Channels->at(channel);
        ASSERT_TRUE(record);
        const std::optional<IOModuleRecord> module = nodes.Modules->ModuleOfNumber(record->GetModuleNumber());
        ASSERT_TRUE(module);
        EXPECT_FALSE(module->IsDeleted()) << "channel " << channel;
    }
}

TEST(SamplePanels, ThePanelsThePanelsimProgramStartsWithReadBackWhole)
{
    VirtualClock clock;
    sim::PanelSim panels{testing::ReadableSampleSimNetwork()};
    sim::PipePort port{panels, clock};
    PanelLink link{&port, clock};
    PanelCommands commands{link};
    testing::ReadBackProject project(false);
    ASSERT_TRUE(project.created);
    commands.Network = &project.network;
    commands.ErrorList = std::make_unique<std::vector<std::string>>();
    port.open();
    PanelUpload upload{commands};
    for (const int32_t address : {1, 2, 5}) {
        SCOPED_TRACE("panel " + std::to_string(address));
        EXPECT_TRUE(upload.UploadNode(address));
        EXPECT_TRUE(commands.ErrorList->empty()) << ::testing::PrintToString(*commands.ErrorList);
        EXPECT_GE(project.network.Nodes->PanelOfAddress(address), 0);
    }
    // A send replaces the sample rather than adding to it: program mode empties it.
    sim::SimPanel& first = *panels.Network.Find(1);
    ASSERT_TRUE(commands.EnterProgramMode(1));
    EXPECT_TRUE(first.Config.CauseEffect.empty());
    EXPECT_TRUE(first.Config.Loops.empty());
}

} // namespace
} // namespace corvex
