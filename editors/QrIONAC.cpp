/*
 * Runs the dialog for adding an I/O board to a panel: an icon list of board kinds, a name box and
 * an address box. SetPanel stores the network and panel before showing. Each show applies the bold
 * setting, then rebuilds the list and preselects its first row. Picking a row resets the name and
 * address box, fills the name from the type's template and rebuilds the addresses for that type.
 * It then removes the addresses the panel's modules already use. After OK the caller reads
 * GetModuleName, GetAddress and GetModuleType.
 */
#include "editors/QrIONAC.h"

#include "editors/IOModuleEdit.h"
#include "editors/QrAddressCombo.h"
#include "model/IOModView.h"
#include "model/ItemKinds.h"
#include "model/TextHelpers.h"
#include "model/VIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/DeviceImages.h"
#include "widgets/QrEditorFrame.h"
#include "widgets/SlotGuard.h"
#include "widgets/StoredTextGuard.h"

#include <optional>

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace corvex {

namespace {

// Both limits use this value: the box's maximum length and the cut in GetModuleName.
constexpr int QrIONACNameCapacity = 15;

// Caption is the list text, Picture the index passed to DeviceImage, and ModuleType the number
// stored in the row's key.
struct BoardRow {
    const char* Caption;
    int32_t Picture;
    int32_t ModuleType;
};
// Sets the list order; FormActivate preselects the first row, so "I/O Module" is the default
// choice.
constexpr BoardRow BoardRows[] = {
    {"I/O Module", 59, 1},     {"I/O Sounder Board", 67, 3}, {"I/O Relay Board", 68, 4},
    {"I/O Zone Board", 70, 5}, {"Mimic 08 Zone", 66, 8},     {"Mimic 16 Zone", 66, 9},
};

} // namespace

TfrmNAC::TfrmNAC(QWidget* parent) : QDialog(parent)
{
    // buildUi must run first, because SetDefaults writes into cmbAddress and txtName, which it
    // creates.
    buildUi();
    SetDefaults();
}

void TfrmNAC::buildUi()
{
    setWindowTitle(QStringLiteral("Configure I/O Boards"));
    QLabel* header = MakeHeaderBand(QStringLiteral("Configure Module Settings"), this);

    auto* available = new QGroupBox(QStringLiteral("Available Modules"), this);
    lstNAC = new QListWidget(available);
    lstNAC->setViewMode(QListView::IconMode);
    lstNAC->setIconSize(QSize(DeviceImageSize, DeviceImageSize));
    lstNAC->setSelectionMode(QAbstractItemView::SingleSelection);
    lstNAC->setMovement(QListView::Static);
    (new QVBoxLayout(available))->addWidget(lstNAC);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    txtName = new QLineEdit(options);
    txtName->setMaxLength(QrIONACNameCapacity);
    GuardStoredText(txtName, QStringLiteral("I/O Module Name"));
    cmbAddress = new QComboBox(options);
    auto* form = new QFormLayout(options);
    form->addRow(QStringLiteral("Name"), txtName);
    form->addRow(QStringLiteral("Address"), cmbAddress);

    const DialogButtons buttons = MakeDialogButtons(*this, QStringLiteral("Add"));
    cmdOK = buttons.First;
    cmdCancel = buttons.Second;
    auto* content = new QVBoxLayout;
    content->addWidget(available, 1);
    content->addWidget(options);
    FrameEditorDialog(*this, header, content, buttons);
    resize(420, 360);

    // Both signals lead to lstNACClick; a click on the row that is already selected changes no
    // selection, so only itemClicked reports it.
    connect(lstNAC, &QListWidget::itemSelectionChanged, this,
            Guarded("TfrmNAC::lstNACSelectItem", [this] { lstNACClick(); }));
    connect(lstNAC, &QListWidget::itemClicked, this,
            Guarded("TfrmNAC::lstNACClick", [this](QListWidgetItem*) { lstNACClick(); }));
    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmNAC::cmdOKClick", [this] { cmdOKClick(); }));
    connect(cmdCancel, &QPushButton::clicked, this, Guarded("TfrmNAC::cmdCancelClick", [this] { reject(); }));
    ClientAreaDrag::Install(this);
}

void TfrmNAC::SetPanel(TNetwork* network, int32_t panel, bool vireoPanel, bool lite)
{
    m_network = network;
    m_panel = panel;
    m_vireoPanel = vireoPanel;
    m_lite = lite;
}

void TfrmNAC::SetDefaults()
{
    // Writes the full address list, which undoes any earlier per-type rebuild or removal.
    WriteAddressChoice(*cmbAddress, FullModuleAddressList());
    txtName->setText(QStringLiteral("I/O Module"));
}

void TfrmNAC::SetListItemCount(int32_t moduleType)
{
    // Changes the box by read, change and write back, so its current contents are the starting
    // point.
    AddressChoice choice = ReadAddressChoice(*cmbAddress);
    RebuildForModuleType(choice, moduleType);
    WriteAddressChoice(*cmbAddress, choice);
}

void TfrmNAC::RemoveAvailableAddress(int32_t address, int32_t moduleType)
{
    AddressChoice choice = ReadAddressChoice(*cmbAddress);
    corvex::RemoveAvailableAddress(choice, address, moduleType);
    WriteAddressChoice(*cmbAddress, choice);
}

std::string TfrmNAC::GetModuleName() const
{
    std::string name = qStringToStored(txtName->text());
    // The stored bytes are cut to 15 again, whatever the conversion from the box's text yields.
    if (name.size() > static_cast<std::size_t>(QrIONACNameCapacity))
        name.resize(QrIONACNameCapacity);
    return name;
}

int32_t TfrmNAC::GetAddress() const
{
    // Empty or non-numeric box text gives -1.
    return ParseDecimalInt32(cmbAddress->currentText().toStdString()).value_or(-1);
}

int32_t TfrmNAC::GetModuleType() const
{
    const QList<QListWidgetItem*> selected = lstNAC->selectedItems();
    if (selected.isEmpty())
        return -1;
    // Drops the key's first character (the kind letter) and parses the rest; a row of module type
    // 5 yields 5.
    return ParseDecimalInt32(selected.front()->data(KeyRole).toString().mid(1).toStdString()).value_or(-1);
}

void TfrmNAC::FormActivate()
{
    lstNAC->clear();
    // With both flags set the list stays empty, GetModuleType returns -1, and cmdOKClick never
    // accepts.
    if (m_vireoPanel && m_lite)
        return;
    for (const BoardRow& row : BoardRows) {
        auto* item = new QListWidgetItem(DeviceImage(row.Picture), QString::fromLatin1(row.Caption), lstNAC);
        item->setData(KeyRole, QString::fromStdString(MakeItemKey(KindLetter::IOModule, row.ModuleType)));
    }
    // Preselects the first row so that OK has a module type without a click.
    lstNAC->setCurrentRow(0);
    lstNAC->item(0)->setSelected(true);
}

void TfrmNAC::FormShow()
{
    QFont font = lstNAC->font();
    font.setBold(m_bold);
    lstNAC->setFont(font);
}

void TfrmNAC::lstNACClick()
{
    // Selection changes made while the dialog is not shown do nothing.
    if (isHidden())
        return;
    // OK is enabled before the type is checked; cmdOKClick checks the type again.
    cmdOK->setEnabled(true);
    const int32_t moduleType = GetModuleType();
    if (lstNAC->count() == 0 || moduleType < 0)
        return;
    // Starts from the full address list and the default name before narrowing them for the new
    // type.
    SetDefaults();
    cmbAddress->setEnabled(true);
    // The template name is cut to the same 15 characters the box allows.
    txtName->setText(QString::fromLatin1(IOTemplateOf(moduleType).ModuleName).left(QrIONACNameCapacity));
    SetListItemCount(moduleType);
    TIOModule* modules = m_network && m_network->Nodes ? m_network->Nodes->Modules.get() : nullptr;
    // Without a network, its nodes or a panel, every address for the type stays offered.
    if (!modules || m_panel < 0)
        return;
    // The panel's modules by number: no cursor moves.
    for (const int32_t n : modules->OfNode(m_panel))
        if (const std::optional<IOModuleRecord> module = modules->at(n))
            RemoveAvailableAddress(module->GetIOAddress(), moduleType);
}

void TfrmNAC::cmdOKClick()
{
    // Only a selected row closes the dialog; otherwise OK does nothing.
    if (GetModuleType() >= 0)
        accept();
}

void TfrmNAC::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RunGuarded("TfrmNAC::FormShow", [this] { FormShow(); });
    // Rebuilt on each showing only: a focus coming back must not reset a typed name.
    RunGuarded("TfrmNAC::FormActivate", [this] { FormActivate(); });
}

} // namespace corvex
