// Sending a panel's configuration to the simulated panels, in process on a virtual clock:
// the order of the commands, what the panel decoded from them, and the failures.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <algorithm>
#include <cmath>

#include "comms/PanelCommands.h"
#include "comms/PanelDownload.h"
#include "comms/Synchronise.h"
#include "model/DeviceView.h"
#include "model/IOModView.h"
#include "model/RecordField.h"
#include "model/IOChanFields.h"
#include "model/SubDevFields.h"
#include "model/NodeFields.h"
#include "model/LIOFields.h"
#include "model/IOPointNumbers.h"
#include "model/LoopView.h"
#include "model/SubDevView.h"
#include "model/NodeView.h"
#include "model/VAction.h"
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
#include "support/PointSettings.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "tools/panelsim/PipePort.h"
#include "support/LocalPoints.h"
#include "support/CESettings.h"

namespace corvex {
namespace {

using sim::FaultKind;
using sim::SimFault;
using testing::SetActionFields;
using testing::SetDisableFields;
using testing::SetGroupFields;
using testing::SetModeHeaderFields;
using testing::SetTestFields;

// Records what the download reports: each message in order, the step count and how often the
// dial-up refusal was shown. phone sets what PhoneShown answers, and the modem test relies on
// that.
struct RecordingProgress : DownloadProgress {
    std::vector<std::string> messages;
    int32_t steps = 0;
    bool phone = false;
    int32_t dialUpBoxes = 0;
    // Runs at each progress message: a test changes the panel part-way through a send.
    std::function<void(const std::string&)> onMessage;
    // Records first, then runs the hook, so a hook that changes the panel sees its message already
    // in the list.
    void SetMessage(const std::string& text) override
    {
        messages.push_back(text);
        if (onMessage)
            onMessage(text);
    }
    void StepProgress() override { ++steps; }
    bool PhoneShown() override { return phone; }
    void DialUpRefused() override { ++dialUpBoxes; }
};

// Cuts the text to width, then pads it with spaces to width. "Twenty characters!!!" at 15 becomes
// "Twenty characte", and "Panel 1" gains eight spaces, the fixed width the panel stores.
std::string panelDownloadPadded(const std::string& text, std::size_t width)
{
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

// Times counts how many requests of the command the fault hits; 0 keeps it for all of them, as the
// silent rows show. Frame defaults to -1.
SimFault panelDownloadFault(FaultKind kind, int32_t command, int32_t times = 1, int32_t frame = -1)
{
    SimFault f;
    f.Kind = kind;
    f.Command = command;
    f.Times = times;
    f.Frame = frame;
    return f;
}

// The small site with I/O modules of types 2, 5 and 32 added to the main panel, and one
// simulated panel at the main panel's address 1 (not on the cable, so it is restarted).
struct DownloadFixture : ::testing::Test {
    // Members are built in order: simulator, port, link, commands, the opened site, the progress,
    // then a download bound to the commands and progress, so each can refer to the ones before it.
    VirtualClock clock;
    // Starts with no panels; usePanel in SetUp puts the one panel in.
    sim::PanelSim panels{sim::SimNetwork{}};
    sim::PipePort port{panels, clock};
    PanelLink link{&port, clock};
    PanelCommands commands{link};
    testing::OpenSmallSite open;
    TNetwork& network = open.network;
    RecordingProgress progress;
    PanelDownload download{commands, progress};

    void SetUp() override
    {
        ASSERT_TRUE(open.created);
        TNetNode& nodes = *network.Nodes;
        const int32_t main = open.site.panels.at(0);
        // Each module gets its type as both of the last two arguments, and its channels are filled
        // from the template for that type.
        for (const int32_t type : {2, 5, 32}) {
            ASSERT_TRUE(nodes.at(main));
            const std::optional<int32_t> board = nodes.AddIOModule(main, "Board " + std::to_string(type), false, type, type);
            ASSERT_TRUE(board);
            nodes.Modules->Channels->ApplyModuleTemplate(*board, type);
        }
        // Every channel carries its own zone and text, so a shifted field shows.
        for (const int32_t board : nodes.Modules->OfNode(main)) {
            TIOChannel& ch = *nodes.Modules->Channels;
            const int32_t address = nodes.Modules->at(board)->GetIOAddress();
            for (int32_t c = 1; c <= 16; ++c)
                if (ch.ChannelOf(board, c))
                    ch.StoreNameAndZone(board, c, c + address, "Chan " + std::to_string(address) + "." + std::to_string(c));
        }
        // Cause logic and output type as the wizards set them (a new record holds -1).
        ASSERT_TRUE(SetActionFields(*network.Actions, 0, {.Operator = 2, .OutputType = 1}));
        ASSERT_TRUE(SetDisableFields(*network.Disablements, 0, {.Operator = 2}));
        ASSERT_TRUE(SetTestFields(*network.Tests, 0, {.Audible = 1, .Operator = 2}));
        ASSERT_TRUE(SetGroupFields(*network.Groups, 0, {.Operator = 2, .GroupNumber = 1}));
        ASSERT_TRUE(SetModeHeaderFields(*network.ModeChanges, 0, {.Operator = 2}));
        // The download reads the project through commands.Network and writes its failure lines
        // into ErrorList, which lines() returns; both must be set before DownloadNode.
        commands.Network = &network;
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
        port.open();
        // 4.9 is the default panel; tests that need another version or address call usePanel
        // again.
        usePanel(1, "4.9");
    }

    // Replaces the whole simulated network with one sample panel at this address and version. Its
    // loops are cleared, so any loop it holds afterwards came from the download. The returned
    // reference holds only until Panels is assigned again.
    sim::SimPanel& usePanel(int32_t address, const std::string& version, int32_t nodeType = 1)
    {
        sim::SimPanel panel = testing::SampleSimPanel(address, version);
        panel.NodeType = nodeType;
        panel.Loops.clear();
        panels.Network.Panels = {panel};
        panels.Network.CableAddress = address;
        return panels.Network.Panels[0];
    }
    sim::SimPanel& panel() { return panels.Network.Panels[0]; }
    std::vector<std::string>& lines() { return *commands.ErrorList; }

    // Lists the commands of all requests in order, folding consecutive repeats into one: 22, 22,
    // 23, 22 gives 22, 23, 22. Retries and per-record repeats count once, which lets the
    // transcript be compared with a short list.
    std::vector<int32_t> commandOrder() const
    {
        std::vector<int32_t> order;
        for (const sim::SimRequest& r : panels.Requests)
            if (order.empty() || order.back() != r.Command)
                order.push_back(r.Command);
        return order;
    }
};

// Everything the panel decoded equals the project, field by field.
void ExpectPanelHoldsNode(TNetwork& network, int32_t nodeRecord, const sim::SimPanel& panel, double pv)
{
    // Compares each field the simulated panel decoded with the project record. pv is the panel
    // version as a number and switches on fields that only some versions carry.
    TNetNode& nodes = *network.Nodes;
    const std::optional<NodeRecord> record = nodes.at(nodeRecord);
    ASSERT_TRUE(record);
    const sim::SimConfig& c = panel.Config;
    EXPECT_EQ(c.Settings.Name, panelDownloadPadded(record->GetName(), 15));
    EXPECT_EQ(c.Settings.LoopCount, record->GetLoopCount());
    EXPECT_EQ(c.Settings.ModuleCount, record->GetIOModuleCount());
    EXPECT_EQ(c.Settings.PointsInUse, record->GetPointsInUse());
    EXPECT_EQ(c.Settings.AccessCode2, record->Bytes().getString(testing::NodeFieldAt::Level2Code, 4));
    EXPECT_EQ(c.Settings.FixedField, 96);
    // Hour bits go only to versions above 4.9.
    EXPECT_EQ(c.Settings.HourBits, pv > 4.9);
    EXPECT_EQ(c.Settings.Tones[0], record->Bytes().getInt16(testing::NodeFieldAt::FireTone));
    // From above 3.5 the first zone LED and the loop offset are sent; the offset is 0 for the node
    // at address 1.
    if (pv > 3.5) {
        EXPECT_EQ(c.Settings.FirstLedZone, record->Bytes().getUInt16(testing::NodeFieldAt::FirstZoneLed));
        EXPECT_EQ(c.Settings.LoopOffset, 0); // the node at address 1
    }
    // The panel's ten action messages come from project entries 10 to 19: slot i holds entry 10 +
    // i, cut to 15 characters.
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(c.ActionMessages[static_cast<std::size_t>(i)], panelDownloadPadded(network.ActionMessages.at(10 + i), 15));

    for (int32_t t = 0; t < LIOChannelTypeCount; ++t) {
        const std::optional<LocalIORecord> point = nodes.LocalIO->PointRecordOf(nodeRecord, t);
        ASSERT_TRUE(point.has_value());
        const LocalIORecord& lio = *point;
        // Types below LIOFirstOutputType are inputs, keyed by their own type; outputs are keyed on
        // the panel by type - 10.
        if (t < LIOFirstOutputType) {
            ASSERT_TRUE(c.LocalInputs.count(t)) << t;
            const sim::SimLocalInput& in = c.LocalInputs.at(t);
            EXPECT_EQ(in.Zone, lio.GetLioZone());
            EXPECT_EQ(in.Text, panelDownloadPadded(lio.GetLioText(), 40));
            EXPECT_EQ(in.InputAction, lio.GetInputAction());
            EXPECT_EQ(in.InputDelay, lio.GetInputDelay());
            EXPECT_EQ(in.Latching, lio.GetLatching());
        } else {
            ASSERT_TRUE(c.LocalOutputs.count(t - 10)) << t;
            const sim::SimLocalOutput& out = c.LocalOutputs.at(t - 10);
            EXPECT_EQ(out.Zone, lio.GetLioZone());
            EXPECT_EQ(out.OutputType, lio.GetOutputType());
            // The first-stage delay is multiplied by 60 and truncated, so 1.5 in the project
            // arrives as 90.
            EXPECT_EQ(out.FirstDelay, static_cast<int32_t>(std::trunc(lio.GetFirstStageDelay() * 60.0)));
            EXPECT_EQ(out.Silenceable, lio.GetSilenceable());
            EXPECT_EQ(out.DefRingMode, lio.GetFollowsFire());
            EXPECT_EQ(out.Evacuate, lio.GetFollowsEvacuate());
            EXPECT_EQ(out.Strobe, lio.GetOutputMode());
            // Below version 3 the security follow is not held, and the simulator keeps -1.
            EXPECT_EQ(out.Security, pv >= 3 ? lio.GetFollowsSecurity() : -1);
        }
    }

    // Every device and point of every loop.
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& points = *devices.SubDevices;
    int32_t devicesSeen = 0;
    for (const int32_t loopRecord : loops.OfNode(nodeRecord)) {
        const int32_t loop = loops.at(loopRecord)->GetLoopNumber();
        const int32_t own = loops.at(loopRecord)->GetOwnNumber();
        // Devices are found by the loop's own number, but the panel keys loops by loop number, so
        // both are read.
        for (const int32_t n : devices.onLoop(own)) {
            const std::optional<DeviceRecord> held = CopyOf(devices.at(n));
            ASSERT_TRUE(held);
            ++devicesSeen;
            const RDeviceTemplateV2 row = GetDeviceTemplate(held->GetCatalogType());
            ASSERT_TRUE(c.Loops.count(loop));
            ASSERT_TRUE(c.Loops.at(loop).Devices.count(held->GetAddress())) << held->GetAddress();
            const sim::SimDevice& device = c.Loops.at(loop).Devices.at(held->GetAddress());
            EXPECT_EQ(device.Code, row.DeviceCode);
            // The catalogue row fixes the device code and its point count. A device's points are
            // the records that follow its first sub-device, one after another.
            EXPECT_EQ(static_cast<int32_t>(device.Points.size()), row.Points);
            for (int32_t p = 0; p < row.Points; ++p) {
                const std::optional<SubDeviceRecord> stored = CopyOf(points.at(held->GetFirstSubDevice() + p));
                ASSERT_TRUE(stored);
                ASSERT_TRUE(device.Points.count(stored->GetSubAddress()));
                const sim::SimPoint& point = device.Points.at(stored->GetSubAddress());
                const RecordBuffer r(stored->Bytes());
                EXPECT_EQ(point.Zone, stored->GetZone());
                EXPECT_EQ(point.PointKind, stored->GetKind());
                EXPECT_EQ(point.InputAction, r.getInt16(testing::SubDevFieldAt::InputAction));
                EXPECT_EQ(point.Text, panelDownloadPadded(stored->GetLocationText(), 40));
                EXPECT_EQ(point.Latching, r.getByte(testing::SubDevFieldAt::Latching));
                EXPECT_EQ(point.Fault, r.getByte(testing::SubDevFieldAt::FollowsFault));
                // Only version 4 and later receive a point mode.
                EXPECT_EQ(point.Mode >= 0, pv >= 4);
            }
        }
    }
    // Makes sure the loop checks above ran on at least one device.
    EXPECT_GT(devicesSeen, 0);

    // Every I/O module with its channels.
    TIOModule& modules = *nodes.Modules;
    for (const int32_t n : modules.OfNode(nodeRecord)) {
        const std::optional<IOModuleRecord> module = modules.at(n);
        ASSERT_TRUE(module);
        const int32_t address = module->GetIOAddress(), type = module->GetModuleType();
        ASSERT_TRUE(c.Modules.count(address)) << address;
        const sim::SimModule& m = c.Modules.at(address);
        EXPECT_EQ(m.Type, type);
        EXPECT_EQ(m.Name, panelDownloadPadded(module->GetModuleName(), 15));
        TIOChannel& ch = *modules.Channels;
        // Channel counts by module type: type 2 has 4, type 6 has none, every other type has 16.
        const int32_t last = type == 2 ? 4 : type == 6 ? 0 : 16;
        EXPECT_EQ(static_cast<int32_t>(m.Channels.size()), last) << type;
        for (int32_t h = 1; h <= last; ++h) {
            const std::optional<IOChannelRecord> channel = ch.ChannelRecordOf(module->GetOwnNumber(), h);
            ASSERT_TRUE(channel);
            ASSERT_TRUE(m.Channels.count(h));
            const sim::SimChannel& s = m.Channels.at(h);
            // On type 5, even channels from 10 up carry the zone and text of the channel before
            // them, so channel 12 shows channel 11's. Type 32 channels carry zone 0.
            const bool carried = type == 5 && h % 2 == 0 && h >= 10;
            int32_t zone = type == 32 ? 0 : channel->GetZone();
            std::string text = channel->GetChannelName();
            if (carried) {
                const std::optional<IOChannelRecord> before = ch.ChannelRecordOf(module->GetOwnNumber(), h - 1);
                ASSERT_TRUE(before);
                zone = before->GetZone();
                text = before->GetChannelName();
            }
            EXPECT_EQ(s.Zone, zone) << type << "." << h;
            EXPECT_EQ(s.Text, panelDownloadPadded(text, 40)) << type << "." << h;
            EXPECT_EQ(s.OutputFlag, channel->GetDirection());
            // The fault follow is sent only for output type 0; otherwise the panel keeps -1.
            EXPECT_EQ(s.Fault, channel->GetOutputType() == 0 ? channel->GetFollowsFault() : -1);
        }
        // A type 2 board also gets board settings and five circuit texts.
        if (type == 2) {
            EXPECT_TRUE(m.HasBoardSettings);
            EXPECT_EQ(m.CircuitTexts.size(), 5u);
        }
    }
}

// The panel version under test, and whether the cause and effect kinds 4 to 6 must arrive, which
// only 5.0 expects.
struct VersionCase {
    const char* version;
    bool groupsSent;
};

class TranscriptTest : public DownloadFixture, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(TranscriptTest, TheWholeNodeArrivesFieldByFieldInTheRightOrder)
{
    const VersionCase v = GetParam();
    usePanel(1, v.version);
    // The version string parsed as a number drives every threshold in the expectations.
    const double pv = std::stod(v.version);
    download.DownloadNode(1);
    EXPECT_TRUE(lines().empty()) << (lines().empty() ? "" : lines().front());

    // 2 node type, 45 code, 46 protocol, [26 lite], 3 program mode, 19 settings, [85, 114],
    // [43 per peer], 11 class, 25 messages, 20, 21, 22/23 devices, 42/40 modules, 33.. cause
    // and effect, 24 stamp, 4 restart.
    std::vector<int32_t> expected = {2, 45, 46};
    // 26 is sent above 3.0, so from 3.5 on; 85 and 114 are sent above 3.5, so from 4.0 on.
    if (pv > 3)
        expected.push_back(26);
    expected.insert(expected.end(), {3, 19});
    if (pv > 3.5)
        expected.insert(expected.end(), {85, 114});
    // 43 appears once although it is sent per peer, because commandOrder folds consecutive
    // repeats.
    expected.insert(expected.end(), {43, 11, 25, 20, 21, 22, 23});
    std::vector<int32_t> order = commandOrder();
    // Only the head of the order is fixed; the module and cause and effect commands after it vary
    // with version, so only the last two are checked separately.
    ASSERT_GE(order.size(), expected.size());
    EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
    ASSERT_GE(order.size(), 2u);
    // The stamp is always second-last and the restart last. The panel then leaves program mode,
    // restarted once with nothing refused.
    EXPECT_EQ(order[order.size() - 2], 24);
    EXPECT_EQ(order.back(), 4);
    EXPECT_FALSE(panel().InProgramMode);
    EXPECT_EQ(panel().Config.Restarts, 1);
    EXPECT_EQ(panel().Config.Refusals, 0);
    // Peers: the four nodes of the project, with their kinds.
    EXPECT_EQ(panel().Config.Peers.size(), 4u);
    // Peers are keyed by address: the node at 4 has kind 3, the node at 2 kind 1.
    EXPECT_EQ(panel().Config.Peers.at(4).Kind, 3);
    EXPECT_EQ(panel().Config.Peers.at(2).Kind, 1);

    ExpectPanelHoldsNode(network, open.site.panels.at(0), panel(), pv);

    // Cause and effect: actions, disablements and test modes always; the rest above 4.9.
    const auto& ce = panel().Config.CauseEffect;
    // Keys pair a record kind with an index. Kinds 1 to 3 are expected at every version; 4 to 6
    // only where groupsSent holds.
    EXPECT_TRUE(ce.count({1, 0}));
    EXPECT_TRUE(ce.count({2, 0}));
    EXPECT_TRUE(ce.count({3, 0}));
    EXPECT_EQ(ce.count({4, 0}) == 1, v.groupsSent);
    EXPECT_EQ(ce.count({5, 0}) == 1, v.groupsSent);
    EXPECT_EQ(ce.count({6, 0}) == 1, v.groupsSent);
    ASSERT_TRUE(ce.count({1, 0}));
    const sim::SimCERecord& action = ce.at({1, 0});
    EXPECT_EQ(action.Name, panelDownloadPadded("Evacuate all", 40));
    EXPECT_FALSE(action.Causes.empty());
    EXPECT_FALSE(action.Effects.empty());
    // The configuration stamp the panel stores is 12 bytes long.
    EXPECT_EQ(panel().Config.Stamp.size(), 12u);
}

INSTANTIATE_TEST_SUITE_P(Versions, TranscriptTest,
                         ::testing::Values(VersionCase{"3.0", false}, VersionCase{"3.5", false},
                                           VersionCase{"4.0", false}, VersionCase{"4.9", false},
                                           VersionCase{"5.0", true}));

// Node type 3 at address 4 takes only its own set commands, with one 43 per node of the four-node
// project, and is neither put in program mode nor restarted.
TEST_F(DownloadFixture, AnLcdRepeaterReceivesOnlyItsFourCommands)
{
    const int32_t repeater = network.Nodes->PanelOfAddress(4);
    ASSERT_GE(repeater, 0);
    usePanel(4, "4.0", 3);
    download.DownloadNode(4);
    EXPECT_TRUE(lines().empty()) << (lines().empty() ? "" : lines().front());
    std::vector<int32_t> sets;
    // SetCommands is compared whole, so any extra or missing set command, or a change in their
    // order, fails.
    for (const sim::SimRequest& r : panels.SetCommands)
        sets.push_back(r.Command);
    std::vector<int32_t> expected = {241, 245, 43, 43, 43, 43, 25};
    EXPECT_EQ(sets, expected);
    ASSERT_TRUE(network.Nodes->at(repeater));
    EXPECT_EQ(panel().Config.RepeaterName, network.Nodes->at(repeater)->GetName());
    EXPECT_EQ(panel().Config.Restarts, 0);
    EXPECT_FALSE(panel().InProgramMode);
}

TEST_F(DownloadFixture, ActionMessagesGoOutAs15CharactersAndStayWholeInTheProject)
{
    // Twenty entries so entry 12 exists; it lands in panel slot 2 because the slots start at entry
    // 10.
    network.ActionMessages.resize(20);
    network.ActionMessages[12] = "Twenty characters!!!";
    download.DownloadNode(1);
    EXPECT_EQ(panel().Config.ActionMessages[2], "Twenty characte");
    EXPECT_EQ(network.ActionMessages[12], "Twenty characters!!!");
}

TEST_F(DownloadFixture, APanelOnTheCableGetsTheDeferredRestart)
{
    // With address 1 marked as the node on the cable, the download stamps it but sends no restart
    // (command 4). The panel stays in program mode, and RestartConnectedNode tells the caller to
    // restart it.
    commands.ConnectedNode = 1;
    download.DownloadNode(1);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(commands.RestartConnectedNode);
    EXPECT_EQ(panels.CountRequests(4), 0);
    EXPECT_TRUE(panel().InProgramMode);
    EXPECT_EQ(panel().Config.Stamp.size(), 12u);
}

// A value its field does not hold, on any record of the panel, stops the send before the panel
// is asked for program mode: one line names the panel, the record, the field and the value, and
// the panel goes on running its configuration.
TEST_F(DownloadFixture, AValueItsFieldRefusesStopsTheSendBeforeProgramMode)
{
    const int32_t main = open.site.panels.at(0);
    TNetNode& nodes = *network.Nodes;
    TLocalIO& lio = *nodes.LocalIO;
    // Each case holds a closure that writes one number into a record when called. The closures
    // keep the field, lio and nodes by reference, so these must outlive the cases array, as
    // LIOField's fields and the local startHour do here.
    const auto localPoint = [&](int32_t type, const RecordField& field, int32_t value) {
        return [&lio, main, type, &field, value] {
            return testing::EditLocalPoint(lio, testing::LocalPointNumber(lio, main, type),
                                           [&](RecordBuffer& b) { WriteNumber(b, field, value); });
        };
    };
    const auto panelField = [&](const RecordField& field, int32_t value) {
        return [&nodes, main, &field, value] {
            return nodes.UpdateNode(main, [&](RecordBuffer& b) { WriteNumber(b, field, value); });
        };
    };
    const RecordField startHour = NodeField::DayTimeAt(0, NodeField::DayTimePart::StartHour);
    const struct {
        const char* name;
        std::function<bool()> arrange;
        std::string words;
    } cases[] = {
        {"a local input's zone", localPoint(2, LIOField::Zone, 1000), "Zone 1000 is outside what the panel takes (0 to 500)"},
        {"a local output's type", localPoint(LIOFirstOutputType, LIOField::OutputType, 2),
         "Output Type 2 is outside what the panel takes (0 to 1)"},
        {"a day's start hour", panelField(startHour, 77), "Sunday Day Start Hour 77 is outside what the panel takes (0 to 23)"},
        {"the standby period", panelField(NodeField::StandbyHours, 100), "Standby Period 100 is outside what the panel takes (6 to 72)"},
        {"a sub-address's zone",
         [&] {
             return nodes.Loops->Devices->SubDevices->UpdateSubDevice(
                 open.site.subDevices.at(0), [](RecordBuffer& b) { WriteNumber(b, SubDevField::Zone, 600); });
         },
         "Zone 600 is outside what the panel takes (0 to 500)"},
        {"a channel's input delay",
         [&] {
             const int32_t board = nodes.Modules->OfNode(main).back();
             return nodes.Modules->Channels->UpdateChannel(board, 1, [](RecordBuffer& b) {
                 WriteNumber(b, IOChanField::InputDelay, 121);
             });
         },
         "Input Delay 121 is outside what the panel takes (0 to 120)"},
    };
    // The rows run on the same site one after another. Each arranges its bad value, then clears
    // the lines and set commands so only this send is judged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.arrange());
        lines().clear();
        panels.SetCommands.clear();
        download.DownloadNode(1);
        ASSERT_EQ(lines().size(), 1u) << ::testing::PrintToString(lines());
        // rfind from position 0 is a prefix test: the line must begin with the node, the panel
        // name and the opening bracket.
        EXPECT_EQ(lines()[0].rfind("Node 1 not sent: Panel 1 (", 0), 0u) << lines()[0];
        EXPECT_NE(lines()[0].find(c.words), std::string::npos) << lines()[0];
        // No set command went out at all, so the check stopped the send before program mode was
        // asked for and the panel still runs its old configuration.
        EXPECT_TRUE(panels.SetCommands.empty());
        EXPECT_FALSE(panel().InProgramMode);
        // The value put back as the open puts it back, the next row starts from a site the
        // panel takes whole.
        ASSERT_TRUE(network.PassEntryGate().Passed());
    }
}

// ---- Failures --------------------------------------------------------------------------------

struct FailureCase {
    // One failure row: arrange breaks the panel, project or progress before the send; lines is the
    // exact error list; programMode says whether the panel must end in program mode.
    const char* name;
    std::function<void(DownloadFixture&)> arrange;
    std::vector<std::string> lines;
    bool programMode; // the panel is left in program mode
};

class FailureTest : public DownloadFixture, public ::testing::WithParamInterface<FailureCase> {};

// errorsLine closes a send that finished with record failures; leftLine alone follows a failure
// that stopped the send part-way.
const std::string errorsLine =
    std::string("Node 1 ") + DownloadText::ErrorsOccurred + ". " + DownloadText::LeftInProgramMode;
const std::string leftLine = std::string("Node 1 ") + DownloadText::LeftInProgramMode;

// Every row must give its exact lines and no stamp (24) or restart (4) request. It must also leave
// no restart flag for a connected panel and the program mode the row names.
TEST_P(FailureTest, ReportsTheRecordAndNeverStampsOrRestarts)
{
    const FailureCase& c = GetParam();
    c.arrange(*this);
    download.DownloadNode(1);
    EXPECT_EQ(lines(), c.lines);
    EXPECT_EQ(panels.CountRequests(24), 0);
    EXPECT_EQ(panels.CountRequests(4), 0);
    EXPECT_EQ(panel().Config.Restarts, 0);
    EXPECT_EQ(panel().InProgramMode, c.programMode);
    EXPECT_FALSE(commands.RestartConnectedNode);
    // A panel left in program mode is always named by the last line, and only then.
    ASSERT_FALSE(lines().empty());
    // The last line mentions program mode exactly when the panel was left in it.
    EXPECT_EQ(lines().back().find("left in program mode") != std::string::npos, c.programMode) << lines().back();
}

// Busy, a code version too new or missing, and a lite panel all fail before program mode and leave
// the panel as it was; the rows after them fail inside program mode and leave it there.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailureTest,
    ::testing::Values(
        FailureCase{"Busy",
                    [](DownloadFixture& f) { f.panel().FireEvent = true; },
                    {std::string("Node 1 ") + DownloadText::Busy},
                    false},
        FailureCase{"CodeVersionTooNew",
                    [](DownloadFixture& f) { f.panel().CodeVersion = sim::BytesOf("6.00"); },
                    {"Node 1 : Panel Code Version is 6.00. You must upgrade the configuration in\r order to send the "
                     "config to the panel. You can do this by closing the ZU Dirivez window,\r and then clicking File "
                     "> Upgrade Network Code Version. Then Send this config to the panel again."},
                    false},
        FailureCase{"NoCodeVersion",
                    [](DownloadFixture& f) { f.panel().CodeVersion.clear(); },
                    {"Node 1 Time out retrieving comms version"},
                    false},
        FailureCase{"LitePanel",
                    [](DownloadFixture& f) { f.panel().Lite = true; },
                    {DownloadText::LitePanel},
                    false},
        FailureCase{"SettingsRefused",
                    [](DownloadFixture& f) { f.panels.Faults = {panelDownloadFault(FaultKind::Refusal, 19, 0)}; },
                    {"Node 1 Unable to program panel data Settings", leftLine},
                    true},

        FailureCase{"OneLocalOutputRefused",
                    [](DownloadFixture& f) { f.panels.Faults = {panelDownloadFault(FaultKind::Refusal, 21, 4)}; },
                    {"Node 1 Unable to program Local Output1", errorsLine},
                    true},
        FailureCase{"OnePointRefused",
                    [](DownloadFixture& f) { f.panels.Faults = {panelDownloadFault(FaultKind::Refusal, 23, 4)}; },
                    {"Node 1 Unable to program Loop 1 Address 001.00", errorsLine},
                    true},
        FailureCase{"DeadLinkInTheLoopStep",
                    [](DownloadFixture& f) {
                        // The panel falls silent to everything once the loop step begins.
                        f.progress.onMessage = [&f](const std::string& text) {
                            // Fires on the first loop step's message. Silence on command -1 with
                            // Times 0 mutes every command from then on, so each remaining device
                            // type set gets its own line after the loss.
                            if (text == "Loop 1 Address 000")
                                f.panels.Faults = {panelDownloadFault(FaultKind::Silence, -1, 0)};
                        };
                    },
                    // The loss first, in the read-back's words: the steps it cut short follow.
                    {std::string("Node 1 ") + DownloadText::StoppedAnswering,
                     "Node 1 Unable to set device type for Loop 1 Address 001",
                     "Node 1 Unable to set device type for Loop 1 Address 002",
                     "Node 1 Unable to set device type for Loop 1 Address 003", leftLine},
                    true},
        // One command passed over in silence while the panel answers the rest: each local
        // input has its line and the download goes on to the end.
        FailureCase{"LocalInputsSilent",
                    [](DownloadFixture& f) { f.panels.Faults = {panelDownloadFault(FaultKind::Silence, 20, 0)}; },
                    {"Node 1 Unable to program Local Input1", "Node 1 Unable to program Local Input2",
                     "Node 1 Unable to program Local Input3", "Node 1 Unable to program Local Input4",
                     "Node 1 Unable to program Local Input5", "Node 1 Unable to program Local Input6",
                     "Node 1 Unable to program Local Input7", "Node 1 Unable to program Local Input8",
                     "Node 1 Unable to program Local Input9", "Node 1 Unable to program Local Input10", errorsLine},
                    true},
        // A cause logic or output type still "none chosen" (-1) leaves that record out with its
        // line; the other records are sent.
        FailureCase{"ActionWithoutCauseLogic",
                    [](DownloadFixture& f) {
                        ASSERT_TRUE(SetActionFields(*f.network.Actions, 0, {.Operator = -1}));
                    },
                    {"Node 1 Action Evacuate all not sent: no cause logic is chosen; choose one in the wizard and "
                     "send again",
                     errorsLine},
                    true},
        FailureCase{"ActionWithoutOutputType",
                    [](DownloadFixture& f) {
                        ASSERT_TRUE(SetActionFields(*f.network.Actions, 0, {.OutputType = -1}));
                    },
                    {"Node 1 Action Evacuate all not sent: no output type is chosen; choose one in the wizard and "
                     "send again",
                     errorsLine},
                    true},
        // A number its field refuses stops the send before the panel is asked for program mode.
        FailureCase{"ActionScheduleOutsideItsField",
                    [](DownloadFixture& f) {
                        // Hour 24 lies outside 0 to 23, so this row fails before program mode. The
                        // two rows above instead leave out one record inside program mode.
                        ASSERT_TRUE(SetActionFields(*f.network.Actions, 0, {.StartHour = 24}));
                    },
                    {"Node 1 not sent: Action \"Evacuate all\": Start Hour 24 is outside what the panel takes (0 to "
                     "23)"},
                    false}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A stamp the panel refuses or never answers: no restart follows, and the last line says so.
TEST_F(DownloadFixture, AFailedStampLeavesThePanelInProgramModeAndSaysSo)
{
    // A refused stamp and an unanswered stamp each give their own line, followed by leftLine.
    const std::pair<FaultKind, const char*> cases[] = {
        {FaultKind::Refusal, "Node 1 Unable to program panel data Configuration stamp"},
        {FaultKind::Silence, "Node 1 Time out programming panel data Configuration stamp"},
    };
    // Each pass clears only the error list. Requests pile up across both passes, so the 24 and 4
    // counts are totals.
    for (const auto& [kind, stampLine] : cases) {
        SCOPED_TRACE(stampLine);
        commands.ErrorList->clear();
        // Times 0 keeps the fault on every stamp request, so no retry can get through.
        panels.Faults = {panelDownloadFault(kind, 24, 0)};
        download.DownloadNode(1);
        EXPECT_EQ(lines(), (std::vector<std::string>{stampLine, leftLine}));
        EXPECT_GT(panels.CountRequests(24), 0);
        EXPECT_EQ(panels.CountRequests(4), 0);
        EXPECT_TRUE(panel().InProgramMode);
    }
}

TEST_F(DownloadFixture, CancelStopsAtTheNextStepWithoutStampOrRestart)
{
    // Cancel as the first local output is sent.
    struct CancellingProgress : RecordingProgress {
        // Set after construction. SetMessage here replaces the recording one, so this progress
        // keeps no messages.
        PanelLink* link = nullptr;
        void SetMessage(const std::string& text) override
        {
            // Ending the reply wait at the first local output counts as a cancel: the send stops
            // before any device command (22), the stamp (24) or the restart (4), leaving one line.
            if (text == "Local Output 1")
                link->EndReplyWait();
        }
    } cancelling;
    cancelling.link = &link;
    PanelDownload cancelled(commands, cancelling);
    cancelled.DownloadNode(1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Node 1 Cancelled by the user: panel 1 left in program mode"}));
    EXPECT_EQ(panels.CountRequests(22), 0);
    EXPECT_EQ(panels.CountRequests(24), 0);
    EXPECT_EQ(panels.CountRequests(4), 0);
    EXPECT_TRUE(panel().InProgramMode);
}

TEST_F(DownloadFixture, OverTheModemNothingIsSent)
{
    // With a phone shown, the download refuses at once: one dial-up box and not a single request
    // reaches the panel.
    progress.phone = true;
    download.DownloadNode(1);
    EXPECT_EQ(progress.dialUpBoxes, 1);
    EXPECT_TRUE(panels.Requests.empty());
}

TEST_F(DownloadFixture, AnActionWithUnmatchedReferencesIsNotSentButNamed)
{
    // AbsentCount 1 makes the action refer to an item that is not in the project.
    ASSERT_TRUE(SetActionFields(*network.Actions, 0, {.AbsentCount = 1}));
    download.DownloadNode(1);
    // A note, not an error: the send itself was clean.
    EXPECT_TRUE(lines().empty()) << ::testing::PrintToString(lines());
    // The skipped action goes to NoteList, not ErrorList, so the send still counts as clean and is
    // stamped and restarted.
    EXPECT_EQ(commands.NoteList, (std::vector<std::string>{
                                     "Node 1 Action Evacuate all not sent: it refers to items that are not in the project"}));
    EXPECT_FALSE(panel().Config.CauseEffect.count({1, 0}));
    // The note follows the stamp test: the panel was stamped and restarted.
    EXPECT_EQ(panels.CountRequests(24), 1);
    // The panel took the rest of the configuration and restarted once, although the action record
    // is missing from it.
    EXPECT_EQ(panel().Config.Restarts, 1);
}

// ---- Cause and effect on the wire -------------------------------------------------------------

std::vector<std::string> blocksOf(const sim::PanelSim& panels, int32_t command)
{
    // Collects, as text and in send order, the data of every set command with this number.
    std::vector<std::string> blocks;
    for (const sim::SimRequest& r : panels.SetCommands)
        if (r.Command == command)
            blocks.emplace_back(r.Data.begin(), r.Data.end());
    return blocks;
}

class ZoneCodeTest : public DownloadFixture, public ::testing::WithParamInterface<const char*> {};

// Zone 1541 must arrive as a code 4 entry with fields 0, 5, 3, 0. Above 4.9 the InDeviceType
// qualifier is added as a fifth field.
TEST_P(ZoneCodeTest, ZoneCode1541IsZone5OfNode3)
{
    usePanel(1, GetParam());
    const bool extended = std::stod(GetParam()) > 4.9;
    // InDeviceType: the cause-zone qualifier.
    ASSERT_TRUE(SetActionFields(*network.Actions, 0, {.InZones = {1541}, .InDeviceType = 2}));
    download.DownloadNode(1);
    // at throws if the action record never arrived, which fails the test.
    const sim::SimCERecord& action = panel().Config.CauseEffect.at({1, 0});
    sim::SimCEEntry zone{4, {0, 5, 3, 0}};
    if (extended)
        zone.Fields.push_back(2);
    EXPECT_NE(std::find(action.Causes.begin(), action.Causes.end(), zone), action.Causes.end());
    // Every zone entry of the record is the panel's five (six) fields wide.
    for (const sim::SimCEEntry& e : action.Causes)
        if (e.Code == 4) {
            EXPECT_EQ(e.Fields.size(), extended ? 5u : 4u);
        }
}

INSTANTIATE_TEST_SUITE_P(Versions, ZoneCodeTest, ::testing::Values("4.9", "5.0"));

TEST_F(DownloadFixture, SevenLoopPointsGoInBlocksOfFiveAndTwo)
{
    // Loop points 0 to 6 fill the first seven slots, and -1 fills every other slot of all three
    // cause lists, so the seven loop points are the only causes.
    testing::TestSettings causes;
    for (int32_t slot = 0; slot < 2000; ++slot)
        causes.InLoopPoints.push_back(slot < 7 ? slot : -1);
    causes.InIOChannels.assign(512, -1);
    causes.InPanelIO.assign(640, -1);
    ASSERT_TRUE(SetTestFields(*network.Tests, 0, causes));
    download.DownloadNode(1); // protocol 4.9: no time-cause block
    std::vector<std::string> counts;
    // Blocks of command 34 for the test record begin "03" and carry their entry count at
    // characters 8 and 9, so seven points arrive split as 5 then 2.
    for (const std::string& b : blocksOf(panels, 34))
        if (b.substr(0, 2) == "03")
            counts.push_back(b.substr(8, 2));
    EXPECT_EQ(counts, (std::vector<std::string>{"05", "02"}));
    EXPECT_EQ(panel().Config.CauseEffect.at({3, 0}).Causes.size(), 7u);
}

TEST_F(DownloadFixture, ANotGroupIsKind07InItsHeaderAndBlocks)
{
    usePanel(1, "5.0");
    // Operator 8 is sent as kind 7 in the record header, while the logic stays 8.
    ASSERT_TRUE(SetGroupFields(*network.Groups, 0, {.Operator = 8}));
    download.DownloadNode(1);
    const sim::SimCERecord& group = panel().Config.CauseEffect.at({4, 0});
    EXPECT_EQ(group.Kind, 7);
    EXPECT_EQ(group.Logic, 8);
    EXPECT_GT(group.CauseBlocks, 0);
    // Each block of command 33 holding the group's text must carry kind 07 too.
    for (const std::string& b : blocksOf(panels, 33))
        if (b.find("Stairs") != std::string::npos) {
            EXPECT_EQ(b.substr(0, 2), "07");
        }
}

TEST_F(DownloadFixture, ATestModesTimeCauseComesFirstInABlockOfItsOwn)
{
    usePanel(1, "5.0");
    // At 5.0 the time cause comes first in a block of its own; day 8, hour 6 and minute 30 appear
    // zero-padded to three digits each as 008006030.
    ASSERT_TRUE(SetTestFields(*network.Tests, 0, {.StartDay = 8, .StartHour = 6, .StartMinute = 30}));
    download.DownloadNode(1);
    std::vector<std::string> blocks;
    for (const std::string& b : blocksOf(panels, 34))
        if (b.substr(0, 2) == "03")
            blocks.push_back(b);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks[0], "03000000" "01" "58" "008006030" "000000000000000");
}

TEST_F(DownloadFixture, APointUnderABaseSounderGoesWithMode3AfterAPause)
{
    // The Discovery detector of the annexe (address 2) carries a base sounder.
    const int32_t annexe = open.site.panels.at(1);
    TLoop& loops = *network.Nodes->Loops;
    const std::optional<LoopRecord> loop = loops.LoopRecordOf(annexe, 0);
    ASSERT_TRUE(loop);
    TDevice& devices = *loops.Devices;
    const std::optional<int32_t> detector = devices.DeviceAt(loop->GetOwnNumber(), 1);
    ASSERT_TRUE(detector);
    // Puts the base sounder on the detector at address 1 of the annexe's first loop.
    ASSERT_TRUE(devices.UpdateDevice(*detector, [](RecordBuffer& b) { DeviceSetters::SetHasBaseSounder(b, true); }));
    usePanel(2, "4.0");
    download.DownloadNode(2);
    EXPECT_TRUE(lines().empty()) << (lines().empty() ? "" : lines().front());
    const std::vector<sim::SimRequest>& requests = panels.Requests;
    int64_t typeAt = -1, pointAt = -1;
    for (const sim::SimRequest& r : requests) {
        // Looks for address 1 in the data: the device type request has three data bytes; the point
        // request must carry mode 3 in its fourth byte.
        if (r.Command == 22 && r.Data.size() == 3 && r.Data[1] == 1)
            typeAt = r.AtNs;
        if (r.Command == 23 && r.Data.size() > 3 && r.Data[1] == 1) {
            pointAt = r.AtNs;
            EXPECT_EQ(r.Data[3], 3);
        }
    }
    ASSERT_GE(typeAt, 0);
    ASSERT_GE(pointAt, 0);
    // AtNs counts nanoseconds, so the point is sent at least 300 ms after the device type.
    EXPECT_GE(pointAt - typeAt, 300'000'000);
    EXPECT_EQ(panel().Config.Loops.at(0).Devices.at(1).Points.at(0).Mode, 3);
}

// ---- Synchronise runs the download ---------------------------------------------------------------

struct SyncRunView : SyncView, ScanView {
    // Rows supplies the rows to act on, Rescan runs a real scan through the same commands, and
    // ShowErrors keeps the final lines; the other calls do nothing.
    PanelCommands* commands = nullptr;
    std::vector<CompareRow> rows;
    std::vector<std::string> errors;
    void Warn(const std::string&) override {}
    void Inform(const std::string&) override {}
    bool PhoneShown() override { return false; }
    std::vector<CompareRow> Rows() override { return rows; }
    ScanResult Rescan(bool full) override { return ScanNetworkRows(*commands, full, *this); }
    void SetBusy(bool) override {}
    void ShowErrors(const std::vector<std::string>& lines) override { errors = lines; }
    void KeepAlive(bool) override {}
};

// A checked row for this address, which RunSynchronise acts on.
CompareRow sendRow(int32_t address)
{
    CompareRow r;
    r.Checked = true;
    r.Address = address;
    r.SubItems = {std::to_string(address), "n", "", "-->", "(Panel Found)", "", "Zarvon"};
    return r;
}

// Synchronise with only the sending side of the transfers.
struct DownloadOnly final : NodeTransfers {
    // Sending runs the function the test sets; reading back does nothing, and CanSynchronise is
    // false.
    std::function<void(int32_t)> Download;
    void DownloadNode(int32_t address) override { Download(address); }
    void UploadNode(int32_t) override {}
    bool CanSynchronise() const override { return false; }
};

TEST_F(DownloadFixture, SynchroniseSendsThePanelOnTheCableAndRestartsItLast)
{
    DownloadOnly transfers;
    transfers.Download = [this](int32_t address) { download.DownloadNode(address); };
    EXPECT_FALSE(transfers.CanSynchronise()); // reading back is not wired here
    SyncRunView view;
    view.commands = &commands;
    view.rows = {sendRow(1)};
    RunSynchronise(commands, transfers, view);
    EXPECT_TRUE(view.errors.empty()) << (view.errors.empty() ? "" : view.errors.front());
    // The stamp, then the restart that synchronise sends itself, then the rescan.
    int stamp = -1, restart = -1;
    // Keeps the index of the last stamp and of the last restart, so the restart must come after
    // the stamp.
    for (int i = 0; i < static_cast<int>(panels.Requests.size()); ++i) {
        if (panels.Requests[static_cast<std::size_t>(i)].Command == 24)
            stamp = i;
        if (panels.Requests[static_cast<std::size_t>(i)].Command == 4)
            restart = i;
    }
    ASSERT_GE(stamp, 0);
    EXPECT_GT(restart, stamp);
    EXPECT_EQ(panel().Config.Restarts, 1);
    EXPECT_FALSE(panel().InProgramMode);
    // The stamp the panel decoded equals the bytes of its ConfigStamp.
    EXPECT_EQ(panel().Config.Stamp, std::string(panel().ConfigStamp.begin(), panel().ConfigStamp.end()));
}

// A killed panel: the progress names each retry, and after the download's own stop the
// closing scan asks the whole network, as after any run.
TEST_F(DownloadFixture, ADeadLineShowsItsRetriesAndTheClosingScanStillAsksTheWholeNetwork)
{
    // The panel dies as the local outputs begin: nothing answers from then on.
    struct AttemptProgress : RecordingProgress {
        sim::PanelSim* panels = nullptr;
        std::vector<std::string> attempts;
        void SetMessage(const std::string& text) override
        {
            // From the first local output on, every command goes unanswered.
            if (text == "Local Output 1")
                panels->Faults = {panelDownloadFault(FaultKind::Silence, -1, 0)};
        }
        // Records each reported retry as "attempt/of".
        void SetAttempt(int32_t attempt, int32_t of) override
        {
            attempts.push_back(std::to_string(attempt) + "/" + std::to_string(of));
        }
    } counting;
    counting.panels = &panels;
    PanelDownload killed(commands, counting);
    DownloadOnly transfers;
    transfers.Download = [&](int32_t address) { killed.DownloadNode(address); };
    SyncRunView view;
    view.commands = &commands;
    view.rows = {sendRow(1)};
    RunSynchronise(commands, transfers, view);
    // The loss is told first, the closing scan that follows and how to end it last.
    ASSERT_GE(view.errors.size(), 3u);
    EXPECT_EQ(view.errors.front(), std::string("Node 1 ") + DownloadText::StoppedAnswering);
    // leftLine is second-last; the closing scan text comes last.
    EXPECT_EQ(view.errors[view.errors.size() - 2], leftLine);
    EXPECT_EQ(view.errors.back(), ClosingScanFollowsText);
    // Every retry was shown ("2/4", "3/4", "4/4"), and a step that went through cleared it.
    EXPECT_NE(std::find(counting.attempts.begin(), counting.attempts.end(), "4/4"), counting.attempts.end());
    // The first attempt is never reported, so the list starts at the second of four.
    EXPECT_EQ(counting.attempts.front(), "2/4");
    // The closing scan is still the whole network's, as after any run.
    std::set<int32_t> asked;
    // The closing scan asks NodeType of 64 distinct addresses even though the panel had fallen
    // silent.
    for (const sim::SimRequest& r : panels.Requests)
        if (r.Command == PanelCommand::NodeType)
            asked.insert(r.Address);
    EXPECT_EQ(asked.size(), 64u);
    EXPECT_TRUE(panel().InProgramMode);
}

TEST_F(DownloadFixture, SynchroniseShowsTheLinesAndLeavesAFailedPanelInProgramMode)
{
    // Four refusals of command 20 fail only the first local input; the others are sent.
    // Synchronise shows the download's lines unchanged and sends no restart.
    panels.Faults = {panelDownloadFault(FaultKind::Refusal, 20, 4)};
    DownloadOnly transfers;
    transfers.Download = [this](int32_t address) { download.DownloadNode(address); };
    SyncRunView view;
    view.commands = &commands;
    view.rows = {sendRow(1)};
    RunSynchronise(commands, transfers, view);
    EXPECT_EQ(view.errors, (std::vector<std::string>{"Node 1 Unable to program Local Input1", errorsLine}));
    EXPECT_EQ(panels.CountRequests(4), 0);
    EXPECT_TRUE(panel().InProgramMode);
}

} // namespace
} // namespace corvex
