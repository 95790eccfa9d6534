/*
 * Provides the shared machinery of the cause-and-effect entry wizards. Builders place the operator
 * buttons, check buttons, kind filter, tabbed check lists, time tab and finish page. The fill,
 * load and finish paths move an entry between those controls and a CEEntryState. Two maps tie this
 * together: m_tabLists gives the list behind each inner tab (nullptr for a time tab), and m_lists
 * gives the list for each record-list index, the index that CEWalkRows and CEEntryState lists use.
 * m_loading is raised while code sets controls, so the handlers then leave m_schedule alone.
 * fillEntryLists must come before loadEntryState, and stateFromControls builds on what the load
 * kept.
 */
#include "causeeffect/QrCEEntryWizard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "model/ProjectKind.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/SlotGuard.h"
#include "widgets/TimeOfDayEdit.h"
#include "widgets/SpinEdit.h"
#include "widgets/TabPages.h"

namespace corvex {

TfrmCEEntryWizard::TfrmCEEntryWizard(const QString& caption, QWidget* parent) : TfrmCEWizard(caption, parent)
{
    // Holds the operator radio buttons; setOperatorCode briefly turns off its exclusivity.
    m_operators = new QButtonGroup(this);
}

QGroupBox* TfrmCEEntryWizard::makeOperatorPanel(const QString& title, QWidget* parent, int page, QHBoxLayout*& row)
{
    pnlOperator = new QGroupBox(title, parent);
    pnlOperator->setAutoFillBackground(true);
    // Each button's record code is attached through addOperatorButton below, so operatorCode reads
    // the choice from whichever button is checked.
    radAnd = new QRadioButton(QStringLiteral("AND / All"), pnlOperator);
    radOr = new QRadioButton(QStringLiteral("OR / Single"), pnlOperator);
    radConicidence = new QRadioButton(QStringLiteral("Coincidence"), pnlOperator);
    row = new QHBoxLayout(pnlOperator);
    row->addWidget(radAnd);
    row->addWidget(radOr);
    row->addWidget(radConicidence);
    // This text belongs to Coincidence, beside its button.
    row->addWidget(new QLabel(QStringLiteral("/ Any Two"), pnlOperator));
    row->addStretch();
    addOperatorButton(radAnd, CEOperatorAnd);
    addOperatorButton(radOr, CEOperatorOr);
    addOperatorButton(radConicidence, CEOperatorCoincidence);
    // The check buttons go to the right end of the operator row; the `row` out-parameter lets
    // callers add more to that row.
    addCheckButtons(pnlOperator, row, page);
    return pnlOperator;
}

void TfrmCEEntryWizard::addOperatorButton(QRadioButton* button, int16_t code)
{
    m_operators->addButton(button);
    m_operatorCodes.emplace_back(button, code);
    // toggled fires for the button being unchecked as well, so only the button turning on counts
    // as a click.
    connect(button, &QRadioButton::toggled, this, Guarded("TfrmCEEntryWizard::radClick", [this](bool on) {
                if (on)
                    operatorClicked();
            }));
}

void TfrmCEEntryWizard::addKindFilter(QWidget* parent, QHBoxLayout* row, const KindFilter& filter)
{
    m_filter = filter;
    lblAll = new QLabel(QStringLiteral("ALL"), parent);
    cmbchkbox = new QComboBox(parent);
    cmbchkbox->setObjectName(QStringLiteral("cmbchkbox"));
    cmbchkbox->addItem(filter.First);
    row->addWidget(lblAll);
    row->addWidget(cmbchkbox);
    // No connection is made unless innerTabs already knows the filter's page, so setInnerTabs for
    // that page has to come first.
    if (QTabBar* tabs = innerTabs(filter.Page))
        connect(tabs, &QTabBar::currentChanged, this,
                Guarded("TfrmCEEntryWizard::pgcActionInputsChange", [this] { pgcActionInputsChange(); }));
}

CECheckList* TfrmCEEntryWizard::filterList() const
{
    if (!m_filter)
        return nullptr;
    const QTabBar* tabs = innerTabs(m_filter->Page);
    const auto found = m_tabLists.find(tabs);
    // The lookup result is only trusted once `tabs` itself is non-null.
    if (!tabs || found == m_tabLists.end())
        return nullptr;
    const int tab = CurrentBarTab(*tabs);
    // The filter applies only on the tabs it names, and only where the tab has a list. For
    // example, a time tab's nullptr entry returns nullptr.
    if (std::find(m_filter->Tabs.begin(), m_filter->Tabs.end(), tab) == m_filter->Tabs.end() || tab < 0 ||
        static_cast<std::size_t>(tab) >= found->second.size())
        return nullptr;
    return found->second[static_cast<std::size_t>(tab)];
}

void TfrmCEEntryWizard::pgcActionInputsChange()
{
    if (!m_filter || !cmbchkbox)
        return;
    const bool on = filterList() != nullptr;
    // The filter is either hidden on other tabs or left visible but disabled there.
    if (m_filter->HideElsewhere) {
        cmbchkbox->setVisible(on);
        lblAll->setVisible(on);
    } else {
        cmbchkbox->setEnabled(on);
    }
    if (m_filter->RenameButtons && cmdSelAll && cmdUnCheckAll) {
        // Where the filter applies, the buttons act on the filtered rows only, so "All" is dropped
        // from their captions.
        cmdSelAll->setText(on ? QStringLiteral("Check") : QStringLiteral("Check All"));
        cmdUnCheckAll->setText(on ? QStringLiteral("UnCheck") : QStringLiteral("UnCheck All"));
    }
    if (on)
        fillKindFilter();
    else if (!m_filter->HideElsewhere)
        cmbchkbox->setCurrentIndex(0);
}

void TfrmCEEntryWizard::fillKindFilter()
{
    if (!m_filter || !cmbchkbox)
        return;
    // The current choice is remembered and restored if the new list still has it; signals are
    // blocked while rebuilding.
    const QString chosen = cmbchkbox->currentText();
    const QSignalBlocker quiet(cmbchkbox);
    cmbchkbox->clear();
    cmbchkbox->addItem(m_filter->First);
    if (CECheckList* list = filterList()) {
        QStringList kinds;
        // Distinct texts of the filter column, in first-seen row order. For example, rows Smoke,
        // Heat, Smoke give the items First, Smoke, Heat.
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QString kind = list->topLevelItem(i)->text(m_filter->Column);
            if (!kinds.contains(kind))
                kinds.append(kind);
        }
        cmbchkbox->addItems(kinds);
    }
    const int index = cmbchkbox->findText(chosen);
    cmbchkbox->setCurrentIndex(index >= 0 ? index : 0);
}

void TfrmCEEntryWizard::addCheckButtons(QWidget* parent, QHBoxLayout* row, int page)
{
    auto* checkAll = new QPushButton(QStringLiteral("Check All"), parent);
    auto* uncheckAll = new QPushButton(QStringLiteral("UnCheck All"), parent);
    row->addWidget(checkAll);
    row->addWidget(uncheckAll);
    connect(checkAll, &QPushButton::clicked, this, Guarded("TfrmCEEntryWizard::cmdSelAllClick", [this, page] { CheckAll(page, true); }));
    connect(uncheckAll, &QPushButton::clicked, this,
            Guarded("TfrmCEEntryWizard::cmdUnCheckAllClick", [this, page] { CheckAll(page, false); }));
    // Object names carry the page number, so the buttons of different pages stay distinguishable.
    checkAll->setObjectName(QStringLiteral("cmdSelAll%1").arg(page));
    uncheckAll->setObjectName(QStringLiteral("cmdUnCheckAll%1").arg(page));
    // Only page 0's buttons are kept as cmdSelAll and cmdUnCheckAll, which pgcActionInputsChange
    // renames.
    if (page == 0) {
        cmdSelAll = checkAll;
        cmdUnCheckAll = uncheckAll;
    }
}

void TfrmCEEntryWizard::activateEntry(const std::vector<QWidget*>& highlighted, bool singlePanelTotals)
{
    cmdBack->setText(QString::fromLatin1(WizardBackCaption));
    cmdNext->setText(QString::fromLatin1(WizardNextCaption));
    // On a new entry Next stays off until the counts allow it; on an existing entry it starts
    // enabled.
    cmdNext->setEnabled(!NewEntry);
    cmdBack->setEnabled(CurrentPage() > 0);
    showOpeningNeeds(operatorChoice());
    for (QWidget* panel : highlighted)
        setPanelHighlight(panel, NewEntry);
    showProjectTotals(singlePanelTotals);
    // Duration and delay are never shown in these wizards; their values still travel through
    // m_schedule.
    grpDuration->hide();
    grpDelay->hide();
}

QTabBar* TfrmCEEntryWizard::makeTabs(QWidget* page, QVBoxLayout* layout, QStackedWidget*& stack)
{
    auto* tabs = new QTabBar(page);
    tabs->setDrawBase(false);
    stack = new QStackedWidget(page);
    layout->addWidget(tabs);
    layout->addWidget(stack, 1);
    // BarTabNumber turns the bar's index into the tab number used to pick the stacked page.
    connect(tabs, &QTabBar::currentChanged, stack, [tabs, stack](int index) { stack->setCurrentIndex(BarTabNumber(*tabs, index)); });
    // Creates an empty entry, so lookups by this bar succeed even before any list is added.
    m_tabLists[tabs];
    return tabs;
}

CECheckList* TfrmCEEntryWizard::addListTab(QTabBar* tabs, QStackedWidget* stack, const QString& caption,
                                           const QStringList& headers, int recordList)
{
    auto* list = new CECheckList(headers, true, stack);
    // Stack index, tab index and position in m_tabLists stay equal because all three grow together
    // here.
    stack->addWidget(list);
    tabs->addTab(caption);
    m_tabLists[tabs].push_back(list);
    // A negative index leaves the list out of every record; otherwise m_lists grows with nullptr
    // gaps up to the index.
    if (recordList >= 0) {
        if (m_lists.size() <= static_cast<std::size_t>(recordList))
            m_lists.resize(static_cast<std::size_t>(recordList) + 1, nullptr);
        m_lists[static_cast<std::size_t>(recordList)] = list;
    }
    connect(list, &CECheckList::ticksChanged, this, Guarded("TfrmCEEntryWizard::lsvClick", [this] { UpdateTotals(); }));
    // A double-click inverts the ticks of the selected rows, then recounts.
    connect(list, &QTreeWidget::itemDoubleClicked, this, Guarded("TfrmCEEntryWizard::lsvDblClick", [this, list] {
                list->InvertSelected();
                UpdateTotals();
            }));
    return list;
}

void TfrmCEEntryWizard::addTimeTab(QTabBar* tabs, QStackedWidget* stack, const QString& groupTitle)
{
    auto* page = new QWidget(stack);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(makeStartTimeGroup(page, groupTitle, lblStartTime));
    layout->addStretch();
    stack->addWidget(page);
    tabs->addTab(QStringLiteral("Time"));
    // nullptr keeps the later tab indexes aligned with their lists, and CheckAll and filterList
    // treat it as having no list.
    m_tabLists[tabs].push_back(nullptr);
    // Relies on cmbstartday and dtpCause existing once the start-time group has been built.
    connect(cmbstartday, &QComboBox::currentIndexChanged, this,
            Guarded("TfrmCEEntryWizard::cmbstartdayChange", [this] { cmbstartdayChange(); }));
    connect(dtpCause, &TimeOfDayEdit::timeChanged, this, Guarded("TfrmCEEntryWizard::dtpCauseChange", [this](int32_t hour, int32_t minute) {
                // While loading, the shown time is not written back into m_schedule.
                if (m_loading)
                    return;
                m_schedule.StartHour = hour;
                m_schedule.StartMinute = minute;
            }));
}

QWidget* TfrmCEEntryWizard::makeEntryFinishPage(const QString& text)
{
    QVBoxLayout* extras = nullptr;
    QWidget* page = makeFinishPage(extras);
    // An empty `text` keeps the frame's own prompt; otherwise every direct-child label that starts
    // with the default prompt gets the new text.
    if (!text.isEmpty())
        for (QLabel* label : page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (label->text().startsWith(QLatin1String("Enter a name"))) {
                label->setText(text);
                page->setAccessibleDescription(text);
            }
    addDurationDelayGroups(page, extras);
    grpDuration->hide();
    grpDelay->hide();
    // A change of a control that is never shown (by code, never by a person) replaces its value.
    const std::pair<SpinEdit*, int32_t CESchedule::*> spins[] = {{cmbDurHr, &CESchedule::DurationHours},
                                                                  {cmbDurMin, &CESchedule::DurationMinutes},
                                                                  {cmbDelayHr, &CESchedule::DelayHours},
                                                                  {cmbDelayMin, &CESchedule::DelayMinutes}};
    for (const auto& [box, field] : spins)
        connect(box, &SpinEdit::rawTextChanged, this, Guarded("TfrmCEEntryWizard::spinChange", [this, box = box, field = field] {
                    // Only a time of the box's range is taken; Finish names any other.
                    if (!m_loading && box->InRange())
                        m_schedule.*field = *box->value();
                }));
    return page;
}

// ---- Filling and loading ---------------------------------------------------------------------

bool TfrmCEEntryWizard::fillEntryLists(TNetwork& network, const CEWalkRules& rules, int zoneList)
{
    // Raised for the whole fill, so the handlers that controls fire now leave m_schedule alone.
    m_loading = true;
    ListsReady = false;
    for (auto& [tabs, lists] : m_tabLists)
        for (CECheckList* list : lists)
            if (list)
                list->ClearRows();
    // With m_keepOperator set, the current operator survives a refill.
    if (!m_keepOperator)
        setOperatorCode(CEOperatorNone);
    {
        const QSignalBlocker quiet(cmbLocation);
        cmbLocation->setEditText(QString());
    }
    if (cmbchkbox) {
        const QSignalBlocker quiet(cmbchkbox);
        cmbchkbox->clear();
        cmbchkbox->addItem(m_filter->First);
    }
    // RecordNo -1 with zeroed own counts marks a new entry that has no stored record to subtract
    // from the totals.
    OwnInputCount = OwnOutputCount = PageInputs = PageOutputs = 0;
    RecordNo = -1;
    m_loaded = CEEntryState{};
    m_schedule = CESchedule{};
    Network = &network;
    // The zone list is filled from the zone count, and the copy loop below skips it.
    if (zoneList >= 0 && static_cast<std::size_t>(zoneList) < m_lists.size() && m_lists[zoneList])
        m_lists[zoneList]->SetRows(ZoneRows(network.Kind().ZoneCount()));
    const CEWalkRows rows = WalkNetworkRows(network, rules, Progress);
    // With no panel in the network, the lists stay empty and ListsReady stays false; false is
    // returned before any cursor change.
    if (!rows.HasPanel) {
        m_loading = false;
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Walked rows go by record-list index; rows for an index with no list are dropped.
    for (std::size_t i = 0; i < rows.Lists.size() && i < m_lists.size(); ++i)
        if (m_lists[i] && static_cast<int>(i) != zoneList)
            m_lists[i]->SetRows(rows.Lists[i]);
    syncSchedule();
    pgcCEWiz->setCurrentIndex(0);
    for (auto& [tabs, lists] : m_tabLists)
        const_cast<QTabBar*>(tabs)->setCurrentIndex(0);
    // Refreshes the filter for the first tab, now that every list has its rows.
    pgcActionInputsChange();
    if (cmbchkbox)
        cmbchkbox->setCurrentIndex(0);
    // Set last, so the handlers fired during the fill still saw a state that was not ready.
    NewEntry = true;
    m_loading = false;
    ListsReady = true;
    QApplication::restoreOverrideCursor();
    return true;
}

void TfrmCEEntryWizard::loadEntryState(const CEEntryState& state, const std::string& name)
{
    m_loading = true;
    ListsReady = false;
    NewEntry = false;
    {
        const QSignalBlocker quiet(cmbLocation);
        cmbLocation->setEditText(storedToQString(name));
    }
    // Ticks the stored keys in each list; keys without a matching row are handled by TickKeys.
    for (std::size_t i = 0; i < state.Lists.size() && i < m_lists.size(); ++i)
        if (m_lists[i])
            m_lists[i]->TickKeys(state.Lists[i]);
    // A kept operator is overwritten only by a stored operator other than none.
    if (!m_keepOperator || state.Operator != CEOperatorNone)
        setOperatorCode(state.Operator);
    m_schedule = state.Schedule;
    // The hook for a subclass's own fields runs before the schedule controls are shown.
    loadExtras(state);
    syncSchedule();
    // What Finish writes back: the stored keys that have a row, in their stored order.
    m_loaded = state;
    // Keys with no row in their list are dropped, so Finish never writes a key it cannot show. For
    // example, stored keys 7, 3, 9 with no row for 9 keep 7 and 3.
    for (std::size_t i = 0; i < m_loaded.Lists.size() && i < m_lists.size(); ++i) {
        auto& keys = m_loaded.Lists[i];
        CECheckList* list = m_lists[i];
        std::erase_if(keys, [list](int32_t key) { return !list || !list->RowOfKey(key); });
    }
    m_loading = false;
}

void TfrmCEEntryWizard::syncSchedule()
{
    // Restores the caller's flag instead of clearing it, so a call from a fill or load stays in
    // loading mode.
    const bool wasLoading = m_loading;
    m_loading = true;
    showSchedule(m_schedule);
    // Time of day is enabled only when a start day other than CEDayOff is chosen.
    const bool on = m_schedule.StartDay != CEDayOff;
    if (dtpCause) {
        dtpCause->setEnabled(on);
        lblStartTime->setEnabled(on);
    }
    m_loading = wasLoading;
}

void TfrmCEEntryWizard::cmbstartdayChange()
{
    const int day = cmbstartday->currentIndex();
    // Index -1 (a cleared combo) and changes made during loading leave m_schedule unchanged.
    if (!m_loading && day >= 0)
        m_schedule.StartDay = day;
    const bool on = m_schedule.StartDay != CEDayOff;
    dtpCause->setEnabled(on);
    lblStartTime->setEnabled(on);
    // The start day counts as a cause input, so the totals are recounted.
    UpdateTotals();
}

// ---- Choices ---------------------------------------------------------------------------------

int16_t TfrmCEEntryWizard::operatorCode() const
{
    // The first checked button's code; none when no button is checked.
    for (const auto& [button, code] : m_operatorCodes)
        if (button->isChecked())
            return code;
    return CEOperatorNone;
}

CEOperatorChoice TfrmCEEntryWizard::operatorChoice() const
{
    switch (operatorCode()) {
    case CEOperatorOr: return CEOperatorChoice::Or;
    case CEOperatorAnd: return CEOperatorChoice::And;
    case CEOperatorCoincidence: return CEOperatorChoice::Coincidence;
    default: return CEOperatorChoice::None;
    }
}

void TfrmCEEntryWizard::setOperatorCode(int16_t code)
{
    // Exclusivity is off so that every button can be unchecked for CEOperatorNone; signals are
    // blocked so operatorClicked does not fire. An unknown code leaves all buttons unchecked.
    m_operators->setExclusive(false);
    for (const auto& [button, own] : m_operatorCodes) {
        const QSignalBlocker quiet(button);
        button->setChecked(own == code);
    }
    m_operators->setExclusive(true);
}

void TfrmCEEntryWizard::operatorClicked()
{
    UpdateTotals();
    setPanelHighlight(pnlOperator, false);
}

int32_t TfrmCEEntryWizard::tickedCount(int from, int to) const
{
    int32_t count = 0;
    // Counts the half-open index range from `from` to `to`, clipped to m_lists and skipping null
    // slots.
    for (int i = from; i < to && static_cast<std::size_t>(i) < m_lists.size(); ++i)
        if (m_lists[i])
            count += m_lists[i]->TickedCount();
    return count;
}

void TfrmCEEntryWizard::CheckAll(int page, bool ticked)
{
    const QTabBar* tabs = innerTabs(page);
    const auto found = m_tabLists.find(tabs);
    if (!tabs || found == m_tabLists.end())
        return;
    const int tab = CurrentBarTab(*tabs);
    // A tab without a list, such as the time tab, ignores the buttons.
    if (tab < 0 || static_cast<std::size_t>(tab) >= found->second.size() || !found->second[tab])
        return;
    CECheckList* list = found->second[tab];
    std::function<bool(const QTreeWidgetItem*)> which;
    // Rows are narrowed only on the filter's page, for the list it applies to, once a kind past
    // the first item is chosen; otherwise `which` stays empty.
    if (m_filter && m_filter->Page == page && list == filterList() && cmbchkbox->currentIndex() > 0) {
        const QString kind = cmbchkbox->currentText();
        const int column = m_filter->Column;
        which = [kind, column](const QTreeWidgetItem* row) { return row->text(column) == kind; };
    }
    tickAll(list, ticked, which);
}

// ---- Finish ----------------------------------------------------------------------------------

CEEntryState TfrmCEEntryWizard::stateFromControls() const
{
    // Starts from the loaded state, so fields not set here are carried over unchanged.
    CEEntryState state = m_loaded;
    state.Lists.resize(m_lists.size());
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        state.Lists[i] = m_lists[i] ? TickedKeysInStoredOrder(m_loaded.Lists.size() > i ? m_loaded.Lists[i] : std::vector<int32_t>{},
                                                              m_lists[i]->TickedKeys())
                                    : std::vector<int32_t>{};
    state.Operator = operatorCode();
    state.Schedule = m_schedule;
    // The hook for a subclass's own fields runs last and can override the fields set above.
    saveExtras(state);
    return state;
}

} // namespace corvex
