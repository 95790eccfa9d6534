#pragma once
// The records of a panel's I/O points, its own (local I/O, model/VLocalIO.h) and those of its
// I/O modules (channels, model/VIOChan.h), share the layout of the point settings from the
// direction to the second stage delay. Their accessors live here once.

#include <cstddef>
#include <cstdint>

#include "model/ChildRecordTable.h"
#include "model/RecordBuffer.h"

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

// The point settings of one I/O point record, read from bytes the view does not own: the
// table's current record (the tables are views of their own buffer) or a record held by value
// (RecordValue). A function that needs a point receives a view or a value, not the table.
class IOPointView {
public:
    explicit IOPointView(const RecordBuffer* bytes) : m_bytes(bytes) {}
    IOPointView(const IOPointView&) = delete;
    IOPointView& operator=(const IOPointView&) = delete;

    // The record's bytes, for fields no accessor names.
    const RecordBuffer& Bytes() const { return *m_bytes; }

    uint8_t GetDirection() const;
    int16_t GetInputAction() const;
    int16_t GetActionMessage() const;
    int16_t GetInputDelay() const;
    uint8_t GetLatching() const;
    uint8_t GetBypassOutputDelays() const;
    uint8_t GetFollowsEvacuate() const;
    uint8_t GetFollowsFire() const;
    uint8_t GetSilenceable() const;
    uint8_t GetFollowsPreAlarm() const;
    uint8_t GetFollowsFault() const;
    uint8_t GetFollowsAlert() const;
    uint8_t GetFollowsTechAlarm() const;
    uint8_t GetFollowsSecurity() const;
    float GetFirstStageDelay() const;
    float GetSecondStageDelay() const;

private:
    const RecordBuffer* m_bytes;
};

// The setters of the point settings of the current record; the tables read it through their
// view (IOChannelView, LocalIOView).
class IOPointTable : public ChildRecordTable {
public:
    void SetDirection(uint8_t v);
    void SetInputAction(int16_t v);
    void SetActionMessage(int16_t v);
    void SetInputDelay(int16_t v);
    void SetLatching(uint8_t v);
    void SetBypassOutputDelays(uint8_t v);
    void SetFirstStageDelay(float v);
    void SetSecondStageDelay(float v);

protected:
    using ChildRecordTable::ChildRecordTable;
};

} // namespace corvex
