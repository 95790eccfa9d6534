#pragma once
// The limits, operator and day codes of the cause-and-effect records, and the fixed
// reference lists they hold: where a list starts, how many slots it has and of what width.
// Apart from the record tables (model/CERecordTable.h) so that rules and tests that only name
// a list or a code need nothing else.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "model/RecordField.h"

namespace corvex {

// Own record numbers are int16: records 0..32767.
inline constexpr int32_t CEMaxRecordCount = 32768;
// Entries of one kind a configuration may hold.
inline constexpr int32_t CEEntryLimit = 500;
inline constexpr std::size_t CENameCapacity = 40;
// Tries at making an added entry's name unique with a "(n)" suffix.
inline constexpr int32_t CEUniqueNameTries = 40;

// Operator codes: AND and OR for every kind, NOT for groups, the "Any Two In Zone" pair
// for actions (48 leaves call points out); -1 none chosen.
inline constexpr int16_t CEOperatorNone = -1;
inline constexpr int16_t CEOperatorAnd = 1;
inline constexpr int16_t CEOperatorOr = 2;
inline constexpr int16_t CEOperatorCoincidence = 4;
inline constexpr int16_t CEOperatorNot = 8;
inline constexpr int16_t CEOperatorAnyTwoInZone = 16;
inline constexpr int16_t CEOperatorAnyTwoInZoneNoCallPoints = 48;

// A zone code of an action's zone lists: a zone of the network (1 to 511), or one panel's zone
// as its address and zone in one number (address * ZoneCodePanelFactor + zone); 0 and below
// none. Written and read here alone.
inline constexpr int32_t ZoneCodePanelFactor = 512;
struct ZoneCodeParts {
    int32_t Address; // 0: a zone of the network
    int32_t Zone;
};
constexpr int32_t ZoneCodeOf(int32_t address, int32_t zone)
{
    return address > 0 ? address * ZoneCodePanelFactor + zone : zone;
}
constexpr ZoneCodeParts PartsOfZoneCode(int32_t code)
{
    if (code < ZoneCodePanelFactor)
        return {0, code};
    return {code / ZoneCodePanelFactor, code % ZoneCodePanelFactor};
}
static_assert(PartsOfZoneCode(ZoneCodeOf(3, 17)).Address == 3 && PartsOfZoneCode(ZoneCodeOf(3, 17)).Zone == 17 &&
              PartsOfZoneCode(ZoneCodeOf(0, 17)).Address == 0 && PartsOfZoneCode(511).Zone == 511);

// Day codes of schedules: 0 off, 1..7 Sunday..Saturday, 8 every day.
inline constexpr int32_t CEDayOff = 0;
inline constexpr int32_t CEDayEvery = 8;

// What each kind's operator field holds: its operators and none chosen.
inline constexpr int32_t ActionOperators[] = {CEOperatorNone, CEOperatorAnd, CEOperatorOr, CEOperatorCoincidence,
                                              CEOperatorAnyTwoInZone, CEOperatorAnyTwoInZoneNoCallPoints};
inline constexpr int32_t GroupOperators[] = {CEOperatorNone, CEOperatorAnd, CEOperatorOr, CEOperatorCoincidence,
                                             CEOperatorNot};
inline constexpr int32_t EntryOperators[] = {CEOperatorNone, CEOperatorAnd, CEOperatorOr, CEOperatorCoincidence};
// A mode change made here starts with 0 (none chosen).
inline constexpr int32_t ModeChangeOperators[] = {0, CEOperatorAnd, CEOperatorOr, CEOperatorCoincidence};
// An action's output types: 1 to 3, -1 none chosen.
inline constexpr int32_t ActionOutputTypes[] = {-1, 1, 2, 3};
// A schedule's start: a day code, an hour of the day and a minute of the hour.
inline constexpr StoredRange CEDayCodes{CEDayOff, CEDayEvery};
inline constexpr StoredRange CEHours{0, 23};
inline constexpr StoredRange CEMinutes{0, 59};
// A duration or a delay: the panels take it as six digits of minutes, which the hours and the
// minutes of a record hold split.
inline constexpr StoredRange CEWireHours{0, 999999 / 60};

// ---- Reference lists -------------------------------------------------------------------

enum class CESlotType : uint8_t { Int16, Int32, Int64, Double };

// A fixed list of a record: `Slots` values from `Offset`, one more than can be used. Empty
// slots hold -1 (-1.0 in double lists); the last slot is the spare that is never searched.
struct CEListField {
    std::size_t Offset;
    int32_t Slots;
    CESlotType Type;

    constexpr std::size_t SlotWidth() const
    {
        switch (Type) {
        case CESlotType::Int16: return 2;
        case CESlotType::Int32: return 4;
        case CESlotType::Int64: return 8;
        case CESlotType::Double: return 8;
        }
        return 0;
    }
    constexpr std::size_t ByteSize() const { return SlotWidth() * static_cast<std::size_t>(Slots); }
    constexpr std::size_t End() const { return Offset + ByteSize(); }
    constexpr int32_t UsableSlots() const { return Slots - 1; }
    constexpr std::size_t SlotOffset(int32_t slot) const
    {
        return Offset + SlotWidth() * static_cast<std::size_t>(slot);
    }
};

// A value of a record (a number, a flag byte, the name): where it starts and how many bytes it
// takes, so that whatever copies it whole (the converters of older layouts) can refuse a copy
// of another size. It reads as its offset wherever an offset is wanted.
//
// A number the checks judge also says what it holds, what stands in for a number outside that,
// and its caption: the read-back and the open's full check put such a number back by these, with
// a line naming it. A value without a caption is judged by no check.
struct CEValueField {
    std::size_t Offset;
    std::size_t Size;
    StoredRange Range{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    int32_t Default = 0;
    const char* Caption = nullptr;
    // Why a number no check judges takes every value its type stores (OpenRange).
    const char* OpenBecause = nullptr;

    constexpr operator std::size_t() const { return Offset; }
    constexpr std::size_t End() const { return Offset + Size; }
    constexpr bool Judged() const { return Caption != nullptr; }
};

// A number of a record no check judges, for the reason `open` gives.
constexpr CEValueField OpenValue(std::size_t offset, std::size_t size, OpenRange open)
{
    CEValueField field{offset, size};
    field.OpenBecause = open.Because;
    return field;
}
// Every number of a record (not its name, not its lists) judges its range or says why not.
constexpr bool EveryNumberDecided(std::span<const CEValueField* const> numbers)
{
    for (const CEValueField* field : numbers)
        if (!field->Judged() && field->OpenBecause == nullptr)
            return false;
    return true;
}

// The value of a judged number field (2 bytes int16, 4 bytes int32, 1 byte unsigned).
int32_t ReadCEValue(const RecordBuffer& record, const CEValueField& field);
void WriteCEValue(RecordBuffer& record, const CEValueField& field, int32_t value);

// Puts back each of `fields` whose value its range does not hold, to the field's default; one
// line a value put back ("Cause Logic 49 put back to -1"). The read-back and the open's full
// check both judge an entry's numbers here.
std::vector<std::string> PutBackCEValues(RecordBuffer& record, std::span<const CEValueField* const> fields);
// The read-back's rule: each goes back to the value `held` (the record as the project held it;
// empty for a record the read adds) keeps where the field's range holds that, else to the
// default, and the line says which ("Duration Hours 99 put back to 2, the value the project held").
std::vector<std::string> PutBackCEValues(RecordBuffer& record, std::span<const CEValueField* const> fields,
                                         const RecordBuffer& held);
// Where a number of `field` outside its range goes back to in the read-back: the value `held`
// keeps where the range holds it, else the default; and the words that say which.
struct CEValueBack {
    int32_t To;
    const char* Why;
};
CEValueBack CEHeldOrDefault(const CEValueField& field, const RecordBuffer& held);

template <class T>
constexpr CESlotType ceSlotTypeOf()
{
    if constexpr (std::is_same_v<T, int16_t>)
        return CESlotType::Int16;
    else if constexpr (std::is_same_v<T, int32_t>)
        return CESlotType::Int32;
    else if constexpr (std::is_same_v<T, int64_t>)
        return CESlotType::Int64;
    else {
        static_assert(std::is_same_v<T, double>, "list slots are int16, int32, int64 or double");
        return CESlotType::Double;
    }
}

} // namespace corvex
