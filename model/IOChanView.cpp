/*
 * Reads an I/O channel record's fields through their IOChanField entries and writes them through
 * the shared setter macro, so no accessor holds an offset. Getters narrow ReadNumber's int32 to
 * the field's stored width.
 */
#include "model/IOChanView.h"

#include "model/FieldSetter.h"
#include "model/IOChanFields.h"

namespace corvex {

uint16_t IOChannelView::GetModuleNumber() const
{
    return static_cast<uint16_t>(ReadNumber(Bytes(), IOChanField::ModuleNumber));
}

int16_t IOChannelView::GetZone() const
{
    return static_cast<int16_t>(ReadNumber(Bytes(), IOChanField::Zone));
}

std::string IOChannelView::GetChannelName() const
{
    return ReadText(Bytes(), IOChanField::Name);
}

int16_t IOChannelView::GetChannelNumber() const
{
    return static_cast<int16_t>(ReadNumber(Bytes(), IOChanField::ChannelNumber));
}

int16_t IOChannelView::GetMimicLedMode() const
{
    // 0 means no mode is set, else a 1-based choice.
    return static_cast<int16_t>(ReadNumber(Bytes(), IOChanField::MimicLedMode));
}

int16_t IOChannelView::GetOutputType() const
{
    return static_cast<int16_t>(ReadNumber(Bytes(), IOChanField::OutputType));
}

uint8_t IOChannelView::GetNotFitted() const
{
    // Returned as the stored byte, not a bool, so any nonzero value passes through unchanged.
    return static_cast<uint8_t>(ReadNumber(Bytes(), IOChanField::NotFitted));
}

uint8_t IOChannelView::GetRepeaterFitted() const
{
    return static_cast<uint8_t>(ReadNumber(Bytes(), IOChanField::RepeaterFitted));
}

// The location text's capacity as its field declaration reports it.
std::size_t IOChannelSetters::NameCapacity()
{
    return IOChanField::NameCapacity;
}

// Each setter writes the buffer it is given, not the view's bytes, through the WriteField overload
// chosen by the value's type.
CORVEX_FIELD_SETTER(IOChannelSetters, Zone, int16_t, IOChanField::Zone)
CORVEX_FIELD_SETTER(IOChannelSetters, ChannelName, const std::string&, IOChanField::Name)
// Channel 1 of a mimic module: the common mimic address in the second stage delay's place.
CORVEX_FIELD_SETTER(IOChannelSetters, MimicAddress, float, IOChanField::SecondStageDelay)
CORVEX_FIELD_SETTER(IOChannelSetters, MimicLedMode, int16_t, IOChanField::MimicLedMode)
CORVEX_FIELD_SETTER(IOChannelSetters, RepeaterFitted, uint8_t, IOChanField::RepeaterFitted)
CORVEX_FIELD_SETTER(IOChannelSetters, ChannelNumber, int16_t, IOChanField::ChannelNumber)
CORVEX_FIELD_SETTER(IOChannelSetters, OutputType, int16_t, IOChanField::OutputType)

} // namespace corvex
