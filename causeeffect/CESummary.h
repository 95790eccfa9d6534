#pragma once
// The cause-and-effect summary without a window: one row per entry with its counts, the
// project's totals held against the capacity limits, and which loop points, panel I/O points
// and I/O channels the entries use.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvex {

class TNetwork;

struct CESummaryRow {
    std::string Name;
    std::string Type;   // "Action", "Disablement", "Test", "Group", "Area", "Mode"
    int32_t Inputs = 0;
    int32_t Outputs = 0;
    int32_t Absent = 0;
    std::string Key;    // the navigator's item key ("G3")
    int32_t Image = 0;  // index into the navigator's images
};

struct CESummaryData {
    std::vector<CESummaryRow> Rows;
    int32_t TotalInputs = 0;
    int32_t TotalOutputs = 0;
    int32_t TotalAbsent = 0;
    int32_t Actions = 0;
    int32_t Disablements = 0;
    int32_t Tests = 0;
    int32_t Groups = 0;
    int32_t Areas = 0;
    int32_t ModeChanges = 0;
    bool HasPanel = false;
};

// Every live entry in the order actions, disablements, test modes, groups, areas, mode
// changes, with the totals (single-panel projects count the inputs and outputs of actions and
// disablements together as inputs). It walks the tables itself; no caller may rely on where
// their cursors stand afterwards.
CESummaryData ComputeCESummary(TNetwork& network);

// The number of entries (actions, disablements, test modes, groups, mode changes; not areas)
// whose lists refer to the item key. Moves the entry cursors.
int32_t CountItemUses(TNetwork& network, const std::string& key);

// How many entries refer to each loop point ("E"), I/O channel ("I") and panel I/O point ("p").
class CEItemUseCounts {
public:
    // The count of an item key; 0 for keys of other letters and items no entry uses.
    int32_t Of(const std::string& key) const;
    int32_t Of(char letter, int64_t number) const;
    void Add(char letter, int64_t number);

private:
    struct Counter {
        std::vector<int32_t> small; // by number below SmallLimit
        std::unordered_map<int64_t, int32_t> large;
    };
    static constexpr int64_t SmallLimit = 1 << 20;
    const Counter* counterOf(char letter) const;
    Counter* counterOf(char letter)
    {
        return const_cast<Counter*>(static_cast<const CEItemUseCounts*>(this)->counterOf(letter));
    }
    Counter m_points;
    Counter m_channels;
    Counter m_panelIO;
};

// The same answers as CountItemUses for every item at once, from one pass over the entries.
CEItemUseCounts CountAllItemUses(TNetwork& network);

// One item of the used and not-used lists.
enum class CEItemFamily { LoopDevice, LocalIO, IOModule };
struct CEItemUse {
    CEItemFamily Family = CEItemFamily::LoopDevice;
    std::string Type;    // "Device - Input", "Local I/O - Output", "I/O Module - Input" ...
    std::string Panel;   // the panel address, two digits
    std::string Address; // where the item is
    std::string Key;
    int32_t Uses = 0;
};

struct CEItemScanOptions {
    bool LoopDevices = true;
    bool LocalIO = true;
    bool IOModules = true;
    bool Lite = false;
    // Called before each panel with its status text ("Refreshing Panel - 03").
    std::function<void(const std::string&)> PanelStarted;
    // Called after each item; false stops the scan at once.
    std::function<bool()> KeepGoing;
};

// The loop points, panel I/O points and I/O channels of every live panel, in panel order, with
// the number of entries that use each. `uses` is CountAllItemUses' answer. False when the scan
// was stopped (the items so far are in `items`). Every record is reached by number: no cursor
// moves.
bool ScanItemUses(TNetwork& network, const CEItemUseCounts& uses,
                  const CEItemScanOptions& options, std::vector<CEItemUse>& items);

} // namespace corvex
