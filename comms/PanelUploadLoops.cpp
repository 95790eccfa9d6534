// The read-back's loops and their devices: the loop count and the loops the panel no longer
// has, each loop address's device (added, retyped, refined by its first point, or deleted with
// its cause-and-effect references), its points' fields, and the linking of base sounders to
// their hosts.

#include <algorithm>
#include <cstdio>
#include <optional>

#include "comms/PanelCommands.h"
#include "comms/PanelUpload.h"
#include "comms/PanelUploadInternal.h"
#include "comms/ProtocolVersion.h"
#include "comms/WireCodes.h"
#include "model/CERemoval.h"
#include "model/DeviceView.h"
#include "model/FieldJudge.h"
#include "model/IOModuleTypes.h"
#include "model/LoopFields.h"
#include "model/LoopNumber.h"
#include "model/LoopView.h"
#include "model/NodeView.h"
#include "model/PanelProtocols.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/SubDeviceTemplates.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

namespace corvex {

using readback::firstLeavingOut;
using readback::InvalidData;
using readback::MaxLoops;
using readback::NoData;
using readback::NodeMissing;
using readback::PanelUploadLoopAddressCount;
using readback::str;

namespace {

// What of a sub-address the project could not hold, in words for the transfer's list; empty
// when the point is kept. Of the fields a reply answers only the kind says what the point is.
std::string valueOutOfRange(const SubAddressFields& f)
{
    static constexpr const RecordField* answeredFields[] = {&SubDevField::Kind, &SubDevField::Zone,
                                                            &SubDevField::InputAction, &SubDevField::ActionMessage};
    const std::optional<int32_t> answered[] = {f.IOType, f.Zone, f.InputFunction, f.ActionMessage};
    return firstLeavingOut(answeredFields, answered);
}

// Where a number of a point put back goes: the value the project held for the point where the
// point's range holds it, else the range's default; the line's words say which.
struct PointWordBack {
    int32_t To;
    const char* Why;
};
PointWordBack pointWordBack(const JudgedRange& range, const RecordField& field, RecordBytes held)
{
    if (held.size() >= field.End())
        if (const int32_t value = ReadNumber(held, field); range.Range.Holds(value))
            return {value, "the value the project held"};
    return {range.Default, "the default"};
}

// A sensitivity the panel sent below 0, one its type's scale takes above what the record holds,
// or one outside the point's range (a sensor's window; `day`, `night`: as they would be
// stored; `stored`: whether each is) goes back to the value the project held for the point
// where the range holds it, else the range's default. One line a field, naming what the panel
// sent (not the stored hundredths): the decoder's line of the same field gives way to it, so
// the check that follows finds the value in its range and lists it no second time.
struct SensitivitiesStored {
    bool Day, Night;
};
void keepSensitivities(const std::string& reply, int32_t type, SubAddressFields& f, int64_t& day, int64_t& night,
                       SensitivitiesStored stored, RecordBytes held)
{
    namespace S = SubDevField;
    const ReplyFields sent(reply);
    const int32_t offset = ModeWireOffset(type);
    const LoopPointIs point{f.IOType, type, f.Word86 - offset, f.Word88 - offset, f.OutputType};
    const JudgedRange dayRange = LoopPointRange(S::DaySensitivity, point).value();
    const JudgedRange nightRange = LoopPointRange(S::NightSensitivity, point).value();
    const auto outside = [&](std::size_t at, int64_t value, bool judged, const JudgedRange& range) {
        const std::optional<int32_t> number = sent.Number(at, 3);
        return value > INT16_MAX || (number && *number < 0) ||
               (judged && !range.Range.Holds(static_cast<int32_t>(value)));
    };
    const auto putBack = [&](const RecordField& field, std::size_t at, int64_t& value, const JudgedRange& range) {
        const std::string caption = std::string(field.Caption) + " ";
        const PointWordBack back = pointWordBack(range, field, held);
        std::erase_if(f.PutBack, [&](const std::string& note) { return note.starts_with(caption); });
        f.PutBack.push_back(caption + str(sent.NumberOr(at, 3, 0)) + " put back to " + std::to_string(back.To) + ", " +
                            back.Why);
        value = back.To;
    };
    if (outside(16, day, stored.Day, dayRange))
        putBack(S::DaySensitivity, 16, day, dayRange);
    if (outside(19, night, stored.Night, nightRange))
        putBack(S::NightSensitivity, 19, night, nightRange);
}

// Where V is the input delay: as that field takes it, the number the panel sent (the decoder
// put one below 0 back as a delay of no field) going back as HeldOr says, with its line.
int32_t takeInputDelay(const std::string& reply, SubAddressFields& f, RecordBytes held)
{
    const std::optional<int32_t> sent = ReplyFields(reply).Number(10, 3);
    if (sent && *sent < 0)
        std::erase_if(f.PutBack, [](const std::string& note) { return note.starts_with("Delay "); });
    return TakeNumber(HeldOr(SubDevField::InputDelay, held), sent.value_or(f.V), f.PutBack);
}

std::string format(const char* pattern, int32_t a, int32_t b)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Marks device `host` as carrying the base sounder that is device `sounder`.
bool markSounderHost(TDevice& devices, int32_t host, int32_t sounder)
{
    return devices.UpdateDevice(host, [sounder](RecordBuffer& b) {
        DeviceSetters::SetHasBaseSounder(b, true);
        DeviceSetters::SetBaseSounderIndex(b, static_cast<uint16_t>(sounder));
    });
}

} // namespace

bool PanelUpload::adjustLoops(int32_t nodeRecord, int32_t oldCount)
{
    TNetNode& nodes = *m_network->Nodes;
    const auto missing = [this] {
        line(NodeMissing);
        return false;
    };
    const auto loopCountOf = [](int32_t loops) {
        return [loops](RecordBuffer& b) { NodeSetters::SetLoopCountField(b, static_cast<int16_t>(loops)); };
    };
    const std::optional<NodeRecord> panel = nodes.at(nodeRecord);
    if (!panel)
        return missing();
    int32_t count = panel->GetLoopCount();
    const std::string letter(1, panel->GetProtocol() ? panel->GetProtocol() : 'H');
    if (count != oldCount) {
        if (count > MaxLoops) {
            // Loop records are kept to what the panel can be given: four.
            line("Node " + str(m_address) + " reports " + str(count) + " loops; only " + str(MaxLoops) + " are read");
            if (!nodes.UpdateNode(nodeRecord, loopCountOf(MaxLoops)))
                return missing();
            count = MaxLoops;
        }
        if (count < oldCount) {
            // The loops the panel no longer has go with their devices: their points leave
            // cause and effect first.
            std::vector<int32_t> points;
            for (int32_t k = count; k < oldCount; ++k) {
                TLoop& loops = *nodes.Loops;
                const std::optional<int32_t> found = loops.LoopOf(nodeRecord, k);
                if (!found)
                    continue;
                const int32_t loop = *found;
                for (const int32_t device : loops.Devices->onLoop(loop))
                    for (const int32_t point : DevicePoints(*m_network, device))
                        points.push_back(point);
            }
            if (!nodes.SetLoopCount(nodeRecord, oldCount, letter))
                return missing();
            if (!points.empty()) {
                // The loops as the tree names them.
                const int16_t first = panel->GetFirstLoopNumber();
                removeFromCauseAndEffect(m_address, points, {},
                                         "Loops " + std::to_string(DisplayLoopNumber(count, first)) + " to " +
                                             std::to_string(DisplayLoopNumber(oldCount - 1, first)));
            }
        } else if (count != oldCount && !nodes.SetLoopCount(nodeRecord, oldCount, letter)) {
            return missing();
        }
    }
    count = std::min(count, MaxLoops);
    if (!nodes.UpdateNode(nodeRecord, loopCountOf(count)))
        return missing();
    TLoop& loops = *nodes.Loops;
    for (int32_t d = 0; d < count; ++d) {
        const std::optional<NodeRecord> now = nodes.at(nodeRecord);
        if (!now)
            return missing();
        const char protocolLetter = now->GetProtocol();
        if (const std::optional<int32_t> loop = loops.LoopOf(nodeRecord, d)) {
            // The node's letter stands for its code: 'H', 'A' or 'U' stay, others become '0'.
            const char letter = ProtocolLetterOfCode(LoopProtocolCode(protocolLetter));
            loops.UpdateLoop(*loop, [letter](RecordBuffer& bytes) { LoopSetters::SetProtocol(bytes, letter); });
        }
        for (int32_t e = 1; e <= PanelUploadLoopAddressCount && !stopped(); ++e) {
            UploadLoopDevice(nodeRecord, d, m_commands.ProtocolVersion, e);
            m_host.ProgressStep();
        }
        if (stopped())
            return false;
    }
    return true;
}

void PanelUpload::noteLoopDeviceAnswer(const LoopDeviceAnswer& answer)
{
    // An answer from the block already held asked the panel nothing; one the held block lacks
    // because the panel never sent it is one more address without an answer.
    if (answer.Sent) {
        noteReply();
        m_blockUnanswered = !m_commands.Link().LastWaitSucceeded();
    } else if (answer.Kind == LoopDeviceKind::Failed && m_blockUnanswered) {
        ++m_silentQueries;
    }
}

void PanelUpload::UploadLoopDevice(int32_t nodeRecord, int32_t loop, double protocol, int32_t address)
{
    TNetwork* network = m_commands.Network;
    const std::optional<NodeRecord> panel = network && network->Nodes ? network->Nodes->at(nodeRecord) : std::nullopt;
    if (!panel) {
        line(NodeMissing);
        return;
    }
    TNetNode& nodes = *network->Nodes;
    m_network = network;
    m_nodeRecord = nodeRecord;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    const std::optional<int32_t> found = loops.LoopOf(nodeRecord, loop);
    const std::optional<LoopRecord> stored = found ? loops.at(*found) : std::nullopt;
    if (!stored) {
        line("Loop not found in PC configuration. Data not saved");
        return;
    }
    const int32_t loopRecord = *found;
    const char loopLetter = stored->GetProtocol();
    const int32_t nodeAddress = panel->GetNetworkAddress();
    const char nodeLetter = panel->GetProtocol();
    // The loop as the tree names it.
    const auto shown = static_cast<int32_t>(DisplayLoopNumber(loop, panel->GetFirstLoopNumber()));
    m_host.ProgressMessage(format("Loop %d Address %.3d", shown, address));
    m_commands.OldPanelProtocol = m_commands.ConfigCommsVersion() > protocol;

    const LoopDeviceAnswer answer = m_commands.QueryLoopDeviceType(nodeAddress, loop, address);
    noteLoopDeviceAnswer(answer);
    auto deviceAt = [&](int32_t a) { return a >= 1 ? devices.DeviceAt(loopRecord, a) : std::nullopt; };
    if (answer.Kind == LoopDeviceKind::Failed) {
        // A refused or unanswered query says nothing about the device: it stays.
        line("Node " + str(nodeAddress) + " " + format("Loop %d Address %.3d ", shown, address) + NoData);
        return;
    }
    const std::string where = format("Loop %d Address %.3d", shown, address);
    if (answer.Kind == LoopDeviceKind::NoDevice) {
        if (const std::optional<int32_t> gone = deviceAt(address))
            deleteDevice(nodeAddress, loopRecord, *gone, where);
        return;
    }
    int32_t c = FindTemplateByPanelCode(answer.Type, loopLetter);
    if (c == -1) {
        line(format("Loop %d Address %.3d Unknown Device Type", shown, address));
        return;
    }
    // Where the protocol's base sounders lie above its highest device address ('H', 'A'), such a
    // loop address is a base sounder on the device the protocol's sounder offset lower. Without
    // that device the project's own check would refuse it on the next open: it is left out now
    // (addresses are read upwards, so the host is known).
    const PanelProtocol* row = FindPanelProtocol(nodeLetter);
    const bool soundersAbove = row && row->MaxBaseSounderAddress > row->MaxLoopAddress;
    const int32_t highestHost = soundersAbove ? row->MaxLoopAddress : 0;
    const int32_t sounderOffset = soundersAbove ? row->BaseSounderOffset : 0;
    if (soundersAbove && address > highestHost && !deviceAt(address - sounderOffset)) {
        if (const std::optional<int32_t> gone = deviceAt(address))
            deleteDevice(nodeAddress, loopRecord, *gone, where);
        line("Node " + str(nodeAddress) + " " + where + " left out: a base sounder, and the panel reports no device at " +
             format("its host address %.3d", address - sounderOffset, 0));
        return;
    }
    // A wall sounder's code above its protocol's highest device address is its base sounder.
    if (const int32_t base = BaseSounderTwinOf(c); base != 0 && address > highestDeviceAddressOf(c))
        c = base;
    // The ancillary base sounder's code on a host of the XPlorer family is that family's base
    // sounder, the only one such a host can carry.
    auto typeAt = [&](std::optional<int32_t> n) {
        const std::optional<DeviceRef> d = n ? devices.at(*n) : std::nullopt;
        return d ? std::optional<int32_t>(d->GetCatalogType()) : std::nullopt;
    };
    if (InTypeSet(TypeSet::AncillaryBaseSounder, c)) {
        const std::optional<int32_t> hostType = typeAt(deviceAt(address - sounderOffsetOf(c)));
        if (hostType && GetDeviceTemplate(*hostType).Family == GetDeviceTemplate(XplorerBaseSounderType).Family)
            c = XplorerBaseSounderType;
    }

    bool fresh = true;
    if (const std::optional<int32_t> present = deviceAt(address)) {
        fresh = typeAt(present) != c;
        if (fresh)
            nodes.ChangeDeviceType(nodeRecord, loopRecord, *present, c);
    } else if (!nodes.AddDevice(nodeRecord, loopRecord, c, address, 1, "")) {
        line("Node " + str(nodeAddress) + " " + format("Loop %d Address %.3d ", shown, address) +
             "Unable to add the device: the panel's point limit is reached");
        return;
    }
    const std::optional<int32_t> placed = deviceAt(address);
    if (!placed)
        return;
    const int32_t device = *placed;
    m_freshDevice = fresh ? device : -1;
    if (ProtocolFrom(protocol, ProtocolV4))
        c = refineDeviceType(nodeRecord, loopRecord, protocol, device, address, c);
    c = uploadPoints(nodeRecord, loopRecord, protocol, device, c);
    linkBaseSounder(loopRecord, device, c, address);
    // An 'A' base sounder marks its host here (linkBaseSounder links by the sounder's type).
    if (nodeLetter == 'A' && soundersAbove && address > highestHost)
        if (const std::optional<int32_t> host = deviceAt(address - sounderOffset))
            markSounderHost(devices, *host, device);
}

// The highest device address and the base sounders' offset on a loop of the catalog type's
// own protocol (127 when the type's protocol has no row).
int32_t PanelUpload::highestDeviceAddressOf(int32_t catalogType)
{
    const PanelProtocol* row = FindPanelProtocol(DeviceTemplateOf(catalogType).Protocol);
    return row ? row->MaxLoopAddress : 127;
}

int32_t PanelUpload::sounderOffsetOf(int32_t catalogType)
{
    const PanelProtocol* row = FindPanelProtocol(DeviceTemplateOf(catalogType).Protocol);
    return row ? row->BaseSounderOffset : 0;
}

// The first point's word at that offset of the device (0 when it cannot be found); the device's
// type (-1 when it cannot be read); the device given another type; the panel's points in use
// changed by delta. Each reads the record it names.
int32_t PanelUpload::firstPointWord(int32_t device, std::size_t offset)
{
    const TSubDevice& subs = *m_commands.Network->Nodes->Loops->Devices->SubDevices;
    const std::optional<SubDeviceRef> point = subs.point(device, 0);
    return point ? point->Bytes().getInt16(offset) : 0;
}

int32_t PanelUpload::typeOf(int32_t device)
{
    const std::optional<DeviceRef> found = m_commands.Network->Nodes->Loops->Devices->at(device);
    return found ? found->GetCatalogType() : -1;
}

void PanelUpload::retypeDevice(int32_t device, int32_t type)
{
    if (typeOf(device) >= 0 && typeOf(device) != type) {
        m_commands.Network->Nodes->Loops->Devices->ChangeType(device, type);
        m_freshDevice = device;
    }
}

void PanelUpload::addPointsInUse(int32_t nodeRecord, int32_t delta)
{
    m_commands.Network->Nodes->UpdateNode(nodeRecord, [delta](RecordBuffer& b) {
        NodeSetters::SetPointsInUse(b, static_cast<int16_t>(NodeView(&b).GetPointsInUse() + delta));
    });
}

// From protocol 4 on, the types the panel reports alike are told apart by the device's first
// point: its modes, its variant, its address. The type the device has now.
int32_t PanelUpload::refineDeviceType(int32_t nodeRecord, int32_t loopRecord, double protocol, int32_t device,
                                      int32_t address, int32_t c)
{
    if (!InTypeSet(TypeSet::RefinedByFirstPoint, c))
        return c;
    UploadLoopAddress(nodeRecord, loopRecord, protocol, 0, device);
    c = typeOf(device);
    // A base sounder's code at a device address is its stand-alone wall sounder.
    if (const int32_t wall = WallSounderTwinOf(c); wall != 0 && address <= highestDeviceAddressOf(c))
        retypeDevice(device, c = wall);
    if (const int32_t radio = XPanderTwinOf(c); radio != 0 && firstPointWord(device, SubDevField::DayMode) == 1)
        retypeDevice(device, c = radio);
    const int32_t variant = firstPointWord(device, SubDevField::DeviceVariant);
    // The input/output unit's variant: 1 its XPlorer twin (below), 2 itself, any other the
    // three-channel unit.
    if (InTypeSet(TypeSet::InputOutputUnit, c) && variant != 1) {
        const int32_t unit = c;
        c = ThreeChannelIOUnitType;
        addPointsInUse(nodeRecord, 3);
        retypeDevice(device, c);
        if (variant == 2) {
            c = unit;
            addPointsInUse(nodeRecord, -3);
            retypeDevice(device, c);
        }
    }
    if (variant > 0) {
        const int32_t xplorer = XplorerTwinOf(c);
        if (variant == 1 && InTypeSet(TypeSet::InputOutputUnit, c))
            addPointsInUse(nodeRecord, GetDeviceTemplate(xplorer).Points - GetDeviceTemplate(c).Points);
        if (xplorer != 0 && (variant == 1 || !InTypeSet(TypeSet::InputOutputUnit, c)))
            c = xplorer;
        retypeDevice(device, c);
    }
    return c;
}

// Each point of the device read from the panel (a 9's first eight when its modes say so); the
// device's type then.
int32_t PanelUpload::uploadPoints(int32_t nodeRecord, int32_t loopRecord, double protocol, int32_t device, int32_t c)
{
    const int32_t points = GetDeviceTemplate(c).Points;
    for (int32_t i = 0; i < points && !stopped(); ++i) {
        UploadLoopAddress(nodeRecord, loopRecord, protocol, i, device);
        c = typeOf(device);
        if (c == MultiIOUnitReportedType && i == 0 && (firstPointWord(device, SubDevField::DayMode) & 3) != 0 &&
            points > 9) {
            for (int32_t j = 1; j <= 8 && !stopped(); ++j)
                UploadLoopAddress(nodeRecord, loopRecord, protocol, j, device);
            break;
        }
    }
    c = typeOf(device);
    if (const int32_t unit = UnitOfVariantModeWord(c, firstPointWord(device, SubDevField::DayMode)); unit != c)
        retypeDevice(device, c = unit);
    return c;
}

void PanelUpload::deleteDevice(int32_t nodeAddress, int32_t loopRecord, int32_t device, const std::string& where)
{
    TNetwork& network = *m_commands.Network;
    const std::optional<LoopRecord> loop = network.Nodes->Loops->at(loopRecord);
    if (!loop)
        return;
    // The point records are taken before the delete frees them for the next device added.
    const std::vector<int32_t> points = DevicePoints(network, device);
    if (network.Nodes->DeleteDevice(loop->GetNodeNumber(), loopRecord, device))
        return; // a rule kept it
    removeFromCauseAndEffect(nodeAddress, points, {}, where);
}

void PanelUpload::linkBaseSounder(int32_t loopRecord, int32_t device, int32_t type, int32_t address)
{
    TDevice& devices = *m_network->Nodes->Loops->Devices;
    const int32_t offset = HostedSounderOffset(type);
    const int32_t host = offset != 0 ? address - offset : 0;
    if (host == 0) {
        if (const std::optional<DeviceRef> d = devices.at(device); d && d->GetHasBaseSounder())
            devices.UpdateDevice(device, [](RecordBuffer& b) { DeviceSetters::SetHasBaseSounder(b, false); });
        return;
    }
    if (const std::optional<int32_t> hostRecord = host >= 1 ? devices.DeviceAt(loopRecord, host) : std::nullopt)
        markSounderHost(devices, *hostRecord, device);
}

void PanelUpload::UploadLoopAddress(int32_t nodeRecord, int32_t loopRecord, double protocol, int32_t subAddress,
                                    int32_t device)
{
    TNetwork* network = m_commands.Network;
    const std::optional<NodeRecord> panel = network && network->Nodes ? network->Nodes->at(nodeRecord) : std::nullopt;
    if (!panel) {
        line(NodeMissing);
        return;
    }
    TNetNode& nodes = *network->Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& subs = *devices.SubDevices;
    const std::optional<LoopRecord> loop = loops.at(loopRecord);
    if (!loop) {
        line("Loop not found in PC configuration. Data not saved");
        return;
    }
    const std::optional<DeviceRecord> stored = CopyOf(devices.at(device));
    if (!stored) {
        line("Device not found in PC configuration. Address data not saved");
        return;
    }
    if (subs.IndexOf(device, subAddress) < 0) {
        line("Sub Device not found in PC configuration. Address data not saved");
        return;
    }
    const int32_t nodeAddress = panel->GetNetworkAddress();
    const int32_t loopNumber = loop->GetLoopNumber();
    const std::string loopText = "Loop " + std::to_string(DisplayLoopNumber(loopNumber, panel->GetFirstLoopNumber()));
    const int32_t deviceAddress = stored->GetAddress();
    const int32_t t = stored->GetCatalogType();
    const std::string where = format("%.03d.%.02d", deviceAddress, subAddress);
    const std::string text = m_commands.GetSubAddress(nodeAddress, loopNumber, deviceAddress, subAddress);
    noteReply();
    if (text.empty()) {
        line("Node " + str(nodeAddress) + " " + loopText + " Address " + where + " " + NoData);
        return;
    }
    // The point as the project held it before this read: a number put back goes to its value.
    std::optional<RecordBuffer> held;
    if (device != m_freshDevice)
        if (const std::optional<SubDeviceRef> point = subs.point(device, subAddress))
            held = RecordBuffer(point->Bytes());
    const RecordBytes heldBytes = held ? RecordBytes(*held) : RecordBytes{};
    std::optional<SubAddressFields> f = DecodeSubAddress(text, protocol, subAddress, heldBytes);
    const bool delayCase = f && !(SubDevField::TakesInputDelay(f->IOType) || InTypeSet(TypeSet::InputDelayBase, t));
    std::optional<ScaledSubAddressValues> scaled;
    int64_t a82 = 0, b84 = 0;
    if (f) {
        // A sensitivity its type's scale takes above what the record holds is put back below
        // (keepSensitivities); the other values scale as they came.
        SubAddressFields unscaled = *f;
        unscaled.A = unscaled.B = 0;
        scaled = ScaleSubAddressValues(t, unscaled, sounderToneCheck());
        const bool volume = ModeWordIsVolume(t);
        a82 = int64_t{f->A} * (volume ? 1 : SensitivityScale(t, f->Word86));
        b84 = int64_t{f->B} * (volume ? 1 : SensitivityScale(t, f->Word88));
    }
    const bool aProtocol = GetDeviceTemplate(t).Protocol == 'A';
    if (f && aProtocol) {
        if (f->A > 0)
            a82 = int64_t{f->A} * 100;
        if (f->B > 0)
            b84 = int64_t{f->B} * 100;
    }
    if (!f || (delayCase && !f->D)) {
        m_commands.EndTransferUi();
        line("Node " + str(nodeAddress) + " " + "Address" + " " + where + InvalidData);
        return;
    }
    // The duration is stored only where V is the first delay; elsewhere V is the input delay,
    // put back as the open puts it back.
    if (delayCase)
        f->D = TakeNumber(Digits(SubDevField::SecondStageDelay), *f->D, f->PutBack);
    else
        f->V = takeInputDelay(text, *f, heldBytes);
    if (scaled && (scaled->WriteValues || aProtocol))
        keepSensitivities(text, t, *f, a82, b84, {scaled->WriteValues || f->A > 0, scaled->WriteValues || f->B > 0},
                          heldBytes);
    // A kind the project cannot hold leaves the point out, and the transfer says so: stored, it
    // would make the open's full check refuse the project.
    if (const std::string refused = valueOutOfRange(*f); !refused.empty()) {
        line("Node " + str(nodeAddress) + " " + loopText + " Address " + where + " left out: " + refused);
        return;
    }
    // The point is read again after the panel's reply: a copy staged before the wait could be
    // stale.
    const int32_t point = subs.IndexOf(device, subAddress);
    std::optional<SubDeviceRecord> staged = point >= 0 ? CopyOf(subs.at(point)) : std::nullopt;
    if (staged) {
        storeSubAddressFields(staged->Edit(), *f, *scaled, {t, delayCase, aProtocol, a82, b84});
        putBackPointWords(staged->Edit(), heldBytes, t, text, f->PutBack);
    }
    linesPutBack("Node " + str(nodeAddress) + " " + loopText + " Address " + where, f->PutBack);
    if (staged)
        subs.Write(point, *staged);
    if (const int32_t variant = SounderVariantOfWord(t, f->Word90); variant != t && devices.at(device))
        devices.ChangeType(device, variant);
}

// A sub-address's fields from the panel's reply, into its record's bytes.
void PanelUpload::storeSubAddressFields(RecordBuffer& r, const SubAddressFields& f, const ScaledSubAddressValues& scaled,
                                        const SubAddressStore& how)
{
    SubDeviceSetters::SetZone(r, static_cast<int16_t>(f.Zone));
    SubDeviceSetters::SetKind(r, static_cast<int16_t>(f.IOType));
    SubDeviceSetters::SetInputAction(r, static_cast<int16_t>(f.InputFunction));
    r.setInt16(SubDevField::ActionMessage, static_cast<int16_t>(f.ActionMessage));
    if (how.DelayCase) {
        r.setInt16(SubDevField::InputDelay, 0);
        r.setSingle(SubDevField::FirstStageDelay, static_cast<float>(f.V / 60.0));
        r.setSingle(SubDevField::SecondStageDelay, static_cast<float>(*f.D / 60.0));
    } else {
        r.setInt16(SubDevField::InputDelay, static_cast<int16_t>(f.V));
    }
    const int32_t w86 = scaled.Word86 - ModeWireOffset(how.Type), w88 = f.Word88 - ModeWireOffset(how.Type);
    SubDeviceSetters::SetDayMode(r, static_cast<int16_t>(w86));
    SubDeviceSetters::SetNightMode(r, static_cast<int16_t>(w88));
    r.setInt16(SubDevField::ExtraOption, static_cast<int16_t>(f.Word90));
    r.setByte(SubDevField::LedFlash, f.Word90 > 0 ? 1 : 0);
    if (scaled.WriteValues || how.AProtocol) {
        if (scaled.WriteValues || f.A > 0)
            SubDeviceSetters::SetDaySensitivity(r, static_cast<int16_t>(how.Day));
        if (scaled.WriteValues || f.B > 0)
            SubDeviceSetters::SetNightSensitivity(r, static_cast<int16_t>(how.Night));
    }
    for (std::size_t i = 0; i < f.Options60.size(); ++i)
        r.setByte(SubDevField::Latching + i, f.Options60[i] ? 1 : 0);
    SubDeviceSetters::SetOutputType(r, static_cast<int16_t>(f.OutputType));
    SubDeviceSetters::SetLocationText(r, f.Text.substr(0, SubDevField::LocationTextCapacity));
    if (f.HasOptions68)
        for (std::size_t i = 0; i < f.Options68.size(); ++i)
            r.setByte(SubDevField::FollowsAlert + i, f.Options68[i] ? 1 : 0);
    if (f.HasVariant)
        r.setInt16(SubDevField::DeviceVariant, static_cast<int16_t>(f.Variant));
    if (f.OutputType == ExtinguishantOutputType) {
        // An extinguishant output's flags arrive in the places of a normal output's and move to
        // their own.
        namespace S = SubDevField;
        const uint8_t evacuate = r.getByte(S::FollowsEvacuate), fire = r.getByte(S::FollowsFire);
        r.setByte(S::FollowsFire, r.getByte(S::Latching));
        r.setByte(S::FollowsEvacuate, r.getByte(S::BypassOrDelayed));
        r.setByte(S::FollowsAlert, r.getByte(S::FollowsPreAlarm));
        r.setByte(S::FollowsPreAlarm, evacuate);
        r.setByte(S::FollowsTechAlarm, fire);
        r.setSingle(SubDevField::FirstStageDelay, how.DelayCase ? static_cast<float>(f.V) : 0.0f);
        r.setSingle(SubDevField::SecondStageDelay, how.DelayCase ? static_cast<float>(*f.D) : 0.0f);
    }
}

void PanelUpload::putBackPointWords(RecordBuffer& r, RecordBytes held, int32_t type, const std::string& reply,
                                    PutBackNotes& notes)
{
    namespace S = SubDevField;
    // A mode the panel sent below 0 was put back by the decoder to no mode: it goes where every
    // number of the point goes, its line naming what the panel sent.
    const ReplyFields sent(reply);
    for (const auto& [field, at] : {std::pair{&S::DayMode, std::size_t{22}}, std::pair{&S::NightMode, std::size_t{25}}}) {
        const std::optional<int32_t> number = sent.Number(at, 3);
        if (!number || *number >= 0)
            continue;
        const std::optional<JudgedRange> range = LoopPointRange(*field, LoopPointOf(r, type));
        if (!range)
            continue;
        const PointWordBack back = pointWordBack(*range, *field, held);
        WriteNumber(r, *field, back.To);
        const std::string caption = std::string(field->Caption) + " ";
        std::erase_if(notes, [&](const std::string& note) { return note.starts_with(caption); });
        notes.push_back(caption + str(*number) + " put back to " + std::to_string(back.To) + ", " + back.Why);
    }
    // Every other number the point's kind and type refuse, as the gate would, to the held value.
    // (A held value the same as the one refused is refused with it: the default stands in.)
    const auto heldValue = [held](const RecordField& field, int32_t refused) -> std::optional<int32_t> {
        if (held.size() < field.End() || ReadNumber(held, field) == refused)
            return std::nullopt;
        return ReadNumber(held, field);
    };
    const bool single = m_commands.Network && m_commands.Network->SinglePanelProject();
    for (const PutBackValue& value : PutBackLoopPoint(r, type, single, heldValue)) {
        const bool kept = held.size() >= value.Field->End() && ReadNumber(held, *value.Field) == value.To;
        notes.push_back(PutBackLine(value) + ", " + (kept ? "the value the project held" : "the default"));
    }
}

} // namespace corvex
