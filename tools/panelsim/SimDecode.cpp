/*
 * Turns configuration set commands into a simulated panel's SimConfig. DecodeSetCommand first
 * filters the command and refuses it outside program mode. It then picks a decoder, which reads
 * fixed-width fields through Fields and writes to the panel only when every field read and nothing
 * was left over. Some records rest on earlier ones: channels, circuit texts and board settings
 * need their module (42), points need their device type (22), and cause/effect blocks need their
 * header (33). ReplayConfiguration rebuilds each panel's configuration by running a recorded list
 * of set commands through the same path.
 */
#include "tools/panelsim/SimDecode.h"

#include "tools/panelsim/PanelSim.h"

#include <cstdlib>
#include <string>

namespace corvex::sim {

namespace {

// Reads fixed-width fields by position; a field that is not all digits spoils the record.
class Fields {
public:
    // Once a read fails, m_ok stays false, so every later Num returns -1 and Complete reports the
    // record as spoiled.
    explicit Fields(const Bytes& data, std::size_t from = 0) : m_data(data), m_pos(from) {}

    int32_t Num(std::size_t width)
    {
        if (!has(width))
            return -1;
        int32_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const uint8_t c = m_data[m_pos + i];
            // A non-digit spoils the record but the position still moves past the whole field, so
            // later fields stay aligned.
            if (c < '0' || c > '9')
                m_ok = false;
            else
                value = value * 10 + (c - '0');
        }
        m_pos += width;
        return m_ok ? value : -1;
    }
    std::string Text(std::size_t width)
    {
        if (!has(width))
            return {};
        std::string text(m_data.begin() + static_cast<std::ptrdiff_t>(m_pos),
                         m_data.begin() + static_cast<std::ptrdiff_t>(m_pos + width));
        m_pos += width;
        return text;
    }
    int32_t Byte()
    {
        // Returns the raw byte 0..255, or -1 past the end.
        if (m_pos >= m_data.size()) {
            m_ok = false;
            return -1;
        }
        return m_data[m_pos++];
    }
    // A field that must read as a given text ("00", "96").
    void Expect(const char* text)
    {
        const std::string want(text);
        if (Text(want.size()) != want)
            m_ok = false;
    }
    std::size_t Left() const { return m_data.size() - m_pos; }
    // Every field read and nothing left over.
    bool Complete() const { return m_ok && m_pos == m_data.size(); }
    bool Ok() const { return m_ok; }

private:
    // Whether `width` more bytes are there; when not, the record is spoiled and read to its end.
    bool has(std::size_t width)
    {
        if (m_pos + width <= m_data.size())
            return true;
        m_ok = false;
        // Jumping to the end makes Left zero, so every later read fails too.
        m_pos = m_data.size();
        return false;
    }

    const Bytes& m_data;
    std::size_t m_pos;
    bool m_ok = true;
};

// Protocol 3 and later send an output's alert, technical-alarm and security flags, in that
// order, after the others.
template <class Output>
void laterOutputFlags(Fields& f, Output& out, double pv)
{
    if (pv >= 3) {
        out.Alert = f.Num(2);
        out.TechAlarm = f.Num(2);
        out.Security = f.Num(2);
    }
}

bool settings(SimPanel& panel, const Bytes& data, double pv)
{
    // Works on a copy so that a refused record leaves the panel unchanged, and fields this command
    // does not carry (ModemFitted from 85, zone indicators) keep their values.
    SimSettings s = panel.Config.Settings;
    Fields f(data);
    s.Name = f.Text(15);
    s.LocationText = f.Text(40);
    // Above 4.9 the times are 21 raw bytes; up to 4.9 they are 28 two-digit numbers.
    s.HourBits = pv > 4.9;
    if (s.HourBits)
        for (uint8_t& b : s.DayNightHours)
            b = static_cast<uint8_t>(f.Byte());
    else
        for (int32_t& t : s.DayNightTimes)
            t = f.Num(2);
    s.CalibrationHour = f.Num(2);
    s.CalibrationMinute = f.Num(2);
    s.DefaultSounderLevel = f.Num(2);
    s.SoundersDelayed = f.Num(2);
    s.RingMode = f.Num(2);
    s.LoopProtocolCode = f.Num(3);
    s.IntrinsicallySafe = f.Num(1);
    s.FixedField = f.Num(2);
    s.LoopCount = f.Num(2);
    s.ModuleCount = f.Num(2);
    s.PointsInUse = f.Num(3);
    s.AccessCode2 = f.Text(4);
    s.AccessCode3 = f.Text(4);
    if (pv <= 3.5) {
        for (int32_t& t : s.Tones)
            t = f.Num(2);
        s.GraphicsSystem = f.Num(1);
        s.BypassOutputDelays = f.Num(1);
        s.ResoundAlarm = f.Num(1);
        s.DisplayInvert = f.Num(1);
    }
    // FixedField must read 96 or the whole record is refused.
    if (!f.Complete() || s.FixedField != 96)
        return false;
    panel.Config.Settings = s;
    return true;
}

bool options(SimPanel& panel, const Bytes& data)
{
    // A Vireo panel is also sent its display-invert flag.
    const bool invert = data.size() == 21;
    SimSettings s = panel.Config.Settings;
    Fields f(data);
    for (int32_t& t : s.Tones)
        t = f.Num(2);
    s.ModemFitted = f.Num(1);
    s.GraphicsSystem = f.Num(1);
    s.BypassOutputDelays = f.Num(1);
    s.ResoundAlarm = f.Num(1);
    if (invert)
        s.DisplayInvert = f.Num(1);
    s.DelaysActiveOnInit = f.Num(1);
    s.HideDisablementEvent = f.Num(1);
    if (!f.Complete())
        return false;
    panel.Config.Settings = s;
    return true;
}

bool zoneIndicators(SimPanel& panel, const Bytes& data)
{
    Fields f(data);
    const int32_t offset = f.Num(2), first = f.Num(3), mode = f.Num(3);
    if (!f.Complete())
        return false;
    panel.Config.Settings.LoopOffset = offset;
    panel.Config.Settings.FirstLedZone = first;
    panel.Config.Settings.ZoneIndicatorMode = mode;
    return true;
}

bool wiringClass(SimPanel& panel, const Bytes& data)
{
    Fields f(data);
    const int32_t first = f.Num(2), last = f.Num(2);
    if (!f.Complete())
        return false;
    panel.Config.Settings.ClassBFirst = first;
    panel.Config.Settings.ClassBLast = last;
    return true;
}

bool peer(SimPanel& panel, const Bytes& data)
{
    Fields f(data);
    const int32_t address = f.Num(4);
    SimPeer p;
    p.Kind = f.Num(4);
    for (int32_t& w : p.Words)
        w = f.Num(4);
    // The record is 28 bytes: a four-digit address, a four-digit kind and five four-digit words. A
    // good one replaces any earlier entry for that address.
    if (!f.Complete() || address < 1 || address > 64)
        return false;
    panel.Config.Peers[address] = p;
    return true;
}

bool actionMessages(SimPanel& panel, const Bytes& data)
{
    // Ten messages of 15 characters each.
    if (data.size() != 150)
        return false;
    Fields f(data);
    for (std::string& m : panel.Config.ActionMessages)
        m = f.Text(15);
    panel.Config.HasActionMessages = true;
    return true;
}

bool stamp(SimPanel& panel, const Bytes& data)
{
    Fields f(data);
    const int32_t year = f.Num(4), month = f.Num(2), day = f.Num(2), hour = f.Num(2), minute = f.Num(2);
    // Twelve digits, yyyymmddhhmm; the day is checked only against 1..31, not against its month.
    if (!f.Complete() || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || year < 1)
        return false;
    panel.Config.Stamp.assign(data.begin(), data.end());
    // Kept both as text in Config and as raw bytes on the panel.
    panel.ConfigStamp = data;
    return true;
}

bool localInput(SimPanel& panel, const Bytes& data)
{
    Fields f(data);
    // The index is a raw byte, so a short record gives -1, which Complete already refuses.
    const int32_t index = f.Byte();
    SimLocalInput in;
    in.Zone = f.Num(3);
    in.Text = f.Text(40);
    in.InputAction = f.Num(2);
    in.ActionMessage = f.Num(2);
    in.InputDelay = f.Num(3);
    in.Latching = f.Num(2);
    in.BypassOutputDelay = f.Num(2);
    if (!f.Complete() || index > 9)
        return false;
    panel.Config.LocalInputs[index] = in;
    return true;
}

bool localOutput(SimPanel& panel, const Bytes& data, double pv)
{
    // The output type stands at the same place in both layouts: read it first.
    Fields peek(data, 1 + 14 + 2);
    const int32_t type = peek.Num(2);
    Fields f(data);
    const int32_t index = f.Byte();
    SimLocalOutput out;
    out.Zone = f.Num(3);
    out.FirstDelay = f.Num(3);
    out.SecondDelay = f.Num(3);
    out.ReportFailureDelayed = f.Num(3);
    out.Silenceable = f.Num(2);
    if (type == 0) {
        out.DefRingMode = f.Num(2);
        out.OutputType = f.Num(2);
        out.Evacuate = f.Num(2);
        out.Fault = f.Num(2);
        out.PreAlarm = f.Num(2);
        out.Strobe = f.Num(2);
        laterOutputFlags(f, out, pv);
    } else {
        out.TechAlarm = f.Num(2);
        out.OutputType = f.Num(2);
        out.PreAlarm = f.Num(2);
        f.Expect("00");
        out.Alert = f.Num(2);
        out.Strobe = f.Num(2);
        f.Expect("00");
        out.Evacuate = f.Num(2);
        out.DefRingMode = f.Num(2);
    }
    // A type that could not be read (-1) refuses the record even if the layout happened to fit.
    if (!f.Complete() || index > 14 || type < 0)
        return false;
    panel.Config.LocalOutputs[index] = out;
    return true;
}

bool module(SimPanel& panel, const Bytes& data)
{
    Fields f(data);
    const int32_t address = f.Byte();
    const int32_t type = f.Num(3);
    const std::string name = f.Text(15);
    if (!f.Complete())
        return false;
    // Creates the module entry if absent, and keeps its channels, circuit texts and board settings
    // when a module is sent again.
    SimModule& m = panel.Config.Modules[address];
    m.Type = type;
    m.Name = name;
    return true;
}

bool boardSettings(SimPanel& panel, const Bytes& data)
{
    Fields f(data);
    const int32_t address = f.Byte();
    SimBoardSettings b;
    b.Outputs12ClassA = f.Byte();
    b.Outputs34ClassA = f.Byte();
    b.Outputs12Temporal = f.Byte();
    b.Outputs34Temporal = f.Byte();
    b.CommonLocalInputs = f.Byte();
    b.AuxPowerAlwaysOn = f.Byte();
    b.ModuleType = f.Num(3);
    b.Name = f.Text(15);
    const auto it = panel.Config.Modules.find(address);
    // Board settings need the module to have been sent first with command 42.
    if (!f.Complete() || it == panel.Config.Modules.end())
        return false;
    it->second.Board = b;
    it->second.HasBoardSettings = true;
    return true;
}

bool channel(SimPanel& panel, const Bytes& data, double pv)
{
    // A notification-output board's settings come as seven prefix bytes and its header.
    if (data.size() == 7 + 3 + 15)
        return boardSettings(panel, data);
    // Field 14 holds the output type ("00" in the normal layout).
    Fields peek(data, 2 + 3 + 2 + 6 + 40 + 2 + 2 + 3 + 3 + 2 + 8);
    const int32_t type = peek.Num(2);
    Fields f(data);
    const int32_t address = f.Byte();
    // The channel number travels 0-based; wire byte 0 becomes channel 1.
    const int32_t number = f.Byte() + 1;
    SimChannel c;
    c.Zone = f.Num(3);
    c.OutputFlag = f.Num(2);
    f.Expect("000000");
    c.Text = f.Text(40);
    c.InputAction = f.Num(2);
    c.ActionMessage = f.Num(2);
    c.FirstDelay = f.Num(3);
    c.SecondDelay = f.Num(3);
    c.MimicMode = f.Num(2);
    if (type == 0) {
        // The normal layout's type field is checked as "00" below rather than read, so the type is
        // set here.
        c.OutputType = 0;
        c.Latching = f.Num(2);
        c.BypassOutputDelay = f.Num(2);
        c.Silenceable = f.Num(2);
        c.DefRingMode = f.Num(2);
        f.Expect("00");
        c.Evacuate = f.Num(2);
        c.Fault = f.Num(2);
        c.PreAlarm = f.Num(2);
        laterOutputFlags(f, c, pv);
    } else {
        c.DefRingMode = f.Num(2);
        c.Evacuate = f.Num(2);
        f.Expect("00");
        c.TechAlarm = f.Num(2);
        c.OutputType = f.Num(2);
        c.PreAlarm = f.Num(2);
        f.Expect("00");
        c.Alert = f.Num(2);
        f.Expect("000000");
    }
    const auto it = panel.Config.Modules.find(address);
    if (!f.Complete() || type < 0 || number < 1 || number > 16 || it == panel.Config.Modules.end())
        return false;
    it->second.Channels[number] = c;
    return true;
}

bool circuitText(SimPanel& panel, const Bytes& data)
{
    Fields f(data);
    const int32_t address = f.Byte();
    const int32_t number = f.Byte() + 1;
    const std::string text = f.Text(40);
    const auto it = panel.Config.Modules.find(address);
    // Wire bytes 4..8 give circuits 5..9.
    if (!f.Complete() || number < 5 || number > 9 || it == panel.Config.Modules.end())
        return false;
    it->second.CircuitTexts[number] = text;
    return true;
}

bool deviceType(SimPanel& panel, const Bytes& data)
{
    // Three raw bytes: loop, address, device code.
    if (data.size() != 3 || data[1] > 254)
        return false;
    SimDevice& d = panel.Config.Loops[data[0]].Devices[data[1]];
    // A changed code drops the points stored for that address; the same code sent again keeps
    // them.
    if (d.Code != data[2])
        d.Points.clear();
    d.Code = data[2];
    // The loop's device-type table answers the same code.
    if (data[1] >= 1) {
        SimLoop& loop = panel.Loops[data[0]];
        loop.DeviceCodes[static_cast<std::size_t>(data[1] - 1)] = data[2];
    }
    return true;
}

bool point(SimPanel& panel, const Bytes& data, double pv)
{
    // Protocol 4 adds a mode byte to the prefix. From 3 on, three two-digit flags raise the fields
    // from 88 to 94 bytes: 30 + 14 + 2 + 2 + 6 + 40.
    const std::size_t prefix = pv >= 4 ? 4 : 3;
    const std::size_t textLength = pv >= 3 ? 94 : 88;
    if (data.size() != prefix + textLength)
        return false;
    // Field 20, the output type, decides the order of fields 12..18.
    Fields peek(data, prefix + 30 + 14 + 2);
    const int32_t type = peek.Num(2);
    Fields f(data);
    const int32_t loop = f.Byte(), address = f.Byte(), sub = f.Byte();
    SimPoint p;
    p.Mode = prefix == 4 ? f.Byte() : -1;
    p.Zone = f.Num(3);
    p.PointKind = f.Num(2);
    p.InputAction = f.Num(2);
    p.ActionMessage = f.Num(2);
    p.FirstDelay = f.Num(3);
    p.SecondDelay = f.Num(3);
    p.DayValue = f.Num(3);
    p.NightValue = f.Num(3);
    p.DayMode = f.Num(3);
    p.NightMode = f.Num(3);
    p.OptionValue = f.Num(3);
    if (type == 0) {
        p.Latching = f.Num(2);
        p.BypassOutputDelay = f.Num(2);
        p.PreAlarmIndication = f.Num(2);
        p.Evacuate = f.Num(2);
        p.DefRingMode = f.Num(2);
        p.Silenceable = f.Num(2);
        p.PreAlarmOutput = f.Num(2);
    } else {
        p.DefRingMode = f.Num(2);
        p.Evacuate = f.Num(2);
        f.Expect("00");
        p.PreAlarmOutput = f.Num(2);
        p.TechAlarm = f.Num(2);
        p.Silenceable = f.Num(2);
        p.Alert = f.Num(2);
    }
    p.Fault = f.Num(2);
    p.OutputType = f.Num(2);
    laterOutputFlags(f, p, pv);
    p.Text = f.Text(40);
    if (!f.Complete() || type < 0)
        return false;
    // A point belongs to a device whose type the panel was told first.
    const auto l = panel.Config.Loops.find(loop);
    if (l == panel.Config.Loops.end())
        return false;
    const auto d = l->second.Devices.find(address);
    if (d == l->second.Devices.end())
        return false;
    d->second.Points[sub] = p;
    return true;
}

// ---- Cause and effect -----------------------------------------------------------------------

int32_t tableKind(int32_t kind)
{
    // A NOT group (7) shares record numbers with groups (4).
    return kind == 7 ? 4 : kind;
}

bool ceHeader(SimPanel& panel, const Bytes& data, double pv)
{
    Fields f(data);
    SimCERecord r;
    r.Kind = f.Num(2);
    r.Name = f.Text(40);
    switch (r.Kind) {
    case 1:
        r.Logic = f.Num(2);
        r.Setting = f.Num(2);
        r.Options = f.Num(6);
        r.Duration = f.Num(6);
        r.RecordNumber = f.Num(6);
        if (pv > 4.9) {
            r.Delay = f.Num(6);
            r.Tone = f.Num(2);
        }
        break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
        r.Logic = f.Num(2);
        r.Setting = f.Num(2);
        r.Options = f.Num(6);
        r.AbsentCount = f.Num(6);
        r.RecordNumber = f.Num(6);
        if (r.Kind == 4 || r.Kind == 7)
            f.Expect("000000000000");
        break;
    case 6:
        r.Logic = f.Num(2);
        f.Expect("00000000");
        r.Duration = f.Num(6);
        r.RecordNumber = f.Num(6);
        f.Expect("00000000");
        break;
    default:
        return false;
    }
    if (!f.Complete())
        return false;
    // A fresh record replaces any earlier one with the same key, discarding the causes and effects
    // gathered under it.
    panel.Config.CauseEffect[{tableKind(r.Kind), r.RecordNumber}] = r;
    return true;
}

// The length of one entry of a block, by its code and the record it belongs to.
std::size_t entryLength(int32_t code, int32_t recordKind, bool effect, double pv)
{
    switch (code) {
    case 58:
        return recordKind == 6 ? 17 : 26;
    case 57:
    case 59:
        return 21;
    case 0:
        if (recordKind == 6 && effect)
            return 22;
        [[fallthrough]];
    default:
        return pv > 4.9 ? 17 : 14;
    }
}

bool ceBlock(SimPanel& panel, const Bytes& data, bool effect, double pv)
{
    Fields f(data);
    const int32_t kind = f.Num(2);
    const int32_t number = f.Num(6);
    const int32_t count = f.Num(2);
    // The block head is a two-digit kind, a six-digit record number and a count of 1..5 entries.
    if (!f.Ok() || count < 1 || count > 5)
        return false;
    const auto it = panel.Config.CauseEffect.find({tableKind(kind), number});
    // The stored kind must match exactly, so a NOT-group block cannot land on a group with the
    // same number.
    if (it == panel.Config.CauseEffect.end() || it->second.Kind != kind)
        return false;
    std::vector<SimCEEntry> entries;
    for (int32_t i = 0; i < count; ++i) {
        SimCEEntry e;
        e.Code = f.Num(2);
        if (!f.Ok())
            return false;
        const std::size_t length = entryLength(e.Code, kind, effect, pv);
        if (e.Code == 0 && length == 22) {
            for (int32_t k = 0; k < 6; ++k)
                e.Fields.push_back(f.Num(3));
            e.Fields.push_back(f.Num(1));
            e.Fields.push_back(f.Num(1));
        } else if (e.Code == 57 || e.Code == 59) {
            // 2 + 3 + 16 = 21 characters, matching entryLength for 57 and 59.
            e.Fields.push_back(f.Num(3));
            // Filled with the character 0 to 21 characters.
            const std::string fill = f.Text(16);
            if (fill != std::string(16, '0'))
                return false;
        } else {
            // Steps through the entry after its code, e.g. length 17 reads k = 2, 5, 8, 11, 14:
            // five fields.
            for (std::size_t k = 2; k < length; k += 3)
                e.Fields.push_back(f.Num(3));
        }
        entries.push_back(std::move(e));
    }
    // Entries are collected locally so that a failing block adds nothing to the record.
    if (!f.Complete())
        return false;
    std::vector<SimCEEntry>& list = effect ? it->second.Effects : it->second.Causes;
    // Blocks append in the order they arrive, and each block counts once.
    list.insert(list.end(), entries.begin(), entries.end());
    ++(effect ? it->second.EffectBlocks : it->second.CauseBlocks);
    return true;
}

} // namespace

double PanelProtocolVersion(const SimPanel& panel)
{
    const std::string text(panel.ProtocolVersion.begin(), panel.ProtocolVersion.end());
    // Reads the leading number of the version text, e.g. "4.9" gives 4.9; text without a leading
    // number gives 0.
    return std::strtod(text.c_str(), nullptr);
}

bool IsConfigurationCommand(int32_t command)
{
    switch (command) {
    case 11: case 19: case 20: case 21: case 22: case 23: case 24: case 25: case 33: case 34: case 35:
    case 40: case 42: case 43: case 82: case 85: case 114: case 241: case 245:
        return true;
    default:
        return false;
    }
}

SetOutcome DecodeSetCommand(SimPanel& panel, int32_t command, const Bytes& data)
{
    // Commands outside the list are neither decoded nor counted as refusals.
    if (!IsConfigurationCommand(command))
        return SetOutcome::NotConfiguration;
    // A display-only repeater takes its network interface without program mode; every
    // other configuration record needs it.
    const bool repeaterRecord = panel.NodeType == 3 && (command == 241 || command == 245 || command == 43 || command == 25);
    if (!panel.InProgramMode && !repeaterRecord) {
        ++panel.Config.Refusals;
        return SetOutcome::Refused;
    }
    const double pv = PanelProtocolVersion(panel);
    bool ok = false;
    switch (command) {
    case 11: ok = wiringClass(panel, data); break;
    case 19: ok = settings(panel, data, pv); break;
    case 20: ok = localInput(panel, data); break;
    case 21: ok = localOutput(panel, data, pv); break;
    case 22: ok = deviceType(panel, data); break;
    case 23: ok = point(panel, data, pv); break;
    case 24: ok = stamp(panel, data); break;
    case 25: ok = actionMessages(panel, data); break;
    case 33: ok = ceHeader(panel, data, pv); break;
    case 34: ok = ceBlock(panel, data, false, pv); break;
    case 35: ok = ceBlock(panel, data, true, pv); break;
    case 40: ok = channel(panel, data, pv); break;
    case 42: ok = module(panel, data); break;
    case 43: ok = peer(panel, data); break;
    case 82: ok = circuitText(panel, data); break;
    case 85: ok = options(panel, data); break;
    case 114: ok = zoneIndicators(panel, data); break;
    case 241:
        // The repeater text must hold 1..40 bytes; the name may be empty, up to 15.
        ok = !data.empty() && data.size() <= 40;
        if (ok)
            panel.Config.RepeaterText.assign(data.begin(), data.end());
        break;
    case 245:
        ok = data.size() <= 15;
        if (ok)
            panel.Config.RepeaterName.assign(data.begin(), data.end());
        break;
    default: break;
    }
    if (!ok) {
        ++panel.Config.Refusals;
        return SetOutcome::Refused;
    }
    return SetOutcome::Taken;
}

void ReplayConfiguration(SimNetwork& network, const std::vector<SimRequest>& setCommands)
{
    for (SimPanel& panel : network.Panels) {
        const bool programMode = panel.InProgramMode;
        // Only Config is reset, counters included. The device-type table and ConfigStamp that
        // commands 22 and 24 also write keep their values until those commands replay.
        panel.Config = SimConfig{};
        // Each panel starts out of program mode, so commands 3 and 4 in the list gate the refusals
        // as they did when sent.
        panel.InProgramMode = false;
        for (const SimRequest& request : setCommands) {
            // Only requests that AnsweringPanel routes to this panel are replayed on it.
            SimPanel* target = AnsweringPanel(network, request.Address);
            if (target != &panel)
                continue;
            if (request.Command == 3)
                panel.InProgramMode = true;
            else if (request.Command == 4)
                panel.InProgramMode = false;
            else
                DecodeSetCommand(panel, request.Command, request.Data);
        }
        // The live program-mode state is put back. Restarts and ProgramModeEntries stay zero,
        // because commands 3 and 4 are handled here without touching them.
        panel.InProgramMode = programMode;
    }
}

} // namespace corvex::sim
