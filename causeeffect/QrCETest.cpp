/*
 * Builds and runs the test-mode entry wizard on the shared entry-wizard base. It has three pages:
 * a cause page with loop, I/O channel and panel input lists plus a hidden start-time tab, an
 * effect page with the zone list and the silent or audible test type, and the base's finish page.
 * FillLists binds the network and clears the test-type controls before the shared fill.
 * LoadTestMode shows one record and stores the counts it already owns for the project totals.
 * causeCount and effectCount check ticks against limits and enable the page buttons. SaveTestMode
 * gives finishRecord the test table's add, name-check, delete and fill steps.
 */
#include "causeeffect/QrCETest.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "model/TestFields.h"
#include "model/VNetwork.h"
#include "model/VTest.h"
#include "widgets/SlotGuard.h"
#include "widgets/TabPages.h"

namespace corvex {

// Pages are added in a fixed order: cause (0), effect (1), finish. operatorClicked depends on the
// effect page being page 1.
TfrmCETestWiz::TfrmCETestWiz(QWidget* parent) : TfrmCEEntryWizard(QStringLiteral("Cause and Effect Test Mode Wizard"), parent)
{
    auto* cause = new QWidget(pgcCEWiz);
    cause->setObjectName(QStringLiteral("tabCause"));
    auto* causeLayout = new QVBoxLayout(cause);
    causeLayout->addWidget(makePageHeader(QStringLiteral("Select the Input conditions that will start the Test Mode"),
                                          QStringLiteral("Cause"), cause));
    QHBoxLayout* row = nullptr;
    causeLayout->addWidget(makeOperatorPanel(QStringLiteral("Action Operator"), cause, 0, row));
    QStackedWidget* stack = nullptr;
    pgcInputs = makeTabs(cause, causeLayout, stack);
    // Tabs are added in CauseTab order (loop, I/O, panel, time), so the enum values index
    // pgcInputs. Reorder both together.
    lsvLoopInputs = addListTab(pgcInputs, stack, QStringLiteral("Loop Inputs"),
                               {QStringLiteral("Panel"), QStringLiteral("Loop"), QStringLiteral("Address"),
                                QStringLiteral("Type"), QStringLiteral("Location Text")},
                               TestCauseLoop);
    lsvIOInputs = addListTab(pgcInputs, stack, QStringLiteral("I/O Channel Inputs"),
                             {QStringLiteral("Panel"), QStringLiteral("I/O Module"), QStringLiteral("Channel"),
                              QStringLiteral("Location Text")},
                             TestCauseIO);
    lsvLocalIOInputs = addListTab(pgcInputs, stack, QStringLiteral("Panel Inputs"),
                                  {QStringLiteral("Panel"), QStringLiteral("Item"), QStringLiteral("Text Message")},
                                  TestCausePanel);
    addTimeTab(pgcInputs, stack, QStringLiteral("Start Time (Test Mode will occur at this regular time, Daily or Weekly)"));
    addPage(cause);
    setInnerTabs(0, pgcInputs);

    auto* effect = new QWidget(pgcCEWiz);
    effect->setObjectName(QStringLiteral("tabEffect"));
    auto* effectLayout = new QVBoxLayout(effect);
    effectLayout->addWidget(makePageHeader(QStringLiteral("Select the areas that will be put into Test Mode"),
                                           QStringLiteral("Effect"), effect));
    pnlTestType = new QGroupBox(QStringLiteral("Test Type"), effect);
    pnlTestType->setAutoFillBackground(true);
    radSilent = new QRadioButton(QStringLiteral("Silent"), pnlTestType);
    radAudible = new QRadioButton(QStringLiteral("Audible"), pnlTestType);
    chbIncCallPoints = new QCheckBox(QStringLiteral("Include Call Points"), pnlTestType);
    chkSendtoNet = new QCheckBox(QStringLiteral("Send to Network"), pnlTestType);
    m_testTypes = new QButtonGroup(this);
    m_testTypes->addButton(radSilent);
    m_testTypes->addButton(radAudible);
    auto* types = new QHBoxLayout(pnlTestType);
    types->addWidget(radSilent);
    types->addWidget(radAudible);
    types->addWidget(chbIncCallPoints);
    types->addWidget(chkSendtoNet);
    types->addStretch();
    addCheckButtons(pnlTestType, types, 1);
    effectLayout->addWidget(pnlTestType);
    // makeTabs assigns stack again here, so the effect page gets its own stack rather than the
    // cause page's.
    pgcOutputs = makeTabs(effect, effectLayout, stack);
    lsvZoneOutputs = addListTab(pgcOutputs, stack, QStringLiteral("Zones"), {QStringLiteral("Zone")}, TestZone);
    addPage(effect);
    setInnerTabs(1, pgcOutputs);
    // Only the button that turns on reacts. Switching from Silent to Audible toggles both buttons,
    // but operatorClicked runs once.
    for (QRadioButton* button : {radSilent, radAudible})
        connect(button, &QRadioButton::toggled, this, Guarded("TfrmCETestWiz::radClick", [this](bool on) {
                    if (on)
                        operatorClicked();
                }));

    addPage(makeEntryFinishPage(QString()));
}

void TfrmCETestWiz::FillLists(TNetwork& network)
{
    Network = &network;
    // -1 matches neither 0 nor 1, so both radios are cleared. effectCount keeps Next off until a
    // type is chosen.
    setTestType(-1);
    {
        // The blockers keep the reset from firing any toggled handlers on these boxes.
        const QSignalBlocker quietCp(chbIncCallPoints), quietNet(chkSendtoNet);
        chbIncCallPoints->setChecked(false);
        chkSendtoNet->setChecked(false);
    }
    SetBarTabShown(*pgcInputs, tabTime, false);
    fillEntryLists(network, TestModeRowRules(), TestZone);
    SelectBarTab(*pgcInputs, tabLoopInputs);
}

bool TfrmCETestWiz::CauseListsEmpty() const
{
    // Counts rows, not ticks: true only when all three cause lists have no rows at all.
    return lsvLoopInputs->RowCount() == 0 && lsvIOInputs->RowCount() == 0 && lsvLocalIOInputs->RowCount() == 0;
}

// 0 checks Silent, 1 checks Audible, and any other value clears both. Exclusivity is dropped
// meanwhile because an exclusive group will not let its checked button be unchecked.
void TfrmCETestWiz::setTestType(int16_t audible)
{
    const QSignalBlocker quietSilent(radSilent), quietAudible(radAudible);
    m_testTypes->setExclusive(false);
    radSilent->setChecked(audible == 0);
    radAudible->setChecked(audible == 1);
    m_testTypes->setExclusive(true);
}

void TfrmCETestWiz::loadExtras(const CEEntryState& state)
{
    setTestType(state.Audible);
    const QSignalBlocker quietCp(chbIncCallPoints), quietNet(chkSendtoNet);
    chbIncCallPoints->setChecked(state.IncludeCallPoints);
    chkSendtoNet->setChecked(state.SendToNetwork);
}

void TfrmCETestWiz::saveExtras(CEEntryState& state) const
{
    // If neither button is checked, state.Audible keeps whatever value it had.
    if (radSilent->isChecked())
        state.Audible = 0;
    else if (radAudible->isChecked())
        state.Audible = 1;
    state.IncludeCallPoints = chbIncCallPoints->isChecked();
    state.SendToNetwork = chkSendtoNet->isChecked();
}

void TfrmCETestWiz::LoadTestMode(int32_t record)
{
    if (!Network || !Network->Tests)
        return;
    const std::optional<TestRecord> entry = Network->Tests->at(record);
    if (!entry)
        return;
    RecordNo = record;
    loadEntryState(TestStateFromRecord(*entry), entry->GetName());
    // The record's own inputs are the start-day input plus the ticks across the cause lists.
    // ProjectTotalWith takes these with the project total and the current ticks.
    OwnInputCount = startDayInput() + tickedCount(TestCauseLoop, CECauseListCount);
    OwnOutputCount = lsvZoneOutputs->TickedCount();
    ListsReady = true;
    // Runs after the own counts and ListsReady are set, so the totals it shows use them.
    UpdateTotals();
}

void TfrmCETestWiz::causeCount()
{
    // Per-list limits: 2000 loop, 512 I/O channel and 640 panel inputs. Each is checked with its
    // message text.
    const std::vector<CECountStep> steps = {{lsvLoopInputs->TickedCount(), 2000, "Loop inputs allowed"},
                                            {lsvIOInputs->TickedCount(), 512, "I/O Channel inputs allowed"},
                                            {lsvLocalIOInputs->TickedCount(), 640, "Panel inputs allowed"}};
    int32_t total = startDayInput();
    for (const CECountStep& step : steps)
        total += step.Count;
    // Combines the project's input total, this record's own count and the current ticks into one
    // project figure. That figure is then checked against CEProjectPointLimit.
    const int32_t project = ProjectTotalWith(ProjectInputTotal, OwnInputCount, total);
    const CECountResult result =
        countAgainst(startDayInput(), steps, CECountStep{project, CEProjectPointLimit, "Panel inputs allowed"});
    // When a limit is exceeded, the total label and page buttons are left as they were.
    if (!result.Passed)
        return;
    lbltotalin->setText(QStringLiteral("%1 / 2000").arg(project));
    const bool next = CauseNextEnabled(operatorChoice(), result.Total, 0);
    setCausePageButtons(next, CauseNextMissing(operatorChoice(), result.Total, 0));
    if (next)
        setPanelHighlight(pnlOperator, false);
}

void TfrmCETestWiz::effectCount()
{
    const int32_t zones = lsvZoneOutputs->TickedCount();
    const int32_t project = ProjectTotalWith(ProjectOutputTotal, OwnOutputCount, zones);
    const CECountResult result = countAgainst(0, {{zones, 500, "Output Zones allowed"}},
                                              CECountStep{project, CEProjectPointLimit, "Panel outputs allowed per configuration"});
    if (!result.Passed)
        return;
    lbltotalout->setText(QStringLiteral("%1 / 2000").arg(project));
    // Next needs a test type and at least one zone. With 2 zones and no type, the message asks for
    // Silent or Audible. With no zones, it asks for a zone first.
    const bool next = (radSilent->isChecked() || radAudible->isChecked()) && zones > 0;
    setEffectPageButtons(next, zones > 0 ? "Choose Silent or Audible to go on" : "Tick a zone to go on");
    if (next)
        setPanelHighlight(pnlTestType, false);
}

void TfrmCETestWiz::operatorClicked()
{
    UpdateTotals();
    // Clears the highlight on the current page's own choice panel: the test type on the effect
    // page, otherwise the operator.
    setPanelHighlight(CurrentPage() == 1 ? static_cast<QWidget*>(pnlTestType) : pnlOperator, false);
}

void TfrmCETestWiz::showEvent(QShowEvent* event)
{
    TfrmCEEntryWizard::showEvent(event);
    RunGuarded("TfrmCETestWiz::FormActivate", [this] { FormActivate(); });
}

void TfrmCETestWiz::FormActivate()
{
    activateEntry({pnlOperator, pnlTestType}, false);
    SetBarTabShown(*pgcInputs, tabTime, false);
    // The call-point and send-to-network boxes show only on projects with more than one panel.
    const bool network = !SinglePanel();
    chbIncCallPoints->setVisible(network);
    chkSendtoNet->setVisible(network);
}

bool TfrmCETestWiz::NameExists(const std::string& name, int32_t record)
{
    // False without a network. Passes record so FindOtherTestNamed can tell this record from
    // others.
    return Network && Network->FindOtherTestNamed(name, record) >= 0;
}

bool TfrmCETestWiz::SaveTestMode()
{
    if (!Network || !Network->Tests)
        return false;
    TNetwork& network = *Network;
    // finishRecord receives the table and callbacks to add a named test, check for a duplicate
    // name, delete a record and fill a record from the entry state.
    return finishRecord(entryTable(
        "test mode", *network.Tests, [&network](const std::string& name) { return network.AddTest(name); },
        [this](const std::string& name, int32_t own) { return NameExists(name, own); },
        [&network](int32_t record) { network.DeleteTest(record); },
        [](const CEEntryState& state, TestRecord& record) { FillTestRecord(state, record); }));
}

} // namespace corvex
