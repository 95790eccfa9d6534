/*
 * Builds and edits the I/O channel records of modules. Add appends a cleared channel, ChannelOf
 * finds a module's channel by its channel number, and the Init and template steps write
 * module-type defaults into channels that already exist. Each edit goes through UpdateChannel,
 * which finds the record by module and channel and stores a changed copy whole, so an edit of a
 * channel never added answers false. Defaults come in layers: direction fields first, then the
 * module type's exceptions, then template names and fitted flags.
 */
#include "model/VIOChan.h"
#include "model/IOChanFields.h"
#include "model/IOChanView.h"
#include "model/FieldSetter.h"
#include "model/IOModuleTypes.h"

#include "model/RecordFile.h"
#include "model/VIOMod.h"

#include <cstdint>

namespace corvex {

namespace {

bool channelFitsInt16(int32_t v)
{
    // The full int16_t range, -32768 to 32767, since zone and channel are stored as int16_t.
    return v >= INT16_MIN && v <= INT16_MAX;
}

// Clears the channel's fields from `first` to `last`, both included, as they follow in the record.
void clearFields(RecordBuffer& rec, const RecordField& first, const RecordField& last)
{
    ClearFields(rec, IOChanField::All, first, last);
}

void setAction(RecordBuffer& rec, int16_t action, int16_t message)
{
    rec.setInt16(IOChanField::InputAction, action);
    rec.setInt16(IOChanField::ActionMessage, message);
}

void followAlarm(RecordBuffer& rec)
{
    // Sets fire, evacuate and alert following and silenceable all to 1.
    rec.setByte(IOChanField::FollowsFire, 1);
    rec.setByte(IOChanField::FollowsEvacuate, 1);
    rec.setByte(IOChanField::FollowsAlert, 1);
    rec.setByte(IOChanField::Silenceable, 1);
}

void inputDefaults(RecordBuffer& r, int32_t moduleType, int32_t channel)
{
    // Every input starts with action and message 2, delays cleared, fitted and without repeater;
    // the switch below then changes single channels.
    r.setByte(IOChanField::Direction, 0);
    setAction(r, 2, 2);
    clearFields(r, IOChanField::InputDelay, IOChanField::ReportFailureDelay);
    r.setSingle(IOChanField::FirstStageDelay, 0.0f);
    r.setSingle(IOChanField::SecondStageDelay, 0.0f);
    r.setByte(IOChanField::NotFitted, 0);
    r.setByte(IOChanField::RepeaterFitted, 0);

    switch (moduleType) {
    case MarquellModuleType:
        setAction(r, 1, 1);
        r.setString(IOChanField::Name, IOChanField::NameCapacity, "Marquell Channel");
        r.setByte(IOChanField::Latching, 1);
        break;
    case ZoneBoardModuleType:
        // A zone board's odd channels 9 to 15 get action 1, and channels 10 and 12 latch.
        if (channel == 9 || channel == 11 || channel == 13 || channel == 15)
            setAction(r, 1, 1);
        if (channel == 10 || channel == 12)
            r.setByte(IOChanField::Latching, 1);
        break;
    case SounderBoardModuleType:
        // A sounder board latches on channels 9 to 14 only.
        if (channel >= 9 && channel <= 14)
            r.setByte(IOChanField::Latching, 1);
        break;
    case ExtinguishantModuleType:
        switch (channel) {
        case 12: r.setByte(IOChanField::Latching, 1); break;
        case 13: setAction(r, 17, 17); r.setByte(IOChanField::Latching, 1); break;
        case 14: setAction(r, 11, 12); break;
        case 15: setAction(r, 13, 13); r.setByte(IOChanField::Latching, 1); break;
        case 16: setAction(r, 14, 14); break;
        default: break;
        }
        break;
    case Mimic8ModuleType:
        if (channel >= 14 && channel <= 16) {
            // Channel 14 gets action 14, channel 15 gets 9 and channel 16 gets 8, each unlatched
            // and in zone 0.
            const int16_t action = channel == 14 ? 14 : channel == 15 ? 9 : 8;
            setAction(r, action, action);
            r.setByte(IOChanField::Latching, 0);
            r.setInt16(IOChanField::Zone, 0);
        }
        break;
    default:
        break;
    }
}

// Notification-appliance outputs ring on Evacuate and Fire and can be silenced.
void notificationDefaults(RecordBuffer& r)
{
    r.setByte(IOChanField::Direction, 1);
    // Unlike plain outputs, a notification channel has no module-specific overrides.
    clearFields(r, IOChanField::InputAction, IOChanField::BypassOutputDelays);
    r.setByte(IOChanField::FollowsEvacuate, 1);
    r.setByte(IOChanField::FollowsFire, 1);
    r.setByte(IOChanField::Silenceable, 1);
    clearFields(r, IOChanField::FollowsPreAlarm, IOChanField::SecondStageDelay);
    r.setByte(IOChanField::NotFitted, 0);
    r.setByte(IOChanField::RepeaterFitted, 0);
}

void outputDefaults(RecordBuffer& r, int32_t moduleType, int32_t channel)
{
    r.setByte(IOChanField::Direction, 1);
    // The clears run on either side of the FollowsFire write, so that byte keeps the value set
    // here.
    clearFields(r, IOChanField::InputAction, IOChanField::FollowsEvacuate);
    const bool board = moduleType == SounderBoardModuleType || moduleType == RelayBoardModuleType;
    // Sounder and relay boards start with fire following off; every other type follows fire.
    r.setByte(IOChanField::FollowsFire, board ? 0 : 1);
    clearFields(r, IOChanField::Silenceable, IOChanField::FirstStageDelay);
    r.setByte(IOChanField::NotFitted, 0);
    r.setByte(IOChanField::RepeaterFitted, 0);

    if (moduleType == Mimic8ModuleType) {
        // An 8-zone mimic's LEDs show zones 1..; the second stage delay's place is kept
        // because channel 1 carries the mimic's address there.
        r.setInt16(IOChanField::Zone, static_cast<int16_t>(channel));
        // On an 8-zone mimic channel 3 shows zone 3; channels 1 to 9 follow fire and channel 10
        // follows fault.
        r.setByte(IOChanField::FollowsFire, channel <= 9 ? 1 : 0);
        if (channel == 10)
            r.setByte(IOChanField::FollowsFault, 1);
    } else if (moduleType == Mimic16ModuleType) {
        // A 16-zone mimic continues after the 8-zone one; channel 1 keeps the common mimic
        // address in the second stage delay's place.
        r.setInt16(IOChanField::Zone, static_cast<int16_t>(channel + 8));
    } else {
        r.setSingle(IOChanField::SecondStageDelay, 0.0f);
    }

    if (moduleType == SounderBoardModuleType) {
        // A sounder board's channels above 8 are turned back into inputs; channels 1 to 6 follow
        // the alarm.
        if (channel > 8)
            r.setByte(IOChanField::Direction, 0);
        if (channel >= 1 && channel <= 6)
            followAlarm(r);
    } else if (moduleType == ZoneBoardModuleType) {
        // A zone board's channels 1, 3 and 5 follow the alarm; channel 6 follows fault instead of
        // fire.
        if (channel == 1 || channel == 3 || channel == 5)
            followAlarm(r);
        if (channel == 6) {
            r.setByte(IOChanField::FollowsFire, 0);
            r.setByte(IOChanField::FollowsFault, 1);
        }
    }
}

} // namespace

// The module number field is the link that makes each channel a child of its module.
TIOChannel::TIOChannel() : ChildRecordTable(IOChanRecordSize, IOChanField::ModuleNumber) {}

bool TIOChannel::Add(int32_t module, const std::string& name, int32_t channel, int32_t zone)
{
    if (!m_file->isOpen() || !FitsRecordNumber16(module) || !channelFitsInt16(channel) || !channelFitsInt16(zone))
        return false;
    // The new channel becomes record n, the current count, so n must still fit a 16-bit record
    // number.
    const int64_t n = m_file->count();
    if (n < 0 || !FitsRecordNumber16(n))
        return false;

    // A new channel starts cleared: nothing of the record read last (repeater flag, mimic
    // address, delays) may leak into it.
    RecordBuffer rec(IOChanRecordSize);
    rec.setUInt16(IOChanField::OwnNumber, static_cast<uint16_t>(n));
    rec.setUInt16(IOChanField::ModuleNumber, static_cast<uint16_t>(module));
    rec.setString(IOChanField::Name, IOChanField::NameCapacity, name);
    rec.setInt16(IOChanField::Zone, static_cast<int16_t>(zone));
    rec.setInt16(IOChanField::ChannelNumber, static_cast<int16_t>(channel));
    if (!writeRecord(n, rec)) {
        // A failed write is cut back to n records so no partial record stays.
        truncateRecords(n);
        return false;
    }
    return true;
}

std::optional<int32_t> TIOChannel::ChannelOf(int32_t module, int32_t channel)
{
    // Channel numbers below 0 never match.
    if (!FitsRecordNumber16(module) || channel < 0)
        return std::nullopt;
    // The first channel of the module with that channel number wins.
    for (const int32_t n : OfModule(module))
        if (const std::optional<IOChannelRecord> record = at(n); record && record->GetChannelNumber() == channel)
            return n;
    return std::nullopt;
}

std::optional<IOChannelRecord> TIOChannel::ChannelRecordOf(int32_t module, int32_t channel)
{
    const std::optional<int32_t> n = ChannelOf(module, channel);
    return n ? at(*n) : std::nullopt;
}

bool TIOChannel::InitInput(int32_t moduleType, int32_t module, int32_t channel)
{
    return UpdateChannel(module, channel, [&](RecordBuffer& r) { inputDefaults(r, moduleType, channel); });
}

bool TIOChannel::InitOutput(int32_t moduleType, int32_t module, int32_t channel)
{
    // Notification outputs take their own defaults, whatever the channel.
    if (moduleType == NacModuleType)
        return UpdateChannel(module, channel, [](RecordBuffer& r) { notificationDefaults(r); });
    switch (moduleType) {
    case PlainModuleType: case SounderBoardModuleType: case RelayBoardModuleType: case ZoneBoardModuleType:
    case MarquellModuleType: case Mimic8ModuleType: case Mimic16ModuleType: case ExtinguishantModuleType: break;
    // An unknown module type answers false and leaves the record unchanged; InitInput has no such
    // check.
    default: return false;
    }
    return UpdateChannel(module, channel, [&](RecordBuffer& r) { outputDefaults(r, moduleType, channel); });
}

// Every call is made before && ok is tested, so one failed channel does not stop the rest from
// being written.
bool TIOChannel::ApplyModuleTemplate(int32_t module, int32_t moduleType)
{
    if (!FitsRecordNumber16(module))
        return false;
    bool ok = true;

    if (moduleType == MarquellModuleType) {
        // Every channel of a Marquell module is an input, and the early return skips the naming
        // pass, so each keeps the name "Marquell Channel".
        for (int32_t channel = 1; channel <= IOChannelsPerModule; ++channel)
            ok = InitInput(moduleType, module, channel) && ok;
        return ok;
    }
    if (moduleType == ZoneBoardModuleType) {
        // Zone and sounder boards get input defaults on their monitored channels first; the
        // per-kind pass below may write those channels again.
        for (const int32_t channel : ZoneBoardMonitoredChannels)
            ok = InitInput(moduleType, module, channel) && ok;
    } else if (moduleType == SounderBoardModuleType) {
        for (int32_t channel = 7; channel <= 14; ++channel)
            ok = InitInput(moduleType, module, channel) && ok;
    }

    for (int32_t channel = 1; channel <= IOChannelsPerModule; ++channel) {
        const int32_t kind = TIOModule::TemplateChannelKind(moduleType, channel);
        if (kind == IOChannelOutput)
            ok = InitOutput(moduleType, module, channel) && ok;
        else if (kind == IOChannelInput)
            ok = InitInput(moduleType, module, channel) && ok;
    }

    for (int32_t channel = 1; channel <= IOChannelsPerModule; ++channel) {
        ok = UpdateChannel(module, channel, [&](RecordBuffer& r) {
            // A channel the template has no kind for is marked not fitted, yet every channel still
            // gets its template name.
            if (TIOModule::TemplateChannelKind(moduleType, channel) == IOChannelNone)
                r.setByte(IOChanField::NotFitted, 1);
            IOChannelSetters::SetChannelName(r, TIOModule::TemplateChannelName(moduleType, channel));
        }) && ok;
    }
    return ok;
}

bool TIOChannel::StoreNameAndZone(int32_t module, int32_t channel, int32_t zone, const std::string& name)
{
    return UpdateChannel(module, channel, [&](RecordBuffer& r) {
        IOChannelSetters::SetChannelName(r, name);
        // A zone outside the field's range is stored as the field's default.
        WriteNumber(r, IOChanField::Zone, IOChanField::Zone.Range.Holds(zone) ? zone : IOChanField::Zone.Default);
    });
}

std::string TIOChannel::ZoneBoardChannelName(int32_t channel, bool longForm)
{
    // Channels 1 to 8 of a zone board have fixed names.
    static const char* const Fixed[8] = {"Sounder 01",  "Sounder Fault 01", "Sounder 02", "Sounder Fault 02",
                                         "Fire Relay",  "Fault Relay",      "Reset",      "Power Fault"};
    if (channel >= 1 && channel <= 8)
        return Fixed[channel - 1];
    // Channels outside 1 to 16 get an empty name.
    if (channel < 9 || channel > 16)
        return {};
    // Channels 9..16 are the fire and fault lines of detection zones 1..4.
    const int zone = (channel - 9) / 2 + 1;
    std::string text = "Detection Zone 0" + std::to_string(zone);
    if (longForm)
        text += channel % 2 == 1 ? " - Fire" : " - Fault";
    return text;
}

std::optional<IOChannelRecord> TIOChannel::at(int32_t n) const
{
    // The record owns a copy of the bytes, so it stays valid after later writes.
    RecordBuffer bytes;
    if (!readAt(n, bytes))
        return std::nullopt;
    return IOChannelRecord(std::move(bytes));
}

bool TIOChannel::Write(int32_t n, const IOChannelRecord& record)
{
    return writeAt(n, record.Bytes());
}

bool TIOChannel::UpdateChannel(int32_t module, int32_t channel, const std::function<void(RecordBuffer&)>& edit)
{
    // No channel with that number makes the edit answer false without writing.
    const std::optional<int32_t> n = ChannelOf(module, channel);
    return n && EditAndWrite(*this, *n, edit);
}

} // namespace corvex
