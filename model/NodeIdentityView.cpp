/*
 * Reads a panel record's identity fields from the RecordBuffer the view points at, and writes them
 * through static setters that take the staged bytes directly. Each getter reads one field from the
 * offset named in NodeField.
 */
#include "model/NodeIdentityView.h"

#include "model/FieldSetter.h"
#include "model/NodeFields.h"
#include "model/RecordBuffer.h"

namespace corvex {

std::string NodeIdentityView::GetName() const
{
    // The name is read up to NodeField::NameCapacity characters.
    return m_bytes->getString(NodeField::Name, NodeField::NameCapacity);
}

int16_t NodeIdentityView::GetNetworkAddress() const
{
    return m_bytes->getInt16(NodeField::NetworkAddress);
}

char NodeIdentityView::GetProtocol() const
{
    return m_bytes->getChar(NodeField::Protocol);
}

int16_t NodeIdentityView::GetLoopCount() const
{
    return m_bytes->getInt16(NodeField::LoopCount);
}

int16_t NodeIdentityView::GetFirstLoopNumber() const
{
    return m_bytes->getInt16(NodeField::FirstLoopNumber);
}

bool NodeIdentityView::IsVireoPanel() const
{
    // Reading defers to IsVireoMarker, while MarkVireoPanel below writes the marker in one form
    // only: VireoMarkerValue as a double.
    return IsVireoMarker(*m_bytes);
}

CORVEX_FIELD_SETTER(NodeIdentitySetters, Name, const std::string&, NodeField::Name)
CORVEX_FIELD_SETTER(NodeIdentitySetters, NetworkAddress, int16_t, NodeField::NetworkAddress)
CORVEX_FIELD_SETTER(NodeIdentitySetters, Protocol, char, NodeField::Protocol)
CORVEX_FIELD_SETTER(NodeIdentitySetters, LoopCountField, int16_t, NodeField::LoopCount)
CORVEX_FIELD_SETTER(NodeIdentitySetters, FirstLoopNumber, int16_t, NodeField::FirstLoopNumber)

void NodeIdentitySetters::MarkVireoPanel(RecordBuffer& bytes)
{
    bytes.setDouble(NodeField::VireoMarker, VireoMarkerValue);
}

} // namespace corvex
