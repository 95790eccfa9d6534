/*
 * Two trees share the window. The zone list of ZoneDropList has one row per zone, with a used or
 * unused picture kept in m_used. The item list of ZoneItemList is filled by ShowZoneItems from
 * ListZoneItems, for the view chosen in the combo box and the current zone. Selecting a zone row
 * lists that zone, and dragging selected items onto another zone row goes through lstZoneDragOver
 * and lstZoneDragDrop, which move the records with MoveZoneItem and refresh the pictures and the
 * status line. m_filling keeps the item selection handler quiet while the item list is rebuilt.
 */
#include "editors/QrZones.h"

#include "model/ModelHost.h"
#include "platform/StoredText.h"
#include "widgets/RadioGroup.h"
#include "widgets/SlotGuard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvex {

namespace {

// The zone list takes items dragged from the item list; the window decides. A one-column tree
// without a heading, not a list: a screen reader reading a window's text as it opens passes over
// a tree's rows but asks every item of a list for its role and state, and the 501 zones held its
// first words and the first Tabs after them for seconds.
class ZoneDropList : public QTreeWidget {
public:
    // DropOnly with no indicator: a drop lands on a row, never between rows, and the row under the
    // cursor is the target zone.
    ZoneDropList(TfrmZone* window, QWidget* parent) : QTreeWidget(parent), m_window(window)
    {
        setColumnCount(1);
        setHeaderHidden(true);
        setRootIsDecorated(false);
        setUniformRowHeights(true);
        setAcceptDrops(true);
        setDropIndicatorShown(false);
        setDragDropMode(QAbstractItemView::DropOnly);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Only drags started by this window's item list are taken, so text or files dragged from
        // elsewhere are refused at once.
        if (event->source() == m_window->lstZoneItm)
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        // Asked on every move because the row under the cursor may change; lstZoneDragOver also
        // rewrites the status line for that row.
        const int zone = zoneAt(event->position().toPoint());
        if (event->source() == m_window->lstZoneItm && zone >= 0 && m_window->lstZoneDragOver(zone))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override
    {
        const int zone = zoneAt(event->position().toPoint());
        // Checked again at the drop, since the cursor may have left a row or reached the current
        // zone since the last move.
        if (event->source() != m_window->lstZoneItm || zone < 0 || !m_window->lstZoneDragOver(zone)) {
            event->ignore();
            return;
        }
        // CopyAction matches the only action the item list's exec offers; the view removes no
        // rows, and the handler lists the zone again instead.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        Guarded("TfrmZone::lstZoneDragDrop", [this, zone] { m_window->lstZoneDragDrop(zone); })();
    }

private:
    // The zone of the row under the point; -1 over no row.
    int zoneAt(const QPoint& at) const
    {
        QTreeWidgetItem* item = itemAt(at);
        // The row index is the zone number, because FillZoneList adds the zones as top-level rows
        // in order from 0.
        return item ? indexOfTopLevelItem(item) : -1;
    }

    TfrmZone* m_window;
};

// The item list starts its own drags so that several items show their own cursor and the
// window learns when a drag ends without a drop.
class ZoneItemList : public QTreeWidget {
public:
    ZoneItemList(TfrmZone* window, QWidget* parent) : QTreeWidget(parent), m_window(window) {}

protected:
    void startDrag(Qt::DropActions) override
    {
        // Replaces the view's own drag, whose packed row data the drop would not read.
        QDrag* drag = m_window->MakeItemDrag();
        if (!drag)
            return;
        // The rows stay where they are: the drop moves the records and lists the zone again.
        drag->exec(Qt::CopyAction, Qt::CopyAction);
        // exec returns when the drag ends, dropped or cancelled, so the end handler runs in both
        // cases.
        Guarded("TfrmZone::lstZoneItmEndDrag", [this] { m_window->lstZoneItmEndDrag(); })();
    }

private:
    TfrmZone* m_window;
};

// The cursor of a drag of more than one item: the arrow over a stack of three sheets.
QPixmap multipleDragCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // Drawn from the back sheet (i = 2, at 18,20) to the front one (i = 0, at 10,12), so each
    // sheet covers part of the one behind it.
    for (int i = 2; i >= 0; --i)
        painter.drawRect(10 + 4 * i, 12 + 4 * i, 12, 10);
    // The arrow's tip is at 0,0, the top left of the 32 by 32 picture, and it is drawn over the
    // sheets.
    const QPoint arrow[] = {{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}};
    painter.drawPolygon(arrow, 7);
    return pixmap;
}

} // namespace

TfrmZone::TfrmZone(QWidget* parent) : QDialog(parent)
{
    buildUi();
    // Any move away from the active state, such as switching to another application, marks the
    // next WindowActivate as a return rather than an activation (see event).
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            m_leftApplication = true;
    });
}

void TfrmZone::buildUi()
{
    setWindowTitle(QStringLiteral("Zone Manager"));
    auto* menus = new QMenuBar(this);
    auto* file = menus->addMenu(QStringLiteral("&File"));
    mnuSelectAll = file->addAction(QStringLiteral("Select All"));
    mnuClose = file->addAction(QStringLiteral("Back"));

    cmbViewPnls = new QComboBox(this);
    cmbViewPnls->setObjectName(QStringLiteral("cmbViewPnls"));
    lstZone = new ZoneDropList(this, this);
    lstZone->setObjectName(QStringLiteral("lstZone"));
    lstZone->setAccessibleName(QStringLiteral("Zones"));
    lstZone->setSelectionMode(QAbstractItemView::SingleSelection);
    lstZone->setMaximumWidth(160);
    lstZoneItm = new ZoneItemList(this, this);
    lstZoneItm->setObjectName(QStringLiteral("lstZoneItm"));
    lstZoneItm->setAccessibleName(QStringLiteral("Zone Items"));
    lstZoneItm->setColumnCount(2);
    lstZoneItm->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Location Text")});
    lstZoneItm->setColumnWidth(0, 400);
    lstZoneItm->setColumnWidth(1, 200);
    lstZoneItm->setRootIsDecorated(false);
    lstZoneItm->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstZoneItm->setDragEnabled(true);
    lstZoneItm->setDragDropMode(QAbstractItemView::DragOnly);
    radview = new RadioGroup(QStringLiteral("View"), this);
    radview->setItems({QStringLiteral("Icons"), QStringLiteral("List")});
    radview->setColumns(2);
    // Starts in List view; the handler below switches the heading and the icon size when the
    // choice changes.
    radview->setItemIndex(1);
    lblZnDesc = new QLabel(this);
    lblloctxt = new QLabel(this);
    btnBack = new QPushButton(QStringLiteral("Close"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("View Items from Selection:"), this));
    top->addWidget(cmbViewPnls, 1);
    top->addWidget(radview);
    auto* right = new QVBoxLayout;
    right->addWidget(lblZnDesc);
    right->addWidget(lstZoneItm, 1);
    auto* lists = new QHBoxLayout;
    lists->addWidget(lstZone);
    lists->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblloctxt, 1);
    bottom->addWidget(btnBack);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    resize(760, 520);

    connect(mnuSelectAll, &QAction::triggered, this, Guarded("TfrmZone::mnuSelectAllClick", [this] { mnuSelectAllClick(); }));
    connect(mnuClose, &QAction::triggered, this, Guarded("TfrmZone::mnuCloseClick", [this] { mnuCloseClick(); }));
    connect(btnBack, &QPushButton::clicked, this, Guarded("TfrmZone::btnBackClick", [this] { btnBackClick(); }));
    connect(cmbViewPnls, &QComboBox::currentIndexChanged, this,
            Guarded("TfrmZone::cmbViewPnlsChange", [this] { cmbViewPnlsChange(); }));
    connect(lstZone, &QTreeWidget::currentItemChanged, this,
            Guarded("TfrmZone::lstZoneSelectItem", [this] { lstZoneSelectItem(); }));
    connect(lstZoneItm, &QTreeWidget::itemSelectionChanged, this,
            Guarded("TfrmZone::lstZoneItmSelectItem", [this] { lstZoneItmSelectItem(); }));
    // Index 0 is "Icons" and 1 is "List", in the order given to setItems.
    connect(radview, &RadioGroup::itemIndexChanged, this, Guarded("TfrmZone::radviewClick", [this](int index) {
                // Icons: large pictures without the report's heading.
                lstZoneItm->setHeaderHidden(index == 0);
                lstZoneItm->setIconSize(index == 0 ? QSize(32, 32) : QSize(16, 16));
            }));
}

void TfrmZone::FillZoneList()
{
    // Blocked so that clearing and refilling fires no currentItemChanged, which would list a zone
    // while the list is half built.
    const QSignalBlocker block(lstZone);
    lstZone->clear();
    // m_used is sized together with the rows; setZoneImage and MarkUsedZones rely on both having
    // ZoneManagerZones entries.
    m_used.assign(ZoneManagerZones, false);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(ZoneManagerZones);
    for (int32_t zone = 0; zone < ZoneManagerZones; ++zone) {
        auto* row = new QTreeWidgetItem({QStringLiteral("Zone %1").arg(zone)});
        row->setIcon(0, m_images.image(ImageUnused));
        rows.push_back(row);
    }
    lstZone->addTopLevelItems(rows);
}

void TfrmZone::FillPanelList()
{
    // Blocked so that the refill does not run cmbViewPnlsChange before the window is shown.
    const QSignalBlocker block(cmbViewPnls);
    cmbViewPnls->clear();
    if (m_network)
        for (const std::string& entry : ZoneViewEntries(*m_network))
            cmbViewPnls->addItem(storedToQString(entry));
    cmbViewPnls->setCurrentIndex(0);
}

int32_t TfrmZone::View() const
{
    // The view is found from the entry's text, so two entries with the same text give the same
    // view.
    return ZoneViewOfEntry(qStringToStored(cmbViewPnls->currentText()));
}

int32_t TfrmZone::SelectedZone() const
{
    QTreeWidgetItem* current = lstZone->currentItem();
    return current ? lstZone->indexOfTopLevelItem(current) : -1;
}

void TfrmZone::SelectZone(int32_t zone)
{
    lstZone->setCurrentItem(lstZone->topLevelItem(zone));
}

bool TfrmZone::ZoneInUse(int32_t zone) const
{
    // Out-of-range zones, including -1 for no selection, count as unused.
    return zone >= 0 && zone < static_cast<int32_t>(m_used.size()) && m_used[static_cast<std::size_t>(zone)];
}

void TfrmZone::setZoneImage(int32_t zone, bool used)
{
    // -1 (no zone selected) and numbers past the last row are ignored.
    if (zone < 0 || zone >= lstZone->topLevelItemCount())
        return;
    m_used[static_cast<std::size_t>(zone)] = used;
    lstZone->topLevelItem(zone)->setIcon(0, m_images.image(used ? ImageUsed : ImageUnused));
}

void TfrmZone::MarkUsedZones()
{
    // Refills only when the list does not already hold ZoneManagerZones rows, so repeated calls
    // keep the rows and the current selection.
    if (lstZone->topLevelItemCount() != ZoneManagerZones)
        FillZoneList();
    // Without a network, every zone is shown as unused.
    const std::vector<bool> used = m_network ? UsedZones(*m_network, View()) : std::vector<bool>(ZoneManagerZones);
    for (int32_t zone = 0; zone < ZoneManagerZones; ++zone)
        setZoneImage(zone, used[static_cast<std::size_t>(zone)]);
}

void TfrmZone::ShowZoneItems(int32_t zone)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lblZnDesc->setText(QStringLiteral("Viewing Zone %1").arg(zone));
    // m_filling makes lstZoneItmSelectItem return at once while clear and add fire
    // itemSelectionChanged.
    m_filling = true;
    lstZoneItm->setUpdatesEnabled(false);
    lstZoneItm->clear();
    const std::vector<ZoneItem> items =
        m_network ? ListZoneItems(*m_network, View(), zone, m_lite && m_lite()) : std::vector<ZoneItem>();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(items.size()));
    for (const ZoneItem& item : items) {
        auto* row = new QTreeWidgetItem({storedToQString(item.Caption), storedToQString(item.SubItem)});
        row->setIcon(0, m_images.image(item.Image));
        // The record's key is stored in the first column's UserRole; selectedKeys reads it back
        // for moves and descriptions.
        row->setData(0, Qt::UserRole, QString::fromStdString(item.Key));
        rows.push_back(row);
    }
    lstZoneItm->addTopLevelItems(rows);
    lstZoneItm->setUpdatesEnabled(true);
    m_filling = false;
    // For example, 3 items give "3 Item(s) in Current Zone" and none give "Empty Zone".
    lblloctxt->setText(items.empty() ? QStringLiteral("Empty Zone")
                                     : QStringLiteral("%1 Item(s) in Current Zone").arg(items.size()));
    QApplication::restoreOverrideCursor();
}

std::vector<std::string> TfrmZone::selectedKeys() const
{
    std::vector<std::string> keys;
    // Keys come in row order, whatever order the rows were selected in.
    for (int i = 0; i < lstZoneItm->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lstZoneItm->topLevelItem(i);
        if (row->isSelected())
            keys.push_back(row->data(0, Qt::UserRole).toString().toStdString());
    }
    return keys;
}

void TfrmZone::MoveItemsToZone(int32_t zone, bool describe)
{
    if (!m_network)
        return;
    // Describe mode moves nothing. With exactly one item selected, it shows that item's
    // description; with none or several selected, it leaves the status line unchanged.
    if (describe) {
        const std::vector<std::string> keys = selectedKeys();
        if (keys.size() == 1)
            lblloctxt->setText(storedToQString(DescribeZoneItem(*m_network, View(), keys.front())));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each selected record is moved on its own to the target zone; the current zone is then listed
    // again, so the moved items leave the shown list.
    for (const std::string& key : selectedKeys())
        MoveZoneItem(*m_network, View(), key, zone);
    QApplication::restoreOverrideCursor();
    if (SelectedZone() >= 0)
        ShowZoneItems(SelectedZone());
}

bool TfrmZone::lstZoneDragOver(int32_t zone)
{
    // Items cannot be moved while the cause-and-effect view is chosen.
    if (View() == ZoneViewCauseEffect)
        return false;
    // A drop on the zone already shown would move nothing.
    if (zone == SelectedZone()) {
        lblloctxt->setText(QStringLiteral("Item(s) already in current Zone"));
        return false;
    }
    lblloctxt->setText(QStringLiteral("Move item(s) to Zone %1").arg(zone));
    return true;
}

void TfrmZone::lstZoneDragDrop(int32_t zone)
{
    // Checked again so that a direct call follows the same rules as a drag.
    if (!lstZoneDragOver(zone))
        return;
    MoveItemsToZone(zone, false);
    // The target zone now holds at least the moved items.
    if (!ZoneInUse(zone))
        setZoneImage(zone, true);
    // The shown zone was listed again after the move; an empty list means every item left it, so
    // it becomes unused.
    if (lstZoneItm->topLevelItemCount() == 0)
        setZoneImage(SelectedZone(), false);
    // Brings the status line back to the selection after the drag's "Move item(s) to Zone n" text.
    lstZoneItmSelectItem();
}

QDrag* TfrmZone::MakeItemDrag()
{
    const std::size_t count = lstZoneItm->selectedItems().size();
    if (count == 0)
        return nullptr;
    // The drop takes the list's selection (it accepts drags from this list only): the drag
    // carries a marker, not the items.
    auto* data = new QMimeData;
    // The type is only a marker; ZoneDropList checks the drag's source, not its data.
    data->setData(QStringLiteral("application/x-corvex-zone-items"), {});
    auto* drag = new QDrag(lstZoneItm);
    drag->setMimeData(data);
    // A single item keeps the default copy cursor.
    if (count > 1)
        drag->setDragCursor(multipleDragCursor(), Qt::CopyAction);
    return drag;
}

void TfrmZone::lstZoneItmEndDrag()
{
    // A drop has listed the zone again already; a cancelled drag left the status line on
    // the last "Move item(s) to ..." text.
    lstZoneItmSelectItem();
}

void TfrmZone::lstZoneSelectItem()
{
    // A zone left with an empty list is no longer in use.
    if (m_previousZone >= 0 && lstZoneItm->topLevelItemCount() == 0)
        setZoneImage(m_previousZone, false);
    const int32_t zone = SelectedZone();
    m_previousZone = zone;
    // The status line starts at "Empty Zone" and is rewritten only when the zone is in use and
    // gets listed.
    lblloctxt->setText(QStringLiteral("Empty Zone"));
    if (zone < 0)
        return;
    // The model is not asked about a zone marked unused; its item list is just emptied with the
    // filling flag set.
    if (!ZoneInUse(zone)) {
        lblZnDesc->setText(QStringLiteral("Viewing Zone %1").arg(zone));
        m_filling = true;
        lstZoneItm->clear();
        m_filling = false;
        return;
    }
    ShowZoneItems(zone);
}

void TfrmZone::lstZoneItmSelectItem()
{
    // Skipped while the list is being rebuilt and while the window is hidden.
    if (m_filling || isHidden())
        return;
    const std::vector<std::string> keys = selectedKeys();
    if (keys.empty()) {
        const int count = lstZoneItm->topLevelItemCount();
        // With nothing selected, the status line counts the rows, for example "4 Item(s) in
        // Current Zone".
        lblloctxt->setText(count == 0 ? QStringLiteral("Empty Zone") : QStringLiteral("%1 Item(s) in Current Zone").arg(count));
    } else if (keys.size() == 1) {
        // With one item selected, describe mode shows that item's description.
        MoveItemsToZone(SelectedZone(), true);
    } else {
        lblloctxt->setText(QStringLiteral("%1 Items Selected").arg(keys.size()));
    }
}

void TfrmZone::mnuSelectAllClick()
{
    lstZoneItm->selectAll();
    lstZoneItm->setFocus();
}

void TfrmZone::FormActivate()
{
    // Selecting another row lists it through the selection handler.
    SelectZone(0);
    lstZone->setFocus();
}

void TfrmZone::mnuCloseClick()
{
    accept();
}

void TfrmZone::btnBackClick()
{
    accept();
}

void TfrmZone::cmbViewPnlsChange()
{
    MarkUsedZones();
    const int32_t zone = SelectedZone();
    if (zone >= 0)
        ShowZoneItems(zone);
}

void TfrmZone::FormShow()
{
    // The bold setting is applied to the item list's font on each show.
    QFont font = lstZoneItm->font();
    font.setBold(m_bold);
    lstZoneItm->setFont(font);
    MarkUsedZones();
    {
        // Blocked so that selecting zone 0 does not list it through lstZoneSelectItem; it is
        // listed once below.
        const QSignalBlocker block(lstZone);
        SelectZone(0);
    }
    // Set here because the blocked selection skipped lstZoneSelectItem, which would have recorded
    // it.
    m_previousZone = 0;
    // A new show starts with no pending return from another application.
    m_leftApplication = false;
    lstZone->setFocus();
    ShowZoneItems(0);
}

void TfrmZone::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, not from a show call; they skip the reset and
    // keep the zone the user left.
    if (!event->spontaneous())
        FormShow();
}

bool TfrmZone::event(QEvent* event)
{
    // A return from another application only clears the flag. An activation within the program
    // runs FormActivate and goes back to zone 0.
    if (event->type() == QEvent::WindowActivate && isVisible()) {
        if (m_leftApplication)
            m_leftApplication = false;
        else
            Guarded("TfrmZone::FormActivate", [this] { FormActivate(); })();
    }
    return QDialog::event(event);
}

void TfrmZone::done(int result)
{
    // Runs before the dialog closes for every result, so a reopened window starts with no items
    // selected.
    lstZoneItm->clearSelection();
    QDialog::done(result);
}

} // namespace corvex
