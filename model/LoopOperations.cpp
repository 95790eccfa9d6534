/*
 * Edits the devices on a panel's loops: it offers free addresses, copies a device, moves a device
 * to a new address, moves or copies every device of one loop onto an empty loop of the same panel,
 * clears a loop, and changes a device's type. A device with a linked base sounder has that sounder
 * at its own address plus the protocol's BaseSounderOffset, so choosing an address for such a host
 * also reserves the sounder's slot, and copies and address moves carry the sounder along. Each
 * operation first reads the loop and panel through readPlace and rejects a damaged sounder link.
 * It checks point, record and memory limits before the first write, and refusals reach the user
 * through ModelHost messages. After a successful change, recompute asks TLoopRules for the loop's
 * sounder current again.
 */
#include "model/LoopOperations.h"

#include "model/AreaFields.h"
#include "model/GroupFields.h"
#include "model/LoopNumber.h"
#include "model/ModeChFields.h"
#include "model/NodeView.h"
#include "model/PanelProtocols.h"

#include "model/CERemoval.h"
#include "model/DeleteRules.h"
#include "model/DeviceView.h"
#include "model/LoopRules.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/SubDeviceTemplates.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VGroup.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace corvex {

namespace {

// Message texts shared by several operations below, shown through host.showMessage.
constexpr const char* CanNotAddDevice = "Can not add Device.";
constexpr const char* DeviceInUse = "The device you are trying to change is used";
constexpr const char* LastEntryWarning =
    "The Device Cannot be completely deleted due to it being the last present in 1 or more Cause and Effects.";
constexpr const char* SounderAddressTaken =
    "Address already in use. Please delete a device before adding this Base Sounder";
constexpr const char* DamagedLinkText = "The base sounder link of this device is damaged. Nothing was changed.";
constexpr const char* MemoryErrorText =
    "Memory / Data Error\n\rCorvex may be low on memory which can be increased using the options menu, or the disk "
    "may be full or write protected.";

// Points a catalog type takes, read from its template; a negative count is raised to 0, so a
// damaged template cannot shrink a total.
int32_t pointsOf(int32_t type)
{
    return std::max<int32_t>(GetDeviceTemplate(type).Points, 0);
}

// Where a loop sits, filled by readPlace: Panel is the panel's node record, PanelAddress is its
// network address (the key the mode-change sensor checks use), Number is the loop's number on the
// panel, and Letter is the loop's protocol letter.
struct LoopPlace {
    int32_t Panel = 0;
    int32_t PanelAddress = 0;
    int32_t Number = 0; // on the panel, from 0
    char Letter = '\0';
};

// Reads a live loop and its live panel by number.
bool readPlace(TNetNode& nodes, int32_t loop, LoopPlace& place)
{
    // A missing loop table is treated as an unreadable loop.
    const std::optional<LoopRecord> record = nodes.Loops ? nodes.Loops->at(loop) : std::nullopt;
    if (!record || record->IsDeleted())
        return false;
    place.Panel = record->GetNodeNumber();
    place.Number = record->GetLoopNumber();
    place.Letter = record->GetProtocol();
    // On this path the loop fields are already set but the call still fails, so callers use
    // `place` only after a true result.
    const std::optional<NodeRecord> panel = nodes.at(place.Panel);
    if (!panel)
        return false;
    place.PanelAddress = panel->GetNetworkAddress();
    return true;
}

// The panel's points in use, never below 0; 0 when the panel cannot be read.
int32_t pointsInUse(const TNetNode& nodes, int32_t panel)
{
    const std::optional<NodeRecord> record = nodes.at(panel);
    return record ? std::max<int32_t>(record->GetPointsInUse(), 0) : 0;
}

// Every device the device table lists on the loop.
std::vector<int32_t> liveDevices(const TDevice& devices, int32_t loop)
{
    return devices.onLoop(loop);
}

// Addresses of the readable devices on the loop; a device that cannot be read adds nothing, and
// shared addresses collapse into one entry.
std::set<int32_t> takenAddresses(const TDevice& devices, int32_t loop)
{
    std::set<int32_t> taken;
    for (const int32_t device : devices.onLoop(loop))
        if (const std::optional<DeviceRef> d = devices.at(device))
            taken.insert(d->GetAddress());
    return taken;
}

// A live device's field; `fallback` when n is not a live device.
int32_t addressOf(const TDevice& devices, int32_t n, int32_t fallback = -1)
{
    const std::optional<DeviceRef> d = devices.at(n);
    return d ? d->GetAddress() : fallback;
}

// A live device's catalog type; `fallback` when n is not a live device.
int32_t typeOf(const TDevice& devices, int32_t n, int32_t fallback = -1)
{
    const std::optional<DeviceRef> d = devices.at(n);
    return d ? d->GetCatalogType() : fallback;
}

// The live base sounder a host's link names on the same loop; -1 when the host carries none;
// -2 when the link is damaged (names no live base sounder of that loop).
int32_t linkedSounder(const TDevice& devices, int32_t host)
{
    const std::optional<DeviceRef> h = devices.at(host);
    // A host that cannot be read counts the same as one without a sounder.
    if (!h || !h->GetHasBaseSounder())
        return -1;
    const int32_t sounder = h->GetBaseSounderIndex();
    // A link that names the host itself is damaged without being read.
    const std::optional<DeviceRef> s = sounder == host ? std::nullopt : devices.at(sounder);
    // A link is also damaged when it names a device of another catalog kind or a device on another
    // loop.
    if (!s || !IsBaseSounder(s->GetCatalogType()) || s->GetLoopRecord() != h->GetLoopRecord())
        return -2;
    return sounder;
}

// Copies the sub-device records of one device over another's, with every setting, keeping
// each target record's own index and device index. Only the records both devices own.
void copySubRecords(TDevice& devices, int32_t from, int32_t to)
{
    // The device table must own a sub-device table, because it is dereferenced without a check.
    TSubDevice& subs = *devices.SubDevices;
    const std::optional<DeviceRef> source = devices.at(from);
    if (!source)
        return;
    const int32_t fromFirst = source->GetFirstSubDevice();
    // Records owned from each device's first record onward. For example, if the source owns 4 and
    // the target 2, only the first 2 are overwritten.
    const int32_t fromOwned = subs.OwnedRecordCount(fromFirst, from);
    const std::optional<DeviceRef> target = devices.at(to);
    if (!target)
        return;
    const int32_t toFirst = target->GetFirstSubDevice();
    const int32_t toOwned = subs.OwnedRecordCount(toFirst, to);
    for (int32_t k = 0; k < std::min(fromOwned, toOwned); ++k) {
        // The source's settings under the target's own index and device.
        std::optional<SubDeviceRecord> staged = CopyOf(subs.at(fromFirst + k));
        const std::optional<SubDeviceRef> target = staged ? subs.at(toFirst + k) : std::nullopt;
        if (!target)
            continue;
        // The staged copy takes the target's own index and device index, so the written record
        // still belongs to the target device and not to the source.
        staged->Edit().setInt32(SubDevField::OwnIndex, target->GetOwnIndex());
        staged->Edit().setUInt16(SubDevField::DeviceIndex, target->Bytes().getUInt16(SubDevField::DeviceIndex));
        subs.Write(toFirst + k, *staged);
    }
}

// Returns false, doing nothing, when the panel or loop record cannot be read. Every caller in this
// file ignores the result.
bool recompute(TNetNode& nodes, TLoopRules& rules, int32_t panel, int32_t loop)
{
    if (!nodes.at(panel) || !nodes.Loops->at(loop))
        return false;
    rules.LoopSounderCurrent(loop, true);
    return true;
}

// Asks the protocol's radio capacity rule through a member-function pointer on TLoopRules. An
// unknown letter, or a protocol with no such rule, allows any type.
bool radioAllows(TLoopRules& rules, char letter, int32_t panel, int32_t loop, int32_t type)
{
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    return !protocol || !protocol->RadioCapacity || (rules.*protocol->RadioCapacity)(panel, loop, type);
}

// Radio devices and XPander devices. DeleteLoopDevices uses this to delete them in their own pass.
bool isRadioServed(int32_t type)
{
    return IsRadioDeviceType(type) || InTypeSet(TypeSet::XPanderDevice, type);
}

} // namespace

// Only 7 to 9 and 97 to 99 get a leading zero. For example, n=8 with highest=12 gives "08", n=98
// with highest=120 gives "098", and n=5 with highest=12 gives "5".
std::string PadLoopNumber(int32_t n, int32_t highest)
{
    const std::string text = std::to_string(n);
    if (highest >= 100 && n >= 97 && n <= 99)
        return "0" + text;
    if (highest >= 10 && n >= 7 && n <= 9)
        return "0" + text;
    return text;
}

// The protocol's offset when the letter names a protocol that has loops; otherwise the 'H'
// protocol's offset.
int32_t BaseSounderOffset(char letter)
{
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    // The 'H' lookup is dereferenced directly, so that protocol must exist.
    return protocol && protocol->HasLoops ? protocol->BaseSounderOffset : FindPanelProtocol('H')->BaseSounderOffset;
}

// The same choice as BaseSounderOffset, applied to the highest address a base sounder may take.
int32_t MaxBaseSounderAddress(char letter)
{
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    return protocol && protocol->HasLoops ? protocol->MaxBaseSounderAddress : FindPanelProtocol('H')->MaxBaseSounderAddress;
}

// Addresses from 1 to the loop's MaxAddress that no device on the loop holds. When `host` carries
// a sounder, a + offset must also be within the sounder limit and either free or the host's own
// sounder's address. The result is empty for a deleted or unreadable loop, or for a host with a
// damaged link.
std::vector<int32_t> PickableAddresses(TNetwork& network, int32_t loop, int32_t host)
{
    std::vector<int32_t> addresses;
    TNetNode& nodes = *network.Nodes;
    const std::optional<LoopRecord> record = nodes.Loops ? nodes.Loops->at(loop) : std::nullopt;
    if (!record || record->IsDeleted())
        return addresses;
    const char letter = record->GetProtocol();
    const int32_t highest = record->MaxAddress();
    TDevice& devices = *nodes.Loops->Devices;
    const std::set<int32_t> taken = takenAddresses(devices, loop);
    int32_t ownSounderAddress = -1;
    bool carries = false;
    // A negative host asks for plain free addresses, with no sounder slot reserved.
    if (host >= 0) {
        const int32_t sounder = linkedSounder(devices, host);
        if (sounder == -2)
            return addresses;
        if (sounder >= 0 && devices.at(sounder)) {
            ownSounderAddress = addressOf(devices, sounder);
            carries = true;
        }
    }
    // The host's own address is in `taken`, so it is never offered back.
    for (int32_t a = 1; a <= highest; ++a) {
        if (taken.count(a))
            continue;
        if (carries) {
            // For example, with an offset of 50, address 7 is offered to a host only if 57 is
            // within the limit and is free or already holds this host's sounder.
            const int32_t s = a + BaseSounderOffset(letter);
            if (s > MaxBaseSounderAddress(letter) || (taken.count(s) && s != ownSounderAddress))
                continue;
        }
        addresses.push_back(a);
    }
    return addresses;
}

// The lowest pickable address, under the device's own link rules, that is at least the device's
// own address and at most the loop protocol's BaseSounderOffset. Returns -1 when there is none or
// the device or its loop cannot be read.
int32_t NextFreeCopyAddress(TNetwork& network, int32_t device)
{
    const TDevice& devices = *network.Nodes->Loops->Devices;
    const std::optional<DeviceRef> d = devices.at(device);
    if (!d)
        return -1;
    const int32_t own = d->GetAddress();
    const int32_t loop = d->GetLoopRecord();
    const std::optional<LoopRecord> record = network.Nodes->Loops->at(loop);
    if (!record)
        return -1;
    const int32_t offset = BaseSounderOffset(record->GetProtocol());
    // The copy takes the device's own base-sounder link rules: a host needs room for its
    // sounder's copy too.
    for (const int32_t a : PickableAddresses(network, loop, device))
        if (a >= own && a <= offset)
            return a;
    return -1;
}

// Adds a copy of `device` at `target` on the same loop, copying the sub-device settings. A host's
// linked sounder is copied too, at target plus the offset, and linked to the new host. Returns the
// copy's index, or -1 after a message (or silently when a record cannot be read or the radio rule
// refuses).
int32_t CopyDevice(TNetwork& network, TLoopRules& rules, ModelHost& host, int32_t device, int32_t target)
{
    TNetNode& nodes = *network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    TSubDevice& subs = *devices.SubDevices;
    const std::optional<DeviceRecord> original = CopyOf(devices.at(device));
    if (!original)
        return -1;
    const int32_t type = original->GetCatalogType();
    // Base sounders are only copied together with their host, never alone.
    if (IsBaseSounder(type)) {
        host.showMessage(MessageKind::Error, "Can not add Base Sounder.");
        return -1;
    }
    const int32_t loop = original->GetLoopRecord();
    LoopPlace place;
    if (!readPlace(nodes, loop, place))
        return -1;
    const int32_t sounder = linkedSounder(devices, device);
    if (sounder == -2) {
        host.showMessage(MessageKind::Error, DamagedLinkText);
        return -1;
    }
    const int32_t sounderType = sounder >= 0 ? typeOf(devices, sounder) : -1;

    // Everything is checked before the first record changes.
    const std::vector<int32_t> free = PickableAddresses(network, loop, device);
    // Because `free` is built with this device as host, a host's target also needs its sounder's
    // slot to be free.
    if (std::find(free.begin(), free.end(), target) == free.end()) {
        host.showMessage(MessageKind::Error, sounder >= 0 ? SounderAddressTaken : CanNotAddDevice);
        return -1;
    }
    const int32_t used = pointsInUse(nodes, place.Panel);
    // The sounder's points count too. For example, with 190 used and a limit of 200, a 2-point
    // host with a 1-point sounder needs 3, giving 193, which passes.
    const int32_t needed = pointsOf(type) + (sounder >= 0 ? pointsOf(sounderType) : 0);
    if (used + needed > nodes.PointLimit()) {
        host.showMessage(MessageKind::Error, CanNotAddDevice);
        return -1;
    }
    const int64_t records = TemplateRecordCount(type) + (sounder >= 0 ? TemplateRecordCount(sounderType) : 0);
    // One device record, or two with a sounder, plus the template sub-records of both must fit.
    if (devices.RecordCount() + (sounder >= 0 ? 2 : 1) > MaxDeviceCount
        || subs.RecordCount() + records > subs.Capacity()) {
        host.showMessage(MessageKind::Error, MemoryErrorText);
        return -1;
    }
    if (!radioAllows(rules, place.Letter, place.Panel, loop, type))
        return -1;

    // The host is created first; its sub-records are then overwritten from the original.
    const std::optional<int32_t> copy = nodes.AddDevice(place.Panel, loop, type, target, 0, "");
    if (!copy) {
        host.showMessage(MessageKind::Error, CanNotAddDevice);
        return -1;
    }
    copySubRecords(devices, device, *copy);
    if (sounder >= 0) {
        const std::optional<int32_t> sounderCopy =
            nodes.AddDevice(place.Panel, loop, sounderType, target + BaseSounderOffset(place.Letter), 0, "");
        // If the sounder cannot be added, the host copy is deleted again, so no copy is left
        // without its sounder.
        if (!sounderCopy) {
            nodes.DeleteDevice(place.Panel, loop, *copy);
            host.showMessage(MessageKind::Error, CanNotAddDevice);
            return -1;
        }
        copySubRecords(devices, sounder, *sounderCopy);
        // The link is written last because the sounder copy's index is known only after it is
        // added.
        devices.UpdateDevice(*copy, [&](RecordBuffer& bytes) {
            DeviceSetters::SetHasBaseSounder(bytes, true);
            DeviceSetters::SetBaseSounderIndex(bytes, static_cast<uint16_t>(*sounderCopy));
        });
    }
    recompute(nodes, rules, place.Panel, loop);
    return *copy;
}

// True when the device may take a new address. Base sounders are refused because they move only
// with their host, as do devices whose address a mode-change sensor check names on their panel and
// loop. Unreadable records give false with no message.
bool CanChangeAddress(TNetwork& network, ModelHost& host, int32_t device)
{
    TNetNode& nodes = *network.Nodes;
    const std::optional<DeviceRecord> d = CopyOf(nodes.Loops->Devices->at(device));
    if (!d)
        return false;
    if (IsBaseSounder(d->GetCatalogType())) {
        host.showMessage(MessageKind::Error, "Can not move Base Sounder");
        return false;
    }
    const int32_t address = d->GetAddress();
    LoopPlace place;
    if (!readPlace(nodes, d->GetLoopRecord(), place))
        return false;
    if (network.ModeChanges && network.ModeChanges->IsSensorUsed(place.PanelAddress, place.Number, address)) {
        host.showMessage(MessageKind::Warning, DeviceInUse);
        return false;
    }
    return true;
}

// Moves `device` to `address`, moving a linked sounder to address plus the offset. The sounder is
// written first; if the host's write then fails, the sounder gets its old address back.
bool ChangeDeviceAddress(TNetwork& network, ModelHost& host, int32_t device, int32_t address)
{
    TNetNode& nodes = *network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    if (!CanChangeAddress(network, host, device))
        return false;
    // The device's loop from its own record.
    const std::optional<DeviceRef> moved = devices.at(device);
    if (!moved)
        return false;
    const int32_t loop = moved->GetLoopRecord();
    const int32_t sounder = linkedSounder(devices, device);
    if (sounder == -2) {
        host.showMessage(MessageKind::Error, DamagedLinkText);
        return false;
    }
    const std::vector<int32_t> free = PickableAddresses(network, loop, device);
    if (std::find(free.begin(), free.end(), address) == free.end()) {
        host.showMessage(MessageKind::Error, sounder >= 0 ? SounderAddressTaken : "That address is already in use.");
        return false;
    }
    const std::optional<LoopRecord> record = nodes.Loops->at(loop);
    // With an unreadable loop the letter is '\0', and BaseSounderOffset picks the offset from
    // that.
    const char letter = record ? record->GetProtocol() : '\0';
    // The sounder's address before the move, kept for the rollback below.
    const int16_t oldSounderAddress = static_cast<int16_t>(sounder >= 0 ? addressOf(devices, sounder, 0) : 0);
    if (sounder >= 0 && !devices.UpdateDevice(sounder, [&](RecordBuffer& bytes) {
            DeviceSetters::SetAddress(bytes, static_cast<int16_t>(address + BaseSounderOffset(letter)));
        })) {
        host.showMessage(MessageKind::Error, MemoryErrorText);
        return false;
    }
    if (!devices.UpdateDevice(device, [&](RecordBuffer& bytes) {
            DeviceSetters::SetAddress(bytes, static_cast<int16_t>(address));
        })) {
        if (sounder >= 0)
            devices.UpdateDevice(sounder,
                                 [&](RecordBuffer& bytes) { DeviceSetters::SetAddress(bytes, oldSounderAddress); });
        host.showMessage(MessageKind::Error, MemoryErrorText);
        return false;
    }
    return true;
}

// Other loops of the same panel that are empty, each with the number shown to the user. A loop
// must report a device count of 0 or less and also have no devices in the device table. For
// example, loop number 2 on a panel whose first loop is 4 is offered as 7.
std::vector<LoopTarget> EmptyLoopTargets(TNetwork& network, int32_t loop)
{
    std::vector<LoopTarget> targets;
    TNetNode& nodes = *network.Nodes;
    LoopPlace place;
    if (!readPlace(nodes, loop, place))
        return targets;
    // The panel is read again for its first-loop number, which LoopPlace does not hold.
    const std::optional<NodeRecord> panel = nodes.at(place.Panel);
    if (!panel)
        return targets;
    const int32_t first = panel->GetFirstLoopNumber();
    TLoop& loops = *nodes.Loops;
    std::vector<std::pair<int32_t, int32_t>> candidates;
    for (const int32_t n : loops.OfNode(place.Panel))
        if (const std::optional<LoopRecord> other = loops.at(n); other && n != loop && other->GetDeviceCount() <= 0)
            candidates.emplace_back(n, other->GetLoopNumber());
    for (const auto& [record, number] : candidates)
        if (loops.Devices->LoopDevices(record).empty())
            targets.push_back({record, static_cast<int32_t>(DisplayLoopNumber(number, first))});
    return targets;
}

namespace {

// The source and target of a loop move or copy: both live loops of one panel, the target
// empty. False after a warning.
bool checkLoopPair(TNetwork& network, ModelHost& host, int32_t source, int32_t target, LoopPlace& place)
{
    TNetNode& nodes = *network.Nodes;
    // The target must be one EmptyLoopTargets offers for the source, so both checks follow the
    // same rules.
    const std::vector<LoopTarget> targets = EmptyLoopTargets(network, source);
    const bool offered = std::any_of(targets.begin(), targets.end(), [&](const LoopTarget& t) { return t.Loop == target; });
    if (!offered || !readPlace(nodes, source, place)) {
        // Any failure, including an unreadable source, shows this one warning.
        host.showMessage(MessageKind::Warning, "There are no empty Loops available");
        return false;
    }
    return true;
}

// Orders devices by address and drops any that cannot be read. Ties on an address fall back to the
// device index, because whole pairs are compared.
std::vector<int32_t> byAddress(const TDevice& devices, std::vector<int32_t> list)
{
    std::vector<std::pair<int32_t, int32_t>> keyed;
    for (const int32_t device : list)
        if (const std::optional<DeviceRef> d = devices.at(device))
            keyed.emplace_back(d->GetAddress(), device);
    std::stable_sort(keyed.begin(), keyed.end());
    list.clear();
    for (const auto& entry : keyed)
        list.push_back(entry.second);
    return list;
}

} // namespace

// Moves every device of `source` onto the empty `target` by rewriting each device's loop record.
// The device count and sounder current go to the target and the source is set to 0. This is
// refused when any device's address is used by a mode-change sensor check.
bool MoveLoopDevices(TNetwork& network, TLoopRules& rules, ModelHost& host, int32_t source, int32_t target)
{
    TNetNode& nodes = *network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    LoopPlace place;
    if (!checkLoopPair(network, host, source, target, place))
        return false;
    const std::vector<int32_t> moving = liveDevices(devices, source);
    if (moving.empty())
        return false;
    if (network.ModeChanges) {
        for (const int32_t device : moving) {
            const std::optional<DeviceRef> d = devices.at(device);
            if (d && network.ModeChanges->IsSensorUsed(place.PanelAddress, place.Number, d->GetAddress())) {
                host.showMessage(MessageKind::Warning, DeviceInUse);
                return false;
            }
        }
    }
    // Snapshots of both loop records, so putBack can restore them whole.
    const std::optional<LoopRecord> sourceBefore = loops.at(source);
    const std::optional<LoopRecord> targetBefore = loops.at(target);
    if (!sourceBefore || !targetBefore)
        return false;

    auto relink = [&](int32_t loop) {
        for (const int32_t device : moving)
            devices.UpdateDevice(device, [&](RecordBuffer& bytes) {
                DeviceSetters::SetLoopRecord(bytes, static_cast<uint16_t>(loop));
            });
    };
    // Devices are relinked before the loop records are touched; putBack undoes both in reverse.
    relink(target);
    auto putBack = [&] {
        relink(source);
        loops.Write(source, *sourceBefore);
        loops.Write(target, *targetBefore);
    };
    // The target is not written if the source's update fails, but putBack rewrites both records in
    // either case.
    const bool written = loops.UpdateLoop(source,
                                          [](RecordBuffer& bytes) {
                                              LoopSetters::SetDeviceCount(bytes, 0);
                                              LoopSetters::SetSounderCurrent(bytes, 0.0f);
                                          })
                         && loops.UpdateLoop(target, [&](RecordBuffer& bytes) {
                                LoopSetters::SetDeviceCount(bytes, static_cast<int16_t>(moving.size()));
                                LoopSetters::SetSounderCurrent(bytes, sourceBefore->GetSounderCurrent());
                            });
    if (!written) {
        putBack();
        host.showMessage(MessageKind::Error, MemoryErrorText);
        return false;
    }
    // Only the target is recomputed; the source's sounder current was set to 0 directly.
    recompute(nodes, rules, place.Panel, target);
    return true;
}

// Copies every device of `source`, in address order and at the same addresses, onto the empty
// `target`, copying sub-device settings. Host copies are then linked to their sounders' copies.
// Limits are checked for the whole set before anything is added.
bool CopyLoopDevices(TNetwork& network, TLoopRules& rules, ModelHost& host, int32_t source, int32_t target)
{
    TNetNode& nodes = *network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& subs = *devices.SubDevices;
    LoopPlace place;
    if (!checkLoopPair(network, host, source, target, place))
        return false;
    const std::vector<int32_t> copying = byAddress(devices, liveDevices(devices, source));
    if (copying.empty())
        return false;

    // Totals over every listed device; a sounder on the loop is counted through its own entry, not
    // through its host.
    int32_t points = 0;
    int64_t records = 0;
    std::unordered_map<int32_t, int32_t> sounderOf; // host -> its live, linked base sounder
    for (const int32_t device : copying) {
        const int32_t sounder = linkedSounder(devices, device);
        if (sounder >= 0)
            sounderOf[device] = sounder;
        const int32_t type = typeOf(devices, device);
        points += pointsOf(type);
        records += TemplateRecordCount(type);
    }
    if (pointsInUse(nodes, place.Panel) + points > nodes.PointLimit()) {
        host.showMessage(MessageKind::Error, CanNotAddDevice);
        return false;
    }
    if (devices.RecordCount() + static_cast<int64_t>(copying.size()) > MaxDeviceCount
        || subs.RecordCount() + records > subs.Capacity()) {
        host.showMessage(MessageKind::Error, MemoryErrorText);
        return false;
    }

    std::unordered_map<int32_t, int32_t> copyOf;
    std::vector<int32_t> added;
    for (const int32_t device : copying) {
        const std::optional<DeviceRecord> original = CopyOf(devices.at(device));
        if (!original)
            continue;
        const std::optional<int32_t> copy =
            nodes.AddDevice(place.Panel, target, original->GetCatalogType(), original->GetAddress(), 0, "");
        if (!copy) {
            // On a failed add, the copies made so far are deleted; any that stay are not reported.
            DeleteLoopDevices(network, place.Panel, target, added);
            host.showMessage(MessageKind::Error, CanNotAddDevice);
            return false;
        }
        added.push_back(*copy);
        copyOf[device] = *copy;
        copySubRecords(devices, device, *copy);
    }
    // Hosts whose sounders were copied are linked to the copies; any other stays unflagged.
    for (const auto& [hostDevice, sounder] : sounderOf) {
        const auto copiedHost = copyOf.find(hostDevice);
        const auto copiedSounder = copyOf.find(sounder);
        // A host is linked only when both it and its sounder were copied.
        if (copiedHost == copyOf.end() || copiedSounder == copyOf.end())
            continue;
        devices.UpdateDevice(copiedHost->second, [&](RecordBuffer& bytes) {
            DeviceSetters::SetHasBaseSounder(bytes, true);
            DeviceSetters::SetBaseSounderIndex(bytes, static_cast<uint16_t>(copiedSounder->second));
        });
    }
    recompute(nodes, rules, place.Panel, target);
    return true;
}

// Deletes the listed devices in three passes: base sounders first, then radio and XPander devices,
// then the rest. For example, {host 10, sounder 11, radio 12} is deleted as 11, 12, 10. Returns
// the ones still readable afterwards; a device unreadable at the start is skipped and not
// returned.
std::vector<int32_t> DeleteLoopDevices(TNetwork& network, int32_t panel, int32_t loop,
                                       const std::vector<int32_t>& list)
{
    TNetNode& nodes = *network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    std::vector<int32_t> ordered[3];
    for (const int32_t device : list) {
        const std::optional<DeviceRef> d = devices.at(device);
        if (!d)
            continue;
        const int32_t type = d->GetCatalogType();
        ordered[IsBaseSounder(type) ? 0 : isRadioServed(type) ? 1 : 2].push_back(device);
    }
    std::vector<int32_t> stayed;
    for (const auto& group : ordered)
        for (const int32_t device : group) {
            nodes.DeleteDevice(panel, loop, device);
            // The model's answer does not tell a deletion from a failure: look.
            if (devices.at(device))
                stayed.push_back(device);
        }
    return stayed;
}

// Deletes every device on the loop after removing their cause-and-effect references. It refuses,
// listing the uses, when a group, an area or a mode sensor range still names them. If no device
// could be deleted, the removed references are restored.
bool ClearLoop(TNetwork& network, TLoopRules& rules, ModelHost& host, int32_t loop)
{
    TNetNode& nodes = *network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    LoopPlace place;
    if (!readPlace(nodes, loop, place))
        return false;
    const std::vector<int32_t> clearing = liveDevices(devices, loop);
    if (clearing.empty())
        return false;

    // Every point of every device, with the text that names it in a report.
    CEItemSet items;
    std::unordered_map<int64_t, std::string> pointText;
    std::set<int32_t> addresses;
    for (const int32_t device : clearing) {
        const std::optional<DeviceRef> d = devices.at(device);
        if (!d)
            continue;
        const int32_t address = d->GetAddress();
        addresses.insert(address);
        const std::vector<int32_t> points = DevicePoints(network, device);
        for (std::size_t j = 0; j < points.size(); ++j) {
            char text[48];
            // For example, address 12 with j=3 gives "Address 12.03".
            std::snprintf(text, sizeof text, "Address %d.%.2d", address, static_cast<int>(j));
            items.LoopPoints.insert(points[j]);
            pointText[points[j]] = text;
        }
    }

    // Uses that block: groups, areas and sensor ranges, each found in one pass.
    std::vector<std::string> blockers;
    // Each list field holds Slots int32 point numbers; negative slots are skipped. A point named
    // in two slots adds two lines.
    auto scanLists = [&](auto* table, const char* kind, std::initializer_list<CEListField> lists) {
        if (!table || !table->IsOpen())
            return;
        for (const int32_t n : table->LiveEntries()) {
            const auto entry = table->at(n);
            if (!entry)
                continue;
            for (const CEListField& list : lists)
                for (int32_t slot = 0; slot < list.Slots; ++slot) {
                    const int64_t value = entry->Bytes().getInt32(list.SlotOffset(slot));
                    if (value >= 0 && items.LoopPoints.count(value))
                        blockers.push_back(pointText[value] + kind + entry->GetName());
                }
        }
    };
    scanLists(network.Groups.get(), " - Group - ", {GroupField::InLoopPoints});
    scanLists(network.Areas.get(), " - Area - ", {AreaField::InLoopPoints, AreaField::OutLoopPoints});
    if (TCEMode* modes = network.ModeChanges.get(); modes && modes->IsOpen()) {
        for (const int32_t number : modes->LiveHeaders()) {
            const std::optional<ModeHeaderRecord> header = modes->HeaderAt(number);
            const std::string name = header ? header->GetName() : std::string();
            for (const int32_t n : modes->RangesOf(number)) {
                const std::optional<SensorRangeRecord> r = modes->RangeAt(n);
                // Ranges on another panel address or loop number are skipped.
                if (!r || r->GetNode() != place.PanelAddress || r->GetLoop() != place.Number)
                    continue;
                // Only the range's first and last addresses are compared with the loop's devices,
                // and a range adds at most one line.
                for (const int32_t a : {r->GetFirstAddress(), r->GetLastAddress()})
                    if (addresses.count(a)) {
                        blockers.push_back("Address " + std::to_string(a) + " - Mode - " + name);
                        break;
                    }
            }
        }
    }
    if (!blockers.empty()) {
        host.showLines("The devices on this Loop are used in the following Cause and Effects. Remove them from the "
                       "Cause and Effects, and try again.:-",
                       blockers);
        return false;
    }

    // The plan may refuse when a point is the last entry of a cause and effect; nothing has been
    // changed at that stage.
    const CERemovalPlan plan = PlanCERemoval(network, items);
    if (plan.Refused) {
        host.showMessage(MessageKind::Warning, LastEntryWarning);
        return false;
    }
    if (!ApplyCERemoval(network, plan)) {
        host.showMessage(MessageKind::Error, MemoryErrorText);
        return false;
    }
    const std::vector<int32_t> stayed = DeleteLoopDevices(network, place.Panel, loop, clearing);
    // A partial deletion keeps the references removed; only a deletion in which every device
    // stayed is undone.
    if (!stayed.empty() && stayed.size() == clearing.size()) {
        // Nothing was deleted: the references go back.
        UndoCERemoval(network, plan);
        return false;
    }
    recompute(nodes, rules, place.Panel, loop);
    return true;
}

// Decides whether a device's type may be changed. Fixed-type sounders return Ignore with no
// message. Base sounder auxiliaries, hosts of base sounders, radio devices, devices a mode-change
// sensor check names, and devices with cause-and-effect usage are Refused with a message. An
// unreadable device or loop is Refused silently.
ChangeTypeStart CheckChangeDeviceType(TNetwork& network, ModelHost& host, int32_t device)
{
    TNetNode& nodes = *network.Nodes;
    const std::optional<DeviceRecord> d = CopyOf(nodes.Loops->Devices->at(device));
    if (!d)
        return ChangeTypeStart::Refused;
    const int32_t type = d->GetCatalogType();
    if (InTypeSet(TypeSet::FixedTypeSounder, type))
        return ChangeTypeStart::Ignore;
    if (IsBaseSounderAux(type, false)) {
        host.showMessage(MessageKind::Information,
                         "Can not change device type for Base Sounders Use Sub Address 0 to edit settings");
        return ChangeTypeStart::Refused;
    }
    if (d->GetHasBaseSounder()) {
        host.showMessage(MessageKind::Information,
                         "Can not change device type for sensors that have base sounders installed");
        return ChangeTypeStart::Refused;
    }
    if (IsRadioDeviceType(type)) {
        host.showMessage(MessageKind::Information,
                         "Cannot change a radio device. Please delete from the configuration to change");
        return ChangeTypeStart::Refused;
    }
    const int32_t address = d->GetAddress();
    LoopPlace place;
    if (!readPlace(nodes, d->GetLoopRecord(), place))
        return ChangeTypeStart::Refused;
    if (network.ModeChanges && network.ModeChanges->IsSensorUsed(place.PanelAddress, place.Number, address)) {
        host.showMessage(MessageKind::Warning, LastEntryWarning);
        return ChangeTypeStart::Refused;
    }
    const UsageReport usage = DeviceUsageReport(network, device, true);
    // Every usage line is listed in one message, each ended by '\r'.
    if (!usage.Lines.empty()) {
        std::string text = "The device you are trying to change is used\rin the following Cause and Effect\r\r";
        for (const std::string& line : usage.Lines)
            text += line + "\r";
        text += "\rRemove all Sub Addresses from Cause and Effect and try again.";
        host.showMessage(MessageKind::Information, text);
        return ChangeTypeStart::Refused;
    }
    return ChangeTypeStart::Proceed;
}

// Sets the device's type, zone and location text. `modified` is set to false at entry and to true
// once the type is accepted, including when it is unchanged, so a same-type call still writes the
// zone and text.
bool ApplyDeviceTypeChange(TNetwork& network, TLoopRules& rules, ModelHost& host, int32_t device, int32_t newType,
                           int32_t zone, const std::string& text, bool& modified)
{
    modified = false;
    TNetNode& nodes = *network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    TSubDevice& subs = *devices.SubDevices;
    const std::optional<DeviceRecord> d = CopyOf(devices.at(device));
    if (!d || !HasDeviceTemplate(newType))
        return false;
    const int32_t oldType = d->GetCatalogType();
    const int32_t loop = d->GetLoopRecord();
    LoopPlace place;
    if (!readPlace(nodes, loop, place))
        return false;
    if (!radioAllows(rules, place.Letter, place.Panel, loop, newType))
        return false;
    if (IsBaseSounder(newType)) {
        host.showMessage(MessageKind::Information,
                         "Can not change device type to base sounder\rUse New Device to add Base Sounders");
        return false;
    }
    if (newType != oldType) {
        const int32_t used = pointsInUse(nodes, place.Panel);
        const int32_t limit = nodes.PointLimit();
        // The device's old points are freed first. For example, with 150 used, a limit of 160, an
        // old type of 4 and a new type of 12, the total is 158 and passes; the message would
        // report 14 free.
        if (used - pointsOf(oldType) + pointsOf(newType) > limit) {
            host.showMessage(MessageKind::Information,
                             "Can not add Device.\rThe device you have selected requires " +
                                 std::to_string(pointsOf(newType)) + " Sub Addresses.\rThis Panel has " +
                                 std::to_string(std::max(limit - used + pointsOf(oldType), 0)) +
                                 " Sub Addresses free.");
            return false;
        }
        // The radio rule warns by itself; a device whose records cannot grow gets the memory
        // error. Either way nothing is written.
        if (rules.RadioInterfaceRequired(place.Panel, loop, oldType))
            return false;
        // CanChangeType is asked before ChangeDeviceType, so a refusal there writes nothing.
        if (!devices.CanChangeType(device, newType) || !nodes.ChangeDeviceType(place.Panel, loop, device, newType)) {
            host.showMessage(MessageKind::Error, MemoryErrorText);
            return false;
        }
    }
    modified = true;
    // From here the change is kept: the panel is touched and the text joins the network's recent
    // strings.
    nodes.Touch(place.Panel);
    network.AddRecentString(text);
    // The device's sub-device record with sub-index 0; when it or the device cannot be read, zone
    // and text are not written.
    const int32_t point = devices.at(device) ? subs.IndexOf(device, 0) : -1;
    if (std::optional<SubDeviceRecord> staged = point >= 0 ? CopyOf(subs.at(point)) : std::nullopt) {
        // The zone is clamped to the int16 range, so 40000 is stored as 32767.
        staged->Edit().setInt16(SubDevField::Zone, static_cast<int16_t>(std::clamp<int32_t>(zone, INT16_MIN, INT16_MAX)));
        SubDeviceSetters::SetLocationText(staged->Edit(), text);
        subs.Write(point, *staged);
    }
    recompute(nodes, rules, place.Panel, loop);
    return true;
}

} // namespace corvex
