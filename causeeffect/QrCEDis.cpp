/*
 * Builds and runs the disablement wizard. The cause page holds the operator buttons and three
 * input lists, plus a time tab that is always hidden. The effect page has seven lists that choose
 * what gets disabled, and the finish page takes the name. Each list is registered under a
 * record-list index, and the shared entry-wizard code fills, loads and finishes the entry by those
 * indexes. Network is set only by FillLists here, so LoadDisablement does nothing and
 * SaveDisablement returns false until FillLists has run. causeCount and effectCount check the
 * ticks against the free record slots and the project limits.
 */
#include "causeeffect/QrCEDis.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "model/DisableFields.h"
#include "model/VDisable.h"
#include "model/VNetwork.h"
#include "widgets/SlotGuard.h"
#include "widgets/TabPages.h"

namespace corvex {

namespace {

// Column headers shared by every loop-point list, on the cause page and the effect page alike.
QStringList loopColumns()
{
    return {QStringLiteral("Panel"), QStringLiteral("Loop"), QStringLiteral("Address"), QStringLiteral("Zone"),
            QStringLiteral("Type"), QStringLiteral("Location Text")};
}
QStringList ioColumns()
{
    return {QStringLiteral("Panel"), QStringLiteral("I/O Module"), QStringLiteral("Channel"), QStringLiteral("Location Text")};
}
QStringList panelColumns()
{
    return {QStringLiteral("Panel"), QStringLiteral("Item"), QStringLiteral("Text Message")};
}

} // namespace

TfrmCEDis::TfrmCEDis(QWidget* parent) : TfrmCEEntryWizard(QStringLiteral("Cause and Effect Disablement Wizard"), parent)
{
    // Only another name for the frame's page stack, not a second stack.
    pgcDisWiz = pgcCEWiz;
    // Next is not a default button, so pressing Return in a list or in the name field does not
    // turn the page.
    cmdNext->setDefault(false);
    cmdNext->setAutoDefault(false);

    auto* cause = new QWidget(pgcCEWiz);
    cause->setObjectName(QStringLiteral("tabCause"));
    auto* causeLayout = new QVBoxLayout(cause);
    causeLayout->addWidget(makePageHeader(QStringLiteral("Select the input conditions that will cause the Disablement"),
                                          QStringLiteral("Cause"), cause));
    QHBoxLayout* row = nullptr;
    // Page 0 puts the Check All and UnCheck All buttons on the operator row, where they act on
    // whichever cause tab is shown.
    causeLayout->addWidget(makeOperatorPanel(QStringLiteral("Input Operator"), cause, 0, row));
    // These names alias the operator buttons that makeOperatorPanel just created; they are the
    // same widgets.
    radDisableAnd = radAnd;
    radDisableOr = radOr;
    radDisableConicidence = radConicidence;
    QStackedWidget* stack = nullptr;
    pgcDisabInputs = makeTabs(cause, causeLayout, stack);
    // The last argument is the record-list index that fillEntryLists, loadEntryState and
    // tickedCount use; the order of the addListTab calls only sets the tab index, which must match
    // CauseTab.
    lsvLoopInputs = addListTab(pgcDisabInputs, stack, QStringLiteral("Loop Inputs"), loopColumns(), DisCauseLoop);
    lsvIOInputs = addListTab(pgcDisabInputs, stack, QStringLiteral("I/O Channel Inputs"), ioColumns(), DisCauseIO);
    lsvLocalIOInputs = addListTab(pgcDisabInputs, stack, QStringLiteral("Panel Inputs"), panelColumns(), DisCausePanel);
    // Added so the tab indexes match CauseTab, with Time last; FillLists and FormActivate both
    // hide it.
    addTimeTab(pgcDisabInputs, stack,
               QStringLiteral("Start Time (Disablement will occur at this regular time, Daily or Weekly)"));
    addPage(cause);
    setInnerTabs(0, pgcDisabInputs);

    auto* effect = new QWidget(pgcCEWiz);
    effect->setObjectName(QStringLiteral("tabEffect"));
    auto* effectLayout = new QVBoxLayout(effect);
    effectLayout->addWidget(makePageHeader(QStringLiteral("Select the inputs and outputs that will be disabled"),
                                           QStringLiteral("Effect"), effect));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The page 1 buttons act on the effect tab that is shown.
    addCheckButtons(effect, buttons, 1);
    effectLayout->addLayout(buttons);
    pgcDisabEffects = makeTabs(effect, effectLayout, stack);
    // Tabs keep their natural width instead of stretching across the bar.
    pgcDisabEffects->setExpanding(false);
    lsvDisabLoopInputs = addListTab(pgcDisabEffects, stack, QStringLiteral("Inputs"), loopColumns(), DisInputs);
    lsvDisabLoopOutputs = addListTab(pgcDisabEffects, stack, QStringLiteral("Outputs"), loopColumns(), DisOutputs);
    lsvDisabIOInputs = addListTab(pgcDisabEffects, stack, QStringLiteral("I/O Input"), ioColumns(), DisIOInput);
    lsvDisabIOOutputs = addListTab(pgcDisabEffects, stack, QStringLiteral("I/O Output"), ioColumns(), DisIOOutput);
    lsvDisabLoops = addListTab(pgcDisabEffects, stack, QStringLiteral("Loop"),
                               {QStringLiteral("Panel"), QStringLiteral("Loop")}, DisLoop);
    // A one-column list; fillEntryLists fills it from the project's zone count rather than from
    // the network walk.
    lsvDisabZones = addListTab(pgcDisabEffects, stack, QStringLiteral("Zone"), {QStringLiteral("Zone")}, DisZone);
    lsvLocalIODisab = addListTab(pgcDisabEffects, stack, QStringLiteral("Local I/O"), panelColumns(), DisLocalIO);
    addPage(effect);
    setInnerTabs(1, pgcDisabEffects);

    addPage(makeEntryFinishPage(QStringLiteral("Enter a name that can be used to identify this cause and effect "
                                               "disablement entry.")));
}

void TfrmCEDis::FillLists(TNetwork& network)
{
    Network = &network;
    // A single-panel project hides these tabs: panel inputs, I/O inputs, I/O input, I/O output and
    // whole loops.
    const bool single = SinglePanel();
    SetBarTabShown(*pgcDisabInputs, tabPanelInputs, !single);
    SetBarTabShown(*pgcDisabInputs, tabIOInputs, !single);
    SetBarTabShown(*pgcDisabEffects, tabIOInput, !single);
    SetBarTabShown(*pgcDisabEffects, tabIOOutput, !single);
    SetBarTabShown(*pgcDisabEffects, tabLoop, !single);
    SetBarTabShown(*pgcDisabInputs, tabTime, false);
    // Passing DisZone fills the zone list from the zone count, and the walked rows are never
    // copied over it.
    fillEntryLists(network, DisablementRowRules(single), DisZone);
}

bool TfrmCEDis::CauseListsEmpty() const
{
    // Counts rows, not ticks, so this is true only when the network offered no cause candidate at
    // all.
    return lsvLoopInputs->RowCount() == 0 && lsvIOInputs->RowCount() == 0 && lsvLocalIOInputs->RowCount() == 0;
}

void TfrmCEDis::LoadDisablement(int32_t record)
{
    // Both the network and its disablement table must exist, or nothing changes.
    if (!Network || !Network->Disablements)
        return;
    // Set before the read, so RecordNo names `record` even when the read fails and nothing is
    // shown.
    RecordNo = record;
    const std::optional<DisableRecord> entry = Network->Disablements->at(record);
    if (!entry)
        return;
    loadEntryState(DisableStateFromRecord(*entry), entry->GetName());
    // The entry's own counts, which the totals later take back out of the project totals. Inputs
    // are the start-day input plus the ticks in lists DisCauseLoop up to CECauseListCount. Outputs
    // are the ticks from CECauseListCount up to DisListCount.
    setOwnCounts(startDayInput() + tickedCount(DisCauseLoop, CECauseListCount),
                 tickedCount(CECauseListCount, DisListCount));
    // Set only once the ticks are in, so that UpdateTotals counts the loaded entry.
    ListsReady = true;
    UpdateTotals();
}

void TfrmCEDis::causeCount()
{
    // Each list is checked against the free slots of its record field, and the text names what
    // went over.
    const std::vector<CECountStep> steps = {
        {lsvLoopInputs->TickedCount(), DisableField::InLoopPoints.UsableSlots(), "Loop inputs allowed as a disablement cause"},
        {lsvIOInputs->TickedCount(), DisableField::InIOChannels.UsableSlots(), "I/O Channel inputs allowed as a disablement cause"},
        {lsvLocalIOInputs->TickedCount(), DisableField::InPanelIO.UsableSlots(), "Panel inputs allowed as a disablement cause"}};
    // The start-day input counts towards the cause total the same way a tick does.
    int32_t total = startDayInput();
    for (const CECountStep& step : steps)
        total += step.Count;
    // With more than one panel, the project total replaces this entry's stored inputs
    // (OwnInputCount) with the current total.
    const int32_t project = SinglePanel() ? total : ProjectTotalWith(ProjectInputTotal, OwnInputCount, total);
    const CECountResult result = countAgainst(startDayInput(), steps,
                                              CECountStep{project, CEProjectPointLimit, "Panel inputs allowed as a disablement cause"});
    // Over a limit: nothing below runs, so the shown total and the buttons keep their previous
    // state.
    if (!result.Passed)
        return;
    showCauseTotal(result.Total, project);
    // Next and its missing-text both depend on the chosen operator as well as the total.
    const bool next = CauseNextEnabled(operatorChoice(), result.Total, 0);
    setCausePageButtons(next, CauseNextMissing(operatorChoice(), result.Total, 0));
    // The operator panel's highlight is dropped only once Next becomes enabled.
    if (next)
        setPanelHighlight(pnlOperator, false);
}

void TfrmCEDis::effectCount()
{
    const std::vector<CECountStep> steps = {
        {lsvDisabLoopInputs->TickedCount(), DisableField::DisLoopInputs.UsableSlots(), "Loop inputs can be disabled"},
        {lsvDisabLoopOutputs->TickedCount(), DisableField::DisLoopOutputs.UsableSlots(), "Loop outputs can be disabled"},
        {lsvDisabIOInputs->TickedCount(), DisableField::DisIOInputs.UsableSlots(), "I/O Channel inputs can be disabled"},
        {lsvDisabIOOutputs->TickedCount(), DisableField::DisIOOutputs.UsableSlots(), "I/O Channel outputs can be disabled"},
        {lsvDisabLoops->TickedCount(), DisableField::DisLoops.UsableSlots(), "Loops can be disabled"},
        {lsvDisabZones->TickedCount(), DisableField::DisZones.UsableSlots(), "Zones can be disabled"},
        {lsvLocalIODisab->TickedCount(), DisableField::DisPanelIO.UsableSlots(), "Panel I/O can be disabled"}};
    // Starts at zero, since the effect page has no time input.
    int32_t total = 0;
    for (const CECountStep& step : steps)
        total += step.Count;
    const int32_t project = SinglePanel() ? total : ProjectTotalWith(ProjectOutputTotal, OwnOutputCount, total);
    const CECountResult result =
        countAgainst(0, steps, CECountStep{project, CEProjectPointLimit, "Panel outputs allowed per configuration"});
    if (!result.Passed)
        return;
    // A single panel has one combined limit, so the input label shows inputs and outputs together.
    // For example, project inputs 40, own stored inputs 5, page inputs 3 and page outputs 2 give
    // 40 of CESinglePanelPointLimit.
    if (SinglePanel()) {
        PageOutputs = result.Total;
        lbltotalin->setText(TotalOfLimit(CESinglePanelPointLimit, ProjectInputTotal - OwnInputCount + PageInputs + PageOutputs));
    } else {
        lbltotalout->setText(TotalOfLimit(CEProjectPointLimit, project));
    }
    // Next is enabled only when at least one thing is ticked to be disabled.
    setEffectPageButtons(result.Total > 0, "Tick what is to be disabled to go on");
}

void TfrmCEDis::showEvent(QShowEvent* event)
{
    TfrmCEEntryWizard::showEvent(event);
    // The base show handling runs first, then the activation under RunGuarded.
    RunGuarded("TfrmCEDis::FormActivate", [this] { FormActivate(); });
}

void TfrmCEDis::FormActivate()
{
    activateEntry({pnlOperator}, SinglePanel());
    // Hidden again at every showing, after activateEntry has run.
    SetBarTabShown(*pgcDisabInputs, tabTime, false);
}

bool TfrmCEDis::NameExists(const std::string& name, int32_t record)
{
    // False without a network; otherwise true when the finder returns a non-negative record for
    // another disablement with that name.
    return Network && Network->FindOtherDisablementNamed(name, record) >= 0;
}

bool TfrmCEDis::SaveDisablement()
{
    if (!Network || !Network->Disablements)
        return false;
    TNetwork& network = *Network;
    // The generic finish receives the disablement-specific steps: appending by name, the name
    // check that skips the entry's own record, deleting, and filling a record from the state.
    return finishRecord(entryTable(
        "disablement", *network.Disablements, [&network](const std::string& name) { return network.AddDisablement(name); },
        [this](const std::string& name, int32_t own) { return NameExists(name, own); },
        [&network](int32_t record) { network.DeleteDisablement(record); },
        [](const CEEntryState& state, DisableRecord& record) { FillDisableRecord(state, record); }));
}

} // namespace corvex
