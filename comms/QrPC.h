#pragma once
// The connection window ("Communications"): owns the program's panel link, scans the
// network when it is shown over a direct cable, lists configured against found panels with
// a direction per row, and runs synchronise. Its rules live in CompareList and Synchronise;
// this window shows their rows and forwards its buttons to them.

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comms/CompareList.h"
#include "comms/LiveTools.h"
#include "comms/LinkObserver.h"
#include "comms/PanelCommands.h"
#include "comms/PanelDownload.h"
#include "comms/PanelLink.h"
#include "comms/PanelTransfers.h"
#include "comms/Synchronise.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateTime;
class QHBoxLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QWidget;

namespace corvex {

class HayesModem;
class NodeTransfers;
class SerialPort;
class TLedShape;
class TfrmDialer;
enum class ModemCommandResult;
class TNetwork;
class TfrmNetFnd;
class TfrmStrings;
class TfrmTrans;

class TfrmPC : public QDialog, public LinkObserver {
    Q_OBJECT
public:
    explicit TfrmPC(QWidget* parent = nullptr);
    ~TfrmPC() override;

    // ---- Session ----------------------------------------------------------------------
    void InitSession(TNetwork* network, int32_t comIndex, bool dialUp, bool hideModemList, bool liteProject);
    bool IsLiteNetwork() const { return Commands.IsLiteNetwork(); }
    bool ConfigurationReceived() const { return Commands.ConfigurationReceived(); }
    void RequestClose() { CloseRequested = true; }
    bool IsDialUp() const { return Commands.IsDialUp(); }

    // The devices COM1..COM8 stand for (the settings' ComDevice values).
    void SetComDevices(const std::array<std::string, 8>& devices) { m_comDevices = devices; }
    // A port in place of the window's own serial port (the simulator in tests); not owned.
    // Null goes back to the window's own port.
    void SetPort(SerialPort* port);
    SerialPort* Port() const { return Link.ComPort; }
    // Points the window's own port at COM index + 1 (0..7); the link resets its sequences.
    void SelectComPort(int32_t comIndex);
    // Opens the link's port; false when it cannot be opened, after OnPortFailed has heard of it.
    bool OpenPort();
    // Told at once of every port that would not open: the COM index chosen last (-1 before
    // any was chosen) and the port's reason ("" when it gave none).
    std::function<void(int32_t comIndex, const std::string& reason)> OnPortFailed;
    // Told at the moment the link learns what is on the cable: the panel that answers there
    // (its address, and its name when the scan asked it) as soon as a scan finds it, or
    // address 0 when a scan that asked for it found none; and the port's report of the line
    // gone, with its reason, from inside the wait that heard it.
    std::function<void(int32_t address, const std::string& name)> OnCablePanel;
    std::function<void(const std::string& reason)> OnLineLost;
    void ClosePort();
    // The transfers synchronise runs: the window's own Transfers, or others put in their place
    // (tests); Synchronize stays disabled while they cannot run both directions.
    void SetTransfers(NodeTransfers* transfers) { m_transfers = transfers; }

    // ---- Window life ------------------------------------------------------------------
    void FormShow();
    // A dial-up session's dial, run once the window is shown; then StartSession.
    void OpenDialUp();
    // The link's start once the window is shown (and a dial-up's line connected): the scan.
    void StartSession();
    void FormActivate();
    void FormClose();
    void cmdCloseClick();

    // ---- Scan and list ----------------------------------------------------------------
    // projectAddressesOnly: only the addresses the project configures are asked.
    void ScanNetwork(bool projectAddressesOnly = false);
    void actCompareExecute();
    void actSyncExecute();
    void lsvTransfereSelectItem();
    void lsvTransfereClick();
    void lsvTransfereKeyPress();
    void lsvTransfereMouseDown(QTreeWidgetItem* item);
    void actTagExecute();
    void actChangeDirectionExecute();
    void cmdChangeAllLClick();
    void cmdchangeallRClick();
    void UntickUndirectedRows();
    bool refuseWrongTypeTicks(bool afterCurrentEvent);
    void pgcPCConnectChange();
    // The rows as the list shows them (check boxes read back).
    std::vector<CompareRow> Rows() const;
    // The rows of the last scan ended on an error line, or a port failure closed the window.
    bool PortFailed() const { return m_portFailed; }
    // The session reached the dialer (the modem link was opened).
    bool DialerOpened() const { return m_dialerOpened; }
    // The session's modem link connected (a cancelled or failed dial-up never did).
    bool SessionConnected() const { return m_sessionConnected; }
    // Rows changed by the marked-node rule of the last synchronise (0: none).
    int32_t MarkedVireoAddress() const { return m_markedVireo; }

    // ---- Sending and reading panels -------------------------------------------------------
    // The transfers on this window's link: Transfers->Download sends a node's configuration,
    // Transfers->Upload reads a panel into the project (false when the read stopped and the
    // project was put back as it was). Both show their progress in the transfer window.
    std::unique_ptr<PanelTransfers> Transfers;
    // The project's window: what it follows once a panel was read (set by the main window).
    UploadHost* ProjectHost = nullptr;
    // ---- Virtual panel (QrPCLive.cpp) ----------------------------------------------------
    void cmdVPanelClick();
    void StartVirtualPanel();
    void StopVirtualPanel();
    void SendPanelKey(uint8_t key, uint8_t command);
    // Sends the keys kept while another exchange waited, oldest first.
    void SendPendingKeys();
    bool UpdatePanelDisplay();
    bool RefreshPanelDisplay();
    std::string FetchLedStates(int32_t address);
    static int32_t LedState(const std::string& states, int32_t position);
    TLedShape* LedShape(int32_t position) const;
    static QColor LedColour(int32_t colourCode);
    void UpdateLeds(int32_t address);
    void tmrDisplayTimer();
    void tmrLEDTimer();
    void cmdVHelp1MouseDown();
    void cmdVHelp1MouseUp();
    void dmcV11MouseUp();
    void cmdV2MouseUp();
    void cmdV3MouseUp();
    void cmdV4MouseUp();
    void cmdVExit1MouseUp();
    void cmdVEnter1MouseUp();
    void cmdVMoreFires1MouseUp();
    void cmdVMoreEvents1MouseUp();
    void cmdVReSoundMouseUp();
    void cmdVAckAlarmMouseUp();
    void cmdVSilenceMouseUp();
    void cmdVLampTestMouseDown();
    void cmdVResetMouseUp();
    void cmdVFunc1MouseDown();
    void cmdVFunc1MouseUp();
    void cmdVFunc2MouseDown();
    void cmdVFunc2MouseUp();
    // The display cannot be edited: entering it, a key in it or a change of its selection
    // gives the focus to the page control.
    void txtLCDEnter();
    void txtLCDKeyDown();
    void txtLCDKeyPress();
    void txtLCDSelectionChange();
    // The eight display lines as shown.
    QStringList DisplayText() const;
    // ---- Live-tool button pictures (QrPCLive.cpp) ----------------------------------------
    // The picture a Start / Stop button of the live tools shows (cmdVPanel, cmdStartMonitor;
    // LiveImage: 0 stopped, 1 a panel read under way, 2 running); -1 when it has none.
    static int32_t ButtonImage(const QPushButton* button);
    static void SetButtonImage(QPushButton* button, int32_t index);

    // ---- Event log, analogue values, monitor mode, panel time (QrPCLive.cpp) ----------------
    void cmdGetEventsClick();
    void FetchEventLog();
    void cmdSaveClick();
    void cmdGetValuesClick();
    bool FetchAnalogValues();
    int32_t SensorHealth(int32_t catalogIndex, int32_t value);
    void lstvwAnalogSelectItem();
    void lstvwAnalogEnter();
    void lstvwAnalogExit();
    void cmdSaveAnalogClick();
    void cmdStartMonitorClick();
    void TimerMonitorTimer();
    void cmdClearClick();
    void cmdSavemonitorClick();
    void cmdSyncTimeClick();
    // The PC's clock for Sync. Time (tests give a fixed time).
    std::function<QDateTime()> Now;

    // ---- Dial-up (QrPCDialUp.cpp) --------------------------------------------------------
    void CreateModem();
    void OpenModemLink();
    void DialPanel();
    // Ends the modem's call and closes the port. A hang-up that lasts a second shows the
    // progress window with what it waits for and Cancel, which ends its waiting at the next
    // step; the window's controls and the dialer take nothing meanwhile.
    void HangUp();
    bool HangingUp() const { return m_hangingUp; }
    bool SendKeepAlive();
    void ConnectionLost();
    void TimerHTimer();
    void tmrPauseTimer();
    void ResetDialer();
    void ModemModemOk();
    void ModemModemConnect();
    void ModemGotLineSpeed();
    void ModemModemNoDialTone();
    void ModemModemNoCarrier();
    void ModemModemError();
    void ModemModemBusy();
    void ModemConnectFailed();
    void ModemDialTimedOut();
    void ModemDialCount(int32_t seconds);
    void ModemCommandProcessed(ModemCommandResult result);
    void ModemModemDisconnect();
    // Dial-up-only layout: no Transfer, Logo or Monitor Mode page, Virtual Panel first.
    void SetDialUpOnlyLayout();
    // The modem of the session (null when none).
    HayesModem* Modem() const { return m_modem.get(); }

    // ---- Exchanges ---------------------------------------------------------------------
    // A scan, a transfer or a live-tool read runs: the controls that start another exchange
    // (the pages, Close) are off, while Stop Search and Cancel stay usable.
    bool ExchangeRunning() const { return m_exchanges > 0; }
    // Held for the length of one exchange; nested ones count.
    class ExchangeScope {
    public:
        // lockControls false keeps the controls as they are (a window that manages its own
        // buttons during a short fetch); the exchange still counts.
        explicit ExchangeScope(TfrmPC& window, bool lockControls = true) : m_window(window), m_lock(lockControls)
        {
            m_window.beginExchange(m_lock);
        }
        ~ExchangeScope() { m_window.endExchange(m_lock); }
        ExchangeScope(const ExchangeScope&) = delete;
        ExchangeScope& operator=(const ExchangeScope&) = delete;

    private:
        TfrmPC& m_window;
        bool m_lock;
    };
    // Stop Search, Cancel and closing the window during an exchange: the reply wait ends
    // now and the scan or transfer goes no further.
    void RequestStop();
    // The keep-alive of a modem link paused for a synchronise and resumed after it.
    void PauseKeepAlive(bool paused);

    // ---- LinkObserver -----------------------------------------------------------------
    void ProcessMessages() override;
    bool IdleWithEvents(SerialPort* port, int64_t ms) override;
    void WaitStarted(int32_t timeoutMs) override;
    void WaitPass() override;
    void AttemptStarted(int32_t attempt, int32_t attempts) override;
    void PacketReceived() override;
    bool StopRequested() override;
    void EndTransferUi() override;
    void LineLost(const std::string& reason) override;
    // The lines of a transfer, about to be shown in the list: one that says the line was lost
    // tells the loss, and no message of its own follows for it. One fault is told once.
    void LinesShown(const std::vector<std::string>& lines);

    // A live-page fetch (event log, analogue values, the virtual panel's reads, the panel
    // clock, a row's name and stamp): a Cancel of an earlier one no longer holds, and once a
    // wait of it has lasted SlowWaitMs (or a command is tried again) the progress window
    // shows the step, the panel, the attempt and Cancel. Cancel ends the wait it is in.
    static constexpr int64_t SlowWaitMs = 1000;
    class LiveFetchScope {
    public:
        LiveFetchScope(TfrmPC& window, const QString& step, int32_t address);
        ~LiveFetchScope();
        LiveFetchScope(const LiveFetchScope&) = delete;
        LiveFetchScope& operator=(const LiveFetchScope&) = delete;
        // Cancel (or a close of the window) ended the fetch.
        bool Cancelled() const;

    private:
        TfrmPC& m_window;
        bool m_outer;
    };

    // ---- Session fields ---------------------------------------------------------------
    PanelLink Link;
    PanelCommands Commands;
    bool CloseRequested = false;
    bool FullCompare = false;
    bool VirtualPanelActive = false;
    int32_t VirtualPanelNode = -1;
    bool MonitorMode = false;
    int32_t KeepAliveCount = 0;
    // Dial-up state; DialUpPending lives on the link (Commands.DialUpPending()) and
    // ModemConnected on the commands.
    bool Dialling = false;
    int32_t KeepAliveFailures = 0;
    bool FlashPhase = false;

    // ---- Controls ---------------------------------------------------------------------
    TfrmNetFnd* frmNetFnd = nullptr;
    TfrmTrans* frmTrans = nullptr;
    QTabWidget* pgcPCConnect = nullptr;
    QWidget* tabTransfer = nullptr;
    QWidget* tabLogo = nullptr;
    QTreeWidget* lsvTransfere = nullptr;
    QAction* actCompare = nullptr;
    QAction* actSync = nullptr;
    QAction* actTag = nullptr;
    QAction* actChangeDirection = nullptr;
    QPushButton* cmdCompare = nullptr;
    QPushButton* cmdSync = nullptr;
    QPushButton* cmdTag = nullptr;
    QPushButton* cmdChange = nullptr;
    QPushButton* cmdChangeAllL = nullptr;
    QPushButton* cmdchangeallR = nullptr;
    QPushButton* cmdSendLogo = nullptr;
    QPushButton* cmdSyncTime = nullptr;
    QPushButton* cmdClose = nullptr;
    QCheckBox* chkviewc = nullptr;
    QMenu* pmnuTransfer = nullptr;
    QAction* mnuTag = nullptr;
    QAction* mnuChange = nullptr;
    QComboBox* cmbEventPanel = nullptr;
    QComboBox* cmbVPanel = nullptr;
    QComboBox* cmbAnalog = nullptr;
    // Virtual panel page.
    QWidget* tabVirtualPanel = nullptr;
    QPushButton* cmdVPanel = nullptr;
    QToolButton* cmdBuzz = nullptr;
    QLabel* lblcon = nullptr;
    QTextEdit* txtLCD = nullptr;
    QPushButton* cmdVHelp = nullptr;
    QPushButton* dmcV1 = nullptr;
    QPushButton* cmdV2 = nullptr;
    QPushButton* cmdV3 = nullptr;
    QPushButton* cmdV4 = nullptr;
    QPushButton* cmdVExit = nullptr;
    QPushButton* cmdVEnter = nullptr;
    QPushButton* cmdVMoreFires = nullptr;
    QPushButton* cmdVMoreEvents = nullptr;
    QPushButton* cmdVReSound = nullptr;
    QPushButton* cmdVAckAlarm = nullptr;
    QPushButton* cmdVSilence = nullptr;
    QPushButton* cmdVLampTest = nullptr;
    QPushButton* cmdVReset = nullptr;
    QPushButton* cmdVFunc1 = nullptr;
    QPushButton* cmdVFunc2 = nullptr;
    std::array<TLedShape*, 20> cLED{};
    std::array<QLabel*, 20> lblled{};
    QTimer* tmrDisplay = nullptr;
    QTimer* tmrLED = nullptr;
    // Event log page.
    QWidget* tabEventLog = nullptr;
    QPushButton* cmdGetEvents = nullptr;
    QPushButton* cmdSave = nullptr;
    QTreeWidget* lsvEvent = nullptr;
    // Analogue values page.
    QWidget* tabAnalog = nullptr;
    QPushButton* cmdGetValues = nullptr;
    QPushButton* cmdSaveAnalog = nullptr;
    QRadioButton* rad1 = nullptr;
    QRadioButton* rad2 = nullptr;
    QRadioButton* rad3 = nullptr;
    QRadioButton* rad4 = nullptr;
    QTreeWidget* lstvwAnalog = nullptr;
    QLabel* lblDev = nullptr;
    QLabel* lblsens = nullptr;
    QProgressBar* pgbDev = nullptr;
    QLabel* lblmintag = nullptr;
    QLabel* lblmaxtag = nullptr;
    // Monitor mode page.
    QWidget* tabMonitor = nullptr;
    QTextEdit* txtcom = nullptr;
    QPushButton* cmdStartMonitor = nullptr;
    QPushButton* cmdSavemonitor = nullptr;
    QPushButton* cmdClear = nullptr;
    QTimer* TimerMonitor = nullptr;
    // Dial-up.
    TfrmDialer* frmDialer = nullptr;
    QTimer* TimerH = nullptr;
    QTimer* tmrPause = nullptr;
    QLabel* imgPhone = nullptr;
    QLabel* shp = nullptr; // the packet indicator of a modem link
    // The phone picture: the connection runs over the modem.
    bool PhoneShown = false;
    // The last scan's rows and findings.
    ScanResult LastScan;
    // The information list that shows the errors of a synchronise (the main window's).
    TfrmStrings* frmStrings = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void done(int result) override;
    void reject() override;

private:
    void buildUi();
    void buildTransferPage();
    void buildBottomRow(QVBoxLayout* layout);
    void buildTransferCommands();
    void buildLivePages();
    void buildVirtualPanelPage();
    void addPanelLeds(QHBoxLayout& front);
    void addPanelKeys(QHBoxLayout& front);
    void buildEventLogPage();
    void buildAnalogPage();
    void buildMonitorPage();
    void connectLiveHandlers();
    void resetLivePages();
    void stopLiveTimers();
    void showDisplay(const QStringList& lines);
    void drawLeds(bool allBlack);
    void setLiveCommandsEnabled(bool enabled);
    // Runs an exchange that no timer may start another exchange inside: false when a reply
    // wait already runs.
    bool linkFree() const { return !Link.LinkBusy; }
    void setPhoneShown(bool shown);
    void emptyPanelLists();
    int32_t chosenNode(QComboBox* list) const;
    void connectHandlers();
    void showRows(const std::vector<CompareRow>& rows);
    int selectedRow() const;
    void setDirectionButtons(bool directed);
    void setSyncEnabled(bool enabled);
    void fillChoosers(const std::vector<std::string>& choices);
    void postClose();
    void endDialUpSession();
    void beginExchange(bool lockControls);
    void endExchange(bool lockControls);

    int32_t m_exchanges = 0;
    int32_t m_lockedExchanges = 0;
    // The control that had the focus as the pages were greyed for an exchange (the button
    // that started it): greying moved the focus off it, and it gets it back after.
    QPointer<QWidget> m_focusBeforeExchange;
    // The window was asked to close while an exchange ran: it closes once the exchange ended.
    bool m_closeAfterRun = false;
    // Which keep-alive timers a synchronise paused.
    bool m_keepAlivePaused = false;
    bool m_keepAliveWasRunning = false;
    bool m_pauseWasRunning = false;
    std::unique_ptr<UploadHost> m_uploadHost;
    std::unique_ptr<SerialPort> m_ownPort;
    std::array<std::string, 8> m_comDevices;
    NodeTransfers* m_transfers = nullptr;
    // What Transfers->Download shows while a send runs (m_uploadHost: a read-back).
    std::unique_ptr<DownloadProgress> m_downloadProgress;
    std::vector<int32_t> m_addresses; // the address of each list row
    bool m_portFailed = false;
    // The COM index SelectComPort chose last.
    int32_t m_comIndex = -1;
    bool m_filling = false;
    int32_t m_markedVireo = 0;
    int32_t m_idleLimit = 120;
    std::vector<EventLogRow> m_eventRows;
    std::vector<AnalogueRow> m_analogueRows;
    bool m_hideModemList = false;
    bool m_dialerOpened = false;
    // From the window's show until its dial-up dial has ended.
    bool m_dialUpOpening = false;
    bool m_sessionConnected = false;
    std::unique_ptr<HayesModem> m_modem;
    // A modem freed while one of its events ran, deleted at the next safe point.
    std::unique_ptr<HayesModem> m_retiredModem;
    std::string m_monitorPending;
    // Key presses and releases not yet sent (key, command), and whether a loop sends them.
    std::deque<std::pair<uint8_t, uint8_t>> m_pendingKeys;
    bool m_sendingKeys = false;
    // Tries the kept keys again once the exchange that held them back has ended.
    QTimer* m_keyRetry = nullptr;
    // A hang-up waits for the modem (HangUp), and whether its Cancel was pressed.
    class HangUpView;
    bool m_hangingUp = false;
    bool m_hangUpCancelled = false;
    // A live fetch runs: a slow wait shows the progress window (LiveFetchScope).
    bool m_liveFetch = false;
    int64_t m_waitStartMs = 0;
    void showLiveProgress();
    // The port reported the line gone: said once the exchange that ran has ended.
    std::string m_lineLostReason;
    bool m_lineLostPending = false;
    bool m_lineLostTold = false; // a transfer's list said it (LinesShown)
    // The user closed the session: a line lost while it hangs up and closes is no news.
    bool m_closeAsked = false;
    void reportLineLost();
    // Tells OnCablePanel what the scan just ended found on the cable.
    void tellCablePanel();
    // "Failed to open COM port ..." with the device and the reason the port gave.
    QString portFailedMessage() const;
};

} // namespace corvex
