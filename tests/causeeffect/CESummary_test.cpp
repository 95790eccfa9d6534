// The summary's entries and totals, and the counts of item uses.

#include <gtest/gtest.h>

#include <algorithm>

#include "causeeffect/ActionMessages.h"
#include "causeeffect/CESummary.h"
#include "model/ModelHost.h"
#include "model/ProjectKind.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VTest.h"
#include "support/CESettings.h"
#include "support/ListSite.h"
#include "support/ModelProjectTest.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// The project path's extension, .prm or .qsn, is all that differs between a single-panel and a
// network project here.
class SummarySite : public ModelProjectTest {
protected:
    void create(bool single = false)
    {
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), single ? "/p/Site.prm" : "/p/Site.qsn", "", false));
    }
    // The input and output counts are written straight into the action record's bytes, so the
    // summary can be checked without filling any lists.
    void setCounts(TVAction& actions, int32_t record, int16_t inputs, int16_t outputs)
    {
        ASSERT_TRUE(EditEntryBytes(actions, record, [&](RecordBuffer& b) {
            b.setInt16(ActionFieldAt::InputCount, inputs);
            b.setInt16(ActionFieldAt::OutputCount, outputs);
        }));
    }
};

TEST_F(SummarySite, NetworkTotalsAddEveryEntry)
{
    create();
    // 120 actions of 3 inputs and 1 output each should total 360 inputs and 120 outputs.
    for (int i = 0; i < 120; ++i)
        setCounts(*network.Actions, AddEmptyAction(network, "Action " + std::to_string(i)), 3, 1);
    const CESummaryData data = ComputeCESummary(network);
    EXPECT_EQ(data.Rows.size(), 120u);
    EXPECT_EQ(data.TotalInputs, 360);
    EXPECT_EQ(data.TotalOutputs, 120);
    EXPECT_EQ(data.Actions, 120);
    // The first row is action record 0, keyed with the 'G' letter and its number.
    EXPECT_EQ(data.Rows.front().Type, "Action");
    EXPECT_EQ(data.Rows.front().Key, "G0");
    EXPECT_EQ(data.Rows.front().Image, 13);
}

// In a single-panel project, an action's outputs are added to the inputs total: 3 + 2 = 5 inputs
// and 0 outputs.
TEST_F(SummarySite, SinglePanelCountsActionOutputsAsInputs)
{
    create(true);
    setCounts(*network.Actions, AddEmptyAction(network, "One"), 3, 2);
    const CESummaryData data = ComputeCESummary(network);
    EXPECT_EQ(data.TotalInputs, 5);
    EXPECT_EQ(data.TotalOutputs, 0);
}

// The small site plus a second action gives one row per live entry. The rows run in the fixed
// order of actions, disablements, tests, groups, areas and modes.
TEST_F(SummarySite, EveryKindHasItsRowAndTablesStayPut)
{
    create();
    const BuiltSite site = BuildSmallSite(network);
    AddEmptyAction(network, "Second");
    // The absent count of 3 must show both in the disablement row and in the total.
    ASSERT_TRUE(EditEntryBytes(*network.Disablements, 0, [](RecordBuffer& b) {
        b.setInt16(DisableFieldAt::AbsentCount, 3);
    }));
    // The group's output count is forced to 0, to check that the row takes it from the stored
    // record.
    ASSERT_TRUE(EditEntryBytes(*network.Groups, 0, [](RecordBuffer& b) { b.setInt16(GroupFieldAt::OutputCount, 0); }));
    ASSERT_TRUE(network.Disablements->IsLiveAt(0));
    const CESummaryData data = ComputeCESummary(network);
    std::vector<std::string> types;
    for (const CESummaryRow& row : data.Rows)
        types.push_back(row.Type);
    EXPECT_EQ(types, (std::vector<std::string>{"Action", "Action", "Disablement", "Test", "Group", "Area", "Mode"}));
    EXPECT_EQ(data.Rows[4].Outputs, 0);
    EXPECT_EQ(data.Rows[2].Absent, 3);
    EXPECT_EQ(data.TotalAbsent, 3);
    EXPECT_EQ(data.Rows[6].Key, "10");
    EXPECT_EQ(data.Rows[6].Outputs, 1); // one sensor range
    EXPECT_TRUE(data.HasPanel);
    (void)site;
}

// The one-pass counts must agree item by item with CountItemUses, which walks the entries for a
// single key.
TEST_F(SummarySite, OnePassCountsAgreeWithTheEntryWalk)
{
    create();
    const BuiltSite site = BuildSmallSite(network);
    const auto uses = CountAllItemUses(network);
    std::vector<CEItemUse> items;
    // With empty options the scan runs to the end and answers true.
    ASSERT_TRUE(ScanItemUses(network, uses, {}, items));
    ASSERT_FALSE(items.empty());
    int32_t used = 0;
    for (const CEItemUse& item : items) {
        EXPECT_EQ(item.Uses, CountItemUses(network, item.Key)) << item.Key;
        used += item.Uses > 0 ? 1 : 0;
    }
    EXPECT_GT(used, 0);
    // A point that only an area uses counts as not used.
    const int32_t point = site.subDevices.at(0);
    ASSERT_TRUE(EditEntryBytes(*network.Actions, 0, [](RecordBuffer& b) {
        SetListSlots(b, ActionFieldAt::InLoopPoints, {});
        SetListSlots(b, ActionFieldAt::OutLoopPoints, {});
    }));
    ASSERT_TRUE(EditEntryBytes(*network.Disablements, 0, [](RecordBuffer& b) {
        for (const CEListField& l :
             {DisableFieldAt::InLoopPoints, DisableFieldAt::DisLoopInputs, DisableFieldAt::DisLoopOutputs})
            SetListSlots(b, l, {});
    }));
    ASSERT_TRUE(EditEntryBytes(*network.Tests, 0, [](RecordBuffer& b) { SetListSlots(b, TestFieldAt::InLoopPoints, {}); }));
    ASSERT_TRUE(EditEntryBytes(*network.Groups, 0, [](RecordBuffer& b) {
        SetListSlots(b, GroupFieldAt::InLoopPoints, {});
    }));
    ASSERT_TRUE(EditModeHeaderBytes(*network.ModeChanges, 0, [](RecordBuffer& header) {
        SetListSlots(header, ModeHeaderFieldAt::InLoopPoints, {});
    }));
    ASSERT_TRUE(network.Areas->IsLiveAt(0));
    const std::vector<int32_t> areasUsing = network.Areas->Referencing("E" + std::to_string(point));
    ASSERT_NE(std::find(areasUsing.begin(), areasUsing.end(), 0), areasUsing.end());
    EXPECT_EQ(CountAllItemUses(network).Of("E" + std::to_string(point)), 0);
    EXPECT_EQ(CountItemUses(network, "E" + std::to_string(point)), 0);
}

// KeepGoing answers false on its third call. The scan then stops with three items and reports
// false.
TEST_F(SummarySite, ScanStopsWhenAsked)
{
    create();
    BuildSmallSite(network);
    int scanned = 0;
    CEItemScanOptions options;
    options.KeepGoing = [&] { return ++scanned < 3; };
    std::vector<CEItemUse> items;
    EXPECT_FALSE(ScanItemUses(network, CountAllItemUses(network), options, items));
    EXPECT_EQ(items.size(), 3u);
}

// A short list is padded to 20 with the default texts: "Fault" at 2 and "User Message01" to "User
// Message10" at 10 to 19. WithUserMessages keeps the first ten and puts the given user messages
// after them, giving 10 + 2 = 12.
TEST(ActionMessages, ShortListsAreCompletedWithTheDefaults)
{
    const std::vector<std::string> completed = CompletedActionMessages({"<None>", "Fire"});
    ASSERT_EQ(completed.size(), 20u);
    EXPECT_EQ(completed[2], "Fault");
    EXPECT_EQ(completed[10], "User Message01");
    EXPECT_EQ(completed[19], "User Message10");
    const std::vector<std::string> replaced = WithUserMessages(completed, {"A", "B"});
    ASSERT_EQ(replaced.size(), 12u);
    EXPECT_EQ(replaced[9], "Reset");
    EXPECT_EQ(replaced[10], "A");
}

} // namespace
