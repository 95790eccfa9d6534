#pragma once
// What the disablement and test-mode wizards offer and how they map their records, without a
// window. One walk over the network (panels in record order; per panel its panel I/O, its
// modules and channels, its loops, devices and points) takes each wizard's row rules as data:
// a rule names the list an item goes into, or none. Load and Finish go through one reader and
// one writer of a record's key lists.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "causeeffect/ActionWizardRules.h"
#include "model/CERecordTable.h"

namespace corvex {

class TNetwork;
class DisableRecord;
class TestRecord;

inline constexpr int32_t CENoList = -1;

// The items the walk meets, as the rules see them.
// The five extinguishant option flags of an output (bit 0 extinguishant output, 1 first-stage
// contact, 2 second-stage contact, 3 first-stage alarm, 4 second-stage alarm).
inline constexpr int32_t CEExtinguishantFlagCount = 5;

struct CEPanelIOItem {
    PanelIOContext Panel;
    int32_t ChannelType = 0;
    bool Output = false;
    int32_t Function = 0;
    int32_t OutputType = 0;
};
struct CEIOChannelItem {
    int32_t ModuleType = 0;
    int32_t ModuleAddress = 0;
    int32_t Channel = 0;
    bool Output = false;
    int32_t Function = 0;
    bool Fitted = true;
    int32_t OutputType = 0;
};
struct CELoopPointItem {
    int32_t Kind = 0;
    int32_t Function = 0;
    int32_t OutputType = 0;
};

// A wizard's row rules: each returns the list an item goes into (CENoList for none).
struct CEWalkRules {
    int32_t ListCount = 0;
    std::function<int32_t(const CEPanelIOItem&)> PanelIO;
    std::function<int32_t(const CEIOChannelItem&)> IOChannel;
    std::function<int32_t(const CELoopPointItem&)> LoopPoint;
    // The list that gets one row per loop (with or without devices); CENoList for none.
    int32_t LoopList = CENoList;
    // Loop-point rows carry a "Zone" column.
    bool ZoneColumn = true;
    // Single-panel projects name panel I/O points "Output 01" ...; else always by channel name.
    bool SinglePanelItemNames = true;
    // The NAC module's channels show no channel number.
    bool NoChannelNumberForNac = true;
    // The sounder board's channels 9 and above show their number less 14 (its inputs 15
    // and 16 as "01", "02").
    bool SounderBoardInputsFromOne = false;
    // Loop points as one fixed-layout caption (LoopRowCaption), then type and text, instead
    // of separate panel, loop, address and zone columns.
    bool LoopCaption = false;
    // Loop points carry their location text (else an empty cell).
    bool LoopLocationText = true;
    // The "Channel" text of a channel (type, module address, number); when set it replaces the
    // two rules above.
    std::function<std::string(int32_t, int32_t, int32_t)> ChannelText;
    // Lists whose rows get the input function's name before their text column.
    std::vector<int32_t> FunctionColumnLists;
    // Lists whose rows end with the five extinguishant flags ("YES" or "-").
    std::vector<int32_t> ExtinguishantColumnLists;
};

struct CEWalkRows {
    bool HasPanel = false;
    std::vector<std::vector<CEListRow>> Lists;
};

// Walks the live panels and fills the rules' lists in walk order (no sorting). Every record
// is reached by number: no cursor moves. Rows: loop points "%.2d - panel", "Loop n", "ddd.pp", ["zz",] type, text;
// channels "%.2d - panel", "address - module", channel, name; panel I/O "%.2d - panel", item,
// text; loops "%.2d - panel", "Loop n".
CEWalkRows WalkNetworkRows(TNetwork& network, const CEWalkRules& rules, const CEFillProgress& progress = {});

// ---- Disablements ----------------------------------------------------------------------

// The disablement wizard's lists, in record order.
enum DisList : int32_t {
    DisCauseLoop,  // "Loop Inputs"
    DisCauseIO,    // "I/O Channel Inputs"
    DisCausePanel, // "Panel Inputs"
    DisInputs,     // "Inputs"
    DisOutputs,    // "Outputs"
    DisIOInput,    // "I/O Input"
    DisIOOutput,   // "I/O Output"
    DisLoop,       // "Loop"
    DisZone,       // "Zone" (filled from the zone count, not by the walk)
    DisLocalIO,    // "Local I/O"
    DisListCount
};
CEWalkRules DisablementRowRules(bool singlePanel);

// ---- Test modes ------------------------------------------------------------------------

enum TestList : int32_t { TestCauseLoop, TestCauseIO, TestCausePanel, TestZone, TestListCount };
CEWalkRules TestModeRowRules();

// ---- Records ---------------------------------------------------------------------------

// A list of a record as a wizard edits it. How many of its slots hold entries is the layout's
// (every slot but the spare one), never typed again beside it.
struct CEListBinding {
    CEListField Field;
    constexpr int32_t Usable() const { return Field.UsableSlots(); }
};

// The keys held in the first `Usable` slots (values of 0 or more; double slots only whole
// numbers), in stored order.
std::vector<int32_t> ReadListKeys(const RecordBuffer& bytes, const CEListBinding& list);
// Writes keys from slot 0 and -1 (-1.0) through the other usable slots; the spare slot and
// keys beyond the usable slots are not written. The number written.
// With throughSpare the spare slot is emptied too (areas).
int32_t WriteListKeys(RecordBuffer& bytes, const CEListBinding& list, const std::vector<int32_t>& keys,
                      bool throughSpare = false);

// A disablement or test mode as its wizard edits it.
struct CEEntryState {
    std::vector<std::vector<int32_t>> Lists; // by the kind's list order
    int16_t Operator = CEOperatorNone;
    CESchedule Schedule;
    // Test modes only.
    int16_t Audible = -1;
    bool IncludeCallPoints = false;
    bool SendToNetwork = false;
    // Groups only: the panel's group number (-1 none).
    int32_t GroupNumber = -1;
    // Areas only.
    bool HoldInputFailSafe = false;
    bool operator==(const CEEntryState&) const = default;
};

// Every list of a record by its bindings, and back: the first `causeLists` lists count as
// inputs, the others as outputs (the counts written).
std::vector<std::vector<int32_t>> ReadEntryLists(const RecordBuffer& bytes, const std::vector<CEListBinding>& bindings);
std::pair<int32_t, int32_t> WriteEntryLists(const CEEntryState& state, const std::vector<CEListBinding>& bindings,
                                            RecordBuffer& bytes, int32_t causeLists, bool throughSpare);

const std::vector<CEListBinding>& DisableBindings();
const std::vector<CEListBinding>& TestBindings();
// The cause lists (the ones InputCount counts) of each kind: the first three.
inline constexpr int32_t CECauseListCount = 3;

CEEntryState DisableStateFromRecord(const DisableRecord& record);
// Writes the lists, operator (unchanged when none) and schedule and sets the counts; name,
// PanelOption, Flags, AbsentCount and the reserved list are kept.
void FillDisableRecord(const CEEntryState& state, DisableRecord& record);
CEEntryState TestStateFromRecord(const TestRecord& record);
// As FillDisableRecord; TestLoops emptied, Flags rebuilt from the three options.
void FillTestRecord(const CEEntryState& state, TestRecord& record);

} // namespace corvex
