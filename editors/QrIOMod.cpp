/*
 * Edits an I/O module over four tab pages: its name and address, the input or output direction of
 * each channel, each channel's location text and zone, and mimic-board settings. The constructor
 * builds the widgets, fills the mimic LED modes and resets everything to defaults. The caller then
 * sets the edited module, arranges the pages for its type, loads values with the Set* calls, runs
 * ShowEditor and reads the results back. Channel n is 1-based and maps to the first grid for 1-8
 * and the second for 9-16; m_missing flags channels whose controls are frozen and that bulk edits
 * and the zone check skip. ChooseCommonMimicAddress reuses the dialog to require a choice of
 * common mimic address, and every close passes done, which runs FormClose and, in that choose
 * mode, stores the address.
 */
#include "editors/QrIOMod.h"

#include "editors/QrAddressCombo.h"
#include "model/IOChanFields.h"
#include "model/IOModuleTypes.h"
#include "model/MessageKind.h"
#include "model/ProjectKind.h"
#include "model/TextHelpers.h"
#include "model/VIOChan.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"
#include "widgets/GreyedDefaultButton.h"
#include "widgets/AfterEvent.h"
#include "widgets/CellCapacity.h"
#include "widgets/NumberBoxes.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/PromptService.h"
#include "widgets/QrEditorFrame.h"
#include "widgets/RadioGroup.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"
#include "widgets/WindowPlacement.h"
#include "widgets/TabPages.h"
#include "widgets/StoredTextGuard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvex {

namespace {

// Longest module name kept; ModuleName cuts the stored text to this many chars.
constexpr int NameCapacity = 15;
constexpr int LocationColumn = 1;
constexpr int ZoneColumn = 2;
// Rows in each location and zone grid, which is also the count of channels per grid: row 0 of the
// second grid is channel 9.
constexpr int RowsPerGrid = 8;

// Channel labels in column 0 are enabled and selectable but lack ItemIsEditable, so the user
// cannot type into them.
QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QString cellText(const QTableWidget* grid, int row, int column)
{
    // A null grid, which gridOf gives for an out-of-range channel, or an empty cell yields an
    // empty string.
    const QTableWidgetItem* item = grid ? grid->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    // Reuses the cell's item when there is one, keeping its flags; otherwise it puts in a plain
    // editable item.
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

TfrmIOModule::TfrmIOModule(QWidget* parent) : QDialog(parent)
{
    // Order matters: FormCreate fills widgets that buildUi made, and Clear then resets them to
    // their defaults.
    buildUi();
    FormCreate();
    Clear();
}

void TfrmIOModule::buildUi()
{
    setWindowTitle(QStringLiteral("Configure I/O Module"));
    QLabel* header = MakeHeaderBand(QStringLiteral("Configure I/O Module Settings"), this);

    auto* nameGroup = new QGroupBox(QStringLiteral("I/O Module"), this);
    bevName = nameGroup;
    txtName = new QLineEdit(nameGroup);
    txtName->setMaxLength(NameCapacity);
    GuardStoredText(txtName, QStringLiteral("I/O Module Name"));
    cmbAddress = new QComboBox(nameGroup);
    auto* nameLayout = new QGridLayout(nameGroup);
    nameLayout->addWidget(new QLabel(QStringLiteral("Name"), nameGroup), 0, 0);
    nameLayout->addWidget(txtName, 0, 1);
    nameLayout->addWidget(new QLabel(QStringLiteral("Address"), nameGroup), 1, 0);
    nameLayout->addWidget(cmbAddress, 1, 1);

    bevChanels = new QFrame(this);
    pgcIOMod = new QTabWidget(bevChanels);
    auto* chanLayout = new QVBoxLayout(bevChanels);
    chanLayout->setContentsMargins(0, 0, 0, 0);
    chanLayout->addWidget(pgcIOMod);

    buildChannelPage();

    // Pages 2 and 3: location texts and zones.
    auto gridPage = [this](QTableWidget*& grid, QPushButton*& clear, const QString& caption) {
        auto* page = new QWidget;
        grid = new QTableWidget(RowsPerGrid, 3, page);
        grid->setHorizontalHeaderLabels({QStringLiteral("Channel"), QString::fromLatin1(IOChanField::Name.Caption),
                                         QString::fromLatin1(IOChanField::Zone.Caption)});
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setSectionResizeMode(LocationColumn, QHeaderView::Stretch);
        // The delegate caps typing in the location column at the channel name capacity.
        grid->setItemDelegate(
            new CapacityDelegate({{LocationColumn, static_cast<int>(IOChanField::NameCapacity)}}, grid));
        clear = new QPushButton(QStringLiteral("Clear All"), page);
        clear->setToolTip(QStringLiteral("Click to Clear Location text and reset Zones to 0"));
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(grid);
        layout->addWidget(clear, 0, Qt::AlignRight);
        pgcIOMod->addTab(page, caption);
    };
    gridPage(stg18, cmdClear18, QStringLiteral("Channels 1 - 8"));
    gridPage(stg916, cmdclear916, QStringLiteral("Channels 9 - 16"));

    buildMimicPage();
    // Pages are recorded as widgets right after all four are added, while tab index still equals
    // build order; later code refers to pages by these widgets, not by tab index.
    for (int page = 0; page <= MimicPage; ++page)
        m_pages[static_cast<std::size_t>(page)] = pgcIOMod->widget(page);

    const DialogButtons buttons = MakeDialogButtons(*this);
    cmdOK = buttons.First;
    cmdOK->setToolTip(QStringLiteral("Apply settings"));
    SayWhyDefaultIsGreyed(*this, *cmdOK);
    cmdCancel = buttons.Second;
    auto* content = new QVBoxLayout;
    content->addWidget(bevName);
    content->addWidget(bevChanels);
    FrameEditorDialog(*this, header, content, buttons);
    // The window takes the size of what it shows: a board without channel pages is small.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Never narrower than the title bar needs to show the whole title.
    const QMargins margins = layout()->contentsMargins();
    // The spacer's width is what the title bar needs minus the side margins, so the fixed-size
    // layout is at least that wide.
    layout()->addItem(new QSpacerItem(TitleBarWidth(*this) - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed));

    connect(cmdleftinput, &QPushButton::clicked, this, Guarded("TfrmIOModule::cmdleftinputClick", [this] { cmdleftinputClick(); }));
    connect(cmdleftoutput, &QPushButton::clicked, this, Guarded("TfrmIOModule::cmdleftoutputClick", [this] { cmdleftoutputClick(); }));
    connect(cmdrightinput, &QPushButton::clicked, this, Guarded("TfrmIOModule::cmdrightinputClick", [this] { cmdrightinputClick(); }));
    connect(cmdrightoutput, &QPushButton::clicked, this, Guarded("TfrmIOModule::cmdrightoutputClick", [this] { cmdrightoutputClick(); }));
    connect(cmdClear18, &QPushButton::clicked, this, Guarded("TfrmIOModule::cmdClear18Click", [this] { cmdClear18Click(); }));
    connect(cmdclear916, &QPushButton::clicked, this, Guarded("TfrmIOModule::cmdclear916Click", [this] { cmdclear916Click(); }));
    connect(cmbMimicModeAddrs, &QComboBox::currentIndexChanged, this,
            Guarded("TfrmIOModule::cmbMimicModeAddrsChange", [this](int) { cmbMimicModeAddrsChange(); }));
    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmIOModule::cmdOKClick", [this] { cmdOKClick(); }));
    connect(cmdCancel, &QPushButton::clicked, this, Guarded("TfrmIOModule::cmdCancelClick", [this] { reject(); }));
    ClientAreaDrag::Install(this);
}

void TfrmIOModule::buildChannelPage()
{
    // Page 1: the direction of each channel.
    auto* ioPage = new QWidget;
    auto* ioGrid = new QGridLayout(ioPage);
    ioGrid->setVerticalSpacing(2);
    for (int i = 0; i < Channels; ++i) {
        const int channel = i + 1;
        // channel is 1-based, while the arrays are indexed by i = channel - 1.
        grpChannel[i] = new QGroupBox(QStringLiteral("I/O Channel %1").arg(channel), ioPage);
        radInputC[i] = new QRadioButton(QStringLiteral("Input"), grpChannel[i]);
        radInputC[i]->setObjectName(QStringLiteral("radInputC%1").arg(channel));
        radOutputC[i] = new QRadioButton(QStringLiteral("Output"), grpChannel[i]);
        radOutputC[i]->setObjectName(QStringLiteral("radOutputC%1").arg(channel));
        // The button group makes the two radios exclusive for this channel alone.
        auto* pair = new QButtonGroup(grpChannel[i]);
        pair->addButton(radInputC[i]);
        pair->addButton(radOutputC[i]);
        auto* box = new QHBoxLayout(grpChannel[i]);
        // Sixteen channels in eight rows: tight boxes keep the window on a small screen.
        box->setContentsMargins(6, 0, 6, 0);
        box->addWidget(radInputC[i]);
        box->addWidget(radOutputC[i]);
        // Channels 1-8 fill column 0 and channels 9-16 fill column 1, at row i % 8: channel 11 (i
        // = 10) lands in row 2, column 1.
        ioGrid->addWidget(grpChannel[i], i % RowsPerGrid, i < RowsPerGrid ? 0 : 1);
        // Both radios share this handler. toggled fires for the radio turning off too, and only
        // the one turning on passes the test, so each switch updates the label once.
        const auto handler = Guarded("TfrmIOModule::radChannelClick", [this, channel](bool checked) {
            if (checked)
                radChannelClick(channel);
        });
        connect(radInputC[i], &QRadioButton::toggled, this, handler);
        connect(radOutputC[i], &QRadioButton::toggled, this, handler);
    }
    cmdleftinput = new QPushButton(QStringLiteral("Inputs"), ioPage);
    cmdleftinput->setAccessibleName(QStringLiteral("Inputs 1-8"));
    cmdleftinput->setToolTip(QStringLiteral("Click to Select All Inputs 1-8"));
    cmdleftoutput = new QPushButton(QStringLiteral("Outputs"), ioPage);
    cmdleftoutput->setAccessibleName(QStringLiteral("Outputs 1-8"));
    cmdleftoutput->setToolTip(QStringLiteral("Click to Select All Outputs 1-8"));
    cmdrightinput = new QPushButton(QStringLiteral("Inputs"), ioPage);
    cmdrightinput->setAccessibleName(QStringLiteral("Inputs 9-16"));
    cmdrightinput->setToolTip(QStringLiteral("Click to Select All Inputs 9-16"));
    cmdrightoutput = new QPushButton(QStringLiteral("Outputs"), ioPage);
    cmdrightoutput->setAccessibleName(QStringLiteral("Outputs 9-16"));
    cmdrightoutput->setToolTip(QStringLiteral("Click to Select All Outputs 9-16"));
    auto* leftButtons = new QHBoxLayout;
    leftButtons->addWidget(cmdleftinput);
    leftButtons->addWidget(cmdleftoutput);
    auto* rightButtons = new QHBoxLayout;
    rightButtons->addWidget(cmdrightinput);
    rightButtons->addWidget(cmdrightoutput);
    // The bulk buttons sit in row 8, under each column of channels.
    ioGrid->addLayout(leftButtons, RowsPerGrid, 0);
    ioGrid->addLayout(rightButtons, RowsPerGrid, 1);
    pgcIOMod->addTab(ioPage, QStringLiteral("Channel I/O"));
}

void TfrmIOModule::buildMimicPage()
{
    // Page 4: mimic settings.
    auto* mimicPage = new QWidget;
    grpMimic = new QGroupBox(mimicPage);
    radMimicLED = new RadioGroup(QStringLiteral("Mimic LED Mode"), grpMimic);
    lblMimicNote = new QLabel(grpMimic);
    lblMimicNote->setWordWrap(true);
    auto* mimicLayout = new QVBoxLayout(grpMimic);
    mimicLayout->addWidget(radMimicLED);
    mimicLayout->addWidget(lblMimicNote);
    grpMimicAddrs = new QGroupBox(mimicPage);
    cmbMimicModeAddrs = new QComboBox(grpMimicAddrs);
    auto* addrsNote = new QLabel(
        QStringLiteral("Select the address of the 8 way Mimic board that this module is connected to."), grpMimicAddrs);
    addrsNote->setWordWrap(true);
    auto* addrsLayout = new QVBoxLayout(grpMimicAddrs);
    addrsLayout->addWidget(new QLabel(QStringLiteral("Address of Common 8 way Mimic"), grpMimicAddrs));
    addrsLayout->addWidget(cmbMimicModeAddrs);
    addrsLayout->addWidget(addrsNote);
    auto* mimicPageLayout = new QVBoxLayout(mimicPage);
    mimicPageLayout->addWidget(grpMimic);
    mimicPageLayout->addWidget(grpMimicAddrs);
    mimicPageLayout->addStretch();
    pgcIOMod->addTab(mimicPage, QStringLiteral("Mimic Settings"));
}

void TfrmIOModule::FormCreate()
{
    QStringList modes;
    for (const std::string& text : MimicLedModeTexts())
        modes << QString::fromStdString(text);
    // The LED modes come from MimicLedModeTexts in order; MimicLedChoice returns an index into
    // this list.
    radMimicLED->setItems(modes);
    lblMimicNote->setText(
        QStringLiteral("The modes apply to the default actions for the mimic outputs assigned to this Common Equipment "
                       "Board. Any Outputs controlled by cause and effect will operate independent of these modes"));
}

// ---- Operations ----------------------------------------------------------------------------------

void TfrmIOModule::Clear()
{
    // The address list is refilled in full; SelectAddress and RemoveAddress later edit it.
    WriteAddressChoice(*cmbAddress, FullModuleAddressList());
    // No channel starts missing; MarkChannelMissing sets the flags for each load.
    m_missing.fill(false);
    for (int i = 0; i < Channels; ++i) {
        grpChannel[i]->setEnabled(true);
        // On the first Clear the label cells do not exist yet, so radChannelClick returns early;
        // the labels are written just below in either case.
        radInputC[i]->setChecked(true);
    }
    for (int32_t channel = 1; channel <= Channels; ++channel) {
        QTableWidget* grid = gridOf(channel);
        const int row = rowOf(channel);
        grid->setItem(row, 0, fixedItem(QStringLiteral("Input %1").arg(channel)));
        // Default location names number the channel in two digits: channel 3 gives a name ending
        // in "03".
        grid->setItem(row, LocationColumn, new QTableWidgetItem(QStringLiteral("New I/0 Channel %1").arg(channel, 2, 10, QLatin1Char('0'))));
        grid->setItem(row, ZoneColumn, new QTableWidgetItem(QStringLiteral("0")));
    }
    // Back to the first page, so each edit opens on the channel directions.
    pgcIOMod->setCurrentIndex(0);
}

bool TfrmIOModule::PageShown(int page) const
{
    // Page numbers out of range are reported as not shown.
    return page >= 0 && page <= MimicPage && TabPageShown(*pgcIOMod, m_pages[static_cast<std::size_t>(page)]);
}

void TfrmIOModule::ArrangeForModuleType(int32_t moduleType)
{
    bevChanels->show();
    pgcIOMod->show();
    const bool mimic = IsMimicModuleType(moduleType);
    // Mimic types show only the mimic page, and every other type shows every page but that one: a
    // page is shown when "page is mimic" equals "type is mimic".
    for (int page = 0; page <= MimicPage; ++page)
        SetTabPageShown(*pgcIOMod, m_pages[static_cast<std::size_t>(page)], (page == MimicPage) == mimic);
    if (mimic) {
        pgcIOMod->setCurrentWidget(m_pages[MimicPage]);
        // Mimic8ModuleType shows the LED mode group and Mimic16ModuleType shows the common-mimic
        // address group.
        grpMimic->setVisible(moduleType == Mimic8ModuleType);
        grpMimicAddrs->setVisible(moduleType == Mimic16ModuleType);
    } else {
        pgcIOMod->setCurrentWidget(m_pages[0]);
        // Boards whose channels are fixed show only their name and address.
        if (moduleType != PlainModuleType) {
            bevChanels->hide();
            pgcIOMod->hide();
        }
    }
    // With the fixed-size constraint, this shrinks or grows the window to fit the pages now shown.
    adjustSize();
}

void TfrmIOModule::SetAddressEnabled(bool enabled)
{
    cmbAddress->setEnabled(enabled);
}

void TfrmIOModule::SetModuleName(const std::string& name)
{
    txtName->setText(storedToQString(name));
}

std::string TfrmIOModule::ModuleName() const
{
    std::string name = qStringToStored(txtName->text());
    // Cuts the stored form, not the QString, to NameCapacity chars: a stored name of 20 chars
    // keeps its first 15.
    if (name.size() > static_cast<std::size_t>(NameCapacity))
        name.resize(NameCapacity);
    return name;
}

void TfrmIOModule::SelectAddress(int32_t address, int32_t moduleType)
{
    // The combo's choice is read out, changed by SelectModuleAddress and written back.
    AddressChoice choice = ReadAddressChoice(*cmbAddress);
    SelectModuleAddress(choice, address, moduleType);
    WriteAddressChoice(*cmbAddress, choice);
}

void TfrmIOModule::RemoveAddress(int32_t address, int32_t moduleType)
{
    AddressChoice choice = ReadAddressChoice(*cmbAddress);
    RemoveModuleAddress(choice, address, moduleType);
    WriteAddressChoice(*cmbAddress, choice);
}

int32_t TfrmIOModule::GetAddress() const
{
    // Text that is not a decimal int32 gives -1.
    return ParseDecimalInt32(cmbAddress->currentText().toStdString()).value_or(-1);
}

QTableWidget* TfrmIOModule::gridOf(int32_t channel) const
{
    if (channel < 1 || channel > Channels)
        return nullptr;
    // Channel 8 goes to stg18 and channel 9 to stg916; a channel below 1 or above Channels gives
    // null, which callers test for or pass to cellText.
    return channel <= RowsPerGrid ? stg18 : stg916;
}

void TfrmIOModule::SetChannel(int32_t channel, bool output, const std::string& location, const std::string& zoneText)
{
    QTableWidget* grid = gridOf(channel);
    if (!grid)
        return;
    if (output)
        radOutputC[channel - 1]->setChecked(true);
    else
        radInputC[channel - 1]->setChecked(true);
    const int row = rowOf(channel);
    if (output)
        grid->item(row, 0)->setText(QStringLiteral(" Output %1").arg(channel));
    setCell(grid, row, LocationColumn, storedToQString(location));
    setCell(grid, row, ZoneColumn, storedToQString(zoneText));
}

void TfrmIOModule::MarkChannelMissing(int32_t channel)
{
    QTableWidget* grid = gridOf(channel);
    if (!grid)
        return;
    // m_missing is indexed by the 1-based channel, unlike the radio arrays.
    m_missing[channel] = true;
    grpChannel[channel - 1]->setEnabled(false);
    for (int column = LocationColumn; column <= ZoneColumn; ++column)
        if (QTableWidgetItem* item = grid->item(rowOf(channel), column))
            item->setFlags(Qt::ItemIsSelectable);
}

bool TfrmIOModule::IsChannelOutput(int32_t channel) const
{
    // Channels out of range read as input.
    return channel >= 1 && channel <= Channels && radOutputC[channel - 1]->isChecked();
}

std::string TfrmIOModule::ChannelLocation(int32_t channel) const
{
    return qStringToStored(cellText(gridOf(channel), rowOf(channel), LocationColumn));
}

std::string TfrmIOModule::ChannelZoneText(int32_t channel) const
{
    return qStringToStored(cellText(gridOf(channel), rowOf(channel), ZoneColumn));
}

void TfrmIOModule::SetMimicAddresses(const std::vector<std::string>& addresses, const std::string& selected)
{
    int index = -1;
    QStringList items;
    for (const std::string& address : addresses) {
        // The first match wins: with {"5","7","7"} and "7" the index is 1. No match leaves -1, so
        // nothing is chosen.
        if (address == selected && index < 0)
            index = items.size();
        items << QString::fromStdString(address);
    }
    {
        // Signals are blocked while refilling so the change handler does not run on each step; it
        // runs once below on the final state.
        const QSignalBlocker quiet(cmbMimicModeAddrs);
        cmbMimicModeAddrs->clear();
        cmbMimicModeAddrs->addItems(items);
        cmbMimicModeAddrs->setCurrentIndex(index);
    }
    // Re-enables OK and Cancel only when an entry is now chosen.
    cmbMimicModeAddrsChange();
}

void TfrmIOModule::SetMimicLedChoice(int32_t choice)
{
    radMimicLED->setItemIndex(choice);
}

int32_t TfrmIOModule::MimicLedChoice() const
{
    // With no mode chosen, 3 is returned.
    return radMimicLED->itemIndex() < 0 ? 3 : radMimicLED->itemIndex();
}

void TfrmIOModule::SetEditedModule(TNetwork* network, int32_t module, int32_t moduleType)
{
    // A null network keeps the one set before, while the module and type are always replaced.
    if (network)
        m_network = network;
    m_module = module;
    m_moduleType = moduleType;
}

bool TfrmIOModule::ShowEditor()
{
    // Leaves any choose mode left over and makes both buttons usable before the modal run.
    m_choosing = false;
    m_closed = false;
    setOkOn(true);
    cmdCancel->setEnabled(true);
    return ShowModal(*this) == QDialog::Accepted;
}

void TfrmIOModule::SaveMimicAddress()
{
    // Stores only for Mimic16ModuleType, with a network and an entry chosen; an entry that is not
    // numeric stores nothing.
    if (m_moduleType != Mimic16ModuleType || !m_network || cmbMimicModeAddrs->currentIndex() < 0)
        return;
    const std::optional<int32_t> address = ParseDecimalInt32(cmbMimicModeAddrs->currentText().toStdString());
    if (address)
        StoreCommonMimicAddress(*m_network, m_module, *address);
}

void TfrmIOModule::ChooseCommonMimicAddress(int32_t moduleRecord, const std::vector<std::string>& addresses,
                                            int32_t selected, int32_t ledChoice)
{
    m_choosing = true;
    m_closed = false;
    m_module = moduleRecord;
    m_moduleType = Mimic16ModuleType;
    // Until an entry is chosen, neither OK nor Cancel works; cmbMimicModeAddrsChange turns them
    // back on.
    setOkOn(false);
    cmdCancel->setEnabled(false);
    ArrangeForModuleType(Mimic16ModuleType);
    // The name and address group is hidden while choosing and shown again after the run.
    bevName->hide();
    const std::string chosen =
        selected >= 0 && selected < static_cast<int32_t>(addresses.size()) ? addresses[selected] : std::string();
    SetMimicLedChoice(ledChoice);
    SetMimicAddresses(addresses, chosen);
    adjustSize();
    // The result is ignored because closing in any way still stores an address through FormClose.
    ShowModal(*this);
    // A dialog that a hook answered without closing still stores its address.
    if (!m_closed)
        FormClose();
    bevName->show();
    m_choosing = false;
}

// ---- Handlers ----------------------------------------------------------------------------------

void TfrmIOModule::radChannelClick(int32_t channel)
{
    QTableWidget* grid = gridOf(channel);
    if (!grid || !grid->item(rowOf(channel), 0))
        return;
    const bool output = radOutputC[channel - 1]->isChecked();
    // Labels written here start with a space, unlike those that Clear writes.
    grid->item(rowOf(channel), 0)->setText((output ? QStringLiteral(" Output %1") : QStringLiteral(" Input %1")).arg(channel));
}

void TfrmIOModule::setAllDirections(int32_t first, bool output)
{
    // first is 1 or 9, so the loop covers first to first + 7, which is one grid's channels.
    for (int32_t channel = first; channel < first + RowsPerGrid; ++channel)
        if (!m_missing[channel])
            (output ? radOutputC : radInputC)[channel - 1]->setChecked(true);
}

void TfrmIOModule::cmdleftinputClick() { setAllDirections(1, false); }
void TfrmIOModule::cmdleftoutputClick() { setAllDirections(1, true); }
void TfrmIOModule::cmdrightinputClick() { setAllDirections(9, false); }
void TfrmIOModule::cmdrightoutputClick() { setAllDirections(9, true); }

void TfrmIOModule::clearGrid(QTableWidget* grid)
{
    // Any grid other than stg18 is taken as channels 9-16, and row r is channel first + r.
    const int32_t first = grid == stg18 ? 1 : 9;
    for (int row = 0; row < RowsPerGrid; ++row) {
        if (m_missing[first + row])
            continue;
        setCell(grid, row, LocationColumn, QString());
        // Clearing sets the zone text to "0", not to empty, matching the default Clear writes.
        setCell(grid, row, ZoneColumn, QStringLiteral("0"));
    }
}

// OK greyed while the common mimic's address is still to choose, its tip saying so: Return
// then says it too.
void TfrmIOModule::setOkOn(bool on)
{
    cmdOK->setEnabled(on);
    cmdOK->setToolTip(on ? QStringLiteral("Apply settings")
                         : QStringLiteral("Select the address of the common 8 way Mimic in the list to go on"));
}

void TfrmIOModule::cmdClear18Click() { clearGrid(stg18); }
void TfrmIOModule::cmdclear916Click() { clearGrid(stg916); }

void TfrmIOModule::cmbMimicModeAddrsChange()
{
    // With no entry chosen, the buttons are left as they are.
    if (cmbMimicModeAddrs->currentIndex() < 0)
        return;
    setOkOn(true);
    cmdCancel->setEnabled(true);
}

void TfrmIOModule::cmdOKClick()
{
    // A module without a name would be a blank row in every list: it is refused, not kept.
    if (!m_choosing && txtName->isVisibleTo(this) && txtName->isEnabled() && txtName->text().trimmed().isEmpty()) {
        txtName->setFocus();
        Prompts().message(MessageKind::Warning, QStringLiteral("Please enter a name for the I/O module"));
        return;
    }
    if (!m_choosing && m_moduleType == PlainModuleType) {
        // A zone that is not a zone of this project is refused where it stands.
        for (int32_t channel = 1; channel <= Channels; ++channel) {
            if (m_missing[channel])
                continue;
            // Missing channels are never checked, and the first bad zone stops the check.
            const ZoneCellCheck check = CheckChannelZone(ChannelZoneText(channel), zoneCount());
            if (check.Zone)
                continue;
            QTableWidget* grid = gridOf(channel);
            // Page 1 holds channels 1-8 and page 2 holds channels 9-16, in build order.
            pgcIOMod->setCurrentWidget(m_pages[channel <= RowsPerGrid ? 1 : 2]);
            grid->setCurrentCell(rowOf(channel), ZoneColumn);
            grid->setFocus();
            // The message names the row as it reads and the field with its range: the cursor
            // alone is easy to miss. OK may have been pressed by Enter in a cell editor: the
            // box waits for that key.
            const QTableWidgetItem* name = grid->item(rowOf(channel), 0);
            MessageAfterCurrentEvent(this, MessageKind::Error,
                                     CellRangeMessage(QStringLiteral("Zone"),
                                                      name ? name->text() : QStringLiteral("Channel %1").arg(channel), 0,
                                                      zoneCount()));
            return;
        }
    }
    // While a new 16-zone mimic chooses, the close stores the address.
    if (!m_choosing)
        SaveMimicAddress();
    // accept reaches done, which runs FormClose before the dialog closes.
    accept();
}

void TfrmIOModule::FormClose()
{
    // m_closed tells ChooseCommonMimicAddress that this close has already run.
    m_closed = true;
    // The buttons are re-enabled so the next run does not start greyed.
    setOkOn(true);
    cmdCancel->setEnabled(true);
    if (!m_choosing)
        return;
    // A new 16-zone mimic must name its 8-way mimic: the first one when none was chosen.
    if (m_moduleType == Mimic16ModuleType && cmbMimicModeAddrs->currentIndex() < 0 && cmbMimicModeAddrs->count() > 0) {
        // Blocked so the change handler does not run during the close; SaveMimicAddress then reads
        // index 0.
        const QSignalBlocker quiet(cmbMimicModeAddrs);
        cmbMimicModeAddrs->setCurrentIndex(0);
    }
    SaveMimicAddress();
}

void TfrmIOModule::done(int result)
{
    // Every close path, whether OK, Cancel or Esc, passes here, so FormClose runs before the
    // dialog ends.
    RunGuarded("TfrmIOModule::FormClose", [this] { FormClose(); });
    QDialog::done(result);
}

int32_t TfrmIOModule::zoneCount() const
{
    // Without a network, the default ProjectKind's zone count is used.
    return m_network ? m_network->Kind().ZoneCount() : ProjectKind{}.ZoneCount();
}

} // namespace corvex
