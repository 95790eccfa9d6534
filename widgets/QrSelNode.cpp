#include "widgets/QrSelNode.h"

#include "model/ItemKinds.h"
#include "model/NodeIdentityView.h"
#include "model/TextHelpers.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"
#include "model/MessageKind.h"
#include "widgets/AfterEvent.h"
#include "widgets/DeviceImages.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/SlotGuard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvex {

namespace {

constexpr char DisplayOnlyProtocol = 'L';

} // namespace

TfrmSelNode::TfrmSelNode(QWidget* parent) : QDialog(parent)
{
    buildUi();
}

void TfrmSelNode::buildUi()
{
    setWindowTitle(QStringLiteral("Select Item"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(318, 367);

    auto* page = new QWidget(this);
    // The prompt says what the window asks for; it labels the list (and gives it its letter),
    // so a reader hears it as the list's name.
    lblPanels = new QLabel(QStringLiteral("&Select a panel, then OK:"), page);
    ListView = new QListWidget(page);
    ListView->setAccessibleName(WithoutMnemonic(lblPanels->text()));
    lblPanels->setBuddy(ListView);
    ListView->setViewMode(QListView::IconMode);
    ListView->setIconSize(QSize(DeviceImageSize, DeviceImageSize));
    ListView->setSortingEnabled(true);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);

    // The address page takes the list's place while it is shown.
    pnlAddress = new QWidget(page);
    lblAddress = new QLabel(QStringLiteral("&Select Destination Address"), pnlAddress);
    QFont bold = lblAddress->font();
    bold.setBold(true);
    lblAddress->setFont(bold);
    lblAddress->setWordWrap(true);
    lstAddress = new QTreeWidget(pnlAddress);
    lstAddress->setColumnCount(1);
    lstAddress->setHeaderHidden(true);
    lstAddress->setRootIsDecorated(false);
    lstAddress->setUniformRowHeights(true);
    lstAddress->setAccessibleName(WithoutMnemonic(lblAddress->text()));
    // The caption labels the list (its letter goes to the list): a reader says it once, as the
    // list's name, and not a second time as loose text of the window when it opens.
    lblAddress->setBuddy(lstAddress);
    QFont listFont(QStringLiteral("Tahoma"));
    listFont.setBold(true);
    lstAddress->setFont(listFont);
    auto* addressLayout = new QVBoxLayout(pnlAddress);
    addressLayout->setContentsMargins(0, 0, 0, 0);
    addressLayout->addWidget(lblAddress);
    addressLayout->addWidget(lstAddress, 1);
    pnlAddress->hide();

    auto* stack = new QGridLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(lblPanels, 0, 0);
    stack->addWidget(ListView, 1, 0);
    stack->addWidget(pnlAddress, 0, 0, 2, 1);
    stack->setRowStretch(1, 1);

    cmdok = new QPushButton(QStringLiteral("OK"), this);
    cmdok->setDefault(true);
    cmdcancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdok);
    buttons->addWidget(cmdcancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page, 1);
    layout->addLayout(buttons);

    connect(cmdok, &QPushButton::clicked, this, Guarded("TfrmSelNode::cmdokClick", [this] { cmdokClick(); }));
    connect(cmdcancel, &QPushButton::clicked, this, Guarded("TfrmSelNode::cmdcancelClick", [this] { reject(); }));
    connect(ListView, &QListWidget::itemDoubleClicked, this,
            Guarded("TfrmSelNode::ListViewDblClick", [this](QListWidgetItem*) { cmdokClick(); }));
    connect(lstAddress, &QTreeWidget::itemDoubleClicked, this,
            Guarded("TfrmSelNode::lstAddressDblClick", [this](QTreeWidgetItem*, int) { cmdokClick(); }));
}

bool TfrmSelNode::addressMode() const
{
    return !pnlAddress->isHidden();
}

bool TfrmSelNode::FillPanels(TNetwork& network, bool includeDisplayOnly)
{
    ListView->clear();
    pnlAddress->hide();
    lblPanels->show();
    ListView->show();
    TNetNode* nodes = network.Nodes.get();
    const std::vector<int32_t> panels = nodes ? nodes->LivePanels() : std::vector<int32_t>{};
    if (panels.empty())
        return false;
    for (const int32_t n : panels) {
        const std::optional<NodeIdentityRecord> panel = nodes->IdentityAt(n);
        if (!panel)
            continue;
        const bool displayOnly = panel->GetProtocol() == DisplayOnlyProtocol;
        if (displayOnly && !includeDisplayOnly)
            continue;
        const QString caption = QString::asprintf("%.2d - ", static_cast<int>(panel->GetNetworkAddress())) +
                                storedToQString(panel->GetName());
        auto* row = new QListWidgetItem(caption);
        row->setData(KeyRole, QString::fromStdString(MakeItemKey(KindLetter::Panel, n)));
        // The picture of a panel (57) or a display-only panel (58) in the device pictures.
        row->setData(Qt::UserRole + 1, displayOnly ? 58 : 57);
        row->setIcon(DeviceImage(displayOnly ? 58 : 57));
        ListView->addItem(row);
    }
    return true;
}

void TfrmSelNode::SelectPanel(int64_t record)
{
    if (ListView->count() == 0)
        return;
    int row = 0;
    for (int i = 0; i < ListView->count(); ++i)
        if (ParseItemKey(ListView->item(i)->data(KeyRole).toString().toStdString()) == record) {
            row = i;
            break;
        }
    ListView->setCurrentRow(row);
    ListView->item(row)->setSelected(true);
    ListView->scrollToItem(ListView->item(row));
}

int64_t TfrmSelNode::SelectedId() const
{
    const QList<QListWidgetItem*> selected = ListView->selectedItems();
    if (selected.isEmpty())
        return -1;
    return ParseItemKey(selected.front()->data(KeyRole).toString().toStdString());
}

void TfrmSelNode::FillAddresses(const QStringList& rows, const QString& subject)
{
    // The window says which item moves; reused, it forgets the one before.
    // An ampersand of the item's path is shown as it is, not taken for the caption's letter.
    lblAddress->setText(subject.isEmpty()
                            ? QStringLiteral("&Select Destination Address")
                            : QStringLiteral("&Select the new address of %1").arg(QString(subject).replace(
                                  QLatin1Char('&'), QStringLiteral("&&"))));
    // The wrapped caption above the list is what a reader hears as the list's name.
    lstAddress->setAccessibleName(WithoutMnemonic(lblAddress->text()));
    lstAddress->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QString& row : rows)
        items.push_back(new QTreeWidgetItem({row}));
    lstAddress->addTopLevelItems(items);
    if (lstAddress->topLevelItemCount() > 0)
        lstAddress->setCurrentItem(lstAddress->topLevelItem(0));
    // The panels of an earlier use must not show through the address page's header.
    lblPanels->hide();
    ListView->hide();
    pnlAddress->show();
}

QString TfrmSelNode::SelectedAddress() const
{
    const QList<QTreeWidgetItem*> selected = lstAddress->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text(0);
}

void TfrmSelNode::cmdokClick()
{
    // Enter on the item the keyboard stands on chooses it, though it was never selected.
    QAbstractItemView* list = addressMode() ? static_cast<QAbstractItemView*>(lstAddress) : ListView;
    QItemSelectionModel* selection = list->selectionModel();
    if (!selection->hasSelection() && list->hasFocus() && list->currentIndex().isValid())
        selection->select(list->currentIndex(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const bool chosen = selection->hasSelection();
    if (chosen) {
        done(QDialog::Accepted);
        return;
    }
    // Nothing chosen: the window stays, says what it needs, and the keys go back to the list.
    list->setFocus();
    MessageAfterCurrentEvent(this, MessageKind::Information,
                             addressMode() ? QStringLiteral("Select an address in the list, then OK.")
                                           : QStringLiteral("Select a panel in the list, then OK."));
}

} // namespace corvex
