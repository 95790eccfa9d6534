#include "model/NodeView.h"

#include <cmath>

#include "model/FieldSetter.h"
#include "model/NodeFields.h"

namespace corvex {

namespace {
// The dialer's phone number `index`: the numbers stand end to end in their field, each a text
// of DialerPhoneCapacity characters after its length byte.
RecordField dialerPhoneAt(int32_t index)
{
    static_assert(NodeField::DialerPhones.Size == NodeSetters::DialerPhoneCount * (NodeField::DialerPhoneCapacity + 1));
    return {NodeField::DialerPhones + static_cast<std::size_t>(index) * (NodeField::DialerPhoneCapacity + 1),
            FieldType::Text, NodeField::DialerPhoneCapacity + 1, "Dialer Phone Number"};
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

uint16_t NodeView::GetOwnNumber() const
{
    return m_bytes->getUInt16(NodeField::OwnNumber);
}

int16_t NodeView::GetDefaultVolume() const
{
    return m_bytes->getInt16(NodeField::DefaultVolume);
}

bool NodeView::IsDeleted() const
{
    return m_bytes->getByte(NodeField::Deleted) != 0;
}

double NodeView::GetModified() const
{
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
    return m_bytes->getBytes(NodeField::DayNightHours, NodeField::DayNightHours.Size);
}

CORVEX_FIELD_SETTER(NodeSetters, LocationText, const std::string&, NodeField::LocationText)
CORVEX_FIELD_SETTER(NodeSetters, PointsInUse, int16_t, NodeField::PointsInUse)
CORVEX_FIELD_SETTER(NodeSetters, DefaultVolume, int16_t, NodeField::DefaultVolume)
CORVEX_FIELD_SETTER(NodeSetters, LoopsOffset, uint8_t, NodeField::LoopsOffset)
CORVEX_FIELD_SETTER(NodeSetters, ModemFitted, uint8_t, NodeField::ModemFitted)
CORVEX_FIELD_SETTER(NodeSetters, DialerFitted, uint8_t, NodeField::DialerFitted)
CORVEX_FIELD_SETTER(NodeSetters, ModemNumber, const std::string&, NodeField::ModemNumber)

void NodeSetters::SetDialerPhone(RecordBuffer& bytes, int32_t index, const std::string& v)
{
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

std::size_t NodeSetters::PhoneCapacity()
{
    return NodeField::PhoneCapacity;
}

} // namespace corvex
