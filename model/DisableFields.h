#pragma once
// The fields of a disablement record: its byte layout and the typed accessors of its record. Apart
// from the table (model/VDisable.h) so that a field added here rebuilds only the files that read
// or write the record's fields.

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/CERecordTable.h"
#include "model/VDisable.h"

namespace corvex {

// Byte layout of a disablement record (little-endian, packed).
namespace DisableField {
inline constexpr CEValueField Number = OpenValue(0, 2, Open::OwnNumber);                                    // int16, own position
inline constexpr CEValueField Name{2, 41};                                     // string[40]
inline constexpr CEListField InLoopPoints{43, 2001, CESlotType::Int64};
inline constexpr CEListField InIOChannels{16051, 513, CESlotType::Int32};
inline constexpr CEListField InPanelIO{18103, 641, CESlotType::Int32};
inline constexpr CEListField Reserved1{20667, 501, CESlotType::Int32};         // all -1
inline constexpr CEListField DisLoopInputs{22671, 2001, CESlotType::Int64};
inline constexpr CEListField DisLoopOutputs{38679, 2001, CESlotType::Int64};
inline constexpr CEListField DisIOInputs{54687, 513, CESlotType::Int32};
inline constexpr CEListField DisIOOutputs{56739, 513, CESlotType::Int32};
inline constexpr CEListField DisLoops{58791, 257, CESlotType::Int32};          // loop records
inline constexpr CEListField DisZones{59819, 501, CESlotType::Double};         // zone numbers
inline constexpr CEListField DisPanelIO{63827, 641, CESlotType::Int32};
inline constexpr CEValueField InputCount = OpenValue(66391, 2, Open::Count);                            // int16
inline constexpr CEValueField OutputCount = OpenValue(66393, 2, Open::Count);                           // int16
inline constexpr CEValueField Operator{66395, 2, CodesRange(EntryOperators), CEOperatorNone, "Cause Logic"};
inline constexpr CEValueField PanelOption = OpenValue(66397, 2, Open::Kept);                           // int16, kept for the panels
inline constexpr CEValueField Flags = OpenValue(66399, 2, Open::Options);                                 // int16 options word
inline constexpr CEValueField AbsentCount = OpenValue(66401, 2, Open::Count);                           // int16
inline constexpr CEValueField Deleted = OpenValue(DisableDeletedOffset, 1, Open::Flag);                // byte
inline constexpr CEValueField StartDay{66404, 4, CEDayCodes, CEDayOff, "Start Day"};
inline constexpr CEValueField StartHour{66408, 4, CEHours, 0, "Start Hour"};
inline constexpr CEValueField StartMinute{66412, 4, CEMinutes, 0, "Start Minute"};
inline constexpr CEValueField DurationHours{66416, 4, CEWireHours, 0, "Duration Hours"};                         // int32
inline constexpr CEValueField DurationMinutes{66420, 4, CEMinutes, 0, "Duration Minutes"};                       // int32
inline constexpr CEValueField DelayHours{66424, 4, CEWireHours, 0, "Delay Hours"};                            // int32
inline constexpr CEValueField DelayMinutes{66428, 4, CEMinutes, 0, "Delay Minutes"};                          // int32
inline constexpr const CEValueField* Judged[] = {&Operator,        &StartDay,   &StartHour,  &StartMinute,
                                                 &DurationHours,   &DurationMinutes, &DelayHours, &DelayMinutes};
// Every number of the record (not its name, not its lists), and its lists.
inline constexpr const CEValueField* Numbers[] = {&Number, &InputCount, &OutputCount, &Operator, &PanelOption, &Flags, &AbsentCount, &Deleted, &StartDay, &StartHour, &StartMinute, &DurationHours, &DurationMinutes, &DelayHours, &DelayMinutes};
static_assert(EveryNumberDecided(Numbers));
inline constexpr CEListField Lists[] = {InLoopPoints, InIOChannels, InPanelIO, Reserved1, DisLoopInputs, DisLoopOutputs, DisIOInputs, DisIOOutputs, DisLoops, DisZones, DisPanelIO};
} // namespace DisableField
static_assert(DisableField::InLoopPoints.End() == DisableField::InIOChannels.Offset);
static_assert(DisableField::InIOChannels.End() == DisableField::InPanelIO.Offset);
static_assert(DisableField::InPanelIO.End() == DisableField::Reserved1.Offset);
static_assert(DisableField::Reserved1.End() == DisableField::DisLoopInputs.Offset);
static_assert(DisableField::DisLoopInputs.End() == DisableField::DisLoopOutputs.Offset);
static_assert(DisableField::DisLoopOutputs.End() == DisableField::DisIOInputs.Offset);
static_assert(DisableField::DisIOInputs.End() == DisableField::DisIOOutputs.Offset);
static_assert(DisableField::DisIOOutputs.End() == DisableField::DisLoops.Offset);
static_assert(DisableField::DisLoops.End() == DisableField::DisZones.Offset);
static_assert(DisableField::DisZones.End() == DisableField::DisPanelIO.Offset);
static_assert(DisableField::DisPanelIO.End() == DisableField::InputCount);
static_assert(DisableField::DelayMinutes + 4 == DisableRecordSize);

// The lists that name loop points (sub-device record numbers), which the loop-point
// renumbering walks.
inline constexpr CEListField DisableLoopPointLists[] = {DisableField::InLoopPoints, DisableField::DisLoopInputs,
                                                        DisableField::DisLoopOutputs};

class DisableRecord : public CEEntryRecord {
public:
    static constexpr std::size_t RecordSize = DisableRecordSize;
    static constexpr std::size_t DeletedOffset = DisableField::Deleted;

    DisableRecord() : CEEntryRecord(RecordSize, DeletedOffset) {}

    CORVEX_CE_LIST(int64_t, InLoopPoints, DisableField::InLoopPoints)
    CORVEX_CE_LIST(int32_t, InIOChannels, DisableField::InIOChannels)
    CORVEX_CE_LIST(int32_t, InPanelIO, DisableField::InPanelIO)
    CORVEX_CE_LIST(int32_t, Reserved1, DisableField::Reserved1)
    CORVEX_CE_LIST(int64_t, DisLoopInputs, DisableField::DisLoopInputs)
    CORVEX_CE_LIST(int64_t, DisLoopOutputs, DisableField::DisLoopOutputs)
    CORVEX_CE_LIST(int32_t, DisIOInputs, DisableField::DisIOInputs)
    CORVEX_CE_LIST(int32_t, DisIOOutputs, DisableField::DisIOOutputs)
    CORVEX_CE_LIST(int32_t, DisLoops, DisableField::DisLoops)
    CORVEX_CE_LIST(double, DisZones, DisableField::DisZones)
    CORVEX_CE_LIST(int32_t, DisPanelIO, DisableField::DisPanelIO)
    CORVEX_CE_FIELD(int16_t, InputCount, DisableField::InputCount)
    CORVEX_CE_FIELD(int16_t, OutputCount, DisableField::OutputCount)
    CORVEX_CE_FIELD(int16_t, Operator, DisableField::Operator)
    CORVEX_CE_FIELD(int16_t, PanelOption, DisableField::PanelOption)
    CORVEX_CE_FIELD(int16_t, Flags, DisableField::Flags)
    CORVEX_CE_FIELD(int16_t, AbsentCount, DisableField::AbsentCount)
    CORVEX_CE_FIELD(int32_t, StartDay, DisableField::StartDay)
    CORVEX_CE_FIELD(int32_t, StartHour, DisableField::StartHour)
    CORVEX_CE_FIELD(int32_t, StartMinute, DisableField::StartMinute)
    CORVEX_CE_FIELD(int32_t, DurationHours, DisableField::DurationHours)
    CORVEX_CE_FIELD(int32_t, DurationMinutes, DisableField::DurationMinutes)
    CORVEX_CE_FIELD(int32_t, DelayHours, DisableField::DelayHours)
    CORVEX_CE_FIELD(int32_t, DelayMinutes, DisableField::DelayMinutes)

    // The defaults of a new disablement in every field but the own number: name " ", every
    // list empty (-1, -1.0 for zones), counts 0, operator -1, panel option 0, flags 2,
    // schedule 0.
    void InitRecord();
    // Whether the record holds the key's item: "E" the cause loop points and both lists of
    // loop points to disable, "I" the cause I/O channels and both lists of channels to
    // disable, "p" the cause and disabled panel I/O points (usable slots only). Whole loops
    // and zones are never searched.
    bool References(const std::string& key) const;
};

} // namespace corvex
