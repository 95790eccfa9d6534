#pragma once
// The fields of the sensor mode changes' two records, the header and the sensor range: their
// byte layouts and the typed accessors of the records. Apart from the table (model/VModeCh.h)
// so that a field added here rebuilds only the files that read or write the records' fields.

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/CERecordTable.h"
#include "model/VModeCh.h"

namespace corvex {

// Byte layout of a mode-change header (little-endian, packed).
namespace ModeHeaderField {
inline constexpr CEValueField Number = OpenValue(0, 2, Open::OwnNumber);                                       // int16, own position
inline constexpr std::size_t Name = 2;                                         // string[40]
inline constexpr CEValueField StartDay{43, 4, CEDayCodes, CEDayOff, "Start Day"};
inline constexpr CEValueField StartHour{47, 4, CEHours, 0, "Start Hour"};
inline constexpr CEValueField StartMinute{51, 4, CEMinutes, 0, "Start Minute"};
inline constexpr CEValueField DurationHours{55, 4, CEWireHours, 0, "Duration Hours"};                               // int32
inline constexpr CEValueField DurationMinutes{59, 4, CEMinutes, 0, "Duration Minutes"};                             // int32
inline constexpr CEValueField AbsentCount = OpenValue(63, 4, Open::Count);                                 // int32
inline constexpr CEValueField Deleted = OpenValue(67, 1, Open::Flag);                                     // byte
inline constexpr CEValueField Operator{68, 4, CodesRange(ModeChangeOperators), 0, "Cause Logic"};
inline constexpr CEValueField InputCount = OpenValue(72, 4, Open::Count);                                  // int32
inline constexpr CEValueField RangeCount = OpenValue(76, 4, Open::Count);                                  // int32
inline constexpr CEListField InLoopPoints{80, 2001, CESlotType::Int64};
inline constexpr CEListField InIOChannels{16088, 513, CESlotType::Int32};
inline constexpr CEListField InZones{18140, 501, CESlotType::Double};         // zone numbers
inline constexpr CEListField InPanelIO{22148, 641, CESlotType::Int32};
inline constexpr const CEValueField* Judged[] = {&Operator,      &StartDay,      &StartHour,
                                                 &StartMinute,   &DurationHours, &DurationMinutes};
// Every number of the record (not its name, not its lists), and its lists.
inline constexpr const CEValueField* Numbers[] = {&Number, &StartDay, &StartHour, &StartMinute, &DurationHours, &DurationMinutes, &AbsentCount, &Deleted, &Operator, &InputCount, &RangeCount};
static_assert(EveryNumberDecided(Numbers));
inline constexpr CEListField Lists[] = {InLoopPoints, InIOChannels, InZones, InPanelIO};
} // namespace ModeHeaderField
static_assert(ModeHeaderField::RangeCount + 4 == ModeHeaderField::InLoopPoints.Offset);
static_assert(ModeHeaderField::InLoopPoints.End() == ModeHeaderField::InIOChannels.Offset);
static_assert(ModeHeaderField::InIOChannels.End() == ModeHeaderField::InZones.Offset);
static_assert(ModeHeaderField::InZones.End() == ModeHeaderField::InPanelIO.Offset);
static_assert(ModeHeaderField::InPanelIO.End() == ModeHeaderRecordSize);

// Byte layout of a sensor range (little-endian, packed).
namespace SensorRangeField {
inline constexpr CEValueField Header = OpenValue(0, 2, Open::RecordLink);                                       // int16 header number
inline constexpr CEValueField Node = OpenValue(2, 4, Open::RecordLink);                                         // int32 network address 1..64
inline constexpr CEValueField Loop = OpenValue(6, 4, Open::RecordLink);                                         // int32 loop of the panel
inline constexpr CEValueField FirstAddress = OpenValue(10, 4, Open::RecordLink);                                // int32
inline constexpr CEValueField LastAddress = OpenValue(14, 4, Open::RecordLink);                                 // int32
inline constexpr CEValueField DayMode = OpenValue(18, 4, Open::ByType);                                     // int32
inline constexpr CEValueField DayValue = OpenValue(22, 4, Open::ByType);                                    // int32, sensitivity * 100
inline constexpr CEValueField NightMode = OpenValue(26, 4, Open::ByType);                                   // int32
inline constexpr CEValueField NightValue = OpenValue(30, 4, Open::ByType);                                  // int32, sensitivity * 100
inline constexpr CEValueField Deleted = OpenValue(34, 1, Open::Flag);                                     // byte
// Every number of the record.
inline constexpr const CEValueField* Numbers[] = {&Header,   &Node,     &Loop,      &FirstAddress, &LastAddress,
                                                  &DayMode,  &DayValue, &NightMode, &NightValue,   &Deleted};
static_assert(EveryNumberDecided(Numbers));
} // namespace SensorRangeField
static_assert(SensorRangeField::Deleted + 1 == SensorRangeRecordSize);

// The header's lists that name loop points (sub-device record numbers), which the loop-point
// renumbering walks.
inline constexpr CEListField ModeHeaderLoopPointLists[] = {ModeHeaderField::InLoopPoints};

class ModeHeaderRecord : public CEEntryRecord {
public:
    static constexpr std::size_t RecordSize = ModeHeaderRecordSize;
    static constexpr std::size_t DeletedOffset = ModeHeaderField::Deleted;

    ModeHeaderRecord() : CEEntryRecord(RecordSize, DeletedOffset) {}

    CORVEX_CE_FIELD(int32_t, StartDay, ModeHeaderField::StartDay)
    CORVEX_CE_FIELD(int32_t, StartHour, ModeHeaderField::StartHour)
    CORVEX_CE_FIELD(int32_t, StartMinute, ModeHeaderField::StartMinute)
    CORVEX_CE_FIELD(int32_t, DurationHours, ModeHeaderField::DurationHours)
    CORVEX_CE_FIELD(int32_t, DurationMinutes, ModeHeaderField::DurationMinutes)
    CORVEX_CE_FIELD(int32_t, AbsentCount, ModeHeaderField::AbsentCount)
    CORVEX_CE_FIELD(int32_t, Operator, ModeHeaderField::Operator)
    CORVEX_CE_FIELD(int32_t, InputCount, ModeHeaderField::InputCount)
    CORVEX_CE_FIELD(int32_t, RangeCount, ModeHeaderField::RangeCount)
    CORVEX_CE_LIST(int64_t, InLoopPoints, ModeHeaderField::InLoopPoints)
    CORVEX_CE_LIST(int32_t, InIOChannels, ModeHeaderField::InIOChannels)
    CORVEX_CE_LIST(double, InZones, ModeHeaderField::InZones)
    CORVEX_CE_LIST(int32_t, InPanelIO, ModeHeaderField::InPanelIO)

    // The defaults of a new header in every field but the own number: name empty, lists
    // empty (-1, -1.0 for zones), everything else 0.
    void InitRecord();
    // Whether the cause lists hold the key's item: "E" loop points, "I" I/O channels, "p"
    // panel I/O points (usable slots only).
    bool References(const std::string& key) const;
    // Cause inputs in the lists, every slot (the spare one too) counted when filled.
    int32_t CountListInputs() const;
};

class SensorRangeRecord : public CERecord {
public:
    static constexpr std::size_t RecordSize = SensorRangeRecordSize;

    SensorRangeRecord() : CERecord(RecordSize) {}

    CORVEX_CE_FIELD(int16_t, Header, SensorRangeField::Header)
    CORVEX_CE_FIELD(int32_t, Node, SensorRangeField::Node)
    CORVEX_CE_FIELD(int32_t, Loop, SensorRangeField::Loop)
    CORVEX_CE_FIELD(int32_t, FirstAddress, SensorRangeField::FirstAddress)
    CORVEX_CE_FIELD(int32_t, LastAddress, SensorRangeField::LastAddress)
    CORVEX_CE_FIELD(int32_t, DayMode, SensorRangeField::DayMode)
    CORVEX_CE_FIELD(int32_t, DayValue, SensorRangeField::DayValue)
    CORVEX_CE_FIELD(int32_t, NightMode, SensorRangeField::NightMode)
    CORVEX_CE_FIELD(int32_t, NightValue, SensorRangeField::NightValue)
    bool GetDeleted() const { return m_bytes.getByte(SensorRangeField::Deleted) != 0; }
    void SetDeleted(bool deleted) { m_bytes.setByte(SensorRangeField::Deleted, deleted ? 1 : 0); }

    // Every field but Header to 0, the deleted byte included.
    void Clear();
    // Replaces the whole range with `bytes`; false when the size differs.
    bool SetBytes(const RecordBuffer& bytes);

private:
    friend class TCEMode;
};

} // namespace corvex
