/*
 * Finds the cause-and-effect entries that refer to one navigator item and hands their lines and
 * keys to a window. SearchWhereUsed checks the key's letter and that the item's owners can be
 * read. It then either lets the kind's operations run a parts search through PartsSearch (a
 * device's points, a module's channels) or searches all six entry kinds for the key itself.
 * Searcher appends each match to the report as a display line plus that entry's key.
 * WhereUsedCommand takes the key from the command row or else the tree selection, keeps the found
 * keys, and, by ShowWhereUsedReport, either lists the report or marks the item as used.
 */
#include "app/navigator/WhereUsed.h"

#include <cstdio>
#include <initializer_list>
#include <optional>

#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "app/navigator/Navigator.h"
#include "model/ItemOwners.h"
#include "model/IOChannelCount.h"
#include "model/LoopView.h"
#include "model/ModeChFields.h"
#include "model/SubDevView.h"
#include "model/NodeIdentityView.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"

namespace corvex {

namespace {

// The six entry kinds a search can cover; each caller passes its own order of them.
enum class Kind { Action, Disablement, TestMode, ModeChange, Group, Area };

// Precision 2 on an integer pads with zeros to at least two digits: 3 gives "03", 12 gives "12",
// 123 stays "123".
std::string twoDigits(int64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2lld", static_cast<long long>(value));
    return text;
}

// The kind's entry-key letter, and its name in report lines.
char kindLetter(Kind kind)
{
    switch (kind) {
    case Kind::Action: return KindLetter::Action;
    case Kind::Disablement: return KindLetter::Disablement;
    case Kind::TestMode: return KindLetter::TestMode;
    case Kind::ModeChange: return KindLetter::ModeChange;
    case Kind::Group: return KindLetter::Group;
    case Kind::Area: return KindLetter::Area;
    }
    // Reached only for a value outside the six enumerators.
    return '\0';
}

std::string kindName(Kind kind)
{
    return std::string(EntryName(kindLetter(kind)));
}

// Holds references to the network and the report, so both must outlive the searcher.
class Searcher {
public:
    Searcher(TNetwork& network, WhereUsedReport& report) : m_network(network), m_report(report) {}

    // Appends one line per entry of the kind that refers to the key: prefix + kind part + name.
    // A point, device or module line names the kind between dashes; the lines of a single
    // item start with the kind.
    void search(Kind kind, const std::string& key, const std::string& prefix)
    {
        // With prefix "Channel 03" a line reads "Channel 03 - " + kind name + " - " + entry name;
        // with an empty prefix it starts with the kind name.
        const std::string part = prefix.empty() ? std::string(kindName(kind)) + " - "
                                                : prefix + " - " + kindName(kind) + " - ";
        switch (kind) {
        case Kind::Action: searchTable(m_network.Actions.get(), kind, key, part); break;
        case Kind::Disablement: searchTable(m_network.Disablements.get(), kind, key, part); break;
        case Kind::TestMode: searchTable(m_network.Tests.get(), kind, key, part); break;
        case Kind::Group: searchTable(m_network.Groups.get(), kind, key, part); break;
        case Kind::Area: searchTable(m_network.Areas.get(), kind, key, part); break;
        case Kind::ModeChange: {
            const TCEMode* modes = m_network.ModeChanges.get();
            // A missing or closed mode-change file adds no line.
            if (!modes || !modes->IsOpen())
                break;
            // Mode changes are matched and reported by header, so the line's key names the header
            // record.
            for (const int32_t header : modes->HeadersReferencing(key))
                add(part + modes->HeaderNameAt(header), kind, header);
            break;
        }
        }
    }

    void searchAll(std::initializer_list<Kind> order, const std::string& key, const std::string& prefix)
    {
        for (const Kind kind : order)
            search(kind, key, prefix);
    }

    // Mode changes with a sensor range over the device: same panel and loop, and the address
    // within the range or at its start (a range of one device may keep 0 as its end).
    void searchSensorRanges(int32_t panelAddress, int32_t loopNumber, int32_t address)
    {
        const TCEMode* modes = m_network.ModeChanges.get();
        if (!modes || !modes->IsOpen())
            return;
        for (const int32_t header : modes->LiveHeaders()) {
            const std::string name = modes->HeaderNameAt(header);
            for (const int32_t n : modes->RangesOf(header)) {
                const std::optional<SensorRangeRecord> range = modes->RangeAt(n);
                if (!range)
                    continue;
                const int32_t first = range->GetFirstAddress();
                // Example: a range 10..15 holds address 12; a one-device range stored as first 10,
                // last 0 fails the between test for address 10 but matches on first == address.
                const int32_t last = range->GetLastAddress();
                if (range->GetNode() == panelAddress && range->GetLoop() == loopNumber
                    && ((first <= address && address <= last) || first == address)) {
                    // These lines always start with "Mode - ", whatever prefix the device's point
                    // searches used.
                    add("Mode - " + name, Kind::ModeChange, header);
                    // One line for the mode change, however many of its ranges hold the device.
                    break;
                }
            }
        }
    }

private:
    template <class Table>
    void searchTable(const Table* table, Kind kind, const std::string& key, const std::string& part)
    {
        if (!table || !table->IsOpen())
            return;
        // Referencing answers the record numbers of entries naming the key; each becomes one line.
        for (const int32_t n : table->Referencing(key))
            add(part + table->NameAt(n), kind, n);
    }

    // Line and key are pushed together, so Lines[i] and Keys[i] always describe the same entry.
    void add(const std::string& line, Kind kind, int32_t record)
    {
        m_report.Lines.push_back(line);
        m_report.Keys.push_back(MakeItemKey(kindLetter(kind), record));
    }

    TNetwork& m_network;
    WhereUsedReport& m_report;
};

// Device `device`, its loop and panel read by number.
void searchDevice(TNetwork& network, int32_t device, Searcher& searcher)
{
    // Takes the node, loop, device and sub-device tables as present; only Nodes is checked by
    // SearchWhereUsed.
    TNetNode& nodes = *network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    // The device, its loop and the loop's panel are read in a chain; if any link is missing
    // nothing is searched, sensor ranges included.
    const std::optional<DeviceRef> record = devices.at(device);
    const std::optional<LoopRecord> loop = record ? loops.at(record->GetLoopRecord()) : std::nullopt;
    const std::optional<NodeIdentityRecord> panel = loop ? nodes.IdentityAt(loop->GetNodeNumber()) : std::nullopt;
    if (!panel)
        return;
    const int32_t first = record->GetFirstSubDevice();
    const int32_t address = record->GetAddress();
    // Example: first sub-address 40 with a three-point template checks 40, 41 and 42, with
    // prefixes "Address 7.00" to "Address 7.02" for device address 7.
    const int32_t points = GetDeviceTemplate(record->GetCatalogType()).Points;
    for (int32_t i = 0; i < points; ++i) {
        // Computed in 64 bits so first + i cannot overflow before the bound check.
        const int64_t at = static_cast<int64_t>(first) + i;
        // Only the device's own points: a damaged chain must not report another device's use.
        if (first < 0 || at >= subDevices.RecordCount() || subDevices.DeviceIndexAt(static_cast<int32_t>(at)) != device
            || !subDevices.at(static_cast<int32_t>(at)))
            continue;
        searcher.searchAll({Kind::Action, Kind::Disablement, Kind::TestMode, Kind::ModeChange, Kind::Group, Kind::Area},
                           MakeItemKey(KindLetter::SubDevice, at), "Address " + std::to_string(address) + "." + twoDigits(i));
    }
    // Sensor ranges store the panel's network address and the loop number, not record numbers, so
    // those are passed.
    searcher.searchSensorRanges(panel->GetNetworkAddress(), loop->GetLoopNumber(), address);
}

void searchModule(TNetwork& network, int32_t module, Searcher& searcher)
{
    TIOChannel& channels = *network.Nodes->Modules->Channels;
    // Channels are numbered from 1; a channel the module lacks is skipped, and the key uses the
    // channel's record, the prefix its number.
    for (int32_t channel = 1; channel <= IOChannelsPerModule; ++channel) {
        const std::optional<int32_t> record = channels.ChannelOf(module, channel);
        if (!record)
            continue;
        searcher.searchAll({Kind::Action, Kind::Disablement, Kind::TestMode, Kind::ModeChange, Kind::Group, Kind::Area},
                           MakeItemKey(KindLetter::IOChannel, *record), "Channel " + twoDigits(channel));
    }
}

// The search of an item's parts, as its kind asks for it.
class PartsSearch final : public WhereUsedParts {
public:
    // The bridge a kind's SearchWhereUsed operation calls back into to search its parts.
    PartsSearch(TNetwork& network, WhereUsedReport& report, Searcher& searcher)
        : m_network(network), m_report(report), m_searcher(searcher)
    {
    }
    void SearchDevicePoints(int32_t device) override { searchDevice(m_network, device, m_searcher); }
    void SearchModuleChannels(int32_t moduleNumber) override
    {
        // Replaces the general header set before the operation ran.
        m_report.Header = WhereUsedModuleHeaderText;
        // A module number without a record is passed on as -1.
        searchModule(m_network, m_network.Nodes->Modules->RecordOfNumber(moduleNumber).value_or(-1), m_searcher);
    }

private:
    TNetwork& m_network;
    WhereUsedReport& m_report;
    Searcher& m_searcher;
};

} // namespace

WhereUsedReport SearchWhereUsed(TNetwork& network, const std::string& key)
{
    WhereUsedReport report;
    // A key shorter than two characters carries no record, so the report stays empty.
    if (key.size() < 2)
        return report;
    const char letter = ItemKeyLetter(key);
    if (!HasTrait(letter, KeySource::Navigator, KindTrait::WhereUsed))
        return report;
    // The item must be there; the search reads it and the site by number.
    const int64_t record = ItemKeyRecord(key);
    // The record must fit in 32 bits and its owners must be readable; otherwise the report stays
    // empty and Letter unset.
    if (!network.Nodes || record < 0 || record > INT32_MAX
        || !OwnersOfItem(*network.Nodes, letter, static_cast<int32_t>(record)))
        return report;
    report.Letter = letter;
    Searcher searcher(network, report);
    // Set before the operation runs so a module search can replace it.
    report.Header = WhereUsedHeaderText;
    const KindOperations* operations = OperationsOf(letter, KeySource::Navigator);
    if (operations && operations->SearchWhereUsed) {
        PartsSearch parts(network, report, searcher);
        operations->SearchWhereUsed(parts, static_cast<int32_t>(record));
    } else {
        // Items without a parts search look for their own key, in this order rather than the one
        // used for points and channels.
        searcher.searchAll({Kind::Action, Kind::Group, Kind::Area, Kind::Disablement, Kind::TestMode, Kind::ModeChange},
                           key, "");
    }
    return report;
}

// ---- The command ------------------------------------------------------------------------------

WhereUsedCommand::WhereUsedCommand(TNetwork& network, WhereUsedWindow& window) : m_network(network), m_window(window)
{
}

bool WhereUsedCommand::ShowWhereUsed()
{
    // Cleared first so an early return leaves no keys from a previous search.
    WhereUsedKeys.clear();
    // A key from the command row takes precedence over the tree's selected key.
    std::string key = m_window.CommandRowKey();
    if (key.empty())
        key = m_window.SelectedTreeKey();
    if (key.size() < 2)
        return false;
    const WhereUsedReport report = SearchWhereUsed(m_network, key);
    // Keys are stored before the Found check, so they are kept even when false is answered.
    for (const std::string& entry : report.Keys)
        AddWhereUsedKey(entry);
    if (!report.Found())
        return false;
    // Without the report flag, a device is marked as used, a module gets no mark, and any other
    // kind first restores the input action.
    if (ShowWhereUsedReport) {
        m_window.ShowWhereUsedList(report.Header, report.Lines);
    } else if (KindRecordOf(report.Letter) == PanelRecord::Device) {
        m_window.SetUsedInCauseAndEffect();
    } else if (KindRecordOf(report.Letter) != PanelRecord::Module) {
        m_window.RestoreInputAction();
        m_window.SetUsedInCauseAndEffect();
    }
    return true;
}

void WhereUsedCommand::RunWhereUsed(bool show)
{
    // Set before running because ShowWhereUsed reads it to choose between listing and marking.
    ShowWhereUsedReport = show;
    actWhereUsedExecute();
}

void WhereUsedCommand::actWhereUsedExecute()
{
    ShowWhereUsed();
}

// Each menu, popup and shortcut entry point runs with the report shown.
void WhereUsedCommand::mnuWhereUsedClick()
{
    RunWhereUsed(true);
}

void WhereUsedCommand::mnuPopListWhereUsedClick()
{
    RunWhereUsed(true);
}

void WhereUsedCommand::mnuPopTreeWhereUsedClick()
{
    RunWhereUsed(true);
}

void WhereUsedCommand::actWhereUsedShortcut()
{
    RunWhereUsed(true);
}

void WhereUsedCommand::AddWhereUsedKey(const std::string& key)
{
    WhereUsedKeys.push_back(key);
}

WhereUsedSearch WhereUsedCommand::ListSearch()
{
    // The returned function captures this, so the command must outlive it; each call turns the
    // report flag off and replaces WhereUsedKeys with the new search's keys.
    return [this](const std::string& key) {
        ShowWhereUsedReport = false;
        WhereUsedKeys = SearchWhereUsed(m_network, key).Keys;
        return WhereUsedKeys;
    };
}

} // namespace corvex
