/*
 * Works out two limits of a loop from the device table: the current its sounders draw, cached in
 * the loop record, and how many radio devices its gateways can serve. A sounder's current is a
 * volume code looked up in a fixed table, with code 0 standing for the panel's default volume.
 * LoopSounderCurrent sums that current over the loop and rewrites the cache, while
 * AdjustLoopSounderCurrent moves the cache by one device. The radio checks share tally, and each
 * refusal shows its warning through the host before it answers.
 */
#include "model/LoopRules.h"

#include "model/DeviceView.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/SiteWalk.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

#include <optional>
#include <vector>

namespace corvex {

namespace {

float volumeCurrent(int32_t code, bool singlePanel)
{
    struct Row {
        int32_t code;
        float network;
        float single;
    };
    static constexpr Row Rows[] = {
        {50, 0.8f, 0.0f},  {55, 0.8f, 0.0f},  {60, 0.8f, 0.0f},  {70, 0.8f, 0.8f},   {78, 1.5f, 1.5f},
        {80, 2.0f, 0.0f},  {81, 2.0f, 1.9f},  {85, 3.0f, 2.8f},  {88, 4.5f, 4.4f},   {90, 6.5f, 0.0f},
        {91, 6.5f, 6.4f},  {93, 8.0f, 8.1f},  {94, 10.0f, 9.6f}, {95, 11.0f, 10.8f}, {98, 16.2f, 16.2f},
        {100, 8.0f, 0.0f},
    };
    for (const Row& row : Rows)
        if (row.code == code)
            return singlePanel ? row.single : row.network;
    return 0.0f;
}

// The volume of the device's first point.
int32_t subAddressVolume(const TSubDevice& subDevices, int32_t device)
{
    // A device without a first point gives -1, which both callers treat as no current to add.
    const std::optional<SubDeviceRef> point = subDevices.point(device, 0);
    return point ? point->Bytes().getInt16(SubDevField::DayMode) : -1;
}

} // namespace

bool IsRadioDeviceType(int32_t type)
{
    return InTypeSet(TypeSet::URadioDevice, type);
}

float TLoopRules::SounderCurrent(int32_t panel, int32_t volumeCode) const
{
    const std::optional<NodeRecord> record = m_nodes.at(panel);
    const int32_t panelVolume = record ? record->GetDefaultVolume() : 0;
    // A panel that cannot be read, or whose default volume is 0, gives 0 whatever the code.
    if (panelVolume == 0)
        return 0.0f;
    // With a panel default of 85 on a network, code 0 gives 3.0 mA.
    const int32_t code = volumeCode == 0 ? panelVolume : volumeCode;
    return volumeCurrent(code, m_nodes.Kind().SinglePanel);
}

float TLoopRules::LoopSounderCurrent(int32_t loop, bool recompute)
{
    TLoop& loops = *m_nodes.Loops;
    TDevice& devices = *loops.Devices;
    std::optional<LoopRecord> record = loops.at(loop);
    if (!record)
        return 0.0f;
    const float cached = record->GetSounderCurrent();
    // A nonzero cache on a loop without devices is cleared and written back first.
    if (cached != 0.0f && record->GetDeviceCount() <= 0) {
        LoopSetters::SetSounderCurrent(record->Edit(), 0.0f);
        loops.Write(loop, *record);
        return 0.0f;
    }
    // A cached 0 is never trusted: it is worked out again on each call.
    if (cached != 0.0f && !recompute)
        return cached;
    if (record->GetDeviceCount() <= 0)
        return 0.0f;
    // The device table lists each loop's devices: only they are read.
    const std::vector<int32_t> onLoop = devices.onLoop(loop);
    if (onLoop.empty())
        return 0.0f;
    const int32_t panel = record->GetNodeNumber();
    float sum = 0.0f;
    for (const int32_t n : onLoop) {
        const std::optional<DeviceRef> device = devices.at(n);
        if (!device)
            continue;
        const int32_t type = device->GetCatalogType();
        // The first matching set decides: loop sounders at their first point's volume, full-volume
        // sounders at code 100, flat-current indicators at 5 mA each.
        if (InTypeSet(TypeSet::LoopSounder, type)) {
            const int32_t volume = subAddressVolume(*devices.SubDevices, n);
            if (volume >= 0)
                sum += SounderCurrent(panel, volume);
        } else if (InTypeSet(TypeSet::FullVolumeSounder, type)) {
            sum += SounderCurrent(panel, 100);
        } else if (InTypeSet(TypeSet::FlatCurrentIndicator, type)) {
            sum += 5.0f;
        }
    }
    // Showing a loop works this out every time: the record is written only when it changed.
    if (sum != cached) {
        LoopSetters::SetSounderCurrent(record->Edit(), sum);
        loops.Write(loop, *record);
    }
    return sum;
}

void TLoopRules::AdjustLoopSounderCurrent(int32_t loop, int32_t device, bool add)
{
    TLoop& loops = *m_nodes.Loops;
    TDevice& devices = *loops.Devices;
    std::optional<LoopRecord> record = loops.at(loop);
    const std::optional<DeviceRef> sounder = devices.at(device);
    if (!record || !sounder)
        return;
    const int32_t type = sounder->GetCatalogType();
    int32_t code = 100;
    // The code is chosen as the recompute chooses it for sounders, and the cache moves up or down
    // by that current without the loop being summed again.
    if (!InTypeSet(TypeSet::FullVolumeSounder, type)) {
        code = subAddressVolume(*devices.SubDevices, device);
        if (code < 0)
            return;
    }
    const float current = SounderCurrent(record->GetNodeNumber(), code);
    LoopSetters::SetSounderCurrent(record->Edit(), record->GetSounderCurrent() + (add ? current : -current));
    loops.Write(loop, *record);
}

float TLoopRules::SounderLoadPercent(float milliamps) const
{
    // 39 mA is 10% on a network (budget 390) and about 21.7% on a single panel (budget 180).
    const float budget = m_nodes.Kind().SinglePanel ? SinglePanelSounderBudgetMA : NetworkSounderBudgetMA;
    return milliamps * 100.0f / budget;
}

bool TLoopRules::tally(int32_t node, int32_t loop, LoopTally& counts)
{
    TDevice& devices = *m_nodes.Loops->Devices;
    if (!m_nodes.at(node) || !m_nodes.Loops->at(loop))
        return false;
    // Counts are added to, never reset, so callers pass a fresh tally. Each device lands in at
    // most one count, the first branch that matches.
    for (const int32_t n : devices.onLoop(loop)) {
        const std::optional<DeviceRef> device = devices.at(n);
        if (!device)
            continue;
        const int32_t type = device->GetCatalogType();
        if (type == RadioExpanderMasterType)
            ++counts.masters;
        else if (type == XPanderLoopInterfaceType)
            ++counts.interfaces;
        else if (IsRadioDeviceType(type))
            ++counts.radioU;
        else if (InTypeSet(TypeSet::XPanderDevice, type))
            ++counts.radioA;
    }
    return true;
}

bool TLoopRules::RadioCapacityAvailableU(int32_t node, int32_t loop, int32_t type)
{
    // Only a radio type whose template has protocol 'U' is limited; anything else, and a loop that
    // cannot be tallied, passes.
    if (!IsRadioDeviceType(type) || GetDeviceTemplate(type).Protocol != 'U')
        return true;
    LoopTally counts;
    if (!tally(node, loop, counts))
        return true;
    // With one master, 31 devices accept one more and 32 refuse it.
    if (counts.radioU < counts.masters * DevicesPerRadioMaster)
        return true;
    m_host.showMessage(MessageKind::Warning,
                       "There are no free Radio addresses.\rYou must add a Radio Expander Master to add a Radio "
                       "device to this loop.");
    return false;
}

bool TLoopRules::RadioCapacityAvailableA(int32_t node, int32_t loop, int32_t type)
{
    if (type != XPanderLoopInterfaceType && !InTypeSet(TypeSet::XPanderDevice, type))
        return true;
    if (type == XPanderLoopInterfaceType) {
        LoopTally counts;
        // The tally's result is not checked, so an unreadable loop leaves the counts at 0 and
        // passes.
        tally(node, loop, counts);
        if (counts.interfaces < MaxLoopInterfaces)
            return true;
        m_host.showMessage(MessageKind::Warning,
                           "There can only be a maximum of 5 XPander Loop Interface Modules per Loop.");
        return false;
    }
    // An XPander device whose template is not 'A', or whose loop cannot be tallied, is refused
    // without a message.
    if (GetDeviceTemplate(type).Protocol != 'A')
        return false;
    LoopTally counts;
    if (!tally(node, loop, counts))
        return false;
    // With 2 interfaces, 29 devices accept one more and 30 refuse it.
    if (counts.radioA < counts.interfaces * DevicesPerLoopInterface)
        return true;
    m_host.showMessage(MessageKind::Warning,
                       "There are no free Radio addresses.\rYou must add an XPander Loop Interface to add a Radio "
                       "device to this loop.");
    return false;
}

bool TLoopRules::RadioInterfaceRequired(int32_t node, int32_t loop, int32_t type)
{
    if (type != XPanderLoopInterfaceType || GetDeviceTemplate(type).Protocol != 'A')
        return false;
    LoopTally counts;
    if (!tally(node, loop, counts))
        return false;
    // The devices must fit in one interface fewer: with 2 interfaces, 15 devices fit and the
    // answer is false, while 16 do not and the message is shown.
    if (counts.interfaces * DevicesPerLoopInterface - DevicesPerLoopInterface >= counts.radioA)
        return false;
    m_host.showMessage(MessageKind::Warning,
                       "Please delete some Radio devices before removing this module.\rYou must include one "
                       "XPander Loop Interface for up to 15 Radio device.");
    return true;
}

bool TLoopRules::CanDeleteRadioMaster(int32_t node, int32_t loop, int32_t type)
{
    // The device asked about is named by its type; no cursor says which device it is.
    if (type != RadioExpanderMasterType)
        return true;
    LoopTally counts;
    // Every device a master serves is counted, as the capacity check counts them.
    if (GetDeviceTemplate(type).Protocol == 'U' && tally(node, loop, counts) &&
        counts.masters * DevicesPerRadioMaster - DevicesPerRadioMaster >= counts.radioU)
        return true;
    m_host.showMessage(MessageKind::Warning,
                       "You can not delete the Radio Expander Master - You must delete enough Radio devices first.");
    return false;
}

std::string TLoopRules::RadioDevicesText(int32_t node, int32_t loop)
{
    TLoop& loops = *m_nodes.Loops;
    TDevice& devices = *loops.Devices;
    if (!m_nodes.at(node) || !loops.at(loop) || devices.LoopDevices(loop).empty())
        return {};
    // Only catalog types 91 to 97 are counted, read through LoopDevices. A missing panel or loop,
    // or one without devices, gives an empty text.
    int32_t count = 0;
    for (const int32_t n : devices.LoopDevices(loop))
        if (const std::optional<DeviceRef> device = devices.at(n);
            device && device->GetCatalogType() >= 91 && device->GetCatalogType() <= 97)
            ++count;
    return std::to_string(count) + " Radio Devices Installed";
}

} // namespace corvex
