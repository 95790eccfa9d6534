/*
 * Reads a panel's settings from the record bytes through NodeView, and writes them on a staged
 * buffer through the static NodeSetters. Plain fields go straight through a RecordBuffer accessor
 * or a getter or setter macro at their NodeField offset. The numbered fields (dialer phones,
 * tones, times of day, event masks and day/night hour bytes) are checked against their field's
 * bounds first. Out of range, a getter answers an empty string or 0 and a setter writes nothing,
 * so neither can reach past its field. Dialer phone slots have no NodeField entry of their own;
 * dialerPhoneAt works out each one's position in a single block.
 */
#include "model/NodeView.h"

#include <cmath>
#include <iterator>

#include "model/FieldSetter.h"
#include "model/NodeFields.h"

namespace corvex {

namespace {
// The dialer's phone number `index`: the numbers stand end to end in their field, each a text
// of DialerPhoneCapacity characters after its length byte.
RecordField dialerPhoneAt(int32_t index)
{
    // If DialerPhoneCount or DialerPhoneCapacity changes without the block's size, this fails to
    // compile rather than letting the last slot run past the block.
    static_assert(NodeField::DialerPhones.Size == NodeSetters::DialerPhoneCount * (NodeField::DialerPhoneCapacity + 1));
    // Each slot is the capacity plus its length byte. If DialerPhoneCapacity were 20, index 2
    // would start 42 bytes into the block. The callers check the index; this function does not.
    return {NodeField::DialerPhones + static_cast<std::size_t>(index) * (NodeField::DialerPhoneCapacity + 1),
            FieldType::Text, NodeField::DialerPhoneCapacity + 1, "Dialer Phone Number"};
}
// Whether a number names one of a numbered field's parts.
bool toneNumber(int32_t tone)
{
    // The number of tones comes from the size of NodeField::Tones, so tone runs from 0 to one less
    // than that size.
    return tone >= 0 && static_cast<std::size_t>(tone) < std::size(NodeField::Tones);
}
bool timeNumber(int32_t n)
{
    // Valid n runs from 0 to one less than NodeField::DayTimes.size().
    return n >= 0 && static_cast<std::size_t>(n) < NodeField::DayTimes.size();
}
bool maskNumber(int32_t group, int32_t peer)
{
    // group counts from 0, but peer counts from 1, matching panel addresses 1..EventMaskPeers; a
    // peer of 0 is rejected.
    return group >= 0 && group < NodeField::EventMaskGroups && peer >= 1 && peer <= NodeField::EventMaskPeers;
}
} // namespace

std::string NodeView::GetLocationText() const
{
    return m_bytes->getString(NodeField::LocationText, NodeField::TextCapacity);
}

int16_t NodeView::GetIOModuleCount() const
{
    return m_bytes->getInt16(NodeField::IOModuleCount);
}

int16_t NodeView::GetPointsInUse() const
{
    return m_bytes->getInt16(NodeField::PointsInUse);
}

// The value is read unsigned, and no NodeSetters member writes this field.
uint16_t NodeView::GetOwnNumber() const
{
    return m_bytes->getUInt16(NodeField::OwnNumber);
}

int16_t NodeView::GetDefaultVolume() const
{
    return m_bytes->getInt16(NodeField::DefaultVolume);
}

// Any nonzero byte counts as deleted. SetDeleted writes it from a bool.
bool NodeView::IsDeleted() const
{
    return m_bytes->getByte(NodeField::Deleted) != 0;
}

double NodeView::GetModified() const
{
    // The stamp is a double, as SetModified writes it.
    return m_bytes->getTime(NodeField::Modified);
}

bool NodeView::GetBatteryStale() const
{
    return m_bytes->getByte(NodeField::BatteryStale) != 0;
}

uint8_t NodeView::GetLoopsOffset() const
{
    return m_bytes->getByte(NodeField::LoopsOffset);
}

uint8_t NodeView::GetModemFitted() const
{
    return m_bytes->getByte(NodeField::ModemFitted);
}

uint8_t NodeView::GetDialerFitted() const
{
    return m_bytes->getByte(NodeField::DialerFitted);
}

uint8_t NodeView::GetGraphicsFitted() const
{
    return m_bytes->getByte(NodeField::GraphicsFitted);
}

uint8_t NodeView::GetOemVirtualNode() const
{
    return m_bytes->getByte(NodeField::OemVirtualNode);
}

std::string NodeView::GetModemNumber() const
{
    return m_bytes->getString(NodeField::ModemNumber, NodeField::PhoneCapacity);
}

std::string NodeView::GetDialerPhone(int32_t index) const
{
    // Out of range, the answer is an empty string, which looks the same as an empty slot.
    if (index < 0 || index >= NodeSetters::DialerPhoneCount)
        return {};
    return ReadText(*m_bytes, dialerPhoneAt(index));
}

int16_t NodeView::GetRingingMode() const
{
    return m_bytes->getInt16(NodeField::RingingMode);
}

int16_t NodeView::GetSoundersDelayed() const
{
    return m_bytes->getInt16(NodeField::SoundersDelayed);
}

std::string NodeView::GetLevel2Code() const
{
    return m_bytes->getString(NodeField::Level2Code, NodeField::CodeCapacity);
}

std::string NodeView::GetLevel3Code() const
{
    return m_bytes->getString(NodeField::Level3Code, NodeField::CodeCapacity);
}

int16_t NodeView::GetCalibrationHour() const
{
    return m_bytes->getInt16(NodeField::CalibrationHour);
}

int16_t NodeView::GetCalibrationMinute() const
{
    return m_bytes->getInt16(NodeField::CalibrationMinute);
}

std::vector<uint8_t> NodeView::GetDayNightHours() const
{
    // Returns a copy of the whole field; SetDayNightHoursByte writes it one byte at a time.
    return m_bytes->getBytes(NodeField::DayNightHours, NodeField::DayNightHours.Size);
}

// Each line defines Get followed by the given name, reading the field as the given type.
CORVEX_FIELD_GETTER(NodeView, IntrinsicallySafe, uint8_t, NodeField::IntrinsicallySafe)
CORVEX_FIELD_GETTER(NodeView, AnyTwoBypassDelays, uint8_t, NodeField::AnyTwoBypassDelays)
CORVEX_FIELD_GETTER(NodeView, ResoundAlarm, uint8_t, NodeField::ResoundAlarm)
CORVEX_FIELD_GETTER(NodeView, DisplayInvert, uint8_t, NodeField::DisplayInvert)
CORVEX_FIELD_GETTER(NodeView, DelaysActiveOnInit, uint8_t, NodeField::DelaysActiveOnInit)
CORVEX_FIELD_GETTER(NodeView, HideDelayDisablement, uint8_t, NodeField::HideDelayDisablement)
CORVEX_FIELD_GETTER(NodeView, VirtualNodeHost, int32_t, NodeField::VirtualNodeHost)
CORVEX_FIELD_GETTER(NodeView, ClassBFirst, int32_t, NodeField::ClassBFirst)
CORVEX_FIELD_GETTER(NodeView, ClassBLast, int32_t, NodeField::ClassBLast)
CORVEX_FIELD_GETTER(NodeView, AlarmVerification, int16_t, NodeField::AlarmVerification)
CORVEX_FIELD_GETTER(NodeView, FirstZoneLed, uint16_t, NodeField::FirstZoneLed)
CORVEX_FIELD_GETTER(NodeView, ZoneIndicatorSetting, uint16_t, NodeField::ZoneIndicatorSetting)

int16_t NodeView::GetTone(int32_t tone) const
{
    // The 0 for a bad number looks the same as a stored 0.
    if (!toneNumber(tone))
        return 0;
    // NodeField::ToneAt gives the tone's position; toneNumber has already bounded the index.
    return ReadField<int16_t>(*m_bytes, NodeField::ToneAt(static_cast<std::size_t>(tone)));
}

int16_t NodeView::GetTimeOfDay(int32_t n) const
{
    if (!timeNumber(n))
        return 0;
    return ReadField<int16_t>(*m_bytes, NodeField::TimeOfDayAt(static_cast<std::size_t>(n)));
}

uint16_t NodeView::GetEventMask(int32_t group, int32_t peer) const
{
    if (!maskNumber(group, peer))
        return 0;
    // EventMaskAt takes peer still counted from 1, as maskNumber checked it.
    return m_bytes->getUInt16(NodeField::EventMaskAt(group, peer));
}

// Each line defines Set followed by the given name, writing v at the field's offset on the staged
// bytes.
CORVEX_FIELD_SETTER(NodeSetters, LocationText, const std::string&, NodeField::LocationText)
CORVEX_FIELD_SETTER(NodeSetters, PointsInUse, int16_t, NodeField::PointsInUse)
CORVEX_FIELD_SETTER(NodeSetters, DefaultVolume, int16_t, NodeField::DefaultVolume)
CORVEX_FIELD_SETTER(NodeSetters, LoopsOffset, uint8_t, NodeField::LoopsOffset)
CORVEX_FIELD_SETTER(NodeSetters, ModemFitted, uint8_t, NodeField::ModemFitted)
CORVEX_FIELD_SETTER(NodeSetters, DialerFitted, uint8_t, NodeField::DialerFitted)
CORVEX_FIELD_SETTER(NodeSetters, ModemNumber, const std::string&, NodeField::ModemNumber)

void NodeSetters::SetDialerPhone(RecordBuffer& bytes, int32_t index, const std::string& v)
{
    // A bad index is dropped with no signal to the caller.
    if (index >= 0 && index < DialerPhoneCount)
        WriteField(bytes, dialerPhoneAt(index), v);
}

CORVEX_FIELD_SETTER(NodeSetters, RingingMode, int16_t, NodeField::RingingMode)
CORVEX_FIELD_SETTER(NodeSetters, CalibrationHour, int16_t, NodeField::CalibrationHour)
CORVEX_FIELD_SETTER(NodeSetters, CalibrationMinute, int16_t, NodeField::CalibrationMinute)
CORVEX_FIELD_SETTER(NodeSetters, Modified, double, NodeField::Modified)
CORVEX_FIELD_SETTER(NodeSetters, Deleted, bool, NodeField::Deleted)
CORVEX_FIELD_SETTER(NodeSetters, OemVirtualNode, uint8_t, NodeField::OemVirtualNode)
CORVEX_FIELD_SETTER(NodeSetters, VirtualNodeHost, int32_t, NodeField::VirtualNodeHost)
CORVEX_FIELD_SETTER(NodeSetters, IOModuleCount, int16_t, NodeField::IOModuleCount)
CORVEX_FIELD_SETTER(NodeSetters, SoundersDelayed, int16_t, NodeField::SoundersDelayed)
CORVEX_FIELD_SETTER(NodeSetters, Level2Code, const std::string&, NodeField::Level2Code)
CORVEX_FIELD_SETTER(NodeSetters, Level3Code, const std::string&, NodeField::Level3Code)
CORVEX_FIELD_SETTER(NodeSetters, SounderPattern, int16_t, NodeField::SounderPattern)
CORVEX_FIELD_SETTER(NodeSetters, BatteryStale, bool, NodeField::BatteryStale)
CORVEX_FIELD_SETTER(NodeSetters, GraphicsFitted, uint8_t, NodeField::GraphicsFitted)
CORVEX_FIELD_SETTER(NodeSetters, IntrinsicallySafe, uint8_t, NodeField::IntrinsicallySafe)
CORVEX_FIELD_SETTER(NodeSetters, AnyTwoBypassDelays, uint8_t, NodeField::AnyTwoBypassDelays)
CORVEX_FIELD_SETTER(NodeSetters, ResoundAlarm, uint8_t, NodeField::ResoundAlarm)
CORVEX_FIELD_SETTER(NodeSetters, DisplayInvert, uint8_t, NodeField::DisplayInvert)
CORVEX_FIELD_SETTER(NodeSetters, DelaysActiveOnInit, uint8_t, NodeField::DelaysActiveOnInit)
CORVEX_FIELD_SETTER(NodeSetters, HideDelayDisablement, uint8_t, NodeField::HideDelayDisablement)
CORVEX_FIELD_SETTER(NodeSetters, ClassBFirst, int32_t, NodeField::ClassBFirst)
CORVEX_FIELD_SETTER(NodeSetters, ClassBLast, int32_t, NodeField::ClassBLast)
CORVEX_FIELD_SETTER(NodeSetters, AlarmVerification, int16_t, NodeField::AlarmVerification)
CORVEX_FIELD_SETTER(NodeSetters, FirstZoneLed, uint16_t, NodeField::FirstZoneLed)
CORVEX_FIELD_SETTER(NodeSetters, ZoneIndicatorSetting, uint16_t, NodeField::ZoneIndicatorSetting)

void NodeSetters::SetTone(RecordBuffer& bytes, int32_t tone, int16_t v)
{
    // Uses the same bounds check as GetTone, so a tone that cannot be read cannot be written.
    if (toneNumber(tone))
        WriteField(bytes, NodeField::ToneAt(static_cast<std::size_t>(tone)), v);
}

void NodeSetters::SetTimeOfDay(RecordBuffer& bytes, int32_t n, int16_t v)
{
    if (timeNumber(n))
        WriteField(bytes, NodeField::TimeOfDayAt(static_cast<std::size_t>(n)), v);
}

void NodeSetters::SetEventMask(RecordBuffer& bytes, int32_t group, int32_t peer, uint16_t v)
{
    // Written directly with setUInt16 at the same offset GetEventMask reads.
    if (maskNumber(group, peer))
        bytes.setUInt16(NodeField::EventMaskAt(group, peer), v);
}

void NodeSetters::SetDayNightHoursByte(RecordBuffer& bytes, int32_t index, uint8_t v)
{
    // Example: index 4 is day 1 (Monday), byte 1, since there are three bytes a day and Sunday is
    // day 0.
    if (index >= 0 && static_cast<std::size_t>(index) < NodeField::DayNightHours.Size)
        bytes.setByte(NodeField::DayNightHours + static_cast<std::size_t>(index), v);
}

std::size_t NodeSetters::PhoneCapacity()
{
    // Gives callers the modem number's capacity through NodeSetters.
    return NodeField::PhoneCapacity;
}

} // namespace corvex
