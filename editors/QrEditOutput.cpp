// The output side of the device property editor: the "Output Properties" page with its two
// option groups that exclude each other, the delays, sounder volume, LED colour, the powered
// output module settings, the sounder-off timeout, the relay notes, and the output half of
// the single-panel page.

#include "editors/QrEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/IOModuleTypes.h"
#include "model/LIOView.h"
#include "model/RecordField.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/TextHelpers.h"
#include "model/VDevice.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "platform/StoredText.h"
#include "widgets/RadioGroup.h"
#include "widgets/SlotGuard.h"
#include "widgets/SpinEdit.h"

namespace corvex {

namespace {

// fromStdString reads each entry as UTF-8.
QStringList qrEditOutputToQStrings(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& text : texts)
        list << QString::fromStdString(text);
    return list;
}

void fillCombo(QComboBox* combo, const QStringList& items)
{
    // The blocker keeps clear and addItems from firing currentIndexChanged into handlers such as
    // cmbLEDColourChange. The combo ends with no entry chosen.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
}

double numberOf(const QString& text)
{
    // Text that StrToFloatAnySep cannot read counts as 0, so an empty combo text gives a delay of
    // 0.
    return StrToFloatAnySep(qStringToStored(text)).value_or(0.0);
}

// The three value words of a sub-device record: the words the sensitivities use on a sensor
// (the device templates store a powered output module's current limit there too).
constexpr std::size_t ValueWord(int n)
{
    // The value words are consecutive 16-bit words from DaySensitivity: n = 0, 1, 2 give offsets
    // +0, +2 and +4 bytes.
    return SubDevField::DaySensitivity + 2 * static_cast<std::size_t>(n);
}

const QString DefRingNote = QStringLiteral("Note : Uncheck Def. Ring Mode if Output is to be controlled by Cause and Effects");

} // namespace

QWidget* TfrmEdit::buildOutputPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    buildOutputOptions(page, grid);
    buildExtinguishantGroup(page, grid);
    buildOutputSettingGroups(page, grid);
    // The bound number fields, from their descriptions, one row each.
    int boundRow = 5;
    addOutputBoundFields(page, grid, boundRow);
    buildOutputModuleGroups(page, grid);
    buildOutputNotes(page, grid, boundRow);
    return page;
}

void TfrmEdit::buildOutputOptions(QWidget* page, QGridLayout* grid)
{
    bevOptions = new QGroupBox(QStringLiteral("Options"), page);
    bevOptions->setObjectName(QStringLiteral("bevOptions"));
    auto* options = new QVBoxLayout(bevOptions);
    placeBoundChecks(FlagGroup::OutputOptions, bevOptions, options);
    // The boxes are fetched only after placeBoundChecks has created the OutputOptions group.
    chbDefRing = boundCheck("chbDefRing");
    chbEvacuatable = boundCheck("chbEvacuatable");
    chbAlertOutput = boundCheck("chbAlertOutput");
    chbPreAlarmOutput = boundCheck("chbPreAlarmOutput");
    chbTechAlarmOutput = boundCheck("chbTechAlarmOutput");
    chbFaultOutput = boundCheck("chbFaultOutput");
    chbSecurity = boundCheck("chbSecurity");
    lblclasssounder = new QLabel(QStringLiteral("(Classified as Sounder)"), bevOptions);
    // Stays hidden until setClassifiedAsSounder shows it.
    lblclasssounder->hide();
    options->addWidget(lblclasssounder);
    pnlAlertNote = new QLabel(QStringLiteral("Note : Uncheck Alert Output to Enable other Options"), bevOptions);
    pnlAlertNote->setWordWrap(true);
    pnlAlertNote->hide();
    options->addWidget(pnlAlertNote);
    // Options span rows 0 to 2; the extinguishant group takes rows 3 to 5 below it.
    grid->addWidget(bevOptions, 0, 0, 3, 1);
}

void TfrmEdit::buildExtinguishantGroup(QWidget* page, QGridLayout* grid)
{
    grpext = new QGroupBox(QStringLiteral("Extinguishant"), page);
    grpext->setObjectName(QStringLiteral("grpext"));
    auto* ext = new QGridLayout(grpext);
    chkEX1stCo = new QCheckBox(QStringLiteral("First Stage Contact"), grpext);
    chkEX2ndCo = new QCheckBox(QStringLiteral("Second Stage Contact"), grpext);
    chkEX1stAl = new QCheckBox(QStringLiteral("First Stage Alarm"), grpext);
    chkEX2ndAl = new QCheckBox(QStringLiteral("Second Stage Alarm"), grpext);
    chkEXOut = new QCheckBox(QStringLiteral("Extinguishant Output"), grpext);
    int row = 0;
    for (QCheckBox* box : {chkEX1stCo, chkEX2ndCo, chkEX1stAl, chkEX2ndAl, chkEXOut})
        ext->addWidget(box, row++, 0, 1, 3);
    cmbExtD = new QComboBox(grpext);
    QStringList seconds;
    // Gives 0, 5, …, 60, thirteen entries; SetOutputDelay matches a delay against them by text.
    for (int s = 0; s <= 60; s += 5)
        seconds << QString::number(s);
    cmbExtD->addItems(seconds);
    cmbExtD2 = new SpinEdit(grpext);
    cmbExtD2->setObjectName(QStringLiteral("cmbExtD2"));
    cmbExtD2->setAccessibleName(QStringLiteral("Extinguishant Duration"));
    // The duration runs from 90 to 300 in steps of 5. Its default of 120 is also what
    // SetOutputDelay loads for a stored 0.
    cmbExtD2->setRange(90, 300);
    cmbExtD2->setSingleStep(5);
    cmbExtD2->setValue(120);
    auto* delayLabel = new QLabel(QStringLiteral("Delay"), grpext);
    auto* delayUnit = new QLabel(QStringLiteral("Sec"), grpext);
    auto* durationLabel = new QLabel(QStringLiteral("Duration"), grpext);
    auto* durationUnit = new QLabel(QStringLiteral("Sec"), grpext);
    // Kept so setExtinguishantDelayEnabled can grey out the labels together with the two controls.
    lblExtLabels = {delayLabel, delayUnit, durationLabel, durationUnit};
    ext->addWidget(delayLabel, row, 0);
    ext->addWidget(cmbExtD, row, 1);
    ext->addWidget(delayUnit, row++, 2);
    ext->addWidget(durationLabel, row, 0);
    ext->addWidget(cmbExtD2, row, 1);
    ext->addWidget(durationUnit, row, 2);
    grpext->hide();
    grid->addWidget(grpext, 3, 0, 3, 1);
}

void TfrmEdit::buildOutputSettingGroups(QWidget* page, QGridLayout* grid)
{
    bevAckAlarm = new QGroupBox(QStringLiteral("Acknowledge Alarm"), page);
    placeBoundChecks(FlagGroup::AcknowledgeAlarm, bevAckAlarm, new QHBoxLayout(bevAckAlarm));
    chbSilencable = boundCheck("chbSilencable");
    grid->addWidget(bevAckAlarm, 0, 1);

    bevDelay = new QGroupBox(QStringLiteral("Delay"), page);
    bevDelay->setObjectName(QStringLiteral("bevDelay"));
    auto* delay = new QGridLayout(bevDelay);
    cmbStageOne = new QComboBox(bevDelay);
    cmbStageOne->setObjectName(QStringLiteral("cmbStageOne"));
    delay->addWidget(new QLabel(QStringLiteral("First Delay"), bevDelay), 0, 0);
    delay->addWidget(cmbStageOne, 0, 1);
    delay->addWidget(new QLabel(QStringLiteral("Min"), bevDelay), 0, 2);
    // Shown only while chbSilencable is ticked (see UpdateSecondDelay).
    pnlstage2 = new QFrame(bevDelay);
    auto* stage2 = new QHBoxLayout(pnlstage2);
    stage2->setContentsMargins(0, 0, 0, 0);
    cmbStageTwo = new QComboBox(pnlstage2);
    cmbStageTwo->setObjectName(QStringLiteral("cmbStageTwo"));
    stage2->addWidget(new QLabel(QStringLiteral("Second Delay"), pnlstage2));
    stage2->addWidget(cmbStageTwo);
    stage2->addWidget(new QLabel(QStringLiteral("Min"), pnlstage2));
    delay->addWidget(pnlstage2, 1, 0, 1, 3);
    // Both stages share one entry list, so an index means the same delay in either combo.
    const QStringList stages = qrEditOutputToQStrings(StageDelayEntries());
    cmbStageOne->addItems(stages);
    cmbStageTwo->addItems(stages);
    grid->addWidget(bevDelay, 1, 1);

    bevSounder = new QGroupBox(QStringLiteral("Sounder Volume"), page);
    bevSounder->setObjectName(QStringLiteral("bevSounder"));
    auto* sounder = new QHBoxLayout(bevSounder);
    cmbVolume = new QComboBox(bevSounder);
    cmbVolume->setObjectName(QStringLiteral("cmbVolume"));
    sounder->addWidget(cmbVolume);
    sounder->addWidget(new QLabel(QStringLiteral("db(A)"), bevSounder));
    grid->addWidget(bevSounder, 2, 1);
    lblBeacon = new QLabel(QStringLiteral("Beacon"), page);
    lblBeacon->hide();
    grid->addWidget(lblBeacon, 3, 1);

    bevLEDColour = new QGroupBox(QStringLiteral("LED Colour"), page);
    bevLEDColour->setObjectName(QStringLiteral("bevLEDColour"));
    auto* led = new QHBoxLayout(bevLEDColour);
    cmbLEDColour = new QComboBox(bevLEDColour);
    cmbLEDColour->setObjectName(QStringLiteral("cmbLEDColour"));
    cmbLEDColour->addItems({QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Yellow")});
    // Index -1 falls to the default case in cmbLEDColourChange, so no swatch or text is drawn
    // until a colour is chosen.
    cmbLEDColour->setCurrentIndex(-1);
    LEDSh = new QLabel(bevLEDColour);
    LEDSh->setFixedSize(16, 16);
    lblLED = new QLabel(bevLEDColour);
    lblLED->setWordWrap(true);
    led->addWidget(cmbLEDColour);
    led->addWidget(LEDSh);
    led->addWidget(lblLED, 1);
    bevLEDColour->hide();
    grid->addWidget(bevLEDColour, 4, 1);
}

void TfrmEdit::addOutputBoundFields(QWidget* page, QGridLayout* grid, int& boundRow)
{
    // Only descriptions for the Output page get a box. Each gets a hidden group with a SpinEdit
    // whose range and caption come from the field, one grid row per field, and is recorded in
    // BoundControls with its description.
    for (const BoundField& bound : DeviceEditorFields()) {
        if (bound.Page != BoundPage::Output)
            continue;
        const RecordField& field = *bound.Field;
        auto* box = new QGroupBox(QString::fromLatin1(field.Caption), page);
        auto* row = new QHBoxLayout(box);
        auto* spin = new SpinEdit(box);
        spin->setObjectName(QString::fromLatin1(bound.ObjectName));
        spin->setRange(field.Range.Lo, field.Range.Hi);
        spin->setSingleStep(bound.Step);
        spin->setAccessibleName(QString::fromLatin1(field.Caption));
        row->addWidget(spin);
        row->addWidget(new QLabel(QString::fromLatin1(bound.Unit), box));
        box->hide();
        // boundRow is advanced through the reference, so the notes start below the last box.
        grid->addWidget(box, boundRow++, 1);
        BoundControls.push_back({&bound, box, spin});
    }
}

void TfrmEdit::buildOutputModuleGroups(QWidget* page, QGridLayout* grid)
{
    grpPOMCurrent = new QGroupBox(QStringLiteral("POM Programmable Settings"), page);
    grpPOMCurrent->setObjectName(QStringLiteral("grpPOMCurrent"));
    auto* pom = new QGridLayout(grpPOMCurrent);
    cmbPOMCurrentLimit = new QComboBox(grpPOMCurrent);
    cmbPOMCurrentLimit->addItems(qrEditOutputToQStrings(PomCurrentLimitEntries()));
    grpOutOn = new QGroupBox(grpPOMCurrent);
    auto* outOn = new QVBoxLayout(grpOutOn);
    cbIOMonitor = new QCheckBox(QStringLiteral("Output Normally ON"), grpOutOn);
    chbPomReset = new QCheckBox(QStringLiteral("Drop on Reset"), grpOutOn);
    outOn->addWidget(cbIOMonitor);
    outOn->addWidget(chbPomReset);
    cmbShutDown = new QComboBox(grpPOMCurrent);
    lblShutDown = new QLabel(QStringLiteral("Output Duration"), grpPOMCurrent);
    cbSingleShot = new QCheckBox(QStringLiteral("Single Shot Mode"), grpPOMCurrent);
    pom->addWidget(cmbPOMCurrentLimit, 0, 0);
    pom->addWidget(grpOutOn, 1, 0);
    pom->addWidget(lblShutDown, 2, 0);
    pom->addWidget(cmbShutDown, 2, 1);
    pom->addWidget(cbSingleShot, 3, 0);
    grpPOMCurrent->hide();
    // Shown only by loadPomSettings, for a powered output module.
    grid->addWidget(grpPOMCurrent, 0, 2, 3, 1);

    grpSOM = new QGroupBox(QStringLiteral("Pattern"), page);
    auto* som = new QHBoxLayout(grpSOM);
    cmbPattern = new QComboBox(grpSOM);
    cmbPattern->setObjectName(QStringLiteral("cmbPattern"));
    cmbPattern->addItems({QStringLiteral("Continuous"), QStringLiteral("Temporal"), QStringLiteral("March Code")});
    som->addWidget(cmbPattern);
    grpSOM->hide();
    grid->addWidget(grpSOM, 3, 2);

    pnlhideExt2 = new QGroupBox(QStringLiteral("Device Output Properties"), page);
    auto* hide2 = new QVBoxLayout(pnlhideExt2);
    // Index 0 is Normal and 1 is Extinguishant; extinguishantOutput tests for 1.
    radouttype = new RadioGroup(QStringLiteral("Output Type"), pnlhideExt2);
    radouttype->setObjectName(QStringLiteral("radouttype"));
    radouttype->setItems({QStringLiteral("Normal"), QStringLiteral("Extinguishant")});
    hide2->addWidget(radouttype);
    grid->addWidget(pnlhideExt2, 4, 2);
}

void TfrmEdit::buildOutputNotes(QWidget* page, QGridLayout* grid, int boundRow)
{
    grpStrobe = new QGroupBox(page);
    grpStrobe->hide();
    radDuct = new QGroupBox(page);
    radDuct->hide();

    lblRelay1 = new QLabel(QStringLiteral("Note : Default Action of Relay 1 is a 5 second Reset"), page);
    lblRelay2 = new QLabel(QStringLiteral("Note : Default action is 0.5 second pulse on every fresh fire event"), page);
    lblduct = new QLabel(QStringLiteral("Note : This output will follow detector activation when all flags are clear and no "
                                        "Cause and effect entries are present."),
                         page);
    for (QLabel* note : {lblRelay1, lblRelay2, lblduct}) {
        note->setWordWrap(true);
        note->hide();
    }
    // The notes span the page below the bound boxes.
    int noteRow = std::max(boundRow, 6);
    grid->addWidget(lblRelay1, noteRow++, 0, 1, 3);
    grid->addWidget(lblRelay2, noteRow++, 0, 1, 3);
    grid->addWidget(lblduct, noteRow++, 0, 1, 3);
    pnlnote = new QFrame(page);
    auto* note = new QHBoxLayout(pnlnote);
    lblnote = new QLabel(DefRingNote, pnlnote);
    lblnote->setWordWrap(true);
    note->addWidget(lblnote);
    grid->addWidget(pnlnote, noteRow, 0, 1, 3);
}

void TfrmEdit::connectOutputHandlers()
{
    // Alert toggles go to chbAlertOutputClick, which ends in NormalChange itself; the other normal
    // options call NormalChange directly.
    connect(chbAlertOutput, &QCheckBox::toggled, this, Guarded("TfrmEdit::chbAlertOutputClick", [this] { chbAlertOutputClick(); }));
    for (QCheckBox* box : {chbEvacuatable, chbDefRing, chbPreAlarmOutput, chbFaultOutput, chbTechAlarmOutput, chbSecurity})
        connect(box, &QCheckBox::toggled, this, Guarded("TfrmEdit::NormalChange", [this] { NormalChange(); }));
    connect(chbSilencable, &QCheckBox::toggled, this, Guarded("TfrmEdit::chbSilencableClick", [this] { chbSilencableClick(); }));
    connect(chkEX1stCo, &QCheckBox::toggled, this, Guarded("TfrmEdit::chkEX1stCoClick", [this] { chkEX1stCoClick(); }));
    connect(chkEX2ndCo, &QCheckBox::toggled, this, Guarded("TfrmEdit::chkEX2ndCoClick", [this] { chkEX2ndCoClick(); }));
    connect(chkEX1stAl, &QCheckBox::toggled, this, Guarded("TfrmEdit::chkEX1stAlClick", [this] { chkEX1stAlClick(); }));
    connect(chkEX2ndAl, &QCheckBox::toggled, this, Guarded("TfrmEdit::chkEX2ndAlClick", [this] { chkEX2ndAlClick(); }));
    connect(chkEXOut, &QCheckBox::toggled, this, Guarded("TfrmEdit::chkEXOutClick", [this] { chkEXOutClick(); }));
    connect(radouttype, &RadioGroup::itemIndexChanged, this, Guarded("TfrmEdit::radouttypeClick", [this] { radouttypeClick(); }));
    connect(cmbLEDColour, &QComboBox::currentIndexChanged, this, [this] { cmbLEDColourChange(); });
    connect(cbIOMonitor, &QCheckBox::toggled, this, [this] { cbIOMonitorClick(); });
    connect(cbSingleShot, &QCheckBox::toggled, this, [this] { cbSingleShotClick(); });
    connect(chkprimoReset, &QCheckBox::toggled, this, [this] { chkprimoResetClick(); });
    connect(chbPrimoSil, &QCheckBox::toggled, this, [this] { chbPrimoSilClick(); });
    connect(chkPrimoEvac, &QCheckBox::toggled, this, [this] { chkPrimoEvacClick(); });
    connect(chkPrimoDefRM, &QCheckBox::toggled, this, [this] { chkPrimoDefRMClick(); });
}

// ---- Operations --------------------------------------------------------------------------

bool TfrmEdit::extinguishantOutput() const
{
    // Index 1 of radouttype is Extinguishant.
    return radouttype->itemIndex() == 1;
}

void TfrmEdit::SetOutputDelay(int32_t which, float minutes)
{
    if (!extinguishantOutput()) {
        // which is 1 for the first delay and 2 for the second; any other value sets nothing, but
        // UpdateSecondDelay still runs.
        QComboBox* combo = which == 1 ? cmbStageOne : which == 2 ? cmbStageTwo : nullptr;
        if (combo) {
            const int index = DelayIndex(minutes);
            // In normal mode, DelayIndex maps minutes to a stage entry; an index past the list
            // leaves the combo with no choice.
            combo->setCurrentIndex(index < combo->count() ? index : -1);
        }
    } else if (chbTechAlarmOutput->isChecked() || chkEXOut->isChecked()) {
        if (which == 1) {
            // The delay is matched by its FloatToStr text among 0 to 60; a value not in the list
            // gives index -1.
            cmbExtD->setCurrentIndex(cmbExtD->findText(QString::fromStdString(FloatToStr(minutes))));
        } else if (which == 2) {
            const double rounded = std::nearbyint(static_cast<double>(minutes));
            // For example, 150.4 rounds to 150, and 0 becomes the default 120. The clamp keeps the
            // conversion to int in range for any float.
            cmbExtD2->setValue(rounded == 0.0 ? 120 : static_cast<int>(std::clamp(rounded, -1e6, 1e6)));
        }
    }
    // UpdateSecondDelay runs last; with silencing off, it resets the second stage to its first
    // entry.
    UpdateSecondDelay();
}

float TfrmEdit::GetOutputDelay(int32_t which) const
{
    if (!extinguishantOutput()) {
        // In normal mode, both delays read as 0 while the second stage has no text. Otherwise
        // which 1 reads the first stage (empty gives 0) and any other value reads the second.
        if (cmbStageTwo->currentText().isEmpty())
            return 0;
        if (which == 1)
            return cmbStageOne->currentText().isEmpty() ? 0.0f : static_cast<float>(numberOf(cmbStageOne->currentText()));
        return static_cast<float>(numberOf(cmbStageTwo->currentText()));
    }
    // In extinguishant mode, both values are 0 unless chkEXOut is ticked; an empty duration spin
    // counts as 0.
    if (!chkEXOut->isChecked())
        return 0;
    return which == 1 ? static_cast<float>(numberOf(cmbExtD->currentText())) : static_cast<float>(cmbExtD2->value().value_or(0));
}

void TfrmEdit::UpdateSecondDelay()
{
    if (chbSilencable->isChecked()) {
        cmbStageTwo->setEnabled(true);
        pnlstage2->show();
    } else {
        // With silencing off, the second stage goes back to its first entry, so GetOutputDelay
        // reads that entry's value for it.
        cmbStageTwo->setCurrentIndex(cmbStageTwo->count() > 0 ? 0 : -1);
        cmbStageTwo->setEnabled(false);
        pnlstage2->hide();
    }
}

void TfrmEdit::SetSounderVolume(int32_t volumeCode, int32_t defaultDb, int32_t catalogType, bool singlePanel,
                                char protocol)
{
    // VolumeListFor picks the list from panel kind, catalog type and protocol. The single-panel
    // list goes into cmbPrimoDB and every other list into cmbVolume.
    const VolumeListKind kind = VolumeListFor(singlePanel, catalogType, protocol);
    QComboBox* combo = kind == VolumeListKind::SinglePanel ? cmbPrimoDB : cmbVolume;
    // The list is rebuilt on each call, because defaultDb feeds its entries; the stored code is
    // then turned into an index in it.
    fillCombo(combo, qrEditOutputToQStrings(VolumeEntries(kind, defaultDb)));
    combo->setCurrentIndex(VolumeIndexOfCode(kind, volumeCode));
}

int32_t TfrmEdit::GetSounderVolume(bool singlePanel, int32_t catalogType, char protocol) const
{
    // Must be called with the same three values as SetSounderVolume, so that the index is read
    // from the same combo and list it was set in.
    const VolumeListKind kind = VolumeListFor(singlePanel, catalogType, protocol);
    const QComboBox* combo = kind == VolumeListKind::SinglePanel ? cmbPrimoDB : cmbVolume;
    return VolumeCodeOfIndex(kind, combo->currentIndex());
}

void TfrmEdit::FillSinglePanelDelays(int32_t panelDelaySetting)
{
    // fillCombo leaves no delay chosen.
    fillCombo(cmbDelay, qrEditOutputToQStrings(SinglePanelDelayEntries(panelDelaySetting)));
}

void TfrmEdit::ClearOtherOutputGroup(bool normalChanged)
{
    // Keeps the two groups exclusive. A normal option change unticks the five extinguishant boxes,
    // and an extinguishant change unticks the seven option boxes. This happens only while
    // m_showing is set and coupling is not suppressed.
    if (!m_showing || m_couplingSuppressed)
        return;
    // m_clearing marks the unticks below as this method's own, so the handlers they fire do not
    // clear the first group in turn.
    m_clearing = true;
    if (normalChanged) {
        for (QCheckBox* box : {chkEX1stCo, chkEX2ndCo, chkEX1stAl, chkEX2ndAl, chkEXOut})
            box->setChecked(false);
    } else {
        for (QCheckBox* box : {chbDefRing, chbEvacuatable, chbAlertOutput, chbPreAlarmOutput, chbTechAlarmOutput,
                               chbFaultOutput, chbSecurity})
            box->setChecked(false);
    }
    m_clearing = false;
}

// ---- Handlers ----------------------------------------------------------------------------

void TfrmEdit::setClassifiedAsSounder()
{
    // The label shows only when the output is both evacuatable and silenceable.
    lblclasssounder->setVisible(chbEvacuatable->isChecked() && chbSilencable->isChecked());
}

void TfrmEdit::chbAlertOutputClick()
{
    // Ticking Alert Output unticks and disables the pre-alarm, tech alarm, fault and security
    // boxes and shows the note. Unticking it re-enables them but leaves them unticked.
    if (m_couplingSuppressed || extinguishantOutput())
        return;
    const bool alert = chbAlertOutput->isChecked();
    for (QCheckBox* box : {chbPreAlarmOutput, chbTechAlarmOutput, chbFaultOutput, chbSecurity}) {
        if (alert)
            box->setChecked(false);
        box->setEnabled(!alert);
    }
    pnlAlertNote->setVisible(alert);
    NormalChange();
}

void TfrmEdit::NormalChange()
{
    if (m_couplingSuppressed)
        return;
    // Toggles caused by ClearOtherOutputGroup's own unticking do not clear the other group back.
    if (!m_clearing)
        ClearOtherOutputGroup(true);
    setClassifiedAsSounder();
}

void TfrmEdit::chbSilencableClick()
{
    // Silencing drives both the second delay panel and the sounder label.
    UpdateSecondDelay();
    setClassifiedAsSounder();
}

void TfrmEdit::ExtingChange()
{
    // As in NormalChange, toggles caused by the clearing itself do not clear back.
    if (!m_couplingSuppressed && !m_clearing)
        ClearOtherOutputGroup(false);
}

namespace {

void untickOthers(QCheckBox* clicked, std::initializer_list<QCheckBox*> boxes)
{
    // Makes the clicked box the only ticked one in the list, while unticking a box changes nothing
    // else. Each box unticked here fires its own handler, but that handler sees its box unticked
    // and stops here.
    if (!clicked->isChecked())
        return;
    for (QCheckBox* box : boxes)
        if (box != clicked)
            box->setChecked(false);
}

} // namespace

void TfrmEdit::chkEX1stCoClick()
{
    ExtingChange();
    untickOthers(chkEX1stCo, {chkEX1stCo, chkEX2ndCo, chkEX1stAl, chkEX2ndAl, chkEXOut});
}

void TfrmEdit::chkEX2ndCoClick()
{
    ExtingChange();
    untickOthers(chkEX2ndCo, {chkEX1stCo, chkEX2ndCo, chkEX1stAl, chkEX2ndAl, chkEXOut});
}

void TfrmEdit::chkEX1stAlClick()
{
    ExtingChange();
    untickOthers(chkEX1stAl, {chkEX1stCo, chkEX2ndCo, chkEX1stAl, chkEX2ndAl, chkEXOut});
}

void TfrmEdit::chkEX2ndAlClick()
{
    ExtingChange();
    untickOthers(chkEX2ndAl, {chkEX1stCo, chkEX2ndCo, chkEX1stAl, chkEX2ndAl, chkEXOut});
}

void TfrmEdit::setExtinguishantDelayEnabled(bool enabled)
{
    // Enables or disables the delay and duration controls together with their four labels.
    cmbExtD->setEnabled(enabled);
    cmbExtD2->setEnabled(enabled);
    for (QLabel* label : lblExtLabels)
        label->setEnabled(enabled);
}

void TfrmEdit::chkEXOutClick()
{
    ExtingChange();
    // Delay and duration stay disabled unless Extinguishant Output is ticked.
    setExtinguishantDelayEnabled(false);
    if (chkEXOut->isChecked()) {
        const bool suppressed = m_couplingSuppressed;
        // With coupling suppressed, the four stage handlers skip ExtingChange, and their
        // untickOthers calls return at once because each box is being unticked.
        m_couplingSuppressed = true;
        for (QCheckBox* box : {chkEX1stCo, chkEX2ndCo, chkEX1stAl, chkEX2ndAl})
            box->setChecked(false);
        // The earlier value is restored rather than set to false, so a caller that had already
        // suppressed coupling keeps it suppressed.
        m_couplingSuppressed = suppressed;
        setExtinguishantDelayEnabled(true);
    }
}

void TfrmEdit::radouttypeClick()
{
    // A hidden type selector leaves the page as it is.
    if (radouttype->isHidden())
        return;
    if (radouttype->itemIndex() == 0) {
        bevOptions->show();
        bevDelay->show();
        grpext->hide();
        // Mimic attributes apply only when the description mentions Mimic and the current IO
        // module type is a mimic type.
        if (lblDescription->text().contains(QStringLiteral("Mimic"))
            && IsMimicModuleType(currentIOModuleType()))
            IOMimicAttributes(true);
        chbSilencable->setEnabled(true);
        // A stage combo with no choice gets its first entry, so the normal delays have a value.
        for (QComboBox* combo : {cmbStageOne, cmbStageTwo})
            if (combo->currentIndex() < 0 && combo->count() > 0)
                combo->setCurrentIndex(0);
        lblnote->setText(DefRingNote);
    } else if (radouttype->itemIndex() == 1) {
        bevOptions->hide();
        bevDelay->hide();
        grpext->show();
        // Unticking fires chbSilencableClick when the box was ticked, which hides the second
        // delay; the box then stays disabled for extinguishant outputs.
        chbSilencable->setChecked(false);
        chbSilencable->setEnabled(false);
        lblnote->setText(QStringLiteral("Note : Check Extinguishant Output to Enable Delay"));
    }
}

void TfrmEdit::cmbLEDColourChange()
{
    // Index -1 falls to the default case and leaves the swatch and text as they were.
    switch (cmbLEDColour->currentIndex()) {
    case 0:
        lblLED->setText(
            QStringLiteral("Fire, transmission of signal to fire routing equipment and fire protection equipment"));
        // An 8px radius on the 16x16 label draws a round swatch.
        LEDSh->setStyleSheet(QStringLiteral("background-color: red; border-radius: 8px;"));
        break;
    case 1:
        lblLED->setText(QStringLiteral("Indication of the supply of power"));
        LEDSh->setStyleSheet(QStringLiteral("background-color: lime; border-radius: 8px;"));
        break;
    case 2:
        lblLED->setText(QStringLiteral(
            "Fault warnings, disablements, test state, transmission of signal to fault routing equipment"));
        LEDSh->setStyleSheet(QStringLiteral("background-color: yellow; border-radius: 8px;"));
        break;
    default:
        break;
    }
}

void TfrmEdit::cbIOMonitorClick()
{
    // Drop on Reset is offered only for a normally-on output; turning that off clears it.
    if (cbIOMonitor->isChecked()) {
        chbPomReset->setEnabled(true);
    } else {
        chbPomReset->setChecked(false);
        chbPomReset->setEnabled(false);
    }
}

void TfrmEdit::cbSingleShotClick()
{
    // Refills the duration list for single-shot or normal mode and selects the first entry, so any
    // earlier choice is lost. loadPomSettings calls this and then sets the stored index.
    const bool single = cbSingleShot->isChecked();
    fillCombo(cmbShutDown, qrEditOutputToQStrings(PomShutDownEntries(single)));
    lblShutDown->setText(single ? QStringLiteral("Single Shot Time") : QStringLiteral("Output Duration"));
    cmbShutDown->setCurrentIndex(0);
}

void TfrmEdit::applySinglePanelOutputRule(bool resettableClicked)
{
    SinglePanelOutputBoxes boxes;
    boxes.Resettable = chkprimoReset->isChecked();
    boxes.Silenceable = chbPrimoSil->isChecked();
    boxes.DefRingMode = chkPrimoDefRM->isChecked();
    boxes.Evacuatable = chkPrimoEvac->isChecked();
    // ApplySinglePanelOutputRule adjusts the four boxes, knowing which one was clicked. Only
    // Resettable and Silenceable are written back, with signals blocked so the writes do not
    // re-enter chkprimoResetClick or chbPrimoSilClick.
    boxes = ApplySinglePanelOutputRule(boxes, resettableClicked);
    {
        const QSignalBlocker blockReset(chkprimoReset);
        const QSignalBlocker blockSil(chbPrimoSil);
        chkprimoReset->setChecked(boxes.Resettable);
        chbPrimoSil->setChecked(boxes.Silenceable);
    }
    lblPrimoNote1->setVisible(boxes.NoteShown);
}

void TfrmEdit::chkprimoResetClick()
{
    applySinglePanelOutputRule(true);
}

void TfrmEdit::chbPrimoSilClick()
{
    applySinglePanelOutputRule(false);
}

// ---- Show-time loading and OK-time writing -----------------------------------------------

void TfrmEdit::setRelayNote()
{
    // %1 is filled below with either the channel output or the output wording.
    const QString disablementNote = QStringLiteral(
        "Note : Default action Will operate when a disablement is active on the panel.  (This mode applies if no "
        "default flags are set and %1 is not included in cause and effect) ");
    bool point16 = false;
    // Only panel points (EditDeviceType -1) with the local I/O table reachable are looked up; a
    // missing record or an own number other than 16 leaves point16 false.
    if (EditDeviceType == -1 && m_network && m_network->Nodes && m_network->Nodes->LocalIO) {
        const std::optional<LocalIORecord> point = m_network->Nodes->LocalIO->at(m_editedPanelPoint);
        point16 = point && point->GetOwnNumber() == 16;
    }
    // EditContext 1 takes priority over the point-16 case. Otherwise the text goes back to the
    // pulse note, and the label's visibility is left unchanged.
    if (EditDeviceType == -1 && EditContext == 1) {
        lblRelay2->show();
        lblRelay2->setText(disablementNote.arg(QStringLiteral("channel output")));
    } else if (EditDeviceType == -1 && point16) {
        lblRelay2->show();
        lblRelay2->setText(disablementNote.arg(QStringLiteral("the output")));
    } else {
        lblRelay2->setText(QStringLiteral("Note : Default action is 0.5 second pulse on every fresh fire event"));
    }
}

namespace {

TSubDevice* editedSubDevices(TNetwork* network)
{
    // Returns the sub-device table only when the whole chain exists and the table is open with at
    // least one record; otherwise it returns nullptr and the callers do nothing.
    if (!network || !network->Nodes || !network->Nodes->Loops || !network->Nodes->Loops->Devices)
        return nullptr;
    TSubDevice* sub = network->Nodes->Loops->Devices->SubDevices.get();
    return sub && sub->IsOpen() && sub->RecordCount() > 0 ? sub : nullptr;
}

// Stages the device's point `subAddress`, lets `edit` change it and stores it whole.
template <typename Edit>
void editPoint(TSubDevice& sub, int32_t device, int32_t subAddress, Edit edit)
{
    const int32_t record = sub.IndexOf(device, subAddress);
    // The point is copied, changed in the copy and written back whole; if the lookup gives
    // nothing, the table is left untouched.
    std::optional<SubDeviceRecord> point = CopyOf(sub.at(record));
    if (!point)
        return;
    edit(point->Edit());
    sub.Write(record, *point);
}

} // namespace

void TfrmEdit::loadPomSettings()
{
    // Reset first, so pomWritesPending is false for any device that returns early.
    m_pomSubAddress = -1;
    const TSubDevice* sub = editedSubDevices(m_network);
    const std::optional<SubDeviceRecord> edited = editedPoint();
    const int32_t subAddress = edited ? edited->GetSubAddress() : -1;
    // The POM group is shown only for a powered output module whose edited point has a sub address
    // above 0 and whose table is available. That address is remembered for the writes at OK.
    if (!InTypeSet(TypeSet::PoweredOutputModule, EditDeviceType) || !sub || subAddress <= 0) {
        grpPOMCurrent->hide();
        return;
    }
    grpPOMCurrent->show();
    m_pomSubAddress = subAddress;
    // The current limit and output flags come from the device's point 0; the duration words come
    // from the edited point itself.
    if (const std::optional<SubDeviceRef> first = sub->point(edited->GetDeviceIndex(), 0)) {
        const int16_t limit = first->Bytes().getInt16(ValueWord(0));
        // The stored limit is the combo index. For example, with four entries 2 selects the third
        // and 7 selects none.
        cmbPOMCurrentLimit->setCurrentIndex(limit >= 0 && limit < cmbPOMCurrentLimit->count() ? limit : -1);
        const int16_t flags = first->Bytes().getInt16(ValueWord(1));
        const QSignalBlocker block(cbIOMonitor);
        // Bit 0 is Output Normally ON and bit 1 is Drop on Reset, so flags 3 ticks both. The
        // blocker stops cbIOMonitorClick from unticking Drop on Reset before it is loaded.
        cbIOMonitor->setChecked((flags & 1) != 0);
        chbPomReset->setChecked((flags & 2) != 0);
        chbPomReset->setEnabled(cbIOMonitor->isChecked());
    }
    PomDurationWords words;
    words.First = edited->Bytes().getInt16(ValueWord(0));
    words.Second = edited->Bytes().getInt16(ValueWord(1));
    words.Third = edited->Bytes().getInt16(ValueWord(2));
    {
        const QSignalBlocker block(cbSingleShot);
        // A third word of 1 means single-shot. The blocker keeps cbSingleShotClick to the one
        // explicit call that follows.
        cbSingleShot->setChecked(words.Third == 1);
    }
    cbSingleShotClick();
    // The list has been refilled for the loaded mode, so the index is taken against that mode's
    // own entries.
    cmbShutDown->setCurrentIndex(PomDurationIndex(words, cmbShutDown->count()));
}

bool TfrmEdit::pomWritesPending() const
{
    // True only after loadPomSettings has found a sub address above 0 for a powered output module.
    return InTypeSet(TypeSet::PoweredOutputModule, EditDeviceType) && m_pomSubAddress > 0;
}

void TfrmEdit::writePomSettings()
{
    TSubDevice* sub = editedSubDevices(m_network);
    const std::optional<SubDeviceRecord> edited = editedPoint();
    if (!sub || !edited || !pomWritesPending())
        return;
    const int32_t device = edited->GetDeviceIndex();
    // Nothing is written if the remembered sub address no longer exists for the device.
    if (sub->IndexOf(device, m_pomSubAddress) < 0)
        return;
    // A stored value that no list entry shows stays as it is rather than becoming entry 0.
    if (cmbShutDown->currentIndex() >= 0) {
        const PomDurationWords words = PomDurationToWords(cbSingleShot->isChecked(), cmbShutDown->currentIndex());
        editPoint(*sub, device, m_pomSubAddress, [&](RecordBuffer& b) {
            b.setInt16(ValueWord(0), words.First);
            b.setInt16(ValueWord(1), words.Second);
            b.setInt16(ValueWord(2), words.Third);
        });
    }
    // Point 0 is rewritten every time: the flags word always, and the limit word only when an
    // entry is chosen.
    editPoint(*sub, device, 0, [&](RecordBuffer& b) {
        if (cmbPOMCurrentLimit->currentIndex() >= 0)
            b.setInt16(ValueWord(0), static_cast<int16_t>(cmbPOMCurrentLimit->currentIndex()));
        b.setInt16(ValueWord(1), PomOutputFlags(cbIOMonitor->isChecked(), chbPomReset->isChecked()));
    });
}

void TfrmEdit::writeSharedZone()
{
    TSubDevice* sub = editedSubDevices(m_network);
    const std::optional<SubDeviceRecord> edited = editedPoint();
    if (!sub || !edited)
        return;
    // The dialog's zone goes to the device's other point: a point above 0 writes to point 0, and
    // point 0 writes to point 1. A negative GetZone is stored as 0.
    const int32_t other = edited->GetSubAddress() > 0 ? 0 : 1;
    editPoint(*sub, edited->GetDeviceIndex(), other, [&](RecordBuffer& b) {
        SubDeviceSetters::SetZone(b, static_cast<int16_t>(std::max(GetZone(), 0)));
    });
}

// Which option flag stores each extinguishant box.
std::vector<std::pair<QCheckBox*, QCheckBox*>> TfrmEdit::extinguishantFlagPairs() const
{
    // Each pair links an extinguishant box with the option flag that stores it, for example
    // chkEXOut with chbTechAlarmOutput; both copy directions use these pairs.
    return {{chkEX1stCo, chbDefRing}, {chkEX2ndCo, chbEvacuatable}, {chkEX1stAl, chbAlertOutput},
            {chkEX2ndAl, chbPreAlarmOutput}, {chkEXOut, chbTechAlarmOutput}};
}

void TfrmEdit::copyOptionFlagsToExtinguishant()
{
    for (const auto& [ext, option] : extinguishantFlagPairs()) {
        // Each box is blocked while it is set, so no coupling or untick handler runs during the
        // copy.
        const QSignalBlocker block(ext);
        ext->setChecked(option->isChecked());
    }
    // chkEXOutClick then runs once. It sets the delay enablement and, when Extinguishant Output is
    // ticked, unticks the four stage boxes.
    chkEXOutClick();
}

void TfrmEdit::copyExtinguishantToOptionFlags()
{
    const bool suppressed = m_couplingSuppressed;
    // Suppression keeps the option handlers from clearing the extinguishant group while the flags
    // are copied; the earlier state is restored afterwards.
    m_couplingSuppressed = true;
    for (const auto& [ext, option] : extinguishantFlagPairs())
        option->setChecked(ext->isChecked());
    m_couplingSuppressed = suppressed;
}

} // namespace corvex
