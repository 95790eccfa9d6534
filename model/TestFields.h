#pragma once
// The fields of a test-mode record: its byte layout and the typed accessors of its record. Apart
// from the table (model/VTest.h) so that a field added here rebuilds only the files that read
// or write the record's fields.

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/CERecordTable.h"
#include "model/VTest.h"

namespace corvex {

// Byte layout of a test-mode record (little-endian, packed).
namespace TestField {
inline constexpr CEValueField Number = OpenValue(0, 2, Open::OwnNumber);                                    // int16, own position
inline constexpr CEValueField Name{2, 41};                                     // string[40]
inline constexpr CEListField InLoopPoints{43, 2001, CESlotType::Int64};
inline constexpr CEListField InIOChannels{16051, 513, CESlotType::Int32};
inline constexpr CEListField InPanelIO{18103, 641, CESlotType::Int32};
inline constexpr CEListField Reserved1{20667, 501, CESlotType::Int32};         // all -1
inline constexpr CEListField TestZones{22671, 501, CESlotType::Double};        // zone numbers
inline constexpr CEListField TestLoops{26679, 257, CESlotType::Int32};         // always all -1
inline constexpr CEValueField InputCount = OpenValue(27707, 2, Open::Count);                            // int16
inline constexpr CEValueField OutputCount = OpenValue(27709, 2, Open::Count);                           // int16
inline constexpr CEValueField Operator{27711, 2, CodesRange(EntryOperators), CEOperatorNone, "Cause Logic"};
inline constexpr CEValueField Audible = OpenValue(27713, 2, Open::Choice);                               // int16: 0 silent, 1 audible; -1
inline constexpr CEValueField Flags = OpenValue(27715, 2, Open::Options);                                 // int16: 8 audible, 64 call points, 128 network
inline constexpr CEValueField AbsentCount = OpenValue(27717, 2, Open::Count);                           // int16
inline constexpr CEValueField IncludeCallPoints = OpenValue(27719, 1, Open::Flag);                     // byte
inline constexpr CEValueField Deleted = OpenValue(TestDeletedOffset, 1, Open::Flag);                   // byte
inline constexpr CEValueField StartDay{27721, 4, CEDayCodes, CEDayOff, "Start Day"};
inline constexpr CEValueField StartHour{27725, 4, CEHours, 0, "Start Hour"};
inline constexpr CEValueField StartMinute{27729, 4, CEMinutes, 0, "Start Minute"};
inline constexpr CEValueField DurationHours{27733, 4, CEWireHours, 0, "Duration Hours"};                         // int32
inline constexpr CEValueField DurationMinutes{27737, 4, CEMinutes, 0, "Duration Minutes"};                       // int32
inline constexpr CEValueField DelayHours{27741, 4, CEWireHours, 0, "Delay Hours"};                            // int32
inline constexpr CEValueField DelayMinutes{27745, 4, CEMinutes, 0, "Delay Minutes"};                          // int32
inline constexpr CEValueField Reserved2 = OpenValue(27749, 4, Open::Kept);                             // int32, 0
inline constexpr CEValueField Reserved3 = OpenValue(27753, 4, Open::Kept);                             // int32, 0
inline constexpr const CEValueField* Judged[] = {&Operator,        &StartDay,   &StartHour,  &StartMinute,
                                                 &DurationHours,   &DurationMinutes, &DelayHours, &DelayMinutes};
// Every number of the record (not its name, not its lists), and its lists.
inline constexpr const CEValueField* Numbers[] = {&Number, &InputCount, &OutputCount, &Operator, &Audible, &Flags, &AbsentCount, &IncludeCallPoints, &Deleted, &StartDay, &StartHour, &StartMinute, &DurationHours, &DurationMinutes, &DelayHours, &DelayMinutes, &Reserved2, &Reserved3};
static_assert(EveryNumberDecided(Numbers));
inline constexpr CEListField Lists[] = {InLoopPoints, InIOChannels, InPanelIO, Reserved1, TestZones, TestLoops};
} // namespace TestField
static_assert(TestField::InLoopPoints.End() == TestField::InIOChannels.Offset);
static_assert(TestField::InIOChannels.End() == TestField::InPanelIO.Offset);
static_assert(TestField::InPanelIO.End() == TestField::Reserved1.Offset);
static_assert(TestField::Reserved1.End() == TestField::TestZones.Offset);
static_assert(TestField::TestZones.End() == TestField::TestLoops.Offset);
static_assert(TestField::TestLoops.End() == TestField::InputCount);
static_assert(TestField::Reserved3 + 4 == TestRecordSize);

// Bits of a test mode's options word that the test-mode wizard sets.
inline constexpr int16_t TestFlagAudible = 8;
inline constexpr int16_t TestFlagIncludeCallPoints = 64;
inline constexpr int16_t TestFlagSendToNetwork = 128;

// The lists that name loop points (sub-device record numbers), which the loop-point
// renumbering walks.
inline constexpr CEListField TestLoopPointLists[] = {TestField::InLoopPoints};

class TestRecord : public CEEntryRecord {
public:
    static constexpr std::size_t RecordSize = TestRecordSize;
    static constexpr std::size_t DeletedOffset = TestField::Deleted;

    TestRecord() : CEEntryRecord(RecordSize, DeletedOffset) {}

    CORVEX_CE_LIST(int64_t, InLoopPoints, TestField::InLoopPoints)
    CORVEX_CE_LIST(int32_t, InIOChannels, TestField::InIOChannels)
    CORVEX_CE_LIST(int32_t, InPanelIO, TestField::InPanelIO)
    CORVEX_CE_LIST(int32_t, Reserved1, TestField::Reserved1)
    CORVEX_CE_LIST(double, TestZones, TestField::TestZones)
    CORVEX_CE_LIST(int32_t, TestLoops, TestField::TestLoops)
    CORVEX_CE_FIELD(int16_t, InputCount, TestField::InputCount)
    CORVEX_CE_FIELD(int16_t, OutputCount, TestField::OutputCount)
    CORVEX_CE_FIELD(int16_t, Operator, TestField::Operator)
    CORVEX_CE_FIELD(int16_t, Audible, TestField::Audible)
    CORVEX_CE_FIELD(int16_t, Flags, TestField::Flags)
    CORVEX_CE_FIELD(int16_t, AbsentCount, TestField::AbsentCount)
    CORVEX_CE_FIELD(uint8_t, IncludeCallPoints, TestField::IncludeCallPoints)
    CORVEX_CE_FIELD(int32_t, StartDay, TestField::StartDay)
    CORVEX_CE_FIELD(int32_t, StartHour, TestField::StartHour)
    CORVEX_CE_FIELD(int32_t, StartMinute, TestField::StartMinute)
    CORVEX_CE_FIELD(int32_t, DurationHours, TestField::DurationHours)
    CORVEX_CE_FIELD(int32_t, DurationMinutes, TestField::DurationMinutes)
    CORVEX_CE_FIELD(int32_t, DelayHours, TestField::DelayHours)
    CORVEX_CE_FIELD(int32_t, DelayMinutes, TestField::DelayMinutes)
    CORVEX_CE_FIELD(int32_t, Reserved2, TestField::Reserved2)
    CORVEX_CE_FIELD(int32_t, Reserved3, TestField::Reserved3)

    // The defaults of a new test mode in every field but the own number: name " ", every
    // list empty (-1, -1.0 for zones), counts 0, operator and audible -1, flags 2, the call
    // point byte and the schedule 0.
    void InitRecord();
    // Whether the record's cause lists hold the key's item: "E" loop points, "I" I/O
    // channels, "p" panel I/O points (usable slots only).
    bool References(const std::string& key) const;
};

} // namespace corvex
