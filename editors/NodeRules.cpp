/*
 * Carries out the panel settings rules that need no window, over the node model. It builds and
 * queries the virtual-node pair list from live node records, and converts the hour table and event
 * masks to and from "True"/"False" check texts. It maps access codes to and from list items, and
 * holds the OK-step checks and the loop-count decision. The functions keep no state between calls;
 * the ones taking TNetNode read its live panel, loop and device lists through record lookups that
 * may come back empty.
 */
#include "editors/NodeRules.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "model/DeviceView.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/PanelProtocols.h"
#include "model/RingingModes.h"

namespace corvex {

const char* const LoopsStillInUseMessage =
    "The Loops you are trying to delete still have devices installed.\rDelete all devices from loops attached "
    "to this panel and try again.";
const char* const AddressChangedMessage =
    "Node Address has changed.\rPlease check network interface for all network panels.\rThe configuration must "
    "be downloaded to all network panels for this change to take effect";
const char* const ClassBInvalidMessage = "Invalid Setting for Global Class B Network Node Addresses";
const char* const InvalidAddressMessage = "Invalid Node Address";
const char* const PanelLimitMessage = "Unable to add Panel\rThe maximum number of panels are already in use";

// ---- Virtual nodes ---------------------------------------------------------------------

AssignedPanelList BuildAssignedPanelList(TNetNode& nodes)
{
    // A node table that is not open gives an empty list rather than an error.
    AssignedPanelList list;
    if (!nodes.IsOpen())
        return list;
    for (const int32_t n : nodes.LivePanels()) {
        const std::optional<NodeRecord> panel = nodes.at(n);
        // Only panels with a non-zero virtual-node field give an entry; it pairs the panel's own
        // network address with its virtual-node host, in the struct's field order.
        if (panel && panel->GetOemVirtualNode() != 0)
            list.push_back({panel->GetNetworkAddress(), panel->GetVirtualNodeHost()});
    }
    return list;
}

bool FindAssignment(const AssignedPanelList& list, int32_t address, int32_t& assigned)
{
    // The first entry naming the address on either side wins, so with the list {(5, 2)} both
    // address 5 and address 2 give assigned 2 and true.
    for (const TOEMNodesAssignedPanels& entry : list) {
        if (entry.VirtualNode == address || entry.AssignedPanel == address) {
            assigned = entry.AssignedPanel;
            return true;
        }
    }
    // Reset on a miss so the caller never keeps a value from an earlier call.
    assigned = -1;
    return false;
}

bool IsVirtualNodeAddress(const AssignedPanelList& list, int32_t address)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.VirtualNode == address; });
}

int32_t AssignedPanelOf(const AssignedPanelList& list, int32_t virtualNode)
{
    for (const TOEMNodesAssignedPanels& entry : list)
        if (entry.VirtualNode == virtualNode)
            return entry.AssignedPanel;
    return -1;
}

int32_t VirtualNodeOf(const AssignedPanelList& list, int32_t panel)
{
    for (const TOEMNodesAssignedPanels& entry : list)
        if (entry.AssignedPanel == panel)
            return entry.VirtualNode;
    return -1;
}

bool RemoveAssignmentOfPanel(AssignedPanelList& list, int32_t panel)
{
    // Only the first entry with that assigned panel is removed; any later duplicate stays.
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.AssignedPanel == panel; });
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

std::vector<int32_t> ConnectablePanels(TNetNode& nodes, const AssignedPanelList& list, int32_t loadedAddress)
{
    std::vector<int32_t> panels;
    if (!nodes.IsOpen())
        return panels;
    for (const int32_t n : nodes.LivePanels()) {
        const std::optional<NodeRecord> panel = nodes.at(n);
        if (!panel)
            continue;
        const int32_t address = panel->GetNetworkAddress();
        int32_t assigned = -1;
        // FindAssignment is used here only for its answer; the loaded panel is left out even when
        // it is in no pair.
        if (address != loadedAddress && !FindAssignment(list, address, assigned))
            panels.push_back(address);
    }
    return panels;
}

// ---- Check texts -------------------------------------------------------------------------

std::string BitToCheckText(int32_t bit, uint8_t value)
{
    // Bits outside 0..7 show "False" rather than shifting past the byte.
    if (bit < 0 || bit > 7)
        return "False";
    return (value >> bit) & 1 ? "True" : "False";
}

uint8_t CheckTextToBit(int32_t bit, const std::string& text)
{
    // Any text other than exactly "True", including the empty mixed summary, clears the bit.
    if (bit < 0 || bit > 7 || text != "True")
        return 0;
    return static_cast<uint8_t>(1u << bit);
}

HourlyGrid HourlyGridOf(const HourlyTable& table)
{
    HourlyGrid grid;
    // Example: day 1, cell 10 reads byte 3 * 1 + 10 / 8 = 4, bit 10 mod 8 = 2.
    for (int32_t d = 0; d < 7; ++d)
        for (int32_t c = 0; c < 24; ++c)
            grid[static_cast<std::size_t>(d)][static_cast<std::size_t>(c)] =
                BitToCheckText(c % 8, table[static_cast<std::size_t>(3 * d + c / 8)]);
    return grid;
}

HourlyTable HourlyTableOf(const HourlyGrid& grid)
{
    // The table starts at zero because each cell only ORs its bit in; a "False" cell adds nothing.
    HourlyTable table{};
    for (int32_t d = 0; d < 7; ++d)
        for (int32_t c = 0; c < 24; ++c)
            table[static_cast<std::size_t>(3 * d + c / 8)] = static_cast<uint8_t>(
                table[static_cast<std::size_t>(3 * d + c / 8)] |
                CheckTextToBit(c % 8, grid[static_cast<std::size_t>(d)][static_cast<std::size_t>(c)]));
    return table;
}

std::string HourCaption(int32_t cell)
{
    char text[8];
    // The precision pads with zeros, so cell 0 shows "01" and cell 23 wraps to "00".
    std::snprintf(text, sizeof text, "%.2d", (cell + 1) % 24);
    return text;
}

// ---- Network event matrix ----------------------------------------------------------------

EventCells EventCellsOfMasks(const std::array<uint16_t, ResponseGroupCount>& masks)
{
    EventCells cells;
    for (std::size_t g = 0; g < ResponseGroupCount; ++g)
        for (std::size_t k = 0; k < EventColumnCount; ++k)
            cells[g][k] = (masks[g] >> k) & 1 ? "True" : "False";
    return cells;
}

std::array<uint16_t, ResponseGroupCount> MasksOfEventCells(const EventCells& cells,
                                                           const std::array<uint16_t, ResponseGroupCount>& kept)
{
    std::array<uint16_t, ResponseGroupCount> masks{};
    for (std::size_t g = 0; g < ResponseGroupCount; ++g) {
        // The mask is (1 << 10) - 1 = 0x3FF, so a kept value of 0xFC05 keeps 0xFC00 and the low
        // ten bits come from the cells alone.
        uint16_t mask = static_cast<uint16_t>(kept[g] & ~((1u << EventColumnCount) - 1));
        for (std::size_t k = 0; k < EventColumnCount; ++k)
            if (cells[g][k] == "True")
                mask = static_cast<uint16_t>(mask | (1u << k));
        masks[g] = mask;
    }
    return masks;
}

void ToggleEventChild(std::vector<EventRow>& children, int32_t child, int32_t column, const std::string& text)
{
    // An out-of-range row or column changes nothing.
    if (child < 0 || static_cast<std::size_t>(child) >= children.size() || column < 0 || column >= EventColumnCount)
        return;
    const auto k = static_cast<std::size_t>(column);
    children[static_cast<std::size_t>(child)][k] = text;
    // With fewer than two rows there is no Process/Display pair to keep in step.
    if (children.size() < 2)
        return;
    std::string& process = children[0][k];
    std::string& display = children[1][k];
    // Ticking either of Process or Display while the other is clear ticks the other as well;
    // clearing one while the other is ticked is undone at once.
    if (process == "True" && display == "False")
        display = "True";
    else if (process == "False" && display == "True")
        process = "True";
}

std::string EventSummaryText(const std::vector<EventRow>& children, int32_t column)
{
    if (children.empty() || column < 0 || column >= EventColumnCount)
        return "False";
    const auto k = static_cast<std::size_t>(column);
    // Both tests run over every row; a mix of values, or any other text, gives the empty third
    // state, and no rows give "False".
    const bool all = std::all_of(children.begin(), children.end(), [&](const EventRow& r) { return r[k] == "True"; });
    const bool none = std::all_of(children.begin(), children.end(), [&](const EventRow& r) { return r[k] == "False"; });
    return all ? "True" : none ? "False" : "";
}

// ---- Access codes ------------------------------------------------------------------------

std::array<int32_t, 4> AccessCodeItems(const std::string& code, const std::string& defaultCode, int32_t lowest,
                                       int32_t highest)
{
    std::array<int32_t, 4> items{-1, -1, -1, -1};
    for (std::size_t k = 0; k < 4; ++k) {
        // A position past the end of the code, or a character that is not a digit, falls back to
        // the default code's character at the same position.
        char c = k < code.size() ? code[k] : '\0';
        if (c < '0' || c > '9')
            c = k < defaultCode.size() ? defaultCode[k] : '\0';
        if (c < '0' || c > '9')
            continue;
        const int32_t digit = c - '0';
        // A digit outside the range gives -1 without trying the default. Example: lowest 1 and
        // code "0123" give {-1, 0, 1, 2}.
        if (digit >= lowest && digit <= highest)
            items[k] = digit - lowest;
    }
    return items;
}

std::string JoinAccessCode(const std::array<int32_t, 4>& digits, const std::string& stored)
{
    // The chosen values are written as the characters '0' to '9' with no lowest offset, so the
    // caller passes digits, not list items; values outside 0..9 keep the stored character.
    std::string code = stored.substr(0, 4);
    code.resize(4, ' ');
    for (std::size_t k = 0; k < 4; ++k)
        if (digits[k] >= 0 && digits[k] <= 9)
            code[k] = static_cast<char>('0' + digits[k]);
    // A stored code shorter than four characters stays short where nothing was chosen.
    while (!code.empty() && code.back() == ' ' && stored.size() < code.size())
        code.pop_back();
    return code;
}

// ---- Lists -------------------------------------------------------------------------------

int32_t ItemOfNumber(const std::vector<std::string>& items, int32_t value)
{
    // The match is on decimal text, so an item such as "05" never matches 5.
    const std::string text = std::to_string(value);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == text)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t RingModeItem(int32_t stored)
{
    // A negative stored mode shows nothing; a mode at or above RingingModesOffered shows the last
    // offered item.
    if (stored < 0)
        return -1;
    return std::min(stored, RingingModesOffered - 1);
}

int32_t ToneItem(int32_t stored, int32_t count)
{
    // Example: with count 3, tone 2 gives item 1, and tones 0 or 5 give -1.
    return stored >= 1 && stored <= count ? stored - 1 : -1;
}

std::vector<std::string> ZoneIndicatorChoices()
{
    std::vector<std::string> items;
    // Each item is shown one above its code, so an item's text minus 1 is the stored code.
    for (const int32_t code : NodeField::ZoneIndicatorCodes)
        items.push_back(std::to_string(code + 1));
    return items;
}

// ---- Checks ------------------------------------------------------------------------------

bool ClassBEndsValid(int32_t first, int32_t last)
{
    // With the first end off, any last end is accepted, including a last end set on its own.
    if (first > 0 && last == 0)
        return false;
    if (first > 0 && first == last)
        return false;
    return true;
}

std::vector<int32_t> FailingDays(const std::array<DayTimes, 7>& days)
{
    std::vector<int32_t> failing;
    for (int32_t d = 0; d < 7; ++d) {
        const DayTimes& t = days[static_cast<std::size_t>(d)];
        // Minutes never reach 100, so comparing hour * 100 + minute orders as hours.minutes does.
        if (t.EndHour * 100 + t.EndMinute <= t.StartHour * 100 + t.StartMinute)
            failing.push_back(d);
    }
    return failing;
}

std::string DayTimeMessage(int32_t day)
{
    static const char* const names[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // A day outside 0..6 gives an empty message.
    if (day < 0 || day > 6)
        return {};
    return std::string(names[day]) + " Start time must be before End time";
}

bool CheckDayTimes(const std::array<DayTimes, 7>& days, ModelHost& prompts)
{
    const std::vector<int32_t> failing = FailingDays(days);
    // Every failing day gets its own box before the answer is returned, not just the first.
    for (int32_t day : failing)
        prompts.showMessage(MessageKind::Error, DayTimeMessage(day));
    return failing.empty();
}

LoopCountDecision DecideLoopCount(const LoopCountInput& in)
{
    // Unless a rule below decides otherwise, the old count is kept and nothing is refused.
    LoopCountDecision result{false, in.OldCount};
    if (in.SinglePanel) {
        result.Count = 1;
        return result;
    }
    // Panels without loops, display-only panels, a disabled choice or no choice keep the old
    // count.
    if (ProtocolHas(in.Protocol, &PanelProtocol::WithoutLoops) || ProtocolHas(in.Protocol, &PanelProtocol::DisplayOnly) || !in.ChoiceEnabled || in.Choice < 0)
        return result;
    if (in.Vireo) {
        // Choosing one loop is refused only when points are in use and loop number 1 still holds
        // devices; otherwise Vireo gives 1 or 2 loops.
        if (in.Choice == 0 && in.PointsUsed > 0 && in.DevicesOnLoop[1] > 0) {
            result.Refused = true;
            return result;
        }
        result.Count = in.Choice == 0 ? 1 : 2;
        return result;
    }
    // The second item gives four loops with no device check, since growing removes no loop.
    if (in.Choice == 1) {
        result.Count = 4;
        return result;
    }
    // Dropping to two loops on an existing panel with points in use is refused while loop numbers
    // 2 or 3 hold devices; new panels, panels with no points, and a stored count of 0 or 2 skip
    // the check.
    if (!in.NewPanel && in.PointsUsed > 0 && in.OldCount > 0 && in.OldCount != 2) {
        const bool devicesBeyond = in.DevicesOnLoop[2] > 0 || in.DevicesOnLoop[3] > 0;
        if (devicesBeyond) {
            result.Refused = true;
            return result;
        }
    }
    result.Count = 2;
    return result;
}

std::array<int32_t, 4> DevicesByLoopNumber(TNetNode& nodes, int32_t nodeRecord)
{
    std::array<int32_t, 4> counts{};
    // Without a loop table every count stays zero.
    if (!nodes.Loops)
        return counts;
    for (const int32_t n : nodes.Loops->OfNode(nodeRecord)) {
        const std::optional<LoopRecord> loop = nodes.Loops->at(n);
        const int32_t number = loop ? loop->GetLoopNumber() : -1;
        // Loops numbered outside 0..3 are ignored, and a negative device count adds nothing.
        if (number >= 0 && number < 4)
            counts[static_cast<std::size_t>(number)] += std::max<int32_t>(0, loop->GetDeviceCount());
    }
    return counts;
}

// ---- Tones -------------------------------------------------------------------------------

bool UsesExtendedTones(const NodeView& panel)
{
    for (int32_t tone = 0; tone < 7; ++tone)
        if (panel.GetTone(tone) > 7)
            return true;
    return false;
}

bool PanelHasRestrictedSounders(TNetNode& nodes, int32_t nodeRecord)
{
    TLoop* loops = nodes.Loops.get();
    // A missing loop or device table answers false.
    if (!loops || !loops->Devices)
        return false;
    TDevice& devices = *loops->Devices;
    // The panel's devices by number: no cursor moves.
    for (const int32_t loop : loops->OfNode(nodeRecord))
        for (const int32_t device : devices.onLoop(loop))
            if (const std::optional<DeviceRef> record = devices.at(device)) {
                const int16_t type = record->GetCatalogType();
                // The first device of a restricted type ends the search.
                if (InTypeSet(TypeSet::RestrictedToneSounder, type))
                    return true;
            }
    return false;
}

} // namespace corvex
