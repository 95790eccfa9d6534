#pragma once
// A copy of everything reading a panel back can change in the open project, taken before
// the read and put back when it stops, so that a broken read-back leaves the project byte
// for byte as it was: every table file and the header file, the devices and sub-devices
// held in memory, the header's counters and action messages, the project path, the second
// file type and the session's lite flags and created-record lists. Once they are back, every
// table reads its buffer again from its file, so that no record of the broken read is left in
// a buffer for a later write to store. Plain C++.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "comms/UploadDecoders.h"
#include "model/RecordBuffer.h"

namespace corvex {

class PanelCommands;
class TNetwork;

class ProjectStage {
public:
    // False when a file could not be read: the read-back must then not run.
    bool Capture(TNetwork& network, PanelCommands& commands, const CreatedRecordLists& created);
    // The same for a transfer that keeps no session flags or created-record lists (a single
    // panel's retrieve): the project's files, records, counters and paths.
    bool Capture(TNetwork& network);
    // Whether the two captures hold the same project: files, records, counters and paths.
    bool SameAs(const ProjectStage& other) const;
    // Puts every captured thing back; false when a file could not be written.
    bool Restore(CreatedRecordLists& created);
    bool Restore();

private:
    TNetwork* m_network = nullptr;
    PanelCommands* m_commands = nullptr;
    std::map<std::string, std::vector<uint8_t>> m_files;
    std::vector<uint8_t> m_devices;
    std::vector<uint8_t> m_subDevices;
    int32_t m_counts[6] = {};
    std::vector<std::string> m_actionMessages;
    std::string m_projectPath;
    std::string m_upgradeMarker;
    bool m_zephraProject = false;
    bool m_liteProject = false;
    bool m_liteNetworkCreated = false;
    CreatedRecordLists m_created;
};

// The project as a session of the connection window found it. A session marks the project
// modified only when it changed it (a read-back, a code-version upgrade): a scan, a look at
// the panels' logs or a send leave a saved project saved.
class ProjectBefore {
public:
    // Nothing is taken for no project (Changed is then false).
    explicit ProjectBefore(TNetwork* network);
    // A project that could not be read before or after counts as changed: it is saved again
    // rather than left as it may not be.
    bool Changed() const;

private:
    TNetwork* m_network;
    ProjectStage m_stage;
    bool m_taken = false;
};

} // namespace corvex
