#include "comms/Synchronise.h"

#include "comms/LinkObserver.h"
#include "comms/PanelCommands.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

constexpr int32_t ConnectedNodeAttempts = 4;
constexpr int32_t VireoPanel = 8;

bool typeIs(const CompareRow& row, const char* text)
{
    return row.Text(CompareColumn::Type) == text;
}


// The run's lists and flags cleared, and the panel on the cable asked for its address; false
// when the user cancelled that question.
bool prepareRun(PanelCommands& commands, NodeTransfers& transfers, SyncView& view)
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

    // Up to four waits of 8 s when nothing answers: shown, and a Cancel ends them.
    view.Waiting(WhoIsOnTheCableText);
    for (int32_t attempt = 0; attempt < ConnectedNodeAttempts && !link.Cancelled; ++attempt) {
        if (attempt > 0)
            link.Observer().AttemptStarted(attempt + 1, ConnectedNodeAttempts);
        if (const std::optional<int32_t> cable = AskConnectedNode(commands)) {
            commands.ConnectedNode = *cable;
            break;
        }
    }
    const bool cancelled = link.Cancelled;
    view.WaitOver();
    return !cancelled;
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
// scan, the errors and notes shown, and a Vireo panel found by the scan marked.
void finishRun(PanelCommands& commands, SyncView& view, SyncOutcome& outcome)
{
    if (commands.RestartConnectedNode) {
        if (!commands.RestartPanel(commands.ConnectedNode))
            commands.AddSyncError("Node " + std::to_string(commands.ConnectedNode) + " " + SwitchSw2Text);
        commands.RestartConnectedNode = false;
    }

    const bool lineLost = commands.PanelStoppedAnswering || commands.Link().LineLost;
    // The port itself still works: the closing scan will ask the silent line.
    const bool scanFollowsLoss = commands.PanelStoppedAnswering && !commands.Link().LineLost;
    // Notes follow the errors in one list; alone they are shown as information. A list shown
    // before a closing scan of a silent line ends with what follows it and how to end that.
    auto showLines = [&] {
        if (commands.ErrorList && !commands.ErrorList->empty()) {
            std::vector<std::string> lines = *commands.ErrorList;
            lines.insert(lines.end(), commands.NoteList.begin(), commands.NoteList.end());
            if (scanFollowsLoss)
                lines.push_back(ClosingScanFollowsText);
            view.ShowErrors(lines);
        } else if (!commands.NoteList.empty()) {
            view.ShowNotes(commands.NoteList);
        }
    };

    // The progress window goes and the window is the user's again before the closing scan: a
    // full compare of the whole network, so that every panel on the line is listed afresh
    // with its name and stamp, the rows the run did not touch included. The scan shows the
    // search window and stops on Stop Search as any other does. A run that gave up on a line
    // gone silent (or closed) tells that first: the closing scan asks every address of that
    // line and waits out each silent one, minutes in all. It still runs after the list, as the
    // silence may be one panel's while the others answer; the search window shows its time left
    // and Stop Search ends it.
    view.SetBusy(false);
    if (lineLost)
        showLines();
    const ScanResult final = view.Rescan(true);
    if (!lineLost)
        showLines();
    view.KeepAlive(true);

    // The last panel that answered the final scan is a Vireo panel: the project's
    // node at that panel's address is marked. It is reported marked only once the mark is stored.
    if (commands.NodeType == VireoPanel && final.LastFoundAddress > 0 && commands.Network) {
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

SyncOutcome RunSynchronise(PanelCommands& commands, NodeTransfers& transfers, SyncView& view)
{
    SyncOutcome outcome;
    PanelLink& link = commands.Link();
    const bool modem = commands.IsDialUp();

    view.KeepAlive(false);
    view.SetBusy(true);
    if (!prepareRun(commands, transfers, view))
        outcome.Cancelled = true;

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
            transfers.DownloadNode(address);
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
                view.Rescan(false);
                outcome.EndedOverModem = true;
                return outcome;
            }
            if (typeIs(row, "Zarvon") || typeIs(row, "Annun."))
                transfers.DownloadNode(row.Address);
        } else if (row.Direction() == ArrowFromPanel) {
            transfers.UploadNode(row.Address);
            if (transfers.LastUploadRead())
                commands.PanelDataReceived = true;
        }
    }
    cancelled();
    link.ClearCancel();

    finishRun(commands, view, outcome);
    return outcome;
}

} // namespace corvex
