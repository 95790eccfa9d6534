#pragma once
// Field lists of the older action, disablement and test-mode record layouts that projects of
// earlier versions hold, and the one copy of an older field into its current field. The
// offsets are literal: they describe files already written, so a change to the current
// layouts (model/VAction.h, VDisable.h, VTest.h) never moves them; the converters read the
// older records through these lists only.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/ActionFields.h"
#include "model/CEFields.h"
#include "model/ConvertRecords.h"
#include "model/DisableFields.h"
#include "model/RecordBuffer.h"
#include "model/TestFields.h"

namespace corvex::OldCEFields {

// A field of an older layout: the current value or list it becomes (neither: the bytes are not
// kept), where it lies in the older record and how many bytes it takes there; a list also
// gives its older entries' count and type.
struct OldField {
    const CEValueField* Value;
    const CEListField* List;
    std::size_t Offset;
    std::size_t Size;
    int32_t Slots;
    CESlotType Type;
};

constexpr std::size_t SlotBytes(CESlotType type) { return CEListField{0, 1, type}.SlotWidth(); }

// A value the older layout holds at `offset` in `size` bytes.
constexpr OldField Value(const CEValueField& now, std::size_t offset, std::size_t size)
{
    return {&now, nullptr, offset, size, 0, CESlotType::Int16};
}
// A list the older layout holds at `offset`: `slotCount` entries of `type`.
constexpr OldField List(const CEListField& now, std::size_t offset, int32_t slotCount, CESlotType type)
{
    return {nullptr, &now, offset, SlotBytes(type) * static_cast<std::size_t>(slotCount), slotCount, type};
}
// Bytes of an older layout that no current field takes over.
constexpr OldField NotKept(std::size_t offset, std::size_t size)
{
    return {nullptr, nullptr, offset, size, 0, CESlotType::Int16};
}

// True when the fields, in order, cover an older record of `size` bytes end to end.
constexpr bool CoversLayout(std::span<const OldField> fields, std::size_t size)
{
    return FieldsCoverLayout(fields.data(), fields.size(), size);
}

// Copies an older record's field into its current field, answering false when the two no
// longer agree, so the caller refuses the whole conversion rather than shift a byte:
// - a value is copied whole and only into a value of its own size;
// - a list's entries go to the current list's first entries, and the entries the older list
//   lacks are empty (-1); an older list longer than the current one is refused;
// - entries change type only where a layout narrowed them: 64-bit loop points to 32 bits (an
//   entry no 32-bit record number holds is damage and becomes empty), zones stored as doubles
//   to int16 zone codes (truncated toward zero; a value no int16 holds becomes empty); any
//   other change of type is refused.
[[nodiscard]] bool CopyOldField(RecordBuffer& out, const RecordBuffer& old, const OldField& field);

// Every field of an older layout, each into its current field's own place: the current fields
// the older layout lacks stay as the new record has them.
[[nodiscard]] inline bool CopyOldFields(RecordBuffer& out, const RecordBuffer& old, std::span<const OldField> fields)
{
    for (const OldField& field : fields)
        if (!CopyOldField(out, old, field))
            return false;
    return true;
}

// The older layout's offset of the list or value that becomes `now` (the zone-fraction
// rescaling works on an older file in place).
constexpr std::size_t OffsetOf(std::span<const OldField> fields, const CEListField& now)
{
    for (const OldField& field : fields)
        if (field.List == &now)
            return field.Offset;
    return 0;
}
constexpr std::size_t OffsetOf(std::span<const OldField> fields, const CEValueField& now)
{
    for (const OldField& field : fields)
        if (field.Value == &now)
            return field.Offset;
    return 0;
}

// An older layout told in two runs: the front several layouts share, and the back.
template <std::size_t A, std::size_t B>
constexpr std::array<OldField, A + B> Join(const std::array<OldField, A>& front, const std::array<OldField, B>& back)
{
    std::array<OldField, A + B> all{};
    std::copy(front.begin(), front.end(), all.begin());
    std::copy(back.begin(), back.end(), all.begin() + static_cast<std::ptrdiff_t>(A));
    return all;
}

// ---- Actions: 44,924 bytes (zone lists of 101 doubles) and 51,324 (of 501) ----
namespace Action {
namespace F = ActionField;
using enum CESlotType;
inline constexpr std::array<OldField, 18> Fields44924{{
    Value(F::Number, 0, 2),          Value(F::Name, 2, 41),
    List(F::InLoopPoints, 43, 2001, Int64), List(F::InIOChannels, 16051, 513, Int32),
    List(F::InZones, 18103, 101, Double),   List(F::InPanelIO, 18911, 641, Int32),
    NotKept(21475, 2004),                   List(F::OutLoopPoints, 23479, 2001, Int64),
    List(F::OutIOChannels, 39487, 513, Int32), List(F::OutZones, 41539, 101, Double),
    List(F::OutPanelIO, 42347, 641, Int32), Value(F::InputCount, 44911, 2),
    Value(F::OutputCount, 44913, 2),        Value(F::Operator, 44915, 2),
    Value(F::OutputType, 44917, 2),         Value(F::Flags, 44919, 2),
    NotKept(44921, 2),                      Value(F::Deleted, 44923, 1),
}};
inline constexpr std::array<OldField, 18> Fields51324{{
    Value(F::Number, 0, 2),          Value(F::Name, 2, 41),
    List(F::InLoopPoints, 43, 2001, Int64), List(F::InIOChannels, 16051, 513, Int32),
    List(F::InZones, 18103, 501, Double),   List(F::InPanelIO, 22111, 641, Int32),
    NotKept(24675, 2004),                   List(F::OutLoopPoints, 26679, 2001, Int64),
    List(F::OutIOChannels, 42687, 513, Int32), List(F::OutZones, 44739, 501, Double),
    List(F::OutPanelIO, 48747, 641, Int32), Value(F::InputCount, 51311, 2),
    Value(F::OutputCount, 51313, 2),        Value(F::Operator, 51315, 2),
    Value(F::OutputType, 51317, 2),         Value(F::Flags, 51319, 2),
    NotKept(51321, 2),                      Value(F::Deleted, 51323, 1),
}};
static_assert(CoversLayout(Fields44924, OldLayout::Action44924));
static_assert(CoversLayout(Fields51324, OldLayout::Action51324));
} // namespace Action

// ---- Disablements: 63,204 bytes (a zone list of 101 doubles) and 66,404 (of 501) ----
namespace Disable {
namespace F = DisableField;
using enum CESlotType;
// Number, name and every list up to the disabled zones, where both older layouts have them.
inline constexpr std::array<OldField, 11> Front{{
    Value(F::Number, 0, 2),                   Value(F::Name, 2, 41),
    List(F::InLoopPoints, 43, 2001, Int64),   List(F::InIOChannels, 16051, 513, Int32),
    List(F::InPanelIO, 18103, 641, Int32),    List(F::Reserved1, 20667, 501, Int32),
    List(F::DisLoopInputs, 22671, 2001, Int64), List(F::DisLoopOutputs, 38679, 2001, Int64),
    List(F::DisIOInputs, 54687, 513, Int32),  List(F::DisIOOutputs, 56739, 513, Int32),
    List(F::DisLoops, 58791, 257, Int32),
}};
inline constexpr std::array<OldField, 9> Back63204{{
    List(F::DisZones, 59819, 101, Double), List(F::DisPanelIO, 60627, 641, Int32),
    Value(F::InputCount, 63191, 2),        Value(F::OutputCount, 63193, 2),
    Value(F::Operator, 63195, 2),          Value(F::PanelOption, 63197, 2),
    Value(F::Flags, 63199, 2),             NotKept(63201, 2),
    Value(F::Deleted, 63203, 1),
}};
inline constexpr std::array<OldField, 9> Back66404{{
    List(F::DisZones, 59819, 501, Double), List(F::DisPanelIO, 63827, 641, Int32),
    Value(F::InputCount, 66391, 2),        Value(F::OutputCount, 66393, 2),
    Value(F::Operator, 66395, 2),          Value(F::PanelOption, 66397, 2),
    Value(F::Flags, 66399, 2),             NotKept(66401, 2),
    Value(F::Deleted, 66403, 1),
}};
inline constexpr auto Fields63204 = Join(Front, Back63204);
inline constexpr auto Fields66404 = Join(Front, Back66404);
static_assert(CoversLayout(Fields63204, OldLayout::Disable63204));
static_assert(CoversLayout(Fields66404, OldLayout::Disable66404));
} // namespace Disable

// ---- Test modes: 24,521 bytes (a zone list of 101 doubles) and 27,721 (of 501) ----
namespace Test {
namespace F = TestField;
using enum CESlotType;
inline constexpr std::array<OldField, 6> Front{{
    Value(F::Number, 0, 2),                 Value(F::Name, 2, 41),
    List(F::InLoopPoints, 43, 2001, Int64), List(F::InIOChannels, 16051, 513, Int32),
    List(F::InPanelIO, 18103, 641, Int32),  List(F::Reserved1, 20667, 501, Int32),
}};
inline constexpr std::array<OldField, 10> Back24521{{
    List(F::TestZones, 22671, 101, Double), List(F::TestLoops, 23479, 257, Int32),
    Value(F::InputCount, 24507, 2),         Value(F::OutputCount, 24509, 2),
    Value(F::Operator, 24511, 2),           Value(F::Audible, 24513, 2),
    Value(F::Flags, 24515, 2),              NotKept(24517, 2),
    Value(F::IncludeCallPoints, 24519, 1),  Value(F::Deleted, 24520, 1),
}};
inline constexpr std::array<OldField, 10> Back27721{{
    List(F::TestZones, 22671, 501, Double), List(F::TestLoops, 26679, 257, Int32),
    Value(F::InputCount, 27707, 2),         Value(F::OutputCount, 27709, 2),
    Value(F::Operator, 27711, 2),           Value(F::Audible, 27713, 2),
    Value(F::Flags, 27715, 2),              NotKept(27717, 2),
    Value(F::IncludeCallPoints, 27719, 1),  Value(F::Deleted, 27720, 1),
}};
inline constexpr auto Fields24521 = Join(Front, Back24521);
inline constexpr auto Fields27721 = Join(Front, Back27721);
static_assert(CoversLayout(Fields24521, OldLayout::Test24521));
static_assert(CoversLayout(Fields27721, OldLayout::Test27721));
} // namespace Test

} // namespace corvex::OldCEFields
