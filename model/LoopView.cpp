/*
 * Reads each loop field from bytes the view does not own, by the field's entry, narrowing it to
 * the accessor's type. The limits come from the protocol letter, and the setters write staged
 * bytes.
 */
#include "model/LoopView.h"

#include "model/FieldSetter.h"
#include "model/LoopFields.h"
#include "model/PanelProtocols.h"

namespace corvex {

uint16_t LoopView::GetOwnNumber() const
{
    return static_cast<uint16_t>(ReadNumber(*m_bytes, LoopField::OwnNumber));
}

uint16_t LoopView::GetNodeNumber() const
{
    return static_cast<uint16_t>(ReadNumber(*m_bytes, LoopField::NodeRecord));
}

int16_t LoopView::GetLoopNumber() const
{
    return static_cast<int16_t>(ReadNumber(*m_bytes, LoopField::LoopNumber));
}

std::string LoopView::GetName() const
{
    return ReadText(*m_bytes, LoopField::Name);
}

int16_t LoopView::GetDeviceCount() const
{
    return static_cast<int16_t>(ReadNumber(*m_bytes, LoopField::DeviceCount));
}

char LoopView::GetProtocol() const
{
    return static_cast<char>(ReadNumber(*m_bytes, LoopField::Protocol));
}

float LoopView::GetSounderCurrent() const
{
    return ReadSingle(*m_bytes, LoopField::SounderCurrent);
}

bool LoopView::IsDeleted() const
{
    // Any nonzero byte counts as deleted.
    return m_bytes->getByte(LoopField::Deleted) != 0;
}

int32_t LoopView::MaxAddress() const
{
    return MaxLoopAddressOf(GetProtocol());
}

int32_t LoopView::MaxDevices() const
{
    const PanelProtocol* protocol = FindPanelProtocol(GetProtocol());
    // A letter without a protocol entry allows no devices.
    return protocol ? protocol->MaxLoopDevices : 0;
}

// Each line defines one LoopSetters member for its field.
CORVEX_FIELD_SETTER(LoopSetters, SounderCurrent, float, LoopField::SounderCurrent)
CORVEX_FIELD_SETTER(LoopSetters, DeviceCount, int16_t, LoopField::DeviceCount)
CORVEX_FIELD_SETTER(LoopSetters, Protocol, char, LoopField::Protocol)

} // namespace corvex
