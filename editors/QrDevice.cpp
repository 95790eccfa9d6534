/*
 * Implements TfrmDevice, the dialog that adds devices or changes a device's type. It holds one
 * QTreeWidget per device page in a QTabWidget, plus address, zone, quantity and location controls.
 * The caller sets the project kind, add mode, protocol letter and the address and location lists,
 * and calls LoadDevice for a change. FormShow fills the lists on each show and selects the last
 * added or preset type. Each control change runs RefreshOkButton, which saves and restores
 * address, zone and location around base-sounder choices and enables Add only when
 * DeviceChoiceMissing reports nothing.
 */
#include "editors/QrDevice.h"

#include "model/DeviceView.h"
#include "model/ProjectKind.h"
#include "model/SiteWalk.h"
#include "model/SubDevView.h"
#include "model/TextHelpers.h"
#include "model/VDevice.h"
#include "model/VNetNode.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "platform/StoredText.h"
#include "widgets/GreyedDefaultButton.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/QrEditorFrame.h"
#include "widgets/SlotGuard.h"
#include "widgets/NumberBoxes.h"
#include "widgets/SpinEdit.h"
#include "widgets/TabPages.h"
#include "widgets/StoredTextGuard.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace corvex {

namespace {

// Also the maximum length set on the location edit.
constexpr int LocationCapacity = 40;

// Tab i is DevicePage i: buildTypeGroup adds the tabs in this order, and currentPageIndex casts
// array positions back to DevicePage.
const char* const PageCaptions[DevicePageCount] = {"Ostara",       "Apollo Discovery", "Apollo XP95", "Apollo S90",
                                                   "Apollo XPlorer", "Intelligent",    "Wireless",    "XPander"};

// Keys that do not complete the location text.
bool completionKey(int key)
{
    // Editing and navigation keys return false so they never trigger completion; every other key,
    // letters included, does.
    switch (key) {
    case Qt::Key_Backspace: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Shift: case Qt::Key_Control:
    case Qt::Key_End: case Qt::Key_Home: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up:
    case Qt::Key_Down: case Qt::Key_Delete:
        return false;
    default:
        return true;
    }
}

} // namespace

TfrmDevice::TfrmDevice(QWidget* parent) : QDialog(parent)
{
    buildUi();
}

void TfrmDevice::buildUi()
{
    setWindowTitle(QStringLiteral("Configure Device"));
    QLabel* header = MakeHeaderBand(QStringLiteral("Configure Device Settings"), this);
    m_header = header;
    m_header->setWordWrap(true);

    QGroupBox* typeGroup = buildTypeGroup();

    // Moves the control into a captioned group box and returns the box, which the layouts use in
    // the control's place.
    auto boxed = [this](const QString& caption, QWidget* control) {
        auto* box = new QGroupBox(caption, this);
        control->setParent(box);
        (new QVBoxLayout(box))->addWidget(control);
        return box;
    };
    cmbAddress = new QComboBox;
    speZone = new SpinEdit;
    // The zone shows "1" until LoadDevice or a remembered zone replaces it.
    speZone->setRawText(QStringLiteral("1"));
    speZone->setAccessibleName(QStringLiteral("Zone"));
    cmbQty = new QComboBox;
    TakeTypedNumbers(*cmbAddress);
    TakeTypedNumbers(*cmbQty);
    cmbLocation = new QComboBox;
    cmbLocation->setEditable(true);
    // Typed text is never added to the list of entries.
    cmbLocation->setInsertPolicy(QComboBox::NoInsert);
    cmbLocation->lineEdit()->setMaxLength(LocationCapacity);
    GuardStoredText(cmbLocation, QStringLiteral("Location Text"));
    auto* fields = new QGridLayout;
    fields->addWidget(boxed(QStringLiteral("Address"), cmbAddress), 0, 0);
    fields->addWidget(boxed(QStringLiteral("Zone"), speZone), 0, 1);
    fields->addWidget(boxed(QStringLiteral("Quantity"), cmbQty), 0, 2);
    fields->addWidget(boxed(QStringLiteral("Location Text"), cmbLocation), 1, 0, 1, 3);
    // Beside a grey Add: what the dialog still needs. Its line is kept while it is hidden,
    // so the buttons do not move as it comes and goes.
    lblOkNeeds = new QLabel(this);
    lblOkNeeds->setObjectName(QStringLiteral("lblOkNeeds"));
    lblOkNeeds->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An Ignored width keeps a long reason from widening the dialog.
    QSizePolicy needsPolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    needsPolicy.setRetainSizeWhenHidden(true);
    lblOkNeeds->setSizePolicy(needsPolicy);
    lblOkNeeds->hide();
    fields->addWidget(lblOkNeeds, 2, 0, 1, 3);

    const DialogButtons buttons = MakeDialogButtons(*this, QStringLiteral("&Add"), QStringLiteral("Close"));
    cmdOK = buttons.First;
    cmdCancel = buttons.Second;
    auto* content = new QVBoxLayout;
    content->addWidget(typeGroup, 1);
    content->addLayout(fields);
    FrameEditorDialog(*this, header, content, buttons);
    resize(560, 520);

    // These filters route the zone's focus-out and the location's key release to eventFilter.
    speZone->installEventFilter(this);
    cmbLocation->lineEdit()->installEventFilter(this);
    // A tab change, an address change, a zone edit and a list selection each re-run
    // RefreshOkButton.
    connect(pgcDevType, &QTabWidget::currentChanged, this,
            Guarded("TfrmDevice::pgcDevTypeChange", [this](int) { RefreshOkButton(); }));
    connect(cmbAddress, &QComboBox::currentIndexChanged, this,
            Guarded("TfrmDevice::cmbAddressChange", [this](int) { RefreshOkButton(); }));
    connect(speZone, &SpinEdit::rawTextChanged, this,
            Guarded("TfrmDevice::speZoneChange", [this](const QString&) { speZoneChange(); }));
    connect(cmdList, &QPushButton::clicked, this, Guarded("TfrmDevice::cmdListClick", [this] { cmdListClick(); }));
    connect(cmdDetail, &QPushButton::clicked, this, Guarded("TfrmDevice::cmdDetailClick", [this] { cmdDetailClick(); }));
    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmDevice::cmdOKClick", [this] { cmdOKClick(); }));
    SayWhyDefaultIsGreyed(*this, *cmdOK);
    connect(cmdCancel, &QPushButton::clicked, this, Guarded("TfrmDevice::cmdCancelClick", [this] { cmdCancelClick(); }));
    ClientAreaDrag::Install(this);
}

// The device type pages, one list each, and the buttons that choose how they show.
QGroupBox* TfrmDevice::buildTypeGroup()
{
    auto* typeGroup = new QGroupBox(QStringLiteral("Device Type"), this);
    pgcDevType = new QTabWidget(typeGroup);
    // m_lists[i] and m_pages[i] are indexed by DevicePage value, like PageCaptions.
    for (int i = 0; i < DevicePageCount; ++i) {
        auto* page = new QWidget;
        auto* list = new QTreeWidget(page);
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setHeaderLabels({QStringLiteral("Device"), QStringLiteral("Type"), QStringLiteral("Sub Devices")});
        list->setIconSize(QSize(DeviceImageSize, DeviceImageSize));
        list->setColumnWidth(0, 260);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(list);
        pgcDevType->addTab(page, QString::fromLatin1(PageCaptions[i]));
        m_lists[i] = list;
        m_pages[i] = page;
        connect(list, &QTreeWidget::itemSelectionChanged, this,
                Guarded("TfrmDevice::lstDevicesSelectItem", [this] { RefreshOkButton(); }));
    }
    // The named members point at the same widgets the arrays hold.
    tabOstara = pageOf(DevicePage::Ostara);
    tabApolloDisco = pageOf(DevicePage::ApolloDisco);
    tabApolloXP95 = pageOf(DevicePage::ApolloXP95);
    tabApolloS90 = pageOf(DevicePage::ApolloS90);
    tabXPlorer = pageOf(DevicePage::XPlorer);
    tabargus = pageOf(DevicePage::Intelligent);
    tsZephraRadio = pageOf(DevicePage::Wireless);
    tsApolloRadio = pageOf(DevicePage::XPander);
    lstOstaraDevices = listOf(DevicePage::Ostara);
    lstApolloDevicesDisco = listOf(DevicePage::ApolloDisco);
    lstApolloDevicesXP95 = listOf(DevicePage::ApolloXP95);
    lstApolloDevicesS90 = listOf(DevicePage::ApolloS90);
    lstApolloXplorer = listOf(DevicePage::XPlorer);
    lstRorez = listOf(DevicePage::Intelligent);
    lstRorezRadio = listOf(DevicePage::Wireless);
    lstApolloRadio = listOf(DevicePage::XPander);
    // Icons and Details toggle the header and columns 1 and 2 on every list.
    cmdList = new QPushButton(QStringLiteral("Icons"), typeGroup);
    cmdList->setToolTip(QStringLiteral("Large Icons"));
    cmdDetail = new QPushButton(QStringLiteral("Details"), typeGroup);
    cmdDetail->setToolTip(QStringLiteral("Device Details"));
    auto* viewButtons = new QHBoxLayout;
    viewButtons->addStretch();
    viewButtons->addWidget(cmdList);
    viewButtons->addWidget(cmdDetail);
    auto* typeLayout = new QVBoxLayout(typeGroup);
    typeLayout->addWidget(pgcDevType);
    typeLayout->addLayout(viewButtons);
    return typeGroup;
}

// ---- Setters and getters ----------------------------------------------------------------------

void TfrmDevice::SetProjectKind(const ProjectKind& project, bool vireoPanel)
{
    // VireoPanel comes from the caller, not the project; m_zoneCount sets the zone range and the
    // validation limit.
    m_kind.Lite = project.Lite;
    m_kind.SinglePanel = project.SinglePanel;
    m_kind.VireoPanel = vireoPanel;
    m_zoneCount = project.ZoneCount();
}

DeviceProjectKind TfrmDevice::projectKind() const
{
    return m_kind;
}

void TfrmDevice::SetAddMode(bool add)
{
    m_addMode = add;
    cmdOK->setText(add ? QStringLiteral("&Add") : QStringLiteral("Change"));
    // An empty subject resets the title and header to fit the new mode.
    SetSubject(QString());
    // A type change keeps the device at its address and makes one device: the address list
    // and the quantity would only mislead. The dialog is reused, so adding brings them back.
    cmbAddress->setHidden(!add);
    // Both the combo and its group box are hidden; the quantity is hidden and disabled when
    // changing a type.
    cmbAddress->parentWidget()->setHidden(!add);
    cmbQty->parentWidget()->setHidden(!add);
    cmbQty->setEnabled(add);
    RefreshOkButton();
}

void TfrmDevice::SetSubject(const QString& subject)
{
    // In add mode the subject is ignored.
    if (subject.isEmpty() || m_addMode) {
        setWindowTitle(m_addMode ? QStringLiteral("Configure Device") : QStringLiteral("Change Device Type"));
        m_header->setText(QStringLiteral("Configure Device Settings"));
        return;
    }
    setWindowTitle(QStringLiteral("Change Device Type"));
    m_header->setText(QStringLiteral("Change the type of %1").arg(subject));
}

QString TfrmDevice::Subject() const
{
    // Returns the whole header line, for example "Change the type of X" for subject X, and an
    // empty string in add mode.
    return m_addMode ? QString() : m_header->text();
}

void TfrmDevice::SetProtocol(char letter)
{
    m_letter = letter;
    // VisibleDevicePages decides which tabs show; a hidden tab keeps its place in m_pages.
    const std::vector<DevicePage> shown = VisibleDevicePages(letter, projectKind());
    for (int i = 0; i < DevicePageCount; ++i)
        SetTabPageShown(*pgcDevType, m_pages[static_cast<std::size_t>(i)],
                        std::find(shown.begin(), shown.end(), static_cast<DevicePage>(i)) != shown.end());
    // The first shown page becomes current; with none shown, the current tab stays as it was.
    if (!shown.empty())
        pgcDevType->setCurrentWidget(pageOf(shown.front()));
    RefreshOkButton();
}

void TfrmDevice::SetAddressList(const std::vector<std::string>& addresses)
{
    {
        // The blocker keeps currentIndexChanged quiet during the refill, so RefreshOkButton runs
        // once, at the end.
        const QSignalBlocker quiet(cmbAddress);
        cmbAddress->clear();
        for (const std::string& address : addresses)
            cmbAddress->addItem(storedToQString(address));
        // The first address is preselected; an empty list leaves nothing chosen.
        cmbAddress->setCurrentIndex(addresses.empty() ? -1 : 0);
    }
    RefreshOkButton();
}

void TfrmDevice::SetLocationList(const std::vector<std::string>& texts)
{
    // Kept because clear() would also empty the edit text.
    const QString typed = cmbLocation->currentText();
    cmbLocation->clear();
    for (const std::string& text : texts)
        cmbLocation->addItem(storedToQString(text));
    // Index -1 so that no entry replaces the typed text restored next.
    cmbLocation->setCurrentIndex(-1);
    cmbLocation->setEditText(typed);
}

void TfrmDevice::LoadDevice(const TDevice& devices, int32_t device)
{
    // The zone and text are those of the device's sub-address 0.
    const std::optional<SubDeviceRef> point =
        devices.SubDevices ? devices.SubDevices->point(device, 0) : std::nullopt;
    if (point) {
        cmbLocation->setEditText(storedToQString(point->GetLocationText()));
        setZoneText(std::to_string(point->GetZone()));
    } else {
        cmbLocation->setEditText(QString());
        setZoneText("0");
    }
    const std::optional<DeviceRef> record = devices.at(device);
    if (!record) {
        RefreshOkButton();
        return;
    }
    const int32_t address = record->GetAddress();
    // Defaults to the end, so an address larger than every item is appended.
    int at = cmbAddress->count();
    // Inserts the device's own address before the first larger numeric item: items 3, 7, 9 and
    // address 5 give 3, 5, 7, 9 with index 1 chosen. Items that do not parse are passed over.
    for (int i = 0; i < cmbAddress->count(); ++i) {
        const std::optional<int32_t> item = ParseDecimalInt32(cmbAddress->itemText(i).toStdString());
        if (item && *item > address) {
            at = i;
            break;
        }
    }
    {
        const QSignalBlocker quiet(cmbAddress);
        cmbAddress->insertItem(at, QString::number(address));
        cmbAddress->setCurrentIndex(at);
    }
    // Selected now and again in FormShow outside add mode, because fillLists clears the rows.
    m_presetType = record->GetCatalogType();
    selectPreset();
    RefreshOkButton();
}

int32_t TfrmDevice::selectedIn(const QTreeWidget* list) const
{
    const QList<QTreeWidgetItem*> rows = list->selectedItems();
    if (rows.isEmpty())
        return -1;
    // KeyRole holds the catalog index as decimal text, set in fillLists. Only the first selected
    // row counts, and text that does not parse gives -1.
    return ParseDecimalInt32(rows.front()->data(0, KeyRole).toString().toStdString()).value_or(-1);
}

int32_t TfrmDevice::GetSelectedDeviceType() const
{
    // 'H' reads the Ostara list only; 'A' reads the current tab's list, and only if it is an
    // Apollo page; 'U' reads the Intelligent list, then the Wireless list; any other letter gives
    // -1.
    switch (m_letter) {
    case 'H':
        return selectedIn(lstOstaraDevices);
    case 'A': {
        const int index = currentPageIndex();
        if (index < 0 || index >= DevicePageCount || !IsApolloPage(static_cast<DevicePage>(index)))
            return -1;
        return selectedIn(m_lists[index]);
    }
    case 'U': {
        const int32_t intelligent = selectedIn(lstRorez);
        // When both lists have a selection, the Intelligent one wins.
        return intelligent >= 0 ? intelligent : selectedIn(lstRorezRadio);
    }
    default:
        return -1;
    }
}

int32_t TfrmDevice::GetZone() const
{
    const std::optional<int32_t> zone = speZone->value();
    // An empty or unreadable zone, or a negative one, gives -1.
    return zone && *zone >= 0 ? *zone : -1;
}

std::string TfrmDevice::GetLocationText() const
{
    return qStringToStored(cmbLocation->currentText());
}

int TfrmDevice::currentPageIndex() const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), pgcDevType->currentWidget());
    // -1 when the current widget is none of the pages, for example when there is no tab.
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

bool TfrmDevice::PageShown(DevicePage page) const
{
    return TabPageShown(*pgcDevType, pageOf(page));
}

std::string TfrmDevice::zoneText() const
{
    return speZone->rawText().toStdString();
}

void TfrmDevice::setZoneText(const std::string& text)
{
    speZone->setRawText(QString::fromStdString(text));
}

void TfrmDevice::focusZone()
{
    // Focus moves only while the dialog is visible, so refreshes made before it is shown take no
    // focus.
    if (!isHidden())
        speZone->setFocus();
}

// ---- Rules -------------------------------------------------------------------------------------

bool TfrmDevice::ValidateZone(bool emptyAllowed)
{
    return ValidateZoneText(zoneText(), emptyAllowed, m_zoneCount).Valid;
}

void TfrmDevice::RefreshOkButton()
{
    // Re-entry guard: changing the address index and the zone text below fires signals that call
    // this method again, and those nested calls return at once.
    if (m_refreshing)
        return;
    m_refreshing = true;
    DeviceChoiceState state;
    state.Letter = m_letter;
    state.SelectedType = GetSelectedDeviceType();
    // Refills an emptied zone with the remembered one, unless the empty text comes from typing;
    // speZoneChange sets m_typingZone for that case.
    const auto putRememberedZone = [this] {
        // A zone the user is typing is theirs, empty as it may be for the moment.
        if (zoneText().empty() && !m_typingZone)
            setZoneText(std::to_string(m_rememberedZone));
    };
    // A valid zone becomes the remembered one; an invalid zone takes focus.
    const auto checkZone = [this, &state] {
        state.ZoneValid = ValidateZone(false);
        if (state.ZoneValid)
            m_rememberedZone = GetZone();
        else
            focusZone();
    };
    switch (m_letter) {
    case 'H':
        // For a base sounder, the address index (if one is chosen) and a valid zone are
        // remembered, then cleared. The location is saved and cleared only while the combo is
        // still enabled, so a second refresh cannot overwrite the saved text with an empty one.
        if (state.SelectedType >= 0 && IsBaseSounderAux(state.SelectedType, false)) {
            // A base sounder takes its host's address, zone and location.
            if (cmbAddress->currentIndex() >= 0)
                m_rememberedAddress = cmbAddress->currentIndex();
            cmbAddress->setCurrentIndex(-1);
            if (ValidateZone(false))
                m_rememberedZone = GetZone();
            setZoneText(std::string());
            cmbQty->setEnabled(false);
            speZone->setEnabled(false);
            if (cmbLocation->isEnabled()) {
                m_rememberedLocation = cmbLocation->currentText();
                cmbLocation->setEditText(QString());
                cmbLocation->setEnabled(false);
            }
        } else {
            // The quantity is enabled only in add mode.
            cmbQty->setEnabled(m_addMode);
            speZone->setEnabled(true);
            // The remembered address comes back only when none is chosen and its index still lies
            // within the current list.
            if (cmbAddress->currentIndex() < 0 && m_rememberedAddress >= 0 &&
                m_rememberedAddress < cmbAddress->count())
                cmbAddress->setCurrentIndex(m_rememberedAddress);
            putRememberedZone();
            checkZone();
            // The location is restored once, on the first refresh after a base sounder.
            if (!cmbLocation->isEnabled()) {
                cmbLocation->setEditText(m_rememberedLocation);
                cmbLocation->setEnabled(true);
            }
        }
        break;
    case 'A': {
        speZone->setEnabled(true);
        putRememberedZone();
        const int index = currentPageIndex();
        // True only when the current tab is an Apollo page.
        state.OnDevicePage = index >= 0 && index < DevicePageCount && IsApolloPage(static_cast<DevicePage>(index));
        checkZone();
        break;
    }
    case 'U':
        speZone->setEnabled(true);
        putRememberedZone();
        checkZone();
        break;
    default:
        break;
    }
    // The address list is hidden while changing a type.
    state.AddressListVisible = !cmbAddress->isHidden();
    state.AddressListEmpty = cmbAddress->count() == 0;
    // An empty text means nothing is missing; the same text goes to the label, the tooltip and the
    // accessible description.
    const QString missing = QString::fromStdString(DeviceChoiceMissing(state, m_zoneCount));
    cmdOK->setEnabled(missing.isEmpty());
    lblOkNeeds->setText(missing);
    lblOkNeeds->setHidden(missing.isEmpty());
    cmdOK->setToolTip(missing);
    cmdOK->setAccessibleDescription(missing);
    m_refreshing = false;
}

std::vector<DevicePage> TfrmDevice::pagesOfLetter() const
{
    switch (m_letter) {
    // Only these pages are refilled by fillLists; pages of other letters keep their old rows.
    case 'H': return {DevicePage::Ostara};
    case 'A':
        return {DevicePage::ApolloDisco, DevicePage::ApolloXP95, DevicePage::ApolloS90, DevicePage::XPlorer,
                DevicePage::XPander};
    case 'U': return {DevicePage::Intelligent, DevicePage::Wireless};
    default: return {};
    }
}

void TfrmDevice::fillLists()
{
    // Indexed by DevicePage value; each entry lists catalog indices.
    const auto catalog = DeviceCatalogPages(m_letter, projectKind());
    for (const DevicePage page : pagesOfLetter()) {
        QTreeWidget* list = listOf(page);
        // Keeps itemSelectionChanged from running RefreshOkButton while rows are cleared and
        // added.
        const QSignalBlocker quiet(list);
        list->clear();
        QFont font = list->font();
        font.setBold(m_bold);
        list->setFont(font);
        for (const int32_t index : catalog[static_cast<std::size_t>(page)]) {
            const RDeviceTemplateV2 entry = GetDeviceTemplate(index);
            auto* row = new QTreeWidgetItem(list, QStringList{storedToQString(entry.Name),
                                                              storedToQString(SubDeviceKindName(entry.Kind)),
                                                              QString::number(entry.Points - 1)});
            row->setIcon(0, imgDevices.image(entry.ImageIndex));
            // selectedIn and selectRow read this key back.
            row->setData(0, KeyRole, QString::number(index));
        }
    }
    // The letter's first page becomes current again; any other letter leaves the tab as it was.
    if (m_letter == 'A')
        pgcDevType->setCurrentWidget(tabApolloDisco);
    else if (m_letter == 'U')
        pgcDevType->setCurrentWidget(tabargus);
    else if (m_letter == 'H')
        pgcDevType->setCurrentWidget(tabOstara);
}

// Clears the selection first, so exactly one row ends up selected. Answers false when no row
// matches, leaving the old selection in place.
bool TfrmDevice::selectRow(QTreeWidget* list, int32_t catalogIndex)
{
    const QString key = QString::number(catalogIndex);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (row->data(0, KeyRole).toString() == key) {
            list->clearSelection();
            list->setCurrentItem(row);
            row->setSelected(true);
            return true;
        }
    }
    return false;
}

void TfrmDevice::selectPreset()
{
    selectType(m_presetType, false);
}

void TfrmDevice::selectType(int32_t type, bool offeredOnly)
{
    // A type that no list offers selects nothing: OK waits for the user's pick.
    const std::optional<DevicePage> page = PageOfDeviceType(type, m_letter);
    // With offeredOnly, a type whose page is hidden now, such as a last-added type from another
    // project, selects nothing.
    if (!page || (offeredOnly && !PageShown(*page)))
        return;
    // Only 'A' switches tabs, because GetSelectedDeviceType reads 'A' from the current tab alone,
    // while 'U' reads both of its lists whatever the tab.
    if (selectRow(listOf(*page), type) && m_letter == 'A')
        pgcDevType->setCurrentWidget(pageOf(*page));
}

// ---- Handlers ----------------------------------------------------------------------------------

void TfrmDevice::FormShow()
{
    // The range is set on each show because SetProjectKind may have changed m_zoneCount since the
    // last one.
    speZone->setRange(0, m_zoneCount);
    fillLists();
    // m_lastAddedType outlives each show, so a reused add dialog starts on the type added last; a
    // change starts on the type LoadDevice read.
    if (m_addMode)
        selectType(m_lastAddedType, true);
    else
        selectPreset();
    RefreshOkButton();
}

void TfrmDevice::cmdOKClick()
{
    const int32_t type = GetSelectedDeviceType();
    // A base sounder skips the zone check because its zone was emptied.
    if (!IsBaseSounderAux(type, false)) {
        // The device goes in with a zone of this project only.
        if (!CheckNumberBoxesAtOk(*this) || !ValidateZone(false)) {
            focusZone();
            return;
        }
        m_rememberedZone = GetZone();
    }
    // Remembered only when adding.
    if (m_addMode)
        m_lastAddedType = type;
    accept();
}

void TfrmDevice::cmdCancelClick()
{
    // On Close, an invalid zone (empty is allowed) becomes the remembered zone again, so the next
    // show starts with a valid value.
    if (!ValidateZone(true))
        setZoneText(std::to_string(m_rememberedZone));
    reject();
}

// The Add button and its reason follow the zone as it is typed, not only once the box is left:
// Enter on a zone out of range is refused with the reason at once.
void TfrmDevice::speZoneChange()
{
    // Empty is allowed while typing, so clearing the box does not take focus back; m_typingZone is
    // set only for the refresh below.
    if (!ValidateZone(true))
        focusZone();
    m_typingZone = true;
    RefreshOkButton();
    m_typingZone = false;
}

void TfrmDevice::speZoneExit()
{
    // Leaving the box refreshes without m_typingZone, so an empty zone gets the remembered value.
    RefreshOkButton();
}

void TfrmDevice::cmbLocationKeyUp(int key)
{
    if (!completionKey(key))
        return;
    QLineEdit* edit = cmbLocation->lineEdit();
    const std::string typed = qStringToStored(edit->text());
    std::vector<std::string> entries;
    for (int i = 0; i < cmbLocation->count(); ++i)
        entries.push_back(qStringToStored(cmbLocation->itemText(i)));
    const std::optional<std::string> found = CompleteLocationText(typed, entries);
    if (!found)
        return;
    const QString whole = storedToQString(*found);
    // Lengths are counted in QString units: typed "Ki" completing to "Kitchen" selects the 5
    // characters from position 2, and the next key replaces them.
    const int typedLength = static_cast<int>(storedToQString(typed).size());
    edit->setText(whole);
    edit->setSelection(typedLength, static_cast<int>(whole.size()) - typedLength);
}

void TfrmDevice::cmdListClick()
{
    // Applies to every list, the hidden pages' lists included.
    for (QTreeWidget* list : m_lists) {
        list->setHeaderHidden(true);
        list->setColumnHidden(1, true);
        list->setColumnHidden(2, true);
    }
}

void TfrmDevice::cmdDetailClick()
{
    for (QTreeWidget* list : m_lists) {
        list->setHeaderHidden(false);
        list->setColumnHidden(1, false);
        list->setColumnHidden(2, false);
    }
}

void TfrmDevice::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs on every show, after the base class has handled it.
    RunGuarded("TfrmDevice::FormShow", [this] { FormShow(); });
}

bool TfrmDevice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == speZone && event->type() == QEvent::FocusOut)
        RunGuarded("TfrmDevice::speZoneExit", [this] { speZoneExit(); });
    if (watched == cmbLocation->lineEdit() && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        RunGuarded("TfrmDevice::cmbLocationKeyUp", [this, key] { cmbLocationKeyUp(key); });
    }
    // Events are always passed on and never consumed here.
    return QDialog::eventFilter(watched, event);
}

} // namespace corvex
