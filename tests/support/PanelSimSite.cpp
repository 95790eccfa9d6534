/*
 * Builds the simulated panels and networks that the tests drive. Raw-byte panels answer with fixed
 * records, and readable panels answer from a structured configuration. Every text field goes
 * through padded, so each field lands at the same column whatever its content.
 * ReadableSampleSimNetwork starts from SampleSimNetwork and lays a ReadableSimPanel configuration
 * over each panel, so one panel's raw bytes and configuration share its address and protocol
 * version.
 */
#include "PanelSimSite.h"

#include <cstdio>
#include <string>

namespace corvex::testing {

using sim::Bytes;
using sim::BytesOf;

namespace {

// Cuts the text to width and then fills it with spaces, so the result is always exactly width
// characters: padded("Exit", 6) gives "Exit  ", padded("Sprinkler", 6) gives "Sprink", and an
// empty text gives width spaces.
std::string padded(const std::string& text, std::size_t width)
{
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

} // namespace

std::string PointRecordText(int32_t address, int32_t subAddress)
{
    char head[32];
    // Eight digits: the address modulo 1000 in three places, the sub-address modulo 100 in two,
    // then a fixed 001. Address 7, sub-address 2 gives "00702001".
    std::snprintf(head, sizeof head, "%03d%02d%03d", address % 1000, subAddress % 100, 1);
    // The 8 digits and a 40-character "Point a.s" label make 48 characters, which are padded with
    // spaces to the 94 of a point record.
    return padded(std::string(head) + padded("Point " + std::to_string(address) + "." + std::to_string(subAddress), 40),
                  94);
}

std::string EventRecordText(const SimEvent& e, bool stampAfter396)
{
    char numbers[32];
    // Both formats write 14 characters, so everything after them stays in place. This one drops
    // the loop and writes a literal 0 before the zone: Node 1, AddressType 7, Number 12,
    // SubAddress 0, Zone 3 gives "0107012000003 ", whose trailing space fills the last column.
    if (e.AddressType == 7) // a panel output's zone sits one place earlier
        std::snprintf(numbers, sizeof numbers, "%02d%02d%03d%02d0%03d ", e.Node % 100, e.AddressType % 100,
                      e.Number % 1000, e.SubAddress % 100, e.Zone % 1000);
    else
        std::snprintf(numbers, sizeof numbers, "%02d%02d%03d%02d%02d%03d", e.Node % 100, e.AddressType % 100,
                      e.Number % 1000, e.SubAddress % 100, e.Loop % 100, e.Zone % 1000);
    // Panels above code version 3.96 start the action text at 98 and the stamp at 153; older
    // ones at 97 and 152.
    std::string record = padded(e.Text, 40) + padded(e.Type, 40) + numbers + (stampAfter396 ? "   " : "  ");
    // 40 + 40 + 14 = 94 characters come before the separator, and its width of three or two spaces
    // gives the two action columns. The stamp is appended unpadded, so a shorter stamp gives a
    // shorter record.
    return record + padded(e.Action, 15) + padded(e.Location, 40) + e.Stamp;
}

sim::SimLoop FullSimLoop(int32_t subAddresses)
{
    sim::SimLoop loop;
    // Every address from 1 to sim::LoopAddresses gets the device code a % 40, so addresses 40, 80
    // and so on get code 0. DeviceCodes is indexed from zero, hence a - 1.
    for (int32_t a = 1; a <= sim::LoopAddresses; ++a) {
        loop.DeviceCodes[static_cast<std::size_t>(a - 1)] = static_cast<uint8_t>(a % 40);
        // Each device gets subAddresses point records keyed by {address, sub-address}. A count of
        // zero leaves the device codes set and adds no points.
        for (int32_t s = 0; s < subAddresses; ++s)
            loop.Points[{a, s}] = BytesOf(PointRecordText(a, s));
    }
    return loop;
}

sim::SimPanel SampleSimPanel(int32_t address, const std::string& protocolVersion)
{
    sim::SimPanel p;
    p.Address = address;
    p.NodeType = 1;
    p.Name = BytesOf(padded("Panel " + std::to_string(address), 15));
    p.ConfigStamp = BytesOf("200801151230");
    p.ProtocolVersion = BytesOf(protocolVersion);
    p.CodeVersion = BytesOf("5.21");
    p.Settings = BytesOf(padded("0102030405" + std::string(60, '0'), 120));
    p.ClassSettings = BytesOf("1");
    p.Texts = BytesOf(padded("Main entrance", 40) + padded("Plant room", 40));
    p.Options = Bytes{1, 6, 0, 16, 0, 3};
    p.RepeaterName = BytesOf("Repeater A");
    p.RepeaterText = BytesOf("Reception desk repeater");
    p.Display = BytesOf(padded("SYSTEM NORMAL", 40) + padded("Panel " + std::to_string(address), 40));
    p.Leds = Bytes{0x9C, 0, 0, 0, 0x01};
    // Inputs and outputs are keyed 0..7 but labelled 1..8. Each text is 40 characters followed by
    // a three-digit suffix that differs between inputs and outputs.
    for (int32_t i = 0; i < 8; ++i) {
        p.LocalInputs[i] = BytesOf(padded("Input " + std::to_string(i + 1), 40) + "001");
        p.LocalOutputs[i] = BytesOf(padded("Output " + std::to_string(i + 1), 40) + "002");
    }
    for (int32_t m = 1; m <= 2; ++m) {
        p.Modules[m] = BytesOf(padded("Module " + std::to_string(m), 15) + "01");
        for (int32_t c = 0; c < 4; ++c)
            p.Channels[{m, c}] = BytesOf(padded("Channel " + std::to_string(c + 1), 40));
    }
    for (int32_t r = 0; r < 3; ++r) {
        p.CauseEffect[r] = BytesOf("Action " + std::to_string(r + 1));
        p.Numbered37[r] = BytesOf("Group " + std::to_string(r + 1));
        p.Numbered38[r] = BytesOf("Area " + std::to_string(r + 1));
    }
    p.RepeaterBlocks[0] = BytesOf("repeater block 0");
    p.ModuleLists[0] = Bytes{1, 2};
    p.LoopStatus[0] = Bytes{'H'};
    p.AnalogueValues[Bytes{1, 1, 0}] = Bytes{25, 26, 27};
    // Both event records use EventRecordText's default layout, the one with the later stamp
    // column, whatever protocolVersion is passed. The braced fields follow SimEvent's declaration
    // order: Node 1, AddressType 0, Number 12, SubAddress 0, Loop 0, Zone 3.
    p.EventLog[0] = BytesOf(EventRecordText({"FIRE", "Alarm", 1, 0, 12, 0, 0, 3, "Evacuate", "Kitchen", "200801151230"}));
    p.EventLog[1] = BytesOf(EventRecordText({"FAULT", "Fault", 1, 5, 0, 0, 1, 0, "", "", "200801151245"}));
    p.LoopStatus[1] = Bytes{1};
    // Loop 0, first block: a photo sensor, a heat sensor and a relay module (no row).
    p.AnalogueValues[Bytes{0, 0, 0}] = Bytes{136, 1, 25, 10, 20, 0, 3, 152, 2, 30, 11, 90, 0, 3, 124, 3, 0, 0, 0, 0, 4};
    sim::SimLoop first;
    // The first loop has devices at addresses 1..10, whose codes equal their addresses, and one
    // point each at sub-address 0. It also has a code at index 199 that has no point record.
    for (int32_t a = 1; a <= 10; ++a)
        first.DeviceCodes[static_cast<std::size_t>(a - 1)] = static_cast<uint8_t>(a);
    first.DeviceCodes[199] = 33; // address 200, in the second block
    for (int32_t a = 1; a <= 10; ++a)
        first.Points[{a, 0}] = BytesOf(PointRecordText(a, 0));
    // Loops are keyed from 1 here. Loop 2 exists but is empty, so the panel has two loop entries
    // and only the first holds devices.
    p.Loops[1] = first;
    p.Loops[2] = sim::SimLoop{};
    return p;
}

namespace {

// Panel device codes of an 'H' loop: a multi-sensor, an addressable base, a wall sounder and
// a photo sensor, as the catalog knows them.
constexpr int32_t HMultiSensorCode = 216;
constexpr int32_t HBaseCode = 18;
constexpr int32_t HWallSounderCode = 94;
constexpr int32_t HPhotoSensorCode = 136;

} // namespace

// Sets every field of the point, using fixed defaults for all but zone, kind, text and the two
// sensor values, and pads the text to 40 characters. Callers then override single fields, as the
// sensor points below do with ActionMessage.
sim::SimPoint SimPointOf(int32_t zone, int32_t kind, const std::string& text, int32_t day, int32_t night)
{
    sim::SimPoint p;
    p.Zone = zone;
    p.PointKind = kind;
    p.InputAction = 1;
    p.ActionMessage = 2;
    p.FirstDelay = 0;
    p.SecondDelay = 0;
    p.DayValue = day;
    p.NightValue = night;
    p.DayMode = 0;
    p.NightMode = 0;
    p.OptionValue = 0;
    p.OutputType = 0;
    p.Latching = 1;
    p.Text = padded(text, 40);
    return p;
}

sim::SimPanel ReadableSimPanel(int32_t address, const std::string& protocolVersion)
{
    sim::SimPanel p;
    p.Address = address;
    p.NodeType = 1;
    p.ProtocolVersion = sim::BytesOf(protocolVersion);
    p.CodeVersion = sim::BytesOf("5.21");
    p.AnswersFromConfig = true;
    sim::SimConfig& c = p.Config;
    sim::SimSettings& s = c.Settings;
    s.Name = padded("Read Panel " + std::to_string(address), 15);
    s.LocationText = padded("Boiler house", 40);
    // std::stod reads the leading number, so "4.9" gives false and "5.0" gives true. A version
    // without a leading number throws std::invalid_argument.
    s.HourBits = std::stod(protocolVersion) > 4.9;
    // There are four time entries and three hour bytes per day, so the indices run 0..27 and 0..20
    // across the seven days. Every day gets the same values.
    for (int day = 0; day < 7; ++day) {
        s.DayNightTimes[static_cast<std::size_t>(day * 4)] = 7;
        s.DayNightTimes[static_cast<std::size_t>(day * 4 + 1)] = 30;
        s.DayNightTimes[static_cast<std::size_t>(day * 4 + 2)] = 19;
        s.DayNightTimes[static_cast<std::size_t>(day * 4 + 3)] = 15;
        s.DayNightHours[static_cast<std::size_t>(day * 3)] = 0x80;
        s.DayNightHours[static_cast<std::size_t>(day * 3 + 1)] = 0xFF;
        s.DayNightHours[static_cast<std::size_t>(day * 3 + 2)] = 0x03;
    }
    s.CalibrationHour = 5;
    s.DefaultSounderLevel = 10;
    s.SoundersDelayed = 1;
    s.RingMode = 2;
    s.LoopProtocolCode = 256;
    s.IntrinsicallySafe = 0;
    s.LoopCount = 2;
    s.ModuleCount = 1;
    s.PointsInUse = 5;
    s.AccessCode2 = "1342";
    s.AccessCode3 = "2413";
    s.Tones = {1, 2, 3, 4, 5, 6, 7};
    s.ModemFitted = 1;
    s.GraphicsSystem = 0;
    s.BypassOutputDelays = 1;
    s.ResoundAlarm = 0;
    s.DelaysActiveOnInit = 1;
    s.HideDisablementEvent = 0;
    s.LoopOffset = 0;
    s.ClassBFirst = 3;
    s.ClassBLast = 4;
    s.AlarmVerification = 5;
    c.Peers[1] = {1, {11, 12, 13, 14, 15}};
    c.Peers[2] = {1, {21, 22, 23, 24, 25}};
    for (int i = 0; i < 10; ++i)
        c.ActionMessages[static_cast<std::size_t>(i)] = padded("User text " + std::to_string(i + 1), 15);
    c.HasActionMessages = true;
    c.Stamp = "201203041530";
    for (int i = 0; i < 10; ++i) {
        sim::SimLocalInput in;
        in.Zone = 10 + i;
        in.Text = padded("Input " + std::to_string(i + 1), 40);
        in.InputAction = 1;
        in.ActionMessage = 12;
        in.InputDelay = 30;
        in.Latching = 1;
        in.BypassOutputDelay = 0;
        c.LocalInputs[i] = in;
    }
    for (int i = 0; i < 15; ++i) {
        sim::SimLocalOutput o;
        o.Zone = 20 + i;
        o.FirstDelay = 120;
        o.SecondDelay = 60;
        o.Silenceable = 1;
        o.DefRingMode = 0;
        o.OutputType = 0;
        o.Evacuate = 1;
        o.Fault = 0;
        o.PreAlarm = 0;
        o.Alert = 1;
        o.TechAlarm = 0;
        o.Security = 0;
        o.Strobe = 0;
        c.LocalOutputs[i] = o;
    }
    sim::SimModule module;
    module.Type = 1;
    module.Name = padded("Relay Board", 15);
    // Channels are keyed 1..16. Channels 9..16 are outputs with a first delay of 60, channels 1..8
    // have 5, and all have a second delay of 120.
    for (int ch = 1; ch <= 16; ++ch) {
        sim::SimChannel channel;
        channel.Zone = ch;
        channel.OutputFlag = ch > 8 ? 1 : 0;
        channel.Text = padded("Channel " + std::to_string(ch), 40);
        channel.InputAction = 1;
        channel.ActionMessage = 0;
        channel.FirstDelay = ch > 8 ? 60 : 5;
        channel.SecondDelay = 120;
        channel.OutputType = 0;
        module.Channels[ch] = channel;
    }
    c.Modules[1] = module;

    sim::SimConfigLoop first;
    first.Devices[1].Code = HMultiSensorCode;
    first.Devices[1].Points[0] = SimPointOf(1, 2, "Office sensor", 55, 60);
    // A sensor's sub-address 0 raises a fire.
    first.Devices[1].Points[0].ActionMessage = 1;
    first.Devices[3].Code = HBaseCode;
    first.Devices[3].Points[0] = SimPointOf(1, 4, "Store base");
    first.Devices[130].Code = HWallSounderCode;
    first.Devices[130].Points[0] = SimPointOf(1, 7, "Store sounder");
    first.Devices[130].Points[0].DayMode = 10;
    c.Loops[0] = first;
    sim::SimConfigLoop second;
    second.Devices[5].Code = HPhotoSensorCode;
    second.Devices[5].Points[0] = SimPointOf(2, 2, "Kitchen heat", 30, 40);
    second.Devices[5].Points[0].ActionMessage = 1;
    c.Loops[1] = second;

    sim::SimCERecord group;
    group.Kind = 4;
    group.Name = padded("Panel Group", 40);
    group.RecordNumber = 0;
    group.Logic = 2;
    group.Setting = 7; // group number
    group.Options = 0;
    group.Causes = {{4, {0, 3, address, 0, 0}}};
    // Cause-and-effect records are keyed by {kind, record number}, matching each record's Kind and
    // RecordNumber: the group sits at {4, 0} and the action at {1, 1}.
    c.CauseEffect[{4, 0}] = group;
    sim::SimCERecord action;
    action.Kind = 1;
    action.Name = padded("Sound Alarm", 40);
    action.RecordNumber = 1;
    action.Logic = 2;
    action.Setting = 1;
    action.Options = 2;
    action.Duration = 90;
    action.Delay = 30;
    action.Tone = 3;
    // The panel's own address is written into the causes and effects, so each readable panel's
    // records name that panel.
    action.Causes = {{4, {0, 5, address, 0, 1}}, {57, {7, 0, 0, 0, 0}}};
    action.Effects = {{0, {address, 0, 130, 0, 0}}, {7, {address, 2, 0, 0, 0}}};
    c.CauseEffect[{1, 1}] = action;
    return p;
}

sim::SimNetwork SampleSimNetwork()
{
    sim::SimNetwork network;
    network.CableAddress = 1;
    network.Panels.push_back(SampleSimPanel(1));
    network.Panels.push_back(SampleSimPanel(2, "3.9"));
    sim::SimPanel repeater = SampleSimPanel(5);
    repeater.NodeType = 3;
    // The repeater is a full sample panel with its node type changed and its loops removed; every
    // other raw field stays.
    repeater.Loops.clear();
    network.Panels.push_back(repeater);
    return network;
}

sim::SimNetwork ReadableSampleSimNetwork()
{
    sim::SimNetwork network = SampleSimNetwork();
    for (sim::SimPanel& p : network.Panels) {
        // The version bytes are turned back into a string so that the configuration is built for
        // the same protocol. For panel 2 this is "3.9", which makes HourBits false.
        const std::string version(p.ProtocolVersion.begin(), p.ProtocolVersion.end());
        const sim::SimPanel readable = ReadableSimPanel(p.Address, version);
        // Only Config is taken from the readable panel. The sample's raw fields remain, except
        // Name and ConfigStamp, which are rewritten from the configuration so that both views of
        // the panel agree.
        p.Config = readable.Config;
        p.AnswersFromConfig = true;
        p.ConfigIsSample = true;
        p.Name = BytesOf(p.Config.Settings.Name);
        p.ConfigStamp = BytesOf(p.Config.Stamp);
        if (p.NodeType == 3) {
            // A repeater keeps its name and masks; it has no loops, modules or cause and effect.
            sim::SimSettings& s = p.Config.Settings;
            // The counts are zeroed along with the tables, so the settings claim no loops, modules
            // or points the repeater no longer has.
            s.LoopCount = 0;
            s.ModuleCount = 0;
            s.PointsInUse = 0;
            p.Config.Loops.clear();
            p.Config.Modules.clear();
            p.Config.CauseEffect.clear();
            p.Config.RepeaterName = "Repeater A";
            p.Config.RepeaterText = "Reception desk repeater";
        }
    }
    return network;
}

sim::SimFault SilentForGood(int32_t command, int32_t address)
{
    sim::SimFault silent;
    silent.Kind = sim::FaultKind::Silence;
    silent.Command = command;
    silent.Address = address;
    silent.Times = 0;
    return silent;
}

} // namespace corvex::testing
