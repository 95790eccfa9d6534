/*
 * Holds the editor's field values as PointFields, compares them and writes them into a
 * RecordBuffer, and maps stored codes to list positions for the device editor. Values come in
 * through byte, int16, single, number or text, each clamped or cut to fit, and put keeps one entry
 * per offset. ApplyChangedFields walks the closing set, compares each value with the opening set's
 * value at the same offset and calls StorePointField, which also skips bytes that already hold the
 * value. The mapping functions keep no state.
 */
#include "editors/PointEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "model/ContactMonitorModes.h"
#include "model/IOModuleTypes.h"
#include "model/IOChannelCount.h"
#include "model/RecordBuffer.h"
#include "model/RecordField.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VProto.h"

namespace corvex {

namespace {

int16_t toInt16(int32_t value)
{
    // Out-of-range values saturate instead of wrapping: 40000 becomes 32767 and -40000 becomes
    // -32768.
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

uint32_t bitsOf(float value)
{
    uint32_t bits = 0;
    // memcpy copies the float's representation, so comparisons by bits treat +0 and -0 as
    // different and identical NaNs as equal.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// ---- Field values --------------------------------------------------------------------------

void PointFields::put(PointField value)
{
    // A linear search by offset; a replaced value keeps its first position, so values() stays in
    // first-taken order.
    for (PointField& known : m_values)
        if (known.Offset == value.Offset) {
            known = std::move(value);
            return;
        }
    m_values.push_back(std::move(value));
}

void PointFields::byte(std::size_t offset, int32_t value)
{
    PointField v;
    v.Offset = offset;
    v.Width = PointFieldWidth::Byte;
    // 300 becomes 255 and -1 becomes 0.
    v.Number = std::clamp<int32_t>(value, 0, 255);
    put(std::move(v));
}

void PointFields::int16(std::size_t offset, int32_t value)
{
    PointField v;
    v.Offset = offset;
    v.Width = PointFieldWidth::Int16;
    v.Number = toInt16(value);
    put(std::move(v));
}

void PointFields::single(std::size_t offset, float value)
{
    PointField v;
    v.Offset = offset;
    v.Width = PointFieldWidth::Single;
    v.Real = value;
    put(std::move(v));
}

void PointFields::number(const RecordField& field, int32_t value)
{
    switch (field.Type) {
    case FieldType::Byte: byte(field.Offset, value); break;
    case FieldType::Int16: int16(field.Offset, value); break;
    // A Single field takes the integer converted to float. Any other field type takes nothing, so
    // the field stays out of the set and is never written.
    case FieldType::Single: single(field.Offset, static_cast<float>(value)); break;
    default: break;
    }
}

void PointFields::text(std::size_t offset, std::size_t capacity, const std::string& value)
{
    PointField v;
    v.Offset = offset;
    v.Width = PointFieldWidth::Text;
    v.Capacity = capacity;
    // A 50-byte value with capacity 40 keeps its first 40 bytes.
    v.Text = value.substr(0, std::min(value.size(), capacity));
    put(std::move(v));
}

const PointField* PointFields::find(std::size_t offset) const
{
    for (const PointField& known : m_values)
        if (known.Offset == offset)
            return &known;
    return nullptr;
}

bool SamePointField(const PointField& a, const PointField& b)
{
    // Different widths at the same offset count as different, so ApplyChangedFields stores the
    // newer one.
    if (a.Offset != b.Offset || a.Width != b.Width)
        return false;
    switch (a.Width) {
    case PointFieldWidth::Byte:
    case PointFieldWidth::Int16: return a.Number == b.Number;
    case PointFieldWidth::Single: return bitsOf(a.Real) == bitsOf(b.Real);
    case PointFieldWidth::Text: return a.Text == b.Text && a.Capacity == b.Capacity;
    }
    return false;
}

bool StorePointField(RecordBuffer& record, const PointField& value)
{
    switch (value.Width) {
    case PointFieldWidth::Byte:
        // A value taken through byte() or flag() is already within 0..255, so the cast below keeps
        // it.
        if (record.getByte(value.Offset) == value.Number)
            return false;
        record.setByte(value.Offset, static_cast<uint8_t>(value.Number));
        return true;
    case PointFieldWidth::Int16:
        if (record.getInt16(value.Offset) == value.Number)
            return false;
        record.setInt16(value.Offset, static_cast<int16_t>(value.Number));
        return true;
    case PointFieldWidth::Single:
        if (bitsOf(record.getSingle(value.Offset)) == bitsOf(value.Real))
            return false;
        record.setSingle(value.Offset, value.Real);
        return true;
    case PointFieldWidth::Text:
        // The stored text is read with the same capacity it is written with.
        if (record.getString(value.Offset, value.Capacity) == value.Text)
            return false;
        record.setString(value.Offset, value.Capacity, value.Text);
        return true;
    }
    return false;
}

int32_t ApplyChangedFields(RecordBuffer& record, const PointFields& before, const PointFields& after)
{
    int32_t changed = 0;
    for (const PointField& value : after.values()) {
        const PointField* shown = before.find(value.Offset);
        // Only after is walked, so a field that appears only in before is never touched.
        if (shown && SamePointField(*shown, value))
            continue;
        // Counted only when bytes actually changed: a value that differs from what was shown but
        // equals what is stored adds 0.
        if (StorePointField(record, value))
            ++changed;
    }
    return changed;
}

// ---- Mappings ------------------------------------------------------------------------------

int32_t ContactMonitorModeIndex(int32_t mode)
{
    for (std::size_t index = 0; index < std::size(ContactMonitorModes); ++index)
        if (ContactMonitorModes[index].Code == mode)
            return static_cast<int32_t>(index);
    // A mode missing from the list and the first entry's mode both give 0.
    return 0;
}

std::optional<int32_t> ContactMonitorModeCode(int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(ContactMonitorModes))
        return std::nullopt;
    return ContactMonitorModes[index].Code;
}

bool IsContactMonitorCode(int32_t panelDeviceCode)
{
    return InCodeSet(CodeSet::SensorPageContactMonitor, panelDeviceCode);
}

int32_t SinglePanelActionIndex(int32_t function)
{
    switch (function) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 5;
    case TransparentFunctionCode: return 3;
    case DisablementFunctionCode: return 4;
    default: return -1;
    }
}

std::optional<int32_t> SinglePanelActionCode(int32_t index)
{
    // The inverse of SinglePanelActionIndex: Codes[i] is the function that maps to i, so Codes[5]
    // is 4.
    static const int32_t Codes[] = {1, 2, 3, TransparentFunctionCode, DisablementFunctionCode, 4};
    // Six must stay equal to the number of entries in Codes.
    if (index < 0 || index >= 6)
        return std::nullopt;
    return Codes[index];
}

std::string LoopPointDescription(const std::string& longName, int32_t address, int32_t subAddress)
{
    char text[48];
    // The precision pads with zeros and never cuts, so longer numbers print in full. The text is
    // at most 12 + 11 + 1 + 11 characters plus the terminator, which fits in 48.
    std::snprintf(text, sizeof text, " at Address %.3d.%.2d", static_cast<int>(address), static_cast<int>(subAddress));
    return longName + text;
}

// ---- I/O channels and panel I/O points ---------------------------------------------------

int32_t IOChannelEditContext(int32_t channelNumber, bool output)
{
    return channelNumber == 1 && output ? 1 : 2;
}

bool IOChannelOpens(int32_t moduleType, int32_t channelNumber)
{
    // Every module type other than the zone board opens all its channels.
    if (moduleType != ZoneBoardModuleType)
        return true;
    return !IsZoneBoardMonitoredChannel(channelNumber);
}

std::optional<std::string> IOChannelDescription(int32_t moduleType, const std::string& moduleName,
                                                const std::string& channelName, int32_t channelNumber,
                                                int32_t moduleAddress)
{
    // This range check applies before any module type is looked at.
    if (channelNumber < 1 || channelNumber > IOChannelsPerModule)
        return std::nullopt;
    const std::string c = std::to_string(channelNumber);
    switch (moduleType) {
    // Numbered from the module address: channel 1 on module address 21 gives 1 + 336 - 320 = 17.
    case MarquellModuleType: return moduleName + " - " + std::to_string(channelNumber + moduleAddress * 16 - 320);
    case Mimic8ModuleType: case Mimic16ModuleType: case NacModuleType: return moduleName + " - " + channelName;
    // Gives two spaces on each side of "Channel", for example "Name  Channel  3".
    case PlainModuleType: return moduleName + "  " + "Channel " + " " + c;
    case ZoneBoardModuleType: return TIOChannel::ZoneBoardChannelName(channelNumber, true);
    case SounderBoardModuleType:
        // Channels 9 to 14 of a sounder board get no description.
        if (channelNumber <= 8 || channelNumber >= 15)
            return moduleName + " - " + TIOModule::TemplateChannelName(SounderBoardModuleType, channelNumber);
        return std::nullopt;
    case RelayBoardModuleType: return moduleName + " - " + "Relay" + " " + c;
    default: return std::nullopt;
    }
}

bool LocalIOHasLedColour(int32_t channelType)
{
    return channelType >= 22 && channelType <= 24;
}

} // namespace corvex
