/*
 * Three editors, for loop sub-devices, I/O module channels and panel I/O points, fill the shared
 * TfrmEdit from a stored record and write the user's changes back to it. Each Prepare reads its
 * record, sets up the editor's pages and controls, and ends by calling read() to keep m_shown, the
 * values as first displayed. WriteBack reads the record afresh, calls read() again and hands both
 * value sets to ApplyChangedFields before writing, so the write is judged against what the user
 * was shown. The helpers in the unnamed namespace map bound flags and the output and input fields
 * onto each record kind through the OutputFields and InputFields tables. WriteBack relies on the
 * record indexes that Prepare stores.
 */
#include "editors/QrPointEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <optional>

#include "editors/DeviceEditRules.h"
#include "editors/QrEdit.h"
#include "model/ContactMonitorModes.h"
#include "model/DeviceView.h"
#include "model/FixedLabels.h"
#include "model/IOChanFields.h"
#include "model/IOModView.h"
#include "model/IOModuleTypes.h"
#include "model/ItemKinds.h"
#include "model/LIOFields.h"
#include "model/LoopView.h"
#include "model/LIOView.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/RecordField.h"
#include "model/SensorPage.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/TextHelpers.h"
#include "model/USensorModes.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "platform/StoredText.h"
#include "widgets/RadioGroup.h"
#include "widgets/SpinEdit.h"

namespace corvex {

namespace {

// An index outside the list, such as a stored value past the last item, clears the selection.
void qrPointEditSelectIndex(QComboBox* combo, int32_t index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// Left with nothing chosen and rebuilt with its signals blocked, so callers select an item after
// filling.
void qrPointEditFillList(QComboBox* combo, const QStringList& items)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
}

// The no button always gets the opposite of the yes button.
void setRadioPair(QRadioButton* yes, QRadioButton* no, bool value)
{
    yes->setChecked(value);
    no->setChecked(!value);
}

// Stored sensitivities are scaled integers: 250 at scale 100 is the value 2.5, and the contact
// monitor uses scale 10.
QString sensitivityText(int32_t stored, double scale)
{
    return QString::fromStdString(FloatToStr(stored / scale));
}

// A threshold typed as a decimal, stored × 10 (OK took only whole tenths; a text it did not
// check is rounded as before); none when the text is no number.
std::optional<int32_t> tenthsOf(const QString& text)
{
    if (const std::optional<int32_t> steps = DecimalSteps(qStringToStored(text), 1))
        return steps;
    const std::optional<double> value = StrToFloatAnySep(qStringToStored(text));
    // Non-finite values and values beyond 3000 are refused, so the tenths fit the int16 field; a
    // text that reaches this step as 12.34 rounds to 123.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 3000.0)
        return std::nullopt;
    return static_cast<int32_t>(std::nearbyint(*value * 10.0));
}

// The bound check boxes of the set, in the order of their entries: each loaded from the
// byte the kind of record keeps it in. Quiet: the boxes' handlers do not run, so each box
// shows its byte whatever the boxes loaded before it.
void fillFlags(TfrmEdit& e, const RecordBuffer& b, EditedRecord record, FlagSet set, bool quiet = false)
{
    // Only flags of the requested set that have a field in this record kind are loaded; every
    // other box is left alone.
    for (const BoundFlag& flag : DeviceEditorFlags())
        if (flag.Set == set)
            if (const RecordField* field = flag.Targets.In(record)) {
                QCheckBox* box = e.BoundBox(flag);
                // A null blocker blocks nothing, so when quiet is false each box's handler runs as
                // it is ticked.
                const QSignalBlocker block(quiet ? box : nullptr);
                box->setChecked(ReadNumber(b, *field) != 0);
            }
}

// A single panel's output: its rule between resettable and silenceable answers the user's
// clicks. Run on the load, it ticked a box the record does not hold (silenceable beside an
// evacuate output with neither stored), which an OK then left unstored.
void fillSinglePanelOutput(TfrmEdit& e, const RecordBuffer& b, EditedRecord record)
{
    fillFlags(e, b, record, FlagSet::SinglePanelOutput, true);
}

// The reverse of fillFlags: each bound box of the set that the record kind holds is stored as 1 or
// 0.
void readFlags(const TfrmEdit& e, PointFields& v, EditedRecord record, FlagSet set)
{
    for (const BoundFlag& flag : DeviceEditorFlags())
        if (flag.Set == set)
            if (const RecordField* field = flag.Targets.In(record))
                v.number(*field, e.BoundBox(flag)->isChecked() ? 1 : 0);
}

// The output type and the two delays of an output, shared by every record kind; its option
// boxes are bound flags.
struct OutputFields {
    EditedRecord Record;
    // Field offsets inside the record kind named by Record.
    std::size_t FirstDelay, SecondDelay, OutputType;
};

constexpr OutputFields SubDeviceOutput{EditedRecord::SubDevice, SubDevField::FirstStageDelay,
                                       SubDevField::SecondStageDelay, SubDevField::OutputType};
constexpr OutputFields ChannelOutput{EditedRecord::Channel, IOChanField::FirstStageDelay,
                                     IOChanField::SecondStageDelay, IOChanField::OutputType};
constexpr OutputFields LocalIOOutput{EditedRecord::LocalIO, LIOField::FirstStageDelay, LIOField::SecondStageDelay,
                                     LIOField::OutputType};

void fillOutputBoxes(TfrmEdit& e, const RecordBuffer& b, const OutputFields& f)
{
    // The output type is stored as an int16 and used directly as the radio index; the option boxes
    // then load with their handlers running.
    e.radouttype->setItemIndex(b.getInt16(f.OutputType));
    fillFlags(e, b, f.Record, FlagSet::OutputOptions);
}

void fillOutputDelays(TfrmEdit& e, const RecordBuffer& b, const OutputFields& f)
{
    // The stages are numbered 1 and 2, and their delays are stored as single-precision floats.
    e.SetOutputDelay(1, b.getSingle(f.FirstDelay));
    e.SetOutputDelay(2, b.getSingle(f.SecondDelay));
}

void readOutputBoxes(TfrmEdit& e, PointFields& v, const OutputFields& f)
{
    v.int16(f.OutputType, e.radouttype->itemIndex());
    readFlags(e, v, f.Record, FlagSet::OutputOptions);
    v.single(f.FirstDelay, e.GetOutputDelay(1));
    v.single(f.SecondDelay, e.GetOutputDelay(2));
}

// The input settings of a network input: action, message, delay and latch; the bypass box
// is a bound flag.
struct InputFields {
    EditedRecord Record;
    std::size_t Action, Message, Delay, Latching;
};
constexpr InputFields SubDeviceInput{EditedRecord::SubDevice, SubDevField::InputAction, SubDevField::ActionMessage,
                                     SubDevField::InputDelay, SubDevField::Latching};
constexpr InputFields ChannelInput{EditedRecord::Channel, IOChanField::InputAction, IOChanField::ActionMessage,
                                   IOChanField::InputDelay, IOChanField::Latching};
constexpr InputFields LocalIOInput{EditedRecord::LocalIO, LIOField::InputAction, LIOField::ActionMessage,
                                   LIOField::InputDelay, LIOField::Latching};

// Loads the network's message list first, then the action and message, the delay, the latch (any
// non-zero byte counts as latching) and the bypass flag.
void fillInput(TfrmEdit& e, const TNetwork& network, const RecordBuffer& b, const InputFields& f)
{
    e.SetActionMessages(network.ActionMessages);
    e.SetInputAction(b.getInt16(f.Action), b.getInt16(f.Message));
    e.SetInputDelay(b.getInt16(f.Delay));
    e.SetInputLatch(b.getByte(f.Latching) != 0);
    fillFlags(e, b, f.Record, FlagSet::InputBypass);
}

// The reverse of fillInput: the latch is stored as a flag and the action, message and delay as
// int16s.
void readInput(TfrmEdit& e, PointFields& v, const InputFields& f)
{
    v.int16(f.Action, e.GetInputAction());
    v.int16(f.Message, e.GetActionMessage());
    v.int16(f.Delay, e.GetInputDelay());
    v.flag(f.Latching, e.GetInputLatch());
    readFlags(e, v, f.Record, FlagSet::InputBypass);
}

} // namespace

// m_recent is cleared first, so when the location box is disabled there is nothing to add to the
// recent list.
void PointEditBase::rememberTypedText()
{
    m_recent.reset();
    if (m_editor.cmbLocation->isEnabled())
        m_recent = m_editor.GetLocationText();
}

// The shared start for channel and panel I/O edits: no sub-device is being edited, the controls
// are reset, only this record kind's bound boxes are shown, and the zone, the recent location
// texts and the current name are loaded.
void PointEditBase::startPanelPoint(EditedRecord record, int32_t zone, const std::string& name)
{
    m_editor.EditSubDevice = -1;
    m_editor.ResetControls();
    m_editor.ShowBoundChecksOf(record);
    m_editor.SetNoProtocolSensor();
    m_editor.SetZone(zone);
    m_editor.SetLocationTexts(m_network.RecentTexts);
    m_editor.SetLocationText(name);
}

// Unlike rememberTypedText, the name is always added, whether or not the box is enabled.
void PointEditBase::rememberName()
{
    m_recent = m_editor.GetLocationText();
    m_network.AddRecentString(*m_recent);
}

// ==== Loop devices and their sub-addresses ==================================================

struct LoopPointEdit::Records {
    corvex::SubDeviceRecord Point;
    corvex::DeviceRecord Device;
    LoopRecord Loop;
    NodeRecord Node;
};

// Takes either a device record, in which case its first sub-device is edited, or a sub-device
// record. A missing table, record or link returns nothing. m_device and m_subDevice are set along
// the way, even when the read then fails.
std::optional<LoopPointEdit::Records> LoopPointEdit::readRecords(char letter, int32_t record)
{
    TNetNode* nodes = m_network.Nodes.get();
    if (!nodes || !nodes->IsOpen() || !nodes->Loops || !nodes->Loops->Devices || !nodes->Loops->Devices->SubDevices)
        return std::nullopt;
    TLoop& loops = *nodes->Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& subs = *devices.SubDevices;
    if (letter == KindLetter::Device) {
        const std::optional<corvex::DeviceRef> device = devices.at(record);
        if (!device)
            return std::nullopt;
        m_device = record;
        m_subDevice = device->GetFirstSubDevice();
        // A first sub-device that is not this device's record is a link that points nowhere.
        if (subs.DeviceIndexAt(m_subDevice) != m_device)
            return std::nullopt;
    } else {
        m_subDevice = record;
        // A sub-device finds its device through the sub-device table.
        m_device = subs.DeviceIndexAt(record);
    }
    std::optional<corvex::SubDeviceRecord> point = CopyOf(subs.at(m_subDevice));
    std::optional<corvex::DeviceRecord> device = CopyOf(devices.at(m_device));
    if (!point || !device)
        return std::nullopt;
    // The loop is found through the device's loop record, and the panel through the loop's node
    // number.
    std::optional<LoopRecord> loop = loops.at(device->GetLoopRecord());
    std::optional<NodeRecord> node = loop ? nodes->at(loop->GetNodeNumber()) : std::nullopt;
    if (!loop || !node)
        return std::nullopt;
    return Records{std::move(*point), std::move(*device), std::move(*loop), std::move(*node)};
}

// Returns Nothing when records or links are missing, Repaired after fixing a kind above 7 (the
// editor then does not open), and otherwise Ready. The kind picks the page: 1 the common page, 2
// prepareSensor, 3 to 5 prepareOtherInput, and 6 or 7 prepareOutput.
PointEditStart LoopPointEdit::Prepare(char letter, int32_t record)
{
    std::optional<Records> records = readRecords(letter, record);
    if (!records)
        return PointEditStart::Nothing;
    corvex::SubDeviceRecord& point = records->Point;
    const corvex::DeviceRecord& device = records->Device;
    const NodeRecord& node = records->Node;
    const RecordBuffer& b = point.Edit();
    m_type = device.GetCatalogType();
    const RDeviceTemplateV2 tmpl = GetDeviceTemplate(m_type);
    m_kind = point.GetKind();
    m_subAddress = point.GetSubAddress();
    m_deviceCode = tmpl.DeviceCode;
    m_panelProtocol = node.GetProtocol();
    m_single = m_network.SinglePanelProject();
    m_graphicsModeZero = node.GetGraphicsFitted() == 0;
    // Contact-monitor handling applies only to kinds 3 to 5 with a contact-monitor device code,
    // and such points also use the sensor page; prepareSensor may later clear m_sensitivityShown.
    m_contactMonitor = m_kind >= 3 && m_kind <= 5 && IsContactMonitorCode(m_deviceCode);
    m_sensorPage = m_kind == 2 || m_contactMonitor;
    m_sensitivityShown = m_sensorPage;
    const char loopProtocol = records->Loop.GetProtocol();

    TfrmEdit& e = m_editor;
    e.SetEditedRecords(records->Loop.GetNodeNumber(), -1, -1);
    e.EditDeviceType = m_type;
    e.ResetControls();
    e.ShowBoundChecksOf(EditedRecord::SubDevice);
    e.SetLocationTexts(m_network.RecentTexts);
    e.EditSubDevice = m_subDevice;
    e.SetProtocol(loopProtocol);
    e.cmdChange->show();
    e.lblDescription->setText(storedToQString(LoopPointDescription(tmpl.Name, device.GetAddress(), m_subAddress)));
    e.SetZone(point.GetZone());
    e.SetLocationText(point.GetLocationText());
    // A loop of the protocol without typed sensitivities keeps its boxes disabled.
    for (QComboBox* box : {e.cmbDaySens, e.cmbNightSens}) {
        box->setEnabled(loopProtocol != 'U');
        box->show();
    }
    e.lblDay->show();
    e.lblNight->show();

    // The point's kind is rewritten to the template's kind and both records are written at once,
    // before the user could cancel.
    if (m_kind > 7) {
        m_network.Host().showMessage(MessageKind::Error, "The device is invalid, it will be repaired");
        SubDeviceSetters::SetKind(point.Edit(), static_cast<int16_t>(tmpl.Kind));
        TDevice& devices = *m_network.Nodes->Loops->Devices;
        devices.SubDevices->Write(m_subDevice, point);
        devices.Write(m_device, device);
        return PointEditStart::Repaired;
    }
    e.chkPrimoDayNight->setChecked(false);

    if (m_kind == 1) {
        // A negative zone is passed as 0.
        e.ShowCommonPage(m_single, static_cast<uint32_t>(std::max<int32_t>(point.GetZone(), 0)));
    } else if (m_kind >= 2 && m_kind <= 5) {
        e.lblInputSeconds->show();
        if (InTypeSet(TypeSet::NoInputDelay, m_type))
            e.cmbInputDelay->setEnabled(false);
        if (m_kind == 2)
            prepareSensor(point, device);
        else
            prepareOtherInput(point);
        prepareAllInputs(point);
    } else if (m_kind == 6 || m_kind == 7) {
        prepareOutput(point, node);
    }

    // For types edited only on their first point, a later sub-address stops here with Nothing,
    // after the pages were already prepared.
    if (InTypeSet(TypeSet::FirstPointOnly, m_type) && m_subAddress > 0)
        return PointEditStart::Nothing;

    // In 'U' mode panels, the output mode lists load from the stored day and night modes, and the
    // sensor lists from the modes decoded from the record's words.
    if (m_panelProtocol == 'U' && InTypeSet(TypeSet::UModePanel, m_type)) {
        qrPointEditSelectIndex(e.cmbModeOPA, point.GetDayMode());
        qrPointEditSelectIndex(e.cmbModeOPB, point.GetNightMode());
        const USensorModes modes = DecodeUSensorModes(m_type, USensorWordsOf(b));
        qrPointEditSelectIndex(e.cmbModeA, modes.Day);
        qrPointEditSelectIndex(e.cmbModeB, modes.Night);
    }
    // Each bound field shows where its point has it, as the editor will show it, so a value
    // beyond its range is not taken for a change.
    for (const TfrmEdit::BoundControl& bound : e.BoundControls) {
        const bool shown = bound.Entry->Shown(m_type, m_kind);
        bound.Box->setVisible(shown);
        if (shown)
            bound.Spin->setValue(ReadNumber(b, *bound.Entry->Field));
    }
    // m_shown holds the controls as just loaded, and WriteBack compares the edited values against
    // it.
    m_shown = read();
    return PointEditStart::Ready;
}

// Fills the sensor page according to the type's page style. Some styles switch sensitivity off
// through m_sensitivityShown, and polling-LED types set m_pollingLed so that readInputs stores the
// LED flag.
void LoopPointEdit::prepareSensor(const SubDeviceView& point, const DeviceView& device)
{
    TfrmEdit& e = m_editor;
    const RecordBuffer b(point.Bytes());
    const int32_t dayMode = point.GetDayMode();
    const int32_t nightMode = point.GetNightMode();
    const int32_t daySens = point.GetDaySensitivity();
    const int32_t nightSens = point.GetNightSensitivity();
    const int32_t t = m_type;

    e.grpMinMax->show();
    e.LockInputAction();
    fillFlags(e, b, EditedRecord::SubDevice, FlagSet::SensorPreAlarm);
    e.SetLoopSounderFitted(device.GetHasBaseSounder());
    // Each side's range follows its own mode (the multi-sensor's heat mode has its own range).
    e.SetSensitivityRanges(SensitivityLimit(t, true, dayMode), SensitivityLimit(t, false, dayMode),
                           SensitivityLimit(t, true, nightMode), SensitivityLimit(t, false, nightMode));

    const SensorPageRow& page = SensorPageOf(t);
    switch (page.Style) {
    case SensorPageStyle::Scale:
        e.lblUnits->setText(QString::fromLatin1(page.Units));
        e.grpMinMax->setTitle(QString::fromLatin1(page.Units));
        e.SetSensitivityRange(page.Upper, page.Lower);
        e.lblMaxValue->setText(QString::fromLatin1(page.UpperText));
        e.lblMinValue->setText(QString::fromLatin1(page.LowerText));
        break;
    case SensorPageStyle::MultiMode: {
        e.lblUnits->setText(QString::fromLatin1(page.Units));
        e.chbFlashPollLed->setEnabled(true);
        const QStringList modes{QStringLiteral("%/m Multi"), QStringLiteral("%/m Optical"), QStringLiteral("C Heat")};
        qrPointEditFillList(e.cmbMultiModeDay, modes);
        qrPointEditFillList(e.cmbMultiModeNight, modes);
        e.SetMultiSensorModes(dayMode, nightMode, 5.0, 1.0, 5.0, 1.0, 88, 0,
                              b.getInt16(SubDevField::ExtraOption) > 0);
        break;
    }
    case SensorPageStyle::ModesOnly:
        e.lblUnits->clear();
        e.SetApolloModes(b.getByte(SubDevField::LedFlash) != 0, dayMode, nightMode);
        e.cmbDaySens->hide();
        e.cmbNightSens->hide();
        e.grpMinMax->hide();
        m_sensitivityShown = false;
        m_pollingLed = true;
        break;
    case SensorPageStyle::NoSensitivity:
        e.bevSensitivity->hide();
        e.grpMinMax->hide();
        e.bevLoopSounder->hide();
        m_sensitivityShown = false;
        break;
    case SensorPageStyle::Other:
        if (USensorKindOf(t) != USensorKind::None) {
            // The mode lists take mode numbers from 1, the multi type's sensor lists indexes.
            const USensorModes modes = DecodeUSensorModes(t, USensorWordsOf(b));
            e.SetRorezModes(t, modes.Day + 1, modes.Night + 1, modes.DaySensor, modes.NightSensor);
        }
        break;
    }

    if (InTypeSet(TypeSet::PollingLedSensor, t)) {
        e.bevPollLed->show();
        if (!m_network.ZephraProject() && !m_single && SensorPageOf(t).Style != SensorPageStyle::MultiMode) {
            e.grpRQU->show();
            qrPointEditSelectIndex(e.cmbRQU_D, dayMode);
            qrPointEditSelectIndex(e.cmbRQU_N, nightMode);
            e.UpdateHeatModeSensitivity();
        }
        const bool flash = b.getByte(SubDevField::LedFlash) != 0;
        // In Zephra projects the box shows the inverse of the stored byte: a stored 1 leaves it
        // unticked.
        e.chbFlashPollLed->setChecked(m_network.ZephraProject() ? !flash : flash);
        m_pollingLed = true;
    }
    // A `U` sensor's words hold its modes, which the mode lists show: no sensitivity to show.
    const bool modesOnly = m_panelProtocol == 'U' && USensorKindOf(t) != USensorKind::None;
    // Stored in hundredths: a stored 150 shows as 1.5.
    e.cmbDaySens->setEditText(modesOnly ? QString() : sensitivityText(daySens, 100.0));
    e.cmbNightSens->setEditText(modesOnly ? QString() : sensitivityText(nightSens, 100.0));
    // A page titled "Analogue Value" shows 70 and 25 as its limit labels, replacing what the page
    // style wrote.
    if (e.grpMinMax->title() == QStringLiteral("Analogue Value")) {
        e.lblMaxValue->setText(QStringLiteral("70"));
        e.lblMinValue->setText(QStringLiteral("25"));
    }
    // Single-panel projects with graphics mode 0 also get the single-panel day and night page and
    // its flags.
    if (m_single && m_graphicsModeZero) {
        e.ShowSinglePanelDayNight();
        fillFlags(e, b, EditedRecord::SubDevice, FlagSet::SinglePanelSensor);
    }
}

// Handles kinds 3 to 5 by device code: pull stations force latching and bypass, contact monitors
// get their own threshold and mode page, and moded call points get the mode controls. Kinds 3 and
// 4 never offer a latching choice.
void LoopPointEdit::prepareOtherInput(corvex::SubDeviceRecord& point)
{
    TfrmEdit& e = m_editor;
    const RecordBuffer& b = point.Edit();
    if (m_kind == 3 || m_kind == 4)
        e.radLatch->setEnabled(false);
    if (m_kind == 3) {
        // A stored option of 0 ticks flashing.
        e.SetCallPointLedFlash(b.getInt16(SubDevField::ExtraOption) == 0);
        m_callPointLed = true;
    }
    if (m_deviceCode == PullStationCode) {
        e.radAction->show();
        e.radLatch->setItemIndex(0);
        e.radLatch->setEnabled(false);
        // The forced values go into m_forced, which prepareAllInputs displays and WriteBack stores
        // whatever the controls show.
        m_forced.flag(SubDevField::Latching, true);
        m_forced.flag(SubDevField::BypassOrDelayed, true);
    } else if (m_contactMonitor) {
        QStringList modes;
        for (const ContactMonitorMode& mode : ContactMonitorModes)
            modes.push_back(QString::fromLatin1(mode.Caption.data(), static_cast<qsizetype>(mode.Caption.size())));
        qrPointEditFillList(e.cmbMultiModeDay, modes);
        qrPointEditFillList(e.cmbMultiModeNight, modes);
        e.radPLNWK->show();
        e.radLatch->hide();
        e.cmbUSALatch->show();
        e.radAction->show();
        qrPointEditFillList(e.cmbplnwk, {QStringLiteral("General Purpose"), QStringLiteral("General Supervision"),
                              QStringLiteral("Alarm"), QStringLiteral("Aspirating Smoke Detector"),
                              QStringLiteral("CO Detector"), QStringLiteral("Methane Detector"),
                              QStringLiteral("Gas Detector"), QStringLiteral("Pressure"), QStringLiteral("Level"),
                              QStringLiteral("Position"), QStringLiteral("Temperature")});
        const int16_t option = b.getInt16(SubDevField::ExtraOption);
        // An option outside 0 to ContactMonitorTypeMax is reset to 0.
        if (option < 0 || option > ContactMonitorTypeMax) {
            // Repaired at once, also when the edit is then cancelled.
            point.Edit().setInt16(SubDevField::ExtraOption, 0);
            m_network.Nodes->Loops->Devices->SubDevices->Write(m_subDevice, point);
        }
        // Read after the repair: b refers to the same record, so it already shows the 0.
        qrPointEditSelectIndex(e.cmbplnwk, b.getInt16(SubDevField::ExtraOption));
        // Thresholds are in tenths here: a stored 125 shows as 12.5, and tenthsOf turns the typed
        // text back into tenths.
        e.SetSensitivityRange(24, 3);
        e.SetSensitivityDecimals(1);
        e.lblMaxValue->setText(QStringLiteral("23"));
        e.lblMinValue->setText(QStringLiteral("3"));
        e.cmbDaySens->setEditText(sensitivityText(point.GetDaySensitivity(), 10.0));
        e.cmbNightSens->setEditText(sensitivityText(point.GetNightSensitivity(), 10.0));
        for (QComboBox* mode : {e.cmbMultiModeDay, e.cmbMultiModeNight}) {
            mode->show();
            mode->setEnabled(true);
        }
        // Stored mode codes are mapped to list positions, and readInputs maps them back with
        // ContactMonitorModeCode.
        qrPointEditSelectIndex(e.cmbMultiModeDay, ContactMonitorModeIndex(point.GetDayMode()));
        qrPointEditSelectIndex(e.cmbMultiModeNight, ContactMonitorModeIndex(point.GetNightMode()));
        e.lblDay->setText(QStringLiteral("Max"));
        e.lblNight->setText(QStringLiteral("Min"));
        e.bevSensitivity->setTitle(QStringLiteral("Alarm Threshold"));
        e.lblUnits->setText(QStringLiteral("Settings"));
        e.grpRQRKMinMax->hide();
    } else if (m_deviceCode == ModedCallPointCode) {
        e.SetApolloModes(b.getByte(SubDevField::LedFlash) != 0, point.GetDaySensitivity(),
                         point.GetNightSensitivity());
    }
}

void LoopPointEdit::prepareAllInputs(const SubDeviceView& point)
{
    TfrmEdit& e = m_editor;
    const RecordBuffer b(point.Bytes());
    // The form shows the LED box in a Zephra project for these catalog types; the box loads and
    // saves the stored option wherever it is shown.
    if (m_network.ZephraProject() && InTypeSet(TypeSet::CallPointLedFlash, m_type)) {
        e.SetCallPointLedFlash(b.getInt16(SubDevField::ExtraOption) == 0);
        m_callPointLed = true;
    }
    // Single-panel projects use their own input page, and kind 4 has it shown a second time with
    // the extra flag set.
    e.ShowInputPages(m_sensorPage);
    if (m_single) {
        e.ShowSinglePanelInputPage(m_sensorPage, false);
        if (m_kind == 4)
            e.ShowSinglePanelInputPage(m_sensorPage, true);
        // The zone radio counts from 0: stored zone 1 selects the first button, and readInputs
        // adds the 1 back.
        e.radInputAct->setItemIndex(SinglePanelActionIndex(point.GetInputAction()));
        e.radZone->setItemIndex(point.GetZone() - 1);
    } else {
        // A copy with the forced values applied is shown, so a pull station's latch and bypass
        // appear as they will be stored, while the record itself stays untouched.
        RecordBuffer shown = b;
        for (const PointField& value : m_forced.values())
            StorePointField(shown, value);
        fillInput(e, m_network, shown, SubDeviceInput);
        if (InTypeSet(TypeSet::NoLatchingChoice, m_type))
            e.radLatch->setEnabled(false);
    }
    // Applied last, so fixed-latching types end on the first latch choice whatever was loaded
    // above.
    if (InTypeSet(TypeSet::FixedLatching, m_type)) {
        e.radLatch->setItemIndex(0);
        e.radLatch->setEnabled(false);
    }
}

// Single-panel outputs use the single-panel page and its flags. Other outputs use the general
// output page with type, options and delays, plus the sounder, pattern and duct panels for their
// types. Kind 7 adds the volume and, for base-sounder auxiliaries, locks location and zone.
void LoopPointEdit::prepareOutput(const SubDeviceView& point, const NodeView& node)
{
    TfrmEdit& e = m_editor;
    const RecordBuffer b(point.Bytes());
    const int32_t t = m_type;
    if (m_single) {
        e.pnlVol->hide();
        e.chkPrimoPulse->hide();
        e.ShowSinglePanelOutputPage(m_kind == 7 && !InTypeSet(TypeSet::NoSounderGroup, t));
        if (m_panelProtocol == 'H')
            e.chkPrimoPulse->hide();
        // On 'A' panels the pulse box shows for every kind except 7.
        if (m_panelProtocol == 'A' && m_kind != 7)
            e.chkPrimoPulse->show();
        e.radZone->setItemIndex(point.GetZone() - 1);
        fillSinglePanelOutput(e, b, EditedRecord::SubDevice);
        e.FillSinglePanelDelays(node.GetSoundersDelayed());
        // The delay list shows 1 when the bypass-or-delayed byte is set, and 0 otherwise.
        qrPointEditSelectIndex(e.cmbDelay, b.getByte(SubDevField::BypassOrDelayed) != 0 ? 1 : 0);
    } else {
        e.ShowOutputPage();
        fillOutputBoxes(e, b, SubDeviceOutput);
        if (InTypeSet(TypeSet::NoAlertOutput, t))
            e.chbAlertOutput->setEnabled(false);
        // Output type 0 unticks the alert box whatever its stored flag.
        if (point.GetOutputType() == 0)
            e.chbAlertOutput->setChecked(false);
        fillOutputDelays(e, b, SubDeviceOutput);
        e.cmbVolume->show();
        if (InTypeSet(TypeSet::PatternSounder, t)) {
            e.bevSounder->hide();
            e.bevDelay->hide();
            e.grpSOM->show();
            // The pattern is kept in the day mode counting from 1: mode 1 selects the first item,
            // and readOutputs stores the index plus 1.
            qrPointEditSelectIndex(e.cmbPattern, point.GetDayMode() - 1);
        }
        if (InTypeSet(TypeSet::NoSounderGroup, t))
            e.bevSounder->hide();
        if (InTypeSet(TypeSet::DuctSensor, t))
            e.lblduct->show();
    }
    if (m_kind == 6 && InTypeSet(TypeSet::NoPulseOutput, t))
        e.chkPrimoPulse->hide();
    if (m_kind == 7) {
        e.SetSounderVolume(point.GetDayMode(), node.GetDefaultVolume(), t, m_single, m_panelProtocol);
        if (InTypeSet(TypeSet::FixedVolumeOutput, t)) {
            e.cmbVolume->hide();
            e.pnlVol->hide();
        }
        if (IsBaseSounderAux(t, true))
            e.LockLocationAndZone();
        else
            e.bevSounder->hide();
    }
}

// Builds the values the controls now show, in the same shape for Prepare's m_shown and for
// WriteBack. The zone is first read from the general zone box, and pages with their own zone radio
// set it again afterwards.
PointFields LoopPointEdit::read()
{
    TfrmEdit& e = m_editor;
    PointFields v;
    v.int16(SubDevField::Zone, e.GetZone());
    v.text(SubDevField::LocationText, SubDevField::LocationTextCapacity, e.GetLocationText());
    if (m_kind == 1 && m_single)
        v.int16(SubDevField::Zone, e.radCommonZone->itemIndex() + 1);
    else if (m_kind >= 2 && m_kind <= 5)
        readInputs(v);
    else if (m_kind == 6 || m_kind == 7)
        readOutputs(v);
    // The mode panel of the `U` types: each value comes back from the list that showed it.
    if (m_panelProtocol == 'U' && InTypeSet(TypeSet::UModePanel, m_type)) {
        v.int16(SubDevField::DayMode, e.cmbModeOPA->currentIndex());
        v.int16(SubDevField::NightMode, e.cmbModeOPB->currentIndex());
        const USensorWords words = EncodeUSensorModes(m_type, e.GetUSensorModes(m_type), {});
        v.int16(SubDevField::DaySensitivity, static_cast<int16_t>(words.DayValue));
        v.int16(SubDevField::NightSensitivity, static_cast<int16_t>(words.NightValue));
    }
    // OK has named a box typed outside its range; one the user left alone holds the stored value.
    for (const TfrmEdit::BoundControl& bound : e.BoundControls)
        if (const std::optional<int32_t> shown = bound.Spin->value(); shown && bound.Entry->Shown(m_type, m_kind))
            v.number(*bound.Entry->Field, *shown);
    return v;
}

// Single-panel projects skip the shared input fields and store the action and zone from their own
// radios. Kind 2 stores its sensor fields, contact monitors their option, thresholds and modes,
// and call points with an LED box their option.
void LoopPointEdit::readInputs(PointFields& v)
{
    TfrmEdit& e = m_editor;
    if (!m_single)
        readInput(e, v, SubDeviceInput);
    if (m_kind == 2) {
        if (m_sensitivityShown) {
            v.int16(SubDevField::DaySensitivity, e.GetDaySensitivity(m_type));
            v.int16(SubDevField::NightSensitivity, e.GetNightSensitivity(m_type));
        }
        // The multi type keeps its sensor lists in the mode words.
        if (m_panelProtocol == 'U' && USensorKindOf(m_type) == USensorKind::Multi) {
            const USensorWords words = EncodeUSensorModes(m_type, e.GetUSensorModes(m_type), {});
            v.int16(SubDevField::DayMode, static_cast<int16_t>(words.DayMode));
            v.int16(SubDevField::NightMode, static_cast<int16_t>(words.NightMode));
        }
        readFlags(e, v, EditedRecord::SubDevice, FlagSet::SensorPreAlarm);
        // 'U' panels keep their modes in the words, so the day and night modes and ExtraOption are
        // stored only for other protocols.
        if (m_panelProtocol != 'U') {
            v.int16(SubDevField::DayMode, e.GetDayMode());
            v.int16(SubDevField::NightMode, e.GetNightMode());
            v.int16(SubDevField::ExtraOption, e.GetDoubleKnock() ? 1 : 0);
        }
        if (m_pollingLed)
            v.flag(SubDevField::LedFlash, e.GetPollLedFlash());
        if (m_single && m_graphicsModeZero)
            readFlags(e, v, EditedRecord::SubDevice, FlagSet::SinglePanelSensor);
    } else if (m_contactMonitor) {
        v.int16(SubDevField::ExtraOption, e.cmbplnwk->currentIndex());
        // A threshold that tenthsOf cannot read is left out of the values instead of being stored
        // as 0.
        if (const auto day = tenthsOf(e.cmbDaySens->currentText()))
            v.int16(SubDevField::DaySensitivity, *day);
        if (const auto night = tenthsOf(e.cmbNightSens->currentText()))
            v.int16(SubDevField::NightSensitivity, *night);
        // A list position without a mode code leaves that mode out.
        if (const auto mode = ContactMonitorModeCode(e.cmbMultiModeDay->currentIndex()))
            v.int16(SubDevField::DayMode, *mode);
        if (const auto mode = ContactMonitorModeCode(e.cmbMultiModeNight->currentIndex()))
            v.int16(SubDevField::NightMode, *mode);
    } else if (m_callPointLed && !m_single) {
        v.int16(SubDevField::ExtraOption, e.GetCallPointLedNoFlash() ? 1 : 0);
    }
    if (m_single) {
        // Kind 2 keeps its stored action; other kinds store the action code of the chosen button
        // when one maps.
        if (m_kind != 2)
            if (const auto code = SinglePanelActionCode(e.radInputAct->itemIndex()))
                v.int16(SubDevField::InputAction, *code);
        v.int16(SubDevField::Zone, e.radZone->itemIndex() + 1);
    }
}

// The reverse of prepareOutput's two paths.
void LoopPointEdit::readOutputs(PointFields& v)
{
    TfrmEdit& e = m_editor;
    if (m_single) {
        readFlags(e, v, EditedRecord::SubDevice, FlagSet::SinglePanelOutput);
        v.int16(SubDevField::Zone, e.radZone->itemIndex() + 1);
        v.flag(SubDevField::BypassOrDelayed, e.cmbDelay->currentIndex() != 0);
        if (m_kind == 7)
            v.int16(SubDevField::DayMode, e.GetSounderVolume(true, 0, m_panelProtocol));
        return;
    }
    readOutputBoxes(e, v, SubDeviceOutput);
    // Powered output modules store no volume; pattern sounders set the day mode again, after the
    // volume, to the pattern.
    if (m_kind == 7 && !InTypeSet(TypeSet::PoweredOutputModule, m_type))
        v.int16(SubDevField::DayMode, e.GetSounderVolume(false, m_type, m_panelProtocol));
    if (InTypeSet(TypeSet::PatternSounder, m_type))
        v.int16(SubDevField::DayMode, e.cmbPattern->currentIndex() + 1);
}

// Returns false when the device or point record no longer reads. The forced values go onto the
// fresh copy before the changed fields are applied. If a base sounder is linked, its copy's result
// is combined with the point's write, so either failing returns false.
bool LoopPointEdit::WriteBack()
{
    TNetNode& nodes = *m_network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    TSubDevice& subs = *devices.SubDevices;
    // The editor's own OK step may have stored neighbouring records: the point is read afresh.
    std::optional<corvex::SubDeviceRecord> staged =
        devices.at(m_device) ? CopyOf(subs.at(m_subDevice)) : std::nullopt;
    if (!staged)
        return false;
    const PointFields values = read();
    for (const PointField& value : m_forced.values())
        StorePointField(staged->Edit(), value);
    ApplyChangedFields(staged->Edit(), m_shown, values);
    rememberTypedText();
    if (m_recent)
        m_network.AddRecentString(*m_recent);
    bool written = subs.Write(m_subDevice, *staged);
    if (const std::optional<corvex::DeviceRef> device = devices.at(m_device); device && device->GetHasBaseSounder())
        written = copyToLoopSounder(device->GetBaseSounderIndex(), staged->GetZone(), staged->GetLocationText()) && written;
    return written;
}

// Copies the zone and text into the sounder device's first sub-device when that device is a
// base-sounder auxiliary owning the sub-device, and into its point at index 1 for base-sounder
// beacons. A sounder index equal to the edited device, or one that no longer reads, copies nothing
// and returns true.
bool LoopPointEdit::copyToLoopSounder(int32_t sounder, int16_t zone, const std::string& text)
{
    TDevice& devices = *m_network.Nodes->Loops->Devices;
    TSubDevice& subs = *devices.SubDevices;
    // A link to a device that is gone skips the copy; the edit itself stands.
    const std::optional<corvex::DeviceRecord> device =
        sounder == m_device ? std::nullopt : CopyOf(devices.at(sounder));
    if (!device)
        return true;
    const int32_t type = device->GetCatalogType();
    const int32_t first = device->GetFirstSubDevice();
    bool written = true;
    auto copyInto = [&](int32_t n) {
        std::optional<corvex::SubDeviceRecord> point = CopyOf(subs.at(n));
        if (!point)
            return;
        SubDeviceSetters::SetZone(point->Edit(), zone);
        SubDeviceSetters::SetLocationText(point->Edit(), text);
        // Write comes first, so each copy is still tried after an earlier copy has failed.
        written = subs.Write(n, *point) && written;
    };
    if (IsBaseSounderAux(type, true) && subs.DeviceIndexAt(first) == sounder)
        copyInto(first);
    if (const int32_t second = subs.IndexOf(sounder, 1); InTypeSet(TypeSet::BaseSounder, type) && InTypeSet(TypeSet::SounderBeacon, type) && second >= 0)
        copyInto(second);
    return written;
}

// ==== I/O channels ==========================================================================

PointEditStart IOChannelEdit::Prepare(int32_t channel)
{
    // Needs the channel, its module found by module number, and that module's panel; any missing
    // link returns Nothing.
    TNetNode* nodes = m_network.Nodes.get();
    if (!nodes || !nodes->IsOpen() || !nodes->Modules || !nodes->Modules->Channels)
        return PointEditStart::Nothing;
    TIOModule& modules = *nodes->Modules;
    TIOChannel& channels = *modules.Channels;
    const std::optional<IOChannelRecord> record = channels.at(channel);
    const std::optional<int32_t> moduleRecord = record ? modules.RecordOfNumber(record->GetModuleNumber()) : std::nullopt;
    const std::optional<IOModuleRecord> module = moduleRecord ? modules.at(*moduleRecord) : std::nullopt;
    if (!module || !nodes->at(module->GetNodeNumber()))
        return PointEditStart::Nothing;
    const IOChannelView& point = *record;
    m_channel = channel;
    m_module = *moduleRecord;
    m_moduleType = module->GetModuleType();
    m_number = point.GetChannelNumber();
    m_output = point.GetDirection() != 0;
    TfrmEdit& e = m_editor;
    e.SetEditedRecords(module->GetNodeNumber(), m_module, -1);
    e.EditContext = IOChannelEditContext(m_number, m_output);
    // A channel that the module type does not open returns Nothing, after the edited records and
    // the context have already been set.
    if (!IOChannelOpens(m_moduleType, m_number))
        return PointEditStart::Nothing;

    const RecordBuffer& b = point.Bytes();
    startPanelPoint(EditedRecord::Channel, point.GetZone(), point.GetChannelName());
    const std::optional<std::string> description = IOChannelDescription(
        m_moduleType, module->GetModuleName(), point.GetChannelName(), m_number, module->GetIOAddress());
    e.lblDescription->setText(description ? storedToQString(*description) : QString());
    if (IsMimicModuleType(m_moduleType)) {
        e.bevAckAlarm->hide();
        e.IOMimicAttributes(true);
    }

    // NAC channels below 5 are ordinary outputs with the delay panel hidden. Channels 5 to 8 lock
    // the options, and 10 to 15 each show one setting: latching as a yes/no pair on 10, 12, 14 and
    // 15, and bypass of output delays on 11 and 13. Channel 9 and channels above 15 show the page
    // with no setting.
    if (m_moduleType == NacModuleType) {
        e.ShowNacPage();
        if (m_number < 5) {
            e.ShowOutputPage();
            fillOutputBoxes(e, b, ChannelOutput);
            e.bevDelay->hide();
            fillOutputDelays(e, b, ChannelOutput);
        } else {
            // Only the message label for the channel's direction shows.
            e.lblmsginput->setVisible(!m_output);
            e.lblmsgoutput->setVisible(m_output);
            e.lblmsg->hide();
            e.grpnac->show();
            const bool latching = point.GetLatching() != 0;
            const bool bypass = point.GetBypassOutputDelays() != 0;
            if (m_number <= 8) {
                e.LockNacOptions();
            } else if (m_number >= 10 && m_number <= 13) {
                e.SetNacOutputChannel(m_number);
                if (m_number == 10)
                    setRadioPair(e.rad12A, e.rad12B, latching);
                else if (m_number == 11)
                    e.chk12Temp->setChecked(bypass);
                else if (m_number == 12)
                    setRadioPair(e.rad34A, e.rad34B, latching);
                else
                    e.chk34Temp->setChecked(bypass);
            } else if (m_number == 14) {
                e.SetNacCommonInputsChannel();
                setRadioPair(e.radCommonYes, e.radCommonNo, latching);
            } else if (m_number == 15) {
                e.SetNacAuxPowerChannel();
                setRadioPair(e.radAuxon, e.radAuxoff, latching);
            }
        }
    } else if (m_output) {
        e.ShowOutputPage();
        fillOutputBoxes(e, b, ChannelOutput);
        fillOutputDelays(e, b, ChannelOutput);
    } else {
        e.ShowInputPages(false);
        fillInput(e, m_network, b, ChannelInput);
    }
    m_shown = read();
    return PointEditStart::Ready;
}

PointFields IOChannelEdit::read()
{
    TfrmEdit& e = m_editor;
    PointFields v;
    v.text(IOChanField::Name, IOChanField::NameCapacity, e.GetLocationText());
    // NAC channels below 5 are read as outputs whatever their direction, as Prepare shows them.
    // NAC channels from 5 up store only the one flag their page shows, or nothing for other
    // numbers, besides the name stored for every channel.
    if (m_moduleType != NacModuleType || m_number < 5) {
        v.int16(IOChanField::Zone, e.GetZone());
        if (m_output || m_moduleType == NacModuleType)
            readOutputBoxes(e, v, ChannelOutput);
        else
            readInput(e, v, ChannelInput);
        return v;
    }
    switch (m_number) {
    case 10: v.flag(IOChanField::Latching, e.rad12A->isChecked()); break;
    case 11: v.flag(IOChanField::BypassOutputDelays, e.chk12Temp->isChecked()); break;
    case 12: v.flag(IOChanField::Latching, e.rad34A->isChecked()); break;
    case 13: v.flag(IOChanField::BypassOutputDelays, e.chk34Temp->isChecked()); break;
    case 14: v.flag(IOChanField::Latching, e.radCommonYes->isChecked()); break;
    case 15: v.flag(IOChanField::Latching, e.radAuxon->isChecked()); break;
    default: break;
    }
    return v;
}

bool IOChannelEdit::WriteBack()
{
    TIOChannel& channels = *m_network.Nodes->Modules->Channels;
    std::optional<IOChannelRecord> staged = channels.at(m_channel);
    if (!staged)
        return false;
    const PointFields values = read();
    ApplyChangedFields(staged->Edit(), m_shown, values);
    // An empty name on a NAC channel is replaced with EmptyNacChannelName before the write.
    if (m_moduleType == NacModuleType && staged->GetChannelName().empty())
        IOChannelSetters::SetChannelName(staged->Edit(), EmptyNacChannelName);
    // The name goes to the recent list before the write, and stays there even if the write fails.
    rememberName();
    return channels.Write(m_channel, *staged);
}

// ==== Panel I/O points ======================================================================

PointEditStart PanelIOPointEdit::Prepare(int32_t point)
{
    // The point's panel must read. The description joins the panel name with a channel name chosen
    // by project kind and, outside single-panel projects, by whether the panel is Vireo.
    TNetNode* nodes = m_network.Nodes.get();
    if (!nodes || !nodes->IsOpen() || !nodes->LocalIO)
        return PointEditStart::Nothing;
    TLocalIO& points = *nodes->LocalIO;
    std::optional<LocalIORecord> staged = points.at(point);
    const std::optional<NodeRecord> panel = staged ? nodes->at(staged->GetNodeNumber()) : std::nullopt;
    if (!panel)
        return PointEditStart::Nothing;
    m_point = point;
    m_channelType = staged->GetLioChannelType();
    m_output = staged->GetDirection() != 0;
    m_single = m_network.SinglePanelProject();
    TfrmEdit& e = m_editor;
    e.SetEditedRecords(staged->GetNodeNumber(), -1, point);
    RecordBuffer& b = staged->Edit();

    e.EditContext = 2;
    startPanelPoint(EditedRecord::LocalIO, staged->GetLioZone(), staged->GetLioText());
    const std::string name = m_single ? SinglePanelIONames(m_channelType)
                                      : LocalIOChannelName(m_channelType, panel->IsVireoPanel());
    e.lblDescription->setText(storedToQString(panel->GetName() + " " + name));

    if (m_output) {
        e.ShowOutputPage();
        if (m_single) {
            e.FillSinglePanelDelays(panel->GetSoundersDelayed());
            e.ShowSinglePanelOutputPage(false);
            // Evacuatable is ticked and radInputActClick runs before the stored flags load
            // quietly, so the boxes end up showing the loaded flags.
            e.chbEvacuatable->setChecked(true);
            e.radInputActClick();
            fillSinglePanelOutput(e, b, EditedRecord::LocalIO);
            qrPointEditSelectIndex(e.cmbDelay, b.getByte(LIOField::BypassOutputDelays) != 0 ? 1 : 0);
            e.radZone->setItemIndex(staged->GetLioZone() - 1);
            if (panel->GetProtocol() == 'A')
                e.chkPrimoPulse->show();
        } else {
            fillOutputBoxes(e, b, LocalIOOutput);
            fillOutputDelays(e, b, LocalIOOutput);
            e.lblRelay1->setVisible(m_channelType == Relay1Channel);
            e.lblRelay2->setVisible(m_channelType == Relay2Channel);
            e.pnlnote->show();
            // A colour is kept only for channel types with an LED, and m_ledColour then makes read
            // store it. A zero colour on an LED channel shows the note with no colour choice, and
            // nothing is stored.
            const int16_t colour = b.getInt16(LIOField::OutputMode);
            if (LocalIOHasLedColour(m_channelType) && colour != 0) {
                e.pnlnote->hide();
                e.SetLedColour(colour);
                m_ledColour = true;
            } else if (colour != 0) {
                // An output without an LED keeps no colour: repaired at once, also when the
                // edit is then cancelled.
                LocalIOSetters::SetOutputMode(b, 0);
                points.Write(point, *staged);
            }
        }
    } else {
        e.ShowInputPages(false);
        fillInput(e, m_network, b, LocalIOInput);
    }
    m_shown = read();
    return PointEditStart::Ready;
}

PointFields PanelIOPointEdit::read()
{
    TfrmEdit& e = m_editor;
    PointFields v;
    // Every point stores its text and zone; single-panel outputs then replace the zone with their
    // radio's index plus 1.
    v.text(LIOField::Text, LIOField::TextCapacity, e.GetLocationText());
    v.int16(LIOField::Zone, e.GetZone());
    if (!m_output) {
        readInput(e, v, LocalIOInput);
    } else if (m_single) {
        readFlags(e, v, EditedRecord::LocalIO, FlagSet::SinglePanelOutput);
        v.flag(LIOField::BypassOutputDelays, e.cmbDelay->currentIndex() != 0);
        v.int16(LIOField::Zone, e.radZone->itemIndex() + 1);
    } else {
        readOutputBoxes(e, v, LocalIOOutput);
        if (m_ledColour)
            v.int16(LIOField::OutputMode, e.GetLedColour());
    }
    return v;
}

// Returns false when the point no longer reads; the name goes to the recent list before the write,
// even if the write then fails.
bool PanelIOPointEdit::WriteBack()
{
    TLocalIO& points = *m_network.Nodes->LocalIO;
    std::optional<LocalIORecord> staged = points.at(m_point);
    if (!staged)
        return false;
    const PointFields values = read();
    ApplyChangedFields(staged->Edit(), m_shown, values);
    rememberName();
    return points.Write(m_point, *staged);
}

} // namespace corvex
