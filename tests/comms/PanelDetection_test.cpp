// Detection of the panel on the cable against the simulated panels, and the code upgrade.

#include <gtest/gtest.h>

#include "comms/PanelCommands.h"
#include "comms/PanelDetection.h"
#include "model/NodeFields.h"
#include "model/NodeIdentityView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "tools/panelsim/PipePort.h"

namespace corvex {
namespace {

// Gives every test one simulated panel network on a virtual clock. Members are built in
// declaration order: the port wraps the simulator and clock before the link and the commands that
// talk through it are made. The constructor opens the port, so a pass meets a closed port only
// when a test closes it.
struct DetectFixture : ::testing::Test {
    VirtualClock clock;
    // The panel at address 1 of the sample network is what the passes find; rows replace or clear
    // this network in place.
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PipePort port{panels, clock};
    PanelLink link{&port, clock};
    PanelCommands commands{link};
    DetectFixture() { port.open(); }
};

// The rows run in order against one DetectionState and one simulator, so each row starts from what
// the rows above it left. The balloons therefore check changes between passes, not single passes.
TEST_F(DetectFixture, OnePassAfterAnother)
{
    // setUp changes the simulator before the row's pass; the other fields are what detection and
    // ApplyDetection must then give.
    struct Case {
        const char* name;
        std::function<void(sim::PanelSim&)> setUp;
        bool detected;
        const char* status;
        BalloonKind balloon;
        const char* text;
    } cases[] = {
        {"start-up without a panel", [](sim::PanelSim& s) { s.Network.Panels.clear(); }, false, "Not Connected",
         BalloonKind::None, ""},
        {"panel found", [](sim::PanelSim& s) { s.Network = testing::SampleSimNetwork(); }, true,
         "Connected Node : 1 Name : Panel 1", BalloonKind::Connected,
         "Node Name : Panel 1\nAddress : 1\nProtocol : Apollo\nReady to Recieve or Transmit"},
        {"still there: no second balloon", [](sim::PanelSim&) {}, true, "Connected Node : 1 Name : Panel 1",
         BalloonKind::None, ""},
        {"a reply code other than 1", [](sim::PanelSim& s) {
             // Refuses the who-is-connected command for this pass alone, because the faults are
             // cleared right after every pass.
             sim::SimFault refuse;
             refuse.Kind = sim::FaultKind::Refusal;
             refuse.Command = PanelCommand::WhoIsConnected;
             s.Faults = {refuse};
         },
         false, "Not Connected", BalloonKind::Lost, "The Panel Connection is Lost"},
        {"back, protocol code 1", [](sim::PanelSim& s) { s.Network.Find(1)->LoopStatus[0] = {1}; }, true,
         "Connected Node : 1 Name : Panel 1", BalloonKind::Connected,
         "Node Name : Panel 1\nAddress : 1\nProtocol : Ostara\nReady to Recieve or Transmit"},
        {"no reply: lost once", [](sim::PanelSim& s) { s.Network.Panels.clear(); }, false, "Not Connected",
         BalloonKind::Lost, "The Panel Connection is Lost"},
        {"address 0", [](sim::PanelSim& s) {
             // The sample network is rebuilt because the row before cleared its panels. The panel
             // and the cable then both move to address 0, which counts as not detected. It follows
             // a pass that already gave Lost, so no second Lost balloon comes.
             s.Network = testing::SampleSimNetwork();
             s.Network.Find(1)->Address = 0;
             s.Network.CableAddress = 0;
         },
         false, "Not Connected", BalloonKind::None, ""},
        {"protocol code 2", [](sim::PanelSim& s) {
             // Starts from a fresh sample network and changes only the first loop's status, so the
             // protocol text follows it: 2 gives Rorez where 1 gave Ostara.
             s.Network = testing::SampleSimNetwork();
             s.Network.Find(1)->LoopStatus[0] = {2};
         },
         true, "Connected Node : 1 Name : Panel 1", BalloonKind::Connected,
         "Node Name : Panel 1\nAddress : 1\nProtocol : Rorez\nReady to Recieve or Transmit"},
    };
    // Shared by all rows, so the balloon depends on what the state held before. For example,
    // "still there" gives no balloon because the row before was already connected.
    DetectionState state;
    for (const Case& c : cases) {
        c.setUp(panels);
        // Waits in place for each reply on the virtual clock and returns a plain result; only
        // ApplyDetection changes the state.
        const DetectedPanel panel = DetectConnectedPanel(commands);
        // Cleared after every pass, so a row's fault affects that pass alone and never leaks into
        // the next row.
        panels.Faults.clear();
        EXPECT_EQ(panel.Detected, c.detected) << c.name;
        const DetectionBalloon balloon = ApplyDetection(state, panel);
        EXPECT_EQ(state.StatusText, c.status) << c.name;
        // The picture and the address follow only whether a panel was detected: found rows show
        // ConnectPictureFound and address 1, the others ConnectPictureNone and 0.
        EXPECT_EQ(state.Picture, c.detected ? ConnectPictureFound : ConnectPictureNone) << c.name;
        EXPECT_EQ(state.Address, c.detected ? 1 : 0) << c.name;
        EXPECT_EQ(balloon.Kind, c.balloon) << c.name;
        EXPECT_EQ(balloon.Text, c.text) << c.name;
    }
    // Code 0 gives the Apollo text seen in the first found row. Code -1, which the stepped pass
    // reports when the protocol query goes unanswered, gives empty text.
    EXPECT_EQ(DetectionProtocolText(0), "Apollo");
    EXPECT_EQ(DetectionProtocolText(-1), "");
}

// "The Panel Connection is Lost" follows only a connection that was made: a panel that
// answered on the cable. A port another program held, the single-panel project's picture, or
// a start with nothing on the cable made none, and the pass that finds no panel after them is
// no news.
TEST_F(DetectFixture, ALostBalloonOnlyFollowsAPanelThatAnswered)
{
    // PortHeldElsewhere and SinglePanelProject go straight to their Apply functions; NoPanel and
    // PanelAnswers run a real detection pass.
    enum class Event { PanelAnswers, NoPanel, PortHeldElsewhere, SinglePanelProject };
    struct Case {
        const char* name;
        std::vector<Event> events;
        // The balloon of each event (a port failure and the single-panel picture show none).
        std::vector<BalloonKind> balloons;
    } cases[] = {
        {"the port held by another program, then no panel",
         {Event::PortHeldElsewhere, Event::NoPanel},
         {BalloonKind::None, BalloonKind::None}},
        {"the single-panel project's picture, then a network project with no panel",
         {Event::SinglePanelProject, Event::NoPanel},
         {BalloonKind::None, BalloonKind::None}},
        {"a panel found, the port then held elsewhere, then no panel",
         {Event::PanelAnswers, Event::PortHeldElsewhere, Event::NoPanel},
         {BalloonKind::Connected, BalloonKind::None, BalloonKind::None}},
        {"a panel found, then gone",
         {Event::PanelAnswers, Event::NoPanel, Event::NoPanel},
         {BalloonKind::Connected, BalloonKind::Lost, BalloonKind::None}},
        {"the single-panel picture, then a panel that answers",
         {Event::SinglePanelProject, Event::PanelAnswers},
         {BalloonKind::None, BalloonKind::Connected}},
    };
    for (const Case& c : cases) {
        // A new state per case, unlike the test above, so every case starts as not connected and
        // nothing carries over from the case before.
        DetectionState state;
        std::vector<BalloonKind> shown;
        for (const Event event : c.events) {
            // Rebuilt before every event, so one NoPanel event's cleared panel list does not carry
            // into a later PanelAnswers.
            panels.Network = testing::SampleSimNetwork();
            switch (event) {
            case Event::PortHeldElsewhere:
                // The failure text is only passed through. The cases show that it ends a
                // connection quietly, so a later pass that finds nothing gives no Lost balloon.
                ApplyPortFailure(state, "/dev/ttyS0: Device or resource busy");
                // These Apply calls return no balloon here, so None is recorded to keep the shown
                // list matched one-to-one with the events.
                shown.push_back(BalloonKind::None);
                break;
            case Event::SinglePanelProject:
                ApplySinglePanelProject(state);
                shown.push_back(BalloonKind::None);
                break;
            case Event::NoPanel:
                panels.Network.Panels.clear();
                shown.push_back(ApplyDetection(state, DetectConnectedPanel(commands)).Kind);
                break;
            case Event::PanelAnswers:
                shown.push_back(ApplyDetection(state, DetectConnectedPanel(commands)).Kind);
                break;
            }
        }
        EXPECT_EQ(shown, c.balloons) << c.name;
    }
}

// The pass that waits in place and the pass run in steps from the event loop give the same
// result from the same frames on the wire, whatever the panel on the cable does.
TEST(DetectionPassTest, StepsGiveTheResultAndFramesOfTheWaitingPass)
{
    // Builds a Silence fault on one command for a given number of requests. Times 0 keeps it for
    // every request, as the twelve name queries of "name never answered" show.
    auto silent = [](int32_t command, int32_t times) {
        sim::SimFault fault;
        fault.Kind = sim::FaultKind::Silence;
        fault.Command = command;
        fault.Times = times;
        return fault;
    };
    // A fault of any kind on one command, with Times left at its default.
    auto fault = [](sim::FaultKind kind, int32_t command) {
        sim::SimFault f;
        f.Kind = kind;
        f.Command = command;
        return f;
    };
    // nameQueries counts the name requests the panel saw, so the rows pin the retry rule. Two
    // silences then an answer make 3 queries, silence throughout stops at 12, and a refusal is
    // never asked again.
    struct Case {
        const char* name;
        std::function<void(sim::PanelSim&)> setUp;
        bool detected;
        const char* panelName;
        int32_t protocol;
        int32_t nameQueries;
    } cases[] = {
        {"panel found", [](sim::PanelSim&) {}, true, "Panel 1", 1, 1},
        {"no panel", [](sim::PanelSim& s) { s.Network.Panels.clear(); }, false, "", -1, 0},
        {"107 refused", [&](sim::PanelSim& s) { s.Faults = {fault(sim::FaultKind::Refusal, 107)}; }, false, "", -1, 0},
        {"107 reply with a bad sum", [&](sim::PanelSim& s) { s.Faults = {fault(sim::FaultKind::BadSum, 107)}; },
         false, "", -1, 0},
        {"name silent twice, then answered", [&](sim::PanelSim& s) { s.Faults = {silent(7, 2)}; }, true, "Panel 1",
         1, 3},
        {"name never answered", [&](sim::PanelSim& s) { s.Faults = {silent(7, 0)}; }, true, "", 1, 12},
        {"name refused: no second query", [&](sim::PanelSim& s) { s.Faults = {fault(sim::FaultKind::Refusal, 7)}; },
         true, "", 1, 1},
        {"name after garbage and a late start",
         [&](sim::PanelSim& s) {
             s.Faults = {fault(sim::FaultKind::GarbageBefore, 7), fault(sim::FaultKind::LateReply, 107)};
         },
         true, "Panel 1", 1, 1},
        {"protocol silent", [&](sim::PanelSim& s) { s.Faults = {silent(64, 0)}; }, true, "Panel 1", -1, 1},
        {"protocol code 2", [](sim::PanelSim& s) { s.Network.Find(1)->LoopStatus[0] = {2}; }, true, "Panel 1", 2, 1},
    };
    // Two independent setups, each with its own clock and simulator, so the waiting pass and the
    // stepped pass can be compared frame by frame and in elapsed virtual time.
    struct Run {
        VirtualClock clock;
        sim::PanelSim panels{testing::SampleSimNetwork()};
        sim::PipePort port{panels, clock};
        PanelLink link{&port, clock};
        PanelCommands commands{link};
    };
    for (const Case& c : cases) {
        Run waiting, stepped;
        for (Run* run : {&waiting, &stepped}) {
            // Both runs start from loop status 1, so found rows expect protocol 1. setUp runs
            // after this and may override it, as "protocol code 2" does.
            run->panels.Network.Find(1)->LoopStatus[0] = {1};
            c.setUp(run->panels);
            run->port.open();
        }
        // The reference: the same detection waiting in place on the other run.
        const DetectedPanel expected = DetectConnectedPanel(waiting.commands);

        DetectionPass pass(stepped.link);
        // After Start the pass is running. Each Step returns true once the pass has ended, and
        // MsUntilTimeout tells how long to wait for the next reply.
        pass.Start();
        EXPECT_TRUE(pass.Running()) << c.name;
        int32_t steps = 0;
        // Each false Step is followed by a wait on the port of up to the remaining reply time,
        // which advances the virtual clock. The counter caps the loop at about 1000 rounds, so a
        // pass that never ends fails the test instead of hanging.
        while (!pass.Step() && steps++ < 1000)
            stepped.port.waitForData(pass.MsUntilTimeout());
        const DetectedPanel& panel = pass.Result();
        EXPECT_FALSE(pass.Running()) << c.name;

        EXPECT_EQ(panel.Detected, c.detected) << c.name;
        EXPECT_EQ(panel.Name, c.panelName) << c.name;
        EXPECT_EQ(panel.ProtocolCode, c.protocol) << c.name;
        // Name retries must match the row, not just the final name, so a stepped pass that asks
        // more or fewer times fails.
        EXPECT_EQ(stepped.panels.CountRequests(PanelCommand::PanelName), c.nameQueries) << c.name;
        EXPECT_EQ(panel.Detected, expected.Detected) << c.name;
        EXPECT_EQ(panel.Address, expected.Address) << c.name;
        EXPECT_EQ(panel.Name, expected.Name) << c.name;
        EXPECT_EQ(panel.ProtocolCode, expected.ProtocolCode) << c.name;
        // ASSERT so the index loop cannot run past the shorter list; each frame must then match in
        // sequence, address, command and data.
        ASSERT_EQ(stepped.panels.Requests.size(), waiting.panels.Requests.size()) << c.name;
        for (std::size_t i = 0; i < stepped.panels.Requests.size(); ++i) {
            const sim::SimRequest& a = stepped.panels.Requests[i];
            const sim::SimRequest& b = waiting.panels.Requests[i];
            EXPECT_EQ(a.Sequence, b.Sequence) << c.name << " frame " << i;
            EXPECT_EQ(a.Address, b.Address) << c.name << " frame " << i;
            EXPECT_EQ(a.Command, b.Command) << c.name << " frame " << i;
            EXPECT_EQ(a.Data, b.Data) << c.name << " frame " << i;
        }
        // The byte totals must match too, so the stepped pass sends nothing extra between the
        // frames compared above.
        EXPECT_EQ(stepped.port.BytesSent, waiting.port.BytesSent) << c.name;
        // Each wait is as long as the waiting pass's: the whole pass takes the same time.
        EXPECT_NEAR(stepped.clock.nowMs(), waiting.clock.nowMs(), 2 * PanelLink::WaitStepMs) << c.name;
    }
}

// A port that closes under a waiting pass ends it at the next step, as no reply.
TEST(DetectionPassTest, APortClosedUnderTheWaitEndsThePass)
{
    VirtualClock clock;
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PipePort port{panels, clock};
    PanelLink link{&port, clock};
    port.open();
    DetectionPass pass(link);
    pass.Start();
    // The first Step leaves the pass waiting. Nothing has advanced the clock, so the whole reply
    // timeout remains.
    EXPECT_FALSE(pass.Step());
    EXPECT_EQ(pass.MsUntilTimeout(), ReplyTimeoutMs);
    port.close();
    // The next Step after the close ends the pass as if no panel replied. The clock still reads 0,
    // so no timeout was waited out.
    EXPECT_TRUE(pass.Step());
    EXPECT_FALSE(pass.Result().Detected);
    EXPECT_EQ(clock.nowMs(), 0);
}

// Only one combination of the four flags lets a pass run. Each check flips one argument of the
// passing call, and every flip stops it.
TEST(PanelDetectionTest, APassRunsOnlyForTheActiveUnminimisedWindowWithAProject)
{
    EXPECT_TRUE(DetectionPassRuns(false, true, true, true));
    EXPECT_FALSE(DetectionPassRuns(true, true, true, true));
    EXPECT_FALSE(DetectionPassRuns(false, false, true, true));
    EXPECT_FALSE(DetectionPassRuns(false, true, false, true));
    EXPECT_FALSE(DetectionPassRuns(false, true, true, false));
}

// HourRangeMask sets one bit per hour from start up to end - 1, at position hour - 1, eight
// positions per byte from bit 0. For 8 to 18, positions 7..16 give bit 7 of byte 0 (0x80), all of
// byte 1 (0xFF) and bit 0 of byte 2 (0x01).
TEST(PanelDetectionTest, HourRangeMask)
{
    using Mask = std::array<uint8_t, 3>;
    // 8 to 18: hours 8..17 are positions 7..16.
    EXPECT_EQ(HourRangeMask(8, 18), (Mask{0x80, 0xFF, 0x01}));
    // An end at or before the start gives an empty mask, whether the two are reversed or equal.
    EXPECT_EQ(HourRangeMask(18, 8), (Mask{0, 0, 0}));
    EXPECT_EQ(HourRangeMask(9, 9), (Mask{0, 0, 0}));
    EXPECT_EQ(HourRangeMask(0, 2), (Mask{0x01, 0, 0})); // start 0: no bit for hour 0
    // 1 to 25 covers hours 1..24, which are positions 0..23, so all 24 bits are set.
    EXPECT_EQ(HourRangeMask(1, 25), (Mask{0xFF, 0xFF, 0xFF}));
    // 20 to 40 reaches positions 19..38. Only 19..23 exist: bits 3..7 of byte 2, which is 0xF8.
    EXPECT_EQ(HourRangeMask(20, 40), (Mask{0, 0, 0xF8})); // positions past 23 set nothing
    uint8_t value = 0;
    // SetHourBit uses its first argument as the position itself and sets bit position - 8 × byte
    // index: 9 in byte 1 is bit 1, which is 0x02.
    SetHourBit(9, value, 1);
    EXPECT_EQ(value, 0x02);
    // 9 lies outside byte 0's positions 0..7, and neither 24 with byte 3 nor -1 sets a bit, so
    // value stays 0x02.
    SetHourBit(9, value, 0); // another byte's position
    SetHourBit(24, value, 3);
    SetHourBit(-1, value, 0);
    EXPECT_EQ(value, 0x02);
}

// Runs the upgrade over the small site after giving one node custom old times and marking another
// deleted, so live and deleted records are mixed.
TEST(PanelDetectionTest, UpgradeSetsEveryLiveNodesHourBitsAndTheMarker)
{
    testing::OpenSmallSite open;
    ASSERT_TRUE(open.created);
    TNetwork& network = open.network;
    const testing::BuiltSite& site = open.site;
    TNetNode& nodes = *network.Nodes;
    // Old times lie 8 bytes apart per day, with the start at offset 0 and the end at offset 4
    // within the day; day 3 here.
    ASSERT_TRUE(nodes.UpdateNode(site.panels[1], [](RecordBuffer& b) {
        b.setInt16(NodeField::OldDayNightTimes + 8 * 3, 6);     // Wednesday 06:00
        b.setInt16(NodeField::OldDayNightTimes + 8 * 3 + 4, 9); // to 09:00
    }));
    ASSERT_TRUE(nodes.MarkDeleted(site.panels[2]));

    UpgradeNodeHours(network);
    // The marker "6-" is what NavigatorCaption checks below.
    EXPECT_EQ(network.UpgradeMarker, "6-");
    const std::optional<NodeIdentityRecord> upgraded = nodes.IdentityAt(site.panels[1]);
    ASSERT_TRUE(upgraded);
    const RecordBuffer& hours = upgraded->Bytes();
    // Day 3 starts 3 × 3 bytes into the field. Hours 6..8, with the end at 09:00 not included, are
    // positions 5..7 in its first byte, giving 0xE0, and nothing reaches its second byte.
    EXPECT_EQ(hours.getByte(NodeField::DayNightHours + 3 * 3), 0xE0);
    EXPECT_EQ(hours.getByte(NodeField::DayNightHours + 3 * 3 + 1), 0);
    // Sunday kept 08:00 to 18:00, so its bytes equal HourRangeMask(8, 18): 0x80 first, and 0x01
    // two bytes on.
    EXPECT_EQ(hours.getByte(NodeField::DayNightHours + 0), 0x80); // Sunday 08:00..18:00
    EXPECT_EQ(hours.getByte(NodeField::DayNightHours + 2), 0x01);

    // The upgraded caption needs both flags true and a non-empty marker; turning off the second
    // flag or emptying the marker gives the plain caption.
    EXPECT_EQ(NavigatorCaption(true, true, "6-"), "Navigator - Upgraded Panel Code");
    EXPECT_EQ(NavigatorCaption(true, false, "6-"), "Navigator");
    EXPECT_EQ(NavigatorCaption(true, true, ""), "Navigator");
}

} // namespace
} // namespace corvex
