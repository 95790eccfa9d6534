#pragma once
// The device property editor: the one modal dialog that edits a single addressable point (a
// sub-address of a loop device, an I/O module channel or a panel I/O point). It is created
// once with the main window and reused; each edit prepares it through the operations below
// in a fixed order (device type, ResetControls, location list, protocol, zone/location/
// description, page selection, action messages before SetInputAction, value setters), shows
// it modally and reads the getters and controls back after OK.
//
// The window writes the model itself only where it must: the powered-output-module values
// and the shared zone of the two-input unit, both on an OK that closes the window.
//
// Rules that need no widget live in editors/DeviceEditRules.h.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editors/BoundFields.h"
#include "editors/DeviceEditRules.h"
#include "model/USensorModes.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace corvex {

template <typename View>
class RecordValue;
class SubDeviceView;

class RadioGroup;
class SpinEdit;
class TNetwork;
class EditorWhereUsed;

class TfrmEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEdit(QWidget* parent = nullptr);

    // ---- What the editor needs of the program -------------------------------------------
    // The project the editor edits a point of; the editor asks it for the project's kind. The
    // loop point's current records (loop, device, sub-device) are the loop point being edited,
    // its other records are given by SetEditedRecords.
    void SetNetwork(TNetwork* network) { m_network = network; }
    void SetWhereUsed(EditorWhereUsed* command) { m_whereUsed = command; }
    // The main window's auto-complete setting.
    std::function<bool()> AutoComplete;
    // The action-message editor and the refill of the message list after it; the
    // change-address command. While the editor or the move hook is unset its button is
    // disabled.
    void SetActionTextHook(std::function<void()> editMessages, std::function<void()> fillMessages);
    void SetMoveDeviceHook(std::function<void()> moveDevice);

    // ---- State the caller writes and reads ----------------------------------------------
    // Catalog type of the device being edited; -1 for I/O channels and panel I/O points.
    int32_t EditDeviceType = -1;
    // Record number of the sub-device being edited; -1 for I/O channels and panel I/O points.
    int32_t EditSubDevice = -1;
    // Relay-note selector: 1 for channel 1 of an I/O module used as output, 2 for other
    // channels and panel I/O points, 0 otherwise.
    int32_t EditContext = 0;
    // Set when a silent where-used search finds the item used; the caller may read it.
    bool UsedInCauseAndEffect = false;
    // The records of the item being edited, given by whoever prepares the editor: its panel,
    // and the I/O module of a channel or the panel I/O point (-1 for an item that is not one).
    // The editor reads them by number.
    void SetEditedRecords(int32_t panel, int32_t ioModule, int32_t panelPoint);

    // ---- Page selection -----------------------------------------------------------------
    void ShowPage(int32_t page);
    void ResetControls();
    void ShowInputPages(bool sensor);
    void ShowSinglePanelInputPage(bool sensor, bool locked);
    void ShowOutputPage();
    void ShowSinglePanelOutputPage(bool withVolume);
    void ShowCommonPage(bool singlePanel, uint32_t zone);
    void ShowNacPage();

    // ---- NAC page -----------------------------------------------------------------------
    void LockNacOptions();
    void SetNacOutputChannel(int32_t channel);
    void SetNacCommonInputsChannel();
    void SetNacAuxPowerChannel();

    // ---- Fields shared by every kind of point -------------------------------------------
    void SetZone(int32_t zone);
    int32_t GetZone() const;
    void SetLocationTexts(const std::vector<std::string>& texts);
    void LockLocationAndZone();
    void SetActionMessages(const std::vector<std::string>& messages);
    int32_t GetActionMessage() const;
    void SetInputAction(int32_t actionCode, int32_t messageIndex);
    int32_t GetInputAction();
    void SetInputLatch(bool latching);
    bool GetInputLatch() const;
    void SetBypassOutputDelay(bool bypass);
    bool GetBypassOutputDelay() const;
    void SetInputDelay(int32_t seconds);
    int32_t GetInputDelay() const;
    void LockInputAction();
    void SetCallPointLedFlash(bool flash);
    bool GetCallPointLedNoFlash() const;
    void SetLedColour(int32_t colour);
    int32_t GetLedColour() const;
    void SetLoopSounderFitted(bool fitted);
    void IOMimicAttributes(bool lock);
    void RestoreInputAction();
    void RunWhereUsed(bool show);
    int32_t GetReservedOutputValue() const { return 0; }
    static std::string CommaToPoint(const std::string& text) { return corvex::CommaToPoint(text); }
    // The location text as stored: Windows-1252, at most 40 bytes.
    std::string GetLocationText() const;
    void SetLocationText(const std::string& stored);
    // The selected location text as shown.

    // ---- Sensor page (QrEditSensor.cpp) --------------------------------------------------
    void SetProtocol(char protocol);
    void SetNoProtocolSensor();
    void SetSensitivityRange(double maximum, double minimum);
    // The day range and the night range apart (each pair in either order).
    void SetSensitivityRanges(double dayMaximum, double dayMinimum, double nightMaximum, double nightMinimum);
    void SetMultiSensorModes(int32_t dayMode, int32_t nightMode, double max0, double min0, double max1,
                             double min1, double max2, double min2, bool doubleKnock);
    void SetApolloModes(bool pollingLed, int32_t dayMode, int32_t nightMode);
    void SetRorezModes(int32_t catalogType, int32_t dayMode, int32_t nightMode, int32_t daySensitivity,
                       int32_t nightSensitivity);
    void UpdateHeatModeSensitivity();
    // Shows the single-panel day/night box; the point's edit loads it.
    void ShowSinglePanelDayNight();
    // The `U` mode lists (and the multi type's sensor lists) as the shared encoding takes them.
    USensorModes GetUSensorModes(int32_t catalogType) const;
    int32_t GetDaySensitivity(int32_t catalogType);
    int32_t GetNightSensitivity(int32_t catalogType);
    int32_t GetDayMode() const;
    int32_t GetNightMode() const;
    bool GetDoubleKnock() const;
    bool GetPollLedFlash() const;
    char Protocol() const { return m_protocol; }
    double DayMaximum() const { return m_dayMax; }
    double DayMinimum() const { return m_dayMin; }
    double NightMaximum() const { return m_nightMax; }
    double NightMinimum() const { return m_nightMin; }
    // How many decimals the sensitivity boxes' stored steps keep: 2 (hundredths) unless the
    // point says otherwise (a contact monitor's thresholds are tenths). Reset to 2.
    void SetSensitivityDecimals(int32_t decimals) { m_sensitivityDecimals = decimals; }

    // ---- Output pages (QrEditOutput.cpp) -------------------------------------------------
    void SetOutputDelay(int32_t which, float minutes);
    float GetOutputDelay(int32_t which) const;
    static int32_t DelayIndex(float minutes) { return corvex::DelayIndex(minutes); }
    void UpdateSecondDelay();
    void SetSounderVolume(int32_t volumeCode, int32_t defaultDb, int32_t catalogType, bool singlePanel,
                          char protocol);
    int32_t GetSounderVolume(bool singlePanel, int32_t catalogType, char protocol) const;
    void FillSinglePanelDelays(int32_t panelDelaySetting);
    void ClearOtherOutputGroup(bool normalChanged);

    // ---- Show, OK and close (QrEditForm.cpp) --------------------------------------------
    void FormCreate();
    void FormShow();
    void cmdOKClick();
    void FormClose();
    bool CheckZone(bool strict);
    void UpdateEn54Warning();
    // True between FormShow and FormClose.
    bool IsShowing() const { return m_showing; }

    // ---- Handlers -----------------------------------------------------------------------
    void speZoneChange();
    void radActionClick();
    void radLatchClick();
    void cmbActionMsgChange() { UpdateEn54Warning(); }
    void cmbInputDelayChange() { UpdateEn54Warning(); }
    void chbBypassOutDelayClick() { UpdateEn54Warning(); }
    void radInputActClick();
    void cmdActMsgsClick();
    void cmdChangeClick();
    void cmbLocationKeyUp() {}
    void cmbplnwkChange() {}
    void radITypeClick() {}
    void cmbMultiModeDayChange();
    void cmbMultiModeNightChange();
    void cmbRQU_DChange() { UpdateHeatModeSensitivity(); }
    void cmbDaySensChange() { UpdateEn54Warning(); }
    void cmbNightSensChange() { UpdateEn54Warning(); }
    void cmbDaySensKeyPress() {}
    void cmbNightSensKeyPress() {}
    void chkPrimoDayNightClick() { UpdateEn54Warning(); }
    void chbAlertOutputClick();
    void NormalChange();
    void chbSilencableClick();
    void ExtingChange();
    void chkEX1stCoClick();
    void chkEX2ndCoClick();
    void chkEX1stAlClick();
    void chkEX2ndAlClick();
    void chkEXOutClick();
    void radouttypeClick();
    void cmbLEDColourChange();
    void cbIOMonitorClick();
    void cbSingleShotClick();
    void chkprimoResetClick();
    void chbPrimoSilClick();
    void chkPrimoEvacClick() { chkprimoResetClick(); }
    void chkPrimoDefRMClick() { chkprimoResetClick(); }

    // ---- Controls -----------------------------------------------------------------------
    QLabel* lblmsg = nullptr;
    QLabel* lblmsginput = nullptr;
    QLabel* lblmsgoutput = nullptr;
    QLabel* lblDescription = nullptr;
    QPushButton* cmdChange = nullptr;
    QTabWidget* pgcEdit = nullptr;
    QWidget* tabInput = nullptr;
    QWidget* tabOutput = nullptr;
    QWidget* tabCommon = nullptr;
    QWidget* tabNAC = nullptr;
    QWidget* tabPrimoOutput = nullptr;
    QWidget* tabSensor = nullptr;
    QWidget* TabSheet1 = nullptr;
    QGroupBox* grbLocationText = nullptr;
    QComboBox* cmbLocation = nullptr;
    QGroupBox* grbZone = nullptr;
    SpinEdit* speZone = nullptr;
    QLabel* lblEn54Glob = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Page 0.
    RadioGroup* radAction = nullptr;
    QFrame* pnlcoverIActions = nullptr;
    QFrame* pnlCoverExtActs = nullptr;
    QComboBox* cmbActionMsg = nullptr;
    QPushButton* cmdActMsgs = nullptr;
    QComboBox* cmbInputDelay = nullptr;
    QLabel* lblInputSeconds = nullptr;
    QCheckBox* chbBypassOutDelay = nullptr;
    RadioGroup* radLatch = nullptr;
    QGroupBox* grbLedFlashDev = nullptr;
    QCheckBox* chbCPLedFlash = nullptr;
    RadioGroup* radIType = nullptr;
    QGroupBox* pnlhideExt = nullptr;
    QGroupBox* radPLNWK = nullptr;
    QComboBox* cmbplnwk = nullptr;
    QComboBox* cmbUSALatch = nullptr;
    // Page 2.
    QLabel* lblSubAddressZero = nullptr;
    QLabel* lblCommon = nullptr;
    RadioGroup* radCommonZone = nullptr;
    // Page 3.
    QRadioButton* rad12A = nullptr;
    QRadioButton* rad12B = nullptr;
    QCheckBox* chk12Temp = nullptr;
    QRadioButton* rad34A = nullptr;
    QRadioButton* rad34B = nullptr;
    QCheckBox* chk34Temp = nullptr;
    QRadioButton* radCommonYes = nullptr;
    QRadioButton* radCommonNo = nullptr;
    QRadioButton* radAuxon = nullptr;
    QRadioButton* radAuxoff = nullptr;
    QGroupBox* grpnac = nullptr;
    // Page 4.
    RadioGroup* radInputAct = nullptr;
    QLabel* pnllatch = nullptr;
    QGroupBox* radSilReset = nullptr;
    QCheckBox* chbPrimoSil = nullptr;
    QCheckBox* chkprimoReset = nullptr;
    QGroupBox* grpPrimoOutput = nullptr;
    QCheckBox* chkPrimoEvac = nullptr;
    QCheckBox* chkPrimoDefRM = nullptr;
    QComboBox* cmbDelay = nullptr;
    QCheckBox* chkPrimoPulse = nullptr;
    QFrame* pnlVol = nullptr;
    QComboBox* cmbPrimoDB = nullptr;
    RadioGroup* radZone = nullptr;
    QLabel* lblPrimoNote1 = nullptr;
    QGroupBox* grpFireContact2AC = nullptr;

    // Page 5 (sensor).
    QGroupBox* bevSensitivity = nullptr;
    QLabel* lblUnits = nullptr;
    QLabel* lblDay = nullptr;
    QLabel* lblNight = nullptr;
    QComboBox* cmbDaySens = nullptr;
    QComboBox* cmbNightSens = nullptr;
    QFrame* pnlMove = nullptr;
    QLabel* lblMode = nullptr;
    QComboBox* cmbMultiModeDay = nullptr;
    QComboBox* cmbMultiModeNight = nullptr;
    QFrame* pnlPrimoSens = nullptr;
    QCheckBox* chkPrimoDayNight = nullptr;
    QGroupBox* grpMinMax = nullptr;
    QLabel* lblMinValue = nullptr;
    QLabel* lblMaxValue = nullptr;
    QGroupBox* grpRQRKMinMax = nullptr;
    std::vector<QLabel*> lblHeatRange; // the four "C Heat" labels of the fixed range table
    QGroupBox* bevPreAlarm = nullptr;
    QCheckBox* chbPreAlarm = nullptr;
    QGroupBox* bevPollLed = nullptr;
    QCheckBox* chbFlashPollLed = nullptr;
    QGroupBox* bevLoopSounder = nullptr;
    QLabel* imgLoopSounderChk = nullptr;
    QLabel* lblLoopSounder = nullptr;
    QGroupBox* grpKnock = nullptr;
    QCheckBox* chkKnock = nullptr;
    QGroupBox* grpRQU = nullptr;
    QComboBox* cmbRQU_D = nullptr;
    QComboBox* cmbRQU_N = nullptr;
    QGroupBox* grpRorezHeat = nullptr;
    QComboBox* cmbRorezHeatD = nullptr;
    QComboBox* cmbRorezHeatN = nullptr;
    QComboBox* cmbIonLevelD = nullptr; // the two ion-chamber level combos
    QComboBox* cmbIonLevelN = nullptr;
    QGroupBox* pnlPlaceHolder = nullptr;
    QComboBox* cmbModeOPA = nullptr;
    QComboBox* cmbModeOPB = nullptr;
    QLabel* lblHeatMode = nullptr;
    QComboBox* cmbModeA = nullptr;
    QComboBox* cmbModeB = nullptr;

    // Page 1 (output).
    QGroupBox* bevOptions = nullptr;
    QCheckBox* chbDefRing = nullptr;
    QCheckBox* chbEvacuatable = nullptr;
    QCheckBox* chbAlertOutput = nullptr;
    QCheckBox* chbPreAlarmOutput = nullptr;
    QCheckBox* chbTechAlarmOutput = nullptr;
    QCheckBox* chbFaultOutput = nullptr;
    QCheckBox* chbSecurity = nullptr;
    QLabel* lblclasssounder = nullptr;
    QLabel* pnlAlertNote = nullptr;
    QGroupBox* bevAckAlarm = nullptr;
    QCheckBox* chbSilencable = nullptr;
    QGroupBox* bevDelay = nullptr;
    QComboBox* cmbStageOne = nullptr;
    QFrame* pnlstage2 = nullptr;
    QComboBox* cmbStageTwo = nullptr;
    QGroupBox* bevSounder = nullptr;
    QComboBox* cmbVolume = nullptr;
    QLabel* lblBeacon = nullptr;
    QGroupBox* bevLEDColour = nullptr;
    QComboBox* cmbLEDColour = nullptr;
    QLabel* LEDSh = nullptr;
    QLabel* lblLED = nullptr;
    // The boxes of DeviceEditorFields, in its order: each in a group box of its caption.
    struct BoundControl {
        const BoundField* Entry;
        QGroupBox* Box;
        SpinEdit* Spin;
    };
    std::vector<BoundControl> BoundControls;
    // The check box of each entry of DeviceEditorFlags, at the entry's place in it.
    std::vector<QCheckBox*> BoundChecks;
    // The check box built for the entry.
    QCheckBox* BoundBox(const BoundFlag& flag) const { return BoundChecks[BoundFlagIndex(flag)]; }
    // Hides each bound box whose field the kind of record lacks (it would show a state nothing
    // loaded and save nothing), and shows again the boxes it hid for another kind. Run as an
    // edit starts, before the point's rules show and hide boxes by its type.
    void ShowBoundChecksOf(EditedRecord record);
    QGroupBox* grpPOMCurrent = nullptr;
    QComboBox* cmbPOMCurrentLimit = nullptr;
    QGroupBox* grpOutOn = nullptr;
    QCheckBox* cbIOMonitor = nullptr;
    QCheckBox* chbPomReset = nullptr;
    QComboBox* cmbShutDown = nullptr;
    QLabel* lblShutDown = nullptr;
    QCheckBox* cbSingleShot = nullptr;
    QGroupBox* grpSOM = nullptr;
    QComboBox* cmbPattern = nullptr;
    RadioGroup* radouttype = nullptr;
    QGroupBox* pnlhideExt2 = nullptr;
    QGroupBox* grpext = nullptr;
    QCheckBox* chkEX1stCo = nullptr;
    QCheckBox* chkEX2ndCo = nullptr;
    QCheckBox* chkEX1stAl = nullptr;
    QCheckBox* chkEX2ndAl = nullptr;
    QCheckBox* chkEXOut = nullptr;
    QComboBox* cmbExtD = nullptr;
    SpinEdit* cmbExtD2 = nullptr;
    std::vector<QLabel*> lblExtLabels; // the delay and duration labels and their units
    QLabel* lblRelay1 = nullptr;
    QLabel* lblRelay2 = nullptr;
    QLabel* lblduct = nullptr;
    QFrame* pnlnote = nullptr;
    QLabel* lblnote = nullptr;
    QGroupBox* grpStrobe = nullptr;
    QGroupBox* radDuct = nullptr;

    // Page indexes of pgcEdit.
    static constexpr int PageInput = 0;
    static constexpr int PageOutput = 1;
    static constexpr int PageCommon = 2;
    static constexpr int PageNAC = 3;
    static constexpr int PagePrimo = 4;
    static constexpr int PageSensor = 5;
    static constexpr int PageHidden = 6;
    // A page that does not apply to the device is out of pgcEdit, not merely its tab hidden.
    bool PageShown(int page) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // FormShow's numbered steps, in their order.
    void showSensorSteps(int32_t type, bool single);
    void showOutputTypeSteps(int32_t type);
    void showActionSteps(int32_t type);
    void offerActions();
    void applyActionRules();
    void buildUi();
    // The check boxes of the group, made from their entries and placed on their rows: in a
    // grid on the row's first two columns, in a line in the rows' order.
    void placeBoundChecks(FlagGroup group, QWidget* parent, QLayout* layout);
    // The bound check box of that object name (built by placeBoundChecks).
    QCheckBox* boundCheck(const char* objectName) const;
    // The boxes ShowBoundChecksOf hid, by the entry's place.
    std::vector<bool> m_hiddenForRecord;
    QWidget* buildInputPage();
    QWidget* buildCommonPage();
    QWidget* buildNacPage();
    QWidget* buildPrimoPage();
    QWidget* buildSensorPage();
    void buildSensitivityGroup(QWidget* page, QGridLayout* grid);
    QWidget* buildOutputPage();
    // The output page's groups, in the order they are made (and tabbed through).
    void buildOutputOptions(QWidget* page, QGridLayout* grid);
    void buildExtinguishantGroup(QWidget* page, QGridLayout* grid);
    void buildOutputSettingGroups(QWidget* page, QGridLayout* grid);
    void addOutputBoundFields(QWidget* page, QGridLayout* grid, int& boundRow);
    void buildOutputModuleGroups(QWidget* page, QGridLayout* grid);
    void buildOutputNotes(QWidget* page, QGridLayout* grid, int boundRow);
    QWidget* buildHiddenPage();
    void connectHandlers();
    void connectSensorHandlers();
    void connectOutputHandlers();
    void showOnlyPage(int page);
    QWidget* pageWidget(int page) const;
    void setPageShown(int page, bool shown);
    void selectPage(int page);
    int currentPage() const;
    void setHeading(QLabel* heading);
    // The edited project's kind (false while the editor has no project).
    bool singlePanel() const;
    bool liteProject() const;
    bool zephraProject() const;
    int32_t zoneCount() const;
    int32_t currentIOModuleType() const;
    // The sub-device being edited (EditSubDevice) by value; none for other points.
    std::optional<RecordValue<SubDeviceView>> editedPoint() const;
    int32_t currentSubAddress() const;
    char panelProtocol() const;
    void resetNeutralControls();
    void fillInputActions();
    void setModeHandlerRanges(bool night);
    bool checkSensitivities();
    // The range OK holds the day (or night) box to: the stored pair, or the limit labels'
    // when the pair is equal.
    std::pair<double, double> sensitivityRange(bool night) const;
    // Whether OK would take text in the day (or night) box as it stands.
    bool sensitivityInRange(const QString& text, bool night) const;
    // A stored value outside the range OK takes is shown as stored and named as the editor
    // opens, so that OK never refuses a value the user did not type without saying why first.
    void nameStoredSensitivitiesOutOfRange();
    void loadPomSettings();
    bool pomWritesPending() const;
    void writePomSettings();
    void writeSharedZone();
    void setRelayNote();
    void copyOptionFlagsToExtinguishant();
    void copyExtinguishantToOptionFlags();
    std::vector<std::pair<QCheckBox*, QCheckBox*>> extinguishantFlagPairs() const;
    void setExtinguishantDelayEnabled(bool enabled);
    void applySinglePanelOutputRule(bool resettableClicked);
    void setClassifiedAsSounder();
    bool extinguishantOutput() const;

    TNetwork* m_network = nullptr;
    EditorWhereUsed* m_whereUsed = nullptr;
    std::function<void()> m_editMessages;
    std::function<void()> m_fillMessages;
    std::function<void()> m_moveDevice;

    char m_protocol = '\0';
    int32_t m_editedPanel = -1;
    int32_t m_editedIOModule = -1;
    int32_t m_editedPanelPoint = -1;
    int32_t m_rememberedAction = -1;
    int32_t m_initialSinglePanelAction = -1;
    double m_dayMax = 0.0;
    double m_dayMin = 0.0;
    double m_nightMax = 0.0;
    double m_nightMin = 0.0;
    int32_t m_sensitivityDecimals = 2;
    double m_modeRanges[6] = {0, 0, 0, 0, 0, 0};
    bool m_callPointLedFlag = false;
    bool m_couplingSuppressed = false;
    bool m_clearing = false;
    bool m_whereUsedRunning = false;
    bool m_whereUsedQueued = false;
    bool m_heatWarningGiven = false;
    bool m_showing = false;
    int32_t m_pomSubAddress = -1; // the edited sub-address of a powered output module
};

} // namespace corvex
