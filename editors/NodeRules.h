#pragma once
// The rules of the panel settings window that need no window: the virtual-node pairs and the
// 64-byte table the panels exchange, the day/night hour table, event masks as check texts,
// access codes, the checks of the OK step and the loop-count decision. The window and the
// connection window call them; tests call them directly.

#include "model/AssignedPanels.h"
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

class ModelHost;
class NodeView;
class TNetNode;
class TNetwork;

// What the panel settings window needs of its caller: the main window passes its own
// answers, the connection window and tests theirs.
class NodeWindowHost {
public:
    virtual ~NodeWindowHost() = default;
    // The main window marks the edited panel as a Vireo panel.
    virtual bool VireoPanel() const { return false; }
    // The panel text list completes typed text.
    virtual bool AutoComplete() const { return true; }
    // A chosen address empties the main window's list of devices to add.
    virtual void ClearDeviceItems() {}
};

// ---- Virtual nodes ---------------------------------------------------------------------

// The pairs of the virtual-node table (TOEMNodesAssignedPanels) are the panel link's own.
using AssignedPanelList = std::vector<TOEMNodesAssignedPanels>;

// One entry (address, assigned panel) per live panel whose virtual-node flag is set, in
// table order. Moves the node cursor; the caller positions it again.
AssignedPanelList BuildAssignedPanelList(TNetNode& nodes);
// True when an entry names the address as virtual node or as assigned panel; assigned is that
// entry's assigned panel, -1 when none matches.
bool FindAssignment(const AssignedPanelList& list, int32_t address, int32_t& assigned);
bool IsVirtualNodeAddress(const AssignedPanelList& list, int32_t address);
// -1 when no entry has that virtual node address.
int32_t AssignedPanelOf(const AssignedPanelList& list, int32_t virtualNode);
// -1 when no entry is assigned to that panel.
int32_t VirtualNodeOf(const AssignedPanelList& list, int32_t panel);
// Removes the entry assigned to that panel; false when there was none.
bool RemoveAssignmentOfPanel(AssignedPanelList& list, int32_t panel);
// Addresses of the live panels that take part in no entry, without the loaded address, in
// table order. Moves the node cursor.
std::vector<int32_t> ConnectablePanels(TNetNode& nodes, const AssignedPanelList& list, int32_t loadedAddress);



// ---- Check texts of the grids ------------------------------------------------------------

// "True" when bit (0..7) of value is set, else "False".
std::string BitToCheckText(int32_t bit, uint8_t value);
// 1 shl bit when text is "True", else 0; 0 for a bit outside 0..7.
uint8_t CheckTextToBit(int32_t bit, const std::string& text);

// The day/night hour table: 7 days from Sunday, 24 hour cells each; cell c of day d is bit
// c mod 8 of byte 3d + c div 8.
inline constexpr std::size_t HourlyTableSize = 21;
using HourlyTable = std::array<uint8_t, HourlyTableSize>;
using HourlyGrid = std::array<std::array<std::string, 24>, 7>;
HourlyGrid HourlyGridOf(const HourlyTable& table);
HourlyTable HourlyTableOf(const HourlyGrid& grid);
// The caption of hour cell c: (c + 1) mod 24 in two digits ("01".."23", "00").
std::string HourCaption(int32_t cell);

// ---- Network event matrix ----------------------------------------------------------------

inline constexpr int32_t EventColumnCount = 10;
inline constexpr int32_t ResponseGroupCount = 5; // Process, Display, Log, Print, Buzz
using EventRow = std::array<std::string, EventColumnCount>;
using EventCells = std::array<EventRow, ResponseGroupCount>;
EventCells EventCellsOfMasks(const std::array<uint16_t, ResponseGroupCount>& masks);
// Bit k of a mask is set when cell k is "True"; bits 10..15 stay as they were in `kept`.
std::array<uint16_t, ResponseGroupCount> MasksOfEventCells(const EventCells& cells,
                                                           const std::array<uint16_t, ResponseGroupCount>& kept);
// A child cell set by the user: the cell takes text; Process and Display can only be
// cleared together, so clearing one while the other is ticked ticks it again. children
// holds the rows shown (Process and Display first).
void ToggleEventChild(std::vector<EventRow>& children, int32_t child, int32_t column, const std::string& text);
// "True" when every child is "True", "False" when none is, empty otherwise.
std::string EventSummaryText(const std::vector<EventRow>& children, int32_t column);

// ---- Access codes ------------------------------------------------------------------------

// The list item each of the four positions selects: digit - lowest for a digit in
// lowest..highest, the default code's digit at that position for a character that is no
// digit (or missing), -1 (no choice) for a digit outside the range.
std::array<int32_t, 4> AccessCodeItems(const std::string& code, const std::string& defaultCode, int32_t lowest,
                                       int32_t highest);
// The code to store from the chosen digits (-1: no choice): a position without a choice keeps
// the stored character.
std::string JoinAccessCode(const std::array<int32_t, 4>& digits, const std::string& stored);

// ---- Lists -------------------------------------------------------------------------------

// Item of value in the list of numbers; -1 when the list lacks it.
int32_t ItemOfNumber(const std::vector<std::string>& items, int32_t value);
// The ringing mode shown for a stored one: 3 and above show "2 Stage", below 0 nothing.
int32_t RingModeItem(int32_t stored);
// The tone list item of a stored 1-based tone; -1 when outside a list of count entries.
int32_t ToneItem(int32_t stored, int32_t count);
// The first-zone choices "1", "17", ... "497".
std::vector<std::string> ZoneIndicatorChoices();

// ---- Checks of the OK step ----------------------------------------------------------------

// The two open-ended network ends, as network addresses (0 off): refused when the first is
// set and the last is off, or both are the same panel.
bool ClassBEndsValid(int32_t first, int32_t last);

struct DayTimes {
    int32_t StartHour = 8, StartMinute = 0, EndHour = 18, EndMinute = 0;
    bool operator==(const DayTimes&) const = default;
};
// Days (0 Sunday) whose end is not after their start, in day order.
std::vector<int32_t> FailingDays(const std::array<DayTimes, 7>& days);
std::string DayTimeMessage(int32_t day);
// Shows an error box for every failing day, in day order; false when any day failed.
bool CheckDayTimes(const std::array<DayTimes, 7>& days, ModelHost& prompts);

struct LoopCountInput {
    bool SinglePanel = false;
    char Protocol = 'H';
    bool Vireo = false;  // a Vireo panel (one or two loops)
    bool NewPanel = false;
    bool ChoiceEnabled = true;
    int32_t Choice = 0;       // 0 first item, 1 second, -1 none
    int32_t PointsUsed = 0;
    int32_t OldCount = 0;
    std::array<int32_t, 4> DevicesOnLoop{}; // by loop number
};
struct LoopCountDecision {
    bool Refused = false;
    int32_t Count = 0;
};
LoopCountDecision DecideLoopCount(const LoopCountInput& in);
// Device counts of a node's loops by loop number. Moves the loop cursor.
std::array<int32_t, 4> DevicesByLoopNumber(TNetNode& nodes, int32_t nodeRecord);

extern const char* const LoopsStillInUseMessage;
extern const char* const AddressChangedMessage;
extern const char* const ClassBInvalidMessage;
extern const char* const InvalidAddressMessage;
extern const char* const PanelLimitMessage;

// ---- Loop-sounder tones ------------------------------------------------------------------

// True when any of the panel's seven tones is above 7.
bool UsesExtendedTones(const NodeView& panel);
// True when a loop of the node carries a QSX-BS or QSX-WS sounder (catalog types 6, 7, 16).
// No cursor moves.
bool PanelHasRestrictedSounders(TNetNode& nodes, int32_t nodeRecord);

} // namespace corvex
