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

} // namespace corvex
