/*
 * Checks the loop manager's table rules and its write path on a small real configuration. The
 * first test covers the point-class table for kinds 0 to 7, the Common fallback outside it, and
 * the delay list with its reverse lookup. The fixture creates a configuration file in a temporary
 * directory, adds one panel with its loops, and adds one device to the first loop. The write test
 * then edits one point record in place and checks that WriteLoopPoint changes only the record it
 * is given, and only when the point's class allows it.
 */
#include <gtest/gtest.h>

#include "editors/LoopManager.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "support/PointSettings.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

TEST(LoopManagerRulesTest, PointClassesAndDelayEntries)
{
    // The index is the point kind: kinds 2 to 5 are inputs, 0, 6 and 7 are outputs, and only kind
    // 1 is common.
    const PointClass expected[] = {PointClass::Output, PointClass::Common, PointClass::Input, PointClass::Input,
                                   PointClass::Input,  PointClass::Input,  PointClass::Output, PointClass::Output};
    for (int kind = 0; kind < 8; ++kind)
        EXPECT_EQ(PointClassOf(kind), expected[kind]) << kind;
    // Kinds outside 0 to 7, above or below, give Common rather than failing.
    EXPECT_EQ(PointClassOf(8), PointClass::Common);
    EXPECT_EQ(PointClassOf(-1), PointClass::Common);
    const auto& entries = LoopDelayEntries();
    // The checked entries fit 21 steps of 0.5 from "0" to "10.0": entry 3 is 1.5, entry 15 is 7.5
    // and entry 20 is 10.0.
    ASSERT_EQ(entries.size(), 21u);
    EXPECT_EQ(entries[0], "0");
    EXPECT_EQ(entries[3], "1.5");
    EXPECT_EQ(entries[20], "10.0");
    EXPECT_EQ(LoopDelayIndex(1.5f), 3);
    EXPECT_EQ(LoopDelayIndex(7.5f), 15);
    // A delay between two entries (1.2) or beyond the last one (10.5) has no index, and -1 is
    // returned.
    EXPECT_EQ(LoopDelayIndex(1.2f), -1);
    EXPECT_EQ(LoopDelayIndex(10.5f), -1);
}

class LoopManagerWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ResetEditionBlock runs in both SetUp and TearDown, so each test starts from the same
        // state whatever the previous test left.
        ResetEditionBlock();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        a = AddPanel(network, "Annexe", "A", 1, 2, &loops);
        const std::optional<int32_t> added = network.Nodes->AddDevice(a, loops[0], 50, 1, 1, "Output unit");
        ASSERT_TRUE(added);
        output = *added;
    }
    void TearDown() override
    {
        network.CloseAll();
        ResetEditionBlock();
    }
    // The point records of every device sit in one table, reached through the network's nodes,
    // loops and devices.
    TSubDevice& points() { return *network.Nodes->Loops->Devices->SubDevices; }
    // The device's point `sub` as stored.
    RecordBuffer point(int32_t device, int32_t sub)
    {
        // A missing point fails the test but still returns a buffer of point-record size, so
        // callers can go on comparing without a crash.
        const std::optional<SubDeviceRef> found = points().point(device, sub);
        EXPECT_TRUE(found) << sub;
        return found ? RecordBuffer(found->Bytes()) : RecordBuffer(corvex::testing::PointRecordSize);
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    std::vector<int32_t> loops;
    int32_t a = -1;
    int32_t output = -1;
};

TEST_F(LoopManagerWriteTest, RowsAndWritesByPointClass)
{
    // The loop holds only the one device, so there is one row, and it starts with a single listed
    // point numbered 1.
    const auto rows = LoopManagerRows(network, loops[0]);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].TypeText, "Output Unit XP95");
    ASSERT_EQ(rows[0].Points.size(), 1u);
    EXPECT_EQ(rows[0].Points[0].Point, 1);

    // Make the second point an output with off-list delays.
    TSubDevice& points = this->points();
    // This is the record index of the device's point 1 (points count from 0), and it is the index
    // WriteLoopPoint is given.
    const int32_t secondRecord = points.IndexOf(output, 1);
    ASSERT_TRUE(points.UpdateSubDevice(secondRecord, [](RecordBuffer& b) {
        // Kind 6 is Output in the class table, so the point can be written. Its second-stage delay
        // of 1.2 is off the delay list.
        SubDeviceSetters::SetKind(b, 6);
        b.setSingle(corvex::testing::SubDevFieldAt::FirstStageDelay, 7.5f);
        b.setSingle(corvex::testing::SubDevFieldAt::SecondStageDelay, 1.2f);
    }));

    LoopAttributes set;
    set.AlertOutput = true;
    set.Silencable = true;
    // LoopDelayIndex(7.5f) is 15, the entry that WriteLoopPoint turns back into 7.5.
    set.StageOne = LoopDelayIndex(7.5f);
    set.StageTwo = -1; // shown as no entry: kept
    // The point is written by its number, and no other record changes.
    const RecordBuffer firstBefore = point(output, 0);
    // WriteLoopPoint takes the record index. Point 0's bytes are compared before and after to show
    // that no other record is touched.
    EXPECT_TRUE(WriteLoopPoint(points, secondRecord, 50, set));
    EXPECT_EQ(point(output, 0), firstBefore);
    const LoopAttributes back = ReadLoopPoint(*points.at(secondRecord));
    EXPECT_FALSE(back.AlertOutput); // this type has no alert output
    EXPECT_TRUE(back.Silencable);
    // Stage one's index 15 is stored as 7.5. Stage two's -1 leaves the stored 1.2 as it was,
    // although 1.2 has no entry.
    EXPECT_EQ(points.at(secondRecord)->Bytes().getSingle(corvex::testing::SubDevFieldAt::FirstStageDelay), 7.5f);
    EXPECT_EQ(points.at(secondRecord)->Bytes().getSingle(corvex::testing::SubDevFieldAt::SecondStageDelay), 1.2f);

    // A common point is never written, nor a record that is not there.
    ASSERT_TRUE(points.UpdateSubDevice(points.IndexOf(output, 0), [](RecordBuffer& b) { SubDeviceSetters::SetKind(b, 1); }));
    const RecordBuffer before = point(output, 0);
    EXPECT_FALSE(WriteLoopPoint(points, points.IndexOf(output, 0), 50, set));
    EXPECT_TRUE(point(output, 0) == before);
    // RecordCount() is one past the last record, so this index is out of range.
    EXPECT_FALSE(WriteLoopPoint(points, points.RecordCount(), 50, set));
}

} // namespace
