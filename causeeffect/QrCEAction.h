#pragma once
// The action wizard: creates and edits one action on the wizard frame. Its lists are filled
// by FillActionListRows; Load and Finish map the record through ActionWizardState, so an
// action finished without changes is written back byte for byte.

#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "causeeffect/QrCEWizard.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QStackedWidget;
class QTabBar;

namespace corvex {

class TfrmCEActionWiz final : public TfrmCEWizard {
    Q_OBJECT
public:
    // Which zone list a by-panel choice belongs to.
    enum class ZoneSide { Cause, Effect };

    explicit TfrmCEActionWiz(QWidget* parent = nullptr);
    ~TfrmCEActionWiz() override;

    // Where FillLists reports its progress (a panel's points, channels and loops); none when
    // empty. The caller shows and hides the progress window around FillLists.
    CEFillProgress Progress;

    // Clears and refills every list from the network and enters new-entry mode.
    void FillLists(TNetwork& network, bool showLocationText);
    // Reads action `record` and shows it; nothing when it cannot be read.
    void LoadAction(int32_t record);
    // Finish: writes the action (a new one is appended first). False keeps the wizard open.
    bool SaveAction();

    // The addresses of the panels a by-panel zone can name (rebuilt at every showing).
    std::vector<std::string> BuildZonePanelList();
    // The panel menu of a ticked zone in "Zones By Node" mode; popped up at `at` when asked.
    QMenu* MakeZonePanelMenu(const QPoint& at, int32_t zone, bool popUp, ZoneSide side);
    void DropZonePanelMenu(int32_t zone, ZoneSide side);
    void ZonePanelChosen(QAction* item);
    // The menu of a zone, nullptr when it has none.
    QMenu* ZonePanelMenu(int32_t zone, ZoneSide side) const;
    const QStringList& ZonePanels() const { return m_zonePanels; }

    // Whether another live action than `record` carries the name (letter case ignored); -1
    // compares with every action.
    bool NameExists(const std::string& name, int32_t record);

    // Handlers.
    void FormCreate();
    void FormShow();
    void radClick(QRadioButton* button);
    void lsvClick() { UpdateTotals(); }
    void lsvZoneInputsCheckboxClick(QTreeWidgetItem* row, bool ticked) { zoneRowTicked(ZoneSide::Cause, row, ticked); }
    void lsvZoneOutputsCheckboxClick(QTreeWidgetItem* row, bool ticked) { zoneRowTicked(ZoneSide::Effect, row, ticked); }
    void cmbstartdayChange();
    void cmbStartZChange();
    void cmbEndZChange();
    void cmbZoneStOutChange();
    void cmbZoneEndOutChange();
    void rgZoneInputsClick();
    void rgZoneOutputsClick();
    void cmdSelAllClick();
    void cmdUnCheckAllClick();
    void cmdSelAll2Click();
    void cmdUnCheckAll2Click();
    void pgcActionInputsChange();
    void lsvDblClick(CECheckList* list);
    void lsvKeyUp(CECheckList* list, int key);

    // ---- Cause page ----
    QWidget* tabCause = nullptr;
    QWidget* pnlActionOperator = nullptr;
    QRadioButton* radActionAnd = nullptr;
    QRadioButton* radActionOr = nullptr;
    QRadioButton* radActionConicidence = nullptr;
    QGroupBox* grpCoincidence = nullptr;
    QRadioButton* radCoinTwoDevices = nullptr;
    QCheckBox* chbCoinIncCP = nullptr;
    QPushButton* cmdSelAll = nullptr;
    QPushButton* cmdUnCheckAll = nullptr;
    QComboBox* cmbchkbox = nullptr;
    QLabel* lblAll = nullptr;
    QTabBar* pgcActionInputs = nullptr;
    CECheckList* lsvLoopInputs = nullptr;
    CECheckList* lsvIOInputs = nullptr;
    QGroupBox* grpZonalRange = nullptr;
    QComboBox* cmbStartZ = nullptr;
    QComboBox* cmbEndZ = nullptr;
    QGroupBox* grpZoneTypes = nullptr;
    QComboBox* cmbDevType = nullptr;
    CECheckList* lsvZoneInputs = nullptr;
    QGroupBox* rgZoneInputs = nullptr;
    QRadioButton* rgZoneInputsGlobal = nullptr;
    QRadioButton* rgZoneInputsByNode = nullptr;
    CECheckList* lsvLocalIOInputs = nullptr;
    CECheckList* lstvGroups = nullptr;
    // ---- Effect page ----
    QWidget* tabEffect = nullptr;
    QWidget* pnlOutputType = nullptr;
    QRadioButton* radActionIntermittent = nullptr;
    QRadioButton* radActionContinuous = nullptr;
    QRadioButton* radMarch = nullptr;
    QLabel* lblOutputNote = nullptr;
    QPushButton* cmdSelAll2 = nullptr;
    QPushButton* cmdUnCheckAll2 = nullptr;
    QTabBar* pgcActionOutputs = nullptr;
    CECheckList* lsvLoopOutputs = nullptr;
    CECheckList* lsvIOOutputs = nullptr;
    QGroupBox* grpZonalRangeOut = nullptr;
    QComboBox* cmbZoneStOut = nullptr;
    QComboBox* cmbZoneEndOut = nullptr;
    CECheckList* lsvZoneOutputs = nullptr;
    QGroupBox* rgZoneOutputs = nullptr;
    QRadioButton* rgZoneOutputsGlobal = nullptr;
    QRadioButton* rgZoneOutputsByNode = nullptr;
    CECheckList* lsvLocalIOOutputs = nullptr;
    // ---- Finish page (with the frame's duration and delay groups) ----
    QWidget* tabFinish = nullptr;
    QGroupBox* grpTone = nullptr;
    QComboBox* cmbTone = nullptr;

    // Inner tab indexes.
    enum CauseTab { tabLoopInputs, tabIOInputs, tabZoneInputs, tabPanelInputs, tabGroup, tabTime };
    enum EffectTab { tabLoopOutputs, tabIOOutputs, tabZoneOutputs, tabPanelOutputs };

protected:
    bool Finish() override { return SaveAction(); }
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void buildUi();
    QWidget* buildCausePage();
    QWidget* buildOperatorGroup(QWidget* page);
    QWidget* buildZoneInputsPage(QWidget* stack);
    QWidget* buildEffectPage();
    QWidget* buildFinishPage();
    void connectHandlers();
    void FormActivate();
    void FormClose();
    void hideNeverShown();
    void clearChoices();
    void setZoneRows();
    // The tone list of the project's panels, the chosen tone kept where the list still has it.
    void fillTones(bool zephra);
    void setByNode(ZoneSide side, bool byNode, bool untick);
    void setZoneAddress(ZoneSide side, int32_t zone, int32_t address);
    void zoneRowTicked(ZoneSide side, QTreeWidgetItem* row, bool ticked);
    void applyZoneRange(ZoneSide side);
    void zoneStartChanged(ZoneSide side);
    void zoneEndChanged(ZoneSide side);
    void loadZones(ZoneSide side, const ActionZones& zones);
    ActionZones tickedZones(ZoneSide side, const std::vector<ZoneTick>& loaded) const;
    CECheckList* zoneList(ZoneSide side) const;
    void causeCount() override;
    void effectCount() override;
    CEOperatorChoice operatorChoice() const;
    int16_t operatorCode() const;
    bool outputTypeChosen() const;
    // The action's fields from the controls, the stored order of loaded keys kept.
    ActionWizardState stateFromControls() const;
    void clearOperatorButtons();
    void clearOutputTypeButtons();
    void syncHiddenControls();
    bool zoneRangeChosen(ZoneSide side) const;

    bool m_showLocationText = true;
    bool m_lite = false;
    bool m_loading = false;
    QStringList m_zonePanels;
    QButtonGroup* m_operators = nullptr;
    QButtonGroup* m_outputTypes = nullptr;
    // Panel menus of ticked zones, by name ("popupZoneInput7", "popupZoneOutput7").
    std::map<QString, QMenu*> m_zoneMenusByName;
    // What Load read: the stored order of every list and the values of hidden controls.
    ActionWizardState m_loaded;
    // The values written for the controls that are never shown; a change of such a control
    // (by code or a test, never by a person) replaces its value here.
    ActionWizardState m_hidden;
    int32_t m_zonesTicked = 0;
};

} // namespace corvex
