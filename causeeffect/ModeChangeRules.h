#pragma once
// The sensor mode-change wizard's effect side without a window: the sensors that can still be
// added, the rows of the entry's sensors and ranges (the row rule), how stored ranges load
// (also those whose panel, loop or device is gone), and the replacement of the stored ranges
// that loses nothing when a write fails.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "causeeffect/ActionWizardRules.h"

namespace corvex {

class TCEMode;
class TNetwork;

// One sensor or range of the entry, as the list shows it and Finish writes it.
struct ModeRangeRow {
    int32_t Node = 0;  // the panel's network address
    int32_t Loop = 0;  // the loop's number within its panel
    int32_t First = 0;
    int32_t Last = 0;  // the first address for a single sensor
    int32_t DayMode = 0;
    int32_t NightMode = 0;
    int32_t DayValue = 0;   // hundredths
    int32_t NightValue = 0; // hundredths
    bool Numbered = false;  // "Mode n" names, no values shown
    std::string LoopText;
    std::string TypeText;
    std::string Text;

    // Whether the row covers that sensor.
    bool Covers(int32_t node, int32_t loop, int32_t address) const;
    // "Type", "Address / Range", "Node", "Loop", "Day Mode", "Day Value", "Night Mode",
    // "Night Value", "Text", then the hidden first address, last address, loop, day code and
    // night code.
    std::vector<std::string> Cells() const;
    bool operator==(const ModeRangeRow&) const = default;
};

// The row rule: a single sensor when `last` is 0 or equals `first`, else a range.
ModeRangeRow MakeModeRangeRow(int32_t node, int32_t loop, const std::string& loopText, const std::string& typeText,
                              const std::string& text, int32_t first, int32_t last, int32_t dayMode, int32_t nightMode,
                              int32_t dayValue, int32_t nightValue, bool numbered);

// A sensor that can be added.
struct ModeSensorRow {
    int32_t Device = 0;     // device record (the row key "D" + record)
    int32_t Loop = 0;       // the loop's number within its panel
    int32_t Node = 0;
    int32_t Address = 0;
    bool Numbered = false;
    int32_t DayMode = 0;
    int32_t DayValue = 0;
    int32_t NightMode = 0;
    int32_t NightValue = 0;
    // "Type", "Address", "Node", "Loop", "Zone", "Text", "Day Mode", "Night Mode", "Base Sounder?"
    std::vector<std::string> Cells;
};

// Whether sensors of the catalog type take numbered modes (no values).
bool ModeNumberedNames(int32_t catalogType);

// Every device of a live panel whose catalog type supports mode changes, unless one of `kept`
// covers it; in panel, loop and device order. Reaches every record by number: no cursor moves.
std::vector<ModeSensorRow> AvailableModeSensors(TNetwork& network, const std::vector<ModeRangeRow>& kept,
                                                const CEFillProgress& progress = {});

// The stored ranges of the header in file order. A range whose panel, loop, device or first
// point is gone keeps its fields with "?" as type and loop text.
std::vector<ModeRangeRow> LoadModeRanges(TNetwork& network, const TCEMode& modes, int32_t header);

// Appends the rows as ranges of the header (values 0 on panels of the "A" protocol, as
// `protocolOf` answers for a network address). On a failure the ranges appended are deleted
// again and the answer is false; `appended` names the ranges written.
bool AppendModeRanges(TCEMode& modes, int32_t header, const std::vector<ModeRangeRow>& rows,
                      const std::function<char(int32_t)>& protocolOf, std::vector<int32_t>& appended);
// The header's live ranges, by record, in file order.
std::vector<int32_t> ModeRangeRecords(const TCEMode& modes, int32_t header);
// Marks those ranges of the header deleted and compacts the range file. False on a failure.
bool DeleteModeRanges(TCEMode& modes, int32_t header, const std::vector<int32_t>& records);

} // namespace corvex
