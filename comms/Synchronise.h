#pragma once
// Synchronise: runs the transfers the compare list asks for, in an order that serves
// displays and other non-panel nodes first and restarts the panel on the cable last, then
// rescans and reports the errors of the run (a run that lost its line reports them first). Plain C++ over the command layer; the
// connection window supplies the transfers and its view.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "comms/CompareList.h"

namespace corvex {

class PanelCommands;
class TNetwork;

// Sending one node's configuration to its panel and reading a panel into the project.
// Both add their error lines to the command layer's ErrorList. The download of the panel
// on the cable defers its restart by setting PanelCommands::RestartConnectedNode.
class NodeTransfers {
public:
    virtual ~NodeTransfers() = default;
    virtual void DownloadNode(int32_t address) = 0;
    virtual void UploadNode(int32_t address) = 0;
    // Whether the last UploadNode read its panel whole; a read that broke left the project
    // as it was, so nothing of it was received.
    virtual bool LastUploadRead() const { return true; }
    // Before the first transfer of a run: the records created by earlier runs are forgotten.
    virtual void ResetReadBack() {}
    // Synchronize is offered only when both directions can run.
    virtual bool CanSynchronise() const { return true; }
};

// What the run asks of the connection window.
class SyncView {
public:
    virtual ~SyncView() = default;
    virtual void Warn(const std::string& text) = 0;
    virtual void Inform(const std::string& text) = 0;
    // The connection runs over the modem (the phone picture is shown).
    virtual bool PhoneShown() = 0;
    // The compare list's rows as they stand, and a scan of the whole network (addresses
    // 1..64) that fills the list afresh, shown and stoppable as every scan of the window.
    virtual std::vector<CompareRow> Rows() = 0;
    virtual ScanResult Rescan(bool fullCompare) = 0;
    // The window disabled during the run, enabled after it; the progress window hidden.
    virtual void SetBusy(bool busy) = 0;
    // A wait of the run outside the transfers (which panel is on the cable): once it lasts,
    // the progress window says what it waits for, with a Cancel; WaitOver ends that.
    virtual void Waiting(const std::string& /*step*/) {}
    virtual void WaitOver() {}
    // The error list of the run, shown modally in the information list.
    virtual void ShowErrors(const std::vector<std::string>& lines) = 0;
    // A run without errors that has lines to tell: shown the same way under an information
    // header, not as a failure.
    virtual void ShowNotes(const std::vector<std::string>& /*lines*/) {}
    // The keep-alive of a modem link stops during the run and starts after it.
    virtual void KeepAlive(bool on) = 0;
};

inline constexpr const char* AccessCodeWarning =
    "Warning! Access Codes will NOT be downloaded from Panel for Security Reasons, and will be Defaults";
inline constexpr const char* NoDownloadOverModem = "Cannot Upload to a Panel when using a Dial-Up Connection";
inline constexpr const char* SyncErrorsHeader = "Error!  - Syncronization Process";
inline constexpr const char* SyncNotesHeader = "Information - Syncronization Process";
inline constexpr const char* WhoIsOnTheCableText = "Asking which panel is on the cable";
// The last line of a run's list when a transfer lost its line: what comes after the list.
inline constexpr const char* ClosingScanFollowsText =
    "The network is scanned again after this list, every address 1 to 64, waiting on each that keeps "
    "silent: Stop Search (or Escape) in the search window ends that scan.";
inline constexpr const char* SwitchSw2Text =
    "needs the internal processor switch SW2 to be pressed, even if the panel is already in the initialization "
    "sequence.";

// The addresses of the first pass: ticked rows whose direction is not "<--" and whose panel
// is not of type "Zarvon", in list order.
std::vector<int32_t> FirstPassAddresses(const std::vector<CompareRow>& rows);

struct SyncOutcome {
    // The run ended at a "-->" row over a modem link (no restart, no error list).
    bool EndedOverModem = false;
    // Cancel ended a transfer or the question of the panel on the cable; the rows after it
    // were skipped.
    bool Cancelled = false;
    // The node at this address was marked as a Vireo panel (0: none).
    int32_t MarkedVireoAddress = 0;
};

// The whole run (the window's actSyncExecute after it came to the front).
SyncOutcome RunSynchronise(PanelCommands& commands, NodeTransfers& transfers, SyncView& view);

} // namespace corvex
