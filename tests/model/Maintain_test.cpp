/*
 * Exercises the network's maintenance passes on a freshly created configuration. These are
 * reference cleaning, name de-duplication, dead-reference clearing, recounting, renumbering,
 * device-chain repair and device compaction. Each test builds entries and devices through the
 * network, damages their stored bytes directly, runs one pass and reads the bytes back. The host
 * records the lists a pass shows, so tests can check what was reported. The compaction test
 * compares a Snapshot taken before and after, keyed by device place rather than by record number,
 * because compaction renumbers records.
 */
#include <gtest/gtest.h>

#include "model/DeviceView.h"
#include "model/Edition.h"
#include "model/LoopView.h"
#include "model/ModelHost.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "model/SubDeviceTemplates.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/PointSettings.h"
#include "support/CESettings.h"
#include "support/ListSite.h"
#include "support/RepairSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Fixture that opens a new configuration in a temporary directory for each test and closes it
// afterwards. The edition block is reset on both sides so one test's state does not carry into the
// next.
class MaintainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the configuration is created, so creation starts from the default edition
        // state.
        ResetEditionBlock();
        network.SetHost(&host);
        // The host is set first, so messages and lists from creation and from every later call
        // reach the SilentModelHost.
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
    }
    void TearDown() override
    {
        // Closes the tables before the temporary directory is removed.
        network.CloseAll();
        ResetEditionBlock();
    }

    // Adds an entry of the kind and sets its lists; answers its record number.
    template <typename Table>
    int32_t addEntry(Table& table, std::optional<int32_t> added,
                     const std::vector<std::pair<CEListField, std::vector<int64_t>>>& lists)
    {
        // The add can fail; the failure is recorded and -1 is returned, so a caller's later
        // lookups see no entry.
        EXPECT_TRUE(added);
        if (!added)
            return -1;
        // Writes each list's values into the stored record in one edit.
        EXPECT_TRUE(EditEntryBytes(table, *added, [&](RecordBuffer& bytes) {
            for (const auto& [list, values] : lists)
                SetListValues(bytes, list, values);
        }));
        return *added;
    }
    template <typename Table>
    RecordBuffer bytesOf(Table& table, int32_t record)
    {
        // An empty buffer means the entry is not live, which the test reports.
        RecordBuffer bytes = StoredBytes(table, record);
        EXPECT_NE(bytes.size(), 0u) << "entry " << record << " is live";
        return bytes;
    }
    template <typename Table>
    std::vector<std::string> names(Table& table)
    {
        // Names of live entries in the table's order, used to compare whole tables.
        std::vector<std::string> all;
        for (const int32_t n : table.LiveEntries())
            all.push_back(table.NameAt(n));
        return all;
    }

    // Declared before network, so the directory outlives the network files it holds.
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
};

// ---- Reference cleaning ---------------------------------------------------------------------

TEST_F(MaintainTest, CleaningKeepsTheLastOfRepeatedValuesAndDropsValuesOutOfRange)
{
    namespace A = ActionFieldAt;
    // One damaged list per case, with the values expected after cleaning and the input and output
    // counts recomputed from them.
    struct Case {
        const char* what;
        CEListField list;
        std::vector<int64_t> before;
        std::vector<int64_t> after;
        int16_t inputs;
        int16_t outputs;
    } cases[] = {
        {"repeated points", A::InLoopPoints, {5, 7, 5, -1, 5}, {-1, 7, -1, -1, 5}, 2, 0},
        {"out of range", A::InIOChannels, {600000, 552704, -2, 0}, {-1, 552704, -1, 0}, 2, 0},
        {"16-bit zone codes", A::InZones, {-5, 32767, 1025, 1025}, {-1, 32767, -1, 1025}, 2, 0},
        {"repeats on both sides of the largest number", A::InIOChannels, {9, 552704, 9, 4096, 552704, 4096},
         {-1, -1, 9, -1, 552704, 4096}, 3, 0},
        {"effect side", A::OutLoopPoints, {3, 3, 4}, {-1, 3, 4}, 0, 2},
        {"effect panel I/O", A::OutPanelIO, {-9, 8}, {-1, 8}, 0, 1},
    };
    // Each case adds its own action, so earlier cases' entries are cleaned again; cleaning must
    // leave already-cleaned entries as they are.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case shows the rule: {5, 7, 5, -1, 5} keeps only the last 5, giving {-1, 7,
        // -1, -1, 5} with two inputs.
        const int32_t action = addEntry(*network.Actions, network.AddAction(c.what), {{c.list, c.before}});
        // Runs over every entry of every kind in the network.
        network.CleanCEReferences();
        const RecordBuffer bytes = bytesOf(*network.Actions, action);
        // Values out of range become -1: 600000 and -2 go, while 552704 and 0 stay.
        EXPECT_EQ(ListValues(bytes, c.list, static_cast<int32_t>(c.after.size())), c.after);
        EXPECT_EQ(bytes.getInt16(A::InputCount), c.inputs);
        EXPECT_EQ(bytes.getInt16(A::OutputCount), c.outputs);
    }
}

// The single-value fields count too: a group of 0 or more adds one input, and a first zone above 0
// adds one input or output. In the last case the group 4 and the zone 2 give two inputs, and the
// zone 9 gives one output.
TEST_F(MaintainTest, CleaningCountsTheSingleItemsOfAnAction)
{
    namespace A = ActionFieldAt;
    // Group, first input zone and first output zone, with the counts expected from them.
    struct Case {
        int32_t group, inZoneFirst, outZoneFirst;
        int16_t inputs, outputs;
    } cases[] = {{0, 0, 0, 1, 0}, {-1, 0, 0, 0, 0}, {-1, 3, 0, 1, 0}, {4, 2, 9, 2, 1}};
    for (const auto& c : cases) {
        const int32_t action = addEntry(*network.Actions, network.AddAction("Single"), {});
        // The three single fields are written over the added action's bytes before cleaning.
        EditEntryBytes(*network.Actions, action, [&](RecordBuffer& bytes) {
            bytes.setInt32(A::Group, c.group);
            bytes.setInt32(A::InZoneFirst, c.inZoneFirst);
            bytes.setInt32(A::OutZoneFirst, c.outZoneFirst);
        });
        // Cleaning recomputes the counts from the single fields as well as from the lists.
        network.CleanCEReferences();
        const RecordBuffer after = bytesOf(*network.Actions, action);
        // The values are streamed on failure to show which case failed.
        EXPECT_EQ(after.getInt16(A::InputCount), c.inputs) << c.group << " " << c.inZoneFirst;
        EXPECT_EQ(after.getInt16(A::OutputCount), c.outputs) << c.outZoneFirst;
    }
}

TEST_F(MaintainTest, CleaningCoversEveryKindAndEveryList)
{
    namespace D = DisableFieldAt;
    namespace T = TestFieldAt;
    namespace G = GroupFieldAt;
    namespace R = AreaFieldAt;
    // A disablement with damage in each of its lists: repeats, out-of-range values and negatives.
    const int32_t disablement = addEntry(*network.Disablements, network.AddDisablement("D"),
                                         {{D::InLoopPoints, {1, 1, 600000}},
                                          {D::DisLoopOutputs, {9, 9}},
                                          {D::DisLoops, {2, -3}},
                                          {D::DisZones, {2, 2, -7, 3}},
                                          {D::DisPanelIO, {4}}});
    // A zone that is not a number names nothing.
    EditEntryBytes(*network.Disablements, disablement,
              [](RecordBuffer& bytes) { bytes.setDouble(D::DisZones.SlotOffset(4), std::nan("")); });
    // A test entry with a repeated point and a repeated zone.
    const int32_t test = addEntry(*network.Tests, network.AddTest("T"),
                                  {{T::InLoopPoints, {6, -1, 6}}, {T::TestZones, {5, 5, 6}}});
    // A group whose lists give 2 points plus 1 zone, that is 3 inputs.
    const int32_t group = addEntry(*network.Groups, network.AddGroup("G"),
                                   {{G::InLoopPoints, {1, 2}}, {G::InZones, {7, 7}}});
    // A group is given an output count it should not have, so that cleaning must reset it.
    EditEntryBytes(*network.Groups, group, [](RecordBuffer& bytes) { bytes.setInt16(G::OutputCount, 12); });
    // An area with a repeated group, a repeated I/O channel and a negative panel I/O value.
    const int32_t area = addEntry(*network.Areas, network.AddArea("R"),
                                  {{R::InGroups, {0, 0}}, {R::InIOChannels, {1999, 1999}}, {R::OutPanelIO, {3, -4}}});

    network.CleanCEReferences();

    RecordBuffer bytes = bytesOf(*network.Disablements, disablement);
    // Only the last of the repeated 1 survives, and 600000 is out of range.
    EXPECT_EQ(ListValues(bytes, D::InLoopPoints, 3), (std::vector<int64_t>{-1, 1, -1}));
    EXPECT_EQ(ListValues(bytes, D::DisLoopOutputs, 2), (std::vector<int64_t>{-1, 9}));
    EXPECT_EQ(ListValues(bytes, D::DisLoops, 2), (std::vector<int64_t>{2, -1}));
    // The repeated 2 keeps its last copy, -7 goes, and the NaN written in slot 4 becomes -1.
    EXPECT_EQ(ListValues(bytes, D::DisZones, 5), (std::vector<int64_t>{-1, 2, -1, 3, -1}));
    EXPECT_EQ(bytes.getInt16(D::InputCount), 1);
    // One output each from the loop outputs, the loops and the panel I/O, plus two zones: 5 in
    // all.
    EXPECT_EQ(bytes.getInt16(D::OutputCount), 1 + 1 + 2 + 1);

    bytes = bytesOf(*network.Tests, test);
    EXPECT_EQ(ListValues(bytes, T::InLoopPoints, 3), (std::vector<int64_t>{-1, -1, 6}));
    EXPECT_EQ(ListValues(bytes, T::TestZones, 3), (std::vector<int64_t>{-1, 5, 6}));
    EXPECT_EQ(bytes.getInt16(T::InputCount), 1);
    EXPECT_EQ(bytes.getInt16(T::OutputCount), 2);

    bytes = bytesOf(*network.Groups, group);
    // Two loop points and one zone.
    EXPECT_EQ(bytes.getInt16(G::InputCount), 3);
    EXPECT_EQ(bytes.getInt16(G::OutputCount), 0) << "a group has no outputs, whatever it held";

    bytes = bytesOf(*network.Areas, area);
    // Of the two 0 groups only the second is kept.
    EXPECT_EQ(ListValues(bytes, R::InGroups, 2), (std::vector<int64_t>{-1, 0}));
    EXPECT_EQ(bytes.getInt16(R::InputCount), 2);
    EXPECT_EQ(bytes.getInt16(R::OutputCount), 1);

    // A second cleaning finds nothing more to change.
    const std::string files = ReadFileBytes(dir.file("SiDisab.vdb")) + ReadFileBytes(dir.file("SiArea.vdb"));
    // The bytes of the two files read just before are compared with those read after this call, so
    // the call writes nothing different.
    network.CleanCEReferences();
    EXPECT_EQ(ReadFileBytes(dir.file("SiDisab.vdb")) + ReadFileBytes(dir.file("SiArea.vdb")), files);
}

// ---- Names ----------------------------------------------------------------------------------

TEST_F(MaintainTest, DuplicateNamesBecomeUniqueAndTheWalkEnds)
{
    // Names at and one below the 40-character capacity, where appending an underscore would
    // overflow.
    const std::string forty(40, 'N');
    const std::string thirtyNine(39, 'M');
    // One case: the names written over the entries and the names expected after the pass.
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::vector<std::string> after; // empty: only checked for uniqueness
    } cases[] = {
        {"letter case", {"Fire", "fire"}, {"Fire_", "fire"}},
        {"again after every underscore", {"Fire", "fire", "FIRE_"}, {"Fire__", "fire", "FIRE_"}},
        {"unique names stay", {"Pump", "Fan"}, {"Pump", "Fan"}},
        {"two at the capacity", {forty, forty}, {}},
        {"three at the capacity", {forty, forty, forty}, {}},
        {"one short of the capacity", {thirtyNine, thirtyNine, thirtyNine + "_"}, {}},
    };
    // Each case starts from a new configuration so the entries of one case do not meet another's.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Closed and recreated at the same path for each case.
        network.CloseAll();
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        for (const auto& name : c.before) {
            // Added names are made unique on adding; the damage is written over them.
            const std::optional<int32_t> action = network.AddAction("x");
            ASSERT_TRUE(action);
            // The same names are written over an action, a test and a group, so every kind sees
            // the same damage.
            SetActionFields(*network.Actions, *action, {.Name = name});
            const std::optional<int32_t> test = network.AddTest("x");
            ASSERT_TRUE(test);
            SetTestFields(*network.Tests, *test, {.Name = name});
            const std::optional<int32_t> group = network.AddGroup("x");
            ASSERT_TRUE(group);
            SetGroupFields(*network.Groups, *group, {.Name = name});
        }
        // Renames only where names clash, ignoring letter case, and appends underscores to the
        // earlier entry until it is unique.
        network.MakeCENamesUnique();
        for (const auto& result : {names(*network.Actions), names(*network.Tests)}) {
            if (!c.after.empty()) {
                EXPECT_EQ(result, c.after);
            }
            // Names are compared in upper case, so uniqueness here also ignores letter case.
            std::set<std::string> upper;
            for (std::string name : result) {
                // No renamed name may exceed the 40-character capacity, even in the cases that
                // start at 40.
                EXPECT_LE(name.size(), 40u) << name;
                for (char& ch : name)
                    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                upper.insert(name);
            }
            EXPECT_EQ(upper.size(), result.size()) << "every name unique";
        }
        // Groups keep their duplicate names exactly as written.
        EXPECT_EQ(names(*network.Groups), c.before) << "groups are not renamed";
    }
}

// The lookup ignores letter case, skips the record passed as the caller's own and answers -1 when
// nothing else matches.
TEST_F(MaintainTest, FindOtherNamedSkipsItsOwnRecord)
{
    for (const char* name : {"Sprinkler", "Lift", "Door"})
        ASSERT_TRUE(network.AddDisablement(name));
    // Searching from record 0 for "LIFT" finds "Lift" at record 1.
    EXPECT_EQ(network.FindOtherDisablementNamed("LIFT", 0), 1);
    EXPECT_EQ(network.FindOtherDisablementNamed("lift", 1), -1) << "its own record does not count";
    EXPECT_EQ(network.FindOtherDisablementNamed("Pump", 2), -1);
    // Each lookup searches its own kind's table only, so the disablement named Lift is not found
    // among actions or tests.
    EXPECT_EQ(network.FindOtherActionNamed("Lift", 0), -1);
    EXPECT_EQ(network.FindOtherTestNamed("Lift", 0), -1);
}

// ---- Dead references ------------------------------------------------------------------------

TEST_F(MaintainTest, ReferencesToPointsOfDeletedDevicesAreClearedAndListed)
{
    // One panel with two loops and two type-9 devices. The second device is deleted so that its
    // point numbers name nothing.
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(network, "Main", "H", 2, 1, &loops);
    const int32_t kept = AddLoopDevice(network, panel, loops[0], 9, 1);
    const int32_t gone = AddLoopDevice(network, panel, loops[0], 9, 2);
    const int32_t keptPoint = PointOf(network, kept, 4);
    const int32_t gonePoint = PointOf(network, gone, 4);
    ASSERT_GE(gonePoint, 0);
    // The device goes, but the entries added next still hold its point number.
    network.Nodes->DeleteDevice(panel, loops[0], gone);

    namespace A = ActionFieldAt;
    namespace D = DisableFieldAt;
    // Stairs holds a kept point, a dead point and 999999, which names no point at all.
    const int32_t action = addEntry(*network.Actions, network.AddAction("Stairs"),
                                    {{A::InLoopPoints, {keptPoint, gonePoint, 999999}}, {A::OutLoopPoints, {gonePoint}}});
    addEntry(*network.Actions, network.AddAction("Clean"), {{A::InLoopPoints, {keptPoint}}});
    const int32_t disablement = addEntry(*network.Disablements, network.AddDisablement("Works"),
                                         {{D::DisLoopOutputs, {keptPoint, gonePoint}}});
    const int32_t test = addEntry(*network.Tests, network.AddTest("Weekly"), {{TestFieldAt::InLoopPoints, {gonePoint}}});
    const int32_t group = addEntry(*network.Groups, network.AddGroup("Lobby"), {{GroupFieldAt::InLoopPoints, {gonePoint}}});

    // Clears the references in actions, disablements and tests and lists the entries it changed.
    ASSERT_TRUE(network.ClearDeadPointReferences());
    RecordBuffer bytes = bytesOf(*network.Actions, action);
    // The dead point and the number that names no point both become -1; the kept point stays.
    EXPECT_EQ(ListValues(bytes, A::InLoopPoints, 3), (std::vector<int64_t>{keptPoint, -1, -1}));
    EXPECT_EQ(ListValues(bytes, A::OutLoopPoints, 1), (std::vector<int64_t>{-1}));
    bytes = bytesOf(*network.Disablements, disablement);
    // The disablement's output list keeps its live point, and the dead one is emptied.
    EXPECT_EQ(ListValues(bytes, D::DisLoopOutputs, 2), (std::vector<int64_t>{keptPoint, -1})) << "both halves empty";
    EXPECT_EQ(ListValues(bytesOf(*network.Tests, test), TestFieldAt::InLoopPoints, 1), (std::vector<int64_t>{-1}));
    EXPECT_EQ(ListValues(bytesOf(*network.Groups, group), GroupFieldAt::InLoopPoints, 1),
              (std::vector<int64_t>{gonePoint}))
        << "groups are not looked at";

    // One list for the whole pass, not one per entry.
    ASSERT_EQ(host.lists.size(), 1u);
    EXPECT_EQ(host.lists[0].message,
              "The Following Cause and Effects could not be repaired, Please edit Cause and Effects");
    // Clean had nothing to clear and is not listed; only entries that changed appear, in the order
    // of kinds shown.
    EXPECT_EQ(host.lists[0].lines, (std::vector<std::string>{"Stairs", "Works", "Weekly"}));

    // Nothing left to clear: no list is shown.
    ASSERT_TRUE(network.ClearDeadPointReferences());
    // A second pass finds nothing, so no further list is added.
    EXPECT_EQ(host.lists.size(), 1u);
}

// ---- Recount and renumbering ----------------------------------------------------------------

TEST_F(MaintainTest, RecountGivesEachLoopItsDevicesAndEachPanelItsPoints)
{
    // Points in use and loop device counts are both overwritten with 77 and 9, and RecountPoints
    // must rebuild them from the live devices.
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(network, "Main", "H", 2, 1, &loops);
    const int32_t other = AddPanel(network, "Other", "A", 2, 2);
    // Each type number doubles as the device's address, giving distinct addresses 11, 12 and 8.
    for (const int32_t type : {11, 12, 8}) // 1, 1 and 4 points
        ASSERT_GE(AddLoopDevice(network, panel, loops[0], type, type), 0);
    // A device added and then deleted on the second loop must not be counted.
    const int32_t gone = AddLoopDevice(network, panel, loops[1], 9, 1);
    network.Nodes->DeleteDevice(panel, loops[1], gone);
    // Both panels get the same false count, including the panel with no devices.
    for (const int32_t record : {panel, other})
        EditPanel(network, record, [](RecordBuffer& b) { NodeSetters::SetPointsInUse(b, 77); });
    // Every loop of the first panel gets a false device count.
    for (const int32_t loop : loops)
        EditLoop(network, loop, [](RecordBuffer& b) { b.setInt16(LoopFieldAt::DeviceCount, 9); });

    // Rebuilds the counts from the live devices.
    network.RecountPoints();
    ASSERT_TRUE(network.Nodes->at(panel));
    // 1 + 1 + 4 = 6 points from the three devices on the first loop.
    EXPECT_EQ(network.Nodes->at(panel)->GetPointsInUse(), 6);
    ASSERT_TRUE(network.Nodes->at(other));
    EXPECT_EQ(network.Nodes->at(other)->GetPointsInUse(), 0);
    ASSERT_TRUE(network.Nodes->Loops->at(loops[0]));
    // The deleted device is not counted, so the first loop has 3 and the second has 0.
    EXPECT_EQ(network.Nodes->Loops->at(loops[0])->GetDeviceCount(), 3);
    ASSERT_TRUE(network.Nodes->Loops->at(loops[1]));
    EXPECT_EQ(network.Nodes->Loops->at(loops[1])->GetDeviceCount(), 0);
}

// RenumberDevice sets a device's own number to its record position and leaves a correct record
// untouched.
TEST_F(MaintainTest, RenumberingGivesEveryDeviceItsPositionAndKeepsIt)
{
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(network, "Main", "H", 2, 1, &loops);
    // Six one-point devices at addresses 1 to 6, added in order, so record n sits at address n +
    // 1.
    for (int32_t address = 1; address <= 6; ++address)
        ASSERT_GE(AddLoopDevice(network, panel, loops[0], 11, address), 0);
    TDevice& devices = DeviceTable(network);
    ASSERT_TRUE(devices.at(4));
    // A byte copy of the whole device table, compared after renumbering a device that is already
    // correct.
    const std::vector<uint8_t> before = devices.AllRecords();
    network.RenumberDevice(4);
    EXPECT_EQ(devices.AllRecords(), before) << "a device already numbered by its place is left alone";

    // Damages record 2's own number so that renumbering has something to fix.
    EditDevice(network, 2, [](RecordBuffer& b) { b.setUInt16(DeviceFieldAt::OwnNumber, 40); });
    network.RenumberDevice(2);
    const std::optional<DeviceRef> renumbered = devices.at(2);
    ASSERT_TRUE(renumbered) << "the device stays live";
    EXPECT_EQ(renumbered->GetOwnNumber(), 2);
    // The address is untouched: record 2 stays at address 3.
    EXPECT_EQ(renumbered->GetAddress(), 3);
    EXPECT_EQ(devices.at(0)->GetOwnNumber(), 0);
}

// Devices of two panels are interleaved in the device table. The first repair finds no breaks, and
// after two points are damaged it finds at least one break and leaves every own index equal to its
// record position.
TEST_F(MaintainTest, DeviceChainRepairCountsTheBreaksOfTheRuns)
{
    std::vector<int32_t> hLoops;
    std::vector<int32_t> uLoops;
    const int32_t h = AddPanel(network, "Main", "H", 2, 1, &hLoops);
    const int32_t u = AddPanel(network, "Store", "U", 2, 2, &uLoops);
    const int32_t first = AddLoopDevice(network, h, hLoops[0], 4, 1);
    // Type 89 appears in this test with a single record.
    AddLoopDevice(network, u, uLoops[0], 89, 1); // owns one record only
    AddLoopDevice(network, u, uLoops[0], 89, 2);
    const int32_t last = AddLoopDevice(network, h, hLoops[0], 11, 2);
    ASSERT_GE(last, 0);

    // On a whole chain the repair completes with Breaks = 0.
    auto repair = network.RepairDeviceChain();
    EXPECT_TRUE(repair.Done);
    EXPECT_EQ(repair.Breaks, 0) << "devices that own one record are whole runs";

    // Sub-addresses 1 and 2 of the first device swapped, and a wrong own index.
    const int32_t one = PointOf(network, first, 1);
    // One is the point at sub-address 1 of the first device. It and the next point get each
    // other's sub-address, and the next point also gets own index 900.
    EditPoint(network, one, [](RecordBuffer& b) { b.setInt16(SubDevFieldAt::SubAddress, 2); });
    EditPoint(network, one + 1, [](RecordBuffer& b) {
        b.setInt16(SubDevFieldAt::SubAddress, 1);
        b.setInt32(SubDevFieldAt::OwnIndex, 900);
    });
    // Reports at least one break after the swap.
    repair = network.RepairDeviceChain();
    EXPECT_TRUE(repair.Done);
    EXPECT_GE(repair.Breaks, 1);
    TSubDevice& points = SubDeviceTable(network);
    // After the repair every point's own index equals its position in the table.
    for (int32_t i = 0; i < points.RecordCount(); ++i) {
        ASSERT_TRUE(points.at(i));
        EXPECT_EQ(points.at(i)->GetOwnIndex(), i);
    }
}

// ---- Compaction -----------------------------------------------------------------------------

// What a test compares before and after a compaction: devices by their place on the loops,
// sub-addresses by device place and sub-address, and every loop-point reference by the
// point it names.
struct Snapshot {
    using Place = std::tuple<int32_t, int32_t>;          // loop record, address
    using PointKey = std::tuple<int32_t, int32_t, int32_t>; // loop record, address, sub-address
    // Type, whether a base sounder is linked, and the sounder's address, or -1 when there is none.
    std::map<Place, std::tuple<int32_t, bool, int32_t>> devices; // type, base sounder, sounder's address
    // Keyed by the owning device's place and the sub-address, so the key survives renumbering.
    std::map<PointKey, std::vector<uint8_t>> points;             // bytes without the record links
    // Key is the entry kind and list position; each value is the referenced point's place, with
    // dead references as {-1, -1, -1}.
    std::map<std::string, std::vector<PointKey>> references;     // by entry and list
};

// Reads every live device and its sub-addresses into place-keyed maps, then translates every
// loop-point reference of every entry kind into the place of the point it names.
Snapshot takeSnapshot(TNetwork& network)
{
    Snapshot shot;
    TDevice& devices = DeviceTable(network);
    TSubDevice& subDevices = SubDeviceTable(network);
    // Maps a sub-device record number to its place key, filled while the devices are walked and
    // used to translate references.
    std::map<int32_t, Snapshot::PointKey> keyOfPoint;
    for (int32_t d = 0; d < devices.RecordCount(); ++d) {
        const std::optional<DeviceRef> device = devices.at(d);
        if (!device)
            continue;
        const Snapshot::Place place{device->GetLoopRecord(), device->GetAddress()};
        const int32_t type = device->GetCatalogType();
        const bool hasSounder = device->GetHasBaseSounder();
        int32_t sounderAddress = -1;
        // The sounder's address is read only when the device has a base sounder and the sounder
        // record is live.
        if (const std::optional<DeviceRef> sounder = hasSounder ? devices.at(device->GetBaseSounderIndex()) : std::nullopt)
            sounderAddress = sounder->GetAddress();
        shot.devices[place] = {type, hasSounder, sounderAddress};
        // Each device is asked for every sub-address; those it does not have answer a negative
        // index and are skipped.
        for (int32_t s = 0; s < SubAddressCount; ++s) {
            const int32_t point = subDevices.IndexOf(d, s);
            if (point < 0)
                continue;
            std::vector<uint8_t> bytes = subDevices.at(point)->Bytes().bytes();
            // The first six bytes hold record links that compaction rewrites, so they are zeroed
            // before comparing.
            std::fill(bytes.begin(), bytes.begin() + 6, 0); // own index and device index
            const Snapshot::PointKey key{std::get<0>(place), std::get<1>(place), s};
            shot.points[key] = bytes;
            keyOfPoint[point] = key;
        }
    }
    // List values below 0 are empty slots and are skipped. A value that is no live point is kept
    // as {-1, -1, -1}, so it still shows in the count.
    const auto collect = [&](const std::string& entry, const RecordBuffer& bytes, std::initializer_list<CEListField> lists) {
        int index = 0;
        for (const CEListField& list : lists) {
            auto& keys = shot.references[entry + "/" + std::to_string(index++)];
            // Reads every slot of the list, not just the used count.
            for (const int64_t value : ListValues(bytes, list, list.Slots)) {
                if (value < 0)
                    continue;
                const auto it = keyOfPoint.find(static_cast<int32_t>(value));
                // Order within a list is kept, so reordering would show as a difference.
                keys.push_back(it == keyOfPoint.end() ? Snapshot::PointKey{-1, -1, -1} : it->second);
            }
        }
    };
    // The entry index is not part of the key, so entries of the same kind share one key per list.
    for (const int32_t n : network.Actions->LiveEntries())
        collect("action", StoredBytes(*network.Actions, n), {ActionFieldAt::InLoopPoints, ActionFieldAt::OutLoopPoints});
    for (const int32_t n : network.Disablements->LiveEntries())
        collect("disablement", StoredBytes(*network.Disablements, n),
                {DisableFieldAt::InLoopPoints, DisableFieldAt::DisLoopInputs, DisableFieldAt::DisLoopOutputs});
    for (const int32_t n : network.Tests->LiveEntries())
        collect("test", StoredBytes(*network.Tests, n), {TestFieldAt::InLoopPoints});
    for (const int32_t n : network.Groups->LiveEntries())
        collect("group", StoredBytes(*network.Groups, n), {GroupFieldAt::InLoopPoints});
    for (const int32_t n : network.Areas->LiveEntries())
        collect("area", StoredBytes(*network.Areas, n), {AreaFieldAt::InLoopPoints, AreaFieldAt::OutLoopPoints});
    // Mode change headers are read through their own accessor.
    for (const int32_t n : network.ModeChanges->LiveHeaders())
        collect("mode", ModeHeaderBytesOf(*network.ModeChanges, n), {ModeHeaderFieldAt::InLoopPoints});
    return shot;
}

// Fills a four-loop panel close to its 800-point limit, deletes devices to leave gaps and adds
// more after them. It then puts settings and references on many points, runs CompactDevices and
// compares everything by place.
TEST_F(MaintainTest, CompactionKeepsEveryDeviceSettingAndReferenceOfAFullPanel)
{
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(network, "Main", "H", 4, 1, &loops);
    std::map<std::pair<int32_t, int32_t>, int32_t> at; // (loop index, address) -> device
    // Adds one device with a zone and text derived from its address; a failure stops this helper
    // early, and the device is recorded in at.
    const auto add = [&](int32_t loopIndex, int32_t type, int32_t address) {
        const int32_t device = AddLoopDevice(network, panel, loops[static_cast<std::size_t>(loopIndex)], type, address,
                                             1 + address % 7, "Text " + std::to_string(address));
        ASSERT_GE(device, 0) << loopIndex << " " << address;
        at[{loopIndex, address}] = device;
    };
    // Adds a type-7 device 127 addresses above the host and links it as the host's base sounder.
    const auto addSounder = [&](int32_t loopIndex, int32_t hostAddress) {
        add(loopIndex, 7, hostAddress + 127);
        LinkBaseSounder(network, at[{loopIndex, hostAddress}], at[{loopIndex, hostAddress + 127}]);
    };
    // Loops 0 and 1 take 20 type-9 devices each.
    for (int32_t a = 1; a <= 20; ++a) {
        add(0, 9, a);
        add(1, 9, a);
    }
    // Loop 2 takes 60 type-11 devices, and the first 10 of them get sounders.
    for (int32_t a = 1; a <= 60; ++a)
        add(2, 11, a);
    for (int32_t a = 1; a <= 10; ++a)
        addSounder(2, a);
    for (int32_t a = 1; a <= 15; ++a)
        add(3, 4, a);
    // A point of a device about to be deleted, still named by two entries.
    const int64_t deadPoint = PointOf(network, at[{0, 5}], 3);
    // The point must exist before its device is deleted.
    ASSERT_GE(deadPoint, 0);
    // Gaps: devices deleted among the others.
    for (const auto& [loopIndex, address] : std::vector<std::pair<int32_t, int32_t>>{{0, 5}, {1, 7}, {2, 30}, {3, 2}})
        network.Nodes->DeleteDevice(panel, loops[static_cast<std::size_t>(loopIndex)], at[{loopIndex, address}]);
    // Added after the deletions, so these devices come after the gaps in the tables.
    add(0, 9, 21);
    add(0, 9, 22);
    for (int32_t a = 61; a <= 66; ++a)
        add(2, 11, a);
    // The sounder for 61 lands at 188, added after the gaps.
    addSounder(2, 61);
    ASSERT_TRUE(network.Nodes->at(panel));
    // Points in use before compaction, which must be the same after it.
    const int32_t points = network.Nodes->at(panel)->GetPointsInUse();
    // Being this near the limit means a double count during compaction would show.
    EXPECT_GE(points, 795) << "the panel is near its 800 points";

    // Settings on sub-addresses other than 0.
    for (int32_t a = 1; a <= 22; ++a) {
        // The device at address 5 on loop 0 is deleted and has no point to edit.
        if (!at.count({0, a}) || a == 5)
            continue;
        // Sub-address 5 gets a delay and a text that differ per device, so a point moved to the
        // wrong device would show.
        EditPoint(network, PointOf(network, at[{0, a}], 5), [&](RecordBuffer& b) {
            b.setInt16(SubDevFieldAt::InputDelay, static_cast<int16_t>(40 + a));
            b.setString(SubDevFieldAt::LocationText, SubDevFieldAt::LocationTextCapacity, "Input 5 of " + std::to_string(a));
        });
    }
    // A zone on the second sub-address of a type-4 device.
    EditPoint(network, PointOf(network, at[{3, 9}], 2), [](RecordBuffer& b) { b.setInt16(SubDevFieldAt::Zone, 44); });

    // Looks up the point number of a device's sub-address by its loop index and address.
    const auto point = [&](int32_t loopIndex, int32_t address, int32_t s) -> int64_t {
        return PointOf(network, at[{loopIndex, address}], s);
    };
    namespace A = ActionFieldAt;
    namespace D = DisableFieldAt;
    // References on sub-addresses other than 0 and across loops, plus one to the dead point.
    addEntry(*network.Actions, network.AddAction("Evacuate"),
             {{A::InLoopPoints, {point(0, 1, 5), point(1, 20, 16), point(2, 61, 0)}},
              {A::OutLoopPoints, {point(0, 21, 9), deadPoint}}});
    // Fills all three of a disablement's loop-point lists.
    addEntry(*network.Disablements, network.AddDisablement("Works"),
             {{D::InLoopPoints, {point(3, 4, 2)}},
              {D::DisLoopInputs, {point(1, 3, 1), point(3, 15, 1)}},
              {D::DisLoopOutputs, {point(0, 22, 16)}}});
    // References into the added devices beyond the gaps, such as address 66 on loop 2.
    addEntry(*network.Tests, network.AddTest("Weekly"), {{TestFieldAt::InLoopPoints, {point(2, 66, 0), point(1, 1, 8)}}});
    // A group also holds the dead point.
    addEntry(*network.Groups, network.AddGroup("Stairs"), {{GroupFieldAt::InLoopPoints, {point(0, 2, 7), deadPoint}}});
    // An area with an input and an output reference.
    addEntry(*network.Areas, network.AddArea("East"),
             {{AreaFieldAt::InLoopPoints, {point(3, 9, 2)}}, {AreaFieldAt::OutLoopPoints, {point(1, 19, 12)}}});
    // A mode change header whose loop-point list is filled below.
    const std::optional<int32_t> night = network.AddModeHeader("Night");
    ASSERT_TRUE(night);
    // The header's list is written directly in its stored bytes.
    EditModeHeaderBytes(*network.ModeChanges, *night, [&](RecordBuffer& header) {
        SetListValues(header, ModeHeaderFieldAt::InLoopPoints, {point(2, 10, 0), point(0, 4, 3)});
    });
    // Sensor ranges name their sensors by panel address, loop number and device address,
    // which the compaction keeps.
    ASSERT_TRUE(AddSensorRange(*network.ModeChanges, *night, {.Node = 1, .Loop = 2, .FirstAddress = 10, .LastAddress = 12}));
    // The range file is read before compaction so it can be compared byte for byte.
    const std::string ranges = ReadFileBytes(dir.file("SiModeDev.vdb"));

    // Record numbers are not kept in the snapshot, which is the point of the comparison.
    Snapshot before = takeSnapshot(network);
    const int32_t liveDevices = static_cast<int32_t>(before.devices.size());
    // Removes deleted device records and renumbers the remaining devices and points.
    network.CompactDevices();
    const Snapshot after = takeSnapshot(network);

    EXPECT_EQ(after.devices, before.devices) << "every device, type and base-sounder link is kept";
    EXPECT_EQ(after.points.size(), before.points.size());
    EXPECT_TRUE(after.points == before.points) << "every sub-address keeps its settings";
    // References to the deleted device's point are emptied; every other one names its point.
    for (auto& [list, keys] : before.references)
        std::erase(keys, Snapshot::PointKey{-1, -1, -1});
    // With the dead references removed from the before side, every list names the same places in
    // the same order.
    EXPECT_EQ(after.references, before.references);

    TDevice& devices = DeviceTable(network);
    // The table holds only the live devices.
    EXPECT_EQ(devices.RecordCount(), liveDevices) << "no deleted record is left";
    // A running total of the records owned by earlier devices.
    int64_t records = 0;
    for (int32_t d = 0; d < devices.RecordCount(); ++d) {
        const std::optional<DeviceRef> device = devices.at(d);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->GetOwnNumber(), d);
        // Each device's run starts right after the previous device's run, so the runs are
        // contiguous and in device order.
        EXPECT_EQ(device->GetFirstSubDevice(), records);
        records += TemplateRecordCount(device->GetCatalogType());
    }
    // The sub-device table holds exactly the records the devices own.
    EXPECT_EQ(SubDeviceTable(network).RecordCount(), records);
    ASSERT_TRUE(network.Nodes->at(panel));
    // The points in use are unchanged.
    EXPECT_EQ(network.Nodes->at(panel)->GetPointsInUse(), points) << "counted once";
    EXPECT_TRUE(host.lists.empty()) << "nothing was left out";
    // The range file is byte for byte unchanged.
    EXPECT_EQ(ReadFileBytes(dir.file("SiModeDev.vdb")), ranges);
    // The three devices named by the range are still at addresses 10 to 12 on the third loop.
    for (int32_t address = 10; address <= 12; ++address)
        EXPECT_TRUE(after.devices.count({loops[2], address})) << address;
    // The whole configuration passes validation without any repair.
    EXPECT_EQ(network.ValidateAndRepair(false), 0);
}

// A device with an unknown catalogue type and a device on a deleted loop cannot be kept.
// Compaction drops both and lists one line for each.
TEST_F(MaintainTest, CompactionReportsTheDevicesItCannotKeep)
{
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(network, "Main", "H", 2, 1, &loops);
    // The one device expected to be kept.
    const int32_t good = AddLoopDevice(network, panel, loops[0], 11, 1);
    const int32_t badType = AddLoopDevice(network, panel, loops[0], 11, 2);
    const int32_t onDeadLoop = AddLoopDevice(network, panel, loops[1], 11, 3);
    // Catalogue type 200 is written over the record to make the type unknown.
    EditDevice(network, badType, [](RecordBuffer& b) { b.setInt16(DeviceFieldAt::CatalogType, 200); });
    // The device at address 3 is left on a loop that no longer exists.
    network.Nodes->Loops->MarkDeleted(loops[1]);
    ASSERT_GE(good + onDeadLoop, 0);

    // Runs the compaction that must drop the two broken devices.
    network.CompactDevices();
    // Only the good device is left.
    EXPECT_EQ(DeviceTable(network).RecordCount(), 1);
    ASSERT_EQ(host.lists.size(), 1u);
    ASSERT_EQ(host.lists[0].lines.size(), 2u);
    // The lines name the unknown type and the orphan's address, in that order.
    EXPECT_NE(host.lists[0].lines[0].find("type 200"), std::string::npos) << host.lists[0].lines[0];
    EXPECT_NE(host.lists[0].lines[1].find("address 3"), std::string::npos) << host.lists[0].lines[1];
}

} // namespace
