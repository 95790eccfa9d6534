#include <gtest/gtest.h>

#include "model/QrGlob.h"
#include "model/RecordFile.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/SubDeviceTemplates.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "support/PrivateMemory.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <set>
#include <vector>

using namespace corvex;
namespace fs = std::filesystem;
namespace S = SubDevField;

namespace {

std::vector<uint8_t> vSubDevFileBytes(const fs::path& path)
{
    std::vector<uint8_t> bytes(fs::exists(path) ? fs::file_size(path) : 0);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

class SubDevTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps runs of the suite in other clones on this machine apart.
        m_dir = fs::temp_directory_path() / (std::string("corvex_subdev_") + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ASSERT_TRUE(sub.CreateFile(path()));
    }
    void TearDown() override
    {
        sub.CloseFile();
        fs::remove_all(m_dir);
        ResetEditionBlock();
    }
    std::string path() const { return (m_dir / "SubDev.vdb").string(); }

    // Every record of one device, from its sub-address 0.
    std::vector<RecordBuffer> recordsOf(int32_t device)
    {
        std::vector<RecordBuffer> out;
        for (int32_t i = 0; i < sub.RecordCount(); ++i)
            if (const std::optional<SubDeviceRef> point = sub.at(i); point && point->GetDeviceIndex() == device)
                out.push_back(RecordBuffer(point->Bytes()));
        return out;
    }
    std::vector<RecordBuffer> allRecords()
    {
        std::vector<RecordBuffer> out;
        for (int32_t i = 0; i < sub.RecordCount(); ++i) {
            const std::optional<SubDeviceRef> point = sub.at(i);
            EXPECT_TRUE(point);
            out.push_back(point ? RecordBuffer(point->Bytes()) : RecordBuffer(SubDevRecordSize));
        }
        return out;
    }

    TSubDevice sub;
    fs::path m_dir;
};

// What one sub-address must hold after creation. Flags: L latching, F fire, E evacuate,
// A alert, S silenceable, R resettable, P show pre-alarm, D LED flash, B bypass.
struct Point {
    int sub;
    int kind;
    int action;
    int message;
    std::string flags;
    int day = 0;
    int night = 0;
    int mode86 = 0;
    int mode88 = 0;
};

void expectPoint(const RecordBuffer& r, const Point& p, const std::string& where)
{
    SCOPED_TRACE(where + " sub-address " + std::to_string(p.sub));
    EXPECT_EQ(r.getInt16(S::SubAddress), p.sub);
    EXPECT_EQ(r.getInt16(S::Kind), p.kind);
    EXPECT_EQ(r.getInt16(S::InputAction), p.action);
    EXPECT_EQ(r.getInt16(S::ActionMessage), p.message);
    const auto has = [&](char c) { return p.flags.find(c) != std::string::npos; };
    EXPECT_EQ(r.getBool(S::Latching), has('L'));
    EXPECT_EQ(r.getBool(S::FollowsFire), has('F'));
    EXPECT_EQ(r.getBool(S::FollowsEvacuate), has('E'));
    EXPECT_EQ(r.getBool(S::FollowsAlert), has('A'));
    EXPECT_EQ(r.getBool(S::Silenceable), has('S'));
    EXPECT_EQ(r.getBool(S::Resettable), has('R'));
    EXPECT_EQ(r.getBool(S::ShowPreAlarm), has('P'));
    EXPECT_EQ(r.getBool(S::LedFlash), has('D'));
    EXPECT_EQ(r.getBool(S::BypassOrDelayed), has('B'));
    EXPECT_EQ(r.getInt16(S::DaySensitivity), p.day);
    EXPECT_EQ(r.getInt16(S::NightSensitivity), p.night);
    EXPECT_EQ(r.getInt16(S::DayMode), p.mode86);
    EXPECT_EQ(r.getInt16(S::NightMode), p.mode88);
}

} // namespace

TEST_F(SubDevTable, TemplatesCreateTheRecordsOfEachType)
{
    // An empty sub-address is a fresh record: kind 0, follows Evacuate and silenceable.
    const Point empty{-1, 0, 0, 0, "ES"};
    struct Case {
        int type;
        int records;
        std::vector<Point> set; // the rest up to `records` must be empty
    };
    const std::vector<Case> cases = {
        {9, 17, {{0, 1, 0, 0, ""}, {1, 5, 1, 1, ""}, {2, 5, 2, 2, ""}, {3, 5, 1, 1, ""}, {4, 5, 2, 2, ""},
                 {5, 5, 1, 1, ""}, {6, 5, 2, 2, ""}, {7, 5, 1, 1, ""}, {8, 5, 2, 2, ""}, {9, 6, 0, 0, "FR"},
                 {10, 6, 0, 0, "FR"}, {11, 6, 0, 0, "FR"}, {12, 6, 0, 0, "FR"}, {13, 6, 0, 0, "FR"},
                 {14, 6, 0, 0, "FR"}, {15, 6, 0, 0, "FR"}, {16, 6, 0, 0, "FR"}}},
        {87, 1, {{0, 0, 1, 1, "L"}}},
        {6, 17, {{0, 7, 0, 0, "FEAS"}}},
        // Actions above 12 store a message number 7 higher.
        {79, 17, {{0, 1, 0, 0, ""}, {1, 6, 0, 0, ""}, {2, 5, 17, 24, ""}, {3, 5, 14, 21, ""}, {4, 6, 0, 0, "R"},
                  {5, 6, 0, 0, "R"}, {6, 5, 13, 20, "L"}}},
        {28, 17, {{0, 2, 1, 1, "LDP", 5500, 5500, 3, 3}}},
        {132, 17, {{0, 0, 3, 3, "LB", 0, 0, 10}}},
        // Kept as created: catalog kind, nothing else set.
        {117, 1, {{0, 1, 0, 0, "ES"}}},
    };
    int32_t device = 0;
    for (const Case& c : cases) {
        const std::string where = "type " + std::to_string(c.type);
        const int32_t first = sub.AddForDevice(device, c.type, "Stair well 2", 12);
        ASSERT_GE(first, 0) << where;
        const auto records = recordsOf(device);
        ASSERT_EQ(static_cast<int>(records.size()), c.records) << where;
        EXPECT_EQ(TemplateRecordCount(c.type), c.records) << where;
        for (int k = 0; k < c.records; ++k) {
            const RecordBuffer& r = records[static_cast<std::size_t>(k)];
            EXPECT_EQ(r.getInt32(S::OwnIndex), first + k) << where;
            EXPECT_EQ(r.getInt16(S::Zone), 12) << where;
            EXPECT_EQ(r.getString(S::LocationText, 40), k == 0 ? "Stair well 2" : "") << where;
            Point expected = empty;
            expected.sub = k;
            if (k < static_cast<int>(c.set.size()))
                expected = c.set[static_cast<std::size_t>(k)];
            expectPoint(r, expected, where);
        }
        ++device;
    }
}

TEST_F(SubDevTable, EveryCatalogTypeOwnsOneOrSeventeenConsecutiveRecords)
{
    const std::set<int> oneRecord = {32, 87, 88, 89, 95, 96, 100, 108, 117, 131};
    for (int type = 0; type < DeviceTemplateCount; ++type) {
        ASSERT_NE(FindSubDeviceTemplate(type), nullptr);
        // Only the types kept as created have no settings of their own.
        EXPECT_EQ(FindSubDeviceTemplate(type)->keepsCreatedRecord, type == 32 || type == 108 || type == 117 || type == 131)
            << type;
        const int32_t before = sub.RecordCount();
        const int32_t first = sub.AddForDevice(type, type, "", 1);
        ASSERT_EQ(first, before) << type;
        const int32_t expected = oneRecord.count(type) ? 1 : 17;
        ASSERT_EQ(sub.RecordCount() - before, expected) << type;
        EXPECT_EQ(sub.OwnedRecordCount(first, type), expected) << type;
    }
    EXPECT_EQ(FindSubDeviceTemplate(DeviceTemplateCount), nullptr);
    EXPECT_EQ(FindSubDeviceTemplate(-1), nullptr);
    // A type with no template adds nothing, rather than a record with settings nobody chose.
    for (const int type : {-1, DeviceTemplateCount, DeviceTemplateCount + 40}) {
        const int32_t before = sub.RecordCount();
        EXPECT_EQ(sub.AddForDevice(DeviceTemplateCount, type, "", 1), -1) << type;
        EXPECT_EQ(sub.RecordCount(), before) << type;
    }
}

TEST_F(SubDevTable, ChangingSixIntoSeventeenKeepsZonesTextsAndOtherSettings)
{
    ASSERT_EQ(sub.AddForDevice(0, 87, "Before", 3), 0);
    const int32_t first = sub.AddForDevice(1, 6, "Lobby", 7);
    ASSERT_EQ(first, 1);
    const int32_t after = sub.AddForDevice(2, 87, "After", 4);
    // Settings the template does not govern, on two sub-addresses.
    ASSERT_TRUE(sub.UpdateSubDevice(sub.IndexOf(1, 5), [](RecordBuffer& b) {
        SubDeviceSetters::SetLocationText(b, "Store room");
        SubDeviceSetters::SetZone(b, 9);
        b.setInt16(S::InputDelay, 30);
    }));
    ASSERT_TRUE(sub.UpdateSubDevice(sub.IndexOf(1, 0), [](RecordBuffer& b) { b.setInt16(S::OutputType, 2); }));
    const auto neighbours = std::vector<RecordBuffer>{recordsOf(0)[0], recordsOf(2)[0]};

    ASSERT_TRUE(sub.ApplyTemplate(1, 17, TemplateMode::Change));

    EXPECT_EQ(sub.RecordCount(), after + 1);
    const auto records = recordsOf(1);
    ASSERT_EQ(records.size(), 17u);
    expectPoint(records[0], {0, 2, 1, 1, "LP", 200, 200}, "sensor");
    expectPoint(records[1], {1, 6, 0, 0, "FE"}, "output");
    for (int k = 2; k < 17; ++k)
        EXPECT_EQ(records[static_cast<std::size_t>(k)].getInt16(S::Kind), 0) << k;
    for (int k = 0; k < 17; ++k) {
        const RecordBuffer& r = records[static_cast<std::size_t>(k)];
        EXPECT_EQ(r.getInt32(S::OwnIndex), first + k);
        EXPECT_EQ(r.getInt16(S::Zone), k == 5 ? 9 : 7) << k;
        EXPECT_EQ(r.getString(S::LocationText, 40), k == 0 ? "Lobby" : k == 5 ? "Store room" : "") << k;
    }
    EXPECT_EQ(records[5].getInt16(S::InputDelay), 30);
    EXPECT_EQ(records[0].getInt16(S::OutputType), 2);
    EXPECT_EQ(recordsOf(0)[0], neighbours[0]);
    EXPECT_EQ(recordsOf(2)[0], neighbours[1]);
}

TEST_F(SubDevTable, IndexOfFindsAPointOfItsDeviceAndPassesOverDeletedOnes)
{
    ASSERT_EQ(sub.AddForDevice(0, 6, "", 1), 0);
    ASSERT_EQ(sub.AddForDevice(1, 87, "", 1), 17);
    ASSERT_EQ(sub.AddForDevice(2, 9, "", 1), 18);

    EXPECT_EQ(sub.IndexOf(2, 3), 21);
    EXPECT_EQ(sub.IndexOf(2, 16), 34);
    EXPECT_EQ(sub.IndexOf(0, 4), 4);
    ASSERT_TRUE(sub.point(2, 3));
    EXPECT_EQ(sub.point(2, 3)->GetOwnIndex(), 21);

    // A one-record device has no sub-address 1; an address outside 0..16 matches nothing.
    EXPECT_EQ(sub.IndexOf(1, 1), -1);
    EXPECT_EQ(sub.IndexOf(0, 17), -1);
    EXPECT_EQ(sub.IndexOf(5, 0), -1);
    EXPECT_FALSE(sub.point(5, 0));

    // A deleted record is passed over; at() still answers it by number.
    ASSERT_TRUE(sub.UpdateSubDevice(20, [](RecordBuffer& b) { b.setBool(S::Deleted, true); }));
    EXPECT_EQ(sub.IndexOf(2, 2), -1);
    ASSERT_TRUE(sub.at(20));
    EXPECT_TRUE(sub.at(20)->IsDeleted());
    EXPECT_FALSE(sub.at(35));
    EXPECT_FALSE(sub.at(-1));
    EXPECT_FALSE(sub.UpdateSubDevice(35, [](RecordBuffer&) {}));
}

TEST_F(SubDevTable, OpenRefusesAFileOverTheCapacityOfTheMemorySize)
{
    const int64_t capacity = SubDeviceCapacityFor(0);
    ASSERT_EQ(capacity, 58519);
    sub.CloseFile();

    fs::resize_file(path(), static_cast<uintmax_t>(capacity) * SubDevRecordSize);
    ASSERT_TRUE(sub.OpenFile(path(), capacity));
    EXPECT_EQ(sub.RecordCount(), capacity);
    EXPECT_FALSE(sub.HasRoom(87));
    EXPECT_EQ(sub.AddForDevice(0, 87, "", 1), -1);
    sub.CloseFile();

    fs::resize_file(path(), static_cast<uintmax_t>(capacity + 1) * SubDevRecordSize);
    EXPECT_FALSE(sub.OpenFile(path(), capacity));
    EXPECT_FALSE(sub.IsOpen());
    EXPECT_EQ(sub.RecordCount(), 0);
    // The refused table writes nothing back.
    EXPECT_FALSE(sub.Flush());
    EXPECT_EQ(fs::file_size(path()), static_cast<uintmax_t>(capacity + 1) * SubDevRecordSize);

    // The larger memory size takes the same file.
    EXPECT_TRUE(sub.OpenFile(path(), SubDeviceCapacityFor(1)));
    sub.CloseFile();

    // A file ending in part of a record is damaged.
    fs::resize_file(path(), 3 * SubDevRecordSize + 5);
    EXPECT_FALSE(sub.OpenFile(path(), SubDeviceCapacityFor(1)));
}

TEST_F(SubDevTable, NearlyFullTableTakesOnlyWhatFitsAndNeverPassesItsCapacity)
{
    const int64_t capacity = SubDeviceCapacityFor(0);
    sub.CloseFile();
    // 16 records short of the capacity: one record too few for a seventeen-record device.
    fs::resize_file(path(), static_cast<uintmax_t>(capacity - 16) * SubDevRecordSize);
    ASSERT_TRUE(sub.OpenFile(path(), capacity));
    const auto before = vSubDevFileBytes(path());

    EXPECT_FALSE(sub.HasRoom(6));
    EXPECT_EQ(sub.AddForDevice(0, 6, "", 1), -1);
    EXPECT_EQ(sub.RecordCount(), capacity - 16);
    EXPECT_FALSE(sub.IsModified());

    // One-record devices fill the table exactly.
    for (int i = 1; i <= 16; ++i)
        ASSERT_GE(sub.AddForDevice(i, 87, "", 1), 0) << i;
    EXPECT_EQ(sub.RecordCount(), capacity);
    EXPECT_EQ(sub.AddForDevice(0, 87, "", 1), -1);
    EXPECT_EQ(sub.RecordCount(), capacity);

    // The last device ends the table, yet there is no room to give it seventeen records;
    // a retype that needs no more records still works.
    EXPECT_FALSE(sub.CanChangeTemplate(16, 6));
    EXPECT_FALSE(sub.ApplyTemplate(16, 6, TemplateMode::Change));
    EXPECT_TRUE(sub.ApplyTemplate(16, 88, TemplateMode::Change));
    EXPECT_EQ(sub.RecordCount(), capacity);

    EXPECT_EQ(vSubDevFileBytes(path()), before);
    ASSERT_TRUE(sub.Flush());
    EXPECT_EQ(fs::file_size(path()), static_cast<uintmax_t>(capacity) * SubDevRecordSize);
}

// An opened table is its file's own cached pages, not a copy: reading every record leaves
// this process's private memory about where it was. A change is the table's alone (the file
// keeps what it held) until the table is written back whole, and the records it did not
// change read as they did.
TEST_F(SubDevTable, AnOpenedTableIsItsFilesPagesAndAChangeStaysItsOwnUntilFlushed)
{
    sub.CloseFile();
    constexpr int32_t Records = 200000; // 21 MB
    std::vector<uint8_t> stored(static_cast<std::size_t>(Records) * SubDevRecordSize);
    for (int32_t i = 0; i < Records; ++i) {
        RecordBuffer r(SubDevRecordSize);
        r.setInt32(S::OwnIndex, i);
        r.setUInt16(S::DeviceIndex, static_cast<uint16_t>(i / 17));
        r.setInt16(S::SubAddress, static_cast<int16_t>(i % 17));
        r.setInt16(S::Zone, static_cast<int16_t>(i % 500));
        std::copy(r.data(), r.data() + SubDevRecordSize, stored.begin() + static_cast<std::ptrdiff_t>(i) * SubDevRecordSize);
    }
    {
        std::ofstream out(path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
    }

    const int64_t before = corvex::testing::AnonymousResidentBytes();
    ASSERT_TRUE(sub.OpenFile(path(), SubDeviceCapacityFor(2)));
    ASSERT_EQ(sub.RecordCount(), Records);
    for (int32_t i = 0; i < Records; ++i) {
        ASSERT_TRUE(sub.at(i));
        ASSERT_EQ(sub.at(i)->GetOwnIndex(), i);
    }
    if (before >= 0) {
        EXPECT_LT(corvex::testing::AnonymousResidentBytes() - before, 8 << 20)
            << "the table was copied into memory of its own";
    }

    ASSERT_TRUE(sub.UpdateSubDevice(5, [](RecordBuffer& b) { SubDeviceSetters::SetZone(b, 777); }));
    EXPECT_EQ(sub.at(5)->GetZone(), 777);
    EXPECT_EQ(sub.at(Records - 1)->GetZone(), (Records - 1) % 500);
    EXPECT_EQ(vSubDevFileBytes(path()), stored) << "the file keeps what it held until the table is written";

    ASSERT_TRUE(sub.Flush());
    RecordBuffer changed(SubDevRecordSize);
    std::copy(stored.begin() + 5 * SubDevRecordSize, stored.begin() + 6 * SubDevRecordSize, changed.data());
    changed.setInt16(S::Zone, 777);
    std::copy(changed.data(), changed.data() + SubDevRecordSize, stored.begin() + 5 * SubDevRecordSize);
    EXPECT_EQ(vSubDevFileBytes(path()), stored);
    sub.CloseFile();
    ASSERT_TRUE(sub.OpenFile(path(), SubDeviceCapacityFor(2)));
    ASSERT_TRUE(sub.at(5));
    EXPECT_EQ(sub.at(5)->GetZone(), 777);
}

namespace {
// A sub-device setter, the getter that reads its field, and the field they share.
struct SubDevAccessorCase {
    const char* name;
    const RecordField& field;
    void (*set)(RecordBuffer&, int16_t);
    int16_t (SubDeviceView::*get)() const;
};
} // namespace

// The rooms set the fields the view reads through the setters: each writes its own field's bytes
// and no other, and the view reads back what was set.
TEST(SubDeviceAccessors, EachSetterWritesWhatItsGetterReads)
{
    const SubDevAccessorCase cases[] = {
        {"zone", S::Zone, SubDeviceSetters::SetZone, &SubDeviceView::GetZone},
        {"kind", S::Kind, SubDeviceSetters::SetKind, &SubDeviceView::GetKind},
        {"input action", S::InputAction, SubDeviceSetters::SetInputAction, &SubDeviceView::GetInputAction},
        {"output type", S::OutputType, SubDeviceSetters::SetOutputType, &SubDeviceView::GetOutputType},
        {"day mode", S::DayMode, SubDeviceSetters::SetDayMode, &SubDeviceView::GetDayMode},
        {"night mode", S::NightMode, SubDeviceSetters::SetNightMode, &SubDeviceView::GetNightMode},
        {"day sensitivity", S::DaySensitivity, SubDeviceSetters::SetDaySensitivity, &SubDeviceView::GetDaySensitivity},
        {"night sensitivity", S::NightSensitivity, SubDeviceSetters::SetNightSensitivity,
         &SubDeviceView::GetNightSensitivity},
    };
    for (const SubDevAccessorCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordBuffer bytes(SubDevRecordSize);
        c.set(bytes, -1234);
        EXPECT_EQ((SubDeviceView(&bytes).*c.get)(), -1234);
        for (std::size_t at = 0; at < bytes.size(); ++at)
            if (at < c.field.Offset || at >= c.field.End()) {
                EXPECT_EQ(bytes.getByte(at), 0) << "byte " << at;
            }
    }
}
