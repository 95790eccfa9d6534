#include <gtest/gtest.h>

#include "model/DayTime.h"
#include "model/DeviceFields.h"
#include "model/IOChanFields.h"
#include "model/IOModFields.h"
#include "model/LIOFields.h"
#include "model/IOPointFields.h"
#include "model/LoopFields.h"
#include "model/NodeFields.h"
#include "model/RecordBuffer.h"
#include "model/RecordField.h"
#include "model/RecordFile.h"
#include "model/SubDevFields.h"
#include "model/VDevice.h"
#include "support/FileSizeLimit.h"
#include "support/PrivateMemory.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <vector>

using namespace corvex;

TEST(RecordBuffer, FieldsAreLittleEndianAtTheirOffsets)
{
    RecordBuffer r(32);
    r.setInt16(0, -2);
    r.setUInt16(2, 0xBEEF);
    r.setInt32(4, 0x01020304);
    r.setInt64(8, -5);
    r.setDouble(16, 1.5);
    r.setSingle(24, 2.0f);
    r.setByte(28, 0xAB);
    EXPECT_EQ(r.data()[0], 0xFE);
    EXPECT_EQ(r.data()[1], 0xFF);
    EXPECT_EQ(r.data()[2], 0xEF);
    EXPECT_EQ(r.data()[3], 0xBE);
    EXPECT_EQ(r.data()[4], 0x04);
    EXPECT_EQ(r.data()[7], 0x01);
    EXPECT_EQ(r.getInt16(0), -2);
    EXPECT_EQ(r.getUInt16(2), 0xBEEF);
    EXPECT_EQ(r.getInt32(4), 0x01020304);
    EXPECT_EQ(r.getDouble(16), 1.5);
    EXPECT_EQ(r.getSingle(24), 2.0f);
    EXPECT_EQ(r.getByte(28), 0xAB);
}

TEST(RecordBuffer, Int64KeepsItsSign)
{
    RecordBuffer r(8);
    r.setInt64(0, -5);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.data()[i], 0xFF - (i == 0 ? 4 : 0));
    EXPECT_EQ(r.getInt64(0), -5);
    r.setInt64(0, INT64_MIN);
    EXPECT_EQ(r.getInt64(0), INT64_MIN);
}

TEST(RecordBuffer, StringLengthByteIsClampedToCapacity)
{
    RecordBuffer r(20);
    r.setString(0, 5, "Panel");
    EXPECT_EQ(r.getString(0, 5), "Panel");
    // A damaged length byte claims 200 characters: only the capacity is read.
    r.data()[0] = 200;
    r.data()[6] = 'X';
    EXPECT_EQ(r.getString(0, 5), "Panel");
    // A longer value is cut, and the tail of a shorter one is cleared.
    r.setString(0, 5, "Panels and more");
    EXPECT_EQ(r.getString(0, 5), "Panel");
    r.setString(0, 5, "ab");
    EXPECT_EQ(r.getString(0, 5), "ab");
    EXPECT_EQ(r.data()[3], 0);
    EXPECT_EQ(r.data()[6], 'X') << "bytes after the field are untouched";
}

// A field's entry reads and writes exactly its own bytes as its type stores them: the bytes
// around it stay as they were, and the value read back is what was written.
TEST(RecordField, TypedAccessTouchesOnlyTheFieldsBytes)
{
    struct Case {
        RecordField field;
        int32_t written;
        int32_t read;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {{3, FieldType::Byte, "b"}, 255, 255, {0xFF}},
        {{3, FieldType::Int16, "i"}, -2, -2, {0xFE, 0xFF}},
        {{3, FieldType::UInt16, "u"}, 65535, 65535, {0xFF, 0xFF}},
        {{3, FieldType::Int32, "l"}, -70000, -70000, {0x90, 0xEE, 0xFE, 0xFF}},
        {{3, FieldType::Single, "s"}, 12, 12, {0x00, 0x00, 0x40, 0x41}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.Caption);
        RecordBuffer r(10);
        for (std::size_t at = 0; at < r.size(); ++at)
            r.setByte(at, 0xA5);
        WriteNumber(r, c.field, c.written);
        EXPECT_EQ(ReadNumber(r, c.field), c.read);
        EXPECT_EQ(c.field.Size, c.bytes.size());
        EXPECT_EQ(r.getBytes(3, c.bytes.size()), c.bytes);
        for (std::size_t at = 0; at < r.size(); ++at) {
            if (at < 3 || at >= c.field.End()) {
                EXPECT_EQ(r.getByte(at), 0xA5) << at;
            }
        }
    }
    // A single keeps its fraction for ReadSingle; a number read of a damaged one is 0.
    RecordBuffer r(8);
    const RecordField delay{0, FieldType::Single, "Delay"};
    r.setSingle(0, 2.5f);
    EXPECT_EQ(ReadSingle(r, delay), 2.5f);
    EXPECT_EQ(ReadNumber(r, delay), 2);
    r.setSingle(0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(ReadNumber(r, delay), 0);
    r.setSingle(0, 1e20f);
    EXPECT_EQ(ReadNumber(r, delay), 0);
    // A text field holds its size less the length byte.
    const RecordField text{1, FieldType::Text, 5, "Name"};
    WriteText(r, text, "abcdefgh");
    EXPECT_EQ(ReadText(r, text), "abcd");
    EXPECT_EQ(FieldInWords(RecordField{0, FieldType::Int16, "Input Delay"}), "the input delay");
}

// Every record described field by field, with the size its files hold.
struct DescribedRecord {
    const char* name;
    std::span<const RecordField* const> fields;
    std::size_t size;
};
const DescribedRecord DescribedRecords[] = {
    {"sub-device", SubDevField::All, SubDevRecordSize}, {"device", DeviceField::All, DeviceRecordSize},
    {"loop", LoopField::All, LoopRecordSize},           {"I/O module", IOModField::All, IOModRecordSize},
    {"I/O channel", IOChanField::All, IOChanRecordSize}, {"local I/O", LIOField::All, LIORecordSize},
    {"panel", NodeField::All, NodeRecordSize},
};

// Every number field of every record, the entries of the point fields a channel and a local point
// share included, declares the values it holds or says why it takes every value of its type: a
// field added with neither is a number whose limits nobody decided, which a file or a panel could
// fill with anything.
TEST(RecordField, EveryNumberFieldDeclaresItsRangeOrWhyItHasNone)
{
    struct Fields {
        const char* name;
        std::span<const RecordField* const> fields;
    };
    std::vector<Fields> walked;
    for (const DescribedRecord& record : DescribedRecords)
        walked.push_back({record.name, record.fields});
    walked.push_back({"shared point", IOPointField::Shared});
    for (const Fields& record : walked) {
        for (const RecordField* field : record.fields) {
            SCOPED_TRACE(std::string(record.name) + " " + field->Caption);
            if (!field->IsNumber())
                continue;
            EXPECT_TRUE(DeclaresRange(*field));
            // Either a range or a reason, never both: a reason beside a range would hide which one holds.
            EXPECT_FALSE(field->RangeDeclared && field->OpenBecause);
            if (field->OpenBecause) {
                EXPECT_GT(std::string(field->OpenBecause).size(), 20u);
            }
        }
    }
    // A field described the way the older layouts are is caught by the same walk.
    EXPECT_FALSE(DeclaresRange(RecordField{0, FieldType::Int16, "Undecided"}));
    EXPECT_TRUE(DeclaresRange(RecordField{0, FieldType::Int16, Open::Flag, "Decided"}));
    EXPECT_TRUE(DeclaresRange(RecordField{0, FieldType::Int16, {0, 9}, 0, "Decided"}));
}

// The open's check and the transfers decide which records cannot stand from the fields' entries:
// a record leaves only when a field that names what it is holds a value outside its range.
TEST(RecordField, ARecordLeavesOnlyForAFieldThatNamesIt)
{
    struct Case {
        const char* name;
        std::span<const RecordField* const> fields;
        std::size_t size;
        const RecordField* naming;
    };
    const Case cases[] = {
        {"device", DeviceField::All, DeviceRecordSize, &DeviceField::CatalogType},
        {"sub-device", SubDevField::All, SubDevRecordSize, &SubDevField::Kind},
        {"local I/O", LIOField::All, LIORecordSize, &LIOField::ChannelType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordBuffer r(c.size);
        WriteNumber(r, *c.naming, c.naming->Range.Hi);
        EXPECT_EQ(FirstLeavingOut(r, c.fields), nullptr);
        WriteNumber(r, *c.naming, c.naming->Range.Hi + 1);
        EXPECT_EQ(FirstLeavingOut(r, c.fields), c.naming);
        WriteNumber(r, *c.naming, -1);
        EXPECT_EQ(FirstLeavingOut(r, c.fields), c.naming);
        // Any other field far outside its range costs the record nothing here: it is put back.
        WriteNumber(r, *c.naming, c.naming->Range.Lo);
        for (const RecordField* field : c.fields)
            if (field->IsNumber() && !LeavesRecordOut(*field) && field->Type != FieldType::Single)
                WriteNumber(r, *field, field->Type == FieldType::Byte ? 255 : 32767);
        EXPECT_EQ(FirstLeavingOut(r, c.fields), nullptr);
    }
}

// Each record's entries read back what is written through them and leave every other byte of
// the record as it was; each range is one its type can store and holds the default put back.
TEST(RecordField, EveryRecordsEntriesTouchOnlyTheirOwnBytes)
{
    for (const DescribedRecord& record : DescribedRecords) {
        for (const RecordField* field : record.fields) {
            SCOPED_TRACE(std::string(record.name) + " " + field->Caption);
            RecordBuffer r(record.size);
            for (std::size_t at = 0; at < r.size(); ++at)
                r.setByte(at, 0xA5);
            if (field->IsNumber()) {
                const StoredRange type = FieldTypeRange(field->Type);
                EXPECT_TRUE(type.Holds(field->Range.Lo) && type.Holds(field->Range.Hi));
                EXPECT_TRUE(field->Range.Holds(field->Default));
                // A value only a field of the right type and width gives back whole.
                const int32_t value = field->Type == FieldType::Byte     ? 200
                                      : field->Type == FieldType::Int16  ? -300
                                      : field->Type == FieldType::UInt16 ? 60000
                                      : field->Type == FieldType::Int32  ? -70000
                                                                         : 12;
                WriteNumber(r, *field, value);
                EXPECT_EQ(ReadNumber(r, *field), value);
            } else if (field->Type == FieldType::Text) {
                WriteText(r, *field, std::string(field->Size + 5, 'x'));
                EXPECT_EQ(ReadText(r, *field), std::string(field->TextCapacity(), 'x'));
            } else {
                continue; // reserved bytes are kept as they are: nothing writes them
            }
            for (std::size_t at = 0; at < r.size(); ++at) {
                if (at < field->Offset || at >= field->End()) {
                    EXPECT_EQ(r.getByte(at), 0xA5) << at;
                }
            }
        }
    }
}

// The check every record's list passes at compile time refuses a field laid over another's
// bytes, a gap, fields out of order and a list longer or shorter than the record.
TEST(RecordField, CoverCheckRefusesOverlapsGapsAndDisorder)
{
    for (const DescribedRecord& record : DescribedRecords) {
        SCOPED_TRACE(record.name);
        const std::vector<const RecordField*> all(record.fields.begin(), record.fields.end());
        ASSERT_GE(all.size(), 3u);
        EXPECT_TRUE(FieldsCoverRecord(all, record.size));
        EXPECT_FALSE(FieldsCoverRecord(all, record.size + 1));
        for (std::size_t i = 1; i < all.size(); ++i) {
            SCOPED_TRACE(all[i]->Caption);
            // The field one byte further back, over the end of the one before it.
            const RecordField& f = *all[i];
            const RecordField overlapping = f.IsNumber()
                                                ? RecordField{f.Offset - 1, f.Type, f.Range, f.Default, f.Caption}
                                                : RecordField{f.Offset - 1, f.Type, f.Size, f.Caption};
            std::vector<const RecordField*> changed = all;
            changed[i] = &overlapping;
            EXPECT_FALSE(FieldsCoverRecord(changed, record.size));
            // Left out: a gap, or the record's end uncovered.
            changed = all;
            changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(i));
            EXPECT_FALSE(FieldsCoverRecord(changed, record.size));
            // Out of order.
            changed = all;
            std::swap(changed[i - 1], changed[i]);
            EXPECT_FALSE(FieldsCoverRecord(changed, record.size));
        }
    }
}

TEST(DayTime, KnownDatesAgainstDayCounts)
{
    struct Case {
        CalendarTime time;
        double days;
    } cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
        {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
        {{2008, 3, 19, 12, 0, 0, 0}, 39526.5},
        {{2026, 12, 12, 6, 0, 0, 0}, 46368.25},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(encodeDayCount(c.time), c.days);
        EXPECT_EQ(decodeDayCount(c.days), c.time);
    }
    RecordBuffer r(8);
    r.setTime(0, encodeDayCount({2008, 3, 19, 12, 0, 0, 0}));
    EXPECT_EQ(decodeDayCount(r.getTime(0)).day, 19);
}

class RecordFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("corvex-recfile-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string path(const char* name) const { return (m_dir / name).string(); }
    std::filesystem::path m_dir;
};

TEST_F(RecordFileTest, CreateAppendReadWriteAndReopen)
{
    RecordFile f;
    ASSERT_TRUE(f.create(path("t.vdb"), 6));
    RecordBuffer r(6);
    for (int i = 0; i < 3; ++i) {
        r.setInt32(0, i * 10);
        EXPECT_EQ(f.append(r), i);
    }
    r.setInt32(0, 99);
    EXPECT_TRUE(f.write(1, r));
    EXPECT_FALSE(f.write(5, r)) << "no gaps";
    EXPECT_FALSE(f.write(-1, r));
    EXPECT_FALSE(f.write(0, RecordBuffer(5))) << "wrong record size";
    f.close();

    ASSERT_TRUE(f.open(path("t.vdb"), 6));
    EXPECT_EQ(f.count(), 3);
    RecordBuffer got;
    ASSERT_TRUE(f.read(1, got));
    EXPECT_EQ(got.getInt32(0), 99);
    EXPECT_FALSE(f.read(3, got));
    EXPECT_FALSE(f.read(-1, got));
}

TEST_F(RecordFileTest, FailuresAreResultsNotExceptions)
{
    RecordFile f;
    EXPECT_FALSE(f.open(path("missing.vdb"), 10));
    EXPECT_EQ(f.count(), -1);
    RecordBuffer r(10);
    EXPECT_FALSE(f.read(0, r));
    EXPECT_EQ(f.append(r), -1);
    EXPECT_FALSE(f.create((m_dir / "no" / "such" / "dir.vdb").string(), 10));
}

TEST_F(RecordFileTest, PartialTailIsSeenAndNotCounted)
{
    {
        std::ofstream out(path("p.vdb"), std::ios::binary);
        out << std::string(25, 'x');
    }
    RecordFile f;
    ASSERT_TRUE(f.open(path("p.vdb"), 10));
    EXPECT_EQ(f.count(), 2);
    EXPECT_TRUE(f.hasPartialRecord());
    RecordBuffer r(10);
    EXPECT_EQ(f.append(r), 2) << "the partial tail is dropped before appending";
    EXPECT_FALSE(f.hasPartialRecord());
}

TEST_F(RecordFileTest, AtomicWriteKeepsTheOldFileOnFailure)
{
    const auto target = path("dev.vdb");
    ASSERT_TRUE(writeRecordFileAtomically(target, 4, 3, [](int64_t n, RecordBuffer& b) {
        b.setInt32(0, static_cast<int32_t>(n));
        return true;
    }));
    EXPECT_EQ(std::filesystem::file_size(target), 12u);
    EXPECT_FALSE(writeRecordFileAtomically(target, 4, 5, [](int64_t n, RecordBuffer&) { return n < 2; }));
    EXPECT_EQ(std::filesystem::file_size(target), 12u);
    EXPECT_FALSE(std::filesystem::exists(temporaryPathBeside(target)));
}

namespace {

std::vector<uint8_t> bytesOnDisk(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> bytesInMemory(const RecordFile& f)
{
    std::vector<uint8_t> all;
    RecordBuffer r;
    for (int64_t n = 0; n < f.count(); ++n) {
        EXPECT_TRUE(f.read(n, r));
        all.insert(all.end(), r.data(), r.data() + r.size());
    }
    return all;
}

RecordBuffer recordOf(std::size_t size, uint8_t fill)
{
    RecordBuffer r(size);
    std::fill(r.data(), r.data() + size, fill);
    return r;
}

} // namespace

// Records are answered from memory: every write, append and cut reaches the file at once, and
// a second object open on the same file (or a link to it) sees what the first one wrote.
TEST_F(RecordFileTest, ObjectsOnTheSameFileShareItsRecordsAndTheFileIsAlwaysCurrent)
{
    const std::string file = path("shared.vdb");
    RecordFile first;
    ASSERT_TRUE(first.create(file, 4));
    ASSERT_EQ(first.append(recordOf(4, 1)), 0);
    std::filesystem::create_hard_link(file, path("link.vdb"));
    RecordFile second;
    ASSERT_TRUE(second.open(path("link.vdb"), 4));
    EXPECT_EQ(second.count(), 1);

    ASSERT_EQ(second.append(recordOf(4, 2)), 1);
    ASSERT_TRUE(first.write(0, recordOf(4, 3)));
    EXPECT_EQ(first.count(), 2);
    RecordBuffer got;
    ASSERT_TRUE(first.read(1, got));
    EXPECT_EQ(got, recordOf(4, 2));
    ASSERT_TRUE(second.read(0, got));
    EXPECT_EQ(got, recordOf(4, 3));
    EXPECT_EQ(bytesOnDisk(file), (std::vector<uint8_t>{3, 3, 3, 3, 2, 2, 2, 2}));

    ASSERT_TRUE(second.truncate(1));
    EXPECT_EQ(first.count(), 1);
    EXPECT_EQ(bytesOnDisk(file), bytesInMemory(first));

    // Emptied through a third object's create: both see no records.
    RecordFile third;
    ASSERT_TRUE(third.create(file, 4));
    EXPECT_EQ(first.count(), 0);
    EXPECT_EQ(second.count(), 0);

    // Closing one object leaves the others' records in place.
    ASSERT_EQ(first.append(recordOf(4, 5)), 0);
    third.close();
    second.close();
    ASSERT_TRUE(first.read(0, got));
    EXPECT_EQ(got, recordOf(4, 5));
}

// Contents put back over an open file (a broken transfer undone) are what its objects answer
// from then on, shorter or longer than what they held, and their next write lands on them.
TEST_F(RecordFileTest, ContentsRewrittenInPlaceAreWhatTheOpenObjectsSee)
{
    const std::string file = path("staged.vdb");
    RecordFile table;
    ASSERT_TRUE(table.create(file, 4));
    ASSERT_EQ(table.append(recordOf(4, 1)), 0);
    const std::vector<uint8_t> kept = bytesOnDisk(file);
    ASSERT_EQ(table.append(recordOf(4, 2)), 1);
    ASSERT_EQ(table.append(recordOf(4, 3)), 2);

    ASSERT_TRUE(rewriteFileInPlace(file, kept));
    EXPECT_EQ(table.count(), 1);
    EXPECT_EQ(bytesInMemory(table), kept);
    RecordBuffer got;
    EXPECT_FALSE(table.read(1, got));
    ASSERT_EQ(table.append(recordOf(4, 7)), 1);
    EXPECT_EQ(bytesOnDisk(file), (std::vector<uint8_t>{1, 1, 1, 1, 7, 7, 7, 7}));

    // Longer than what the object held, and for an empty file.
    ASSERT_TRUE(rewriteFileInPlace(file, {9, 9, 9, 9, 8, 8, 8, 8, 6, 6, 6, 6}));
    EXPECT_EQ(table.count(), 3);
    ASSERT_TRUE(table.read(2, got));
    EXPECT_EQ(got, recordOf(4, 6));
    ASSERT_TRUE(rewriteFileInPlace(file, {}));
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(bytesOnDisk(file), std::vector<uint8_t>{});
    // A file that is not there is a failure, not a new file.
    EXPECT_FALSE(rewriteFileInPlace(path("missing.vdb"), kept));
    EXPECT_FALSE(std::filesystem::exists(path("missing.vdb")));
}

// A file changed by something else while it is not open here is read again when it is opened.
TEST_F(RecordFileTest, AFileChangedOutsideIsReadAgainAtTheNextOpen)
{
    const std::string file = path("outside.vdb");
    RecordFile held;
    ASSERT_TRUE(held.create(file, 2));
    ASSERT_EQ(held.append(recordOf(2, 7)), 0);
    {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << "abcd";
    }
    RecordFile later;
    ASSERT_TRUE(later.open(file, 2));
    EXPECT_EQ(later.count(), 3);
    EXPECT_EQ(bytesInMemory(later), bytesOnDisk(file));
    EXPECT_EQ(held.count(), 3) << "one image of the file for every object open on it";
}

// A write the disk takes only in part, or not at all, leaves memory exactly as the file is, so
// the caller's cut back to whole records restores both, and nothing already stored changes. An
// empty file has an empty image with no buffer: a write that takes nothing copies nothing there.
TEST_F(RecordFileTest, AWriteThatFailsLeavesMemoryAsTheFileIs)
{
    struct Case {
        const char* name;
        int recordsBefore;
        rlim_t limit;
        bool partialAfter;
    };
    const Case cases[] = {
        {"part-way", 2, 24, true},
        {"nothing into an empty file", 0, 0, false},
        {"nothing after whole records", 2, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("full.vdb");
        RecordFile f;
        ASSERT_TRUE(f.create(file, 10));
        for (int i = 0; i < c.recordsBefore; ++i)
            ASSERT_EQ(f.append(recordOf(10, static_cast<uint8_t>(i + 1))), i);
        const std::vector<uint8_t> stored = bytesOnDisk(file);
        {
            corvex::testing::FileSizeLimit limit(c.limit);
            EXPECT_EQ(f.append(recordOf(10, 3)), -1);
            EXPECT_FALSE(f.write(c.recordsBefore, recordOf(10, 4)));
        }
        EXPECT_EQ(std::filesystem::file_size(file), c.limit);
        EXPECT_EQ(f.count(), c.recordsBefore);
        EXPECT_EQ(f.hasPartialRecord(), c.partialAfter);
        ASSERT_TRUE(f.truncate(c.recordsBefore));
        EXPECT_EQ(bytesOnDisk(file), stored);
        EXPECT_EQ(bytesInMemory(f), stored);
        ASSERT_EQ(f.append(recordOf(10, 9)), c.recordsBefore);
        f.close();
        ASSERT_TRUE(f.open(file, 10));
        RecordBuffer got;
        ASSERT_TRUE(f.read(c.recordsBefore, got));
        EXPECT_EQ(got, recordOf(10, 9));
        f.close();
        std::filesystem::remove(file);
    }
}

// A table file larger than its capacity is refused before it is read into memory.
TEST_F(RecordFileTest, OpenWholeRefusesAnOversizedFileUnread)
{
    const std::string file = path("big.vdb");
    {
        std::ofstream out(file, std::ios::binary);
    }
    std::filesystem::resize_file(file, 1ull << 40); // sparse: no disk space used
    RecordFile f;
    EXPECT_FALSE(f.openWhole(file, 10, 100));
    EXPECT_FALSE(f.isOpen());
    std::filesystem::resize_file(file, 1000);
    EXPECT_TRUE(f.openWhole(file, 10, 100));
    EXPECT_EQ(f.count(), 100);
}

// The records of an open table are the file's own cached pages: opening a large table and
// reading every record leaves this process's private memory about where it was, instead of
// a copy of the file (which cost a large site's open most of its time).
TEST_F(RecordFileTest, ATableIsReadFromTheFilesOwnPagesNotFromACopy)
{
    constexpr std::size_t Size = 64 * 1024;
    constexpr int64_t Records = 512; // 32 MB
    const std::string file = path("large.vdb");
    {
        std::ofstream out(file, std::ios::binary);
        for (int64_t n = 0; n < Records; ++n) {
            const std::string record(Size, static_cast<char>(n % 251));
            out.write(record.data(), static_cast<std::streamsize>(record.size()));
        }
    }
    const int64_t before = corvex::testing::AnonymousResidentBytes();
    if (before < 0)
        GTEST_SKIP() << "the system does not report anonymous resident memory";
    RecordFile table;
    ASSERT_TRUE(table.openWhole(file, Size, Records));
    RecordBuffer got;
    for (int64_t n = 0; n < Records; ++n) {
        ASSERT_TRUE(table.read(n, got));
        ASSERT_EQ(got.data()[Size / 2], n % 251) << "record " << n;
    }
    EXPECT_LT(corvex::testing::AnonymousResidentBytes() - before, 8 << 20) << "the table was copied into memory of its own";
}

// A table that grows far past what it held when an object opened it, by appends, a cut that
// lengthens it or contents put back over it, is read whole and as the file is by every object
// open on it; a table cut short and grown again answers its new records.
TEST_F(RecordFileTest, ATableGrownFarPastItsOpeningSizeIsReadAsTheFileIs)
{
    constexpr std::size_t Size = 300 * 1024;
    const std::string file = path("growing.vdb");
    RecordFile writer;
    ASSERT_TRUE(writer.create(file, Size));
    RecordFile reader;
    ASSERT_TRUE(reader.open(file, Size));
    RecordBuffer got;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(writer.append(recordOf(Size, static_cast<uint8_t>(i + 1))), i);
        ASSERT_TRUE(reader.read(i, got));
        ASSERT_EQ(got, recordOf(Size, static_cast<uint8_t>(i + 1))) << "record " << i;
    }

    ASSERT_TRUE(writer.truncate(2));
    ASSERT_EQ(writer.append(recordOf(Size, 42)), 2);
    ASSERT_TRUE(reader.read(2, got));
    EXPECT_EQ(got, recordOf(Size, 42));

    ASSERT_TRUE(writer.truncate(24));
    EXPECT_EQ(reader.count(), 24);
    ASSERT_TRUE(reader.read(23, got));
    EXPECT_EQ(got, recordOf(Size, 0)) << "a lengthened table reads zeros, as its file does";

    std::vector<uint8_t> longer(Size * 40);
    for (std::size_t n = 0; n < 40; ++n)
        std::fill(longer.begin() + static_cast<std::ptrdiff_t>(n * Size),
                  longer.begin() + static_cast<std::ptrdiff_t>((n + 1) * Size), static_cast<uint8_t>(100 + n));
    ASSERT_TRUE(rewriteFileInPlace(file, longer));
    EXPECT_EQ(reader.count(), 40);
    EXPECT_EQ(bytesInMemory(reader), longer);
    EXPECT_EQ(bytesInMemory(writer), longer);
}
