#pragma once
// The accessors of an I/O channel record: the view that reads a channel's fields and the
// setters that write them on a staged value's bytes. Apart from the table (model/VIOChan.h), so
// that a field read or set by a new accessor rebuilds the files that read or set channel fields,
// not every file that counts, adds or looks up channels. Each accessor goes through the field's
// entry (model/IOChanFields.h).

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/IOPointView.h"
#include "model/RecordValue.h"

namespace corvex {

// The fields of one channel record (the point settings: IOPointView).
class IOChannelView : public IOPointView {
public:
    using IOPointView::IOPointView;

    uint16_t GetModuleNumber() const;
    int16_t GetZone() const;
    std::string GetChannelName() const;
    int16_t GetChannelNumber() const;
    // Channel 1 of a type-9 mimic module keeps the common mimic address in the second
    // stage delay's place.
    float GetMimicAddress() const { return GetSecondStageDelay(); }
    int16_t GetMimicLedMode() const;
    int16_t GetOutputType() const;
    uint8_t GetNotFitted() const;
    uint8_t GetRepeaterFitted() const;
};

// A channel record held by value (what TIOChannel::at answers and Write stores).
using IOChannelRecord = RecordValue<IOChannelView>;

// The channel's own fields set on a staged record value's bytes (value.Edit()), stored whole
// by TIOChannel::Write; the point settings it shares with local I/O are IOPointEdit's.
struct IOChannelSetters {
    static void SetZone(RecordBuffer& bytes, int16_t v);
    static void SetChannelName(RecordBuffer& bytes, const std::string& v);
    // The bytes the channel's name (its location text) holds.
    static std::size_t NameCapacity();
    // Channel 1 of a mimic module keeps the common mimic address in the second stage delay's
    // place.
    static void SetMimicAddress(RecordBuffer& bytes, float v);
    static void SetMimicLedMode(RecordBuffer& bytes, int16_t v);
    static void SetRepeaterFitted(RecordBuffer& bytes, uint8_t v);
    static void SetChannelNumber(RecordBuffer& bytes, int16_t v);
    static void SetOutputType(RecordBuffer& bytes, int16_t v);
};

} // namespace corvex
