#pragma once
// The sub-device table: every sub-address (point) of every loop device of the configuration,
// held in memory over the file "SubDev.vdb" and written back only by Flush. A device owns
// consecutive records from its first one, sub-addresses 0, 1, 2 ... in order.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/RecordBuffer.h"

namespace corvex {

// Sub-device record, 106 bytes, little-endian, fields packed end to end.
inline constexpr std::size_t SubDevRecordSize = 106;

namespace SubDevField {
inline constexpr std::size_t OwnIndex = 0;          // int32, own index in the table
inline constexpr std::size_t DeviceIndex = 4;       // uint16, index of the owning device
inline constexpr std::size_t Zone = 6;              // int16
inline constexpr std::size_t SubAddress = 8;        // int16, 0..16
inline constexpr std::size_t LocationText = 10;     // string[40], length byte first
inline constexpr std::size_t Kind = 51;             // int16, 0 none .. 7 sounder
inline constexpr std::size_t InputAction = 53;      // int16, 1-based input function
inline constexpr std::size_t ActionMessage = 55;    // int16, action, or action + 7 above 12
inline constexpr std::size_t InputDelay = 57;       // int16, seconds
inline constexpr std::size_t LedFlash = 59;         // byte
inline constexpr std::size_t Latching = 60;         // byte
inline constexpr std::size_t BypassOrDelayed = 61;  // byte: inputs bypass delays, outputs delayed
inline constexpr std::size_t ShowPreAlarm = 62;     // byte
inline constexpr std::size_t FollowsEvacuate = 63;  // byte
inline constexpr std::size_t FollowsFire = 64;      // byte
inline constexpr std::size_t Silenceable = 65;      // byte
inline constexpr std::size_t FollowsPreAlarm = 66;  // byte
inline constexpr std::size_t FollowsFault = 67;     // byte
inline constexpr std::size_t FollowsAlert = 68;     // byte
inline constexpr std::size_t FollowsTechAlarm = 69; // byte
inline constexpr std::size_t FollowsSecurity = 70;  // byte
inline constexpr std::size_t Pulsed = 71;           // byte
inline constexpr std::size_t PulseTime = 72;        // int16, seconds
inline constexpr std::size_t FirstStageDelay = 74;  // single, minutes
inline constexpr std::size_t SecondStageDelay = 78; // single, minutes
inline constexpr std::size_t DaySensitivity = 82;   // int16
inline constexpr std::size_t NightSensitivity = 84; // int16
inline constexpr std::size_t DayMode = 86;          // int16: sensors day mode; sounders volume
inline constexpr std::size_t NightMode = 88;        // int16
inline constexpr std::size_t ExtraOption = 90;      // int16, 0..16
inline constexpr std::size_t Deleted = 92;          // byte
inline constexpr std::size_t DeviceVariant = 93;    // int16, 0..2
inline constexpr std::size_t OutputType = 95;       // int16
inline constexpr std::size_t Reserved = 97;         // 3 x int16
inline constexpr std::size_t LinkFlag = 103;        // byte
inline constexpr std::size_t DayNightSwitching = 104; // byte
inline constexpr std::size_t Resettable = 105;      // byte
inline constexpr std::size_t LocationTextCapacity = 40;
} // namespace SubDevField

static_assert(SubDevField::Resettable + 1 == SubDevRecordSize);
static_assert(SubDevField::LocationText + SubDevField::LocationTextCapacity + 1 == SubDevField::Kind);

// Largest device index a sub-device record can carry (16-bit field).
inline constexpr int32_t MaxSubDeviceOwnerIndex = 65534;

enum class TemplateMode { Create, Change };

class OwnerIndex;

class TSubDevice {
public:
    TSubDevice();
    ~TSubDevice();
    TSubDevice(const TSubDevice&) = delete;
    TSubDevice& operator=(const TSubDevice&) = delete;

    // Creates the file empty; the table's capacity follows the memory-size setting.
    bool CreateFile(const std::string& path);
    // Reads the whole file into the table. Refuses a file that ends in a partial record or
    // holds more records than the capacity of the memory-size setting.
    bool OpenFile(const std::string& path);
    // Forgets the table; changes since the last Flush are lost.
    void CloseFile();
    // When the table changed: writes every record to a temporary file beside the target and
    // renames it over the target. False (and the table still marked modified, the old file
    // kept) when anything fails.
    bool Flush();

    // Room for the records a new device of the catalog type needs (1 or 17).
    bool HasRoom(int32_t catalogType) const;
    // Appends the device's sub-address records from the template of the type: zone and device
    // index on every record, the first 40 characters of the text on sub-address 0. Answers
    // the index of sub-address 0, or -1 with nothing appended.
    int32_t AddForDevice(int32_t deviceIndex, int32_t catalogType, const std::string& text, int32_t zone);
    // Sets the device's sub-addresses from the template of the type. Create mode works on a
    // record just appended (the current one) as sub-address 0; change mode finds the device's
    // sub-address 0 and keeps the zones, texts and settings the template does not govern.
    // A device that owns fewer records than the new type needs is given the missing records
    // only when its records end the table; otherwise the change is refused (false) so that the
    // next device's records are never overwritten. False leaves the table unchanged.
    bool ApplyTemplate(int32_t deviceIndex, int32_t catalogType, TemplateMode mode);
    // Whether ApplyTemplate in change mode would succeed.
    bool CanChangeTemplate(int32_t deviceIndex, int32_t catalogType) const;

    // Copies record `index` into the buffer and makes it current (deleted byte not tested).
    bool Read(int32_t index);
    // Selects the device's live record with that sub-address.
    bool Find(int32_t deviceIndex, int32_t subAddress);
    // Copies the buffer into the table at the current index.
    bool WriteCurrent();

    bool IsOpen() const { return m_open; }
    const std::string& Path() const { return m_path; }
    // Records in use.
    int32_t RecordCount() const { return m_count; }
    // Most records the table may hold (by the memory-size setting at create or open).
    int64_t Capacity() const { return m_capacity; }
    int32_t CurrentRecord() const { return m_current; }
    bool IsModified() const { return m_modified; }
    RecordBuffer& Buffer() { return m_buffer; }
    const RecordBuffer& Buffer() const { return m_buffer; }

    // Typed access to the buffer; every other field through Buffer() and SubDevField.
    int32_t GetOwnIndex() const { return m_buffer.getInt32(SubDevField::OwnIndex); }
    int32_t GetDeviceIndex() const { return m_buffer.getUInt16(SubDevField::DeviceIndex); }
    int16_t GetZone() const { return m_buffer.getInt16(SubDevField::Zone); }
    void SetZone(int16_t v) { m_buffer.setInt16(SubDevField::Zone, v); }
    int16_t GetSubAddress() const { return m_buffer.getInt16(SubDevField::SubAddress); }
    std::string GetLocationText() const { return m_buffer.getString(SubDevField::LocationText, SubDevField::LocationTextCapacity); }
    void SetLocationText(const std::string& v) { m_buffer.setString(SubDevField::LocationText, SubDevField::LocationTextCapacity, v); }
    int16_t GetKind() const { return m_buffer.getInt16(SubDevField::Kind); }
    void SetKind(int16_t v) { m_buffer.setInt16(SubDevField::Kind, v); }
    bool IsDeleted() const { return m_buffer.getByte(SubDevField::Deleted) != 0; }

    // Number of consecutive records from `first` that belong to the device as its
    // sub-addresses 0, 1, 2 ... (0 when `first` is not its sub-address 0).
    int32_t OwnedRecordCount(int32_t first, int32_t deviceIndex) const;
    // Device index stored in record `index`, -1 when there is no such record.
    int32_t DeviceIndexAt(int32_t index) const;
    // Replaces every record with `records` (whole records, at most the capacity), as the
    // device compaction rebuilds the table; false, with nothing changed, otherwise.
    bool ReplaceRecords(std::vector<uint8_t>&& records);

    // Rewrites a file of 103-byte sub-device records in the current layout
    // (ConvertPanelTables.cpp); false when it cannot be read or written.
    static bool ConvertFrom103(const std::string& subDevPath);

private:
    friend class TDevice;

    struct Snapshot {
        int32_t count = 0;
        int32_t current = 0;
        bool modified = false;
        RecordBuffer buffer;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& state);

    // Flush in two steps, so that the device table can write both files before replacing
    // either: stage writes the temporary file (tempPath stays empty when nothing changed).
    bool stageFlush(std::string& tempPath) const;
    bool commitFlush(const std::string& tempPath);

    void reset();
    int32_t findIndex(int32_t deviceIndex, int32_t subAddress) const;
    const uint8_t* recordAt(int32_t index) const;
    void storeBuffer();
    // Appends a fresh record from the buffer (device index and zone kept) and makes it current.
    // The table must have room reserved (reserveFor) so that appending cannot fail.
    void appendFreshRecord(int16_t subAddress);
    bool reserveFor(int32_t extraRecords);
    bool checkChange(int32_t deviceIndex, int32_t catalogType, int32_t& first, int32_t& owned) const;
    bool applyChange(int32_t deviceIndex, int32_t catalogType);

    std::string m_path;
    bool m_open = false;
    std::vector<uint8_t> m_table;
    int32_t m_count = 0;
    int64_t m_capacity = 0;
    int32_t m_current = 0;
    bool m_modified = false;
    RecordBuffer m_buffer{SubDevRecordSize};
    // Every record, deleted or not, under its device. Held through a pointer so that units
    // that use the table need not see the index.
    std::unique_ptr<OwnerIndex> m_byDevice;
};

// Writes `count` records of `recordSize` bytes from `table` to the temporary path beside
// `path` (which it answers through tempPath). The caller renames it over `path` with
// replaceFileAtomically, or removes it. On failure nothing is left behind.
bool stageRecordTable(const std::string& path, std::size_t recordSize, const std::vector<uint8_t>& table,
                      int64_t count, std::string& tempPath);

// Makes room in `table` for `records` records without reallocating on every append: grows
// by doubling, never past maxRecords. False when memory runs out.
bool reserveRecords(std::vector<uint8_t>& table, std::size_t recordSize, int64_t records, int64_t maxRecords);

// Reads a whole table file of fixed records into `table`; refuses a partial record and more
// than maxRecords records.
bool loadRecordTable(const std::string& path, std::size_t recordSize, int64_t maxRecords,
                     std::vector<uint8_t>& table, int64_t& count);

} // namespace corvex
