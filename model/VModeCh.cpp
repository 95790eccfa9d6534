/*
 * Stores sensor mode-change headers and their sensor ranges in two fixed-size record files, both
 * reached only by record number. Headers are loaded through loadHeader, which forces each header's
 * number to its position, and ranges through loadRange. The public lookups drop deleted records
 * and hand back copies, which WriteHeader and WriteRange store whole. A range belongs to a header
 * only through the header number it stores, so per-header queries scan the whole range file in
 * file order. Deleting a header clears and marks its ranges, resets and marks the header, then
 * compacts the range file by building a copy without deleted ranges and renaming it over the
 * original.
 */
#include "model/VModeCh.h"
#include "model/ItemKinds.h"
#include "model/ModeChFields.h"
#include "model/RecordFile.h"
#include "model/TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace corvex {

namespace {

// Header numbers are stored as int16, so 32767 is the highest number a header may get or a range
// may name.
constexpr int32_t HeaderNumberMax = std::numeric_limits<int16_t>::max();
// CompactSensorRanges builds its temporary file under this name, in the range file's folder.
constexpr char CompactFileName[] = "Regen.vdb";

// Flushes a folder's entries so a rename survives a crash; best effort.
void syncFolder(const std::filesystem::path& folder)
{
    // An empty parent path stands for the current folder, so "." is opened instead.
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    // O_DIRECTORY makes the open fail for a path that is not a folder; any open failure simply
    // skips the sync.
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Resolves both paths as far as they exist, so a link or ".." that names the range file still
// counts as the same path. If either resolution fails, both paths are compared after lexical
// normalising only.
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec;
    const auto left = std::filesystem::weakly_canonical(a, ec);
    if (ec)
        return a.lexically_normal() == b.lexically_normal();
    const auto right = std::filesystem::weakly_canonical(b, ec);
    if (ec)
        return a.lexically_normal() == b.lexically_normal();
    return left == right;
}

} // namespace

// ---- Records ---------------------------------------------------------------------------

void ModeHeaderRecord::InitRecord()
{
    // The number survives the clear, so a reset header keeps its position; then the name and all
    // four input lists are emptied.
    clearKeepingNumber();
    SetName("");
    for (const CEListField& list : {ModeHeaderField::InLoopPoints, ModeHeaderField::InIOChannels,
                                    ModeHeaderField::InZones, ModeHeaderField::InPanelIO})
        ceClearList(m_bytes, list);
}

bool ModeHeaderRecord::References(const std::string& key) const
{
    // The key's letter picks the list to search and its number is the item sought; the zone list
    // is not searched here, so a zone key answers false.
    const int64_t number = ParseItemKey(key);
    switch (ceKeyLetter(key)) {
    case KindLetter::SubDevice: return ceListHolds(m_bytes, ModeHeaderField::InLoopPoints, number);
    case KindLetter::IOChannel: return ceListHolds(m_bytes, ModeHeaderField::InIOChannels, number);
    case KindLetter::PanelIOPoint: return ceListHolds(m_bytes, ModeHeaderField::InPanelIO, number);
    default: return false;
    }
}

int32_t ModeHeaderRecord::CountListInputs() const
{
    int32_t count = 0;
    // Sums the filled slots of all four lists; the start day is added by CountInputs, not here.
    for (const CEListField& list : {ModeHeaderField::InLoopPoints, ModeHeaderField::InIOChannels,
                                    ModeHeaderField::InZones, ModeHeaderField::InPanelIO})
        count += ceCountFilled(m_bytes, list, true);
    return count;
}

void SensorRangeRecord::Clear()
{
    // The bytes are wiped but the owning header number is put back, so a cleared range still
    // belongs to its header.
    const int16_t header = GetHeader();
    m_bytes.clear();
    SetHeader(header);
}

bool SensorRangeRecord::SetBytes(const RecordBuffer& bytes)
{
    // Only a buffer of the record's own size is taken; any other size leaves the record unchanged.
    if (bytes.size() != m_bytes.size())
        return false;
    m_bytes = bytes;
    return true;
}

// ---- Files -----------------------------------------------------------------------------

TCEMode::TCEMode() : m_headerFile(std::make_unique<RecordFile>()), m_rangeFile(std::make_unique<RecordFile>()) {}
TCEMode::~TCEMode() = default;

// Open only when both files are open; a single open file counts as closed.
bool TCEMode::IsOpen() const { return m_headerFile->isOpen() && m_rangeFile->isOpen(); }

bool TCEMode::CreateFiles(const std::string& headerPath, const std::string& rangePath)
{
    // The path is stored before creating, so it is remembered even after a failure.
    m_rangePath = rangePath;
    // The range file is created only if the header file was; on any failure both are closed, so no
    // half-made pair stays open.
    if (m_headerFile->create(headerPath, ModeHeaderRecordSize) && m_rangeFile->create(rangePath, SensorRangeRecordSize))
        return true;
    m_headerFile->close();
    m_rangeFile->close();
    return false;
}

bool TCEMode::OpenFiles(const std::string& headerPath, const std::string& rangePath)
{
    m_rangePath = rangePath;
    // Same order and cleanup as CreateFiles: the range file is opened only after the header file
    // opened.
    if (m_headerFile->open(headerPath, ModeHeaderRecordSize) && m_rangeFile->open(rangePath, SensorRangeRecordSize))
        return true;
    m_headerFile->close();
    m_rangeFile->close();
    return false;
}

void TCEMode::CloseFiles()
{
    m_headerFile->close();
    m_rangeFile->close();
}

int32_t TCEMode::HeaderRecordCount() const
{
    const int64_t count = m_headerFile->count();
    // A count above CEMaxRecordCount is reported as that cap, so header loops never go past it; a
    // negative count from a file error stays -1.
    return count < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(count, CEMaxRecordCount));
}

int32_t TCEMode::RangeRecordCount() const
{
    const int64_t count = m_rangeFile->count();
    // Range counts are capped at int32 max, so the narrowing cast cannot overflow.
    return count < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
}

bool TCEMode::loadHeader(int32_t n, ModeHeaderRecord& into) const
{
    // A failed read or a buffer of the wrong size refuses the record.
    if (!m_headerFile->read(n, into.m_bytes) || into.m_bytes.size() != ModeHeaderRecordSize)
        return false;
    // A header's number is its position, whatever a damaged file stores.
    into.setOwnNumber(static_cast<int16_t>(n));
    return true;
}

bool TCEMode::loadRange(int32_t n, SensorRangeRecord& into) const
{
    return m_rangeFile->read(n, into.m_bytes) && into.m_bytes.size() == SensorRangeRecordSize;
}

// ---- Headers ---------------------------------------------------------------------------

std::optional<int32_t> TCEMode::AppendHeader(const std::string& name)
{
    const int64_t count = m_headerFile->count();
    // The count becomes the new header's number and must fit int16. For example, a file of 32767
    // headers gives the next one number 32767, while a file of 32768 gives none.
    if (count < 0 || count > HeaderNumberMax)
        return std::nullopt;
    ModeHeaderRecord fresh;
    // The number is set before InitRecord, which keeps it while clearing the rest.
    fresh.setOwnNumber(static_cast<int16_t>(count));
    fresh.InitRecord();
    fresh.SetName(name);
    // append must answer the position that was counted; any other answer means the record did not
    // land where its number says.
    if (m_headerFile->append(fresh.Bytes()) != count)
        return std::nullopt;
    return static_cast<int32_t>(count);
}

std::optional<ModeHeaderRecord> TCEMode::HeaderAt(int32_t header) const
{
    // A number past the capped count, or a deleted header, gives none, so callers see only live
    // headers.
    if (header < 0 || header >= HeaderRecordCount())
        return std::nullopt;
    ModeHeaderRecord loaded;
    if (!loadHeader(header, loaded) || loaded.GetDeleted())
        return std::nullopt;
    return loaded;
}

std::string TCEMode::HeaderNameAt(int32_t header) const
{
    const std::optional<ModeHeaderRecord> entry = HeaderAt(header);
    return entry ? entry->GetName() : std::string();
}

bool TCEMode::WriteHeader(int32_t header, const ModeHeaderRecord& record)
{
    if (header < 0 || header >= HeaderRecordCount())
        return false;
    // The copy is renumbered to its slot, so a header read from one record and written to another
    // carries the position it is written to.
    ModeHeaderRecord staged = record;
    staged.setOwnNumber(static_cast<int16_t>(header));
    return m_headerFile->write(header, staged.Bytes());
}

std::vector<int32_t> TCEMode::LiveHeaders() const
{
    std::vector<int32_t> live;
    const int32_t count = HeaderRecordCount();
    for (int32_t n = 0; n < count; ++n) {
        // The deleted byte alone: a walk reads no header's lists.
        uint8_t deleted = 1;
        // Only the one deleted byte is read instead of the whole header. It starts at 1, so a
        // failed read cannot pass as live, and the walk stops at the first failure with the live
        // headers found before it.
        if (!m_headerFile->readPart(n, ModeHeaderField::Deleted, &deleted, 1))
            break;
        if (deleted == 0)
            live.push_back(n);
    }
    return live;
}

std::vector<int32_t> TCEMode::HeadersReferencing(const std::string& key) const
{
    std::vector<int32_t> found;
    // Each live header is then read whole again so its lists can be searched.
    for (const int32_t n : LiveHeaders())
        if (const std::optional<ModeHeaderRecord> header = HeaderAt(n); header && header->References(key))
            found.push_back(n);
    return found;
}

int32_t TCEMode::CountInputs(int32_t header) const
{
    // -1 only when the header file is closed; a missing or deleted header gives 0.
    if (!m_headerFile->isOpen())
        return -1;
    if (header >= 0) {
        const std::optional<ModeHeaderRecord> entry = HeaderAt(header);
        if (!entry)
            return 0;
        // A start day above 0 adds one input; for example, start day 3 with two filled list slots
        // gives 3.
        return (entry->GetStartDay() > 0 ? 1 : 0) + entry->CountListInputs();
    }
    // With a negative header every record is loaded, and one unreadable header makes the whole
    // count -1.
    const int32_t count = HeaderRecordCount();
    ModeHeaderRecord loaded;
    int32_t total = 0;
    for (int32_t n = 0; n < count; ++n) {
        if (!loadHeader(n, loaded))
            return -1;
        if (!loaded.GetDeleted())
            total += loaded.CountListInputs();
    }
    return total;
}

// ---- Ranges ----------------------------------------------------------------------------

std::optional<int32_t> TCEMode::AppendSensorRange(int32_t header)
{
    // The owning header is only range-checked; it need not exist or be live.
    if (header < 0 || header > HeaderNumberMax)
        return std::nullopt;
    const int64_t count = m_rangeFile->count();
    // The new range's number is the current count, which must stay below int32 max.
    if (count < 0 || count >= std::numeric_limits<int32_t>::max())
        return std::nullopt;
    SensorRangeRecord fresh;
    fresh.SetHeader(static_cast<int16_t>(header));
    if (m_rangeFile->append(fresh.Bytes()) != count)
        return std::nullopt;
    return static_cast<int32_t>(count);
}

bool TCEMode::CopySensorRange(int32_t header, const SensorRangeRecord& range)
{
    if (header < 0 || header > HeaderNumberMax)
        return false;
    const int64_t count = m_rangeFile->count();
    if (count < 0 || count >= std::numeric_limits<int32_t>::max())
        return false;
    // The copy is given to the named header; the range passed in is left untouched.
    SensorRangeRecord copy = range;
    copy.SetHeader(static_cast<int16_t>(header));
    // True only when the copy landed at the counted position.
    return m_rangeFile->append(copy.Bytes()) == count;
}

std::optional<SensorRangeRecord> TCEMode::RangeAt(int32_t range) const
{
    if (range < 0 || range >= RangeRecordCount())
        return std::nullopt;
    SensorRangeRecord loaded;
    if (!loadRange(range, loaded) || loaded.GetDeleted())
        return std::nullopt;
    return loaded;
}

bool TCEMode::WriteRange(int32_t range, const SensorRangeRecord& record)
{
    // Unlike RangeAt, this does not look at the deleted flag, so it can store over a deleted
    // record.
    if (range < 0 || range >= RangeRecordCount() || record.Bytes().size() != SensorRangeRecordSize)
        return false;
    return m_rangeFile->write(range, record.Bytes());
}

std::vector<int32_t> TCEMode::RangesOf(int32_t header) const
{
    std::vector<int32_t> found;
    const int32_t count = RangeRecordCount();
    SensorRangeRecord loaded;
    for (int32_t n = 0; n < count; ++n) {
        // One unreadable range empties the whole answer, so a partial list is never returned.
        if (!loadRange(n, loaded))
            return {};
        if (!loaded.GetDeleted() && loaded.GetHeader() == header)
            found.push_back(n);
    }
    return found;
}

std::optional<int32_t> TCEMode::SensorRangeOf(int32_t header, int32_t node, int32_t loop, int32_t firstAddress,
                                              int32_t lastAddress) const
{
    for (const int32_t n : RangesOf(header)) {
        // Each candidate is read again through RangeAt. All four fields must match exactly, so a
        // range 10..20 does not match a query for 10..15.
        const std::optional<SensorRangeRecord> range = RangeAt(n);
        if (range && range->GetNode() == node && range->GetLoop() == loop && range->GetFirstAddress() == firstAddress &&
            range->GetLastAddress() == lastAddress)
            return n;
    }
    return std::nullopt;
}

bool TCEMode::IsSensorUsed(int32_t node, int32_t loop, int32_t address) const
{
    const int32_t headers = HeaderRecordCount();
    const int32_t ranges = RangeRecordCount();
    if (headers < 0 || ranges < 0)
        return false;
    // Header liveness is gathered in one pass first, so the range pass needs no header reads; one
    // unreadable record in either pass answers false.
    std::vector<bool> liveHeader(static_cast<std::size_t>(headers), false);
    ModeHeaderRecord header;
    for (int32_t n = 0; n < headers; ++n) {
        if (!loadHeader(n, header))
            return false;
        liveHeader[static_cast<std::size_t>(n)] = !header.GetDeleted();
    }
    SensorRangeRecord range;
    for (int32_t n = 0; n < ranges; ++n) {
        if (!loadRange(n, range))
            return false;
        const int32_t owner = range.GetHeader();
        // Ranges that are deleted, or that name a header outside the file or a deleted header, are
        // skipped.
        if (range.GetDeleted() || owner < 0 || owner >= headers || !liveHeader[static_cast<std::size_t>(owner)])
            continue;
        // Only the range ends are compared: address 15 inside a range 10..20 does not count as
        // used.
        if (range.GetNode() == node && range.GetLoop() == loop &&
            (range.GetFirstAddress() == address || range.GetLastAddress() == address))
            return true;
    }
    return false;
}

int32_t TCEMode::CountSensorRanges(int32_t header) const
{
    const int32_t ranges = RangeRecordCount();
    if (ranges < 0)
        return -1;
    // A header that is not live counts 0 ranges, even if live ranges still name it.
    if (!HeaderAt(header))
        return 0;
    SensorRangeRecord range;
    int32_t count = 0;
    for (int32_t n = 0; n < ranges; ++n) {
        if (!loadRange(n, range))
            return -1;
        if (!range.GetDeleted() && range.GetHeader() == header)
            ++count;
    }
    return count;
}

bool TCEMode::DeleteSensorRanges(int32_t header)
{
    const int32_t ranges = RangeRecordCount();
    if (ranges < 0)
        return false;
    SensorRangeRecord range;
    for (int32_t n = 0; n < ranges; ++n) {
        if (!loadRange(n, range))
            return false;
        if (range.GetDeleted() || range.GetHeader() != header)
            continue;
        // Clearing before marking leaves a deleted range with only its header number and the
        // deleted flag.
        range.Clear();
        range.SetDeleted(true);
        // Each range is written as soon as it changes, so a failure stops the loop with the
        // earlier ranges already deleted.
        if (!m_rangeFile->write(n, range.Bytes()))
            return false;
    }
    return true;
}

bool TCEMode::DeleteHeader(int32_t header)
{
    // Ranges go first, so if deleting them fails the header stays live and nothing is compacted.
    if (!DeleteSensorRanges(header))
        return false;
    bool deleted = false;
    // When no live header has that number nothing is written and the answer stays false, but
    // compaction still runs.
    if (std::optional<ModeHeaderRecord> entry = HeaderAt(header)) {
        entry->InitRecord();
        entry->setDeleted(true);
        deleted = WriteHeader(header, *entry);
    }
    // The ranges are already marked deleted; a failed compaction only leaves them in place.
    CompactSensorRanges();
    return deleted;
}

int32_t TCEMode::MoveSensorRanges(int32_t oldAddress, int32_t newAddress)
{
    // Answers 0 without reading when a file is closed or the address does not change.
    if (!IsOpen() || oldAddress == newAddress)
        return 0;
    int32_t moved = 0;
    // Only ranges of live headers are visited: each is found through RangesOf and read again
    // through RangeAt.
    for (const int32_t header : LiveHeaders()) {
        for (const int32_t n : RangesOf(header)) {
            std::optional<SensorRangeRecord> range = RangeAt(n);
            if (!range || range->GetNode() != oldAddress)
                continue;
            range->SetNode(newAddress);
            if (!WriteRange(n, *range))
                return -1;
            ++moved;
        }
    }
    return moved;
}

bool TCEMode::CompactSensorRanges()
{
    namespace fs = std::filesystem;
    // Needs a remembered range path and an open range file.
    if (m_rangePath.empty() || !m_rangeFile->isOpen())
        return false;
    const fs::path target(m_rangePath);
    fs::path temp = target.parent_path() / CompactFileName;
    // If the range file itself is named Regen.vdb, ".tmp" is added so the rebuild does not
    // overwrite the file it reads from.
    if (samePath(temp, target))
        temp += ".tmp";
    const std::string tempName = temp.string();

    const int64_t count = m_rangeFile->count();
    if (count < 0)
        return false;
    {
        // The inner scope closes the rebuilt file before the rename below.
        RecordFile rebuilt;
        if (!rebuilt.create(tempName, SensorRangeRecordSize))
            return false;
        bool ok = true;
        SensorRangeRecord range;
        // Records are copied in order with deleted ones skipped; the first read or append failure
        // stops the copy.
        for (int64_t n = 0; ok && n < count; ++n) {
            ok = m_rangeFile->read(n, range.m_bytes);
            if (ok && !range.GetDeleted())
                ok = rebuilt.append(range.Bytes()) >= 0;
        }
        // The new file is synced before it can replace the old one.
        ok = ok && rebuilt.sync();
        rebuilt.close();
        if (!ok) {
            // A failed build removes the temporary file and leaves the range file as it was.
            std::remove(tempName.c_str());
            return false;
        }
    }
    // The rename replaces the range file in one step; if it fails, the old file stays and the
    // temporary one is removed.
    if (std::rename(tempName.c_str(), m_rangePath.c_str()) != 0) {
        std::remove(tempName.c_str());
        return false;
    }
    syncFolder(target.parent_path());
    // The range file is closed and opened again at its path, so later reads see the rebuilt file
    // with its renumbered ranges.
    m_rangeFile->close();
    return m_rangeFile->open(m_rangePath, SensorRangeRecordSize);
}

} // namespace corvex
