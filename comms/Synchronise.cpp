#include "comms/Synchronise.h"

#include <algorithm>

#include "comms/PanelCommands.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

constexpr int32_t ConnectedNodeAttempts = 4;
constexpr int32_t SecondPanelType = 8;

bool typeIs(const CompareRow& row, const char* text)
{
    return row.Text(CompareColumn::Type) == text;
}


// The run's lists and flags cleared, and the panel on the cable asked for its address.
void prepareRun(PanelCommands& commands, NodeTransfers& transfers)
{
    PanelLink& link = commands.Link();
    if (commands.ErrorList)
        commands.ErrorList->clear();
    else
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
    commands.NoteList.clear();
    commands.RestartConnectedNode = false;
    commands.PanelStoppedAnswering = false;
    transfers.ResetReadBack();
    link.ClearCancel();

    for (int32_t attempt = 0; attempt < ConnectedNodeAttempts; ++attempt) {
        if (const std::optional<int32_t> cable = AskConnectedNode(commands)) {
            commands.ConnectedNode = *cable;
            break;
        }
    }
}

// A panel read over a modem needs its access code at the panel: the user is told once.
void warnOfAccessCode(const std::vector<CompareRow>& rows, SyncView& view)
{
    for (const CompareRow& row : rows) {
        if (row.Checked && row.Direction() == ArrowFromPanel) {
            view.Warn(AccessCodeWarning);
            break;
        }
    }
}

// After the transfers: the connected panel restarted where a transfer asked it, the closing
// scan, the errors and notes shown, and a second-type panel found by the scan marked.
void finishRun(PanelCommands& commands, SyncView& view, const std::vector<int32_t>& tookPart, SyncOutcome& outcome)
{
    if (commands.RestartConnectedNode) {
        if (!commands.RestartPanel(commands.ConnectedNode))
            commands.AddSyncError("Node " + std::to_string(commands.ConnectedNode) + " " + SwitchSw2Text);
        commands.RestartConnectedNode = false;
    }

    view.SetBusy(false);
    // Only the addresses the run sent to or read can have changed: the closing scan asks
    // those, not the whole network, where every empty address costs its full reply wait.
    // After a dead line or any other early end (Cancel, the port gone) only those of them
    // the project configures.
    const ScanResult final = view.Rescan(
        true, RescanAddresses(tookPart, commands.Network, commands.PanelStoppedAnswering || outcome.Cancelled));

    // Notes follow the errors in one list; alone they are shown as information.
    if (commands.ErrorList && !commands.ErrorList->empty()) {
        std::vector<std::string> lines = *commands.ErrorList;
        lines.insert(lines.end(), commands.NoteList.begin(), commands.NoteList.end());
        view.ShowErrors(lines);
    } else if (!commands.NoteList.empty()) {
        view.ShowNotes(commands.NoteList);
    }
    view.KeepAlive(true);

    // The last panel that answered the final scan is of the second panel type: the project's
    // node at that panel's address is marked. It is reported marked only once the mark is stored.
    if (commands.NodeType == SecondPanelType && final.LastFoundAddress > 0 && commands.Network) {
        TNetNode* nodes = commands.Network->Nodes.get();
        const int32_t panel = nodes && nodes->IsOpen() ? nodes->PanelOfAddress(final.LastFoundAddress) : -1;
        if (panel >= 0 && nodes->MarkVireoPanel(panel))
            outcome.MarkedVireoAddress = final.LastFoundAddress;
    }
}

} // namespace

std::vector<int32_t> FirstPassAddresses(const std::vector<CompareRow>& rows)
{
    std::vector<int32_t> addresses;
    for (const CompareRow& row : rows)
        if (row.Checked && row.Direction() != ArrowFromPanel && !typeIs(row, "Zarvon"))
            addresses.push_back(row.Address);
    return addresses;
}

std::vector<int32_t> RescanAddresses(const std::vector<int32_t>& tookPart, TNetwork* network, bool earlyEnd)
{
    std::vector<int32_t> addresses;
    const std::vector<int32_t> project = earlyEnd ? ProjectAddresses(network) : std::vector<int32_t>{};
    for (int32_t address : tookPart) {
        if (earlyEnd && std::find(project.begin(), project.end(), address) == project.end())
            continue;
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
            addresses.push_back(address);
    }
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

SyncOutcome RunSynchronise(PanelCommands& commands, NodeTransfers& transfers, SyncView& view)
{
    SyncOutcome outcome;
    // The addresses a transfer of the run went to: the closing scan asks only these.
    std::vector<int32_t> tookPart;
    auto download = [&](int32_t address) {
        tookPart.push_back(address);
        transfers.DownloadNode(address);
    };
    PanelLink& link = commands.Link();
    const bool modem = commands.IsDialUp();

    view.KeepAlive(false);
    view.SetBusy(true);
    prepareRun(commands, transfers);

    const std::vector<CompareRow> rows = view.Rows();
    if (modem)
        warnOfAccessCode(rows, view);

    // A Cancel ends the transfer that runs and skips every transfer after it; the restart,
    // the rescan and the error list still follow.
    auto cancelled = [&] {
        if (link.Cancelled)
            outcome.Cancelled = true;
        return outcome.Cancelled;
    };

    if (!modem && !view.PhoneShown()) {
        for (int32_t address : FirstPassAddresses(rows)) {
            if (cancelled())
                break;
            download(address);
        }
    }

    for (const CompareRow& row : rows) {
        if (cancelled())
            break;
        if (!row.Checked)
            continue;
        if (row.Direction() == ArrowToPanel) {
            if (view.PhoneShown()) {
                view.Inform(NoDownloadOverModem);
                view.KeepAlive(true);
                view.SetBusy(false);
                view.Rescan(false, RescanAddresses(tookPart, commands.Network, commands.PanelStoppedAnswering));
                outcome.EndedOverModem = true;
                return outcome;
            }
            if (typeIs(row, "Zarvon") || typeIs(row, "Annun."))
                download(row.Address);
        } else if (row.Direction() == ArrowFromPanel) {
            tookPart.push_back(row.Address);
            transfers.UploadNode(row.Address);
            if (transfers.LastUploadRead())
                commands.PanelDataReceived = true;
        }
    }
    cancelled();
    link.ClearCancel();

    finishRun(commands, view, tookPart, outcome);
    return outcome;
}

} // namespace corvex
