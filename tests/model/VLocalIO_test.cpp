/*
 * Tests TLocalIO, a file-backed table of fixed-size records for the I/O points of each panel, and
 * the setters that local I/O and I/O channel records share. The LocalIOTest fixture creates a
 * table in a temporary directory and fills panels through AddDefault, one channel type at a time.
 * It compares each record byte for byte with one built from the NetworkDefaults table by
 * expectedRecord. Other tests reopen the file, compare raw file bytes before and after an
 * operation, and use FileSizeLimit to make an append fail partway; they check that a refused call
 * leaves the file, the record count and the per-node lookups unchanged. The last two tests apply
 * each setter to a zeroed buffer and check that no byte outside its field changed.
 */
#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include "model/IOChanFields.h"
#include "model/IOPointView.h"
#include "model/LIOFields.h"
#include "model/IOChanView.h"
#include "model/LIOView.h"
#include "model/VIOChan.h"
#include "model/VLocalIO.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace corvex;
namespace fs = std::filesystem;
using corvex::testing::FileSizeLimit;

namespace {

// Reads the whole file as raw bytes, so a test can compare the stored file before and after an
// operation regardless of what the table reports.
std::vector<uint8_t> vLocalIOFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LocalIOTest : public ::testing::Test {
protected:
    // Runs after every test, including tests that already closed the table or whose OpenFile
    // failed, so CloseFile is called here on tables in any state.
    void TearDown() override { m_lio.CloseFile(); }

    // Adds a panel's 25 points as a new panel does.
    void addPanel(int32_t node, uint8_t networkType, bool vireo = false)
    {
        // Types are added in order 0 to LIOChannelTypeCount - 1, so a panel added to a table that
        // holds only whole panels gets records node-block times 25 plus type. An ASSERT failure
        // here returns from this helper only; the calling test goes on.
        for (int16_t type = 0; type < LIOChannelTypeCount; ++type)
            ASSERT_TRUE(m_lio.AddDefault(type, node, networkType, vireo, false)) << "type " << type;
    }

    // Record n's bytes; empty when n is not a record.
    RecordBuffer bytesOf(int32_t n) const
    {
        // at gives an empty optional for a number outside the table, which becomes an empty
        // buffer, so a comparison against a full record fails instead of dereferencing nothing.
        const std::optional<LocalIORecord> point = m_lio.at(n);
        return point ? point->Bytes() : RecordBuffer();
    }

    corvex::testing::TempDir m_dir;
    // Initialised from m_dir, which works only because m_dir is declared first; members are
    // initialised in declaration order.
    std::string m_path = m_dir.file("LIO.vdb");
    TLocalIO m_lio;
};

// Expected defaults of one channel type on a network panel. follows: F Fire, E Evacuate,
// A Alert, S silenceable, T Fault.
struct LioDefault {
    // The channel type, which is also the record's position within its panel's block of 25.
    int16_t type;
    uint8_t direction;
    int16_t action;
    int16_t message;
    const char* follows;
    int16_t outputMode;
};

// One entry per channel type, in type order, so NetworkDefaults[t].type equals t and tests may
// index the table by type. Only types 22 to 24 have output mode 1.
const LioDefault NetworkDefaults[] = {
    {0, 0, 2, 2, "", 0},     {1, 0, 9, 9, "", 0},       {2, 0, 6, 6, "", 0},       {3, 0, 5, 5, "", 0},
    {4, 0, 8, 0, "", 0},     {5, 0, 10, 0, "", 0},      {6, 0, 10, 0, "", 0},      {7, 0, 10, 0, "", 0},
    {8, 0, 10, 0, "", 0},    {9, 0, 10, 0, "", 0},      {10, 1, 0, 0, "FEAS", 0},  {11, 1, 0, 0, "FEAS", 0},
    {12, 1, 0, 0, "FEAS", 0}, {13, 1, 0, 0, "FEAS", 0}, {14, 1, 0, 0, "", 0},      {15, 1, 0, 0, "", 0},
    {16, 1, 0, 0, "FE", 0},  {17, 1, 0, 0, "FEAS", 0},  {18, 1, 0, 0, "FE", 0},    {19, 1, 10, 0, "", 0},
    {20, 1, 0, 0, "T", 0},   {21, 1, 0, 0, "T", 0},     {22, 1, 0, 0, "", 1},      {23, 1, 0, 0, "", 1},
    {24, 1, 0, 0, "", 1},
};

// Starts from a record of all zero bytes and sets only own number, node and this type's defaults,
// so zone, text and every unnamed byte stay 0. For example, own 27, node 1 with NetworkDefaults[2]
// gives channel type 2, direction 0, action and message 6, and no follow flags.
RecordBuffer expectedRecord(int32_t own, int32_t node, const LioDefault& d)
{
    RecordBuffer r(LIORecordSize);
    r.setUInt16(LIOField::OwnNumber, static_cast<uint16_t>(own));
    r.setUInt16(LIOField::NodeNumber, static_cast<uint16_t>(node));
    r.setInt16(LIOField::ChannelType, d.type);
    r.setByte(LIOField::Direction, d.direction);
    r.setInt16(LIOField::InputAction, d.action);
    r.setInt16(LIOField::ActionMessage, d.message);
    // Walks the follows string up to its terminating null: "FE" sets only FollowsFire and
    // FollowsEvacuate, and an empty string sets no flag. Letters other than these five are
    // ignored.
    for (const char* f = d.follows; *f; ++f) {
        switch (*f) {
        case 'F': r.setByte(LIOField::FollowsFire, 1); break;
        case 'E': r.setByte(LIOField::FollowsEvacuate, 1); break;
        case 'A': r.setByte(LIOField::FollowsAlert, 1); break;
        case 'S': r.setByte(LIOField::Silenceable, 1); break;
        case 'T': r.setByte(LIOField::FollowsFault, 1); break;
        }
    }
    r.setInt16(LIOField::OutputMode, d.outputMode);
    return r;
}

} // namespace

// Pins the size and a few field offsets of the stored record, because the round-trip tests below
// compare the file byte for byte.
TEST(LocalIORecord, LayoutMatchesTheStoredFile)
{
    EXPECT_EQ(LIORecordSize, 93u);
    EXPECT_EQ(LIOField::ChannelType, 47u);
    EXPECT_EQ(LIOField::OutputMode, 77u);
    EXPECT_EQ(LIOField::OutputType, 82u);
    EXPECT_EQ(LIOField::Resettable, 92u);
}

// Each record of a new network panel is exactly the type's defaults: every byte that no
// default names is 0, zone 0, text empty.
TEST_F(LocalIOTest, NetworkPanelGetsTheDefaultsOfEachChannelType)
{
    ASSERT_TRUE(m_lio.CreateFile(m_path));
    addPanel(0, 0);
    addPanel(1, 0);
    ASSERT_EQ(m_lio.RecordCount(), 50);
    for (int32_t node = 0; node < 2; ++node) {
        for (const LioDefault& d : NetworkDefaults) {
            // Own number equals record number here: node 1, type 3 is record 28, after node 0's 25
            // records.
            const int32_t n = node * 25 + d.type;
            EXPECT_EQ(bytesOf(n), expectedRecord(n, node, d)) << "record " << n;
        }
    }
}

TEST_F(LocalIOTest, VireoPanelMakesFunctionOneALatchingEvacuateInput)
{
    ASSERT_TRUE(m_lio.CreateFile(m_path));
    addPanel(0, 0, true);
    for (const LioDefault& d : NetworkDefaults) {
        RecordBuffer expected = expectedRecord(d.type, 0, d);
        // On a vireo panel only type 8 differs from the network defaults: action and message
        // become 5, and latching and follows evacuate are set.
        if (d.type == 8) {
            expected.setInt16(LIOField::InputAction, 5);
            expected.setInt16(LIOField::ActionMessage, 5);
            expected.setByte(LIOField::Latching, 1);
            expected.setByte(LIOField::FollowsEvacuate, 1);
        }
        EXPECT_EQ(bytesOf(d.type), expected) << "type " << d.type;
    }
}

TEST_F(LocalIOTest, SinglePanelPointsAreResettableOutputsInZoneOne)
{
    ASSERT_TRUE(m_lio.CreateFile(m_path));
    // Network type 1 ignores the network table: every type gets direction 1, zone 1, input action
    // 10 and resettable, with no message and no follow flags.
    addPanel(0, 1);
    for (int16_t type = 0; type < LIOChannelTypeCount; ++type) {
        RecordBuffer expected(LIORecordSize);
        expected.setUInt16(LIOField::OwnNumber, static_cast<uint16_t>(type));
        expected.setInt16(LIOField::ChannelType, type);
        expected.setByte(LIOField::Direction, 1);
        expected.setInt16(LIOField::Zone, 1);
        expected.setInt16(LIOField::InputAction, 10);
        expected.setByte(LIOField::Resettable, 1);
        EXPECT_EQ(bytesOf(type), expected) << "type " << type;
    }
}

// A new point never inherits anything of the record before it.
TEST_F(LocalIOTest, NewPointStartsClearedWhateverWasWrittenBefore)
{
    ASSERT_TRUE(m_lio.CreateFile(m_path));
    // Fills record 0 with text, zone indicators, a delay and a reserved byte before the next add.
    // Anything the next AddDefault carried over from it would show up as a byte mismatch.
    ASSERT_TRUE(m_lio.AddDefault(0, 0, 1, false, false));
    LocalIORecord point = *m_lio.at(0);
    RecordBuffer& b = point.Edit();
    LocalIOSetters::SetLioText(b, "Plant room");
    b.setInt16(LIOField::ZoneIndicator, 96);
    b.setInt16(LIOField::ZoneIndicator2, 3);
    b.setByte(LIOField::AcFailureReport, 1);
    b.setInt16(LIOField::OutputType, 1);
    b.setSingle(LIOField::FirstStageDelay, 2.5f);
    b.setByte(LIOField::Reserved91, 0xAA);
    ASSERT_TRUE(m_lio.Write(0, point));

    ASSERT_TRUE(m_lio.AddDefault(14, 0, 0, false, false));
    EXPECT_EQ(m_lio.RecordCount(), 2);
    // The new record is number 1 but of channel type 14, so its own number is 1 while its defaults
    // come from entry 14.
    EXPECT_EQ(bytesOf(1), expectedRecord(1, 0, NetworkDefaults[14]));
}

TEST_F(LocalIOTest, RecordsSurviveReopeningByteIdentical)
{
    ASSERT_TRUE(m_lio.CreateFile(m_path));
    addPanel(0, 0);
    addPanel(1, 0);
    // PointOf takes node and channel type; with panels 0 and 1 in place this is record 37.
    const std::optional<int32_t> stair = m_lio.PointOf(1, 12);
    ASSERT_TRUE(stair.has_value());
    LocalIORecord point = *m_lio.at(*stair);
    RecordBuffer& b = point.Edit();
    LocalIOSetters::SetLioZone(b, 17);
    LocalIOSetters::SetLioText(b, "Stair core sounders");
    b.setSingle(LIOField::FirstStageDelay, 1.5f);
    b.setSingle(LIOField::SecondStageDelay, 3.0f);
    b.setByte(LIOField::Resettable, 1);
    // Writes two bytes into the reserved area, so the round trip also covers bytes that no getter
    // reads.
    b.setBytes(LIOField::Reserved79 + 1, {0x5A, 0xA5}); // reserved bytes a newer panel may use
    ASSERT_TRUE(m_lio.Write(*stair, point));

    std::vector<RecordBuffer> before;
    for (int32_t n = 0; n < 50; ++n) {
        before.push_back(bytesOf(n));
        ASSERT_EQ(before.back().size(), LIORecordSize);
    }
    m_lio.CloseFile();
    // The file holds exactly 50 records and nothing else, so its size is 50 * LIORecordSize.
    const std::vector<uint8_t> stored = vLocalIOFileBytes(m_path);
    ASSERT_EQ(stored.size(), 50 * LIORecordSize);

    TLocalIO reopened;
    ASSERT_TRUE(reopened.OpenFile(m_path));
    for (int32_t n = 0; n < 50; ++n) {
        const std::optional<LocalIORecord> again = reopened.at(n);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->Bytes(), before[static_cast<std::size_t>(n)]) << "record " << n;
        // Rewrites every record unchanged. The final file comparison then shows that such writes
        // leave the stored bytes identical.
        ASSERT_TRUE(reopened.Write(n, *again));
    }
    const std::optional<LocalIORecord> again = reopened.PointRecordOf(1, 12);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->GetLioZone(), 17);
    EXPECT_EQ(again->GetLioText(), "Stair core sounders");
    EXPECT_EQ(again->GetSecondStageDelay(), 3.0f);
    reopened.CloseFile();
    EXPECT_EQ(vLocalIOFileBytes(m_path), stored);
}

// A panel's points are found by its node number only.
TEST_F(LocalIOTest, PointsAreFoundAmongThePanelsOwnRecordsOnly)
{
    ASSERT_TRUE(m_lio.CreateFile(m_path));
    addPanel(0, 0);
    addPanel(2, 0); // node 1 is a repeater panel without points

    // Node 2's block starts at record 25 because node 1 has no records; numbers follow the order
    // of adding, not the node number.
    EXPECT_EQ(m_lio.PointOf(0, 0), 0);
    EXPECT_EQ(m_lio.PointOf(2, 0), 25);
    EXPECT_EQ(m_lio.PointOf(2, 24), 49);
    // Type 25 is past a panel's 25 types, so this finds nothing even though record 25 exists (it
    // belongs to node 2).
    EXPECT_EQ(m_lio.PointOf(0, 25), std::nullopt);
    EXPECT_EQ(m_lio.PointOf(1, 0), std::nullopt);
    EXPECT_TRUE(m_lio.OfNode(1).empty());
    EXPECT_EQ(m_lio.PointRecordOf(2, 24)->GetOwnNumber(), 49);

    int found = 0;
    // OfNode yields record numbers in ascending order, so types come out 0 to 24 and found doubles
    // as the expected type.
    for (const int32_t n : m_lio.OfNode(0)) {
        const std::optional<LocalIORecord> point = m_lio.at(n);
        ASSERT_TRUE(point.has_value());
        EXPECT_EQ(point->GetNodeNumber(), 0);
        EXPECT_EQ(point->GetLioChannelType(), found);
        ++found;
    }
    EXPECT_EQ(found, 25);
}

// A panel's points are found through the table's list of them by panel; after records are
// added, moved to another panel, or a write fails, the walk still answers what a search of
// every record answers.
TEST_F(LocalIOTest, PanelWalksFollowAddedMovedAndRefusedRecords)
{
    // The reference answer: a linear pass over every record comparing node numbers, against which
    // the per-node lists of OfNode are checked.
    const auto scan = [&](int32_t node) {
        std::vector<int32_t> found;
        for (int32_t i = 0; i < m_lio.RecordCount(); ++i)
            if (const std::optional<LocalIORecord> point = m_lio.at(i); point && point->GetNodeNumber() == node)
                found.push_back(i);
        return found;
    };
    const auto walk = [&](int32_t node) { return m_lio.OfNode(node); };
    const auto expectWalksMatchAScan = [&](const std::string& step) {
        SCOPED_TRACE(step);
        for (int32_t node = 0; node < 4; ++node)
            EXPECT_EQ(walk(node), scan(node)) << "node " << node;
    };
    // Changes only the node number and writes the record back, so the table must move it from one
    // node's list to another's.
    const auto movePoint = [&](int32_t n, uint16_t node) {
        LocalIORecord point = *m_lio.at(n);
        point.Edit().setUInt16(LIOField::NodeNumber, node);
        return m_lio.Write(n, point);
    };

    ASSERT_TRUE(m_lio.CreateFile(m_path));
    addPanel(0, 0);
    addPanel(2, 0);
    expectWalksMatchAScan("two panels");

    // Record 50 joins node 0 after node 2's block, so node 0's records no longer form one run.
    // Panel 1 then takes records 51 to 75.
    ASSERT_TRUE(m_lio.AddDefault(3, 0, 0, false, false)); // panel 0 again, after panel 2
    addPanel(1, 0);
    expectWalksMatchAScan("records added");

    // Record 30 (node 2, type 5) moves to node 3, which had no records; record 3 moves from node 0
    // to node 2.
    ASSERT_TRUE(movePoint(30, 3));
    ASSERT_TRUE(movePoint(3, 2));
    expectWalksMatchAScan("records moved to other panels");
    EXPECT_EQ(walk(3), (std::vector<int32_t>{30}));

    {
        // Caps the file at its current size plus 40 bytes, less than one 93-byte record, so the
        // append can write only part of a record and must fail.
        FileSizeLimit limit(vLocalIOFileBytes(m_path).size() + 40); // the next record fits only in part
        EXPECT_FALSE(m_lio.AddDefault(0, 3, 0, false, false));
    }
    expectWalksMatchAScan("refused record");
    ASSERT_TRUE(m_lio.AddDefault(0, 3, 0, false, false));
    expectWalksMatchAScan("record added after the refusal");
    // The refused add took no record number: 76 records existed, so the retried one is 76 and
    // follows record 30 in node 3's list.
    EXPECT_EQ(walk(3), (std::vector<int32_t>{30, static_cast<int32_t>(m_lio.RecordCount() - 1)}));
}

TEST_F(LocalIOTest, DamagedOrMissingFileIsRefusedAndLeftAlone)
{
    EXPECT_FALSE(m_lio.OpenFile(m_dir.file("missing.vdb")));
    EXPECT_FALSE(m_lio.IsOpen());

    ASSERT_TRUE(m_lio.CreateFile(m_path));
    addPanel(0, 0);
    m_lio.CloseFile();
    {
        // Appends four bytes, leaving 25 records plus a tail. OpenFile must refuse that, and
        // AddDefault on the unopened table must not touch the file.
        std::ofstream out(m_path, std::ios::binary | std::ios::app);
        out << "tail";
    }
    const std::vector<uint8_t> damaged = vLocalIOFileBytes(m_path);
    EXPECT_FALSE(m_lio.OpenFile(m_path));
    EXPECT_FALSE(m_lio.IsOpen());
    EXPECT_FALSE(m_lio.AddDefault(0, 0, 0, false, false));
    EXPECT_EQ(vLocalIOFileBytes(m_path), damaged);
}

// Out-of-range arguments and stored garbage: refused or clamped, never read past the table.
TEST_F(LocalIOTest, OutOfRangeNumbersAreRefusedWithTheTableUnchanged)
{
    ASSERT_TRUE(m_lio.CreateFile(m_path));
    // Write only replaces an existing record, so on an empty table record 0 is refused and the
    // count stays 0.
    EXPECT_FALSE(m_lio.Write(0, LocalIORecord(RecordBuffer(LIORecordSize)))) << "an empty table has no record 0";
    EXPECT_EQ(m_lio.RecordCount(), 0);
    addPanel(0, 0);
    const std::vector<uint8_t> stored = vLocalIOFileBytes(m_path);

    struct Add { int32_t type; int32_t node; };
    // Each pair has one argument out of range: type -1 or 25 (types are 0 to 24), or node -1 or
    // 65536 (past 16 bits).
    for (const Add& a : {Add{-1, 0}, Add{25, 0}, Add{0, -1}, Add{0, 65536}}) {
        EXPECT_FALSE(m_lio.AddDefault(a.type, a.node, 0, false, false)) << a.type << "/" << a.node;
    }
    for (int32_t n : {-1, 25, 1000}) {
        EXPECT_FALSE(m_lio.at(n).has_value()) << n;
        // The record passed is a valid one, so only the record number makes these writes fail.
        EXPECT_FALSE(m_lio.Write(n, *m_lio.at(3))) << n;
    }
    EXPECT_FALSE(m_lio.Write(3, LocalIORecord(RecordBuffer(LIORecordSize - 1)))) << "a record of another size";
    EXPECT_TRUE(m_lio.OfNode(-1).empty());
    EXPECT_EQ(m_lio.PointOf(65536, 0), std::nullopt);
    EXPECT_EQ(vLocalIOFileBytes(m_path), stored);

    // A stored text length past the capacity reads as the 40 characters there are.
    LocalIORecord point = *m_lio.at(3);
    // The first byte of the text field holds its stored length. 250 exceeds the capacity, and the
    // getter must clamp to 40 rather than read past the record.
    point.Edit().data()[LIOField::Text] = 250;
    EXPECT_EQ(point.GetLioText().size(), 40u);
}

TEST_F(LocalIOTest, FullTableRefusesAnotherRecord)
{
    ASSERT_TRUE(m_lio.CreateFile(m_path));
    m_lio.CloseFile();
    // 65536 records: the 16-bit own number of another one could not be stored.
    fs::resize_file(m_path, 65536 * LIORecordSize);
    ASSERT_TRUE(m_lio.OpenFile(m_path));
    EXPECT_FALSE(m_lio.AddDefault(0, 0, 0, false, false));
    EXPECT_EQ(m_lio.RecordCount(), 65536);
    ASSERT_TRUE(m_lio.at(65535).has_value());
}

TEST_F(LocalIOTest, FailedWriteLeavesTheFileAsItWas)
{
    ASSERT_TRUE(m_lio.CreateFile(m_path));
    addPanel(0, 0);
    const std::vector<uint8_t> stored = vLocalIOFileBytes(m_path);
    {
        // As above, the append can fit only in part; the file must afterwards match the snapshot
        // exactly.
        FileSizeLimit limit(stored.size() + 40); // the next record fits only in part
        EXPECT_FALSE(m_lio.AddDefault(0, 1, 0, false, false));
    }
    EXPECT_EQ(vLocalIOFileBytes(m_path), stored);
    EXPECT_EQ(m_lio.RecordCount(), 25);
    ASSERT_TRUE(m_lio.AddDefault(0, 1, 0, false, false));
    // Own number 25 shows that the refused attempt used up no record number.
    EXPECT_EQ(m_lio.at(25)->GetOwnNumber(), 25);
}

namespace {

// True when every byte outside [Offset, End) is zero. Used on a zeroed buffer after one setter
// call, so any other nonzero byte means the setter wrote outside its field. The field's own value
// is checked separately.
bool onlyPointFieldWritten(const RecordBuffer& bytes, const RecordField& field)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if ((i < field.Offset || i >= field.End()) && bytes.getByte(i) != 0)
            return false;
    return true;
}

// A setting an I/O point's setter writes, with the entry of each record that holds it and how
// the shared view reads it back.
struct PointSetter {
    const char* name;
    // The offset of the setting in an I/O channel record; localField gives it in a local I/O
    // record.
    const RecordField& channelField;
    const RecordField& localField;
    // Plain function pointers; the captureless lambdas in each case convert to them.
    void (*set)(RecordBuffer&, int32_t);
    int32_t (*get)(const IOPointView&);
    // Nonzero in every case, so a setter that wrote nothing fails the read-back. -3 checks that
    // the sign is kept.
    int32_t value;
};

} // namespace

// A room sets a channel's or a panel point's settings through IOPointEdit and the tables
// rather than the field lists: in either record each setter writes its own field and no other,
// and the shared view reads the value back.
TEST(IOPointAccessors, EachSetterWritesItsOwnFieldInBothRecords)
{
    const PointSetter cases[] = {
        {"direction", IOChanField::Direction, LIOField::Direction,
         [](RecordBuffer& b, int32_t v) { IOPointEdit::SetDirection(b, static_cast<uint8_t>(v)); },
         [](const IOPointView& p) -> int32_t { return p.GetDirection(); }, 1},
        {"input action", IOChanField::InputAction, LIOField::InputAction,
         [](RecordBuffer& b, int32_t v) { IOPointEdit::SetInputAction(b, static_cast<int16_t>(v)); },
         [](const IOPointView& p) -> int32_t { return p.GetInputAction(); }, 15},
        {"action message", IOChanField::ActionMessage, LIOField::ActionMessage,
         [](RecordBuffer& b, int32_t v) { IOPointEdit::SetActionMessage(b, static_cast<int16_t>(v)); },
         [](const IOPointView& p) -> int32_t { return p.GetActionMessage(); }, -3},
        {"input delay", IOChanField::InputDelay, LIOField::InputDelay,
         [](RecordBuffer& b, int32_t v) { IOPointEdit::SetInputDelay(b, static_cast<int16_t>(v)); },
         [](const IOPointView& p) -> int32_t { return p.GetInputDelay(); }, 120},
        {"latching", IOChanField::Latching, LIOField::Latching,
         [](RecordBuffer& b, int32_t v) { IOPointEdit::SetLatching(b, static_cast<uint8_t>(v)); },
         [](const IOPointView& p) -> int32_t { return p.GetLatching(); }, 1},
        {"bypass output delays", IOChanField::BypassOutputDelays, LIOField::BypassOutputDelays,
         [](RecordBuffer& b, int32_t v) { IOPointEdit::SetBypassOutputDelays(b, static_cast<uint8_t>(v)); },
         [](const IOPointView& p) -> int32_t { return p.GetBypassOutputDelays(); }, 1},
        {"evacuate", IOChanField::FollowsEvacuate, LIOField::FollowsEvacuate,
         [](RecordBuffer& b, int32_t v) { IOPointEdit::SetFollowsEvacuate(b, static_cast<uint8_t>(v)); },
         [](const IOPointView& p) -> int32_t { return p.GetFollowsEvacuate(); }, 1},
        {"fire", IOChanField::FollowsFire, LIOField::FollowsFire,
         [](RecordBuffer& b, int32_t v) { IOPointEdit::SetFollowsFire(b, static_cast<uint8_t>(v)); },
         [](const IOPointView& p) -> int32_t { return p.GetFollowsFire(); }, 1},
        {"silenceable", IOChanField::Silenceable, LIOField::Silenceable,
         [](RecordBuffer& b, int32_t v) { IOPointEdit::SetSilenceable(b, static_cast<uint8_t>(v)); },
         [](const IOPointView& p) -> int32_t { return p.GetSilenceable(); }, 1},
        {"first stage delay", IOChanField::FirstStageDelay, LIOField::FirstStageDelay,
         [](RecordBuffer& b, int32_t v) { IOPointEdit::SetFirstStageDelay(b, static_cast<float>(v)); },
         [](const IOPointView& p) -> int32_t { return static_cast<int32_t>(p.GetFirstStageDelay()); }, 9},
        {"second stage delay", IOChanField::SecondStageDelay, LIOField::SecondStageDelay,
         [](RecordBuffer& b, int32_t v) { IOPointEdit::SetSecondStageDelay(b, static_cast<float>(v)); },
         [](const IOPointView& p) -> int32_t { return static_cast<int32_t>(p.GetSecondStageDelay()); }, 4},
    };
    for (const PointSetter& c : cases) {
        SCOPED_TRACE(c.name);
        // The same setter call lands at channelField or localField depending only on the size of
        // the buffer it is given, and IOPointView reads either record back.
        for (const bool channel : {true, false}) {
            SCOPED_TRACE(channel ? "I/O channel" : "local I/O");
            const RecordField& field = channel ? c.channelField : c.localField;
            // A zeroed buffer of the record's size, so onlyPointFieldWritten can see any stray
            // write.
            RecordBuffer bytes(channel ? IOChanRecordSize : LIORecordSize);
            c.set(bytes, c.value);
            EXPECT_EQ(ReadNumber(bytes, field), c.value);
            EXPECT_TRUE(onlyPointFieldWritten(bytes, field));
            EXPECT_EQ(c.get(IOPointView(&bytes)), c.value);
        }
    }
}

TEST(IOPointAccessors, EachRecordsOwnSettersWriteTheirFieldOnly)
{
    // Setters that belong to one record kind only, so each case names the buffer size it needs.
    struct Own {
        const char* name;
        std::size_t size;
        const RecordField& field;
        void (*set)(RecordBuffer&, int32_t);
        int32_t value;
    };
    const Own cases[] = {
        {"channel number", IOChanRecordSize, IOChanField::ChannelNumber,
         [](RecordBuffer& b, int32_t v) { IOChannelSetters::SetChannelNumber(b, static_cast<int16_t>(v)); }, 16},
        {"channel output type", IOChanRecordSize, IOChanField::OutputType,
         [](RecordBuffer& b, int32_t v) { IOChannelSetters::SetOutputType(b, static_cast<int16_t>(v)); }, 1},
        {"point own number", LIORecordSize, LIOField::OwnNumber,
         [](RecordBuffer& b, int32_t v) { LocalIOSetters::SetOwnNumber(b, static_cast<uint16_t>(v)); }, 40000},
        {"point channel type", LIORecordSize, LIOField::ChannelType,
         [](RecordBuffer& b, int32_t v) { LocalIOSetters::SetLioChannelType(b, static_cast<int16_t>(v)); }, 24},
        {"point output type", LIORecordSize, LIOField::OutputType,
         [](RecordBuffer& b, int32_t v) { LocalIOSetters::SetOutputType(b, static_cast<int16_t>(v)); }, 1},
    };
    for (const Own& c : cases) {
        SCOPED_TRACE(c.name);
        RecordBuffer bytes(c.size);
        c.set(bytes, c.value);
        EXPECT_EQ(ReadNumber(bytes, c.field), c.value);
        EXPECT_TRUE(onlyPointFieldWritten(bytes, c.field));
    }
    // The capacities that the setters report must match the stored field capacities that text and
    // names are clamped to.
    EXPECT_EQ(IOChannelSetters::NameCapacity(), IOChanField::NameCapacity);
    EXPECT_EQ(LocalIOSetters::TextCapacity(), LIOField::TextCapacity);
}
