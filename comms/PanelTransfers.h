#pragma once
// The transfers synchronise runs: reading a panel back here, sending a configuration
// through the download side that plugs into Download. Plain C++.

#include <cstdint>
#include <functional>

#include "comms/PanelUpload.h"
#include "comms/Synchronise.h"

namespace corvex {

class PanelTransfers final : public NodeTransfers {
public:
    PanelTransfers(PanelCommands& commands, UploadHost& host) : Upload(commands, host), m_commands(commands) {}

    void DownloadNode(int32_t address) override;
    void UploadNode(int32_t address) override { m_lastUploadRead = Upload.UploadNode(address); }
    bool LastUploadRead() const override { return m_lastUploadRead; }
    // A new synchronise run: no record was created by it yet.
    void ResetReadBack() override { Upload.Created.Reset(); }
    // Synchronize is offered once the download side is plugged in.
    bool CanSynchronise() const override { return static_cast<bool>(Download); }

    // Sending one node's configuration (the download side sets it).
    std::function<void(int32_t)> Download;
    PanelUpload Upload;

private:
    PanelCommands& m_commands;
    bool m_lastUploadRead = false;
};

} // namespace corvex
