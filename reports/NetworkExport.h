#pragma once
// The network export for the outside graphics software: the whole configuration of a network
// project (panels, loops with every point, panel I/O, I/O modules with their channels) as one
// text file. Version 1 leaves out the device types above 70, which its readers do not know;
// version 2 also carries the device catalog, and may add five panel-control points per panel.
//
// Every count line equals the blocks written after it, so a reader that follows the counts
// stays in step even when a stored counter is stale or a point or channel record is missing.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

class TNetwork;

struct NetworkExportResult {
    // The file's bytes.
    std::string Bytes;
    // Version 1: one line per device left out ("Node = 1, Loop 1 Address = 5.0").
    std::vector<std::string> Unsupported;
};

// Walks every live panel of the network in record order, each record read by its number, and
// writes the file; it changes nothing of the project.
NetworkExportResult BuildNetworkExport(TNetwork& network, bool version1, bool panelControl);

// Channels written for an I/O module of this type: 10 for a sounder board (3), 8 for a relay
// board (4) and an 8-zone mimic (8), none for the repeater module (6) and type 32, else 16.
int32_t ExportChannelCount(int32_t moduleType);

} // namespace corvex
