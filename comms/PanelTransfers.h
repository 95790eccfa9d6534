#pragma once
// The transfers synchronise runs: sending a configuration (Download) and reading a panel
// back (Upload), both over the same command layer. Plain C++; the connection window holds
// one, shows their progress and calls them directly.

#include <cstdint>

#include "comms/PanelDownload.h"
#include "comms/PanelUpload.h"
#include "comms/Synchronise.h"

namespace corvex {

class PanelTransfers final : public NodeTransfers {
public:
    PanelTransfers(PanelCommands& commands, DownloadProgress& sendProgress, UploadHost& readHost)
        : Download(commands, sendProgress), Upload(commands, readHost)
    {
    }

    void DownloadNode(int32_t address) override { Download.DownloadNode(address); }
    void UploadNode(int32_t address) override { m_lastUploadRead = Upload.UploadNode(address); }
    bool LastUploadRead() const override { return m_lastUploadRead; }
    // A new synchronise run: no record was created by it yet.
    void ResetReadBack() override { Upload.Created.Reset(); }

    PanelDownload Download;
    PanelUpload Upload;

private:
    bool m_lastUploadRead = false;
};

} // namespace corvex
