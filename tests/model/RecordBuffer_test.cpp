#include <gtest/gtest.h>

#include "model/DayTime.h"
#include "model/RecordBuffer.h"
#include "model/RecordFile.h"

#include <filesystem>
#include <fstream>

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
