#pragma once
// The records of a panel's I/O points, its own (local I/O) and those of its I/O modules
// (channels), share the layout of the point settings from the direction to the second stage
// delay. Their accessors live here once, the base of each record's own (model/LIOView.h,
// model/IOChanView.h); no table header includes them, so a setting added here rebuilds only the
// files that read or set a point's fields.

#include <cstddef>
#include <cstdint>

#include "model/RecordBuffer.h"

namespace corvex {

// The point settings of one I/O point record, read from bytes the view does not own: a record
// held by value (RecordValue). A function that needs a point receives a view or a value, not the table.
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

// The point settings set on a staged record value's bytes (value.Edit()) of either record,
// stored whole by its table's Write.
struct IOPointEdit {
    static void SetDirection(RecordBuffer& bytes, uint8_t v);
    static void SetInputAction(RecordBuffer& bytes, int16_t v);
    static void SetActionMessage(RecordBuffer& bytes, int16_t v);
    static void SetInputDelay(RecordBuffer& bytes, int16_t v);
    static void SetLatching(RecordBuffer& bytes, uint8_t v);
    static void SetBypassOutputDelays(RecordBuffer& bytes, uint8_t v);
    static void SetFollowsEvacuate(RecordBuffer& bytes, uint8_t v);
    static void SetFollowsFire(RecordBuffer& bytes, uint8_t v);
    static void SetSilenceable(RecordBuffer& bytes, uint8_t v);
    static void SetFirstStageDelay(RecordBuffer& bytes, float v);
    static void SetSecondStageDelay(RecordBuffer& bytes, float v);
};

} // namespace corvex
