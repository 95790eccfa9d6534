#include "model/SiteWalk.h"

#include <algorithm>

#include "model/VDevice.h"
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
    std::vector<std::vector<int32_t>> byPanel(static_cast<std::size_t>(std::max<int64_t>(panelRecords, 0)));
    if (!loops.IsOpen())
        return byPanel;
    const int64_t count = loops.RecordCount();
    for (int64_t n = 0; n < count; ++n) {
        if (!loops.Read(static_cast<int32_t>(n)) || loops.IsDeleted())
            continue;
        const int64_t panel = loops.GetNodeNumber();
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
        if (!points.Read(static_cast<int32_t>(n)))
            continue;
        const int64_t panel = points.GetNodeNumber();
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
        if (!channels.Read(static_cast<int32_t>(n)))
            continue;
        const int64_t module = channels.GetModuleNumber();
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
        if (!devices.Goto(i) || devices.IsDeleted())
            continue;
        const int64_t loop = devices.GetLoopRecord();
        if (loop < loopRecords)
            byLoop[static_cast<std::size_t>(loop)].push_back(i);
    }
    return byLoop;
}

bool SelectSubAddress(TSubDevice& subDevices, int32_t device, int32_t first, int32_t subAddress)
{
    const int64_t at = static_cast<int64_t>(first) + subAddress;
    if (first >= 0 && at < subDevices.RecordCount() && subDevices.Read(static_cast<int32_t>(at))
        && subDevices.GetDeviceIndex() == device && subDevices.GetSubAddress() == subAddress
        && !subDevices.IsDeleted())
        return true;
    return subDevices.Find(device, subAddress);
}

int64_t ReadIntegerSlot(const RecordBuffer& bytes, const CEListField& list, int32_t slot)
{
    const std::size_t at = list.SlotOffset(slot);
    switch (list.Type) {
    case CESlotType::Int16: return bytes.getInt16(at);
    case CESlotType::Int32: return bytes.getInt32(at);
    case CESlotType::Int64: return bytes.getInt64(at);
    case CESlotType::Double: break;
    }
    return -1;
}

void WriteIntegerSlot(RecordBuffer& bytes, const CEListField& list, int32_t slot, int64_t value)
{
    const std::size_t at = list.SlotOffset(slot);
    switch (list.Type) {
    case CESlotType::Int16: bytes.setInt16(at, static_cast<int16_t>(value)); break;
    case CESlotType::Int32: bytes.setInt32(at, static_cast<int32_t>(value)); break;
    case CESlotType::Int64: bytes.setInt64(at, value); break;
    case CESlotType::Double: break;
    }
}

} // namespace corvex
