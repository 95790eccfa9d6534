/*
 * Runs the loop manager, which shows one loop's devices as a tree of device rows with point rows
 * beneath and writes input and output attributes to the selected points. LoadLoop fills the tree
 * from LoopManagerRows and records the loop's panel node and protocol; choosing another loop in
 * cmdLoops reloads it. Moving focus to a row loads that point's stored attributes into the boxes.
 * A change in selection count enables each group according to the kinds selected and pulls child
 * points into the selection. cmdSetAttribsClick builds one attribute set from the boxes, writes it
 * to every selected row, stamps the panel and calls m_modified. m_selecting stops selections made
 * by the code itself from re-entering the selection handler.
 */
#include "editors/QrLoopMgr.h"

#include "model/ItemKinds.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/SubDevView.h"
#include "model/NodeIdentityView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "platform/StoredText.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/NavigatorImages.h"
#include "widgets/PromptService.h"
#include "widgets/SlotGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace corvex {

namespace {

// Per-row data, all on column 0: the item key, the sub-device record written by WriteLoopPoint,
// the point kind and the catalog type.
constexpr int KeyRole = Qt::UserRole;
constexpr int SubDeviceRole = Qt::UserRole + 1;
constexpr int KindRole = Qt::UserRole + 2;
constexpr int TypeRole = Qt::UserRole + 3;

// The "%.*d" precision pads with zeros, so padded(7, 3) is "007" and padded(-5, 3) is "-005".
// Because the text sort on column 0 compares strings, the padding keeps addresses of equal width
// in numeric order.
QString padded(int value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.*d", digits, value);
    return QString::fromLatin1(text);
}

} // namespace

TfrmLoops::TfrmLoops(QWidget* parent) : QDialog(parent)
{
    buildUi();
}

void TfrmLoops::buildUi()
{
    setWindowTitle(QStringLiteral("Loop Manager"));
    cmdLoops = new QComboBox(this);
    // No label stands beside the box: it is heard by a caption of its own, its loop its value.
    NameChoiceBox(*cmdLoops, QStringLiteral("Loop"));
    cmdLoops->setObjectName(QStringLiteral("cmdLoops"));
    TreeList = new QTreeWidget(this);
    TreeList->setObjectName(QStringLiteral("TreeList"));
    TreeList->setAccessibleName(QStringLiteral("Devices on the loop"));
    TreeList->setColumnCount(4);
    TreeList->setHeaderLabels({QStringLiteral("Address"), QStringLiteral("Type"), QStringLiteral("Zone"),
                               QStringLiteral("Location Text")});
    const int widths[] = {81, 215, 45, 216};
    for (int c = 0; c < 4; ++c)
        TreeList->setColumnWidth(c, widths[c]);
    // Lets many rows be selected at once, so one click writes the same attributes to all of them.
    TreeList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TreeList->setSelectionBehavior(QAbstractItemView::SelectRows);

    grpInput = new QGroupBox(QStringLiteral("Input Properties"), this);
    grpOutput = new QGroupBox(QStringLiteral("Output Properties"), this);
    chbByPass = new QCheckBox(QStringLiteral("Output Delay ByPass"), grpInput);
    chbPoll = new QCheckBox(QStringLiteral("Polling LED"), grpInput);
    auto* input = new QVBoxLayout(grpInput);
    input->addWidget(chbByPass);
    input->addWidget(chbPoll);
    chbDefRing = new QCheckBox(QStringLiteral("Def. Ring Mode (Fire)"), grpOutput);
    chbEvacuatable = new QCheckBox(QStringLiteral("Evacuate Output"), grpOutput);
    chbEvacuatable->setToolTip(QStringLiteral("Output responds to Evacuate requests"));
    chbAlertOutput = new QCheckBox(QStringLiteral("Alert Output"), grpOutput);
    chbAlertOutput->setToolTip(QStringLiteral("Output responds to Evacuate requests"));
    chbPreAlarmOutput = new QCheckBox(QStringLiteral("Pre Alarm Output"), grpOutput);
    chbTechAlarmOutput = new QCheckBox(QStringLiteral("Tech. Alarm Output"), grpOutput);
    chbFaultOutput = new QCheckBox(QStringLiteral("Fault Output"), grpOutput);
    chbSecurity = new QCheckBox(QStringLiteral("Security Output"), grpOutput);
    chbSilencable = new QCheckBox(QStringLiteral("Silenceable"), grpOutput);
    cmbStageOne = new QComboBox(grpOutput);
    cmbStageTwo = new QComboBox(grpOutput);
    // Both delay boxes get the same entries; the chosen index, not the text, is what is read and
    // written as StageOne and StageTwo.
    for (QComboBox* box : {cmbStageOne, cmbStageTwo})
        for (const std::string& entry : LoopDelayEntries())
            box->addItem(QString::fromStdString(entry));
    pnlAlert = new QLabel(QStringLiteral("Note : Uncheck Last Output to Enable other Options"), grpOutput);
    pnlAlert->setWordWrap(true);
    pnlAlert->hide();
    auto* output = new QGridLayout(grpOutput);
    output->addWidget(chbDefRing, 0, 0);
    output->addWidget(chbEvacuatable, 1, 0);
    output->addWidget(chbAlertOutput, 2, 0);
    output->addWidget(chbPreAlarmOutput, 3, 0);
    output->addWidget(chbTechAlarmOutput, 4, 0);
    output->addWidget(chbFaultOutput, 5, 0);
    output->addWidget(chbSecurity, 6, 0);
    // The note spans rows 3 to 6 of the second column, beside the four boxes it disables.
    output->addWidget(pnlAlert, 3, 1, 4, 1);
    output->addWidget(new QLabel(QStringLiteral("First Delay"), grpOutput), 7, 0);
    output->addWidget(cmbStageOne, 7, 1);
    output->addWidget(new QLabel(QStringLiteral("Min"), grpOutput), 7, 2);
    output->addWidget(new QLabel(QStringLiteral("Second Delay"), grpOutput), 8, 0);
    output->addWidget(cmbStageTwo, 8, 1);
    output->addWidget(new QLabel(QStringLiteral("Min"), grpOutput), 8, 2);
    output->addWidget(chbSilencable, 9, 0);

    cmdSetAttribs = new QPushButton(QStringLiteral("Set Device Attributes"), this);
    cmdSelAll = new QPushButton(QStringLiteral("Select All"), this);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    auto* right = new QVBoxLayout;
    auto* attributes = new QGroupBox(QStringLiteral("Set Global Attributes"), this);
    auto* attributeLayout = new QVBoxLayout(attributes);
    attributeLayout->addWidget(grpInput);
    attributeLayout->addWidget(grpOutput);
    right->addWidget(attributes);
    right->addWidget(cmdSetAttribs);
    right->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(cmdLoops);
    left->addWidget(TreeList, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdSelAll);
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    resize(900, 520);

    connect(cmdLoops, &QComboBox::currentIndexChanged, this, Guarded("TfrmLoops::cmdLoopsChange", [this] { cmdLoopsChange(); }));
    // currentItemChanged follows the focused row and loads its attributes; itemSelectionChanged
    // follows the selection count.
    connect(TreeList, &QTreeWidget::currentItemChanged, this,
            Guarded("TfrmLoops::TreeListCanNodeSelected",
                    [this](QTreeWidgetItem* row, QTreeWidgetItem*) { TreeListCanNodeSelected(row); }));
    connect(TreeList, &QTreeWidget::itemSelectionChanged, this,
            Guarded("TfrmLoops::TreeListSelectedCountChange", [this] { TreeListSelectedCountChange(); }));
    connect(cmdSetAttribs, &QPushButton::clicked, this, Guarded("TfrmLoops::cmdSetAttribsClick", [this] { cmdSetAttribsClick(); }));
    // toggled also fires on setChecked from code, so TreeListCanNodeSelected blocks this box's
    // signals while it loads a stored value.
    connect(chbAlertOutput, &QCheckBox::toggled, this, Guarded("TfrmLoops::chbAlertOutputClick", [this] { chbAlertOutputClick(); }));
    connect(cmdSelAll, &QPushButton::clicked, this, Guarded("TfrmLoops::cmdSelAllClick", [this] { cmdSelAllClick(); }));
    connect(cmdClose, &QPushButton::clicked, this, Guarded("TfrmLoops::cmdCloseClick", [this] { cmdCloseClick(); }));
}

void TfrmLoops::SetBoldFonts(bool bold)
{
    QFont font = TreeList->font();
    font.setBold(bold);
    TreeList->setFont(font);
}

void TfrmLoops::LoadLoop(TNetwork* network, int32_t loopRecord)
{
    m_network = network;
    // The flag makes TreeListSelectedCountChange ignore any selection change that clearing the
    // tree sends.
    m_selecting = true;
    TreeList->clear();
    m_selecting = false;
    cmbStageOne->setCurrentIndex(0);
    cmbStageTwo->setCurrentIndex(0);
    // The protocol stays ' ' when no identity record is found for the panel.
    m_protocol = ' ';
    // Without an open network, or for a missing or deleted loop, the tree stays empty and FormShow
    // then closes the window.
    if (!m_network || !m_network->Nodes || !m_network->Nodes->IsOpen())
        return;
    TNetNode& nodes = *m_network->Nodes;
    const std::optional<LoopRecord> loop = nodes.Loops->at(loopRecord);
    if (!loop || loop->IsDeleted())
        return;
    m_node = loop->GetNodeNumber();
    if (const std::optional<NodeIdentityRecord> panel = nodes.IdentityAt(m_node))
        m_protocol = panel->GetProtocol();
    chbPoll->setEnabled(m_protocol != 'H');
    for (const LoopManagerRow& device : LoopManagerRows(*m_network, loopRecord)) {
        auto* row = new QTreeWidgetItem(TreeList, {padded(device.Address, 3), storedToQString(device.TypeText),
                                                   padded(device.Zone, 3), storedToQString(device.LocationText)});
        // The indicator test runs last, so a row with a base sounder whose type is also a loop
        // indicator gets 51.
        int32_t image = DeviceKindImage(device.Kind, device.CatalogType);
        if (device.HasBaseSounder)
            image = 11;
        if (InTypeSet(TypeSet::LoopIndicator, device.CatalogType))
            image = 51;
        row->setIcon(0, m_images.image(image));
        row->setData(0, KeyRole, QString::fromStdString(MakeItemKey(KindLetter::Device, device.Device)));
        row->setData(0, SubDeviceRole, device.SubDevice);
        row->setData(0, KindRole, device.Kind);
        row->setData(0, TypeRole, device.CatalogType);
        for (const LoopManagerRow& point : device.Points) {
            auto* child = new QTreeWidgetItem(row, {padded(point.Point, 2), storedToQString(point.TypeText),
                                                    padded(point.Zone, 3), storedToQString(point.LocationText)});
            // Point rows of kind 5 get one image and all other points another.
            child->setIcon(0, m_images.image(point.Kind == 5 ? 45 : 44));
            child->setData(0, KeyRole, QString::fromStdString(MakeItemKey(KindLetter::SubDevice, point.SubDevice)));
            child->setData(0, SubDeviceRole, point.SubDevice);
            child->setData(0, KindRole, point.Kind);
            child->setData(0, TypeRole, point.CatalogType);
        }
    }
    // Sorts the device rows by their padded address text.
    TreeList->sortItems(0, Qt::AscendingOrder);
}

void TfrmLoops::FormShow()
{
    // The reject is queued with a zero timer, so it runs after the show event has finished rather
    // than inside it.
    if (TreeList->topLevelItemCount() == 0) {
        // Nothing to manage: the window closes at once.
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    TreeList->sortItems(0, Qt::AscendingOrder);
    // Keeps the focused row when there is one; otherwise the first device row takes focus.
    QTreeWidgetItem* focused = TreeList->currentItem() ? TreeList->currentItem() : TreeList->topLevelItem(0);
    TreeList->setCurrentItem(focused);
    TreeList->scrollToItem(focused);
    TreeList->setFocus();
}

void TfrmLoops::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows made by the program re-sort and refocus; shows from the window system, such as a
    // restore, leave the tree as it is.
    if (!event->spontaneous())
        FormShow();
}

void TfrmLoops::cmdLoopsChange()
{
    // Entries without data are ignored; the data is the loop record passed to LoadLoop.
    const QVariant record = cmdLoops->currentData();
    if (!record.isValid())
        return;
    LoadLoop(m_network, record.toInt());
    if (TreeList->topLevelItemCount() > 0) {
        // Focusing the first row fires currentItemChanged, which loads that row's attributes into
        // the boxes.
        TreeList->setCurrentItem(TreeList->topLevelItem(0));
        TreeList->scrollToItem(TreeList->currentItem());
    }
}

// Even when the group is enabled, the four boxes under the note are forced off while Alert Output
// is ticked.
void TfrmLoops::setOutputGroup(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{chbDefRing, chbEvacuatable, chbAlertOutput, chbPreAlarmOutput,
                                                       chbTechAlarmOutput, chbFaultOutput, chbSecurity, chbSilencable,
                                                       cmbStageOne, cmbStageTwo})
        w->setEnabled(enabled);
    // While "Alert Output" is ticked the four boxes under the note are written cleared, so
    // they are shown cleared and cannot be ticked.
    if (chbAlertOutput->isChecked())
        for (QCheckBox* box : {chbPreAlarmOutput, chbTechAlarmOutput, chbFaultOutput, chbSecurity}) {
            box->setChecked(false);
            box->setEnabled(false);
        }
}

void TfrmLoops::setInputGroup(bool enabled)
{
    chbByPass->setEnabled(enabled);
    // Polling needs both an input in the selection and isAPanel.
    chbPoll->setEnabled(enabled && isAPanel());
}

void TfrmLoops::TreeListCanNodeSelected(QTreeWidgetItem* row)
{
    if (!row || !m_network)
        return;
    const TSubDevice& subDevices = *m_network->Nodes->Loops->Devices->SubDevices;
    const std::optional<SubDeviceRef> point = subDevices.at(row->data(0, SubDeviceRole).toInt());
    if (!point)
        return; // an unreadable point is skipped
    const LoopAttributes a = ReadLoopPoint(*point);
    const int32_t kind = point->GetKind();
    // Polling starts cleared and disabled; only the kind-2 test below can turn it on again.
    chbPoll->setEnabled(false);
    chbPoll->setChecked(false);
    const PointClass pointClass = PointClassOf(kind);
    // An input point clears and disables the whole output group and leaves only ByPass open; an
    // output point clears and disables ByPass.
    if (pointClass == PointClass::Input) {
        chbByPass->setChecked(a.ByPass);
        for (QCheckBox* box : {chbDefRing, chbEvacuatable, chbAlertOutput, chbPreAlarmOutput, chbTechAlarmOutput,
                               chbFaultOutput, chbSecurity, chbSilencable})
            box->setChecked(false);
        cmbStageOne->setCurrentIndex(0);
        cmbStageTwo->setCurrentIndex(0);
        setOutputGroup(false);
        chbByPass->setEnabled(true);
        pnlAlert->hide();
    } else if (pointClass == PointClass::Output) {
        chbByPass->setChecked(false);
        {
            // Blocks chbAlertOutputClick while the stored value loads; the note and the four boxes
            // are set below, after their own values, by setVisible and setOutputGroup.
            const QSignalBlocker block(chbAlertOutput);
            chbAlertOutput->setChecked(a.AlertOutput);
        }
        chbDefRing->setChecked(a.DefRing);
        chbEvacuatable->setChecked(a.Evacuatable);
        chbPreAlarmOutput->setChecked(a.PreAlarmOutput);
        chbTechAlarmOutput->setChecked(a.TechAlarmOutput);
        chbFaultOutput->setChecked(a.FaultOutput);
        chbSecurity->setChecked(a.Security);
        chbSilencable->setChecked(a.Silencable);
        cmbStageOne->setCurrentIndex(a.StageOne);
        cmbStageTwo->setCurrentIndex(a.StageTwo);
        pnlAlert->setVisible(a.AlertOutput);
        setOutputGroup(true);
        chbByPass->setEnabled(false);
    }
    const int32_t type = row->data(0, TypeRole).toInt();
    // Only a kind-2 point whose device template has family 1, on a panel where isAPanel holds,
    // offers polling with its stored value.
    if (kind == 2 && GetDeviceTemplate(type).Family == 1 && isAPanel()) {
        chbPoll->setEnabled(true);
        chbPoll->setChecked(a.Poll);
    }
    // A common point, or a device row with points, opens both groups whatever the earlier branches
    // set.
    if (pointClass == PointClass::Common || row->childCount() > 0) {
        setOutputGroup(true);
        chbByPass->setEnabled(true);
    }
    if (pointClass == PointClass::Common) {
        // The points of the focused row go with it: a device row's further points; a point
        // row has none, and its sibling points are left as they are.
        if (QTreeWidgetItem* focused = TreeList->currentItem()) {
            // The children are selected under the flag, so TreeListSelectedCountChange does not
            // run for them.
            m_selecting = true;
            for (int i = 0; i < focused->childCount(); ++i)
                focused->child(i)->setSelected(true);
            m_selecting = false;
        }
    }
}

void TfrmLoops::TreeListSelectedCountChange()
{
    // Skips selection changes that the code makes itself.
    if (m_selecting)
        return;
    const QList<QTreeWidgetItem*> selected = TreeList->selectedItems();
    QList<QWidget*> captions = {chbByPass, chbPoll, chbDefRing, chbEvacuatable, chbAlertOutput, chbPreAlarmOutput,
                                chbTechAlarmOutput, chbFaultOutput, chbSecurity, chbSilencable};
    // With more than one row selected, the captions turn blue and the button turns bold with
    // plural text; a single selection turns them black and returns, so the focus handler's
    // enabling stands.
    const bool many = selected.size() > 1;
    for (QWidget* w : captions) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::WindowText, many ? Qt::blue : Qt::black);
        palette.setColor(QPalette::ButtonText, many ? Qt::blue : Qt::black);
        w->setPalette(palette);
    }
    QFont font = cmdSetAttribs->font();
    font.setBold(many);
    cmdSetAttribs->setFont(font);
    cmdSetAttribs->setText(many ? QStringLiteral("Set Devices Attributes") : QStringLiteral("Set Device Attributes"));
    if (!many)
        return;
    chbPoll->setEnabled(isAPanel());
    // Adds each selected row's points to the selection under the flag, so the write reaches every
    // point of a chosen device.
    m_selecting = true;
    for (QTreeWidgetItem* row : selected)
        for (int i = 0; i < row->childCount(); ++i)
            row->child(i)->setSelected(true);
    m_selecting = false;
    bool anyInput = false;
    bool anyOutput = false;
    // Reads the selection again so the newly added points count too. A device row uses its type's
    // template kind; a point row whose type's template kind is 1 is skipped.
    for (QTreeWidgetItem* row : TreeList->selectedItems()) {
        int32_t kind = row->data(0, KindRole).toInt();
        if (!row->parent()) {
            kind = GetDeviceTemplate(row->data(0, TypeRole).toInt()).Kind;
        } else if (GetDeviceTemplate(row->data(0, TypeRole).toInt()).Kind == 1) {
            continue;
        }
        anyInput = anyInput || IsInputKind(kind);
        // Any kind that is not an input counts as an output, so a mixed selection enables both
        // groups.
        anyOutput = anyOutput || !IsInputKind(kind);
    }
    setOutputGroup(anyOutput);
    setInputGroup(anyInput);
}

LoopAttributes TfrmLoops::shownAttributes() const
{
    // The delay boxes give their indices, which match the order of LoopDelayEntries.
    LoopAttributes a;
    a.ByPass = chbByPass->isChecked();
    a.Poll = chbPoll->isChecked();
    a.DefRing = chbDefRing->isChecked();
    a.Evacuatable = chbEvacuatable->isChecked();
    a.AlertOutput = chbAlertOutput->isChecked();
    a.PreAlarmOutput = chbPreAlarmOutput->isChecked();
    a.TechAlarmOutput = chbTechAlarmOutput->isChecked();
    a.FaultOutput = chbFaultOutput->isChecked();
    a.Security = chbSecurity->isChecked();
    a.Silencable = chbSilencable->isChecked();
    a.StageOne = cmbStageOne->currentIndex();
    a.StageTwo = cmbStageTwo->currentIndex();
    if (a.AlertOutput) {
        // Under the note: they stay cleared for every point written.
        a.PreAlarmOutput = a.TechAlarmOutput = a.FaultOutput = a.Security = false;
    }
    return a;
}

void TfrmLoops::writeRowPoint(QTreeWidgetItem* row, const LoopAttributes& attributes)
{
    // Passes the row's sub-device record and catalog type to WriteLoopPoint, which writes to that
    // record.
    TSubDevice& subDevices = *m_network->Nodes->Loops->Devices->SubDevices;
    WriteLoopPoint(subDevices, row->data(0, SubDeviceRole).toInt(), row->data(0, TypeRole).toInt(), attributes);
}

void TfrmLoops::cmdSetAttribsClick()
{
    const QList<QTreeWidgetItem*> selected = TreeList->selectedItems();
    // An empty selection shows the message but still resets the palettes and calls m_modified
    // below.
    if (selected.isEmpty())
        Prompts().message(MessageKind::Information, QStringLiteral("Please Select an item to set the attributes to"));
    for (QCheckBox* box : {chbByPass, chbPoll, chbDefRing, chbEvacuatable, chbAlertOutput, chbPreAlarmOutput,
                           chbTechAlarmOutput, chbFaultOutput, chbSecurity, chbSilencable})
        box->setPalette(QPalette());
    if (!selected.isEmpty() && m_network) {
        const LoopAttributes attributes = shownAttributes();
        bool any = false;
        // Walks each device row's points before the row itself, so each selected row is written
        // once with the same attributes; the panel is stamped only when something was written and
        // the panel node is known.
        for (int r = 0; r < TreeList->topLevelItemCount(); ++r) {
            QTreeWidgetItem* row = TreeList->topLevelItem(r);
            for (int i = 0; i < row->childCount(); ++i)
                if (row->child(i)->isSelected()) {
                    writeRowPoint(row->child(i), attributes);
                    any = true;
                }
            if (row->isSelected()) {
                writeRowPoint(row, attributes);
                any = true;
            }
        }
        // Synchronise compares stamps: the panel of the loop is stamped.
        if (any && m_node >= 0)
            m_network->Nodes->Touch(m_node);
    }
    // The callback runs after every click, even when nothing was written.
    if (m_modified)
        m_modified();
}

void TfrmLoops::chbAlertOutputClick()
{
    // Ticking shows the note and clears and locks the four boxes. Unticking re-enables them only
    // as far as Alert Output itself is enabled, so inside a disabled output group they stay
    // disabled.
    if (chbAlertOutput->isChecked()) {
        pnlAlert->show();
        for (QCheckBox* box : {chbSecurity, chbTechAlarmOutput, chbFaultOutput, chbPreAlarmOutput}) {
            box->setChecked(false);
            box->setEnabled(false);
        }
    } else {
        pnlAlert->hide();
        for (QCheckBox* box : {chbSecurity, chbTechAlarmOutput, chbFaultOutput, chbPreAlarmOutput})
            box->setEnabled(chbAlertOutput->isEnabled());
    }
}

void TfrmLoops::cmdSelAllClick()
{
    // Expands first so the points become visible; the resulting selection change reaches
    // TreeListSelectedCountChange.
    TreeList->expandAll();
    TreeList->selectAll();
}

void TfrmLoops::cmdCloseClick()
{
    accept();
}

} // namespace corvex
