#include "comms/ProjectStage.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "comms/PanelCommands.h"
#include "model/QrGlob.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

bool readWhole(const std::string& path, std::vector<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes the bytes over the file in place: the tables keep their open descriptors and see
// the old contents again.
bool writeInPlace(const std::string& path, const std::vector<char>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

TDevice* devicesOf(TNetwork& network)
{
    if (!network.Nodes || !network.Nodes->Loops || !network.Nodes->Loops->Devices)
        return nullptr;
    return network.Nodes->Loops->Devices.get();
}

} // namespace

bool ProjectStage::Capture(TNetwork& network, PanelCommands& commands, const CreatedRecordLists& created)
{
    m_network = &network;
    m_commands = &commands;
    m_files.clear();
    for (const std::string& name : network.TableFileNames()) {
        if (name.empty())
            continue;
        const std::string path = network.TablePath(name);
        if (!readWhole(path, m_files[path]))
            return false;
    }
    if (!network.HeaderPath.empty() && !readWhole(network.HeaderPath, m_files[network.HeaderPath]))
        return false;
    m_devices.clear();
    m_subDevices.clear();
    if (TDevice* devices = devicesOf(network)) {
        m_devices.reserve(static_cast<std::size_t>(devices->RecordCount()) * DeviceRecordSize);
        for (int32_t i = 0; i < devices->RecordCount(); ++i) {
            if (!devices->Goto(i))
                return false;
            const std::vector<uint8_t> record = devices->Buffer().getBytes(0, DeviceRecordSize);
            m_devices.insert(m_devices.end(), record.begin(), record.end());
        }
        TSubDevice& subs = *devices->SubDevices;
        m_subDevices.reserve(static_cast<std::size_t>(subs.RecordCount()) * SubDevRecordSize);
        for (int32_t i = 0; i < subs.RecordCount(); ++i) {
            if (!subs.Read(i))
                return false;
            const std::vector<uint8_t> record = subs.Buffer().getBytes(0, SubDevRecordSize);
            m_subDevices.insert(m_subDevices.end(), record.begin(), record.end());
        }
    }
    const int32_t counts[6] = {network.NodeCount,  network.ActionCount, network.DisablementCount,
                               network.TestCount,  network.GroupCount,  network.AreaCount};
    std::copy(std::begin(counts), std::end(counts), m_counts);
    m_actionMessages = network.ActionMessages;
    m_projectPath = network.ProjectPath;
    m_upgradeMarker = network.UpgradeMarker;
    m_secondType = ZephraMode();
    m_liteProject = commands.LiteProject;
    m_liteNetworkCreated = commands.LiteNetworkCreated;
    m_created = created;
    return true;
}

bool ProjectStage::Restore(CreatedRecordLists& created)
{
    if (!m_network)
        return false;
    TNetwork& network = *m_network;
    bool ok = true;
    for (const auto& [path, bytes] : m_files)
        ok = writeInPlace(path, bytes) && ok;
    if (TDevice* devices = devicesOf(network)) {
        ok = devices->SubDevices->ReplaceRecords(std::vector<uint8_t>(m_subDevices)) && ok;
        ok = devices->ReplaceRecords(std::vector<uint8_t>(m_devices)) && ok;
    }
    network.NodeCount = m_counts[0];
    network.ActionCount = m_counts[1];
    network.DisablementCount = m_counts[2];
    network.TestCount = m_counts[3];
    network.GroupCount = m_counts[4];
    network.AreaCount = m_counts[5];
    network.ActionMessages = m_actionMessages;
    network.ProjectPath = m_projectPath;
    network.UpgradeMarker = m_upgradeMarker;
    SetZephraMode(m_secondType);
    m_commands->LiteProject = m_liteProject;
    m_commands->LiteNetworkCreated = m_liteNetworkCreated;
    created = m_created;
    return ok;
}

} // namespace corvex
