#pragma once
// The accessors of a panel ("node") record: the view that reads a panel's fields and the
// setters that write them on a staged value's bytes. Apart from the table (model/VNetNode.h), so
// that a field read or set by a new accessor rebuilds the files that read or set panel fields,
// not every file that counts, adds, finds or deletes panels. Each accessor reads or writes its
// field where model/NodeFields.h describes it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/RecordBuffer.h"
#include "model/RecordValue.h"

namespace corvex {

// Fields of one panel record read from bytes the view does not own: a record held by value
// (NodeRecord, what the table's at(n) answers). Fields with no accessor are read from Bytes()
// by their offsets in model/NodeFields.h.
class NodeView {
public:
    explicit NodeView(const RecordBuffer* bytes) : m_bytes(bytes) {}
    NodeView(const NodeView&) = delete;
    NodeView& operator=(const NodeView&) = delete;

    // The record's bytes, for fields no accessor names (offsets in model/NodeFields.h).
    const RecordBuffer& Bytes() const { return *m_bytes; }
    std::string GetName() const;
    std::string GetLocationText() const;
    int16_t GetNetworkAddress() const;
    int16_t GetLoopCount() const;
    int16_t GetIOModuleCount() const;
    int16_t GetPointsInUse() const;
    uint16_t GetOwnNumber() const;
    char GetProtocol() const;
    int16_t GetDefaultVolume() const;
    bool IsDeleted() const;
    double GetModified() const;
    bool GetBatteryStale() const;
    // The number the panel's first loop is shown under, less one (DisplayLoopNumber).
    int16_t GetFirstLoopNumber() const;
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
    // Whether the record carries the Vireo marker (either stored form).
    bool IsVireoPanel() const;

private:
    const RecordBuffer* m_bytes;
};

// A panel record held by value (what TNetNode::at answers and Write stores).
using NodeRecord = RecordValue<NodeView>;

// Fields of a staged record value's bytes (value.Edit(); the offsets are in model/NodeFields.h),
// stored whole by TNetNode::Write or UpdateNode.
struct NodeSetters {
    static void SetName(RecordBuffer& bytes, const std::string& v);
    static void SetLocationText(RecordBuffer& bytes, const std::string& v);
    static void SetNetworkAddress(RecordBuffer& bytes, int16_t v);
    static void SetLoopCountField(RecordBuffer& bytes, int16_t v);
    static void SetPointsInUse(RecordBuffer& bytes, int16_t v);
    static void SetDefaultVolume(RecordBuffer& bytes, int16_t v);
    static void SetProtocol(RecordBuffer& bytes, char v);
    static void SetFirstLoopNumber(RecordBuffer& bytes, int16_t v);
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
    // The Vireo marker that IsVireoPanel reads (NodeSetters::MarkVireoPanel(n) marks a stored panel).
    static void MarkVireoPanel(RecordBuffer& bytes);
    // The bytes a phone number (the modem's) holds, and how many dialer numbers the record holds.
    static std::size_t PhoneCapacity();
    static constexpr int32_t DialerPhoneCount = 4;
};

} // namespace corvex
