// The "Sensor Properties" page of the device property editor: sensitivities and their
// ranges, the mode lists of the three loop protocols, pre-alarm, polling LED, loop sounder
// and the single-panel day/night option.

#include "editors/QrEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "editors/DeviceEditRules.h"
#include "model/MessageKind.h"
#include "model/TextHelpers.h"
#include "model/VProto.h"
#include "platform/StoredText.h"
#include "widgets/AfterEvent.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/PromptService.h"
#include "widgets/RadioGroup.h"
#include "widgets/SlotGuard.h"

namespace corvex {

namespace {

// Shown by setModeHandlerRanges at most once per editor, the first time an H-protocol device on a
// showing editor is put into the third mode (index 2, the heat mode).
const char* const HeatWarningText =
    "Ensure detectors are installed to the code of practice spacing requirements for heat detectors";

// A sensitivity box as a free-text entry. No length limit: a key dropped for length would
// leave another number to be stored ("0.285" as 0.28); OK names a value the box cannot keep.
void makeFreeText(QComboBox* combo)
{
    // The text is read before clear(), because clearing the items also clears the current text. It
    // is put back as edit text once the box is editable.
    const QString text = combo->currentText();
    // The blocker keeps the clear and the restored text from reaching cmbDaySensChange or
    // cmbNightSensChange, which connectSensorHandlers ties to currentTextChanged.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->setEditable(true);
    // With NoInsert, pressing Enter does not add the typed value as a list item, so the box stays
    // a plain entry with no history.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setEditText(text);
}

// Turns a box back into a read-only list with nothing chosen. Signals are blocked, so the rebuild
// alone runs no handler, and callers pick the stored entry afterwards with selectIndex.
void makeFixedList(QComboBox* combo, const QStringList& items)
{
    const QSignalBlocker block(combo);
    combo->setEditable(false);
    combo->clear();
    combo->addItems(items);
    // Index -1 leaves the box blank until a setter selects a stored mode. Without a selection, the
    // getters read -1 from it.
    combo->setCurrentIndex(-1);
}

// Any index outside the list becomes -1, so the box shows nothing. For example, a stored
// Apollo-style mode 0 passed as dayMode - 1 gives -1, and index 7 on a five-item list also gives
// -1. Neither one selects some other entry.
void selectIndex(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

} // namespace

// Lays out the page grid. The sensitivity group spans rows 0-1 of column 0, with the two min/max
// groups beside it in column 1. Pre-alarm and polling LED take row 2, and loop sounder and double
// knock take row 3. The RQR-K and knock groups start hidden.
QWidget* TfrmEdit::buildSensorPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    buildSensitivityGroup(page, grid);

    grpMinMax = new QGroupBox(QStringLiteral("Min/Max Values"), page);
    auto* minMax = new QGridLayout(grpMinMax);
    lblMinValue = new QLabel(grpMinMax);
    lblMaxValue = new QLabel(grpMinMax);
    minMax->addWidget(new QLabel(QStringLiteral("Min:"), grpMinMax), 0, 0);
    minMax->addWidget(lblMinValue, 0, 1);
    minMax->addWidget(new QLabel(QStringLiteral("Max:"), grpMinMax), 1, 0);
    minMax->addWidget(lblMaxValue, 1, 1);
    grid->addWidget(grpMinMax, 0, 1);

    grpRQRKMinMax = new QGroupBox(QStringLiteral("RQR-K Min/Max Values"), page);
    auto* rqrk = new QGridLayout(grpRQRKMinMax);
    // The captions come in caption/value pairs. Index i goes to row i/2 and column i%2, so i = 5
    // ("0") lands in row 2, column 1, beside "C Heat Min:".
    const QStringList captions{QStringLiteral("%/m Min:"), QStringLiteral("1"), QStringLiteral("%/m Max:"),
                               QStringLiteral("5.5"), QStringLiteral("C Heat Min:"), QStringLiteral("0"),
                               QStringLiteral("C Heat Max:"), QStringLiteral("88")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* label = new QLabel(captions[i], grpRQRKMinMax);
        rqrk->addWidget(label, i / 2, i % 2);
        // Labels from index 4 on, the two heat rows, are kept so that SetMultiSensorModes can hide
        // them on a single panel.
        if (i >= 4)
            lblHeatRange.push_back(label);
    }
    // Stays hidden until SetMultiSensorModes shows it and at the same time hides the plain Min/Max
    // group.
    grpRQRKMinMax->hide();
    grid->addWidget(grpRQRKMinMax, 1, 1);

    bevPreAlarm = new QGroupBox(QStringLiteral("Pre Alarm"), page);
    // The pre-alarm check is made by the flag group placed here and fetched by its object name.
    // setModeHandlerRanges later unchecks and disables it for some modes.
    placeBoundChecks(FlagGroup::PreAlarm, bevPreAlarm, new QHBoxLayout(bevPreAlarm));
    chbPreAlarm = boundCheck("chbPreAlarm");
    grid->addWidget(bevPreAlarm, 2, 0);

    bevPollLed = new QGroupBox(QStringLiteral("Polling Led"), page);
    auto* poll = new QHBoxLayout(bevPollLed);
    // Left disabled by SetProtocol for protocol A until SetApolloModes enables it and loads the
    // stored flag.
    chbFlashPollLed = new QCheckBox(QStringLiteral("Flash"), bevPollLed);
    chbFlashPollLed->setObjectName(QStringLiteral("chbFlashPollLed"));
    poll->addWidget(chbFlashPollLed);
    grid->addWidget(bevPollLed, 2, 1);

    bevLoopSounder = new QGroupBox(QStringLiteral("Loop Sounder"), page);
    auto* loopSounder = new QHBoxLayout(bevLoopSounder);
    imgLoopSounderChk = new QLabel(QStringLiteral("\u2714"), bevLoopSounder);
    lblLoopSounder = new QLabel(QStringLiteral("Not Installed"), bevLoopSounder);
    loopSounder->addWidget(imgLoopSounderChk);
    loopSounder->addWidget(lblLoopSounder);
    grid->addWidget(bevLoopSounder, 3, 0);

    grpKnock = new QGroupBox(QStringLiteral("Double Knock"), page);
    auto* knock = new QHBoxLayout(grpKnock);
    chkKnock = new QCheckBox(QStringLiteral("Double Knock On"), grpKnock);
    knock->addWidget(chkKnock);
    // setModeHandlerRanges hides this group on every mode change. GetDoubleKnock reports the check
    // only while the group is visible.
    grpKnock->hide();
    grid->addWidget(grpKnock, 3, 1);
    // Row 4 is empty and takes all spare height, so the groups above stay packed at the top.
    grid->setRowStretch(4, 1);
    return page;
}

// Builds the sensitivity group. It holds the day/night boxes, the mode column, the single-panel
// option and the heat-mode and ion-level boxes, which the protocol setters later show or hide.
void TfrmEdit::buildSensitivityGroup(QWidget* page, QGridLayout* grid)
{
    bevSensitivity = new QGroupBox(QStringLiteral("Sensitivity"), page);
    bevSensitivity->setObjectName(QStringLiteral("bevSensitivity"));
    auto* sens = new QGridLayout(bevSensitivity);
    lblUnits = new QLabel(QStringLiteral("Sensitivity"), bevSensitivity);
    lblDay = new QLabel(QStringLiteral("Day"), bevSensitivity);
    lblNight = new QLabel(QStringLiteral("Night"), bevSensitivity);
    cmbDaySens = new QComboBox(bevSensitivity);
    cmbDaySens->setObjectName(QStringLiteral("cmbDaySens"));
    cmbNightSens = new QComboBox(bevSensitivity);
    cmbNightSens->setObjectName(QStringLiteral("cmbNightSens"));
    // Both boxes start as editable entries with empty text. SetProtocol and SetRorezModes may
    // later turn them into fixed lists.
    makeFreeText(cmbDaySens);
    makeFreeText(cmbNightSens);
    cmbDaySens->setAccessibleName(QStringLiteral("Day sensitivity"));
    cmbNightSens->setAccessibleName(QStringLiteral("Night sensitivity"));
    sens->addWidget(lblUnits, 0, 1);
    sens->addWidget(lblDay, 1, 0);
    sens->addWidget(cmbDaySens, 1, 1);
    sens->addWidget(lblNight, 2, 0);
    sens->addWidget(cmbNightSens, 2, 1);

    // The mode column spans rows 0-2 of column 2, standing beside the units caption and both
    // sensitivity boxes.
    pnlMove = new QFrame(bevSensitivity);
    auto* move = new QVBoxLayout(pnlMove);
    lblMode = new QLabel(QStringLiteral("Mode"), pnlMove);
    cmbMultiModeDay = new QComboBox(pnlMove);
    cmbMultiModeDay->setObjectName(QStringLiteral("cmbMultiModeDay"));
    cmbMultiModeNight = new QComboBox(pnlMove);
    cmbMultiModeNight->setObjectName(QStringLiteral("cmbMultiModeNight"));
    // One "Mode" title stands over both boxes: each is heard by its own caption.
    NameChoiceBox(*cmbMultiModeDay, QStringLiteral("Day Mode"));
    NameChoiceBox(*cmbMultiModeNight, QStringLiteral("Night Mode"));
    move->addWidget(lblMode);
    move->addWidget(cmbMultiModeDay);
    move->addWidget(cmbMultiModeNight);
    move->addStretch(1);
    sens->addWidget(pnlMove, 0, 2, 3, 1);

    // Hidden until ShowSinglePanelDayNight shows it.
    pnlPrimoSens = new QFrame(bevSensitivity);
    placeBoundChecks(FlagGroup::SensitivityOptions, pnlPrimoSens, new QHBoxLayout(pnlPrimoSens));
    chkPrimoDayNight = boundCheck("chkPrimoDayNight");
    sens->addWidget(pnlPrimoSens, 3, 0, 1, 3);
    pnlPrimoSens->hide();

    // Both boxes get the same twelve modes. UpdateHeatModeSensitivity enables typed sensitivity
    // only for index 0 or 1. For rate-of-rise heat sensor types, modeOf returns their index as the
    // stored mode.
    grpRQU = new QGroupBox(QStringLiteral("RQU-U Mode"), bevSensitivity);
    auto* rqu = new QVBoxLayout(grpRQU);
    cmbRQU_D = new QComboBox(grpRQU);
    cmbRQU_N = new QComboBox(grpRQU);
    for (QComboBox* combo : {cmbRQU_D, cmbRQU_N}) {
        combo->addItems({QStringLiteral("Fixed temperature mode"), QStringLiteral("Combined mode (fixed temp & rate of rise)"),
                         QStringLiteral("Rate of Rise"), QStringLiteral("Class A1 mode"), QStringLiteral("Class A1R mode"),
                         QStringLiteral("Class A1S mode"), QStringLiteral("Class B mode"), QStringLiteral("Class BR mode"),
                         QStringLiteral("Class BS mode"), QStringLiteral("Class C mode"), QStringLiteral("Class CR mode"),
                         QStringLiteral("Class CS mode")});
        rqu->addWidget(combo);
    }
    sens->addWidget(grpRQU, 4, 0, 1, 3);
    grpRorezHeat = new QGroupBox(QStringLiteral("Heat Mode"), bevSensitivity);
    auto* rorez = new QVBoxLayout(grpRorezHeat);
    cmbRorezHeatD = new QComboBox(grpRorezHeat);
    cmbRorezHeatN = new QComboBox(grpRorezHeat);
    for (QComboBox* combo : {cmbRorezHeatD, cmbRorezHeatN}) {
        combo->addItems({QStringLiteral("Rate of Rise"), QStringLiteral("Static High Temperature")});
        rorez->addWidget(combo);
    }
    sens->addWidget(grpRorezHeat, 5, 0, 1, 3);
    // These boxes get no items on this page.
    cmbIonLevelD = new QComboBox(bevSensitivity);
    cmbIonLevelN = new QComboBox(bevSensitivity);
    sens->addWidget(cmbIonLevelD, 6, 1);
    sens->addWidget(cmbIonLevelN, 6, 2);
    // The rows keep to the top whichever of them a device shows; the room left goes below
    // them, not into the captions over them.
    sens->setRowStretch(7, 1);
    grid->addWidget(bevSensitivity, 0, 0, 2, 1);
}

// Every box connected here must already exist, including cmbModeA and cmbModeB. Those two share
// the day and night handlers with the multi-mode boxes, so either box of a pair applies that
// pair's mode ranges.
void TfrmEdit::connectSensorHandlers()
{
    auto day = [this] { cmbMultiModeDayChange(); };
    auto night = [this] { cmbMultiModeNightChange(); };
    connect(cmbMultiModeDay, &QComboBox::currentIndexChanged, this, Guarded("TfrmEdit::cmbMultiModeDayChange", day));
    connect(cmbModeA, &QComboBox::currentIndexChanged, this, Guarded("TfrmEdit::cmbMultiModeDayChange", day));
    connect(cmbMultiModeNight, &QComboBox::currentIndexChanged, this, Guarded("TfrmEdit::cmbMultiModeNightChange", night));
    connect(cmbModeB, &QComboBox::currentIndexChanged, this, Guarded("TfrmEdit::cmbMultiModeNightChange", night));
    // All four heat-mode boxes share one handler, whichever half (day or night) changed.
    for (QComboBox* combo : {cmbRQU_D, cmbRQU_N, cmbRorezHeatD, cmbRorezHeatN})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { cmbRQU_DChange(); });
    // In an editable box, currentTextChanged fires on each keystroke, not only when editing ends.
    connect(cmbDaySens, &QComboBox::currentTextChanged, this, [this] { cmbDaySensChange(); });
    connect(cmbNightSens, &QComboBox::currentTextChanged, this, [this] { cmbNightSensChange(); });
    connect(chkPrimoDayNight, &QCheckBox::toggled, this, [this] { chkPrimoDayNightClick(); });
}

// ---- Operations --------------------------------------------------------------------------

void TfrmEdit::SetProtocol(char protocol)
{
    // Stored first: the getters, setModeHandlerRanges and UpdateHeatModeSensitivity branch on this
    // value later. A protocol other than A, H or U changes nothing here except hiding the beacon
    // label.
    m_protocol = protocol;
    lblBeacon->hide();
    const int32_t type = EditDeviceType;
    const int32_t subAddress = currentSubAddress();
    const auto fillModes = [this](const QStringList& items) {
        makeFixedList(cmbMultiModeDay, items);
        makeFixedList(cmbMultiModeNight, items);
    };
    const auto freeSensitivities = [this] {
        for (QComboBox* combo : {cmbDaySens, cmbNightSens}) {
            makeFreeText(combo);
            combo->setEnabled(true);
            combo->show();
        }
        lblDay->show();
        lblNight->show();
    };

    if (protocol == 'A') {
        bevPollLed->show();
        chbFlashPollLed->setEnabled(false);
        // Sub-address 1 of a sounder-beacon type replaces the sounder group with the beacon label,
        // and its alert output is forced off and locked.
        if (InTypeSet(TypeSet::SounderBeacon, type) && subAddress == 1) {
            bevSounder->hide();
            lblBeacon->show();
            chbAlertOutput->setChecked(false);
            chbAlertOutput->setEnabled(false);
        } else {
            bevSounder->show();
        }
        // Applies after the branch above, so these types never show the sounder group, even in the
        // else case.
        if (InTypeSet(TypeSet::NoSounderVolumeBox, type))
            bevSounder->hide();
        bevLoopSounder->hide();
        // Five modes. SetApolloModes maps stored modes 1..5 to indexes 0..4, and modeOf adds the 1
        // back.
        fillModes({QStringLiteral("Mode 1"), QStringLiteral("Mode 2"), QStringLiteral("Mode 3"), QStringLiteral("Mode 4"),
                   QStringLiteral("Mode 5")});
        lblUnits->setText(QStringLiteral("Analogue Value"));
        grpMinMax->setTitle(QStringLiteral("Analogue Value"));
        // Unlike freeSensitivities, this leaves the boxes' visibility and the day/night captions
        // as they are.
        for (QComboBox* combo : {cmbDaySens, cmbNightSens}) {
            makeFreeText(combo);
            combo->setEnabled(true);
        }
        // The arguments are maximum first: an analogue range of 25 to 70 for both day and night.
        SetSensitivityRange(70, 25);
    } else if (protocol == 'H') {
        bevPollLed->hide();
        const bool beacon = InTypeSet(TypeSet::SounderBeacon, type) && subAddress == 1;
        bevSounder->setVisible(!beacon);
        lblBeacon->setVisible(beacon);
        bevLoopSounder->show();
        // The three mode indexes 0..2 line up with the pairs in m_modeRanges and with the defaults
        // "4", "3" and "60" in setModeHandlerRanges.
        fillModes({QStringLiteral("%/m Multi"), QStringLiteral("%/m Optical"), QStringLiteral("C Heat")});
        freeSensitivities();
    } else if (protocol == 'U') {
        bevPollLed->hide();
        bevLoopSounder->hide();
        bevSounder->hide();
        freeSensitivities();
        // This protocol keeps no typed sensitivity (the modes stand for it): the boxes show,
        // but take no text that would then be thrown away.
        for (QComboBox* combo : {cmbDaySens, cmbNightSens})
            combo->setEnabled(false);
        fillModes({QStringLiteral("Mode 1"), QStringLiteral("Mode 2"), QStringLiteral("Mode 3"), QStringLiteral("Mode 4")});
    }
}

// Leaves m_protocol untouched, so the getters still follow the last protocol set.
void TfrmEdit::SetNoProtocolSensor()
{
    bevPollLed->hide();
    bevSounder->hide();
    bevLoopSounder->hide();
    makeFreeText(cmbDaySens);
    makeFreeText(cmbNightSens);
}

// Writes the same pair to both day and night. For example, (25, 70) is swapped to maximum 70,
// minimum 25. The latch caption is reset unless the input action index is 1, 3 or 4.
void TfrmEdit::SetSensitivityRange(double maximum, double minimum)
{
    // Callers may hand the limits either way round; an inverted pair would refuse every value.
    if (maximum < minimum)
        std::swap(maximum, minimum);
    m_dayMax = m_nightMax = maximum;
    m_dayMin = m_nightMin = minimum;
    const int action = radInputAct->itemIndex();
    if (action != 1 && action != 3 && action != 4)
        pnllatch->setText(QStringLiteral("Latching Input"));
}

// The day pair goes through SetSensitivityRange, which also writes the night limits. The night
// pair then overwrites them, so the order of these steps matters.
void TfrmEdit::SetSensitivityRanges(double dayMaximum, double dayMinimum, double nightMaximum, double nightMinimum)
{
    SetSensitivityRange(dayMaximum, dayMinimum);
    if (nightMaximum < nightMinimum)
        std::swap(nightMaximum, nightMinimum);
    m_nightMax = nightMaximum;
    m_nightMin = nightMinimum;
}

void TfrmEdit::SetMultiSensorModes(int32_t dayMode, int32_t nightMode, double max0, double min0, double max1,
                                   double min1, double max2, double min2, bool doubleKnock)
{
    // Two slots per mode index: the maximum, then the minimum. setModeHandlerRanges reads slots
    // index*2 and index*2+1, so mode 1 uses [2] and [3].
    m_modeRanges[0] = max0;
    m_modeRanges[1] = min0;
    m_modeRanges[2] = max1;
    m_modeRanges[3] = min1;
    m_modeRanges[4] = max2;
    m_modeRanges[5] = min2;
    lblMode->show();
    cmbMultiModeDay->show();
    cmbMultiModeNight->show();
    {
        const QSignalBlocker blockDay(cmbMultiModeDay);
        const QSignalBlocker blockNight(cmbMultiModeNight);
        selectIndex(cmbMultiModeDay, dayMode);
        selectIndex(cmbMultiModeNight, nightMode);
    }
    chkKnock->setChecked(doubleKnock);
    cmbMultiModeDayChange();
    cmbMultiModeNightChange();
    grpRQRKMinMax->show();
    // On a single panel, the heat range rows are hidden and the day mode box is locked, leaving
    // only the night mode to choose.
    const bool single = singlePanel();
    for (QLabel* label : lblHeatRange)
        label->setVisible(!single);
    cmbMultiModeDay->setEnabled(!single);
    grpMinMax->hide();
}

// Only stored modes 1..5 are applied. Any other value leaves that box's visibility and selection
// as they were.
void TfrmEdit::SetApolloModes(bool pollingLed, int32_t dayMode, int32_t nightMode)
{
    if (dayMode >= 1 && dayMode <= 5) {
        lblMode->show();
        cmbMultiModeDay->show();
        cmbMultiModeDay->setEnabled(true);
        selectIndex(cmbMultiModeDay, dayMode - 1);
    }
    if (nightMode >= 1 && nightMode <= 5) {
        lblMode->show();
        cmbMultiModeNight->show();
        cmbMultiModeNight->setEnabled(true);
        selectIndex(cmbMultiModeNight, nightMode - 1);
    }
    chbFlashPollLed->setEnabled(true);
    chbFlashPollLed->setChecked(pollingLed);
}

// Types in ModeBoxesOnly show only the two mode boxes, with no caption, units or min/max. Later
// steps are skipped for them.
void TfrmEdit::SetRorezModes(int32_t type, int32_t dayMode, int32_t nightMode, int32_t daySensitivity,
                             int32_t nightSensitivity)
{
    if (InTypeSet(TypeSet::ModeBoxesOnly, type)) {
        lblMode->hide();
        for (QComboBox* combo : {cmbMultiModeDay, cmbMultiModeNight}) {
            combo->show();
            combo->setEnabled(true);
        }
        grpMinMax->hide();
        return;
    }
    lblUnits->setText(QStringLiteral("Smoke density"));
    grpMinMax->setTitle(QStringLiteral("Smoke density"));
    lblMode->show();
    cmbMultiModeDay->show();
    cmbMultiModeDay->setEnabled(true);
    // For UModePanel types in that project, the A/B boxes and heat caption are hidden, and the
    // night mode box is not shown here.
    if (zephraProject() && InTypeSet(TypeSet::UModePanel, type)) {
        for (QWidget* w : std::initializer_list<QWidget*>{cmbModeOPB, cmbModeA, cmbModeB, lblHeatMode})
            w->hide();
    } else {
        if (zephraProject())
            for (QWidget* w : std::initializer_list<QWidget*>{cmbModeOPB, cmbModeA, cmbModeB, lblHeatMode})
                w->show();
        cmbMultiModeNight->show();
        cmbMultiModeNight->setEnabled(true);
    }

    // Stored modes are 1-based: dayMode 3 selects index 2. Any box still blank afterwards, such as
    // one given mode 0, falls back to its first item.
    if (InTypeSet(TypeSet::UModeLists, type)) {
        grpMinMax->hide();
        selectIndex(cmbMultiModeDay, dayMode - 1);
        selectIndex(cmbMultiModeNight, nightMode - 1);
        if (InTypeSet(TypeSet::UModeAB, type)) {
            selectIndex(cmbModeA, dayMode - 1);
            selectIndex(cmbModeB, nightMode - 1);
        }
        for (QComboBox* combo : {cmbMultiModeDay, cmbMultiModeNight, cmbModeA, cmbModeB})
            if (combo->currentIndex() < 0 && combo->count() > 0)
                combo->setCurrentIndex(0);
    }
    // The sensitivity boxes become a fixed list of kinds. Unlike the modes, these stored values
    // are 0-based indexes, and GetUSensorModes reads them back unchanged.
    if (InTypeSet(TypeSet::UMultiSensor, type)) {
        grpMinMax->hide();
        const QStringList kinds{QStringLiteral("Multi"), QStringLiteral("Photo"), QStringLiteral("Heat")};
        makeFixedList(cmbDaySens, kinds);
        makeFixedList(cmbNightSens, kinds);
        selectIndex(cmbDaySens, daySensitivity);
        selectIndex(cmbNightSens, nightSensitivity);
        selectIndex(cmbMultiModeDay, dayMode - 1);
        selectIndex(cmbMultiModeNight, nightMode - 1);
    }
}

// On U, the boxes are never enabled. On other protocols, each box is enabled only while its heat
// mode is index 0 or 1.
void TfrmEdit::UpdateHeatModeSensitivity()
{
    const bool typed = m_protocol != 'U';
    cmbDaySens->setEnabled(typed && (cmbRQU_D->currentIndex() == 0 || cmbRQU_D->currentIndex() == 1));
    cmbNightSens->setEnabled(typed && (cmbRQU_N->currentIndex() == 0 || cmbRQU_N->currentIndex() == 1));
}

void TfrmEdit::ShowSinglePanelDayNight()
{
    pnlPrimoSens->show();
    // raise() puts the panel above sibling widgets that overlap its grid cells.
    pnlPrimoSens->raise();
}

// ---- Getters -----------------------------------------------------------------------------

namespace {

int32_t sensitivityOf(QComboBox* box, char protocol)
{
    // An empty box is set to "0" in place, so the user also sees the value that gets stored.
    // Protocols other than A and H store 0.
    if (protocol == 'A' || protocol == 'H') {
        if (box->currentText().isEmpty())
            box->setEditText(QStringLiteral("0"));
        // OK took only a text of whole hundredths; a value it did not check (its page not
        // shown) is read as before.
        const std::string text = qStringToStored(box->currentText());
        // A text in whole hundredths is converted by DecimalSteps. Any other text falls back to
        // SensitivityToStored.
        return DecimalSteps(text, 2).value_or(SensitivityToStored(text));
    }
    return 0;
}

} // namespace

USensorModes TfrmEdit::GetUSensorModes(int32_t catalogType) const
{
    USensorModes modes;
    // Mode-panel types read their modes from the A/B boxes; all others read from the multi-mode
    // boxes.
    const bool panel = USensorKindOf(catalogType) == USensorKind::ModePanel;
    modes.Day = (panel ? cmbModeA : cmbMultiModeDay)->currentIndex();
    modes.Night = (panel ? cmbModeB : cmbMultiModeNight)->currentIndex();
    modes.DaySensor = cmbDaySens->currentIndex();
    modes.NightSensor = cmbNightSens->currentIndex();
    return modes;
}

int32_t TfrmEdit::GetDaySensitivity(int32_t catalogType)
{
    // On U, a type with no sensor kind stores 1. Other types store the day value encoded from the
    // current mode and kind indexes.
    if (m_protocol == 'U')
        return USensorKindOf(catalogType) == USensorKind::None
            ? 1
            : EncodeUSensorModes(catalogType, GetUSensorModes(catalogType), {}).DayValue;
    return sensitivityOf(cmbDaySens, m_protocol);
}

int32_t TfrmEdit::GetNightSensitivity(int32_t catalogType)
{
    if (m_protocol == 'U')
        return USensorKindOf(catalogType) == USensorKind::None
            ? 1
            : EncodeUSensorModes(catalogType, GetUSensorModes(catalogType), {}).NightValue;
    return sensitivityOf(cmbNightSens, m_protocol);
}

namespace {

int32_t modeOf(char protocol, int32_t deviceType, const QComboBox* mode, const QComboBox* sens, const QComboBox* rqu)
{
    // Rate-of-rise heat sensor types return their heat-mode index on every protocol, before the
    // protocol is considered.
    if (InTypeSet(TypeSet::RateOfRiseHeatSensor, deviceType))
        return rqu->currentIndex();
    switch (protocol) {
    // Stored modes are 1-based, so "Mode 3" at index 2 gives 3, and a blank box (-1) gives 0.
    case 'A': return mode->currentIndex() + 1;
    // A blank box (-1) is stored as mode 0.
    case 'H': return std::max(mode->currentIndex(), 0);
    // On U, the mode stored is the sensitivity kind index (Multi, Photo or Heat).
    case 'U': return sens->currentIndex();
    default: return 0;
    }
}

} // namespace

int32_t TfrmEdit::GetDayMode() const
{
    return modeOf(m_protocol, EditDeviceType, cmbMultiModeDay, cmbDaySens, cmbRQU_D);
}

int32_t TfrmEdit::GetNightMode() const
{
    return modeOf(m_protocol, EditDeviceType, cmbMultiModeNight, cmbNightSens, cmbRQU_N);
}

bool TfrmEdit::GetDoubleKnock() const
{
    return chkKnock->isChecked() && !grpKnock->isHidden();
}

bool TfrmEdit::GetPollLedFlash() const
{
    // Reports the opposite of the check when zephraProject() is true.
    return zephraProject() ? !chbFlashPollLed->isChecked() : chbFlashPollLed->isChecked();
}

// ---- Mode handlers -----------------------------------------------------------------------

void TfrmEdit::cmbMultiModeDayChange()
{
    setModeHandlerRanges(false);
}

void TfrmEdit::cmbMultiModeNightChange()
{
    setModeHandlerRanges(true);
}

void TfrmEdit::setModeHandlerRanges(bool night)
{
    // Hidden on every call, whatever the protocol. Only H goes further.
    grpKnock->hide();
    if (m_protocol != 'H')
        return;
    if (InTypeSet(TypeSet::ModeDrivenContactMonitor, EditDeviceType)) {
        // The latch box is usable only when neither mode is index 0. Otherwise it is forced to its
        // second item, or to blank if there are fewer than two items.
        const bool bothSet = cmbMultiModeDay->currentIndex() != 0 && cmbMultiModeNight->currentIndex() != 0;
        cmbUSALatch->setEnabled(bothSet);
        if (!bothSet)
            cmbUSALatch->setCurrentIndex(cmbUSALatch->count() > 1 ? 1 : -1);
        // Pre-alarm is cleared and locked while either mode is index 1.
        const bool preAlarmBlocked = cmbMultiModeDay->currentIndex() == 1 || cmbMultiModeNight->currentIndex() == 1;
        if (preAlarmBlocked)
            chbPreAlarm->setChecked(false);
        chbPreAlarm->setEnabled(!preAlarmBlocked);
        return;
    }
    QComboBox* mode = night ? cmbMultiModeNight : cmbMultiModeDay;
    QComboBox* box = night ? cmbNightSens : cmbDaySens;
    double& maximum = night ? m_nightMax : m_dayMax;
    double& minimum = night ? m_nightMin : m_dayMin;
    const int index = mode->currentIndex();
    static const char* const defaults[] = {"4", "3", "60"};
    if (index < 0 || index > 2)
        return;
    // For example, the night box at index 1 sets m_nightMax to m_modeRanges[2], m_nightMin to
    // m_modeRanges[3], and the night text to "3".
    maximum = m_modeRanges[index * 2];
    minimum = m_modeRanges[index * 2 + 1];
    box->setEditText(QString::fromLatin1(defaults[index]));
    // Given once per editor and only while it is showing, so the setup calls made before display
    // never prompt.
    if (index == 2 && !m_heatWarningGiven && m_showing) {
        m_heatWarningGiven = true;
        Prompts().message(MessageKind::Warning, QString::fromLatin1(HeatWarningText));
    }
}

// ---- The check OK runs -------------------------------------------------------------------

bool TfrmEdit::sensitivityInRange(const QString& text, bool night) const
{
    // Only the verdict is used; the message from CheckSensitivity is dropped here.
    return CheckSensitivity(qStringToStored(text), night, night ? m_nightMin : m_dayMin, night ? m_nightMax : m_dayMax,
                            qStringToStored(lblMinValue->text()), qStringToStored(lblMaxValue->text()))
               .Verdict == SensitivityVerdict::Ok;
}

void TfrmEdit::nameStoredSensitivitiesOutOfRange()
{
    const int32_t type = EditDeviceType;
    // Runs only for a loop device (family other than 1) on A or H whose sensor page is shown.
    // Hidden, disabled, empty or in-range boxes are skipped, and both faults are joined into one
    // warning.
    const bool loopDevice = type >= 0 && GetDeviceTemplate(type).Family != 1;
    if (!loopDevice || (m_protocol != 'A' && m_protocol != 'H') || !PageShown(PageSensor))
        return;
    QStringList named;
    for (const bool night : {false, true}) {
        QComboBox* box = night ? cmbNightSens : cmbDaySens;
        const QString text = box->currentText().trimmed();
        if (box->isHidden() || !box->isEnabled() || text.isEmpty() || sensitivityInRange(text, night))
            continue;
        const auto [minimum, maximum] = sensitivityRange(night);
        named << QStringLiteral("The %1 sensitivity stored for this device, %2, is outside its range %3 to %4.")
                     .arg(night ? QStringLiteral("night") : QStringLiteral("day"), text,
                          storedToQString(FloatToStr(minimum)), storedToQString(FloatToStr(maximum)));
    }
    if (named.isEmpty())
        return;
    named << QStringLiteral("It is shown as stored: type a value in the range before OK, or Cancel to keep it.");
    MessageAfterCurrentEvent(this, MessageKind::Warning, named.join(QLatin1Char('\n')));
}

std::pair<double, double> TfrmEdit::sensitivityRange(bool night) const
{
    double minimum = night ? m_nightMin : m_dayMin;
    double maximum = night ? m_nightMax : m_dayMax;
    // Equal limits are read as no range set, and the min/max label texts are used instead, with
    // 0.0 for text that does not parse. For example, SetSensitivityRange(5, 5) defers to the
    // labels.
    if (maximum == minimum) {
        minimum = StrToFloatAnySep(qStringToStored(lblMinValue->text())).value_or(0.0);
        maximum = StrToFloatAnySep(qStringToStored(lblMaxValue->text())).value_or(0.0);
    }
    return {minimum, maximum};
}

bool TfrmEdit::checkSensitivities()
{
    for (const bool night : {false, true}) {
        QComboBox* box = night ? cmbNightSens : cmbDaySens;
        // Commas become points and are written back, so "0,5" shows as "0.5". On an editable box,
        // this also emits currentTextChanged and so runs the box's change handler.
        const std::string text = corvex::CommaToPoint(qStringToStored(box->currentText()));
        if (storedToQString(text) != box->currentText())
            box->setEditText(storedToQString(text));
        const SensitivityCheck check =
            CheckSensitivity(text, night, night ? m_nightMin : m_dayMin, night ? m_nightMax : m_dayMax,
                             qStringToStored(lblMinValue->text()), qStringToStored(lblMaxValue->text()));
        QString words = storedToQString(check.Message);
        // A number of the range that the stored steps cannot hold (a decimal more, a sign, an
        // exponent) would be stored as another: named with the box's range and step.
        if (check.Verdict == SensitivityVerdict::Ok && !DecimalSteps(text, m_sensitivityDecimals)) {
            const auto [minimum, maximum] = sensitivityRange(night);
            words = QStringLiteral("%1 sensitivity must be a number from %2 to %3 in steps of %4")
                        .arg((night ? lblNight : lblDay)->text(), storedToQString(FloatToStr(minimum)),
                             storedToQString(FloatToStr(maximum)),
                             m_sensitivityDecimals == 1 ? QStringLiteral("0.1") : QStringLiteral("0.01"));
        }
        // The day box is checked first, and the first failure stops the loop, so at most one
        // message is shown per OK.
        if (!words.isEmpty()) {
            // After the click or key that pressed OK, not inside it.
            MessageAfterCurrentEvent(this, MessageKind::Error, words);
            // The page is selected before focusing, so the focus lands on a widget that can be
            // seen.
            selectPage(PageSensor);
            if (box->isEnabled())
                box->setFocus();
            return false;
        }
    }
    return true;
}

} // namespace corvex
