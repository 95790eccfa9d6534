#pragma once
// Inside of the content list: the one-refresh builder that RefreshContentView runs. Its
// branches live in three files: ContentList.cpp (site, panel, loop, device, sub-address),
// ContentListIO.cpp (I/O modules and channels, panel I/O, modem, dialer, repeater channels)
// and ContentListCE.cpp (the cause-and-effect folder, entries and their lists); each kind's
// operations (app/navigator/kinds/) call the branch of their kind. Nothing else includes
// this header.

#include <cstdint>
#include <string>
#include <vector>

#include "app/navigator/ContentList.h"
#include "model/LoopRules.h"
#include "model/RecordBuffer.h"

namespace corvex {

class TNetwork;
class TNetNode;
class TLoop;
class TDevice;
class TSubDevice;
class NodeIdentityView;
class SensorRangeRecord;
struct CEListField;

namespace contentlist {

// The text shown for a name that a stored value cannot index: an out-of-range function,
// message, channel type, catalog type, day or filter.
inline constexpr const char* UnknownName = "?";

std::string zeroPadded(int64_t value, int width);
// The columns the kinds table fixes for a node of the letter's kind.
std::vector<ContentColumn> kindColumns(char letter);
std::string oneDecimal(double value);
// A value divided by 100 in its shortest decimal form: 150 gives "1.5", 200 gives "2".
std::string hundredths(int32_t value);
std::string yesNo(bool value);
// "None" for zone 0, else the number.
std::string zoneText(int32_t zone);
// The name, or UnknownName when the lookup gave nothing.
std::string knownName(const std::string& name);
// The input function's name; UnknownName for a number without one.
std::string inputFunctionText(int32_t function);
// The catalog's long or short name of a catalog type; UnknownName for a type without a row.
std::string catalogName(int32_t catalogType, bool shortName);
// The point's name in the panel I/O lists: the channel name of a network project, "Output nn"
// in a single-panel project; UnknownName for a channel type outside the names.
std::string localIOCaption(const ProjectKind& project, int32_t channelType, bool vireoPanel);
// Operator texts and images of cause-and-effect rows; notAllowed lets 8 stand for NOT.
std::string operatorText(int32_t op, bool notAllowed);
int32_t operatorImage(int32_t op, bool notAllowed);
// Ring pattern (output type) texts and images; empty and -1 for other codes.
std::string outputTypeText(int32_t code);
int32_t outputTypeImage(int32_t code);

// Builds the rows of one refresh.
class ContentLister {
public:
    ContentLister(TNetwork& network, const std::string& key, bool rebuild, const ContentOptions& options,
                  ContentView& view);

    void run();
    // The rows of one item of the list (BuildItemRows).
    void addItemRows(const std::string& itemKey, bool details);
    // The row a loop's list shows for one of its devices; none where the list leaves it out.
    void listLoopDevice(int32_t device);

    // ---- The branches of the kinds: the list of a selected node, the row of one item.
    // Network kinds (ContentList.cpp)
    void listSite();
    void listPanel(int32_t panel);
    void listLoop(int32_t loop);
    void AddDeviceRow(int32_t device);
    void listDevice(int32_t device);
    void listSubAddress(int32_t subDevice);
    void AddSubDeviceRow(int32_t subDevice);
    // I/O kinds (ContentListIO.cpp): module `ownNumber`, channel, panel and panel I/O point
    // records, each read by number.
    void listIOModule(int32_t ownNumber);
    void listIOChannel(int32_t channel);
    void listLocalIOFolder(int32_t panel);
    void listLocalIOPoint(int32_t point);
    void listModem(int32_t panel);
    void listDialer(int32_t panel);
    void listRepeater(int32_t channel);
    void AddIOChannelRow(int32_t channel, bool allColumns);
    void AddLocalIORow(int32_t point, bool allColumns);
    // Cause-and-effect kinds (ContentListCE.cpp): each branch lists entry n of its table (a
    // mode change's header n), which it reads by number; nothing for an entry that is not live.
    void listCEFolder();
    void listAction(int32_t n);
    void listDisablement(int32_t n);
    void listTestMode(int32_t n);
    void listGroup(int32_t n);
    void listArea(int32_t n);
    void listActionCause(int32_t n);
    void listActionEffect(int32_t n);
    void listDisablementCause(int32_t n);
    void listDisablementEffect(int32_t n);
    void listTestCause(int32_t n);
    void listTestEffect(int32_t n);
    void listGroupInputs(int32_t n);
    void listAreaInputs(int32_t n);
    void listAreaOutputs(int32_t n);
    void listModeChange(int32_t n);
    void listModeChangeCause(int32_t n);
    void listModeChangeEffect(int32_t n);

    // What a kind's list is made of (a new kind may make its list in its operations file): a
    // row, and the columns.
    ContentRow& addRow(const std::string& caption, const std::string& key, int32_t image);
    void setColumns(std::vector<ContentColumn> columns);

private:
    void progress(const std::string& text) const;
    // The key the where-used rows follow: the navigator's selection.
    const std::string& navigatorKey() const;

    // ---- Network kinds (ContentList.cpp)
    // The loop-protocol letter of the panel the loop hangs from, read by number; '\0' when
    // the loop or its panel cannot be read.
    char panelProtocolOfLoop(int32_t loop) const;
    // Where-used rows of the entries that use the item; ioKeys gives the letters of the I/O
    // lists (groups, areas and mode changes keep their tree letters there).
    void addWhereUsedRows(const std::string& itemKey, bool ioKeys);
    // The text of an action-message index, clamping an index past the list to its last
    // entry (true through `clamped`); UnknownName for a negative index.
    std::string actionMessageText(RecordBuffer& bytes, std::size_t offset, bool& clamped) const;
    // The same for a message number read already: a number past the list is brought back to
    // its last message in `index` (clamped tells), for the caller to store.
    std::string actionMessageText(int16_t& index, bool& clamped) const;
    // A sub-address's cells after its name, location and zone, by its point kind: a sensor's,
    // an input's, an output's, from the point's bytes. A value out of its range is put back in
    // the bytes (repaired set; the caller stores the record). False: the row takes no
    // where-used rows (a multi-point device's sensor or input in a single-panel project).
    struct PointCells {
        bool Network;
        bool MultiPoint;
        char Protocol; // the loop's panel's letter
        int32_t Family;
    };
    bool sensorCells(RecordBuffer& bytes, const PointCells& point, std::vector<std::string>& cells,
                     bool& repaired) const;
    bool inputCells(RecordBuffer& bytes, const PointCells& point, std::vector<std::string>& cells,
                    bool& repaired) const;
    static void outputCells(const RecordBuffer& bytes, bool network, std::vector<std::string>& cells);

    // ---- I/O kinds (ContentListIO.cpp)
    // The columns of a module's list (allColumns) or of one channel (its direction: output).
    void SetIOModuleColumns(bool allColumns, int32_t moduleType, bool output);
    // The columns of the panel I/O folder (allColumns) or of one point (its direction: output).
    void SetLocalIOColumns(bool allColumns, bool output);
    // The modem and dialer rows of the panel, read by number.
    void AddModemRow(int32_t panel);
    void AddDialerRow(int32_t panel);
    void AddRepeaterRow(int32_t channel);

    // ---- Cause-and-effect kinds (ContentListCE.cpp)
    void addCauseRow(char keyLetter, int32_t entry, int32_t op, bool notAllowed, const std::string& description);
    // A row for each entry, captioned with the kind's name.
    void addEntryRows(char letter, std::vector<std::pair<int32_t, std::string>> entries);
    // One row per filled slot of a list of the entry's bytes, through the row builder of
    // its kind.
    void addLoopPointRows(const RecordBuffer& bytes, const CEListField& list, char letter, const std::string& text);
    void addIOChannelRows(const RecordBuffer& bytes, const CEListField& list, char letter, const std::string& text);
    void addPanelIORows(const RecordBuffer& bytes, const CEListField& list, char letter, const std::string& text);
    void addGroupRows(const RecordBuffer& bytes, const CEListField& list, char letter);
    // Zone rows of a list: "Zone nnn", keyed by slot + 1, cells `cells`. Action zone codes
    // show their zone part; lists of zone numbers show the number.
    void addZoneRows(const RecordBuffer& bytes, const CEListField& list, char letter, bool zoneCodes,
                     const std::vector<std::string>& cells);
    // The row of one record an entry's list names (a sub-device, an I/O channel, a panel I/O
    // point, a group), read by its number with the records it hangs from; a "?" row when the
    // number names none.
    void AddCELoopPointRow(char letter, const std::string& text, int64_t subDevice);
    void AddCEIOChannelRow(char letter, const std::string& text, int64_t channel);
    void AddCEPanelIORow(char letter, const std::string& text, int64_t point);
    void AddCEGroupRow(int64_t group, char letter);
    void AddZoneRangeRow(int32_t first, int32_t filter, int32_t last, const std::string& text);
    void AddStartTimeRow(char letter, int32_t entry, int32_t day, int32_t hour, int32_t minute,
                         const std::string& text);
    // The row of mode change `header`, read by number; none when it is not live.
    void AddModeChangeRow(int32_t header);
    void AddSensorRangeRow(const SensorRangeRecord& range);
    // "nn - Panel name" of the panel.
    static std::string panelCell(const NodeIdentityView& panel);
    // Whether the panel table is open with its loop, module and panel I/O tables.
    bool panelTablesOpen() const;
    // Shows the invalid-entry warning, once per refresh.
    void warnInvalidEntry();

    TNetwork& m_network;
    TNetNode& m_nodes;
    TLoop& m_loops;
    TDevice& m_devices;
    TSubDevice& m_subDevices;
    const std::string& m_key;
    bool m_rebuild;
    const ContentOptions& m_options;
    ContentView& m_view;
    TLoopRules m_rules;
    std::size_t m_columnCount = 0;
    bool m_invalidEntryWarned = false;
};

} // namespace contentlist
} // namespace corvex
