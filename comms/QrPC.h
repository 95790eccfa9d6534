#pragma once
// The connection window ("Communications"): owns the program's panel link, scans the
// network when it is shown over a direct cable, lists configured against found panels with
// a direction per row, and runs synchronise. Its rules live in CompareList and Synchronise;
// this window shows their rows and forwards its buttons to them.

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comms/CompareList.h"
#include "comms/LinkObserver.h"
#include "comms/PanelCommands.h"
#include "comms/PanelDownload.h"
#include "comms/PanelLink.h"
#include "comms/PanelTransfers.h"
#include "comms/Synchronise.h"

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace corvex {

class NodeTransfers;
class SerialPort;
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
    // Opens the link's port; false when it cannot be opened.
    bool OpenPort();
    void ClosePort();
    // Sending and reading panels. Until both transfers exist, Synchronize stays disabled.
    void SetTransfers(NodeTransfers* transfers) { m_transfers = transfers; }

    // ---- Sending a panel's configuration (QrPCDownload.cpp) -----------------------------
    void DownloadNode(int32_t address);
    void DownloadClass(int32_t firstClassB, int32_t lastClassB, int32_t value3);
    void GetClassSettings(int32_t address, int32_t& first, int32_t& last, int32_t& value3);
    void DownloadLocalInput(int32_t nodeRecord, int32_t index);
    void DownloadLocalOutput(int32_t nodeRecord, int32_t index, double protocolVersion);
    void DownloadIOModule(int32_t nodeRecord, int32_t moduleRecord, double protocolVersion);
    void DownloadLoopAddress(int32_t nodeRecord, int32_t loop, double protocolVersion, int32_t address);
    void DownloadLoopDevice(int32_t subDeviceIndex, double protocolVersion);
    int32_t PcVolumeToPanel(int32_t decibels, int32_t context);
    void DownloadAction(int32_t address, int32_t record, double protocolVersion);
    void DownloadDisablement(int32_t address, int32_t record, double protocolVersion);
    void DownloadTest(int32_t address, int32_t record, double protocolVersion);
    void DownloadGroup(int32_t address, int32_t record, double protocolVersion);
    void DownloadModeChange(int32_t address, int32_t record, double protocolVersion);
    void DownloadArea(int32_t address, int32_t record, double protocolVersion);
    void SendListEntries(int32_t address, int32_t command, const std::string& name, const std::string& entries,
                         int32_t count, int32_t kindCode, int32_t record);
    std::string EncodePointEntry(int64_t subDevice);
    std::string EncodeChannelEntry(int32_t channel);
    std::string EncodePanelIOEntry(int32_t localIO);
    std::string EncodeZoneEntry(int32_t zoneCode, int32_t qualifier);
    std::string EncodeZoneRangeEntry(int32_t start, int32_t end, int32_t qualifier);
    std::string EncodeGroupEntry(int32_t group);
    std::string EncodeLoopEntry(int32_t loop);
    std::string EncodeTimeEntry(int32_t day, int32_t hour, int32_t minute);
    std::string EncodeModeTimeEntry(int32_t day, int32_t hour, int32_t minute);
    std::string EncodeSensorRangeEntry(int32_t node, int32_t loop, int32_t first, int32_t last, int32_t dayValue,
                                       int32_t nightValue, int32_t dayMode, int32_t nightMode);

    // ---- Window life ------------------------------------------------------------------
    void FormShow();
    void FormActivate();
    void FormClose();
    void cmdCloseClick();

    // ---- Scan and list ----------------------------------------------------------------
    void ScanNetwork();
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
    void pgcPCConnectChange();
    // The rows as the list shows them (check boxes read back).
    std::vector<CompareRow> Rows() const;
    // The rows of the last scan ended on an error line, or a port failure closed the window.
    bool PortFailed() const { return m_portFailed; }
    // Rows changed by the marked-node rule of the last synchronise (0: none).
    int32_t MarkedVireoAddress() const { return m_markedVireo; }

    // ---- Reading panels back ----------------------------------------------------------
    // Reads the panel at address into the project (synchronise's "<--" rows).
    void UploadNode(int32_t address) { Transfers->UploadNode(address); }
    // The project's window: what it follows once a panel was read (set by the main window).
    UploadHost* ProjectHost = nullptr;
    std::unique_ptr<PanelTransfers> Transfers;

    // ---- LinkObserver -----------------------------------------------------------------
    void ProcessMessages() override;
    void WaitStarted(int32_t timeoutMs) override;
    void WaitPass() override;
    void PacketReceived() override;
    bool StopRequested() override;
    void EndTransferUi() override;

    // ---- Session fields ---------------------------------------------------------------
    PanelLink Link;
    PanelCommands Commands;
    bool CloseRequested = false;
    bool FullCompare = false;
    bool VirtualPanelActive = false;
    int32_t VirtualPanelNode = -1;
    bool MonitorMode = false;
    int32_t KeepAliveCount = 0;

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

private:
    void buildUi();
    void connectHandlers();
    void showRows(const std::vector<CompareRow>& rows);
    int selectedRow() const;
    void setDirectionButtons(bool directed);
    void setSyncEnabled(bool enabled);
    void fillChoosers(const std::vector<std::string>& choices);
    void postClose();

    std::unique_ptr<UploadHost> m_uploadHost;
    std::unique_ptr<SerialPort> m_ownPort;
    std::array<std::string, 8> m_comDevices;
    NodeTransfers* m_transfers = nullptr;
    // The download runs on the link with the transfer window as its progress.
    PanelDownload& download();
    std::unique_ptr<DownloadProgress> m_downloadProgress;
    std::unique_ptr<PanelDownload> m_download;
    std::vector<int32_t> m_addresses; // the address of each list row
    bool m_portFailed = false;
    bool m_filling = false;
    int32_t m_markedVireo = 0;
};

} // namespace corvex
