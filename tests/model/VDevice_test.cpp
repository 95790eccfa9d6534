/*
 * Tests the loop, device and sub-device tables that a TLoop holds: adding, retyping, deleting and
 * finding devices, and flushing, refusing and reopening their stored files. Each test gets a fresh
 * temporary directory from the DeviceTables fixture. It then either creates empty tables holding
 * two loops or writes files built by StoredSite and opens them. The helpers snapshot the files and
 * the in-memory tables, so a refused operation can be checked to leave every byte as it was. Tests
 * that run several cases close the files first and then create or store again before each case.
 */
#include <gtest/gtest.h>

#include "model/DeviceFields.h"
#include "model/DeviceView.h"
#include "model/LoopFields.h"
#include "model/LoopView.h"
#include "model/QrGlob.h"
#include "model/RecordFile.h"
#include "model/SubDevView.h"
#include "support/PointSettings.h"
#include "model/SubDeviceTemplates.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VSubDev.h"
#include "model/VProto.h"

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <vector>

using namespace corvex;
namespace fs = std::filesystem;
namespace D = DeviceField;
namespace L = LoopField;
namespace SubDevAt = corvex::testing::SubDevFieldAt;

namespace {

// A missing file gives an empty vector: its size is taken as 0 and a zero-length read stores
// nothing.
std::vector<uint8_t> vDeviceFileBytes(const fs::path& path)
{
    std::vector<uint8_t> bytes(fs::exists(path) ? fs::file_size(path) : 0);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Record n of the file is the n-th buffer in records. A failed write fails the ASSERT, which under
// gtest returns only from this helper, though the test is still marked failed.
void writeTable(const fs::path& path, std::size_t recordSize, const std::vector<RecordBuffer>& records)
{
    ASSERT_TRUE(writeRecordFileAtomically(path.string(), recordSize, static_cast<int64_t>(records.size()),
                                          [&](int64_t n, RecordBuffer& b) {
                                              b = records[static_cast<std::size_t>(n)];
                                              return true;
                                          }));
}

// Loop, device and sub-device records as stored files, with every byte that no field names
// filled with noise so that a write-back must carry them unchanged.
struct StoredSite {
    // The records in table order. The entries in subs follow the devices that own them, so each
    // device's records lie together.
    std::vector<RecordBuffer> loops, devices, subs;

    // Two loops of panel 0; three devices on loop 0 owning 1, 3 and 17 sub-device records.
    static StoredSite make()
    {
        // A fixed seed gives the same noise on every call, so two calls to make() produce
        // identical bytes; later tests rely on this when they store a fresh site per case.
        std::mt19937 noise(7);
        // Every byte is filled first; the setters below then overwrite only the named fields, so
        // the noise survives in the unnamed ones.
        const auto noisy = [&](std::size_t size) {
            RecordBuffer r(size);
            for (std::size_t i = 0; i < size; ++i)
                r.data()[i] = static_cast<uint8_t>(noise());
            return r;
        };
        StoredSite site;
        // Loop records 0 and 1 both belong to node record 0 and carry loop numbers 0 and 1. Only
        // loop 0 counts devices (3).
        for (int n = 0; n < 2; ++n) {
            RecordBuffer r = noisy(LoopRecordSize);
            r.setUInt16(L::OwnNumber, static_cast<uint16_t>(n));
            r.setUInt16(L::NodeRecord, 0);
            r.setInt16(L::LoopNumber, static_cast<int16_t>(n));
            r.setString(L::Name, L::NameCapacity, "Loop " + std::to_string(n + 1));
            r.setInt16(L::DeviceCount, n == 0 ? 3 : 0);
            r.setChar(L::Protocol, 'H');
            r.setBool(L::Deleted, false);
            site.loops.push_back(r);
        }
        // FirstSubDevice is the running total of earlier owners: 0, 1 and 4. That makes 1 + 3 + 17
        // = 21 sub-device records.
        const int types[] = {87, 4, 9};
        const int owned[] = {1, 3, 17};
        int32_t first = 0;
        for (int d = 0; d < 3; ++d) {
            RecordBuffer r = noisy(DeviceRecordSize);
            r.setUInt16(D::OwnNumber, static_cast<uint16_t>(d));
            r.setUInt16(D::LoopRecord, 0);
            r.setInt16(D::CatalogType, static_cast<int16_t>(types[d]));
            r.setInt16(D::Address, static_cast<int16_t>(d + 1));
            r.setInt32(D::FirstSubDevice, first);
            // The base sounder indices come out as 2, 1 and 0, all inside the three-device table.
            r.setUInt16(D::BaseSounderIndex, static_cast<uint16_t>(2 - d));
            r.setBool(D::Deleted, false);
            site.devices.push_back(r);
            for (int k = 0; k < owned[d]; ++k) {
                RecordBuffer s = noisy(corvex::testing::PointRecordSize);
                // OwnIndex matches the record's position in subs, and sub-addresses count from 0
                // within each device.
                s.setInt32(SubDevAt::OwnIndex, first + k);
                s.setUInt16(SubDevAt::DeviceIndex, static_cast<uint16_t>(d));
                s.setInt16(SubDevAt::SubAddress, static_cast<int16_t>(k));
                s.setBool(SubDevAt::Deleted, false);
                site.subs.push_back(s);
            }
            first += owned[d];
        }
        return site;
    }
};

// Owns one TLoop and a per-test directory; the tables are reached through loops after create() or
// open() succeeds.
class DeviceTables : public ::testing::Test {
public:
    void SetUp() override
    {
        // Called here and again in TearDown, so each test starts from the same edition block
        // whatever an earlier test left in it.
        ResetEditionBlock();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps runs of the suite in other clones on this machine apart.
        m_dir = fs::temp_directory_path() / (std::string("corvex_device_") + std::to_string(::getpid()) + "_" + info->name());
        // Clears any directory left by an aborted run, so no old file is read as this test's data.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        // The files are closed before the directory is removed beneath them.
        loops.CloseFile();
        fs::remove_all(m_dir);
        ResetEditionBlock();
    }

    fs::path loopPath() const { return m_dir / "Loop.vdb"; }
    fs::path devicePath() const { return m_dir / "Device.vdb"; }
    fs::path subPath() const { return m_dir / "SubDev.vdb"; }

    // Creates three empty files, then adds loop records 0 and 1 (panel 0, loop numbers 0 and 1,
    // protocol "H"). The && chain stops at the first failure.
    bool create()
    {
        return loops.CreateFile(loopPath().string(), devicePath().string(), subPath().string())
               && loops.Add(0, "Loop 1", 0, "H") && loops.Add(0, "Loop 2", 1, "H");
    }
    // The sub-device capacity comes from the memory size;
    // FullTablesRefuseANewDeviceAndCountNothing passes other sizes to get a smaller table.
    bool open(int32_t memorySize = DefaultMemorySize)
    {
        return loops.OpenFile(loopPath().string(), devicePath().string(), subPath().string(),
                              SubDeviceCapacityFor(memorySize));
    }
    // Overwrites all three files with the given records; callers close the tables before storing.
    void store(const StoredSite& site)
    {
        writeTable(loopPath(), LoopRecordSize, site.loops);
        writeTable(devicePath(), DeviceRecordSize, site.devices);
        writeTable(subPath(), corvex::testing::PointRecordSize, site.subs);
    }

    TDevice& dev() { return *loops.Devices; }
    TSubDevice& sub() { return *loops.Devices->SubDevices; }

    // Everything a refused operation must leave as it was.
    struct State {
        std::vector<uint8_t> loopFile, deviceFile, subFile;
        int32_t devices = 0, subs = 0;
        std::vector<uint8_t> deviceTable, subTable;
        bool operator==(const State&) const = default;
    };
    State state()
    {
        // The device table is taken whole through AllRecords. The sub-device table is gathered
        // record by record through at(i), with the bytes appended in table order.
        State s{vDeviceFileBytes(loopPath()), vDeviceFileBytes(devicePath()), vDeviceFileBytes(subPath()), dev().RecordCount(),
                sub().RecordCount(), {}, {}};
        s.deviceTable = dev().AllRecords();
        for (int32_t i = 0; i < sub().RecordCount(); ++i) {
            const std::vector<uint8_t> record = sub().at(i)->Bytes().bytes();
            s.subTable.insert(s.subTable.end(), record.begin(), record.end());
        }
        return s;
    }
    // Reads the count from the loop file on disk, not from the table, so it shows what has
    // actually been written. The count is a little-endian int16 at loop * LoopRecordSize +
    // DeviceCount. For example, loop 1 reads the two bytes at LoopRecordSize + DeviceCount.
    // bytes.at throws if the file is too short.
    int16_t storedLoopDeviceCount(int32_t loop)
    {
        const auto bytes = vDeviceFileBytes(loopPath());
        const std::size_t at = static_cast<std::size_t>(loop) * LoopRecordSize + L::DeviceCount;
        return static_cast<int16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
    }
    // Copies of the sub-device records whose device index matches, in table order; records that
    // at(i) refuses are skipped.
    std::vector<RecordBuffer> subRecordsOf(int32_t device)
    {
        std::vector<RecordBuffer> out;
        for (int32_t i = 0; i < sub().RecordCount(); ++i)
            if (const std::optional<SubDeviceRef> point = sub().at(i); point && point->GetDeviceIndex() == device)
                out.push_back(RecordBuffer(point->Bytes()));
        return out;
    }

    TLoop loops;
    fs::path m_dir;
};

} // namespace

// ---- Adding --------------------------------------------------------------------------

TEST_F(DeviceTables, AddDeviceCountsTheDeviceOnlyWhenItWasAdded)
{
    // Type 6 on loop 0 at address 1, zone 5; the stored count on loop 0 goes from 0 to 1.
    ASSERT_TRUE(create());
    ASSERT_TRUE(loops.AddDevice(0, 6, 1, 5, "Hall"));
    EXPECT_EQ(storedLoopDeviceCount(0), 1);

    // prepare, when set, runs before the snapshot, so its own change is not counted against the
    // refused add.
    struct Case {
        const char* name;
        int32_t loop, type, address, zone;
        std::function<void(DeviceTables&)> prepare;
    };
    // The deleted-loop case marks loop 1 deleted for the rest of this loop; no later case uses
    // loop 1. An address of 70000 and a zone of -40000 do not fit their 16-bit fields.
    const std::vector<Case> refused = {
        {"loop record that does not exist", 7, 6, 2, 1, nullptr},
        {"negative loop record", -1, 6, 2, 1, nullptr},
        {"deleted loop", 1, 6, 2, 1, [](DeviceTables& t) { ASSERT_TRUE(t.loops.MarkDeleted(1)); }},
        {"address outside its field", 0, 6, 70000, 1, nullptr},
        {"zone outside its field", 0, 6, 2, -40000, nullptr},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        if (c.prepare)
            c.prepare(*this);
        const State before = state();
        // The modified flag must be unchanged too, so a refused add cannot leave a pending flush.
        const bool modified = dev().IsModified();
        EXPECT_FALSE(loops.AddDevice(c.loop, c.type, c.address, c.zone, "x"));
        EXPECT_TRUE(state() == before);
        EXPECT_EQ(dev().IsModified(), modified);
    }

    // The loop's count follows the devices; a negative stored count starts again from 0.
    ASSERT_TRUE(loops.UpdateLoop(0, [](RecordBuffer& bytes) { LoopSetters::SetDeviceCount(bytes, -3); }));
    // Type 6 added 17 records and type 87 adds one, giving 18 records in all. The new device's
    // records start at index 17, just past the first device's 0–16.
    ASSERT_TRUE(loops.AddDevice(0, 87, 2, 5, "Door"));
    EXPECT_EQ(storedLoopDeviceCount(0), 1);
    EXPECT_EQ(dev().RecordCount(), 2);
    EXPECT_EQ(sub().RecordCount(), 18);
    const std::optional<DeviceRef> added = dev().at(1);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->GetFirstSubDevice(), 17);
    EXPECT_EQ(added->GetLoopRecord(), 0);
    EXPECT_EQ(added->GetAddress(), 2);
}

// Each case stores a site that is just full, then checks that one type is refused with nothing
// changed and, where one fits, that a smaller type is still accepted.
TEST_F(DeviceTables, FullTablesRefuseANewDeviceAndCountNothing)
{
    struct Case {
        const char* name;
        int32_t memorySize;
        int32_t devices;     // devices stored, each owning `owned` records
        int32_t subRecords;  // sub-device records stored
        int32_t refusedType; // refused while `acceptedType` still fits (-1: none fits)
        int32_t acceptedType;
    };
    // Memory size 0 allows 58,519 records and 58,503 are stored. Type 6 needs 17 (58,520, one too
    // many), while type 87 needs 1 (58,504). The second case fills the device table itself, so no
    // type fits.
    const std::vector<Case> cases = {
        // 16 records short of the capacity of memory size 0 (58,519).
        {"sub-device table nearly full", 0, 1, 58519 - 16, 6, 87},
        {"device table full", 1, MaxDeviceCount, MaxDeviceCount, 87, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredSite site;
        site.loops = StoredSite::make().loops;
        // The count is clamped to 32000 so the value fits the 16-bit field.
        site.loops[0].setInt16(L::DeviceCount, static_cast<int16_t>(std::min(c.devices, 32000)));
        for (int32_t d = 0; d < c.devices; ++d) {
            RecordBuffer r(DeviceRecordSize);
            r.setUInt16(D::OwnNumber, static_cast<uint16_t>(d));
            r.setInt16(D::CatalogType, 87);
            // Device d's records start at index d. In the first case the single device owns all
            // the records.
            r.setInt32(D::FirstSubDevice, d);
            site.devices.push_back(r);
        }
        for (int32_t i = 0; i < c.subRecords; ++i) {
            RecordBuffer s(corvex::testing::PointRecordSize);
            s.setInt32(SubDevAt::OwnIndex, i);
            // Records past the last device are all given to that device: min(i, devices - 1).
            s.setUInt16(SubDevAt::DeviceIndex, static_cast<uint16_t>(std::min(i, c.devices - 1)));
            site.subs.push_back(s);
        }
        // Closes whatever the previous case opened before its files are replaced.
        loops.CloseFile();
        store(site);
        ASSERT_TRUE(open(c.memorySize));

        const State before = state();
        // Read from the file before the refused add, so a count written to disk by that add would
        // show.
        const int16_t loopCount = storedLoopDeviceCount(0);
        EXPECT_FALSE(loops.AddDevice(0, c.refusedType, 9, 1, "x"));
        EXPECT_TRUE(state() == before);
        EXPECT_EQ(storedLoopDeviceCount(0), loopCount);
        EXPECT_FALSE(dev().IsModified());
        EXPECT_FALSE(sub().IsModified());

        // An accepted add counts one more device on loop 0 and stays within the sub-device
        // capacity.
        if (c.acceptedType >= 0) {
            EXPECT_TRUE(loops.AddDevice(0, c.acceptedType, 9, 1, "x"));
            EXPECT_EQ(storedLoopDeviceCount(0), loopCount + 1);
            EXPECT_EQ(dev().RecordCount(), c.devices + 1);
            EXPECT_LE(sub().RecordCount(), sub().Capacity());
        }
    }
}

// ---- Changing the type -----------------------------------------------------------------

TEST_F(DeviceTables, ChangeTypeNeverOverwritesTheNextDevice)
{
    // Type 87 owns one sub-device record, while types 6, 9 and 17 own seventeen. A device may grow
    // only when no other device's records lie behind its own. Shrinking keeps all seventeen
    // records. A type outside the catalog is refused.
    struct Case {
        const char* name;
        std::vector<int32_t> types; // devices added in this order
        int32_t device;
        int32_t newType;
        bool changes;
        int32_t recordsAfter;
    };
    // In the first case, device 0 grows from 1 record to 17 with device 1's records right behind
    // it, so the change is refused. In the second, device 1 is last and grows at the table's end.
    const std::vector<Case> cases = {
        {"one record with a neighbour behind, into seventeen", {87, 6}, 0, 6, false, 1},
        {"one record ending the table, into seventeen", {6, 87}, 1, 17, true, 17},
        {"seventeen into a one-record type", {9, 6}, 0, 87, true, 17},
        {"one record into one record", {87, 87}, 0, 88, true, 1},
        {"type outside the catalog", {6}, 0, DeviceTemplateCount, false, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loops.CloseFile();
        ASSERT_TRUE(create());
        for (std::size_t i = 0; i < c.types.size(); ++i)
            ASSERT_TRUE(loops.AddDevice(0, c.types[i], static_cast<int32_t>(i + 1), 4, "Text " + std::to_string(i)));
        // Snapshots every other device's records, with an empty placeholder for the device being
        // retyped, so a neighbour that was overwritten shows up below.
        std::vector<std::vector<RecordBuffer>> others;
        for (std::size_t i = 0; i < c.types.size(); ++i)
            others.push_back(static_cast<int32_t>(i) == c.device ? std::vector<RecordBuffer>{}
                                                                 : subRecordsOf(static_cast<int32_t>(i)));
        const State before = state();
        const int32_t oldType = c.types[static_cast<std::size_t>(c.device)];

        // CanChangeType must predict ChangeType's answer exactly.
        EXPECT_EQ(dev().CanChangeType(c.device, c.newType), c.changes);
        EXPECT_EQ(dev().ChangeType(c.device, c.newType), c.changes);

        // A refused retype leaves the files and both tables exactly as they were.
        if (!c.changes) {
            EXPECT_TRUE(state() == before);
        }
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            if (static_cast<int32_t>(i) != c.device) {
                EXPECT_EQ(subRecordsOf(static_cast<int32_t>(i)), others[i]) << "neighbour " << i;
            }
        }
        const std::optional<DeviceRef> retyped = dev().at(c.device);
        ASSERT_TRUE(retyped);
        EXPECT_EQ(retyped->GetCatalogType(), c.changes ? c.newType : oldType);
        const auto records = subRecordsOf(c.device);
        ASSERT_EQ(static_cast<int32_t>(records.size()), c.recordsAfter);
        // Whatever the count, the retyped device's records stay contiguous from its first:
        // sub-address k, the zone 4 given at add, and OwnIndex first + k.
        for (int32_t k = 0; k < c.recordsAfter; ++k) {
            EXPECT_EQ(records[static_cast<std::size_t>(k)].getInt16(SubDevAt::SubAddress), k);
            EXPECT_EQ(records[static_cast<std::size_t>(k)].getInt16(SubDevAt::Zone), 4);
            EXPECT_EQ(records[static_cast<std::size_t>(k)].getInt32(SubDevAt::OwnIndex), retyped->GetFirstSubDevice() + k);
        }
        // The location text given at add survives the retype in the first record.
        EXPECT_EQ(records[0].getString(SubDevAt::LocationText, 40), "Text " + std::to_string(c.device));
        if (c.changes && c.newType == 17) {
            EXPECT_EQ(records[1].getInt16(SubDevAt::Kind), 6); // the duct sensor's output
        }
        // After shrinking to a one-record type, the records past the first stay but carry kind 0.
        if (c.changes && c.newType == 87) {
            for (int32_t k = 1; k < c.recordsAfter; ++k) {
                EXPECT_EQ(records[static_cast<std::size_t>(k)].getInt16(SubDevAt::Kind), 0) << k;
            }
        }
    }
}

// A retype stores the record as it lies with its new type, and touches no other device.
TEST_F(DeviceTables, ChangeTypeRetypesTheStoredRecordOnly)
{
    // Device 1 is retyped to 87 and then to 88, both one-record types, so it never moves and only
    // its catalog type changes.
    ASSERT_TRUE(create());
    ASSERT_TRUE(loops.AddDevice(0, 87, 1, 4, "First"));
    ASSERT_TRUE(loops.AddDevice(0, 88, 2, 4, "Second"));
    for (const int32_t type : {87, 88}) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(dev().ChangeType(1, type));
        const std::optional<DeviceRef> retyped = dev().at(1);
        ASSERT_TRUE(retyped);
        EXPECT_EQ(retyped->GetCatalogType(), type);
        EXPECT_EQ(retyped->GetAddress(), 2);
        EXPECT_EQ(dev().at(0)->GetAddress(), 1);
        EXPECT_EQ(dev().at(0)->GetCatalogType(), 87);
    }
}

// ---- Files -----------------------------------------------------------------------------

TEST_F(DeviceTables, RecordsWrittenBackUnchangedFlushByteIdentical)
{
    // The noisy site's file bytes are kept, so the flush below must reproduce even the bytes that
    // no field names.
    const StoredSite site = StoredSite::make();
    store(site);
    const auto deviceFile = vDeviceFileBytes(devicePath());
    const auto subFile = vDeviceFileBytes(subPath());
    ASSERT_TRUE(open());
    ASSERT_EQ(dev().RecordCount(), 3);
    ASSERT_EQ(sub().RecordCount(), 21);
    // The devices own 1, 3 and 17 records.
    EXPECT_EQ(sub().OwnedRecordCount(0, 0), 1);
    EXPECT_EQ(sub().OwnedRecordCount(1, 1), 3);
    EXPECT_EQ(sub().OwnedRecordCount(4, 2), 17);
    // Device 1 owns sub-addresses 0 to 2, so sub-address 3 has no record.
    EXPECT_TRUE(sub().point(1, 2));
    EXPECT_FALSE(sub().point(1, 3));

    // Writing each record's own copy back marks the tables modified without changing any byte,
    // which forces a real flush of identical data.
    for (int32_t i = 0; i < dev().RecordCount(); ++i) {
        ASSERT_TRUE(dev().Write(i, dev().at(i)->Copy()));
    }
    for (int32_t i = 0; i < sub().RecordCount(); ++i) {
        ASSERT_TRUE(sub().Write(i, sub().at(i)->Copy()));
    }
    ASSERT_TRUE(dev().IsModified());
    ASSERT_TRUE(loops.Flush());
    EXPECT_FALSE(dev().IsModified());
    EXPECT_FALSE(sub().IsModified());
    EXPECT_EQ(vDeviceFileBytes(devicePath()), deviceFile);
    EXPECT_EQ(vDeviceFileBytes(subPath()), subFile);

    // The same object opens the files again.
    loops.CloseFile();
    ASSERT_TRUE(open());
    EXPECT_EQ(dev().RecordCount(), 3);
    EXPECT_EQ(sub().RecordCount(), 21);
}

// A record is read where it lies in the table, no copy taken; an edit is staged on a copy and
// reaches the table only when stored whole; a view taken before any change says it is stale.
TEST_F(DeviceTables, RecordsAreReadWhereTheyLieAndEditsAreStagedOnACopy)
{
    store(StoredSite::make());
    ASSERT_TRUE(open());

    const std::optional<DeviceRef> device = dev().at(1);
    const std::optional<SubDeviceRef> point = sub().point(1, 2);
    ASSERT_TRUE(device && point);
    // The same bytes each time: a view, not a copy (and the table is still the file's pages).
    EXPECT_EQ(device->Bytes().data(), dev().at(1)->Bytes().data());
    // point(1, 2) is record 3: device 0 owns record 0, device 1 owns records 1–3, and sub-address
    // 2 is its third record (1 + 2).
    EXPECT_EQ(point->Bytes().data(), sub().at(3)->Bytes().data());
    EXPECT_EQ(device->GetAddress(), 2);
    EXPECT_EQ(point->GetDeviceIndex(), 1);
    EXPECT_EQ(point->GetSubAddress(), 2);
    EXPECT_FALSE(dev().IsModified());

    // Edits go to the copies only. The table, its views and its modified flag stay untouched until
    // Write.
    DeviceRecord stagedDevice = device->Copy();
    stagedDevice.Edit().setInt16(D::Address, 9);
    SubDeviceRecord stagedPoint = point->Copy();
    stagedPoint.Edit().setInt16(SubDevAt::Zone, 44);
    EXPECT_EQ(dev().at(1)->GetAddress(), 2) << "a staged edit reached the table before it was stored";
    EXPECT_NE(sub().at(3)->GetZone(), 44);
    EXPECT_TRUE(device->Bytes().current());
    EXPECT_TRUE(point->Bytes().current());
    EXPECT_FALSE(dev().IsModified());

    // Storing a staged copy marks every earlier view of that table as no longer current.
    ASSERT_TRUE(dev().Write(1, stagedDevice));
    ASSERT_TRUE(sub().Write(3, stagedPoint));
    EXPECT_FALSE(device->Bytes().current()) << "a view taken before the device table changed";
    EXPECT_FALSE(point->Bytes().current()) << "a view taken before the sub-device table changed";
    EXPECT_EQ(dev().at(1)->GetAddress(), 9);
    EXPECT_EQ(sub().at(3)->GetZone(), 44);
    // The staged copy carried every byte no field names.
    EXPECT_EQ(RecordBuffer(dev().at(1)->Bytes()), RecordBuffer(stagedDevice.Bytes()));
    EXPECT_EQ(RecordBuffer(sub().at(3)->Bytes()), RecordBuffer(stagedPoint.Bytes()));

    // Growing the tables may move their bytes: a view taken before says so.
    const std::optional<DeviceRef> before = dev().at(0);
    const std::optional<SubDeviceRef> pointBefore = sub().at(0);
    // Type 9 on loop 1 adds one device record and seventeen sub-device records.
    ASSERT_TRUE(loops.AddDevice(1, 9, 1, 1, ""));
    EXPECT_FALSE(before->Bytes().current());
    EXPECT_FALSE(pointBefore->Bytes().current());
    EXPECT_TRUE(dev().at(0)->Bytes().current());
}

TEST_F(DeviceTables, DeviceAndSubDeviceFilesChangeOnlyAtFlush)
{
    // The sequence builds three devices that own 1, 17 and 17 records, keeps 17 records when
    // device 1 is retyped from 6 to 17, and marks device 0 deleted.
    ASSERT_TRUE(create());
    ASSERT_TRUE(loops.AddDevice(0, 87, 1, 1, "A"));
    ASSERT_TRUE(loops.AddDevice(0, 6, 2, 1, "B"));
    ASSERT_TRUE(loops.AddDevice(1, 9, 1, 2, "C"));
    ASSERT_TRUE(dev().ChangeType(1, 17));
    ASSERT_TRUE(loops.DeleteDevice(0, 0));
    // Loop records are written at once; devices wait for the flush.
    EXPECT_EQ(storedLoopDeviceCount(0), 1);
    // The files created empty stay empty until the flush.
    EXPECT_EQ(fs::file_size(devicePath()), 0u);
    EXPECT_EQ(fs::file_size(subPath()), 0u);

    ASSERT_TRUE(loops.Flush());
    const auto devices = vDeviceFileBytes(devicePath());
    // The deleted device is still stored, with its deleted flag set, so the file holds three
    // records and 35 sub-device records.
    ASSERT_EQ(devices.size(), 3 * DeviceRecordSize);
    EXPECT_EQ(fs::file_size(subPath()), (1 + 17 + 17) * corvex::testing::PointRecordSize);
    for (std::size_t d = 0; d < 3; ++d) {
        // Only the low byte of OwnNumber is compared, which equals d for these small numbers.
        EXPECT_EQ(devices[d * DeviceRecordSize + D::OwnNumber], d);
        EXPECT_EQ(devices[d * DeviceRecordSize + D::Deleted], d == 0 ? 1 : 0);
    }
    EXPECT_EQ(devices[DeviceRecordSize + D::CatalogType], 17);

    // A flush with nothing changed leaves the files alone; changes that are never flushed are
    // lost on close.
    struct stat first {};
    ASSERT_EQ(::stat(devicePath().c_str(), &first), 0);
    ASSERT_TRUE(loops.Flush());
    struct stat second {};
    ASSERT_EQ(::stat(devicePath().c_str(), &second), 0);
    EXPECT_EQ(first.st_ino, second.st_ino);
    // Device D is only in memory, so the device file keeps the flushed bytes. Closing without a
    // flush drops it, and the reopened tables still hold 3 devices and 35 records.
    ASSERT_TRUE(loops.AddDevice(1, 6, 2, 2, "D"));
    EXPECT_EQ(vDeviceFileBytes(devicePath()), devices);
    loops.CloseFile();
    ASSERT_TRUE(open());
    EXPECT_EQ(dev().RecordCount(), 3);
    EXPECT_EQ(sub().RecordCount(), 35);
}

TEST_F(DeviceTables, FailedFlushKeepsTheOldFilesAndTheChanges)
{
    // Each pass blocks the temporary file of one of the two tables.
    for (const char* blocked : {"Device.vdb.tmp", "SubDev.vdb.tmp"}) {
        SCOPED_TRACE(blocked);
        loops.CloseFile();
        ASSERT_TRUE(create());
        // A flushed type 6 (17 records), then an unflushed type 9 adds 17 more.
        ASSERT_TRUE(loops.AddDevice(0, 6, 1, 1, "A"));
        ASSERT_TRUE(loops.Flush());
        const auto devices = vDeviceFileBytes(devicePath());
        const auto subs = vDeviceFileBytes(subPath());
        ASSERT_TRUE(loops.AddDevice(0, 9, 2, 1, "B"));

        // A folder where the temporary file must go makes writing it fail.
        fs::create_directory(m_dir / blocked);
        // With either temporary path blocked, both stored files keep their old bytes and both
        // tables stay modified, so the changes can still be flushed later.
        EXPECT_FALSE(loops.Flush());
        EXPECT_EQ(vDeviceFileBytes(devicePath()), devices);
        EXPECT_EQ(vDeviceFileBytes(subPath()), subs);
        EXPECT_TRUE(dev().IsModified());
        EXPECT_TRUE(sub().IsModified());
        // The only .tmp entry left is the blocking folder itself.
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            if (entry.path().extension() == ".tmp") {
                EXPECT_EQ(entry.path().filename(), blocked) << "left behind: " << entry.path();
            }
        }

        fs::remove(m_dir / blocked);
        // Once the block is gone the same changes flush: 2 devices and 17 + 17 = 34 sub-device
        // records.
        ASSERT_TRUE(loops.Flush());
        EXPECT_EQ(fs::file_size(devicePath()), 2 * DeviceRecordSize);
        EXPECT_EQ(fs::file_size(subPath()), 34 * corvex::testing::PointRecordSize);
    }
}

TEST_F(DeviceTables, OpenRefusesFilesTheTablesCannotHoldAndWritesNothing)
{
    // Each case damages one file after a sound site is stored. A trailing partial record, 65,536
    // records (one more than 65,535), or a missing sub-device file must make open fail.
    const std::vector<std::pair<const char*, std::function<void(DeviceTables&)>>> cases = {
        {"device file ends in a partial record",
         [](DeviceTables& t) { fs::resize_file(t.devicePath(), 3 * DeviceRecordSize + 7); }},
        {"sub-device file ends in a partial record",
         [](DeviceTables& t) { fs::resize_file(t.subPath(), 21 * corvex::testing::PointRecordSize + 1); }},
        {"loop file ends in a partial record",
         [](DeviceTables& t) { fs::resize_file(t.loopPath(), 2 * LoopRecordSize + 59); }},
        {"more than 65,535 devices", [](DeviceTables& t) { fs::resize_file(t.devicePath(), 65536 * DeviceRecordSize); }},
        {"more than 65,535 loops", [](DeviceTables& t) { fs::resize_file(t.loopPath(), 65536 * LoopRecordSize); }},
        {"sub-device file missing", [](DeviceTables& t) { fs::remove(t.subPath()); }},
    };
    // Opens a sound site once, so each refusal below is checked on an object that has held open
    // files.
    store(StoredSite::make());
    ASSERT_TRUE(open());
    loops.CloseFile();
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        store(StoredSite::make());
        damage(*this);
        const auto files = std::vector{vDeviceFileBytes(loopPath()), vDeviceFileBytes(devicePath()), vDeviceFileBytes(subPath())};
        // After the refusal the tables are closed and empty, and Flush and AddDevice are refused
        // as well.
        EXPECT_FALSE(open());
        EXPECT_FALSE(loops.IsOpen());
        EXPECT_FALSE(dev().IsOpen());
        EXPECT_EQ(dev().RecordCount(), 0);
        EXPECT_FALSE(loops.Flush());
        EXPECT_FALSE(loops.AddDevice(0, 6, 9, 1, "x"));
        loops.CloseFile();
        // Neither the refused open nor the later calls wrote to any of the three files.
        EXPECT_EQ((std::vector{vDeviceFileBytes(loopPath()), vDeviceFileBytes(devicePath()), vDeviceFileBytes(subPath())}), files);
    }
    // The same objects open sound files again after a refusal.
    store(StoredSite::make());
    // The refusals leave the same TLoop able to open sound files.
    EXPECT_TRUE(open());
}

TEST_F(DeviceTables, LinksOutsideTheTablesAreReportedAndNeverFollowedPastThem)
{
    // Validation reports such links and the repair of the device chain mends them, so the
    // tables open; every use of a link is checked against the table it points into.
    const std::vector<std::pair<const char*, std::function<void(StoredSite&)>>> cases = {
        {"first sub-device negative", [](StoredSite& s) { s.devices[1].setInt32(D::FirstSubDevice, -1); }},
        {"first sub-device past the table", [](StoredSite& s) { s.devices[2].setInt32(D::FirstSubDevice, 21); }},
        {"base sounder past the table", [](StoredSite& s) {
             s.devices[0].setBool(D::HasBaseSounder, true);
             s.devices[0].setUInt16(D::BaseSounderIndex, 3);
         }},
        {"sub-device of a missing device", [](StoredSite& s) { s.subs[5].setUInt16(SubDevAt::DeviceIndex, 9); }},
        {"device on a missing loop", [](StoredSite& s) { s.devices[1].setUInt16(D::LoopRecord, 2); }},
    };
    store(StoredSite::make());
    ASSERT_TRUE(open());
    // The undamaged site passes the check against the two loop records.
    EXPECT_TRUE(dev().LinksAreSound(loops.RecordCount()));
    loops.CloseFile();
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        StoredSite site = StoredSite::make();
        // HasBaseSounder is a noise byte in make(), so it is cleared on every device. Only the
        // base sounder case then turns it on.
        for (auto& d : site.devices)
            d.setBool(D::HasBaseSounder, false);
        // The damaged links point one past the end or further: first sub-device 21 in a 21-record
        // table, sounder index 3 with three devices, device 9 of three, and loop record 2 of two.
        damage(site);
        store(site);
        // The tables still open with a bad link, but LinksAreSound reports it.
        ASSERT_TRUE(open());
        EXPECT_FALSE(dev().LinksAreSound(loops.RecordCount()));
        for (int32_t i = 0; i < dev().RecordCount(); ++i) {
            // RecordAt is used so every stored device is visited, deleted or not.
            const std::optional<DeviceRef> device = dev().RecordAt(i);
            ASSERT_TRUE(device);
            const int32_t first = device->GetFirstSubDevice();
            const bool inTable = first >= 0 && first < sub().RecordCount();
            // at(first) gives a record only when first lies inside the table.
            EXPECT_EQ(sub().at(first).has_value(), inTable);
            if (device->GetBaseSounderIndex() >= dev().RecordCount()) {
                EXPECT_FALSE(dev().at(device->GetBaseSounderIndex()));
            }
            if (device->GetLoopRecord() >= loops.RecordCount()) {
                EXPECT_FALSE(loops.at(device->GetLoopRecord()));
            }
            // The results here are not checked: these calls are made with the damaged links and
            // must return without reaching past any table.
            for (int32_t k = 0; k < SubAddressCount; ++k)
                sub().point(i, k);
            sub().OwnedRecordCount(first, i);
            dev().ChangeType(i, 87);
        }
        // A negative device or first index owns no records.
        EXPECT_EQ(sub().OwnedRecordCount(0, -1), 0);
        EXPECT_EQ(sub().OwnedRecordCount(-5, 0), 0);
        // Flushing tables with bad links still succeeds.
        EXPECT_TRUE(loops.Flush());
        loops.CloseFile();
    }
}

// ---- Finding devices --------------------------------------------------------------------

TEST_F(DeviceTables, FindersSkipDeletedDevicesWhereTheyShould)
{
    ASSERT_TRUE(create());
    // Devices 0, 2 and 3 sit on loop 0 at addresses 1, 2 and 3. Device 1 sits on loop 1 at address
    // 1.
    ASSERT_TRUE(loops.AddDevice(0, 87, 1, 1, ""));
    ASSERT_TRUE(loops.AddDevice(1, 87, 1, 1, ""));
    ASSERT_TRUE(loops.AddDevice(0, 87, 2, 1, ""));
    ASSERT_TRUE(loops.AddDevice(0, 87, 3, 1, ""));
    ASSERT_TRUE(loops.DeleteDevice(0, 2));

    // at(n) refuses a deleted device; RecordAt shows it.
    EXPECT_TRUE(dev().at(1));
    // at(2) refuses the deleted device, and at(4) is past the end.
    EXPECT_FALSE(dev().at(2));
    EXPECT_FALSE(dev().at(4));
    EXPECT_FALSE(dev().RecordAt(-1));
    EXPECT_FALSE(dev().RecordAt(4));
    ASSERT_TRUE(dev().RecordAt(2));
    EXPECT_TRUE(dev().RecordAt(2)->IsDeleted());

    // onLoop lists the live devices of one loop; DeviceAt finds a live one at an address.
    EXPECT_EQ(dev().onLoop(0), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(dev().DeviceAt(0, 3), 3);
    EXPECT_FALSE(dev().DeviceAt(0, 2)); // deleted
    EXPECT_EQ(dev().DeviceAt(1, 1), 1);
    EXPECT_FALSE(dev().DeviceAt(1, 2));
    EXPECT_FALSE(dev().MarkDeleted(2)) << "already deleted";

    // Deleting checks the device belongs to the loop named, and the count stays at 0 or more.
    EXPECT_FALSE(loops.DeleteDevice(0, 1)); // on loop 1
    EXPECT_EQ(storedLoopDeviceCount(1), 1);
    EXPECT_FALSE(loops.DeleteDevice(0, 2)); // already deleted
    EXPECT_FALSE(loops.DeleteDevice(9, 0)); // no such loop
    ASSERT_TRUE(loops.DeleteDevice(0, 0));
    ASSERT_TRUE(loops.DeleteDevice(0, 3));
    // Loop 0 counted 3 devices minus 1 and then lost two more: 0.
    EXPECT_EQ(storedLoopDeviceCount(0), 0);
    ASSERT_TRUE(loops.AddDevice(0, 87, 4, 1, ""));
    // The stored count is forced to 0 with a live device still present. Deleting it then leaves 0,
    // not -1.
    ASSERT_TRUE(loops.UpdateLoop(0, [](RecordBuffer& bytes) { LoopSetters::SetDeviceCount(bytes, 0); }));
    ASSERT_TRUE(loops.DeleteDevice(0, 4));
    EXPECT_EQ(storedLoopDeviceCount(0), 0);
}

TEST_F(DeviceTables, LoopTableFindsLivePanelsLoopsAndKnowsProtocolLimits)
{
    ASSERT_TRUE(create());
    // Records 0 and 1 came from create(), so this add becomes record 2.
    EXPECT_EQ(loops.Add(1, "Loop 1", 0, "A"), std::optional<int32_t>(2));
    // The 60-character name is cut to 40 characters, and only the first letter of "Hx" is kept as
    // the protocol.
    EXPECT_EQ(loops.Add(0, std::string(60, 'N'), 2, "Hx"), std::optional<int32_t>(3));
    const std::optional<LoopRecord> added = loops.at(3);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->GetOwnNumber(), 3);
    EXPECT_EQ(added->GetName(), std::string(40, 'N'));
    EXPECT_EQ(added->GetProtocol(), 'H');
    EXPECT_EQ(added->GetDeviceCount(), 0);
    // A panel or loop number no record can hold adds nothing.
    EXPECT_FALSE(loops.Add(70000, "Loop", 0, "H"));
    EXPECT_FALSE(loops.Add(0, "Loop", 40000, "H"));
    EXPECT_EQ(loops.RecordCount(), 4);
    ASSERT_TRUE(loops.MarkDeleted(1));
    EXPECT_FALSE(loops.MarkDeleted(4));
    EXPECT_FALSE(loops.MarkDeleted(-1));

    // Record 1 is deleted, so panel 0 lists records 0 and 3 only.
    EXPECT_EQ(loops.OfNode(0), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(loops.FirstLoopOf(0), std::optional<int32_t>(0));
    EXPECT_EQ(loops.FirstLoopOf(1), std::optional<int32_t>(2));
    EXPECT_FALSE(loops.FirstLoopOf(5));
    // LoopOf takes a panel and a loop number and returns the record: panel 0, loop 2 is record 3.
    EXPECT_EQ(loops.LoopOf(0, 2), std::optional<int32_t>(3));
    EXPECT_FALSE(loops.LoopOf(0, 1)); // deleted
    EXPECT_EQ(loops.LoopOf(1, 0), std::optional<int32_t>(2));
    EXPECT_EQ(loops.LoopRecordOf(1, 0)->GetProtocol(), 'A');
    EXPECT_FALSE(loops.LoopRecordOf(1, 1));
    ASSERT_TRUE(loops.at(1));
    EXPECT_TRUE(loops.at(1)->IsDeleted());
    EXPECT_FALSE(loops.at(4));
    EXPECT_FALSE(loops.at(-1));

    // A staged copy is stored whole, and only over a record that exists.
    std::optional<LoopRecord> staged = loops.at(2);
    ASSERT_TRUE(staged);
    LoopSetters::SetSounderCurrent(staged->Edit(), 12.5f);
    ASSERT_TRUE(loops.Write(2, *staged));
    EXPECT_EQ(loops.at(2)->GetSounderCurrent(), 12.5f);
    EXPECT_FALSE(loops.Write(4, *staged));
    EXPECT_FALSE(loops.Write(-1, *staged));
    EXPECT_EQ(loops.RecordCount(), 4);
    EXPECT_FALSE(loops.UpdateLoop(4, [](RecordBuffer&) { ADD_FAILURE() << "no record 4 to edit"; }));

    // Each protocol letter gives a highest address and a device limit. The letters tried other
    // than A, H and U give 0 for both.
    struct Limit {
        char letter;
        int32_t address, devices;
    };
    for (const Limit& l : {Limit{'A', 126, 252}, Limit{'H', 127, 254}, Limit{'U', 240, 240}, Limit{'L', 0, 0},
                           Limit{'0', 0, 0}}) {
        // Only the staged copy's protocol changes; the limits are read from the copy and never
        // stored.
        staged->Edit().setChar(L::Protocol, l.letter);
        EXPECT_EQ(staged->MaxAddress(), l.address) << l.letter;
        EXPECT_EQ(staged->MaxDevices(), l.devices) << l.letter;
    }
}

// A loop's devices and a device's points are found through the tables' own lists of them; after
// every kind of change those lists must answer what a search from the table's start answers:
// the same records, in table order, the first match where two records claim the same point.
TEST_F(DeviceTables, LoopWalksAndPointSearchesFollowEveryChangeToTheTables)
{
    // The brute-force answer: every live device on the loop, in table order.
    const auto scanLoop = [&](int32_t loop) {
        std::vector<int32_t> found;
        for (int32_t i = 0; i < dev().RecordCount(); ++i)
            if (const std::optional<DeviceRef> d = dev().RecordAt(i); d && !d->IsDeleted() && d->GetLoopRecord() == loop)
                found.push_back(i);
        return found;
    };
    const auto walkLoop = [&](int32_t loop) { return dev().onLoop(loop); };
    // The brute-force answer for a point: the first live record for that device and sub-address,
    // or -1.
    const auto scanPoint = [&](int32_t device, int32_t subAddress) {
        for (int32_t i = 0; i < sub().RecordCount(); ++i)
            if (const std::optional<SubDeviceRef> point = sub().at(i); point && point->GetDeviceIndex() == device
                && point->GetSubAddress() == subAddress && !point->IsDeleted())
                return i;
        return -1;
    };
    const auto findPoint = [&](int32_t device, int32_t subAddress) { return sub().IndexOf(device, subAddress); };
    const auto expectSearchesMatchAScan = [&](const std::string& step) {
        SCOPED_TRACE(step);
        // Loop 2 has no record, so both lists must be empty for it.
        for (int32_t loop = 0; loop < 3; ++loop)
            EXPECT_EQ(walkLoop(loop), scanLoop(loop)) << "loop " << loop;
        // Runs to RecordCount inclusive, one device past the end, where every search must come
        // back empty.
        for (int32_t device = 0; device <= dev().RecordCount(); ++device)
            for (int32_t subAddress = 0; subAddress < 18; ++subAddress)
                ASSERT_EQ(findPoint(device, subAddress), scanPoint(device, subAddress))
                    << "device " << device << " sub-address " << subAddress;
        for (int32_t loop = 0; loop < 3; ++loop)
            for (int32_t address = 0; address < 8; ++address) {
                // The first live device at the address in table order, or -1; DeviceAt must agree
                // where two devices share an address.
                int32_t first = -1;
                for (const int32_t device : scanLoop(loop))
                    if (first < 0 && dev().RecordAt(device)->GetAddress() == address)
                        first = device;
                EXPECT_EQ(dev().DeviceAt(loop, address).value_or(-1), first)
                    << "loop " << loop << " address " << address;
            }
    };

    ASSERT_TRUE(create());
    // Device 0 (type 87) and device 2 (type 4) are on loop 0 at addresses 1 and 2. Device 1 (type
    // 9) is on loop 1 at address 1.
    ASSERT_TRUE(loops.AddDevice(0, 87, 1, 1, ""));
    ASSERT_TRUE(loops.AddDevice(1, 9, 1, 1, ""));
    ASSERT_TRUE(loops.AddDevice(0, 4, 2, 1, ""));
    expectSearchesMatchAScan("built");

    // Moving device 1 puts two devices at address 1 on loop 0, and DeviceAt must return the
    // earlier one, 0.
    ASSERT_TRUE(dev().UpdateDevice(1, [](RecordBuffer& b) { DeviceSetters::SetLoopRecord(b, 0); }));
    expectSearchesMatchAScan("device moved to the other loop");
    EXPECT_EQ(walkLoop(0), (std::vector<int32_t>{0, 1, 2}));

    ASSERT_TRUE(dev().MarkDeleted(0));
    expectSearchesMatchAScan("device deleted");

    // Device 3 goes on loop 1 at address 5 and device 4 on loop 0 at address 6.
    ASSERT_TRUE(loops.AddDevice(1, 87, 5, 1, ""));
    ASSERT_TRUE(loops.AddDevice(0, 87, 6, 1, ""));
    expectSearchesMatchAScan("devices added");

    ASSERT_TRUE(dev().ChangeType(4, 9)); // the last device: its new points go to the table's end
    expectSearchesMatchAScan("last device retyped");

    // A point record of device 1 handed to device 2 as its sub-address 0 stands before device
    // 2's own: the earlier record is the one found.
    const int32_t handed = sub().IndexOf(1, 3);
    ASSERT_TRUE(sub().UpdateSubDevice(handed, [](RecordBuffer& b) {
        b.setUInt16(SubDevAt::DeviceIndex, 2);
        b.setInt16(SubDevAt::SubAddress, 0);
    }));
    expectSearchesMatchAScan("point record handed to another device");
    EXPECT_EQ(findPoint(2, 0), handed);

    // Once the handed record is deleted, device 2's own record is the one found again.
    ASSERT_TRUE(sub().UpdateSubDevice(handed, [](RecordBuffer& b) { b.setBool(SubDevAt::Deleted, true); }));
    expectSearchesMatchAScan("point record deleted");

    // A whole new device table, as the compaction writes it: every device on loop 1.
    std::vector<uint8_t> records;
    for (int32_t i = 0; i < dev().RecordCount(); ++i) {
        RecordBuffer record(dev().RecordAt(i)->Bytes());
        DeviceSetters::SetLoopRecord(record, 1);
        records.insert(records.end(), record.bytes().begin(), record.bytes().end());
    }
    ASSERT_TRUE(dev().ReplaceRecords(std::move(records)));
    expectSearchesMatchAScan("device table replaced");
    // After the replacement no device remains on loop 0.
    EXPECT_TRUE(walkLoop(0).empty());

    // Only the device table is flushed here; reopening checks that the lists rebuilt from the
    // files agree with a scan.
    ASSERT_TRUE(dev().Flush());
    loops.CloseFile();
    ASSERT_TRUE(open());
    expectSearchesMatchAScan("reopened");
}
