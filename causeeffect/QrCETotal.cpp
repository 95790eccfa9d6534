/*
 * Shows the cause-and-effect usage dialog. It has a page listing every entry with its input,
 * output and absent counts, two pages of loop devices, local I/O and I/O modules that are used or
 * not used by entries, a column of totals against their limits, and a list of new entry kinds with
 * Copy and Delete. ShowSummary fills the entries page and the totals from a prepared summary.
 * RefreshSummary fills the item pages by scanning the network with that page's filters, pumping
 * events as it goes, so Close or a return to the first page stops it. Copy, Delete and new-entry
 * starts call callbacks set from outside and mark a refresh as pending. While Refreshing is set,
 * these commands ignore input.
 */
#include "causeeffect/QrCETotal.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "causeeffect/CEWizardRules.h"
#include "model/CEFields.h"
#include "model/ProjectKind.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/StoredText.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/CommandGuard.h"
#include "widgets/NavigatorImages.h"
#include "widgets/SlotGuard.h"

namespace corvex {

namespace {

// A flat, read-only report list: rows are selected whole, cells cannot be edited and header clicks
// do nothing.
QTreeWidget* qrCETotalReportList(const QStringList& headers, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(static_cast<int>(headers.size()));
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionsClickable(false);
    return list;
}

// Each total is a caption and a number side by side. A screen reader opening the window reads
// the labels that stand for nothing else but passes over any of fewer than three words, so the
// numbers were never heard ("Total Inputs : Total Outputs : 3 / 2000"). Both labels of a row are
// named by the whole row, which a reader says once.
void nameTotalRows(QGridLayout& totals)
{
    for (int row = 0; row < totals.rowCount(); ++row) {
        QLayoutItem* captionItem = totals.itemAtPosition(row, 0);
        QLayoutItem* valueItem = totals.itemAtPosition(row, 1);
        auto* caption = captionItem ? qobject_cast<QLabel*>(captionItem->widget()) : nullptr;
        auto* value = valueItem ? qobject_cast<QLabel*>(valueItem->widget()) : nullptr;
        // A row without a label in both columns (for example a missing caption) is skipped.
        if (!caption || !value)
            continue;
        // For example, "Total Inputs  :" and "3 / 2000" become "Total Inputs : 3 / 2000".
        const QString name = caption->text().simplified() + QLatin1Char(' ') + value->text().simplified();
        for (QLabel* label : {caption, value})
            if (label->accessibleName() != name)
                label->setAccessibleName(name);
    }
}

} // namespace

TfrmCETotal::TfrmCETotal(QWidget* parent) : QDialog(parent)
{
    buildUi();
    ClientAreaDrag::Install(this);
}

void TfrmCETotal::buildUi()
{
    setWindowTitle(QStringLiteral("Cause and Effect Useage"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(720, 560);

    auto* header = new QWidget(this);
    // A white strip carries the title and, on the right, lblrefresh, which RefreshSummary uses for
    // the panel being scanned.
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    header->setPalette(white);
    lblrefresh = new QLabel(header);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(new QLabel(QStringLiteral("Cause and Effect Summary"), header));
    headerLayout->addStretch();
    headerLayout->addWidget(lblrefresh);

    buildPages();

    buildTotals();

    grpNew = new QWidget(this);
    lstCE = new QListWidget(grpNew);
    lstCE->setAccessibleName(QStringLiteral("New Entries"));
    // Kinds of new entry appear as fixed icons. A double click or Return on one starts it.
    lstCE->setViewMode(QListView::IconMode);
    lstCE->setMovement(QListView::Static);
    cmdCopy = new QPushButton(QStringLiteral("Copy"), grpNew);
    cmdDelete = new QPushButton(QStringLiteral("Delete"), grpNew);
    auto* newLayout = new QVBoxLayout(grpNew);
    newLayout->addWidget(new QLabel(QStringLiteral("New (Double Click)"), grpNew));
    newLayout->addWidget(lstCE, 1);
    newLayout->addWidget(cmdCopy);
    newLayout->addWidget(cmdDelete);
    cmdOK = new QPushButton(QStringLiteral("Close"), this);

    lblNote = new QLabel(
        QStringLiteral("Note : Maximum Cause and Effect Entries is 300 on Panel Code Versions before Version 4.00  "), this);

    auto* side = new QVBoxLayout;
    side->addWidget(grpTotals);
    side->addWidget(grpNew, 1);
    side->addWidget(cmdOK);
    auto* body = new QHBoxLayout;
    body->addWidget(pgcmain, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(header);
    layout->addLayout(body, 1);
    layout->addWidget(lblNote);

    connectHandlers();
}

void TfrmCETotal::buildPages()
{
    pgcmain = new QTabWidget(this);
    lstvwce = qrCETotalReportList({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Input Total"),
                          QStringLiteral("Output Total"), QStringLiteral("Absent")},
                         pgcmain);
    lstvwce->setSelectionMode(QAbstractItemView::SingleSelection);
    pgcmain->addTab(lstvwce, QStringLiteral("Cause && Effects Entries"));

    // Builds one item page: a report list, three family filters that start ticked, and a Refresh
    // button. The lambda hands the widgets back through the reference arguments.
    auto familyPage = [this](QTreeWidget*& list, const QStringList& headers, QCheckBox*& loop, QCheckBox*& local,
                             QCheckBox*& modules, QPushButton*& refresh) {
        auto* page = new QWidget(pgcmain);
        list = qrCETotalReportList(headers, page);
        loop = new QCheckBox(QStringLiteral("Loop Devices"), page);
        local = new QCheckBox(QStringLiteral("Local I/O"), page);
        modules = new QCheckBox(QStringLiteral("I/O Modules"), page);
        for (QCheckBox* box : {loop, local, modules})
            box->setChecked(true);
        refresh = new QPushButton(QStringLiteral("Refresh"), page);
        auto* filters = new QHBoxLayout;
        filters->addWidget(loop);
        filters->addWidget(local);
        filters->addWidget(modules);
        filters->addStretch();
        filters->addWidget(refresh);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(list, 1);
        layout->addLayout(filters);
        return page;
    };
    // The used page becomes tab 1 and the not-used page tab 2. RefreshSummary chooses its filters
    // by testing for index 1.
    pgcmain->addTab(familyPage(lstUsed,
                               {QStringLiteral("Type"), QStringLiteral("Panel"), QStringLiteral("Address"),
                                QStringLiteral("No. of Times Used")},
                               chkUsed_Loop, chkUsed_Local, chkUsed_IOm, cmdUsedRefresh),
                    QStringLiteral("Items Used in C&&E"));
    pgcmain->addTab(familyPage(lstNotUsed, {QStringLiteral("Type"), QStringLiteral("Panel"), QStringLiteral("Address")},
                               chkNotUsed_Loop, chkNotUsed_Local, chkNotUsed_IOm, cmdNotUsedRefresh),
                    QStringLiteral("Items Not Used in C&&E"));
}

void TfrmCETotal::buildTotals()
{
    grpTotals = new QWidget(this);
    auto* totals = new QGridLayout(grpTotals);
    // Each total gets a caption label and a value label starting at "0" in columns 0 and 1.
    // nameTotalRows reads that layout. The caption label is handed back only when asked for.
    auto line = [&](int row, const QString& caption, QLabel*& value, QLabel** captionLabel = nullptr) {
        auto* label = new QLabel(caption, grpTotals);
        value = new QLabel(QStringLiteral("0"), grpTotals);
        totals->addWidget(label, row, 0);
        totals->addWidget(value, row, 1);
        if (captionLabel)
            *captionLabel = label;
    };
    line(0, QStringLiteral("Total Inputs  :"), lblttlinput, &lblInputsCaption);
    line(1, QStringLiteral("Total Outputs :"), lblttloutput, &lblOutputsCaption);
    line(2, QStringLiteral("Total Entries :"), lblttlentries, &lblEntriesCaption);
    line(3, QStringLiteral("Total Actions :"), lblActions);
    line(4, QStringLiteral("Total Disablements :"), lblDisablements);
    line(5, QStringLiteral("Total Test Modes :"), lblTests, &lblTestsCaption);
    QLabel* modeCaption = nullptr;
    QLabel* groupCaption = nullptr;
    QLabel* areaCaption = nullptr;
    line(6, QStringLiteral("Total Mode Changes :"), lblModeChanges, &modeCaption);
    line(7, QStringLiteral("Total Groups :"), lblGroups, &groupCaption);
    line(8, QStringLiteral("Total Areas :"), lblAreas, &areaCaption);
    line(9, QStringLiteral("Total Absent Entries :"), lblabsent, &lblAbsentCaption);
    // The group, area and mode-change totals are never shown.
    for (QLabel* label : {modeCaption, lblModeChanges, groupCaption, lblGroups, areaCaption, lblAreas})
        label->hide();
}

void TfrmCETotal::connectHandlers()
{
    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmCETotal::cmdOKClick", [this] { cmdOKClick(); }));
    connect(cmdDelete, &QPushButton::clicked, this, Guarded("TfrmCETotal::cmdDeleteClick", [this] { cmdDeleteClick(); }));
    connect(cmdCopy, &QPushButton::clicked, this, Guarded("TfrmCETotal::cmdCopyClick", [this] { cmdCopyClick(); }));
    connect(lstCE, &QListWidget::itemDoubleClicked, this, Guarded("TfrmCETotal::lstCEDblClick", [this] { lstCEDblClick(); }));
    // Return on a kind of entry starts it as its double click does: the keyboard's way in
    // (Return alone would go on to OK and close the window).
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        // WidgetShortcut makes the keys act only while lstCE has focus.
        auto* start = new QShortcut(QKeySequence(key), lstCE, nullptr, nullptr, Qt::WidgetShortcut);
        connect(start, &QShortcut::activated, this, Guarded("TfrmCETotal::lstCEDblClick", [this] { lstCEDblClick(); }));
    }
    // All six filters share one handler, which rescans at once using the boxes of whichever item
    // page is current.
    for (QCheckBox* box : {chkUsed_Loop, chkUsed_Local, chkUsed_IOm, chkNotUsed_Loop, chkNotUsed_Local, chkNotUsed_IOm})
        connect(box, &QCheckBox::toggled, this, Guarded("TfrmCETotal::chkUsed_LoopClick", [this] { chkUsed_LoopClick(); }));
    for (QPushButton* button : {cmdUsedRefresh, cmdNotUsedRefresh})
        connect(button, &QPushButton::clicked, this, Guarded("TfrmCETotal::cmdrefreshClick", [this] { cmdrefreshClick(); }));
    // Changing tabs can start the pending scan of an item page.
    connect(pgcmain, &QTabWidget::currentChanged, this, Guarded("TfrmCETotal::pgcmainChange", [this] { pgcmainChange(); }));
    // A refresh of the used lists waits with the input handled so that these end it: Close, and
    // the entries' page chosen again. Every other command waits until the refresh is over.
    LetThroughDuringWait(*cmdOK);
    LetThroughDuringWait(*pgcmain->tabBar());
}

void TfrmCETotal::SetNetwork(TNetwork* network)
{
    m_network = network;
    // A null network leaves m_lite false.
    m_lite = network && network->LiteProject();
}

void TfrmCETotal::ShowSummary(const CESummaryData& data)
{
    // Rows are collected and added in one call rather than one at a time.
    lstvwce->clear();
    QList<QTreeWidgetItem*> rows;
    // A few pictures serve thousands of rows: each is drawn once, the rows share it.
    NavigatorImageList images;
    for (const CESummaryRow& entry : data.Rows) {
        auto* row = new QTreeWidgetItem({storedToQString(entry.Name), storedToQString(entry.Type),
                                         QString::number(entry.Inputs), QString::number(entry.Outputs),
                                         QString::number(entry.Absent)});
        // UserRole holds the entry key that selectedKey and SelectEntry match on. UserRole + 1
        // holds the image index.
        row->setData(0, Qt::UserRole, storedToQString(entry.Key));
        row->setData(0, Qt::UserRole + 1, entry.Image);
        row->setIcon(0, images.image(entry.Image));
        rows.append(row);
    }
    lstvwce->addTopLevelItems(rows);
    // An entry's name reads whole, however long.
    const int nameWidth = lstvwce->columnWidth(0);
    lstvwce->resizeColumnToContents(0);
    lstvwce->setColumnWidth(0, std::max(nameWidth, lstvwce->columnWidth(0)));
    TotalInputs = data.TotalInputs;
    TotalOutputs = data.TotalOutputs;
    // The entry total is the number of rows shown, not a field of the summary.
    const qsizetype entries = rows.size();
    // Single-panel projects use the single-panel limits and hide the outputs and test-mode rows.
    // Other projects use the project limits and fill the group, area and mode-change values, which
    // stay hidden.
    if (m_network && m_network->SinglePanelProject()) {
        lblttlinput->setText(QStringLiteral("%1 / %2").arg(data.TotalInputs).arg(CESinglePanelPointLimit));
        lblttlentries->setText(QStringLiteral("%1 / %2").arg(entries).arg(CESinglePanelEntryLimit));
        lblActions->setText(QStringLiteral("%1 / %2").arg(data.Actions).arg(CESinglePanelActionLimit));
        lblDisablements->setText(QStringLiteral("%1 / %2").arg(data.Disablements).arg(CESinglePanelDisablementLimit));
        lblOutputsCaption->hide();
        lblttloutput->hide();
        lblTestsCaption->hide();
        lblTests->hide();
    } else {
        lblttlinput->setText(QStringLiteral("%1 / %2").arg(data.TotalInputs).arg(CEProjectPointLimit));
        lblttloutput->setText(QStringLiteral("%1 / %2").arg(data.TotalOutputs).arg(CEProjectPointLimit));
        lblttlentries->setText(QStringLiteral("%1 / %2").arg(entries).arg(CEEntryLimit));
        lblActions->setText(QString::number(data.Actions));
        lblDisablements->setText(QString::number(data.Disablements));
        lblTests->setText(QString::number(data.Tests));
        lblGroups->setText(QString::number(data.Groups));
        lblAreas->setText(QString::number(data.Areas));
        lblModeChanges->setText(QString::number(data.ModeChanges));
        lblOutputsCaption->show();
        lblttloutput->show();
        lblTestsCaption->show();
        lblTests->show();
    }
    lblabsent->setText(QString::number(data.TotalAbsent));
    // Runs after the values change because each row's accessible name includes its value.
    nameTotalRows(*static_cast<QGridLayout*>(grpTotals->layout()));
    // The new-entry group shows only when the summary reports a panel.
    grpNew->setVisible(data.HasPanel);
    ActionCount = data.Actions;
    DisablementCount = data.Disablements;
    TestCount = data.Tests;
    GroupCount = data.Groups;
    AreaCount = data.Areas;
    ModeChangeCount = data.ModeChanges;
}

void TfrmCETotal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RunGuarded("TfrmCETotal::FormShow", [this] { FormShow(); });
}

void TfrmCETotal::FormShow()
{
    const bool single = m_network && m_network->SinglePanelProject();
    // Column 4 is Absent. It is hidden on single-panel projects and otherwise at least 50 pixels
    // wide.
    lstvwce->setColumnHidden(4, single);
    if (!single)
        lstvwce->setColumnWidth(4, std::max(50, lstvwce->header()->sectionSizeHint(4)));
    lblAbsentCaption->setVisible(!single);
    lblabsent->setVisible(!single);
    lblInputsCaption->setText(single ? QStringLiteral("Total Inputs/Outputs :") : QStringLiteral("Total Inputs  :"));
    nameTotalRows(*static_cast<QGridLayout*>(grpTotals->layout()));
    lblNote->setVisible(!single);
    // On a single panel, both I/O module filters are unticked and hidden, so scans there leave
    // modules out.
    for (QCheckBox* box : {chkUsed_IOm, chkNotUsed_IOm}) {
        if (single)
            box->setChecked(false);
        box->setVisible(!single);
    }
    pgcmain->setCurrentIndex(0);
    // Each showing clears Closing and marks a refresh as pending, so the first visit to an item
    // page scans.
    Closing = false;
    RefreshPending = true;
    // Delete and Copy are enabled only when their callbacks are set.
    cmdDelete->setEnabled(static_cast<bool>(DeleteEntryCommand));
    cmdCopy->setEnabled(static_cast<bool>(CopyEntryCommand));
}

void TfrmCETotal::cmdOKClick()
{
    // Closing is set before closing so that a scan in progress sees it in KeepGoing and stops.
    Closing = true;
    accept();
}

void TfrmCETotal::reject()
{
    // Covers Escape and the title-bar close as well, with the same Closing flag as Close.
    Closing = true;
    QDialog::reject();
}

std::string TfrmCETotal::selectedKey() const
{
    const QList<QTreeWidgetItem*> selected = lstvwce->selectedItems();
    if (selected.isEmpty())
        return {};
    // Returns the first selected row's key. An empty result means no selection, and the commands
    // return on it.
    return qStringToStored(selected.front()->data(0, Qt::UserRole).toString());
}

void TfrmCETotal::cmdDeleteClick()
{
    const std::string key = selectedKey();
    // Ignored with no selection, no callback, or during a scan.
    if (key.empty() || !DeleteEntryCommand || Refreshing)
        return;
    // Set before the callback so the item pages rescan on their next visit.
    RefreshPending = true;
    DeleteEntryCommand(key);
}

void TfrmCETotal::cmdCopyClick()
{
    const std::string key = selectedKey();
    if (key.empty() || !CopyEntryCommand || Refreshing)
        return;
    RefreshPending = true;
    CopyEntryCommand(key);
}

void TfrmCETotal::SelectEntry(const std::string& key)
{
    const QString wanted = storedToQString(key);
    // A linear search by key. With no match, the selection is left as it was.
    for (int i = 0; i < lstvwce->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lstvwce->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toString() == wanted) {
            lstvwce->clearSelection();
            lstvwce->setCurrentItem(row);
            row->setSelected(true);
            return;
        }
    }
}

void TfrmCETotal::lstCEDblClick()
{
    QListWidgetItem* item = lstCE->currentItem();
    if (!item || Refreshing)
        return;
    const std::string key = qStringToStored(item->data(Qt::UserRole).toString());
    // Keys shorter than two characters are ignored.
    if (key.size() < 2)
        return;
    if (NewEntryCommand)
        NewEntryCommand(key);
    // Marks a refresh as pending even when no NewEntryCommand is set.
    RefreshPending = true;
}

void TfrmCETotal::chkUsed_LoopClick()
{
    if (m_network && !Refreshing)
        RefreshSummary(*m_network);
}

void TfrmCETotal::cmdrefreshClick()
{
    if (m_network && !Refreshing)
        RefreshSummary(*m_network);
}

void TfrmCETotal::pgcmainChange()
{
    // Scans only on reaching an item page while a refresh is pending and none is running.
    if (pgcmain->currentIndex() != 0 && RefreshPending && m_network && !Refreshing)
        RefreshSummary(*m_network);
}

void TfrmCETotal::setBusy(bool busy)
{
    // Every handler reads Refreshing to refuse work during a scan. The controls below are disabled
    // to match, and Delete and Copy are re-enabled only if their callbacks exist.
    Refreshing = busy;
    lstUsed->setEnabled(!busy);
    lstNotUsed->setEnabled(!busy);
    lstCE->setEnabled(!busy);
    cmdDelete->setEnabled(!busy && static_cast<bool>(DeleteEntryCommand));
    cmdCopy->setEnabled(!busy && static_cast<bool>(CopyEntryCommand));
    for (QWidget* control : std::initializer_list<QWidget*>{chkUsed_Loop, chkUsed_Local, chkUsed_IOm, chkNotUsed_Loop,
                                                            chkNotUsed_Local, chkNotUsed_IOm, cmdUsedRefresh,
                                                            cmdNotUsedRefresh})
        control->setEnabled(!busy);
}

void TfrmCETotal::RefreshSummary(TNetwork& network)
{
    lstUsed->clear();
    lstNotUsed->clear();
    // The lists are cleared first. Without open nodes or a live panel, the method returns with
    // them empty and RefreshPending unchanged, so the next visit tries again.
    if (!network.Nodes || !network.Nodes->IsOpen() || network.Nodes->LivePanels().empty())
        return;
    RefreshPending = false;
    // Index 1 takes the used page's filters. Any other index takes the not-used page's.
    const bool usedPage = pgcmain->currentIndex() == 1;
    CEItemScanOptions options;
    options.LoopDevices = usedPage ? chkUsed_Loop->isChecked() : chkNotUsed_Loop->isChecked();
    options.LocalIO = usedPage ? chkUsed_Local->isChecked() : chkNotUsed_Local->isChecked();
    options.IOModules = usedPage ? chkUsed_IOm->isChecked() : chkNotUsed_IOm->isChecked();
    options.Lite = m_lite;
    options.PanelStarted = [this](const std::string& text) { lblrefresh->setText(storedToQString(text)); };
    bool stopped = false;
    // Called during the scan: it pumps events so Close and tab clicks get through, then reports a
    // stop once the dialog is closing or back on the entries page. stopped keeps that result for
    // after the scan.
    options.KeepGoing = [this, &stopped] {
        AppPump().pumpIfDue();
        if (ItemScanned)
            ItemScanned();
        stopped = Closing || pgcmain->currentIndex() == 0;
        return !stopped;
    };
    setBusy(true);
    std::vector<CEItemUse> items;
    // Use counts for the whole network are taken first. ScanItemUses then fills items using those
    // counts and the options.
    const auto uses = CountAllItemUses(network);
    ScanItemUses(network, uses, options, items);
    // A stopped scan leaves both lists empty. Because RefreshPending was cleared before the scan,
    // choosing the page again does not rescan. Refresh or a filter does.
    if (!stopped) {
        // The filters are read again after the scan. A family outside the three cases is never
        // wanted.
        auto wanted = [&](const CEItemUse& item, bool used) {
            switch (item.Family) {
            case CEItemFamily::LoopDevice: return (used ? chkUsed_Loop : chkNotUsed_Loop)->isChecked();
            case CEItemFamily::LocalIO: return (used ? chkUsed_Local : chkNotUsed_Local)->isChecked();
            case CEItemFamily::IOModule: return (used ? chkUsed_IOm : chkNotUsed_IOm)->isChecked();
            }
            return false;
        };
        QList<QTreeWidgetItem*> used;
        QList<QTreeWidgetItem*> notUsed;
        for (const CEItemUse& item : items) {
            QStringList cells{storedToQString(item.Type), storedToQString(item.Panel),
                              storedToQString(item.Address)};
            // The use count is appended to every row. The not-used list has three columns, so its
            // count cell is not displayed.
            cells.append(QString::number(item.Uses));
            // An item with uses goes to the used list and one with none to the not-used list, each
            // only if that page's box for its family is ticked. A loop device used 3 times with
            // Loop Devices unticked on the used page appears in neither list.
            if (item.Uses > 0 && wanted(item, true))
                used.append(new QTreeWidgetItem(cells));
            else if (item.Uses == 0 && wanted(item, false))
                notUsed.append(new QTreeWidgetItem(cells));
        }
        lstUsed->addTopLevelItems(used);
        lstNotUsed->addTopLevelItems(notUsed);
    }
    // Re-enables the controls and clears the scanning text, whether or not the scan was stopped.
    setBusy(false);
    lblrefresh->clear();
}

} // namespace corvex
