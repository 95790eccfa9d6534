#include "editors/NodeForm.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "editors/NodeBoundFields.h"
#include "model/ProjectSettings.h"
#include "model/IOChanFields.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/RecordBuffer.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/PanelProtocols.h"

namespace corvex {

namespace {

const char* const DatabaseErrorMessage = "Error accessing database file\n\rThe disk may be full or write protected";

std::size_t dayOffset(int32_t day, int32_t field)
{
    return NodeField::DayTimeAt(static_cast<std::size_t>(day), static_cast<NodeField::DayTimePart>(field));
}

std::size_t toneOffset(int32_t tone)
{
    return NodeField::ToneAt(static_cast<std::size_t>(tone));
}

static_assert(RepeaterTextCapacity == IOChanField::NameCapacity);

std::size_t maskOffset(int32_t group, int32_t address)
{
    return NodeField::EventMaskAt(group, address);
}

std::array<int32_t, 4> digitsOfItems(const std::array<int32_t, 4>& items, int32_t lowest)
{
    std::array<int32_t, 4> digits{};
    for (std::size_t k = 0; k < 4; ++k)
        digits[k] = items[k] >= 0 ? items[k] + lowest : -1;
    return digits;
}

std::optional<int16_t> listedNumber(const std::vector<std::string>& items, int32_t value)
{
    if (ItemOfNumber(items, value) < 0)
        return std::nullopt;
    return static_cast<int16_t>(value);
}

bool validAddress(int32_t address)
{
    return address >= 1 && address <= 64;
}

} // namespace

std::vector<std::string> NodeVolumeChoices()
{
    return VolumeChoiceList(false);
}

std::vector<std::string> PrimoVolumeChoices()
{
    return {"70", "78", "81", "85", "88", "91", "93", "94", "95", "98"};
}

std::vector<std::string> PrimoDelayChoices()
{
    std::vector<std::string> items{"0.5"};
    for (int32_t i = 1; i <= 10; ++i)
        items.push_back(std::to_string(i));
    return items;
}

NodeForm NewPanelForm(int32_t firstEnd, int32_t lastEnd, bool zephra, const PanelAccessCodes& codes)
{
    NodeForm f;
    f.Level2 = digitsOfItems(AccessCodeItems(codes.Level2, "4312", NodeField::AccessCodeDigit.Lo, NodeField::AccessCodeDigit.Hi), NodeField::AccessCodeDigit.Lo);
    f.Level3 = digitsOfItems(AccessCodeItems(codes.Level3, "2314", NodeField::AccessCodeDigit.Lo, NodeField::AccessCodeDigit.Hi), NodeField::AccessCodeDigit.Lo);
    f.LoopChoice = 0;
    f.RingMode = 0;
    f.DefaultVolume = 70;
    const int16_t tones[7] = {1, 1, 1, 2, 3, 4, 5};
    const auto toneCount = static_cast<int16_t>(SounderToneList(zephra, true).size());
    for (std::size_t i = 0; i < 7; ++i)
        f.Tones[i] = std::min(tones[i], toneCount);
    f.ZoneButton = 0;
    for (const NodeBoundField& bound : NodeWindowFields())
        f.Numbers[bound.Field->Offset] = bound.Field->Default;
    // The day/night hours a new panel record starts with: day mode from 08:00 to 17:00.
    for (std::size_t d = 0; d < 7; ++d) {
        f.Hours[3 * d] = 0x80;
        f.Hours[3 * d + 1] = 0xFF;
        f.Hours[3 * d + 2] = 0x01;
    }
    f.ClassBFirst = firstEnd;
    f.ClassBLast = lastEnd;
    f.PrimoCode = digitsOfItems(AccessCodeItems(codes.SinglePanelLevel3, "6958", 0, 9), 0);
    f.PrimoRingMode = 0;
    f.PrimoModeChosen = true;
    return f;
}

NodeForm ReadNodeForm(const RecordBuffer& r, bool vireo, const PanelAccessCodes& codes)
{
    NodeForm f;
    f.PanelName = r.getString(NodeField::Name, NodeField::NameCapacity);
    f.PanelText = r.getString(NodeField::LocationText, NodeField::TextCapacity);
    const int32_t address = r.getInt16(NodeField::NetworkAddress);
    if (validAddress(address))
        f.Address = address;
    f.LcdName = f.PanelName;
    f.LcdText = f.PanelText;
    f.LcdAddress = f.Address;
    const std::string level2 = r.getString(NodeField::Level2Code, NodeField::CodeCapacity);
    const std::string level3 = r.getString(NodeField::Level3Code, NodeField::CodeCapacity);
    f.Level2 = digitsOfItems(AccessCodeItems(level2, codes.Level2, NodeField::AccessCodeDigit.Lo, NodeField::AccessCodeDigit.Hi), NodeField::AccessCodeDigit.Lo);
    f.Level3 = digitsOfItems(AccessCodeItems(level3, codes.Level3, NodeField::AccessCodeDigit.Lo, NodeField::AccessCodeDigit.Hi), NodeField::AccessCodeDigit.Lo);

    const int32_t loops = r.getInt16(NodeField::LoopCount);
    f.LoopChoiceEnabled = loops != 0;
    if (vireo)
        f.LoopChoice = loops == 1 ? 0 : loops == 2 ? 1 : -1;
    else
        f.LoopChoice = loops == 2 ? 0 : loops == 4 ? 1 : -1;

    const int32_t ring = RingModeItem(r.getInt16(NodeField::RingingMode));
    if (ring >= 0)
        f.RingMode = static_cast<int16_t>(ring);
    f.DefaultVolume = listedNumber(NodeVolumeChoices(), r.getInt16(NodeField::DefaultVolume));
    f.IntrinsicallySafe = r.getByte(NodeField::IntrinsicallySafe) != 0;
    f.ModemFitted = r.getByte(NodeField::ModemFitted) != 0;
    f.GraphicsFitted = r.getByte(NodeField::GraphicsFitted) != 0;
    f.LoopsOffset = r.getByte(NodeField::LoopsOffset) != 0 && !ProtocolHas(r.getChar(NodeField::Protocol), &PanelProtocol::WithoutLoops);
    f.VirtualNode = r.getByte(NodeField::OemVirtualNode) != 0;
    f.AssignedPanel = r.getInt32(NodeField::VirtualNodeHost);

    const int32_t firstLed = r.getUInt16(NodeField::FirstZoneLed);
    const int32_t setting = r.getUInt16(NodeField::ZoneIndicatorSetting);
    // The button of the board layout whose first LED the record names; 0 none.
    f.ZoneButton = 0;
    for (int32_t button = 1; button < static_cast<int32_t>(std::size(NodeField::FirstZoneLedCodes)); ++button)
        if (firstLed == NodeField::FirstZoneLedCodes[button])
            f.ZoneButton = button;
    if (*f.ZoneButton != 0 && ItemOfNumber(ZoneIndicatorChoices(), setting + 1) >= 0)
        f.ZoneIndicatorSetting = static_cast<uint16_t>(setting);
    f.BypassDelays = r.getByte(NodeField::AnyTwoBypassDelays) != 0;
    f.ResoundAlarm = r.getByte(NodeField::ResoundAlarm) != 0;
    f.DelaysActiveOnInit = r.getByte(NodeField::DelaysActiveOnInit) != 0;
    f.HideDisablementEvent = r.getByte(NodeField::HideDelayDisablement) != 0;
    f.DisplayInvert = r.getByte(NodeField::DisplayInvert) != 0;

    for (int32_t d = 0; d < 7; ++d) {
        DayTimes& t = f.Days[static_cast<std::size_t>(d)];
        // Shown as stored: a time the boxes' range refuses is named at OK if the user types
        // into its box, and kept as it is if not (the open's check judges the stored value).
        t.StartHour = r.getInt16(dayOffset(d, 0));
        t.StartMinute = r.getInt16(dayOffset(d, 1));
        t.EndHour = r.getInt16(dayOffset(d, 2));
        t.EndMinute = r.getInt16(dayOffset(d, 3));
    }
    f.CalibrationMinute = 0;
    // A bound number shows as it is stored: only what the user types is held to its range.
    for (const NodeBoundField& bound : NodeWindowFields())
        f.Numbers[bound.Field->Offset] = ReadNumber(r, *bound.Field);
    for (std::size_t i = 0; i < HourlyTableSize; ++i)
        f.Hours[i] = r.getByte(NodeField::DayNightHours + i);
    f.ClassBFirst = r.getInt32(NodeField::ClassBFirst);
    f.ClassBLast = r.getInt32(NodeField::ClassBLast);
    for (int32_t i = 0; i < 7; ++i) {
        const int16_t tone = r.getInt16(toneOffset(i));
        if (tone >= 1)
            f.Tones[static_cast<std::size_t>(i)] = tone;
    }

    f.PrimoText = f.PanelText;
    f.PrimoCode = digitsOfItems(AccessCodeItems(level3, codes.SinglePanelLevel3, 0, 9), 0);
    f.PrimoRingMode = f.RingMode;
    f.PrimoVolume = listedNumber(PrimoVolumeChoices(), r.getInt16(NodeField::DefaultVolume));
    f.PrimoIntrinsicallySafe = f.IntrinsicallySafe;
    f.PrimoSoundersDelayed = r.getInt16(NodeField::SoundersDelayed) == 1;
    const int16_t delay = r.getInt16(NodeField::FireTone);
    if (delay >= 0 && delay < static_cast<int16_t>(PrimoDelayChoices().size()))
        f.PrimoDelay = delay;
    f.PrimoModeChosen = r.getByte(NodeField::GraphicsFitted) == 0;
    return f;
}

std::map<int32_t, EventCells> ReadEventMatrix(TNetwork& network, const RecordBuffer& record, int32_t ownAddress)
{
    std::map<int32_t, EventCells> matrix;
    const TNetNode* nodes = network.Nodes.get();
    if (!nodes)
        return matrix;
    for (const int32_t n : nodes->LivePanels()) {
        const std::optional<NodeRecord> panel = nodes->at(n);
        const int32_t address = panel ? panel->GetNetworkAddress() : 0;
        if (address == ownAddress || !validAddress(address) || matrix.count(address))
            continue;
        std::array<uint16_t, ResponseGroupCount> masks{};
        for (int32_t g = 0; g < ResponseGroupCount; ++g)
            masks[static_cast<std::size_t>(g)] = record.getUInt16(maskOffset(g, address));
        matrix[address] = EventCellsOfMasks(masks);
    }
    return matrix;
}

bool ReadRepeaters(TNetwork& network, int32_t nodeRecord, NodeForm& form)
{
    form.RepeaterFitted.fill(false);
    form.RepeaterText.fill(std::string());
    TNetNode* nodes = network.Nodes.get();
    const std::optional<int32_t> repeaters =
        nodes && nodes->Modules && nodes->Modules->Channels ? nodes->Modules->FirstModuleOf(nodeRecord) : std::nullopt;
    if (!repeaters)
        return false;
    const int32_t module = *repeaters;
    TIOChannel& channels = *nodes->Modules->Channels;
    for (int32_t k = 1; k <= 16; ++k) {
        const std::optional<IOChannelRecord> channel = channels.ChannelRecordOf(module, k);
        if (!channel)
            continue;
        form.RepeaterFitted[static_cast<std::size_t>(k - 1)] = channel->GetRepeaterFitted() != 0;
        form.RepeaterText[static_cast<std::size_t>(k - 1)] = channel->GetChannelName();
    }
    return true;
}

namespace {

// Everything that can refuse, in the order the user meets it; nothing is written here.
NodeOkRefusal checkForm(TNetwork& network, const NodeForm& form, const NodeOkContext& c, bool repeater,
                        ModelHost& prompts, int32_t& address, int32_t& loopCount)
{
    if (!ClassBEndsValid(form.ClassBFirst, form.ClassBLast)) {
        prompts.showMessage(MessageKind::Plain, ClassBInvalidMessage);
        return NodeOkRefusal::ClassB;
    }
    if (!repeater && !(c.CheckDayTimes ? c.CheckDayTimes() : CheckDayTimes(form.Days, prompts)))
        return NodeOkRefusal::DayTimes;
    const std::optional<int32_t> chosen = repeater ? form.LcdAddress : form.Address;
    if (!chosen || !validAddress(*chosen)) {
        prompts.showMessage(MessageKind::Plain, InvalidAddressMessage);
        return NodeOkRefusal::Address;
    }
    address = *chosen;
    if (!c.NewPanel && address != c.LoadedAddress && !prompts.confirm(AddressChangedMessage))
        return NodeOkRefusal::AddressKept;

    TNetNode& nodes = *network.Nodes;
    loopCount = 0;
    if (!repeater) {
        LoopCountInput in;
        in.SinglePanel = c.SinglePanel;
        in.Protocol = c.ProtocolText.empty() ? '\0' : c.ProtocolText[0];
        in.NewPanel = c.NewPanel;
        in.ChoiceEnabled = form.LoopChoiceEnabled;
        in.Choice = form.LoopChoice;
        in.PointsUsed = c.PointsUsed;
        in.Vireo = c.VireoFlag;
        if (!c.NewPanel) {
            const std::optional<NodeRecord> panel = nodes.at(c.NodeRecord);
            if (!panel) {
                prompts.showMessage(MessageKind::Error, DatabaseErrorMessage);
                return NodeOkRefusal::WriteFailed;
            }
            in.OldCount = panel->GetLoopCount();
            in.Vireo = in.Vireo || panel->IsVireoPanel();
            in.DevicesOnLoop = DevicesByLoopNumber(nodes, c.NodeRecord);
        } else {
            in.OldCount = 2;
        }
        const LoopCountDecision decision = DecideLoopCount(in);
        if (decision.Refused) {
            prompts.showMessage(MessageKind::Information, LoopsStillInUseMessage);
            return NodeOkRefusal::Loops;
        }
        loopCount = decision.Count;
    }
    if (c.NewPanel && network.NodeCount >= MaxNodeCount) {
        prompts.showMessage(MessageKind::Error, PanelLimitMessage);
        return NodeOkRefusal::PanelLimit;
    }
    return NodeOkRefusal::None;
}

void writeOptions(RecordBuffer& r, const NodeForm& f)
{
    r.setByte(NodeField::AnyTwoBypassDelays, f.BypassDelays);
    r.setByte(NodeField::ResoundAlarm, f.ResoundAlarm);
    r.setByte(NodeField::DisplayInvert, f.DisplayInvert);
    r.setByte(NodeField::DelaysActiveOnInit, f.DelaysActiveOnInit);
    r.setByte(NodeField::HideDelayDisablement, f.HideDisablementEvent);
    if (!f.ZoneButton)
        return;
    const int32_t button = std::clamp(*f.ZoneButton, 0, static_cast<int32_t>(std::size(NodeField::FirstZoneLedCodes)) - 1);
    r.setUInt16(NodeField::FirstZoneLed, static_cast<uint16_t>(NodeField::FirstZoneLedCodes[button]));
    if (button == 0)
        r.setUInt16(NodeField::ZoneIndicatorSetting, 0);
    else if (f.ZoneIndicatorSetting)
        r.setUInt16(NodeField::ZoneIndicatorSetting, *f.ZoneIndicatorSetting);
}

void writeDays(RecordBuffer& r, const NodeForm& f)
{
    for (int32_t d = 0; d < 7; ++d) {
        const DayTimes& t = f.Days[static_cast<std::size_t>(d)];
        r.setInt16(dayOffset(d, 0), static_cast<int16_t>(t.StartHour));
        r.setInt16(dayOffset(d, 1), static_cast<int16_t>(t.StartMinute));
        r.setInt16(dayOffset(d, 2), static_cast<int16_t>(t.EndHour));
        r.setInt16(dayOffset(d, 3), static_cast<int16_t>(t.EndMinute));
    }
    r.setInt16(NodeField::CalibrationMinute, static_cast<int16_t>(f.CalibrationMinute));
}

void writeNumbers(RecordBuffer& r, const NodeForm& f)
{
    for (const NodeBoundField& bound : NodeWindowFields())
        if (const auto value = f.Numbers.find(bound.Field->Offset); value != f.Numbers.end())
            WriteNumber(r, *bound.Field, value->second);
}

// The form's panel settings into a staged panel record (the Vireo mark is the caller's).
void writePanel(RecordBuffer& r, const NodeForm& f, const NodeOkContext& c, int32_t address, int32_t loopCount)
{
    r.setInt32(NodeField::ClassBFirst, f.ClassBFirst);
    r.setInt32(NodeField::ClassBLast, f.ClassBLast);
    r.setString(NodeField::Name, NodeField::NameCapacity, f.PanelName);
    r.setString(NodeField::LocationText, NodeField::TextCapacity, f.PanelText);
    r.setInt16(NodeField::NetworkAddress, static_cast<int16_t>(address));
    r.setByte(NodeField::ModemFitted, f.ModemFitted);
    if (!f.ModemFitted)
        r.setString(NodeField::ModemNumber, NodeField::PhoneCapacity, "");
    r.setByte(NodeField::GraphicsFitted, f.GraphicsFitted);
    r.setByte(NodeField::LoopsOffset, f.LoopsOffset);
    r.setString(NodeField::Level2Code, NodeField::CodeCapacity,
                JoinAccessCode(f.Level2, r.getString(NodeField::Level2Code, NodeField::CodeCapacity)));
    r.setString(NodeField::Level3Code, NodeField::CodeCapacity,
                JoinAccessCode(f.Level3, r.getString(NodeField::Level3Code, NodeField::CodeCapacity)));
    if (f.VirtualNode) {
        r.setByte(NodeField::OemVirtualNode, 1);
        if (f.AssignedPanel)
            r.setInt32(NodeField::VirtualNodeHost, *f.AssignedPanel);
    } else {
        r.setByte(NodeField::OemVirtualNode, 0);
        r.setInt32(NodeField::VirtualNodeHost, -1);
    }
    if (c.SinglePanel) {
        r.setString(NodeField::LocationText, NodeField::TextCapacity, f.PrimoText);
        r.setString(NodeField::Level3Code, NodeField::CodeCapacity,
                    JoinAccessCode(f.PrimoCode, r.getString(NodeField::Level3Code, NodeField::CodeCapacity)));
        if (f.PrimoRingMode)
            r.setInt16(NodeField::RingingMode, *f.PrimoRingMode);
        r.setInt16(NodeField::SounderPattern, 16);
        if (f.PrimoModeChosen)
            r.setByte(NodeField::GraphicsFitted, 0);
        if (!c.ProtocolText.empty() && c.ProtocolText[0] == 'H' && f.PrimoVolume)
            r.setInt16(NodeField::DefaultVolume, *f.PrimoVolume);
        if (f.PrimoDelay)
            r.setInt16(NodeField::FireTone, *f.PrimoDelay);
        r.setInt16(NodeField::SoundersDelayed, f.PrimoSoundersDelayed ? 1 : 0);
    }
    writeNumbers(r, f);
    r.setInt16(NodeField::LoopCount, static_cast<int16_t>(loopCount));
    if (!c.SinglePanel && f.RingMode)
        r.setInt16(NodeField::RingingMode, *f.RingMode);
    writeDays(r, f);
    if (!c.SinglePanel) {
        if (f.DefaultVolume)
            r.setInt16(NodeField::DefaultVolume, *f.DefaultVolume);
        r.setInt16(NodeField::SoundersDelayed, 1);
        for (int32_t i = 0; i < 7; ++i)
            if (const auto& tone = f.Tones[static_cast<std::size_t>(i)])
                r.setInt16(toneOffset(i), *tone);
        r.setByte(NodeField::IntrinsicallySafe, f.IntrinsicallySafe);
    } else {
        r.setByte(NodeField::IntrinsicallySafe, f.PrimoIntrinsicallySafe);
    }
    r.setInt16(NodeField::PointsInUse, static_cast<int16_t>(c.PointsUsed));
    r.setInt16(NodeField::IOModuleCount, static_cast<int16_t>(c.IOModuleCount));
    r.setChar(NodeField::Protocol, c.ProtocolText.empty() ? '\0' : c.ProtocolText[0]);
}

// The form's repeater settings into a staged panel record.
void writeRepeater(RecordBuffer& r, const NodeForm& f, int32_t address, const PanelAccessCodes& codes)
{
    r.setString(NodeField::Name, NodeField::NameCapacity, f.LcdName);
    r.setString(NodeField::LocationText, NodeField::TextCapacity, f.LcdText);
    r.setInt16(NodeField::NetworkAddress, static_cast<int16_t>(address));
    r.setString(NodeField::Level2Code, NodeField::CodeCapacity, codes.Level2);
    r.setString(NodeField::Level3Code, NodeField::CodeCapacity, codes.Level3);
    r.setInt16(NodeField::SounderPattern, 0);
    r.setInt16(NodeField::RingingMode, 0);
    r.setInt16(NodeField::LoopCount, 0);
    NodeForm defaults;
    writeDays(r, defaults);
    WriteNumber(r, NodeField::CalibrationHour, NodeField::CalibrationHour.Default);
    r.setInt16(NodeField::DefaultVolume, 85);
    r.setInt16(NodeField::SoundersDelayed, 1);
    for (int32_t i = 0; i < 7; ++i)
        r.setInt16(toneOffset(i), 1);
    r.setByte(NodeField::IntrinsicallySafe, 0);
    r.setInt16(NodeField::PointsInUse, 0);
    r.setInt16(NodeField::IOModuleCount, 0);
}

bool writeRepeaterChannels(TNetwork& network, int32_t nodeRecord, const NodeForm& f)
{
    TNetNode& nodes = *network.Nodes;
    const std::optional<int32_t> repeaters =
        nodes.Modules && nodes.Modules->Channels ? nodes.Modules->FirstModuleOf(nodeRecord) : std::nullopt;
    if (!repeaters)
        return true;
    const int32_t module = *repeaters;
    TIOChannel& channels = *nodes.Modules->Channels;
    bool written = true;
    for (int32_t k = 1; k <= 16; ++k) {
        if (!channels.ChannelOf(module, k))
            continue;
        const std::size_t i = static_cast<std::size_t>(k - 1);
        written = channels.UpdateChannel(module, k, [&](RecordBuffer& bytes) {
            IOChannelSetters::SetRepeaterFitted(bytes, f.RepeaterFitted[i]);
            IOChannelSetters::SetChannelName(bytes, f.RepeaterText[i].substr(0, IOChanField::NameCapacity));
        }) && written;
    }
    return written;
}

} // namespace

NodeOkOutcome ApplyNodeForm(TNetwork& network, const NodeForm& form, const NodeOkContext& c,
                            AssignedPanelList& assigned, ModelHost& prompts)
{
    NodeOkOutcome outcome;
    if (!network.Nodes) {
        outcome.Refusal = NodeOkRefusal::WriteFailed;
        return outcome;
    }
    TNetNode& nodes = *network.Nodes;
    const bool repeater = !c.ProtocolText.empty() && ProtocolHas(c.ProtocolText[0], &PanelProtocol::DisplayOnly);
    int32_t address = 0;
    int32_t loopCount = 0;
    outcome.Refusal = checkForm(network, form, c, repeater, prompts, address, loopCount);
    if (!outcome.ok())
        return outcome;

    if (c.NewPanel) {
        const std::string refusal = PanelFamilyRefusal(network.Kind(), c.ProtocolText.empty() ? '\0' : c.ProtocolText[0]);
        if (!refusal.empty()) {
            prompts.showMessage(MessageKind::Information, refusal);
            outcome.Refusal = NodeOkRefusal::PanelFamily;
            return outcome;
        }
        const std::string name = repeater ? form.LcdName : form.PanelName;
        // A new panel is appended: its number is the count of records before it.
        const int64_t before = nodes.RecordCount();
        if (before < 0 || !network.AddNode(name, c.ProtocolText, false, false)) {
            prompts.showMessage(MessageKind::Error, PanelLimitMessage);
            outcome.Refusal = NodeOkRefusal::PanelLimit;
            return outcome;
        }
        outcome.NodeRecord = static_cast<int32_t>(before);
    } else {
        outcome.NodeRecord = c.NodeRecord;
    }
    const int32_t record = outcome.NodeRecord;
    // The form is staged in a copy of the panel's record and stored whole.
    std::optional<NodeRecord> panel = nodes.at(record);
    if (!panel) {
        prompts.showMessage(MessageKind::Error, DatabaseErrorMessage);
        outcome.Refusal = NodeOkRefusal::WriteFailed;
        return outcome;
    }
    NodeRecord& staged = *panel;
    RecordBuffer& r = staged.Edit();
    if (!repeater && c.VireoFlag)
        NodeSetters::MarkVireoPanel(r);
    writeOptions(r, form);
    if (repeater)
        writeRepeater(r, form, address, network.Settings().DefaultCodes);
    else
        writePanel(r, form, c, address, loopCount);

    for (const auto& [rowAddress, cells] : form.Matrix) {
        if (!validAddress(rowAddress) || rowAddress == address)
            continue;
        std::array<uint16_t, ResponseGroupCount> kept{};
        for (int32_t g = 0; g < ResponseGroupCount; ++g)
            kept[static_cast<std::size_t>(g)] = r.getUInt16(maskOffset(g, rowAddress));
        const auto masks = MasksOfEventCells(cells, kept);
        for (int32_t g = 0; g < ResponseGroupCount; ++g)
            r.setUInt16(maskOffset(g, rowAddress), masks[static_cast<std::size_t>(g)]);
    }
    for (std::size_t i = 0; i < HourlyTableSize; ++i)
        r.setByte(NodeField::DayNightHours + i, form.Hours[i]);
    r.setInt32(NodeField::ClassBFirst, form.ClassBFirst);
    r.setInt32(NodeField::ClassBLast, form.ClassBLast);
    bool written = nodes.Write(record, staged);

    // The open-ended ends are one setting of the whole network.
    for (const int32_t n : nodes.LivePanels()) {
        std::optional<NodeRecord> panel = nodes.at(n);
        if (!panel || (panel->Bytes().getInt32(NodeField::ClassBFirst) == form.ClassBFirst &&
                       panel->Bytes().getInt32(NodeField::ClassBLast) == form.ClassBLast))
            continue;
        panel->Edit().setInt32(NodeField::ClassBFirst, form.ClassBFirst);
        panel->Edit().setInt32(NodeField::ClassBLast, form.ClassBLast);
        written = nodes.Write(n, *panel) && written;
    }
    if (c.SinglePanel)
        written = writeRepeaterChannels(network, record, form) && written;

    if (!repeater && form.VirtualNode && form.AssignedPanel && VirtualNodeOf(assigned, *form.AssignedPanel) == -1 &&
        !IsVirtualNodeAddress(assigned, address))
        assigned.push_back({address, *form.AssignedPanel});
    if (!written) {
        prompts.showMessage(MessageKind::Error, DatabaseErrorMessage);
        outcome.Refusal = NodeOkRefusal::WriteFailed;
    }
    return outcome;
}

} // namespace corvex
