/*
 * Checks ForEachEntryZones, which walks the zone lists of every cause-and-effect kind and calls
 * back with the owner kind, the entry name and all of the entry's zone slots. The fixture creates
 * a configuration in a temporary directory in SetUp and closes it in TearDown, resetting the
 * edition block both times. visits() records the callbacks so that their order and contents can be
 * compared. The tests write zones through each kind's settings record, then expect one visit per
 * live entry in kind order, with deleted entries skipped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/CEZoneUse.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VNetwork.h"
#include "model/VTest.h"
#include "support/CESettings.h"
#include "support/ListSite.h"
#include "support/TempDir.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// One callback of ForEachEntryZones, copied so the order and slots can be compared after the walk.
struct Visit {
    CEZoneOwner Owner;
    std::string Name;
    std::vector<int64_t> Zones;
};

// The zones a visit names (the slots that are not empty), in slot order.
std::vector<int64_t> named(const std::vector<int64_t>& zones)
{
    std::vector<int64_t> out;
    for (const int64_t zone : zones)
        if (zone != -1)
            out.push_back(zone);
    return out;
}

class CEZoneUseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting before and after each test keeps edition state from one test out of the next.
        ResetEditionBlock();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
    }
    void TearDown() override
    {
        network.CloseAll();
        ResetEditionBlock();
    }
    std::vector<Visit> visits()
    {
        std::vector<Visit> seen;
        ForEachEntryZones(network, [&](CEZoneOwner owner, const std::string& name, const std::vector<int64_t>& zones) {
            seen.push_back({owner, name, zones});
        });
        return seen;
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
};

// Every kind with zone lists, each entry's zones written through its own record: the visits
// come in the kinds' order, each with all its zone slots, floating-point slots truncated and a
// value no zone number could be read as empty.
TEST_F(CEZoneUseTest, EveryKindIsVisitedWithTheZonesOfItsLists)
{
    const int32_t action = AddEmptyAction(network, "Fire doors");
    std::optional<ActionSettings> fireDoors = ActionFieldsOf(*network.Actions, action);
    ASSERT_TRUE(fireDoors);
    fireDoors->InZones[0] = 7;
    fireDoors->OutZones[1] = 9;
    ASSERT_TRUE(SetActionFields(*network.Actions, action, *fireDoors));
    const int32_t works = AddEmptyDisablement(network, "Works");
    std::optional<DisableSettings> worksZones = DisableFieldsOf(*network.Disablements, works);
    ASSERT_TRUE(worksZones);
    // DisZones holds doubles: 12.75 must come back as 12 and 1e12 must count as empty, so Works
    // names only {12}.
    worksZones->DisZones[0] = 12.75;
    worksZones->DisZones[1] = 1e12;
    ASSERT_TRUE(SetDisableFields(*network.Disablements, works, *worksZones));
    const int32_t weekly = AddEmptyTest(network, "Weekly");
    std::optional<TestSettings> weeklyZones = TestFieldsOf(*network.Tests, weekly);
    ASSERT_TRUE(weeklyZones);
    weeklyZones->TestZones[0] = 3.0;
    ASSERT_TRUE(SetTestFields(*network.Tests, weekly, *weeklyZones));
    const int32_t stairs = AddEmptyGroup(network, "Stairs");
    std::optional<GroupSettings> stairsZones = GroupFieldsOf(*network.Groups, stairs);
    ASSERT_TRUE(stairsZones);
    stairsZones->InZones[2] = 4;
    ASSERT_TRUE(SetGroupFields(*network.Groups, stairs, *stairsZones));
    const int32_t night = AddEmptyModeChange(network, "Night");
    ASSERT_GE(night, 0);
    std::optional<ModeHeaderSettings> header = ModeHeaderFieldsOf(*network.ModeChanges, night);
    ASSERT_TRUE(header);
    // 5.5 is truncated to 5.
    header->InZones[0] = 5.5;
    ASSERT_TRUE(SetModeHeaderFields(*network.ModeChanges, night, *header));

    struct Row {
        CEZoneOwner Owner;
        std::string Name;
        std::size_t Slots;
        std::vector<int64_t> Named;
    };
    // Slots is each entry's full list length, with an action's input and output zones counted
    // together, so every slot is passed to the callback whether empty or not.
    const std::vector<Row> rows = {
        {CEZoneOwner::Action, "Fire doors", fireDoors->InZones.size() + fireDoors->OutZones.size(), {7, 9}},
        {CEZoneOwner::Disablement, "Works", worksZones->DisZones.size(), {12}},
        {CEZoneOwner::Test, "Weekly", weeklyZones->TestZones.size(), {3}},
        {CEZoneOwner::Group, "Stairs", stairsZones->InZones.size(), {4}},
        {CEZoneOwner::ModeChange, "Night", header->InZones.size(), {5}},
    };
    const std::vector<Visit> seen = visits();
    ASSERT_EQ(seen.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].Name);
        EXPECT_EQ(seen[i].Owner, rows[i].Owner);
        EXPECT_EQ(seen[i].Name, rows[i].Name);
        EXPECT_EQ(seen[i].Zones.size(), rows[i].Slots);
        EXPECT_EQ(named(seen[i].Zones), rows[i].Named);
    }
}

// A deleted entry is not visited; the others keep their file order.
TEST_F(CEZoneUseTest, ADeletedEntryIsLeftOut)
{
    const int32_t first = AddEmptyAction(network, "First");
    const int32_t second = AddEmptyAction(network, "Second");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // DeleteCEEntry takes the entry count by reference; it starts at 2 for the two actions added.
    int32_t counter = 2;
    ASSERT_TRUE(DeleteCEEntry(*network.Actions, counter, first));
    const std::vector<Visit> seen = visits();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Name, "Second");
    // Second was added empty, so all of its slots are -1 and it names no zone.
    EXPECT_TRUE(named(seen[0].Zones).empty());
}

} // namespace
