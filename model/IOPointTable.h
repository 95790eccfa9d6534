#pragma once
// The records of a panel's I/O points, its own (local I/O, model/VLocalIO.h) and those of its
// I/O modules (channels, model/VIOChan.h), share the layout of the point settings from the
// direction to the second stage delay. Their accessors live here once.

#include <cstddef>
#include <cstdint>

#include "model/ChildRecordTable.h"

namespace corvex {

// Offsets of the shared block (both record layouts hold these fields at these offsets).
namespace IOPointField {
inline constexpr std::size_t Direction = 49;
inline constexpr std::size_t InputAction = 50;
inline constexpr std::size_t ActionMessage = 52;
inline constexpr std::size_t InputDelay = 54;
inline constexpr std::size_t Latching = 56;
inline constexpr std::size_t BypassOutputDelays = 57;
inline constexpr std::size_t FollowsEvacuate = 58;
inline constexpr std::size_t FollowsFire = 59;
inline constexpr std::size_t Silenceable = 60;
inline constexpr std::size_t FollowsPreAlarm = 61;
inline constexpr std::size_t FollowsFault = 62;
inline constexpr std::size_t FollowsAlert = 63;
inline constexpr std::size_t FollowsTechAlarm = 64;
inline constexpr std::size_t FollowsSecurity = 65;
inline constexpr std::size_t FirstStageDelay = 69;
inline constexpr std::size_t SecondStageDelay = 73;
} // namespace IOPointField

class IOPointTable : public ChildRecordTable {
public:
    // Fields of the current record.
    uint8_t GetDirection() const;
    void SetDirection(uint8_t v);
    int16_t GetInputAction() const;
    void SetInputAction(int16_t v);
    int16_t GetActionMessage() const;
    void SetActionMessage(int16_t v);
    int16_t GetInputDelay() const;
    void SetInputDelay(int16_t v);
    uint8_t GetLatching() const;
    void SetLatching(uint8_t v);
    uint8_t GetBypassOutputDelays() const;
    void SetBypassOutputDelays(uint8_t v);
    uint8_t GetFollowsEvacuate() const;
    uint8_t GetFollowsFire() const;
    uint8_t GetSilenceable() const;
    uint8_t GetFollowsPreAlarm() const;
    uint8_t GetFollowsFault() const;
    uint8_t GetFollowsAlert() const;
    uint8_t GetFollowsTechAlarm() const;
    uint8_t GetFollowsSecurity() const;
    float GetFirstStageDelay() const;
    void SetFirstStageDelay(float v);
    float GetSecondStageDelay() const;
    void SetSecondStageDelay(float v);

protected:
    using ChildRecordTable::ChildRecordTable;
};

} // namespace corvex
