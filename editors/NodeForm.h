#pragma once
// What the panel settings window shows, as plain values, and the two steps over the model:
// reading a node record into that state, and the OK step that checks the state and writes it
// into the node (creating the node for a new panel). A value the window's list could not
// show is empty (std::nullopt) and OK keeps the stored one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "editors/NodeRules.h"
#include "model/ProjectSettings.h"

namespace corvex {

class ModelHost;
class RecordBuffer;
class TNetwork;

// Characters a single panel's repeater text holds: it is kept as the name of the repeater's
// I/O channel (NodeForm.cpp checks the two agree).
inline constexpr std::size_t RepeaterTextCapacity = 40;

struct NodeForm {
    // Panel Data page.
    std::string PanelName;
    std::string PanelText;
    std::optional<int32_t> Address;       // empty: no address chosen
    std::array<int32_t, 4> Level2{-1, -1, -1, -1}; // digits, -1 no choice
    std::array<int32_t, 4> Level3{-1, -1, -1, -1};
    int32_t LoopChoice = -1;              // 0 first item, 1 second, -1 none
    bool LoopChoiceEnabled = true;
    std::optional<int16_t> RingMode;
    std::optional<int16_t> DefaultVolume;
    bool IntrinsicallySafe = false;
    bool ModemFitted = false;
    bool GraphicsFitted = false;
    bool LoopsOffset = false;
    bool VirtualNode = false;
    std::optional<int32_t> AssignedPanel; // the chosen or fixed panel when ticked
    std::optional<int32_t> ZoneButton;    // 0..3 for "0", "16", "48", "96"
    std::optional<uint16_t> ZoneIndicatorSetting; // first zone minus 1
    bool BypassDelays = false;
    bool ResoundAlarm = false;
    bool DelaysActiveOnInit = false;
    bool HideDisablementEvent = false;
    bool DisplayInvert = false;
    // LCD repeater page.
    std::string LcdName;
    std::string LcdText;
    std::optional<int32_t> LcdAddress;
    // Times page.
    std::array<DayTimes, 7> Days{};
    int32_t CalibrationMinute = 0;
    HourlyTable Hours{};
    // Network Interface page: the open-ended ends as network addresses (0 off), and one row
    // of response cells per other panel, by its address.
    int32_t ClassBFirst = 0;
    int32_t ClassBLast = 0;
    std::map<int32_t, EventCells> Matrix;
    // Loop Sounder Options page.
    std::array<std::optional<int16_t>, 7> Tones{};
    // The window's bound number fields (NodeWindowFields), by the field's offset: the
    // calibration hour and the battery inputs. A field missing here is left as stored.
    std::map<std::size_t, int32_t> Numbers;
    // Single-panel pages.
    std::string PrimoText;
    std::array<int32_t, 4> PrimoCode{-1, -1, -1, -1};
    std::optional<int16_t> PrimoRingMode;
    std::optional<int16_t> PrimoVolume;
    bool PrimoIntrinsicallySafe = false;
    bool PrimoSoundersDelayed = false;
    std::optional<int16_t> PrimoDelay;
    bool PrimoModeChosen = false;
    std::array<bool, 16> RepeaterFitted{};
    std::array<std::string, 16> RepeaterText{};  // up to RepeaterTextCapacity characters each
};

// The volumes of the panel's list and of the single-panel list.
std::vector<std::string> NodeVolumeChoices();
std::vector<std::string> PrimoVolumeChoices();
std::vector<std::string> PrimoDelayChoices();

// What the window shows for a new panel of that letter: the window's defaults for the
// panel data, times and tones, the model's for the options, zone indicators and hour table,
// and the open-ended ends the network already has (ends: first, last). The tones are those
// of the short tone list that the window fills its tone lists with at first: where that list
// is shorter than a default (the three tones of a Zephra project, whose Fault and
// Security would be tones 4 and 5), the default is its last tone, never a tone it lacks.
// `zephra` is the project's kind; `codes` the access codes the program gave the project.
NodeForm NewPanelForm(int32_t firstEnd, int32_t lastEnd, bool zephra, const PanelAccessCodes& codes);

// Reads the values the window shows from a node record (vireo: the loop choices are
// "1 Loop", "2 Loops"). Damaged values come out clamped or empty; an access code of no digits
// shows `codes`' (those the program gave the project).
NodeForm ReadNodeForm(const RecordBuffer& record, bool vireo, const PanelAccessCodes& codes = PanelAccessCodes{});
// The response cells of every other live panel from the record's event masks. Moves the node
// cursor.
std::map<int32_t, EventCells> ReadEventMatrix(TNetwork& network, const RecordBuffer& record, int32_t ownAddress);
// The sixteen repeaters of the node's first I/O module; false when it has none.
bool ReadRepeaters(TNetwork& network, int32_t nodeRecord, NodeForm& form);

// How the window was prepared and what it needs from its caller for the OK step.
struct NodeOkContext {
    bool NewPanel = false;
    int32_t NodeRecord = -1;     // the loaded node (edit)
    int32_t LoadedAddress = 0;
    std::string ProtocolText;    // the node type letter
    bool VireoFlag = false; // the main window marks the panel as a Vireo panel
    bool SinglePanel = false;
    int32_t PointsUsed = 0;
    int32_t IOModuleCount = 0;
    // The window's day-time check (boxes shown, false when a day fails); without one the
    // days of the form are checked with the model host's boxes.
    std::function<bool()> CheckDayTimes;
};

// Where a refusal leaves the user.
enum class NodeOkRefusal { None, ClassB, DayTimes, Address, AddressKept, Loops, PanelLimit, PanelFamily, WriteFailed };

struct NodeOkOutcome {
    NodeOkRefusal Refusal = NodeOkRefusal::None;
    int32_t NodeRecord = -1; // the written node
    bool ok() const { return Refusal == NodeOkRefusal::None; }
};

// The OK step: every check first (nothing is created or written before all pass), then the
// node is added (new panel), its record written, the event masks and hours stored, the
// open-ended ends written into every node, the repeater channels written and, for a new
// virtual node, the pair appended to the list. prompts shows the messages; its confirm
// answers the address-change warning (true: OK).
NodeOkOutcome ApplyNodeForm(TNetwork& network, const NodeForm& form, const NodeOkContext& context,
                            AssignedPanelList& assigned, ModelHost& prompts);

} // namespace corvex
