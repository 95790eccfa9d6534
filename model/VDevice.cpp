/*
 * Keeps the device table as raw 31-byte records in memory beside its sub-device table, loads both
 * in OpenFile and writes them back together in Flush. Fields are read with little-endian helpers
 * over recordAt. Every write passes through storeAt, which copies a whole record, keeps the
 * per-loop index m_byLoop current and marks the table modified. Add appends a device only after
 * the sub-device table has taken its records, and winds both back through snapshot and restore if
 * the store fails. ReplaceRecords and restore drop the loop index, and devicesOfLoop rebuilds it
 * on the next lookup.
 */
#include "model/VDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "model/DeviceFields.h"
#include "model/DeviceSnapshot.h"
#include "model/DeviceView.h"
#include "model/OwnerIndex.h"
#include "model/RecordFile.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

namespace corvex {

namespace DeviceF = DeviceField;

namespace {

// Low byte first: bytes 0x34, 0x12 give 0x1234.
uint16_t readUInt16(const uint8_t* record, std::size_t offset)
{
    return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}

// Four bytes, low first, reinterpreted as signed, so FF FF FF FF reads as -1.
int32_t readInt32(const uint8_t* record, std::size_t offset)
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(record[offset + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

bool fitsInt16(int32_t value)
{
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

} // namespace

// ---- Opening, closing and flushing ----------------------------------------------------

TDevice::TDevice() : m_byLoop(std::make_unique<OwnerIndex>()) {}

TDevice::~TDevice() = default;

// SubDevices is left as it is; CloseFile closes it before calling this. Dropping the loop index
// keeps lists built for the old table from being served.
void TDevice::reset()
{
    m_path.clear();
    m_open = false;
    m_table.clear();
    m_count = 0;
    m_modified = false;
    m_byLoop->Drop();
}

bool TDevice::CreateFile(const std::string& devicePath, const std::string& subDevPath, int64_t subDeviceCapacity)
{
    reset();
    {
        // The file object goes out of scope before the sub-device file is made; the in-memory
        // table stays empty from reset.
        RecordFile file;
        if (!file.create(devicePath, DeviceRecordSize))
            return false;
    }
    SubDevices = std::make_unique<TSubDevice>();
    if (!SubDevices->CreateFile(subDevPath, subDeviceCapacity))
        return false;
    m_path = devicePath;
    m_open = true;
    return true;
}

bool TDevice::OpenFile(const std::string& devicePath, const std::string& subDevPath, int64_t subDeviceCapacity)
{
    reset();
    int64_t records = 0;
    if (!m_table.load(devicePath, DeviceRecordSize, MaxDeviceCount, records)) {
        // Reset again so a failed load leaves no half-filled table or count behind.
        reset();
        return false;
    }
    // load was given MaxDeviceCount as its limit, so the count fits int32_t.
    m_count = static_cast<int32_t>(records);
    if (!SubDevices)
        SubDevices = std::make_unique<TSubDevice>();
    if (!SubDevices->OpenFile(subDevPath, subDeviceCapacity)) {
        reset();
        return false;
    }
    m_path = devicePath;
    m_open = true;
    return true;
}

bool TDevice::ReplaceRecords(std::vector<uint8_t>&& records)
{
    // The size must be whole records: 62 bytes are two records, 40 bytes are refused.
    if (!m_open || records.size() % DeviceRecordSize != 0 || records.size() / DeviceRecordSize > MaxDeviceCount)
        return false;
    m_table = std::move(records);
    m_count = static_cast<int32_t>(m_table.size() / DeviceRecordSize);
    m_modified = true;
    // Any record may now list under another loop, so the whole index is dropped.
    m_byLoop->Drop();
    return true;
}

std::vector<uint8_t> TDevice::AllRecords() const
{
    if (!m_open)
        return {};
    const uint8_t* bytes = m_table.data();
    // Only m_count records are copied, even if the table holds more bytes.
    return std::vector<uint8_t>(bytes, bytes + static_cast<std::size_t>(m_count) * DeviceRecordSize);
}

bool TDevice::LinksAreSound(int64_t loopRecords) const
{
    if (!m_open || !SubDevices)
        return false;
    const int32_t subCount = SubDevices->RecordCount();
    // Deleted records are checked too, since their links stay in the file.
    for (int32_t i = 0; i < m_count; ++i) {
        const uint8_t* r = recordAt(i);
        const int32_t first = readInt32(r, DeviceF::FirstSubDevice);
        // With 10 sub-devices, a first sub-device of 10 or -1 fails here.
        if (first < 0 || first >= subCount || readUInt16(r, DeviceF::LoopRecord) >= loopRecords)
            return false;
        // The base sounder index is only checked when the record says it has one.
        if (r[DeviceF::HasBaseSounder] != 0 && readUInt16(r, DeviceF::BaseSounderIndex) >= m_count)
            return false;
    }
    for (int32_t i = 0; i < subCount; ++i)
        if (SubDevices->DeviceIndexAt(i) >= m_count)
            return false;
    return true;
}

void TDevice::CloseFile()
{
    if (SubDevices)
        SubDevices->CloseFile();
    reset();
}

bool TDevice::Flush()
{
    if (!m_open || !SubDevices || !SubDevices->IsOpen())
        return false;
    // Both files are written out before either is replaced, so a failure leaves the old pair.
    std::string deviceTemp;
    std::string subDevTemp;
    // The device table is staged only when changed; an unchanged table leaves deviceTemp empty and
    // is not rewritten.
    if (m_modified && !stageRecordTable(m_path, DeviceRecordSize, m_table, m_count, deviceTemp))
        return false;
    if (!SubDevices->stageFlush(subDevTemp)) {
        if (!deviceTemp.empty())
            std::remove(deviceTemp.c_str());
        return false;
    }
    if (!deviceTemp.empty()) {
        // The device file is replaced first; if that fails the staged sub-device file is removed
        // and both old files stay.
        if (!replaceFileAtomically(deviceTemp, m_path)) {
            if (!subDevTemp.empty())
                std::remove(subDevTemp.c_str());
            return false;
        }
        // Modified is cleared only after the rename succeeded, so a failed Flush can be retried.
        m_modified = false;
    }
    return SubDevices->commitFlush(subDevTemp);
}

// ---- Record access --------------------------------------------------------------------

const uint8_t* TDevice::recordAt(int32_t index) const
{
    // No bounds check; every caller checks the index first.
    return m_table.data() + static_cast<std::size_t>(index) * DeviceRecordSize;
}

int16_t TDevice::addressAt(int32_t index) const
{
    // Stored as unsigned bytes and read as int16_t, so 0xFFFF reads as -1.
    return static_cast<int16_t>(readUInt16(recordAt(index), DeviceF::Address));
}

int32_t TDevice::listedLoopAt(int32_t index) const
{
    const uint8_t* r = recordAt(index);
    // Deleted records report -1, which keeps them out of every loop's list.
    return r[DeviceF::Deleted] == 0 ? readUInt16(r, DeviceF::LoopRecord) : -1;
}

const std::vector<int32_t>& TDevice::devicesOfLoop(int32_t loopRecord) const
{
    // Built lazily on the first lookup after a Drop, over all m_count records.
    if (!m_byLoop->Built())
        m_byLoop->Build(m_count, [this](int32_t i) { return listedLoopAt(i); });
    return m_byLoop->Of(loopRecord);
}

std::optional<int32_t> TDevice::DeviceAt(int32_t loopRecord, int32_t address) const
{
    if (!m_open)
        return std::nullopt;
    // The first match in table order wins when two live devices share an address.
    for (const int32_t i : devicesOfLoop(loopRecord))
        if (addressAt(i) == address)
            return i;
    return std::nullopt;
}

bool TDevice::storeAt(int32_t index, const RecordBuffer& record)
{
    if (!m_open || index < 0 || index >= m_count || record.size() != DeviceRecordSize)
        return false;
    uint8_t* table = m_table.changeable();
    // A null changeable table means the bytes cannot be written, and nothing is stored.
    if (!table)
        return false;
    // A record beyond the index's coverage, such as one Add just appended, was listed nowhere, so
    // -1 stands for its old loop.
    const int32_t listedBefore = index < m_byLoop->Covered() ? listedLoopAt(index) : -1;
    std::memcpy(table + static_cast<std::size_t>(index) * DeviceRecordSize, record.data(), DeviceRecordSize);
    // The index moves the record from its old loop's list to the one its new bytes name; marking
    // it deleted moves it to none.
    m_byLoop->Written(index, listedBefore, listedLoopAt(index));
    m_modified = true;
    return true;
}

bool TDevice::Write(int32_t index, const DeviceRecord& record)
{
    return storeAt(index, RecordBuffer(record.Bytes()));
}

std::optional<DeviceRef> TDevice::at(int32_t index) const
{
    // Refuses deleted records; RecordAt below does not.
    if (!m_open || index < 0 || index >= m_count || recordAt(index)[DeviceF::Deleted] != 0)
        return std::nullopt;
    return DeviceRef(RecordBytes(recordAt(index), DeviceRecordSize, m_table.changes()));
}

std::optional<DeviceRef> TDevice::RecordAt(int32_t index) const
{
    if (!m_open || index < 0 || index >= m_count)
        return std::nullopt;
    return DeviceRef(RecordBytes(recordAt(index), DeviceRecordSize, m_table.changes()));
}

bool TDevice::UpdateDevice(int32_t n, const std::function<void(RecordBuffer&)>& edit)
{
    return EditAndWrite(*this, n, edit);
}

bool TDevice::MarkDeleted(int32_t n)
{
    std::optional<DeviceRecord> record = CopyOf(at(n));
    if (!record)
        return false;
    // The edit is made on a copy; storeAt then takes the record out of its loop's list.
    record->Edit().setBool(DeviceF::Deleted, true);
    return Write(n, *record);
}

// ---- Adding and retyping --------------------------------------------------------------

TDevice::Snapshot TDevice::snapshot() const
{
    // Only counts and flags are kept, not bytes: undoing an Add means cutting the table back to
    // the old count.
    return Snapshot{m_count, m_modified, SubDevices->snapshot()};
}

void TDevice::restore(const Snapshot& state)
{
    // The table is only ever shortened; records below the old count are not rewritten.
    if (state.count < m_count)
        m_table.resize(static_cast<std::size_t>(state.count) * DeviceRecordSize);
    m_byLoop->Drop();
    m_count = state.count;
    m_modified = state.modified;
    SubDevices->restore(state.subDevices);
}

std::optional<int32_t> TDevice::Add(int32_t loopRecord, int32_t catalogType, int32_t address, int32_t zone,
                                    const std::string& text)
{
    // The loop record must fit uint16_t, and catalog type and address must fit int16_t, since they
    // are stored at those widths.
    if (!m_open || !SubDevices || m_count >= MaxDeviceCount || loopRecord < 0
        || loopRecord > std::numeric_limits<uint16_t>::max() || !fitsInt16(catalogType) || !fitsInt16(address)
        || !SubDevices->HasRoom(catalogType))
        return std::nullopt;
    // Room for one more record is reserved before any sub-device is added, so a failed reservation
    // leaves nothing to undo.
    if (!reserveRecords(m_table, DeviceRecordSize, static_cast<int64_t>(m_count) + 1, MaxDeviceCount))
        return std::nullopt;
    const Snapshot before = snapshot();
    const int32_t index = m_count;
    // The new device's index is handed over so each sub-device records its owner; a negative
    // answer means no records were given.
    const int32_t first = SubDevices->AddForDevice(index, catalogType, text, zone);
    if (first < 0)
        return std::nullopt;

    RecordBuffer record(DeviceRecordSize);
    // With 5 records in the table the new device is number 5 and stores 5 as its own number.
    record.setUInt16(DeviceF::OwnNumber, static_cast<uint16_t>(index));
    record.setUInt16(DeviceF::LoopRecord, static_cast<uint16_t>(loopRecord));
    record.setInt16(DeviceF::CatalogType, static_cast<int16_t>(catalogType));
    record.setInt16(DeviceF::Address, static_cast<int16_t>(address));
    record.setInt32(DeviceF::FirstSubDevice, first);
    // Size and count grow first, because storeAt refuses an index at or beyond m_count.
    m_table.resize(static_cast<std::size_t>(index + 1) * DeviceRecordSize);
    m_count = index + 1;
    if (!storeAt(index, record)) {
        // Takes back the appended record and the sub-device table's state from before the Add.
        restore(before);
        return std::nullopt;
    }
    return index;
}

bool TDevice::CanChangeType(int32_t index, int32_t newType) const
{
    // Deleted records are not excluded here; ChangeType refuses them through at().
    return m_open && SubDevices && index >= 0 && index < m_count && newType >= 0 && newType < DeviceTemplateCount
           && SubDevices->CanChangeTemplate(index, newType);
}

bool TDevice::ChangeType(int32_t index, int32_t newType)
{
    if (!CanChangeType(index, newType))
        return false;
    // The stored record is retyped, never an edit some caller left in the buffer.
    std::optional<DeviceRecord> record = CopyOf(at(index));
    // The sub-device records are rebuilt first; only then is the new type set on the copy and
    // stored.
    if (!record || !SubDevices->ApplyTemplate(index, newType, TemplateMode::Change))
        return false;
    record->Edit().setInt16(DeviceF::CatalogType, static_cast<int16_t>(newType));
    return Write(index, *record);
}

} // namespace corvex
