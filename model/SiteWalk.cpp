/*
 * Builds lists of record numbers over the panel-family tables for whole-site passes. The
 * single-panel helpers pass straight to the table's own query. Each ...By... helper reads its
 * child table once and files every record number under the parent record it names, in table order.
 * A closed table gives an empty list, or one empty bucket per parent. SubAddressRecord tries the
 * slot where a sub-address usually lies before it searches the whole table.
 */
#include "model/SiteWalk.h"

#include <algorithm>
#include <optional>

#include "model/DeviceView.h"
#include "model/LoopView.h"
#include "model/SubDevView.h"
#include "model/LIOView.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VSubDev.h"

namespace corvex {

std::vector<int32_t> LivePanelRecords(TNetNode& nodes)
{
    return nodes.IsOpen() ? nodes.LivePanels() : std::vector<int32_t>{};
}

std::vector<int32_t> LiveLoopRecords(TLoop& loops, int32_t node)
{
    return loops.IsOpen() ? loops.OfNode(node) : std::vector<int32_t>{};
}

std::vector<std::vector<int32_t>> LiveLoopsByPanel(TLoop& loops, int64_t panelRecords)
{
    // A negative count gives no buckets. The buckets exist even when the table is closed, so
    // callers can index any parent below the count without a check.
    std::vector<std::vector<int32_t>> byPanel(static_cast<std::size_t>(std::max<int64_t>(panelRecords, 0)));
    if (!loops.IsOpen())
        return byPanel;
    const int64_t count = loops.RecordCount();
    for (int64_t n = 0; n < count; ++n) {
        const std::optional<LoopRecord> loop = loops.at(static_cast<int32_t>(n));
        // A record that at() answers none for is skipped, and so is a deleted loop.
        if (!loop || loop->IsDeleted())
            continue;
        const int64_t panel = loop->GetNodeNumber();
        // A loop that names a panel at or above panelRecords is left out, so the vector never
        // grows past the count it was sized for.
        if (panel < panelRecords)
            byPanel[static_cast<std::size_t>(panel)].push_back(static_cast<int32_t>(n));
    }
    return byPanel;
}

std::vector<std::vector<int32_t>> LocalIOByPanel(TLocalIO& points, int64_t panelRecords)
{
    std::vector<std::vector<int32_t>> byPanel(static_cast<std::size_t>(std::max<int64_t>(panelRecords, 0)));
    if (!points.IsOpen())
        return byPanel;
    const int64_t count = points.RecordCount();
    for (int64_t n = 0; n < count; ++n) {
        const std::optional<LocalIORecord> point = points.at(static_cast<int32_t>(n));
        // Only records that at() answers none for are skipped here; this walk makes no deleted
        // check of its own.
        if (!point)
            continue;
        const int64_t panel = point->GetNodeNumber();
        if (panel < panelRecords)
            byPanel[static_cast<std::size_t>(panel)].push_back(static_cast<int32_t>(n));
    }
    return byPanel;
}

std::vector<std::vector<int32_t>> ChannelsByModule(TIOChannel& channels, int64_t moduleRecords)
{
    std::vector<std::vector<int32_t>> byModule(static_cast<std::size_t>(std::max<int64_t>(moduleRecords, 0)));
    if (!channels.IsOpen())
        return byModule;
    const int64_t count = channels.RecordCount();
    for (int64_t n = 0; n < count; ++n) {
        const std::optional<IOChannelRecord> channel = channels.at(static_cast<int32_t>(n));
        if (!channel)
            continue;
        const int64_t module = channel->GetModuleNumber();
        if (module < moduleRecords)
            byModule[static_cast<std::size_t>(module)].push_back(static_cast<int32_t>(n));
    }
    return byModule;
}

std::vector<std::vector<int32_t>> LiveDevicesByLoop(TDevice& devices, int64_t loopRecords)
{
    std::vector<std::vector<int32_t>> byLoop(static_cast<std::size_t>(std::max<int64_t>(loopRecords, 0)));
    if (!devices.IsOpen())
        return byLoop;
    const int32_t count = devices.RecordCount();
    for (int32_t i = 0; i < count; ++i) {
        const std::optional<DeviceRef> device = devices.at(i);
        if (!device)
            continue;
        const int64_t loop = device->GetLoopRecord();
        if (loop < loopRecords)
            byLoop[static_cast<std::size_t>(loop)].push_back(i);
    }
    return byLoop;
}

int32_t SubAddressRecord(const TSubDevice& subDevices, int32_t device, int32_t first, int32_t subAddress)
{
    // The sum is taken in 64 bits so it cannot overflow int32 before the bound check. For example,
    // first 120 and subAddress 3 make record 123 the one to check.
    const int64_t at = static_cast<int64_t>(first) + subAddress;
    if (first >= 0 && at < subDevices.RecordCount()) {
        const std::optional<SubDeviceRef> point = subDevices.at(static_cast<int32_t>(at));
        // The record must belong to this device, carry this sub-address and be live. If any of
        // these fails, the code falls back to the full search.
        if (point && point->GetDeviceIndex() == device && point->GetSubAddress() == subAddress && !point->IsDeleted())
            return static_cast<int32_t>(at);
    }
    return subDevices.IndexOf(device, subAddress);
}

} // namespace corvex
