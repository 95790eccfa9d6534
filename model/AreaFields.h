#pragma once
// The fields of an area record: its byte layout and the typed accessors of its record. Apart
// from the table (model/VArea.h) so that a field added here rebuilds only the files that read
// or write the record's fields.

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/CERecordTable.h"
#include "model/VArea.h"

namespace corvex {

// Byte layout of an area record (little-endian, packed). Its I/O channel lists have 2001
// slots, unlike the other kinds.
namespace AreaField {
inline constexpr CEValueField Number = OpenValue(0, 2, Open::OwnNumber);                                       // int16, own position
inline constexpr std::size_t Name = 2;                                         // string[40]
inline constexpr CEListField InLoopPoints{43, 2001, CESlotType::Int32};
inline constexpr CEListField InPanelIO{8047, 641, CESlotType::Int32};
inline constexpr CEListField InIOChannels{10611, 2001, CESlotType::Int32};
inline constexpr CEListField InGroups{18615, 101, CESlotType::Int32};          // group records
inline constexpr CEListField OutLoopPoints{19019, 2001, CESlotType::Int32};
inline constexpr CEListField OutPanelIO{27023, 641, CESlotType::Int32};
inline constexpr CEListField OutIOChannels{29587, 2001, CESlotType::Int32};
inline constexpr CEValueField InputCount = OpenValue(37591, 2, Open::Count);                               // int16
inline constexpr CEValueField OutputCount = OpenValue(37593, 2, Open::Count);                              // int16
inline constexpr CEValueField Operator = OpenValue(37595, 2, Open::Kept);                                 // int16, always 2
inline constexpr CEValueField HoldInputFailSafe = OpenValue(37597, 2, Open::Flag);                        // int16: 1 hold input fail safe
inline constexpr CEValueField Flags = OpenValue(37599, 2, Open::Options);                                    // int16 options word
inline constexpr CEValueField AbsentCount = OpenValue(37601, 2, Open::Count);                              // int16
inline constexpr CEValueField Deleted = OpenValue(AreaDeletedOffset, 1, Open::Flag);                      // byte
// Every number of the record (not its name, not its lists), and its lists.
inline constexpr const CEValueField* Numbers[] = {&Number, &InputCount, &OutputCount, &Operator, &HoldInputFailSafe, &Flags, &AbsentCount, &Deleted};
static_assert(EveryNumberDecided(Numbers));
inline constexpr CEListField Lists[] = {InLoopPoints, InPanelIO, InIOChannels, InGroups, OutLoopPoints, OutPanelIO, OutIOChannels};
} // namespace AreaField
static_assert(AreaField::InLoopPoints.End() == AreaField::InPanelIO.Offset);
static_assert(AreaField::InPanelIO.End() == AreaField::InIOChannels.Offset);
static_assert(AreaField::InIOChannels.End() == AreaField::InGroups.Offset);
static_assert(AreaField::InGroups.End() == AreaField::OutLoopPoints.Offset);
static_assert(AreaField::OutLoopPoints.End() == AreaField::OutPanelIO.Offset);
static_assert(AreaField::OutPanelIO.End() == AreaField::OutIOChannels.Offset);
static_assert(AreaField::OutIOChannels.End() == AreaField::InputCount);
static_assert(AreaField::Deleted + 1 == AreaRecordSize);

// The lists that name loop points (sub-device record numbers), which the loop-point
// renumbering walks.
inline constexpr CEListField AreaLoopPointLists[] = {AreaField::InLoopPoints, AreaField::OutLoopPoints};

class AreaRecord : public CEEntryRecord {
public:
    static constexpr std::size_t RecordSize = AreaRecordSize;
    static constexpr std::size_t DeletedOffset = AreaField::Deleted;

    AreaRecord() : CEEntryRecord(RecordSize, DeletedOffset) {}

    CORVEX_CE_LIST(int32_t, InLoopPoints, AreaField::InLoopPoints)
    CORVEX_CE_LIST(int32_t, InPanelIO, AreaField::InPanelIO)
    CORVEX_CE_LIST(int32_t, InIOChannels, AreaField::InIOChannels)
    CORVEX_CE_LIST(int32_t, InGroups, AreaField::InGroups)
    CORVEX_CE_LIST(int32_t, OutLoopPoints, AreaField::OutLoopPoints)
    CORVEX_CE_LIST(int32_t, OutPanelIO, AreaField::OutPanelIO)
    CORVEX_CE_LIST(int32_t, OutIOChannels, AreaField::OutIOChannels)
    CORVEX_CE_FIELD(int16_t, InputCount, AreaField::InputCount)
    CORVEX_CE_FIELD(int16_t, OutputCount, AreaField::OutputCount)
    CORVEX_CE_FIELD(int16_t, Operator, AreaField::Operator)
    CORVEX_CE_FIELD(int16_t, HoldInputFailSafe, AreaField::HoldInputFailSafe)
    CORVEX_CE_FIELD(int16_t, Flags, AreaField::Flags)
    CORVEX_CE_FIELD(int16_t, AbsentCount, AreaField::AbsentCount)

    // The defaults of a new area in every field but the own number: name " ", every list
    // empty, counts 0, operator 2 (OR), hold-input-fail-safe 0, flags 2.
    void InitRecord();
    // Whether the record holds the key's item: "E" input and output loop points, "I" input
    // and output I/O channels, "p" input and output panel I/O points (usable slots only).
    // The group list is never searched.
    bool References(const std::string& key) const;
};

} // namespace corvex
