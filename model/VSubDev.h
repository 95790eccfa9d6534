#pragma once
// The sub-device table: every sub-address (point) of every loop device of the configuration,
// held in memory over the file "SubDev.vdb" and written back only by Flush. A device owns
// consecutive records from its first one, sub-addresses 0, 1, 2 ... in order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ProjectSettings.h"
#include "model/TableBytes.h"

namespace corvex {

class RecordBuffer;
template <typename View>
class RecordValue;
template <typename View>
class RecordRef;

// Largest device index a sub-device record can carry (16-bit field).
inline constexpr int32_t MaxSubDeviceOwnerIndex = 65534;

enum class TemplateMode { Create, Change };

class OwnerIndex;

// A sub-device record's accessors (SubDeviceView, SubDeviceSetters) are model/SubDevView.h,
// which only the files that read or set a sub-address's fields include: an accessor added there
// rebuilds those, not every user of the table. The table hands out a record where it lies
// (SubDeviceRef, valid until the table changes) and stores a staged value (SubDeviceRecord) whole.
class SubDeviceView;
using SubDeviceRecord = RecordValue<SubDeviceView>;
using SubDeviceRef = RecordRef<SubDeviceView>;

// The table reaches a record only by its number: a record is read with at(n) (or found with
// point / IndexOf), its edit staged on a copy and stored whole with Write(n, value) or
// UpdateSubDevice(n, edit). It keeps no current record for a caller to read.
class TSubDevice {
public:
    TSubDevice();
    ~TSubDevice();
    TSubDevice(const TSubDevice&) = delete;
    TSubDevice& operator=(const TSubDevice&) = delete;

    // Creates the file empty; the table holds `capacity` records (the project's memory size,
    // model/ProjectSettings.h).
    bool CreateFile(const std::string& path, int64_t capacity = DefaultSubDeviceCapacity);
    // Reads the whole file into the table. Refuses a file that ends in a partial record or
    // holds more records than `capacity`.
    bool OpenFile(const std::string& path, int64_t capacity = DefaultSubDeviceCapacity);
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
    // Sets the device's sub-addresses from the template of the type. Create mode works on the
    // table's last record, which must be the device's sub-address 0 just appended; change mode
    // finds the device's sub-address 0 and keeps the zones, texts and settings the template
    // does not govern.
    // A device that owns fewer records than the new type needs is given the missing records
    // only when its records end the table; otherwise the change is refused (false) so that the
    // next device's records are never overwritten. False leaves the table unchanged.
    bool ApplyTemplate(int32_t deviceIndex, int32_t catalogType, TemplateMode mode);
    // Whether ApplyTemplate in change mode would succeed.
    bool CanChangeTemplate(int32_t deviceIndex, int32_t catalogType) const;

    bool IsOpen() const { return m_open; }
    const std::string& Path() const { return m_path; }
    // Records in use.
    int32_t RecordCount() const { return m_count; }
    // Most records the table may hold (by the memory-size setting at create or open).
    int64_t Capacity() const { return m_capacity; }
    bool IsModified() const { return m_modified; }
    // Record n where it lies, deleted or not; none when n is not a record. The view is valid
    // until the table changes.
    std::optional<SubDeviceRef> at(int32_t index) const;
    // The device's live record with that sub-address, likewise.
    std::optional<SubDeviceRef> point(int32_t deviceIndex, int32_t subAddress) const;
    // Its record number, -1 when there is none.
    int32_t IndexOf(int32_t deviceIndex, int32_t subAddress) const { return findIndex(deviceIndex, subAddress); }
    // Stores a staged record whole as record n. False when n is not a record, the value is not
    // a whole record or the table cannot take the change (record n then unchanged).
    bool Write(int32_t index, const SubDeviceRecord& record);
    // Reads record n, lets `edit` change a copy of its bytes and stores the copy whole. False
    // when n is not a record or it cannot be written.
    bool UpdateSubDevice(int32_t index, const std::function<void(RecordBuffer&)>& edit);

    // Number of consecutive records from `first` that belong to the device as its
    // sub-addresses 0, 1, 2 ... (0 when `first` is not its sub-address 0).
    int32_t OwnedRecordCount(int32_t first, int32_t deviceIndex) const;
    // Device index stored in record `index`, -1 when there is no such record.
    int32_t DeviceIndexAt(int32_t index) const;
    // Replaces every record with `records` (whole records, at most the capacity), as the
    // device compaction rebuilds the table; false, with nothing changed, otherwise.
    bool ReplaceRecords(std::vector<uint8_t>&& records);

private:
    friend class TDevice;

    struct Snapshot {
        int32_t count = 0;
        bool modified = false;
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
    // A copy of record n's bytes (n must be a record).
    RecordBuffer copyAt(int32_t index) const;
    bool storeAt(int32_t index, const RecordBuffer& record);
    // Appends a fresh record with the device index and zone of `from` as the device's
    // sub-address and answers it as stored. The table must have room reserved (reserveFor) so
    // that appending cannot fail.
    RecordBuffer appendFreshRecord(const RecordBuffer& from, int16_t subAddress);
    bool reserveFor(int32_t extraRecords);
    bool checkChange(int32_t deviceIndex, int32_t catalogType, int32_t& first, int32_t& owned) const;
    bool applyChange(int32_t deviceIndex, int32_t catalogType);
    bool applyCreate(int32_t first, int32_t catalogType);

    std::string m_path;
    bool m_open = false;
    TableBytes m_table;
    int32_t m_count = 0;
    int64_t m_capacity = 0;
    bool m_modified = false;
    // Every record, deleted or not, under its device. Held through a pointer so that units
    // that use the table need not see the index.
    std::unique_ptr<OwnerIndex> m_byDevice;
};

// Writes `count` records of `recordSize` bytes from `table` to the temporary path beside
// `path` (which it answers through tempPath). The caller renames it over `path` with
// replaceFileAtomically, or removes it. On failure nothing is left behind.
bool stageRecordTable(const std::string& path, std::size_t recordSize, const TableBytes& table,
                      int64_t count, std::string& tempPath);

// Makes room in `table` for `records` records without reallocating on every append: grows
// by doubling, never past maxRecords. False when memory runs out.
bool reserveRecords(TableBytes& table, std::size_t recordSize, int64_t records, int64_t maxRecords);


} // namespace corvex
