#pragma once
// What the action wizard offers and how it maps an action record, without a window: the rows
// of its check-box lists filled from the network (keys, captions, columns), the panels a
// by-panel zone can name, and the record as a plain state of ticked keys, choices and the
// values of the controls that are never shown.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "causeeffect/CESchedule.h"

namespace corvex {

class TNetwork;
class ActionRecord;

// One row of a check-box list: the key it writes (a record or zone number) and its cells,
// the caption first.
struct CEListRow {
    int32_t Key = 0;
    std::vector<std::string> Cells;
};

// Reports the fill's progress: a new message with the number of steps to come, then a step.
struct CEFillProgress {
    std::function<void(const std::string& message, int32_t steps)> Begin;
    std::function<void()> Step;

    // Either may be unset: the fill then runs without reporting.
    void begin(const std::string& message, int32_t steps) const
    {
        if (Begin)
            Begin(message, steps);
    }
    void step() const
    {
        if (Step)
            Step();
    }
};

struct ActionListRows {
    bool HasPanel = false;
    std::vector<CEListRow> LoopInputs;
    std::vector<CEListRow> LoopOutputs;
    std::vector<CEListRow> IOInputs;
    std::vector<CEListRow> IOOutputs;
    std::vector<CEListRow> LocalIOInputs;
    std::vector<CEListRow> LocalIOOutputs;
    std::vector<CEListRow> Groups;
    // The short names of the loop-input kinds met, in the order met (the kind filter's
    // entries after "Devices").
    std::vector<std::string> InputKinds;
};

// Fills every list but the zones from the network's panels (in record order) and groups.
// Loop lists are sorted by caption, then key. Nothing but HasPanel when there is no panel.
// Every record is reached by number: no cursor moves.
ActionListRows FillActionListRows(TNetwork& network, bool showLocationText, bool lite,
                                  const CEFillProgress& progress = {});

// The panel I/O rules by themselves: whether a point of that channel type, direction and input
// function gets a row on a panel of that kind.
struct PanelIOContext {
    bool Vireo = false; // a Vireo panel
    bool Lite = false;       // a lite project
    bool SinglePanel = false;
    char Protocol = 'H';     // the panel's loop-protocol letter; '0' a panel without loops
};
bool PanelIOOffered(const PanelIOContext& panel, int32_t channelType, bool output, int32_t inputFunction);
// The "Item" text of a panel I/O point ("?" for a type without a name).
std::string PanelIOItemText(const PanelIOContext& panel, int32_t channelType);

// The I/O channel rules: whether channel n of a module of that type (at that I/O address) gets
// a row, and its "Channel" text.
bool IOChannelOffered(int32_t moduleType, int32_t moduleAddress, int32_t channel, bool output, int32_t inputFunction);
std::string IOChannelText(int32_t moduleType, int32_t moduleAddress, int32_t channel);

// The caption of a loop row (lined up under "Panel | Loop | Address | Zone").
std::string LoopRowCaption(int32_t panelAddress, int32_t loopNumber, int32_t deviceAddress, int32_t point, int32_t zone);
// Whether a point of that kind and input function is offered as a cause, and as an effect.
bool LoopPointIsInput(int32_t kind, int32_t inputFunction);
bool LoopPointIsOutput(int32_t kind);

// The zone rows: "Zone 001" .. for 1 .. zoneCount (16 at most in a single-panel project).
std::vector<CEListRow> ZoneRows(int32_t zoneCount);

// Panel addresses (decimal text) of the live panels that hold at least one loop point, in
// panel order. Address 64 is left out: 64 * 512 + zone does not fit a zone list.
std::vector<std::string> ZonePanelAddresses(TNetwork& network);

// ---- The record as a plain state ---------------------------------------------------------

// A ticked zone; Address 0 when no panel was chosen.
struct ZoneTick {
    int32_t Zone = 0;
    int32_t Address = 0;
    bool operator==(const ZoneTick&) const = default;
};

struct ActionZones {
    bool ByNode = false;
    std::vector<ZoneTick> Ticks;
    bool operator==(const ActionZones&) const = default;
};

// The action's fields as the wizard edits them. Key lists hold the keys in the order they are
// written; the values below Group come from controls that are never shown and are written back
// as they were read unless the wizard changed them.
struct ActionWizardState {
    std::string Name;
    std::vector<int32_t> InLoopPoints;
    std::vector<int32_t> InIOChannels;
    ActionZones InZones;
    std::vector<int32_t> InPanelIO;
    std::vector<int32_t> OutLoopPoints;
    std::vector<int32_t> OutIOChannels;
    ActionZones OutZones;
    std::vector<int32_t> OutPanelIO;
    int16_t Operator = -1;
    int16_t OutputType = -1;
    int32_t Group = -1;
    CESchedule Schedule;
    int32_t Tone = 1;
    int32_t InZoneFirst = 0;
    int32_t InZoneLast = 0;
    int32_t InDeviceType = 0;
    int32_t OutZoneFirst = 0;
    int32_t OutZoneLast = 0;
    bool operator==(const ActionWizardState&) const = default;
};

// Decodes a zone code: 1..511 a zone of the network, above 511 address * 512 + zone. False for
// codes that are no zone (0 and below, a zone part of 0 or above zoneCount).
bool DecodeZoneCode(int32_t code, int32_t zoneCount, ZoneTick& tick);
int32_t EncodeZoneCode(const ZoneTick& tick);

// The state of a stored action. A zone list holding any by-panel code is read in "Zones By
// Node" mode, its plain codes as zones without a panel; codes that are no zone are skipped.
ActionWizardState ActionStateFromRecord(const ActionRecord& record, int32_t zoneCount);

// Writes the state into the record's fields (name excepted) and sets InputCount and
// OutputCount from what is written. Lists are written from slot 0, the rest of their usable
// slots emptied; a zone range writes no zones and counts one. Flags, AbsentCount and the
// reserved fields are left as they are.
void FillActionRecord(const ActionWizardState& state, ActionRecord& record);

} // namespace corvex
