#include "support/ReadBackSite.h"

#include "model/QrGlob.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VProto.h"
#include "model/VTest.h"

namespace corvex::testing {

namespace {

std::string padded(const std::string& text, std::size_t width)
{
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

} // namespace

int32_t PanelCodeOf(int32_t type, char protocol)
{
    for (int32_t code = 0; code < 255; ++code)
        if (FindTemplateByPanelCode(code, protocol) == type)
            return code;
    return -1;
}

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

sim::SimPanel ConfiguredSimPanel(int32_t address, const std::string& protocolVersion)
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
    s.HourBits = std::stod(protocolVersion) > 4.9;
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
    s.AccessCode2 = "1357";
    s.AccessCode3 = "2468";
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
    first.Devices[1].Code = PanelCodeOf(14, 'H');
    first.Devices[1].Points[0] = SimPointOf(1, 2, "Office sensor", 55, 60);
    first.Devices[3].Code = PanelCodeOf(1, 'H');
    first.Devices[3].Points[0] = SimPointOf(1, 4, "Store base");
    first.Devices[130].Code = PanelCodeOf(6, 'H');
    first.Devices[130].Points[0] = SimPointOf(1, 7, "Store sounder");
    first.Devices[130].Points[0].DayMode = 10;
    c.Loops[0] = first;
    sim::SimConfigLoop second;
    second.Devices[5].Code = PanelCodeOf(11, 'H');
    second.Devices[5].Points[0] = SimPointOf(2, 2, "Kitchen heat", 7, 8);
    c.Loops[1] = second;

    sim::SimCERecord group;
    group.Kind = 4;
    group.Name = padded("Panel Group", 40);
    group.RecordNumber = 0;
    group.Logic = 2;
    group.Setting = 7; // group number
    group.Options = 0;
    group.Causes = {{4, {0, 3, address, 0, 0}}};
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
    action.Causes = {{4, {0, 5, address, 0, 1}}, {57, {7, 0, 0, 0, 0}}};
    action.Effects = {{0, {address, 0, 130, 0, 0}}, {7, {address, 2, 0, 0, 0}}};
    c.CauseEffect[{1, 1}] = action;
    return p;
}

bool PrepareSmallSiteForSending(TNetwork& network, const BuiltSite& site)
{
    TNetNode& nodes = *network.Nodes;
    const int32_t main = site.panels.at(0);
    for (const int32_t type : {2, 5, 4}) {
        if (!nodes.Read(main) || !nodes.AddIOModule(main, "Board " + std::to_string(type), false, type, type))
            return false;
        nodes.Modules->Channels->ApplyModuleTemplate(type);
    }
    bool ok = network.Actions->Read(0);
    network.Actions->SetOperator(2);
    network.Actions->SetOutputType(1);
    ok = network.Actions->WriteCurrent() && ok;
    ok = network.Disablements->Read(0) && ok;
    network.Disablements->SetOperator(2);
    ok = network.Disablements->WriteCurrent() && ok;
    ok = network.Tests->Read(0) && ok;
    network.Tests->SetOperator(2);
    network.Tests->SetAudible(1);
    ok = network.Tests->WriteCurrent() && ok;
    ok = network.Groups->Read(0) && ok;
    network.Groups->SetOperator(2);
    network.Groups->SetGroupNumber(1);
    ok = network.Groups->WriteCurrent() && ok;
    ok = network.ModeChanges->FindHeader(0) && ok;
    network.ModeChanges->HeaderBuffer.SetOperator(2);
    return network.ModeChanges->WriteCurrent(0) && ok;
}

namespace {

void thin(RecordBuffer& bytes, std::initializer_list<CEListField> lists, int32_t keep)
{
    for (const CEListField& list : lists)
        for (int32_t slot = keep; slot < list.Slots; ++slot) {
            const std::size_t at = list.SlotOffset(slot);
            switch (list.Type) {
            case CESlotType::Int16: bytes.setInt16(at, -1); break;
            case CESlotType::Int32: bytes.setInt32(at, -1); break;
            case CESlotType::Int64: bytes.setInt64(at, -1); break;
            case CESlotType::Double: bytes.setDouble(at, -1.0); break;
            }
        }
}

template <class Table>
void thinTable(Table& table, std::initializer_list<CEListField> lists, int32_t keep)
{
    for (bool ok = table.First(); ok; ok = table.Next(table.CurrentRecord())) {
        RecordBuffer bytes = table.Bytes();
        thin(bytes, lists, keep);
        table.SetBytes(bytes);
        table.WriteCurrent();
    }
}

} // namespace

void ThinCauseAndEffectLists(TNetwork& network, int32_t keep)
{
    using namespace ActionField;
    thinTable(*network.Actions,
              {InLoopPoints, InIOChannels, InZones, InPanelIO, OutLoopPoints, OutIOChannels, OutZones, OutPanelIO}, keep);
    thinTable(*network.Disablements,
              {DisableField::InLoopPoints, DisableField::InIOChannels, DisableField::InPanelIO,
               DisableField::DisLoopInputs, DisableField::DisLoopOutputs, DisableField::DisIOInputs,
               DisableField::DisIOOutputs, DisableField::DisLoops, DisableField::DisZones, DisableField::DisPanelIO},
              keep);
    thinTable(*network.Tests,
              {TestField::InLoopPoints, TestField::InIOChannels, TestField::InPanelIO, TestField::TestZones}, keep);
    thinTable(*network.Groups,
              {GroupField::InLoopPoints, GroupField::InIOChannels, GroupField::InPanelIO, GroupField::InZones}, keep);
    thinTable(*network.Areas,
              {AreaField::InLoopPoints, AreaField::InPanelIO, AreaField::InIOChannels, AreaField::InGroups,
               AreaField::OutLoopPoints, AreaField::OutPanelIO, AreaField::OutIOChannels},
              keep);
    TCEMode& modes = *network.ModeChanges;
    for (bool ok = modes.First(); ok; ok = modes.Next()) {
        const int32_t header = modes.HeaderBuffer.GetNumber();
        RecordBuffer bytes = modes.HeaderBuffer.Bytes();
        thin(bytes, {ModeHeaderField::InLoopPoints, ModeHeaderField::InIOChannels, ModeHeaderField::InZones,
                     ModeHeaderField::InPanelIO},
             keep);
        modes.HeaderBuffer.SetBytes(bytes);
        modes.WriteCurrent(0);
        modes.FindHeader(header);
    }
}

ReadBackProject::ReadBackProject(bool smallSite)
{
    ResetEditionBlock();
    SetEditionNames("Corvex");
    created = network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false);
    if (created && smallSite)
        site = BuildSmallSite(network);
}

ReadBackProject::~ReadBackProject()
{
    network.CloseAll();
    ResetEditionBlock();
}

} // namespace corvex::testing
