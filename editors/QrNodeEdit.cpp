// The rules that run while the panel settings window is open, and its OK step.
#include "editors/QrNode.h"

#include "model/FixedLabels.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/ProjectKind.h"
#include "model/RecordField.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/TextHelpers.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/RadioGroup.h"
#include "widgets/NumberBoxes.h"
#include "widgets/SpinEdit.h"
#include "widgets/TriStateCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace corvex {

namespace {

constexpr int GroupRole = Qt::UserRole + 1;

std::optional<int32_t> qrNodeEditNumberIn(const QString& text)
{
    return ParseTypedNumber(qStringToStored(text));
}

// The OK step's messages through the program's prompts; the address warning has OK and Cancel.
class NodePrompts final : public ModelHost {
public:
    void showMessage(MessageKind kind, const std::string& text) override { ShowStoredMessage(kind, text); }
    bool confirm(const std::string& text) override
    {
        return Prompts().ask(MessageKind::Warning, storedToQString(text), PromptButtons::OkCancel) == PromptAnswer::Ok;
    }
    void showLines(const std::string&, const std::vector<std::string>&) override {}
};

} // namespace

// ---- Virtual nodes ------------------------------------------------------------------------

void TfrmNode::BuildAssignedPanelList()
{
    // With no project or no node list the assignment list keeps whatever it held before; otherwise
    // it is rebuilt whole from the nodes, which the lookups below depend on.
    if (!Network || !Network->Nodes)
        return;
    AssignedPanels = corvex::BuildAssignedPanelList(*Network->Nodes);
}

// This lookup and the three below only read AssignedPanels, so they see the assignments as of the
// last BuildAssignedPanelList plus any removals made since.
bool TfrmNode::FindAssignment(int32_t address, int32_t& assigned) const
{
    return corvex::FindAssignment(AssignedPanels, address, assigned);
}

bool TfrmNode::IsVirtualNodeAddress(int32_t address) const
{
    return corvex::IsVirtualNodeAddress(AssignedPanels, address);
}

int32_t TfrmNode::AssignedPanelOf(int32_t virtualNode) const
{
    return corvex::AssignedPanelOf(AssignedPanels, virtualNode);
}

int32_t TfrmNode::VirtualNodeOf(int32_t panel) const
{
    return corvex::VirtualNodeOf(AssignedPanels, panel);
}

bool TfrmNode::RemoveShownAssignment()
{
    // The panel number shown in edPanels; false when that text holds no number or no assignment of
    // that panel was removed.
    const std::optional<int32_t> shown = qrNodeEditNumberIn(edPanels->text());
    return shown && RemoveAssignmentOfPanel(AssignedPanels, *shown);
}

void TfrmNode::FillConnectablePanels()
{
    if (!Network || !Network->Nodes)
        return;
    // The earlier choice is kept by position only: if 3 was chosen and the refill yields 2
    // addresses, nothing stays chosen (3 is not below 2, so -1).
    const int chosen = cmbPanels->currentIndex();
    cmbPanels->clear();
    for (int32_t address : ConnectablePanels(*Network->Nodes, AssignedPanels, LoadedAddress))
        cmbPanels->addItem(QString::number(address));
    int32_t assigned = -1;
    // An existing assignment of the loaded panel shows the read-only edit and checks the box; its
    // enabled state is set again just below from the count of choices.
    if (LoadedAddress > 0 && FindAssignment(LoadedAddress, assigned)) {
        cbVirtualNode->setChecked(true);
        cbVirtualNode->setEnabled(true);
        edPanels->show();
        edPanels->raise();
        lblConnected->show();
    }
    cbVirtualNode->setEnabled(cmbPanels->count() > 0);
    cmbPanels->setCurrentIndex(chosen < cmbPanels->count() ? chosen : -1);
}

void TfrmNode::showVirtualNodeGroup(int32_t address)
{
    int32_t assigned = -1;
    // A new panel never takes the stored virtual flag, even if the form's defaults carry it.
    const bool flagged = m_form.VirtualNode && !IsNewPanel;
    if (flagged) {
        cbVirtualNode->setChecked(true);
        cbVirtualNode->setEnabled(true);
        edPanels->setText(QString::number(AssignedPanelOf(address)));
        edPanels->show();
        edPanels->raise();
        cmbPanels->hide();
        lblConnected->show();
    } else if (FindAssignment(address, assigned)) {
        // Only when the found value equals the address itself is the edit refilled with its
        // virtual node; otherwise it keeps its earlier text.
        if (assigned == address)
            edPanels->setText(QString::number(VirtualNodeOf(address)));
        cbVirtualNode->setChecked(false);
        cbVirtualNode->setEnabled(false);
        cmbPanels->hide();
        lblConnected->setText(QStringLiteral("Connected to Virtual Panel"));
        edPanels->show();
        edPanels->raise();
    } else {
        // No assignment: the user may pick a panel, and box and list are enabled only when there
        // is at least one to pick.
        cbVirtualNode->setChecked(false);
        edPanels->hide();
        cmbPanels->show();
        cmbPanels->raise();
        const bool any = cmbPanels->count() > 0;
        cbVirtualNode->setEnabled(any);
        cmbPanels->setEnabled(any);
    }
}

void TfrmNode::cbVirtualNodeMouseUp()
{
    // Acts only on unchecking while an assignment is shown; checking, or unchecking with the
    // chooser already visible, changes nothing.
    if (cbVirtualNode->isChecked() || edPanels->isHidden())
        return;
    // If no assignment was removed the window stays as it is, still showing the edit.
    if (RemoveShownAssignment()) {
        cmbPanels->raise();
        cmbPanels->setEnabled(true);
        cmbPanels->show();
        edPanels->hide();
        FillConnectablePanels();
    }
}

// ---- Network interface --------------------------------------------------------------------

void TfrmNode::setMatrixCell(QTreeWidgetItem* item, int column, const std::string& text)
{
    // Holds m_matrixBusy true while the cell is written and then restores the earlier value rather
    // than false, so a write inside another busy section leaves it set.
    const bool busy = m_matrixBusy;
    m_matrixBusy = true;
    SetCheckCell(item, column, text);
    m_matrixBusy = busy;
}

void TfrmNode::dxcEventColToggleClick(QTreeWidgetItem* item, int column, const std::string& text)
{
    // Column 0 is the panel column; only columns 1..EventColumnCount hold event checks.
    if (!item || column < 1 || column > EventColumnCount)
        return;
    // A top-level row is a panel: its cell and the same column of every child row take the new
    // text.
    if (!item->parent()) {
        setMatrixCell(item, column, text);
        for (int c = 0; c < item->childCount(); ++c)
            setMatrixCell(item->child(c), column, text);
        return;
    }
    QTreeWidgetItem* row = item->parent();
    // A child row is one response group: all children's cells are copied into a grid (event k in
    // column k, stored at k-1), toggled there, and written back.
    std::vector<EventRow> children(static_cast<std::size_t>(row->childCount()));
    for (int c = 0; c < row->childCount(); ++c)
        for (int k = 1; k <= EventColumnCount; ++k)
            children[static_cast<std::size_t>(c)][static_cast<std::size_t>(k - 1)] = CheckCellText(row->child(c), k);
    ToggleEventChild(children, row->indexOfChild(item), column - 1, text);
    for (int c = 0; c < row->childCount(); ++c)
        setMatrixCell(row->child(c), column, children[static_cast<std::size_t>(c)][static_cast<std::size_t>(column - 1)]);
    // The panel row's cell then shows the summary of its children for that column.
    setMatrixCell(row, column, EventSummaryText(children, column - 1));
}

void TfrmNode::mnuCheckAllClick(bool uncheck)
{
    // Passes zero-based column numbers, as mnuColCheckClick expects.
    for (int k = 0; k < EventColumnCount; ++k)
        mnuColCheckClick(k, uncheck);
}

void TfrmNode::mnuColCheckClick(int tag, bool uncheck)
{
    // The tag is zero-based; the tree column written is tag + 1.
    if (tag < 0 || tag >= EventColumnCount)
        return;
    const std::string text = uncheck ? "False" : "True";
    for (int i = 0; i < dxtNetInterface->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = dxtNetInterface->topLevelItem(i);
        setMatrixCell(row, tag + 1, text);
        for (int c = 0; c < row->childCount(); ++c)
            setMatrixCell(row->child(c), tag + 1, text);
    }
}

void TfrmNode::cmbClassb1Change()
{
    // Only the index is kept here; ReadForm stores the item's data instead.
    ClassBFirstChoice = cmbClassb1->currentIndex();
}

void TfrmNode::cmbClassb2Change()
{
    ClassBLastChoice = cmbClassb2->currentIndex();
}

// ---- Panel data -------------------------------------------------------------------------

void TfrmNode::cmbNodeAddressChange()
{
    // Changing the address clears the host's device items and renames the header before the
    // virtual-node check.
    host().ClearDeviceItems();
    setHeaderName();
    const std::optional<int32_t> address = qrNodeEditNumberIn(cmbNodeAddress->currentText());
    // A virtual-node address switches the group to show its assigned panel; any other address
    // leaves the group as it was.
    if (address && IsVirtualNodeAddress(*address)) {
        cbVirtualNode->setChecked(true);
        edPanels->setText(QString::number(AssignedPanelOf(*address)));
        edPanels->show();
        edPanels->raise();
        cmbPanels->hide();
    }
}

void TfrmNode::rbZone0Click(int tag)
{
    // Tag 0 is the "0" button, which has no indicators to choose, so the list is disabled; it is
    // still refilled and reset to its first item.
    cmbZoneIndicator->setEnabled(tag != 0);
    FillZoneIndicatorChoices();
}

void TfrmNode::FillZoneIndicatorChoices()
{
    cmbZoneIndicator->clear();
    for (const std::string& item : ZoneIndicatorChoices())
        cmbZoneIndicator->addItem(QString::fromStdString(item));
    cmbZoneIndicator->setCurrentIndex(0);
}

void TfrmNode::cbShowDisableEventClick()
{
    lblNotConform->setVisible(cbShowDisableEvent->isChecked());
}

void TfrmNode::chkRepClick(int repeater)
{
    // Repeaters are numbered 1..16; k is the array index.
    if (repeater < 1 || repeater > 16)
        return;
    const auto k = static_cast<std::size_t>(repeater - 1);
    // Checking an unnamed repeater gives it a default name; a typed name is never replaced and
    // unchecking clears nothing.
    if (chkRep[k]->isChecked() && txtRep[k]->text().isEmpty())
        txtRep[k]->setText(storedToQString(RepeaterPanelName()));
}

// ---- OK ---------------------------------------------------------------------------------

NodeForm TfrmNode::ReadForm() const
{
    // Starts from the loaded values, so any field whose control shows nothing keeps its loaded
    // value.
    NodeForm f = m_form;
    f.PanelName = qStringToStored(txtPanelName->text());
    f.PanelText = qStringToStored(cmbLocation->currentText());
    f.Address = qrNodeEditNumberIn(cmbNodeAddress->currentText());
    f.LcdName = qStringToStored(txtLCDName->text());
    f.LcdText = qStringToStored(cmbLCDLocation->currentText());
    f.LcdAddress = qrNodeEditNumberIn(cmbLCDAdd->currentText());
    for (std::size_t k = 0; k < 4; ++k) {
        // Level characters are stored one-based, e.g. index 0 gives 1; no selection gives -1.
        f.Level2[k] = cmbA2Char[k]->currentIndex() >= 0 ? cmbA2Char[k]->currentIndex() + 1 : -1;
        f.Level3[k] = cmbA3Char[k]->currentIndex() >= 0 ? cmbA3Char[k]->currentIndex() + 1 : -1;
        // Primo codes stay zero-based, with -1 for no selection.
        f.PrimoCode[k] = cmbPrimoA[k]->currentIndex();
    }
    f.LoopChoice = radLoops->itemIndex();
    f.LoopChoiceEnabled = radLoops->isEnabled();
    if (radRingMode->itemIndex() >= 0)
        f.RingMode = static_cast<int16_t>(radRingMode->itemIndex());
    // The volume is the number in the item's text, taken only when an item is selected.
    if (const auto volume = qrNodeEditNumberIn(cmbDefVolume->currentText()); volume && cmbDefVolume->currentIndex() >= 0)
        f.DefaultVolume = static_cast<int16_t>(*volume);
    f.IntrinsicallySafe = chbIntrinsicallySafe->isChecked();
    f.ModemFitted = chkModem->isChecked();
    f.GraphicsFitted = ckbGraphics->isChecked();
    f.LoopsOffset = chbOffset->isChecked();
    f.VirtualNode = cbVirtualNode->isChecked();
    // The panel is read from whichever of the list and the edit is visible; it replaces the loaded
    // assignment only for a virtual node whose text holds a number.
    const std::optional<int32_t> panel =
        qrNodeEditNumberIn(!cmbPanels->isHidden() ? cmbPanels->currentText() : edPanels->text());
    if (f.VirtualNode && panel)
        f.AssignedPanel = panel;
    // If no button is checked the zone button is left empty; if several were, the last one wins.
    f.ZoneButton.reset();
    for (int b = 0; b < 4; ++b)
        if (rbZone[static_cast<std::size_t>(b)]->isChecked())
            f.ZoneButton = b;
    // The setting is the shown number less one, e.g. "1" gives 0; text below 1 or without a number
    // keeps the loaded setting.
    if (const auto first = qrNodeEditNumberIn(cmbZoneIndicator->currentText()); first && *first >= 1)
        f.ZoneIndicatorSetting = static_cast<uint16_t>(*first - 1);
    f.BypassDelays = cbBypassDlays->isChecked();
    f.ResoundAlarm = cbResoundAlarm->isChecked();
    f.DelaysActiveOnInit = cbDelayActiveOnInit->isChecked();
    f.HideDisablementEvent = cbShowDisableEvent->isChecked();
    f.DisplayInvert = cbDisplayInvert->isChecked();
    // A day box that holds no number leaves that part of the loaded day as it was.
    for (std::size_t d = 0; d < 7; ++d) {
        int32_t* fields[4] = {&f.Days[d].StartHour, &f.Days[d].StartMinute, &f.Days[d].EndHour, &f.Days[d].EndMinute};
        for (std::size_t k = 0; k < 4; ++k)
            if (const auto v = updDayTimes[d][k]->value())
                *fields[k] = *v;
    }
    // Only the minute is read here; the calibration hour is a bound box and is stored through
    // Numbers below.
    if (const auto v = updCalMin->value())
        f.CalibrationMinute = *v;
    // Seven rows of 24 hours; tree column 0 is skipped, so hour c is column c + 1.
    HourlyGrid grid;
    for (int d = 0; d < 7; ++d)
        for (int c = 0; c < 24; ++c)
            grid[static_cast<std::size_t>(d)][static_cast<std::size_t>(c)] = CheckCellText(lstNewTimes->topLevelItem(d), c + 1);
    f.Hours = HourlyTableOf(grid);
    // Class B limits store the chosen item's data, not its position.
    if (cmbClassb1->currentIndex() >= 0)
        f.ClassBFirst = cmbClassb1->currentData().toInt();
    if (cmbClassb2->currentIndex() >= 0)
        f.ClassBLast = cmbClassb2->currentData().toInt();
    // The matrix is rebuilt from the tree, one entry per panel row keyed by the address held in
    // its AddressRole data.
    f.Matrix.clear();
    for (int i = 0; i < dxtNetInterface->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = dxtNetInterface->topLevelItem(i);
        EventCells cells;
        for (auto& group : cells)
            group.fill("False"); // a repeater's missing Log and Print rows come out cleared
        for (int c = 0; c < row->childCount(); ++c) {
            const int g = row->child(c)->data(PanelColumn, GroupRole).toInt();
            // Child rows whose group number is outside 0..ResponseGroupCount-1 are skipped.
            if (g < 0 || g >= ResponseGroupCount)
                continue;
            for (int k = 0; k < EventColumnCount; ++k)
                cells[static_cast<std::size_t>(g)][static_cast<std::size_t>(k)] = CheckCellText(row->child(c), k + 1);
        }
        f.Matrix[row->data(PanelColumn, AddressRole).toInt()] = cells;
    }
    // Tones are stored one-based, e.g. index 0 gives 1; an unselected box keeps the loaded tone.
    for (std::size_t i = 0; i < 7; ++i)
        if (cmbTone[i]->currentIndex() >= 0)
            f.Tones[i] = static_cast<int16_t>(cmbTone[i]->currentIndex() + 1);
    // A bound box stores the number it shows; checkTypedRanges has named one typed outside its
    // range, and one the user left alone holds the stored value.
    for (const BoundBox& bound : BoundBoxes)
        if (const auto v = bound.Box->value())
            f.Numbers[bound.Entry->Field->Offset] = *v;
    f.PrimoText = qStringToStored(txtPrimoName->text());
    if (radPrimoDefRingMode->itemIndex() >= 0)
        f.PrimoRingMode = static_cast<int16_t>(radPrimoDefRingMode->itemIndex());
    if (const auto volume = qrNodeEditNumberIn(cmbPrimoDefaultDb->currentText()); volume && cmbPrimoDefaultDb->currentIndex() >= 0)
        f.PrimoVolume = static_cast<int16_t>(*volume);
    f.PrimoIntrinsicallySafe = chkPrimoIS->isChecked();
    f.PrimoSoundersDelayed = chkPrimoPnlSndDl->isChecked();
    // The delay is the list position itself, zero-based.
    if (cmbPrimoDelayTime->currentIndex() >= 0)
        f.PrimoDelay = static_cast<int16_t>(cmbPrimoDelayTime->currentIndex());
    // True only when the first mode is chosen; no choice gives false.
    f.PrimoModeChosen = radPrmmode->itemIndex() == 0;
    for (std::size_t k = 0; k < 16; ++k) {
        f.RepeaterFitted[k] = chkRep[k]->isChecked();
        f.RepeaterText[k] = qStringToStored(txtRep[k]->text());
    }
    return f;
}

bool TfrmNode::CheckDayTimes()
{
    NodePrompts prompts;
    // The whole form is read only to get the days; each day that fails gets its own error box.
    return corvex::CheckDayTimes(ReadForm().Days, prompts);
}

NodeOkContext TfrmNode::OkContext()
{
    NodeOkContext c;
    c.NewPanel = IsNewPanel;
    c.NodeRecord = LoadedRecord;
    c.LoadedAddress = LoadedAddress;
    c.ProtocolText = ProtocolText;
    c.VireoFlag = host().VireoPanel();
    c.SinglePanel = singlePanelProject();
    c.PointsUsed = PointsUsed;
    c.IOModuleCount = IOModuleCount;
    // The check captures this window, so the context must not be used after the window is gone.
    c.CheckDayTimes = [this] { return CheckDayTimes(); };
    return c;
}

bool TfrmNode::checkTypedRanges()
{
    // Every number box the user can type into, the time boxes and the bound ones alike; a value
    // loaded from the record is kept as it stands.
    return CheckNumberBoxesAtOk(*this);
}

void TfrmNode::cmdOKClick()
{
    // A value still being typed counts: every box is read from its text below.
    cmdOK->setFocus();
    // Cleared first, so a return without a network or after a typed-range refusal reports None.
    m_lastRefusal = NodeOkRefusal::None;
    if (!Network)
        return;
    if (!checkTypedRanges())
        return;
    NodePrompts prompts;
    const NodeForm form = ReadForm();
    // Writes the model when nothing refuses; the outcome says which check refused.
    const NodeOkOutcome outcome = ApplyNodeForm(*Network, form, OkContext(), AssignedPanels, prompts);
    m_lastRefusal = outcome.Refusal;
    switch (outcome.Refusal) {
    case NodeOkRefusal::None:
        // The Class B choices are remembered only once OK succeeds.
        ClassBFirstChoice = cmbClassb1->currentIndex();
        ClassBLastChoice = cmbClassb2->currentIndex();
        // A new panel turns into the loaded record, so a second OK edits it rather than adding
        // another.
        if (IsNewPanel) {
            LoadedRecord = outcome.NodeRecord;
            IsNewPanel = false;
        }
        // The accepted values become the loaded ones that the next ReadForm starts from.
        m_form = form;
        accept();
        return;
    case NodeOkRefusal::DayTimes:
        // A day-times refusal opens the Times page.
        pgcPanelSettings->setCurrentWidget(tabDayNight);
        return;
    case NodeOkRefusal::AddressKept:
        // A kept address is shown on the page the user edits it on: the LCD page for a repeater,
        // the first page otherwise.
        if (isRepeaterPanel()) {
            pgcPanelSettings->setCurrentWidget(tabLCD);
            cmbLCDAdd->setFocus();
        } else {
            pgcPanelSettings->setCurrentIndex(0);
            cmbNodeAddress->setFocus();
        }
        return;
    // Other refusals leave the window open without moving to a page.
    default:
        return;
    }
}

} // namespace corvex
