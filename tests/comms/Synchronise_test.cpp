// Synchronise with recording transfers against the simulated panels on a virtual clock.

#include <gtest/gtest.h>

#include "comms/PanelCommands.h"
#include "comms/Synchronise.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "tools/panelsim/PipePort.h"

namespace corvex {
namespace {

struct RecordingTransfers : NodeTransfers {
    PanelCommands* commands = nullptr;
    std::vector<std::string> calls;
    // The download that hits Cancel (0: none).
    int32_t cancelAt = 0;
    void DownloadNode(int32_t address) override
    {
        calls.push_back("D" + std::to_string(address));
        if (address == commands->ConnectedNode)
            commands->RestartConnectedNode = true;
        if (address == cancelAt)
            commands->Link().EndReplyWait();
    }
    void UploadNode(int32_t address) override
    {
        calls.push_back("U" + std::to_string(address));
        if (address == deadAt)
            commands->PanelStoppedAnswering = true;
    }
    // The read-back that finds the line dead (0: none).
    int32_t deadAt = 0;
};

struct RecordingView : SyncView, ScanView {
    PanelCommands* commands = nullptr;
    std::vector<CompareRow> rows;
    bool phone = false;
    std::vector<std::string> events;
    std::vector<std::string> errors;
    void Warn(const std::string& t) override { events.push_back("warn: " + t); }
    void Inform(const std::string& t) override { events.push_back("inform: " + t); }
    bool PhoneShown() override { return phone; }
    std::vector<CompareRow> Rows() override { return rows; }
    ScanResult Rescan(bool full) override
    {
        events.push_back(full ? "full scan" : "quick scan");
        ScanResult result = ScanNetworkRows(*commands, full, *this);
        rows = result.Rows;
        return result;
    }
    void SetBusy(bool busy) override { events.push_back(busy ? "busy" : "ready"); }
    void ShowErrors(const std::vector<std::string>& lines) override
    {
        events.push_back("errors");
        errors = lines;
    }
    void KeepAlive(bool) override {}
};

CompareRow row(int32_t address, const char* direction, const char* type, bool checked = true)
{
    CompareRow r;
    r.Checked = checked;
    r.Address = address;
    r.SubItems = {std::to_string(address), "n", "", direction, "(Panel Found)", "", type};
    return r;
}

struct SyncFixture : ::testing::Test {
    VirtualClock clock;
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PipePort port{panels, clock};
    PanelLink link{&port, clock};
    PanelCommands commands{link};
    testing::OpenSmallSite open;
    TNetwork& network = open.network;
    RecordingTransfers transfers;
    RecordingView view;

    void SetUp() override
    {
        ASSERT_TRUE(open.created);
        commands.Network = &network;
        transfers.commands = &commands;
        view.commands = &commands;
        port.open();
    }
    // The addresses asked for their node type, in order; and 1 to 64, as a whole scan asks
    // them when panel 1 answers.
    std::vector<int32_t> nodeTypeAddresses(std::size_t from = 0) const
    {
        std::vector<int32_t> asked;
        for (std::size_t i = from; i < panels.Requests.size(); ++i)
            if (panels.Requests[i].Command == PanelCommand::NodeType)
                asked.push_back(panels.Requests[i].Address);
        return asked;
    }
    static std::vector<int32_t> everyAddress()
    {
        std::vector<int32_t> all;
        for (int32_t a = 1; a <= 64; ++a)
            all.push_back(a);
        return all;
    }
    // Index of the first request of that command (and address) after `from`; -1 when none.
    int indexOf(int command, int address = -1, int from = 0) const
    {
        for (int i = from; i < static_cast<int>(panels.Requests.size()); ++i)
            if (panels.Requests[static_cast<std::size_t>(i)].Command == command &&
                (address < 0 || panels.Requests[static_cast<std::size_t>(i)].Address == address))
                return i;
        return -1;
    }
};

TEST_F(SyncFixture, OrdersTheTransfersAndRestartsThePanelOnTheCableLast)
{
    // A virtual node makes the restart send its assigned-panel table (208) before 4.
    ASSERT_TRUE(network.Nodes->UpdateNode(network.Nodes->PanelOfAddress(4), [](RecordBuffer& bytes) {
        NodeSetters::SetOemVirtualNode(bytes, 1);
        NodeSetters::SetVirtualNodeHost(bytes, 2);
    }));
    view.rows = {row(1, "-->", "Zarvon"), row(5, "-->", "LCD"),         row(2, "<--", "Zarvon"),
                 row(6, "-->", "Annun."), row(7, "-->", "Zarvon Vireo"), row(8, "-->", "Zarvon", false),
                 row(9, "=", "?")};
    const SyncOutcome outcome = RunSynchronise(commands, transfers, view);

    EXPECT_EQ(transfers.calls, (std::vector<std::string>{"D5", "D6", "D7", "D9", "D1", "U2", "D6"}));
    EXPECT_TRUE(commands.PanelDataReceived);
    EXPECT_FALSE(outcome.Cancelled);
    // 107 first; then the restart of panel 1 (208, then 4), then the closing scan of the
    // whole network.
    EXPECT_EQ(indexOf(PanelCommand::WhoIsConnected), 0);
    const int table = indexOf(PanelCommand::AssignedPanelTable, 1);
    const int restart = indexOf(PanelCommand::Restart, 1);
    ASSERT_GE(table, 0);
    EXPECT_GT(restart, table);
    EXPECT_EQ(indexOf(PanelCommand::NodeType), restart + 1);
    EXPECT_FALSE(commands.RestartConnectedNode);
    EXPECT_EQ(view.events, (std::vector<std::string>{"busy", "ready", "full scan"}));
    EXPECT_GT(panels.CountRequests(PanelCommand::ProtocolVersion), 0);
    std::vector<int32_t> asked;
    for (int i = restart + 1; i < static_cast<int>(panels.Requests.size()); ++i)
        if (panels.Requests[static_cast<std::size_t>(i)].Command == PanelCommand::NodeType)
            asked.push_back(panels.Requests[static_cast<std::size_t>(i)].Address);
    EXPECT_EQ(asked, everyAddress());
    // The list is the scan's: the project's addresses (4 is now a virtual node, never listed)
    // and the panels found (1, 2, 5); row 8, neither configured nor found, is gone, and no row
    // is ticked.
    std::vector<int32_t> listed;
    for (const CompareRow& r : view.rows) {
        listed.push_back(r.Address);
        EXPECT_FALSE(r.Checked) << r.Address;
    }
    EXPECT_EQ(listed, (std::vector<int32_t>{1, 2, 3, 5}));
}

TEST_F(SyncFixture, AFailedRestartAsksForSw2AndTheErrorsAreShown)
{
    sim::SimFault silent;
    silent.Kind = sim::FaultKind::Silence;
    silent.Command = PanelCommand::Restart;
    silent.Times = 0;
    panels.Faults = {silent};
    commands.ErrorList = std::make_unique<std::vector<std::string>>(1, "an old line");
    view.rows = {row(1, "-->", "Zarvon")};
    RunSynchronise(commands, transfers, view);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0], std::string("Node 1 ") + SwitchSw2Text);
    EXPECT_EQ(view.events.back(), "errors");
}

TEST_F(SyncFixture, WithNoTickedRowItOnlyAsksWhoIsConnected)
{
    view.rows = {row(1, "-->", "Zarvon", false)};
    RunSynchronise(commands, transfers, view);
    EXPECT_TRUE(transfers.calls.empty());
    EXPECT_EQ(indexOf(PanelCommand::WhoIsConnected), 0);
    // The closing scan still compares the whole network.
    EXPECT_EQ(view.events.back(), "full scan");
    EXPECT_EQ(nodeTypeAddresses(), everyAddress());
    EXPECT_EQ(indexOf(PanelCommand::Restart), -1);
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(SyncFixture, OverAModemReadsAfterTheWarningAndStopsAtASendingRow)
{
    commands.DialUpState = [] { return true; };
    view.phone = true;
    view.rows = {row(5, "<--", "LCD"), row(2, "<--", "Zarvon"), row(1, "-->", "Zarvon"), row(3, "<--", "Zarvon")};
    const SyncOutcome outcome = RunSynchronise(commands, transfers, view);
    EXPECT_TRUE(outcome.EndedOverModem);
    EXPECT_EQ(transfers.calls, (std::vector<std::string>{"U5", "U2"}));
    EXPECT_EQ(view.events, (std::vector<std::string>{"busy", std::string("warn: ") + AccessCodeWarning,
                                                     std::string("inform: ") + NoDownloadOverModem, "ready",
                                                     "quick scan"}));
    EXPECT_EQ(indexOf(PanelCommand::Restart), -1);
}

TEST_F(SyncFixture, CancelSkipsTheRemainingRowsButStillRestartsAndRescans)
{
    transfers.cancelAt = 6;
    view.rows = {row(1, "-->", "Zarvon"), row(6, "-->", "Annun."), row(2, "<--", "Zarvon")};
    // The panel on the cable's download completed before the Cancel.
    commands.ConnectedNode = 1;
    view.rows.insert(view.rows.begin(), row(3, "-->", "LCD"));
    const SyncOutcome outcome = RunSynchronise(commands, transfers, view);
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_EQ(transfers.calls, (std::vector<std::string>{"D3", "D6"}));
    EXPECT_EQ(indexOf(PanelCommand::Restart), -1); // its download never ran
    // An early end is followed by the same closing scan of the whole network.
    EXPECT_EQ(view.events.back(), "full scan");
    EXPECT_EQ(nodeTypeAddresses(), everyAddress());

    // Cancel after the cable panel's download: its restart still comes.
    transfers.calls.clear();
    transfers.cancelAt = 2;
    view.rows = {row(1, "-->", "Zarvon"), row(2, "-->", "Annun."), row(3, "<--", "Zarvon")};
    panels.Requests.clear();
    RunSynchronise(commands, transfers, view);
    EXPECT_EQ(transfers.calls, (std::vector<std::string>{"D2"}));
    // D2 ran in the first pass and cancelled: the second pass (with D1) is skipped.
    EXPECT_EQ(indexOf(PanelCommand::Restart), -1);
    EXPECT_FALSE(link.Cancelled);
}

// A read-back that found its panel gone: the run still ends with the scan of the whole
// network, where the user sees what answers now and can stop it; the next run starts afresh.
TEST_F(SyncFixture, AfterADeadPanelTheClosingScanStillComparesTheWholeNetwork)
{
    transfers.deadAt = 2;
    view.rows = {row(2, "<--", "Zarvon")};
    RunSynchronise(commands, transfers, view);
    EXPECT_EQ(view.events.back(), "full scan");
    EXPECT_EQ(nodeTypeAddresses(), everyAddress());

    transfers.deadAt = 0;
    view.events.clear();
    view.rows = {row(5, "<--", "LCD")};
    RunSynchronise(commands, transfers, view);
    EXPECT_FALSE(commands.PanelStoppedAnswering);
    EXPECT_EQ(view.events.back(), "full scan");
}

TEST_F(SyncFixture, AVireoPanelAnsweringLastMarksTheNodeAtItsAddress)
{
    panels.Network.Panels.pop_back(); // no repeater at 5: panel 2 answers last
    panels.Network.Find(2)->NodeType = 8;
    // Panels 1 and 2 read: the closing scan asks them, and panel 2 answers last.
    view.rows = {row(1, "<--", "Zarvon"), row(2, "<--", "Zarvon Vireo")};
    const SyncOutcome outcome = RunSynchronise(commands, transfers, view);
    EXPECT_EQ(outcome.MarkedVireoAddress, 2);
    const std::optional<NodeRecord> marked = network.Nodes->at(network.Nodes->PanelOfAddress(2));
    ASSERT_TRUE(marked);
    EXPECT_DOUBLE_EQ(marked->Bytes().getDouble(NodeField::VireoMarker), 0.1);
    const std::optional<NodeRecord> first = network.Nodes->at(network.Nodes->PanelOfAddress(1));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->IsVireoPanel());
}

} // namespace
} // namespace corvex
