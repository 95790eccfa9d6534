/*
 * Keeps the sub-device table in memory as one byte array of fixed-size records, loads it from a
 * file and writes it back, and adds, finds and retypes the records of each device's points. Every
 * record write goes through storeAt, which marks the table modified and passes the owner index the
 * record's device before and after the write, so lookups by device need no rescan. Wholesale
 * changes, such as replacing the records or undoing an append, drop that index, and the next
 * lookup rebuilds it. The records this code adds for a device are consecutive, sub-address 0
 * first, and their number comes from the catalog type's template. Saving has two steps: staging a
 * temporary file, then committing it over the real one.
 */
#include "model/VSubDev.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <limits>

#include "model/OwnerIndex.h"
#include "model/RecordFile.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/SubDeviceTemplates.h"
#include "model/VProto.h"
#include "platform/FileWrite.h"

namespace corvex {

namespace SubDevF = SubDevField;

// The whole table is written in one pass: a full sub-device table has over half a million
// records, and a system call per record makes saving take seconds.
bool stageRecordTable(const std::string& path, std::size_t recordSize, const TableBytes& table,
                      int64_t count, std::string& tempPath)
{
    // tempPath is cleared first so a caller never sees a stale path after a failure; it is set
    // only once the whole file is written, synced and closed.
    tempPath.clear();
    // Rejects a zero record size, a negative count, or a count whose bytes exceed the table: 10
    // records of 100 bytes need a table of at least 1000 bytes.
    if (recordSize == 0 || count < 0 || static_cast<uint64_t>(count) * recordSize > table.size())
        return false;
    const std::string temp = temporaryPathBeside(path);
    // The file gets owner-only permissions and is truncated if an earlier attempt left it;
    // O_NOFOLLOW makes the open fail if the temporary path is a symbolic link.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool ok = WriteAllBytes(fd, table.data(), static_cast<std::size_t>(count) * recordSize, temp);
    ok = ok && SyncFile(fd, temp);
    // CloseFile comes first in the expression, so it runs whatever ok already is and the
    // descriptor is closed after a failed write or sync too.
    ok = CloseFile(fd, temp) && ok;
    if (!ok) {
        // A partial temporary file is removed, and the real file has not been touched.
        std::remove(temp.c_str());
        return false;
    }
    tempPath = temp;
    return true;
}

// ---- Opening, closing and flushing ----------------------------------------------------

TSubDevice::TSubDevice() : m_byDevice(std::make_unique<OwnerIndex>()) {}

TSubDevice::~TSubDevice() = default;

// Returns every field to the closed state; the owner index is emptied, not replaced.
void TSubDevice::reset()
{
    m_path.clear();
    m_open = false;
    m_table.clear();
    m_count = 0;
    m_capacity = 0;
    m_modified = false;
    m_byDevice->Drop();
}

// Only the file's creation needs the RecordFile, which lives in the inner block; the table itself
// starts empty in memory with no records.
bool TSubDevice::CreateFile(const std::string& path, int64_t capacity)
{
    reset();
    {
        RecordFile file;
        if (!file.create(path, SubDevRecordSize))
            return false;
    }
    m_path = path;
    m_capacity = capacity;
    m_open = true;
    return true;
}

bool TSubDevice::OpenFile(const std::string& path, int64_t capacity)
{
    reset();
    int64_t records = 0;
    // A failed load may leave partial state behind, so reset runs again and the object is left
    // closed.
    if (!m_table.load(path, SubDevRecordSize, capacity, records)) {
        reset();
        return false;
    }
    m_path = path;
    m_capacity = capacity;
    m_count = static_cast<int32_t>(records);
    m_open = true;
    return true;
}

void TSubDevice::CloseFile()
{
    reset();
}

// First half of a save: writes the table to a temporary file and leaves the real one alone. An
// unmodified table succeeds with an empty tempPath, which commitFlush treats as nothing to do.
bool TSubDevice::stageFlush(std::string& tempPath) const
{
    tempPath.clear();
    if (!m_open)
        return false;
    if (!m_modified)
        return true;
    return stageRecordTable(m_path, SubDevRecordSize, m_table, m_count, tempPath);
}

bool TSubDevice::commitFlush(const std::string& tempPath)
{
    if (tempPath.empty())
        return true;
    // The modified flag is cleared only after the temporary file has replaced the real one, so a
    // failed commit leaves the table still marked for saving.
    if (!replaceFileAtomically(tempPath, m_path))
        return false;
    m_modified = false;
    return true;
}

bool TSubDevice::Flush()
{
    std::string temp;
    if (!stageFlush(temp))
        return false;
    return commitFlush(temp);
}

// ---- Record access --------------------------------------------------------------------

const uint8_t* TSubDevice::recordAt(int32_t index) const
{
    // No bounds check: callers test the index against m_count first.
    return m_table.data() + static_cast<std::size_t>(index) * SubDevRecordSize;
}

RecordBuffer TSubDevice::copyAt(int32_t index) const
{
    return RecordBuffer(RecordBytes(recordAt(index), SubDevRecordSize));
}

bool TSubDevice::storeAt(int32_t index, const RecordBuffer& record)
{
    // changeable may give null; then nothing is written and the table is not marked modified.
    uint8_t* table = m_table.changeable();
    if (!table)
        return false;
    // The slot's previous device is read only where the owner index already covers the slot; a
    // slot just appended is reported with -1 as its previous device.
    const int32_t deviceBefore = index < m_byDevice->Covered() ? DeviceIndexAt(index) : -1;
    std::memcpy(table + static_cast<std::size_t>(index) * SubDevRecordSize, record.data(), SubDevRecordSize);
    m_byDevice->Written(index, deviceBefore, DeviceIndexAt(index));
    m_modified = true;
    return true;
}

std::optional<SubDeviceRef> TSubDevice::at(int32_t index) const
{
    if (!m_open || index < 0 || index >= m_count)
        return std::nullopt;
    return SubDeviceRef(RecordBytes(recordAt(index), SubDevRecordSize, m_table.changes()));
}

std::optional<SubDeviceRef> TSubDevice::point(int32_t deviceIndex, int32_t subAddress) const
{
    const int32_t index = findIndex(deviceIndex, subAddress);
    return index >= 0 ? at(index) : std::nullopt;
}

bool TSubDevice::Write(int32_t index, const SubDeviceRecord& record)
{
    // The record must be exactly one record long, and only existing slots are overwritten: Write
    // never appends.
    if (!m_open || index < 0 || index >= m_count || record.Bytes().size() != SubDevRecordSize)
        return false;
    return storeAt(index, RecordBuffer(record.Bytes()));
}

bool TSubDevice::UpdateSubDevice(int32_t index, const std::function<void(RecordBuffer&)>& edit)
{
    return EditAndWrite(*this, index, edit);
}

bool TSubDevice::ReplaceRecords(std::vector<uint8_t>&& records)
{
    // The new table must hold whole records and no more than capacity; the owner index is dropped
    // because any slot may now belong to another device.
    if (!m_open || records.size() % SubDevRecordSize != 0
        || static_cast<int64_t>(records.size() / SubDevRecordSize) > m_capacity)
        return false;
    m_table = std::move(records);
    m_count = static_cast<int32_t>(m_table.size() / SubDevRecordSize);
    m_modified = true;
    m_byDevice->Drop();
    return true;
}

int32_t TSubDevice::DeviceIndexAt(int32_t index) const
{
    if (index < 0 || index >= m_count)
        return -1;
    const uint8_t* r = recordAt(index);
    // The device index is stored as unsigned 16-bit little-endian: bytes 0x34 then 0x12 give
    // 0x1234 = 4660.
    return r[SubDevF::DeviceIndex] | (r[SubDevF::DeviceIndex + 1] << 8);
}

namespace {

int16_t subAddressOf(const uint8_t* record)
{
    // The sub-address is read as signed 16-bit little-endian, matching the int16 that
    // appendFreshRecord writes.
    return static_cast<int16_t>(record[SubDevF::SubAddress] | (record[SubDevF::SubAddress + 1] << 8));
}

} // namespace

int32_t TSubDevice::findIndex(int32_t deviceIndex, int32_t subAddress) const
{
    if (!m_open)
        return -1;
    const auto matches = [&](int32_t index) {
        const uint8_t* r = recordAt(index);
        // Deleted records never match, so a deleted point cannot be found by device and
        // sub-address.
        return DeviceIndexAt(index) == deviceIndex && subAddressOf(r) == subAddress && r[SubDevF::Deleted] == 0;
    };
    // The device's own records, in table order: the first that matches, as a search from the
    // table's start would find it.
    if (!m_byDevice->Built())
        m_byDevice->Build(m_count, [this](int32_t i) { return DeviceIndexAt(i); });
    for (const int32_t i : m_byDevice->Of(deviceIndex))
        if (matches(i))
            return i;
    return -1;
}

int32_t TSubDevice::OwnedRecordCount(int32_t first, int32_t deviceIndex) const
{
    // Counts the consecutive records from first that belong to deviceIndex with sub-addresses 0,
    // 1, 2 and so on, stopping at the first break or at SubAddressCount. Records 10, 11 and 12
    // with sub-addresses 0, 1 and 2, followed by record 13 of another device, give 3. Deleted
    // flags are not looked at.
    const auto owns = [&](int32_t index, int32_t subAddress) {
        return index >= 0 && index < m_count && DeviceIndexAt(index) == deviceIndex
               && subAddressOf(recordAt(index)) == subAddress;
    };
    if (!owns(first, 0))
        return 0;
    int32_t owned = 1;
    while (owned < SubAddressCount && owns(first + owned, owned))
        ++owned;
    return owned;
}

// ---- Templates ------------------------------------------------------------------------

bool TSubDevice::HasRoom(int32_t catalogType) const
{
    // Counts every record the type's template needs, added after the table's current end.
    return m_open && static_cast<int64_t>(m_count) + TemplateRecordCount(catalogType) <= m_capacity;
}

RecordBuffer TSubDevice::appendFreshRecord(const RecordBuffer& from, int16_t subAddress)
{
    const int32_t index = m_count;
    // Callers reserve room beforehand with reserveFor.
    m_table.resize(static_cast<std::size_t>(index + 1) * SubDevRecordSize);
    ++m_count;
    RecordBuffer record(SubDevRecordSize);
    // Only the device index and zone are taken from `from`; the record also gets its own table
    // index, its sub-address and both flags set.
    record.setBool(SubDevF::FollowsEvacuate, true);
    record.setBool(SubDevF::Silenceable, true);
    record.setUInt16(SubDevF::DeviceIndex, from.getUInt16(SubDevF::DeviceIndex));
    record.setInt16(SubDevF::Zone, from.getInt16(SubDevF::Zone));
    record.setInt32(SubDevF::OwnIndex, index);
    record.setInt16(SubDevF::SubAddress, subAddress);
    // storeAt's result is not checked. The returned buffer is the caller's copy, and further edits
    // to it must be stored again.
    storeAt(index, record);
    return record;
}

TSubDevice::Snapshot TSubDevice::snapshot() const
{
    return Snapshot{m_count, m_modified};
}

void TSubDevice::restore(const Snapshot& state)
{
    // Appends are undone by cutting the table back to the earlier count; the owner index is
    // dropped because it may list the removed slots.
    if (state.count < m_count)
        m_table.resize(static_cast<std::size_t>(state.count) * SubDevRecordSize);
    m_byDevice->Drop();
    m_count = state.count;
    m_modified = state.modified;
}

bool reserveRecords(TableBytes& table, std::size_t recordSize, int64_t records, int64_t maxRecords)
{
    // With 100-byte records, a 1000-byte capacity, 11 records needed (1100) and a limit of 15
    // records (1500) give min(max(1100, 2000), 1500) = 1500. The target is never below what is
    // needed, even past the limit.
    const std::size_t needed = static_cast<std::size_t>(records) * recordSize;
    if (needed <= table.capacity())
        return true;
    // Grow by doubling, as far as the table may ever hold, so that appending stays linear.
    const std::size_t most = std::max(needed, static_cast<std::size_t>(maxRecords) * recordSize);
    const std::size_t target = std::min(std::max(needed, table.capacity() * 2), most);
    return table.reserve(target);
}

bool TSubDevice::reserveFor(int32_t extraRecords)
{
    return reserveRecords(m_table, SubDevRecordSize, static_cast<int64_t>(m_count) + extraRecords, m_capacity);
}

int32_t TSubDevice::AddForDevice(int32_t deviceIndex, int32_t catalogType, const std::string& text, int32_t zone)
{
    // deviceIndex must fit the owner field and zone must fit an int16. Room for the whole template
    // is checked and reserved before any record is appended, so a failure here changes nothing.
    if (!m_open || deviceIndex < 0 || deviceIndex > MaxSubDeviceOwnerIndex
        || zone < std::numeric_limits<int16_t>::min() || zone > std::numeric_limits<int16_t>::max()
        || FindSubDeviceTemplate(catalogType) == nullptr || !HasRoom(catalogType)
        || !reserveFor(TemplateRecordCount(catalogType)))
        return -1;
    const Snapshot before = snapshot();
    // From here on nothing allocates: the device's records are added whole.
    RecordBuffer owner(SubDevRecordSize);
    owner.setUInt16(SubDevF::DeviceIndex, static_cast<uint16_t>(deviceIndex));
    owner.setInt16(SubDevF::Zone, static_cast<int16_t>(zone));
    // The first record is appended, given its location text and catalog kind, and stored again
    // before the template adds the rest.
    const int32_t first = m_count;
    RecordBuffer record = appendFreshRecord(owner, 0);
    record.setString(SubDevF::LocationText, SubDevF::LocationTextCapacity, text);
    record.setInt16(SubDevF::Kind, static_cast<int16_t>(GetDeviceTemplate(catalogType).Kind));
    // Any failure cuts the table back to its count before the call, removing every record appended
    // for this device.
    if (!storeAt(first, record) || !applyCreate(first, catalogType)) {
        restore(before);
        return -1;
    }
    return first;
}

bool TSubDevice::checkChange(int32_t deviceIndex, int32_t catalogType, int32_t& first, int32_t& owned) const
{
    if (!m_open || FindSubDeviceTemplate(catalogType) == nullptr)
        return false;
    // The device's start is its first non-deleted record at sub-address 0.
    first = findIndex(deviceIndex, 0);
    if (first < 0)
        return false;
    // A change always fits when the new type needs no more records than the device already has.
    owned = OwnedRecordCount(first, deviceIndex);
    const int32_t needed = TemplateRecordCount(catalogType);
    if (owned >= needed)
        return true;
    // Missing records can only be added where nothing follows the device's records.
    const bool endsTable = static_cast<int64_t>(first) + owned == m_count;
    // A device at records 40..41 in a table of 42 records can grow to 4 records if capacity is at
    // least 44.
    return endsTable && static_cast<int64_t>(m_count) + (needed - owned) <= m_capacity;
}

bool TSubDevice::CanChangeTemplate(int32_t deviceIndex, int32_t catalogType) const
{
    int32_t first = 0;
    int32_t owned = 0;
    return checkChange(deviceIndex, catalogType, first, owned);
}

bool TSubDevice::applyChange(int32_t deviceIndex, int32_t catalogType)
{
    int32_t first = 0;
    int32_t owned = 0;
    if (!checkChange(deviceIndex, catalogType, first, owned))
        return false;
    const SubDeviceTemplate& tmpl = *FindSubDeviceTemplate(catalogType);
    const int32_t needed = TemplateRecordCount(catalogType);
    // Room for the records added, and the table changeable, before anything changes.
    if (!reserveFor(std::max(needed - owned, 0)))
        return false;
    // Each new record takes the device index and zone of sub-address 0.
    for (int32_t k = owned; k < needed; ++k)
        appendFreshRecord(copyAt(first), static_cast<int16_t>(k));
    // Records are never removed: a change to a type of fewer records keeps the extra ones, and any
    // record the template has no setting for gets Kind 0.
    const int32_t total = std::max(owned, needed);
    for (int32_t k = 0; k < total; ++k) {
        RecordBuffer record = copyAt(first + k);
        // A template that keeps the created record resets sub-address 0 to the created-record
        // setting, not to its own first setting.
        if (k == 0 && tmpl.keepsCreatedRecord)
            ApplySubAddressSetting(CreatedRecordSetting(), catalogType, record);
        else if (static_cast<std::size_t>(k) < tmpl.settings.size())
            ApplySubAddressSetting(tmpl.settings[static_cast<std::size_t>(k)], catalogType, record);
        else
            record.setInt16(SubDevF::Kind, 0);
        storeAt(first + k, record);
    }
    return true;
}

bool TSubDevice::ApplyTemplate(int32_t deviceIndex, int32_t catalogType, TemplateMode mode)
{
    if (!m_open)
        return false;
    if (mode == TemplateMode::Change)
        return applyChange(deviceIndex, catalogType);

    // Create mode: the table's last record is the device's freshly appended sub-address 0.
    const int32_t first = m_count - 1;
    // Fails unless the last record is this device's sub-address 0, so Create must come right after
    // that record is appended.
    if (first < 0 || DeviceIndexAt(first) != deviceIndex || subAddressOf(recordAt(first)) != 0)
        return false;
    return applyCreate(first, catalogType);
}

bool TSubDevice::applyCreate(int32_t first, int32_t catalogType)
{
    const SubDeviceTemplate* tmpl = FindSubDeviceTemplate(catalogType);
    // Returns true at once, adding no records, when the type has no template or its template keeps
    // the record as created.
    if (tmpl == nullptr || tmpl->keepsCreatedRecord)
        return true;
    const int32_t needed = TemplateRecordCount(catalogType);
    // needed - 1 because sub-address 0 already exists; capacity is checked before reserving, so
    // nothing is appended past it.
    if (static_cast<int64_t>(m_count) + needed - 1 > m_capacity || !reserveFor(needed - 1))
        return false;
    RecordBuffer record = copyAt(first);
    ApplySubAddressSetting(tmpl->settings.front(), catalogType, record);
    storeAt(first, record);
    // Each new record takes the device index and zone of the one before it.
    for (int32_t k = 1; k < needed; ++k) {
        const int32_t index = m_count;
        record = appendFreshRecord(record, static_cast<int16_t>(k));
        // Sub-addresses past the template's settings stay fresh records with nothing applied.
        if (static_cast<std::size_t>(k) < tmpl->settings.size()) {
            ApplySubAddressSetting(tmpl->settings[static_cast<std::size_t>(k)], catalogType, record);
            storeAt(index, record);
        }
    }
    return true;
}

} // namespace corvex
