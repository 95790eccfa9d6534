#pragma once
// What deleting a panel, a loop device, an I/O module or a group would leave behind: the
// usage reports shown before the deletion, the checks that block it, and the panel record
// changes of removing a dialer. Plain rules over the model; the main window shows them.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

class RecordBuffer;
class TNetwork;

// A usage report: its lines, and whether some use blocks the deletion (a group or an area
// uses the item: the report then offers Close only).
struct UsageReport {
    std::vector<std::string> Lines;
    bool Blocked = false;
};

// Every cause-and-effect entry that names a point of the device, one line per entry and
// point: "Address 12.00 - Action - Name", in the order actions, disablements, test modes,
// sensor mode changes, groups, areas. Groups and areas block. The delete report writes the
// disablement part without its leading blank ("- Disablement - "); Change Device Type's
// (changeForm) with it.
UsageReport DeviceUsageReport(TNetwork& network, int32_t device, bool changeForm = false);

// The same over the channels of the modules ("Channel  03 - Action - Name"), sensor mode
// changes included ("Mode" lines).
UsageReport ModuleUsageReport(TNetwork& network, const std::vector<int32_t>& modules);

// The modules a deletion of this module takes: every live type-7 module of its panel for a
// type-7 module (they come and go together), else the module itself. Empty when the module
// is not live.
std::vector<int32_t> ModulesDeletedWith(TNetwork& network, int32_t module);

// "I/O Module 05" for every type-9 module of the panel whose common mimic address is this
// type-8 module's address; empty for modules of other types.
std::vector<std::string> MimicAttachmentLines(TNetwork& network, int32_t module);

// Why a panel cannot go, before its reports.
enum class PanelBlock : uint8_t { None, HasModules, HasDevices };
PanelBlock PanelDeleteBlock(TNetwork& network, int32_t panel);

// "Disablement - Name - Loop 3" for every disabled-loop slot naming a loop of the panel.
std::vector<std::string> PanelLoopDisablementLines(TNetwork& network, int32_t panel);

// "Action - Name - Channel" for every entry using a panel I/O point of the panel (actions,
// disablements, test modes, groups, areas and sensor mode changes).
std::vector<std::string> PanelLocalIOLines(TNetwork& network, int32_t panel);

// Areas whose group list names the group (their names), then "Action - Name" for every
// action whose group it is.
std::vector<std::string> GroupUsageLines(TNetwork& network, int32_t group);

// Removes a panel's dialer in its record: not fitted, phone and account numbers empty, both
// line monitorings on and the four reporting formats off. The bytes after them (the OEM
// virtual node flag, the delay settings and the reserved bytes) stay.
void ClearDialerFields(RecordBuffer& node);

} // namespace corvex
