/*
 * Implements the loop table over a record file of fixed-size loop records, together with a device
 * table that it creates, opens, flushes and closes alongside the loop file. Loops are read by
 * value through at(n) and stored whole through Write(n, value); UpdateLoop and MarkDeleted hand an
 * edit to EditAndWrite. Lookups by panel scan every record and keep those whose panel matches and
 * whose deleted flag is clear. AddDevice and DeleteDevice keep each loop's device count in step
 * with the device table. When one half fails, they roll the device table back from a snapshot or
 * write the earlier loop record again.
 */
#include "model/VLoop.h"

#include "model/DeviceView.h"
#include "model/LoopFields.h"
#include "model/LoopView.h"
#include "model/RecordFile.h"
#include "model/DeviceSnapshot.h"
#include "model/VDevice.h"

#include <algorithm>
#include <limits>

namespace corvex {

// The record file is made here, so m_file is never null and IsOpen and RecordCount can call
// through it before any file is opened.
TLoop::TLoop() : m_file(std::make_unique<RecordFile>()) {}
TLoop::~TLoop() = default;

bool TLoop::IsOpen() const { return m_file->isOpen(); }
int64_t TLoop::RecordCount() const { return m_file->count(); }

namespace LoopF = LoopField;

bool TLoop::CreateFile(const std::string& loopPath, const std::string& devicePath, const std::string& subDevPath,
                       int64_t subDeviceCapacity)
{
    if (!m_file->create(loopPath, LoopRecordSize))
        return false;
    // The loop file is created first, so a failure there leaves the existing device table
    // untouched; otherwise a fresh device table replaces any earlier one.
    Devices = std::make_unique<TDevice>();
    return Devices->CreateFile(devicePath, subDevPath, subDeviceCapacity);
}

bool TLoop::OpenFile(const std::string& loopPath, const std::string& devicePath, const std::string& subDevPath,
                     int64_t subDeviceCapacity)
{
    // MaxLoopRecords is passed as the limit on the file's records, so a file holding more records
    // than that is refused before any record is read.
    if (!m_file->openWhole(loopPath, LoopRecordSize, MaxLoopRecords))
        return false;
    // A first record that cannot be read refuses the file, as it always did.
    RecordBuffer first(LoopRecordSize);
    // An empty file has no first record to check and is accepted.
    if (m_file->count() > 0 && !m_file->read(0, first)) {
        m_file->close();
        return false;
    }
    // An existing device table is reused; one is made only when none exists yet.
    if (!Devices)
        Devices = std::make_unique<TDevice>();
    // A device failure closes both tables, so neither stays open on its own.
    if (!Devices->OpenFile(devicePath, subDevPath, subDeviceCapacity)) {
        Devices->CloseFile();
        m_file->close();
        return false;
    }
    return true;
}

void TLoop::CloseFile()
{
    if (Devices)
        Devices->CloseFile();
    m_file->close();
}

bool TLoop::Flush()
{
    // Only the device tables are flushed, because loop records are written at once; the answer is
    // false when there is no device table.
    return Devices && Devices->Flush();
}

std::optional<int32_t> TLoop::Add(int32_t nodeRecord, const std::string& name, int32_t loopNumber,
                                 const std::string& protocol)
{
    const int64_t n = m_file->count();
    // The new record's number n must stay below MaxLoopRecords, nodeRecord must fit a uint16 and
    // loopNumber an int16. For example, loopNumber 40000 gives none before anything is written.
    if (n < 0 || n >= MaxLoopRecords || nodeRecord < 0 || nodeRecord > std::numeric_limits<uint16_t>::max()
        || loopNumber < std::numeric_limits<int16_t>::min() || loopNumber > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    RecordBuffer record(LoopRecordSize);
    // The own number is the position the record takes, so the first loop added gets 0.
    record.setUInt16(LoopF::OwnNumber, static_cast<uint16_t>(n));
    record.setUInt16(LoopF::NodeRecord, static_cast<uint16_t>(nodeRecord));
    record.setInt16(LoopF::LoopNumber, static_cast<int16_t>(loopNumber));
    record.setString(LoopF::Name, LoopF::NameCapacity, name);
    // A new loop counts no devices; from here on AddDevice and DeleteDevice keep this count.
    record.setInt16(LoopF::DeviceCount, 0);
    // Only the protocol's first character is stored, and an empty protocol stores a zero byte.
    record.setChar(LoopF::Protocol, protocol.empty() ? '\0' : protocol.front());
    if (!m_file->write(n, record)) {
        // Truncating back to the count read before leaves the file at n records, as it was.
        m_file->truncate(n);
        return std::nullopt;
    }
    return static_cast<int32_t>(n);
}

std::optional<int32_t> TLoop::AddDevice(int32_t loopRecord, int32_t catalogType, int32_t address,
                                        int32_t zone, const std::string& text)
{
    std::optional<LoopRecord> loop = at(loopRecord);
    // A deleted loop takes no new device, and the device table must be open.
    if (!Devices || !Devices->IsOpen() || !loop || loop->IsDeleted())
        return std::nullopt;
    // Devices->Add changes the device table, so its state is captured first; restore rolls back to
    // it if the loop cannot count the new device.
    const TDevice::Snapshot devicesBefore = Devices->snapshot();
    const std::optional<int32_t> added = Devices->Add(loopRecord, catalogType, address, zone, text);
    if (!added)
        return std::nullopt;
    // The device exists now; count it on the loop, or take it back if the loop cannot be written.
    const int16_t devices = std::max<int16_t>(loop->GetDeviceCount(), 0);
    // A negative stored count is read as 0, so a damaged count of -3 is written back as 1. A count
    // already at 32767 cannot grow, so the new device is removed again.
    if (devices == std::numeric_limits<int16_t>::max()) {
        Devices->restore(devicesBefore);
        return std::nullopt;
    }
    // The count is staged on the local copy of the loop and takes effect only with the Write
    // below.
    LoopSetters::SetDeviceCount(loop->Edit(), static_cast<int16_t>(devices + 1));
    if (!Write(loopRecord, *loop)) {
        Devices->restore(devicesBefore);
        return std::nullopt;
    }
    return added;
}

bool TLoop::DeleteDevice(int32_t loopRecord, int32_t deviceIndex)
{
    std::optional<LoopRecord> loop = at(loopRecord);
    if (!Devices || !Devices->IsOpen() || !loop)
        return false;
    const std::optional<DeviceRef> device = Devices->at(deviceIndex);
    // The device must belong to this loop; a missing index or a device of another loop changes
    // nothing.
    if (!device || device->GetLoopRecord() != loopRecord)
        return false;
    // The loop as read is kept so its count can be written back if marking the device fails.
    const LoopRecord before = *loop;
    const int16_t devices = loop->GetDeviceCount();
    // A count of zero or below is left as it is, so it never goes negative, while the device is
    // still marked deleted.
    if (devices > 0) {
        LoopSetters::SetDeviceCount(loop->Edit(), static_cast<int16_t>(devices - 1));
        if (!Write(loopRecord, *loop))
            return false;
    }
    if (Devices->MarkDeleted(deviceIndex))
        return true;
    // The device stays: so does its count on the loop.
    Write(loopRecord, before);
    return false;
}

bool TLoop::isLiveOfNode(const RecordBuffer& record, int32_t nodeRecord) const
{
    // The panel is compared with the stored uint16, so a negative nodeRecord never matches.
    return record.getUInt16(LoopF::NodeRecord) == nodeRecord && !record.getBool(LoopF::Deleted);
}

std::optional<LoopRecord> TLoop::at(int32_t n) const
{
    RecordBuffer record(LoopRecordSize);
    // A negative n is refused here; an n past the end is left to the file read to refuse.
    if (n < 0 || !m_file->read(n, record))
        return std::nullopt;
    return LoopRecord(std::move(record));
}

bool TLoop::Write(int32_t n, const LoopRecord& record)
{
    // Unlike at, Write checks n against the count itself, so it never appends, and a value of the
    // wrong size is refused.
    if (n < 0 || n >= m_file->count() || record.Bytes().size() != LoopRecordSize)
        return false;
    return m_file->write(n, record.Bytes());
}

bool TLoop::UpdateLoop(int32_t n, const std::function<void(RecordBuffer&)>& edit)
{
    return EditAndWrite(*this, n, edit);
}

bool TLoop::MarkDeleted(int32_t n)
{
    // Only the deleted flag changes; the record keeps its place, so the numbers of later loops
    // stay valid.
    return UpdateLoop(n, [](RecordBuffer& bytes) { bytes.setBool(LoopF::Deleted, true); });
}

std::optional<int32_t> TLoop::FirstLoopOf(int32_t nodeRecord) const
{
    const std::vector<int32_t> loops = OfNode(nodeRecord);
    return loops.empty() ? std::nullopt : std::optional<int32_t>(loops.front());
}

std::optional<int32_t> TLoop::LoopOf(int32_t nodeRecord, int32_t loopNumber) const
{
    // Loop numbers are compared only among the panel's live loops, so a deleted loop with the same
    // number is skipped; each candidate is read a second time through at.
    for (const int32_t n : OfNode(nodeRecord))
        if (const std::optional<LoopRecord> loop = at(n); loop && loop->GetLoopNumber() == loopNumber)
            return n;
    return std::nullopt;
}

std::optional<LoopRecord> TLoop::LoopRecordOf(int32_t nodeRecord, int32_t loopNumber) const
{
    const std::optional<int32_t> n = LoopOf(nodeRecord, loopNumber);
    return n ? at(*n) : std::nullopt;
}

std::vector<int32_t> TLoop::OfNode(int32_t nodeRecord) const
{
    std::vector<int32_t> loops;
    const int64_t records = m_file->count();
    RecordBuffer record(LoopRecordSize);
    // Every record is read in turn, deleted ones included. A record that cannot be read is skipped
    // rather than ending the scan, and a count of -1 runs no reads and gives an empty list.
    for (int64_t n = 0; n < records; ++n)
        if (m_file->read(n, record) && isLiveOfNode(record, nodeRecord))
            loops.push_back(static_cast<int32_t>(n));
    return loops;
}

} // namespace corvex
