#pragma once
// The fields of a group record: its byte layout and the typed accessors of its record. Apart
// from the table (model/VGroup.h) so that a field added here rebuilds only the files that read
// or write the record's fields.

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/CERecordTable.h"
#include "model/VGroup.h"

namespace corvex {

// Byte layout of a group record (little-endian, packed).
namespace GroupField {
inline constexpr CEValueField Number = OpenValue(0, 2, Open::OwnNumber);                                       // int16, own position
inline constexpr std::size_t Name = 2;                                         // string[40]
inline constexpr CEListField InLoopPoints{43, 2001, CESlotType::Int32};        // sub-device records
inline constexpr CEListField InIOChannels{8047, 513, CESlotType::Int32};       // I/O channel records
inline constexpr CEListField InPanelIO{10099, 641, CESlotType::Int32};         // panel I/O records
inline constexpr CEListField InZones{12663, 501, CESlotType::Int32};           // zone numbers 1..500
inline constexpr CEValueField InputCount = OpenValue(14667, 2, Open::Count);                               // int16
inline constexpr CEValueField OutputCount = OpenValue(14669, 2, Open::Count);                              // int16, always 0
inline constexpr CEValueField Operator{14671, 2, CodesRange(GroupOperators), CEOperatorNone, "Cause Logic"};
inline constexpr CEValueField GroupNumber = OpenValue(14673, 2, Open::Place);                              // int16: 1..100 on the panels
inline constexpr CEValueField Flags = OpenValue(14675, 2, Open::Options);                                    // int16 options word
inline constexpr CEValueField AbsentCount = OpenValue(14677, 2, Open::Count);                              // int16
inline constexpr CEValueField Deleted = OpenValue(GroupDeletedOffset, 1, Open::Flag);                     // byte
inline constexpr const CEValueField* Judged[] = {&Operator};
// Every number of the record (not its name, not its lists), and its lists.
inline constexpr const CEValueField* Numbers[] = {&Number, &InputCount, &OutputCount, &Operator, &GroupNumber, &Flags, &AbsentCount, &Deleted};
static_assert(EveryNumberDecided(Numbers));
inline constexpr CEListField Lists[] = {InLoopPoints, InIOChannels, InPanelIO, InZones};
} // namespace GroupField
static_assert(GroupField::InLoopPoints.End() == GroupField::InIOChannels.Offset);
static_assert(GroupField::InIOChannels.End() == GroupField::InPanelIO.Offset);
static_assert(GroupField::InPanelIO.End() == GroupField::InZones.Offset);
static_assert(GroupField::InZones.End() == GroupField::InputCount);
static_assert(GroupField::Deleted + 1 == GroupRecordSize);

// The lists that name loop points (sub-device record numbers), which the loop-point
// renumbering walks.
inline constexpr CEListField GroupLoopPointLists[] = {GroupField::InLoopPoints};

class GroupRecord : public CEEntryRecord {
public:
    static constexpr std::size_t RecordSize = GroupRecordSize;
    static constexpr std::size_t DeletedOffset = GroupField::Deleted;

    GroupRecord() : CEEntryRecord(RecordSize, DeletedOffset) {}

    CORVEX_CE_LIST(int32_t, InLoopPoints, GroupField::InLoopPoints)
    CORVEX_CE_LIST(int32_t, InIOChannels, GroupField::InIOChannels)
    CORVEX_CE_LIST(int32_t, InPanelIO, GroupField::InPanelIO)
    CORVEX_CE_LIST(int32_t, InZones, GroupField::InZones)
    CORVEX_CE_FIELD(int16_t, InputCount, GroupField::InputCount)
    CORVEX_CE_FIELD(int16_t, OutputCount, GroupField::OutputCount)
    CORVEX_CE_FIELD(int16_t, Operator, GroupField::Operator)
    CORVEX_CE_FIELD(int16_t, GroupNumber, GroupField::GroupNumber)
    CORVEX_CE_FIELD(int16_t, Flags, GroupField::Flags)
    CORVEX_CE_FIELD(int16_t, AbsentCount, GroupField::AbsentCount)

    // The defaults of a new group in every field but the own number: name " ", lists
    // empty, counts 0, operator and group number -1, flags 2.
    void InitRecord();
    // Whether the record's input lists hold the key's item: "E" loop points, "I" I/O
    // channels, "p" panel I/O points; usable slots only.
    bool References(const std::string& key) const;
};

} // namespace corvex
