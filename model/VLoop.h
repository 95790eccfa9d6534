#pragma once
// The loop table: the detection loops of all panels, over the file "Loop.vdb". Every change
// is written to the file at once. The table owns the device table, which owns the
// sub-device table.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/RecordBuffer.h"
#include "model/RecordValue.h"

namespace corvex {

class RecordFile;
class TDevice;

// Fields of one loop record read from bytes the view does not own: the table's current record
// (the table is a view of its own buffer) or a record held by value (offsets in
// model/LoopFields.h).
class LoopView {
public:
    explicit LoopView(const RecordBuffer* bytes) : m_bytes(bytes) {}
    LoopView(const LoopView&) = delete;
    LoopView& operator=(const LoopView&) = delete;

    const RecordBuffer& Bytes() const { return *m_bytes; }
    uint16_t GetOwnNumber() const;
    uint16_t GetNodeNumber() const;
    int16_t GetLoopNumber() const;
    std::string GetName() const;
    int16_t GetDeviceCount() const;
    char GetProtocol() const;
    float GetSounderCurrent() const;
    bool IsDeleted() const;
    // Highest device address and most devices for the loop's protocol letter.
    int32_t MaxAddress() const;
    int32_t MaxDevices() const;

private:
    const RecordBuffer* m_bytes;
};

// A loop record held by value.
using LoopRecord = RecordValue<LoopView>;

class TLoop : public LoopView {
public:
    TLoop();
    ~TLoop();
    TLoop(const TLoop&) = delete;
    TLoop& operator=(const TLoop&) = delete;

    // The devices of every loop.
    std::unique_ptr<TDevice> Devices;

    // Creates the Loop file empty and a new device table with its files.
    bool CreateFile(const std::string& loopPath, const std::string& devicePath, const std::string& subDevPath);
    // Opens the Loop file (refused when it ends in a partial record or holds more than 65,535
    // records) and has the device table read its files.
    bool OpenFile(const std::string& loopPath, const std::string& devicePath, const std::string& subDevPath);
    void CloseFile();
    // Writes the in-memory device and sub-device tables to their files (TDevice::Flush).
    bool Flush();

    // Appends a loop record and makes it current.
    bool Add(int32_t nodeRecord, const std::string& name, int32_t loopNumber, const std::string& protocol);
    // Adds a device to the loop and counts it on the loop once it was added. False, with the
    // loop, device and sub-device tables as they were, when the loop cannot be read or is
    // deleted, when TDevice::Add refuses or when the loop record cannot be written.
    bool AddDevice(int32_t loopRecord, int32_t catalogType, int32_t address, int32_t zone, const std::string& text);
    // Uncounts a live device of the current loop (never below 0) and marks it deleted. False,
    // with nothing changed, when the device is not a live device of the current loop.
    bool DeleteDevice(int32_t deviceIndex);

    // Live loops of a panel, in record order; false leaves current record and buffer unchanged.
    bool FindFirst(int32_t nodeRecord);
    bool FindNext(int32_t nodeRecord);
    bool Find(int32_t nodeRecord, int32_t loopNumber);
    // Any record, deleted or not.
    bool Read(int32_t n);
    bool WriteCurrent();
    // After the file was rewritten underneath (a read-back that is undone): the current record
    // is read again from the file, so that no buffer keeps bytes the file no longer holds.
    void Reload();
    bool MarkDeleted();

    // Rewrites a file of 51-byte loop records in the current layout (ConvertPanelTables.cpp).
    static bool ConvertFrom51(const std::string& loopPath);

    bool IsOpen() const;
    // Records in the Loop file (deleted ones included); -1 on a file error.
    int64_t RecordCount() const;
    int32_t CurrentRecord() const { return m_current; }
    RecordBuffer& Buffer() { return m_buffer; }
    const RecordBuffer& Buffer() const { return m_buffer; }

    // Setters of the current record (its fields are read through LoopView).
    void SetDeviceCount(int16_t v);
    void SetSounderCurrent(float v) { SetSounderCurrent(m_buffer, v); }
    // The same field of a staged record value's bytes (value.Edit()).
    static void SetSounderCurrent(RecordBuffer& bytes, float v);

    // Loop record n by value (deleted or not, as Read), the cursor not moved; none when n is
    // not a record.
    std::optional<LoopRecord> at(int32_t n) const;
    // Stores a staged loop record whole as record n (the cursor's copy follows).
    bool Write(int32_t n, const LoopRecord& record);
    // The panel's live loops' record numbers in file order, the cursor not moved.
    std::vector<int32_t> OfNode(int32_t nodeRecord) const;

private:
    bool isLiveOfNode(const RecordBuffer& record, int32_t nodeRecord) const;
    bool selectLoop(int32_t loopRecord);

    // Held through a pointer so that units that use the table need not see the file layer.
    std::unique_ptr<RecordFile> m_file;
    int32_t m_current = 0;
    RecordBuffer m_buffer;
};

} // namespace corvex
