#pragma once
// The panel's local I/O points: 25 fixed inputs and outputs on each panel's main board,
// one 93-byte record per point in "LIO.vdb". The table is a cursor over the file; every
// change is written at once. There is no deleted byte: a panel's points are reached only
// through the panel's node record number.

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/ChildRecordTable.h"

namespace corvex {

inline constexpr std::size_t LIORecordSize = 93;
// Channel types 0..9 are inputs, 10..24 outputs.
inline constexpr int32_t LIOChannelTypeCount = 25;
inline constexpr int32_t LIOFirstOutputType = 10;

// Byte layout of a local-I/O record (little-endian, fields packed end to end).
namespace LIOField {
inline constexpr std::size_t OwnNumber = 0;           // uint16
inline constexpr std::size_t NodeNumber = 2;          // uint16
inline constexpr std::size_t Zone = 4;                // int16
inline constexpr std::size_t Text = 6;                // string[40]: length byte + 40
inline constexpr std::size_t TextCapacity = 40;
inline constexpr std::size_t ChannelType = 47;        // int16, 0..24
inline constexpr std::size_t Direction = 49;          // byte: 0 input, 1 output
inline constexpr std::size_t InputAction = 50;        // int16, input function number
inline constexpr std::size_t ActionMessage = 52;      // int16
inline constexpr std::size_t InputDelay = 54;         // int16, seconds
inline constexpr std::size_t Latching = 56;           // byte
inline constexpr std::size_t BypassOutputDelays = 57; // byte
inline constexpr std::size_t FollowsEvacuate = 58;    // byte
inline constexpr std::size_t FollowsFire = 59;        // byte (default ringing mode)
inline constexpr std::size_t Silenceable = 60;        // byte
inline constexpr std::size_t FollowsPreAlarm = 61;    // byte (pulse on a single panel)
inline constexpr std::size_t FollowsFault = 62;       // byte
inline constexpr std::size_t FollowsAlert = 63;       // byte
inline constexpr std::size_t FollowsTechAlarm = 64;   // byte
inline constexpr std::size_t FollowsSecurity = 65;    // byte
inline constexpr std::size_t FirstStageDelay = 69;    // single, minutes
inline constexpr std::size_t SecondStageDelay = 73;   // single, minutes
inline constexpr std::size_t OutputMode = 77;         // int16 (1 for LED outputs)
inline constexpr std::size_t OutputType = 82;         // int16: 0 Normal, 1 Extinguishant
inline constexpr std::size_t ZoneIndicator = 86;      // int16
inline constexpr std::size_t ZoneIndicator2 = 88;     // int16
inline constexpr std::size_t AcFailureReport = 90;    // byte
inline constexpr std::size_t Resettable = 92;         // byte
} // namespace LIOField
static_assert(LIOField::Resettable + 1 == LIORecordSize);
static_assert(LIOField::Text + LIOField::TextCapacity + 1 == LIOField::ChannelType);

// The file, cursor and buffer (CreateFile, OpenFile, Read, WriteCurrent, ...) are those of
// ChildRecordTable, the parent being the panel.
class TLocalIO : public ChildRecordTable {
public:
    TLocalIO();

    // Appends the record of channel type 0..24 for the panel with the defaults of the type
    // and makes it current. networkType 1 is a single-panel configuration. The option flag
    // has no effect. False, with the file and cursor unchanged, on a file error, a type
    // outside 0..24 or a node number that a record cannot hold.
    bool AddDefault(int32_t channelType, int32_t node, uint8_t networkType, bool secondType, bool option);

    // Rewrites a file of 90-byte local-I/O records in the current layout
    // (ConvertPanelTables.cpp); false when it cannot be read or written.
    static bool ConvertFrom90(const std::string& lioPath);
    // The panel's first record, scanning from record 0.
    bool FindFirst(int32_t node);
    // The panel's next record after the current one. At the end of the file the cursor
    // stays on the last record and the answer is false.
    bool FindNext(int32_t node);
    // The panel's record of that channel type (first in file order).
    bool Find(int32_t node, int32_t channelType);

    // Fields of the current record.
    uint16_t GetOwnNumber() const { return m_buffer.getUInt16(LIOField::OwnNumber); }
    uint16_t GetNodeNumber() const { return m_buffer.getUInt16(LIOField::NodeNumber); }
    int16_t GetLioZone() const { return m_buffer.getInt16(LIOField::Zone); }
    void SetLioZone(int16_t v) { m_buffer.setInt16(LIOField::Zone, v); }
    std::string GetLioText() const { return m_buffer.getString(LIOField::Text, LIOField::TextCapacity); }
    void SetLioText(const std::string& v) { m_buffer.setString(LIOField::Text, LIOField::TextCapacity, v); }
    int16_t GetLioChannelType() const { return m_buffer.getInt16(LIOField::ChannelType); }
    uint8_t GetDirection() const { return m_buffer.getByte(LIOField::Direction); }
    void SetDirection(uint8_t v) { m_buffer.setByte(LIOField::Direction, v); }
    int16_t GetInputAction() const { return m_buffer.getInt16(LIOField::InputAction); }
    void SetInputAction(int16_t v) { m_buffer.setInt16(LIOField::InputAction, v); }
    int16_t GetActionMessage() const { return m_buffer.getInt16(LIOField::ActionMessage); }
    void SetActionMessage(int16_t v) { m_buffer.setInt16(LIOField::ActionMessage, v); }
    int16_t GetInputDelay() const { return m_buffer.getInt16(LIOField::InputDelay); }
    void SetInputDelay(int16_t v) { m_buffer.setInt16(LIOField::InputDelay, v); }
    uint8_t GetLatching() const { return m_buffer.getByte(LIOField::Latching); }
    void SetLatching(uint8_t v) { m_buffer.setByte(LIOField::Latching, v); }
    uint8_t GetBypassOutputDelays() const { return m_buffer.getByte(LIOField::BypassOutputDelays); }
    void SetBypassOutputDelays(uint8_t v) { m_buffer.setByte(LIOField::BypassOutputDelays, v); }
    uint8_t GetFollowsEvacuate() const { return m_buffer.getByte(LIOField::FollowsEvacuate); }
    void SetFollowsEvacuate(uint8_t v) { m_buffer.setByte(LIOField::FollowsEvacuate, v); }
    uint8_t GetFollowsFire() const { return m_buffer.getByte(LIOField::FollowsFire); }
    void SetFollowsFire(uint8_t v) { m_buffer.setByte(LIOField::FollowsFire, v); }
    uint8_t GetSilenceable() const { return m_buffer.getByte(LIOField::Silenceable); }
    void SetSilenceable(uint8_t v) { m_buffer.setByte(LIOField::Silenceable, v); }
    uint8_t GetFollowsPreAlarm() const { return m_buffer.getByte(LIOField::FollowsPreAlarm); }
    void SetFollowsPreAlarm(uint8_t v) { m_buffer.setByte(LIOField::FollowsPreAlarm, v); }
    uint8_t GetFollowsFault() const { return m_buffer.getByte(LIOField::FollowsFault); }
    void SetFollowsFault(uint8_t v) { m_buffer.setByte(LIOField::FollowsFault, v); }
    uint8_t GetFollowsAlert() const { return m_buffer.getByte(LIOField::FollowsAlert); }
    void SetFollowsAlert(uint8_t v) { m_buffer.setByte(LIOField::FollowsAlert, v); }
    uint8_t GetFollowsTechAlarm() const { return m_buffer.getByte(LIOField::FollowsTechAlarm); }
    void SetFollowsTechAlarm(uint8_t v) { m_buffer.setByte(LIOField::FollowsTechAlarm, v); }
    uint8_t GetFollowsSecurity() const { return m_buffer.getByte(LIOField::FollowsSecurity); }
    void SetFollowsSecurity(uint8_t v) { m_buffer.setByte(LIOField::FollowsSecurity, v); }
    float GetFirstStageDelay() const { return m_buffer.getSingle(LIOField::FirstStageDelay); }
    void SetFirstStageDelay(float v) { m_buffer.setSingle(LIOField::FirstStageDelay, v); }
    float GetSecondStageDelay() const { return m_buffer.getSingle(LIOField::SecondStageDelay); }
    void SetSecondStageDelay(float v) { m_buffer.setSingle(LIOField::SecondStageDelay, v); }
    int16_t GetOutputMode() const { return m_buffer.getInt16(LIOField::OutputMode); }
    void SetOutputMode(int16_t v) { m_buffer.setInt16(LIOField::OutputMode, v); }
    int16_t GetOutputType() const { return m_buffer.getInt16(LIOField::OutputType); }
    void SetOutputType(int16_t v) { m_buffer.setInt16(LIOField::OutputType, v); }
    int16_t GetZoneIndicator() const { return m_buffer.getInt16(LIOField::ZoneIndicator); }
    void SetZoneIndicator(int16_t v) { m_buffer.setInt16(LIOField::ZoneIndicator, v); }
    int16_t GetZoneIndicator2() const { return m_buffer.getInt16(LIOField::ZoneIndicator2); }
    void SetZoneIndicator2(int16_t v) { m_buffer.setInt16(LIOField::ZoneIndicator2, v); }
    uint8_t GetAcFailureReport() const { return m_buffer.getByte(LIOField::AcFailureReport); }
    void SetAcFailureReport(uint8_t v) { m_buffer.setByte(LIOField::AcFailureReport, v); }
    uint8_t GetResettable() const { return m_buffer.getByte(LIOField::Resettable); }
    void SetResettable(uint8_t v) { m_buffer.setByte(LIOField::Resettable, v); }
};

} // namespace corvex
