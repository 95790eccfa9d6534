#pragma once
// What the full check changed, in words: a copy of every record of a project's tables taken
// before the check, compared with the tables after it field by field. Each value the check put
// back is one line naming where it sits (panel, loop, address, sub-address, module, channel,
// panel I/O point), the field's caption and both values; a record the check made or took out
// is one line too. Reading the difference rather than each rule keeps the list whole whatever
// rule changed the value. Plain C++.

#include <cstdint>
#include <string>
#include <vector>

#include "model/RecordBuffer.h"

namespace corvex {

class TNetwork;

class ProjectSnapshot {
public:
    // Takes every record of the panel and cause-and-effect tables by number; no cursor moves.
    explicit ProjectSnapshot(const TNetwork& network);

    // One line for each value that differs between the snapshot and the tables now.
    std::vector<std::string> ChangesSince(const TNetwork& network) const;

    // The tables in the order the snapshot holds them.
    enum Table { Panels, Loops, Devices, SubDevices, Modules, Channels, PanelIO, Actions, Disablements,
                 Tests, Groups, Areas, TableCount };

private:
    std::vector<RecordBuffer> m_tables[TableCount];
};

// Where a record sits, in words, as every list of the checks names it: "Panel 1 (Main)",
// "Panel 1 (Main), loop 2, address 5, sub-address 3", "Panel 1 (Main), I/O module 2, channel 4",
// "Panel 1 (Main), panel I/O record 7".
std::string PlaceOfPanel(const TNetwork& network, int32_t panel);
std::string PlaceOfLoop(const TNetwork& network, int32_t loop);
std::string PlaceOfDevice(const TNetwork& network, int32_t device);
std::string PlaceOfSubDevice(const TNetwork& network, const RecordBuffer& record);
std::string PlaceOfModule(const TNetwork& network, int32_t module);
std::string PlaceOfChannel(const TNetwork& network, const RecordBuffer& record);
std::string PlaceOfPanelIO(const TNetwork& network, const RecordBuffer& record, int32_t n);

// One line for each value of panel record `panel`'s records (the panel, its loops, devices,
// sub-addresses, I/O modules, channels and local points) that its field's declaration refuses,
// judged as the open judges it: "Panel 1 (Main), panel I/O record 3: Output Type 2 is outside
// what the panel takes (0 to 1)"; and of the site's cause and effect, which every panel is sent,
// each number its field refuses. A send that hears any line sends nothing of that panel.
std::vector<std::string> ValuesTheSendRefuses(const TNetwork& network, int32_t panel);

} // namespace corvex
