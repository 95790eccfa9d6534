/*
 * Drives the loop and device editing operations against a prepared multi-panel site and checks
 * what they leave behind. Each test reads and edits the tables through the DeleteSite fixture,
 * whose snapshot() is compared before and after every refused call to prove that nothing at all
 * was written. The site gives each lettered panel a host device with a linked base sounder, a
 * plain unit and two loops. The first loop holds the devices and the second starts empty. Copies,
 * address changes, loop copies and moves, loop clearing, type changes and loop-count changes are
 * each run for success and for refusal.
 */
#include <gtest/gtest.h>

#include "model/DeviceView.h"
#include "model/Edition.h"
#include "model/LoopNumber.h"
#include "model/LoopOperations.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/NodeView.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "model/SubDeviceTemplates.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VGroup.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/CESettings.h"
#include "support/DeleteSite.h"
#include "support/PointSettings.h"
#include "support/RepairSite.h"
#include "support/SiteBuilder.h"

#include <cstdint>
#include <set>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Fixture that builds a fresh DeleteSite for every test; its helpers reach the network's node,
// loop, device and sub-device tables through the site's network.
class LoopOperationsTest : public ::testing::Test {
protected:
    TNetwork& network() { return site.network; }
    // Follows the chain network, nodes, loops, devices; every helper below goes through it, so it
    // always names the live device table of this site.
    TDevice& devices() { return *network().Nodes->Loops->Devices; }
    TSubDevice& subs() { return *devices().SubDevices; }

    // A device's sub-device records with the fields that name the record itself cleared.
    std::vector<RecordBuffer> settingsOf(int32_t device)
    {
        // Copies the device's run of sub-device records with PointSettingsOnly, so two devices
        // compare equal when their settings match even though their record numbers differ.
        std::vector<RecordBuffer> records;
        const std::optional<DeviceRef> d = devices().RecordAt(device);
        // A device that cannot be read gives first = -1, and the owned count is asked for that
        // start, so the helper does not index from a missing record.
        const int32_t first = d ? d->GetFirstSubDevice() : -1;
        const int32_t owned = subs().OwnedRecordCount(first, device);
        for (int32_t k = 0; k < owned; ++k) {
            // Records are taken as first, first + 1, …, first + owned - 1; the run of a device is
            // contiguous in the sub-device table.
            records.push_back(PointSettingsOnly(RecordBuffer(subs().at(first + k)->Bytes())));
        }
        return records;
    }
    int32_t deviceAt(int32_t loop, int32_t address)
    {
        // Returns -1 when no device sits at that loop and address, so callers can assert with
        // ASSERT_GE(…, 0).
        return devices().DeviceAt(loop, address).value_or(-1);
    }
    void setPointsInUse(int32_t panel, int16_t points)
    {
        // Writes the panel's points-in-use field straight into its record, letting a test bring
        // the panel up to its point limit without adding devices.
        EditPanel(network(), panel, [&](RecordBuffer& b) { NodeSetters::SetPointsInUse(b, points); });
    }

    // The site under test. It holds the network, the rules, the host that records messages and
    // lists, and the lettered panels.
    DeleteSite site;
};

// Runs once for each panel letter, because the base sounder sits at an address offset that depends
// on the letter.
TEST_F(LoopOperationsTest, CopyDeviceCopiesEveryRecordItOwnsAndItsBaseSounderByTheLettersOffset)
{
    for (const char letter : {'H', 'A', 'U'}) {
        SCOPED_TRACE(letter);
        const DeletePanel& p = site.panel(letter);
        const int32_t loop = p.Loops.at(0);
        // The sounder of a copied host is expected at the target address plus this offset, e.g. 30
        // + offset for the host copied to 30.
        const int32_t offset = BaseSounderOffset(letter);

        // Copying the unit to address 20 must reproduce all 17 of its sub-device records with
        // identical settings.
        const int32_t unitCopy = CopyDevice(network(), *site.rules, site.host, p.Unit, 20);
        ASSERT_GE(unitCopy, 0);
        EXPECT_EQ(settingsOf(unitCopy), settingsOf(p.Unit));
        EXPECT_EQ(settingsOf(unitCopy).size(), 17u);

        const int32_t hostCopy = CopyDevice(network(), *site.rules, site.host, p.Host, 30);
        ASSERT_GE(hostCopy, 0);
        EXPECT_EQ(settingsOf(hostCopy), settingsOf(p.Host));
        // The host copy owns as many records as the template of catalogue type 11 lists.
        EXPECT_EQ(settingsOf(hostCopy).size(), static_cast<std::size_t>(TemplateRecordCount(11)));
        // Copying a host also adds a new sounder; it is found by address, not by a fixed record
        // number.
        const int32_t sounderCopy = deviceAt(loop, 30 + offset);
        ASSERT_GE(sounderCopy, 0);
        ASSERT_TRUE(devices().at(hostCopy));
        EXPECT_TRUE(devices().at(hostCopy)->GetHasBaseSounder());
        // The copy links to the new sounder, not to the source's sounder.
        EXPECT_EQ(devices().at(hostCopy)->GetBaseSounderIndex(), sounderCopy);
        EXPECT_EQ(settingsOf(sounderCopy), settingsOf(p.Sounder));
        // A type that owns one record gets one, never its neighbours' records.
        ASSERT_EQ(TemplateRecordCount(131), 1);
        ASSERT_TRUE(network().Nodes->AddDevice(p.Panel, loop, 131, 40, 3, "One record"));
        // AddDevice appends, so the newest device is the last record.
        const int32_t single = devices().RecordCount() - 1;
        // Copying the one-record device checks that the run length stops at one and does not take
        // in the records of the device that follows.
        const int32_t singleCopy = CopyDevice(network(), *site.rules, site.host, single, 41);
        ASSERT_GE(singleCopy, 0);
        EXPECT_EQ(settingsOf(singleCopy).size(), 1u);
        EXPECT_EQ(settingsOf(singleCopy), settingsOf(single));
        // The source devices keep their own records.
        ASSERT_TRUE(devices().at(p.Host));
        // Copying must not re-link or move the source host's own sounder.
        EXPECT_EQ(devices().at(p.Host)->GetBaseSounderIndex(), p.Sounder);
    }
    // A base sounder is never copied on its own.
    const auto before = site.snapshot();
    // Copying a sounder on its own is refused with a message and no table changes, even at a free
    // address.
    EXPECT_EQ(CopyDevice(network(), *site.rules, site.host, site.panel('H').Sounder, 40), -1);
    EXPECT_EQ(site.host.messages.back().text, "Can not add Base Sounder.");
    EXPECT_EQ(site.snapshot(), before);
}

// Checks that every refusal happens before any write: the snapshot after each refused call equals
// the one taken before it.
TEST_F(LoopOperationsTest, RefusedCopiesAndAddressChangesLeaveEveryTableAsItWas)
{
    const DeletePanel& h = site.panel('H');
    const int32_t loop = h.Loops.at(0);
    // A device where the host's copy at 20 would put its sounder.
    ASSERT_TRUE(network().Nodes->AddDevice(h.Panel, loop, 11, 20 + 127, 1, ""));
    // For the host the pickable list leaves out 20, because its sounder would land on 147 (20 +
    // 127), which is now taken. It keeps 21, whose sounder address 148 is free.
    const std::vector<int32_t> pickable = PickableAddresses(network(), loop, h.Host);
    EXPECT_EQ(std::count(pickable.begin(), pickable.end(), 20), 0);
    EXPECT_EQ(std::count(pickable.begin(), pickable.end(), 21), 1);
    // Without a sounder the address is fine.
    const std::vector<int32_t> plain = PickableAddresses(network(), loop, h.Unit);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), 20), 1);

    auto before = site.snapshot();
    EXPECT_EQ(CopyDevice(network(), *site.rules, site.host, h.Host, 20), -1);
    EXPECT_EQ(site.snapshot(), before);
    // Moving the host to 20 fails for the same sounder clash as the copy.
    EXPECT_FALSE(ChangeDeviceAddress(network(), site.host, h.Host, 20));
    EXPECT_EQ(site.snapshot(), before);
    // Address 5 is where the host sits.
    EXPECT_FALSE(ChangeDeviceAddress(network(), site.host, h.Unit, 5)); // taken
    EXPECT_EQ(site.snapshot(), before);

    // The point limit is the limit: a one-point device fits with 799 points in use, not with 800.
    setPointsInUse(h.Panel, 800);
    before = site.snapshot();
    EXPECT_EQ(CopyDevice(network(), *site.rules, site.host, h.Unit - 0, 40), -1);
    EXPECT_EQ(site.snapshot(), before);
    // The one-point device added at 147 above.
    const int32_t single = deviceAt(loop, 20 + 127);
    setPointsInUse(h.Panel, 799);
    // At 799 in use one point is free, so the copy fits and the panel ends at exactly 800.
    EXPECT_GE(CopyDevice(network(), *site.rules, site.host, single, 41), 0);
    ASSERT_TRUE(network().Nodes->at(h.Panel));
    EXPECT_EQ(network().Nodes->at(h.Panel)->GetPointsInUse(), 800);
}

TEST_F(LoopOperationsTest, ChangeAddressMovesTheBaseSounderByTheLettersOffset)
{
    for (const char letter : {'H', 'A', 'U'}) {
        SCOPED_TRACE(letter);
        const DeletePanel& p = site.panel(letter);
        // Moving the host to 7 must carry its sounder to 7 plus the letter's offset, so the pair
        // keeps its spacing.
        ASSERT_TRUE(ChangeDeviceAddress(network(), site.host, p.Host, 7));
        ASSERT_TRUE(devices().at(p.Host));
        EXPECT_EQ(devices().at(p.Host)->GetAddress(), 7);
        ASSERT_TRUE(devices().at(p.Sounder));
        EXPECT_EQ(devices().at(p.Sounder)->GetAddress(), 7 + BaseSounderOffset(letter));
    }
    // A device that a sensor range names stays where it is.
    const int32_t header = site.addModeChange("Night", {}, 1);
    site.addSensorRange(header, 1, 0, 10, 0);
    const auto before = site.snapshot();
    // CanChangeAddress answers the question without writing; ChangeDeviceAddress must give the
    // same answer and leave the snapshot as it was.
    EXPECT_FALSE(CanChangeAddress(network(), site.host, site.panel('H').Unit));
    EXPECT_FALSE(ChangeDeviceAddress(network(), site.host, site.panel('H').Unit, 50));
    EXPECT_EQ(site.snapshot(), before);
    // The sounder is refused too.
    EXPECT_FALSE(CanChangeAddress(network(), site.host, site.panel('H').Sounder));
}

// Copies each panel's first loop into its empty second loop and checks the sounder links. It then
// checks that a copy that does not fit, or that targets another panel's loop, writes nothing.
TEST_F(LoopOperationsTest, CopyLoopDevicesLinksSoundersOrChangesNothing)
{
    for (const char letter : {'H', 'A', 'U'}) {
        SCOPED_TRACE(letter);
        const DeletePanel& p = site.panel(letter);
        const int32_t source = p.Loops.at(0);
        const int32_t target = p.Loops.at(1);
        // The only empty loop of the same panel is offered as the target.
        const std::vector<LoopTarget> targets = EmptyLoopTargets(network(), source);
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_EQ(targets[0].Loop, target);
        ASSERT_TRUE(CopyLoopDevices(network(), *site.rules, site.host, source, target));
        // The copies keep their source addresses: the host at 5, its sounder at 5 + offset and the
        // unit at 10.
        const int32_t host = deviceAt(target, 5);
        const int32_t sounder = deviceAt(target, 5 + BaseSounderOffset(letter));
        const int32_t unit = deviceAt(target, 10);
        ASSERT_GE(host, 0);
        ASSERT_GE(sounder, 0);
        ASSERT_GE(unit, 0);
        ASSERT_TRUE(devices().at(host));
        EXPECT_TRUE(devices().at(host)->GetHasBaseSounder());
        // The copied host points at the copied sounder, not at the source loop's sounder.
        EXPECT_EQ(devices().at(host)->GetBaseSounderIndex(), sounder);
        EXPECT_EQ(settingsOf(unit), settingsOf(p.Unit));
        EXPECT_EQ(settingsOf(sounder), settingsOf(p.Sounder));
        // Three devices on the target: host, sounder and unit.
        EXPECT_EQ(network().Nodes->Loops->at(target)->GetDeviceCount(), 3);
        // The loop is no longer empty: it is not offered again.
        EXPECT_TRUE(EmptyLoopTargets(network(), source).empty());
    }

    // Room is checked first: nothing is copied when all of it does not fit.
    TNetNode& nodes = *network().Nodes;
    std::vector<int32_t> loops;
    // A new panel whose loop record numbers come back in loops.
    const int32_t panel = AddPanel(network(), "Full", "H", 2, 9, &loops);
    nodes.AddDevice(panel, loops[0], 9, 1, 1, "");
    nodes.AddDevice(panel, loops[0], 11, 2, 1, "");
    // Leaves 17 points free, while the source loop needs 17 for type 9 plus 1 for type 11 = 18.
    // The whole copy is refused rather than copying the first device alone.
    setPointsInUse(panel, 800 - 17);
    const auto before = site.snapshot();
    EXPECT_FALSE(CopyLoopDevices(network(), *site.rules, site.host, loops[0], loops[1]));
    EXPECT_EQ(site.host.messages.back().text, "Can not add Device.");
    EXPECT_EQ(site.snapshot(), before);
    // A loop that is not an empty loop of the same panel is no target.
    EXPECT_FALSE(CopyLoopDevices(network(), *site.rules, site.host, loops[0], site.panel('H').Loops.at(1)));
    EXPECT_EQ(site.snapshot(), before);
}

// A sensor range naming a device on the loop blocks the whole move. Once it is gone all three
// devices move and both loop device counts follow.
TEST_F(LoopOperationsTest, MoveLoopDevicesMovesThemAllOrNone)
{
    const DeletePanel& h = site.panel('H');
    const int32_t header = site.addModeChange("Night", {}, 1);
    // The range is added under a mode change header, which is deleted later to lift the block.
    site.addSensorRange(header, 1, 0, 10, 10);
    const auto before = site.snapshot();
    // The refusal comes with the "in use" message and leaves the snapshot unchanged.
    EXPECT_FALSE(MoveLoopDevices(network(), *site.rules, site.host, h.Loops[0], h.Loops[1]));
    EXPECT_EQ(site.host.messages.back().text, "The device you are trying to change is used");
    EXPECT_EQ(site.snapshot(), before);

    network().ModeChanges->DeleteHeader(header);
    // With the header deleted nothing references the loop, so the move goes ahead.
    ASSERT_TRUE(MoveLoopDevices(network(), *site.rules, site.host, h.Loops[0], h.Loops[1]));
    for (const int32_t device : {h.Host, h.Sounder, h.Unit}) {
        ASSERT_TRUE(devices().at(device));
        EXPECT_EQ(devices().at(device)->GetLoopRecord(), h.Loops[1]);
    }
    TLoop& loops = *network().Nodes->Loops;
    // The source loop's count drops to 0 and the target's rises to 3, so the counts match the
    // devices' loop records.
    EXPECT_EQ(loops.at(h.Loops[0])->GetDeviceCount(), 0);
    EXPECT_EQ(loops.at(h.Loops[1])->GetDeviceCount(), 3);
}

// Clearing a loop must first find everything that references its points. Groups and areas are
// reported in one list and block the clear, and so does an action that would be left without
// inputs. Only when nothing blocks are references dropped and devices deleted.
TEST_F(LoopOperationsTest, ClearLoopIsBlockedByGroupsAreasRangesAndLastEntries)
{
    const DeletePanel& h = site.panel('H');
    const int32_t loop = h.Loops.at(0);
    // Point numbers for sub-address 3 of the unit, sub-address 0 of the host, and a point on panel
    // A that clearing H's loop must not touch.
    const int32_t unit3 = site.point(h.Unit, 3);
    const int32_t host0 = site.point(h.Host, 0);
    const int32_t elsewhere = site.point(site.panel('A').Host, 0);

    // A group blocks, and so does the area; both are listed and nothing changes.
    const int32_t group = site.addGroup("Stairs", {{GroupFieldAt::InLoopPoints, {unit3}}});
    site.addArea("Wing", {{AreaFieldAt::OutLoopPoints, {host0}}});
    auto before = site.snapshot();
    EXPECT_FALSE(ClearLoop(network(), *site.rules, site.host, loop));
    // All blocking references go into one list, one line per reference, showing the device address
    // and sub-address, the kind and the entry name.
    ASSERT_EQ(site.host.lists.size(), 1u);
    EXPECT_EQ(site.host.lists[0].lines,
              (std::vector<std::string>{"Address 10.03 - Group - Stairs", "Address 5.00 - Area - Wing"}));
    EXPECT_EQ(site.snapshot(), before);
    network().DeleteGroup(group);
    network().DeleteArea(0);

    // An action whose last input is on the loop blocks after the check; nothing changes.
    const int32_t last = site.addAction("Last", {{ActionFieldAt::InLoopPoints, {host0}}, {ActionFieldAt::OutLoopPoints, {elsewhere}}}, 1, 1);
    const int32_t keeps = site.addAction(
        "Keeps", {{ActionFieldAt::InLoopPoints, {unit3, elsewhere}}, {ActionFieldAt::OutLoopPoints, {elsewhere}}}, 2, 1);
    before = site.snapshot();
    // Refused with a warning after the group and area check has passed, still with no writes.
    EXPECT_FALSE(ClearLoop(network(), *site.rules, site.host, loop));
    EXPECT_EQ(site.host.messages.back().kind, MessageKind::Warning);
    EXPECT_EQ(site.snapshot(), before);

    // Without it every reference goes, then every device.
    network().DeleteAction(last);
    // With "Last" deleted the clear succeeds and removes all three devices.
    ASSERT_TRUE(ClearLoop(network(), *site.rules, site.host, loop));
    for (const int32_t device : {h.Host, h.Sounder, h.Unit})
        EXPECT_FALSE(devices().at(device));
    const std::optional<ActionSettings> kept = ActionFieldsOf(*network().Actions, keeps);
    ASSERT_TRUE(kept);
    // The slot that named unit3 is emptied to -1 and is not closed up, so the panel A point stays
    // in slot 1.
    EXPECT_EQ(kept->InLoopPoints[0], -1);
    EXPECT_EQ(kept->InLoopPoints[1], elsewhere);
    // The input count is recomputed from what is left: one live input.
    EXPECT_EQ(kept->InputCount, 1);
    ASSERT_TRUE(network().Nodes->at(h.Panel));
    // All of the panel's points were on this loop, so none remain in use.
    EXPECT_EQ(network().Nodes->at(h.Panel)->GetPointsInUse(), 0);
}

// Changing a device's type is checked against the panel's free points. When it is refused,
// modified stays false and nothing is written. When it succeeds, the type, zone and location text
// are applied and the points in use follow.
TEST_F(LoopOperationsTest, ChangeDeviceTypeKeepsThePointLimit)
{
    const DeletePanel& h = site.panel('H');
    ASSERT_TRUE(network().Nodes->AddDevice(h.Panel, h.Loops[0], 11, 30, 1, "Plain"));
    const int32_t plain = devices().RecordCount() - 1;
    // Starts true so the test can see the refused call reset it to false.
    bool modified = true;
    // Leaves 800 - 790 = 10 points unused on the panel.
    setPointsInUse(h.Panel, 790);
    const auto before = site.snapshot();
    // 11 (one point) to 9 (17 points) needs 16 more than the panel's 10 free points.
    EXPECT_FALSE(ApplyDeviceTypeChange(network(), *site.rules, site.host, plain, 9, 1, "x", modified));
    EXPECT_FALSE(modified);
    // The message reports 17 needed and 11 free, which is 800 - 790 + 1.
    EXPECT_EQ(site.host.messages.back().text,
              "Can not add Device.\rThe device you have selected requires 17 Sub Addresses.\rThis Panel has 11 Sub "
              "Addresses free.");
    EXPECT_EQ(site.snapshot(), before);
    // With 100 unused the change fits.
    setPointsInUse(h.Panel, 700);
    // The new zone 4 and text "Moved" are applied to the device's first point, as read back below.
    ASSERT_TRUE(ApplyDeviceTypeChange(network(), *site.rules, site.host, plain, 9, 4, "Moved", modified));
    EXPECT_TRUE(modified);
    ASSERT_TRUE(devices().at(plain));
    EXPECT_EQ(devices().at(plain)->GetCatalogType(), 9);
    const std::optional<SubDeviceRef> moved = subs().point(plain, 0);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->GetZone(), 4);
    EXPECT_EQ(moved->GetLocationText(), "Moved");
    ASSERT_TRUE(network().Nodes->at(h.Panel));
    // 700 + 17 - 1 = 716: the type-9 points are added and the single point of type 11 is released.
    EXPECT_EQ(network().Nodes->at(h.Panel)->GetPointsInUse(), 716);

    // The sensor host with a base sounder is refused before the dialog.
    EXPECT_EQ(CheckChangeDeviceType(network(), site.host, h.Host), ChangeTypeStart::Refused);
    EXPECT_EQ(CheckChangeDeviceType(network(), site.host, h.Sounder), ChangeTypeStart::Refused);
    EXPECT_EQ(CheckChangeDeviceType(network(), site.host, h.Unit), ChangeTypeStart::Proceed);
}

// The loops follow the loop count of the panel named, wherever the table's cursor stands (the
// site's last panel, U, is the one added last): new loops are numbered after the last, the
// last ones go with their devices, and a panel that is not there gets nothing.
TEST_F(LoopOperationsTest, LoopCountChangesTheLoopsOfThePanelNamed)
{
    // References to the node and loop tables, reused for the three stages below.
    TNetNode& nodes = *network().Nodes;
    TLoop& loops = *nodes.Loops;
    const DeletePanel& h = site.panel('H');
    const DeletePanel& a = site.panel('A');
    // Reads the panel's points in use, or -1 when the panel cannot be read.
    const auto panelPoints = [&nodes](int32_t panel) {
        const std::optional<NodeRecord> record = nodes.at(panel);
        return record ? record->GetPointsInUse() : -1;
    };
    const std::vector<int32_t> otherLoops = loops.OfNode(a.Panel);
    const int points = panelPoints(h.Panel);

    // The count field is written first; SetLoopCount then takes the panel's previous count of 2
    // and brings the loops in line with the field.
    EditPanel(network(), h.Panel, [](RecordBuffer& b) { NodeSetters::SetLoopCountField(b, 4); });
    ASSERT_TRUE(nodes.SetLoopCount(h.Panel, 2, "H"));
    // Two loops are added to the two the panel had, making four.
    ASSERT_EQ(loops.OfNode(h.Panel).size(), 4u);
    ASSERT_TRUE(loops.LoopRecordOf(h.Panel, 3));
    // The new last loop is named after its position: index 3 is "Loop 4".
    EXPECT_EQ(loops.LoopRecordOf(h.Panel, 3)->GetName(), "Loop 4");
    EXPECT_EQ(loops.OfNode(a.Panel), otherLoops);

    // Record number of the fourth loop, or -1 when it is missing.
    const int32_t loop4 = loops.LoopOf(h.Panel, 3).value_or(-1);
    const std::optional<int32_t> added = nodes.AddDevice(h.Panel, loop4, 11, 5, 1, "");
    ASSERT_TRUE(added);
    EXPECT_GT(panelPoints(h.Panel), points);
    // Dropping to one loop removes loops 2 to 4, with their devices and their points.
    EditPanel(network(), h.Panel, [](RecordBuffer& b) { NodeSetters::SetLoopCountField(b, 1); });
    ASSERT_TRUE(nodes.SetLoopCount(h.Panel, 4, "H"));
    EXPECT_EQ(loops.OfNode(h.Panel), (std::vector<int32_t>{h.Loops.at(0)}));
    // The device added on loop 4 is deleted with its loop, while the host on loop 1 stays.
    EXPECT_FALSE(devices().at(*added)) << "the device went with its loop";
    EXPECT_TRUE(devices().at(h.Host));
    // The panel's points return to the value they had before the device on loop 4 was added.
    EXPECT_EQ(panelPoints(h.Panel), points);
    EXPECT_EQ(loops.OfNode(a.Panel), otherLoops);

    // Once panel A is marked deleted it takes no loop changes.
    ASSERT_TRUE(nodes.MarkDeleted(a.Panel));
    const int64_t loopRecords = loops.RecordCount();
    EXPECT_FALSE(nodes.SetLoopCount(a.Panel, 0, "A"));
    // A record number one past the end of the node table names no panel, so the call fails.
    EXPECT_FALSE(nodes.SetLoopCount(static_cast<int32_t>(nodes.RecordCount()), 0, "H"));
    EXPECT_EQ(loops.RecordCount(), loopRecords);
    EXPECT_EQ(loops.OfNode(a.Panel), otherLoops);
}

// The loop number shown: its number on the panel + the panel's first-loop number + 1, the
// same from the two numbers and from the records, and the offer of an empty loop to move to
// uses it too. Wide enough that a damaged file's loop number does not overflow it.
TEST_F(LoopOperationsTest, DisplayLoopNumberAddsThePanelsFirstLoopNumberAndOne)
{
    // One expected case: number on the panel, the panel's first-loop number and the number shown.
    struct Row {
        int64_t OnPanel;
        int64_t FirstLoop;
        int64_t Shown;
    };
    // The last row sums INT32_MAX and INT16_MAX, which only fits because DisplayLoopNumber returns
    // a 64-bit value.
    for (const Row& row : {Row{0, 0, 1}, Row{1, 0, 2}, Row{0, 8, 9}, Row{1, 8, 10}, Row{31, 200, 232},
                           Row{INT32_MAX, INT16_MAX, int64_t{INT32_MAX} + INT16_MAX + 1}})
        EXPECT_EQ(DisplayLoopNumber(row.OnPanel, row.FirstLoop), row.Shown) << row.OnPanel << " + " << row.FirstLoop;

    const DeletePanel& h = site.panel('H');
    const DeletePanel& a = site.panel('A');
    // H's first-loop number becomes 8, so its loops show as 0 + 8 + 1 = 9 and 1 + 8 + 1 = 10.
    EditPanel(network(), h.Panel, [](RecordBuffer& b) { NodeSetters::SetFirstLoopNumber(b, 8); });
    EXPECT_EQ(DisplayLoopNumber(network(), h.Loops.at(0)), 9);
    EXPECT_EQ(DisplayLoopNumber(network(), h.Loops.at(1)), 10);
    // Panel A's first-loop number is unchanged, so its second loop still shows 1 + 0 + 1 = 2.
    EXPECT_EQ(DisplayLoopNumber(network(), a.Loops.at(1)), 2) << "another panel keeps its own numbering";
    // A loop record number equal to the record count is past the end and shows 0.
    EXPECT_EQ(DisplayLoopNumber(network(), static_cast<int32_t>(network().Nodes->Loops->RecordCount())), 0)
        << "a loop that cannot be read";

    const std::vector<LoopTarget> targets = EmptyLoopTargets(network(), h.Loops.at(0));
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].Loop, h.Loops.at(1));
    // The empty-loop offer carries the shown number 10, not the index 1 on the panel.
    EXPECT_EQ(targets[0].Number, 10);
}

} // namespace
