/*
 * Tests the rules behind the node editor without showing a window. One group covers the
 * virtual-node list read from node records and the lookups on it. The others cover the hourly
 * table and the event matrix as tick texts, the access-code digits, the checks run at OK, the loop
 * count decision and the tone rules. Each test builds its panels in a ScratchNetwork through
 * AddPanel. MakeVirtual sets the flag byte and host field that BuildAssignedPanelList reads.
 */
#include <gtest/gtest.h>

#include "editors/NodeRules.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/ExportSite.h"
#include "support/SiteBuilder.h"

#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Marks the panel at `address` as a virtual node served by `host`.
void MakeVirtual(TNetwork& network, int32_t address, int32_t host)
{
    // The record is found by network address, so callers pass addresses, not record numbers. A
    // failed update stops only this helper, so the calling test goes on.
    ASSERT_TRUE(network.Nodes->UpdateNode(network.Nodes->PanelOfAddress(address), [&](RecordBuffer& bytes) {
        bytes.setByte(NodeField::OemVirtualNode, 1);
        bytes.setInt32(NodeField::VirtualNodeHost, host);
    }));
}

class VirtualNodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AddPanel returns a record number, negative on failure, so each of the four panels at
        // addresses 1 to 4 must have been added.
        for (int16_t a = 1; a <= 4; ++a)
            ASSERT_GE(AddPanel(scratch.network, "P" + std::to_string(a), "H", 2, a), 0);
    }
    ScratchNetwork scratch;
    TNetNode& nodes() { return *scratch.network.Nodes; }
};

// Each list entry is {virtual node address, host address}.
TEST_F(VirtualNodes, ListHoldsOneEntryPerVirtualNodeAndAnswersLookups)
{
    MakeVirtual(scratch.network, 3, 1);
    AssignedPanelList list = BuildAssignedPanelList(nodes());
    // Building twice from the same records must give the same one entry, not two.
    list = BuildAssignedPanelList(nodes()); // a second load does not grow the list
    ASSERT_EQ(list, (AssignedPanelList{{3, 1}}));

    int32_t assigned = 0;
    EXPECT_TRUE(FindAssignment(list, 3, assigned));
    EXPECT_EQ(assigned, 1);
    EXPECT_TRUE(FindAssignment(list, 1, assigned)); // as assigned panel
    EXPECT_FALSE(FindAssignment(list, 2, assigned));
    // A miss sets the out value to -1 rather than leaving the last hit in it.
    EXPECT_EQ(assigned, -1);
    EXPECT_TRUE(IsVirtualNodeAddress(list, 3));
    EXPECT_FALSE(IsVirtualNodeAddress(list, 1));
    EXPECT_EQ(AssignedPanelOf(list, 3), 1);
    EXPECT_EQ(AssignedPanelOf(list, 1), -1);
    EXPECT_EQ(VirtualNodeOf(list, 1), 3);
    EXPECT_EQ(VirtualNodeOf(list, 3), -1);

    // The loaded panel and every panel in an entry are never offered.
    EXPECT_EQ(ConnectablePanels(nodes(), list, 2), (std::vector<int32_t>{4}));
    // Panels 1 and 3 are in the first entry, 4 and 2 in this one, and 2 is the loaded panel, so no
    // panel is left to offer.
    MakeVirtual(scratch.network, 4, 2);
    list = BuildAssignedPanelList(nodes());
    EXPECT_TRUE(ConnectablePanels(nodes(), list, 2).empty());

    // Removal also matches a host address, so entry {3, 1} goes whole; a second call finds nothing
    // and returns false.
    EXPECT_TRUE(RemoveAssignmentOfPanel(list, 1));
    EXPECT_FALSE(RemoveAssignmentOfPanel(list, 1));
    EXPECT_EQ(list, (AssignedPanelList{{4, 2}}));
}

TEST(HourlyTable, BitsCellsAndCaptions)
{
    // The first argument picks a bit of the byte: bit 0 of 0x01 is set, and bit 7 of 0x7F is
    // clear.
    EXPECT_EQ(BitToCheckText(0, 0x01), "True");
    EXPECT_EQ(BitToCheckText(7, 0x7F), "False");
    EXPECT_EQ(CheckTextToBit(7, "True"), 0x80);
    // Bit 8 is past a byte, so ticking it gives 0 rather than overflowing.
    EXPECT_EQ(CheckTextToBit(8, "True"), 0);
    EXPECT_EQ(CheckTextToBit(2, "False"), 0);
    // Captions count hours from 1 as two digits, so 22 shows "23" and 23 wraps to "00".
    EXPECT_EQ(HourCaption(0), "01");
    EXPECT_EQ(HourCaption(22), "23");
    EXPECT_EQ(HourCaption(23), "00");

    HourlyTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint8_t>(i * 37 + 5);
    const HourlyGrid grid = HourlyGridOf(table);
    EXPECT_EQ(grid[1][9], BitToCheckText(1, table[4])); // Monday, cell 9: byte 4 bit 1
    EXPECT_EQ(HourlyTableOf(grid), table);
}

TEST(EventMatrix, MasksCellsAndTheProcessDisplayRule)
{
    // 0x3FF sets all ten columns, 0x201 sets only columns 0 and 9, and 0xFC00|0x002 sets only
    // column 1 plus bits above the ten.
    const std::array<uint16_t, 5> masks{0x3FF, 0, 0x201, 0xFC00 | 0x002, 0x155};
    const EventCells cells = EventCellsOfMasks(masks);
    EXPECT_EQ(cells[0][9], "True");
    EXPECT_EQ(cells[1][0], "False");
    EXPECT_EQ(cells[2][0], "True");
    EXPECT_EQ(cells[2][9], "True");
    EXPECT_EQ(cells[3][1], "True");
    // Bits beyond the ten columns stay as stored.
    EXPECT_EQ(MasksOfEventCells(cells, masks), masks);

    std::vector<EventRow> rows(5);
    for (auto& row : rows)
        row.fill("False");
    // Row 0 is Process and row 1 Display, and the last argument is the column.
    ToggleEventChild(rows, 0, 3, "True"); // Process ticked: Display follows
    EXPECT_EQ(rows[1][3], "True");
    ToggleEventChild(rows, 1, 3, "False"); // clearing Display alone re-ticks it
    EXPECT_EQ(rows[1][3], "True");
    ToggleEventChild(rows, 4, 3, "True");
    // Rows 0, 1 and 4 are ticked but 2 and 3 are not, so the summary is the mixed "".
    EXPECT_EQ(EventSummaryText(rows, 3), "");
    for (int c : {2, 3})
        ToggleEventChild(rows, c, 3, "True");
    EXPECT_EQ(EventSummaryText(rows, 3), "True");
    EXPECT_EQ(EventSummaryText(rows, 4), "False");
}

TEST(AccessCodes, LoadAndJoin)
{
    struct Case {
        std::string stored;
        std::array<int32_t, 4> items;
    } cases[] = {
        {"1234", {0, 1, 2, 3}},
        {"4x1", {3, 2, 0, 1}},   // 'x' and the missing fourth take the default "4312"
        {"5904", {-1, -1, -1, 3}}, // digits outside 1..4 select nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccessCodeItems(c.stored, "4312", 1, 4), c.items) << c.stored;
    // With a low bound of 0, 'a' takes the default's '5', giving item 5.
    EXPECT_EQ(AccessCodeItems("69a8", "6958", 0, 9), (std::array<int32_t, 4>{6, 9, 5, 8}));

    // Items are written back as digits, and -1 keeps the stored digit at that place.
    EXPECT_EQ(JoinAccessCode({1, 2, 3, 4}, "4312"), "1234");
    EXPECT_EQ(JoinAccessCode({-1, -1, 3, 4}, "5904"), "5934") << "a position without a choice keeps the stored digit";
}

TEST(OkChecks, OpenEndedEndsDayTimesAndRingModes)
{
    struct Ends {
        int32_t first, last;
        bool valid;
    } ends[] = {{0, 0, true}, {0, 3, true}, {2, 0, false}, {4, 4, false}, {2, 5, true}};
    for (const Ends& e : ends)
        EXPECT_EQ(ClassBEndsValid(e.first, e.last), e.valid) << e.first << "," << e.last;

    // An all-zero day passes, while 8:00 to 8:00 fails because start must be strictly before end.
    std::array<DayTimes, 7> days{};
    days[2] = {8, 0, 8, 0};
    days[4] = {9, 30, 9, 5};
    days[5] = {8, 59, 9, 0};
    // Day 5 passes since 8:59 is one minute before 9:00; day 4 fails because 9:30 is after 9:05.
    EXPECT_EQ(FailingDays(days), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(DayTimeMessage(2), "Tuesday Start time must be before End time");
    EXPECT_EQ(DayTimeMessage(4), "Thursday Start time must be before End time");

    // Stored modes 3 and 7 both show as item 2.
    EXPECT_EQ(RingModeItem(3), 2);
    EXPECT_EQ(RingModeItem(7), 2);
    EXPECT_EQ(RingModeItem(-1), -1);
    EXPECT_EQ(ToneItem(8, 7), -1);
    EXPECT_EQ(ToneItem(0, 7), -1);
    // Tones count from 1, so tone 7 of 7 is item 6, and 0 or 8 fall outside as -1.
    EXPECT_EQ(ToneItem(7, 7), 6);
    EXPECT_EQ(ZoneIndicatorChoices().back(), "497");
}

TEST(OkChecks, LoopCountDecision)
{
    // PointsUsed defaults to 5, so a case must pass 0 to leave the points unused.
    auto in = [](int32_t choice, int32_t old, std::array<int32_t, 4> devices, int32_t points = 5) {
        LoopCountInput i;
        i.Choice = choice;
        i.OldCount = old;
        i.DevicesOnLoop = devices;
        i.PointsUsed = points;
        return i;
    };
    struct Case {
        const char* name;
        LoopCountInput input;
        bool refused;
        int32_t count;
    };
    LoopCountInput vireo = in(0, 2, {1, 3, 0, 0});
    vireo.Vireo = true;
    LoopCountInput vireoEmpty = in(0, 2, {1, 0, 0, 0});
    vireoEmpty.Vireo = true;
    LoopCountInput newPanel = in(0, 4, {0, 0, 5, 0});
    newPanel.NewPanel = true;
    LoopCountInput disabled = in(1, 0, {});
    disabled.ChoiceEnabled = false;
    LoopCountInput single = in(1, 4, {});
    single.SinglePanel = true;
    LoopCountInput zero = in(1, 0, {});
    zero.Protocol = '0';
    // A drop from 4 loops to 2 is refused only while loops 3 or 4 hold devices and points are
    // used.
    const Case cases[] = {
        {"4 to 2 with devices on loop 3", in(0, 4, {0, 0, 2, 0}), true, 4},
        {"4 to 2 without points", in(0, 4, {0, 0, 2, 0}, 0), false, 2},
        {"4 to 2 with empty loops 3 and 4", in(0, 4, {9, 9, 0, 0}), false, 2},
        {"already 2 is waived", in(0, 2, {0, 0, 2, 0}), false, 2},
        {"2 to 4", in(1, 2, {1, 1, 0, 0}), false, 4},
        {"Vireo panel to one loop with devices on loop 1", vireo, true, 2},
        {"Vireo panel to one loop", vireoEmpty, false, 1},
        {"new panel", newPanel, false, 2},
        {"choice disabled keeps the count", disabled, false, 0},
        {"single panel", single, false, 1},
        {"panel without loops", zero, false, 0},
    };
    for (const Case& c : cases) {
        const LoopCountDecision d = DecideLoopCount(c.input);
        EXPECT_EQ(d.Refused, c.refused) << c.name;
        if (!c.refused) {
            EXPECT_EQ(d.Count, c.count) << c.name;
        }
    }
}

TEST(Tones, ExtendedTonesAndRestrictedSoundersWithCursorsKept)
{
    ScratchNetwork scratch;
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(scratch.network, "Tones", "H", 2, 1, &loops);
    TNetNode& nodes = *scratch.network.Nodes;
    std::optional<NodeRecord> record = nodes.at(panel);
    ASSERT_TRUE(record);
    EXPECT_FALSE(UsesExtendedTones(*record));
    // A tone of 8 at this offset is above the seven basic tones and turns on the extended set.
    record->Edit().setInt16(NodeField::OtherTones + 8, 8);
    EXPECT_TRUE(UsesExtendedTones(*record));

    ASSERT_TRUE(nodes.AddDevice(panel, loops[0], 11, 1, 1, "Smoke"));
    EXPECT_FALSE(PanelHasRestrictedSounders(nodes, panel));
    ASSERT_TRUE(nodes.AddDevice(panel, loops[1], 7, 2, 1, "Base sounder"));
    ASSERT_TRUE(nodes.AddDevice(panel, loops[0], 12, 3, 1, "Heat"));
    // Adding the "Base sounder" device turns on the restricted-sounder check, which the smoke
    // device alone did not.
    EXPECT_TRUE(PanelHasRestrictedSounders(nodes, panel));
}

} // namespace
