#pragma once
// A site for the device editor's branches: the small site with further loop devices of the
// kinds the editor prepares apart (multi-sensor, call point, contact monitor, a host with a
// two-point base sounder, a powered output module, `U` sensors with the mode panel, a status
// unit), I/O modules of the notification-output, zone-board and mimic types, and panel I/O
// outputs with and without an LED. Built into an open configuration.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/SiteBuilder.h"

namespace corvex::testing {

struct PointEditSite {
    BuiltSite site;
    // Item keys by role ("photo", "multi", "callPoint", "contactMonitor", "host",
    // "hostSounder", "sounderOff", "pomOutput", "u85", "u93", "u102", "statusUnit1", "ion", "channelOut",
    // "channelIn", "nac3", "nac10", "nac14", "nac15", "zone3", "zone4", "mimic5",
    // "panelOut14", "panelOut22", "panelIn").
    std::map<std::string, std::string> keys;
    int32_t hostSounderDevice = -1;
};

// BuildSmallSite and the items of PointEditSite. The `U` types 93 and 102, which the
// catalog does not list, are type-85 devices given those types.
PointEditSite BuildPointEditSite(TNetwork& network);

// Every record of the panel tables (panels without their modification stamp, loops, devices,
// sub-devices, modules, channels, panel I/O) as bytes, by table name and record number.
using TableSnapshot = std::map<std::string, std::vector<std::vector<uint8_t>>>;
TableSnapshot TakeTableSnapshot(TNetwork& network);
// The records that differ, with the bytes that changed: "SubDevice 12 @57:130>246" (offset,
// old value, new value).
std::vector<std::string> SnapshotDifferences(const TableSnapshot& before, const TableSnapshot& after);

} // namespace corvex::testing
