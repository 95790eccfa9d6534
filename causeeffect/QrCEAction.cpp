/*
 * Builds and drives the cause-and-effect action wizard on the shared TfrmCEWizard frame: a Cause
 * page (operator, input lists, zones, group, time), an Effect page (output type and output lists)
 * and a Finish page. FillLists must run first: it binds the network, clears every list and choice
 * and fills the rows; LoadAction then ticks an existing record, while a new entry keeps the blank
 * lists. Values with no visible control (schedule, tone, device type, zone ranges) live in
 * m_hidden, which handlers change only while m_loading is false and which syncHiddenControls shows
 * again. causeCount and effectCount check the ticks against limits and set the page buttons, and
 * SaveAction turns the controls into a record through stateFromControls.
 */
#include "causeeffect/QrCEAction.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <utility>

#include "causeeffect/EntryWizardRules.h"
#include "model/ActionFields.h"
#include "model/FixedLabels.h"
#include "model/VAction.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/SlotGuard.h"
#include "widgets/TimeOfDayEdit.h"
#include "widgets/SpinEdit.h"
#include "widgets/TabPages.h"

namespace corvex {

namespace {

// Header text for the first column of both loop lists; FormActivate sets it again on every show.
const QString LoopColumnCaption = QString::fromLatin1(LoopColumnText);
// Column that holds a zone's chosen panel address. It exists only in by-node mode, when a zone
// list has two columns.
constexpr int NodesColumn = 1;

// A key-release filter: the lists invert their selected rows on Enter. Only a release whose
// press the list took counts: the Return that chooses in a zone's panel menu closes the menu on
// its press, and its release then reaches the list, which must not invert the row just ticked.
class ListKeys : public QObject {
public:
    // Parented to the list, so the filter is deleted together with it.
    ListKeys(TfrmCEActionWiz* wizard, CECheckList* list) : QObject(list), m_wizard(wizard), m_list(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (event->type() == QEvent::KeyPress) {
                // Only a fresh press arms the flag; auto-repeated presses leave it as it is.
                if (enter && !key->isAutoRepeat())
                    m_enterPressed = true;
            } else if (!enter || std::exchange(m_enterPressed, false)) {
                RunGuarded("TfrmCEActionWiz::lsvKeyUp", [&] { m_wizard->lsvKeyUp(m_list, key->key()); });
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Losing focus disarms the flag, so a press whose release lands elsewhere is not
            // carried over to a later release.
            m_enterPressed = false;
        }
        // The event is never swallowed: the list still handles the key itself.
        return QObject::eventFilter(watched, event);
    }

private:
    TfrmCEActionWiz* m_wizard;
    CECheckList* m_list;
    bool m_enterPressed = false;
};

// Makes a non-editable combo. Every combo made here sits in a group that hideNeverShown hides, so
// these combos only carry values.
QComboBox* hiddenValueCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(false);
    return combo;
}

QString zoneText(int32_t zone)
{
    // Zero-padded to three digits: zone 7 shows as "Zone 007" and zone 123 as "Zone 123".
    return QStringLiteral("Zone %1").arg(zone, 3, 10, QLatin1Char('0'));
}

} // namespace

// Widgets must exist before the handlers are connected, and FormCreate then runs against connected
// handlers.
TfrmCEActionWiz::TfrmCEActionWiz(QWidget* parent) : TfrmCEWizard(QStringLiteral("Cause and Effect Action Wizard"), parent)
{
    buildUi();
    connectHandlers();
    FormCreate();
}

void TfrmCEActionWiz::FormCreate()
{
    // Both zone modes start global while their groups are disabled, so their handlers do not
    // run; the tone list offers the short list with the second tone chosen.
    rgZoneInputs->setEnabled(false);
    rgZoneOutputs->setEnabled(false);
    rgZoneInputsGlobal->setChecked(true);
    rgZoneOutputsGlobal->setChecked(true);
    rgZoneInputs->setEnabled(true);
    rgZoneOutputs->setEnabled(true);
    // Starts with the non-Zephra tone list; FillLists refills it for the project's panels.
    fillTones(false);
    cmbTone->setCurrentIndex(1);
    // Filter names are added in filter-number order, so the combo's index is the device type that
    // cmbEndZChange stores.
    for (int32_t filter = 0; filter < DeviceFilterCount; ++filter)
        cmbDevType->addItem(storedToQString(DeviceFilterName(filter)));
}

TfrmCEActionWiz::~TfrmCEActionWiz() = default;

// ---- Building --------------------------------------------------------------------------------

void TfrmCEActionWiz::buildUi()
{
    // Page order fixes the numbers that CurrentPage reports: 0 Cause, 1 Effect, 2 Finish. radClick
    // and the inner-tab setup both rely on 0 and 1.
    tabCause = buildCausePage();
    addPage(tabCause);
    setInnerTabs(0, pgcActionInputs);
    tabEffect = buildEffectPage();
    addPage(tabEffect);
    setInnerTabs(1, pgcActionOutputs);
    tabFinish = buildFinishPage();
    addPage(tabFinish);
}

QWidget* TfrmCEActionWiz::buildCausePage()
{
    auto* page = new QWidget(pgcCEWiz);
    page->setObjectName(QStringLiteral("tabCause"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(makePageHeader(QStringLiteral("Select the Input conditions that will cause the Action"),
                                     QStringLiteral("Cause"), page));

    layout->addWidget(buildOperatorGroup(page));

    cmdSelAll = new QPushButton(QStringLiteral("Check"), page);
    cmdUnCheckAll = new QPushButton(QStringLiteral("UnCheck"), page);
    lblAll = new QLabel(QStringLiteral("ALL"), page);
    cmbchkbox = new QComboBox(page);
    auto* checks = new QHBoxLayout;
    checks->addWidget(cmdSelAll);
    checks->addWidget(cmdUnCheckAll);
    checks->addWidget(lblAll);
    checks->addWidget(cmbchkbox);
    checks->addStretch();
    layout->addLayout(checks);

    pgcActionInputs = new QTabBar(page);
    pgcActionInputs->setDrawBase(false);
    pgcActionInputs->setShape(QTabBar::RoundedNorth);
    auto* stack = new QStackedWidget(page);
    layout->addWidget(pgcActionInputs);
    layout->addWidget(stack, 1);

    lsvLoopInputs = new CECheckList({LoopColumnCaption, QStringLiteral("Type"), QStringLiteral("Location Text")}, true, stack);
    lsvLoopInputs->setColumnWidth(0, 220);
    lsvLoopInputs->setColumnWidth(1, 88);
    lsvLoopInputs->setColumnWidth(2, 140);
    lsvIOInputs = new CECheckList({QStringLiteral("Panel"), QStringLiteral("I/O Module"), QStringLiteral("Channel"),
                                   QStringLiteral("Location Text")},
                                  true, stack);

    QWidget* zonePage = buildZoneInputsPage(stack);

    lsvLocalIOInputs = new CECheckList({QStringLiteral("Panel"), QStringLiteral("Item"), QStringLiteral("Text Message")},
                                       true, stack);
    auto* groupPage = new QWidget(stack);
    auto* groupLayout = new QVBoxLayout(groupPage);
    groupLayout->addWidget(new QLabel(QStringLiteral("Note : Only One Group is allowed per Action"), groupPage));
    lstvGroups = new CECheckList({QStringLiteral("Action Group"), QStringLiteral("Name"), QStringLiteral("Operator")},
                                 false, groupPage);
    groupLayout->addWidget(lstvGroups, 1);

    auto* timePage = new QWidget(stack);
    auto* timeLayout = new QVBoxLayout(timePage);
    QLabel* startLabel = nullptr;
    timeLayout->addWidget(makeStartTimeGroup(
        timePage, QStringLiteral("Start Time (Action will occur at this regular time, Daily or Weekly)"), startLabel));
    timeLayout->addStretch();

    // Stack pages and tab captions are added in one loop, so stack page i and tab i always match.
    // causeList maps the tab numbers onto these lists in the same order.
    const std::pair<QWidget*, const char*> tabs[] = {{lsvLoopInputs, "Loop Inputs"},   {lsvIOInputs, "I/O Channel Inputs"},
                                                     {zonePage, "Fire Zone Inputs"},  {lsvLocalIOInputs, "Panel Inputs"},
                                                     {groupPage, "Group"},            {timePage, "Time"}};
    for (const auto& [widget, caption] : tabs) {
        stack->addWidget(widget);
        pgcActionInputs->addTab(QString::fromLatin1(caption));
    }
    // The stack is indexed by tab number, which BarTabNumber gives for the bar's current index.
    connect(pgcActionInputs, &QTabBar::currentChanged, stack,
            [this, stack](int index) { stack->setCurrentIndex(BarTabNumber(*pgcActionInputs, index)); });
    return page;
}

QWidget* TfrmCEActionWiz::buildOperatorGroup(QWidget* page)
{
    pnlActionOperator = new QGroupBox(QStringLiteral("Action Operator"), page);
    pnlActionOperator->setAutoFillBackground(true);
    radActionAnd = new QRadioButton(QStringLiteral("AND / All"), pnlActionOperator);
    radActionOr = new QRadioButton(QStringLiteral("OR / Single"), pnlActionOperator);
    radActionConicidence = new QRadioButton(QStringLiteral("Coincidence"), pnlActionOperator);
    // Only the three main operators share this exclusive group. radCoinTwoDevices stays outside it
    // with auto-exclusion off, and radClick clears one side whenever the other is chosen.
    m_operators = new QButtonGroup(this);
    m_operators->addButton(radActionAnd);
    m_operators->addButton(radActionOr);
    m_operators->addButton(radActionConicidence);
    grpCoincidence = new QGroupBox(QStringLiteral("Coincidence By Zone"), pnlActionOperator);
    radCoinTwoDevices = new QRadioButton(QStringLiteral("Any Two In Zone"), grpCoincidence);
    radCoinTwoDevices->setAutoExclusive(false);
    chbCoinIncCP = new QCheckBox(QStringLiteral("Exclude Call Points"), grpCoincidence);
    chbCoinIncCP->setToolTip(QStringLiteral("Exclude Call Points when zones are used as the input. \n"
                                            "Adding devices to the cause entries will override this mode."));
    // Enabled only while Any Two is chosen, either through radClick or by LoadAction.
    chbCoinIncCP->setEnabled(false);
    auto* coin = new QHBoxLayout(grpCoincidence);
    coin->addWidget(radCoinTwoDevices);
    coin->addWidget(chbCoinIncCP);
    auto* ops = new QHBoxLayout(pnlActionOperator);
    // "Any Two" belongs to Coincidence, as in the other entry wizards; "AND / All" names ALL itself.
    ops->addWidget(radActionAnd);
    ops->addWidget(radActionOr);
    ops->addWidget(radActionConicidence);
    ops->addWidget(new QLabel(QStringLiteral("/ Any Two"), pnlActionOperator));
    ops->addWidget(grpCoincidence);
    return pnlActionOperator;
}

QWidget* TfrmCEActionWiz::buildZoneInputsPage(QWidget* stack)
{
    auto* zonePage = new QWidget(stack);
    auto* zoneLayout = new QVBoxLayout(zonePage);
    grpZonalRange = new QGroupBox(QStringLiteral("Zonal Range"), zonePage);
    cmbStartZ = hiddenValueCombo(grpZonalRange);
    cmbEndZ = hiddenValueCombo(grpZonalRange);
    auto* range = new QHBoxLayout(grpZonalRange);
    range->addWidget(new QLabel(QStringLiteral("Starting Zone"), grpZonalRange));
    range->addWidget(cmbStartZ);
    range->addWidget(new QLabel(QStringLiteral("Ending Zone"), grpZonalRange));
    range->addWidget(cmbEndZ);
    grpZoneTypes = new QGroupBox(QStringLiteral("Included Zone Input Types"), zonePage);
    cmbDevType = hiddenValueCombo(grpZoneTypes);
    auto* types = new QHBoxLayout(grpZoneTypes);
    types->addWidget(new QLabel(QStringLiteral("Device Type"), grpZoneTypes));
    types->addWidget(cmbDevType);
    lsvZoneInputs = new CECheckList({QStringLiteral("Individual Zones")}, true, zonePage);
    rgZoneInputs = new QGroupBox(zonePage);
    rgZoneInputsGlobal = new QRadioButton(QStringLiteral("Global Zones"), rgZoneInputs);
    rgZoneInputsByNode = new QRadioButton(QStringLiteral("Zones By Node"), rgZoneInputs);
    auto* modes = new QHBoxLayout(rgZoneInputs);
    modes->addWidget(rgZoneInputsGlobal);
    modes->addWidget(rgZoneInputsByNode);
    zoneLayout->addWidget(grpZonalRange);
    zoneLayout->addWidget(grpZoneTypes);
    zoneLayout->addWidget(rgZoneInputs);
    zoneLayout->addWidget(lsvZoneInputs, 1);
    return zonePage;
}

QWidget* TfrmCEActionWiz::buildEffectPage()
{
    auto* page = new QWidget(pgcCEWiz);
    page->setObjectName(QStringLiteral("tabEffect"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(makePageHeader(QStringLiteral("Select the outputs that will be operated by this action"),
                                     QStringLiteral("Effect"), page));
    pnlOutputType = new QGroupBox(QStringLiteral("Output Type"), page);
    pnlOutputType->setAutoFillBackground(true);
    radActionIntermittent = new QRadioButton(QStringLiteral("Intermittent"), pnlOutputType);
    radActionContinuous = new QRadioButton(QStringLiteral("Continuous"), pnlOutputType);
    radMarch = new QRadioButton(QStringLiteral("March"), pnlOutputType);
    m_outputTypes = new QButtonGroup(this);
    m_outputTypes->addButton(radActionIntermittent);
    m_outputTypes->addButton(radActionContinuous);
    m_outputTypes->addButton(radMarch);
    lblOutputNote = new QLabel(pnlOutputType);
    cmdSelAll2 = new QPushButton(QStringLiteral("Check All"), pnlOutputType);
    cmdUnCheckAll2 = new QPushButton(QStringLiteral("UnCheck All"), pnlOutputType);
    auto* types = new QHBoxLayout(pnlOutputType);
    types->addWidget(radActionIntermittent);
    types->addWidget(radActionContinuous);
    types->addWidget(radMarch);
    types->addWidget(lblOutputNote);
    types->addStretch();
    types->addWidget(cmdSelAll2);
    types->addWidget(cmdUnCheckAll2);
    layout->addWidget(pnlOutputType);

    pgcActionOutputs = new QTabBar(page);
    pgcActionOutputs->setDrawBase(false);
    auto* stack = new QStackedWidget(page);
    layout->addWidget(pgcActionOutputs);
    layout->addWidget(stack, 1);
    lsvLoopOutputs = new CECheckList({LoopColumnCaption, QStringLiteral("Type"), QStringLiteral("Location Text")}, true, stack);
    lsvLoopOutputs->setColumnWidth(0, 220);
    lsvLoopOutputs->setColumnWidth(1, 100);
    lsvLoopOutputs->setColumnWidth(2, 130);
    lsvIOOutputs = new CECheckList({QStringLiteral("Panel"), QStringLiteral("I/O Module"), QStringLiteral("Channel"),
                                    QStringLiteral("Location Text")},
                                   true, stack);
    auto* zonePage = new QWidget(stack);
    auto* zoneLayout = new QVBoxLayout(zonePage);
    grpZonalRangeOut = new QGroupBox(QStringLiteral("Zonal Range"), zonePage);
    cmbZoneStOut = hiddenValueCombo(grpZonalRangeOut);
    cmbZoneEndOut = hiddenValueCombo(grpZonalRangeOut);
    auto* range = new QHBoxLayout(grpZonalRangeOut);
    range->addWidget(new QLabel(QStringLiteral("Starting Zone"), grpZonalRangeOut));
    range->addWidget(cmbZoneStOut);
    range->addWidget(new QLabel(QStringLiteral("Ending Zone"), grpZonalRangeOut));
    range->addWidget(cmbZoneEndOut);
    rgZoneOutputs = new QGroupBox(zonePage);
    rgZoneOutputsGlobal = new QRadioButton(QStringLiteral("Global Zones"), rgZoneOutputs);
    rgZoneOutputsByNode = new QRadioButton(QStringLiteral("Zones by Node"), rgZoneOutputs);
    auto* modes = new QHBoxLayout(rgZoneOutputs);
    modes->addWidget(rgZoneOutputsGlobal);
    modes->addWidget(rgZoneOutputsByNode);
    lsvZoneOutputs = new CECheckList({QStringLiteral("Zone")}, true, zonePage);
    zoneLayout->addWidget(grpZonalRangeOut);
    zoneLayout->addWidget(rgZoneOutputs);
    zoneLayout->addWidget(lsvZoneOutputs, 1);
    lsvLocalIOOutputs = new CECheckList({QStringLiteral("Panel"), QStringLiteral("Item"), QStringLiteral("Text Message")},
                                        true, stack);
    const std::pair<QWidget*, const char*> tabs[] = {{lsvLoopOutputs, "Loop Outputs"},
                                                     {lsvIOOutputs, "I/O Channel Outputs"},
                                                     {zonePage, "Zone Outputs"},
                                                     {lsvLocalIOOutputs, "Panel Outputs"}};
    for (const auto& [widget, caption] : tabs) {
        stack->addWidget(widget);
        pgcActionOutputs->addTab(QString::fromLatin1(caption));
    }
    connect(pgcActionOutputs, &QTabBar::currentChanged, stack,
            [this, stack](int index) { stack->setCurrentIndex(BarTabNumber(*pgcActionOutputs, index)); });
    return page;
}

// makeFinishPage hands back a layout for extra groups; the duration, delay and tone groups are
// placed in it.
QWidget* TfrmCEActionWiz::buildFinishPage()
{
    QVBoxLayout* extras = nullptr;
    QWidget* page = makeFinishPage(extras);
    addDurationDelayGroups(page, extras);
    grpTone = new QGroupBox(QStringLiteral("Loop Sounder Tone (Ostara Only)"), page);
    cmbTone = hiddenValueCombo(grpTone);
    auto* tone = new QHBoxLayout(grpTone);
    tone->addWidget(cmbTone);
    extras->addWidget(grpTone);
    return page;
}

void TfrmCEActionWiz::connectHandlers()
{
    // Only the toggle that turns a button on acts. The button switched off by the same click also
    // toggles and is ignored.
    for (QRadioButton* button : {radActionAnd, radActionOr, radActionConicidence, radCoinTwoDevices, radActionIntermittent,
                                 radActionContinuous, radMarch})
        connect(button, &QRadioButton::toggled, this, Guarded("TfrmCEActionWiz::radClick", [this, button](bool on) {
                    if (on)
                        radClick(button);
                }));
    // The call-point box changes only the operator code, so it just recounts.
    connect(chbCoinIncCP, &QCheckBox::toggled, this, Guarded("TfrmCEActionWiz::chbCoinIncCPClick", [this] { UpdateTotals(); }));
    for (CECheckList* list : {lsvLoopInputs, lsvIOInputs, lsvZoneInputs, lsvLocalIOInputs, lstvGroups, lsvLoopOutputs,
                              lsvIOOutputs, lsvZoneOutputs, lsvLocalIOOutputs}) {
        // Every tick change in any list recounts through lsvClick.
        connect(list, &CECheckList::ticksChanged, this, Guarded("TfrmCEActionWiz::lsvClick", [this] { lsvClick(); }));
        connect(list, &QTreeWidget::itemDoubleClicked, this,
                Guarded("TfrmCEActionWiz::lsvDblClick", [this, list] { lsvDblClick(list); }));
        // Each list gets its own key filter, so the Enter flag is tracked per list.
        list->installEventFilter(new ListKeys(this, list));
    }
    connect(lsvZoneInputs, &CECheckList::rowTicked, this, Guarded("TfrmCEActionWiz::lsvZoneInputsCheckboxClick",
                                                                  [this](QTreeWidgetItem* row, bool ticked) {
                                                                      lsvZoneInputsCheckboxClick(row, ticked);
                                                                  }));
    connect(lsvZoneOutputs, &CECheckList::rowTicked, this, Guarded("TfrmCEActionWiz::lsvZoneOutputsCheckboxClick",
                                                                   [this](QTreeWidgetItem* row, bool ticked) {
                                                                       lsvZoneOutputsCheckboxClick(row, ticked);
                                                                   }));
    // A zone unticked by a bulk change (Enter, check all) forgets its panel as a click does.
    for (ZoneSide side : {ZoneSide::Cause, ZoneSide::Effect})
        connect(zoneList(side), &CECheckList::ticksChanged, this, Guarded("TfrmCEActionWiz::zoneTicksChanged", [this, side] {
                    CECheckList* list = zoneList(side);
                    // Only in by-node mode (two columns) is there a panel address to forget.
                    if (list->columnCount() < 2)
                        return;
                    // Blocked so that clearing the cells raises no further list signals while the
                    // rows are walked.
                    const QSignalBlocker quiet(list);
                    for (int i = 0; i < list->topLevelItemCount(); ++i) {
                        QTreeWidgetItem* row = list->topLevelItem(i);
                        if (row->checkState(0) != Qt::Checked && !row->text(NodesColumn).isEmpty())
                            row->setText(NodesColumn, QString());
                    }
                }));
    // Connected only to the by-node buttons. Their toggle fires in both directions, because the
    // global button sits in the same box, and the handler reads which one is now checked.
    connect(rgZoneInputsByNode, &QRadioButton::toggled, this, Guarded("TfrmCEActionWiz::rgZoneInputsClick", [this] { rgZoneInputsClick(); }));
    connect(rgZoneOutputsByNode, &QRadioButton::toggled, this, Guarded("TfrmCEActionWiz::rgZoneOutputsClick", [this] { rgZoneOutputsClick(); }));
    connect(cmdSelAll, &QPushButton::clicked, this, Guarded("TfrmCEActionWiz::cmdSelAllClick", [this] { cmdSelAllClick(); }));
    connect(cmdUnCheckAll, &QPushButton::clicked, this, Guarded("TfrmCEActionWiz::cmdUnCheckAllClick", [this] { cmdUnCheckAllClick(); }));
    connect(cmdSelAll2, &QPushButton::clicked, this, Guarded("TfrmCEActionWiz::cmdSelAll2Click", [this] { cmdSelAll2Click(); }));
    connect(cmdUnCheckAll2, &QPushButton::clicked, this, Guarded("TfrmCEActionWiz::cmdUnCheckAll2Click", [this] { cmdUnCheckAll2Click(); }));
    connect(pgcActionInputs, &QTabBar::currentChanged, this, Guarded("TfrmCEActionWiz::pgcActionInputsChange", [this] { pgcActionInputsChange(); }));
    connect(cmbstartday, &QComboBox::currentIndexChanged, this, Guarded("TfrmCEActionWiz::cmbstartdayChange", [this] { cmbstartdayChange(); }));
    connect(cmbStartZ, &QComboBox::currentIndexChanged, this, Guarded("TfrmCEActionWiz::cmbStartZChange", [this] { cmbStartZChange(); }));
    connect(cmbEndZ, &QComboBox::currentIndexChanged, this, Guarded("TfrmCEActionWiz::cmbEndZChange", [this] { cmbEndZChange(); }));
    // A change of device type runs the end-zone handler, which also stores the device type.
    connect(cmbDevType, &QComboBox::currentIndexChanged, this, Guarded("TfrmCEActionWiz::cmbDevTypeChange", [this] { cmbEndZChange(); }));
    connect(cmbZoneStOut, &QComboBox::currentIndexChanged, this, Guarded("TfrmCEActionWiz::cmbZoneStOutChange", [this] { cmbZoneStOutChange(); }));
    connect(cmbZoneEndOut, &QComboBox::currentIndexChanged, this, Guarded("TfrmCEActionWiz::cmbZoneEndOutChange", [this] { cmbZoneEndOutChange(); }));
    // The controls that are never shown: a change of one replaces the value it writes.
    connect(dtpCause, &TimeOfDayEdit::timeChanged, this, Guarded("TfrmCEActionWiz::dtpCauseChange", [this](int32_t hour, int32_t minute) {
                // m_loading guards every write into m_hidden, so syncHiddenControls showing a
                // loaded value never writes it back.
                if (m_loading)
                    return;
                m_hidden.Schedule.StartHour = hour;
                m_hidden.Schedule.StartMinute = minute;
            }));
    const std::pair<SpinEdit*, int32_t CESchedule::*> spins[] = {{cmbDurHr, &CESchedule::DurationHours},
                                                                  {cmbDurMin, &CESchedule::DurationMinutes},
                                                                  {cmbDelayHr, &CESchedule::DelayHours},
                                                                  {cmbDelayMin, &CESchedule::DelayMinutes}};
    for (const auto& [box, field] : spins)
        connect(box, &SpinEdit::rawTextChanged, this, Guarded("TfrmCEActionWiz::spinChange", [this, box = box, field = field] {
                    // Only a time of the box's range is taken; Finish names any other.
                    if (!m_loading && box->InRange())
                        m_hidden.Schedule.*field = *box->value();
                }));
    // Index -1 comes from a cleared or empty combo and leaves the stored tone as it is.
    connect(cmbTone, &QComboBox::currentIndexChanged, this, Guarded("TfrmCEActionWiz::cmbToneChange", [this](int index) {
                if (!m_loading && index >= 0)
                    m_hidden.Tone = index;
            }));
}

// ---- Filling ---------------------------------------------------------------------------------

void TfrmCEActionWiz::clearOperatorButtons()
{
    // Exclusivity is lifted during the loop, because an exclusive group will not let its checked
    // button be unchecked.
    m_operators->setExclusive(false);
    for (QAbstractButton* button : m_operators->buttons())
        button->setChecked(false);
    m_operators->setExclusive(true);
    // The Any Two button and the call-point box sit outside the group, so they are cleared on
    // their own.
    radCoinTwoDevices->setChecked(false);
    chbCoinIncCP->setChecked(false);
    chbCoinIncCP->setEnabled(false);
}

void TfrmCEActionWiz::clearOutputTypeButtons()
{
    m_outputTypes->setExclusive(false);
    for (QAbstractButton* button : m_outputTypes->buttons())
        button->setChecked(false);
    m_outputTypes->setExclusive(true);
}

void TfrmCEActionWiz::clearChoices()
{
    // Signals are blocked so that clearing does not run radClick with its recount and highlight
    // changes.
    const QSignalBlocker quietAnd(radActionAnd), quietOr(radActionOr), quietCoin(radActionConicidence),
        quietTwo(radCoinTwoDevices), quietCp(chbCoinIncCP), quietInt(radActionIntermittent),
        quietCont(radActionContinuous), quietMarch(radMarch);
    clearOperatorButtons();
    clearOutputTypeButtons();
}

void TfrmCEActionWiz::fillTones(bool zephra)
{
    // The tone index is kept across the refill when the new list is long enough; otherwise no tone
    // is shown. For example, index 5 in a three-item list becomes -1.
    const int kept = cmbTone->currentIndex();
    cmbTone->clear();
    for (const std::string& tone : SounderToneList(zephra, true))
        cmbTone->addItem(storedToQString(tone));
    cmbTone->setCurrentIndex(kept < cmbTone->count() ? kept : -1);
}

void TfrmCEActionWiz::FillLists(TNetwork& network, bool showLocationText)
{
    Network = &network;
    const bool lite = network.LiteProject();
    // m_loading stays true until the end, so handlers fired by the refill do not write into
    // m_hidden.
    m_loading = true;
    // The tones the project's panels play.
    fillTones(network.ZephraProject());
    // Panel menus belong to the previous zones and are deleted outright.
    for (auto& [name, menu] : m_zoneMenusByName)
        delete menu;
    m_zoneMenusByName.clear();
    ListsReady = false;
    for (CECheckList* list : {lsvLoopInputs, lsvIOInputs, lsvZoneInputs, lsvLocalIOInputs, lstvGroups, lsvLoopOutputs,
                              lsvIOOutputs, lsvZoneOutputs, lsvLocalIOOutputs})
        list->ClearRows();
    clearChoices();
    for (QComboBox* combo : {cmbStartZ, cmbEndZ, cmbZoneStOut, cmbZoneEndOut}) {
        const QSignalBlocker quiet(combo);
        combo->clear();
    }
    {
        const QSignalBlocker quiet(cmbLocation);
        cmbLocation->setEditText(QString());
    }
    // The loop filter always starts with "Devices", meaning all rows, followed by the input kinds
    // found in the project.
    cmbchkbox->clear();
    cmbchkbox->addItem(QStringLiteral("Devices"));
    cmbchkbox->show();
    lblAll->show();
    // Own counts, page counts, the record number and both states start empty, so a new entry adds
    // nothing of its own to the project totals.
    OwnInputCount = OwnOutputCount = PageInputs = PageOutputs = 0;
    RecordNo = -1;
    m_loaded = ActionWizardState{};
    m_hidden = ActionWizardState{};

    const bool single = SinglePanel();
    // A single-panel project hides the I/O and panel input tabs, the I/O and zone output tabs and
    // the zone range group.
    for (int tab : {int(tabIOInputs), int(tabPanelInputs)})
        SetBarTabShown(*pgcActionInputs, tab, !single);
    for (int tab : {int(tabIOOutputs), int(tabZoneOutputs)})
        SetBarTabShown(*pgcActionOutputs, tab, !single);
    grpZonalRange->setVisible(!single);

    Network = &network;
    m_showLocationText = showLocationText;
    m_lite = lite;
    lsvLoopInputs->setColumnHidden(2, !showLocationText);
    lsvLoopOutputs->setColumnHidden(2, !showLocationText);
    if (showLocationText) {
        lsvLoopInputs->setColumnWidth(2, 185);
        lsvLoopOutputs->setColumnWidth(2, 185);
    }

    // Zone lists start in global mode for every entry.
    for (ZoneSide side : {ZoneSide::Cause, ZoneSide::Effect})
        setByNode(side, false, false);
    setZoneRows();

    const ActionListRows rows = FillActionListRows(network, showLocationText, lite, Progress);
    // Without a panel the lists stay empty, ListsReady stays false and NewEntry is left as it was.
    if (!rows.HasPanel) {
        m_loading = false;
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lsvLocalIOInputs->SetRows(rows.LocalIOInputs);
    lsvLocalIOOutputs->SetRows(rows.LocalIOOutputs);
    lsvIOInputs->SetRows(rows.IOInputs);
    lsvIOOutputs->SetRows(rows.IOOutputs);
    lsvLoopInputs->SetRows(rows.LoopInputs);
    lsvLoopOutputs->SetRows(rows.LoopOutputs);
    for (const std::string& kind : rows.InputKinds)
        cmbchkbox->addItem(storedToQString(kind));
    lstvGroups->SetRows(rows.Groups);
    // m_hidden was just reset, so the blank schedule, tone and zone values are shown.
    syncHiddenControls();
    // m_loading is still true here, so the stored start day is left alone; the call only sets
    // whether the time box is usable and recounts.
    cmbstartdayChange();
    // Opens on the Cause page with the loop tabs selected on both pages.
    pgcCEWiz->setCurrentIndex(0);
    SelectBarTab(*pgcActionInputs, tabLoopInputs);
    SelectBarTab(*pgcActionOutputs, tabLoopOutputs);
    cmbchkbox->setCurrentIndex(0);
    // NewEntry stays true until LoadAction clears it.
    NewEntry = true;
    m_loading = false;
    ListsReady = true;
    QApplication::restoreOverrideCursor();
}

void TfrmCEActionWiz::setZoneRows()
{
    // Both zone lists get the same rows, one per zone of ProjectZoneCount.
    const std::vector<CEListRow> zones = ZoneRows(ProjectZoneCount());
    lsvZoneInputs->SetCheckBoxesShown(true);
    lsvZoneOutputs->SetCheckBoxesShown(true);
    lsvZoneInputs->SetRows(zones);
    lsvZoneOutputs->SetRows(zones);
    const int32_t last = static_cast<int32_t>(zones.size());
    for (QComboBox* combo : {cmbStartZ, cmbEndZ, cmbZoneStOut, cmbZoneEndOut}) {
        const QSignalBlocker quiet(combo);
        combo->clear();
    }
    // In the start combos, index 0 is "(Use Individual Zones)" and index i is zone i, for zones 1
    // to last-1. The end combos list zones 2 to last, so end index j is zone j+2. With four zone
    // rows, start offers Zone 001 to 003 and end offers Zone 002 to 004.
    for (QComboBox* combo : {cmbStartZ, cmbZoneStOut}) {
        const QSignalBlocker quiet(combo);
        combo->addItem(QStringLiteral("(Use Individual Zones)"));
        for (int32_t zone = 1; zone < last; ++zone)
            combo->addItem(zoneText(zone));
        combo->setCurrentIndex(0);
    }
    for (QComboBox* combo : {cmbEndZ, cmbZoneEndOut}) {
        const QSignalBlocker quiet(combo);
        for (int32_t zone = 2; zone <= last; ++zone)
            combo->addItem(zoneText(zone));
        // No ending zone is shown until a starting zone is chosen.
        combo->setCurrentIndex(-1);
    }
    applyZoneRange(ZoneSide::Cause);
    applyZoneRange(ZoneSide::Effect);
}

// The controls that are never shown take the values to be written, when they can show them.
void TfrmCEActionWiz::syncHiddenControls()
{
    // m_loading is saved and restored, so this can run inside FillLists and LoadAction as well as
    // on its own.
    const bool wasLoading = m_loading;
    m_loading = true;
    showSchedule(m_hidden.Schedule);
    // A stored value outside the combo's range shows as no choice rather than as a wrong entry.
    cmbTone->setCurrentIndex(m_hidden.Tone >= 0 && m_hidden.Tone < cmbTone->count() ? m_hidden.Tone : -1);
    cmbDevType->setCurrentIndex(m_hidden.InDeviceType >= 0 && m_hidden.InDeviceType < cmbDevType->count() ? m_hidden.InDeviceType : -1);
    // The zone combos are also blocked, because zoneStartChanged still recounts while m_loading is
    // true.
    auto select = [](QComboBox* combo, int32_t index) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    };
    select(cmbStartZ, m_hidden.InZoneFirst);
    // End index is the stored last zone minus 2: InZoneLast 5 shows index 3, "Zone 005". A stored
    // 0 gives -2 and shows nothing.
    select(cmbEndZ, m_hidden.InZoneLast - 2);
    select(cmbZoneStOut, m_hidden.OutZoneFirst);
    select(cmbZoneEndOut, m_hidden.OutZoneLast - 2);
    m_loading = wasLoading;
}

// ---- Loading ---------------------------------------------------------------------------------

void TfrmCEActionWiz::LoadAction(int32_t record)
{
    // Returns without changes when there is no network, no action table or no readable record; the
    // lists keep what FillLists left.
    if (!Network || !Network->Actions)
        return;
    const std::optional<ActionRecord> action = Network->Actions->at(record);
    if (!action)
        return;
    m_loading = true;
    ListsReady = false;
    NewEntry = false;
    RecordNo = record;
    // m_loaded keeps the record as read, for key order on save. m_hidden starts from the same
    // values and then takes later changes to the unseen controls.
    const ActionWizardState state = ActionStateFromRecord(*action, ProjectZoneCount());
    m_loaded = state;
    m_hidden = state;
    {
        const QSignalBlocker quiet(cmbLocation);
        cmbLocation->setEditText(storedToQString(state.Name));
    }
    lsvLoopInputs->TickKeys(state.InLoopPoints);
    lsvIOInputs->TickKeys(state.InIOChannels);
    loadZones(ZoneSide::Cause, state.InZones);
    lsvLocalIOInputs->TickKeys(state.InPanelIO);
    // A group of -1 means none.
    if (state.Group >= 0)
        lstvGroups->TickKeys({state.Group});
    {
        const QSignalBlocker quietAnd(radActionAnd), quietOr(radActionOr), quietCoin(radActionConicidence),
            quietTwo(radCoinTwoDevices), quietCp(chbCoinIncCP), quietInt(radActionIntermittent),
            quietCont(radActionContinuous), quietMarch(radMarch);
        clearOperatorButtons();
        // Both Any Two codes check the Any Two button, and the call-point box is ticked only for
        // the no-call-points code. An unknown code leaves no operator chosen.
        switch (state.Operator) {
        case CEOperatorAnd: radActionAnd->setChecked(true); break;
        case CEOperatorOr: radActionOr->setChecked(true); break;
        case CEOperatorCoincidence: radActionConicidence->setChecked(true); break;
        case CEOperatorAnyTwoInZone:
        case CEOperatorAnyTwoInZoneNoCallPoints:
            radCoinTwoDevices->setChecked(true);
            chbCoinIncCP->setChecked(state.Operator == CEOperatorAnyTwoInZoneNoCallPoints);
            chbCoinIncCP->setEnabled(true);
            break;
        default: break;
        }
        clearOutputTypeButtons();
        // An output type that matches none of the three codes leaves every output-type button
        // clear.
        if (state.OutputType == IntermittentRingCode())
            radActionIntermittent->setChecked(true);
        else if (state.OutputType == ContinuousRingCode())
            radActionContinuous->setChecked(true);
        else if (state.OutputType == MarchRingCode())
            radMarch->setChecked(true);
    }
    lsvLoopOutputs->TickKeys(state.OutLoopPoints);
    lsvIOOutputs->TickKeys(state.OutIOChannels);
    loadZones(ZoneSide::Effect, state.OutZones);
    lsvLocalIOOutputs->TickKeys(state.OutPanelIO);
    syncHiddenControls();
    applyZoneRange(ZoneSide::Cause);
    applyZoneRange(ZoneSide::Effect);
    cmbstartdayChange();
    m_loading = false;

    // What this entry adds to the project's totals, counted as the count does, so that an
    // entry opened and left unchanged shows the project's totals as they were.
    const int32_t inputs = (m_hidden.Schedule.StartDay != CEDayOff ? 1 : 0) + (zoneRangeChosen(ZoneSide::Cause) ? 1 : 0) +
                           lsvLoopInputs->TickedCount() + lsvIOInputs->TickedCount() +
                           (zoneRangeChosen(ZoneSide::Cause) ? 0 : lsvZoneInputs->TickedCount()) +
                           lsvLocalIOInputs->TickedCount() + lstvGroups->TickedCount();
    // A zone range counts as one output, whatever its span. For example, range zones 3 to 9 plus
    // two loop outputs gives 1 + 2 = 3.
    const int32_t outputs = (zoneRangeChosen(ZoneSide::Effect) ? 1 : 0) + lsvLoopOutputs->TickedCount() +
                            lsvIOOutputs->TickedCount() +
                            (zoneRangeChosen(ZoneSide::Effect) ? 0 : lsvZoneOutputs->TickedCount()) +
                            lsvLocalIOOutputs->TickedCount();
    setOwnCounts(inputs, outputs);
    ListsReady = true;
    UpdateTotals();
}

CECheckList* TfrmCEActionWiz::zoneList(ZoneSide side) const
{
    return side == ZoneSide::Cause ? lsvZoneInputs : lsvZoneOutputs;
}

void TfrmCEActionWiz::loadZones(ZoneSide side, const ActionZones& zones)
{
    CECheckList* list = zoneList(side);
    // The mode is set before ticking, so in by-node mode the Nodes column exists for the
    // addresses. untick is false, so no ticks are lost.
    setByNode(side, zones.ByNode, false);
    std::vector<int32_t> keys;
    for (const ZoneTick& tick : zones.Ticks)
        keys.push_back(tick.Zone);
    list->TickKeys(keys);
    if (!zones.ByNode)
        return;
    for (const ZoneTick& tick : zones.Ticks)
        if (tick.Address > 0) {
            MakeZonePanelMenu(QPoint(), tick.Zone, false, side);
            setZoneAddress(side, tick.Zone, tick.Address);
        }
}

// ---- Zones by panel --------------------------------------------------------------------------

void TfrmCEActionWiz::setByNode(ZoneSide side, bool byNode, bool untick)
{
    CECheckList* list = zoneList(side);
    QRadioButton* global = side == ZoneSide::Cause ? rgZoneInputsGlobal : rgZoneOutputsGlobal;
    QRadioButton* node = side == ZoneSide::Cause ? rgZoneInputsByNode : rgZoneOutputsByNode;
    {
        // Signals are blocked so that setting the radio does not call the rgZone click handler and
        // re-enter setByNode.
        const QSignalBlocker quietGlobal(global), quietNode(node);
        (byNode ? node : global)->setChecked(true);
    }
    // Any change of mode, in either direction, drops every panel menu of this side; the name
    // prefix tells the two sides apart.
    const QString prefix = side == ZoneSide::Cause ? QStringLiteral("popupZoneInput") : QStringLiteral("popupZoneOutput");
    for (auto it = m_zoneMenusByName.begin(); it != m_zoneMenusByName.end();) {
        if (it->first.startsWith(prefix)) {
            delete it->second;
            it = m_zoneMenusByName.erase(it);
        } else {
            ++it;
        }
    }
    if (byNode) {
        // Switching to by-node adds a Nodes column once. With untick true (a user click), every
        // zone is unticked, so each must be ticked again with its panel.
        if (list->columnCount() == 1) {
            list->setColumnCount(2);
            list->setHeaderLabels({list->headerItem()->text(0), QStringLiteral("Nodes")});
            list->setColumnWidth(0, 140);
            list->setColumnWidth(NodesColumn, 100);
        }
        if (untick)
            list->SetAllTicked(false);
    } else if (list->columnCount() == 2) {
        const QSignalBlocker quiet(list);
        for (QTreeWidgetItem* row : list->TickedRows())
            row->setText(NodesColumn, QString());
        list->setColumnCount(1);
    }
}

void TfrmCEActionWiz::rgZoneInputsClick()
{
    if (rgZoneInputs->isEnabled())
        setByNode(ZoneSide::Cause, rgZoneInputsByNode->isChecked(), true);
}

void TfrmCEActionWiz::rgZoneOutputsClick()
{
    if (rgZoneOutputs->isEnabled())
        setByNode(ZoneSide::Effect, rgZoneOutputsByNode->isChecked(), true);
}

std::vector<std::string> TfrmCEActionWiz::BuildZonePanelList()
{
    // Without a network the list is empty, and the zone menus then have no items.
    if (!Network)
        return {};
    return ZonePanelAddresses(*Network);
}

QMenu* TfrmCEActionWiz::ZonePanelMenu(int32_t zone, ZoneSide side) const
{
    // Menus are found by name, the side prefix plus the zone number; zone 12 on the effect side is
    // "popupZoneOutput12".
    const QString name = (side == ZoneSide::Cause ? QStringLiteral("popupZoneInput") : QStringLiteral("popupZoneOutput")) +
                         QString::number(zone);
    const auto found = m_zoneMenusByName.find(name);
    return found == m_zoneMenusByName.end() ? nullptr : found->second;
}

QMenu* TfrmCEActionWiz::MakeZonePanelMenu(const QPoint& at, int32_t zone, bool popUp, ZoneSide side)
{
    const QString name = (side == ZoneSide::Cause ? QStringLiteral("popupZoneInput") : QStringLiteral("popupZoneOutput")) +
                         QString::number(zone);
    // An older menu for the same zone and side is deleted first, so the map holds at most one menu
    // per name.
    if (auto found = m_zoneMenusByName.find(name); found != m_zoneMenusByName.end()) {
        delete found->second;
        m_zoneMenusByName.erase(found);
    }
    // Parented to the wizard; the map keeps it until it is replaced, dropped or freed at close.
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    // Its name is what a screen reader says as it opens: which zone's panel is chosen there.
    menu->setAccessibleName(QStringLiteral("Panel for Zone %1").arg(zone));
    for (const QString& address : m_zonePanels) {
        QAction* item = menu->addAction(address);
        // Each item carries its zone and side (0 for cause, 1 for effect), so ZonePanelChosen can
        // find the row from the item alone.
        item->setData(QVariantList{zone, side == ZoneSide::Cause ? 0 : 1});
        connect(item, &QAction::triggered, this,
                Guarded("TfrmCEActionWiz::ZonePanelChosen", [this, item] { ZonePanelChosen(item); }));
    }
    m_zoneMenusByName.emplace(name, menu);
    // With no panels the menu is empty; it is kept but not shown.
    if (popUp && !menu->isEmpty())
        menu->popup(at);
    return menu;
}

void TfrmCEActionWiz::DropZonePanelMenu(int32_t zone, ZoneSide side)
{
    // The row's address is cleared before its menu goes.
    setZoneAddress(side, zone, 0);
    const QString name = (side == ZoneSide::Cause ? QStringLiteral("popupZoneInput") : QStringLiteral("popupZoneOutput")) +
                         QString::number(zone);
    if (auto found = m_zoneMenusByName.find(name); found != m_zoneMenusByName.end()) {
        found->second->deleteLater();
        m_zoneMenusByName.erase(found);
    }
}

void TfrmCEActionWiz::ZonePanelChosen(QAction* item)
{
    const QVariantList data = item->data().toList();
    if (data.size() != 2)
        return;
    QString text = item->text();
    // Any '&' mnemonic mark is removed before the text is read as the address. Text that is not a
    // number reads as 0, which clears the address.
    text.remove(QLatin1Char('&'));
    setZoneAddress(data[1].toInt() == 0 ? ZoneSide::Cause : ZoneSide::Effect, data[0].toInt(), text.toInt());
}

void TfrmCEActionWiz::setZoneAddress(ZoneSide side, int32_t zone, int32_t address)
{
    CECheckList* list = zoneList(side);
    QTreeWidgetItem* row = list->RowOfKey(zone);
    // Nothing happens for an unknown zone or in global mode.
    if (!row || list->columnCount() < 2)
        return;
    const QSignalBlocker quiet(list);
    row->setText(NodesColumn, address > 0 ? QString::number(address) : QString());
}

void TfrmCEActionWiz::zoneRowTicked(ZoneSide side, QTreeWidgetItem* row, bool ticked)
{
    CECheckList* list = zoneList(side);
    // In global mode a ticked zone needs no panel.
    if (list->columnCount() < 2)
        return;
    const int32_t zone = CECheckList::KeyOf(row);
    // Ticking pops the zone's panel menu at the mouse; unticking clears its address and drops the
    // menu.
    if (ticked)
        MakeZonePanelMenu(QCursor::pos(), zone, true, side);
    else
        DropZonePanelMenu(zone, side);
}

ActionZones TfrmCEActionWiz::tickedZones(ZoneSide side, const std::vector<ZoneTick>& loaded) const
{
    CECheckList* list = zoneList(side);
    ActionZones zones;
    // By-node mode is read from the column count that setByNode leaves.
    zones.ByNode = list->columnCount() == 2;
    std::vector<int32_t> loadedZones;
    for (const ZoneTick& tick : loaded)
        loadedZones.push_back(tick.Zone);
    for (int32_t zone : TickedKeysInStoredOrder(loadedZones, list->TickedKeys())) {
        ZoneTick tick{zone, 0};
        if (zones.ByNode)
            if (const QTreeWidgetItem* row = list->RowOfKey(zone))
                tick.Address = row->text(NodesColumn).toInt();
        zones.Ticks.push_back(tick);
    }
    return zones;
}

// ---- Zone ranges -----------------------------------------------------------------------------

bool TfrmCEActionWiz::zoneRangeChosen(ZoneSide side) const
{
    // A range exists when the stored first zone is above 0; 0 means individual zones.
    return side == ZoneSide::Cause ? m_hidden.InZoneFirst > 0 : m_hidden.OutZoneFirst > 0;
}

void TfrmCEActionWiz::applyZoneRange(ZoneSide side)
{
    // With a range, the end combo is enabled and the zone lists lose their tick boxes. Only the
    // cause list is also disabled; the effect list stays enabled.
    const bool chosen = zoneRangeChosen(side);
    if (side == ZoneSide::Cause) {
        cmbEndZ->setEnabled(chosen);
        lsvZoneInputs->setEnabled(!chosen);
        lsvZoneInputs->SetCheckBoxesShown(!chosen);
    } else {
        cmbZoneEndOut->setEnabled(chosen);
        lsvZoneOutputs->SetCheckBoxesShown(!chosen);
    }
}

// A starting zone chosen (index above 0) makes the range; the ending zone is then at least the
// zone after it. "(Use Individual Zones)" clears the ending zone.
void TfrmCEActionWiz::zoneStartChanged(ZoneSide side)
{
    const bool cause = side == ZoneSide::Cause;
    QComboBox* first = cause ? cmbStartZ : cmbZoneStOut;
    QComboBox* last = cause ? cmbEndZ : cmbZoneEndOut;
    if (!m_loading) {
        int32_t& firstValue = cause ? m_hidden.InZoneFirst : m_hidden.OutZoneFirst;
        int32_t& lastValue = cause ? m_hidden.InZoneLast : m_hidden.OutZoneLast;
        // Index -1 is stored as 0, meaning individual zones.
        firstValue = std::max(first->currentIndex(), 0);
        const QSignalBlocker quiet(last);
        if (firstValue > 0) {
            // The end never stays before the zone after the start. Start index 5 (Zone 005) with
            // end index 1 (Zone 003) moves the end to index 4, Zone 006.
            if (last->currentIndex() < first->currentIndex())
                last->setCurrentIndex(first->currentIndex() - 1);
        } else {
            last->setCurrentIndex(-1);
        }
        // The stored last zone is the end index plus 2, or 0 with no end; end index 4 stores 6.
        lastValue = last->currentIndex() >= 0 ? last->currentIndex() + 2 : 0;
    }
    // Runs even while loading, so the zone lists always follow the stored range.
    applyZoneRange(side);
    UpdateTotals();
}

void TfrmCEActionWiz::zoneEndChanged(ZoneSide side)
{
    if (m_loading)
        return;
    const bool cause = side == ZoneSide::Cause;
    QComboBox* first = cause ? cmbStartZ : cmbZoneStOut;
    QComboBox* last = cause ? cmbEndZ : cmbZoneEndOut;
    // Only while a range is chosen (the end combo is enabled) is an end that is too early pulled
    // up to the zone after the start.
    if (last->isEnabled() && last->currentIndex() < first->currentIndex()) {
        const QSignalBlocker quiet(last);
        last->setCurrentIndex(first->currentIndex() - 1);
    }
    (cause ? m_hidden.InZoneLast : m_hidden.OutZoneLast) = last->currentIndex() >= 0 ? last->currentIndex() + 2 : 0;
}

void TfrmCEActionWiz::cmbStartZChange()
{
    zoneStartChanged(ZoneSide::Cause);
}

void TfrmCEActionWiz::cmbEndZChange()
{
    zoneEndChanged(ZoneSide::Cause);
    // This handler also serves cmbDevType, so a change to either combo stores the device type too.
    if (!m_loading && cmbDevType->currentIndex() >= 0)
        m_hidden.InDeviceType = cmbDevType->currentIndex();
}

void TfrmCEActionWiz::cmbZoneStOutChange()
{
    zoneStartChanged(ZoneSide::Effect);
}

void TfrmCEActionWiz::cmbZoneEndOutChange()
{
    zoneEndChanged(ZoneSide::Effect);
}

void TfrmCEActionWiz::cmbstartdayChange()
{
    const int day = cmbstartday->currentIndex();
    if (!m_loading && day >= 0)
        m_hidden.Schedule.StartDay = day;
    // The time box is usable only while the stored start day is not CEDayOff, which follows the
    // stored value even during loading.
    dtpCause->setEnabled(m_hidden.Schedule.StartDay != CEDayOff);
    UpdateTotals();
}

// ---- Choices and ticks -----------------------------------------------------------------------

void TfrmCEActionWiz::radClick(QRadioButton* button)
{
    // Choosing one of the three grouped operators clears Any Two and disables the call-point box.
    // Choosing Any Two clears the grouped operators instead, because they are not in one exclusive
    // group with it.
    if (button == radActionAnd || button == radActionOr || button == radActionConicidence) {
        const QSignalBlocker quietTwo(radCoinTwoDevices), quietCp(chbCoinIncCP);
        radCoinTwoDevices->setChecked(false);
        chbCoinIncCP->setChecked(false);
        chbCoinIncCP->setEnabled(false);
    } else if (button == radCoinTwoDevices) {
        const QSignalBlocker quietAnd(radActionAnd), quietOr(radActionOr), quietCoin(radActionConicidence);
        m_operators->setExclusive(false);
        for (QAbstractButton* other : m_operators->buttons())
            other->setChecked(false);
        m_operators->setExclusive(true);
        chbCoinIncCP->setEnabled(true);
    }
    UpdateTotals();
    // Clears the highlight on the panel of the page being shown: the operator panel on the Cause
    // page and the output-type panel on the Effect page.
    if (CurrentPage() == 0)
        setPanelHighlight(pnlActionOperator, false);
    else if (CurrentPage() == 1)
        setPanelHighlight(pnlOutputType, false);
}

void TfrmCEActionWiz::pgcActionInputsChange()
{
    // The device-kind filter and its label apply only to the loop-input tab, and the button
    // captions change with it.
    const bool loopTab = CurrentBarTab(*pgcActionInputs) == tabLoopInputs;
    cmbchkbox->setVisible(loopTab);
    lblAll->setVisible(loopTab);
    cmdSelAll->setText(loopTab ? QStringLiteral("Check") : QStringLiteral("Check All"));
    cmdUnCheckAll->setText(loopTab ? QStringLiteral("UnCheck") : QStringLiteral("UnCheck All"));
}

namespace {

CECheckList* causeList(TfrmCEActionWiz& wizard)
{
    switch (CurrentBarTab(*wizard.pgcActionInputs)) {
    case TfrmCEActionWiz::tabLoopInputs: return wizard.lsvLoopInputs;
    case TfrmCEActionWiz::tabIOInputs: return wizard.lsvIOInputs;
    case TfrmCEActionWiz::tabZoneInputs: return wizard.lsvZoneInputs;
    case TfrmCEActionWiz::tabPanelInputs: return wizard.lsvLocalIOInputs;
    case TfrmCEActionWiz::tabGroup: return wizard.lstvGroups;
    // The Time tab has no list, so the Check buttons do nothing there.
    default: return nullptr;
    }
}

CECheckList* effectList(TfrmCEActionWiz& wizard)
{
    switch (CurrentBarTab(*wizard.pgcActionOutputs)) {
    case TfrmCEActionWiz::tabLoopOutputs: return wizard.lsvLoopOutputs;
    case TfrmCEActionWiz::tabIOOutputs: return wizard.lsvIOOutputs;
    case TfrmCEActionWiz::tabZoneOutputs: return wizard.lsvZoneOutputs;
    case TfrmCEActionWiz::tabPanelOutputs: return wizard.lsvLocalIOOutputs;
    default: return nullptr;
    }
}

} // namespace

void TfrmCEActionWiz::cmdSelAllClick()
{
    CECheckList* list = causeList(*this);
    // Check is refused on the group tab (one group per action) and on a disabled list, such as the
    // zone list while a range is chosen. UnCheck is still allowed on groups.
    if (!list || list == lstvGroups || !list->isEnabled())
        return;
    std::function<bool(const QTreeWidgetItem*)> which;
    // Index 0, "Devices", means every row. A later index ticks only the rows whose Type column
    // equals that kind.
    if (list == lsvLoopInputs && cmbchkbox->currentIndex() > 0) {
        const QString kind = cmbchkbox->currentText();
        which = [kind](const QTreeWidgetItem* row) { return row->text(1) == kind; };
    }
    tickAll(list, true, which);
}

void TfrmCEActionWiz::cmdUnCheckAllClick()
{
    CECheckList* list = causeList(*this);
    if (!list || !list->isEnabled())
        return;
    std::function<bool(const QTreeWidgetItem*)> which;
    if (list == lsvLoopInputs && cmbchkbox->currentIndex() > 0) {
        const QString kind = cmbchkbox->currentText();
        which = [kind](const QTreeWidgetItem* row) { return row->text(1) == kind; };
    }
    tickAll(list, false, which);
}

void TfrmCEActionWiz::cmdSelAll2Click()
{
    if (CECheckList* list = effectList(*this); list && list->isEnabled())
        tickAll(list, true);
}

void TfrmCEActionWiz::cmdUnCheckAll2Click()
{
    if (CECheckList* list = effectList(*this); list && list->isEnabled())
        tickAll(list, false);
}

void TfrmCEActionWiz::lsvDblClick(CECheckList* list)
{
    // The group list is never inverted, so a double-click there only recounts.
    if (list != lstvGroups)
        list->InvertSelected();
    UpdateTotals();
}

void TfrmCEActionWiz::lsvKeyUp(CECheckList* list, int key)
{
    // Enter inverts the selected rows. Any other key release, or Enter on the group list, only
    // recounts.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list != lstvGroups)
        list->InvertSelected();
    else
        UpdateTotals();
}

// ---- Counting --------------------------------------------------------------------------------

CEOperatorChoice TfrmCEActionWiz::operatorChoice() const
{
    // Checked in this order. radClick keeps at most one of these buttons on.
    if (radActionOr->isChecked())
        return CEOperatorChoice::Or;
    if (radActionAnd->isChecked())
        return CEOperatorChoice::And;
    if (radActionConicidence->isChecked())
        return CEOperatorChoice::Coincidence;
    if (radCoinTwoDevices->isChecked())
        return CEOperatorChoice::AnyTwoInZone;
    return CEOperatorChoice::None;
}

int16_t TfrmCEActionWiz::operatorCode() const
{
    switch (operatorChoice()) {
    case CEOperatorChoice::Or: return CEOperatorOr;
    case CEOperatorChoice::And: return CEOperatorAnd;
    case CEOperatorChoice::Coincidence: return CEOperatorCoincidence;
    case CEOperatorChoice::AnyTwoInZone:
    case CEOperatorChoice::None: break;
    }
    // Reached for Any Two and for no choice. No choice gives the no-call-points code, as does Any
    // Two with Exclude Call Points ticked; only Any Two with the box clear gives
    // CEOperatorAnyTwoInZone.
    return chbCoinIncCP->isChecked() || !radCoinTwoDevices->isChecked() ? CEOperatorAnyTwoInZoneNoCallPoints
                                                                         : CEOperatorAnyTwoInZone;
}

bool TfrmCEActionWiz::outputTypeChosen() const
{
    return radActionIntermittent->isChecked() || radActionContinuous->isChecked() || radMarch->isChecked();
}

void TfrmCEActionWiz::causeCount()
{
    const bool range = zoneRangeChosen(ZoneSide::Cause);
    // A start day and a zone range each count as one input.
    const int32_t fixed = (m_hidden.Schedule.StartDay != CEDayOff ? 1 : 0) + (range ? 1 : 0);
    // m_zonesTicked keeps the count of individual zones for the Next checks; it is 0 while a range
    // is chosen.
    const int32_t zones = range ? 0 : lsvZoneInputs->TickedCount();
    m_zonesTicked = zones;
    const std::vector<CECountStep> steps = {
        {lsvLoopInputs->TickedCount(), CEProjectPointLimit, "Loop inputs allowed per configuration"},
        {lsvIOInputs->TickedCount(), 512, "I/O Channel inputs allowed per configuration"},
        {zones, 500, "input Zones allowed"},
        {lsvLocalIOInputs->TickedCount(), 640, "Panel inputs allowed per configuration"},
        {lstvGroups->TickedCount(), 1, ""}};
    int32_t total = fixed;
    for (const CECountStep& step : steps)
        total += step.Count;
    // With one panel, the page total is the project total. Otherwise ProjectTotalWith combines the
    // project total, this entry's own count and the page total.
    const int32_t project = SinglePanel() ? total : ProjectTotalWith(ProjectInputTotal, OwnInputCount, total);
    const CECountResult result =
        countAgainst(fixed, steps, CECountStep{project, CEProjectPointLimit, "Panel inputs allowed per configuration"});
    // When countAgainst fails a limit, the shown totals and buttons stay as they were.
    if (!result.Passed)
        return;
    showCauseTotal(result.Total, project);
    const bool next = CauseNextEnabled(operatorChoice(), result.Total, m_zonesTicked);
    setCausePageButtons(next, CauseNextMissing(operatorChoice(), result.Total, m_zonesTicked));
    if (next)
        setPanelHighlight(pnlActionOperator, false);
}

void TfrmCEActionWiz::effectCount()
{
    const bool range = zoneRangeChosen(ZoneSide::Effect);
    const int32_t fixed = range ? 1 : 0;
    const std::vector<CECountStep> steps = {
        {lsvLoopOutputs->TickedCount(), CEProjectPointLimit, "Loop outputs allowed per configuration"},
        {lsvIOOutputs->TickedCount(), 512, "I/O Channel outputs allowed per configuration"},
        {range ? 0 : lsvZoneOutputs->TickedCount(), 500, "Output Zones allowed per configuration"},
        {lsvLocalIOOutputs->TickedCount(), 640, "Panel outputs allowed per configuration"}};
    int32_t total = fixed;
    for (const CECountStep& step : steps)
        total += step.Count;
    const int32_t project = SinglePanel() ? total : ProjectTotalWith(ProjectOutputTotal, OwnOutputCount, total);
    const CECountResult result =
        countAgainst(fixed, steps, CECountStep{project, CEProjectPointLimit, "Panel outputs allowed per configuration"});
    if (!result.Passed)
        return;
    // The output label shows the project total against 2000.
    lbltotalout->setText(QStringLiteral("%1 / 2000").arg(project));
    if (SinglePanel()) {
        PageOutputs = result.Total;
        // With one panel, the input label also holds the outputs: project inputs minus this
        // entry's own inputs plus both pages. For example, 100 project inputs, 4 own, 6 page
        // inputs and 3 page outputs show 105 / 750.
        lbltotalin->setText(QStringLiteral("%1 / 750").arg(ProjectInputTotal - OwnInputCount + PageInputs + PageOutputs));
    }
    const bool next = EffectNextEnabled(result.Total, outputTypeChosen());
    setEffectPageButtons(next, EffectNextMissing(result.Total, outputTypeChosen()));
    if (next)
        setPanelHighlight(pnlOutputType, false);
}

// ---- Showing and closing ---------------------------------------------------------------------

void TfrmCEActionWiz::hideNeverShown()
{
    // Runs on every show, after FillLists has set the tabs, so the Group and Time tabs and the
    // range, type, duration, delay and tone groups are always hidden. Their values still travel
    // through m_hidden.
    SetBarTabShown(*pgcActionInputs, tabGroup, false);
    SetBarTabShown(*pgcActionInputs, tabTime, false);
    grpZonalRange->hide();
    grpZoneTypes->hide();
    grpZonalRangeOut->hide();
    grpDuration->hide();
    grpDelay->hide();
    grpTone->hide();
    radMarch->hide();
    lblOutputNote->hide();
}

void TfrmCEActionWiz::showEvent(QShowEvent* event)
{
    TfrmCEWizard::showEvent(event);
    RunGuarded("TfrmCEActionWiz::FormShow", [this] {
        FormShow();
        FormActivate();
    });
}

void TfrmCEActionWiz::FormShow()
{
    rgZoneInputs->show();
    rgZoneOutputs->show();
    grpCoincidence->show();
    radCoinTwoDevices->show();
}

void TfrmCEActionWiz::FormActivate()
{
    cmdBack->setText(QString::fromLatin1(WizardBackCaption));
    cmdNext->setText(QString::fromLatin1(WizardNextCaption));
    // Next starts enabled only for an existing entry; a new entry waits for the count to allow it.
    cmdNext->setEnabled(!NewEntry);
    cmdBack->setEnabled(false);
    showOpeningNeeds(operatorChoice());
    setPanelHighlight(pnlActionOperator, NewEntry);
    setPanelHighlight(pnlOutputType, NewEntry);
    lblOutputNote->hide();
    showProjectTotals(SinglePanel());
    lsvLoopInputs->headerItem()->setText(0, LoopColumnCaption);
    lsvLoopOutputs->headerItem()->setText(0, LoopColumnCaption);
    // Panel addresses are rebuilt on each show, so newly made zone menus list the network's
    // current panels.
    m_zonePanels.clear();
    for (const std::string& address : BuildZonePanelList())
        m_zonePanels.append(storedToQString(address));
    hideNeverShown();
    // Back is enabled when the wizard reopens past the Cause page.
    if (CurrentPage() > 0)
        cmdBack->setEnabled(true);
    cmbstartdayChange();
}

void TfrmCEActionWiz::FormClose()
{
    for (auto& [name, menu] : m_zoneMenusByName)
        menu->deleteLater();
    m_zoneMenusByName.clear();
}

void TfrmCEActionWiz::closeEvent(QCloseEvent* event)
{
    TfrmCEWizard::closeEvent(event);
}

void TfrmCEActionWiz::done(int result)
{
    // Zone menus are freed on every close that goes through done, before the base class finishes.
    RunGuarded("TfrmCEActionWiz::FormClose", [this] { FormClose(); });
    TfrmCEWizard::done(result);
}

// ---- Finish ----------------------------------------------------------------------------------

ActionWizardState TfrmCEActionWiz::stateFromControls() const
{
    // Starts from m_hidden, so the never-shown values are written as loaded or as last changed.
    ActionWizardState state = m_hidden;
    state.InLoopPoints = TickedKeysInStoredOrder(m_loaded.InLoopPoints, lsvLoopInputs->TickedKeys());
    state.InIOChannels = TickedKeysInStoredOrder(m_loaded.InIOChannels, lsvIOInputs->TickedKeys());
    state.InZones = tickedZones(ZoneSide::Cause, m_loaded.InZones.Ticks);
    state.InPanelIO = TickedKeysInStoredOrder(m_loaded.InPanelIO, lsvLocalIOInputs->TickedKeys());
    state.Group = -1;
    // With several groups ticked, the last key wins; -1 means none.
    for (int32_t group : lstvGroups->TickedKeys())
        state.Group = group;
    state.Operator = operatorCode();
    state.OutLoopPoints = TickedKeysInStoredOrder(m_loaded.OutLoopPoints, lsvLoopOutputs->TickedKeys());
    state.OutIOChannels = TickedKeysInStoredOrder(m_loaded.OutIOChannels, lsvIOOutputs->TickedKeys());
    state.OutZones = tickedZones(ZoneSide::Effect, m_loaded.OutZones.Ticks);
    state.OutPanelIO = TickedKeysInStoredOrder(m_loaded.OutPanelIO, lsvLocalIOOutputs->TickedKeys());
    // Only Intermittent and Continuous are written here; any other choice keeps the output type
    // from m_hidden.
    if (radActionIntermittent->isChecked())
        state.OutputType = static_cast<int16_t>(IntermittentRingCode());
    else if (radActionContinuous->isChecked())
        state.OutputType = static_cast<int16_t>(ContinuousRingCode());
    return state;
}

bool TfrmCEActionWiz::NameExists(const std::string& name, int32_t record)
{
    // False when there is no network or no action table.
    return Network && Network->Actions && ActionNameExists(*Network->Actions, name, record);
}

bool TfrmCEActionWiz::SaveAction()
{
    if (!Network || !Network->Actions)
        return false;
    TNetwork& network = *Network;
    TVAction& actions = *network.Actions;
    // The table hands finishRecord the action file's operations as callbacks, together with the
    // kind name and the text for a failed save.
    RecordWriter table;
    table.Kind = "action";
    table.NotSavedText = QStringLiteral("The action was not saved: the project holds the most actions it can, "
                                        "or the action file could not be written.");
    table.Add = [&network](const std::string& name) { return network.AddAction(name); };
    table.NameOf = [&actions](int32_t record) { return actions.NameAt(record); };
    table.NameTaken = [this](const std::string& name, int32_t own) { return NameExists(name, own); };
    // The record is read again, and only the name and the fields that FillActionRecord sets are
    // changed before the write. An unreadable record makes the write fail.
    table.Write = [this, &actions](int32_t record, const std::string& name) {
        std::optional<ActionRecord> action = actions.at(record);
        if (!action)
            return false;
        const ActionWizardState state = stateFromControls();
        action->SetName(name);
        FillActionRecord(state, *action);
        return actions.Write(record, *action);
    };
    table.Delete = [&network](int32_t record) { network.DeleteAction(record); };
    return finishRecord(table);
}

} // namespace corvex
