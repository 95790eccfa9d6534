/*
 * Moves a panel's settings between its stored records and a NodeForm, and applies the form at OK.
 * NewPanelForm gives a new panel's starting values. ReadNodeForm, ReadEventMatrix and
 * ReadRepeaters fill the form from the panel record, the other panels' addresses and the first I/O
 * module's channels. ApplyNodeForm runs checkForm first; a refusal returns before anything is
 * written. It then appends a record for a new panel, stages the form in a copy of the panel record
 * through writeOptions followed by writePanel or writeRepeater, and writes that record whole.
 * After that it rewrites the class B ends of every other live panel and, for a single panel, the
 * repeater channels.
 */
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

// Day `day`'s time `part` (0 day start hour, 1 its minute, 2 night start hour, 3 its minute)
// among the panel's 28 times.
int32_t dayTime(int32_t day, int32_t part)
{
    // Part 0..3 is cast straight to the field's day-time part.
    return NodeField::DayTimeNumber(day, static_cast<NodeField::DayTimePart>(part));
}

// The repeater text is cut to the channel name capacity in writeRepeaterChannels, so the two
// capacities must agree.
static_assert(RepeaterTextCapacity == IOChanField::NameCapacity);

// List positions become digits: position + lowest, with -1 (no item) kept as -1. Example: lowest 1
// and items {0, 3, -1, 2} give {1, 4, -1, 3}.
std::array<int32_t, 4> digitsOfItems(const std::array<int32_t, 4>& items, int32_t lowest)
{
    std::array<int32_t, 4> digits{};
    for (std::size_t k = 0; k < 4; ++k)
        digits[k] = items[k] >= 0 ? items[k] + lowest : -1;
    return digits;
}

// A value that is not among the list's numbers gives nullopt, so it shows as no choice, and
// writePanel then keeps the stored value.
std::optional<int16_t> listedNumber(const std::vector<std::string>& items, int32_t value)
{
    if (ItemOfNumber(items, value) < 0)
        return std::nullopt;
    return static_cast<int16_t>(value);
}

// Network addresses 1..64. This is used for the form address, the OK check and the event-matrix
// rows.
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
    // The list items are the stored volumes themselves, and listedNumber matches against them by
    // number.
    return {"70", "78", "81", "85", "88", "91", "93", "94", "95", "98"};
}

std::vector<std::string> PrimoDelayChoices()
{
    // "0.5" followed by "1" to "10" makes 11 items. A single panel's delay is stored as an item
    // index in tone 0.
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
    // Each default tone is capped at the number of tones the list offers. Example: with 3 tones,
    // the defaults become 1, 1, 1, 2, 3, 3, 3.
    const auto toneCount = static_cast<int16_t>(SounderToneList(zephra, true).size());
    for (std::size_t i = 0; i < 7; ++i)
        f.Tones[i] = std::min(tones[i], toneCount);
    f.ZoneButton = 0;
    // Each bound number starts at its field's default, keyed by the field's offset.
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
    // The single-panel code uses digits 0..9, so its lowest digit is 0.
    f.PrimoCode = digitsOfItems(AccessCodeItems(codes.SinglePanelLevel3, "6958", 0, 9), 0);
    f.PrimoRingMode = 0;
    // True here, so on OK writePanel clears GraphicsFitted for a single panel.
    f.PrimoModeChosen = true;
    return f;
}

NodeForm ReadNodeForm(const RecordBuffer& record, bool vireo, const PanelAccessCodes& codes)
{
    const NodeView r(&record);
    NodeForm f;
    f.PanelName = r.GetName();
    f.PanelText = r.GetLocationText();
    const int32_t address = r.GetNetworkAddress();
    // An address outside 1..64 leaves Address empty, and OK then refuses with the invalid-address
    // message until one is chosen.
    if (validAddress(address))
        f.Address = address;
    // The LCD fields mirror the panel fields, so a display-only panel opens with the same name,
    // text and address.
    f.LcdName = f.PanelName;
    f.LcdText = f.PanelText;
    f.LcdAddress = f.Address;
    const std::string level2 = r.GetLevel2Code();
    const std::string level3 = r.GetLevel3Code();
    f.Level2 = digitsOfItems(AccessCodeItems(level2, codes.Level2, NodeField::AccessCodeDigit.Lo, NodeField::AccessCodeDigit.Hi), NodeField::AccessCodeDigit.Lo);
    f.Level3 = digitsOfItems(AccessCodeItems(level3, codes.Level3, NodeField::AccessCodeDigit.Lo, NodeField::AccessCodeDigit.Hi), NodeField::AccessCodeDigit.Lo);

    const int32_t loops = r.GetLoopCount();
    f.LoopChoiceEnabled = loops != 0;
    // For Vireo, 1 loop gives item 0 and 2 loops item 1; otherwise 2 gives item 0 and 4 gives item
    // 1. Any other count gives -1. Example: a non-Vireo panel with 3 loops shows no choice.
    if (vireo)
        f.LoopChoice = loops == 1 ? 0 : loops == 2 ? 1 : -1;
    else
        f.LoopChoice = loops == 2 ? 0 : loops == 4 ? 1 : -1;

    // A ringing mode with no list item leaves RingMode unchanged.
    const int32_t ring = RingModeItem(r.GetRingingMode());
    if (ring >= 0)
        f.RingMode = static_cast<int16_t>(ring);
    f.DefaultVolume = listedNumber(NodeVolumeChoices(), r.GetDefaultVolume());
    f.IntrinsicallySafe = r.GetIntrinsicallySafe() != 0;
    f.ModemFitted = r.GetModemFitted() != 0;
    f.GraphicsFitted = r.GetGraphicsFitted() != 0;
    // LoopsOffset shows as cleared for a protocol without loops, even when the record has it set.
    f.LoopsOffset = r.GetLoopsOffset() != 0 && !ProtocolHas(r.GetProtocol(), &PanelProtocol::WithoutLoops);
    f.VirtualNode = r.GetOemVirtualNode() != 0;
    f.AssignedPanel = r.GetVirtualNodeHost();

    const int32_t firstLed = r.GetFirstZoneLed();
    const int32_t setting = r.GetZoneIndicatorSetting();
    // The button of the board layout whose first LED the record names; 0 none.
    f.ZoneButton = 0;
    // Button 0 is never tested, so a record matching only code 0 shows as no button. When codes
    // repeat, the last matching button wins.
    for (int32_t button = 1; button < static_cast<int32_t>(std::size(NodeField::FirstZoneLedCodes)); ++button)
        if (firstLed == NodeField::FirstZoneLedCodes[button])
            f.ZoneButton = button;
    // The setting shows only when a button matched and setting + 1 is among the indicator choices.
    // Example: a stored setting of 2 needs the item "3".
    if (*f.ZoneButton != 0 && ItemOfNumber(ZoneIndicatorChoices(), setting + 1) >= 0)
        f.ZoneIndicatorSetting = static_cast<uint16_t>(setting);
    f.BypassDelays = r.GetAnyTwoBypassDelays() != 0;
    f.ResoundAlarm = r.GetResoundAlarm() != 0;
    f.DelaysActiveOnInit = r.GetDelaysActiveOnInit() != 0;
    f.HideDisablementEvent = r.GetHideDelayDisablement() != 0;
    f.DisplayInvert = r.GetDisplayInvert() != 0;

    for (int32_t d = 0; d < 7; ++d) {
        DayTimes& t = f.Days[static_cast<std::size_t>(d)];
        // Shown as stored: a time the boxes' range refuses is named at OK if the user types
        // into its box, and kept as it is if not (the open's check judges the stored value).
        t.StartHour = r.GetTimeOfDay(dayTime(d, 0));
        t.StartMinute = r.GetTimeOfDay(dayTime(d, 1));
        t.EndHour = r.GetTimeOfDay(dayTime(d, 2));
        t.EndMinute = r.GetTimeOfDay(dayTime(d, 3));
    }
    f.CalibrationMinute = 0;
    // A bound number shows as it is stored: only what the user types is held to its range.
    for (const NodeBoundField& bound : NodeWindowFields())
        f.Numbers[bound.Field->Offset] = ReadNumber(record, *bound.Field);
    // At most HourlyTableSize bytes are copied; table bytes past a shorter stored list keep the
    // form's values.
    const std::vector<uint8_t> hours = r.GetDayNightHours();
    for (std::size_t i = 0; i < HourlyTableSize && i < hours.size(); ++i)
        f.Hours[i] = hours[i];
    f.ClassBFirst = r.GetClassBFirst();
    f.ClassBLast = r.GetClassBLast();
    for (int32_t i = 0; i < 7; ++i) {
        const int16_t tone = r.GetTone(i);
        // A tone below 1 leaves that entry as it is, and writePanel then keeps the stored tone.
        if (tone >= 1)
            f.Tones[static_cast<std::size_t>(i)] = tone;
    }

    f.PrimoText = f.PanelText;
    // The same stored level 3 code is split again, this time over 0..9 with the single-panel
    // codes.
    f.PrimoCode = digitsOfItems(AccessCodeItems(level3, codes.SinglePanelLevel3, 0, 9), 0);
    f.PrimoRingMode = f.RingMode;
    f.PrimoVolume = listedNumber(PrimoVolumeChoices(), r.GetDefaultVolume());
    f.PrimoIntrinsicallySafe = f.IntrinsicallySafe;
    f.PrimoSoundersDelayed = r.GetSoundersDelayed() == 1;
    const int16_t delay = r.GetTone(0);
    // A single panel keeps its delay in tone 0 as an index into PrimoDelayChoices. Example: a
    // stored 3 selects "3", and 11 or more selects nothing.
    if (delay >= 0 && delay < static_cast<int16_t>(PrimoDelayChoices().size()))
        f.PrimoDelay = delay;
    // The single-panel mode counts as chosen when no graphics are fitted.
    f.PrimoModeChosen = r.GetGraphicsFitted() == 0;
    return f;
}

// Builds one row per address of the other live panels, skipping this panel's own address,
// addresses outside 1..64 and repeats, so the first panel holding an address wins. The masks of
// each row are read from the edited record, one per response group, and turned into cells. There
// is no node table: the map comes back empty.
std::map<int32_t, EventCells> ReadEventMatrix(TNetwork& network, const RecordBuffer& record, int32_t ownAddress)
{
    std::map<int32_t, EventCells> matrix;
    const TNetNode* nodes = network.Nodes.get();
    if (!nodes)
        return matrix;
    for (const int32_t n : nodes->LivePanels()) {
        const std::optional<NodeRecord> panel = nodes->at(n);
        // A panel that cannot be read gets address 0, which fails validAddress and is skipped.
        const int32_t address = panel ? panel->GetNetworkAddress() : 0;
        if (address == ownAddress || !validAddress(address) || matrix.count(address))
            continue;
        std::array<uint16_t, ResponseGroupCount> masks{};
        for (int32_t g = 0; g < ResponseGroupCount; ++g)
            masks[static_cast<std::size_t>(g)] = NodeView(&record).GetEventMask(g, address);
        matrix[address] = EventCellsOfMasks(masks);
    }
    return matrix;
}

bool ReadRepeaters(TNetwork& network, int32_t nodeRecord, NodeForm& form)
{
    // Cleared first, so a panel without a repeater module, or a missing channel, shows unfitted
    // with no text.
    form.RepeaterFitted.fill(false);
    form.RepeaterText.fill(std::string());
    TNetNode* nodes = network.Nodes.get();
    // False when the module or channel table is absent or the panel has no first module.
    const std::optional<int32_t> repeaters =
        nodes && nodes->Modules && nodes->Modules->Channels ? nodes->Modules->FirstModuleOf(nodeRecord) : std::nullopt;
    if (!repeaters)
        return false;
    const int32_t module = *repeaters;
    TIOChannel& channels = *nodes->Modules->Channels;
    // Channels 1..16 map to form entries 0..15.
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
    // Display-only panels skip the day times. A CheckDayTimes callback in the context replaces the
    // built-in check when one is set.
    if (!repeater && !(c.CheckDayTimes ? c.CheckDayTimes() : CheckDayTimes(form.Days, prompts)))
        return NodeOkRefusal::DayTimes;
    const std::optional<int32_t> chosen = repeater ? form.LcdAddress : form.Address;
    if (!chosen || !validAddress(*chosen)) {
        prompts.showMessage(MessageKind::Plain, InvalidAddressMessage);
        return NodeOkRefusal::Address;
    }
    address = *chosen;
    // Only an existing panel whose address differs from the loaded one asks for confirmation. A no
    // keeps the edit open.
    if (!c.NewPanel && address != c.LoadedAddress && !prompts.confirm(AddressChangedMessage))
        return NodeOkRefusal::AddressKept;

    TNetNode& nodes = *network.Nodes;
    loopCount = 0;
    if (!repeater) {
        LoopCountInput in;
        in.SinglePanel = c.SinglePanel;
        // The first character of the protocol text is used, or '\0' when the text is empty.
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
            // The panel counts as Vireo if either the context or the stored record says so.
            in.Vireo = in.Vireo || panel->IsVireoPanel();
            in.DevicesOnLoop = DevicesByLoopNumber(nodes, c.NodeRecord);
        } else {
            // A new panel is judged as if it had 2 loops.
            in.OldCount = 2;
        }
        const LoopCountDecision decision = DecideLoopCount(in);
        if (decision.Refused) {
            prompts.showMessage(MessageKind::Information, LoopsStillInUseMessage);
            return NodeOkRefusal::Loops;
        }
        loopCount = decision.Count;
    }
    // The panel limit is checked last and only for a new panel.
    if (c.NewPanel && network.NodeCount >= MaxNodeCount) {
        prompts.showMessage(MessageKind::Error, PanelLimitMessage);
        return NodeOkRefusal::PanelLimit;
    }
    return NodeOkRefusal::None;
}

void writeOptions(RecordBuffer& r, const NodeForm& f)
{
    NodeSetters::SetAnyTwoBypassDelays(r, f.BypassDelays);
    NodeSetters::SetResoundAlarm(r, f.ResoundAlarm);
    NodeSetters::SetDisplayInvert(r, f.DisplayInvert);
    NodeSetters::SetDelaysActiveOnInit(r, f.DelaysActiveOnInit);
    NodeSetters::SetHideDelayDisablement(r, f.HideDisablementEvent);
    // Without a chosen button, the stored first LED and indicator setting are kept.
    if (!f.ZoneButton)
        return;
    // The button is clamped into the code table. Button 0 writes its code and resets the indicator
    // to 0; any other button writes the setting only when one is chosen.
    const int32_t button = std::clamp(*f.ZoneButton, 0, static_cast<int32_t>(std::size(NodeField::FirstZoneLedCodes)) - 1);
    NodeSetters::SetFirstZoneLed(r, static_cast<uint16_t>(NodeField::FirstZoneLedCodes[button]));
    if (button == 0)
        NodeSetters::SetZoneIndicatorSetting(r, 0);
    else if (f.ZoneIndicatorSetting)
        NodeSetters::SetZoneIndicatorSetting(r, *f.ZoneIndicatorSetting);
}

void writeDays(RecordBuffer& r, const NodeForm& f)
{
    for (int32_t d = 0; d < 7; ++d) {
        const DayTimes& t = f.Days[static_cast<std::size_t>(d)];
        NodeSetters::SetTimeOfDay(r, dayTime(d, 0), static_cast<int16_t>(t.StartHour));
        NodeSetters::SetTimeOfDay(r, dayTime(d, 1), static_cast<int16_t>(t.StartMinute));
        NodeSetters::SetTimeOfDay(r, dayTime(d, 2), static_cast<int16_t>(t.EndHour));
        NodeSetters::SetTimeOfDay(r, dayTime(d, 3), static_cast<int16_t>(t.EndMinute));
    }
    NodeSetters::SetCalibrationMinute(r, static_cast<int16_t>(f.CalibrationMinute));
}

void writeNumbers(RecordBuffer& r, const NodeForm& f)
{
    // Only offsets present in Numbers are written, so a field the form lacks keeps its stored
    // value.
    for (const NodeBoundField& bound : NodeWindowFields())
        if (const auto value = f.Numbers.find(bound.Field->Offset); value != f.Numbers.end())
            WriteNumber(r, *bound.Field, value->second);
}

// The form's panel settings into a staged panel record (the Vireo mark is the caller's).
void writePanel(RecordBuffer& r, const NodeForm& f, const NodeOkContext& c, int32_t address, int32_t loopCount)
{
    using S = NodeSetters;
    // held views r itself. At 766 it gives the stored level 2 code, but at 778 it reads the level
    // 3 code just written at 767.
    const NodeView held(&r);
    S::SetClassBFirst(r, f.ClassBFirst);
    S::SetClassBLast(r, f.ClassBLast);
    S::SetName(r, f.PanelName);
    S::SetLocationText(r, f.PanelText);
    S::SetNetworkAddress(r, static_cast<int16_t>(address));
    S::SetModemFitted(r, f.ModemFitted);
    // Without a modem, the modem number is cleared.
    if (!f.ModemFitted)
        S::SetModemNumber(r, "");
    S::SetGraphicsFitted(r, f.GraphicsFitted);
    S::SetLoopsOffset(r, f.LoopsOffset);
    S::SetLevel2Code(r, JoinAccessCode(f.Level2, held.GetLevel2Code()));
    S::SetLevel3Code(r, JoinAccessCode(f.Level3, held.GetLevel3Code()));
    if (f.VirtualNode) {
        S::SetOemVirtualNode(r, 1);
        if (f.AssignedPanel)
            S::SetVirtualNodeHost(r, *f.AssignedPanel);
    } else {
        S::SetOemVirtualNode(r, 0);
        S::SetVirtualNodeHost(r, -1);
    }
    // A single panel's own values replace the location text and level 3 code written above.
    // Ringing mode, volume and delay are written only when set, and the volume only for protocol
    // 'H'.
    if (c.SinglePanel) {
        S::SetLocationText(r, f.PrimoText);
        S::SetLevel3Code(r, JoinAccessCode(f.PrimoCode, held.GetLevel3Code()));
        if (f.PrimoRingMode)
            S::SetRingingMode(r, *f.PrimoRingMode);
        S::SetSounderPattern(r, 16);
        if (f.PrimoModeChosen)
            S::SetGraphicsFitted(r, 0);
        if (!c.ProtocolText.empty() && c.ProtocolText[0] == 'H' && f.PrimoVolume)
            S::SetDefaultVolume(r, *f.PrimoVolume);
        // Tone 0 carries the single-panel delay. The tone loop below runs only for other panels,
        // so it never overwrites it.
        if (f.PrimoDelay)
            S::SetTone(r, 0, *f.PrimoDelay);
        S::SetSoundersDelayed(r, f.PrimoSoundersDelayed ? 1 : 0);
    }
    writeNumbers(r, f);
    S::SetLoopCountField(r, static_cast<int16_t>(loopCount));
    if (!c.SinglePanel && f.RingMode)
        S::SetRingingMode(r, *f.RingMode);
    writeDays(r, f);
    if (!c.SinglePanel) {
        if (f.DefaultVolume)
            S::SetDefaultVolume(r, *f.DefaultVolume);
        // Panels other than single panels always store sounders delayed as 1.
        S::SetSoundersDelayed(r, 1);
        for (int32_t i = 0; i < 7; ++i)
            if (const auto& tone = f.Tones[static_cast<std::size_t>(i)])
                S::SetTone(r, i, *tone);
        S::SetIntrinsicallySafe(r, f.IntrinsicallySafe);
    } else {
        S::SetIntrinsicallySafe(r, f.PrimoIntrinsicallySafe);
    }
    S::SetPointsInUse(r, static_cast<int16_t>(c.PointsUsed));
    S::SetIOModuleCount(r, static_cast<int16_t>(c.IOModuleCount));
    S::SetProtocol(r, c.ProtocolText.empty() ? '\0' : c.ProtocolText[0]);
}

// The form's repeater settings into a staged panel record.
void writeRepeater(RecordBuffer& r, const NodeForm& f, int32_t address, const PanelAccessCodes& codes)
{
    using S = NodeSetters;
    // A display-only panel takes fixed values. Its access codes come from the project settings,
    // and its day times from a default NodeForm.
    S::SetName(r, f.LcdName);
    S::SetLocationText(r, f.LcdText);
    S::SetNetworkAddress(r, static_cast<int16_t>(address));
    S::SetLevel2Code(r, codes.Level2);
    S::SetLevel3Code(r, codes.Level3);
    S::SetSounderPattern(r, 0);
    S::SetRingingMode(r, 0);
    S::SetLoopCountField(r, 0);
    NodeForm defaults;
    writeDays(r, defaults);
    S::SetCalibrationHour(r, static_cast<int16_t>(NodeField::CalibrationHour.Default));
    S::SetDefaultVolume(r, 85);
    S::SetSoundersDelayed(r, 1);
    for (int32_t i = 0; i < 7; ++i)
        S::SetTone(r, i, 1);
    S::SetIntrinsicallySafe(r, 0);
    S::SetPointsInUse(r, 0);
    S::SetIOModuleCount(r, 0);
}

bool writeRepeaterChannels(TNetwork& network, int32_t nodeRecord, const NodeForm& f)
{
    TNetNode& nodes = *network.Nodes;
    const std::optional<int32_t> repeaters =
        nodes.Modules && nodes.Modules->Channels ? nodes.Modules->FirstModuleOf(nodeRecord) : std::nullopt;
    // No repeater module is not a failure and writes nothing.
    if (!repeaters)
        return true;
    const int32_t module = *repeaters;
    TIOChannel& channels = *nodes.Modules->Channels;
    bool written = true;
    for (int32_t k = 1; k <= 16; ++k) {
        if (!channels.ChannelOf(module, k))
            continue;
        const std::size_t i = static_cast<std::size_t>(k - 1);
        // Each existing channel is updated even after an earlier failure, because written is on
        // the right of &&. The name is cut to the channel capacity.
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
    // With no node table, the edit fails without any message.
    if (!network.Nodes) {
        outcome.Refusal = NodeOkRefusal::WriteFailed;
        return outcome;
    }
    TNetNode& nodes = *network.Nodes;
    // A display-only protocol makes the panel a repeater: it uses the LCD fields and
    // writeRepeater.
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
    // Only non-repeater panels get the Vireo mark, and it is set before the other writers.
    if (!repeater && c.VireoFlag)
        NodeSetters::MarkVireoPanel(r);
    writeOptions(r, form);
    if (repeater)
        writeRepeater(r, form, address, network.Settings().DefaultCodes);
    else
        writePanel(r, form, c, address, loopCount);

    // Rows for invalid addresses or this panel's own address are skipped. Each row's cells are
    // merged with the masks stored for that address before being written back.
    for (const auto& [rowAddress, cells] : form.Matrix) {
        if (!validAddress(rowAddress) || rowAddress == address)
            continue;
        std::array<uint16_t, ResponseGroupCount> kept{};
        for (int32_t g = 0; g < ResponseGroupCount; ++g)
            kept[static_cast<std::size_t>(g)] = staged.GetEventMask(g, rowAddress);
        const auto masks = MasksOfEventCells(cells, kept);
        for (int32_t g = 0; g < ResponseGroupCount; ++g)
            NodeSetters::SetEventMask(r, g, rowAddress, masks[static_cast<std::size_t>(g)]);
    }
    // The hour table and the class B ends are written for both panel kinds; writeRepeater sets
    // neither.
    for (std::size_t i = 0; i < HourlyTableSize; ++i)
        NodeSetters::SetDayNightHoursByte(r, static_cast<int32_t>(i), form.Hours[i]);
    NodeSetters::SetClassBFirst(r, form.ClassBFirst);
    NodeSetters::SetClassBLast(r, form.ClassBLast);
    bool written = nodes.Write(record, staged);

    // The open-ended ends are one setting of the whole network.
    for (const int32_t n : nodes.LivePanels()) {
        std::optional<NodeRecord> panel = nodes.at(n);
        if (!panel || (panel->GetClassBFirst() == form.ClassBFirst && panel->GetClassBLast() == form.ClassBLast))
            continue;
        NodeSetters::SetClassBFirst(panel->Edit(), form.ClassBFirst);
        NodeSetters::SetClassBLast(panel->Edit(), form.ClassBLast);
        written = nodes.Write(n, *panel) && written;
    }
    if (c.SinglePanel)
        written = writeRepeaterChannels(network, record, form) && written;

    // The pair is added only when this address is a virtual node of an assigned panel, that panel
    // has no virtual node yet, and the address is not already one. This is done even when a write
    // failed.
    if (!repeater && form.VirtualNode && form.AssignedPanel && VirtualNodeOf(assigned, *form.AssignedPanel) == -1 &&
        !IsVirtualNodeAddress(assigned, address))
        assigned.push_back({address, *form.AssignedPanel});
    // One message covers any failed write, and outcome still carries the record number.
    if (!written) {
        prompts.showMessage(MessageKind::Error, DatabaseErrorMessage);
        outcome.Refusal = NodeOkRefusal::WriteFailed;
    }
    return outcome;
}

} // namespace corvex
