#pragma once
// The panel settings window ("Configure Node"): shows and edits one panel of the network, and
// creates new panels. Created once and reused; callers prepare it through its setters, load a
// panel or reset it for a new one, show it modally, and on OK the window has written the
// model. Its rules live in NodeRules and NodeForm, which run without the window.

#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editors/NodeBoundFields.h"
#include "editors/NodeForm.h"
#include "editors/NodeRules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QGroupBox;
class QGridLayout;

namespace corvex {

class RadioGroup;
class SpinEdit;
class TNetNode;
class TNetwork;

class TfrmNode : public QDialog {
    Q_OBJECT
public:
    static constexpr int AddressRole = Qt::UserRole;
    // Columns of the network-interface tree: the panel, then the ten events.
    static constexpr int PanelColumn = 0;

    explicit TfrmNode(QWidget* parent = nullptr);
    ~TfrmNode() override;

    // Creation-time set-up: the controls with their fixed lists, handlers, first page.
    void FormCreate();
    // What the window asks of its caller; a host that answers the defaults when unset.
    void SetHost(NodeWindowHost* host);

    // ---- Preparing the window ------------------------------------------------------------
    // The project the window edits a panel of; the window asks it for the project's kind.
    void SetNetwork(TNetwork* network);
    void SetAddressList(const std::vector<std::string>& addresses);
    void SetLocationList(const std::vector<std::string>& texts);
    void SetNewPanelDefaults(char letter);
    void InitNewPanel();
    // Loads the node of that record into every page; false when it cannot be read.
    bool LoadNode(int32_t record);
    void LoadRepeaters();
    bool SelectNodeByAddress(TNetwork& network, int32_t address);
    void SetProtocolLayout(char letter);
    void UseStandardLoopChoices();
    void UseVireoLoopChoices();
    void AddNetInterfaceRow(int32_t address);
    void ClearNetInterface();
    void FillClassBLists();

    // ---- Showing ---------------------------------------------------------------------------
    void FormShow();
    void ArrangePanelDataTab();
    bool CheckLoopSounderTones();
    void UpdateBatteryCalculation();

    // ---- Virtual nodes -------------------------------------------------------------------
    void BuildAssignedPanelList();
    bool FindAssignment(int32_t address, int32_t& assigned) const;
    bool IsVirtualNodeAddress(int32_t address) const;
    int32_t AssignedPanelOf(int32_t virtualNode) const;
    int32_t VirtualNodeOf(int32_t panel) const;
    bool RemoveShownAssignment();
    void FillConnectablePanels();

    // ---- Handlers --------------------------------------------------------------------------
    void FormatChar2(SpinEdit* box);
    // The 30 hour and minute boxes of the Times page.
    std::vector<SpinEdit*> timeBoxes() const;
    // False, after naming the box and its range, when a time box or a bound box of a shown page
    // that the user typed into holds no number of its range (an emptied hour, a standby period
    // of 5): it is never stored as the value it had, nor as a value the panel cannot take.
    bool checkTypedRanges();
    // A check cell of the network-interface tree set to text ("True"/"False").
    void dxcEventColToggleClick(QTreeWidgetItem* item, int column, const std::string& text);
    void cmbNodeAddressChange();
    void cbVirtualNodeMouseUp();
    void mnuCheckAllClick(bool uncheck);
    void mnuColCheckClick(int tag, bool uncheck);
    void cmbClassb1Change();
    void cmbClassb2Change();
    void rbZone0Click(int tag);
    void FillZoneIndicatorChoices();
    void cbShowDisableEventClick();
    void chkRepClick(int repeater); // 1..16
    void cmdOKClick();

    // The values the controls show now (the loaded values where a control shows none).
    NodeForm ReadForm() const;
    // What OK needs of the window's state.
    NodeOkContext OkContext();
    // Every day's start before its end; an error box for each day that fails.
    bool CheckDayTimes();
    // The page that a refusal of OK opens.
    NodeOkRefusal LastRefusal() const { return m_lastRefusal; }

    // ---- State -----------------------------------------------------------------------------
    TNetwork* Network = nullptr;
    int32_t LoadedAddress = 0;
    int32_t LoadedRecord = -1;
    bool IsNewPanel = false;
    std::string ProtocolText;
    int32_t PointsUsed = 0;
    int32_t IOModuleCount = 0;
    int32_t ClassBFirstChoice = -1;
    int32_t ClassBLastChoice = -1;
    AssignedPanelList AssignedPanels;

    // ---- Controls --------------------------------------------------------------------------
    QLabel* lblHeader = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* imgLite = nullptr;
    QTabWidget* pgcPanelSettings = nullptr;
    QWidget* tabPanelData = nullptr;
    QWidget* tabLCD = nullptr;
    QWidget* tabPrimo = nullptr;
    QWidget* tabDayNight = nullptr;
    QWidget* tabPrimoRepeaters = nullptr;
    QWidget* tabNetwork = nullptr;
    QWidget* tabOstaraOptions = nullptr;
    QWidget* tabBatt = nullptr;
    // Panel Data.
    QLineEdit* txtPanelName = nullptr;
    QComboBox* cmbNodeAddress = nullptr;
    QComboBox* cmbLocation = nullptr;
    std::array<QComboBox*, 4> cmbA3Char{};
    std::array<QComboBox*, 4> cmbA2Char{};
    RadioGroup* radLoops = nullptr;
    RadioGroup* radRingMode = nullptr;
    QGroupBox* grpLoopProtocol = nullptr;
    QLabel* imgOstara = nullptr;
    QLabel* imgApollo = nullptr;
    QLabel* imgRorez = nullptr;
    QLabel* lblProtocol = nullptr;
    QGroupBox* grpLoopSounders = nullptr;
    QComboBox* cmbDefVolume = nullptr;
    QGroupBox* grpIntrinsicallySafe = nullptr;
    QCheckBox* chbIntrinsicallySafe = nullptr;
    QCheckBox* chkModem = nullptr;
    QCheckBox* ckbGraphics = nullptr;
    QCheckBox* chbOffset = nullptr;
    QGroupBox* grpSubAddresses = nullptr;
    QLabel* lblNumAdr = nullptr;
    QProgressBar* progsub = nullptr;
    QLabel* lblDevTotal = nullptr;
    QGroupBox* grpVirtualNode = nullptr;
    QCheckBox* cbVirtualNode = nullptr;
    QLabel* lblConnected = nullptr;
    QComboBox* cmbPanels = nullptr;
    QLineEdit* edPanels = nullptr;
    QGroupBox* grpZoneIndicators = nullptr;
    std::array<QRadioButton*, 4> rbZone{}; // "0", "16", "48", "96"
    QComboBox* cmbZoneIndicator = nullptr;
    QGroupBox* grpEN54 = nullptr;
    QCheckBox* cbBypassDlays = nullptr;
    QCheckBox* cbResoundAlarm = nullptr;
    QCheckBox* cbDelayActiveOnInit = nullptr;
    QCheckBox* cbShowDisableEvent = nullptr;
    QLabel* lblNotConform = nullptr;
    QCheckBox* cbDisplayInvert = nullptr;
    // LCD repeater.
    QLineEdit* txtLCDName = nullptr;
    QComboBox* cmbLCDAdd = nullptr;
    QComboBox* cmbLCDLocation = nullptr;
    // Single panel.
    RadioGroup* radPrmmode = nullptr;
    QCheckBox* chkPrimoIS = nullptr;
    QComboBox* cmbPrimoDefaultDb = nullptr;
    QLineEdit* txtPrimoName = nullptr;
    std::array<QComboBox*, 4> cmbPrimoA{};
    RadioGroup* radPrimoDefRingMode = nullptr;
    QLabel* lblprimosub = nullptr;
    QCheckBox* chkPrimoPnlSndDl = nullptr;
    QComboBox* cmbPrimoDelayTime = nullptr;
    // Times.
    QTabWidget* pgcTimes = nullptr;
    QWidget* tabOldTimes = nullptr;
    QWidget* tabNewTimes = nullptr;
    std::array<std::array<SpinEdit*, 4>, 7> updDayTimes{}; // start hour, start minute, end hour, end minute
    QGroupBox* grpCalibration = nullptr;
    SpinEdit* updCalHr = nullptr;
    SpinEdit* updCalMin = nullptr;
    QTreeWidget* lstNewTimes = nullptr;
    // Repeaters of a single panel.
    std::array<QCheckBox*, 16> chkRep{};
    std::array<QLineEdit*, 16> txtRep{};
    // Network interface.
    QTreeWidget* dxtNetInterface = nullptr;
    QLabel* lblName = nullptr;
    QGroupBox* grpClass = nullptr;
    QComboBox* cmbClassb1 = nullptr;
    QComboBox* cmbClassb2 = nullptr;
    QMenu* mnuNetInterface = nullptr;
    // Loop sounder options, in the order of the stored tones.
    std::array<QComboBox*, 7> cmbTone{};
    QLabel* mSounderTones = nullptr;
    // The boxes of NodeWindowFields (the calibration hour's is updCalHr too), each with the
    // page it stands on.
    struct BoundBox {
        const NodeBoundField* Entry;
        SpinEdit* Box;
        QWidget* Page;
    };
    std::vector<BoundBox> BoundBoxes;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    bool PageShown(QWidget* page) const;
    void SetPageShown(QWidget* page, bool shown);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The ringing modes the window offers, named as model/RingingModes.h names them.
    static QStringList ringModeItems();
    void buildUi();
    QWidget* buildPanelDataPage();
    // The panel data page's groups, column by column in the order they are tabbed through.
    void buildPanelIdentityGroups(QGridLayout* grid);
    void buildPanelLoopGroups(QGridLayout* grid);
    void buildPanelOptionGroups(QGridLayout* grid);
    QWidget* buildLcdPage();
    QWidget* buildPrimoPage();
    QWidget* buildTimesPage();
    QWidget* buildRepeatersPage();
    QWidget* buildNetworkPage();
    QWidget* buildTonesPage();
    QWidget* buildBatteryPage();
    // The box of a bound field, made from its entry: named, captioned and ranged by it.
    SpinEdit* addBoundBox(const NodeBoundField& bound, QWidget* parent, QWidget* page);
    void buildNetInterfaceMenu();
    void connectHandlers();
    void showForm(const NodeForm& form);
    void showMatrix(const std::map<int32_t, EventCells>& matrix);
    void showVirtualNodeGroup(int32_t address);
    void insertOwnAddress(QComboBox* list, int32_t address);
    void setHeaderName();
    void setMatrixCell(QTreeWidgetItem* item, int column, const std::string& text);
    bool isRepeaterPanel() const;
    // The edited project's kind (false while the window has no project).
    bool singlePanelProject() const;
    NodeWindowHost& host() const;

    NodeWindowHost* m_host = nullptr;
    NodeForm m_form;          // the loaded values (new panel: the defaults)
    bool m_lite = false;
    bool m_vireoRecord = false;
    bool m_matrixBusy = false;
    NodeOkRefusal m_lastRefusal = NodeOkRefusal::None;
};

} // namespace corvex
