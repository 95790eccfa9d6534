#include "support/PointEditSite.h"

#include "model/DeviceFields.h"
#include "model/DeviceView.h"
#include "model/IOChanFields.h"
#include "model/IOModView.h"
#include "model/LIOFields.h"
#include "model/LoopView.h"
#include "model/NodeView.h"
#include "model/LIOView.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/ListSite.h"

namespace corvex::testing {

namespace {

// Adds a device and answers its record, -1 on failure.
int32_t pointEditSiteAddDevice(TNetwork& network, int32_t panel, int32_t loop, int32_t type, int32_t address, int32_t zone,
                  const std::string& text)
{
    // AddDevice answers an optional record number; an empty one becomes -1, which pointOf passes
    // on as -1.
    return network.Nodes->AddDevice(panel, loop, type, address, zone, text).value_or(-1);
}

// The record of the device's sub-address, -1 when it has none.
int32_t pointOf(TNetwork& network, int32_t device, int32_t subAddress)
{
    TSubDevice& subs = *network.Nodes->Loops->Devices->SubDevices;
    // A negative device short-circuits to -1 without touching the sub-device table, so a failed
    // add flows through without a lookup.
    return device >= 0 ? subs.IndexOf(device, subAddress) : -1;
}

// Lets `edit` change the sub-address record and stores it.
template <class Edit>
void editPoint(TNetwork& network, int32_t point, Edit edit)
{
    TSubDevice& subs = *network.Nodes->Loops->Devices->SubDevices;
    // The result of UpdateSubDevice is discarded here.
    subs.UpdateSubDevice(point, edit);
}

int32_t loopOf(TNetwork& network, int32_t panel, int32_t loopNumber)
{
    // Loop numbers count from 0 on each panel. The loop's record number comes back, or -1 when the
    // panel has no such loop.
    return network.Nodes->Loops->LoopOf(panel, loopNumber).value_or(-1);
}

void setModesAndSensitivities(TNetwork& network, int32_t point, int16_t dayMode, int16_t nightMode, int16_t day,
                              int16_t night)
{
    editPoint(network, point, [&](RecordBuffer& b) {
        b.setInt16(SubDevField::DayMode, dayMode);
        b.setInt16(SubDevField::NightMode, nightMode);
        b.setInt16(SubDevField::DaySensitivity, day);
        b.setInt16(SubDevField::NightSensitivity, night);
    });
}

} // namespace

PointEditSite BuildPointEditSite(TNetwork& network)
{
    PointEditSite s;
    s.site = BuildSmallSite(network);
    TNetNode& nodes = *network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    // Panels are taken in the small site's order. The third panel's devices go on its loop 1,
    // while the first two panels use loop 0.
    const int32_t h = s.site.panels.at(0);
    const int32_t a = s.site.panels.at(1);
    const int32_t u = s.site.panels.at(2);
    const int32_t hLoop = loopOf(network, h, 0);
    const int32_t aLoop = loopOf(network, a, 0);
    const int32_t uLoop = loopOf(network, u, 1);
    // Keys join a letter and a record number, so device record 12 gives "D12".
    auto key = [](char letter, int32_t record) { return std::string(1, letter) + std::to_string(record); };

    // The small site's photo sensor at address 1 carries a base sounder.
    const int32_t photo = 0;
    editPoint(network, pointOf(network, photo, 0), [](RecordBuffer& b) {
        b.setInt16(SubDevField::DaySensitivity, 300);
        b.setInt16(SubDevField::NightSensitivity, 200);
    });
    s.keys["photo"] = key('D', photo);

    // A type-14 device at address 5 in zone 2, whose first point gets day mode 1, night mode 0 and
    // sensitivities 350 and 200.
    const int32_t multi = pointEditSiteAddDevice(network, h, hLoop, 14, 5, 2, "Multi");
    setModesAndSensitivities(network, pointOf(network, multi, 0), 1, 0, 350, 200);
    s.keys["multi"] = key('D', multi);
    // Stored values no list of the editor can show: a 130 s input delay, a volume code and a
    // sounder-off time beyond the lists, a 2.25 min output delay (below).
    const int32_t callPoint = pointEditSiteAddDevice(network, h, hLoop, 0, 6, 3, "Exit");
    editPoint(network, pointOf(network, callPoint, 0),
              [](RecordBuffer& b) { b.setInt16(SubDevField::InputDelay, 130); });
    s.keys["callPoint"] = key('D', callPoint);
    const int32_t sounderOff = pointEditSiteAddDevice(network, h, hLoop, 114, 10, 5, "Yard");
    editPoint(network, pointOf(network, sounderOff, 0),
              [](RecordBuffer& b) { b.setInt16(SubDevField::DaySensitivity, 90); });
    s.keys["sounderOff"] = key('D', sounderOff);
    const int32_t monitor = pointEditSiteAddDevice(network, h, hLoop, 104, 7, 3, "Sprinkler");
    // Only the monitor's sub-address 1 is edited and keyed; its E key names that point record, not
    // the device.
    const int32_t monitorPoint = pointOf(network, monitor, 1);
    editPoint(network, monitorPoint, [](RecordBuffer& b) {
        b.setInt16(SubDevField::ExtraOption, 4);
        b.setInt16(SubDevField::DayMode, 3);
        b.setInt16(SubDevField::NightMode, 6);
        b.setInt16(SubDevField::DaySensitivity, 160);
        b.setInt16(SubDevField::NightSensitivity, 80);
    });
    s.keys["contactMonitor"] = key('E', monitorPoint);

    // A host with a base sounder beacon: both of the sounder's points follow the host.
    const int32_t host = pointEditSiteAddDevice(network, h, hLoop, 11, 8, 4, "Stores");
    // The sounder sits at the host's address plus 127, which is 135. It must be added first,
    // because the host's record stores its device record number as the base sounder index.
    const int32_t hostSounder = pointEditSiteAddDevice(network, h, hLoop, 113, 8 + 127, 4, "Stores");
    devices.UpdateDevice(host, [hostSounder](RecordBuffer& b) {
        DeviceSetters::SetHasBaseSounder(b, true);
        DeviceSetters::SetBaseSounderIndex(b, static_cast<uint16_t>(hostSounder));
    });
    // Sub-address 0 gets day mode 99, and sub-address 1 gets the host's zone 4 and location text,
    // so each of the two points carries a value a test can look for.
    editPoint(network, pointOf(network, hostSounder, 0), [](RecordBuffer& b) { b.setInt16(SubDevField::DayMode, 99); });
    editPoint(network, pointOf(network, hostSounder, 1), [](RecordBuffer& b) {
        b.setInt16(SubDevField::Zone, 4);
        b.setString(SubDevField::LocationText, SubDevField::LocationTextCapacity, "Stores");
    });
    s.keys["host"] = key('D', host);
    s.keys["hostSounder"] = key('D', hostSounder);
    s.hostSounderDevice = hostSounder;
    // The pomOutput key names sub-address 1 of a type-115 device at address 9 in zone 5.
    s.keys["pomOutput"] = key('E', pointOf(network, pointEditSiteAddDevice(network, h, hLoop, 115, 9, 5, "Plant"), 1));

    // The small site's A-protocol sensor (type 28).
    if (const std::optional<int32_t> ion = devices.DeviceAt(aLoop, 1))
        s.keys["ion"] = key('D', *ion);
    s.keys["statusUnit1"] = key('E', pointOf(network, pointEditSiteAddDevice(network, a, aLoop, 79, 2, 3, "Status"), 1));

    // `U` sensors with the mode panel, each value different.
    for (const auto& [name, type, address] : {std::tuple{"u85", 85, 11}, {"u93", 93, 12}, {"u102", 102, 13}}) {
        // Each U device is added as type 85, and the catalog type is then overwritten for 93 and
        // 102. Addresses 11, 12 and 13 share zone 6, and all get modes 3 and 1 with sensitivities
        // 2 and 0.
        const int32_t device = pointEditSiteAddDevice(network, u, uLoop, 85, address, 6, name);
        if (type != 85)
            devices.UpdateDevice(device, [type = type](RecordBuffer& b) {
                b.setInt16(DeviceField::CatalogType, static_cast<int16_t>(type));
            });
        setModesAndSensitivities(network, pointOf(network, device, 0), 3, 1, 2, 0);
        s.keys[name] = key('D', device);
    }

    // I/O modules: the small site's type-1 module, a notification-output module, a zone board
    // and a mimic at address 21.
    TIOModule& modules = *nodes.Modules;
    TIOChannel& channels = *modules.Channels;
    int32_t boards = -1;
    // The first type-1 module of panel h is kept, since the boards < 0 test stops later matches
    // from replacing it. boards stays -1 when there is none.
    for (const int32_t module : modules.OfNode(h))
        if (const std::optional<IOModuleRecord> record = modules.at(module); record && record->GetModuleType() == 1 && boards < 0)
            boards = module;
    // Channels 1 and 2 of that module are set up as an output and an input before their record
    // numbers are taken for the keys.
    channels.InitOutput(1, boards, 1);
    channels.InitInput(1, boards, 2);
    s.keys["channelOut"] = key('I', ChannelRecord(network, boards, 1));
    // The first-stage delay of 2.25 is written as a float after channel 1's key is taken; the key
    // names the record, not its content.
    channels.UpdateChannel(boards, 1, [](RecordBuffer& bytes) { bytes.setSingle(IOChanField::FirstStageDelay, 2.25f); });
    s.keys["channelIn"] = key('I', ChannelRecord(network, boards, 2));
    const int32_t nac = AddModule(network, h, 2, 2, "NAC");
    // Four channels of the added module get keys nac3, nac10, nac14 and nac15; only channel 10 is
    // then made latching.
    for (const int32_t channel : {3, 10, 14, 15})
        s.keys["nac" + std::to_string(channel)] = key('I', ChannelRecord(network, nac, channel));
    channels.UpdateChannel(nac, 10, [](RecordBuffer& bytes) { bytes.setByte(IOChanField::Latching, 1); });
    const int32_t zoneBoard = AddModule(network, h, 5, 5, "Zones");
    s.keys["zone3"] = key('I', ChannelRecord(network, zoneBoard, 3));
    s.keys["zone4"] = key('I', ChannelRecord(network, zoneBoard, 4));
    const int32_t mimic = AddModule(network, h, 7, 21, "Mimic");
    s.keys["mimic5"] = key('I', ChannelRecord(network, mimic, 5));

    // Panel I/O: outputs of types 14 and 22 (with an LED colour) and an input.
    TLocalIO& points = *nodes.LocalIO;
    const int32_t led = LocalIORecordNumber(network, h, 22);
    // The output mode is written only when the looked-up record exists. The edit goes on a copy,
    // which Write then stores.
    if (std::optional<LocalIORecord> point = points.at(led)) {
        LocalIOSetters::SetOutputMode(point->Edit(), 2);
        points.Write(led, *point);
    }
    s.keys["panelOut14"] = key('p', LocalIORecordNumber(network, h, 14));
    s.keys["panelOut22"] = key('p', led);
    s.keys["panelIn"] = key('p', LocalIORecordNumber(network, h, 0));
    return s;
}

TableSnapshot TakeTableSnapshot(TNetwork& network)
{
    TableSnapshot snapshot;
    TNetNode& nodes = *network.Nodes;
    // take fills one table. read loads record i into the optional that the caller's lambdas share
    // and reports whether it exists, then bytes serialises that same record, so the ternary's
    // order matters. A missing record becomes an empty vector, which keeps each index equal to its
    // record number.
    auto take = [&snapshot](const std::string& name, int64_t count, auto read, auto bytes) {
        auto& records = snapshot[name];
        for (int64_t i = 0; i < count; ++i)
            records.push_back(read(static_cast<int32_t>(i)) ? bytes() : std::vector<uint8_t>{});
    };
    std::optional<NodeRecord> node;
    take("Node", nodes.RecordCount(), [&](int32_t i) { return (node = nodes.at(i)).has_value(); },
         [&] {
             RecordBuffer b = node->Bytes();
             // The modification stamp is zeroed so that a save's new time does not show up as
             // changed node bytes.
             NodeSetters::SetModified(b, 0.0);
             return b.bytes();
         });
    TLoop& loops = *nodes.Loops;
    std::optional<LoopRecord> loop;
    take("Loop", loops.RecordCount(), [&](int32_t i) { return (loop = loops.at(i)).has_value(); },
         [&] { return loop->Bytes().bytes(); });
    TDevice& devices = *loops.Devices;
    std::optional<DeviceRecord> device;
    // Device and sub-device lookups go through CopyOf to fill an optional of the record type,
    // which the bytes lambda then reads.
    take("Device", devices.RecordCount(), [&](int32_t i) { return (device = CopyOf(devices.at(i))).has_value(); },
         [&] { return device->Bytes().bytes(); });
    TSubDevice& subs = *devices.SubDevices;
    std::optional<SubDeviceRecord> subDevice;
    take("SubDevice", subs.RecordCount(), [&](int32_t i) { return (subDevice = CopyOf(subs.at(i))).has_value(); },
         [&] { return subDevice->Bytes().bytes(); });
    TIOModule& modules = *nodes.Modules;
    std::optional<IOModuleRecord> module;
    take("Module", modules.RecordCount(), [&](int32_t i) { return (module = modules.at(i)).has_value(); },
         [&] { return module->Bytes().bytes(); });
    TIOChannel& channels = *modules.Channels;
    std::optional<IOChannelRecord> channel;
    take("Channel", channels.RecordCount(), [&](int32_t i) { return (channel = channels.at(i)).has_value(); },
         [&] { return channel->Bytes().bytes(); });
    TLocalIO& points = *nodes.LocalIO;
    std::optional<LocalIORecord> point;
    take("LocalIO", points.RecordCount(), [&](int32_t i) { return (point = points.at(i)).has_value(); },
         [&] { return point->Bytes().bytes(); });
    return snapshot;
}

std::vector<std::string> SnapshotDifferences(const TableSnapshot& before, const TableSnapshot& after)
{
    std::vector<std::string> differences;
    // Only the tables and records of after are walked. A table or record missing from before is
    // reported by name and index without byte detail, and records found only in before are not
    // reported.
    for (const auto& [name, records] : after) {
        const auto it = before.find(name);
        for (std::size_t i = 0; i < records.size(); ++i)
            if (it == before.end() || i >= it->second.size() || it->second[i] != records[i]) {
                std::string where = name + " " + std::to_string(i);
                // Bytes are compared over the shorter of the two lengths, so a record that only
                // grew or shrank is listed with no @ part. Byte 3 of loop 2 changing from 0 to 1
                // gives "Loop 2 @3:0>1".
                if (it != before.end() && i < it->second.size())
                    for (std::size_t b = 0; b < records[i].size() && b < it->second[i].size(); ++b)
                        if (records[i][b] != it->second[i][b])
                            where += " @" + std::to_string(b) + ":" + std::to_string(it->second[i][b]) + ">" + std::to_string(records[i][b]);
                differences.push_back(where);
            }
    }
    return differences;
}

} // namespace corvex::testing
