#pragma once
// The fields of an action record: its byte layout and the typed accessors of its record. Apart
// from the table (model/VAction.h) so that a field added here rebuilds only the files that read
// or write the record's fields.
//
// Zone lists hold zone codes: 1..500 a zone of the whole network; above 511 the panel's
// network address * 512 + zone, that zone of one panel (zone = low 9 bits, address = the
// code shifted right by 9); 0 and below empty.

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/CERecordTable.h"
#include "model/VAction.h"

namespace corvex {

// Byte layout of an action record (little-endian, packed).
namespace ActionField {
inline constexpr CEValueField Number = OpenValue(0, 2, Open::OwnNumber);                                    // int16, own position
inline constexpr CEValueField Name{2, 41};                                     // string[40]
inline constexpr CEListField InLoopPoints{43, 2001, CESlotType::Int32};
inline constexpr CEListField InIOChannels{8047, 513, CESlotType::Int32};
inline constexpr CEListField InZones{10099, 501, CESlotType::Int16};           // zone codes
inline constexpr CEListField InPanelIO{11101, 641, CESlotType::Int32};
inline constexpr CEListField Reserved1{13665, 257, CESlotType::Int16};         // all -1
inline constexpr CEListField Reserved2{14179, 65, CESlotType::Int16};          // all -1
inline constexpr CEListField OutLoopPoints{14309, 2001, CESlotType::Int32};
inline constexpr CEListField OutIOChannels{22313, 513, CESlotType::Int32};
inline constexpr CEListField OutZones{24365, 501, CESlotType::Int16};          // zone codes
inline constexpr CEListField OutPanelIO{25367, 641, CESlotType::Int32};
inline constexpr CEValueField InputCount = OpenValue(27931, 2, Open::Count);                            // int16
inline constexpr CEValueField OutputCount = OpenValue(27933, 2, Open::Count);                           // int16
inline constexpr CEValueField Operator{27935, 2, CodesRange(ActionOperators), CEOperatorNone, "Cause Logic"};
inline constexpr CEValueField OutputType{27937, 2, CodesRange(ActionOutputTypes), -1, "Output Type"};
inline constexpr CEValueField Flags = OpenValue(27939, 2, Open::Options);                                 // int16 options word
inline constexpr CEValueField AbsentCount = OpenValue(27941, 2, Open::Count);                           // int16
inline constexpr CEValueField Deleted = OpenValue(ActionDeletedOffset, 1, Open::Flag);                 // byte
inline constexpr CEValueField Group = OpenValue(27944, 4, Open::RecordLink);                                 // int32 group record, -1 none
inline constexpr CEValueField StartDay{27948, 4, CEDayCodes, CEDayOff, "Start Day"};
inline constexpr CEValueField StartHour{27952, 4, CEHours, 0, "Start Hour"};
inline constexpr CEValueField StartMinute{27956, 4, CEMinutes, 0, "Start Minute"};
inline constexpr CEValueField DurationHours{27960, 4, CEWireHours, 0, "Duration Hours"};                         // int32
inline constexpr CEValueField DurationMinutes{27964, 4, CEMinutes, 0, "Duration Minutes"};                       // int32
inline constexpr CEValueField DelayHours{27968, 4, CEWireHours, 0, "Delay Hours"};                            // int32
inline constexpr CEValueField DelayMinutes{27972, 4, CEMinutes, 0, "Delay Minutes"};                          // int32
inline constexpr CEValueField Tone = OpenValue(27976, 4, Open::PanelTable);                                  // int32
inline constexpr CEValueField InZoneFirst = OpenValue(27980, 4, Open::ZoneCode);                           // int32, below 1 no range
inline constexpr CEValueField InZoneLast = OpenValue(27984, 4, Open::ZoneCode);                            // int32
inline constexpr CEValueField InDeviceType = OpenValue(27988, 4, Open::Choice);                          // int32 device filter
inline constexpr CEValueField OutZoneFirst = OpenValue(27992, 4, Open::ZoneCode);                          // int32
inline constexpr CEValueField OutZoneLast = OpenValue(27996, 4, Open::ZoneCode);                           // int32
inline constexpr CEValueField Reserved3 = OpenValue(28000, 4, Open::Kept);                             // int32, 0
// The numbers the read-back and the open's full check judge.
inline constexpr const CEValueField* Judged[] = {&Operator,     &OutputType,      &StartDay,   &StartHour,
                                                 &StartMinute,  &DurationHours,   &DurationMinutes,
                                                 &DelayHours,   &DelayMinutes};
// Every number of the record (not its name, not its lists), and its lists.
inline constexpr const CEValueField* Numbers[] = {&Number, &InputCount, &OutputCount, &Operator, &OutputType, &Flags, &AbsentCount, &Deleted, &Group, &StartDay, &StartHour, &StartMinute, &DurationHours, &DurationMinutes, &DelayHours, &DelayMinutes, &Tone, &InZoneFirst, &InZoneLast, &InDeviceType, &OutZoneFirst, &OutZoneLast, &Reserved3};
static_assert(EveryNumberDecided(Numbers));
inline constexpr CEListField Lists[] = {InLoopPoints, InIOChannels, InZones, InPanelIO, Reserved1, Reserved2, OutLoopPoints, OutIOChannels, OutZones, OutPanelIO};
} // namespace ActionField
static_assert(ActionField::InLoopPoints.End() == ActionField::InIOChannels.Offset);
static_assert(ActionField::InIOChannels.End() == ActionField::InZones.Offset);
static_assert(ActionField::InZones.End() == ActionField::InPanelIO.Offset);
static_assert(ActionField::InPanelIO.End() == ActionField::Reserved1.Offset);
static_assert(ActionField::Reserved1.End() == ActionField::Reserved2.Offset);
static_assert(ActionField::Reserved2.End() == ActionField::OutLoopPoints.Offset);
static_assert(ActionField::OutLoopPoints.End() == ActionField::OutIOChannels.Offset);
static_assert(ActionField::OutIOChannels.End() == ActionField::OutZones.Offset);
static_assert(ActionField::OutZones.End() == ActionField::OutPanelIO.Offset);
static_assert(ActionField::OutPanelIO.End() == ActionField::InputCount);
static_assert(ActionField::Reserved3 + 4 == ActionRecordSize);

// The lists that name loop points (sub-device record numbers), which the loop-point
// renumbering walks.
inline constexpr CEListField ActionLoopPointLists[] = {ActionField::InLoopPoints, ActionField::OutLoopPoints};

class ActionRecord : public CEEntryRecord {
public:
    static constexpr std::size_t RecordSize = ActionRecordSize;
    static constexpr std::size_t DeletedOffset = ActionField::Deleted;

    ActionRecord() : CEEntryRecord(RecordSize, DeletedOffset) {}

    CORVEX_CE_LIST(int32_t, InLoopPoints, ActionField::InLoopPoints)
    CORVEX_CE_LIST(int32_t, InIOChannels, ActionField::InIOChannels)
    CORVEX_CE_LIST(int16_t, InZones, ActionField::InZones)
    CORVEX_CE_LIST(int32_t, InPanelIO, ActionField::InPanelIO)
    CORVEX_CE_LIST(int16_t, Reserved1, ActionField::Reserved1)
    CORVEX_CE_LIST(int16_t, Reserved2, ActionField::Reserved2)
    CORVEX_CE_LIST(int32_t, OutLoopPoints, ActionField::OutLoopPoints)
    CORVEX_CE_LIST(int32_t, OutIOChannels, ActionField::OutIOChannels)
    CORVEX_CE_LIST(int16_t, OutZones, ActionField::OutZones)
    CORVEX_CE_LIST(int32_t, OutPanelIO, ActionField::OutPanelIO)
    CORVEX_CE_FIELD(int16_t, InputCount, ActionField::InputCount)
    CORVEX_CE_FIELD(int16_t, OutputCount, ActionField::OutputCount)
    CORVEX_CE_FIELD(int16_t, Operator, ActionField::Operator)
    CORVEX_CE_FIELD(int16_t, OutputType, ActionField::OutputType)
    CORVEX_CE_FIELD(int16_t, Flags, ActionField::Flags)
    CORVEX_CE_FIELD(int16_t, AbsentCount, ActionField::AbsentCount)
    CORVEX_CE_FIELD(int32_t, Group, ActionField::Group)
    CORVEX_CE_FIELD(int32_t, StartDay, ActionField::StartDay)
    CORVEX_CE_FIELD(int32_t, StartHour, ActionField::StartHour)
    CORVEX_CE_FIELD(int32_t, StartMinute, ActionField::StartMinute)
    CORVEX_CE_FIELD(int32_t, DurationHours, ActionField::DurationHours)
    CORVEX_CE_FIELD(int32_t, DurationMinutes, ActionField::DurationMinutes)
    CORVEX_CE_FIELD(int32_t, DelayHours, ActionField::DelayHours)
    CORVEX_CE_FIELD(int32_t, DelayMinutes, ActionField::DelayMinutes)
    CORVEX_CE_FIELD(int32_t, Tone, ActionField::Tone)
    CORVEX_CE_FIELD(int32_t, InZoneFirst, ActionField::InZoneFirst)
    CORVEX_CE_FIELD(int32_t, InZoneLast, ActionField::InZoneLast)
    CORVEX_CE_FIELD(int32_t, InDeviceType, ActionField::InDeviceType)
    CORVEX_CE_FIELD(int32_t, OutZoneFirst, ActionField::OutZoneFirst)
    CORVEX_CE_FIELD(int32_t, OutZoneLast, ActionField::OutZoneLast)
    CORVEX_CE_FIELD(int32_t, Reserved3, ActionField::Reserved3)

    // The defaults of a new action in every field but the own number: name " ", every list
    // (reserved ones too) empty, counts 0, operator, output type and group -1, flags 2,
    // tone 1, schedule and zone ranges 0.
    void InitRecord();
    // Whether the record holds the key's item: "E" cause and effect loop points, "I" cause
    // and effect I/O channels, "p" cause and effect panel I/O points (usable slots only),
    // "y" the group of the cause.
    bool References(const std::string& key) const;
};

} // namespace corvex
