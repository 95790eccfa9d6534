#include "comms/PanelTransfers.h"

#include <string>

#include "comms/PanelCommands.h"

namespace corvex {

void PanelTransfers::DownloadNode(int32_t address)
{
    if (Download) {
        Download(address);
        return;
    }
    // Never a silent success: a row that asked for a download says it was not sent.
    m_commands.AddSyncError("Node " + std::to_string(address) + " " +
                            "Not sent: sending a configuration is not available yet");
}

} // namespace corvex
