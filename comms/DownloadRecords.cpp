/*
 * Builds each record sent to a panel as bytes by chaining RecordText calls: Num writes zero-filled
 * decimals, Text cuts or blank-fills strings, Raw appends text as it stands, and Byte appends one
 * raw byte. A Num or Byte value outside its field spoils the builder, so Done gives nullopt and
 * the caller gets no record. The functions returning PayloadBytes use Bytes() and skip that check.
 * The protocol version and whether an output is of the normal type decide which fields appear and
 * in what order. A point goes as a prefix from PointPrefix and a fixed-length text from PointText,
 * built apart.
 */
#include "comms/DownloadRecords.h"
#include "comms/ProtocolVersion.h"
#include "comms/WireCodes.h"

#include <cmath>
#include <limits>

#include "model/DayTime.h"
#include "model/IOModuleTypes.h"
#include "model/LIOFields.h"
#include "model/LIOView.h"
#include "model/LoopRules.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/SubDevFields.h"
#include "model/IOChanView.h"
#include "model/SubDevView.h"
#include "model/VIOChan.h"
#include "model/VLocalIO.h"
#include "model/VNetNode.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

namespace corvex {

namespace {

// Widens a stored byte flag for Num; in a one-digit field any value above 9 spoils the record.
int32_t flag(uint8_t value)
{
    return value;
}

// Minutes stored as a real, sent as whole seconds.
int64_t minutesAsSeconds(double minutes)
{
    // Truncates towards zero after scaling: 2.5 minutes gives 150 seconds, 0.01 minutes gives 0.6
    // and goes as 0; a non-finite value comes back negative from WholePart and spoils its field.
    return WholePart(minutes * 60.0);
}

// An action-message index: a negative one (none) goes as 00.
int64_t messageIndex(int32_t value)
{
    // Only -1 and lower are mapped to 0; there is no upper check, so an index of 100 in a
    // two-digit field spoils the record.
    return value < 0 ? 0 : value;
}

// Collects tones 0..6 in order, so every caller sends them as seven fields in the same sequence.
std::array<int32_t, 7> tones(const NodeRecord& node)
{
    std::array<int32_t, 7> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = node.GetTone(static_cast<int32_t>(i));
    return t;
}

} // namespace

RecordText& RecordText::Num(int64_t value, int32_t width)
{
    std::string digits = value < 0 ? std::string() : std::to_string(value);
    if (value < 0 || static_cast<int32_t>(digits.size()) > width) {
        m_fits = false;
        digits = std::string(static_cast<std::size_t>(width), '?');
    }
    while (static_cast<int32_t>(digits.size()) < width)
        digits.insert(digits.begin(), '0');
    m_bytes.insert(m_bytes.end(), digits.begin(), digits.end());
    return *this;
}

RecordText& RecordText::Text(const std::string& text, std::size_t width)
{
    // substr then resize: "Hello" at width 3 gives "Hel", "ab" at width 4 gives "ab  "; a text
    // never spoils the record.
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    m_bytes.insert(m_bytes.end(), field.begin(), field.end());
    return *this;
}

RecordText& RecordText::Raw(const std::string& text)
{
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
}

RecordText& RecordText::Byte(int64_t value)
{
    // A byte out of range writes 0 in its place so the length stays right, and spoils the record.
    if (value < 0 || value > 255) {
        m_fits = false;
        value = 0;
    }
    m_bytes.push_back(static_cast<uint8_t>(value));
    return *this;
}

// Once any field has failed, the bytes built so far are withheld; Bytes() still returns them.
Payload RecordText::Done() const
{
    if (!m_fits)
        return std::nullopt;
    return m_bytes;
}

int64_t WholePart(double value)
{
    // Out of range or not a number: a value no field can hold.
    if (!std::isfinite(value) || std::fabs(value) > 1e15)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::trunc(value));
}

std::string CentredLocationText(const std::string& text)
{
    const std::string cut = text.substr(0, 40);
    // Equal padding each side of the cut text, with the odd blank added at the right by resize:
    // "ABC" gives 18 blanks, "ABC", 18 blanks, then one more, 40 in all; an empty text gives 40
    // blanks.
    const std::size_t pad = (40 - cut.size()) / 2;
    std::string out = std::string(pad, ' ') + cut + std::string(pad, ' ');
    out.resize(40, ' ');
    return out;
}

Payload SettingsPayload(const NodeRecord& node, double protocolVersion, int32_t defaultLevel, int32_t loopProtocolCode)
{
    RecordText t;
    t.Text(node.GetName(), 15).Raw(CentredLocationText(node.GetLocationText()));
    // Unless the version is after 4.9, the day and night table goes as 28 two-digit times; after
    // it, as raw bytes, which cannot spoil the record since each is already 0..255.
    if (!ProtocolAfter(protocolVersion, ProtocolV4_9)) {
        for (int32_t i = 0; i < 28; ++i)
            t.Num(node.GetTimeOfDay(i), 2);
    } else {
        // The hour bits go as they are stored: any byte value, framing bytes included.
        for (const uint8_t hours : node.GetDayNightHours())
            t.Byte(hours);
    }
    // A fixed "00" field sits between the calibration hour and the default level.
    t.Num(node.GetCalibrationHour(), 2).Raw("00").Num(defaultLevel, 2);
    t.Num(node.GetSoundersDelayed(), 2);
    const int32_t ring = node.GetRingingMode();
    // Hotel ringing mode goes as 0 when the version is not from 4.9 on.
    t.Num(ring == NodeField::HotelRingingMode && !ProtocolFrom(protocolVersion, ProtocolV4_9) ? 0 : ring, 2);
    // Three-digit loop protocol code, the intrinsically safe flag as one character, then a fixed
    // "96".
    t.Num(loopProtocolCode, 3).Raw(node.GetIntrinsicallySafe() != 0 ? "1" : "0").Raw("96");
    t.Num(node.GetLoopCount(), 2).Num(node.GetIOModuleCount(), 2).Num(node.GetPointsInUse(), 3);
    // The access codes are four digits; anything else would shift every later field.
    for (const std::string& code : {node.GetLevel2Code(), node.GetLevel3Code()}) {
        // Num(-1, 4) writes four question marks and spoils the record, so a code of any other
        // length gives no payload at all.
        if (code.size() != 4)
            t.Num(-1, 4);
        else
            t.Raw(code);
    }
    // The tones and four one-digit flags go in this record only when the version is not after 3.5.
    if (!ProtocolAfter(protocolVersion, ProtocolV3_5)) {
        for (int32_t tone : tones(node))
            t.Num(tone, 2);
        t.Num(flag(node.GetGraphicsFitted()), 1).Num(flag(node.GetAnyTwoBypassDelays()), 1);
        t.Num(flag(node.GetResoundAlarm()), 1).Num(flag(node.GetDisplayInvert()), 1);
    }
    return t.Done();
}

Payload OptionsPayload(const NodeRecord& node)
{
    RecordText t;
    for (int32_t tone : tones(node))
        t.Num(tone, 2);
    t.Num(flag(node.GetModemFitted()), 1).Num(flag(node.GetGraphicsFitted()), 1);
    t.Num(flag(node.GetAnyTwoBypassDelays()), 1).Num(flag(node.GetResoundAlarm()), 1);
    // Only a Vireo panel sends the display-invert digit, so this record is one byte shorter for
    // other panels.
    if (node.IsVireoPanel())
        t.Num(flag(node.GetDisplayInvert()), 1);
    t.Num(flag(node.GetDelaysActiveOnInit()), 1).Num(flag(node.GetHideDelayDisablement()), 1);
    return t.Done();
}

Payload ZoneIndicatorPayload(const NodeRecord& node)
{
    RecordText t;
    // The node at network address 1 always sends a loops offset of 0.
    t.Num(node.GetNetworkAddress() == 1 ? 0 : node.GetLoopsOffset(), 2);
    t.Num(node.GetFirstZoneLed(), 3).Num(node.GetZoneIndicatorSetting(), 3);
    return t.Done();
}

Payload PeerResponsePayload(const NodeRecord& node, int32_t peer, int32_t peerKind)
{
    RecordText t;
    t.Num(peer, 4).Num(peerKind, 4);
    // The peer and kind are written first, but a peer outside 1..EventMaskPeers returns nullopt
    // before anything is sent, so those fields are never used then.
    if (peer < 1 || peer > NodeField::EventMaskPeers)
        return std::nullopt;
    // One four-digit event word per group, all for this peer.
    for (int32_t group = 0; group < NodeField::EventMaskGroups; ++group)
        t.Num(node.GetEventMask(group, peer), 4);
    return t.Done();
}

PayloadBytes ActionMessagePayload(const std::vector<std::string>& messages)
{
    RecordText t;
    // Always entries 10 to 19, 15 characters each, so 150 bytes; a shorter list leaves the rest
    // blank, and since Text never spoils, Bytes() is enough.
    for (std::size_t i = 10; i < 20; ++i)
        t.Text(i < messages.size() ? messages[i] : std::string(), 15);
    return t.Bytes();
}

PayloadBytes RepeaterTextPayload(const NodeRecord& node)
{
    const std::string text = node.GetLocationText();
    // An empty location goes as a single blank, so this payload is never empty; its length follows
    // the text.
    return RecordText().Raw(text.empty() ? std::string(" ") : text).Bytes();
}

PayloadBytes RepeaterNamePayload(const NodeRecord& node)
{
    return RecordText().Raw(node.GetName()).Bytes();
}

Payload StampPayload(double modified)
{
    // The range check comes before decoding the day count, and the year check keeps Num(year, 4)
    // within four digits, giving the 12 characters "yyyymmddhhmm".
    if (!std::isfinite(modified) || modified < -600000 || modified > 3000000)
        return std::nullopt;
    const CalendarTime c = decodeDayCount(modified);
    if (c.year < 1 || c.year > 9999)
        return std::nullopt;
    RecordText t;
    t.Num(c.year, 4).Num(c.month, 2).Num(c.day, 2).Num(c.hour, 2).Num(c.minute, 2);
    return t.Done();
}

Payload ClassPayload(int32_t firstClassB, int32_t lastClassB)
{
    return RecordText().Num(firstClassB, 2).Num(lastClassB, 2).Done();
}

Payload LocalInputPayload(const LocalIORecord& lio, int32_t index)
{
    RecordText t;
    // The index goes as a raw byte, so an index above 255 spoils the record.
    t.Byte(index).Num(lio.GetLioZone(), 3).Text(lio.GetLioText(), 40).Num(lio.GetInputAction(), 2);
    t.Num(messageIndex(lio.GetActionMessage()), 2).Num(lio.GetInputDelay(), 3);
    t.Num(lio.GetLatching(), 2).Num(lio.GetBypassOutputDelays(), 2);
    return t.Done();
}

Payload LocalOutputPayload(const LocalIORecord& lio, int32_t index, double protocolVersion)
{
    const RecordBuffer& r = lio.Bytes();
    const int32_t outputType = lio.GetOutputType();
    RecordText t;
    t.Byte(index).Num(lio.GetLioZone(), 3);
    // A normal output keeps its delays in minutes and sends seconds (1.5 gives 90); any other
    // output type sends the whole part of the stored value unchanged.
    if (outputType == NormalOutputType)
        t.Num(minutesAsSeconds(lio.GetFirstStageDelay()), 3).Num(minutesAsSeconds(lio.GetSecondStageDelay()), 3);
    else
        t.Num(WholePart(lio.GetFirstStageDelay()), 3).Num(WholePart(lio.GetSecondStageDelay()), 3);
    // The report-failure-delayed flag is the word after the option bytes.
    t.Num(ReadNumber(r, LIOField::ReportFailureDelay), 3).Num(lio.GetSilenceable(), 2);
    // The two output layouts put the same follow flags in different places; from protocol 3 a
    // normal output adds alert, technical alarm and security.
    if (outputType == NormalOutputType) {
        t.Num(lio.GetFollowsFire(), 2).Num(0, 2).Num(lio.GetFollowsEvacuate(), 2).Num(lio.GetFollowsFault(), 2);
        t.Num(lio.GetFollowsPreAlarm(), 2).Num(lio.GetOutputMode(), 2);
        if (ProtocolFrom(protocolVersion, ProtocolV3))
            t.Num(lio.GetFollowsAlert(), 2).Num(lio.GetFollowsTechAlarm(), 2).Num(lio.GetFollowsSecurity(), 2);
    } else {
        t.Num(lio.GetFollowsTechAlarm(), 2).Num(outputType, 2).Num(lio.GetFollowsPreAlarm(), 2).Raw("00");
        t.Num(lio.GetFollowsAlert(), 2).Num(lio.GetOutputMode(), 2).Raw("00").Num(lio.GetFollowsEvacuate(), 2);
        t.Num(lio.GetFollowsFire(), 2);
    }
    return t.Done();
}

Payload ModuleHeaderPayload(int32_t moduleAddress, int32_t moduleType, const std::string& name)
{
    return RecordText().Byte(moduleAddress).Num(moduleType, 3).Text(name, 15).Done();
}

Payload ChannelPayload(const IOChannelRecord& ch, const ChannelSource& s, double protocolVersion)
{
    const int32_t outputType = ch.GetOutputType();
    const bool mimic = IsMimicModuleType(s.ModuleType);
    const bool output = ch.GetDirection() != 0;
    RecordText t;
    // Module address and channel go as raw bytes, the channel zero-based: channel 1 goes as 0.
    t.Byte(s.ModuleAddress).Byte(s.Channel - 1);
    // An extinguishant module always sends zone 0; otherwise a carried channel sends the carried
    // zone, any other its own zone.
    t.Num(s.ModuleType == ExtinguishantModuleType ? 0 : s.Carried ? s.CarriedZone : ch.GetZone(), 3);
    t.Num(ch.GetDirection(), 2).Raw("000000").Text(s.Carried ? s.CarriedText : ch.GetChannelName(), 40);
    t.Num(ch.GetInputAction(), 2).Num(messageIndex(ch.GetActionMessage()), 2);
    // Three delay layouts: a non-normal output type sends whole stored values, a normal output
    // sends seconds, and an input sends its input delay as stored followed by the second-stage
    // delay in seconds.
    if (outputType != NormalOutputType) {
        t.Num(WholePart(ch.GetFirstStageDelay()), 3).Num(WholePart(ch.GetSecondStageDelay()), 3);
    } else if (output) {
        t.Num(minutesAsSeconds(ch.GetFirstStageDelay()), 3);
        // Channel 1 of a mimic module holds the common mimic address there, not a delay.
        if (mimic && s.Channel == 1)
            t.Num(WholePart(ch.GetSecondStageDelay()), 3);
        else
            t.Num(minutesAsSeconds(ch.GetSecondStageDelay()), 3);
    } else {
        t.Num(ch.GetInputDelay(), 3).Num(minutesAsSeconds(ch.GetSecondStageDelay()), 3);
    }
    // The mimic LED mode is sent only on channel 1 of a mimic module; every other channel sends
    // 00.
    t.Num(mimic && s.Channel == 1 ? ch.GetMimicLedMode() : 0, 2);
    if (outputType == NormalOutputType) {
        // Channels 10 and 11 of an extinguishant module go as latching 1 when the hold-input flag
        // is set, whatever their own latching value.
        const bool held =
            s.ModuleType == ExtinguishantModuleType && (s.Channel == 10 || s.Channel == 11) && s.HoldInputFailSafe;
        t.Num(held ? 1 : ch.GetLatching(), 2).Num(ch.GetBypassOutputDelays(), 2).Num(ch.GetSilenceable(), 2);
        t.Num(ch.GetFollowsFire(), 2).Raw("00").Num(ch.GetFollowsEvacuate(), 2).Num(ch.GetFollowsFault(), 2);
        t.Num(ch.GetFollowsPreAlarm(), 2);
        if (ProtocolFrom(protocolVersion, ProtocolV3))
            t.Num(ch.GetFollowsAlert(), 2).Num(ch.GetFollowsTechAlarm(), 2).Num(ch.GetFollowsSecurity(), 2);
    } else {
        t.Num(ch.GetFollowsFire(), 2).Num(ch.GetFollowsEvacuate(), 2).Raw("00").Num(ch.GetFollowsTechAlarm(), 2);
        t.Num(outputType, 2).Num(ch.GetFollowsPreAlarm(), 2).Raw("00").Num(ch.GetFollowsAlert(), 2);
        t.Raw("000000");
    }
    return t.Done();
}

Payload CircuitTextPayload(int32_t moduleAddress, int32_t channel, const std::string& text)
{
    // The channel goes zero-based: channel 5 goes as byte 4.
    return RecordText().Byte(moduleAddress).Byte(channel - 1).Text(text, 40).Done();
}

Payload BoardSettingsPayload(int32_t moduleAddress, const std::array<int32_t, 6>& settings, int32_t moduleType,
                             const std::string& name)
{
    RecordText t;
    t.Byte(moduleAddress);
    // Each of the six settings goes as a raw byte; any one outside 0..255 spoils the record.
    for (int32_t v : settings)
        t.Byte(v);
    t.Num(moduleType, 3).Text(name, 15);
    return t.Done();
}

Payload BoardChannelPayload(const IOChannelRecord& ch, int32_t moduleAddress, int32_t h, double protocolVersion)
{
    const bool output = ch.GetDirection() != 0;
    RecordText t;
    // Output h goes zero-based as a byte, so h is taken as 1..4.
    t.Byte(moduleAddress).Byte(h - 1).Num(ch.GetZone(), 3).Num(ch.GetDirection(), 2).Raw("000000");
    t.Text(ch.GetChannelName(), 40).Num(ch.GetInputAction(), 2).Num(messageIndex(ch.GetActionMessage()), 2);
    // An output sends its first-stage delay in seconds; an input sends its input delay as stored.
    t.Num(output ? minutesAsSeconds(ch.GetFirstStageDelay()) : ch.GetInputDelay(), 3);
    t.Num(minutesAsSeconds(ch.GetSecondStageDelay()), 3).Raw("00");
    t.Num(ch.GetLatching(), 2).Num(ch.GetBypassOutputDelays(), 2).Num(ch.GetSilenceable(), 2);
    t.Num(ch.GetFollowsFire(), 2).Raw("00").Num(ch.GetFollowsEvacuate(), 2).Num(ch.GetFollowsFault(), 2);
    t.Num(ch.GetFollowsPreAlarm(), 2);
    if (ProtocolFrom(protocolVersion, ProtocolV3))
        t.Num(ch.GetFollowsAlert(), 2).Num(ch.GetFollowsTechAlarm(), 2).Num(ch.GetFollowsSecurity(), 2);
    return t.Done();
}

Payload DeviceTypePayload(int32_t loop, int32_t address, int32_t deviceCode)
{
    // Three raw bytes; a loop, address or code above 255 spoils the record.
    return RecordText().Byte(loop).Byte(address).Byte(deviceCode).Done();
}

std::size_t PointTextLength(double protocolVersion)
{
    // The 6 extra characters are the three two-digit fields that PointText adds from protocol 3:
    // 88 + 6 = 94.
    return ProtocolFrom(protocolVersion, ProtocolV3) ? 94 : 88;
}

int32_t PointMode(const SubDeviceRecord& point, const PointSource& s)
{
    const int32_t t = s.CatalogType;
    // The checks run in order and the first match wins; modes 1 and 2 apply only to sub-address 0.
    if (InTypeSet(TypeSet::XplorerDevice, t) && point.GetSubAddress() == 0)
        return 1;
    if (InTypeSet(TypeSet::InputOutputUnit, t) && point.GetSubAddress() == 0)
        return 2;
    if (s.CatalogFamily == 1 && s.CarriesBaseSounder)
        return 3;
    return 0;
}

PayloadBytes PointPrefix(const SubDeviceRecord& point, const PointSource& s, double protocolVersion)
{
    RecordText t;
    t.Byte(s.Loop).Byte(s.Address).Byte(point.GetSubAddress());
    // Three bytes before protocol 4, four from it on.
    if (ProtocolFrom(protocolVersion, ProtocolV4))
        t.Byte(PointMode(point, s));
    return t.Bytes();
}

Payload PointText(const SubDeviceRecord& point, const PointSource& s, double protocolVersion, bool& sensorAction01)
{
    const RecordBuffer r(point.Bytes());
    const int32_t t = s.CatalogType;
    const int32_t day = point.GetDaySensitivity();
    const int32_t night = point.GetNightSensitivity();
    const int32_t dayMode = point.GetDayMode();
    const int32_t nightMode = point.GetNightMode();
    const int32_t option = r.getInt16(SubDevField::ExtraOption);
    const int32_t ledFlash = r.getByte(SubDevField::LedFlash);
    int32_t v1 = day, v2 = night;
    // A stored -1 for the modes or option goes as 0, but the sensitivity scale below is chosen
    // from the unmapped modes.
    int32_t w = dayMode == -1 ? 0 : dayMode;
    int32_t n = nightMode == -1 ? 0 : nightMode;
    int32_t o = option == -1 ? 0 : option;
    if (ModeWordIsVolume(t))
        w = PcVolumeToPanel(w, t, false);
    // These divisions always replace v1 and v2; for catalog protocol 'A' a positive sensitivity is
    // divided by 100 instead.
    v1 = day / SensitivityScale(t, dayMode);
    v2 = night / SensitivityScale(t, nightMode);
    if (const int32_t variant = UnitVariantModeWord(t, point.GetSubAddress()); variant >= 0)
        w = variant;
    if (s.CatalogProtocol == 'A') {
        if (day > 0)
            v1 = day / 100;
        if (night > 0)
            v2 = night / 100;
        o = ledFlash;
        // The radio devices and their loop interface send day mode 1: the panel knows them
        // by it from the wired devices of the same code.
        if (t == XPanderLoopInterfaceType || InTypeSet(TypeSet::XPanderDevice, t))
            w = 1;
    }
    if (InTypeSet(TypeSet::ULedOptionSensor, t) && s.ZephraProject)
        o = ledFlash;
    if (InTypeSet(TypeSet::PatternOptionModule, t))
        o = 128;
    // The wire offset is added after every override, so a variant word or the radio value 1 goes
    // with the offset added.
    w += ModeWireOffset(t);
    n += ModeWireOffset(t);
    // Later assignments win: the pattern value 128 can be replaced by the LED flash byte or by the
    // sounder variant.
    if (InTypeSet(TypeSet::LedOptionSensor, t))
        o = ledFlash;
    if (const int32_t variant = SounderVariantWord(t); s.NodeProtocol == 'A' && variant >= 0)
        o = variant;
    // An option of 255 goes as 0 whichever step set it.
    if (o == 255)
        o = 0;

    const int32_t kind = point.GetKind();
    int32_t action = point.GetInputAction();
    // A sensor with input action 0 goes as action 1; the flag tells the caller so it can store 1
    // in the point.
    sensorAction01 = kind == SubDevField::SensorKind && action == 0;
    if (sensorAction01)
        action = 1;
    const int32_t outputType = point.GetOutputType();
    const double first = r.getSingle(SubDevField::FirstStageDelay);
    const double second = r.getSingle(SubDevField::SecondStageDelay);
    auto b = [&](std::size_t at) { return r.getByte(at); };

    RecordText x;
    x.Num(point.GetZone(), 3).Num(kind, 2).Num(action, 2).Num(messageIndex(r.getInt16(SubDevField::ActionMessage)), 2);
    // Input-delay kinds send the input delay and a fixed "000" where the second-stage delay would
    // go.
    if (SubDevField::TakesInputDelay(kind) || InTypeSet(TypeSet::InputDelayBase, t))
        x.Num(r.getInt16(SubDevField::InputDelay), 3).Raw("000");
    else if (outputType != NormalOutputType)
        x.Num(WholePart(first), 3).Num(WholePart(second), 3);
    else
        x.Num(minutesAsSeconds(first), 3).Num(minutesAsSeconds(second), 3);
    x.Num(v1, 3).Num(v2, 3).Num(w, 3).Num(n, 3).Num(o, 3);
    // In the normal layout, evacuate and silenceable are sent only for output kinds; other kinds
    // send 00 there.
    if (outputType == NormalOutputType) {
        const bool sounding = IsOutputKind(kind);
        x.Num(b(SubDevField::Latching), 2).Num(b(SubDevField::BypassOrDelayed), 2).Num(b(SubDevField::ShowPreAlarm), 2);
        x.Num(sounding ? b(SubDevField::FollowsEvacuate) : 0, 2).Num(b(SubDevField::FollowsFire), 2);
        x.Num(sounding ? b(SubDevField::Silenceable) : 0, 2).Num(b(SubDevField::FollowsPreAlarm), 2);
    } else {
        x.Num(b(SubDevField::FollowsFire), 2).Num(b(SubDevField::FollowsEvacuate), 2).Raw("00");
        x.Num(b(SubDevField::FollowsPreAlarm), 2).Num(b(SubDevField::FollowsTechAlarm), 2);
        x.Num(b(SubDevField::Silenceable), 2).Num(b(SubDevField::FollowsAlert), 2);
    }
    // Both layouts end with fault and output type; the count is 9 + 6 + 15 + 14 + 4 = 48, plus 6
    // from protocol 3, plus the 40-character location: 94, or 88 before protocol 3.
    x.Num(b(SubDevField::FollowsFault), 2).Num(outputType, 2);
    if (ProtocolFrom(protocolVersion, ProtocolV3))
        x.Num(b(SubDevField::FollowsAlert), 2).Num(b(SubDevField::FollowsTechAlarm), 2).Num(b(SubDevField::FollowsSecurity), 2);
    x.Text(point.GetLocationText(), 40);
    return x.Done();
}

} // namespace corvex
