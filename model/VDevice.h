#pragma once
// The device table: every addressable loop device of the configuration, held in memory over
// the file "Device.vdb" and written back only by Flush. A device's index in the table is its
// own record number; deleted devices keep their place.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ProjectSettings.h"
#include "model/TableBytes.h"
#include "model/VProto.h"

namespace corvex {

class RecordBuffer;
template <typename View>
class RecordValue;
template <typename View>
class RecordRef;

class OwnerIndex;
class TSubDevice;

// Device record, 31 bytes, little-endian, fields packed end to end.
inline constexpr std::size_t DeviceRecordSize = 31;
// Record numbers are 16-bit: the table holds at most this many devices.
inline constexpr int32_t MaxDeviceCount = 65535;

// A device record's accessors (DeviceView, DeviceSetters) are model/DeviceView.h, which only the
// files that read or set a device's fields include: an accessor added there rebuilds those, not
// every user of the table. The table hands out a record where it lies (DeviceRef, valid until
// the table changes) and stores a staged value (DeviceRecord) whole.
class DeviceView;
using DeviceRecord = RecordValue<DeviceView>;
using DeviceRef = RecordRef<DeviceView>;

// The table reaches a device only by its number: a device is read with at(n) or found with
// DeviceAt(loop, address) or onLoop(loop), its edit staged on a copy and stored whole with
// Write(n, value) or UpdateDevice(n, edit). It keeps no current record for a caller to read.
class TDevice {
public:
    TDevice();
    ~TDevice();
    TDevice(const TDevice&) = delete;
    TDevice& operator=(const TDevice&) = delete;

    // The sub-addresses of every device.
    std::unique_ptr<TSubDevice> SubDevices;

    // Creates both files empty, with a new sub-device table of `subDeviceCapacity` records.
    bool CreateFile(const std::string& devicePath, const std::string& subDevPath,
                    int64_t subDeviceCapacity = DefaultSubDeviceCapacity);
    // Reads the Device file and the sub-device file into memory. Refuses files the tables
    // cannot hold: a partial record, more than 65,535 devices, a sub-device file over its
    // capacity. Record numbers stored in the records (links) are not trusted: every use checks
    // them against the tables, and LinksAreSound tells whether any points outside.
    bool OpenFile(const std::string& devicePath, const std::string& subDevPath,
                  int64_t subDeviceCapacity = DefaultSubDeviceCapacity);
    // Forgets both tables; changes since the last Flush are lost.
    void CloseFile();
    // Writes the changed tables: both files are written completely to temporary files first
    // and renamed over their targets only when both were written. False keeps the old files
    // and the tables marked modified.
    bool Flush();

    // Appends a device with its sub-device records at index RecordCount(). Nothing changes when it
    // answers false: the device table is full, the sub-device table has no room for the
    // records the type needs, or a value does not fit its field.
    // Answers the new device's record number.
    std::optional<int32_t> Add(int32_t loopRecord, int32_t catalogType, int32_t address, int32_t zone,
                               const std::string& text);
    // Gives the device a new catalog type (below DeviceTemplateCount) and rebuilds its sub-addresses, keeping
    // their zones and texts. False, with nothing changed, when the device cannot be read or
    // its sub-device records cannot take the new type (see TSubDevice::ApplyTemplate).
    bool ChangeType(int32_t index, int32_t newType);
    bool CanChangeType(int32_t index, int32_t newType) const;

    // The live records of one loop as numbers, in table order. The list changes with the next
    // write to the table: copy it before a walk that may write.
    const std::vector<int32_t>& LoopDevices(int32_t loopRecord) const { return devicesOfLoop(loopRecord); }

    bool IsOpen() const { return m_open; }
    // Records in the table, deleted ones included.
    int32_t RecordCount() const { return m_count; }
    bool IsModified() const { return m_modified; }

    // Live device record n where it lies; none when n is not a live device. The view is valid
    // until the table changes.
    std::optional<DeviceRef> at(int32_t index) const;
    // Record n where it lies, deleted or not (the upkeep's walks over every record); none when
    // n is not a record.
    std::optional<DeviceRef> RecordAt(int32_t index) const;
    // Stores a staged device record whole as record n.
    bool Write(int32_t index, const DeviceRecord& record);
    // The loop's live devices in table order (a copy, so a walk may write as it goes).
    std::vector<int32_t> onLoop(int32_t loopRecord) const { return devicesOfLoop(loopRecord); }
    // The record number of the loop's first live device (in table order) at that loop address;
    // none when the loop has no live device there.
    std::optional<int32_t> DeviceAt(int32_t loopRecord, int32_t address) const;
    // Reads live record n, lets `edit` change a copy of its bytes and stores the copy whole.
    // False when n is not a live device or it cannot be written.
    bool UpdateDevice(int32_t n, const std::function<void(RecordBuffer&)>& edit);
    // Sets live record n's deleted byte and writes it. False when n is not a live device or
    // the write fails (the record then unchanged).
    bool MarkDeleted(int32_t n);

    // True when every link stored in the records names an existing record: each device's
    // loop (below loopRecords), first sub-device and, when it carries one, base sounder; each
    // sub-device's device. Validation's repair of the device chain mends the others.
    bool LinksAreSound(int64_t loopRecords) const;
    // Replaces every record with `records` (whole records, at most MaxDeviceCount), as the
    // device compaction rebuilds the table; false, with nothing changed, otherwise.
    bool ReplaceRecords(std::vector<uint8_t>&& records);
    // Every record's bytes in table order, deleted ones included (what ReplaceRecords takes
    // back).
    std::vector<uint8_t> AllRecords() const;


private:
    friend class TLoop;

    // The table's state with its sub-devices', for taking back an Add (model/DeviceSnapshot.h).
    struct Snapshot;
    Snapshot snapshot() const;
    void restore(const Snapshot& state);

    void reset();
    const uint8_t* recordAt(int32_t index) const;
    int16_t addressAt(int32_t index) const;
    bool storeAt(int32_t index, const RecordBuffer& record);
    // The loop a record is listed under: its loop when live, -1 when deleted.
    int32_t listedLoopAt(int32_t index) const;
    // The live devices of a loop, in table order.
    const std::vector<int32_t>& devicesOfLoop(int32_t loopRecord) const;

    std::string m_path;
    bool m_open = false;
    TableBytes m_table;
    int32_t m_count = 0;
    bool m_modified = false;
    // Held through a pointer so that units that use the table need not see the index.
    std::unique_ptr<OwnerIndex> m_byLoop;
};

} // namespace corvex
