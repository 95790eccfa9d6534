#pragma once
// What the cause-and-effect record tables share: the fixed reference lists with their spare
// slot (laid out in model/CEFields.h), field accessors over a record's raw bytes, a file of
// fixed-size records reached by number only, and the add and delete steps that keep the
// configuration's entry counters in step with the files.
//
// Rules of the single-file tables:
// - A record's own number is its position in the file, stored as an int16; a file never
//   grows past record 32767, and records beyond it in a damaged file are not reached.
// - Deleted records stay in place (byte `Deleted` not 0), so numbers never move while any
//   record is live; deleting the last live record empties the file.
// - A record is read as a copy (at(n)), edited there and stored whole over its own number
//   (Write(n, record)): no table keeps a current record a later write could land on.
// - Every failure is a result (false, or -1 for counts); nothing here throws.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <type_traits>
#include <utility>

#include "model/CEFields.h"
#include "model/RecordBuffer.h"

namespace corvex {

template <class T>
T ceReadValue(const RecordBuffer& bytes, std::size_t offset)
{
    if constexpr (std::is_same_v<T, int16_t>)
        return bytes.getInt16(offset);
    else if constexpr (std::is_same_v<T, int32_t>)
        return bytes.getInt32(offset);
    else if constexpr (std::is_same_v<T, int64_t>)
        return bytes.getInt64(offset);
    else if constexpr (std::is_same_v<T, double>)
        return bytes.getDouble(offset);
    else {
        static_assert(std::is_same_v<T, uint8_t>, "unsupported field type");
        return bytes.getByte(offset);
    }
}

template <class T>
void ceWriteValue(RecordBuffer& bytes, std::size_t offset, T value)
{
    if constexpr (std::is_same_v<T, int16_t>)
        bytes.setInt16(offset, value);
    else if constexpr (std::is_same_v<T, int32_t>)
        bytes.setInt32(offset, value);
    else if constexpr (std::is_same_v<T, int64_t>)
        bytes.setInt64(offset, value);
    else if constexpr (std::is_same_v<T, double>)
        bytes.setDouble(offset, value);
    else {
        static_assert(std::is_same_v<T, uint8_t>, "unsupported field type");
        bytes.setByte(offset, value);
    }
}

// Slot `slot` of a list; a slot outside the list reads as empty.
template <class T>
T ceReadSlot(const RecordBuffer& bytes, const CEListField& list, int32_t slot)
{
    if (slot < 0 || slot >= list.Slots || list.Type != ceSlotTypeOf<T>())
        return static_cast<T>(-1);
    return ceReadValue<T>(bytes, list.SlotOffset(slot));
}

// Whether an accessor of type T reads a value field whole: a field described with its size must
// have T's; a bare offset (the records without an older layout) has no size to check.
template <class T>
constexpr bool ceValueFits(std::size_t) { return true; }
template <class T>
constexpr bool ceValueFits(CEValueField field) { return field.Size == sizeof(T); }

// Writes one slot; a slot outside the list is ignored (false).
template <class T>
bool ceWriteSlot(RecordBuffer& bytes, const CEListField& list, int32_t slot, T value)
{
    if (slot < 0 || slot >= list.Slots || list.Type != ceSlotTypeOf<T>())
        return false;
    ceWriteValue<T>(bytes, list.SlotOffset(slot), value);
    return true;
}

// Whether a slot holds an item: integer slots above -1, double slots above -1.0.
inline bool ceSlotFilled(const RecordBuffer& bytes, const CEListField& list, int32_t slot)
{
    const std::size_t at = list.SlotOffset(slot);
    switch (list.Type) {
    case CESlotType::Int16: return bytes.getInt16(at) > -1;
    case CESlotType::Int32: return bytes.getInt32(at) > -1;
    case CESlotType::Int64: return bytes.getInt64(at) > -1;
    case CESlotType::Double: return bytes.getDouble(at) > -1.0;
    }
    return false;
}

// Filled slots of a list, the spare slot counted only when asked for.
inline int32_t ceCountFilled(const RecordBuffer& bytes, const CEListField& list, bool withSpare)
{
    const int32_t counted = withSpare ? list.Slots : list.UsableSlots();
    int32_t count = 0;
    for (int32_t slot = 0; slot < counted; ++slot)
        if (ceSlotFilled(bytes, list, slot))
            ++count;
    return count;
}

// Sets one slot of a list to empty (-1, -1.0 in a double list).
inline void ceClearSlot(RecordBuffer& bytes, const CEListField& list, int32_t slot)
{
    const std::size_t at = list.SlotOffset(slot);
    switch (list.Type) {
    case CESlotType::Int16: bytes.setInt16(at, -1); break;
    case CESlotType::Int32: bytes.setInt32(at, -1); break;
    case CESlotType::Int64: bytes.setInt64(at, -1); break;
    case CESlotType::Double: bytes.setDouble(at, -1.0); break;
    }
}

// Sets every slot of a list, the spare one included, to empty.
inline void ceClearList(RecordBuffer& bytes, const CEListField& list)
{
    for (int32_t slot = 0; slot < list.Slots; ++slot)
        ceClearSlot(bytes, list, slot);
}

// Whether a usable slot of an integer list holds `number`. 64-bit slots hold sign-extended
// record numbers, so they match only when both halves agree. Empty slots (and any negative
// number) never match: an item key without a valid number refers to nothing.
inline bool ceListHolds(const RecordBuffer& bytes, const CEListField& list, int64_t number)
{
    if (number < 0 || list.Type == CESlotType::Double)
        return false;
    for (int32_t slot = 0; slot < list.UsableSlots(); ++slot) {
        const std::size_t at = list.SlotOffset(slot);
        int64_t value = -1;
        switch (list.Type) {
        case CESlotType::Int16: value = bytes.getInt16(at); break;
        case CESlotType::Int32: value = bytes.getInt32(at); break;
        case CESlotType::Int64: value = bytes.getInt64(at); break;
        case CESlotType::Double: break;
        }
        if (value == number)
            return true;
    }
    return false;
}

inline bool ceAnyListHolds(const RecordBuffer& bytes, std::initializer_list<CEListField> lists, int64_t number)
{
    for (const CEListField& list : lists)
        if (ceListHolds(bytes, list, number))
            return true;
    return false;
}

// The kind letter of an item key ("E17" -> 'E'); 0 for an empty key.
inline char ceKeyLetter(const std::string& key)
{
    return key.empty() ? '\0' : key.front();
}

// ---- Names -----------------------------------------------------------------------------

// Letter case folded the way stored (Windows-1252) names compare.
inline unsigned char ceFoldCase(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 'A');
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

inline bool ceSameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ceFoldCase(static_cast<unsigned char>(a[i])) != ceFoldCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// ---- Records ---------------------------------------------------------------------------

template <class Record, std::size_t Size, std::size_t DeletedAt>
class CEEntryTable;
class TCEMode;

// One record's bytes of a fixed size. Copies of a record keep the size.
class CERecord {
public:
    const RecordBuffer& Bytes() const { return m_bytes; }

protected:
    explicit CERecord(std::size_t size) : m_bytes(size) {}
    RecordBuffer m_bytes;
};

// A cause-and-effect entry record: own number (int16 at 0), name (string[40] at 2) and a
// deleted byte at the kind's offset.
class CEEntryRecord : public CERecord {
public:
    int16_t GetNumber() const { return m_bytes.getInt16(NumberOffset); }
    std::string GetName() const { return m_bytes.getString(NameOffset, CENameCapacity); }
    // Stores the first 40 characters.
    void SetName(const std::string& name) { m_bytes.setString(NameOffset, CENameCapacity, name); }
    bool GetDeleted() const { return m_bytes.getByte(m_deletedOffset) != 0; }

    // Replaces the record's contents with `bytes`, keeping its own number (a record's number
    // is its position and never comes from elsewhere). False when the size differs.
    bool SetBytes(const RecordBuffer& bytes)
    {
        if (bytes.size() != m_bytes.size())
            return false;
        const int16_t number = GetNumber();
        m_bytes = bytes;
        setOwnNumber(number);
        return true;
    }

    static constexpr std::size_t NumberOffset = 0;
    static constexpr std::size_t NameOffset = 2;

protected:
    CEEntryRecord(std::size_t size, std::size_t deletedOffset) : CERecord(size), m_deletedOffset(deletedOffset) {}
    void setOwnNumber(int16_t number) { m_bytes.setInt16(NumberOffset, number); }
    void setDeleted(bool deleted) { m_bytes.setByte(m_deletedOffset, deleted ? 1 : 0); }
    // Clears every byte but the own number: the start of every record's defaults.
    void clearKeepingNumber()
    {
        const int16_t number = GetNumber();
        m_bytes.clear();
        setOwnNumber(number);
    }

private:
    template <class Record, std::size_t Size, std::size_t DeletedAt>
    friend class CEEntryTable;
    friend class TCEMode;
    std::size_t m_deletedOffset;
};

// Accessor pairs over a record's bytes: Get<Field>() / Set<Field>(value) for a scalar at an
// offset, Get<Field>(slot) / Set<Field>(slot, value) for a reference list.
#define CORVEX_CE_FIELD(Type, Field, Offset)                                                     \
    static_assert(::corvex::ceValueFits<Type>(Offset), "the accessor's type must match the field's size"); \
    Type Get##Field() const { return ::corvex::ceReadValue<Type>(m_bytes, (Offset)); }           \
    void Set##Field(Type value) { ::corvex::ceWriteValue<Type>(m_bytes, (Offset), value); }

#define CORVEX_CE_LIST(Type, Field, List)                                                        \
    Type Get##Field(int32_t slot) const { return ::corvex::ceReadSlot<Type>(m_bytes, (List), slot); } \
    bool Set##Field(int32_t slot, Type value) { return ::corvex::ceWriteSlot<Type>(m_bytes, (List), slot, value); }

// ---- The file ----------------------------------------------------------------------------

class RecordFile;

// The file under a cause-and-effect table: the few file steps the tables take, out of line
// (model/CERecordTable.cpp), so that units that use the tables need not see the file layer.
class CETableFile {
public:
    CETableFile();
    ~CETableFile();
    CETableFile(const CETableFile&) = delete;
    CETableFile& operator=(const CETableFile&) = delete;

    bool create(const std::string& path, std::size_t recordSize);
    bool open(const std::string& path, std::size_t recordSize);
    void close();
    bool isOpen() const;
    int64_t count() const;
    bool read(int64_t n, RecordBuffer& buffer) const;
    bool readPart(int64_t n, std::size_t offset, uint8_t* out, std::size_t width) const;
    bool write(int64_t n, const RecordBuffer& buffer);
    int64_t append(const RecordBuffer& buffer);
    bool truncate(int64_t records);

private:
    std::unique_ptr<RecordFile> m_file;
};

// A table over one file of `Record`s of `Size` bytes, each with its deleted byte at
// `DeletedAt`, reached by record number only: an entry is read with at(n), its edit staged on
// that copy and stored whole with Write(n, record). It keeps no current record. `Record`
// provides InitRecord() and References(key), and is needed whole only where entries are read,
// written or added: the size and the deleted byte are the table's own, so that the table's
// counts, names and deletions compile where the record's fields (its kind's field header) are
// not included.
template <class Record, std::size_t Size, std::size_t DeletedAt>
class CEEntryTable {
public:
    using RecordType = Record;
    static constexpr std::size_t RecordSize = Size;
    static constexpr std::size_t DeletedOffset = DeletedAt;

    CEEntryTable() = default;
    CEEntryTable(const CEEntryTable&) = delete;
    CEEntryTable& operator=(const CEEntryTable&) = delete;

    // Binds the table to the file at path and creates it empty (an existing file is cut to
    // no records). False when the file cannot be created.
    bool CreateFile(const std::string& path) { return m_file.create(path, RecordSize); }

    // Binds the table to the existing file at path, for reading and writing. A trailing
    // partial record of a damaged file is ignored (and replaced by the next append). False
    // when it cannot be opened.
    bool OpenFile(const std::string& path) { return m_file.open(path, RecordSize); }

    void CloseFile() { m_file.close(); }

    bool IsOpen() const { return m_file.isOpen(); }
    // Records the table reaches (at most 32768); -1 when the file is not open.
    int32_t RecordCount() const
    {
        const int64_t count = m_file.count();
        if (count < 0)
            return -1;
        return static_cast<int32_t>(std::min<int64_t>(count, CEMaxRecordCount));
    }

    // Record n read in place: whether it is a live entry, and its name (empty for a record
    // that cannot be read).
    bool IsLiveAt(int32_t n) const
    {
        uint8_t deleted = 1;
        return n >= 0 && n < RecordCount() && m_file.readPart(n, DeletedOffset, &deleted, 1) && deleted == 0;
    }
    std::string NameAt(int32_t n) const
    {
        RecordBuffer name(CENameCapacity + 1);
        if (!m_file.readPart(n, CEEntryRecord::NameOffset, name.data(), name.size()))
            return {};
        return name.getString(0, CENameCapacity);
    }

    // After the file was rewritten underneath (a read-back that is undone): nothing is held
    // beside the file, so nothing is to be read again.
    void Reload() {}

    // Live entry n by value; none when n is not a live entry.
    std::optional<Record> at(int32_t n) const;

    // Stores a staged entry whole as record n, which keeps its own number. False on a file
    // error or when n is not a record.
    bool Write(int32_t n, const Record& record);

    // The live entries' numbers in file order.
    std::vector<int32_t> LiveEntries() const
    {
        std::vector<int32_t> live;
        const int32_t count = RecordCount();
        for (int32_t n = 0; n < count; ++n)
            if (IsLiveAt(n))
                live.push_back(n);
        return live;
    }

    // The live entries whose lists hold the key's item (see the kind's References), in file
    // order.
    std::vector<int32_t> Referencing(const std::string& key) const;

    // Appends a record with the kind's defaults, numbered with its position and named `name`
    // (cut to 40 characters), and answers its number (a partial record a damaged file ends
    // in is replaced). None, with the records unchanged, on a file error or when the new
    // record's number would not fit its int16 field.
    std::optional<int32_t> AppendNamed(const std::string& name);

    // Marks live entry n deleted and writes it; when no live entry is left the file is
    // emptied so numbering starts at 0 again. False (nothing changed) when n is not a live
    // entry or the mark cannot be written. Once the mark is written the answer is true: the
    // entry is gone even if emptying the file then fails.
    bool Delete(int32_t n);

protected:
    // Reads record n into `into`; its own number is taken from its position, whatever a
    // damaged file stores, so walks that step on by number always move forward.
    bool load(int32_t n, Record& into) const;

    // True only when every record could be read and none is live.
    bool noneLive() const
    {
        const int32_t count = RecordCount();
        if (count < 0)
            return false;
        for (int32_t n = 0; n < count; ++n) {
            uint8_t deleted = 0;
            if (!m_file.readPart(n, DeletedOffset, &deleted, 1))
                return false;
            if (deleted == 0)
                return false;
        }
        return true;
    }

    CETableFile m_file;
};

// The steps that need the whole record (its size, defaults, deleted mark and references) are
// defined here, outside the class, and are not inline: the unit of each kind (model/VAction.cpp
// and the like) compiles them once for its record, and the kind's table header announces that
// with an `extern template`, so that a unit that adds, deletes or looks up entries needs only
// the table header, not the record's fields.

template <class Record, std::size_t Size, std::size_t DeletedAt>
std::optional<Record> CEEntryTable<Record, Size, DeletedAt>::at(int32_t n) const
{
    if (n < 0 || n >= RecordCount())
        return std::nullopt;
    Record loaded;
    if (!load(n, loaded) || loaded.GetDeleted())
        return std::nullopt;
    return loaded;
}

template <class Record, std::size_t Size, std::size_t DeletedAt>
bool CEEntryTable<Record, Size, DeletedAt>::Write(int32_t n, const Record& record)
{
    if (n < 0 || n >= RecordCount())
        return false;
    Record staged = record;
    staged.setOwnNumber(static_cast<int16_t>(n));
    return m_file.write(n, staged.m_bytes);
}

template <class Record, std::size_t Size, std::size_t DeletedAt>
std::vector<int32_t> CEEntryTable<Record, Size, DeletedAt>::Referencing(const std::string& key) const
{
    std::vector<int32_t> found;
    for (const int32_t n : LiveEntries())
        if (const auto entry = at(n); entry && entry->References(key))
            found.push_back(n);
    return found;
}

template <class Record, std::size_t Size, std::size_t DeletedAt>
std::optional<int32_t> CEEntryTable<Record, Size, DeletedAt>::AppendNamed(const std::string& name)
{
    const int64_t count = m_file.count();
    if (count < 0 || count >= CEMaxRecordCount)
        return std::nullopt;
    Record fresh;
    fresh.setOwnNumber(static_cast<int16_t>(count));
    fresh.InitRecord();
    fresh.SetName(name);
    if (m_file.append(fresh.m_bytes) != count)
        return std::nullopt;
    return static_cast<int32_t>(count);
}

template <class Record, std::size_t Size, std::size_t DeletedAt>
bool CEEntryTable<Record, Size, DeletedAt>::Delete(int32_t n)
{
    std::optional<Record> entry = at(n);
    if (!entry)
        return false;
    entry->setDeleted(true);
    if (!m_file.write(n, entry->m_bytes))
        return false;
    // A read error is not "nothing live": only an answer of none empties the file.
    if (noneLive())
        m_file.truncate(0);
    return true;
}

template <class Record, std::size_t Size, std::size_t DeletedAt>
bool CEEntryTable<Record, Size, DeletedAt>::load(int32_t n, Record& into) const
{
    if (!m_file.read(n, into.m_bytes) || into.m_bytes.size() != RecordSize)
        return false;
    into.setOwnNumber(static_cast<int16_t>(n));
    return true;
}

// ---- Entry counters ------------------------------------------------------------------------

// Whether a live record of the table other than record `own` carries `name` (letter case
// ignored); own -1 asks about every record.
template <class Table>
bool ceNameTaken(const Table& table, const std::string& name, int32_t own = -1)
{
    for (const int32_t n : table.LiveEntries())
        if (n != own && ceSameName(table.NameAt(n), name))
            return true;
    return false;
}

// The name an added entry gets: the name cut to 40 characters, or, when a live entry
// already carries it, the first of name + "(1)" .. name + "(40)" that none carries (the name
// cut so the suffix fits); unchanged when all are taken.
template <class Table>
std::string ceUniqueName(const Table& table, const std::string& name)
{
    const std::string base = name.substr(0, std::min(name.size(), CENameCapacity));
    if (!ceNameTaken(table, base))
        return base;
    for (int32_t n = 1; n <= CEUniqueNameTries; ++n) {
        const std::string suffix = "(" + std::to_string(n) + ")";
        const std::string candidate = name.substr(0, std::min(name.size(), CENameCapacity - suffix.size())) + suffix;
        if (!ceNameTaken(table, candidate))
            return candidate;
    }
    return base;
}

// Adds an entry of one kind: refuses when `counter` has reached `limit` or the file holds
// every record number, makes the name unique among the live entries and appends the named
// record, answering its number. The counter is raised only when the append succeeded.
template <class Table>
std::optional<int32_t> AddCEEntry(Table& table, int32_t& counter, const std::string& name,
                                  int32_t limit = CEEntryLimit)
{
    // A full file is refused before its names are walked: the walk reads every record and
    // cannot change the answer.
    if (counter >= limit || !table.IsOpen() || table.RecordCount() >= CEMaxRecordCount)
        return std::nullopt;
    const std::optional<int32_t> added = table.AppendNamed(ceUniqueName(table, name));
    if (added)
        ++counter;
    return added;
}

// Deletes entry n of one kind: false when it is not a live record or the deletion could
// not be written; the counter is lowered (never below 0) only when it was.
template <class Table>
bool DeleteCEEntry(Table& table, int32_t& counter, int32_t n)
{
    if (!table.Delete(n))
        return false;
    if (counter > 0)
        --counter;
    return true;
}

// The stored name of live entry n of a cause-and-effect table, empty when the table is missing
// or n is not a live entry; no cursor moves.
template <class Table>
std::string StoredEntryName(const Table* table, int32_t n)
{
    if (!table || !table->IsLiveAt(n))
        return std::string();
    return table->NameAt(n);
}

} // namespace corvex
