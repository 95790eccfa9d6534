// The device property editor's form: what happens when it is created, shown and closed,
// what OK checks and writes, and the rules that tie its controls together: how the input
// action, latch and action message follow each other, when an action change runs the
// where-used report, and the EN54 warning.

#include "editors/QrEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

#include "editors/EditorWhereUsed.h"
#include "editors/IOModuleEdit.h"
#include "model/IOModuleTypes.h"
#include "model/MessageKind.h"
#include "model/VNetNode.h"
#include "model/VProto.h"
#include "platform/StoredText.h"
#include "widgets/AfterEvent.h"
#include "widgets/NumberBoxes.h"
#include "widgets/PromptService.h"
#include "widgets/RadioGroup.h"
#include "widgets/ShowModal.h"
#include "widgets/SpinEdit.h"

namespace corvex {

namespace {

void normaliseSeparators(QComboBox* combo)
{
    const QString text = combo->currentText();
    if (!text.contains(QLatin1Char(',')))
        return;
    QString normal = text;
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    if (combo->isEditable())
        combo->setEditText(normal);
    else if (combo->currentIndex() >= 0)
        combo->setItemText(combo->currentIndex(), normal);
}

} // namespace

void TfrmEdit::FormCreate()
{
    EditContext = 0;
    lblBeacon->hide();
    pnlcoverIActions->hide();
    pnlCoverExtActs->hide();
}

void TfrmEdit::FormShow()
{
    m_showing = true;
    const int32_t type = EditDeviceType;
    const bool single = singlePanel();
    speZone->setRange(0, zoneCount());

    showSensorSteps(type, single);
    showOutputTypeSteps(type);
    showActionSteps(type);
    // The editor opens on the first control of the page shown, where a reader of the window
    // starts and Tab from its pages' tab bar goes, not on the location text at the foot of the
    // window (which left the pages above unmet). A page with nothing to take the focus leaves
    // it on the tab bar, which says the pages are there. Past this show: the choices rebuilt
    // above are shown only then.
    AfterCurrentEvent(this, "TfrmEdit::FormShow.Focus", [this] {
        if (QWidget* page = pgcEdit->currentWidget(); !page || !FocusFirstInput(*page))
            pgcEdit->tabBar()->setFocus(Qt::TabFocusReason);
    });
}

void TfrmEdit::showSensorSteps(int32_t type, bool single)
{
    // 1. Call-point LED.
    const char letter = panelProtocol();
    const bool ledChoice = InTypeSet(TypeSet::CallPointLedFlash, type);
    if (((letter == 'H' || letter == 'A') && !ledChoice) || zephraProject()) {
        chbCPLedFlash->hide();
        grbLedFlashDev->hide();
    }
    if (zephraProject() && ledChoice) {
        chbCPLedFlash->show();
        grbLedFlashDev->show();
    }
    // 2. and 3. (the sounder-off time is a bound field: the point's edit shows and loads it)
    setRelayNote();
    // 4. Completion of the location text follows the program's setting.
    const bool autoComplete = AutoComplete ? AutoComplete() : true;
    if (autoComplete && !cmbLocation->completer())
        cmbLocation->setCompleter(new QCompleter(cmbLocation->model(), cmbLocation));
    else if (!autoComplete && cmbLocation->completer())
        cmbLocation->setCompleter(nullptr);
    // 5. and 6.
    m_heatWarningGiven = false;
    m_couplingSuppressed = true;
    m_whereUsedRunning = false;
    m_whereUsedQueued = false;
    radInputAct->raise();
    // 7. and 8.
    if (InTypeSet(TypeSet::NoSensorPage, type))
        setPageShown(PageSensor, false);
    if (single) {
        // The day box stays shown, so its label does too: a box without "Day" beside the one
        // labelled "Night" reads as nothing.
        // An unset day value shows the usual 55 where 55 is a value of the sensor's range;
        // elsewhere (a photo sensor's 1 to 5) it stays as stored and is named below.
        if (cmbDaySens->currentText() == QStringLiteral("0") && sensitivityInRange(QStringLiteral("55"), false))
            cmbDaySens->setEditText(QStringLiteral("55"));
        if (m_callPointLedFlag)
            radInputAct->setEnabled(false);
    }
    // 9. to 12.
    UpdateEn54Warning();
    if (single && m_protocol == 'A') {
        grpMinMax->hide();
        cmbDaySens->setEnabled(false);
        pnlVol->hide();
    }
    nameStoredSensitivitiesOutOfRange();
    m_initialSinglePanelAction = radInputAct->itemIndex();
    cmbLEDColourChange();
    if (single)
        lblPrimoNote1->hide();
}

void TfrmEdit::showOutputTypeSteps(int32_t type)
{
    // 13. Output type and the extinguishant group.
    radIType->setEnabled(radAction->isEnabled());
    radouttypeClick();
    chkEXOutClick();
    if (extinguishantOutput()) {
        copyOptionFlagsToExtinguishant();
        m_couplingSuppressed = false;
    }
    // 14. A silent where-used search: the input and output type stay fixed while an entry
    // uses the item.
    bool used = false;
    if (m_whereUsed) {
        m_whereUsed->SetShowWhereUsedReport(false);
        UsedInCauseAndEffect = true;
        used = m_whereUsed->ShowWhereUsed();
    }
    radIType->setEnabled(!used);
    radouttype->setEnabled(!used);
    // 15. and 16.
    m_couplingSuppressed = false;
    if (!liteProject()) {
        radIType->setEnabled(false);
        radouttype->setEnabled(false);
    }
    chbFlashPollLed->setText(InTypeSet(TypeSet::NoFlashLedSensor, type) ? QStringLiteral("No Flash") : QStringLiteral("Flash"));
}

void TfrmEdit::showActionSteps(int32_t type)
{
    // 18. and 19.
    if (m_rememberedAction == -1)
        m_rememberedAction = 0;
    if (m_rememberedAction < radAction->count())
        radAction->setItemIndex(m_rememberedAction);
    const int chosen = radAction->itemIndex();
    {
        const QSignalBlocker block(radAction);
        while (radAction->count() > ShownInputActionCount)
            radAction->removeItem(radAction->count() - 1);
        if (chosen >= radAction->count())
            radAction->setItemIndex(radAction->count() - 1);
    }
    // 20. and 21.
    if (InTypeSet(TypeSet::InputPageFirst, type)) {
        selectPage(PageInput);
        radLatch->setItemIndex(0);
        radLatch->setEnabled(false);
    } else if (InTypeSet(TypeSet::OutputPageFirst, type)) {
        selectPage(PageOutput);
    }
    if (zephraProject() && !InTypeSet(TypeSet::UNoAlertOutput, type))
        chbAlertOutput->setEnabled(true);
    // 22. and 23. The mode panel moves onto the sensor page for the types that use it.
    pnlPlaceHolder->hide();
    if (InTypeSet(TypeSet::UModePanel, type)) {
        if (pnlPlaceHolder->parentWidget() != bevSensitivity) {
            pnlPlaceHolder->setParent(bevSensitivity);
            if (bevSensitivity->layout())
                bevSensitivity->layout()->addWidget(pnlPlaceHolder);
        }
        pnlPlaceHolder->show();
    }
    setPageShown(PageHidden, false);
    // 24. and 25.
    loadPomSettings();
    if (InTypeSet(TypeSet::ModeDrivenContactMonitor, type)) {
        const QSignalBlocker block(radAction);
        radAction->setItemIndex(-1);
        cmbActionMsg->setEnabled(false);
    }
    // 17., after the cut that rebuilds the buttons.
    offerActions();
}

// The input actions and latch choices offered: the type's own (only "Fire" and "Technical
// Alarm" for type 99, none for a contact monitor; a choice disabled for an earlier item is
// given back), and never "Reset" with "Latching", as a latching input cannot reset. Not
// offered, the one is stepped over by the arrows. Offered and taken back once chosen, it sent
// the focus back to the action the window opened with, and the arrows never reached the
// actions after "Reset" on a latching input: by keys alone, not one of "Transparent",
// "Disablement" or "Test Mode" could be set.
void TfrmEdit::offerActions()
{
    const int32_t type = EditDeviceType;
    const bool latching = radLatch->itemIndex() == 0;
    for (int i = 0; i < radAction->count(); ++i) {
        const bool byType = !InTypeSet(TypeSet::ModeDrivenContactMonitor, type)
                            && (!InTypeSet(TypeSet::FireOrTechnicalAlarmOnly, type) || i == 0 || i == 3);
        radAction->button(i)->setEnabled(byType && !(i == ActionIndexReset && latching));
    }
    if (QRadioButton* latch = radLatch->button(0))
        latch->setEnabled(radAction->itemIndex() != ActionIndexReset);
}

void TfrmEdit::cmdOKClick()
{
    const int32_t type = EditDeviceType;
    const bool loopDevice = type >= 0 && GetDeviceTemplate(type).Family != 1;
    const bool protocolAH = m_protocol == 'A' || m_protocol == 'H';

    // Every check first: the model is written only on the path that closes the window, so a
    // refused OK followed by Cancel leaves every record as it was.
    if (!CheckNumberBoxesAtOk(*this))
        return;
    if (loopDevice && protocolAH && PageShown(PageSensor) && !checkSensitivities())
        return;

    normaliseSeparators(cmbInputDelay);
    normaliseSeparators(cmbStageOne);
    normaliseSeparators(cmbStageTwo);
    const std::string first = qStringToStored(cmbStageOne->currentText());
    const std::string second = qStringToStored(cmbStageTwo->currentText());
    if (PageShown(PageOutput) && StageDelaysExceedLimit(first, second))
        Prompts().message(MessageKind::Information, QStringLiteral("Combined delay values exceed the EN54 limit of 10 Minutes"));

    const std::string zoneText = qStringToStored(speZone->rawText().trimmed());
    if (!CheckZone(true)) {
        // The same words as the I/O module grid's zone cells, so the user knows which box.
        const std::string error = CheckChannelZone(zoneText, zoneCount()).Error;
        Prompts().message(MessageKind::Error,
                          storedToQString(error.empty() ? std::string("Zone must be numeric") : error));
        speZone->setFocus();
        return;
    }

    if (loopDevice && protocolAH) {
        if (InTypeSet(TypeSet::PoweredOutputModule, type))
            writePomSettings();
        if (InTypeSet(TypeSet::SharedZoneModule, type))
            writeSharedZone();
    }
    if (PageShown(PageOutput) && extinguishantOutput())
        copyExtinguishantToOptionFlags();
    accept();
}

void TfrmEdit::FormClose()
{
    m_showing = false;
    radAction->setEnabled(true);
    lblBeacon->hide();
    const int32_t moduleType = currentIOModuleType();
    if (IsMimicModuleType(moduleType))
        IOMimicAttributes(false);
}

bool TfrmEdit::CheckZone(bool strict)
{
    return CheckZoneText(qStringToStored(speZone->rawText()), strict, zoneCount()).Passed;
}

void TfrmEdit::speZoneChange()
{
    if (!CheckZone(false))
        speZone->setFocus();
}

void TfrmEdit::UpdateEn54Warning()
{
    En54State state;
    state.DeviceType = EditDeviceType;
    state.OutputPageActive = currentPage() == PageOutput;
    state.SinglePanel = singlePanel();
    state.DayNightMode = chkPrimoDayNight->isChecked();
    state.SinglePanelAction = radInputAct->itemIndex();
    state.Bypass = chbBypassOutDelay->isChecked();
    state.ActionMessage = cmbActionMsg->currentIndex();
    state.Action = radAction->itemIndex();
    state.NonLatching = radLatch->itemIndex() == 1;
    state.InputDelayText = cmbInputDelay->currentIndex() >= 0 ? qStringToStored(cmbInputDelay->currentText()) : "";
    state.DaySensText = qStringToStored(cmbDaySens->currentText());
    state.NightSensText = qStringToStored(cmbNightSens->currentText());
    lblEn54Glob->setVisible(En54WarningShown(state));
}

void TfrmEdit::radActionClick()
{
    applyActionRules();
    offerActions();
}

void TfrmEdit::applyActionRules()
{
    int index = radAction->itemIndex();
    if (InTypeSet(TypeSet::ModeDrivenContactMonitor, EditDeviceType)) {
        const bool bothSet = cmbMultiModeDay->currentIndex() != 0 && cmbMultiModeNight->currentIndex() != 0;
        cmbUSALatch->setEnabled(bothSet);
        if (!bothSet)
            cmbUSALatch->setCurrentIndex(cmbUSALatch->count() > 1 ? 1 : -1);
        const InputModuleAction rule = InputModuleActionRule(index);
        if (rule.Action != index) {
            const QSignalBlocker block(radAction);
            radAction->setItemIndex(rule.Action);
        }
        if (rule.Message)
            cmbActionMsg->setCurrentIndex(*rule.Message < cmbActionMsg->count() ? *rule.Message : -1);
        return;
    }

    const int clamped = ClampActionForInputType(index, radIType->itemIndex() == 1, radAction->count());
    if (clamped != index) {
        const QSignalBlocker block(radAction);
        radAction->setItemIndex(clamped);
        index = radAction->itemIndex();
    }
    UsedInCauseAndEffect = false;
    const int message = ActionMessageForAction(index);
    if (message >= 0)
        cmbActionMsg->setCurrentIndex(message < cmbActionMsg->count() ? message : -1);
    if (index == ActionIndexReset && radLatch->itemIndex() == 0 && m_showing) {
        // A latching input cannot reset: the choice goes back, and its own click sets the rest.
        radAction->setItemIndex(m_rememberedAction);
        return;
    }
    UpdateEn54Warning();
    if (ActionChangeNeedsWhereUsed(m_rememberedAction, index) && !m_whereUsedRunning && !m_whereUsedQueued) {
        // The report is a window: it opens once the key or click that chose the action has
        // returned, not inside the arrow's own handler; arrows given meanwhile ask once.
        m_whereUsedQueued = true;
        AfterCurrentEvent(this, "TfrmEdit::radActionClick.WhereUsed", [this] {
            m_whereUsedQueued = false;
            if (!m_showing || !ActionChangeNeedsWhereUsed(m_rememberedAction, radAction->itemIndex()))
                return;
            m_whereUsedRunning = true;
            RunWhereUsed(true);
            m_whereUsedRunning = false;
        });
    }
}

void TfrmEdit::radLatchClick()
{
    if (radLatch->itemIndex() == 0 && radAction->itemIndex() == ActionIndexReset && m_showing)
        radLatch->setItemIndex(1);
    offerActions();
    UpdateEn54Warning();
}

void TfrmEdit::radInputActClick()
{
    const int index = radInputAct->itemIndex();
    pnllatch->setText(index == 0 || index == 2 || index == 5 ? QStringLiteral("Latching Input")
                                                              : QStringLiteral("Non Latching Input"));
    if (m_whereUsed)
        m_whereUsed->SetShowWhereUsedReport(true);
    constexpr int Disablement = 4;
    const auto crossesDisablement = [this](int chosen) {
        return chosen != m_initialSinglePanelAction
               && ((chosen == Disablement) != (m_initialSinglePanelAction == Disablement));
    };
    if (m_showing && m_whereUsed && crossesDisablement(index) && !m_whereUsedQueued) {
        // The report is a window: it opens, and the choice goes back, once the key or click
        // that chose the action has returned, not inside the arrow's own handler.
        m_whereUsedQueued = true;
        AfterCurrentEvent(this, "TfrmEdit::radInputActClick.WhereUsed", [this, crossesDisablement] {
            m_whereUsedQueued = false;
            if (!m_showing || !m_whereUsed || !crossesDisablement(radInputAct->itemIndex()) || !m_whereUsed->ShowWhereUsed())
                return;
            // The choice goes back; the focus stays on the button refused, so that the next
            // arrow goes on past it. Sent back with the choice, the focus met the refusal
            // again at each pass, and no action after "Disablement" was reached by keys.
            QWidget* refused = focusWidget();
            radInputAct->setItemIndex(m_initialSinglePanelAction);
            if (refused && refused != focusWidget() && radInputAct->isAncestorOf(refused))
                refused->setFocus(Qt::OtherFocusReason);
        });
    }
    UpdateEn54Warning();
}

} // namespace corvex
