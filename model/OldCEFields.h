#pragma once
// Field lists of the older action, disablement and test-mode record layouts that projects of
// earlier versions hold, and the one copy of an older field into its current field. The
// lists are frozen: they describe files already written, so a change to the current layouts
// (model/VAction.h, VDisable.h, VTest.h) never moves them; the converters read the older
// records through these lists only. Each list gives its fields' sizes in order, and their
// offsets follow from them (LayOut): a field found missing from a list is one line inserted.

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

// A value the older layout holds in `size` bytes (at the offset LayOut gives it).
constexpr OldField Value(const CEValueField& now, std::size_t size)
{
    return {&now, nullptr, 0, size, 0, CESlotType::Int16};
}
// A list the older layout holds: `slotCount` entries of `type`.
constexpr OldField List(const CEListField& now, int32_t slotCount, CESlotType type)
{
    return {nullptr, &now, 0, SlotBytes(type) * static_cast<std::size_t>(slotCount), slotCount, type};
}
// Bytes of an older layout that no current field takes over.
constexpr OldField NotKept(std::size_t size)
{
    return {nullptr, nullptr, 0, size, 0, CESlotType::Int16};
}

// The runs of fields of an older layout, in order from its first byte, laid end to end: each
// field's offset is the sum of the sizes before it.
template <std::size_t... N>
constexpr std::array<OldField, (N + ...)> LayOut(const std::array<OldField, N>&... runs)
{
    std::array<OldField, (N + ...)> all{};
    std::size_t at = 0;
    std::size_t offset = 0;
    auto lay = [&](const auto& run) {
        for (OldField field : run) {
            field.Offset = offset;
            offset += field.Size;
            all[at++] = field;
        }
    };
    (lay(runs), ...);
    return all;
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

// ---- Actions: 44,924 bytes (zone lists of 101 doubles) and 51,324 (of 501) ----
namespace Action {
namespace F = ActionField;
using enum CESlotType;
inline constexpr auto Fields44924 = LayOut(std::array<OldField, 18>{{
    Value(F::Number, 2),          Value(F::Name, 41),
    List(F::InLoopPoints, 2001, Int64), List(F::InIOChannels, 513, Int32),
    List(F::InZones, 101, Double),   List(F::InPanelIO, 641, Int32),
    NotKept(2004),                   List(F::OutLoopPoints, 2001, Int64),
    List(F::OutIOChannels, 513, Int32), List(F::OutZones, 101, Double),
    List(F::OutPanelIO, 641, Int32), Value(F::InputCount, 2),
    Value(F::OutputCount, 2),        Value(F::Operator, 2),
    Value(F::OutputType, 2),         Value(F::Flags, 2),
    NotKept(2),                      Value(F::Deleted, 1),
}});
inline constexpr auto Fields51324 = LayOut(std::array<OldField, 18>{{
    Value(F::Number, 2),          Value(F::Name, 41),
    List(F::InLoopPoints, 2001, Int64), List(F::InIOChannels, 513, Int32),
    List(F::InZones, 501, Double),   List(F::InPanelIO, 641, Int32),
    NotKept(2004),                   List(F::OutLoopPoints, 2001, Int64),
    List(F::OutIOChannels, 513, Int32), List(F::OutZones, 501, Double),
    List(F::OutPanelIO, 641, Int32), Value(F::InputCount, 2),
    Value(F::OutputCount, 2),        Value(F::Operator, 2),
    Value(F::OutputType, 2),         Value(F::Flags, 2),
    NotKept(2),                      Value(F::Deleted, 1),
}});
static_assert(CoversLayout(Fields44924, OldLayout::Action44924));
static_assert(CoversLayout(Fields51324, OldLayout::Action51324));
} // namespace Action

// ---- Disablements: 63,204 bytes (a zone list of 101 doubles) and 66,404 (of 501) ----
namespace Disable {
namespace F = DisableField;
using enum CESlotType;
// Number, name and every list up to the disabled zones, where both older layouts have them.
inline constexpr std::array<OldField, 11> Front{{
    Value(F::Number, 2),                   Value(F::Name, 41),
    List(F::InLoopPoints, 2001, Int64),   List(F::InIOChannels, 513, Int32),
    List(F::InPanelIO, 641, Int32),    List(F::Reserved1, 501, Int32),
    List(F::DisLoopInputs, 2001, Int64), List(F::DisLoopOutputs, 2001, Int64),
    List(F::DisIOInputs, 513, Int32),  List(F::DisIOOutputs, 513, Int32),
    List(F::DisLoops, 257, Int32),
}};
inline constexpr std::array<OldField, 9> Back63204{{
    List(F::DisZones, 101, Double), List(F::DisPanelIO, 641, Int32),
    Value(F::InputCount, 2),        Value(F::OutputCount, 2),
    Value(F::Operator, 2),          Value(F::PanelOption, 2),
    Value(F::Flags, 2),             NotKept(2),
    Value(F::Deleted, 1),
}};
inline constexpr std::array<OldField, 9> Back66404{{
    List(F::DisZones, 501, Double), List(F::DisPanelIO, 641, Int32),
    Value(F::InputCount, 2),        Value(F::OutputCount, 2),
    Value(F::Operator, 2),          Value(F::PanelOption, 2),
    Value(F::Flags, 2),             NotKept(2),
    Value(F::Deleted, 1),
}};
inline constexpr auto Fields63204 = LayOut(Front, Back63204);
inline constexpr auto Fields66404 = LayOut(Front, Back66404);
static_assert(CoversLayout(Fields63204, OldLayout::Disable63204));
static_assert(CoversLayout(Fields66404, OldLayout::Disable66404));
} // namespace Disable

// ---- Test modes: 24,521 bytes (a zone list of 101 doubles) and 27,721 (of 501) ----
namespace Test {
namespace F = TestField;
using enum CESlotType;
inline constexpr std::array<OldField, 6> Front{{
    Value(F::Number, 2),                 Value(F::Name, 41),
    List(F::InLoopPoints, 2001, Int64), List(F::InIOChannels, 513, Int32),
    List(F::InPanelIO, 641, Int32),  List(F::Reserved1, 501, Int32),
}};
inline constexpr std::array<OldField, 10> Back24521{{
    List(F::TestZones, 101, Double), List(F::TestLoops, 257, Int32),
    Value(F::InputCount, 2),         Value(F::OutputCount, 2),
    Value(F::Operator, 2),           Value(F::Audible, 2),
    Value(F::Flags, 2),              NotKept(2),
    Value(F::IncludeCallPoints, 1),  Value(F::Deleted, 1),
}};
inline constexpr std::array<OldField, 10> Back27721{{
    List(F::TestZones, 501, Double), List(F::TestLoops, 257, Int32),
    Value(F::InputCount, 2),         Value(F::OutputCount, 2),
    Value(F::Operator, 2),           Value(F::Audible, 2),
    Value(F::Flags, 2),              NotKept(2),
    Value(F::IncludeCallPoints, 1),  Value(F::Deleted, 1),
}};
inline constexpr auto Fields24521 = LayOut(Front, Back24521);
inline constexpr auto Fields27721 = LayOut(Front, Back27721);
static_assert(CoversLayout(Fields24521, OldLayout::Test24521));
static_assert(CoversLayout(Fields27721, OldLayout::Test27721));
} // namespace Test

} // namespace corvex::OldCEFields
