// The compare list's rules, and the scan against the simulated panels on a virtual clock.

#include <gtest/gtest.h>

#include "comms/CompareList.h"
#include "comms/PanelCommands.h"
#include "model/DayTime.h"
#include "model/NodeView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "tools/panelsim/PipePort.h"

namespace corvex {
namespace {

// Tests the compare list's rules and the network scan that builds it. TransferDirection picks an
// arrow from the PC and panel stamps, MakeCompareRow builds a row's texts, and the row commands
// untick, turn or set directions. Stamps are day counts made by `at` through encodeDayCount. The
// scan tests run ScanNetworkRows through PanelCommands and a PanelLink over a pipe port into
// simulated panels on a virtual clock, inject faults into the simulator, and use a view that
// records each address searched and listed. StoppingView sets its observer's stop flag once a
// chosen address is listed, and the scan then ends.
double at(int year, int month, int day, int hour, int minute, int second = 0)
{
    CalendarTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return encodeDayCount(t);
}

TEST(CompareListTest, DirectionRule)
{
    const double older = at(2008, 1, 15, 12, 30);
    const double newer = at(2009, 3, 2, 9, 5);
    // 12:30:15 and 12:31:40 lie in the same thousandth of a day (86.4 s).
    const double early = at(2008, 1, 15, 12, 30, 15);
    const double sameThousandth = at(2008, 1, 15, 12, 31, 40);
    // pc and panel are the two stamps, 0 where there is none; the flags say whether a node is
    // configured, a panel found, and a modem connected.
    struct Case {
        const char* name;
        double pc, panel;
        bool configured, found, modem;
        const char* direction;
    } cases[] = {
        {"pc newer, found", newer, older, true, true, false, "-->"},
        {"pc newer, not found", newer, 0, true, false, false, "!"},
        {"pc newer over a connected modem", newer, older, true, true, true, "<--"},
        {"panel newer", older, newer, true, true, false, "<--"},
        {"equal, configured", older, older, true, true, false, "="},
        {"equal, not configured", 0, 0, false, true, false, "<--"},
        {"configured, no time, not found", 0, 0, true, false, false, "="},
        {"same thousandth", early, sameThousandth, true, true, false, "="},
    };
    // Traced: "pc newer, found" gives "-->", but the same stamps over a connected modem give
    // "<--", and a newer PC with no panel found gives "!".
    for (const Case& c : cases)
        EXPECT_EQ(TransferDirection(c.pc, c.panel, c.configured, c.found, c.modem), c.direction) << c.name;

    // Only this call sets the fifth argument, and it yields no row; a row with neither node nor
    // panel is refused too.
    const std::optional<CompareRow> virtualRow =
        MakeCompareRow(7, ConfiguredNode{"Virtual", newer}, FoundPanel{1, "P", older}, true, true, false);
    EXPECT_FALSE(virtualRow.has_value());
    EXPECT_FALSE(MakeCompareRow(7, std::nullopt, std::nullopt, false, false, false).has_value());
}

TEST(CompareListTest, RowTextsAfterQuickAndFullCompare)
{
    const double stamp = at(2008, 1, 15, 12, 30);
    // Quick compare: a found panel without a name shows "(Panel Found)" and an empty modified
    // column; dates read day/month/year with a 12-hour clock.
    const CompareRow quick = *MakeCompareRow(3, ConfiguredNode{"Main", stamp}, FoundPanel{4, "", 0}, false, false, false);
    EXPECT_EQ(quick.SubItems, (std::vector<std::string>{"3", "Main", "15/01/2008 12:30 PM", "-->", "(Panel Found)", "",
                                                         "Annun."}));
    // Full compare with no configured node: the node columns stay empty and a zero stamp shows as
    // "00/00/0000 00:00".
    const CompareRow full = *MakeCompareRow(3, std::nullopt, FoundPanel{9, "Far", 0}, true, false, false);
    EXPECT_EQ(full.SubItems, (std::vector<std::string>{"3", "", "", "<--", "Far", "00/00/0000 00:00", "?"}));
    // With no panel the row stops after the direction, four texts in all.
    const CompareRow missing = *MakeCompareRow(4, ConfiguredNode{"Gone", at(2001, 2, 3, 0, 5)}, std::nullopt, true,
                                               false, false);
    EXPECT_EQ(missing.SubItems, (std::vector<std::string>{"4", "Gone", "03/02/2001 12:05 AM", "!"}));
    EXPECT_FALSE(missing.HasPanel());
    // Only types 1, 3, 4 and 8 are named here; every other type shown gives "?".
    for (auto [type, text] : std::vector<std::pair<int, const char*>>{
             {1, "Zarvon"}, {3, "LCD"}, {4, "Annun."}, {8, "Zarvon Vireo"}, {0, "?"}, {2, "?"}, {65535, "?"}})
        EXPECT_EQ(NodeTypeText(type), text);
}

TEST(CompareListTest, ListCommands)
{
    const double stamp = at(2008, 1, 15, 12, 30);
    std::vector<CompareRow> rows = {
        *MakeCompareRow(1, ConfiguredNode{"A", stamp}, FoundPanel{1, "A", stamp - 1}, true, false, false), // -->
        *MakeCompareRow(2, ConfiguredNode{"B", stamp}, std::nullopt, true, false, false),                   // !
        *MakeCompareRow(3, std::nullopt, FoundPanel{1, "", 0}, false, false, false),                         // <--
    };
    // All are ticked first, so the untick shows which rows lose it.
    for (CompareRow& row : rows)
        row.Checked = true;
    UntickUndirectedRows(rows);
    EXPECT_TRUE(rows[0].Checked);
    EXPECT_FALSE(rows[1].Checked);
    EXPECT_TRUE(rows[2].Checked);

    // Turning flips "-->" and "<--" back and forth; a "!" row stays as it is, and an "=" row over
    // a connected modem turns to "<--".
    ChangeRowDirection(rows[0], false);
    EXPECT_EQ(rows[0].Direction(), "<--");
    ChangeRowDirection(rows[0], true); // a connected modem never turns a row to sending
    EXPECT_EQ(rows[0].Direction(), "<--");
    ChangeRowDirection(rows[0], false);
    EXPECT_EQ(rows[0].Direction(), "-->");
    ChangeRowDirection(rows[1], false);
    EXPECT_EQ(rows[1].Direction(), "!");
    CompareRow same = rows[0];
    same.SetText(CompareColumn::Direction, "=");
    ChangeRowDirection(same, true);
    EXPECT_EQ(same.Direction(), "<--");

    // Change all touches rows with a panel and a panel name ("(Panel Found)" counts).
    SetAllDirections(rows, ArrowFromPanel);
    EXPECT_EQ(rows[0].Direction(), "<--");
    EXPECT_EQ(rows[1].Direction(), "!");
    EXPECT_EQ(rows[2].Direction(), "<--");
    SetAllDirections(rows, ArrowToPanel);
    EXPECT_EQ(rows[0].Direction(), "-->");
    EXPECT_EQ(rows[2].Direction(), "-->");

    // A ticked row offers "UnTag"; the row without a panel cannot be tagged, and no selection
    // disables Change.
    EXPECT_EQ(SelectionOf(&rows[0]).TagCaption, "UnTag");
    EXPECT_TRUE(SelectionOf(&rows[0]).ChangeEnabled);
    EXPECT_FALSE(SelectionOf(&rows[1]).TagEnabled);
    EXPECT_FALSE(SelectionOf(&rows[2]).ChangeEnabled); // no PC name
    EXPECT_FALSE(SelectionOf(nullptr).ChangeEnabled);
}

// Stops the scan once the search window listed a given address.
struct StoppingObserver : LinkObserver {
    bool stop = false;
    bool StopRequested() override { return stop; }
};
struct StoppingView : ScanView {
    StoppingObserver* observer = nullptr;
    int32_t stopAfter = 0;
    std::vector<int32_t> searched, listed;
    void SearchAddress(int32_t a) override { searched.push_back(a); }
    // The stop is requested after the address is listed, so that panel's row is still kept.
    void PanelListed(int32_t a) override
    {
        listed.push_back(a);
        if (a == stopAfter)
            observer->stop = true;
    }
};

// Members are built in declaration order, so the port is built after the panels and clock it uses,
// the link after the port, and the commands after the link.
struct ScanFixture : ::testing::Test {
    VirtualClock clock;
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PipePort port{panels, clock};
    StoppingObserver observer;
    PanelLink link{&port, clock, observer};
    PanelCommands commands{link};
    testing::OpenSmallSite open; // panels at 1 (H), 2 (A), 3 (U) and 4 (L)
    TNetwork& network = open.network;
    StoppingView view;

    void SetUp() override
    {
        ASSERT_TRUE(open.created);
        // The commands need the network and an error list before a scan; the tests read and clear
        // that list.
        commands.Network = &network;
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
        port.open();
        view.observer = &observer;
    }
    // Each row as its address followed by its arrow, e.g. "3!".
    std::vector<std::string> directions(const ScanResult& result) const
    {
        std::vector<std::string> out;
        for (const CompareRow& row : result.Rows)
            out.push_back(std::to_string(row.Address) + row.Direction());
        return out;
    }
};

TEST_F(ScanFixture, QuickScanAsksEveryAddressOnceAndAddressOneTwiceWhenSilent)
{
    sim::SimFault silent;
    silent.Kind = sim::FaultKind::Silence;
    silent.Command = PanelCommand::NodeType;
    silent.Address = 1;
    panels.Faults = {silent};
    // The fault makes address 1 silent for NodeType, so it is asked again: 2 requests for it plus
    // 1 for each of 2 to 64 gives 65.
    const ScanResult result = ScanNetworkRows(commands, false, view);

    EXPECT_EQ(panels.CountRequests(PanelCommand::NodeType, 1), 2);
    for (int32_t address = 2; address <= 64; ++address)
        ASSERT_EQ(panels.CountRequests(PanelCommand::NodeType, address), 1) << address;
    EXPECT_EQ(panels.CountRequests(PanelCommand::NodeType), 65);
    EXPECT_EQ(panels.CountRequests(PanelCommand::ProtocolVersion), 0);
    // Panels 1, 2 and 5 answer; 3 and 4 are configured but not found, so "!"; 5 is found but not
    // configured, so "<--".
    EXPECT_EQ(directions(result), (std::vector<std::string>{"1-->", "2-->", "3!", "4!", "5<--"}));
    EXPECT_EQ(result.Rows[0].Text(CompareColumn::PanelNetwork), "(Panel Found)");
    EXPECT_EQ(result.Rows[0].Text(CompareColumn::PanelModified), "");
    EXPECT_EQ(result.Rows[4].Text(CompareColumn::Type), "LCD");
    // Quick scan choices are the two-digit address of each found panel and its empty name.
    EXPECT_EQ(result.PanelChoices, (std::vector<std::string>{"01 ", "02 ", "05 "}));
    // Command 107 is asked once: the panel on the cable names itself.
    EXPECT_EQ(commands.ConnectedNode, 1);
    EXPECT_EQ(panels.CountRequests(PanelCommand::WhoIsConnected), 1);
    EXPECT_TRUE(result.Rows[0].Connected);
    EXPECT_FALSE(result.Rows[1].Connected);
    EXPECT_EQ(view.listed, (std::vector<int32_t>{1, 2, 5}));
}

TEST_F(ScanFixture, FullCompareReadsNamesAndStamps)
{
    // A stamp of all zeros shows as "00/00/0000 00:00" in the row for panel 2.
    panels.Network.Find(2)->ConfigStamp = sim::BytesOf("000000000000");
    const ScanResult result = ScanNetworkRows(commands, true, view);
    ASSERT_EQ(result.Rows.size(), 5u);
    EXPECT_EQ(result.Rows[0].Text(CompareColumn::PanelNetwork), "Panel 1");
    EXPECT_EQ(result.Rows[0].Text(CompareColumn::PanelModified), "15/01/2008 12:30 PM");
    EXPECT_EQ(result.Rows[0].Direction(), "-->"); // the project's panels were made today
    EXPECT_EQ(result.Rows[1].Text(CompareColumn::PanelModified), "00/00/0000 00:00");
    EXPECT_EQ(result.Rows[4].Direction(), "<--");
    EXPECT_EQ(result.PanelChoices.front(), "01 Panel 1");
    EXPECT_DOUBLE_EQ(commands.ProtocolVersion, 4.9); // the last panel found
    EXPECT_TRUE(commands.ErrorList->empty());

    // A panel whose stamp matches its node's modification time shows "=".
    const double stamp = at(2008, 1, 15, 12, 30);
    ASSERT_TRUE(network.Nodes->UpdateNode(network.Nodes->PanelOfAddress(1),
                                          [stamp](RecordBuffer& b) { NodeSetters::SetModified(b, stamp); }));
    // With the node's modification time equal to the panel's stamp, the direction turns to "=".
    EXPECT_EQ(ScanNetworkRows(commands, true, view).Rows[0].Direction(), "=");
}

TEST_F(ScanFixture, VirtualNodesGetNoRow)
{
    // Panel 3 becomes a virtual node with a host; its row goes and the others keep their order.
    ASSERT_TRUE(network.Nodes->UpdateNode(network.Nodes->PanelOfAddress(3), [](RecordBuffer& b) {
        NodeSetters::SetOemVirtualNode(b, 1);
        NodeSetters::SetVirtualNodeHost(b, 1);
    }));
    EXPECT_EQ(directions(ScanNetworkRows(commands, false, view)), (std::vector<std::string>{"1-->", "2-->", "4!", "5<--"}));
}

TEST_F(ScanFixture, StopSearchKeepsTheRowsFoundSoFar)
{
    // Stopping after panel 2 keeps rows 1 and 2, and NodeType is asked just twice.
    view.stopAfter = 2;
    const ScanResult result = ScanNetworkRows(commands, false, view);
    EXPECT_EQ(directions(result), (std::vector<std::string>{"1-->", "2-->"}));
    EXPECT_EQ(view.searched.back(), 2);
    EXPECT_EQ(panels.CountRequests(PanelCommand::NodeType), 2);
}

TEST_F(ScanFixture, AnUnreadableProtocolVersionEndsTheScanWithItsLine)
{
    struct Case {
        const char* version;
        const char* line;
    } cases[] = {{"x.y", "Node 2 Invalid Comms Protocol."}, {"", "Node 2 Time out retrieving comms version"}};
    for (const Case& c : cases) {
        panels.Network.Find(2)->ProtocolVersion = sim::BytesOf(c.version);
        // Cleared per case, so each case's list holds only its own line.
        commands.ErrorList->clear();
        const ScanResult result = ScanNetworkRows(commands, true, view);
        EXPECT_TRUE(result.EndedOnError) << c.version;
        EXPECT_EQ(directions(result), (std::vector<std::string>{"1-->"})) << c.version;
        EXPECT_EQ(*commands.ErrorList, (std::vector<std::string>{c.line}));
    }
}

TEST_F(ScanFixture, ACableReplyOutsideTheNetworkLeavesTheConnectedNodeUnknown)
{
    sim::SimFault foreign;
    foreign.Kind = sim::FaultKind::ForeignAddress;
    foreign.Command = PanelCommand::WhoIsConnected;
    foreign.Times = 0;
    panels.Faults = {foreign};
    // The panel on the cable is 64: its reply, one address higher, names no network panel.
    panels.Network.CableAddress = 64;
    panels.Network.Panels.push_back(testing::SampleSimPanel(64));
    const ScanResult result = ScanNetworkRows(commands, false, view);
    // The reply names no network panel, so ConnectedNode stays 0 and no row is marked connected.
    EXPECT_EQ(commands.ConnectedNode, 0);
    EXPECT_EQ(panels.CountRequests(PanelCommand::WhoIsConnected), 4); // asked again after each panel found
    for (const CompareRow& row : result.Rows)
        EXPECT_FALSE(row.Connected);
}

TEST_F(ScanFixture, PanelTypeMismatch)
{
    const double stamp = at(2008, 1, 15, 12, 30);
    // A quick row for the address whose found panel reports the given type.
    auto row = [&](int32_t address, int32_t type) {
        return *MakeCompareRow(address, ConfiguredNode{"n", stamp}, FoundPanel{type, "", 0}, false, false, false);
    };
    // Panel 1 matches type 1 and mismatches 8 and 4; once panel 2 is marked Vireo, type 8 matches
    // and 1 does not.
    EXPECT_FALSE(PanelTypeMismatch(network, row(1, 1)));
    EXPECT_TRUE(PanelTypeMismatch(network, row(1, 8)));
    EXPECT_TRUE(PanelTypeMismatch(network, row(1, 4)));
    ASSERT_TRUE(network.Nodes->MarkVireoPanel(network.Nodes->PanelOfAddress(2)));
    EXPECT_FALSE(PanelTypeMismatch(network, row(2, 8)));
    EXPECT_TRUE(PanelTypeMismatch(network, row(2, 1)));
    // A row with no panel is never a mismatch.
    EXPECT_FALSE(PanelTypeMismatch(network, *MakeCompareRow(2, ConfiguredNode{"n", stamp}, std::nullopt, false, false,
                                                            false)));
}

} // namespace
} // namespace corvex
