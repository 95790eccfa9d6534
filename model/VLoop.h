#pragma once
// The loop table: the detection loops of all panels, over the file "Loop.vdb". Every change
// is written to the file at once. The table owns the device table, which owns the
// sub-device table.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ProjectSettings.h"

namespace corvex {

class RecordBuffer;
template <typename View>
class RecordValue;

class RecordFile;
class TDevice;

// A loop record's accessors (LoopView, LoopSetters) are model/LoopView.h, which only the files
// that read or set a loop's fields include: an accessor added there rebuilds those, not every
// user of the table. The table hands out and stores the record by value.
class LoopView;
using LoopRecord = RecordValue<LoopView>;

// The table reaches a loop only by its number: a loop is read with at(n), its edit staged on
// that copy and stored whole with Write(n, value) or UpdateLoop(n, edit). It keeps no current
// record for a caller to read.
class TLoop {
public:
    TLoop();
    ~TLoop();
    TLoop(const TLoop&) = delete;
    TLoop& operator=(const TLoop&) = delete;

    // The devices of every loop.
    std::unique_ptr<TDevice> Devices;

    // Creates the Loop file empty and a new device table with its files; the sub-device table
    // holds `subDeviceCapacity` records (the project's memory size, model/ProjectSettings.h).
    bool CreateFile(const std::string& loopPath, const std::string& devicePath, const std::string& subDevPath,
                    int64_t subDeviceCapacity = DefaultSubDeviceCapacity);
    // Opens the Loop file (refused when it ends in a partial record or holds more than 65,535
    // records) and has the device table read its files.
    bool OpenFile(const std::string& loopPath, const std::string& devicePath, const std::string& subDevPath,
                  int64_t subDeviceCapacity = DefaultSubDeviceCapacity);
    void CloseFile();
    // Writes the in-memory device and sub-device tables to their files (TDevice::Flush).
    bool Flush();

    // Appends a loop record and answers its record number; none, with the file as it was,
    // when the panel or loop number does not fit a record or the record cannot be written.
    std::optional<int32_t> Add(int32_t nodeRecord, const std::string& name, int32_t loopNumber,
                               const std::string& protocol);
    // Adds a device to the loop and counts it on the loop once it was added. False, with the
    // loop, device and sub-device tables as they were, when the loop cannot be read or is
    // deleted, when TDevice::Add refuses or when the loop record cannot be written.
    // Answers the new device's record number.
    std::optional<int32_t> AddDevice(int32_t loopRecord, int32_t catalogType, int32_t address, int32_t zone,
                                     const std::string& text);
    // Uncounts a live device of loop record `loopRecord` (never below 0) and marks it deleted.
    // False, with nothing changed, when the device is not a live device of that loop.
    bool DeleteDevice(int32_t loopRecord, int32_t deviceIndex);

    // The table keeps no copy of a record, so a file rewritten underneath (a read-back that
    // is undone) leaves nothing to read again.
    void Reload() {}

    bool IsOpen() const;
    // Records in the Loop file (deleted ones included); -1 on a file error.
    int64_t RecordCount() const;

    // Loop record n by value (deleted or not); none when n is not a record.
    std::optional<LoopRecord> at(int32_t n) const;
    // Stores a staged loop record whole as record n. False when n is not a record, the value
    // is not a loop record or it cannot be written.
    bool Write(int32_t n, const LoopRecord& record);
    // Reads record n, lets `edit` change a copy of its bytes and stores the copy whole. False
    // when n is not a record or it cannot be written.
    bool UpdateLoop(int32_t n, const std::function<void(RecordBuffer&)>& edit);
    // Sets record n's deleted byte and writes it. False when n is not a record or the write
    // fails (the record then unchanged).
    bool MarkDeleted(int32_t n);
    // The panel's live loops' record numbers in file order.
    std::vector<int32_t> OfNode(int32_t nodeRecord) const;
    // The first of them; none when the panel has no loop.
    std::optional<int32_t> FirstLoopOf(int32_t nodeRecord) const;
    // The record number of the panel's live loop with that loop number (the first in file
    // order); none when the panel has no such loop.
    std::optional<int32_t> LoopOf(int32_t nodeRecord, int32_t loopNumber) const;
    // That loop by value.
    std::optional<LoopRecord> LoopRecordOf(int32_t nodeRecord, int32_t loopNumber) const;

private:
    bool isLiveOfNode(const RecordBuffer& record, int32_t nodeRecord) const;

    // Held through a pointer so that units that use the table need not see the file layer.
    std::unique_ptr<RecordFile> m_file;
};

} // namespace corvex
