/*
 * Reads and writes a local I/O record's own fields through their LIOField entries, so each offset
 * and width comes from one table. Getters read the view's bytes and narrow the result to the
 * accessor's type. Setters are generated by CORVEX_FIELD_SETTER to write a RecordBuffer.
 */
#include "model/LIOView.h"

#include "model/FieldSetter.h"
#include "model/LIOFields.h"

namespace corvex {

uint16_t LocalIOView::GetOwnNumber() const
{
    return static_cast<uint16_t>(ReadNumber(Bytes(), LIOField::OwnNumber));
}

uint16_t LocalIOView::GetNodeNumber() const
{
    return static_cast<uint16_t>(ReadNumber(Bytes(), LIOField::NodeNumber));
}

int16_t LocalIOView::GetLioZone() const
{
    return static_cast<int16_t>(ReadNumber(Bytes(), LIOField::Zone));
}

std::string LocalIOView::GetLioText() const
{
    return ReadText(Bytes(), LIOField::Text);
}

int16_t LocalIOView::GetLioChannelType() const
{
    return static_cast<int16_t>(ReadNumber(Bytes(), LIOField::ChannelType));
}

int16_t LocalIOView::GetOutputMode() const
{
    return static_cast<int16_t>(ReadNumber(Bytes(), LIOField::OutputMode));
}

int16_t LocalIOView::GetOutputType() const
{
    return static_cast<int16_t>(ReadNumber(Bytes(), LIOField::OutputType));
}

// Taken from the Text field's entry, so it always matches the width GetLioText reads.
std::size_t LocalIOSetters::TextCapacity()
{
    return LIOField::TextCapacity;
}

// Only six fields get setters here. NodeNumber is read above but is never set by this class.
CORVEX_FIELD_SETTER(LocalIOSetters, LioZone, int16_t, LIOField::Zone)
CORVEX_FIELD_SETTER(LocalIOSetters, LioText, const std::string&, LIOField::Text)
CORVEX_FIELD_SETTER(LocalIOSetters, OutputMode, int16_t, LIOField::OutputMode)
CORVEX_FIELD_SETTER(LocalIOSetters, OwnNumber, uint16_t, LIOField::OwnNumber)
CORVEX_FIELD_SETTER(LocalIOSetters, LioChannelType, int16_t, LIOField::ChannelType)
CORVEX_FIELD_SETTER(LocalIOSetters, OutputType, int16_t, LIOField::OutputType)

} // namespace corvex
