#pragma once
// The panel-link commands as the main window runs them: the ZU Dirivez session with its change
// report, the detection of the panel on the cable, the code-version upgrade, Get Loop From
// Panel, the dial-up sessions, the firmware flash and the single-panel transfer. The
// connection window and its timers live here; the window lends its project, its navigator and
// its frame through ConnectionWindow.

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comms/ChangeReport.h"
#include "platform/BuiltOnFirstUse.h"
#include "comms/PanelDetection.h"

class QPoint;
class QTimer;
class QWidget;

namespace corvex {

class AssignedPanelSource;
enum class GetLoopResult;
class LinkObserver;
class SettingsStore;
class TNetwork;
class TfrmFlash;
class TfrmNode;
class TfrmPC;
class TfrmPrimo;
class TfrmStrings;
class UploadHost;
struct ProgramSettings;

// Get Loop From Panel's wait for the panel on the cable, and its word when the settings name
// no port for it.
inline constexpr const char* LookingForPanelText = "Looking for the panel on the cable";
inline constexpr const char* NoComPortText =
    "No COM port is set for the panel: choose the port the download lead is plugged into in Options.";

// What the panel-link commands need of the window that runs them.
class ConnectionWindow {
public:
    virtual ~ConnectionWindow() = default;
    // The open project's network (nullptr before the first project).
    virtual TNetwork* LinkNetwork() = 0;
    virtual ProgramSettings& LinkSettings() = 0;
    virtual SettingsStore& LinkStore() = 0;
    virtual void SetLinkModified(bool modified) = 0;
    // The auto-save timer stops while a session runs (and with clearInterval loses its
    // interval); afterwards the setting's interval is put back.
    virtual void StopAutoSave(bool clearInterval) = 0;
    virtual void ApplyAutoSaveInterval() = 0;
    // The navigator built again from the site; loops renumbered and recaptioned after a
    // read-back brought other loop counts.
    virtual void RebuildNavigator() = 0;
    virtual void RenumberNetworkLoops() = 0;
    virtual void RefreshLoopCaptions() = 0;
    virtual void UpdateCommandState() = 0;
    virtual void UpdateNavigatorCaption() = 0;
    // The selection handler run again on the navigator's current item.
    virtual void RefreshSelection() = 0;
    // The key of the selected item (the content list's selected row, else the navigator's).
    virtual std::string LinkSelectedKey() const = 0;
    virtual bool NavigatorHasNodes() const = 0;
    // A lite project cannot dial up.
    virtual void DisableDialUp() = 0;
    // Detection: whether the window is minimised or counts as the active one, and what it shows
    // of the result (the connect button's picture and the status bar's panel text).
    virtual bool LinkWindowMinimized() const = 0;
    virtual bool LinkWindowActive() const = 0;
    virtual void ShowDetection(bool found, const QString& statusText) = 0;
    // The detection balloon's control and the point (global) it points at.
    virtual QWidget* BalloonControl() = 0;
    virtual QPoint BalloonPoint() const = 0;
    virtual TfrmStrings& LinkStrings() = 0;
    // The panel settings window (nullptr before it exists) and the panel numbers it offers.
    virtual TfrmNode* PanelSettingsWindow() = 0;
    virtual std::vector<std::string> FreePanelNumbers() = 0;
    // A read-back made the project a Zephra project: the save name, the project path and the
    // caption take its file type.
    virtual void UseZephraFileName() = 0;
    // The start dialog's "Connect to Zarvon Panel": a dial-up follows the project's creation.
    virtual bool ConnectAfterCreate() const = 0;
    virtual void SetConnectAfterCreate(bool on) = 0;
    // The dial-up-only program ends with its last session.
    virtual void EndProgram() = 0;
};

class ConnectionCommands {
public:
    // The windows and timers are created as children of parent.
    ConnectionCommands(ConnectionWindow& window, QWidget* parent);
    ~ConnectionCommands();

    // ZU Dirivez on a network project: snapshot, connection window, after-work and the change
    // report.
    void RunConnection();
    // Whether the snapshot of the last session holds the entry.
    bool ChangeTreeHasItem(const std::string& text, const std::string& key, int32_t imageIndex,
                           int32_t stateIndex) const;
    // The poll's tick: starts one detection pass of the panel on the cable, which then runs
    // from the event loop (DetectionTimer) and shows its result when it is over.
    void PollTimer();
    // The running pass's step: on its data signal or when its wait's time-out is due.
    void DetectionTimer();
    bool DetectionWaiting() const;
    // Ends a running pass at once without a result and closes the port, so a session can
    // open it; the poll goes on at its next tick.
    void EndDetectionPass();
    void BalloonTimer();
    // Every panel to the newer panel code's day/night hours; ask: a Yes/No question first.
    void UpgradeNetworkCode(bool ask);
    // Get Loop From Panel: one loop of the panel on the cable into the selected loop.
    void GetLoopFromPanel(bool nested);
    // A session over the modem: the panels' modems, or a free number in the dialer.
    void RunDialUp();
    bool SetRefreshAfterDialUp(bool value);
    // The dial-up-only program: the layout, then sessions until the dialer's Cancel.
    void RunDialUpOnly();
    void RunFlash();
    // The single-panel transfer window, then fresh views.
    void RunSinglePanelTransfer();
    // Sends the open single-panel project to the COM port given and ends the program through
    // the quit hook.
    void SendSinglePanelAutomatically(const std::string& portText);
    void SetQuitHook(std::function<void()> quit) { m_quitHook = std::move(quit); }

    // Whether the window counts as the active one for detection (its own answer unless a
    // test answers).
    void SetDetectionActive(std::function<bool()> active) { m_detectionActive = std::move(active); }
    const DetectionState& Detection() const { return m_detection; }
    QWidget* Balloon() const { return m_balloon; }

    // The session, flash and boot-loader windows are made when first needed (the detection
    // poll's first tick reaches for the session window's port).
    BuiltOnFirstUse<TfrmPC> frmPC;
    BuiltOnFirstUse<TfrmFlash> frmFlash;
    BuiltOnFirstUse<TfrmPrimo> frmPrimo;
    QTimer* tmrPoll = nullptr;
    // The running detection pass's next step.
    QTimer* tmrDetect = nullptr;
    QTimer* tmrBalloon = nullptr;
    ChangeSnapshot tvChanges;
    // Set when a session marked a node as a Vireo panel.
    bool SessionMarkedVireo = false;
    bool RefreshAfterDialUp = true;
    bool StopDialling = false;

private:
    // Get Loop From Panel's steps.
    bool panelDetectedForGetLoop();
    struct LoopPlace {
        int32_t Node;
        int32_t LoopNumber;
    };
    std::optional<LoopPlace> loopForGetLoop(TNetwork& network);
    GetLoopResult readLoopShowingProgress(TNetwork& network, int32_t node, int32_t loopNumber,
                                          std::vector<std::string>& lines);
    void showGetLoopLines(const std::vector<std::string>& lines);
    // The session window and what it tells this object; made at its first use.
    TfrmPC* makeSessionWindow(QWidget* parent);
    void showChangeReport();
    bool projectOpen() const;
    // The tick's conditions and the port opened; false when no pass is to run.
    bool openDetectionPort();
    void showDetection(const DetectedPanel& panel);
    // One pass that waits in place, shown in the progress window with its Cancel: for Get Loop
    // From Panel, which needs the panel's address before it goes on. False when cancelled
    // (the detection is left as it was).
    bool detectNow();
    void scheduleDetectionStep();

    ConnectionWindow& m_window;
    DetectionState m_detection;
    QWidget* m_balloon = nullptr;
    std::function<bool()> m_detectionActive;
    std::function<void()> m_quitHook;
    std::unique_ptr<UploadHost> m_readBackHost;
    std::unique_ptr<AssignedPanelSource> m_assignedPanels;
    // The running pass, and the link's own observer while the pass lends it another.
    std::unique_ptr<DetectionPass> m_pass;
    std::unique_ptr<LinkObserver> m_passObserver;
    LinkObserver* m_linkObserver = nullptr;
};

} // namespace corvex
