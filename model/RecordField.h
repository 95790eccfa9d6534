#pragma once
// One field of a fixed record, described once: where it sits, how it is stored, the values
// the project can hold in it, the value the full check puts back, and its caption. The
// accessors, the editors' bound controls, the report's columns and the range checks of the
// open and the read-back all follow from the description. A field converts to its offset, so
// code that reads raw bytes at a field (RecordBuffer::getInt16(SubDevField::Zone)) keeps
// reading it where the description says.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "model/RecordBuffer.h"

namespace corvex {

// The values a field can hold for the project to keep them: a value taken from outside
// (a file, a panel) outside its range is refused or put back by the checks that read it.
struct StoredRange {
    int32_t Lo;
    int32_t Hi;
    // When not empty, the only values from Lo to Hi the field holds: a field of codes
    // (1, 2, 4, 16, 48) rather than of every number between its lowest and highest.
    std::span<const int32_t> Only{};
    constexpr bool Holds(int32_t value) const
    {
        if (value < Lo || value > Hi)
            return false;
        if (Only.empty())
            return true;
        for (const int32_t code : Only)
            if (code == value)
                return true;
        return false;
    }
};

// A range of exactly `codes`, from the lowest to the highest of them.
template <std::size_t N>
constexpr StoredRange CodesRange(const int32_t (&codes)[N])
{
    int32_t lo = codes[0], hi = codes[0];
    for (const int32_t code : codes) {
        lo = code < lo ? code : lo;
        hi = code > hi ? code : hi;
    }
    return {lo, hi, std::span<const int32_t>(codes)};
}

enum class FieldType : uint8_t {
    Byte,   // 0..255; a flag is a byte read as 0 or not
    Int16,
    UInt16,
    Int32,
    Single, // 4-byte float
    Double, // 8-byte float
    Text,   // length byte, then Size - 1 bytes of stored text
    Bytes,  // bytes no value names (reserved), kept as they are
};

constexpr std::size_t FieldTypeSize(FieldType type)
{
    switch (type) {
    case FieldType::Byte: return 1;
    case FieldType::Int16:
    case FieldType::UInt16: return 2;
    case FieldType::Int32:
    case FieldType::Single: return 4;
    case FieldType::Double: return 8;
    case FieldType::Text:
    case FieldType::Bytes: return 0;
    }
    return 0;
}

constexpr StoredRange FieldTypeRange(FieldType type)
{
    switch (type) {
    case FieldType::Byte: return {0, 255};
    case FieldType::Int16: return {std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
    case FieldType::UInt16: return {0, std::numeric_limits<uint16_t>::max()};
    case FieldType::Int32:
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Text:
    case FieldType::Bytes: break;
    }
    return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
}

// What a value outside a field's range costs the record it came in with (from a file or a
// panel). Decided once, by the field's entry: the full check, the read-back's decoders, Get
// Loop and the imports all read it from there.
enum class OutsideRange : uint8_t {
    // The value goes back to the field's default, with a line naming it; the record is kept.
    PutBack,
    // The field says what the record is or refers to (its kind, its type): no other value can
    // stand in, so the record is left out (a transfer) or the file refused (the open).
    LeavesOut,
};

// Why a number field holds every value its type stores rather than a range of its own. Every
// number field of a record declares a range or one of these (the test FieldRanges walks every
// record's fields): a field added without either is a value nobody decided the limits of.
struct OpenRange {
    const char* Because;
};
namespace Open {
inline constexpr OpenRange Flag{"a flag: 0 is off and any other value on, so every value reads as one of the two"};
inline constexpr OpenRange OwnNumber{"the record's own number, which its table writes from the record's place"};
inline constexpr OpenRange RecordLink{
    "names another record (by its number, or a panel by its address): which numbers name one depends on the site, "
    "not on a fixed range"};
inline constexpr OpenRange Count{"a count the program writes from the records it counts"};
inline constexpr OpenRange Computed{
    "a figure the program computes from the site (loads, loop numbering, the sounder pattern) and writes again each time"};
inline constexpr OpenRange Stamp{"the time the program last changed the record, written again at each change"};
inline constexpr OpenRange Kept{"kept as the file holds it: the program neither shows, edits nor sends it"};
inline constexpr OpenRange Letter{"a letter, judged against the protocols table by whatever reads it"};
inline constexpr OpenRange Options{"a word of option bits: every bit pattern is one the panels define or ignore"};
inline constexpr OpenRange Choice{
    "the number of an entry of a list the editor offers: a number of no entry shows as none chosen"};
inline constexpr OpenRange Place{
    "the number its owner finds it by: given when the record is added, and the records of one owner are told apart by it"};
inline constexpr OpenRange ByType{
    "its unit and its values change with what the point is (its type, sub type and mode): the checks that know the "
    "type judge it"};
inline constexpr OpenRange ZoneCode{
    "a zone code (a zone of the network, a panel's address and zone in one number, or 0 and below for none): which "
    "codes name a zone depends on the site's panels"};
inline constexpr OpenRange PanelTable{
    "the number of an entry of a table the panel itself holds: the program keeps and sends it as read"};
inline constexpr OpenRange OwnEntries{
    "the shared view of a point field: the channel's and the local point's own entries declare its range"};
} // namespace Open

// Which points a field of a point record is judged on: a field that only an input (or only an
// output) reads holds whatever the other kind of point left in it, and is judged only where it
// means something.
enum class PointUse : uint8_t { Any, Inputs, Outputs };

// A field whose word means something else in a single-panel project: the range and default it
// holds there, and what it holds.
struct SinglePanelMeaning {
    StoredRange Range;
    int32_t Default;
    const char* Holds;
};

struct RecordField {
    std::size_t Offset;
    FieldType Type;
    std::size_t Size;
    StoredRange Range;
    int32_t Default;
    const char* Caption;
    OutsideRange Outside = OutsideRange::PutBack;
    // Why a number field takes the whole of its type (OpenRange); null when it declares a range.
    const char* OpenBecause = nullptr;
    bool RangeDeclared = false;
    PointUse Use = PointUse::Any;
    // Set where the word holds another value in a single-panel project (SinglePanelRange).
    const SinglePanelMeaning* SinglePanel = nullptr;
    // A double field's number counts 1/Scale of what it stores (a marker of 0.1 reads as 1), so
    // its range is whole numbers like every other; a stored value that is no whole count reads
    // as UncountedNumber, which no range holds.
    int32_t Scale = 1;

    // A number field whose range is the whole of its type, for the reason `open` gives.
    constexpr RecordField(std::size_t offset, FieldType type, OpenRange open, const char* caption)
        : RecordField(offset, type, caption)
    {
        OpenBecause = open.Because;
    }
    // A number field that holds only `range`; the full check puts back `fallback`.
    constexpr RecordField(std::size_t offset, FieldType type, StoredRange range, int32_t fallback,
                          const char* caption)
        : Offset(offset), Type(type), Size(FieldTypeSize(type)), Range(range), Default(fallback), Caption(caption),
          RangeDeclared(true)
    {
    }
    // A number field that says nothing of its range: only for the layouts of older files, whose
    // values the conversion copies into the current fields, which judge them.
    constexpr RecordField(std::size_t offset, FieldType type, const char* caption)
        : Offset(offset), Type(type), Size(FieldTypeSize(type)), Range(FieldTypeRange(type)), Default(0),
          Caption(caption)
    {
    }
    // A text or reserved field of `size` bytes.
    constexpr RecordField(std::size_t offset, FieldType type, std::size_t size, const char* caption)
        : Offset(offset), Type(type), Size(size), Range(FieldTypeRange(type)), Default(0), Caption(caption)
    {
    }

    constexpr operator std::size_t() const { return Offset; }
    constexpr std::size_t End() const { return Offset + Size; }
    constexpr bool IsNumber() const { return Type != FieldType::Text && Type != FieldType::Bytes; }
    // Characters a text field holds after its length byte.
    constexpr std::size_t TextCapacity() const { return Size - 1; }
};

// True when `field` is not a number, declares its range, or says why it takes every value.
constexpr bool DeclaresRange(const RecordField& field)
{
    return !field.IsNumber() || field.RangeDeclared || field.OpenBecause != nullptr;
}

// `field` as a field that says what its record is or refers to (see OutsideRange).
constexpr RecordField NamingTheRecord(RecordField field)
{
    field.Outside = OutsideRange::LeavesOut;
    return field;
}
// `field` as one only an input point reads, or only an output point.
constexpr RecordField ForInputs(RecordField field)
{
    field.Use = PointUse::Inputs;
    return field;
}
constexpr RecordField ForOutputs(RecordField field)
{
    field.Use = PointUse::Outputs;
    return field;
}
// `field` as one whose word a single-panel project uses for `meaning`.
constexpr RecordField InSinglePanel(RecordField field, const SinglePanelMeaning& meaning)
{
    field.SinglePanel = &meaning;
    return field;
}
// `field`, a double, as one whose number counts 1/`scale` of what it stores.
constexpr RecordField Counting(RecordField field, int32_t scale)
{
    field.Scale = scale;
    return field;
}
constexpr bool LeavesRecordOut(const RecordField& field)
{
    return field.Outside == OutsideRange::LeavesOut;
}
// True when none of `fields` leaves its record out: each is one a check may put back.
constexpr bool PutBackEvery(std::span<const RecordField* const> fields)
{
    for (const RecordField* field : fields)
        if (LeavesRecordOut(*field))
            return false;
    return true;
}

// The first of `fields` that says what its record is (LeavesRecordOut) and whose value in
// `record` its range does not hold; null when every such field holds its value. The open's full
// check and the transfers decide from here which records cannot stand.
const RecordField* FirstLeavingOut(RecordBytes record, std::span<const RecordField* const> fields);

// True when `fields`, in order, cover a record of `recordSize` bytes end to end, every byte
// by exactly one field. Each record's list of every field passes this at compile time, so a
// field added over another's bytes, or one that leaves a gap, does not build.
constexpr bool FieldsCoverRecord(std::span<const RecordField* const> fields, std::size_t recordSize)
{
    std::size_t at = 0;
    for (const RecordField* field : fields) {
        if (field->Offset != at || field->Size == 0)
            return false;
        at = field->End();
    }
    return at == recordSize;
}

// Typed reads and writes of a record value by the field's entry. A number reads as what the
// field stores (a single as its value cut to a whole number: use ReadSingle for its fraction);
// a write stores the number as the field's type holds it, the caller having checked the range.
int32_t ReadNumber(RecordBytes record, const RecordField& field);
// What ReadNumber answers for a scaled double that holds no whole count of its unit (a NaN, an
// infinity, 2.05 where tenths are counted): below every declared range.
inline constexpr int32_t UncountedNumber = std::numeric_limits<int32_t>::min();
// A number as the record stores it, for a line that names it: a single or a double with its
// fraction ("0.5", "2", "nan"), any other number as ReadNumber reads it.
std::string NumberText(RecordBytes record, const RecordField& field);
// `number`, a value of `field` as ReadNumber counts it, in the field's own unit ("0.1").
std::string CountText(const RecordField& field, int32_t number);
void WriteNumber(RecordBuffer& record, const RecordField& field, int32_t value);
float ReadSingle(RecordBytes record, const RecordField& field);
std::string ReadText(RecordBytes record, const RecordField& field);
void WriteText(RecordBuffer& record, const RecordField& field, const std::string& value);

// The value a number goes back to, in the words of a line that lists it: the number, and where
// it is the code of none chosen (-1 among a field's codes), what the user must do now.
std::string PutBackWords(const StoredRange& range, int32_t to);

// A field's caption in running text: "the input delay".
std::string FieldInWords(const RecordField& field);

} // namespace corvex
