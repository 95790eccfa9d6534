/*
 * Provides two pieces for the cause-and-effect wizards: a check-box list whose rows carry integer
 * keys, and a dialog frame that turns stacked pages with a shared bottom bar. The list is filled,
 * ticked and cleared in bulk with its signals blocked, then emits one ticksChanged; a user's tick
 * emits rowTicked and then ticksChanged. The frame builds the bar and the name box first, and the
 * wizard later adds its pages and the Finish page that takes that name box. Page moves and name
 * edits call UpdateTotals, which dispatches to the wizard's counts once ListsReady is set. On
 * Finish, finishRecord appends or renames the entry through the wizard's RecordWriter and then
 * writes it, deleting a new entry again if the write fails.
 */
#include "causeeffect/QrCEWizard.h"
#include "widgets/StoredTextGuard.h"

#include <QApplication>
#include <QPainter>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "causeeffect/EntryWizardRules.h"
#include "model/CERecordTable.h"
#include "model/MessageKind.h"
#include "model/ProjectKind.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"
#include "widgets/CheckTreeAccessible.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/PromptService.h"
#include "widgets/NumberBoxes.h"
#include "widgets/SlotGuard.h"
#include "widgets/TimeOfDayEdit.h"
#include "widgets/SpinEdit.h"
#include "widgets/TabPages.h"

#include <algorithm>

namespace corvex {

namespace {

// Index order is what cmbstartday's index means: 0 is "OFF", 1 to 7 run Sunday to Saturday, 8 is
// "Every Day", and showSchedule sets a stored StartDay straight as that index.
const char* const DayNames[] = {"OFF",      "Sunday", "Monday",   "Tuesday",  "Wednesday",
                                "Thursday", "Friday", "Saturday", "Every Day"};

} // namespace

// ---- CECheckList -----------------------------------------------------------------------------

CECheckList::CECheckList(const QStringList& headers, bool multiSelect, QWidget* parent) : QTreeWidget(parent)
{
    // One column per header, so a row's cells beyond the header count are never shown.
    setColumnCount(static_cast<int>(headers.size()));
    setHeaderLabels(headers);
    // A row's box is heard as a box to tick, ticked or not, and a Space that changes it is
    // heard too: the toolkit's own rows offer a reader neither.
    UseCheckTreeAccessible(*this);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsClickable(false);
    // Any change to column 0 that is not made under a QSignalBlocker is reported as a tick; the
    // bulk methods all block, so only a user's tick reaches rowTicked.
    connect(this, &QTreeWidget::itemChanged, this, Guarded("CECheckList::itemChanged", [this](QTreeWidgetItem* row, int column) {
                if (column != 0)
                    return;
                emit rowTicked(row, row->checkState(0) == Qt::Checked);
                emit ticksChanged();
            }));
}

void CECheckList::SetRows(const std::vector<CEListRow>& rows)
{
    // Blocked so that clearing and the new rows' check states emit neither itemChanged nor
    // ticksChanged; unlike the tick methods, filling announces nothing.
    const QSignalBlocker quiet(this);
    setUpdatesEnabled(false);
    clear();
    // Cleared with the items, since clear() deletes the rows the map points at.
    m_rowOfKey.clear();
    m_rowOfKey.reserve(rows.size());
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    const int columns = columnCount();
    for (const CEListRow& row : rows) {
        auto* item = new QTreeWidgetItem;
        // Cells are copied up to the shorter of the column count and the row's cells: three
        // columns and two cells leave the third column blank.
        for (int c = 0; c < columns && static_cast<std::size_t>(c) < row.Cells.size(); ++c)
            item->setText(c, storedToQString(row.Cells[static_cast<std::size_t>(c)]));
        // With a repeated key both rows are shown, but emplace keeps the first in the map, so
        // RowOfKey and TickKeys reach only the first.
        item->setData(0, KeyRole, row.Key);
        // Always user-checkable; the box appears only once a check state is set, which happens
        // only while boxes are shown.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        if (m_checkBoxes)
            item->setCheckState(0, Qt::Unchecked);
        m_rowOfKey.emplace(row.Key, item);
        items.append(item);
    }
    addTopLevelItems(items);
    // Widened after filling so new cell texts are not cut off.
    fitColumns();
    setUpdatesEnabled(true);
}

void CECheckList::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    // Fitted again on show, when the header's and cells' size hints reflect the shown font and
    // style.
    fitColumns();
}

void CECheckList::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    // With a row present, or without focus, the tree's normal drawing is all there is.
    if (!hasFocus() || topLevelItemCount() > 0)
        return;
    QPainter painter(viewport());
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // Inset by one pixel so the focus frame sits inside the viewport's edge.
    option.rect = viewport()->rect().adjusted(1, 1, -1, -1);
    option.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void CECheckList::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    // The viewport repaints on focus changes so paintEvent adds or removes the empty list's focus
    // frame.
    viewport()->update();
}

void CECheckList::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}

void CECheckList::fitColumns()
{
    for (int c = 0; c < columnCount(); ++c) {
        // A hidden column, or one a wizard set to zero width, is left collapsed.
        if (isColumnHidden(c) || columnWidth(c) <= 0)
            continue;
        // The wider of the header title and the widest cell text.
        const int need = std::max(header()->sectionSizeHint(c), sizeHintForColumn(c));
        if (columnWidth(c) < need)
            setColumnWidth(c, need);
    }
}

void CECheckList::ClearRows()
{
    // Goes through SetRows, so clearing also clears the key map and emits no ticksChanged.
    SetRows({});
}

QTreeWidgetItem* CECheckList::RowOfKey(int32_t key) const
{
    const auto found = m_rowOfKey.find(key);
    return found == m_rowOfKey.end() ? nullptr : found->second;
}

int32_t CECheckList::KeyOf(const QTreeWidgetItem* row)
{
    // -1 for a null row; every row SetRows makes has its key stored.
    return row ? row->data(0, KeyRole).toInt() : -1;
}

int CECheckList::TickKeys(const std::vector<int32_t>& keys)
{
    // Counts per key found, not per row: keys {5, 5} with a row for 5 return 2.
    int ticked = 0;
    {
        const QSignalBlocker quiet(this);
        for (int32_t key : keys)
            if (QTreeWidgetItem* row = RowOfKey(key)) {
                row->setCheckState(0, Qt::Checked);
                ++ticked;
            }
    }
    // One repaint and one ticksChanged after the quiet loop, even when no key had a row.
    viewport()->update();
    emit ticksChanged();
    return ticked;
}

void CECheckList::SetAllTicked(bool ticked, const std::function<bool(const QTreeWidgetItem*)>& which)
{
    {
        const QSignalBlocker quiet(this);
        const int count = topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* row = topLevelItem(i);
            // An empty `which` accepts every row.
            if (!which || which(row))
                row->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    viewport()->update();
    emit ticksChanged();
}

void CECheckList::InvertSelected()
{
    // Without boxes nothing is inverted and no ticksChanged is emitted.
    if (!m_checkBoxes)
        return;
    {
        const QSignalBlocker quiet(this);
        for (QTreeWidgetItem* row : selectedItems())
            row->setCheckState(0, row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    viewport()->update();
    emit ticksChanged();
}

std::vector<QTreeWidgetItem*> CECheckList::TickedRows() const
{
    std::vector<QTreeWidgetItem*> rows;
    // Without boxes no row counts as ticked, whatever its data holds.
    if (!m_checkBoxes)
        return rows;
    const int count = topLevelItemCount();
    for (int i = 0; i < count; ++i)
        if (topLevelItem(i)->checkState(0) == Qt::Checked)
            rows.push_back(topLevelItem(i));
    return rows;
}

std::vector<int32_t> CECheckList::TickedKeys() const
{
    std::vector<int32_t> keys;
    for (const QTreeWidgetItem* row : TickedRows())
        keys.push_back(KeyOf(row));
    return keys;
}

int CECheckList::TickedCount() const
{
    if (!m_checkBoxes)
        return 0;
    int ticked = 0;
    const int count = topLevelItemCount();
    for (int i = 0; i < count; ++i)
        if (topLevelItem(i)->checkState(0) == Qt::Checked)
            ++ticked;
    return ticked;
}

void CECheckList::SetCheckBoxesShown(bool shown)
{
    // Same state: no change and no ticksChanged.
    if (shown == m_checkBoxes)
        return;
    m_checkBoxes = shown;
    {
        const QSignalBlocker quiet(this);
        const int count = topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* row = topLevelItem(i);
            // Showing the boxes again starts every row unticked; earlier ticks are not restored.
            if (shown)
                row->setCheckState(0, Qt::Unchecked);
            else
                row->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
    viewport()->update();
    emit ticksChanged();
}

// ---- TfrmCEWizard ----------------------------------------------------------------------------

TfrmCEWizard::TfrmCEWizard(const QString& caption, QWidget* parent) : QDialog(parent)
{
    buildFrame(caption);
    ClientAreaDrag::Install(this);
}

void TfrmCEWizard::buildFrame(const QString& caption)
{
    setWindowTitle(caption);
    // Title bar, system menu and close button only: no minimise, maximise or help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(640, 520);

    // The pages are stacked with no tab row; only Next, Back and ShowPage change the page.
    pgcCEWiz = new QStackedWidget(this);
    pgcCEWiz->setObjectName(QStringLiteral("pgcCEWiz"));

    pnlWizButtons = new QWidget(this);
    pnlWizButtons->setObjectName(QStringLiteral("pnlWizButtons"));
    lblTotalInlbl = new QLabel(QStringLiteral("Total Inputs:"), pnlWizButtons);
    // Placeholder until showProjectTotals or a page count sets the totals.
    lbltotalin = new QLabel(QStringLiteral("0 / 0"), pnlWizButtons);
    lbltotalOutlbl = new QLabel(QStringLiteral("Total Outputs:"), pnlWizButtons);
    lbltotalout = new QLabel(QStringLiteral("0 / 0"), pnlWizButtons);
    // The hint has a row of its own, two lines high whether it shows or not: the bar keeps
    // one height and Next never moves under the mouse as the hint comes and goes.
    lblNextNeeds = new QLabel(pnlWizButtons);
    lblNextNeeds->setObjectName(QStringLiteral("lblNextNeeds"));
    lblNextNeeds->setWordWrap(true);
    lblNextNeeds->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblNextNeeds->setFixedHeight(2 * lblNextNeeds->fontMetrics().lineSpacing() + 2 * lblNextNeeds->margin());
    // Ignored horizontally so a long hint wraps inside the bar instead of widening the window.
    QSizePolicy hintPolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    hintPolicy.setRetainSizeWhenHidden(true);
    lblNextNeeds->setSizePolicy(hintPolicy);
    // A Tab stop while it shows, between the page and the buttons: a listener tabbing from the
    // page's last control towards a grey Next (which takes no focus) hears why it is grey.
    lblNextNeeds->setFocusPolicy(Qt::TabFocus);
    lblNextNeeds->hide();
    cmdBack = new QPushButton(QString::fromLatin1(WizardBackCaption), pnlWizButtons);
    cmdBack->setEnabled(false);
    // Created with the Finish caption first so its width can be measured before the Next caption
    // replaces it.
    cmdNext = new QPushButton(QString::fromLatin1(WizardFinishCaption), pnlWizButtons);
    const int finishWidth = cmdNext->sizeHint().width();
    cmdNext->setText(QString::fromLatin1(WizardNextCaption));
    // As wide as its wider caption, so "Finish" does not shift it either.
    cmdNext->setMinimumWidth(std::max(finishWidth, cmdNext->sizeHint().width()));
    // Grey until the first page's count enables it.
    cmdNext->setEnabled(false);
    // Enter anywhere on a page presses Next or Finish.
    cmdNext->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), pnlWizButtons);
    auto* rows = new QVBoxLayout(pnlWizButtons);
    rows->addWidget(lblNextNeeds);
    auto* bar = new QHBoxLayout;
    rows->addLayout(bar);
    bar->addWidget(lblTotalInlbl);
    bar->addWidget(lbltotalin);
    bar->addSpacing(12);
    bar->addWidget(lbltotalOutlbl);
    bar->addWidget(lbltotalout);
    bar->addStretch();
    bar->addWidget(cmdBack);
    bar->addWidget(cmdNext);
    bar->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcCEWiz, 1);
    layout->addWidget(pnlWizButtons);

    cmbLocation = new QComboBox(this);
    cmbLocation->setObjectName(QStringLiteral("cmbLocation"));
    // Editable with NoInsert: a typed name is never added to the drop-down, whose items come only
    // from SetNameList.
    cmbLocation->setEditable(true);
    cmbLocation->setInsertPolicy(QComboBox::NoInsert);
    cmbLocation->lineEdit()->setMaxLength(static_cast<int>(CENameCapacity));
    GuardStoredText(cmbLocation, QStringLiteral("Cause and Effect Name"));

    connect(cmdNext, &QPushButton::clicked, this, Guarded("TfrmCEWizard::cmdNextClick", [this] { cmdNextClick(); }));
    connect(cmdBack, &QPushButton::clicked, this, Guarded("TfrmCEWizard::cmdBackClick", [this] { cmdBackClick(); }));
    // Cancel goes through reject, the same path as Escape and the close button.
    connect(cmdCancel, &QPushButton::clicked, this, Guarded("TfrmCEWizard::cmdCancelClick", [this] { reject(); }));
    // Each edit recounts; on the Finish page that enables or greys Finish as the name fills or
    // empties.
    connect(cmbLocation, &QComboBox::editTextChanged, this,
            Guarded("TfrmCEWizard::cmbLocationChange", [this] { cmbLocationChange(); }));
}

void TfrmCEWizard::addPage(QWidget* page)
{
    pgcCEWiz->addWidget(page);
    // Keeps one inner-tab slot per page, nullptr until setInnerTabs registers a bar, so page
    // indices and slots stay aligned.
    m_innerTabs.resize(static_cast<std::size_t>(pgcCEWiz->count()), nullptr);
}

QWidget* TfrmCEWizard::makePageHeader(const QString& instruction, const QString& title, QWidget* parent)
{
    auto* header = new QWidget(parent);
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    header->setPalette(white);
    auto* line = new QLabel(instruction, header);
    auto* big = new QLabel(title, header);
    // A reader taken into the page by Next or Back says its heading.
    NamePage(*parent, title, instruction);
    QFont font = big->font();
    font.setPointSize(18);
    font.setBold(true);
    big->setFont(font);
    auto* layout = new QVBoxLayout(header);
    layout->addWidget(line);
    layout->addWidget(big);
    return header;
}

// Reparents cmbLocation, which buildFrame created, so it must be called once, after construction.
QWidget* TfrmCEWizard::makeFinishPage(QVBoxLayout*& extras)
{
    auto* page = new QWidget(pgcCEWiz);
    page->setObjectName(QStringLiteral("tabFinish"));
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("Finish"), page);
    QFont font = title->font();
    font.setPointSize(18);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    auto* text1 = new QLabel(QStringLiteral("Enter a name that can be used to identify this cause and effect entry."), page);
    text1->setWordWrap(true);
    auto* text2 = new QLabel(QStringLiteral("The name that you choose can be up to 40 characters long and should be "
                                            "something that will help you remember what this cause and effect entry does."),
                             page);
    text2->setWordWrap(true);
    layout->addWidget(text1);
    layout->addWidget(text2);
    NamePage(*page, title->text(), text1->text());
    auto* nameGroup = new QGroupBox(QStringLiteral("Name"), page);
    auto* nameLayout = new QVBoxLayout(nameGroup);
    cmbLocation->setParent(nameGroup);
    nameLayout->addWidget(cmbLocation);
    layout->addWidget(nameGroup);
    // The caller's groups go into this layout, between the name group and the closing stretch.
    extras = new QVBoxLayout;
    layout->addLayout(extras);
    // The stretch keeps the name and the extras at the top of the page.
    layout->addStretch();
    return page;
}

void TfrmCEWizard::setInnerTabs(int page, QTabBar* tabs)
{
    // A negative page is ignored; a page number beyond the pages added so far grows the slots.
    if (page < 0)
        return;
    if (static_cast<std::size_t>(page) >= m_innerTabs.size())
        m_innerTabs.resize(static_cast<std::size_t>(page) + 1, nullptr);
    m_innerTabs[static_cast<std::size_t>(page)] = tabs;
}

QTabBar* TfrmCEWizard::innerTabs(int page) const
{
    // A page without a registered bar, or out of range, gives nullptr, and ShowPage then selects
    // no tab.
    if (page < 0 || static_cast<std::size_t>(page) >= m_innerTabs.size())
        return nullptr;
    return m_innerTabs[static_cast<std::size_t>(page)];
}

int TfrmCEWizard::PageCount() const
{
    return pgcCEWiz->count();
}

int TfrmCEWizard::CurrentPage() const
{
    return pgcCEWiz->currentIndex();
}

void TfrmCEWizard::SetNameList(const std::vector<std::string>& names)
{
    // The typed name survives the refill; the blocker keeps clear() and setEditText from emitting
    // editTextChanged and recounting.
    const QString typed = cmbLocation->currentText();
    const QSignalBlocker quiet(cmbLocation);
    cmbLocation->clear();
    for (const std::string& name : names)
        cmbLocation->addItem(storedToQString(name));
    cmbLocation->setEditText(typed);
}

void TfrmCEWizard::ShowPage(int page, int tab)
{
    // Out-of-range pages leave everything as it was.
    if (page < 0 || page >= PageCount())
        return;
    pgcCEWiz->setCurrentIndex(page);
    if (QTabBar* tabs = innerTabs(page))
        SelectBarTab(*tabs, tab);
    // Back is only ever enabled here; unlike turnToPage, no focus move and no recount follow.
    if (page > 0)
        cmdBack->setEnabled(true);
}

void TfrmCEWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // If the dialog's focus landed on nothing, on Cancel or Back, or on a control hidden on this
    // page, focus moves to the page's first control instead.
    QWidget* focus = focusWidget();
    if (!focus || focus == cmdCancel || focus == cmdBack || !focus->isVisibleTo(this))
        focusFirstOnPage();
}

void TfrmCEWizard::focusFirstOnPage()
{
    QWidget* page = pgcCEWiz->currentWidget();
    if (!page)
        return;
    // Walks the focus chain from the page until it comes back round to the page or ends, skipping
    // widgets outside it.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w))
            continue;
        // The first widget that takes Tab focus, is enabled and visible, and has no focus proxy.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TfrmCEWizard::turnToPage(int page)
{
    pgcCEWiz->setCurrentIndex(page);
    // The last page is the Finish page by addPage's rule, so it always opens on the name box.
    if (page == PageCount() - 1)
        cmbLocation->setFocus();
    else
        focusFirstOnPage();
}

void TfrmCEWizard::SetProjectTotals(int32_t inputs, int32_t outputs)
{
    // Only stored: the labels change when showProjectTotals or a count runs.
    ProjectInputTotal = inputs;
    ProjectOutputTotal = outputs;
}

void TfrmCEWizard::cmdNextClick()
{
    const int page = CurrentPage();
    // Before the last page: turn, then count the new page so its own count sets Next and Back.
    if (page < PageCount() - 1) {
        turnToPage(page + 1);
        UpdateTotals();
        return;
    }
    // A duration or delay typed outside its range is named here, never stored as another time.
    if (CheckNumberBoxesAtOk(*this) && Finish())
        accept();
}

void TfrmCEWizard::cmdBackClick()
{
    const int page = CurrentPage();
    if (page > 0)
        turnToPage(page - 1);
    // Recounts even on page 0, where there is nowhere to go back to.
    UpdateTotals();
}

CECountResult TfrmCEWizard::countAgainst(int32_t fixed, const std::vector<CECountStep>& steps,
                                         const std::optional<CECountStep>& projectStep)
{
    // A failed step disables Next and shows the fixed limit hint whatever step failed; an empty
    // message skips the prompt but still disables Next. A passed result leaves the buttons to the
    // caller.
    const CECountResult result = CountAgainstLimits(fixed, steps, WindowShown() ? projectStep : std::nullopt);
    if (!result.Passed) {
        if (!result.Message.empty())
            Prompts().message(MessageKind::Warning, storedToQString(result.Message));
        cmdNext->setEnabled(false);
        showNextNeeds(false, "Untick inputs or outputs: the limit is reached");
    }
    return result;
}

void TfrmCEWizard::showNextNeeds(bool nextEnabled, const std::string& missing)
{
    // An enabled Next clears the hint, hides it, and clears Next's tooltip and description; a grey
    // Next shows `missing` in all three.
    const QString text = nextEnabled ? QString() : QString::fromStdString(missing);
    lblNextNeeds->setText(text);
    lblNextNeeds->setHidden(text.isEmpty());
    cmdNext->setToolTip(text);
    cmdNext->setAccessibleDescription(text);
}

void TfrmCEWizard::showOpeningNeeds(CEOperatorChoice choice)
{
    // The hint shows only for a new entry on page 0, worded from `choice` with counts of zero; any
    // other case passes true and hides it.
    showNextNeeds(!(NewEntry && CurrentPage() == 0), CauseNextMissing(choice, 0, 0));
}

void TfrmCEWizard::setCausePageButtons(bool nextEnabled, const std::string& missing)
{
    cmdNext->setEnabled(nextEnabled);
    // The cause page is page 0, so Back is grey there.
    cmdBack->setEnabled(false);
    cmdNext->setText(QString::fromLatin1(WizardNextCaption));
    showNextNeeds(nextEnabled, missing);
}

void TfrmCEWizard::setEffectPageButtons(bool nextEnabled, const std::string& missing)
{
    cmdNext->setEnabled(nextEnabled);
    cmdBack->setEnabled(true);
    cmdNext->setText(QString::fromLatin1(WizardNextCaption));
    showNextNeeds(nextEnabled, missing);
}

void TfrmCEWizard::setFinishPageButtons()
{
    // Any non-empty text counts as a name, even spaces only, since nothing is trimmed.
    const bool named = !cmbLocation->currentText().isEmpty();
    cmdNext->setEnabled(named);
    cmdBack->setEnabled(true);
    cmdNext->setText(QString::fromLatin1(WizardFinishCaption));
    showNextNeeds(named, "Type a name to finish");
}

std::string TfrmCEWizard::typedName() const
{
    return qStringToStored(cmbLocation->currentText());
}

bool TfrmCEWizard::SinglePanel() const
{
    // No network counts as a network of panels, not a single panel.
    return Network && Network->SinglePanelProject();
}

int32_t TfrmCEWizard::ProjectZoneCount() const
{
    // Without a network, the zone count of a default ProjectKind.
    return Network ? Network->Kind().ZoneCount() : ProjectKind{}.ZoneCount();
}

void TfrmCEWizard::UpdateTotals()
{
    // Until the wizard sets ListsReady, ticks and edits made while loading do not count or touch
    // the buttons.
    if (!ListsReady)
        return;
    switch (CurrentPage()) {
    // Page 0 is the cause count, page 1 the effect count, and any later page gets the Finish
    // buttons.
    case 0: causeCount(); break;
    case 1: effectCount(); break;
    default: setFinishPageButtons(); break;
    }
}

// ---- Schedule controls -----------------------------------------------------------------------

QGroupBox* TfrmCEWizard::makeStartTimeGroup(QWidget* parent, const QString& title, QLabel*& startLabel)
{
    auto* group = new QGroupBox(title, parent);
    cmbstartday = new QComboBox(group);
    // Filled in DayNames order, so the combo's index is the stored start day.
    for (const char* day : DayNames)
        cmbstartday->addItem(QString::fromLatin1(day));
    dtpCause = new TimeOfDayEdit(QStringLiteral("Effect Start Time"), group);
    startLabel = new QLabel(QStringLiteral("Effect Start Time"), group);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("Day of Week"), group));
    row->addWidget(cmbstartday);
    row->addWidget(startLabel);
    row->addWidget(dtpCause);
    return group;
}

void TfrmCEWizard::addDurationDelayGroups(QWidget* page, QVBoxLayout* extras)
{
    // Each box runs from 0 to `maximum`, starts at 0, and gets its own accessible name because its
    // visible label is a separate widget.
    auto spin = [](QWidget* parent, int maximum, const char* name) {
        auto* box = new SpinEdit(parent);
        box->setRange(0, maximum);
        box->setValue(0);
        box->setAccessibleName(QString::fromLatin1(name));
        return box;
    };
    grpDuration = new QGroupBox(QStringLiteral("Duration of Action (Effect Occurs for this time length)"), page);
    // Hours 0 to 23 and minutes 0 to 59, for both the duration and the delay.
    cmbDurHr = spin(grpDuration, 23, "Duration Hour");
    cmbDurMin = spin(grpDuration, 59, "Duration Minute");
    auto* duration = new QHBoxLayout(grpDuration);
    duration->addWidget(new QLabel(QStringLiteral("Duration Hour"), grpDuration));
    duration->addWidget(cmbDurHr);
    duration->addWidget(new QLabel(QStringLiteral("Duration Minute"), grpDuration));
    duration->addWidget(cmbDurMin);
    grpDelay = new QGroupBox(QStringLiteral("Delay (Occurs between the Cause and the Effect)"), page);
    cmbDelayHr = spin(grpDelay, 23, "Delay Hour");
    cmbDelayMin = spin(grpDelay, 59, "Delay Minute");
    auto* delay = new QHBoxLayout(grpDelay);
    delay->addWidget(new QLabel(QStringLiteral("Delay Hour"), grpDelay));
    delay->addWidget(cmbDelayHr);
    delay->addWidget(new QLabel(QStringLiteral("Delay Minute"), grpDelay));
    delay->addWidget(cmbDelayMin);
    extras->addWidget(grpDuration);
    extras->addWidget(grpDelay);
}

void TfrmCEWizard::showSchedule(const CESchedule& schedule)
{
    if (cmbstartday) {
        const QSignalBlocker quiet(cmbstartday);
        // A StartDay outside 0 to count-1 selects nothing: StartDay 9 with nine days gives -1.
        cmbstartday->setCurrentIndex(schedule.StartDay >= 0 && schedule.StartDay < cmbstartday->count() ? schedule.StartDay : -1);
    }
    if (dtpCause)
        dtpCause->setTime(schedule.StartHour, schedule.StartMinute); // as stored, for Finish to name
    // The duration and delay boxes are used without a check, so addDurationDelayGroups must have
    // run first.
    cmbDurHr->setValue(schedule.DurationHours);
    cmbDurMin->setValue(schedule.DurationMinutes);
    cmbDelayHr->setValue(schedule.DelayHours);
    cmbDelayMin->setValue(schedule.DelayMinutes);
}

// ---- Totals ----------------------------------------------------------------------------------

void TfrmCEWizard::showProjectTotals(bool singlePanel)
{
    // A single panel shows only the inputs label, holding every point against the single-panel
    // limit.
    if (singlePanel) {
        lbltotalOutlbl->hide();
        lbltotalout->hide();
        lbltotalin->setText(TotalOfLimit(CESinglePanelPointLimit, ProjectInputTotal));
    } else {
        lbltotalOutlbl->show();
        lbltotalout->show();
        lbltotalout->setText(TotalOfLimit(CEProjectPointLimit, ProjectOutputTotal));
        lbltotalin->setText(TotalOfLimit(CEProjectPointLimit, ProjectInputTotal));
    }
}

void TfrmCEWizard::showCauseTotal(int32_t pageTotal, int32_t project)
{
    if (SinglePanel()) {
        PageInputs = pageTotal;
        // The project's inputs without the loaded entry, plus the page's inputs and outputs: 100
        // project, 10 own, 12 page inputs and 4 page outputs show 106.
        lbltotalin->setText(TotalOfLimit(CESinglePanelPointLimit, ProjectInputTotal - OwnInputCount + PageInputs + PageOutputs));
    } else {
        // For a network, the caller's own computed project total is shown as is.
        lbltotalin->setText(TotalOfLimit(CEProjectPointLimit, project));
    }
}

void TfrmCEWizard::setOwnCounts(int32_t inputs, int32_t outputs)
{
    OwnInputCount = inputs;
    OwnOutputCount = outputs;
    // With a single panel OwnInputCount becomes the sum, so showCauseTotal removes the whole entry
    // once: inputs 6 and outputs 4 give 10, and an unchanged page shows 100 - 10 + 6 + 4 = 100.
    if (SinglePanel()) {
        PageInputs = inputs;
        PageOutputs = outputs;
        OwnInputCount = inputs + outputs;
    }
}

void TfrmCEWizard::setPanelHighlight(QWidget* panel, bool highlighted)
{
    QPalette palette = panel->palette();
    // The tooltip background marks a panel waiting for a choice; the application's button colour
    // is the answered look.
    palette.setColor(QPalette::Window, highlighted ? QToolTip::palette().color(QPalette::ToolTipBase)
                                                   : QApplication::palette().color(QPalette::Button));
    panel->setPalette(palette);
    panel->setProperty("highlighted", highlighted);
}

void TfrmCEWizard::tickAll(CECheckList* list, bool ticked, const std::function<bool(const QTreeWidgetItem*)>& which)
{
    // The ticksChanged that SetAllTicked emits, and any recount it drives, also runs under the
    // wait cursor; focus moves to the list first.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    list->setFocus();
    list->SetAllTicked(ticked, which);
    QApplication::restoreOverrideCursor();
}

// ---- Finish ----------------------------------------------------------------------------------

bool TfrmCEWizard::finishRecord(const RecordWriter& table)
{
    // Without a network nothing is written and the window stays open.
    if (!Network)
        return false;
    std::string name;
    if (NewEntry) {
        const std::optional<int32_t> added = table.Add(typedName());
        if (!added) {
            // A failed append closes the window with Cancel; returning false also keeps
            // cmdNextClick from accepting.
            Prompts().message(MessageKind::Warning, table.NotSavedText);
            reject();
            return false;
        }
        RecordNo = *added;
        // Write gets the name as the table stored it, not the typed text.
        name = table.NameOf(RecordNo);
    } else {
        const int32_t own = RecordNo;
        // The first test ignores the entry's own record, so keeping its own name is no clash; the
        // second counts every record.
        const std::optional<std::string> unique = UniqueEditedName(
            typedName(), [&](const std::string& n) { return table.NameTaken(n, own); },
            [&](const std::string& n) { return table.NameTaken(n, -1); });
        if (!unique) {
            Prompts().message(MessageKind::Warning, QString::fromLatin1(CEUniqueNameText));
            // No unique name: back to the Finish page with the window open and nothing written.
            ShowPage(PageCount() - 1);
            return false;
        }
        name = *unique;
    }
    // The record Load read (or the one just appended), by its number.
    if (table.Write(RecordNo, name))
        return true;
    Prompts().message(MessageKind::Error, QStringLiteral("The %1 could not be written to the project; nothing was changed.")
                                              .arg(QString::fromStdString(table.Kind)));
    if (NewEntry) {
        // A failed write of a new entry deletes the record just appended and resets RecordNo to
        // -1, so no half-made entry stays in the table.
        table.Delete(RecordNo);
        RecordNo = -1;
    }
    return false;
}

} // namespace corvex
