// What a simulated panel answers when it is read back, built from the configuration it holds
// (SimConfig): the reply layouts of the read-back queries, fixed-width decimal fields and
// texts at fixed positions. A number never sent answers 0, a text never sent blanks.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/panelsim/PanelSim.h"

namespace corvex::sim {

namespace {

// The panel form of the mask query lists at most this many peers.
constexpr int32_t MaskPeers = 64;
// The repeater form answers indexes 0 to 127.
constexpr int32_t RepeaterMaskEntries = 128;

// Negative values are sent as 0, and a value is zero-filled to its width. For example num(7,3)
// gives "007", num(1234,3) gives "234" and num(-5,2) gives "00".
std::string num(int32_t value, int32_t width)
{
    value = std::max(value, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    std::string out = text;
    // A value too wide for its field keeps its last digits, as a panel's field would.
    return out.substr(out.size() - static_cast<std::size_t>(width));
}

// A number sent with its sign, as a panel whose memory holds a negative value sends it
// ("-01"); too wide for its field, it keeps its last characters.
std::string signedNum(int32_t value, int32_t width)
{
    // The width includes the sign: -1 at width 3 gives "-01", while -123 gives "123" because the
    // sign is cut off.
    char text[32];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    const std::string out = text;
    return out.substr(out.size() - static_cast<std::size_t>(width));
}

std::string field(const std::string& text, std::size_t width)
{
    // Cuts the text to the width or fills it with blanks up to the width.
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

std::string flag(int32_t value)
{
    // Any positive value gives "01"; zero or a negative value gives "00".
    return num(value > 0 ? 1 : 0, 2);
}

SimReply text(int32_t address, int32_t code, const std::string& data)
{
    return SimReply{address, code, Bytes(data.begin(), data.end())};
}

// strtod reads the leading number, so "4.9" gives 4.9. Text that does not start with a number
// gives 0, which selects the oldest layouts below.
double protocolOf(const SimPanel& panel)
{
    const std::string version(panel.ProtocolVersion.begin(), panel.ProtocolVersion.end());
    return std::strtod(version.c_str(), nullptr);
}

std::string settingsText(const SimPanel& panel, double protocol)
{
    const SimConfig& c = panel.Config;
    const SimSettings& s = c.Settings;
    // The layout depends on the protocol. Above 4.9 the day/night hours are sent as three digits
    // each, otherwise the times as two digits. From 3.0 the tones are added, above 3.5 the option
    // flags, and at exactly 3.5 only the graphics flag.
    std::string out = field(s.Name, 15) + field(s.LocationText, 40);
    if (protocol > 4.9)
        for (uint8_t byte : s.DayNightHours)
            out += num(byte, 3);
    else
        for (int32_t time : s.DayNightTimes)
            out += num(time, 2);
    // The literal "00" pairs and the twelve '0' characters fill positions the configuration holds
    // no value for. The cause-and-effect count is the number of records held.
    out += num(s.CalibrationHour, 2) + "00" + num(s.DefaultSounderLevel, 2) + num(s.SoundersDelayed, 2) +
           num(s.RingMode, 2) + num(s.LoopProtocolCode, 3) + num(s.IntrinsicallySafe, 1) + "00" +
           num(s.LoopCount, 2) + num(s.ModuleCount, 2) + num(s.PointsInUse, 3) + field(s.AccessCode2, 4) +
           field(s.AccessCode3, 4) + num(static_cast<int32_t>(c.CauseEffect.size()), 6) + std::string(12, '0');
    if (protocol >= 3.0)
        for (int32_t tone : s.Tones)
            out += num(tone, 2);
    auto one = [](int32_t v) { return v > 0 ? std::string("1") : std::string("0"); };
    if (protocol > 3.5) {
        out += one(s.ModemFitted) + one(s.GraphicsSystem) + one(s.BypassOutputDelays) + one(s.ResoundAlarm);
        // Only a node of type 8 carries the display-invert flag.
        if (panel.NodeType == 8)
            out += one(s.DisplayInvert);
        out += one(s.DelaysActiveOnInit) + one(s.HideDisablementEvent);
    } else if (protocol == 3.5) {
        out += one(s.GraphicsSystem);
    }
    return out;
}

std::string localInputText(const SimLocalInput& in, double protocol)
{
    // The zone is three digits from protocol 2.0 and two digits before it.
    return num(in.Zone, protocol >= 2.0 ? 3 : 2) + field(in.Text, 40) + num(in.InputAction, 2) +
           num(in.ActionMessage, 2) + num(in.InputDelay, 3) + flag(in.Latching) + flag(in.BypassOutputDelay);
}

std::string localOutputText(const SimLocalOutput& o, double protocol)
{
    // Before protocol 2.0 the zone has two digits and ReportFailureDelayed is sent. From 2.0 the
    // zone has three digits and that field is always "000".
    const bool shortLayout = protocol < 2.0;
    std::string out = num(o.Zone, shortLayout ? 2 : 3) + num(o.FirstDelay, 3) + num(o.SecondDelay, 3) +
                      num(shortLayout ? o.ReportFailureDelayed : 0, 3) + flag(o.Silenceable) + flag(o.DefRingMode) +
                      num(o.OutputType, 2) + flag(o.Evacuate) + flag(o.Fault) + flag(o.PreAlarm);
    if (protocol >= 3.0)
        out += flag(o.Alert) + flag(o.TechAlarm) + flag(o.Security);
    return out + num(o.Strobe, 2);
}

std::string pointText(const SimPoint& p, double protocol, int32_t subAddress)
{
    std::string out = num(p.Zone, 3) + num(p.PointKind, 2) + num(p.InputAction, 2) + num(p.ActionMessage, 2) +
                      num(p.FirstDelay, 3) + num(p.SecondDelay, 3) + num(p.DayValue, 3) + num(p.NightValue, 3) +
                      num(p.DayMode, 3) + num(p.NightMode, 3) + num(p.OptionValue, 3);
    for (int32_t v : {p.Latching, p.BypassOutputDelay, p.PreAlarmIndication, p.Evacuate, p.DefRingMode, p.Silenceable,
                      p.PreAlarmOutput, p.Fault})
        out += flag(v);
    // The 40-character text is followed by one blank.
    out += num(p.OutputType, 2) + field(p.Text, 40) + " ";
    if (protocol >= 3.0)
        out += flag(p.Alert) + flag(p.TechAlarm) + flag(p.Security);
    // Only sub-address 0 carries the mode, from protocol 4.0 and only when a mode was set (0 or
    // more), so a point without one gives a shorter reply.
    if (protocol >= 4.0 && subAddress == 0 && p.Mode >= 0)
        out += num(p.Mode, 2);
    return out;
}

std::string channelText(const SimChannel& ch, double protocol)
{
    // With SignedZone set, a negative zone is sent as "-01" instead of being forced to "000". Six
    // blanks follow the output flag.
    std::string out = (ch.SignedZone ? signedNum(ch.Zone, 3) : num(ch.Zone, 3)) + num(ch.OutputFlag, 2) + std::string(6, ' ') + field(ch.Text, 40) +
                      num(ch.InputAction, 2) + num(ch.ActionMessage, 2) + num(ch.FirstDelay, 3) +
                      num(ch.SecondDelay, 3) + num(ch.MimicMode, 2) + flag(ch.Latching) + flag(ch.BypassOutputDelay) +
                      flag(ch.Silenceable) + flag(ch.DefRingMode) + num(ch.OutputType, 2) + flag(ch.Evacuate) +
                      flag(ch.Fault) + flag(ch.PreAlarm);
    if (protocol >= 3.0)
        out += flag(ch.Alert) + flag(ch.TechAlarm) + flag(ch.Security);
    return out;
}

// Cause and effect in the order the panel numbers it: records by index, their cause and
// effect entries each numbered on from 0 across the records.
struct CEIndex {
    // Points into SimConfig::CauseEffect, so it is valid only while that map is unchanged.
    const SimCERecord* Record = nullptr;
    int32_t FirstCause = 0;
    int32_t FirstEffect = 0;
};

// Records come in key order, and each record's entries follow on from the previous record's. For
// example, record A has 2 causes and 1 effect and record B has 3 causes: A starts at cause 0 and
// effect 0, and B at cause 2 and effect 1. The index is rebuilt on every query.
std::vector<CEIndex> ceIndex(const SimConfig& c)
{
    std::vector<CEIndex> index;
    int32_t causes = 0, effects = 0;
    for (const auto& [key, record] : c.CauseEffect) {
        index.push_back({&record, causes, effects});
        causes += static_cast<int32_t>(record.Causes.size());
        effects += static_cast<int32_t>(record.Effects.size());
    }
    return index;
}

std::string ceRecordText(const CEIndex& at, double protocol)
{
    const SimCERecord& r = *at.Record;
    // Only protocols above 4.9 carry the duration, delay and tone; older ones get zeros.
    const bool extended = protocol > 4.9;
    const int32_t causes = static_cast<int32_t>(r.Causes.size()), effects = static_cast<int32_t>(r.Effects.size());
    // An empty list ends at -1.
    const int32_t lastCause = causes > 0 ? at.FirstCause + causes - 1 : -1;
    const int32_t lastEffect = effects > 0 ? at.FirstEffect + effects - 1 : -1;
    // A negative last number is sent as "-00001", still six characters. For B above, the causes
    // are 2 to 4, and its effects show first 1 and last "-00001".
    auto range = [](int32_t v) { return v < 0 ? std::string("-00001") : num(v, 6); };
    return num(r.Kind, 2) + field(r.Name, 40) + num(r.Logic, 2) + num(r.Setting, 2) + num(r.Options, 6) +
           num(extended ? r.Duration : 0, 6) + num(r.RecordNumber, 6) + num(at.FirstCause, 6) + range(lastCause) +
           num(at.FirstEffect, 6) + range(lastEffect) + num(extended ? r.Delay : 0, 6) + num(extended ? r.Tone : 0, 2);
}

// Searches every record for the one whose numbering range holds the number. A negative number or
// one beyond the last entry gives nothing. The code and each field are three digits.
std::optional<std::string> ceEntryText(const SimConfig& c, bool cause, int32_t number)
{
    for (const CEIndex& at : ceIndex(c)) {
        const std::vector<SimCEEntry>& list = cause ? at.Record->Causes : at.Record->Effects;
        const int32_t first = cause ? at.FirstCause : at.FirstEffect;
        if (number >= first && number < first + static_cast<int32_t>(list.size())) {
            const SimCEEntry& e = list[static_cast<std::size_t>(number - first)];
            std::string out = num(e.Code, 3);
            for (int32_t v : e.Fields)
                out += num(v, 3);
            return out;
        }
    }
    return std::nullopt;
}

std::optional<std::string> maskText(const SimPanel& panel, int32_t index)
{
    const SimConfig& c = panel.Config;
    const bool repeater = panel.NodeType == 3;
    // The panel form's entry i is peer i + 1; the repeater form's entry i is peer i.
    const int32_t peer = repeater ? index : index + 1;
    // The highest starts at 1, so entry 0 is answered even with no peers configured.
    int32_t highest = 1;
    for (const auto& [address, p] : c.Peers)
        highest = std::max(highest, address);
    const int32_t last = repeater ? std::min(highest, RepeaterMaskEntries - 1) : std::min(highest, MaskPeers);
    // For a panel with peers 3 and 10, index 9 (peer 10) is answered and index 10 (peer 11) is
    // not. A missing request byte arrives as -1 and is rejected.
    if (index < 0 || peer > last)
        return std::nullopt;
    std::string out = num(index, 4);
    const auto it = c.Peers.find(peer);
    for (std::size_t g = 0; g < 5; ++g)
        out += num(it == c.Peers.end() ? 0 : it->second.Words[g], 4);
    return out;
}

// The device codes of a run of a loop's addresses (command 17).
SimReply deviceCodesReply(const SimConfig& c, int32_t address, int32_t loopNumber, int32_t first)
{
    // Loop numbers count from 0 here and must be below LoopCount, and the first address must be at
    // least 1.
    const SimReply refused{address, ReplyRefused, {}};
    // A loop the panel has but was sent no device for answers "no device" throughout.
    if (loopNumber < 0 || loopNumber >= std::max(c.Settings.LoopCount, 0) || first < 1)
        return refused;
    const auto loop = c.Loops.find(loopNumber);
    // The run length is the loop's TypeBlockLength, capped at 254, when one was set; otherwise it
    // is 254.
    const int32_t named = loop != c.Loops.end() && loop->second.TypeBlockLength >= 0
                              ? std::min(loop->second.TypeBlockLength, LoopAddresses)
                              : LoopAddresses;
    Bytes codes;
    for (int32_t a = first; a < first + named; ++a) {
        uint8_t code = NoDevice;
        // Addresses past 254 always give 255. For example, first 250 with a length of 254 looks up
        // 250 to 254 and fills the remaining 249 bytes with 255.
        if (loop != c.Loops.end() && a <= LoopAddresses) {
            const auto device = loop->second.Devices.find(a);
            if (device != loop->second.Devices.end() && device->second.Code >= 0)
                code = static_cast<uint8_t>(device->second.Code);
        }
        codes.push_back(code);
    }
    return SimReply{address, 17, codes};
}

// One point of a loop device (command 18).
SimReply pointReply(const SimConfig& c, int32_t address, int32_t loopNumber, int32_t deviceAddress, int32_t subAddress,
                    double protocol)
{
    const SimReply refused{address, ReplyRefused, {}};
    const auto loop = c.Loops.find(loopNumber);
    // Unlike command 17, a loop, device or sub-address that was never sent is refused rather than
    // answered blank.
    if (loop == c.Loops.end())
        return refused;
    const auto device = loop->second.Devices.find(deviceAddress);
    if (device == loop->second.Devices.end())
        return refused;
    const auto point = device->second.Points.find(subAddress);
    if (point == device->second.Points.end())
        return refused;
    return text(address, 18, pointText(point->second, protocol, subAddress));
}

// One channel of an I/O module (command 39).
SimReply channelReply(const SimConfig& c, int32_t address, int32_t moduleAddress, int32_t number, double protocol)
{
    const SimReply refused{address, ReplyRefused, {}};
    const auto module = c.Modules.find(moduleAddress);
    // The channel number here counts from 1, because the caller adds 1 to the request's byte; a
    // missing byte (-1) becomes 0 and is refused.
    if (module == c.Modules.end() || number < 1 || number > 16)
        return refused;
    // A module has all its channels: one never sent answers blank, or with the circuit
    // text it was sent.
    const auto channel = module->second.Channels.find(number);
    SimChannel blank;
    if (const auto text = module->second.CircuitTexts.find(number); text != module->second.CircuitTexts.end())
        blank.Text = text->second;
    return text(address, 39, channelText(channel == module->second.Channels.end() ? blank : channel->second,
                                          protocol));
}

// An I/O module's board settings (command 79).
SimReply boardSettingsReply(const SimConfig& c, int32_t address, int32_t moduleAddress)
{
    const SimReply refused{address, ReplyRefused, {}};
    const auto module = c.Modules.find(moduleAddress);
    // Refused until board settings were sent for the module. Negative values are sent as 0.
    if (module == c.Modules.end() || !module->second.HasBoardSettings)
        return refused;
    const SimBoardSettings& s = module->second.Board;
    // The reply's last two bytes come the other way round from the set command's prefix:
    // auxiliary power before the common local inputs.
    Bytes data;
    for (int32_t v : {s.Outputs12ClassA, s.Outputs34ClassA, s.Outputs12Temporal, s.Outputs34Temporal,
                      s.AuxPowerAlwaysOn, s.CommonLocalInputs})
        data.push_back(static_cast<uint8_t>(std::max(v, 0)));
    return SimReply{address, 79, data};
}

} // namespace

bool AnswersFromConfiguration(const SimPanel& panel)
{
    // Also true once the settings give a LoopCount of 0 or more.
    return panel.AnswersFromConfig || panel.Config.Settings.LoopCount >= 0;
}

namespace {

std::optional<SimReply> answerFromConfig(SimPanel& panel, int32_t address, const SimRequest& request);

// The reply with the panel's field texts for its request put over its characters.
SimReply withFieldTexts(const SimPanel& panel, const SimRequest& request, SimReply reply)
{
    for (const SimFieldText& field : panel.FieldTexts) {
        // Only replies whose code is the request's command are changed, so refusals stay as they
        // are.
        if (field.Command != request.Command || reply.Code != request.Command || field.Position < 1)
            continue;
        // The entry's Request must be a prefix of the request data, and an empty one matches every
        // request.
        bool asked = field.Request.size() <= request.Data.size();
        for (std::size_t i = 0; asked && i < field.Request.size(); ++i)
            asked = request.Data[i] == field.Request[i];
        if (!asked)
            continue;
        const std::size_t at = field.Position - 1;
        // A reply that is too short is filled with blanks to hold the text. Later entries write
        // over earlier ones at the same positions. For example, cmd 39, at 1, req 1,2 and text "
        // -1" makes characters 1 to 3 of the reply to data [1,2] read " -1".
        if (reply.Data.size() < at + field.Text.size())
            reply.Data.resize(at + field.Text.size(), ' ');
        std::copy(field.Text.begin(), field.Text.end(), reply.Data.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return reply;
}

} // namespace

std::optional<SimReply> AnswerFromConfig(SimPanel& panel, int32_t address, const SimRequest& request)
{
    // Gives nothing for commands it does not build.
    std::optional<SimReply> reply = answerFromConfig(panel, address, request);
    if (reply && !panel.FieldTexts.empty())
        reply = withFieldTexts(panel, request, std::move(*reply));
    return reply;
}

namespace {

std::optional<SimReply> answerFromConfig(SimPanel& panel, int32_t address, const SimRequest& request)
{
    const SimConfig& c = panel.Config;
    const double protocol = protocolOf(panel);
    // A missing byte reads as -1, which matches no configured key.
    const auto b = [&](std::size_t i) { return i < request.Data.size() ? request.Data[i] : -1; };
    // Two bytes, high first: [1,4] gives 260. With fewer than two bytes it gives -1, which is
    // refused.
    const auto word = [&] { return request.Data.size() >= 2 ? request.Data[0] * 256 + request.Data[1] : -1; };
    const SimReply refused{address, ReplyRefused, {}};
    switch (request.Command) {
    case 5:
        return text(address, 5, settingsText(panel, protocol));
    case 7:
        return text(address, 7, field(c.Settings.Name, 15));
    case 8:
        return text(address, 8, c.Stamp);
    case 9: {
        const auto it = c.LocalInputs.find(b(0));
        return it == c.LocalInputs.end() ? refused : text(address, 9, localInputText(it->second, protocol));
    }
    case 10:
        // Three raw bytes, with negative values sent as 0.
        return SimReply{address, 10,
                        Bytes{static_cast<uint8_t>(std::max(c.Settings.ClassBFirst, 0)),
                              static_cast<uint8_t>(std::max(c.Settings.ClassBLast, 0)),
                              static_cast<uint8_t>(std::max(c.Settings.AlarmVerification, 0))}};
    case 16: {
        const auto it = c.LocalOutputs.find(b(0));
        return it == c.LocalOutputs.end() ? refused : text(address, 16, localOutputText(it->second, protocol));
    }
    case 17:
        return deviceCodesReply(c, address, b(0), b(1));
    case 18:
        return pointReply(c, address, b(0), b(1), b(2), protocol);
    case 32: {
        std::string out;
        // Each message takes 15 characters, in order.
        for (const std::string& message : c.ActionMessages)
            out += field(message, 15);
        return text(address, 32, out);
    }
    case 36: {
        const std::vector<CEIndex> index = ceIndex(c);
        // The number is the record's place in key order, not its RecordNumber.
        const int32_t r = word();
        if (r < 0 || r >= static_cast<int32_t>(index.size()))
            return refused;
        return text(address, 36, ceRecordText(index[static_cast<std::size_t>(r)], protocol));
    }
    case 37:
    case 38: {
        // Command 37 reads causes and 38 effects, each numbered across all records.
        const std::optional<std::string> entry = ceEntryText(c, request.Command == 37, word());
        return entry ? text(address, request.Command, *entry) : refused;
    }
    case 39:
        return channelReply(c, address, b(0), b(1) + 1, protocol);
    case 41: {
        const auto module = c.Modules.find(b(0));
        // An address without a module answers type 0.
        if (module == c.Modules.end())
            return text(address, 41, num(0, 3) + field("", 15));
        return text(address, 41, num(module->second.Type, 3) + field(module->second.Name, 15));
    }
    case 44: {
        const std::optional<std::string> entry = maskText(panel, b(0));
        return entry ? text(address, 44, *entry) : refused;
    }
    case 64: {
        // The loop protocol as detection knows it: 1 for 'H', 0 for 'A', 2 for 'U'.
        const int32_t code = c.Settings.LoopProtocolCode;
        if (code != 256 && code != 512 && code != 768)
            return refused;
        return SimReply{address, 64, Bytes{static_cast<uint8_t>(code == 256 ? 1 : code == 512 ? 0 : 2)}};
    }
    case 79:
        return boardSettingsReply(c, address, b(0));
    case 115: {
        // The offset travels as its two decimal digits, one a byte.
        const int32_t offset = std::clamp(c.Settings.LoopOffset, 0, 99);
        // Each value goes out as two bytes, high first: 300 gives 1 and 44. Bits above 16 are
        // lost.
        const int32_t led = std::max(c.Settings.FirstLedZone, 0), mode = std::max(c.Settings.ZoneIndicatorMode, 0);
        return SimReply{address, 115,
                        Bytes{static_cast<uint8_t>(offset / 10), static_cast<uint8_t>(offset % 10),
                              static_cast<uint8_t>(led >> 8), static_cast<uint8_t>(led),
                              static_cast<uint8_t>(mode >> 8), static_cast<uint8_t>(mode)}};
    }
    case 244:
        return text(address, 244, c.RepeaterText);
    case 246:
        return text(address, 246, c.RepeaterName);
    default:
        // Any other command gives nothing here.
        return std::nullopt;
    }
}

} // namespace

} // namespace corvex::sim
