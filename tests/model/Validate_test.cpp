/*
 * Exercises TNetwork::ValidateAndRepair and the open path that runs it, using projects that are
 * built record by record and then damaged. Each test starts from an empty configuration in a
 * temporary folder. It adds panels, loops, devices, points and cause-and-effect entries through
 * the support helpers, overwrites fields with out-of-range values, and then asserts three things:
 * the code the check returns, the values it writes back, and the lines it hands the silent host.
 * The quick check (argument true) and the full check (false) are compared where they differ.
 * Several tests save, close and reopen, so the check runs as an open runs it and a second full
 * check can be shown to leave every file byte unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "model/ProjectSettings.h"
#include "model/DeviceView.h"
#include "model/Edition.h"
#include "model/LoopView.h"
#include "model/IOModView.h"
#include "model/LIOView.h"
#include "model/MessageKind.h"
#include "model/NodeIdentityView.h"
#include "model/OpenCodes.h"
#include "model/IOPointNumbers.h"
#include "model/ModelHost.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VGroup.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "support/PointSettings.h"
#include "support/ExportSite.h"
#include "support/NavigatorSite.h"
#include "support/OldSiteBuilder.h"
#include "support/PointEditSite.h"
#include "support/RepairSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/LocalPoints.h"
#include "support/CESettings.h"

#include <functional>
#include <map>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Fixture holding one temporary folder, one host that records what the check reports, and one
// network bound to that host. SetUp leaves an empty multi-panel configuration open, so each test
// can add records at once. Tests needing another start call network.CloseAll() and create()
// themselves.
class ValidateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The edition block is reset both here and in TearDown, so nothing it holds carries from
        // one test into the next, whatever test ran before.
        ResetEditionBlock();
        // The host is set before the configuration is created. Every change list and message the
        // tests later read from host.lists and host.messages arrives through it.
        network.SetHost(&host);
        // A failed create ends SetUp with a fatal failure, and gtest then skips the test body.
        ASSERT_TRUE(create());
    }
    void TearDown() override
    {
        // Closing here lets the network release its files while the temporary folder still exists.
        network.CloseAll();
        ResetEditionBlock();
    }
    // A project of a single panel when asked: its file's type makes it one.
    bool create(bool singlePanel = false)
    {
        // The project file always lands in the fixture's folder as Site.vqr. Only the second
        // path's extension changes: .prm for a single-panel configuration, .qsn for a multi-panel
        // one.
        return network.CreateConfiguration(dir.file("Site.vqr"), singlePanel ? "/p/Site.prm" : "/p/Site.qsn", "",
                                           false);
    }
    // Reopens the same Site.vqr and returns the open's code; 0 means it opened. quick picks the
    // short check, which the device-chain test shows returns 0 on damage that the full check
    // (quick false) reports.
    int32_t reopen(bool quick) { return network.OpenConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", quick); }

    RecordBuffer panel(int32_t record)
    {
        // Copies the identity record's bytes so the caller can read fields from them. On a missing
        // record the EXPECT reports the miss, and a buffer of NodeFieldAt::RecordSize bytes is
        // returned so the caller's field reads stay in bounds.
        const std::optional<NodeIdentityRecord> found = network.Nodes->IdentityAt(record);
        EXPECT_TRUE(found) << record;
        return found ? RecordBuffer(found->Bytes()) : RecordBuffer(NodeFieldAt::RecordSize);
    }
    RecordBuffer pointBytes(int32_t point)
    {
        // Same pattern for a sub-device record: the point's bytes, or a buffer of PointRecordSize
        // bytes after a reported miss.
        const std::optional<SubDeviceRef> found = SubDeviceTable(network).at(point);
        EXPECT_TRUE(found) << point;
        return found ? RecordBuffer(found->Bytes()) : RecordBuffer(PointRecordSize);
    }
    // A device counts as live while the device table still returns a record for its index. Deleted
    // devices return none.
    bool deviceLive(int32_t device) { return DeviceTable(network).at(device).has_value(); }
    std::vector<int32_t> liveLoopNumbers(int32_t node)
    {
        std::vector<int32_t> numbers;
        // Collects loop numbers, not record indexes, in the order OfNode yields them. Tests can
        // then compare against lists such as {0, 1, 2, 3} whichever records hold the loops.
        TLoop& loops = *network.Nodes->Loops;
        for (const int32_t loop : loops.OfNode(node))
            numbers.push_back(loops.at(loop)->GetLoopNumber());
        return numbers;
    }

    // Members are destroyed in reverse order: the network first, then the host it points at, then
    // the folder. The host and folder therefore outlive every use the network makes of them.
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
};

// ---- Panels ---------------------------------------------------------------------------------

TEST_F(ValidateTest, DuplicateAndInvalidAddressesTakeFreeOnes)
{
    // Each case lists the panels' addresses in record order, before and after the check. Taken
    // together, the cases show that duplicates are settled first, in record order, each later copy
    // taking the lowest address not yet seen. So {3, 3, 1} keeps 3, gives the second 3 address 1,
    // and that pushes the old 1 to 2. Rejected addresses (0, -4, 70) then take the lowest address
    // still free: in {-4, 2, 0}, -4 gets 1 and 0 gets 3.
    struct Case {
        std::vector<int16_t> before;
        std::vector<int16_t> after;
    } cases[] = {
        {{3, 3, 1}, {3, 1, 2}},
        {{0, 1}, {2, 1}},
        {{1, 70, 1}, {1, 3, 2}},
        {{5, 5, 5}, {5, 1, 2}},
        {{-4, 2, 0}, {1, 2, 3}},
    };
    // Each case starts from a freshly created configuration, so no panel from the previous case
    // still holds an address.
    for (const auto& c : cases) {
        network.CloseAll();
        ASSERT_TRUE(create());
        std::vector<int32_t> panels;
        for (const int16_t address : c.before)
            panels.push_back(AddPanel(network, "P", "0", 0, address));
        // The quick check is enough for address repair, and a repair is not an error: the code
        // stays 0.
        EXPECT_EQ(network.ValidateAndRepair(true), 0);
        std::vector<int16_t> after;
        for (const int32_t record : panels)
            after.push_back(panel(record).getInt16(NodeFieldAt::NetworkAddress));
        // Printing the input names the failing case, since the loop gives no other trace.
        EXPECT_EQ(after, c.after) << ::testing::PrintToString(c.before);
    }
}

TEST_F(ValidateTest, PanelSettingsOutOfRangeAreRepaired)
{
    namespace F = NodeFieldAt;
    // Two panels set up the same way let the test tell the quick check, which touches only the
    // first, from the full one.
    const int32_t first = AddPanel(network, "Main", "H", 2, 1);
    const int32_t second = AddPanel(network, "Annexe", "H", 2, 2);
    // Each row gives a field offset, the value written into both panels, and the value the check
    // must leave. In-range rows (CalibrationHour 23, DefaultVolume 98, AlarmVerification 30 and 1)
    // must survive. Out-of-range rows return to a fixed value per field, which need not be 0:
    // CalibrationHour 25 becomes 7, DefaultVolume 40 becomes 85, SoundersDelayed 0 becomes 1.
    struct Field {
        std::size_t at;
        int16_t before, after;
    } fields[] = {
        {F::CalibrationHour, 25, 7},   {F::CalibrationHour, 23, 23},  {F::CalibrationMinute, 31, 0},
        {F::RingingMode, 4, 0},        {F::RingingMode, -1, 0},       {F::DefaultVolume, 40, 85},
        {F::DefaultVolume, 98, 98},    {F::SoundersDelayed, 0, 1},    {F::AlarmVerification, 0, 5},
        {F::AlarmVerification, 61, 5}, {F::AlarmVerification, 30, 30}, {F::AlarmVerification, 1, 1},
        {F::FireTone, 0, 1},           {F::OtherTones + 10, -3, 1},
    };
    // Rows that share a field don't affect each other, because each row rewrites both records
    // before checking.
    for (const auto& f : fields) {
        SCOPED_TRACE(f.at);
        for (const int32_t record : {first, second})
            EditPanel(network, record, [&](RecordBuffer& b) { b.setInt16(f.at, f.before); });
        EXPECT_EQ(network.ValidateAndRepair(true), 0);
        EXPECT_EQ(panel(first).getInt16(f.at), f.after);
        EXPECT_EQ(panel(second).getInt16(f.at), f.before) << "the quick check repairs the first panel only";
        // The full check then reaches the second panel and gives it the same repaired value.
        EXPECT_EQ(network.ValidateAndRepair(false), 0);
        EXPECT_EQ(panel(second).getInt16(f.at), f.after);
    }

    // Codes are stored as strings of CodeCapacity characters. A code holding a non-digit is
    // replaced whole by the default ("19x4" becomes "1314"). A valid four-digit code stays, and an
    // empty one takes the default "2314". A short code keeps its digits and takes the remaining
    // places from the default, so "44" becomes "4414".
    struct Code {
        std::size_t at;
        const char* before;
        const char* after;
    } codes[] = {{F::Level2Code, "19x4", "1314"}, {F::Level2Code, "2341", "2341"}, {F::Level3Code, "", "2314"},
                 {F::Level3Code, "44", "4414"}};
    for (const auto& c : codes) {
        EditPanel(network, first, [&](RecordBuffer& b) { b.setString(c.at, F::CodeCapacity, c.before); });
        EXPECT_EQ(network.ValidateAndRepair(true), 0);
        EXPECT_EQ(panel(first).getString(c.at, F::CodeCapacity), c.after) << c.before;
    }

    // A 32-bit field is checked as well: 100 standby hours is rejected and 24 written in its
    // place.
    EditPanel(network, first, [](RecordBuffer& b) { b.setInt32(F::StandbyHours, 100); });
    EXPECT_EQ(network.ValidateAndRepair(true), 0);
    EXPECT_EQ(panel(first).getInt32(F::StandbyHours), 24);

    // Every field the list names: one past either end of its range is put back, its ends kept.
    for (const RecordField* field : F::PutBackOnOpen) {
        // The trace names the field by caption and byte offset, since one loop covers every listed
        // field.
        SCOPED_TRACE(field->Caption + std::string(" @") + std::to_string(field->Offset));
        // lo and hi are widened to 64 bits so that hi + 1 and lo - 1 are computed without
        // overflow.
        const int64_t lo = field->Range.Lo, hi = field->Range.Hi;
        // Four probes per field: one past each end must come back as the field's default, and each
        // end itself must be kept.
        for (const auto& [stored, opened] : {std::pair<int64_t, int64_t>{hi + 1, field->Default},
                                             std::pair<int64_t, int64_t>{lo - 1, field->Default},
                                             std::pair<int64_t, int64_t>{lo, lo}, std::pair<int64_t, int64_t>{hi, hi}}) {
            // A 16-bit field cannot store a probe beyond its type's limits, such as INT16_MAX + 1,
            // so that probe is skipped rather than written truncated.
            if (field->Type == FieldType::Int16 && (stored < INT16_MIN || stored > INT16_MAX))
                continue;
            const auto value = static_cast<int32_t>(stored);
            EditPanel(network, first, [&](RecordBuffer& b) { WriteNumber(b, *field, value); });
            EXPECT_EQ(network.ValidateAndRepair(true), 0);
            EXPECT_EQ(ReadNumber(panel(first), *field), opened) << stored;
        }
    }
}

TEST_F(ValidateTest, LoopCountsAndMissingLoops)
{
    std::vector<int32_t> loops;
    // An A panel of four loops whose loop 3 record is gone: the loop is made again, empty.
    const int32_t a = AddPanel(network, "Annexe", "A", 4, 1, &loops);
    AddLoopDevice(network, a, loops[0], 28, 1);
    AddLoopDevice(network, a, loops[1], 28, 1);
    // Only the loop record is deleted, so the panel still claims four loops but has three loop
    // records behind them.
    network.Nodes->Loops->MarkDeleted(loops[3]);
    // Making the missing loop again is not an error: the full check returns 0.
    EXPECT_EQ(network.ValidateAndRepair(false), 0);
    RecordBuffer record = panel(a);
    EXPECT_EQ(record.getChar(NodeFieldAt::Protocol), 'A');
    EXPECT_EQ(record.getInt16(NodeFieldAt::LoopCount), 4);
    EXPECT_EQ(liveLoopNumbers(a), (std::vector<int32_t>{0, 1, 2, 3}));
    // Loop 0 must still be the very record created at the start, so the check rebuilds only what
    // is missing.
    EXPECT_EQ(network.Nodes->Loops->LoopOf(a, 0), std::optional<int32_t>(loops[0])) << "intact loops stay";
    const std::optional<LoopRecord> remade = network.Nodes->Loops->LoopRecordOf(a, 3);
    ASSERT_TRUE(remade);
    EXPECT_EQ(remade->GetDeviceCount(), 0);
    EXPECT_EQ(remade->GetProtocol(), 'A');

    // Rows give the panel letter, the stored loop count, the loop numbers that get a device, the
    // count the check must leave, and the loop numbers still live afterwards. In the six-loop H
    // row the count drops to 4 yet loop number 4 stays live; only the sixth record goes. Letter L
    // ends with no loops at all.
    struct Case {
        const char* letter;
        int16_t loops;
        std::vector<int32_t> deviceLoops;
        int16_t count;
        std::vector<int32_t> live;
    } cases[] = {
        {"U", 4, {0, 1}, 4, {0, 1, 2, 3}}, // a U panel keeps its four loops
        {"U", 2, {0, 1}, 2, {0, 1}},
        {"H", 6, {0}, 4, {0, 1, 2, 3, 4}}, // the sixth loop record goes, the count becomes 4
        {"H", 1, {0}, 4, {0, 1, 2, 3}},    // too few: 4, and the missing ones are made
        {"L", 2, {}, 0, {}},               // a repeater has no loops
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.letter) + std::to_string(c.loops));
        network.CloseAll();
        ASSERT_TRUE(create());
        // loops receives the record indexes of the new panel's loops, replacing the previous
        // case's.
        const int32_t node = AddPanel(network, "P", c.letter, c.loops, 1, &loops);
        for (const int32_t loop : c.deviceLoops)
            AddLoopDevice(network, node, loops.at(static_cast<std::size_t>(loop)), 83, 5);
        EXPECT_EQ(network.ValidateAndRepair(false), 0);
        EXPECT_EQ(panel(node).getInt16(NodeFieldAt::LoopCount), c.count);
        EXPECT_EQ(panel(node).getChar(NodeFieldAt::Protocol), c.letter[0]);
        EXPECT_EQ(liveLoopNumbers(node), c.live);
    }
}

TEST_F(ValidateTest, CapacityTestAtItsBoundary)
{
    network.UseSettings(ProjectSettings::WithMemorySize(0)); // 58,519 sub-device records
    // 243 on the fifth panel puts the total one point past what memory size 0 holds; 242 keeps it
    // within.
    for (const int16_t last : {243, 242}) {
        network.CloseAll();
        ASSERT_TRUE(create());
        for (int i = 0; i < 5; ++i) {
            const int32_t node = AddPanel(network, "P", "0", 0, static_cast<int16_t>(i + 1));
            // Four panels report 800 points in use and the fifth reports last. That gives 4 × 800
            // + 243 = 3,443 points, and at 17 records each 58,531 records, over the 58,519
            // available, so code 16. With 242 it is 3,442 points and 58,514 records, which fits,
            // so 0. The count comes from PointsInUse alone, since no device is added.
            EditPanel(network, node, [&](RecordBuffer& b) { b.setInt16(NodeFieldAt::PointsInUse, i < 4 ? 800 : last); });
        }
        // 3,443 points need 58,531 records; 3,442 need 58,514.
        EXPECT_EQ(network.ValidateAndRepair(true), last == 243 ? 16 : 0);
    }
}

// 19 is the code for a configuration with no panels. Both depths return it, and deleting every
// panel brings it back.
TEST_F(ValidateTest, EmptyAndOutOfOrderPanelTables)
{
    EXPECT_EQ(network.ValidateAndRepair(true), 19);
    const int32_t first = AddPanel(network, "P", "0", 0, 1);
    const int32_t second = AddPanel(network, "Q", "0", 0, 2);
    EXPECT_EQ(network.ValidateAndRepair(false), 0);
    // An OwnNumber of 0 on the second panel puts the table out of order. The quick check returns 2
    // and does not mend it, since the full check after it still returns 2.
    EditPanel(network, second, [](RecordBuffer& b) { b.setUInt16(NodeFieldAt::OwnNumber, 0); });
    EXPECT_EQ(network.ValidateAndRepair(true), 2);
    EXPECT_EQ(network.ValidateAndRepair(false), 2);
    // The panels are deleted through the network, so the table is empty again for the last check.
    ASSERT_TRUE(network.DeleteNode(first));
    ASSERT_TRUE(network.DeleteNode(second));
    EXPECT_EQ(network.ValidateAndRepair(false), 19);
}

// ---- Devices and sub-addresses ----------------------------------------------------------------

TEST_F(ValidateTest, MultiSensorModesOfOlderVersionsAreConvertedOnceAndDamagedOnesPutBack)
{
    struct Case {
        int16_t mode, sensitivity;
        int16_t wantMode, wantSensitivity;
    };
    // Rows give the stored mode and sensitivity, then the values the check must leave. Older modes
    // 3, 4 and 5 become 0, 1 and 2, and only mode 5 also changes its sensitivity, from 400 to
    // 6000. The last five rows hold modes of no version, including both ends of int16_t.
    const Case cases[] = {
        {0, 400, 0, 400},   {1, 350, 1, 350},    {2, 5700, 2, 5700},  // the current modes stay
        {3, 450, 0, 450},   {4, 300, 1, 300},    {5, 400, 2, 6000},   // older versions' modes, once
        // No mode at all: a new device's mode; the sensitivity beside it is kept, as the checks
        // of that mode hold it.
        {138, 250, 0, 250}, {6, 6000, 0, 6000},  {-1, 450, 0, 450},
        {32767, 1, 0, 1},   {-32768, 5, 0, 5},
    };
    std::vector<int32_t> loops;
    const int32_t node = AddPanel(network, "Main", "H", 2, 1, &loops);
    std::vector<int32_t> points;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Each case gets its own type 14 device at address i + 1 on loop 0, and its sub-address 0
        // point holds the modes.
        const int32_t device = AddLoopDevice(network, node, loops[0], 14, static_cast<int32_t>(i) + 1);
        points.push_back(PointOf(network, device, 0));
        // The day and night words are converted each on its own: the night word holds the
        // next case's values.
        const Case& night = cases[(i + 1) % std::size(cases)];
        // Day and night words are written together, so each record carries two cases. With eleven
        // cases the modulo makes the last record's night word hold the first case's values.
        EditPoint(network, points.back(), [&](RecordBuffer& b) {
            b.setInt16(SubDevFieldAt::DayMode, c.mode);
            b.setInt16(SubDevFieldAt::DaySensitivity, c.sensitivity);
            b.setInt16(SubDevFieldAt::NightMode, night.mode);
            b.setInt16(SubDevFieldAt::NightSensitivity, night.sensitivity);
        });
    }
    // A mode of no version is listed with the value the record held.
    const TNetwork::GateResult gate = network.PassEntryGate();
    // Passed() must hold even though fields were changed: repairs do not refuse the entry.
    ASSERT_TRUE(gate.Passed());
    // Each text must appear exactly once. A night-word line comes from the record before its row:
    // "Night Mode 138" belongs to the mode-5 record and "Night Mode 32767" to the mode -1 record.
    for (const char* line : {"Day Mode 138 put back to 0", "Night Mode 138 put back to 0", "Day Mode 6 put back to 0",
                             "Day Mode -32768 put back to 0", "Night Mode 32767 put back to 0"})
        EXPECT_EQ(std::count_if(gate.Lines.begin(), gate.Lines.end(),
                                [&](const std::string& said) { return said.find(line) != std::string::npos; }),
                  1)
            << line << " in " << ::testing::PrintToString(gate.Lines);
    // once keeps each point's bytes after the gate's check, the baseline that every later pass
    // must match byte for byte.
    std::vector<RecordBuffer> once;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Case& night = cases[(i + 1) % std::size(cases)];
        once.push_back(pointBytes(points[i]));
        EXPECT_EQ(once.back().getInt16(SubDevFieldAt::DayMode), c.wantMode) << c.mode;
        EXPECT_EQ(once.back().getInt16(SubDevFieldAt::DaySensitivity), c.wantSensitivity) << c.mode;
        EXPECT_EQ(once.back().getInt16(SubDevFieldAt::NightMode), night.wantMode) << night.mode;
        EXPECT_EQ(once.back().getInt16(SubDevFieldAt::NightSensitivity), night.wantSensitivity) << night.mode;
    }
    // A damaged 138 used to become 135, then 132, 129 ... one step each open.
    for (int pass = 0; pass < 3; ++pass) {
        // Three more quick checks in a row must neither fail nor move a byte, so a mode of no
        // version is settled in a single step.
        EXPECT_EQ(network.ValidateAndRepair(true), 0);
        for (std::size_t i = 0; i < std::size(cases); ++i)
            EXPECT_TRUE(pointBytes(points[i]) == once[i]) << "mode " << cases[i].mode << ", pass " << pass;
    }
}

TEST_F(ValidateTest, SubAddressSettingsAreRepairedByTypeAndKind)
{
    std::vector<int32_t> loops;
    const int32_t node = AddPanel(network, "Main", "H", 2, 1, &loops);
    struct Case {
        int32_t type;
        int32_t subAddress;
        std::function<void(RecordBuffer&)> damage;
        std::function<void(const RecordBuffer&)> check;
    };
    namespace F = SubDevFieldAt;
    // Builds a damage step that writes a day and a night sensitivity, and expectSensitivities
    // builds the matching check. Both capture by value, so each case owns its numbers.
    const auto sensitivities = [](int16_t day, int16_t night) {
        return [=](RecordBuffer& b) {
            b.setInt16(F::DaySensitivity, day);
            b.setInt16(F::NightSensitivity, night);
        };
    };
    const auto expectSensitivities = [](int16_t day, int16_t night) {
        return [=](const RecordBuffer& b) {
            EXPECT_EQ(b.getInt16(F::DaySensitivity), day);
            EXPECT_EQ(b.getInt16(F::NightSensitivity), night);
        };
    };
    // Rows give the device type, the sub-address of the point to damage, the damage, and the check
    // run on the point's bytes after the full check. Each type has its own window: type 11 turns
    // day 90 into 300, type 12 turns 9000 into 6000, and type 28 turns 8000 into 5500, yet type 80
    // keeps 8000.
    const std::vector<Case> cases = {
        // Each sensitivity outside its window goes back on its own; the other is kept.
        {11, 0, sensitivities(90, 300), expectSensitivities(300, 300)},
        {11, 0, sensitivities(200, 550), expectSensitivities(200, 550)},
        {13, 0, sensitivities(28, 50), expectSensitivities(28, 28)},
        {12, 0, sensitivities(9000, 100), expectSensitivities(6000, 100)},
        {28, 0, sensitivities(8000, 5000), expectSensitivities(5500, 5000)},
        {28, 0, sensitivities(3000, 7000), expectSensitivities(3000, 7000)},
        // Heat sensors of other families keep a valid 8000 on every open.
        {80, 0, sensitivities(8000, 8000), expectSensitivities(8000, 8000)},
        {80, 0, sensitivities(9000, 8000), expectSensitivities(6000, 8000)},
        {135, 0, sensitivities(500, 250), expectSensitivities(250, 250)},
        {85, 0, sensitivities(1, 1), expectSensitivities(1, 1)},
        // No window: held to what the panel's three digits carry, back to the new device's value.
        {83, 0, sensitivities(12345, 999), expectSensitivities(1, 999)},
        {11, 0, [](RecordBuffer& b) { b.setInt16(F::InputAction, 7); b.setByte(F::Latching, 0); },
         [](const RecordBuffer& b) {
             EXPECT_EQ(b.getInt16(F::InputAction), 1) << "a sensor's input is Fire";
             EXPECT_EQ(b.getInt16(F::ActionMessage), 1);
             EXPECT_EQ(b.getByte(F::Latching), 1);
         }},
        {0, 0, [](RecordBuffer& b) { b.setInt16(F::InputAction, 0); },
         [](const RecordBuffer& b) { EXPECT_EQ(b.getInt16(F::InputAction), 1); }},
        {9, 3, [](RecordBuffer& b) {
             // Sub-address 3 of a type 9 device: action 26, message 30 and delay 121 all return,
             // to 1, 1 and 0. In the next row a delay of 120 is kept, so 121 is the first delay
             // rejected.
             b.setInt16(F::InputAction, 26);
             b.setInt16(F::ActionMessage, 30);
             b.setInt16(F::InputDelay, 121);
         },
         [](const RecordBuffer& b) {
             EXPECT_EQ(b.getInt16(F::InputAction), 1);
             EXPECT_EQ(b.getInt16(F::ActionMessage), 1);
             EXPECT_EQ(b.getInt16(F::InputDelay), 0);
         }},
        {9, 4, [](RecordBuffer& b) { b.setInt16(F::InputDelay, 120); b.setInt16(F::InputAction, 0); },
         [](const RecordBuffer& b) {
             EXPECT_EQ(b.getInt16(F::InputDelay), 120);
             EXPECT_EQ(b.getInt16(F::InputAction), 0) << "only sub-address 0 is given an action";
         }},
        {79, 2, [](RecordBuffer& b) { b.setByte(F::Latching, 1); },
         [](const RecordBuffer& b) { EXPECT_EQ(b.getByte(F::Latching), 0); }},
    };
    // Each case adds a new device at the next address on the same loop. Earlier cases' points stay
    // in the project and are checked again by every later full check.
    int32_t address = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " sub-address " << c.subAddress);
        const int32_t device = AddLoopDevice(network, node, loops[0], c.type, address++);
        // A negative index means the device could not be added, and PointOf must not be given it.
        ASSERT_GE(device, 0);
        const int32_t point = PointOf(network, device, c.subAddress);
        EditPoint(network, point, c.damage);
        // Every row must be mended without an error code.
        EXPECT_EQ(network.ValidateAndRepair(false), 0);
        c.check(pointBytes(point));
    }
}

// A stored file whose point, panel input and channel hold one above the highest of a field that
// does not say what the record is: the open's full check keeps each record, puts the value back
// and lists it once. A sub-address's zone is held to the zones every other point takes.
TEST_F(ValidateTest, AStoredValueAboveItsHighestIsPutBackOnceAndTheRecordKept)
{
    std::vector<int32_t> loops;
    const int32_t node = AddPanel(network, "Main", "H", 2, 1, &loops);
    const int32_t device = AddLoopDevice(network, node, loops[0], 9, 1);
    ASSERT_GE(device, 0);
    // Sub-address 3 of the type 9 device, the point whose zone and action are put out of range
    // here.
    const int32_t point = PointOf(network, device, 3);
    EditPoint(network, point, [](RecordBuffer& b) {
        b.setInt16(SubDevFieldAt::Zone, 501);
        b.setInt16(SubDevFieldAt::InputAction, 26);
        // The location text is a field the check must not touch. Reading it back after the reopen
        // shows the record was kept rather than remade.
        b.setString(SubDevFieldAt::LocationText, SubDevFieldAt::LocationTextCapacity, "Plant room");
    });
    TLocalIO& panelIO = *network.Nodes->LocalIO;
    // The panel's own point for channel 1. Its action message 21 is the third value the check must
    // report.
    const std::optional<int32_t> input = panelIO.PointOf(node, 1);
    ASSERT_TRUE(input);
    std::optional<LocalIORecord> staged = panelIO.at(*input);
    ASSERT_TRUE(staged);
    staged->Edit().setInt16(LIOFieldAt::ActionMessage, 21);
    LocalIOSetters::SetLioText(staged->Edit(), "Door input");
    // Write returns false on failure, which stops the test before anything is saved.
    ASSERT_TRUE(panelIO.Write(*input, *staged));
    // Header, flush and close put the damage into the files. The quick reopen then opens them
    // without the full check, so PassEntryGate meets the damage as stored.
    ASSERT_TRUE(network.WriteHeader());
    ASSERT_TRUE(network.Flush());
    network.CloseAll();
    ASSERT_EQ(reopen(true), 0);

    const TNetwork::GateResult check = network.PassEntryGate();
    ASSERT_TRUE(check.Passed());
    // Counts matching lines, so a repeated report shows as 2 instead of passing.
    const auto linesHolding = [&](const std::string& text) {
        return std::count_if(check.Lines.begin(), check.Lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(linesHolding("address 1, sub-address 3: Zone 501 put back to 0"), 1) << ::testing::PrintToString(check.Lines);
    EXPECT_EQ(linesHolding("address 1, sub-address 3: Input Action 26 put back to 1"), 1)
        << ::testing::PrintToString(check.Lines);
    EXPECT_EQ(linesHolding("Action Message 21 put back to 9"), 1) << ::testing::PrintToString(check.Lines);
    // Exactly three lines: neither the location text nor the door text produces one.
    EXPECT_EQ(check.Lines.size(), 3u) << ::testing::PrintToString(check.Lines);
    // The device is found again by loop and address, not by an index from before the reopen.
    // value_or(-1) avoids reading an empty optional if the device is gone.
    const RecordBuffer kept = pointBytes(PointOf(network, DeviceTable(network).DeviceAt(loops[0], 1).value_or(-1), 3));
    EXPECT_EQ(kept.getString(SubDevFieldAt::LocationText, SubDevFieldAt::LocationTextCapacity), "Plant room");
    EXPECT_EQ(kept.getInt16(SubDevFieldAt::Zone), 0);
    const std::optional<LocalIORecord> door = panelIO.at(*input);
    ASSERT_TRUE(door);
    EXPECT_EQ(door->GetLioText(), "Door input");
}

// A cause-and-effect number a file holds outside its field (an action's logic and output type,
// a group's operator, a schedule's start) is put back by the open's full check to its field's
// default, one line each naming the value held; the entry keeps its name, and a second check
// changes nothing.
TEST_F(ValidateTest, ACauseAndEffectNumberOutsideItsFieldIsPutBackOnceWithALine)
{
    AddPanel(network, "Main", "H", 2, 1);
    const std::optional<int32_t> action = network.Actions->AppendNamed("Sound Alarm");
    const std::optional<int32_t> group = network.Groups->AppendNamed("Plant Group");
    ASSERT_TRUE(action && group);
    // Six action fields and one group field are stored outside their ranges. StartHour 24 and
    // DurationMinutes 60 are one past a clock's highest values, and DurationHours -1 is one below
    // zero.
    corvex::testing::ActionSettings held;
    held.Operator = 49;
    held.OutputType = 4;
    held.StartDay = 9;
    held.StartHour = 24;
    held.DurationHours = -1;
    held.DurationMinutes = 60;
    ASSERT_TRUE(corvex::testing::SetActionFields(*network.Actions, *action, held));
    corvex::testing::GroupSettings groupHeld;
    groupHeld.Operator = 9;
    ASSERT_TRUE(corvex::testing::SetGroupFields(*network.Groups, *group, groupHeld));
    ASSERT_TRUE(network.WriteHeader());
    ASSERT_TRUE(network.Flush());
    network.CloseAll();
    // The full reopen runs the check as part of the open, so its change list reaches the host.
    ASSERT_EQ(reopen(false), 0);

    // All seven lines arrive in one list, in field order, actions before groups.
    ASSERT_EQ(host.lists.size(), 1u);
    // The suffix follows only the lines whose repaired value is -1, those of Cause Logic and
    // Output Type.
    const std::string none = " (none chosen: the entry is not sent to a panel until one is chosen in its wizard)";
    const std::vector<std::string> expected = {
        "Action \"Sound Alarm\": Cause Logic 49 put back to -1" + none,
        "Action \"Sound Alarm\": Output Type 4 put back to -1" + none,
        "Action \"Sound Alarm\": Start Day 9 put back to 0",    "Action \"Sound Alarm\": Start Hour 24 put back to 0",
        "Action \"Sound Alarm\": Duration Hours -1 put back to 0",
        "Action \"Sound Alarm\": Duration Minutes 60 put back to 0",
        "Group \"Plant Group\": Cause Logic 9 put back to -1" + none,
    };
    EXPECT_EQ(host.lists.front().lines, expected);
    const std::optional<corvex::testing::ActionSettings> kept = corvex::testing::ActionFieldsOf(*network.Actions, *action);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Name, "Sound Alarm");
    EXPECT_EQ(kept->Operator, -1);
    EXPECT_EQ(kept->StartHour, 0);
    // A second full open must add no list, because the first wrote back values the check accepts.
    network.CloseAll();
    ASSERT_EQ(reopen(false), 0);
    EXPECT_EQ(host.lists.size(), 1u) << "a second open changed the project";
}

// On a panel whose loops start at 5, every line of the check names a loop as the tree does:
// what it put back (the change list) and what it took out.
TEST_F(ValidateTest, TheChecksLinesNameALoopAsTheTreeNamesIt)
{
    std::vector<int32_t> loops;
    const int32_t node = AddPanel(network, "Main", "H", 2, 1, &loops);
    // First loop number 4 makes the panel's loops show as 5 and 6, so loop index 1 is named loop 6
    // and index 0 loop 5.
    EditPanel(network, node, [](RecordBuffer& b) { NodeIdentitySetters::SetFirstLoopNumber(b, 4); });
    const int32_t device = AddLoopDevice(network, node, loops[1], 9, 1);
    ASSERT_GE(device, 0);
    // Action 26 on sub-address 3 produces a change-list line on loop index 1.
    EditPoint(network, PointOf(network, device, 3), [](RecordBuffer& b) { b.setInt16(SubDevFieldAt::InputAction, 26); });
    // The retired type 32 device on loop index 0 produces a removal line, so one line of each kind
    // is checked.
    ASSERT_GE(AddLoopDevice(network, node, loops[0], 32, 2), 0);

    const TNetwork::GateResult check = network.PassEntryGate();
    ASSERT_TRUE(check.Passed()) << ::testing::PrintToString(check.Lines);
    // Change-list lines start with the panel's number and name, removal lines with its name alone.
    // Both use the loop number as shown.
    const char* const expected[] = {
        "Panel 1 (Main), loop 6, address 1, sub-address 3: Input Action 26 put back to 1",
        "Panel Main, loop 5, address 2: this device type is no longer supported",
    };
    for (const char* text : expected) {
        const bool found = std::any_of(check.Lines.begin(), check.Lines.end(),
                                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
        EXPECT_TRUE(found) << "no line holds: " << text << "\n" << ::testing::PrintToString(check.Lines);
    }
}

TEST_F(ValidateTest, RetiredDeviceTypeIsTakenOffItsPanel)
{
    std::vector<int32_t> loops;
    const int32_t node = AddPanel(network, "Main", "A", 2, 1, &loops);
    const int32_t kept = AddLoopDevice(network, node, loops[0], 28, 1);
    // Type 32 is the retired type. The type 28 device beside it on the same loop must survive.
    const int32_t retired = AddLoopDevice(network, node, loops[0], 32, 2);
    ASSERT_GE(retired, 0);
    // PointsInUse counts 2 before the check and must count 1 once the retired device's points are
    // gone.
    ASSERT_EQ(panel(node).getInt16(NodeFieldAt::PointsInUse), 2);
    EXPECT_EQ(network.ValidateAndRepair(false), 0) << "its points are taken off with it";
    EXPECT_TRUE(deviceLive(kept));
    EXPECT_FALSE(deviceLive(retired));
    EXPECT_EQ(panel(node).getInt16(NodeFieldAt::PointsInUse), 1);
    // The removal produces exactly one list of one line.
    ASSERT_EQ(host.lists.size(), 1u);
    ASSERT_EQ(host.lists[0].lines.size(), 1u);
    EXPECT_EQ(host.lists[0].lines[0], "Panel Main, loop 1, address 2: this device type is no longer supported");
}

TEST_F(ValidateTest, BaseSounderLinks)
{
    std::vector<int32_t> loops;
    const int32_t h = AddPanel(network, "Main", "H", 2, 1, &loops);
    const int32_t linkedHost = AddLoopDevice(network, h, loops[0], 11, 1);
    // Base sounders sit at their host's address plus 127: host 1's at 128, host 2's at 129, host
    // 3's at 130, host 4's at 131. That is the place the check pairs a sounder with its host even
    // when no link is set.
    const int32_t linked = AddLoopDevice(network, h, loops[0], 7, 128);
    LinkBaseSounder(network, linkedHost, linked);
    // Host 2 and its sounder are added without LinkBaseSounder, and the check must link them.
    const int32_t unflaggedHost = AddLoopDevice(network, h, loops[0], 11, 2);
    const int32_t unlinked = AddLoopDevice(network, h, loops[0], 7, 129);
    const int32_t deadLinkHost = AddLoopDevice(network, h, loops[0], 11, 3);
    const int32_t gone = AddLoopDevice(network, h, loops[0], 7, 130);
    // Host 3 is linked and its sounder then deleted, leaving a link the check must clear.
    LinkBaseSounder(network, deadLinkHost, gone);
    network.Nodes->DeleteDevice(h, loops[0], gone);
    const int32_t doubleHost = AddLoopDevice(network, h, loops[0], 11, 4);
    const int32_t first = AddLoopDevice(network, h, loops[0], 7, 131);
    // Two type 7 devices at 131 for host 4, and only the first is linked. The second is removed as
    // a sounder in the same place.
    const int32_t second = AddLoopDevice(network, h, loops[0], 7, 131);
    LinkBaseSounder(network, doubleHost, first);

    std::vector<int32_t> aLoops;
    const int32_t a = AddPanel(network, "Annexe", "A", 2, 2, &aLoops);
    const int32_t aHost = AddLoopDevice(network, a, aLoops[0], 27, 1); // a call point carries no sounder
    // On the A panel, a type 78 sounder at 127 is linked to a type 27 host. The check keeps the
    // sounder but rewrites its type to 74.
    const int32_t aSounder = AddLoopDevice(network, a, aLoops[0], 78, 127);
    LinkBaseSounder(network, aHost, aSounder);

    EXPECT_EQ(network.ValidateAndRepair(false), 0);
    TDevice& devices = DeviceTable(network);
    EXPECT_TRUE(deviceLive(linked));
    ASSERT_TRUE(devices.at(unflaggedHost));
    EXPECT_TRUE(devices.at(unflaggedHost)->GetHasBaseSounder()) << "the host is linked to its sounder, not the sounder deleted";
    EXPECT_EQ(devices.at(unflaggedHost)->GetBaseSounderIndex(), unlinked);
    ASSERT_TRUE(devices.at(deadLinkHost));
    EXPECT_FALSE(devices.at(deadLinkHost)->GetHasBaseSounder());
    // A cleared link resets both the flag and the index, to false and 0.
    EXPECT_EQ(devices.at(deadLinkHost)->GetBaseSounderIndex(), 0);
    EXPECT_TRUE(deviceLive(first));
    EXPECT_FALSE(deviceLive(second)) << "a second sounder in the same place";
    ASSERT_TRUE(devices.at(aSounder));
    EXPECT_EQ(devices.at(aSounder)->GetCatalogType(), 74);
    // Four hosts and three remaining sounders; the duplicate at 131 no longer counts.
    EXPECT_EQ(panel(h).getInt16(NodeFieldAt::PointsInUse), 4 + 3);
    ASSERT_EQ(host.lists.size(), 1u);
    // Only the duplicate gets a line. Linking host 2, clearing host 3's dead link and retyping the
    // A panel's sounder produce none.
    EXPECT_EQ(host.lists[0].lines,
              (std::vector<std::string>{"Panel Main, loop 1, address 131: a second base sounder of the same host device"}));

    // A base sounder whose host has gone is deleted with code 14; the check goes on to the
    // references, which lose the deleted sounder.
    network.Nodes->DeleteDevice(h, loops[0], linkedHost);
    // Taken after the host is deleted but while the sounder still exists, so the action can point
    // at it.
    const int32_t sounderPoint = PointOf(network, linked, 0);
    const std::optional<int32_t> sounders = network.AddAction("Sounders");
    ASSERT_TRUE(sounders);
    // The action's output loop points now name the sounder that is about to lose its host.
    EditEntryBytes(*network.Actions, *sounders,
                   [&](RecordBuffer& bytes) { SetListValues(bytes, ActionFieldAt::OutLoopPoints, {sounderPoint}); });
    // Code 14 together with the sounder gone shows the check deletes the orphan and still updates
    // the references before returning.
    EXPECT_EQ(network.ValidateAndRepair(false), 14);
    EXPECT_FALSE(deviceLive(linked));
    const std::optional<ActionSettings> repaired = FirstActionFields(*network.Actions);
    ASSERT_TRUE(repaired);
    // -1 marks the emptied reference slot.
    EXPECT_EQ(repaired->OutLoopPoints[0], -1);
    // Three lists in all: the first from the earlier check, then one naming the action whose
    // reference was dropped, then one naming the deleted sounder. The reference list reaches the
    // host before the deletion line.
    ASSERT_EQ(host.lists.size(), 3u);
    EXPECT_EQ(host.lists[1].lines, (std::vector<std::string>{"Sounders"}));
    EXPECT_EQ(host.lists[2].lines,
              (std::vector<std::string>{"Panel Main, loop 1, address 128: a base sounder without its host device"}));
}

TEST_F(ValidateTest, IOModulesAndLocalIO)
{
    const int32_t node = AddPanel(network, "Main", "H", 2, 1);
    // AddIOModule returns the new module's number, and the module and its channels are edited by
    // that number.
    const std::optional<int32_t> added = network.Nodes->AddIOModule(node, "M", false, 1, 1);
    ASSERT_TRUE(added);
    TIOModule& modules = *network.Nodes->Modules;
    TIOChannel& channels = *modules.Channels;
    const int32_t module = *added;
    // Module type 0 is rejected, and the module later reads back as type 1.
    ASSERT_TRUE(modules.UpdateModule(module, [](RecordBuffer& b) { IOModuleSetters::SetModuleType(b, 0); }));
    // Channel 3 gets a zone, action and message out of range. They are read at the end, after the
    // module-type loop has run the full check three more times.
    ASSERT_TRUE(channels.UpdateChannel(module, 3, [](RecordBuffer& b) {
        IOChannelSetters::SetZone(b, 501);
        b.setInt16(IOPointFieldAt::InputAction, 26);
        b.setInt16(IOPointFieldAt::ActionMessage, 21);
    }));

    TLocalIO& lio = *network.Nodes->LocalIO;
    struct Case {
        int32_t type;
        std::function<void(RecordBuffer&)> damage;
        std::function<void(const LocalIORecord&)> check;
    };
    // Rows give a channel type of the panel's own points, its damage and its check. Kept values
    // (type 7's action 4 and message 20, type 12's second stage 2.5) sit beside rejected ones. The
    // replacement depends on the type: action 0 becomes 2 on type 0 but action 30 becomes 9 on
    // type 1, and output mode goes to 0 on type 12 but to 1 on type 23.
    const std::vector<Case> cases = {
        {0, [](RecordBuffer& b) { b.setInt16(LIOFieldAt::InputAction, 0); b.setInt16(LIOFieldAt::ActionMessage, 21); },
         [](const LocalIORecord& p) { EXPECT_EQ(p.GetInputAction(), 2); EXPECT_EQ(p.GetActionMessage(), 2); }},
        {1, [](RecordBuffer& b) { b.setInt16(LIOFieldAt::InputAction, 30); b.setInt16(LIOFieldAt::InputDelay, 121); },
         [](const LocalIORecord& p) { EXPECT_EQ(p.GetInputAction(), 9); EXPECT_EQ(p.GetInputDelay(), 0); }},
        {7,
         [](RecordBuffer& b) {
             b.setInt16(LIOFieldAt::InputAction, 4);
             b.setInt16(LIOFieldAt::ActionMessage, 20);
             LocalIOSetters::SetLioZone(b, 501);
         },
         [](const LocalIORecord& p) {
             EXPECT_EQ(p.GetInputAction(), 4);
             EXPECT_EQ(p.GetActionMessage(), 20);
             EXPECT_EQ(p.GetLioZone(), 0);
         }},
        {12,
         [](RecordBuffer& b) {
             b.setSingle(LIOFieldAt::FirstStageDelay, -1.0f);
             b.setSingle(LIOFieldAt::SecondStageDelay, 2.5f);
             LocalIOSetters::SetOutputMode(b, 7);
         },
         [](const LocalIORecord& p) {
             EXPECT_EQ(p.GetFirstStageDelay(), 0.0f);
             EXPECT_EQ(p.GetSecondStageDelay(), 2.5f);
             EXPECT_EQ(p.GetOutputMode(), 0);
         }},
        {23, [](RecordBuffer& b) { LocalIOSetters::SetOutputMode(b, -1); },
         [](const LocalIORecord& p) { EXPECT_EQ(p.GetOutputMode(), 1); }},
    };
    // Every row is damaged before a single full check, so that one pass must mend all the points.
    for (const auto& c : cases)
        ASSERT_TRUE(EditLocalPoint(lio, LocalPointNumber(lio, node, c.type), c.damage));
    EXPECT_EQ(network.ValidateAndRepair(false), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::optional<LocalIORecord> point = lio.PointRecordOf(node, c.type);
        ASSERT_TRUE(point.has_value());
        c.check(*point);
    }
    ASSERT_TRUE(modules.ModuleOfNumber(module));
    EXPECT_EQ(modules.ModuleOfNumber(module)->GetModuleType(), 1);
    // Every type outside the module types goes back to a plain module by the type's entry; a
    // type the modules have is kept.
    for (const int16_t type : {int16_t{-1}, int16_t{33}, int16_t{9}}) {
        SCOPED_TRACE(type);
        // Types -1 and 33 return to 1. Type 9 is a module type and stays.
        ASSERT_TRUE(modules.UpdateModule(module, [type](RecordBuffer& b) { IOModuleSetters::SetModuleType(b, type); }));
        EXPECT_EQ(network.ValidateAndRepair(false), 0);
        EXPECT_EQ(modules.ModuleOfNumber(module)->GetModuleType(), type == 9 ? 9 : 1);
    }
    // The channel edits from the start, seen after four full checks: zone 0, action 1, message 1.
    const std::optional<IOChannelRecord> three = channels.ChannelRecordOf(module, 3);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->GetZone(), 0);
    EXPECT_EQ(three->GetInputAction(), 1);
    EXPECT_EQ(three->GetActionMessage(), 1);
}

// A panel's own point whose channel type names none of the panel's points refuses the open with
// its code and a line naming the panel, the record, the field and the value; the file is left
// as it was, and the same point with a type in range opens.
TEST_F(ValidateTest, ALocalPointOfNoChannelTypeRefusesTheOpenNamingIt)
{
    const int32_t node = AddPanel(network, "Main", "H", 2, 1);
    TLocalIO& lio = *network.Nodes->LocalIO;
    // The panel's own point of channel type 3. The same record serves both bad types and the final
    // good one.
    const int32_t record = LocalPointNumber(lio, node, 3);
    // LIOChannelTypeCount is one past the highest channel type and -1 one below the lowest, so
    // both ends are probed.
    for (const int16_t type : {int16_t{LIOChannelTypeCount}, int16_t{-1}}) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(EditLocalPoint(lio, record, [type](RecordBuffer& b) { LocalIOSetters::SetLioChannelType(b, type); }));
        // Cleared so that back() is the message of this check.
        host.messages.clear();
        EXPECT_EQ(network.ValidateAndRepair(false), ValidationLocalIOType);
        ASSERT_FALSE(host.messages.empty());
        EXPECT_EQ(host.messages.back().text, "Panel Main, local I/O record " + std::to_string(record) + ": Channel Type " +
                                                 std::to_string(type) + " is outside what the project can hold");
        // The refused value is still stored: the refusing check wrote nothing.
        EXPECT_EQ(lio.at(record)->GetLioChannelType(), type) << "the check changed what it refused";
        // OpenCodeOf classes the refusal code as a plain error.
        EXPECT_EQ(OpenCodeOf(ValidationLocalIOType).Kind, OpenCodeKind::PlainError);
    }
    // Type 3 is in range, so the same record passes and the check returns 0.
    ASSERT_TRUE(EditLocalPoint(lio, record, [](RecordBuffer& b) { LocalIOSetters::SetLioChannelType(b, 3); }));
    EXPECT_EQ(network.ValidateAndRepair(false), 0);
}

TEST_F(ValidateTest, SinglePanelConfigurationKeepsOneLoop)
{
    network.CloseAll();
    // create(true) opens the single-panel project through the .prm path.
    ASSERT_TRUE(create(true));
    std::vector<int32_t> loops;
    const int32_t node = AddPanel(network, "Primo", "A", 2, 1, &loops);
    const int32_t sensor = AddLoopDevice(network, node, loops[0], 28, 1);
    // Day sensitivity 3000 on a type 28 sensor is kept in a multi-panel project, yet here both
    // words end at 5500.
    EditPoint(network, PointOf(network, sensor, 0), [](RecordBuffer& b) { b.setInt16(SubDevFieldAt::DaySensitivity, 3000); });
    const int32_t broken = AddLoopDevice(network, node, loops[1], 28, 1);
    // Type 200 is the type the chain test refuses with code 7. Here the full check still returns
    // 0.
    EditDevice(network, broken, [](RecordBuffer& b) { b.setInt16(DeviceFieldAt::CatalogType, 200); });
    EXPECT_EQ(network.ValidateAndRepair(false), 0) << "no device check in a single-panel configuration";
    EXPECT_EQ(panel(node).getInt16(NodeFieldAt::LoopCount), 1);
    EXPECT_EQ(liveLoopNumbers(node), (std::vector<int32_t>{0}));
    const RecordBuffer point = pointBytes(PointOf(network, sensor, 0));
    EXPECT_EQ(point.getInt16(SubDevFieldAt::DaySensitivity), 5500);
    EXPECT_EQ(point.getInt16(SubDevFieldAt::NightSensitivity), 5500);
}

// ---- Damaged device chains: codes, both depths and the repair path -------------------------

struct DamagedSite {
    // Record indexes that buildDamagedSite fills in; -1 until then.
    int32_t panel = -1;
    std::vector<int32_t> loops;
    int32_t a = -1; // three points, seventeen records
    int32_t b = -1; // a photo sensor carrying the base sounder
    int32_t c = -1; // seventeen points
    // The base sounder linked to b, at b's address plus 127.
    int32_t sounder = -1;
};

// Builds the same site each time: a, b and the sounder on loop 0 and c on loop 1 of panel Main,
// plus an empty A panel and one action. Every damage below therefore targets known records.
DamagedSite buildDamagedSite(TNetwork& network)
{
    DamagedSite site;
    site.panel = AddPanel(network, "Main", "H", 2, 1, &site.loops);
    site.a = AddLoopDevice(network, site.panel, site.loops[0], 4, 1);
    site.b = AddLoopDevice(network, site.panel, site.loops[0], 11, 2);
    site.c = AddLoopDevice(network, site.panel, site.loops[1], 9, 3);
    site.sounder = AddLoopDevice(network, site.panel, site.loops[0], 7, 2 + 127);
    LinkBaseSounder(network, site.b, site.sounder);
    AddPanel(network, "Annexe", "A", 2, 2);
    network.AddAction("Evacuate");
    return site;
}

TEST_F(ValidateTest, EachDamageGivesItsCodeAndTheRepairPathMendsIt)
{
    using Damage = std::function<void(TNetwork&, const DamagedSite&)>;
    // first gives a device's first point, its sub-address 0. setFirst overwrites the index the
    // device stores for that point.
    const auto first = [](TNetwork& n, int32_t device) { return PointOf(n, device, 0); };
    const auto setFirst = [](TNetwork& n, int32_t device, int32_t value) {
        EditDevice(n, device, [&](RecordBuffer& r) { r.setInt32(DeviceFieldAt::FirstSubDevice, value); });
    };
    // Rows give a name, the code the full open must return, and the damage done to a freshly built
    // site. Codes 7 to 15 each name one kind of chain damage. Code 14 covers both sub-addresses
    // out of order and a base sounder that has lost its host.
    struct Case {
        const char* what;
        int32_t code;
        Damage damage;
    } cases[] = {
        {"healthy", 0, [](TNetwork&, const DamagedSite&) {}},
        {"device type", 7,
         [](TNetwork& n, const DamagedSite& s) {
             EditDevice(n, s.a, [](RecordBuffer& r) { r.setInt16(DeviceFieldAt::CatalogType, 200); });
         }},
        {"first sub-device past the table", 8, [&](TNetwork& n, const DamagedSite& s) { setFirst(n, s.b, 1000000); }},
        {"negative first sub-device", 8, [&](TNetwork& n, const DamagedSite& s) { setFirst(n, s.b, -3); }},
        {"first sub-device of another device", 9,
         [&](TNetwork& n, const DamagedSite& s) { setFirst(n, s.b, first(n, s.a)); }},
        {"first sub-device not sub-address 0", 10,
         [&](TNetwork& n, const DamagedSite& s) { setFirst(n, s.a, first(n, s.a) + 1); }},
        {"sub-address missing", 11,
         [&](TNetwork& n, const DamagedSite& s) {
             // a's point 1 now names b as its device, leaving a without sub-address 1: code 11.
             EditPoint(n, first(n, s.a) + 1, [&](RecordBuffer& r) { r.setUInt16(SubDevFieldAt::DeviceIndex, s.b); });
         }},
        {"sub-address place taken by another device", 12,
         [&](TNetwork& n, const DamagedSite& s) {
             // Same move, then c's last point (16 past its first) is handed to a as sub-address 1.
             // The place a needs is then held inside c's run: code 12.
             EditPoint(n, first(n, s.a) + 1, [&](RecordBuffer& r) { r.setUInt16(SubDevFieldAt::DeviceIndex, s.b); });
             EditPoint(n, first(n, s.c) + 16, [&](RecordBuffer& r) {
                 r.setUInt16(SubDevFieldAt::DeviceIndex, s.a);
                 r.setInt16(SubDevFieldAt::SubAddress, 1);
             });
         }},
        {"kind", 13,
         [&](TNetwork& n, const DamagedSite& s) {
             // Kind 9 on a's first point. The full open also reports the held kind as a plain
             // message reading "9".
             EditPoint(n, first(n, s.a), [](RecordBuffer& r) { r.setInt16(SubDevFieldAt::Kind, 9); });
         }},
        {"sub-addresses 0, 2, 1", 14,
         [&](TNetwork& n, const DamagedSite& s) {
             // Swapping the sub-addresses of a's points 1 and 2 leaves the chain reading 0, 2, 1.
             EditPoint(n, first(n, s.a) + 1, [](RecordBuffer& r) { r.setInt16(SubDevFieldAt::SubAddress, 2); });
             EditPoint(n, first(n, s.a) + 2, [](RecordBuffer& r) { r.setInt16(SubDevFieldAt::SubAddress, 1); });
         }},
        {"base sounder without its host", 14,
         [](TNetwork& n, const DamagedSite& s) { n.Nodes->DeleteDevice(s.panel, s.loops[0], s.b); }},
        {"points in use", 15,
         [](TNetwork& n, const DamagedSite& s) {
             // A PointsInUse of 23 that the devices do not add up to gives code 15.
             EditPanel(n, s.panel, [](RecordBuffer& r) { r.setInt16(NodeFieldAt::PointsInUse, 23); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        network.CloseAll();
        // The folder is emptied and recreated, so each case's files start from nothing and not
        // from the last case's repaired project.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        ASSERT_TRUE(create());
        const DamagedSite site = buildDamagedSite(network);
        c.damage(network, site);
        // SaveSequence writes the damaged site to disk before the reopens.
        ASSERT_TRUE(SaveSequence(network));

        host.messages.clear();
        EXPECT_EQ(reopen(true), 0) << "the quick check does not look at devices";
        network.CloseAll();
        // The full open refuses with the row's code.
        EXPECT_EQ(reopen(false), c.code);
        if (c.code == 13) {
            ASSERT_FALSE(host.messages.empty());
            EXPECT_EQ(host.messages.back().kind, MessageKind::Plain);
            EXPECT_EQ(host.messages.back().text, "9");
        }

        // The open command's repair: the device chain, then the compaction, the flush and an
        // open with the full check.
        const auto repair = network.RepairDeviceChain();
        EXPECT_TRUE(repair.Done);
        network.CompactDevices();
        ASSERT_TRUE(network.Flush());
        network.CloseAll();
        EXPECT_EQ(reopen(false), 0);
        int32_t live = 0;
        for (int32_t d = 0; d < DeviceTable(network).RecordCount(); ++d)
            live += deviceLive(d) ? 1 : 0;
        // Type 200 cannot be kept, so code 7 loses a. Deleting b leaves its sounder hostless, so b
        // and the sounder are both gone. Every other case keeps all four devices.
        const int32_t lost = c.code == 7 ? 1 : (std::string(c.what) == "base sounder without its host" ? 2 : 0);
        EXPECT_EQ(live, 4 - lost) << "no device is lost but the one that could not be kept";
        network.CloseAll();
    }
}

TEST_F(ValidateTest, AHealthySiteOpensCleanAndStaysUnchanged)
{
    network.UseSettings(ProjectSettings::WithMemorySize(2));
    BuildSmallSite(network);
    ASSERT_TRUE(SaveSequence(network));
    // The full reopen must return 0 and produce no change list.
    EXPECT_EQ(reopen(false), 0);
    EXPECT_TRUE(host.lists.empty());
    ASSERT_TRUE(network.Flush());
    network.CloseAll();
    // Snapshot of every file's bytes after the first clean open, flush and close.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    // A second full check finds nothing more to repair.
    EXPECT_EQ(reopen(false), 0);
    ASSERT_TRUE(network.Flush());
    network.CloseAll();
    // Each file must match byte for byte after the second open, flush and close.
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(ReadFileBytes(dir.file(name)), bytes) << name;
}

// Every site the tests build, and one carrying a damaged multi-sensor: the first open with
// the full check may repair, a second one changes no byte of any table.
TEST_F(ValidateTest, ASecondFullCheckOfEachSampleSiteChangesNothing)
{
    // Adds to the small site a panel at address 9 whose multi-sensor holds day mode 138 and night
    // mode 5. One is a mode of no version and the other an older version's mode.
    const auto damagedMultiSensor = [](TNetwork& net) {
        BuildSmallSite(net);
        std::vector<int32_t> loops;
        const int32_t node = AddPanel(net, "Multi", "H", 2, 9, &loops);
        const int32_t device = AddLoopDevice(net, node, loops[0], 14, 1);
        EditPoint(net, PointOf(net, device, 0), [](RecordBuffer& b) {
            b.setInt16(SubDevFieldAt::DayMode, 138);
            b.setInt16(SubDevFieldAt::NightMode, 5);
        });
    };
    // Wraps a builder in a step that creates the project, builds and saves it. The opens happen
    // later, in the loop.
    const auto built = [this](const std::function<void(TNetwork&)>& build) {
        return [this, build] {
            ASSERT_TRUE(create());
            build(network);
            ASSERT_TRUE(SaveSequence(network));
        };
    };
    // Projects of older versions, converted as their open converts them.
    const auto imported = [this](const char* version) {
        // Builds an older version's files in the fixture's folder and converts them through
        // ImportOldVersion.
        return [this, version] {
            const OldSite site = BuildOldSite(dir.folder(), version);
            ASSERT_TRUE(network.ImportOldVersion(site.header));
        };
    };
    const std::pair<const char*, std::function<void()>> sites[] = {
        {"small", built([](TNetwork& net) { BuildSmallSite(net); })},
        {"export", built([](TNetwork& net) { BuildExportSite(net); })},
        {"navigator", built([](TNetwork& net) { BuildNavigatorSite(net); })},
        // Its devices are set up record by record, so the panels' point counts are made once.
        {"point edit", built([](TNetwork& net) {
             BuildPointEditSite(net);
             net.RecountPoints();
         })},
        {"damaged multi-sensor", built(damagedMultiSensor)},
        {"version 1.15", imported("1.15")},
        {"version 3.00", imported("3.00")},
    };
    // One memory size serves every site.
    network.UseSettings(ProjectSettings::WithMemorySize(2));
    for (const auto& [name, prepare] : sites) {
        SCOPED_TRACE(name);
        network.CloseAll();
        // Everything inside the folder is removed, but not the folder, which TempDir still owns.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove_all(entry.path());
        prepare();
        network.CloseAll();
        // Reads every file in the folder into a name-to-bytes map.
        const auto tables = [&] {
            std::map<std::string, std::string> files;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
            return files;
        };
        // The first full open may repair. Flush and close put its result on disk before the
        // snapshot.
        ASSERT_EQ(reopen(false), 0);
        ASSERT_TRUE(network.Flush());
        network.CloseAll();
        const std::map<std::string, std::string> checked = tables();
        ASSERT_EQ(reopen(false), 0);
        ASSERT_TRUE(network.Flush());
        network.CloseAll();
        const std::map<std::string, std::string> again = tables();
        // The second open must neither add nor remove files.
        ASSERT_EQ(again.size(), checked.size());
        for (const auto& [file, bytes] : checked)
            EXPECT_TRUE(again.at(file) == bytes) << file << " changed on the second open";
    }
}

} // namespace
