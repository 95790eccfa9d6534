// The command layer against the simulated panels in process, on a virtual clock.

#include <gtest/gtest.h>

#include <functional>

#include "comms/PanelCommands.h"
#include "model/DayTime.h"
#include "model/Edition.h"
#include "model/NodeView.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/PanelSimSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "tools/panelsim/PipePort.h"

namespace corvex {
namespace {

using sim::FaultKind;
using sim::SimFault;

SimFault fault(FaultKind kind, int32_t command, int32_t times = 1, int32_t address = -1)
{
    SimFault f;
    f.Kind = kind;
    f.Command = command;
    f.Times = times;
    f.Address = address;
    return f;
}

// The members are built in the order they are declared, and each one takes a reference to the ones
// above it: the port needs the panels and the clock, the link needs the port, and the commands
// need the link. Reordering them would hand a member an object that is not built yet.
struct CommandsFixture : ::testing::Test {
    VirtualClock clock;
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PipePort port{panels, clock};
    PanelLink link{&port, clock};
    PanelCommands commands{link};

    // Every test starts with the port open. Only AnUnopenedDeviceFailsQuietly works with a port
    // that fails to open, and it swaps that port in itself.
    CommandsFixture() { port.open(); }
    // This counts the requests the simulator logged for one command number. Tests clear
    // panels.Requests before each phase so the count covers that phase alone.
    int32_t sends(int32_t command) const { return panels.CountRequests(command); }
};

TEST_F(CommandsFixture, QueriesAnswerFromTheAddressedPanel)
{
    EXPECT_TRUE(commands.GetNodeType(1, true));
    EXPECT_EQ(commands.NodeType, 1);
    EXPECT_TRUE(commands.GetNodeType(5, false));
    EXPECT_EQ(commands.NodeType, 3);
    // Address 9 has no panel in the sample network, so the call fails. The silent-panel cases
    // below use the same address.
    EXPECT_FALSE(commands.GetNodeType(9, false));
    // Address 65 is the cable address, so panel 1 answers with its own name.
    EXPECT_EQ(commands.GetPanelName(65), "Panel 1");
    EXPECT_EQ(commands.GetPanelName(2), "Panel 2");
    // The second argument picks the quick probe. The "quick protocol probe" case below shows it
    // sending once with a short wait.
    EXPECT_EQ(commands.GetProtocolVersion(2, false), "3.9");
    EXPECT_EQ(commands.GetProtocolVersion(1, true), "4.9");
    EXPECT_EQ(commands.GetPanelCodeVersion(1), "5.21");
    EXPECT_EQ(commands.GetPanelTexts(1).substr(0, 13), "Main entrance");
    // The index is zero-based, so input 2 reads as "Input 3". The name is padded to 40 characters
    // (7 letters plus 33 spaces), and the three-digit field follows it.
    EXPECT_EQ(commands.GetLocalInput(1, 2), std::string("Input 3") + std::string(33, ' ') + "001");
    // "Output 1" has 8 characters, and 32 spaces bring it to 40. The three-digit field makes 43,
    // which is where the comparison stops.
    EXPECT_EQ(commands.GetLocalOutput(1, 0).substr(0, 43), std::string("Output 1") + std::string(32, ' ') + "002");
    EXPECT_EQ(commands.GetLocalOutput(1, 0).size(), 253u); // the buffer text, untrimmed
    EXPECT_EQ(commands.GetIOModule(1, 2), "Module 2       01");
    EXPECT_EQ(commands.GetIOChannel(1, 1, 3), "Channel 4");
    EXPECT_EQ(commands.GetCauseEffectRecord(1, 2), "Action 3");
    EXPECT_EQ(commands.QueryNumberedRecord(1, 1, 38), "Area 2");
    EXPECT_EQ(commands.GetSubAddress(1, 1, 3, 0), testing::PointRecordText(3, 0));
    EXPECT_EQ(commands.GetRepeaterBlock(1, 0), "repeater block 0");
    EXPECT_EQ(commands.GetRepeaterName(1), "Repeater A");
    EXPECT_EQ(commands.GetRepeaterText(1), "Reception desk repeater");
    EXPECT_EQ(commands.GetPanelOptions(1).Text, "1601603");
    EXPECT_FALSE(commands.IsLitePanel(1));
    // The next query sees the change made in the simulator, so the lite flag is asked for each
    // time rather than cached.
    panels.Network.Find(1)->Lite = true;
    EXPECT_TRUE(commands.IsLitePanel(1));
    // Who is on the cable: sent to 65, answered with the panel's own address.
    link.SendPacket(CablePanelAddress, PanelCommand::WhoIsConnected, 1, {0});
    ASSERT_TRUE(link.WaitForReply(ReplyTimeoutMs));
    EXPECT_EQ(link.ReplyAddress(), 1);
}

TEST_F(CommandsFixture, RetryPatterns)
{
    // The counts come from the table beside the patterns.
    constexpr int32_t QuerySends = RetryAttempts::QueryCycles * RetryAttempts::QuerySendsPerCycle;
    // Each case names the command whose sends are counted and the number of sends expected. It
    // also gives the least virtual time the call must take; the loop allows less than 1000 ms on
    // top of that.
    struct Case {
        const char* name;
        std::vector<SimFault> faults;
        std::function<std::string(PanelCommands&)> call;
        std::string result;
        int32_t command;
        int32_t sends;
        int64_t elapsedAtLeastMs;
    };
    // Faults built with a count of 0 stay on for every send of their command. The R(n) cases rely
    // on this to exhaust each retry count.
    const Case cases[] = {
        {"refusal stops at once", {fault(FaultKind::Refusal, 5, 0)},
         [](PanelCommands& c) { return c.GetPanelSettings(1); }, "", 5, 1, 0},
        {"the code from another address stops Q but fails", {fault(FaultKind::ForeignAddress, 5, 0)},
         [](PanelCommands& c) { return c.GetPanelSettings(1); }, "", 5, 1, 0},
        {"a silent panel's name costs 12 waits of 50 s", {},
         [](PanelCommands& c) { return c.GetPanelName(9); }, "", 7, QuerySends, QuerySends * PanelNameTimeoutMs},
        {"a refusal is not another panel's answer", {fault(FaultKind::Refusal, 7, 0)},
         [](PanelCommands& c) { return c.GetPanelName(1); }, "", 7, 1, 0},
        {"two bad sums, then the name", {fault(FaultKind::BadSum, 7, 2)},
         [](PanelCommands& c) { return c.GetPanelName(1); }, "Panel 1", 7, 3, 2 * 50000},
        {"wrong sequence once", {fault(FaultKind::WrongSequence, 32, 1)},
         [](PanelCommands& c) { return c.GetPanelTexts(1).substr(0, 4); }, "Main", 32, 2, 8000},
        {"a repeated reply is ignored", {fault(FaultKind::RepeatedSequence, 8, 1)},
         [](PanelCommands& c) { return std::to_string(c.GetConfigStamp(1) > 0) + c.GetPanelCodeVersion(1); }, "15.21",
         8, 1, 0},
        {"garbage inside the frame", {fault(FaultKind::GarbageInside, 45, 1)},
         [](PanelCommands& c) { return c.GetPanelCodeVersion(1); }, "5.21", 45, 2, 8000},
        {"a stray frame start", {fault(FaultKind::StrayStart, 45, 1)},
         [](PanelCommands& c) { return c.GetPanelCodeVersion(1); }, "5.21", 45, 2, 8000},
        {"garbage before, a split reply, a late reply", {fault(FaultKind::GarbageBefore, 45, 1),
          fault(FaultKind::SplitReply, 45, 1), fault(FaultKind::LateReply, 45, 1)},
         [](PanelCommands& c) { return c.GetPanelCodeVersion(1) + c.GetPanelCodeVersion(1) + c.GetPanelCodeVersion(1); },
         "5.215.215.21", 45, 3, 600},
        {"an unsolicited frame", {fault(FaultKind::Unsolicited, 45, 1)},
         [](PanelCommands& c) { return c.GetPanelCodeVersion(1); }, "5.21", 45, 2, 8000},
        {"R(n) local input of a silent panel", {fault(FaultKind::Silence, 9, 0)},
         [](PanelCommands& c) { return c.GetLocalInput(1, 0); }, "", 9, RetryAttempts::LocalInput,
         RetryAttempts::LocalInput * ReplyTimeoutMs},
        {"R(n) local output of a silent panel", {fault(FaultKind::Silence, 16, 0)},
         [](PanelCommands& c) { return c.GetLocalOutput(1, 0); }, "", 16, RetryAttempts::LocalOutput,
         RetryAttempts::LocalOutput * ReplyTimeoutMs},
        {"R(n) I/O module of a silent panel", {fault(FaultKind::Silence, PanelCommand::IOModule, 0)},
         [](PanelCommands& c) { return c.GetIOModule(1, 0); }, "", PanelCommand::IOModule, RetryAttempts::IOModule,
         RetryAttempts::IOModule * ReplyTimeoutMs},
        {"R(n) numbered record of a silent panel", {fault(FaultKind::Silence, 38, 0)},
         [](PanelCommands& c) { return c.QueryNumberedRecord(1, 0, 38); }, "", 38, RetryAttempts::NumberedRecord,
         RetryAttempts::NumberedRecord * ReplyTimeoutMs},
        {"R(n) restart of a silent panel", {fault(FaultKind::Silence, PanelCommand::Restart, 0)},
         [](PanelCommands& c) { return std::to_string(c.RestartPanel(1)); }, "0", PanelCommand::Restart,
         RetryAttempts::Restart, RetryAttempts::Restart * ReplyTimeoutMs},
        {"R(n) program mode of a silent panel", {fault(FaultKind::Silence, PanelCommand::ProgramMode, 0)},
         [](PanelCommands& c) { return std::to_string(c.EnterProgramMode(1)); }, "0", PanelCommand::ProgramMode,
         RetryAttempts::ProgramMode, RetryAttempts::ProgramMode * LongReplyTimeoutMs},
        {"once: lite query", {fault(FaultKind::Silence, 26, 0)},
         [](PanelCommands& c) { return std::to_string(c.IsLitePanel(1)); }, "0", 26, 1, 8000},
        {"quick protocol probe", {fault(FaultKind::Silence, 46, 0)},
         [](PanelCommands& c) { return c.GetProtocolVersion(1, true); }, "", 46, 1, 2000},
        {"cause and effect: one send, twelve waits", {fault(FaultKind::Silence, 36, 0)},
         [](PanelCommands& c) { return c.GetCauseEffectRecord(1, 0); }, "", 36, 1, 12 * 8000},
        {"a short reply is what it is", {fault(FaultKind::ShortReply, 7, 1)},
         [](PanelCommands& c) { return c.GetPanelName(1); }, "P", 7, 1, 0},
    };
    // The faults and the request log are replaced for each case, but the clock carries on, so
    // elapsed time is measured from the case's own start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panels.Faults = c.faults;
        panels.Requests.clear();
        const int64_t start = clock.nowMs();
        EXPECT_EQ(c.call(commands), c.result);
        EXPECT_EQ(sends(c.command), c.sends);
        EXPECT_GE(clock.nowMs() - start, c.elapsedAtLeastMs);
        // This upper bound catches a wait or resend beyond the expected pattern. For example, one
        // extra 8000 ms wait would break the "wrong sequence once" case.
        EXPECT_LT(clock.nowMs() - start, c.elapsedAtLeastMs + 1000);
    }
}

TEST_F(CommandsFixture, ProgramModeAndBusyPanels)
{
    // On success, entering program mode sends one set command, number 3 with the data byte 4, as
    // the next lines check.
    EXPECT_TRUE(commands.EnterProgramMode(1));
    EXPECT_FALSE(commands.PanelBusy);
    ASSERT_EQ(panels.SetCommands.size(), 1u);
    EXPECT_EQ(panels.SetCommands[0].Command, 3);
    EXPECT_EQ(panels.SetCommands[0].Data, sim::Bytes{4});

    // A firing event makes panel 2 answer busy. The command fails after a single send, with no
    // retry, and raises PanelBusy.
    panels.Network.Find(2)->FireEvent = true;
    panels.Requests.clear();
    EXPECT_FALSE(commands.EnterProgramMode(2));
    EXPECT_TRUE(commands.PanelBusy);
    EXPECT_EQ(sends(3), 1);
    // Busy clears on the next try.
    panels.Network.Find(2)->FireEvent = false;
    EXPECT_TRUE(commands.EnterProgramMode(2));
    EXPECT_FALSE(commands.PanelBusy);

    // If panel 1 is silent, the command is sent 4 times and each send waits the long time-out.
    // That adds up to at least 80000 ms of virtual clock.
    panels.Faults = {fault(FaultKind::Silence, 3, 0)};
    panels.Requests.clear();
    const int64_t start = clock.nowMs();
    EXPECT_FALSE(commands.EnterProgramMode(1));
    EXPECT_EQ(sends(3), 4);
    EXPECT_GE(clock.nowMs() - start, 4 * 20000);
}

TEST_F(CommandsFixture, ConfigurationStamps)
{
    struct Case {
        const char* stamp;
        double expected;
    };
    // The stamp is read as a 12-digit year, month, day, hour and minute, with a leading space
    // allowed. A month of 13, the 30th of February or an hour of 25 all give 0, as do short or
    // non-numeric text, empty text and all zeros.
    const Case cases[] = {
        {"000000000000", 0},
        {"", 0},
        {"200801151230", encodeDayCount({2008, 1, 15, 12, 30, 0, 0})},
        {" 200801151230", encodeDayCount({2008, 1, 15, 12, 30, 0, 0})},
        {"200813151230", 0},
        {"200802301230", 0},
        {"200801152530", 0},
        {"2008", 0},
        {"garbage", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        panels.Network.Find(1)->ConfigStamp = sim::BytesOf(c.stamp);
        // The cache is set to 3 before each read so that a reset to 0 can be seen.
        commands.CachedLoop = 3;
        EXPECT_DOUBLE_EQ(commands.GetConfigStamp(1), c.expected);
        // A stamp with digits resets the loop cache.
        const bool read = std::string(c.stamp).find_first_of("123456789") != std::string::npos;
        EXPECT_EQ(commands.CachedLoop, read ? 0 : 3);
    }
    panels.Network.Find(1)->ConfigStamp = sim::BytesOf("200801151230");
    // A reply from another address gives 0 even when the panel holds a valid stamp.
    panels.Faults = {fault(FaultKind::ForeignAddress, 8, 0)};
    EXPECT_EQ(commands.GetConfigStamp(1), 0);
}

TEST_F(CommandsFixture, LoopDeviceTypesComeInTwoBlocksOnNewerPanels)
{
    std::vector<int32_t> types;
    std::vector<int32_t> asked; // the addresses whose answer needed a query
    for (int32_t a = 1; a <= 254; ++a) {
        // On newer panels, asking for address 1 fetches a block that answers addresses 1 to 140.
        // Address 141 fetches the second block, which runs through 254. Every other address is
        // served from these two blocks without a send.
        const LoopDeviceAnswer answer = commands.QueryLoopDeviceType(1, 1, a);
        EXPECT_NE(answer.Kind, LoopDeviceKind::Failed) << a;
        types.push_back(answer.Kind == LoopDeviceKind::Device ? answer.Type : -1);
        if (answer.Sent)
            asked.push_back(a);
    }
    EXPECT_EQ(sends(17), 2);
    EXPECT_EQ(asked, (std::vector<int32_t>{1, 141}));
    ASSERT_EQ(panels.Requests.size(), 2u);
    // The request data is the loop number followed by the first address of the block.
    EXPECT_EQ(panels.Requests[0].Data, (sim::Bytes{1, 1}));
    EXPECT_EQ(panels.Requests[1].Data, (sim::Bytes{1, 141}));
    // In the sample loop, addresses 1 to 10 carry their own number as the type. Address 11 has no
    // device, and address 200 has type 33.
    for (int32_t a = 1; a <= 10; ++a)
        EXPECT_EQ(types[static_cast<std::size_t>(a - 1)], a);
    EXPECT_EQ(types[10], -1);
    EXPECT_EQ(types[199], 33);

    panels.Requests.clear();
    // With the old protocol, every address costs its own send: 254 sends for the whole loop,
    // giving the same types on panel 2.
    commands.OldPanelProtocol = true;
    for (int32_t a = 1; a <= 254; ++a)
        types[static_cast<std::size_t>(a - 1)] = commands.GetLoopDeviceType(2, 1, a);
    EXPECT_EQ(sends(17), 254);
    EXPECT_EQ(types[0], 1);
    EXPECT_EQ(types[199], 33);
    EXPECT_EQ(types[10], -1);
}

TEST_F(CommandsFixture, TheLoopBlockCacheHoldsOnlyAGoodBlockOfTheAskedPanel)
{
    // Refused (no such loop): stops at once and is not a device.
    EXPECT_EQ(commands.QueryLoopDeviceType(1, 9, 1).Kind, LoopDeviceKind::Failed);
    // A refused loop stops after one send and leaves entry 1 of the block cache at 0.
    EXPECT_EQ(sends(17), 1);
    EXPECT_EQ(commands.LoopBlockCache[1], 0);

    // A good block of loop 1, then a fetch for loop 2 that fails: nothing of loop 1 is used.
    EXPECT_EQ(commands.GetLoopDeviceType(1, 1, 1), 1);
    panels.Faults = {fault(FaultKind::Silence, 17, 0)};
    panels.Requests.clear();
    // A silent panel costs 6 sends for the loop 2 block. A second address on the same loop then
    // fails without any new send, and the good block from loop 1 is not used to answer it.
    EXPECT_EQ(commands.QueryLoopDeviceType(1, 2, 1).Kind, LoopDeviceKind::Failed);
    EXPECT_EQ(sends(17), 6);
    EXPECT_EQ(commands.QueryLoopDeviceType(1, 2, 2).Kind, LoopDeviceKind::Failed);
    EXPECT_EQ(sends(17), 6);

    // Another panel's block is never taken for this panel's.
    panels.Faults.clear();
    EXPECT_EQ(commands.GetLoopDeviceType(1, 1, 1), 1);
    // The loop 1 block of panel 1 is still cached, yet panel 2 reports its own changed code.
    panels.Network.Find(2)->Loops[1].DeviceCodes[0] = 7;
    EXPECT_EQ(commands.GetLoopDeviceType(2, 1, 1), 7);

    // A short block: addresses past its end fail instead of reading 0.
    panels.Faults = {fault(FaultKind::ShortReply, 17, 1)};
    panels.Faults[0].Length = 5;
    // Clearing CachedLoop forces a fresh fetch, which meets the short reply of 5 entries.
    // Addresses 1 to 5 still read, while address 6 fails instead of reading a zero.
    commands.CachedLoop = 0;
    EXPECT_EQ(commands.GetLoopDeviceType(1, 1, 1), 1);
    EXPECT_EQ(commands.GetLoopDeviceType(1, 1, 5), 5);
    EXPECT_EQ(commands.QueryLoopDeviceType(1, 1, 6).Kind, LoopDeviceKind::Failed);
}

// This source ignores the network and returns whatever list the test stores in it.
struct FixedAssigned : AssignedPanelSource {
    std::vector<TOEMNodesAssignedPanels> list;
    std::vector<TOEMNodesAssignedPanels> LoadAssignedPanels(TNetwork*) override { return list; }
};

TEST_F(CommandsFixture, RestartSendsTheAssignedPanelTableOnlyWithVirtualNodes)
{
    FixedAssigned assigned;
    commands.SetAssignedPanelSource(assigned);
    commands.ErrorList = std::make_unique<std::vector<std::string>>();
    // With an empty assigned list, a restart sends only command 4 and skips the table command 208.
    EXPECT_TRUE(commands.RestartPanel(1));
    EXPECT_EQ(sends(208), 0);
    EXPECT_EQ(sends(4), 1);

    // Each entry pairs a node address with a host panel. In the expected table, 10 (host 1) lands
    // at index 0 and 11 (host 3) at index 2, so the byte index is the host number minus one. The
    // entries {70, 2} and {12, 0} leave their bytes at 0.
    assigned.list = {{10, 1}, {11, 3}, {70, 2}, {12, 0}};
    panels.Requests.clear();
    EXPECT_TRUE(commands.RestartPanel(1));
    ASSERT_EQ(panels.Requests.size(), 2u);
    EXPECT_EQ(panels.Requests[0].Command, 208);
    sim::Bytes table(64, 0);
    table[0] = 10;
    table[2] = 11;
    EXPECT_EQ(panels.Requests[0].Data, table);
    EXPECT_EQ(panels.Requests[1].Command, 4);
    // The panel reports the table back.
    EXPECT_EQ(commands.GetAssignedPanelTable(1), std::string(reinterpret_cast<const char*>(table.data()), 61));

    struct Case {
        FaultKind kind;
        const char* line;
    };
    // A failed table send is retried 4 times. Then the restart is abandoned without sending
    // command 4, and exactly one error line is left, naming node 2.
    for (const Case& c : {Case{FaultKind::Silence, "Node 2 Time out programming panel data "},
                          Case{FaultKind::Refusal, "Node 2 Unable to program panel data "}}) {
        SCOPED_TRACE(c.line);
        panels.Faults = {fault(c.kind, 208, 0)};
        panels.Requests.clear();
        commands.ErrorList->clear();
        EXPECT_FALSE(commands.RestartPanel(2));
        EXPECT_EQ(sends(208), 4);
        EXPECT_EQ(sends(4), 0);
        EXPECT_EQ(*commands.ErrorList, std::vector<std::string>{c.line});
    }
    // The error list is not cleared here, so the one line still in it comes from the last case
    // above. A failed restart with no table adds nothing to it.
    panels.Faults = {fault(FaultKind::Silence, 4, 0)};
    assigned.list.clear();
    EXPECT_FALSE(commands.RestartPanel(1));
    EXPECT_EQ(commands.ErrorList->size(), 1u); // no line for the restart itself
}

// A reply comes a few bytes at a time. The wait takes them as they arrive and ends on the
// last one, and serves the window (its events, the time-out bar) once a step rather than once
// per batch of bytes: a repaint per batch held every read-back exchange long past its reply.
TEST_F(CommandsFixture, AReplyWaitEndsOnItsLastByteAndServesTheWindowOnceAStep)
{
    // This observer counts message pumps and wait steps separately, so the test can check how
    // often the window is served during a reply.
    struct Window : LinkObserver {
        int32_t pumps = 0, steps = 0;
        void ProcessMessages() override { ++pumps; }
        void WaitPass() override { ++steps; }
    } window;
    link.SetObserver(window);
    struct Case {
        const char* name;
        std::function<std::string()> query;
    };
    const Case cases[] = {
        {"a point record", [&] { return commands.GetSubAddress(1, 1, 1, 0); }},
        {"the panel texts", [&] { return commands.GetPanelTexts(1); }},
        {"the panel settings", [&] { return commands.GetPanelSettings(1); }},
    };
    for (const Case& c : cases) {
        window.pumps = window.steps = 0;
        const int64_t start = clock.nowMs();
        const int64_t bytesBefore = port.BytesSent + port.BytesReceived;
        EXPECT_FALSE(c.query().empty()) << c.name;
        const int64_t elapsed = clock.nowMs() - start;
        // Wire time is the bytes sent and received, times the simulated nanoseconds per byte,
        // divided by 1000000 to give milliseconds.
        const int64_t wireMs = ((port.BytesSent + port.BytesReceived - bytesBefore) * panels.ByteNs()) / 1'000'000;
        EXPECT_GE(wireMs, 40) << c.name << ": a reply long enough to come in many batches";
        EXPECT_GE(elapsed, wireMs) << c.name;
        // Elapsed time within 2 ms of the wire time shows that the wait ended on the reply's last
        // byte, not at the next step boundary.
        EXPECT_LE(elapsed, wireMs + 2) << c.name;
        EXPECT_GE(window.steps, 1) << c.name;
        // This allows at most one step per WaitStepMs of elapsed time, plus one.
        EXPECT_LE(window.steps, elapsed / PanelLink::WaitStepMs + 1) << c.name;
        // The time-out bar counts the steps after the first.
        EXPECT_EQ(window.pumps, window.steps + 1) << c.name;
    }
    // The window is a local object, so the link must stop pointing at it before the test returns.
    link.SetObserver(NullLinkObserver());
}

TEST_F(CommandsFixture, CancelStopsTheRunningCommand)
{
    struct CancelOnPass : LinkObserver {
        PanelLink* link = nullptr;
        int passes = 0;
        // The fifth wait pass ends the reply wait, which sets the link's Cancelled flag.
        void WaitPass() override
        {
            if (++passes == 5)
                link->EndReplyWait();
        }
    } observer;
    observer.link = &link;
    link.SetObserver(observer);
    EXPECT_EQ(commands.GetPanelName(9), "");
    // Cancelling stops the retries: the silent panel's name is asked only once instead of the full
    // retry pattern.
    EXPECT_EQ(sends(7), 1);
    EXPECT_TRUE(link.Cancelled);
    // Resetting the sequences also clears Cancelled, so later commands run normally again.
    link.ResetSequences();
    EXPECT_FALSE(link.Cancelled);
    link.SetObserver(NullLinkObserver());
}

TEST_F(CommandsFixture, AnUnopenedDeviceFailsQuietly)
{
    sim::PipePort unplugged(panels, clock);
    unplugged.Unplugged = true;
    // The unplugged port refuses to open.
    EXPECT_FALSE(unplugged.open());
    link.SetPort(&unplugged);
    EXPECT_EQ(commands.GetPanelName(1), "");
    // The clock has not moved since the fixture was built, so no reply wait ran, and the next line
    // checks that no request reached the simulator.
    EXPECT_EQ(clock.nowMs(), 0);
    EXPECT_TRUE(panels.Requests.empty());
    // The local port is destroyed at the end of the test, so the link is given back the fixture's
    // port first.
    link.SetPort(&port);
}

} // namespace
} // namespace corvex

namespace corvex {
namespace {

// The node records serve the assigned-panel list; the panel options land in the current
// node record.
class CommandsOnASite : public CommandsFixture {
protected:
    void SetUp() override
    {
        // The edition block is reset both before the test and after it, so that one test's
        // settings cannot reach the next.
        ResetEditionBlock();
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        site = testing::BuildSmallSite(network);
        // Giving the commands the network lets a restart build its assigned-panel list from the
        // site's node records.
        commands.Network = &network;
    }
    void TearDown() override
    {
        network.CloseAll();
        ResetEditionBlock();
    }
    testing::TempDir dir;
    TNetwork network;
    testing::BuiltSite site;
};

TEST_F(CommandsOnASite, VirtualNodesOfTheSiteGoIntoTheRestartTable)
{
    TNetNode& nodes = *network.Nodes;
    // The second panel of the site becomes a virtual node hosted on panel 3.
    ASSERT_TRUE(nodes.UpdateNode(site.panels.at(1), [](RecordBuffer& b) {
        NodeSetters::SetOemVirtualNode(b, 1);
        NodeSetters::SetVirtualNodeHost(b, 3);
    }));
    const int16_t virtualAddress = nodes.at(site.panels.at(1))->GetNetworkAddress();

    EXPECT_EQ(BuildAssignedPanelList(network), (std::vector<TOEMNodesAssignedPanels>{{virtualAddress, 3}}));
    EXPECT_TRUE(commands.RestartPanel(1));
    ASSERT_EQ(sends(208), 1);
    // Host 3 puts the virtual node's address at index 2 of the table, following the host-minus-one
    // rule seen in RestartSendsTheAssignedPanelTableOnlyWithVirtualNodes.
    EXPECT_EQ(panels.Requests[0].Data[2], virtualAddress);

    // The options answer the zone-indicator words and leave the panel's record alone.
    ASSERT_TRUE(nodes.at(site.panels.at(0)));
    // A copy of the first panel's record bytes is taken so that, after the options are read, the
    // test can show the record is unchanged.
    const RecordBuffer before = nodes.at(site.panels.at(0))->Bytes();
    const PanelOptions options = commands.GetPanelOptions(1);
    EXPECT_EQ(options.Text, "1601603");
    EXPECT_TRUE(options.HasZoneIndicators);
    // The LED and setting values are compared against what the simulator's option text "1601603"
    // yields.
    EXPECT_EQ(options.FirstZoneLed, 16);
    EXPECT_EQ(options.ZoneIndicatorSetting, 3);
    ASSERT_TRUE(nodes.at(site.panels.at(0)));
    EXPECT_EQ(nodes.at(site.panels.at(0))->Bytes(), before);
}

} // namespace
} // namespace corvex
