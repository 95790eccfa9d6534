#include "comms/GetLoop.h"

#include "comms/PanelCommands.h"
#include "comms/PanelLink.h"
#include "comms/PanelUpload.h"
#include "comms/ProjectStage.h"
#include "model/LoopNumber.h"
#include "model/NodeIdentityView.h"
#include "model/OpenCodes.h"
#include "model/TextHelpers.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

constexpr int32_t VersionTries = 2;

} // namespace

bool LoopProtocolMatches(char nodeProtocol, int32_t detectedCode)
{
    return (nodeProtocol == 'H' && detectedCode == 1) || (nodeProtocol == 'A' && detectedCode == 0);
}

GetLoopResult ReadLoopFromPanel(PanelCommands& commands, PanelUpload& upload, int32_t detectedAddress,
                                int32_t detectedCode, int32_t nodeRecord, int32_t loopNumber,
                                const std::function<void(int32_t)>& onAddress, const std::function<void()>& clearStop)
{
    PanelLink& link = commands.Link();
    std::string version;
    link.ClearCancel();
    // A Cancel, or the line gone, during the first try ends the read: no second try follows.
    for (int32_t attempt = 0; attempt < VersionTries && version.empty() && !link.Cancelled; ++attempt) {
        if (clearStop)
            clearStop();
        version = commands.GetProtocolVersion(detectedAddress, false);
    }
    if (link.Cancelled)
        return GetLoopResult::Stopped;
    if (version.empty())
        return GetLoopResult::NoProtocolVersion;
    commands.ProtocolVersion = StrToFloatAnySep(TrimControls(version)).value_or(0);

    TNetwork* network = commands.Network;
    const std::optional<NodeIdentityRecord> panel =
        network && network->Nodes ? network->Nodes->IdentityAt(nodeRecord) : std::nullopt;
    if (!panel || !LoopProtocolMatches(panel->GetProtocol(), detectedCode))
        return GetLoopResult::ProtocolDiffers;
    // The loop as the tree names it.
    const std::string loopText = "Loop " + std::to_string(DisplayLoopNumber(loopNumber, panel->GetFirstLoopNumber())) + " ";
    commands.LoopBlockStale = true;

    ProjectStage stage;
    if (!stage.Capture(*network, commands, upload.Created))
        return GetLoopResult::Stopped;
    upload.ResetLink();
    const std::size_t linesBefore = commands.ErrorList ? commands.ErrorList->size() : 0;
    for (int32_t address = 1; address <= GetLoopAddressCount; ++address) {
        if (onAddress)
            onAddress(address);
        upload.UploadLoopDevice(nodeRecord, loopNumber, commands.ProtocolVersion, address);
        if (link.Cancelled || upload.LinkLost()) {
            // The line gone sets Cancelled too: it is told as what it is, never as a Cancel.
            const std::string why = link.LineLost    ? LineLostLine(link.LineLostReason)
                                    : link.Cancelled ? std::string(CancelledText)
                                                     : std::string(LinkLostText);
            stage.Restore(upload.Created);
            // Nothing of the loop stays, so neither do the lines about its devices.
            if (commands.ErrorList)
                commands.ErrorList->resize(linesBefore);
            commands.AddSyncError(loopText + why);
            return GetLoopResult::Stopped;
        }
    }
    // The loop read passes the open's full check before it is kept.
    const TNetwork::GateResult gate = network->PassEntryGate();
    if (!gate.Passed()) {
        stage.Restore(upload.Created);
        if (commands.ErrorList)
            commands.ErrorList->resize(linesBefore);
        commands.AddSyncError(loopText + GateRefusedText + OpenCodeOf(gate.Code).Text);
        return GetLoopResult::Stopped;
    }
    for (const std::string& text : gate.Lines)
        commands.AddSyncError(loopText + text);
    return GetLoopResult::Read;
}

} // namespace corvex
