/*
 * Runs a modal picker of candidate host devices for base sounders. The caller sets the project
 * kind, clears the list, and adds each candidate through AddCandidate, which drops any row
 * HostCandidateAccepted refuses. The caller then shows the dialog and reads the ticked rows with
 * GetCheckedCount and the 1-based GetChecked* getters. A click anywhere on a row toggles its tick
 * through itemClicked, because RowTickDelegate lets mouse events pass; Space and reader toggles
 * arrive through itemChanged. Each change of ticks reruns updateOk, which greys OK until a row is
 * ticked, and each show sorts by address and widens the first two columns to fit their contents.
 */
#include "editors/QrHost.h"

#include "editors/DeviceDialogRules.h"
#include "model/ItemKinds.h"
#include "model/TextHelpers.h"
#include "platform/StoredText.h"
#include "widgets/GreyedDefaultButton.h"
#include "widgets/CheckTreeAccessible.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/NavigatorImages.h"
#include "widgets/QrEditorFrame.h"
#include "widgets/SlotGuard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace corvex {

namespace {

constexpr int HostImage = 7;

// Rows compare by the text of the sorted column without regard to letter case (addresses and
// zones therefore as text too).
class HostRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // Without a tree the first column is compared. Addresses are zero-padded to three digits,
        // so as text "007" < "045" < "120" keeps numeric order; letter case never decides, so
        // "abc" and "ABC" compare equal.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// The mouse ticks a row by a click anywhere on it (the window's own); the box leaves the
// mouse to the row, so that a click on the box itself toggles once too. Space on the current
// row and a reader's toggle tick it as any box.
class RowTickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return false;
        default:
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
    }
};

int32_t numberIn(const QString& text)
{
    // Any text the parser rejects becomes -1, the same value the getters give when there is no
    // n-th ticked row.
    return ParseTypedNumber(qStringToStored(text)).value_or(-1);
}

} // namespace

TfrmHost::TfrmHost(QWidget* parent) : QDialog(parent)
{
    buildUi();
}

void TfrmHost::buildUi()
{
    setWindowTitle(QStringLiteral("Select Host"));
    lblTitle = MakeHeaderBand(QStringLiteral("Select Host Devices for Base Sounders"), this);

    lsvSensors = new QTreeWidget(this);
    lsvSensors->setRootIsDecorated(false);
    lsvSensors->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvSensors->setHeaderLabels({QStringLiteral("Address"), QStringLiteral("Device Type"), QStringLiteral("Zone"),
                                 QStringLiteral("Location Text")});
    lsvSensors->setColumnWidth(0, 70);
    lsvSensors->setColumnWidth(1, 180);
    lsvSensors->setColumnWidth(3, 173);
    // Header clicks must be enabled for sectionClicked to fire and sort the list.
    lsvSensors->header()->setSectionsClickable(true);
    // The filter lets eventFilter see mouse releases inside the list's viewport.
    lsvSensors->viewport()->installEventFilter(this);
    lsvSensors->setItemDelegate(new RowTickDelegate(lsvSensors));
    UseCheckTreeAccessible(*lsvSensors);

    const DialogButtons buttons = MakeDialogButtons(*this);
    cmdOK = buttons.First;
    cmdOK->setToolTip(QStringLiteral("Apply settings"));
    cmdCancel = buttons.Second;
    cmdSelAll = new QPushButton(QStringLiteral("Select All"), this);
    auto* content = new QVBoxLayout;
    content->addWidget(lsvSensors, 1);
    content->addWidget(cmdSelAll, 0, Qt::AlignLeft);
    FrameEditorDialog(*this, lblTitle, content, buttons);
    resize(500, 320);

    connect(lsvSensors, &QTreeWidget::itemClicked, this,
            Guarded("TfrmHost::lsvSensorsClick", [this](QTreeWidgetItem* item, int) { lsvSensorsClick(item); }));
    connect(lsvSensors->header(), &QHeaderView::sectionClicked, this,
            Guarded("TfrmHost::lsvSensorsColumnClick", [this](int column) { lsvSensorsColumnClick(column); }));
    // A tick by Space or by a reader's toggle.
    connect(lsvSensors, &QTreeWidget::itemChanged, this, Guarded("TfrmHost::lsvSensorsChange", [this] { updateOk(); }));
    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmHost::cmdOKClick", [this] { accept(); }));
    SayWhyDefaultIsGreyed(*this, *cmdOK);
    connect(cmdCancel, &QPushButton::clicked, this, Guarded("TfrmHost::cmdCancelClick", [this] { reject(); }));
    connect(cmdSelAll, &QPushButton::clicked, this, Guarded("TfrmHost::cmdSelAllClick", [this] { cmdSelAllClick(); }));
    ClientAreaDrag::Install(this);
    // Runs once the OK button exists: the list is still empty, so OK starts greyed with its
    // explaining tip.
    updateOk();
}

void TfrmHost::ClearCandidates()
{
    lsvSensors->clear();
    updateOk();
}

void TfrmHost::AddCandidate(int32_t sounderType, int32_t hostType, int32_t deviceRecord, const std::string& location,
                            const std::string& typeName, int32_t zone, int32_t address)
{
    if (!HostCandidateAccepted(sounderType, hostType, address, m_zephraProject))
        return;
    char caption[16];
    // %.3d pads to at least three digits: 7 gives "007" and 1234 gives "1234"; the 16-byte buffer
    // holds any int.
    std::snprintf(caption, sizeof caption, "%.3d", static_cast<int>(address));
    auto* row = new HostRow(QStringList{QString::fromLatin1(caption), storedToQString(typeName),
                                        QString::number(zone), storedToQString(location)});
    row->setIcon(0, NavigatorImage(HostImage));
    // The key sits in column 0 under KeyRole; GetCheckedDeviceId reads the device record back from
    // it.
    row->setData(0, KeyRole, QString::fromStdString(MakeItemKey(KindLetter::Device, deviceRecord)));
    // A click anywhere on the row toggles its tick once (see RowTickDelegate).
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Unchecked);
    lsvSensors->addTopLevelItem(row);
    updateOk();
}

QTreeWidgetItem* TfrmHost::checkedRow(int32_t n) const
{
    // n counts from 1, so zero or a negative asks for no row.
    if (n < 1)
        return nullptr;
    int32_t seen = 0;
    for (int i = 0; i < lsvSensors->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lsvSensors->topLevelItem(i);
        // seen grows only on ticked rows because && stops at the first test, so with ticks on rows
        // 0, 2 and 3, n = 2 returns row 2. Order is the list's current sort order.
        if (row->checkState(0) == Qt::Checked && ++seen == n)
            return row;
    }
    return nullptr;
}

int32_t TfrmHost::GetCheckedCount() const
{
    int32_t count = 0;
    for (int i = 0; i < lsvSensors->topLevelItemCount(); ++i)
        if (lsvSensors->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++count;
    return count;
}

int32_t TfrmHost::GetCheckedAddress(int32_t n) const
{
    const QTreeWidgetItem* row = checkedRow(n);
    return row ? numberIn(row->text(0)) : -1;
}

int32_t TfrmHost::GetCheckedZone(int32_t n) const
{
    const QTreeWidgetItem* row = checkedRow(n);
    return row ? numberIn(row->text(2)) : -1;
}

int32_t TfrmHost::GetCheckedDeviceId(int32_t n) const
{
    const QTreeWidgetItem* row = checkedRow(n);
    // Drops the key's first character: "D42" becomes "42", which parses to 42.
    return row ? numberIn(row->data(0, KeyRole).toString().mid(1)) : -1;
}

void TfrmHost::lsvSensorsClick(QTreeWidgetItem* item)
{
    // A click off any row brings a null item: no tick changes, but OK is still rechecked.
    if (item)
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    updateOk();
}

void TfrmHost::lsvSensorsColumnClick(int column)
{
    m_sortColumn = column;
    // Always ascending, so clicking the same header again does not reverse the order. The column
    // is kept for SortColumn.
    lsvSensors->sortItems(column, Qt::AscendingOrder);
}

void TfrmHost::cmdSelAllClick()
{
    for (int i = 0; i < lsvSensors->topLevelItemCount(); ++i)
        lsvSensors->topLevelItem(i)->setCheckState(0, Qt::Checked);
    // Focus goes to the list so that Space and the arrow keys act on it next.
    lsvSensors->setFocus();
    updateOk();
}

void TfrmHost::FormShow()
{
    // Each show re-sorts by address, whatever column the user sorted by before.
    lsvSensorsColumnClick(0);
    // The tick and the picture share the address column: it takes what the rows need so the
    // address reads whole.
    lsvSensors->resizeColumnToContents(0);
    // The content width is kept unless it is below the 70 pixels buildUi gave, so the column only
    // grows.
    lsvSensors->setColumnWidth(0, std::max(70, lsvSensors->columnWidth(0)));
    // The device type reads whole too.
    lsvSensors->resizeColumnToContents(1);
    lsvSensors->setColumnWidth(1, std::max(180, lsvSensors->columnWidth(1)));
}

void TfrmHost::updateOk()
{
    const bool ticked = GetCheckedCount() > 0;
    cmdOK->setEnabled(ticked);
    // The tip tells the user why OK is greyed.
    cmdOK->setToolTip(ticked ? QStringLiteral("Apply settings") : QStringLiteral("Tick a device in the list to go on"));
}

void TfrmHost::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs after the base show, inside RunGuarded like the slot handlers.
    RunGuarded("TfrmHost::FormShow", [this] { FormShow(); });
}

bool TfrmHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lsvSensors->viewport() && event->type() == QEvent::MouseButtonRelease)
        RunGuarded("TfrmHost::lsvSensorsMouseUp", [this] { updateOk(); });
    return QDialog::eventFilter(watched, event);
}

} // namespace corvex
