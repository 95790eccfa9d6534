// What the disablement and test-mode wizards offer and how their records are mapped: the row
// rules by item, one walk over a small site, and Load/Finish of the key lists.

#include <gtest/gtest.h>

#include <algorithm>

#include "causeeffect/EntryWizardRules.h"
#include "model/DisableFields.h"
#include "model/IOPointView.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/TestFields.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/ListSite.h"
#include "support/PointSettings.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// Short local names for the two function codes the rules single out.
constexpr int32_t EntryWizardRulesFnDis = DisablementFunctionCode;
constexpr int32_t EntryWizardRulesFnTest = TestModeFunctionCode;

TEST(DisablementRowRules, IOChannelsByModuleTypeAndFunction)
{
    struct Case {
        int32_t type, channel;
        bool output;
        int32_t function;
        bool fitted;
        int32_t list;
    } cases[] = {
        {2, 3, true, 0, true, DisIOInput},     // type 2 outputs are disabled as inputs
        {2, 3, true, 0, false, CENoList},      // ... only when fitted
        {2, 3, false, EntryWizardRulesFnDis, true, CENoList},    // type 2 inputs never
        {3, 4, true, 0, true, DisIOOutput},
        {3, 4, false, EntryWizardRulesFnDis, true, DisCauseIO},
        {3, 15, false, 0, true, DisIOInput},
        {3, 9, false, 0, true, CENoList},
        {5, 3, false, 0, true, DisIOInput},
        {5, 4, false, 0, true, CENoList},
        {5, 16, false, 0, true, CENoList},
        {5, 4, false, EntryWizardRulesFnDis, true, DisCauseIO},
        {6, 1, true, 0, true, CENoList},       // the repeater module adds nothing
        {6, 1, false, EntryWizardRulesFnDis, true, CENoList},
        {8, 8, true, 0, true, DisIOOutput},
        {8, 9, true, 0, true, CENoList},
        {8, 1, false, 0, true, DisIOInput},
        {8, 9, false, 0, true, CENoList},
        {8, 12, false, EntryWizardRulesFnDis, true, DisCauseIO},
        {1, 12, false, 0, true, DisIOInput},
        {1, 12, false, EntryWizardRulesFnTest, true, DisIOInput},
        {1, 12, true, EntryWizardRulesFnDis, true, DisIOOutput}, // an output is never a cause
    };
    // The single-panel flag is off for every channel case.
    const CEWalkRules rules = DisablementRowRules(false);
    // Fields are module type, address 1, channel, output, function and fitted. A
    // disablement-function input becomes a cause, while a test-mode input stays an ordinary input.
    for (const Case& c : cases)
        EXPECT_EQ(rules.IOChannel({c.type, 1, c.channel, c.output, c.function, c.fitted}), c.list)
            << "type " << c.type << " channel " << c.channel << " output " << c.output;
}

TEST(DisablementRowRules, PanelIOAndLoopPoints)
{
    struct Case {
        char protocol;
        bool second, single;
        int32_t type, function, list;
    } cases[] = {
        {'H', false, false, 27, 0, DisLocalIO},
        {'H', false, false, 3, EntryWizardRulesFnDis, DisCausePanel},
        {'0', false, false, 14, 0, DisLocalIO},
        {'0', false, false, 16, 0, CENoList},
        {'0', false, false, 24, 0, DisLocalIO},
        {'H', false, true, 23, 0, DisLocalIO},
        {'H', false, true, 24, 0, CENoList},
        {'H', false, true, 25, EntryWizardRulesFnDis, CENoList}, // single panel: type 24 and above nowhere
    };
    // Only the protocol, Vireo flag, channel type and function are set; every other item field
    // keeps its default.
    for (const Case& c : cases) {
        CEPanelIOItem item;
        item.Panel.Protocol = c.protocol;
        item.Panel.Vireo = c.second;
        item.ChannelType = c.type;
        item.Function = c.function;
        EXPECT_EQ(DisablementRowRules(c.single).PanelIO(item), c.list) << c.protocol << " " << c.type;
    }
    const CEWalkRules rules = DisablementRowRules(false);
    // Kind 2 with the disablement function is a cause rather than an input. Kind 5 with the
    // test-mode function is still an input. Kind 1 goes in no list.
    EXPECT_EQ(rules.LoopPoint({2, EntryWizardRulesFnDis}), DisCauseLoop);
    EXPECT_EQ(rules.LoopPoint({3, 0}), DisInputs);
    EXPECT_EQ(rules.LoopPoint({5, EntryWizardRulesFnTest}), DisInputs);
    EXPECT_EQ(rules.LoopPoint({6, EntryWizardRulesFnDis}), DisOutputs); // a disablement function on an output is no cause
    EXPECT_EQ(rules.LoopPoint({7, 0}), DisOutputs);
    EXPECT_EQ(rules.LoopPoint({1, EntryWizardRulesFnDis}), CENoList);
}

TEST(TestModeRowRules, OnlyTheTestModeFunctionWhateverKindOrDirection)
{
    // Only the test-mode function matters. Direction, kind and the fitted flag (690 passes with
    // fitted false) are ignored.
    const CEWalkRules rules = TestModeRowRules();
    EXPECT_EQ(rules.LoopPoint({6, EntryWizardRulesFnTest}), TestCauseLoop);
    EXPECT_EQ(rules.LoopPoint({2, EntryWizardRulesFnDis}), CENoList);
    EXPECT_EQ(rules.IOChannel({6, 1, 3, true, EntryWizardRulesFnTest, false}), TestCauseIO);
    EXPECT_EQ(rules.IOChannel({1, 1, 3, false, 0, true}), CENoList);
    CEPanelIOItem point;
    point.Output = true;
    point.Function = EntryWizardRulesFnTest;
    EXPECT_EQ(rules.PanelIO(point), TestCausePanel);
    point.Function = 0;
    EXPECT_EQ(rules.PanelIO(point), CENoList);
}

TEST(EntryListKeys, WrittenFromTheFrontAndEmptiedThroughTheUsableSlots)
{
    DisableRecord record;
    // Starts from an initialised record so every slot begins empty.
    record.InitRecord();
    RecordBuffer bytes = record.Bytes();
    const CEListBinding zones{DisableField::DisZones};
    bytes.setDouble(zones.Field.SlotOffset(500), 42.0); // the spare slot is not ours
    bytes.setDouble(zones.Field.SlotOffset(7), 7.0);
    // Returns the number of keys written. Writing also empties slot 7, which held a stale key, but
    // stops before spare slot 500.
    EXPECT_EQ(WriteListKeys(bytes, zones, {9, 3}), 2);
    EXPECT_EQ(ReadListKeys(bytes, zones), (std::vector<int32_t>{9, 3}));
    EXPECT_EQ(bytes.getDouble(zones.Field.SlotOffset(7)), -1.0);
    EXPECT_EQ(bytes.getDouble(zones.Field.SlotOffset(500)), 42.0);
    // Fractions are no zone; 64-bit slots keep their sign-extended empties.
    bytes.setDouble(zones.Field.SlotOffset(2), 4.5);
    // 4.5 in slot 2 is not a whole number, so reading skips it and still returns the two keys.
    EXPECT_EQ(ReadListKeys(bytes, zones), (std::vector<int32_t>{9, 3}));
    const CEListBinding loops{DisableField::DisLoopInputs};
    std::vector<int32_t> many(2001, 5);
    // 2001 keys are cut to the loop list's 2000 slots, and the return value says so.
    EXPECT_EQ(WriteListKeys(bytes, loops, many), 2000);
    // An empty key list writes nothing and empties every usable slot, as the following count and
    // the -1 read as a 64-bit value show.
    EXPECT_EQ(WriteListKeys(bytes, loops, {}), 0);
    EXPECT_EQ(ceCountFilled(bytes, loops.Field, true), 0);
    EXPECT_EQ(bytes.getInt64(loops.Field.SlotOffset(3)), -1);
}

// ---- With a network --------------------------------------------------------------------------

class EntryRulesSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called in both SetUp and TearDown so each test starts from the reset state, whatever the
        // previous test left.
        ResetEditionBlock();
        // The host is attached before the configuration is created.
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        site = BuildSmallSite(network);
    }
    void TearDown() override
    {
        network.CloseAll();
        ResetEditionBlock();
    }
    static bool holds(const std::vector<CEListRow>& rows, int32_t key)
    {
        return std::any_of(rows.begin(), rows.end(), [key](const CEListRow& r) { return r.Key == key; });
    }
    // ASSERT in a void helper fails the test but only returns from the helper.
    void setFunction(int32_t subDevice, int32_t function)
    {
        ASSERT_TRUE(SetPointFunction(*network.Nodes->Loops->Devices->SubDevices, subDevice, function));
    }
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    BuiltSite site;
};

TEST_F(EntryRulesSite, DisablementWalkFillsEachListOnce)
{
    const int32_t detector = site.subDevices.at(0);
    // With the disablement function set, the detector moves from DisInputs to the cause list.
    setFunction(detector, EntryWizardRulesFnDis);
    const int32_t panel = site.panels.at(0);
    TNetNode& nodes = *network.Nodes;
    const std::optional<int32_t> nacAdded = nodes.AddIOModule(panel, "Nac", false, 2, 12);
    ASSERT_TRUE(nacAdded);
    const int32_t nac = *nacAdded;
    TIOChannel& channels = *nodes.Modules->Channels;
    // Direction 1 makes channel 1 of the new type-2 module an output, which the rules offer as an
    // I/O input because the module is fitted.
    ASSERT_TRUE(channels.UpdateChannel(nac, 1, [](RecordBuffer& b) { IOPointEdit::SetDirection(b, 1); }));
    const int32_t nacChannel = *channels.ChannelOf(nac, 1);
    // A type-6 module at address 13; the checks below show it contributes no row.
    const int32_t repeater = AddModule(network, panel, 6, 13);
    (void)repeater;

    const CEWalkRows rows = WalkNetworkRows(network, DisablementRowRules(false));
    ASSERT_TRUE(rows.HasPanel);
    ASSERT_EQ(rows.Lists.size(), std::size_t(DisListCount));
    EXPECT_TRUE(holds(rows.Lists[DisCauseLoop], detector));
    EXPECT_FALSE(holds(rows.Lists[DisInputs], detector));
    EXPECT_TRUE(rows.Lists[DisZone].empty());
    // Every loop has a row, devices or not: the small site has 2 + 2 + 2 loops.
    EXPECT_EQ(rows.Lists[DisLoop].size(), 6u);
    // The fitted type-2 output is offered as an I/O input without a channel number.
    const auto nacRow = std::find_if(rows.Lists[DisIOInput].begin(), rows.Lists[DisIOInput].end(),
                                     [&](const CEListRow& r) { return r.Key == nacChannel; });
    ASSERT_NE(nacRow, rows.Lists[DisIOInput].end());
    // Panel and module cells, an empty channel cell for type 2, and a fourth cell that is compared
    // with itself, so it is not checked.
    EXPECT_EQ(nacRow->Cells, (std::vector<std::string>{"01 - Main Panel", "12 - Nac", "", nacRow->Cells[3]}));
    // No channel of the repeater module anywhere.
    for (const auto& list : rows.Lists)
        for (const CEListRow& row : list)
            EXPECT_EQ(row.Cells.size() > 1 && row.Cells[1] == "13 - Module", false);
    // A loop point's columns.
    const CEListRow& point = rows.Lists[DisCauseLoop].front();
    // A loop point row has six cells; the fifth is not checked.
    ASSERT_EQ(point.Cells.size(), 6u);
    EXPECT_EQ(point.Cells[0], "01 - Main Panel");
    EXPECT_EQ(point.Cells[2], "001.00");
    EXPECT_EQ(point.Cells[3], "01");
    EXPECT_EQ(point.Cells[5], "Reception");
}

TEST_F(EntryRulesSite, TestModeWalkListsOnlyTestModePoints)
{
    const CEWalkRows before = WalkNetworkRows(network, TestModeRowRules());
    // Before any point has the test-mode function, every list is empty.
    EXPECT_TRUE(std::all_of(before.Lists.begin(), before.Lists.end(), [](const auto& list) { return list.empty(); }));
    const int32_t sounder = site.subDevices.at(1);
    setFunction(sounder, EntryWizardRulesFnTest);
    const CEWalkRows rows = WalkNetworkRows(network, TestModeRowRules());
    ASSERT_EQ(rows.Lists[TestCauseLoop].size(), 1u);
    EXPECT_EQ(rows.Lists[TestCauseLoop][0].Key, sounder);
    // Test-mode loop rows have one cell fewer than disablement rows.
    EXPECT_EQ(rows.Lists[TestCauseLoop][0].Cells.size(), 5u); // no zone column
}

TEST_F(EntryRulesSite, RecordsRoundTripThroughTheState)
{
    // A disablement with every list, operator and schedule: read back and written unchanged.
    // Each entry is a copy read by number, filled and stored whole.
    TDisable& disablementTable = *network.Disablements;
    const int32_t full = AddEmptyDisablement(network, "Full");
    ASSERT_TRUE(disablementTable.at(full));
    DisableRecord disablements = *disablementTable.at(full);
    CEEntryState state;
    state.Lists.resize(DisListCount);
    for (int32_t list = 0; list < DisListCount; ++list)
        state.Lists[list] = {list + 9, 3, list + 1};
    for (int32_t key = 0; key < 2000; ++key)
        state.Lists[DisInputs].push_back(1999 - key);
    // DisInputs keeps its first three keys and 1997 of the appended descending ones, 2000 in all.
    state.Lists[DisInputs].resize(2000);
    state.Operator = CEOperatorCoincidence;
    state.Schedule = {3, 6, 45, 2, 15, 1, 5};
    FillDisableRecord(state, disablements);
    // Three lists of three count as inputs plus one further count; DisInputs (2000) and six lists
    // of three count as outputs.
    EXPECT_EQ(disablements.GetInputCount(), 3 * 3 + 1);
    EXPECT_EQ(disablements.GetOutputCount(), 2000 + 6 * 3);
    EXPECT_EQ(disablements.GetDisZones(0), 17.0);
    EXPECT_EQ(disablements.GetFlags(), 2); // kept
    ASSERT_TRUE(disablementTable.Write(full, disablements));
    // Read the record back after writing so the comparison uses what was stored.
    disablements = *disablementTable.at(full);
    const RecordBuffer stored = disablements.Bytes();
    const CEEntryState read = DisableStateFromRecord(disablements);
    EXPECT_EQ(read, state);
    FillDisableRecord(read, disablements);
    EXPECT_TRUE(disablements.Bytes() == stored);
    // No operator chosen leaves the stored one.
    CEEntryState none = read;
    none.Operator = CEOperatorNone;
    // CEOperatorNone is not written, so the stored Coincidence stays.
    FillDisableRecord(none, disablements);
    EXPECT_EQ(disablements.GetOperator(), CEOperatorCoincidence);

    // A test mode: the same, but Flags is rebuilt from its three options and TestLoops emptied.
    const int32_t test = AddEmptyTest(network, "Weekly");
    ASSERT_TRUE(network.Tests->at(test));
    TestRecord tests = *network.Tests->at(test);
    // A new test entry starts with Flags 2; filling replaces it entirely.
    EXPECT_EQ(tests.GetFlags(), 2);
    // A stale TestLoops slot that filling must empty.
    tests.SetTestLoops(4, 9);
    CEEntryState testState;
    // The first two lists count as inputs (2 + 1 = 3) and the last two as outputs (0 + 2 = 2).
    testState.Lists = {{5, 1}, {2}, {}, {4, 500}};
    testState.Operator = CEOperatorOr;
    testState.Audible = 1;
    testState.IncludeCallPoints = true;
    FillTestRecord(testState, tests);
    // Each option that is set adds its own flag.
    EXPECT_EQ(tests.GetFlags(), TestFlagAudible + TestFlagIncludeCallPoints);
    EXPECT_EQ(tests.GetTestLoops(4), -1);
    EXPECT_EQ(tests.GetInputCount(), 3);
    EXPECT_EQ(tests.GetOutputCount(), 2);
    const RecordBuffer storedTest = tests.Bytes();
    const CEEntryState readTest = TestStateFromRecord(tests);
    EXPECT_EQ(readTest, testState);
    FillTestRecord(readTest, tests);
    EXPECT_TRUE(tests.Bytes() == storedTest);
    testState.Audible = 0;
    testState.IncludeCallPoints = false;
    testState.SendToNetwork = true;
    FillTestRecord(testState, tests);
    // With only SendToNetwork set, the other two flags are cleared and Audible reads 0.
    EXPECT_EQ(tests.GetFlags(), TestFlagSendToNetwork);
    EXPECT_EQ(tests.GetAudible(), 0);
}

} // namespace
