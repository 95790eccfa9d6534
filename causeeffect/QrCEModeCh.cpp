/*
 * The mode change wizard: a cause page of ticked inputs under an operator, an effect page where
 * sensors are moved from the available list into address ranges, and a Finish page with the
 * duration. FillLists builds the lists for a network; LoadModeChange must follow it, since it
 * needs Network, and then loads a stored header's state and ranges. Adding a range drops the
 * sensors it covers from the available list, and removing one rebuilds that list from the network.
 * SaveModeChange rewrites an existing header: it appends the new ranges first, then writes the
 * header, and deletes the replaced ranges only after both have succeeded.
 */
#include "causeeffect/QrCEModeCh.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "causeeffect/EntryKindRules.h"
#include "causeeffect/QrModeDlg.h"
#include "model/DeviceView.h"
#include "model/LoopNumber.h"
#include "model/MessageKind.h"
#include "model/ModeChFields.h"
#include "model/NodeIdentityView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/NumberBoxes.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"
#include "widgets/SpinEdit.h"

namespace corvex {

namespace {

// A flat, read-only list with one selectable row at a time; its rows are top-level items built by
// rowOf.
QTreeWidget* reportList(const QStringList& headers, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels(headers);
    return list;
}

// Column 0's UserRole holds `index`, the row's place in the backing vector. cmdaddSensClick and
// cmdRemoveClick read that index back rather than the row's visual position.
QTreeWidgetItem* rowOf(const std::vector<std::string>& cells, int index)
{
    auto* item = new QTreeWidgetItem;
    for (std::size_t i = 0; i < cells.size(); ++i)
        item->setText(static_cast<int>(i), storedToQString(cells[i]));
    item->setData(0, Qt::UserRole, index);
    return item;
}

// Whether another live header than `own` carries the name (letter case ignored).
bool modeNamed(const TCEMode& modes, const std::string& name, int32_t own)
{
    // Pass -1 as `own` to compare against every live header, the entry being saved included.
    for (const int32_t n : modes.LiveHeaders())
        if (n != own && ceSameName(modes.HeaderNameAt(n), name))
            return true;
    return false;
}

} // namespace

TfrmCEMode::TfrmCEMode(QWidget* parent) : TfrmCEEntryWizard(QStringLiteral("Sensor Mode Change Wizard"), parent)
{
    // Groups and mode changes keep the operator from one use to the next, so the fill does not
    // reset it.
    m_keepOperator = true;
    frmModeDlg = new TfrmModeDlg(this);

    auto* cause = new QWidget(pgcCEWiz);
    cause->setObjectName(QStringLiteral("TabSheet3"));
    auto* causeLayout = new QVBoxLayout(cause);
    causeLayout->addWidget(makePageHeader(QStringLiteral("Select the Input conditions that will cause the Mode Change"),
                                          QStringLiteral("Cause"), cause));
    QHBoxLayout* row = nullptr;
    // `row` receives the operator panel's row, so the kind filter can be added to the same row
    // below.
    causeLayout->addWidget(makeOperatorPanel(QStringLiteral("Operator"), cause, 0, row));
    radActionAnd = radAnd;
    radActionOr = radOr;
    radActionConicidence = radConicidence;
    QStackedWidget* stack = nullptr;
    pgcActionInputs = makeTabs(cause, causeLayout, stack);
    lsvLoopInputs = addListTab(pgcActionInputs, stack, QStringLiteral("Loop Inputs"),
                               {QString::fromLatin1(LoopColumnText), QStringLiteral("Type"), QStringLiteral("Location Text")},
                               ModeLoop);
    lsvIOInputs = addListTab(pgcActionInputs, stack, QStringLiteral("I/O Channel Inputs"),
                             {QStringLiteral("Panel"), QStringLiteral("I/O Module"), QStringLiteral("Channel"),
                              QStringLiteral("Location Text")},
                             ModeIO);
    lsvZoneInputs = addListTab(pgcActionInputs, stack, QStringLiteral("Fire Zone Inputs"), {QStringLiteral("Zone")}, ModeZone);
    lsvLocalIOInputs = addListTab(pgcActionInputs, stack, QStringLiteral("Panel Inputs"),
                                  {QStringLiteral("Panel"), QStringLiteral("Item"), QStringLiteral("Text Message")},
                                  ModePanel);
    addTimeTab(pgcActionInputs, stack,
               QStringLiteral("Start Time (Mode Change will occur at this regular time, Daily or Weekly)"));
    addPage(cause);
    setInnerTabs(0, pgcActionInputs);
    // The default filter acts on page 0, tab 0 (Loop Inputs) and compares column 1 (Type). Its
    // first entry, "Devices", keeps every row.
    addKindFilter(pnlOperator, row, KindFilter{});

    auto* effect = new QWidget(pgcCEWiz);
    effect->setObjectName(QStringLiteral("TabSheet1"));
    auto* effectLayout = new QVBoxLayout(effect);
    effectLayout->addWidget(makePageHeader(QStringLiteral("Select the Sensors which will change their mode."),
                                           QStringLiteral("Effect"), effect));
    auto* splitter = new QSplitter(Qt::Vertical, effect);
    auto* top = new QWidget(splitter);
    auto* topLayout = new QVBoxLayout(top);
    lblavail = new QLabel(QStringLiteral("Available Sensors"), top);
    lstAvailSen = reportList({QString(), QStringLiteral("Type"), QStringLiteral("Address"), QStringLiteral("Node"),
                              QStringLiteral("Loop"), QStringLiteral("Zone"), QStringLiteral("Text"), QStringLiteral("Day Mode"),
                              QStringLiteral("Night Mode"), QStringLiteral("Base Sounder?")},
                             top);
    // showAvailable puts the sensor's loop into column 0, so the column is hidden and the visible
    // columns start at Type.
    lstAvailSen->setColumnHidden(0, true);
    topLayout->addWidget(lblavail);
    topLayout->addWidget(lstAvailSen);
    auto* bottom = new QWidget(splitter);
    auto* bottomLayout = new QVBoxLayout(bottom);
    auto* bottomBar = new QHBoxLayout;
    bottomBar->addWidget(new QLabel(QStringLiteral("Mode Change Sensors"), bottom));
    bottomBar->addStretch();
    cmdaddSens = new QPushButton(QStringLiteral("Add Sensor Address / Range"), bottom);
    cmdRemove = new QPushButton(QStringLiteral("Remove Sensor / Range"), bottom);
    bottomBar->addWidget(cmdaddSens);
    bottomBar->addWidget(cmdRemove);
    lstModeCh = reportList({QStringLiteral("Type"), QStringLiteral("Address / Range"), QStringLiteral("Node"),
                            QStringLiteral("Loop"), QStringLiteral("Day Mode"), QStringLiteral("Day Value"),
                            QStringLiteral("Night Mode"), QStringLiteral("Night Value"), QStringLiteral("Text"), QString(),
                            QString(), QString(), QString(), QString()},
                           bottom);
    // Only the first nine columns show; columns 9 to 13 have empty headers and stay hidden.
    for (int column = 9; column < 14; ++column)
        lstModeCh->setColumnHidden(column, true);
    bottomLayout->addLayout(bottomBar);
    bottomLayout->addWidget(lstModeCh);
    effectLayout->addWidget(splitter, 1);
    addPage(effect);

    // makeEntryFinishPage creates grpDuration, so it must run before the title and the note are
    // set.
    addPage(makeEntryFinishPage(QString()));
    grpDuration->setTitle(QStringLiteral("Duration of Mode Change (Effect Occurs for this time length)"));
    lblnote = new QLabel(QStringLiteral("Note : Untimed Mode Change"), grpDuration);
    grpDuration->layout()->addWidget(lblnote);

    connect(cmdaddSens, &QPushButton::clicked, this, Guarded("TfrmCEMode::cmdaddSensClick", [this] { cmdaddSensClick(); }));
    connect(lstAvailSen, &QTreeWidget::itemDoubleClicked, this,
            Guarded("TfrmCEMode::lstAvailSenDblClick", [this] { cmdaddSensClick(); }));
    connect(cmdRemove, &QPushButton::clicked, this, Guarded("TfrmCEMode::cmdRemoveClick", [this] { cmdRemoveClick(); }));
    // The note follows each keystroke in the hour and minute boxes, not only committed values.
    for (SpinEdit* box : {cmbDurHr, cmbDurMin})
        connect(box, &SpinEdit::rawTextChanged, this, Guarded("TfrmCEMode::cmbDurChange", [this] { cmbDurChange(); }));
    radActionOr->setChecked(true);
}

// ---- Filling and loading ---------------------------------------------------------------------

void TfrmCEMode::FillLists(TNetwork& network, bool keepRows)
{
    // UpdateTotals does nothing while this is false, so counts are not taken over half-built
    // lists.
    ListsReady = false;
    Network = &network;
    m_lite = network.LiteProject();
    // Without keepRows this is a new entry, so the chosen ranges are dropped.
    if (!keepRows) {
        m_ranges.clear();
        showRanges();
    }
    // With keepRows the chosen ranges are passed along, so the available list is rebuilt against
    // them.
    m_available = AvailableModeSensors(network, keepRows ? m_ranges : std::vector<ModeRangeRow>{}, Progress);
    showAvailable();
    // The keepRows path returns before the cause lists are refilled, so the ticks set by
    // loadEntryState stay.
    if (keepRows) {
        ListsReady = true;
        return;
    }
    // fillEntryLists returns false when the network has no panel; the zone list is then emptied.
    if (!fillEntryLists(network, ModeChangeRowRules(m_lite), ModeZone))
        lsvZoneInputs->ClearRows();
    fillKindFilter();
    // Index 0 is the filter's first entry, which shows every row.
    cmbchkbox->setCurrentIndex(0);
    ListsReady = true;
}

void TfrmCEMode::LoadModeChange(const TCEMode& modes, int32_t header)
{
    // FillLists must have run first to set Network.
    if (!Network)
        return;
    const std::optional<ModeHeaderRecord> entry = modes.HeaderAt(header);
    if (!entry)
        return;
    RecordNo = header;
    const std::string name = entry->GetName();
    const CEEntryState state = ModeStateFromHeader(*entry);
    // Negative counts are clamped to zero.
    OwnOutputCount = std::max(modes.CountSensorRanges(header), 0);
    OwnInputCount = std::max(modes.CountInputs(header), 0);
    // This must come before FillLists(keepRows), which leaves the cause lists as they are.
    loadEntryState(state, name);
    m_ranges = LoadModeRanges(*Network, modes, header);
    showRanges();
    FillLists(*Network, true);
    // The "Untimed" note follows the loaded duration.
    cmbDurChange();
    ListsReady = true;
}

void TfrmCEMode::showAvailable()
{
    lstAvailSen->clear();
    for (std::size_t i = 0; i < m_available.size(); ++i) {
        std::vector<std::string> cells = m_available[i].Cells;
        // The loop is put in front of the cells, so Cells[k] shows in column k+1.
        cells.insert(cells.begin(), std::to_string(m_available[i].Loop));
        lstAvailSen->addTopLevelItem(rowOf(cells, static_cast<int>(i)));
    }
}

void TfrmCEMode::showRanges()
{
    // The selection is kept by position. After a removal, the same position selects the row that
    // followed; if that position is past the end, nothing is selected.
    const int selected = lstModeCh->currentItem() ? lstModeCh->indexOfTopLevelItem(lstModeCh->currentItem()) : -1;
    lstModeCh->clear();
    for (std::size_t i = 0; i < m_ranges.size(); ++i)
        lstModeCh->addTopLevelItem(rowOf(m_ranges[i].Cells(), static_cast<int>(i)));
    if (selected >= 0 && selected < lstModeCh->topLevelItemCount())
        lstModeCh->setCurrentItem(lstModeCh->topLevelItem(selected));
}

void TfrmCEMode::showOutputTotal()
{
    lbltotalout->setText(TotalOfLimit(
        CEProjectPointLimit, ProjectTotalWith(ProjectOutputTotal, OwnOutputCount, static_cast<int32_t>(m_ranges.size()))));
    // On the effect page, Next needs at least one range.
    if (CurrentPage() == 1)
        cmdNext->setEnabled(!m_ranges.empty());
}

// ---- Sensors ---------------------------------------------------------------------------------

void TfrmCEMode::AddSensorRange(int32_t node, int32_t loop, const std::string& loopText, const std::string& typeText,
                                const std::string& text, int32_t first, int32_t last, int32_t dayMode, int32_t nightMode,
                                int32_t dayValue, int32_t nightValue, bool numbered)
{
    const ModeRangeRow row =
        MakeModeRangeRow(node, loop, loopText, typeText, text, first, last, dayMode, nightMode, dayValue, nightValue, numbered);
    m_ranges.push_back(row);
    showRanges();
    // Sensors the new range covers leave the available list, so they cannot be added twice.
    // Rebuilding the list gives the remaining rows fresh indices.
    std::erase_if(m_available, [&](const ModeSensorRow& s) { return row.Covers(s.Node, s.Loop, s.Address); });
    showAvailable();
    showOutputTotal();
}

void TfrmCEMode::cmdaddSensClick()
{
    QTreeWidgetItem* item = lstAvailSen->currentItem();
    if (!item || !Network || !Network->Nodes)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    // The index comes from the row's data; one outside m_available is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= m_available.size())
        return;
    const ModeSensorRow sensor = m_available[static_cast<std::size_t>(index)];
    TNetNode& nodes = *Network->Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    const int32_t panelRecord = nodes.PanelOfAddress(sensor.Node);
    const std::optional<NodeIdentityRecord> panel = panelRecord >= 0 ? nodes.IdentityAt(panelRecord) : std::nullopt;
    // The panel, its loop, the device and its first sub-device must all still exist in the
    // network, or nothing is added.
    if (!panel || !loops.LoopOf(panelRecord, sensor.Loop) || !devices.at(sensor.Device) ||
        devices.SubDevices->IndexOf(sensor.Device, 0) < 0)
        return;
    const int32_t firstLoop = panel->GetFirstLoopNumber();
    std::vector<std::string> candidates;
    // The end-address choices are the later addresses on the same node and loop. Cells[1] is the
    // Address text (Cells[0] is Type, Cells[3] is Loop, Cells[5] is Text).
    for (const ModeSensorRow& other : m_available)
        if (other.Node == sensor.Node && other.Loop == sensor.Loop && other.Address > sensor.Address)
            candidates.push_back(other.Cells[1]);
    const QString nodeText = QString::number(sensor.Node) + QStringLiteral(" - ") + storedToQString(panel->GetName());
    // The loop number shown is taken relative to the panel's first loop number.
    const auto loopNumber = static_cast<int32_t>(DisplayLoopNumber(sensor.Loop, firstLoop));
    frmModeDlg->SetupModeDialog(nodeText, loopNumber, sensor.Address, 0, false, sensor.Numbered,
                                sensor.DayMode, sensor.DayValue, sensor.NightMode, sensor.NightValue, candidates);
    // Cancel adds nothing.
    if (ShowModal(*frmModeDlg) != QDialog::Accepted)
        return;
    AddSensorRange(sensor.Node, sensor.Loop, sensor.Cells[3], sensor.Cells[0], sensor.Cells[5], sensor.Address,
                   frmModeDlg->EndAddress(), frmModeDlg->DayMode(), frmModeDlg->NightMode(), frmModeDlg->DayValue(),
                   frmModeDlg->NightValue(), sensor.Numbered);
}

void TfrmCEMode::cmdRemoveClick()
{
    QTreeWidgetItem* item = lstModeCh->currentItem();
    if (!item || !Network)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    if (index < 0 || static_cast<std::size_t>(index) >= m_ranges.size())
        return;
    m_ranges.erase(m_ranges.begin() + index);
    showRanges();
    // Refilling with keepRows puts the removed range's sensors back into the available list
    // without touching the cause lists.
    FillLists(*Network, true);
    showOutputTotal();
}

void TfrmCEMode::cmbDurChange()
{
    // value() is optional, so the note shows only when both boxes hold 0 (for example 0 h 0 min).
    // A box whose text is not a number hides the note.
    lblnote->setVisible(cmbDurHr->value() == 0 && cmbDurMin->value() == 0);
}

// ---- Counting and moving ---------------------------------------------------------------------

void TfrmCEMode::UpdateTotals()
{
    if (!ListsReady)
        return;
    const int page = CurrentPage();
    if (page == 0) {
        // Each input list is counted against its own limit: loop inputs against the project limit,
        // the others against their header field's usable slots.
        const std::vector<CECountStep> steps = {
            {lsvLoopInputs->TickedCount(), CEProjectPointLimit, "Loop inputs allowed per configuration"},
            {lsvIOInputs->TickedCount(), ModeHeaderField::InIOChannels.UsableSlots(), "I/O Channel inputs allowed per configuration"},
            {lsvZoneInputs->TickedCount(), ModeHeaderField::InZones.UsableSlots(), "input Zones allowed"},
            {lsvLocalIOInputs->TickedCount(), ModeHeaderField::InPanelIO.UsableSlots(), "Panel inputs allowed per configuration"}};
        // A set start day counts as one input on top of the ticked rows.
        int32_t total = startDayInput();
        for (const CECountStep& step : steps)
            total += step.Count;
        const int32_t project = ProjectTotalWith(ProjectInputTotal, OwnInputCount, total);
        const CECountResult result = countAgainst(
            startDayInput(), steps, CECountStep{project, CEProjectPointLimit, "Panel inputs allowed per configuration"});
        // A failed count leaves the labels and buttons as they were.
        if (!result.Passed)
            return;
        lbltotalin->setText(TotalOfLimit(CEProjectPointLimit, project));
        // Whether Next is enabled, and what is reported missing, depends on the operator and the
        // total.
        setCausePageButtons(CauseNextEnabled(operatorChoice(), result.Total, 0),
                            CauseNextMissing(operatorChoice(), result.Total, 0));
    } else if (page == 1) {
        setEffectPageButtons(!m_ranges.empty());
    } else {
        // The Finish page always allows Next (shown as Finish) and Back.
        cmdNext->setEnabled(true);
        cmdBack->setEnabled(true);
        cmdNext->setText(QString::fromLatin1(WizardFinishCaption));
    }
    showOutputTotal();
}

void TfrmCEMode::cmdNextClick()
{
    const int page = CurrentPage();
    if (page < PageCount() - 1) {
        lblavail->show();
        turnToPage(page + 1);
        UpdateTotals();
        return;
    }
    // A duration typed outside its range is named here, never stored as another time.
    if (CheckNumberBoxesAtOk(*this) && SaveModeChange())
        accept();
}

bool TfrmCEMode::SaveModeChange()
{
    if (!Network || !Network->ModeChanges)
        return false;
    TCEMode& modes = *Network->ModeChanges;
    const std::string typed = typedName();
    // An empty name is refused before anything is written.
    if (typed.empty()) {
        Prompts().message(MessageKind::Warning, QString::fromLatin1(CEUniqueNameText));
        return false;
    }
    const int32_t own = RecordNo;
    std::string name = typed;
    // A name another header already uses becomes "name (1)", "name (2)" and so on, up to
    // CEUniqueNameTries tries. A candidate is checked against every header, including this one; if
    // every try is taken, the typed name stays.
    if (modeNamed(modes, typed, own))
        for (int32_t n = 1; n <= CEUniqueNameTries; ++n) {
            const std::string candidate = typed + " (" + std::to_string(n) + ")";
            if (!modeNamed(modes, candidate, -1)) {
                name = candidate;
                break;
            }
        }
    // Only an existing header is rewritten; RecordNo must name one.
    if (!modes.HeaderAt(own))
        return false;
    const std::vector<int32_t> old = ModeRangeRecords(modes, own);
    TNetNode* nodes = Network->Nodes.get();
    // Without nodes, each address's protocol is ' '.
    const auto protocolOf = [nodes](int32_t address) { return nodes ? nodes->ProtocolOfAddress(address) : ' '; };
    std::vector<int32_t> appended;
    const auto failed = [this](const QString& text) {
        Prompts().message(MessageKind::Error, text);
        return false;
    };
    // The ranges are appended before the header is touched, so a failure here leaves the stored
    // mode change as it was.
    if (!AppendModeRanges(modes, own, m_ranges, protocolOf, appended))
        return failed(QStringLiteral("The sensor ranges could not be written to the project; the mode change keeps "
                                     "its ranges and nothing was changed."));
    CEEntryState state = stateFromControls();
    // Finish has named a time outside its box's range.
    state.Schedule.DurationHours = cmbDurHr->value().value_or(0);
    state.Schedule.DurationMinutes = cmbDurMin->value().value_or(0);
    const bool headerWritten = [&] {
        std::optional<ModeHeaderRecord> header = modes.HeaderAt(own);
        if (!header)
            return false;
        // The name is cut to CENameCapacity characters.
        header->SetName(name.substr(0, std::min(name.size(), CENameCapacity)));
        FillModeHeader(state, *header);
        // The header's range count is the number of new ranges, not counting the old ones still
        // stored.
        header->SetRangeCount(static_cast<int32_t>(m_ranges.size()));
        return modes.WriteHeader(own, *header);
    }();
    if (!headerWritten) {
        // Removing the appended ranges restores the earlier state, with the old ranges still in
        // place.
        DeleteModeRanges(modes, own, appended);
        return failed(QStringLiteral("The mode change could not be written to the project; it keeps its ranges and "
                                     "nothing was changed."));
    }
    // The new ranges stand; the ones they replace go.
    if (!DeleteModeRanges(modes, own, old))
        Prompts().message(MessageKind::Warning, QStringLiteral("Some of the replaced sensor ranges could not be removed "
                                                               "from the project."));
    return true;
}

// ---- Showing ---------------------------------------------------------------------------------

void TfrmCEMode::showEvent(QShowEvent* event)
{
    TfrmCEEntryWizard::showEvent(event);
    // FormShow runs guarded after the base class has handled the event.
    RunGuarded("TfrmCEMode::FormShow", [this] { FormShow(); });
}

void TfrmCEMode::FormShow()
{
    // Each showing starts on the cause page.
    pgcCEWiz->setCurrentIndex(0);
    lblavail->show();
    grpDuration->show();
    // Mode changes use only the duration group; the delay group stays hidden.
    grpDelay->hide();
    cmbstartdayChange();
    cmbDurChange();
    // ListsReady is set before UpdateTotals, which does nothing while it is false.
    ListsReady = true;
    UpdateTotals();
}

} // namespace corvex
