/*
 * Builds the sensor mode-change wizard's rows and stores its ranges without a window.
 * AvailableModeSensors walks the live panels, each panel's loops and each loop's devices by record
 * number, drops devices whose catalog type has no mode change or that a kept row already covers,
 * and reads the day and night settings from each device's sub-address 0 point. LoadModeRanges
 * turns the header's stored ranges into rows and fills their shown texts only when panel, loop,
 * device and point all resolve. AppendModeRanges writes rows as new ranges and, when any step
 * fails, undoes them through DeleteModeRanges, which marks ranges deleted and then compacts the
 * range file.
 */
#include "causeeffect/ModeChangeRules.h"

#include <algorithm>
#include <cstdio>
#include <optional>

// Before ModeRangeRules.h, whose SensitivityText function would hide the protocols' enum of
// that name.
#include "model/DeviceView.h"
#include "model/LoopView.h"
#include "model/NodeIdentityView.h"
#include "model/PanelProtocols.h"
#include "causeeffect/ModeRangeRules.h"
#include "model/LoopNumber.h"
#include "model/ModeChFields.h"
#include "model/SiteWalk.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

namespace corvex {

namespace {

// The precision pads to at least three digits: 7 gives "007", 123 stays "123" and -7 gives "-007".
// Sixteen bytes hold any int32 with its sign.
std::string modeChangeRulesThreeDigits(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.3d", value);
    return text;
}

} // namespace

// Node is the panel's network address and Loop the loop number within that panel, both matched
// exactly. A Last below First counts as First, so a row with First 12 and Last 0 covers address 12
// only.
bool ModeRangeRow::Covers(int32_t node, int32_t loop, int32_t address) const
{
    return Node == node && Loop == loop && address >= First && address <= std::max(First, Last);
}

// A row shows as a range only when Last is positive and differs from First: First 10 and Last 14
// give "Address / Range (5 Devices)", "Addresses 10 - 14" and an empty text cell. Any other row
// shows its type text and first address. Numbered rows leave both value cells empty, and the last
// five cells hold the raw numbers for the hidden columns.
std::vector<std::string> ModeRangeRow::Cells() const
{
    const bool range = Last > 0 && Last != First;
    const auto value = [this](int32_t hundredths) { return Numbered ? std::string() : SensitivityText(hundredths); };
    return {range ? "Address / Range (" + std::to_string(Last - First + 1) + " Devices)" : TypeText,
            range ? "Addresses " + std::to_string(First) + " - " + std::to_string(Last) : std::to_string(First),
            std::to_string(Node),
            LoopText,
            SensorModeName(DayMode, Numbered),
            value(DayValue),
            SensorModeName(NightMode, Numbered),
            value(NightValue),
            range ? std::string() : Text,
            std::to_string(First),
            std::to_string(Last),
            std::to_string(Loop),
            std::to_string(DayMode),
            std::to_string(NightMode)};
}

ModeRangeRow MakeModeRangeRow(int32_t node, int32_t loop, const std::string& loopText, const std::string& typeText,
                              const std::string& text, int32_t first, int32_t last, int32_t dayMode, int32_t nightMode,
                              int32_t dayValue, int32_t nightValue, bool numbered)
{
    ModeRangeRow row;
    row.Node = node;
    row.Loop = loop;
    row.First = first;
    // A last of 0 or below means a single sensor and is stored as First, so Cells and Covers both
    // see Last equal to First.
    row.Last = last > 0 ? last : first;
    row.DayMode = dayMode;
    row.NightMode = nightMode;
    row.DayValue = dayValue;
    row.NightValue = nightValue;
    row.Numbered = numbered;
    row.LoopText = loopText;
    row.TypeText = typeText;
    row.Text = text;
    return row;
}

bool ModeNumberedNames(int32_t catalogType)
{
    // Numbered names follow the NumberedModes feature of the protocol in the catalog type's device
    // template.
    return ProtocolHas(GetDeviceTemplate(catalogType).Protocol, &PanelProtocol::NumberedModes);
}

std::vector<ModeSensorRow> AvailableModeSensors(TNetwork& network, const std::vector<ModeRangeRow>& kept,
                                                const CEFillProgress& progress)
{
    // Every record is reached by number: the walk moves no cursor.
    std::vector<ModeSensorRow> rows;
    // A missing or closed panel table gives no rows at all.
    if (!network.Nodes || !network.Nodes->IsOpen())
        return rows;
    TNetNode& nodes = *network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    const TSubDevice& points = *devices.SubDevices;
    // Loops are grouped by panel record and devices by loop record once, so the walk indexes
    // vectors instead of searching. An index past a vector's end falls back to the empty `none`
    // list.
    const std::vector<int32_t> panels = LivePanelRecords(nodes);
    const auto loopsByPanel = LiveLoopsByPanel(loops, nodes.RecordCount());
    const auto devicesByLoop = LiveDevicesByLoop(devices, loops.RecordCount());
    static const std::vector<int32_t> none;
    for (int32_t panel : panels) {
        const std::optional<NodeIdentityRecord> panelRecord = nodes.IdentityAt(panel);
        if (!panelRecord)
            continue;
        const int32_t node = panelRecord->GetNetworkAddress();
        const int32_t firstLoop = panelRecord->GetFirstLoopNumber();
        const auto& panelLoops = static_cast<std::size_t>(panel) < loopsByPanel.size() ? loopsByPanel[panel] : none;
        // Progress restarts for each panel with that panel's loop count and steps once per loop,
        // also for loops that cannot be read.
        progress.begin("Loading Mode...", static_cast<int32_t>(panelLoops.size()));
        for (int32_t loop : panelLoops) {
            progress.step();
            const std::optional<LoopRecord> loopRecord = loops.at(loop);
            if (!loopRecord)
                continue;
            const int32_t number = loopRecord->GetLoopNumber();
            // The shown loop number comes from DisplayLoopNumber with the loop's number and the
            // panel's first loop number.
            const std::string loopText = "Loop " + std::to_string(DisplayLoopNumber(number, firstLoop));
            const auto& loopDevices = static_cast<std::size_t>(loop) < devicesByLoop.size() ? devicesByLoop[loop] : none;
            for (int32_t device : loopDevices) {
                const std::optional<DeviceRef> deviceRecord = devices.at(device);
                if (!deviceRecord)
                    continue;
                const int32_t type = deviceRecord->GetCatalogType();
                const int32_t address = deviceRecord->GetAddress();
                // A device is skipped when a kept row covers its panel address, loop number and
                // device address, so a sensor already in the entry is not offered again.
                if (!SupportsModeChange(type) ||
                    std::any_of(kept.begin(), kept.end(), [&](const ModeRangeRow& r) { return r.Covers(node, number, address); }))
                    continue;
                const bool hasBase = deviceRecord->GetHasBaseSounder();
                // The mode settings live on the device's sub-address 0 point; a device without a
                // readable point there gives no row.
                const int32_t record = SubAddressRecord(points, device, deviceRecord->GetFirstSubDevice(), 0);
                const std::optional<SubDeviceRef> point = record >= 0 ? points.at(record) : std::nullopt;
                if (!point)
                    continue;
                ModeSensorRow row;
                row.Device = device;
                row.Loop = number;
                row.Node = node;
                row.Address = address;
                row.Numbered = ModeNumberedNames(type);
                row.DayMode = point->GetDayMode();
                row.NightMode = point->GetNightMode();
                row.DayValue = point->GetDaySensitivity();
                row.NightValue = point->GetNightSensitivity();
                // The cells follow the header's column order, with the address padded to three
                // digits.
                row.Cells = {GetDeviceTemplate(type).Name,
                             modeChangeRulesThreeDigits(address),
                             std::to_string(node),
                             loopText,
                             std::to_string(point->GetZone()),
                             point->GetLocationText(),
                             SensorModeName(row.DayMode, row.Numbered),
                             SensorModeName(row.NightMode, row.Numbered),
                             hasBase ? "Yes" : "No"};
                rows.push_back(std::move(row));
            }
        }
    }
    return rows;
}

namespace {

// The panel's live loop with that loop number (the first in table order).
std::optional<LoopRecord> modeRangeLoop(const TLoop& loops, int32_t node, int32_t number, int32_t& record)
{
    // Returns the first loop of the panel in table order whose loop number matches and sets
    // `record` to its record number; when none matches, `record` keeps its value and the answer is
    // empty.
    for (const int32_t n : loops.OfNode(node))
        if (std::optional<LoopRecord> loop = loops.at(n); loop && loop->GetLoopNumber() == number) {
            record = n;
            return loop;
        }
    return std::nullopt;
}

} // namespace

std::vector<ModeRangeRow> LoadModeRanges(TNetwork& network, const TCEMode& modes, int32_t header)
{
    struct Stored {
        int32_t Node, Loop, First, Last, DayMode, DayValue, NightMode, NightValue;
    };
    std::vector<Stored> stored;
    // The header's ranges are first copied into plain values; a range record that cannot be read
    // is left out.
    for (const int32_t n : modes.RangesOf(header)) {
        const std::optional<SensorRangeRecord> r = modes.RangeAt(n);
        if (!r)
            continue;
        stored.push_back({r->GetNode(), r->GetLoop(), r->GetFirstAddress(), r->GetLastAddress(), r->GetDayMode(),
                          r->GetDayValue(), r->GetNightMode(), r->GetNightValue()});
    }
    std::vector<ModeRangeRow> rows;
    for (const Stored& s : stored) {
        // Rows start with "?" as loop and type text, an empty text and no numbered names; these
        // are replaced only when the whole chain from panel to point resolves.
        ModeRangeRow row = MakeModeRangeRow(s.Node, s.Loop, "?", "?", std::string(), s.First, s.Last, s.DayMode,
                                            s.NightMode, s.DayValue, s.NightValue, false);
        // MakeModeRangeRow turns a Last of 0 into First; putting the stored value back means a
        // single sensor stored with Last 0 is written again with 0. Cells still shows it as one
        // sensor and Covers still covers First.
        row.Last = s.Last; // written back as stored
        if (network.Nodes && network.Nodes->IsOpen()) {
            // The range's first device, reached by number: panel by address, loop by number,
            // device by address, its sub-address 0.
            TNetNode& nodes = *network.Nodes;
            TDevice& devices = *nodes.Loops->Devices;
            int32_t loopRecord = -1;
            // The panel is found by its network address and the loop by its number within that
            // panel; no panel or no loop leaves the row unresolved.
            const int32_t panel = nodes.PanelOfAddress(s.Node);
            const std::optional<LoopRecord> loop = panel >= 0 ? modeRangeLoop(*nodes.Loops, panel, s.Loop, loopRecord) : std::nullopt;
            std::optional<DeviceRecord> device;
            int32_t deviceRecord = -1;
            if (loop)
                for (const int32_t n : devices.onLoop(loopRecord))
                    if (std::optional<DeviceRecord> d = CopyOf(devices.at(n)); d && d->GetAddress() == s.First) {
                        device = d;
                        deviceRecord = n;
                        break;
                    }
            const int32_t pointRecord =
                device ? SubAddressRecord(*devices.SubDevices, deviceRecord, device->GetFirstSubDevice(), 0) : -1;
            const std::optional<SubDeviceRef> point = pointRecord >= 0 ? devices.SubDevices->at(pointRecord) : std::nullopt;
            if (point) {
                // The loop's stored name becomes the loop text here, not the "Loop n" text
                // AvailableModeSensors builds.
                row.LoopText = loop->GetName();
                row.TypeText = GetDeviceTemplate(device->GetCatalogType()).Name;
                row.Text = point->GetLocationText();
                row.Numbered = ModeNumberedNames(device->GetCatalogType());
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<int32_t> ModeRangeRecords(const TCEMode& modes, int32_t header)
{
    return modes.RangesOf(header);
}

namespace {

bool markDeleted(TCEMode& modes, int32_t header, const std::vector<int32_t>& records)
{
    // Records that cannot be read or belong to another header are skipped and make the answer
    // false. The others are marked and written one at a time, so a failed write leaves the earlier
    // ones marked.
    bool all = true;
    for (int32_t record : records) {
        std::optional<SensorRangeRecord> range = modes.RangeAt(record);
        if (!range || range->GetHeader() != header) {
            all = false;
            continue;
        }
        range->SetDeleted(true);
        if (!modes.WriteRange(record, *range))
            all = false;
    }
    return all;
}

} // namespace

bool AppendModeRanges(TCEMode& modes, int32_t header, const std::vector<ModeRangeRow>& rows,
                      const std::function<char(int32_t)>& protocolOf, std::vector<int32_t>& appended)
{
    appended.clear();
    for (const ModeRangeRow& row : rows) {
        const std::optional<int32_t> added = modes.AppendSensorRange(header);
        std::optional<SensorRangeRecord> range = added ? modes.RangeAt(*added) : std::nullopt;
        // A failed append or read-back removes every range appended so far, including a record
        // appended but unreadable, and clears `appended`, so the caller is left with nothing
        // written.
        if (!range) {
            if (added)
                appended.push_back(*added);
            DeleteModeRanges(modes, header, appended);
            appended.clear();
            return false;
        }
        appended.push_back(*added);
        // Rows on a panel whose protocol, as `protocolOf` reports it for the network address, has
        // NumberedModes store 0 values. Without `protocolOf`, the values are stored as they are.
        const bool zeroValues = protocolOf && ProtocolHas(protocolOf(row.Node), &PanelProtocol::NumberedModes);
        range->SetNode(row.Node);
        range->SetLoop(row.Loop);
        range->SetFirstAddress(row.First);
        range->SetLastAddress(row.Last);
        range->SetDayMode(row.DayMode);
        range->SetNightMode(row.NightMode);
        range->SetDayValue(zeroValues ? 0 : row.DayValue);
        range->SetNightValue(zeroValues ? 0 : row.NightValue);
        // A failed write rolls back this range too, since it is already in `appended`.
        if (!modes.WriteRange(*added, *range)) {
            DeleteModeRanges(modes, header, appended);
            appended.clear();
            return false;
        }
    }
    return true;
}

bool DeleteModeRanges(TCEMode& modes, int32_t header, const std::vector<int32_t>& records)
{
    // An empty list succeeds and leaves the range file uncompacted.
    if (records.empty())
        return true;
    const bool marked = markDeleted(modes, header, records);
    // Compaction runs even when marking failed; the answer is false if either step failed.
    return modes.CompactSensorRanges() && marked;
}

} // namespace corvex
