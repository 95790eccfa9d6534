/*
 * Reads an I/O module record's fields from the bytes a view points at and writes the three
 * editable ones on a staged value's bytes, each through its IOModField entry, so every offset and
 * width comes from the one field list.
 */
#include "model/IOModView.h"

#include "model/FieldSetter.h"
#include "model/IOModFields.h"

namespace corvex {

uint16_t IOModuleView::GetOwnNumber() const
{
    return static_cast<uint16_t>(ReadNumber(*m_bytes, IOModField::OwnNumber));
}

uint16_t IOModuleView::GetNodeNumber() const
{
    return static_cast<uint16_t>(ReadNumber(*m_bytes, IOModField::NodeNumber));
}

std::string IOModuleView::GetModuleName() const
{
    return ReadText(*m_bytes, IOModField::Name);
}

int16_t IOModuleView::GetIOAddress() const
{
    return static_cast<int16_t>(ReadNumber(*m_bytes, IOModField::IOAddress));
}

int16_t IOModuleView::GetModuleType() const
{
    return static_cast<int16_t>(ReadNumber(*m_bytes, IOModField::ModuleType));
}

bool IOModuleView::IsDeleted() const
{
    // Any nonzero byte counts as deleted, so a stored 2 reads the same as 1.
    return m_bytes->getByte(IOModField::Deleted) != 0;
}

// Only the name, address and type get setters; the own number, panel link and deleted byte have
// none here.
CORVEX_FIELD_SETTER(IOModuleSetters, ModuleName, const std::string&, IOModField::Name)
CORVEX_FIELD_SETTER(IOModuleSetters, IOAddress, int16_t, IOModField::IOAddress)
CORVEX_FIELD_SETTER(IOModuleSetters, ModuleType, int16_t, IOModField::ModuleType)

} // namespace corvex
