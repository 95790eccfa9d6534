/*
 * Runs the sensitivity window: a tree of live panels, their loops and, in By Devices, each loop's
 * sensor devices, beside a sensor-family choice and day and night values. SetNetwork must come
 * first: it resets the mode lists and builds the tree through radSelectClick, which rebuilds it on
 * every switch between By Loops and By Devices. Showing the window from code runs FormShow, which
 * offers the families of the protocols found among live panels and lays out the value controls
 * through cmbTypeChange. Set gathers the ticked loops and devices, checks typed numbers in
 * typedValuesTaken and hands everything to ApplySensitivity, showing its progress count.
 */
#include "editors/QrSens.h"

#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "model/LoopNumber.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/NodeIdentityView.h"
#include "model/PanelProtocols.h"
#include "model/TextHelpers.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "platform/StoredText.h"
#include "widgets/AfterEvent.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/PromptService.h"
#include "widgets/RadioGroup.h"
#include "widgets/SlotGuard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <set>

namespace corvex {

namespace {

// The role that holds each tree row's item key. The key decides whether the row's tick may change,
// and cmdSetClick reads the text after its first character as the loop or device record number.
constexpr int QrSensKeyRole = Qt::UserRole;

// The day and night choices of every family that neither takes a typed number nor is RorezHeat.
QStringList numberedModes()
{
    return {QStringLiteral("Mode 1"), QStringLiteral("Mode 2"), QStringLiteral("Mode 3"), QStringLiteral("Mode 4")};
}

// Finds the family by the combo's text. This works because FormShow fills cmbType with each
// family's own Name, so the text maps back to the same family.
SensFamily familyOf(const QComboBox* box)
{
    return SensFamilyNamed(box->currentText().toStdString());
}

} // namespace

// Builds every control here. The tree stays empty until SetNetwork supplies a network.
TfrmSens::TfrmSens(QWidget* parent) : QDialog(parent)
{
    buildUi();
}

void TfrmSens::buildUi()
{
    setWindowTitle(QStringLiteral("Sensitivity Manager"));
    auto* title = new QLabel(QStringLiteral("Sensitivity Mananger"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* help = new QLabel(QStringLiteral("To set the Sensitivity of individual or Multiple Devices, select the Loops or "
                                           "Devices to be included, then choose a sensor type, and set the day and night "
                                           "modes, then click Set Sensitvity."),
                            this);
    help->setWordWrap(true);

    // One column. addRow decides row by row whether a row gets a user check box.
    lsvOptions = new QTreeWidget(this);
    lsvOptions->setObjectName(QStringLiteral("lsvOptions"));
    lsvOptions->setColumnCount(1);
    lsvOptions->setHeaderLabels({QStringLiteral("Select Loops")});
    lsvOptions->setAccessibleName(QStringLiteral("Select Loops"));
    // Index 0 is By Loops and index 1 is By Devices; every other handler tests itemIndex() == 1.
    radSelect = new RadioGroup(QStringLiteral("Selection"), this);
    radSelect->setItems({QStringLiteral("By Loops"), QStringLiteral("By Devices")});

    QGroupBox* settings = buildSettingsGroup();

    lblrefresh = new QLabel(this);
    cmdOK = new QPushButton(QStringLiteral("Close"), this);
    auto* right = new QVBoxLayout;
    right->addWidget(radSelect);
    right->addWidget(settings);
    right->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(lsvOptions, 1);
    body->addLayout(right);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblrefresh, 1);
    bottom->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(help);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    resize(760, 500);

    // The connections come after buildSettingsGroup because cmbType, cmbDay, cmbNight and cmdSet
    // are created there; connecting earlier would pass null senders.
    connect(cmbType, &QComboBox::currentIndexChanged, this, Guarded("TfrmSens::cmbTypeChange", [this] { cmbTypeChange(); }));
    connect(cmbDay, &QComboBox::currentIndexChanged, this, Guarded("TfrmSens::cmbDayChange", [this] { cmbDayChange(); }));
    connect(cmbNight, &QComboBox::currentIndexChanged, this,
            Guarded("TfrmSens::cmbNightChange", [this] { cmbNightChange(); }));
    connect(radSelect, &RadioGroup::itemIndexChanged, this, Guarded("TfrmSens::radSelectClick", [this] { radSelectClick(); }));
    // A tick the list must not change (set from code) is taken away again.
    connect(lsvOptions, &QTreeWidget::itemChanged, this,
            Guarded("TfrmSens::lsvOptionsChanging", [this](QTreeWidgetItem* row, int) {
                // A row whose tick may not change is set back to its fixed state. The blocker
                // keeps that setData from raising itemChanged again and re-entering this handler.
                const QVariant fixed = fixedCheckState(row);
                if (!lsvOptionsChanging(row) && row->data(0, Qt::CheckStateRole) != fixed) {
                    const QSignalBlocker block(lsvOptions);
                    row->setData(0, Qt::CheckStateRole, fixed);
                }
            }));
    connect(cmdSet, &QPushButton::clicked, this, Guarded("TfrmSens::cmdSetClick", [this] { cmdSetClick(); }));
    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmSens::cmdOKClick", [this] { cmdOKClick(); }));
}

QGroupBox* TfrmSens::buildSettingsGroup()
{
    auto* settings = new QGroupBox(QStringLiteral("Sensor Settings"), this);
    cmbType = new QComboBox(settings);
    txtDay = new QLineEdit(settings);
    txtNight = new QLineEdit(settings);
    // No length limit: a key dropped for length would leave another number to be stored
    // ("0.285" as 0.28); Set names a value of more decimals than the panels hold.
    cmbDay = new QComboBox(settings);
    cmbNight = new QComboBox(settings);
    cmdmultiAuDay = new QComboBox(settings);
    cmdmultiAuNight = new QComboBox(settings);
    // The day's and the night's choice boxes stood under one title ("Sensor Settings"), which
    // a screen reader took as the name of each: each is heard by its own (the number boxes by
    // their "Day" and "Night" labels).
    NameChoiceBox(*cmbDay, QStringLiteral("Day Mode"));
    NameChoiceBox(*cmbNight, QStringLiteral("Night Mode"));
    NameChoiceBox(*cmdmultiAuDay, QStringLiteral("Day Sensor Type"));
    NameChoiceBox(*cmdmultiAuNight, QStringLiteral("Night Sensor Type"));
    // Offered as the day and night sensor type. Their index goes to DaySensor and NightSensor, and
    // cmbTypeChange shows them only for RorezMulti.
    for (QComboBox* box : {cmdmultiAuDay, cmdmultiAuNight})
        box->addItems({QStringLiteral("Multi"), QStringLiteral("Photo"), QStringLiteral("Heat")});
    lblmax = new QLabel(settings);
    lblmin = new QLabel(settings);
    // The heat range line. cmbTypeChange shows it only for OstaraMulti, next to the optical and
    // multi range in lblmax and lblmin.
    pnlSecondRange = new QWidget(settings);
    auto* second = new QHBoxLayout(pnlSecondRange);
    second->setContentsMargins(0, 0, 0, 0);
    second->addWidget(new QLabel(QStringLiteral("Max: 80  Min: 0  (Heat)"), pnlSecondRange));
    cmdSet = new QPushButton(QStringLiteral("Set Sensitivity"), settings);
    // The controls stand on a plain panel inside the group, whose title would otherwise label
    // each of them for a screen reader.
    auto* settingsBody = new QWidget(settings);
    auto* settingsLayout = new QVBoxLayout(settings);
    settingsLayout->setContentsMargins(0, 0, 0, 0);
    settingsLayout->addWidget(settingsBody);
    auto* grid = new QGridLayout(settingsBody);
    grid->addWidget(new QLabel(QStringLiteral("Set Sensitivity for:"), settings), 0, 0);
    grid->addWidget(cmbType, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Day"), settings), 1, 0);
    grid->addWidget(txtDay, 1, 1);
    grid->addWidget(cmbDay, 1, 2);
    grid->addWidget(cmdmultiAuDay, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Night"), settings), 2, 0);
    grid->addWidget(txtNight, 2, 1);
    grid->addWidget(cmbNight, 2, 2);
    grid->addWidget(cmdmultiAuNight, 2, 3);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Max:"), settings));
    range->addWidget(lblmax);
    range->addWidget(new QLabel(QStringLiteral("Min:"), settings));
    range->addWidget(lblmin);
    range->addWidget(new QLabel(QStringLiteral("(Optical / Multi)"), settings));
    grid->addLayout(range, 3, 0, 1, 4);
    grid->addWidget(pnlSecondRange, 4, 0, 1, 4);
    grid->addWidget(cmdSet, 5, 3);
    return settings;
}

// Refills the day and night lists with the three entries at index 0. The blockers stop
// cmbDayChange and cmbNightChange from firing and overwriting typed text. For numeric families
// other than OstaraMulti the lists stay hidden, but their index 0 still goes into DayIndex and
// NightIndex.
void TfrmSens::resetModeLists()
{
    for (QComboBox* box : {cmbDay, cmbNight}) {
        const QSignalBlocker block(box);
        box->clear();
        box->addItems({QStringLiteral("%/m Multi"), QStringLiteral("%/m Optical"), QStringLiteral("C Heat")});
        box->setCurrentIndex(0);
    }
}

// The selection is set to By Loops with signals blocked, and the tree is then rebuilt by one
// explicit call. It is rebuilt even when the index was already 0, when no itemIndexChanged would
// come, and it is never built twice.
void TfrmSens::SetNetwork(TNetwork* network)
{
    m_network = network;
    resetModeLists();
    {
        const QSignalBlocker block(radSelect);
        radSelect->setItemIndex(0);
    }
    radSelectClick();
}

// Whether a row's tick may change. Panel rows never; loop rows only in By Loops; any other key (a
// device row) always. For example, a loop row while By Devices is chosen gives false.
bool TfrmSens::lsvOptionsChanging(const QTreeWidgetItem* row) const
{
    const std::string key = row->data(0, QrSensKeyRole).toString().toStdString();
    if (IsPanelKey(key))
        return false;
    return !(IsLoopKey(key) && radSelect->itemIndex() == 1);
}

QVariant TfrmSens::fixedCheckState(const QTreeWidgetItem* row) const
{
    // A loop row in By Devices shows its box unticked: the device rows below it choose.
    // A panel row has no box.
    if (IsLoopKey(row->data(0, QrSensKeyRole).toString().toStdString()))
        return QVariant(static_cast<int>(Qt::Unchecked));
    return QVariant();
}

// A null parent makes a top-level (panel) row. The key is stored before lsvOptionsChanging is
// asked, because that call reads the key.
QTreeWidgetItem* TfrmSens::addRow(QTreeWidgetItem* parent, const QString& caption, int32_t image, const QString& key,
                                  bool checked)
{
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(lsvOptions);
    row->setText(0, caption);
    row->setIcon(0, m_images.image(image));
    row->setData(0, QrSensKeyRole, key);
    // Rows whose tick may not change get no check box the user could click; what they show
    // is fixed.
    const bool checkable = lsvOptionsChanging(row);
    row->setFlags(checkable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                            : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (checkable)
        row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    else
        row->setData(0, Qt::CheckStateRole, fixedCheckState(row));
    return row;
}

void TfrmSens::cmdOKClick()
{
    accept();
}

// Clears and rebuilds the whole tree, so every tick is lost on a switch. Without an open network
// the list is left empty under its new heading.
void TfrmSens::radSelectClick()
{
    const bool byDevices = radSelect->itemIndex() == 1;
    lsvOptions->clear();
    const QString holds = byDevices ? QStringLiteral("Select Devices") : QStringLiteral("Select Loops");
    lsvOptions->setHeaderLabels({holds});
    // Heard by what it holds; left unnamed, the window's heading above it was taken for its label.
    lsvOptions->setAccessibleName(holds);
    if (!m_network || !m_network->Nodes || !m_network->Nodes->IsOpen())
        return;
    TNetNode& nodes = *m_network->Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    for (const int32_t record : nodes.LivePanels()) {
        const std::optional<NodeIdentityRecord> node = nodes.IdentityAt(record);
        // A panel with no identity gets no loops and is skipped by the check below, so node is
        // only dereferenced when it holds a value.
        const std::vector<int32_t> panelLoops = node ? loops.OfNode(record) : std::vector<int32_t>();
        if (panelLoops.empty())
            continue;
        char number[16];
        // The network address is padded to two digits, so address 5 gives "05 - " before the
        // panel's name.
        std::snprintf(number, sizeof number, "%.2d - ", static_cast<int>(node->GetNetworkAddress()));
        QTreeWidgetItem* panel = addRow(nullptr, QString::fromLatin1(number) + QStringLiteral(" ") + storedToQString(node->GetName()),
                                        1, QString::fromStdString(MakeItemKey(KindLetter::Panel, record)), false);
        const int32_t firstLoop = node->GetFirstLoopNumber();
        const char protocol = node->GetProtocol();
        for (const int32_t loopRecord : panelLoops) {
            const std::optional<LoopRecord> loop = loops.at(loopRecord);
            if (!loop)
                continue;
            // sensors counts the loop's devices whose template Kind is 2, the same test that
            // admits device rows below. any records whether the loop lists any device at all and
            // chooses the loop's icon.
            int32_t sensors = 0;
            bool any = false;
            for (const int32_t n : devices.LoopDevices(loopRecord)) {
                const std::optional<DeviceRef> device = devices.at(n);
                any = any || device;
                if (device && GetDeviceTemplate(device->GetCatalogType()).Kind == 2)
                    ++sensors;
            }
            // For example, three sensors give "Loop 1     (3 Sensors)" and one gives "(1 Sensor)".
            // The loop number is the one DisplayLoopNumber gives from the panel's first loop.
            const QString caption = QStringLiteral("Loop %1     (%2 %3)")
                                        .arg(DisplayLoopNumber(loop->GetLoopNumber(), firstLoop))
                                        .arg(sensors)
                                        .arg(sensors == 1 ? QStringLiteral("Sensor") : QStringLiteral("Sensors"));
            QTreeWidgetItem* loopRow =
                addRow(panel, caption, any ? 2 : 27, QString::fromStdString(MakeItemKey(KindLetter::Loop, loopRecord)), !byDevices);
            if (!byDevices)
                continue;
            // Device rows follow address order from 1 to the protocol's highest address. A device
            // is listed only if it is found at an address in that range and its template Kind is
            // 2, and each starts ticked.
            for (int32_t address = 1; address <= MaxLoopAddressOf(protocol); ++address) {
                const std::optional<int32_t> n = devices.DeviceAt(loopRecord, address);
                const std::optional<DeviceRef> device = n ? devices.at(*n) : std::nullopt;
                if (!device)
                    continue;
                const RDeviceTemplateV2 tmpl = GetDeviceTemplate(device->GetCatalogType());
                if (tmpl.Kind != 2)
                    continue;
                char text[16];
                // The address is padded to three digits, so address 7 gives "007 - ".
                std::snprintf(text, sizeof text, "%.3d - ", static_cast<int>(address));
                addRow(loopRow, QString::fromLatin1(text) + storedToQString(tmpl.Name), 7,
                       QString::fromStdString(MakeItemKey(KindLetter::Device, *n)), true);
            }
        }
    }
    lsvOptions->expandAll();
}

// The families offered depend on which of the H, A and U protocols occur among the live panels.
// The blocker keeps the refill and setCurrentIndex from raising cmbTypeChange, which then runs
// once explicitly.
void TfrmSens::FormShow()
{
    const QSignalBlocker block(cmbType);
    cmbType->clear();
    bool hasH = false;
    bool hasA = false;
    bool hasU = false;
    if (m_network && m_network->Nodes && m_network->Nodes->IsOpen()) {
        const TNetNode& nodes = *m_network->Nodes;
        for (const int32_t record : nodes.LivePanels()) {
            const std::optional<NodeIdentityRecord> node = nodes.IdentityAt(record);
            const char protocol = node ? node->GetProtocol() : '\0';
            hasH = hasH || protocol == 'H';
            hasA = hasA || protocol == 'A';
            hasU = hasU || protocol == 'U';
        }
    }
    for (const SensFamily family : OfferedSensFamilies(hasH, hasA, hasU))
        cmbType->addItem(QString::fromLatin1(SensFamilyOf(family).Name));
    cmbType->setCurrentIndex(0);
    cmbTypeChange();
}

void TfrmSens::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimized; those keep
    // the current choices instead of resetting the family.
    if (!event->spontaneous())
        FormShow();
}

// Starts from the plain layout: text boxes shown, and the lists, the heat range and the sensor
// type boxes hidden. It then chooses one of three layouts: numeric families get starting texts,
// RorezHeat gets two choices with range 0 to 1, and the rest get four modes with range 1 to 4.
void TfrmSens::cmbTypeChange()
{
    const SensFamily family = familyOf(cmbType);
    resetModeLists();
    cmbDay->hide();
    cmbNight->hide();
    pnlSecondRange->hide();
    cmdmultiAuDay->hide();
    cmdmultiAuNight->hide();
    txtDay->show();
    txtNight->show();
    auto fillLists = [this](const QStringList& items) {
        for (QComboBox* box : {cmbDay, cmbNight}) {
            const QSignalBlocker block(box);
            box->clear();
            box->addItems(items);
            box->setCurrentIndex(0);
            box->show();
        }
        txtDay->hide();
        txtNight->hide();
    };
    if (SensTakesNumber(family)) {
        double low = 0;
        double high = 0;
        // Mode 0 gives the range shown in Max and Min. For OstaraMulti, typedValuesTaken later
        // checks each value against the range of its own mode.
        SensRange(family, 0, low, high);
        lblmax->setText(QString::number(high));
        lblmin->setText(QString::number(low));
        // Indexed by the family's enum value. Every family that SensTakesNumber accepts must
        // therefore have a value from 0 to 5.
        static const char* const initial[] = {"3", "0.28", "60", "4", "3", "55"};
        const QString text = QString::fromLatin1(initial[static_cast<int>(family)]);
        txtDay->setText(text);
        txtNight->setText(text);
        // For OstaraMulti the mode lists appear beside the text boxes, which stay visible because
        // fillLists is not called on this path.
        if (family == SensFamily::OstaraMulti) {
            cmbDay->show();
            cmbNight->show();
            pnlSecondRange->show();
        }
        return;
    }
    if (family == SensFamily::RorezHeat) {
        fillLists({QStringLiteral("Rate of Rise"), QStringLiteral("Static hi temp")});
        lblmin->setText(QStringLiteral("0"));
        lblmax->setText(QStringLiteral("1"));
        return;
    }
    fillLists(numberedModes());
    lblmin->setText(QStringLiteral("1"));
    lblmax->setText(QStringLiteral("4"));
    if (family == SensFamily::RorezMulti) {
        for (QComboBox* box : {cmdmultiAuDay, cmdmultiAuNight}) {
            box->setCurrentIndex(0);
            box->show();
        }
    }
}

// Only for OstaraMulti, choosing a day mode puts that mode's preset into the day box. Index -1,
// from an emptied list, changes nothing.
void TfrmSens::cmbDayChange()
{
    if (familyOf(cmbType) != SensFamily::OstaraMulti)
        return;
    static const char* const texts[] = {"4", "3", "60"};
    const int index = cmbDay->currentIndex();
    if (index >= 0 && index < 3)
        txtDay->setText(QString::fromLatin1(texts[index]));
}

// The night counterpart of cmbDayChange, with the same presets, writing to the night box.
void TfrmSens::cmbNightChange()
{
    if (familyOf(cmbType) != SensFamily::OstaraMulti)
        return;
    static const char* const texts[] = {"4", "3", "60"};
    const int index = cmbNight->currentIndex();
    if (index >= 0 && index < 3)
        txtNight->setText(QString::fromLatin1(texts[index]));
}

// Commas in both boxes become dots first, so "0,28" stands as "0.28" in the box and in what
// cmdSetClick then stores. The checks run in order: empty or unreadable, negative, unreadable as
// hundredths, out of range. The first failure reports, focuses its box and returns false.
bool TfrmSens::typedValuesTaken(SensFamily family)
{
    txtDay->setText(txtDay->text().replace(QLatin1Char(','), QLatin1Char('.')));
    txtNight->setText(txtNight->text().replace(QLatin1Char(','), QLatin1Char('.')));
    // Each box against its own range (for Ostara Multi the range follows that value's mode).
    auto rangeOf = [family](const QComboBox* mode) {
        std::pair<double, double> range;
        // Families other than OstaraMulti always use the range of mode 0.
        SensRange(family, family == SensFamily::OstaraMulti ? mode->currentIndex() : 0, range.first, range.second);
        return range;
    };
    const std::pair<double, double> dayRange = rangeOf(cmbDay);
    const std::pair<double, double> nightRange = rangeOf(cmbNight);
    // The box is named with its range, and keeps what was typed, with the focus; the words
    // come after the click or the Enter that pressed Set, not inside it.
    auto refuse = [this](QLineEdit* box, const char* words, const std::pair<double, double>& range) {
        MessageAfterCurrentEvent(this, MessageKind::Error, QStringLiteral("%1: type a number from %2 to %3")
                                                               .arg(QString::fromLatin1(words))
                                                               .arg(range.first)
                                                               .arg(range.second));
        box->setFocus();
        return false;
    };
    const auto day = StrToFloatAnySep(txtDay->text().toStdString());
    if (txtDay->text().isEmpty() || !day)
        return refuse(txtDay, "Invalid day sensitivity", dayRange);
    const auto night = StrToFloatAnySep(txtNight->text().toStdString());
    if (txtNight->text().isEmpty() || !night)
        return refuse(txtNight, "Invalid night sensitivity", nightRange);
    // Negative values get a combined message naming both boxes. The focus goes to the day box if
    // the day value is negative, otherwise to the night box.
    if (*day < 0 || *night < 0) {
        MessageAfterCurrentEvent(this, MessageKind::Error,
                                 QStringLiteral("Invalid day sensitivity / Invalid night sensitivity"));
        (*day < 0 ? txtDay : txtNight)->setFocus();
        return false;
    }
    // What is stored comes from the text itself: a number the decimal reading cannot take (a
    // sign, an exponent, a third decimal) is refused here rather than stored as another.
    if (!SensHundredths(txtDay->text().toStdString()))
        return refuse(txtDay, "Invalid day sensitivity", dayRange);
    if (!SensHundredths(txtNight->text().toStdString()))
        return refuse(txtNight, "Invalid night sensitivity", nightRange);
    if (*day < dayRange.first || *day > dayRange.second)
        return refuse(txtDay, "Invalid day sensitivity", dayRange);
    if (*night < nightRange.first || *night > nightRange.second)
        return refuse(txtNight, "Invalid night sensitivity", nightRange);
    return true;
}

// In By Loops only ticked loops are listed. In By Devices every loop row is listed, and the set of
// ticked devices limits what is set. Device rows exist only in By Devices, so in By Loops the
// device set is empty and nullptr is passed.
void TfrmSens::cmdSetClick()
{
    // Ticked rows, and the loops and devices they name.
    std::vector<int32_t> loopRecords;
    std::set<int32_t> devices;
    bool anyTicked = false;
    const bool byDevices = radSelect->itemIndex() == 1;
    for (int p = 0; p < lsvOptions->topLevelItemCount(); ++p) {
        QTreeWidgetItem* panel = lsvOptions->topLevelItem(p);
        for (int l = 0; l < panel->childCount(); ++l) {
            QTreeWidgetItem* loop = panel->child(l);
            // A loop's tick counts only when its box is checkable. In By Devices its fixed
            // unticked state is ignored, so only device ticks make anyTicked true.
            const bool loopTicked = (loop->flags() & Qt::ItemIsUserCheckable) && loop->checkState(0) == Qt::Checked;
            anyTicked = anyTicked || loopTicked;
            if (loopTicked || byDevices)
                loopRecords.push_back(loop->data(0, QrSensKeyRole).toString().mid(1).toInt());
            for (int d = 0; d < loop->childCount(); ++d)
                if (loop->child(d)->checkState(0) == Qt::Checked) {
                    anyTicked = true;
                    devices.insert(loop->child(d)->data(0, QrSensKeyRole).toString().mid(1).toInt());
                }
        }
    }
    if (!anyTicked) {
        Prompts().message(MessageKind::Warning,
                          QStringLiteral("Please select one or more loops / devices in the list to set their sensitivity."));
        return;
    }
    const SensFamily family = familyOf(cmbType);
    SensValues values;
    // Only numeric families carry texts, and those are read after validation so they include the
    // comma-to-dot rewrite. For the other families DayText and NightText are left unset.
    if (SensTakesNumber(family)) {
        if (!typedValuesTaken(family))
            return;
        values.DayText = txtDay->text().toStdString();
        values.NightText = txtNight->text().toStdString();
    }
    // currentIndex is -1 on an empty list, and max clamps that to entry 0.
    values.DayIndex = std::max(cmbDay->currentIndex(), 0);
    values.NightIndex = std::max(cmbNight->currentIndex(), 0);
    values.DaySensor = std::max(cmdmultiAuDay->currentIndex(), 0);
    values.NightSensor = std::max(cmdmultiAuNight->currentIndex(), 0);
    // Set stays disabled while ApplySensitivity runs. repaint() paints the label at once, because
    // no events are processed between callbacks.
    cmdSet->setEnabled(false);
    lblrefresh->setText(QStringLiteral("0 Device(s) Processed..."));
    // Without a network the count is 0, and the closing message then reports zero devices set.
    const int32_t count =
        m_network ? ApplySensitivity(*m_network, family, values, loopRecords, byDevices ? &devices : nullptr,
                                     [this](int32_t counter) {
                                         lblrefresh->setText(QStringLiteral("%1 Device(s) Processed...").arg(counter));
                                         lblrefresh->repaint();
                                     })
                  : 0;
    lblrefresh->clear();
    cmdSet->setEnabled(true);
    Prompts().message(MessageKind::Information, QStringLiteral("A Total of %1 Device(s) have been set").arg(count));
}

} // namespace corvex
