#pragma once
// The channels of the panels' I/O modules: exactly 16 per module, one 91-byte record per
// channel in "IOChan.vdb". The table is a cursor over the file; every change is written at
// once. Channel records carry no deleted byte and are reached through their module.

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/ChildRecordTable.h"

namespace corvex {

inline constexpr std::size_t IOChanRecordSize = 91;
inline constexpr int32_t IOChannelsPerModule = 16;
inline constexpr int32_t IOChannelZoneMax = 500;

// Byte layout of an I/O channel record (little-endian, fields packed end to end).
namespace IOChanField {
inline constexpr std::size_t OwnNumber = 0;           // uint16
inline constexpr std::size_t ModuleNumber = 2;        // uint16
inline constexpr std::size_t Zone = 4;                // int16, 0..500
inline constexpr std::size_t Name = 6;                // string[40]: length byte + 40
inline constexpr std::size_t NameCapacity = 40;
inline constexpr std::size_t ChannelNumber = 47;      // int16, 1..16
inline constexpr std::size_t Direction = 49;          // byte: 0 input, 1 output
inline constexpr std::size_t InputAction = 50;        // int16, input function number
inline constexpr std::size_t ActionMessage = 52;      // int16
inline constexpr std::size_t InputDelay = 54;         // int16, seconds
inline constexpr std::size_t Latching = 56;           // byte
inline constexpr std::size_t BypassOutputDelays = 57; // byte
inline constexpr std::size_t FollowsEvacuate = 58;    // byte
inline constexpr std::size_t FollowsFire = 59;        // byte (default ringing mode)
inline constexpr std::size_t Silenceable = 60;        // byte
inline constexpr std::size_t FollowsPreAlarm = 61;    // byte
inline constexpr std::size_t FollowsFault = 62;       // byte
inline constexpr std::size_t FollowsAlert = 63;       // byte
inline constexpr std::size_t FollowsTechAlarm = 64;   // byte
inline constexpr std::size_t FollowsSecurity = 65;    // byte
inline constexpr std::size_t FirstStageDelay = 69;    // single, minutes
// Second stage delay in minutes; on channel 1 of a 16-zone mimic module (type 9) the
// common mimic address instead.
inline constexpr std::size_t SecondStageDelay = 73;   // single
inline constexpr std::size_t MimicLedMode = 78;       // int16, 1-based choice, 0 not set
inline constexpr std::size_t OutputType = 80;         // int16
inline constexpr std::size_t NotFitted = 88;          // byte
inline constexpr std::size_t RepeaterFitted = 89;     // byte
} // namespace IOChanField
static_assert(IOChanField::RepeaterFitted + 2 == IOChanRecordSize);
static_assert(IOChanField::Name + IOChanField::NameCapacity + 1 == IOChanField::ChannelNumber);

// The file, cursor and buffer (CreateFile, OpenFile, Read, WriteCurrent, ...) are those of
// ChildRecordTable, the parent being the module.
class TIOChannel : public ChildRecordTable {
public:
    TIOChannel();

    // Appends a channel record, cleared but for its own number, module, name (cut to 40
    // characters), zone and channel number, and makes it current. False, with the file
    // and cursor unchanged, on a file error or a module number a record cannot hold.
    bool Add(int32_t module, const std::string& name, int32_t channel, int32_t zone);
    // The module's first channel record, scanning from record 0. The cursor is unchanged
    // when there is none.
    bool FindFirst(int32_t module);
    // The module's next channel record after the current one. At the end of the file the
    // cursor stays on the last record and the answer is false.
    bool FindNext(int32_t module);
    // The module's channel record with that channel number (first in file order). The
    // cursor is unchanged when there is none.
    bool Find(int32_t module, int32_t channel);

    // Rewrites a file of 88-byte channel records in the current layout
    // (ConvertPanelTables.cpp); false when it cannot be read or written.
    static bool ConvertFrom88(const std::string& ioChanPath);

    // Makes the module's channel an input, or an output, with the defaults of the module
    // type and writes it. False when the channel is not found or cannot be written;
    // InitOutput does nothing (false) for module types that have no outputs.
    bool InitInput(int32_t moduleType, int32_t module, int32_t channel);
    bool InitOutput(int32_t moduleType, int32_t module, int32_t channel);
    // Sets all 16 channels of the module of the current channel record from the module
    // type's template (directions, defaults, not-fitted marks, names).
    bool ApplyModuleTemplate(int32_t moduleType);
    // Finds the channel and stores its name (first 40 characters) and zone; a zone
    // outside 0..500 is stored as 0.
    bool SetNameAndZone(int32_t module, int32_t channel, int32_t zone, const std::string& name);

    // The name a zone board (type 5) gives its channel 1..16, long or short form; empty
    // for other numbers (callers keep the text they had).
    static std::string ZoneBoardChannelName(int32_t channel, bool longForm);

    // Fields of the current record.
    uint16_t GetOwnNumber() const { return m_buffer.getUInt16(IOChanField::OwnNumber); }
    uint16_t GetModuleNumber() const { return m_buffer.getUInt16(IOChanField::ModuleNumber); }
    int16_t GetZone() const { return m_buffer.getInt16(IOChanField::Zone); }
    void SetZone(int16_t v) { m_buffer.setInt16(IOChanField::Zone, v); }
    std::string GetChannelName() const { return m_buffer.getString(IOChanField::Name, IOChanField::NameCapacity); }
    void SetChannelName(const std::string& v) { m_buffer.setString(IOChanField::Name, IOChanField::NameCapacity, v); }
    int16_t GetChannelNumber() const { return m_buffer.getInt16(IOChanField::ChannelNumber); }
    uint8_t GetDirection() const { return m_buffer.getByte(IOChanField::Direction); }
    void SetDirection(uint8_t v) { m_buffer.setByte(IOChanField::Direction, v); }
    int16_t GetInputAction() const { return m_buffer.getInt16(IOChanField::InputAction); }
    void SetInputAction(int16_t v) { m_buffer.setInt16(IOChanField::InputAction, v); }
    int16_t GetActionMessage() const { return m_buffer.getInt16(IOChanField::ActionMessage); }
    void SetActionMessage(int16_t v) { m_buffer.setInt16(IOChanField::ActionMessage, v); }
    int16_t GetInputDelay() const { return m_buffer.getInt16(IOChanField::InputDelay); }
    void SetInputDelay(int16_t v) { m_buffer.setInt16(IOChanField::InputDelay, v); }
    uint8_t GetLatching() const { return m_buffer.getByte(IOChanField::Latching); }
    void SetLatching(uint8_t v) { m_buffer.setByte(IOChanField::Latching, v); }
    uint8_t GetBypassOutputDelays() const { return m_buffer.getByte(IOChanField::BypassOutputDelays); }
    void SetBypassOutputDelays(uint8_t v) { m_buffer.setByte(IOChanField::BypassOutputDelays, v); }
    uint8_t GetFollowsEvacuate() const { return m_buffer.getByte(IOChanField::FollowsEvacuate); }
    void SetFollowsEvacuate(uint8_t v) { m_buffer.setByte(IOChanField::FollowsEvacuate, v); }
    uint8_t GetFollowsFire() const { return m_buffer.getByte(IOChanField::FollowsFire); }
    void SetFollowsFire(uint8_t v) { m_buffer.setByte(IOChanField::FollowsFire, v); }
    uint8_t GetSilenceable() const { return m_buffer.getByte(IOChanField::Silenceable); }
    void SetSilenceable(uint8_t v) { m_buffer.setByte(IOChanField::Silenceable, v); }
    uint8_t GetFollowsPreAlarm() const { return m_buffer.getByte(IOChanField::FollowsPreAlarm); }
    void SetFollowsPreAlarm(uint8_t v) { m_buffer.setByte(IOChanField::FollowsPreAlarm, v); }
    uint8_t GetFollowsFault() const { return m_buffer.getByte(IOChanField::FollowsFault); }
    void SetFollowsFault(uint8_t v) { m_buffer.setByte(IOChanField::FollowsFault, v); }
    uint8_t GetFollowsAlert() const { return m_buffer.getByte(IOChanField::FollowsAlert); }
    void SetFollowsAlert(uint8_t v) { m_buffer.setByte(IOChanField::FollowsAlert, v); }
    uint8_t GetFollowsTechAlarm() const { return m_buffer.getByte(IOChanField::FollowsTechAlarm); }
    void SetFollowsTechAlarm(uint8_t v) { m_buffer.setByte(IOChanField::FollowsTechAlarm, v); }
    uint8_t GetFollowsSecurity() const { return m_buffer.getByte(IOChanField::FollowsSecurity); }
    void SetFollowsSecurity(uint8_t v) { m_buffer.setByte(IOChanField::FollowsSecurity, v); }
    float GetFirstStageDelay() const { return m_buffer.getSingle(IOChanField::FirstStageDelay); }
    void SetFirstStageDelay(float v) { m_buffer.setSingle(IOChanField::FirstStageDelay, v); }
    float GetSecondStageDelay() const { return m_buffer.getSingle(IOChanField::SecondStageDelay); }
    void SetSecondStageDelay(float v) { m_buffer.setSingle(IOChanField::SecondStageDelay, v); }
    // Channel 1 of a type-9 mimic module keeps the common mimic address in the second
    // stage delay's place.
    float GetMimicAddress() const { return GetSecondStageDelay(); }
    void SetMimicAddress(float v) { SetSecondStageDelay(v); }
    int16_t GetMimicLedMode() const { return m_buffer.getInt16(IOChanField::MimicLedMode); }
    void SetMimicLedMode(int16_t v) { m_buffer.setInt16(IOChanField::MimicLedMode, v); }
    int16_t GetOutputType() const { return m_buffer.getInt16(IOChanField::OutputType); }
    void SetOutputType(int16_t v) { m_buffer.setInt16(IOChanField::OutputType, v); }
    uint8_t GetNotFitted() const { return m_buffer.getByte(IOChanField::NotFitted); }
    void SetNotFitted(uint8_t v) { m_buffer.setByte(IOChanField::NotFitted, v); }
    uint8_t GetRepeaterFitted() const { return m_buffer.getByte(IOChanField::RepeaterFitted); }
    void SetRepeaterFitted(uint8_t v) { m_buffer.setByte(IOChanField::RepeaterFitted, v); }

private:
    friend class TIOModule;
    // Cuts the file back to `records` records and puts the cursor back; the module table
    // uses it to take back a module whose channels could not all be added.
    void restore(int64_t records, int32_t current, const RecordBuffer& buffer);
    // Finds the module's channel without moving the cursor; -1 when there is none.
    int64_t locate(int32_t module, int32_t channel, RecordBuffer& rec) const;
};

} // namespace corvex
