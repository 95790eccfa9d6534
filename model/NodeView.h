#pragma once
// The settings of a panel ("node") record: the view that reads every field a panel has (its
// identity, model/NodeIdentityView.h, and its settings) and the setters that write them on a
// staged value's bytes. Apart from the table (model/VNetNode.h) and from the identity, so that a
// setting read or set by a new accessor rebuilds the files that read or set panel settings, not
// every file that counts, adds, finds, deletes or names panels. Each accessor reads or writes
// its field where model/NodeFields.h describes it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/NodeIdentityView.h"
#include "model/RecordBuffer.h"
#include "model/RecordValue.h"

namespace corvex {

// Fields of one panel record read from bytes the view does not own: a record held by value
// (NodeRecord, what the table's at(n) answers). The identity getters are NodeIdentityView's;
// every field another room reads has its getter here, defined through its entry in
// model/NodeFields.h.
class NodeView : public NodeIdentityView {
public:
    using NodeIdentityView::NodeIdentityView;

    std::string GetLocationText() const;
    int16_t GetIOModuleCount() const;
    int16_t GetPointsInUse() const;
    uint16_t GetOwnNumber() const;
    int16_t GetDefaultVolume() const;
    bool IsDeleted() const;
    double GetModified() const;
    bool GetBatteryStale() const;
    uint8_t GetLoopsOffset() const;
    uint8_t GetModemFitted() const;
    uint8_t GetDialerFitted() const;
    uint8_t GetGraphicsFitted() const;
    uint8_t GetOemVirtualNode() const;
    // The modem's phone number, and the dialer's phone number `index` (0..DialerPhoneCount - 1).
    std::string GetModemNumber() const;
    std::string GetDialerPhone(int32_t index) const;
    int16_t GetRingingMode() const;
    int16_t GetSoundersDelayed() const;
    std::string GetLevel2Code() const;
    std::string GetLevel3Code() const;
    int16_t GetCalibrationHour() const;
    int16_t GetCalibrationMinute() const;
    // The day hours of each day of the week, Sunday first: three bytes a day, a bit an hour.
    std::vector<uint8_t> GetDayNightHours() const;
    uint8_t GetIntrinsicallySafe() const;
    uint8_t GetAnyTwoBypassDelays() const;
    uint8_t GetResoundAlarm() const;
    uint8_t GetDisplayInvert() const;
    uint8_t GetDelaysActiveOnInit() const;
    uint8_t GetHideDelayDisablement() const;
    int32_t GetVirtualNodeHost() const;
    // The class-B network's open ends: a panel address each, 0 none.
    int32_t GetClassBFirst() const;
    int32_t GetClassBLast() const;
    int16_t GetAlarmVerification() const;
    uint16_t GetFirstZoneLed() const;
    uint16_t GetZoneIndicatorSetting() const;
    // Tone `tone` of the seven (0 the fire tone, then the six others in stored order); 0 for
    // any other number.
    int16_t GetTone(int32_t tone) const;
    // The n-th of the 28 day/night times in stored order (four a day, Sunday first:
    // NodeField::TimeOfDayAt); 0 for any other number.
    int16_t GetTimeOfDay(int32_t n) const;
    // Response group `group`'s mask (0..EventMaskGroups - 1) for panel address `peer` (1..64);
    // 0 for any other.
    uint16_t GetEventMask(int32_t group, int32_t peer) const;
};

// A panel record held by value (what TNetNode::at answers and Write stores).
using NodeRecord = RecordValue<NodeView>;

// Fields of a staged record value's bytes (value.Edit(); the offsets are in model/NodeFields.h),
// stored whole by TNetNode::Write or UpdateNode: the identity's (NodeIdentitySetters) and the
// settings'.
struct NodeSetters : NodeIdentitySetters {
    static void SetLocationText(RecordBuffer& bytes, const std::string& v);
    static void SetPointsInUse(RecordBuffer& bytes, int16_t v);
    static void SetDefaultVolume(RecordBuffer& bytes, int16_t v);
    static void SetLoopsOffset(RecordBuffer& bytes, uint8_t v);
    static void SetModemFitted(RecordBuffer& bytes, uint8_t v);
    static void SetDialerFitted(RecordBuffer& bytes, uint8_t v);
    // The phone number cut to what the record holds (PhoneCapacity bytes).
    static void SetModemNumber(RecordBuffer& bytes, const std::string& v);
    // Dialer phone number `index` (0..DialerPhoneCount - 1); any other index writes nothing.
    static void SetDialerPhone(RecordBuffer& bytes, int32_t index, const std::string& v);
    static void SetRingingMode(RecordBuffer& bytes, int16_t v);
    static void SetCalibrationHour(RecordBuffer& bytes, int16_t v);
    static void SetCalibrationMinute(RecordBuffer& bytes, int16_t v);
    // The stamp alone (TNetNode::Touch stamps the time now and writes the record).
    static void SetModified(RecordBuffer& bytes, double v);
    static void SetDeleted(RecordBuffer& bytes, bool v);
    // A virtual panel of another maker's network and the address of the panel that hosts it.
    static void SetOemVirtualNode(RecordBuffer& bytes, uint8_t v);
    static void SetVirtualNodeHost(RecordBuffer& bytes, int32_t v);
    static void SetIOModuleCount(RecordBuffer& bytes, int16_t v);
    static void SetSoundersDelayed(RecordBuffer& bytes, int16_t v);
    static void SetLevel2Code(RecordBuffer& bytes, const std::string& v);
    static void SetLevel3Code(RecordBuffer& bytes, const std::string& v);
    static void SetSounderPattern(RecordBuffer& bytes, int16_t v);
    static void SetBatteryStale(RecordBuffer& bytes, bool v);
    static void SetGraphicsFitted(RecordBuffer& bytes, uint8_t v);
    static void SetIntrinsicallySafe(RecordBuffer& bytes, uint8_t v);
    static void SetAnyTwoBypassDelays(RecordBuffer& bytes, uint8_t v);
    static void SetResoundAlarm(RecordBuffer& bytes, uint8_t v);
    static void SetDisplayInvert(RecordBuffer& bytes, uint8_t v);
    static void SetDelaysActiveOnInit(RecordBuffer& bytes, uint8_t v);
    static void SetHideDelayDisablement(RecordBuffer& bytes, uint8_t v);
    static void SetClassBFirst(RecordBuffer& bytes, int32_t v);
    static void SetClassBLast(RecordBuffer& bytes, int32_t v);
    static void SetAlarmVerification(RecordBuffer& bytes, int16_t v);
    static void SetFirstZoneLed(RecordBuffer& bytes, uint16_t v);
    static void SetZoneIndicatorSetting(RecordBuffer& bytes, uint16_t v);
    // The numbered parts, as NodeView reads them; a number outside the field writes nothing.
    static void SetTone(RecordBuffer& bytes, int32_t tone, int16_t v);
    static void SetTimeOfDay(RecordBuffer& bytes, int32_t n, int16_t v);
    static void SetEventMask(RecordBuffer& bytes, int32_t group, int32_t peer, uint16_t v);
    // Byte `index` of the day hours (0..20: three a day, Sunday first).
    static void SetDayNightHoursByte(RecordBuffer& bytes, int32_t index, uint8_t v);
    // The bytes a phone number (the modem's) holds, and how many dialer numbers the record holds.
    static std::size_t PhoneCapacity();
    static constexpr int32_t DialerPhoneCount = 4;
};

} // namespace corvex
