// Preparing, loading and showing the panel settings window.
#include "editors/QrNode.h"

#include "editors/PanelNumbers.h"
#include "model/ProjectSettings.h"
#include "model/NodeView.h"
#include "model/PanelProtocols.h"
#include "model/NodeFields.h"
#include "model/ProjectKind.h"
#include "model/RecordField.h"
#include "model/RingingModes.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "platform/StoredText.h"
#include "widgets/RadioGroup.h"
#include "widgets/SpinEdit.h"
#include "widgets/TabPages.h"
#include "widgets/TriStateCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

namespace corvex {

namespace {

// One caption per response group, indexed by group number; each child row also stores its index
// under QrNodeLoadGroupRole, so showMatrix finds a child's group by data rather than by position
// once some children have been removed.
const char* const GroupCaptions[ResponseGroupCount] = {"Process", "Display", "Log", "Print", "Buzz "};
// Data role on the group child rows that holds their group index, kept apart from the roles used
// on the panel rows.
constexpr int QrNodeLoadGroupRole = Qt::UserRole + 1;

// Pads to at least two digits with leading zeros: 7 gives "07", 12 gives "12" and 123 stays "123".
QString twoDigits(int32_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Any index outside the box's items, including the -1 callers pass for an absent value, clears the
// selection instead of setting an out-of-range index.
void selectItem(QComboBox* box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

// Selects the item whose text is the number; an absent value, or a number not in the list
// (findText gives -1), clears the selection.
void selectNumber(QComboBox* box, const std::optional<int16_t>& value)
{
    box->setCurrentIndex(value ? box->findText(QString::number(*value)) : -1);
}

// Signals are blocked while the list is rebuilt, so the box's handlers never see it empty or half
// filled; callers choose the selection themselves afterwards.
void fillList(QComboBox* box, const std::vector<std::string>& items)
{
    const QSignalBlocker block(box);
    box->clear();
    for (const std::string& item : items)
        box->addItem(storedToQString(item));
}

} // namespace

// Judged by the first letter of ProtocolText, which SetProtocolLayout sets; while that text is
// still empty the panel counts as no repeater.
bool TfrmNode::isRepeaterPanel() const
{
    return !ProtocolText.empty() && ProtocolHas(ProtocolText[0], &PanelProtocol::DisplayOnly);
}

// False when no network is attached.
bool TfrmNode::singlePanelProject() const
{
    return Network && Network->SinglePanelProject();
}

// A lite project hides the network page and disables the address, loop, offset and graphics
// controls; a null network counts as not lite. The modem box is only ever enabled here, never
// disabled.
void TfrmNode::SetNetwork(TNetwork* network)
{
    Network = network;
    m_lite = network && network->LiteProject();
    SetPageShown(tabNetwork, !m_lite);
    cmbNodeAddress->setEnabled(!m_lite);
    radLoops->setEnabled(!m_lite);
    chbOffset->setEnabled(!m_lite);
    ckbGraphics->setEnabled(!m_lite);
    if (!m_lite)
        chkModem->setEnabled(true);
    imgLite->setVisible(m_lite);
}

// Both the panel address list and the display address list receive the same addresses, each
// rebuilt with its own signals blocked.
void TfrmNode::SetAddressList(const std::vector<std::string>& addresses)
{
    for (QComboBox* box : {cmbNodeAddress, cmbLCDAdd}) {
        const QSignalBlocker block(box);
        box->clear();
        for (const std::string& address : addresses)
            box->addItem(storedToQString(address));
    }
}

// The text typed into each box survives the refill: it is read before clear() empties the box and
// written back once the items are added.
void TfrmNode::SetLocationList(const std::vector<std::string>& texts)
{
    for (QComboBox* box : {cmbLocation, cmbLCDLocation}) {
        const QString typed = box->currentText();
        const QSignalBlocker block(box);
        box->clear();
        for (const std::string& text : texts)
            box->addItem(storedToQString(text));
        box->setEditText(typed);
    }
}

// Starts from a base layout (display and single-panel pages hidden, the four panel pages shown,
// modem visible, volume enabled) and then adjusts it for the protocol letter, so each call undoes
// whatever an earlier call for a different letter set. The single-panel and 'U' steps run after
// the switch and override it: a single-panel project ends with its own page and without the panel
// data, display, network and options pages, except that 'U' shows the options page again.
void TfrmNode::SetProtocolLayout(char letter)
{
    // Stored first, because isRepeaterPanel and ArrangePanelDataTab read this letter later.
    ProtocolText = std::string(1, letter);
    SetPageShown(tabLCD, false);
    SetPageShown(tabPrimo, false);
    for (QWidget* page : {tabPanelData, tabDayNight, tabOstaraOptions, tabBatt})
        SetPageShown(page, true);
    chkModem->setVisible(true);
    cmbDefVolume->setEnabled(true);
    imgRorez->hide();
    switch (letter) {
    case 'H':
        grpLoopSounders->show();
        imgOstara->show();
        grpIntrinsicallySafe->hide();
        imgApollo->hide();
        lblProtocol->hide();
        break;
    case 'A':
        grpLoopSounders->hide();
        SetPageShown(tabOstaraOptions, false);
        imgOstara->hide();
        grpIntrinsicallySafe->show();
        imgApollo->show();
        chbIntrinsicallySafe->setEnabled(true);
        lblProtocol->hide();
        break;
    case '0':
        grpLoopSounders->hide();
        SetPageShown(tabOstaraOptions, false);
        imgOstara->hide();
        imgApollo->hide();
        grpIntrinsicallySafe->hide();
        SetPageShown(tabDayNight, false);
        cmbDefVolume->setEnabled(false);
        chbIntrinsicallySafe->setEnabled(false);
        chbOffset->setEnabled(false);
        lblProtocol->show();
        break;
    // Shows the display page and hides the four panel pages that the base layout showed.
    case 'L':
        SetPageShown(tabLCD, true);
        for (QWidget* page : {tabPanelData, tabDayNight, tabOstaraOptions, tabBatt})
            SetPageShown(page, false);
        break;
    default:
        break;
    }
    if (singlePanelProject()) {
        SetPageShown(tabPrimo, true);
        for (QWidget* page : {tabPanelData, tabLCD, tabNetwork, tabOstaraOptions})
            SetPageShown(page, false);
    }
    if (letter == 'U') {
        imgRorez->show();
        imgOstara->hide();
        imgApollo->hide();
        lblProtocol->hide();
        grpIntrinsicallySafe->hide();
        grpLoopSounders->hide();
        SetPageShown(tabOstaraOptions, true);
    }
}

// The chosen index is kept across the item change, so switching between the standard and Vireo
// choices keeps the button position and not its text: "4 Loops" at index 1 becomes "2 Loops".
void TfrmNode::UseStandardLoopChoices()
{
    const int chosen = radLoops->itemIndex();
    radLoops->setItems({QStringLiteral("2 Loops"), QStringLiteral("4 Loops")});
    radLoops->setItemIndex(chosen);
}

// The same index-keeping swap as UseStandardLoopChoices, with one-loop and two-loop choices.
void TfrmNode::UseVireoLoopChoices()
{
    const int chosen = radLoops->itemIndex();
    radLoops->setItems({QStringLiteral("1 Loop"), QStringLiteral("2 Loops")});
    radLoops->setItemIndex(chosen);
}

// Resets the window for a panel that is not yet stored: no loaded record or address, the Vireo
// choice taken from the host, the open-ended ends copied from the first live panel, and the first
// entry of each address list chosen. IsNewPanel is cleared here and set by InitNewPanel, so
// calling InitNewPanel after this leaves it true, while the reverse order leaves it false.
void TfrmNode::SetNewPanelDefaults(char letter)
{
    IsNewPanel = false;
    LoadedRecord = -1;
    LoadedAddress = 0;
    m_vireoRecord = host().VireoPanel();
    int32_t first = 0;
    int32_t last = 0;
    // With no network, no node table or no live panel, both ends stay 0.
    const std::vector<int32_t> panels = Network && Network->Nodes ? Network->Nodes->LivePanels() : std::vector<int32_t>();
    if (const std::optional<NodeRecord> panel = panels.empty() ? std::nullopt : Network->Nodes->at(panels.front())) {
        // The open-ended ends are one setting of the whole network: a new panel shows them.
        first = panel->GetClassBFirst();
        last = panel->GetClassBLast();
    }
    m_form = NewPanelForm(first, last, Network && Network->ZephraProject(),
                          Network ? Network->Settings().DefaultCodes : PanelAccessCodes{});
    if (m_vireoRecord)
        UseVireoLoopChoices();
    else
        UseStandardLoopChoices();
    // An empty address list leaves nothing selected; toInt on the empty text then gives 0 for the
    // address.
    cmbNodeAddress->setCurrentIndex(cmbNodeAddress->count() > 0 ? 0 : -1);
    cmbLCDAdd->setCurrentIndex(cmbLCDAdd->count() > 0 ? 0 : -1);
    m_form.Address = cmbNodeAddress->currentText().toInt();
    m_form.LcdAddress = cmbLCDAdd->currentText().toInt();
    // Applied after the addresses are chosen and before showForm, because the header text showForm
    // writes depends on ProtocolText and on whether the display page is shown.
    SetProtocolLayout(letter);
    PointsUsed = 0;
    IOModuleCount = 0;
    showForm(m_form);
    // Zero points used, padded to three digits: "000 of " followed by the network limit.
    lblNumAdr->setText(QStringLiteral("%1 of %2").arg(0, 3, 10, QLatin1Char('0')).arg(NetworkPointLimit));
    progsub->setValue(0);
    lblDevTotal->setText(QStringLiteral("000"));
    chbIntrinsicallySafe->setChecked(false);
    chbOffset->setEnabled(radLoops->isEnabled());
    edPanels->hide();
    cmbPanels->show();
}

// Fills the new-panel defaults that SetNewPanelDefaults leaves out. Each bound number box gets its
// field's default, and the interface tree gets a row for each panel at addresses 1 to 64, with
// every event cell of every group set to "True" in the matrix. AddNetInterfaceRow skips addresses
// that hold no panel, so the matrix only has entries for panels that exist.
void TfrmNode::InitNewPanel()
{
    IsNewPanel = true;
    for (const BoundBox& bound : BoundBoxes)
        bound.Box->setValue(bound.Entry->Field->Default);
    ClearNetInterface();
    for (int32_t address = 1; address <= 64; ++address)
        AddNetInterfaceRow(address);
    m_form.Matrix.clear();
    // Matrix keys come from the addresses stored on the tree rows and not from the loop counter,
    // because rows exist only for occupied addresses.
    for (int i = 0; i < dxtNetInterface->topLevelItemCount(); ++i) {
        EventCells all;
        for (auto& row : all)
            row.fill("True");
        m_form.Matrix[dxtNetInterface->topLevelItem(i)->data(PanelColumn, AddressRole).toInt()] = all;
    }
    showMatrix(m_form.Matrix);
    ckbGraphics->setChecked(false);
    // Kept in step with the box just unticked, since showForm later sets the box from m_form.
    m_form.GraphicsFitted = false;
    // Without a network, the assigned and connectable panel lists stay as they were.
    if (Network) {
        BuildAssignedPanelList();
        FillConnectablePanels();
    }
}

// Expects the list in ascending order. It puts the address into its sorted place and selects it,
// or only selects it when it is already there. With items 3, 5 and 9, address 6 is inserted at
// index 2 and selected; address 12 passes every item and is appended at the end.
void TfrmNode::insertOwnAddress(QComboBox* list, int32_t address)
{
    const QSignalBlocker block(list);
    int at = list->count();
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).toInt() == address) {
            at = -1;
            list->setCurrentIndex(i);
            break;
        }
        if (list->itemText(i).toInt() > address) {
            at = i;
            break;
        }
    }
    if (at >= 0) {
        list->insertItem(at, QString::number(address));
        list->setCurrentIndex(at);
    }
}

// On the display page the header reads name, then the address as shown; otherwise the address
// comes first, padded to two digits, so address 7 with the name "Main" gives "07 - Main".
void TfrmNode::setHeaderName()
{
    if (PageShown(tabLCD))
        lblName->setText(txtLCDName->text() + QStringLiteral(" - ") + cmbLCDAdd->currentText());
    else
        lblName->setText(twoDigits(cmbNodeAddress->currentText().toInt()) + QStringLiteral(" - ") +
                         txtPanelName->text());
}

// Loads the panel at a record into m_form and the controls. It returns false when there is no
// network, no node table or no such record, having changed only IsNewPanel. The protocol layout is
// set before the opening page is chosen and the own address is inserted; showForm runs last, once
// m_form.Matrix and the interface rows exist.
bool TfrmNode::LoadNode(int32_t record)
{
    IsNewPanel = false;
    const std::optional<NodeRecord> panel = Network && Network->Nodes ? Network->Nodes->at(record) : std::nullopt;
    if (!panel)
        return false;
    TNetNode& nodes = *Network->Nodes;
    LoadedRecord = record;
    LoadedAddress = panel->GetNetworkAddress();
    BuildAssignedPanelList();
    FillConnectablePanels();

    // m_vireoRecord comes from the record and drives the title and the Vireo-only controls in
    // FormShow, while the loop choices and the form reading follow the host setting.
    m_vireoRecord = panel->IsVireoPanel();
    const bool vireo = host().VireoPanel();
    if (vireo)
        UseVireoLoopChoices();
    else
        UseStandardLoopChoices();
    const RecordBuffer& record0 = panel->Bytes();
    m_form = ReadNodeForm(record0, vireo, Network->Settings().DefaultCodes);
    const char letter = panel->GetProtocol();
    PointsUsed = panel->GetPointsInUse();
    IOModuleCount = panel->GetIOModuleCount();
    UpdateBatteryCalculation();
    imgRorez->hide();
    grpCalibration->show();

    const bool single = singlePanelProject();
    // A single-panel project hides the calibration group; chkPrimoIS, which SetProtocolLayout does
    // not touch, shows only for 'A' panels.
    if (single) {
        grpCalibration->hide();
        const bool h = letter == 'H';
        imgOstara->setVisible(h);
        grpLoopSounders->setVisible(h);
        imgApollo->setVisible(letter == 'A');
        chkPrimoIS->setVisible(letter == 'A');
        grpIntrinsicallySafe->setVisible(letter == 'A');
    }
    SetPageShown(tabPrimo, single);
    SetPageShown(tabPrimoRepeaters, single);

    // A display-only panel gets the 'L' layout whatever its letter, opens on the display page and
    // has its own address put into the display address list; any other panel has it put into the
    // panel address list.
    if (ProtocolHas(letter, &PanelProtocol::DisplayOnly)) {
        SetProtocolLayout('L');
        pgcPanelSettings->setCurrentWidget(tabLCD);
        insertOwnAddress(cmbLCDAdd, LoadedAddress);
    } else {
        SetPageShown(tabLCD, false);
        SetProtocolLayout(letter);
        pgcPanelSettings->setCurrentWidget(single ? tabPrimo : tabPanelData);
        insertOwnAddress(cmbNodeAddress, LoadedAddress);
    }
    if (single)
        SetPageShown(tabPrimoRepeaters, true);
    // Loop choice stays disabled in lite projects even when the record allows it.
    radLoops->setEnabled(!m_lite && m_form.LoopChoiceEnabled);
    chbOffset->setEnabled(!m_lite && !ProtocolHas(letter, &PanelProtocol::WithoutLoops));

    // Sub-addresses and devices.
    const int32_t limit = single ? SinglePanelPointLimit : NetworkPointLimit;
    // A single-panel project counts against its own limit and writes to its own label. The bar's
    // value is clamped into the limit, so a count above the limit shows a full bar while the label
    // still shows the true count.
    const QString used = QStringLiteral("%1 / %2").arg(PointsUsed, 3, 10, QLatin1Char('0')).arg(limit);
    (single ? lblprimosub : lblNumAdr)->setText(used);
    progsub->setRange(0, limit);
    progsub->setValue(std::clamp(PointsUsed, 0, limit));
    // Sums the per-loop counts from DevicesByLoopNumber for this record and pads the total to
    // three digits: 5 devices show "005".
    int32_t devices = 0;
    for (int32_t count : DevicesByLoopNumber(nodes, record))
        devices += count;
    lblDevTotal->setText(QStringLiteral("%1").arg(devices, 3, 10, QLatin1Char('0')));

    // The matrix is read first, then the tree is rebuilt with a row for every other occupied
    // address (the panel's own address gets none), and showForm fills those rows from the matrix.
    m_form.Matrix = ReadEventMatrix(*Network, record0, LoadedAddress);
    ClearNetInterface();
    for (int32_t address = 1; address <= 64; ++address)
        if (address != LoadedAddress)
            AddNetInterfaceRow(address);
    showForm(m_form);
    return true;
}

// A "Tag" of 1 on the page control asks for the repeaters page to be opened, and it is reset to 0
// so this happens only once. The flags and texts are cleared before reading, so with no network,
// or no loaded record, all 16 boxes show unticked and empty.
void TfrmNode::LoadRepeaters()
{
    if (pgcPanelSettings->property("Tag").toInt() == 1) {
        pgcPanelSettings->setProperty("Tag", 0);
        SetPageShown(tabPrimoRepeaters, true);
        pgcPanelSettings->setCurrentWidget(tabPrimoRepeaters);
    }
    m_form.RepeaterFitted.fill(false);
    m_form.RepeaterText.fill(std::string());
    if (Network && LoadedRecord >= 0)
        ReadRepeaters(*Network, LoadedRecord, m_form);
    for (std::size_t k = 0; k < 16; ++k) {
        // Blocked so that ticking a box from the record does not run its handler.
        const QSignalBlocker block(chkRep[k]);
        chkRep[k]->setChecked(m_form.RepeaterFitted[k]);
        txtRep[k]->setText(storedToQString(m_form.RepeaterText[k]));
    }
}

// Attaches the network without the lite-mode changes SetNetwork makes, refills the open-ended
// lists, and reports whether any panel holds the address.
bool TfrmNode::SelectNodeByAddress(TNetwork& network, int32_t address)
{
    Network = &network;
    FillClassBLists();
    return network.Nodes && network.Nodes->PanelOfAddress(address) >= 0;
}

// Both lists start with the 0 "off" entry, followed by each panel in SortedPanelNumbers order,
// with the address as item data and the text made of the address plus " :" and the name when the
// record reads. Selections are kept by index, and an index past the new count clears the
// selection; FormShow reselects by address afterwards.
void TfrmNode::FillClassBLists()
{
    if (!Network || !Network->Nodes)
        return;
    const int first = cmbClassb1->currentIndex();
    const int last = cmbClassb2->currentIndex();
    const std::vector<int32_t> addresses = SortedPanelNumbers(*Network->Nodes);
    for (QComboBox* box : {cmbClassb1, cmbClassb2}) {
        const QSignalBlocker block(box);
        box->clear();
        box->addItem(QStringLiteral("0 (OFF : Closed Loop)"), 0);
        for (int32_t address : addresses) {
            QString text = QString::number(address);
            if (const std::optional<NodeRecord> panel = Network->Nodes->at(Network->Nodes->PanelOfAddress(address)))
                text += QStringLiteral(" :") + storedToQString(panel->GetName());
            box->addItem(text, address);
        }
    }
    // Blocked again for the reselection, because the blockers inside the loop end with each pass.
    const QSignalBlocker block1(cmbClassb1);
    const QSignalBlocker block2(cmbClassb2);
    cmbClassb1->setCurrentIndex(first < cmbClassb1->count() ? first : -1);
    cmbClassb2->setCurrentIndex(last < cmbClassb2->count() ? last : -1);
}

// m_matrixBusy is raised for the clear and then restored to its earlier value rather than cleared,
// so a call nested inside another busy section leaves the flag up for the outer one;
// AddNetInterfaceRow and showMatrix follow the same pattern.
void TfrmNode::ClearNetInterface()
{
    const bool busy = m_matrixBusy;
    m_matrixBusy = true;
    dxtNetInterface->clear();
    m_matrixBusy = busy;
}

// Adds nothing when no panel sits at the address. Otherwise it adds a top-level row carrying the
// address under AddressRole, one child per response group tagged with its index, and every event
// cell of the row and its children set to "False" until showMatrix fills the real values.
void TfrmNode::AddNetInterfaceRow(int32_t address)
{
    const std::optional<NodeRecord> panel =
        Network && Network->Nodes ? Network->Nodes->at(Network->Nodes->PanelOfAddress(address)) : std::nullopt;
    if (!panel)
        return;
    const bool busy = m_matrixBusy;
    m_matrixBusy = true;
    auto* row = new QTreeWidgetItem(dxtNetInterface);
    row->setText(PanelColumn, twoDigits(address) + QStringLiteral(" - ") + storedToQString(panel->GetName()));
    row->setData(PanelColumn, AddressRole, address);
    row->setData(PanelColumn, Qt::UserRole + 2, ProtocolHas(panel->GetProtocol(), &PanelProtocol::DisplayOnly) ? 3 : 0);
    for (int g = 0; g < ResponseGroupCount; ++g) {
        auto* child = new QTreeWidgetItem(row, QStringList{QString::fromLatin1(GroupCaptions[g])});
        child->setData(PanelColumn, QrNodeLoadGroupRole, g);
        for (int c = 1; c <= EventColumnCount; ++c)
            SetCheckCell(child, c, "False");
    }
    for (int c = 1; c <= EventColumnCount; ++c)
        SetCheckCell(row, c, "False");
    m_matrixBusy = busy;
}

// Each tree row looks up its address in the matrix, and a row without an entry shows every cell
// "False". A child's group index selects its row of matrix cells, so values follow the group and
// not the child's position; the parent cells are then summarised from the children.
void TfrmNode::showMatrix(const std::map<int32_t, EventCells>& matrix)
{
    const bool busy = m_matrixBusy;
    m_matrixBusy = true;
    const bool repeater = isRepeaterPanel();
    for (int i = 0; i < dxtNetInterface->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = dxtNetInterface->topLevelItem(i);
        const auto found = matrix.find(row->data(PanelColumn, AddressRole).toInt());
        // A display-only repeater keeps no log or print responses.
        for (int c = row->childCount() - 1; c >= 0; --c) {
            const int g = row->child(c)->data(PanelColumn, QrNodeLoadGroupRole).toInt();
            // Groups 2 and 3 are the "Log" and "Print" captions; once removed they come back only
            // when the rows are rebuilt.
            if (repeater && (g == 2 || g == 3))
                delete row->takeChild(c);
        }
        for (int c = 0; c < row->childCount(); ++c) {
            QTreeWidgetItem* child = row->child(c);
            const int g = child->data(PanelColumn, QrNodeLoadGroupRole).toInt();
            for (int k = 0; k < EventColumnCount; ++k)
                SetCheckCell(child, k + 1,
                             found == matrix.end() ? "False" : found->second[static_cast<std::size_t>(g)][static_cast<std::size_t>(k)]);
        }
        for (int k = 1; k <= EventColumnCount; ++k)
            SummariseChildren(row, k);
    }
    // Panel names read whole.
    dxtNetInterface->resizeColumnToContents(PanelColumn);
    m_matrixBusy = busy;
}

// Copies every field of a form into the controls, then shows the interface matrix and the header.
// Levels are stored from 1, so a Level2 of 3 selects item 2 and a 0 selects nothing, while
// PrimoCode is used as an index directly. An absent optional value (ring mode, volume, tone,
// delay) clears its control.
void TfrmNode::showForm(const NodeForm& f)
{
    {
        // Only the panel name has its signals blocked, so its change handler does not run for a
        // loaded name; the handlers of the other boxes do run.
        const QSignalBlocker block(txtPanelName);
        txtPanelName->setText(storedToQString(f.PanelName));
    }
    cmbLocation->setEditText(storedToQString(f.PanelText));
    txtLCDName->setText(storedToQString(f.LcdName));
    cmbLCDLocation->setEditText(storedToQString(f.LcdText));
    // A text longer than its box shows from its start, as it reads on the panel.
    for (QComboBox* box : {cmbLocation, cmbLCDLocation})
        box->lineEdit()->setCursorPosition(0);
    for (std::size_t k = 0; k < 4; ++k) {
        selectItem(cmbA2Char[k], f.Level2[k] - 1);
        selectItem(cmbA3Char[k], f.Level3[k] - 1);
        selectItem(cmbPrimoA[k], f.PrimoCode[k]);
    }
    // Uses LoopChoice as an index, so the loop items must already have been set by
    // UseStandardLoopChoices or UseVireoLoopChoices.
    radLoops->setItemIndex(f.LoopChoice);
    radRingMode->setItemIndex(f.RingMode ? *f.RingMode : -1);
    selectNumber(cmbDefVolume, f.DefaultVolume);
    chbIntrinsicallySafe->setChecked(f.IntrinsicallySafe);
    chkModem->setChecked(f.ModemFitted);
    ckbGraphics->setChecked(f.GraphicsFitted);
    chbOffset->setChecked(f.LoopsOffset);
    for (std::size_t d = 0; d < 7; ++d) {
        const DayTimes& t = f.Days[d];
        const int32_t values[4] = {t.StartHour, t.StartMinute, t.EndHour, t.EndMinute};
        for (std::size_t k = 0; k < 4; ++k)
            updDayTimes[d][k]->setValue(values[k]);
    }
    // Only boxes whose field offset appears in Numbers are set; the others keep their value, such
    // as the defaults written by InitNewPanel.
    for (const BoundBox& bound : BoundBoxes)
        if (const auto value = f.Numbers.find(bound.Entry->Field->Offset); value != f.Numbers.end())
            bound.Box->setValue(value->second);
    updCalMin->setValue(f.CalibrationMinute);
    for (SpinEdit* box : timeBoxes())
        FormatChar2(box);
    // The cell columns are offset by one from the hours: hour 0 of a day goes into column 1 of
    // that day's row.
    const HourlyGrid grid = HourlyGridOf(f.Hours);
    for (int d = 0; d < 7; ++d)
        for (int c = 0; c < 24; ++c)
            SetCheckCell(lstNewTimes->topLevelItem(d), c + 1, grid[static_cast<std::size_t>(d)][static_cast<std::size_t>(c)]);
    for (std::size_t i = 0; i < 7; ++i)
        selectItem(cmbTone[i], f.Tones[i] ? ToneItem(*f.Tones[i], cmbTone[i]->count()) : -1);
    txtPrimoName->setText(storedToQString(f.PrimoText));
    radPrimoDefRingMode->setItemIndex(f.PrimoRingMode ? *f.PrimoRingMode : -1);
    selectNumber(cmbPrimoDefaultDb, f.PrimoVolume);
    chkPrimoIS->setChecked(f.PrimoIntrinsicallySafe);
    chkPrimoPnlSndDl->setChecked(f.PrimoSoundersDelayed);
    selectItem(cmbPrimoDelayTime, f.PrimoDelay ? *f.PrimoDelay : -1);
    // Only a true flag selects a button, the first one; false clears the group.
    radPrmmode->setItemIndex(f.PrimoModeChosen ? 0 : -1);
    showMatrix(f.Matrix);
    // A repeater's header always uses its display name and display address.
    if (!isRepeaterPanel())
        setHeaderName();
    else
        lblName->setText(storedToQString(f.LcdName) + QStringLiteral(" - ") + cmbLCDAdd->currentText());
}

// FormShow runs on every showing, after the base class, so the lists and the page visibility
// follow the current m_form and project.
void TfrmNode::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
    // The window is reused for every kind of panel: each showing fits the pages it has now.
    adjustSize();
}

// Finishes the parts of the layout that depend on the project and on m_form: the completer, the
// open-ended lists and their choices, the Vireo-only controls, page visibility, ring modes, the
// zone button, the EN54 boxes, and the tone and volume lists. For these it reads m_form and not
// the controls, so the form must have been loaded or defaulted before the window shows.
void TfrmNode::FormShow()
{
    // Turning auto-complete off removes the completer; turning it on creates one once over the
    // box's own model and reuses it afterwards.
    if (!host().AutoComplete())
        cmbLocation->setCompleter(nullptr);
    else if (!cmbLocation->completer())
        cmbLocation->setCompleter(new QCompleter(cmbLocation->model(), cmbLocation));
    lblConnected->setText(QStringLiteral("Connected to Panel"));

    grpClass->setVisible(true);
    grpClass->setTitle(QStringLiteral("Open Ended Network Configuration"));
    FillClassBLists();
    // Chosen by the address held in the item data, so the choice survives the rebuilt order; an
    // address that is no longer listed clears the choice.
    selectItem(cmbClassb1, cmbClassb1->findData(m_form.ClassBFirst));
    selectItem(cmbClassb2, cmbClassb2->findData(m_form.ClassBLast));

    cbDisplayInvert->setEnabled(m_vireoRecord);
    lblTitle->setText(m_vireoRecord ? QStringLiteral("Zarvon Vireo") : QStringLiteral("Zarvon"));
    rbZone[2]->setEnabled(!m_vireoRecord);
    rbZone[3]->setEnabled(!m_vireoRecord);

    // A new panel uses the address in its form, or 0 when none was chosen; a loaded panel uses its
    // stored address.
    showVirtualNodeGroup(IsNewPanel ? m_form.Address.value_or(0) : LoadedAddress);

    const bool single = singlePanelProject();
    SetPageShown(tabPrimo, single);
    SetPageShown(tabPrimoRepeaters, single);
    // Hidden again for single-panel projects and display panels after being shown above.
    if (single || PageShown(tabLCD))
        grpClass->setVisible(false);
    SetPageShown(tabBatt, false);
    SetTabPageShown(*pgcTimes, tabNewTimes, false);
    SetTabPageShown(*pgcTimes, tabOldTimes, true);
    // When the layout has hidden the current page, the first visible page is chosen instead.
    if (!PageShown(pgcPanelSettings->currentWidget()))
        for (int i = 0; i < pgcPanelSettings->count(); ++i)
            if (pgcPanelSettings->isTabVisible(i)) {
                pgcPanelSettings->setCurrentIndex(i);
                break;
            }

    // The items are rebuilt and the old choice kept but capped at the last offered mode: any index
    // above RingingModesOffered - 1 becomes that last mode, and no choice stays none.
    const int ring = radRingMode->itemIndex();
    radRingMode->setItems(ringModeItems());
    radRingMode->setItemIndex(ring >= 0 ? std::min(ring, RingingModesOffered - 1) : -1);

    ArrangePanelDataTab();

    // An absent zone button counts as button 0. setChecked on a box that is already checked emits
    // no change, so in that case rbZone0Click is called directly to run the same update.
    const int button = m_form.ZoneButton.value_or(0);
    if (!rbZone[static_cast<std::size_t>(button)]->isChecked())
        rbZone[static_cast<std::size_t>(button)]->setChecked(true);
    else
        rbZone0Click(button);
    // The indicator items are numbered from 1, so a stored setting of 2 selects the item "3";
    // button 0, or no stored setting, clears the list.
    cmbZoneIndicator->setCurrentIndex(button != 0 && m_form.ZoneIndicatorSetting
                                          ? cmbZoneIndicator->findText(QString::number(*m_form.ZoneIndicatorSetting + 1))
                                          : -1);

    cbBypassDlays->setChecked(m_form.BypassDelays);
    cbResoundAlarm->setChecked(m_form.ResoundAlarm);
    cbDelayActiveOnInit->setChecked(m_form.DelaysActiveOnInit);
    cbShowDisableEvent->setChecked(m_form.HideDisablementEvent);
    cbDisplayInvert->setChecked(m_form.DisplayInvert);
    grpEN54->setVisible(true);
    // Called once the box holds its loaded state, so the controls that depend on it follow the
    // record.
    cbShowDisableEventClick();

    // The tone lists always hold what this project's panels can play.
    // A new panel has no devices yet, whatever panel the cursor stands on.
    const bool zephra = Network && Network->ZephraProject();
    // Because of the && order, CheckLoopSounderTones, which also updates the note label, runs only
    // for a loaded panel outside Zephra projects.
    const bool restricted = !zephra && !IsNewPanel && CheckLoopSounderTones();
    const std::vector<std::string> tones = SounderToneList(zephra, restricted);
    for (std::size_t i = 0; i < 7; ++i) {
        fillList(cmbTone[i], tones);
        selectItem(cmbTone[i], m_form.Tones[i] ? ToneItem(*m_form.Tones[i], cmbTone[i]->count()) : -1);
    }
    // Outside Zephra projects the volume list is refilled with its index kept; in Zephra projects
    // it is left unchanged.
    if (!zephra) {
        const int volume = cmbDefVolume->currentIndex();
        fillList(cmbDefVolume, NodeVolumeChoices());
        selectItem(cmbDefVolume, volume);
    }
    // The window opens on the panel's name, the first control of its first page: the page's
    // scrolling frame is no stop of its own, and a typed letter lands in the name.
    if (pgcPanelSettings->currentWidget() == tabPanelData && txtPanelName->isEnabled())
        txtPanelName->setFocus();
}

// Picks the groups on the panel data page: 'U' panels get zone indicators without the EN54 and
// virtual node groups, Vireo panels the EN54 group, and the rest the virtual node group. Lite
// projects hide the zone indicators except on 'U' panels.
void TfrmNode::ArrangePanelDataTab()
{
    const bool u = !ProtocolText.empty() && ProtocolText[0] == 'U';
    if (u) {
        grpZoneIndicators->show();
        grpEN54->hide();
        grpVirtualNode->hide();
    } else if (m_vireoRecord) {
        grpZoneIndicators->setVisible(!m_lite);
        grpEN54->show();
        grpVirtualNode->hide();
    } else {
        grpZoneIndicators->setVisible(!m_lite);
        grpVirtualNode->show();
    }
    grpSubAddresses->show();
}

// Returns whether the loaded panel holds restricted sounders and sets the note label to match. The
// label is hidden when there is no network or node table, or in a Zephra project; it shows a red
// warning when the panel is restricted and black advice otherwise. A panel not yet loaded
// (LoadedRecord below 0) counts as unrestricted.
bool TfrmNode::CheckLoopSounderTones()
{
    if (!Network || Network->ZephraProject() || !Network->Nodes) {
        mSounderTones->hide();
        return false;
    }
    const bool restricted = LoadedRecord >= 0 && PanelHasRestrictedSounders(*Network->Nodes, LoadedRecord);
    mSounderTones->show();
    if (restricted) {
        mSounderTones->setText(QStringLiteral("QSX-BS / WS devices detected on this panel.\nExtended Sounder Tones are "
                                              "restricted to 1 - 7\nto remain compatible with QSX-BS Devices."));
        mSounderTones->setStyleSheet(QStringLiteral("color: red"));
    } else {
        mSounderTones->setText(QStringLiteral("Use Tones 1 - 7 for compatibility with QSX-BS / WS devices"));
        mSounderTones->setStyleSheet(QStringLiteral("color: black"));
    }
    return restricted;
}

void TfrmNode::UpdateBatteryCalculation()
{
    // The battery page is never shown; its results are only worked out while it is active.
}

} // namespace corvex
