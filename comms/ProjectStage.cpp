/*
 * Takes a byte-for-byte copy of the open project and can put it back. Capture reads every table
 * file, the header file, the in-memory device and sub-device records, the header's counters, the
 * action messages, the project path, the upgrade marker and the project kind, and fails if any
 * file or sub-device record cannot be read. Restore writes these back and then makes every open
 * panel and cause-and-effect table reread its buffer from file. ProjectBefore compares two
 * captures with SameAs to tell whether a session changed the project.
 */
#include "comms/ProjectStage.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "comms/PanelCommands.h"
#include "model/RecordFile.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "model/VTest.h"

namespace corvex {

namespace {

bool readWhole(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Reading to the end sets only eofbit, which is expected; just a stream error (badbit) counts
    // as a failed read.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

TDevice* devicesOf(TNetwork& network)
{
    // Any level of the chain may be absent; nullptr then makes Capture and Restore skip the device
    // records altogether.
    if (!network.Nodes || !network.Nodes->Loops || !network.Nodes->Loops->Devices)
        return nullptr;
    return network.Nodes->Loops->Devices.get();
}

// Calls f(table, index) for each panel-family table the network has open.
template <class F>
void forEachPanelTable(TNetwork& network, F f)
{
    TNetNode* nodes = network.Nodes.get();
    if (!nodes)
        return;
    f(*nodes, 0);
    if (nodes->Loops)
        f(*nodes->Loops, 1);
    if (nodes->Modules) {
        f(*nodes->Modules, 2);
        if (nodes->Modules->Channels)
            f(*nodes->Modules->Channels, 3);
    }
    if (nodes->LocalIO)
        f(*nodes->LocalIO, 4);
}

template <class F>
void forEachCETable(TNetwork& network, F f)
{
    if (network.Actions)
        f(*network.Actions, 0);
    if (network.Disablements)
        f(*network.Disablements, 1);
    if (network.Tests)
        f(*network.Tests, 2);
    if (network.Groups)
        f(*network.Groups, 3);
    if (network.Areas)
        f(*network.Areas, 4);
}

} // namespace

bool ProjectStage::Capture(TNetwork& network, PanelCommands& commands, const CreatedRecordLists& created)
{
    if (!Capture(network))
        return false;
    // Set after the single-argument Capture, which clears m_commands; done the other way round,
    // Restore(created) would find no session and return false.
    m_commands = &commands;
    m_liteProject = commands.LiteProject;
    m_liteNetworkCreated = commands.LiteNetworkCreated;
    m_created = created;
    return true;
}

bool ProjectStage::Capture(TNetwork& network)
{
    m_network = &network;
    m_commands = nullptr;
    m_files.clear();
    for (const std::string& name : network.TableFileNames()) {
        if (name.empty())
            continue;
        const std::string path = network.TablePath(name);
        // An unreadable file stops the capture, and the caller must not start the read-back.
        if (!readWhole(path, m_files[path]))
            return false;
    }
    if (!network.HeaderPath.empty() && !readWhole(network.HeaderPath, m_files[network.HeaderPath]))
        return false;
    m_devices.clear();
    m_subDevices.clear();
    if (TDevice* devices = devicesOf(network)) {
        // Every record by number, deleted ones too, so that a restore gives the tables back
        // byte for byte; no cursor is moved.
        m_devices = devices->AllRecords();
        const TSubDevice& subs = *devices->SubDevices;
        // Each record adds exactly SubDevRecordSize bytes from offset 0, in record order: three
        // records take 3 × SubDevRecordSize bytes.
        m_subDevices.reserve(static_cast<std::size_t>(subs.RecordCount()) * SubDevRecordSize);
        for (int32_t i = 0; i < subs.RecordCount(); ++i) {
            const std::optional<SubDeviceRef> record = subs.at(i);
            if (!record)
                return false;
            const std::vector<uint8_t> bytes = record->Bytes().getBytes(0, SubDevRecordSize);
            m_subDevices.insert(m_subDevices.end(), bytes.begin(), bytes.end());
        }
    }
    // Restore reads these back by index 0..5, so the two orders must stay in step.
    const int32_t counts[6] = {network.NodeCount,  network.ActionCount, network.DisablementCount,
                               network.TestCount,  network.GroupCount,  network.AreaCount};
    std::copy(std::begin(counts), std::end(counts), m_counts);
    m_actionMessages = network.ActionMessages;
    m_projectPath = network.ProjectPath;
    m_upgradeMarker = network.UpgradeMarker;
    m_zephraProject = network.ZephraProject();
    return true;
}

bool ProjectStage::SameAs(const ProjectStage& other) const
{
    // The lite flags and created-record lists are not compared, so two captures that differ only
    // there count as the same.
    return m_files == other.m_files && m_devices == other.m_devices && m_subDevices == other.m_subDevices &&
           std::equal(std::begin(m_counts), std::end(m_counts), std::begin(other.m_counts)) &&
           m_actionMessages == other.m_actionMessages && m_projectPath == other.m_projectPath &&
           m_upgradeMarker == other.m_upgradeMarker && m_zephraProject == other.m_zephraProject;
}

bool ProjectStage::Restore(CreatedRecordLists& created)
{
    // A stage taken by the single-argument Capture has no session to put back, so nothing is
    // restored.
    if (!m_commands)
        return false;
    m_commands->LiteProject = m_liteProject;
    m_commands->LiteNetworkCreated = m_liteNetworkCreated;
    created = m_created;
    return Restore();
}

bool ProjectStage::Restore()
{
    if (!m_network)
        return false;
    TNetwork& network = *m_network;
    bool ok = true;
    // The device tables take their records first: until then they may be reading their files'
    // pages, which the files put back below cut or change.
    if (TDevice* devices = devicesOf(network)) {
        // Each call runs before "&& ok", so one failed step never skips the ones after it. The
        // temporary vectors leave the captured bytes in place, so a later Restore still has them.
        ok = devices->SubDevices->ReplaceRecords(std::vector<uint8_t>(m_subDevices)) && ok;
        ok = devices->ReplaceRecords(std::vector<uint8_t>(m_devices)) && ok;
    }
    for (const auto& [path, bytes] : m_files)
        ok = rewriteFileInPlace(path, bytes) && ok;
    // Same index order as the counts array built in Capture.
    network.NodeCount = m_counts[0];
    network.ActionCount = m_counts[1];
    network.DisablementCount = m_counts[2];
    network.TestCount = m_counts[3];
    network.GroupCount = m_counts[4];
    network.AreaCount = m_counts[5];
    network.ActionMessages = m_actionMessages;
    network.ProjectPath = m_projectPath;
    network.UpgradeMarker = m_upgradeMarker;
    network.ConvertProjectKind(m_zephraProject);
    // The tables answer from the files put back: each buffer is read again from its file, so
    // that a record of the broken read is never written later.
    forEachPanelTable(network, [](auto& table, int) { table.Reload(); });
    forEachCETable(network, [](auto& table, int) { table.Reload(); });
    return ok;
}

ProjectBefore::ProjectBefore(TNetwork* network) : m_network(network)
{
    // m_taken is false for no network or for a failed capture; Changed then treats a failed
    // capture as a change.
    m_taken = network && m_stage.Capture(*network);
}

bool ProjectBefore::Changed() const
{
    if (!m_network)
        return false;
    ProjectStage now;
    // With no project this returns false; with a failed capture before or now, it returns true.
    return !m_taken || !now.Capture(*m_network) || !now.SameAs(m_stage);
}

} // namespace corvex
