/*
 * Sends the project's single panel over the line protocol, and reads a panel's configuration back
 * into the project. PrimoSender goes through these steps in order: the handshake, the panel
 * settings, the 16 repeater channels and the panel I/O points, the loop's devices with their
 * sub-addresses, then actions and disablements. Each command must be answered by its echo letter,
 * and a final "X" ends the send. Before each stage, m_error is set to the message that stage's
 * failure should show. PrimoRetriever asks for the same parts with lower-case requests and
 * range-checks them into a PrimoPanelData. Only after the whole read does it apply the data,
 * inside a captured ProjectStage that is restored if applying fails or the entry check fails. Both
 * classes report progress in steps of 10, capped at 100.
 */
#include "comms/PrimoTransfer.h"

#include "comms/ProjectStage.h"
#include "comms/SinglePanelCodes.h"
#include "model/ActionFields.h"
#include "model/DeviceView.h"
#include "model/DisableFields.h"
#include "model/FixedLabels.h"
#include "model/IOChanFields.h"
#include "model/LoopView.h"
#include "model/LIOView.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/SubDeviceTemplates.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace corvex {

namespace {

// These are the send's user messages; a stage stores one in m_error before it starts, so the
// caller shows the one for the step that failed.
const char* const NoLinkText =
    "Cannot establish a link to the panel!\r\n\r\nCheck that the serial cable is correctly connected and that thecorrect "
    "COM port is selected in the File/Options menu\rCheck that the panel Write Enable switch is on and the\r\"PC "
    "CONFIGURATION, Awaiting Link, system not operational\" menu option has been selected.";
const char* const NewerPanelText =
    "The Panel you are trying to connect to has an newer version of protocol than your configuration has "
    "specified.\rTo Correct this - Edit the Panel settings and Change the Version to Primo 1/2.\rThe Configuration "
    "has not been transfered this time.";
const char* const IncompatibleText =
    "Cannot establish a link to the panel!\r\nThis may be due to incompatiblity between this version of the "
    "configuration\r\n program and the firmware on the panel. Check the Panel protocol version, it may be too old or "
    "invalid.";
const char* const ApolloText =
    "Cannot send configuration to panel!\r\nThis is because the loop protocol you are using is incompatable\r\n with "
    "the panel protocol.\r\nSpecify the Apollo protocol to download to this panel in the future.";
const char* const OstaraText =
    "Cannot send configuration to panel!\r\n\r\nThis is because the loop protocol you are using is incompatable with "
    "the panel protocol.\r\nSpecify the Ostara protocol to download to this panel in the future.";
const char* const TransferText =
    "An error occured during transfer. Check panel software version is compatible with the devices selected in this "
    "configuration file";

// Gives the decimal text of a value; every numeric field of an outgoing command is built with it.
std::string n(int64_t value)
{
    return std::to_string(value);
}

} // namespace

// Returns 1 when the panel record's graphics-fitted byte is nonzero, and 0 when it is zero or the
// record is missing. The flag picks the longer sub-address line form and rejects a panel that
// answers "F1.9". applyPanel stores the retrieved version into this same byte.
int32_t SinglePanelVersionFlag(TNetwork& network, int32_t node)
{
    const std::optional<NodeRecord> panel = network.Nodes->at(node);
    return panel && panel->GetGraphicsFitted() != 0 ? 1 : 0;
}

void PrimoSender::step()
{
    // The gauge grows by 10 per call and stops at 100, so an eleventh call still reports 100.
    m_gauge = std::min(m_gauge + 10, 100);
    if (Progress)
        Progress(m_gauge);
}

bool PrimoSender::send(const std::string& payload, const std::string& echo)
{
    // Returns true only when the line was written and a reply with a valid checksum equals the
    // echo letter; a timeout, a bad checksum or any other reply all give false.
    return m_line.SendCommand(payload) && m_line.ExpectEcho(echo);
}

bool PrimoSender::SendDevice(int32_t address, int32_t code)
{
    // For example, address 5 with device code 3 is sent as "D5~3".
    return send("D" + n(address) + "~" + n(code), "D");
}

bool PrimoSender::SendBaseSounder(int32_t zone, int32_t flags, int32_t versionFlag, const std::string& text,
                                  int32_t volumeCode)
{
    // The flags are masked with 0x4D, keeping bits 0, 2, 3 and 6, so 0xFF is sent as 77. Version 1
    // panels get four zero fields before the text.
    return send("S" + n(zone) + "~" + n(flags & 0x4D) + "~" + n(volumeCode) + "~" + (versionFlag == 1 ? "0~0~0~0~" : "") +
                    text,
                "S");
}

// Addresses above 127 are base sounders. They send point 0's zone, flags and text, plus a volume
// code derived from the point's day mode, with the panel default as fallback. When the code is not
// numeric, 10 is sent instead.
bool PrimoSender::SendSubDevice(int32_t device, int32_t address, int32_t k, int32_t versionFlag)
{
    TNetNode& nodes = *m_network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    TSubDevice& subs = *devices.SubDevices;
    const std::optional<DeviceRecord> held = CopyOf(devices.at(device));
    const std::optional<NodeRecord> panel = nodes.at(m_node);
    if (!held || !panel)
        return false;
    const char protocol = panel->GetProtocol();
    const int32_t nodeDefault = panel->GetDefaultVolume();
    const int32_t catalog = held->GetCatalogType();
    const RDeviceTemplateV2 tmpl = GetDeviceTemplate(catalog);
    int32_t flags = EncodeDeviceFlags(m_network, device, k);
    if (address > 127) {
        const std::optional<SubDeviceRecord> point = CopyOf(subs.point(device, 0));
        if (!point)
            return false;
        const int32_t volume = FieldNumber(SounderVolumeToCode(point->GetDayMode(), nodeDefault))
                                   .value_or(10);
        return SendBaseSounder(point->GetZone(), flags, versionFlag, point->GetLocationText(), volume);
    }
    const std::optional<SubDeviceRecord> point = CopyOf(subs.point(device, k));
    if (!point)
        return false;
    const RecordBuffer sub(point->Bytes());
    const int32_t dayLevel = point->GetDaySensitivity();
    const int32_t dayMode = point->GetDayMode();
    int32_t divisor = 0;
    int32_t x1 = 0;
    int32_t x2 = 0;
    // Picks the divisor that scales the stored day sensitivity down to the panel's level: 10 for
    // tenths sensors, 100 for heat sensors, and 100 or 10 for the multi-sensor depending on
    // whether its day mode is 2. The multi-sensor also sends its day and night modes as x1 and x2.
    if (InTypeSet(TypeSet::SinglePanelTenthsSensor, catalog)) {
        divisor = 10;
    } else if (InTypeSet(TypeSet::HHeatSensor, catalog)) {
        divisor = 100;
    } else if (catalog == MultiSensorCatalogType) {
        divisor = dayMode == 2 ? 100 : 10;
        x1 = dayMode;
        x2 = point->GetNightMode();
    }
    // On protocol 'A', kind 2 points outside family 1 lose the divisor, so their level stays at
    // the day sensitivity divided by 100; for example, 5500 becomes 55. The retriever multiplies
    // by 100 again.
    if (protocol == 'A' && tmpl.Kind == 2 && tmpl.Family != 1)
        divisor = 0;
    int32_t level = dayLevel;
    if (protocol == 'A')
        level = tmpl.Family == 1 ? dayMode : dayLevel / 100;
    // A positive day level with a divisor overrides both earlier choices. For example, a heat
    // sensor at 5500 with divisor 100 is sent as level 55.
    if (dayLevel > 0 && divisor > 0)
        level = dayLevel / divisor;
    int32_t function = EncodeInputFunction(m_network, device, k);
    // Volume sounders send a volume code in the function field in place of the input function,
    // with 10 when the code is not numeric.
    if (InTypeSet(TypeSet::SinglePanelVolumeSounder, catalog))
        function = FieldNumber(SounderVolumeToCode(dayMode, nodeDefault)).value_or(10);
    // For kind 2 points, only flag bits 4 and 5 survive. On version 0 panels, the level travels in
    // the function field, because that line form has no level field. LED flash sets bit 7, which
    // the retriever reads back as function 128 or above.
    if (tmpl.Kind == 2) {
        flags &= 0x30;
        if (versionFlag == 0)
            function = level;
        if (sub.getByte(SubDevField::LedFlash) != 0)
            function |= 0x80;
    }
    // Family 4 points always set bit 7, whatever came before.
    if (tmpl.Family == 4)
        function |= 0x80;
    // On protocol 'A', these type checks run in order and a later match overrides an earlier one.
    // For example, a type in both LoopBeaconA and BeamDetector ends with function 0.
    if (protocol == 'A') {
        if (InTypeSet(TypeSet::SounderControlUnit, catalog))
            function = 0;
        if (InTypeSet(TypeSet::LoopPoweredSounderA, catalog))
            function = 1;
        if (held->GetHasBaseSounder()) {
            const std::optional<DeviceRef> attached = devices.at(held->GetBaseSounderIndex());
            if (attached && GetDeviceTemplate(attached->GetCatalogType()).Family == 1)
                function = 3;
        }
        if (InTypeSet(TypeSet::LoopBeaconA, catalog))
            function = 4;
        if (InTypeSet(TypeSet::NoSensorPage, catalog) || InTypeSet(TypeSet::BeamDetector, catalog))
            function = 0;
    }
    // Gives three line forms. Version 1 on 'H' sends head, level, 0, x1, x2, then text. Version 1
    // elsewhere sends head, level, 0, then text. Version 0 sends head then text. For example, zone
    // 2, flags 16 and function 1 give the head "S2~16~1~".
    const std::string head = "S" + n(point->GetZone()) + "~" + n(flags) + "~" + n(function) + "~";
    const std::string text = point->GetLocationText();
    std::string line;
    if (versionFlag == 1 && protocol == 'H')
        line = head + n(level) + "~0~" + n(x1) + "~" + n(x2) + "~" + text;
    else if (versionFlag == 1)
        line = head + n(level) + "~0~" + text;
    else
        line = head + text;
    return send(line, "S");
}

bool PrimoSender::SendConfiguration()
{
    TNetNode& nodes = *m_network.Nodes;
    // Without an open node table or any live panel, nothing is sent and the result is true.
    // Otherwise only the first live panel and its first loop are sent.
    const std::vector<int32_t> live = nodes.IsOpen() ? nodes.LivePanels() : std::vector<int32_t>();
    if (live.empty())
        return true;
    m_node = live.front();
    // With no loop, m_loop stays -1 and sendDevices sends no devices.
    m_loop = nodes.Loops->FirstLoopOf(m_node).value_or(-1);
    m_gauge = 0;
    const int32_t version = SinglePanelVersionFlag(m_network, m_node);
    const std::optional<NodeRecord> panel = nodes.at(m_node);
    if (!panel) {
        m_error = TransferText;
        return false;
    }
    const char protocol = panel->GetProtocol();
    const RecordBuffer& node = panel->Bytes();

    // The stages run in this order and stop at the first failure, leaving that stage's message in
    // m_error.
    if (!sendHandshake(protocol, version) || !sendSettings(node, protocol) || !sendChannelsAndPoints()
        || !sendDevices(version) || !sendEntries())
        return false;
    if (Progress)
        Progress(100);
    if (!send("X", "X"))
        return false;
    // The message is cleared only after the closing "X" has been echoed.
    m_error.clear();
    return true;
}

// The panel's version answer checked against the project's, and the protocol announced.
bool PrimoSender::sendHandshake(char protocol, int32_t version)
{
    // The link message stays in place unless a valid reply arrives. Only "F1.9" and "F1.8" are
    // accepted, and "F1.9" is refused when the project's version flag is 0.
    m_error = NoLinkText;
    std::string reply;
    if (!m_line.SendCommand("F") || m_line.ReadReply(reply) != PrimoRead::Ok)
        return false;
    if (reply == "F1.9" && version == 0) {
        m_error = NewerPanelText;
        return false;
    }
    if (reply != "F1.9" && reply != "F1.8") {
        m_error = IncompatibleText;
        return false;
    }
    // The protocol-mismatch message is set before "Q" is sent, so a refused announcement reports
    // it. Any protocol other than 'A' is announced as "QH".
    m_error = protocol == 'A' ? ApolloText : OstaraText;
    if (!send(protocol == 'A' ? "QA" : "QH", "Q"))
        return false;
    return true;
}

// The panel record's settings: text, tones, delays, day and night times, ringing mode, code,
// and the protocol's own setting.
bool PrimoSender::sendSettings(const RecordBuffer& record, char protocol)
{
    // The view reads the copy of the panel record taken in SendConfiguration.
    const NodeView node(&record);
    step();
    m_error = TransferText;
    if (!send("L" + node.GetLocationText(), "L"))
        return false;
    // Tone 0 is sent times ten. The retriever divides by ten after its 0 to 109 range check, so
    // tone 3 travels as "O30" and returns as 3.
    if (!send("O" + n(node.GetTone(0) * 10), "O"))
        return false;
    step();
    if (!send(node.GetSoundersDelayed() == 1 ? "G1" : "G0", "G"))
        return false;
    step();
    // Each day's start ("Y") and end ("N") of the day mode, in minutes.
    using P = NodeField::DayTimePart;
    // Each day is sent as hour times 60 plus minute modulo 60, each followed by "~". For example,
    // 7:30 becomes "450~", and seven days leave nothing after the last separator, which the
    // retriever requires.
    for (const auto& [letter, hour, minute] : {std::tuple{"Y", P::StartHour, P::StartMinute},
                                               std::tuple{"N", P::EndHour, P::EndMinute}}) {
        std::string line = letter;
        for (int32_t day = 0; day < 7; ++day)
            line += n(node.GetTimeOfDay(NodeField::DayTimeNumber(day, hour)) * 60
                      + node.GetTimeOfDay(NodeField::DayTimeNumber(day, minute)) % 60)
                    + "~";
        if (!send(line, letter))
            return false;
        // Only the start line advances the gauge, so the pair of lines counts as one step.
        if (hour == P::StartHour)
            step();
    }
    if (!send("R" + n(node.GetRingingMode()), "R"))
        return false;
    step();
    if (!send("P" + node.GetLevel3Code(), "P"))
        return false;
    step();
    // Only protocol 'A' sends "U" and only 'H' sends "Z". Intrinsically safe maps to "U2" and
    // anything else to "U5", and the retriever reads 2 back as safe.
    if (protocol == 'A' && !send(node.GetIntrinsicallySafe() == 1 ? "U2" : "U5", "U"))
        return false;
    if (protocol == 'H' && !send("Z" + SounderVolumeToCode(node.GetDefaultVolume(), node.GetDefaultVolume()),
                                 "Z"))
        return false;
    return true;
}

// The repeater channels of the panel's module and its 24 panel I/O points.
bool PrimoSender::sendChannelsAndPoints()
{
    TNetNode& nodes = *m_network.Nodes;
    TIOModule& modules = *nodes.Modules;
    // Without an I/O module on the panel, the send stops with the transfer message.
    const std::optional<int32_t> repeaters = modules.FirstModuleOf(m_node);
    if (!repeaters)
        return false;
    const int32_t module = *repeaters;
    step();
    // Sends channels 1 to 16 in order as "T<fitted>~<name>". A missing channel record stops the
    // send, because the panel expects all 16.
    for (int32_t channel = 1; channel <= 16; ++channel) {
        const std::optional<int32_t> record = modules.Channels->ChannelOf(module, channel);
        const std::optional<IOChannelRecord> c = record ? modules.Channels->at(*record) : std::nullopt;
        if (!c)
            return false;
        if (!send(std::string("T") + (c->GetRepeaterFitted() != 0 ? "1" : "0") + "~" + c->GetChannelName(), "T"))
            return false;
    }
    // Sends points 1 to 24, looked up by zero-based index, as "A<zone>~<flags>~<text>". A missing
    // point stops the send.
    for (int32_t point = 1; point <= 24; ++point) {
        const std::optional<int32_t> record = nodes.LocalIO->PointOf(m_node, point - 1);
        const std::optional<LocalIORecord> lio = record ? nodes.LocalIO->at(*record) : std::nullopt;
        if (!lio)
            return false;
        const std::string flags = n(EncodeLocalIOFlags(m_network, *record));
        if (!send("A" + n(lio->GetLioZone()) + "~" + flags + "~" + lio->GetLioText(), "A"))
            return false;
    }
    return true;
}

// Each device of the panel's loop with its sub-addresses.
bool PrimoSender::sendDevices(int32_t version)
{
    TNetNode& nodes = *m_network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    const std::vector<int32_t> records = m_loop >= 0 ? devices.onLoop(m_loop) : std::vector<int32_t>{};
    for (const int32_t record : records) {
        const std::optional<DeviceRecord> device = CopyOf(devices.at(record));
        if (!device)
            return false;
        const int32_t catalog = device->GetCatalogType();
        const int32_t address = device->GetAddress();
        const RDeviceTemplateV2 tmpl = GetDeviceTemplate(catalog);
        // The three-channel I/O unit is sent with code 253 in place of its template's device code.
        if (!SendDevice(address, catalog == ThreeChannelIOUnitType ? 253 : tmpl.DeviceCode))
            return false;
        // Sends one "S" line per template point, in point order; the retriever reads that many
        // lines back per device.
        for (int32_t k = 0; k < tmpl.Points; ++k) {
            if (!SendSubDevice(record, address, k, version))
                return false;
        }
    }
    return true;
}

bool PrimoSender::sendEntries()
{
    TNetNode& nodes = *m_network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    TSubDevice& subs = *devices.SubDevices;
    // Sends a loop point as "C<device address>~<sub-address>". The record must fit in int32 and
    // name a sub-device whose device exists; otherwise the send fails.
    auto loopPoint = [&](int64_t record) {
        const std::optional<SubDeviceRef> point =
            record < 0 || record > INT32_MAX ? std::nullopt : subs.at(static_cast<int32_t>(record));
        if (!point)
            return false;
        const int32_t subAddress = point->GetSubAddress();
        const std::optional<DeviceRef> device = devices.at(point->GetDeviceIndex());
        if (!device)
            return false;
        return send("C" + n(device->GetAddress()) + "~" + n(subAddress), "C");
    };
    auto zoneOrPoint = [&](int64_t value) { return send("C0~" + n(value), "C"); };
    // Panel I/O values are shifted by 17 past the zone values. The retriever reads address 0 with
    // a value below 17 as a zone and subtracts 17 otherwise, so panel I/O 3 travels as "C0~20".
    auto panelPoint = [&](int64_t value) { return zoneOrPoint(value + 17); };
    // One "C" line for every set position of a list (a position holds -1 when empty).
    auto eachSet = [](const CEListField& list, const auto& valueAt, const auto& sendItem) {
        for (int32_t s = 0; s < list.UsableSlots(); ++s) {
            const int64_t value = valueAt(s);
            if (value >= 0 && !sendItem(value))
                return false;
        }
        return true;
    };

    const TVAction& actions = *m_network.Actions;
    for (const int32_t record : actions.LiveEntries()) {
        const std::optional<ActionRecord> stored = actions.at(record);
        if (!stored)
            return false;
        const ActionRecord& entry = *stored;
        // Ring is 0 only for the continuous ring output type, and 1 otherwise.
        const int32_t ring = entry.GetOutputType() == ContinuousRingCode() ? 0 : 1;
        // The header carries the stored input and output counts. The retriever then reads that
        // many "C" items, taking the first input-count of them as causes, which is why the causes
        // go before the effects.
        if (!send("K" + n(ConvertActionTypeCode(entry.GetOperator(), 0, ring, true)) + "~" + n(entry.GetInputCount()) +
                      "~" + n(entry.GetOutputCount()) + "~" + entry.GetName(),
                  "K"))
            return false;
        if (!eachSet(ActionField::InLoopPoints, [&](int32_t s) { return int64_t{entry.GetInLoopPoints(s)}; }, loopPoint) ||
            !eachSet(ActionField::InZones, [&](int32_t s) { return int64_t{entry.GetInZones(s)}; }, zoneOrPoint) ||
            !eachSet(ActionField::OutLoopPoints, [&](int32_t s) { return int64_t{entry.GetOutLoopPoints(s)}; }, loopPoint) ||
            !eachSet(ActionField::OutPanelIO, [&](int32_t s) { return int64_t{entry.GetOutPanelIO(s)}; }, panelPoint))
            return false;
    }

    const TDisable& disablements = *m_network.Disablements;
    for (const int32_t record : disablements.LiveEntries()) {
        const std::optional<DisableRecord> found = disablements.at(record);
        if (!found)
            return false;
        const DisableRecord& entry = *found;
        // Disablement headers always encode ring 1, and their "J" items follow in the same way as
        // the action items.
        if (!send("J" + n(ConvertActionTypeCode(entry.GetOperator(), 0, 1, true)) + "~" + n(entry.GetInputCount()) +
                      "~" + n(entry.GetOutputCount()) + "~" + entry.GetName(),
                  "J"))
            return false;
        // Disabled zones are stored as doubles and are truncated toward zero before sending.
        if (!eachSet(DisableField::InLoopPoints, [&](int32_t s) { return entry.GetInLoopPoints(s); }, loopPoint) ||
            !eachSet(DisableField::DisLoopInputs, [&](int32_t s) { return entry.GetDisLoopInputs(s); }, loopPoint) ||
            !eachSet(DisableField::DisLoopOutputs, [&](int32_t s) { return entry.GetDisLoopOutputs(s); }, loopPoint) ||
            !eachSet(DisableField::DisZones,
                     [&](int32_t s) { return static_cast<int64_t>(std::trunc(entry.GetDisZones(s))); }, zoneOrPoint) ||
            !eachSet(DisableField::DisPanelIO, [&](int32_t s) { return int64_t{entry.GetDisPanelIO(s)}; }, panelPoint))
            return false;
    }
    return true;
}

} // namespace corvex

// ---- Retrieve ------------------------------------------------------------------------------

namespace corvex {

namespace {

// These are the retrieve's user messages, with the same rule: a stage sets one in m_error before
// it can fail.
const char* const RetrieveLinkText =
    "Cannot establish a link to the panel!\r\n\r\nCheck that the serial cable is correctly connected and that the\r"
    "correct COM port is selected in the File/Options menu\rCheck that the panel Write Enable switch is on and the\r"
    "\"Transfer configuration from PC\" menu option has been selected.";
const char* const RetrieveCompatibilityText =
    "Cannot establish a link to the panel!\r\n\r\nCheck this program and the panel firmware for compatibility.";
const char* const MissingDataText = "Missing or corrupted data or connection broken, transfer not complete";
const char* const NoDevicesText = "No devices, panel not configured";
const char* const RetrieveTransferText =
    "An error occured during transfer.\rCheck that the serial cable is correctly connected and that\rthe correct COM "
    "port is selected in the File/Options menu.\rCheck that the panel Write Enable switch is ON and the screen has "
    "the \"Transfer configuration to PC\"\rmenu option selected under the Configuration Menu";

// MinutesPerDay bounds each received time to 0 to 1439. MaxEntryItems bounds an entry's cause and
// effect counts.
constexpr int32_t MinutesPerDay = 24 * 60;
constexpr int32_t MaxEntryItems = 2000;

} // namespace

void PrimoRetriever::step()
{
    m_gauge = std::min(m_gauge + 10, 100);
    if (Progress)
        Progress(m_gauge);
}

bool PrimoRetriever::request(const std::string& letter, std::string& rest)
{
    std::string reply;
    // The reply must have a valid checksum and start with the letter that was asked for. Anything
    // else fails, including an empty reply.
    if (!m_line.SendCommand(letter) || m_line.ReadReply(reply) != PrimoRead::Ok || reply.empty() ||
        reply[0] != letter[0])
        return false;
    // Up to 99 characters after the letter are kept. For example, "lHall" gives "Hall".
    rest = reply.substr(1, 99);
    return true;
}

// The field is consumed even when it fails, and value is changed only when the parsed number lies
// within low to high inclusive.
bool PrimoRetriever::number(std::string& rest, int32_t& value, int32_t low, int32_t high)
{
    std::string field;
    NextField(rest, field);
    const std::optional<int32_t> parsed = FieldNumber(field);
    if (!parsed || *parsed < low || *parsed > high)
        return false;
    value = *parsed;
    return true;
}

bool PrimoRetriever::ReadPanel(PrimoPanelData& data)
{
    int32_t count = 0;
    // The device count from the identity reply decides how many "d" requests readDevices makes.
    if (!readIdentity(data, count) || !readSettings(data) || !readRepeatersAndPoints(data) || !readDevices(data, count)
        || !readEntries(data))
        return false;
    // "x" ends the session only after a complete read, and its echo is not awaited.
    m_line.SendCommand("x");
    return true;
}

// The panel's version and protocol, and how many devices it will hand out (none, or more than a
// loop holds, stops the retrieve with its reason).
bool PrimoRetriever::readIdentity(PrimoPanelData& data, int32_t& count)
{
    m_error = RetrieveLinkText;
    std::string rest;
    if (!request("e", rest))
        return false;
    std::string first;
    NextField(rest, first);
    // Only these four answers are accepted. The fourth character is the protocol letter, and a "9"
    // in the third gives version 1. For example, "1.9H" gives protocol 'H' and version 1.
    if (first == "1.9H" || first == "1.9A" || first == "1.8H" || first == "1.8A") {
        data.Protocol = first[3];
        data.Version = first[2] == '9' ? 1 : 0;
    } else {
        m_error = RetrieveCompatibilityText;
        return false;
    }
    // The rest after the first field is parsed whole as the device count. A non-number keeps the
    // link message in m_error.
    const std::optional<int32_t> number = FieldNumber(rest);
    if (!number)
        return false;
    if (*number < 0 || *number > 256) {
        m_error = MissingDataText;
        return false;
    }
    if (*number == 0) {
        m_error = NoDevicesText;
        return false;
    }
    count = *number;
    return true;
}

// The panel's name, code, settings, day and night times, ringing mode and volume.
bool PrimoRetriever::readSettings(PrimoPanelData& data)
{
    std::string rest;
    m_error = RetrieveTransferText;
    step();
    // A name longer than 40 characters fails the read.
    if (!request("l", rest) || rest.size() > 40)
        return false;
    data.Name = rest;
    if (!request("p", rest))
        return false;
    // Only the first four characters of the code are kept.
    data.Code = rest.substr(0, 4);
    int32_t value = 0;
    if (data.Protocol == 'A') {
        if (!request("u", rest) || !number(rest, value, 0, 255))
            return false;
        data.Safe = value == 2 ? 1 : 0;
    }
    if (!request("o", rest) || !number(rest, value, 0, 109))
        return false;
    // The 0 to 109 range gives a delay of 0 to 10 after the division.
    data.Delay = value / 10;
    step();
    std::string reply;
    // The reply is compared whole, so only "g0" or "g1" pass; any extra text fails.
    if (!m_line.SendCommand("g") || m_line.ReadReply(reply) != PrimoRead::Ok || (reply != "g0" && reply != "g1"))
        return false;
    data.Delayed = reply == "g1" ? 1 : 0;
    step();
    // The "y" and "n" lines each fill seven minute counts. Any text left after the seventh field
    // fails the read.
    for (const auto& [letter, times] : {std::pair<const char*, int32_t*>{"y", data.Start}, {"n", data.End}}) {
        if (!request(letter, rest))
            return false;
        for (int day = 0; day < 7; ++day)
            if (!number(rest, times[day], 0, MinutesPerDay - 1))
                return false;
        if (!rest.empty())
            return false;
        step();
    }
    if (!request("r", rest) || !number(rest, data.Ring, 0, 3))
        return false;
    if (data.Protocol == 'H') {
        if (!request("z", rest))
            return false;
        // A result of 255 fails the read. Protocol 'A' asks for no volume, so data.Volume keeps
        // whatever PrimoPanelData holds.
        data.Volume = SounderVolumeFromCode(rest);
        if (data.Volume == 255)
            return false;
        step();
    }
    return true;
}

// The repeaters' flags and texts, and the panel's own points.
bool PrimoRetriever::readRepeatersAndPoints(PrimoPanelData& data)
{
    std::string rest;
    // One "t" request is made per repeater. Only the flag "1" counts as fitted, and a fitted
    // repeater with no text is named "Repeater".
    for (PrimoPanelData::Repeater& repeater : data.Repeaters) {
        std::string flag;
        if (!request("t", rest) || !NextField(rest, flag) || rest.size() > 40)
            return false;
        repeater.Fitted = flag == "1";
        repeater.Text = rest.empty() && repeater.Fitted ? "Repeater" : rest;
    }
    step();
    // One "a" request is made per point: a zone of 0 to 500, flags of 0 to 255, then at most 40
    // characters of text.
    for (PrimoPanelData::Point& point : data.Points) {
        if (!request("a", rest) || !number(rest, point.Zone, 0, 500) || !number(rest, point.Flags, 0, 255) ||
            rest.size() > 40)
            return false;
        point.Text = rest;
    }
    step();
    return true;
}

// The device of that address the panel handed out so far; nullptr when none.
PrimoPanelData::Device* PrimoRetriever::deviceAt(PrimoPanelData& data, int32_t address)
{
    // Returns the first device with that address, in the order they were handed out.
    for (PrimoPanelData::Device& device : data.Devices)
        if (device.Address == address)
            return &device;
    return nullptr;
}

// The count devices with their sub-addresses; a base sounder (above the highest address by the
// sounder offset) replaces the sounder of its host.
bool PrimoRetriever::readDevices(PrimoPanelData& data, int32_t count)
{
    // Protocol 'H' accepts addresses up to 256; others stop at 127, so they never send a base
    // sounder.
    const int32_t maxAddress = data.Protocol == 'H' ? 256 : 127;
    std::string rest;
    for (int32_t i = 0; i < count; ++i) {
        int32_t address = 0;
        if (!request("d", rest) || !number(rest, address, 1, maxAddress))
            return false;
        // An address that comes again reuses its entry. Its sub-addresses are rebuilt to the
        // template's point count and read afresh.
        if (address <= 127) {
            std::string code;
            NextField(rest, code);
            const std::optional<int32_t> catalog = ParseDeviceCode(code, true, data.Protocol);
            if (!catalog || *catalog < 0)
                return false;
            PrimoPanelData::Device* device = deviceAt(data, address);
            if (!device) {
                data.Devices.push_back({address, *catalog, {}, 0});
                device = &data.Devices.back();
            }
            device->Subs.assign(static_cast<std::size_t>(GetDeviceTemplate(device->Catalog).Points), {});
            for (PrimoPanelData::SubAddress& sub : device->Subs) {
                if (!request("s", rest) || !number(rest, sub.Zone, 1, 16) || !number(rest, sub.Flags, 0, 255) ||
                    !number(rest, sub.Function, 0, 255))
                    return false;
                // Version 1 lines carry four more fields, and a missing or non-numeric one reads
                // as 0. Version 0 carries the level in the function field, so V[0] copies it.
                if (data.Version == 1) {
                    for (int32_t& v : sub.V) {
                        std::string field;
                        NextField(rest, field);
                        v = FieldNumber(field).value_or(0);
                    }
                } else {
                    sub.V[0] = sub.Function;
                }
                sub.Text = rest.substr(0, 40);
            }
        } else {
            // A base sounder is at its host's address plus 127; for example, 130 belongs to 3.
            // When no host with that address has been read, it is skipped before any "s" request
            // is made.
            if (!deviceAt(data, address - 127))
                continue;
            PrimoPanelData::SubAddress sub;
            std::string volume;
            if (!request("s", rest) || !number(rest, sub.Zone, 1, 16) || !number(rest, sub.Flags, 0, 255) ||
                !NextField(rest, volume))
                return false;
            // The sounder is kept with catalog 7, its single point, and the volume from the third
            // field. It replaces an earlier entry with the same address.
            PrimoPanelData::Device sounder{address, 7, {sub}, SounderVolumeFromCode(volume)};
            if (PrimoPanelData::Device* again = deviceAt(data, address))
                *again = sounder;
            else
                data.Devices.push_back(sounder);
        }
    }
    return true;
}

// The actions and disablements with their causes and effects; a loop point must name a device
// the panel handed out, and one of its points.
bool PrimoRetriever::readEntries(PrimoPanelData& data)
{
    std::string rest;
    step();
    int32_t actions = 0;
    int32_t disablements = 0;
    // The panel announces up to 40 actions and up to 24 disablements.
    if (!request("b", rest) || !number(rest, actions, 0, 40) || !number(rest, disablements, 0, 24))
        return false;
    // Actions come with "k" and disablements with "j". Both share the same header and "c" item
    // layout.
    for (const auto& [letter, total, entries] :
         {std::tuple<const char*, int32_t, std::vector<PrimoPanelData::Entry>*>{"k", actions, &data.Actions},
          {"j", disablements, &data.Disablements}}) {
        for (int32_t i = 0; i < total; ++i) {
            PrimoPanelData::Entry entry;
            if (!request(letter, rest) || !number(rest, entry.Type, 0, 255) ||
                !number(rest, entry.Causes, 0, MaxEntryItems) || !number(rest, entry.Effects, 0, MaxEntryItems))
                return false;
            entry.Name = rest.substr(0, 40);
            // Each entry is followed by causes plus effects "c" lines, each with an address and a
            // value from 0 to 255.
            for (int32_t item = 0; item < entry.Causes + entry.Effects; ++item) {
                int32_t address = 0;
                int32_t itemValue = 0;
                if (!request("c", rest) || !number(rest, address, 0, 255) || !number(rest, itemValue, 0, 255))
                    return false;
                // A loop point must name a device the panel handed out, and one of its points.
                if (address != 0) {
                    const PrimoPanelData::Device* device = deviceAt(data, address);
                    if (!device || itemValue >= static_cast<int32_t>(device->Subs.size()))
                        return false;
                }
                entry.Items.emplace_back(address, itemValue);
            }
            entries->push_back(std::move(entry));
        }
    }
    return true;
}

void PrimoRetriever::applySubAddress(int32_t device, int32_t k, const PrimoPanelData::SubAddress& values,
                                     char protocol, int32_t version)
{
    (void)version;
    TNetNode& nodes = *m_network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    TSubDevice& subs = *devices.SubDevices;
    const std::optional<DeviceRecord> held = CopyOf(devices.at(device));
    // The zone is written first. The flags line is then parsed, and the device and point records
    // are looked up again afterwards.
    int32_t record = held ? subs.IndexOf(device, k) : -1;
    std::optional<SubDeviceRecord> zoned = record >= 0 ? CopyOf(subs.at(record)) : std::nullopt;
    if (!zoned)
        return;
    SubDeviceSetters::SetZone(zoned->Edit(), static_cast<int16_t>(values.Zone));
    subs.Write(record, *zoned);
    // The panel the device's loop stands on.
    const int32_t loop = held->GetLoopRecord();
    const std::optional<LoopRecord> loopRecord = nodes.Loops->at(loop);
    if (!loopRecord)
        return;
    const int32_t panel = loopRecord->GetNodeNumber();
    ParseDeviceLine({m_network, panel, loop}, device, k, std::to_string(values.Flags), FieldMode::Line);
    // The point's edit is staged on a copy (read after the flags line stored its part) and
    // stored whole at the end.
    const std::optional<DeviceRecord> parsed = CopyOf(devices.at(device));
    record = parsed ? subs.IndexOf(device, k) : -1;
    std::optional<SubDeviceRecord> staged = record >= 0 ? CopyOf(subs.at(record)) : std::nullopt;
    if (!staged)
        return;
    int32_t catalog = parsed->GetCatalogType();
    RDeviceTemplateV2 tmpl = GetDeviceTemplate(catalog);
    int32_t f = values.Function;
    int32_t v[4] = {values.V[0], values.V[1], values.V[2], values.V[3]};
    RecordBuffer& b = staged->Edit();
    b.setByte(SubDevField::LedFlash, 0);
    // m scales the panel's level back up, mirroring the sender's divisor. It is 10 on 'A' outside
    // family 1, and for tenths and multi-sensors, 100 for heat sensors, and 0 for ion sensors. For
    // example, a heat sensor at 55 becomes 5500.
    int32_t m = 0;
    if (protocol == 'A' && tmpl.Family != 1)
        m = 10;
    if (InTypeSet(TypeSet::SinglePanelTenthsSensor, catalog) || catalog == MultiSensorCatalogType)
        m = 10;
    else if (InTypeSet(TypeSet::HHeatSensor, catalog))
        m = 100;
    else if (InTypeSet(TypeSet::HIonSensor, catalog))
        m = 0;
    // The multi-sensor's day and night modes come from the third and fourth extra fields, where
    // the sender puts them as x1 and x2.
    if (catalog == MultiSensorCatalogType) {
        SubDeviceSetters::SetDayMode(b, static_cast<int16_t>(v[2]));
        SubDeviceSetters::SetNightMode(b, static_cast<int16_t>(v[3]));
    }
    if (m > 0)
        v[0] *= m;
    // Beam detectors get level 55 whatever the panel sent.
    if (InTypeSet(TypeSet::BeamDetector, catalog))
        v[0] = 55;
    // On 'H', the scaled first value becomes either a wall sounder's volume or a day sensitivity
    // clamped to the 16-bit range.
    if (protocol == 'H') {
        // The wall sounder only: a base sounder is read under its wall twin's type.
        if (InTypeSet(TypeSet::SinglePanelVolumeSounder, catalog) && !IsBaseSounderAux(catalog, true))
            SubDeviceSetters::SetDayMode(b, static_cast<int16_t>(SounderVolumeFromCode(std::to_string(v[0]))));
        else
            SubDeviceSetters::SetDaySensitivity(b, static_cast<int16_t>(std::clamp(v[0], -32768, 32767)));
    }
    const int32_t kind = staged->GetKind();
    // Points other than kind 2 with a function from 0 to 5 get the matching input action. Higher
    // functions leave the input action alone.
    if (kind != 2 && f >= 0 && f <= 5)
        SubDeviceSetters::SetInputAction(b, static_cast<int16_t>(InputFunctionOfPanelAction(f)));
    // Bit 7 sets LED flash and is then cleared; for example, 131 gives LED flash plus function 3.
    // Types outside family 1 that have a twin also change type, and for family 4 their base
    // sounder changes too.
    if (f >= 128) {
        if (tmpl.Family != 1) {
            if (const int32_t to = XplorerTwinOf(catalog); to != 0) {
                // The staged point, as read and edited so far, is what is stored after the
                // type change; only its record is found again.
                nodes.ChangeDeviceType(panel, parsed->GetLoopRecord(), device, to);
                const std::optional<DeviceRecord> changed = CopyOf(devices.at(device));
                record = changed ? subs.IndexOf(device, k) : -1;
                if (record < 0)
                    return;
                catalog = to;
                tmpl = GetDeviceTemplate(catalog);
                if (tmpl.Family == 4 && changed->GetHasBaseSounder()) {
                    const int32_t attached = changed->GetBaseSounderIndex();
                    nodes.ChangeDeviceType(panel, changed->GetLoopRecord(), attached, XplorerBaseSounderType);
                    record = devices.at(device) ? subs.IndexOf(device, k) : -1;
                    if (record < 0)
                        return;
                }
            }
        }
        b.setByte(SubDevField::LedFlash, 1);
        f -= 128;
    }
    RecordBuffer& s = b;
    // On protocol 'A', function sets both modes of points other than kind 2, and the day mode of
    // family 1 kind 2 points. Other kind 2 points take the scaled first value times 100, where a
    // zero result is stored as 5500, clamped to 0 to 32767.
    if (protocol == 'A') {
        if (kind != 2) {
            SubDeviceSetters::SetDayMode(s, static_cast<int16_t>(f));
            SubDeviceSetters::SetNightMode(s, static_cast<int16_t>(f));
        } else if (tmpl.Family == 1) {
            SubDeviceSetters::SetDayMode(s, static_cast<int16_t>(f));
        } else {
            const int32_t level = v[0] * 100;
            SubDeviceSetters::SetDaySensitivity(s, static_cast<int16_t>(std::clamp(level == 0 ? 5500 : level, 0, 32767)));
        }
    }
    // The text is cut to the field's capacity, and the staged point is stored whole.
    SubDeviceSetters::SetLocationText(s, values.Text.substr(0, SubDevField::LocationTextCapacity));
    subs.Write(record, *staged);
}

bool PrimoRetriever::ApplyToProject(const PrimoPanelData& data)
{
    int32_t node = -1;
    int32_t loop = -1;
    // The panel and its loop must exist first. Devices come before the entries, because entries
    // turn addresses into records through recordOf.
    if (!applyPanel(data, node, loop))
        return false;
    applyRepeatersAndPanelIO(data, node, loop);
    DeviceRecords recordOf;
    if (!applyDevices(data, node, loop, recordOf))
        return false;
    // Cause and effect is cleared only once the devices are in place, and the panel record is
    // touched last.
    clearCauseAndEffect();
    if (!applyActions(data, recordOf) || !applyDisablements(data, recordOf))
        return false;
    return m_network.Nodes->Touch(node);
}

bool PrimoRetriever::applyPanel(const PrimoPanelData& data, int32_t& node, int32_t& loop)
{
    TNetNode& nodes = *m_network.Nodes;
    const std::string letter(1, data.Protocol);
    std::vector<int32_t> live = nodes.LivePanels();
    // With no panel in the project, one is added with network address 1 and a single loop. Any
    // refusal fails the apply.
    if (live.empty()) {
        if (!m_network.AddNode("Primo", letter, false, false))
            return false;
        live = nodes.LivePanels();
        if (live.empty())
            return false;
        const auto numbered = [](RecordBuffer& added) {
            NodeSetters::SetNetworkAddress(added, 1);
            NodeSetters::SetLoopCountField(added, 1);
        };
        if (!nodes.UpdateNode(live.front(), numbered) || !nodes.Loops->Add(live.front(), "Loop", 0, letter))
            return false;
    }
    node = live.front();
    const std::optional<int32_t> first = nodes.Loops->FirstLoopOf(node);
    std::optional<NodeRecord> panel = nodes.at(node);
    if (!panel || !first)
        return false;
    loop = *first;
    RecordBuffer& b = panel->Edit();
    NodeSetters::SetProtocol(b, data.Protocol);
    // The retrieved version goes into the graphics-fitted byte, where SinglePanelVersionFlag reads
    // it for the next send.
    NodeSetters::SetGraphicsFitted(b, static_cast<uint8_t>(data.Version));
    NodeSetters::SetLocationText(b, data.Name);
    NodeSetters::SetLevel3Code(b, data.Code);
    if (data.Protocol == 'A')
        NodeSetters::SetIntrinsicallySafe(b, static_cast<uint8_t>(data.Safe));
    NodeSetters::SetTone(b, 0, static_cast<int16_t>(data.Delay));
    NodeSetters::SetSoundersDelayed(b, static_cast<int16_t>(data.Delayed));
    for (int32_t day = 0; day < 7; ++day) {
        using P = NodeField::DayTimePart;
        const auto at = static_cast<std::size_t>(day);
        // Minutes are split back into hour and minute; for example, 450 gives 7 and 30.
        NodeSetters::SetTimeOfDay(b, NodeField::DayTimeNumber(day, P::StartHour), static_cast<int16_t>(data.Start[at] / 60));
        NodeSetters::SetTimeOfDay(b, NodeField::DayTimeNumber(day, P::StartMinute), static_cast<int16_t>(data.Start[at] % 60));
        NodeSetters::SetTimeOfDay(b, NodeField::DayTimeNumber(day, P::EndHour), static_cast<int16_t>(data.End[at] / 60));
        NodeSetters::SetTimeOfDay(b, NodeField::DayTimeNumber(day, P::EndMinute), static_cast<int16_t>(data.End[at] % 60));
    }
    NodeSetters::SetRingingMode(b, static_cast<int16_t>(data.Ring));
    // The default volume is written only when the read produced a non-negative value.
    if (data.Volume >= 0)
        NodeSetters::SetDefaultVolume(b, static_cast<int16_t>(data.Volume));
    return nodes.Write(node, *panel);
}

void PrimoRetriever::applyRepeatersAndPanelIO(const PrimoPanelData& data, int32_t node, int32_t loop)
{
    TNetNode& nodes = *m_network.Nodes;
    TIOModule& modules = *nodes.Modules;
    // Channels are updated only when the panel has an I/O module, and a missing channel is
    // skipped.
    if (const std::optional<int32_t> module = modules.FirstModuleOf(node)) {
        for (int32_t n = 1; n <= 16; ++n) {
            const std::optional<int32_t> record = modules.Channels->ChannelOf(*module, n);
            std::optional<IOChannelRecord> staged = record ? modules.Channels->at(*record) : std::nullopt;
            if (!staged)
                continue;
            RecordBuffer& c = staged->Edit();
            IOChannelSetters::SetRepeaterFitted(c, data.Repeaters[n - 1].Fitted ? 1 : 0);
            IOChannelSetters::SetChannelName(c, data.Repeaters[n - 1].Text);
            modules.Channels->Write(*record, *staged);
        }
    }
    // Points 1 to 23 have their flags parsed first, then the zone and text written over the
    // result. A point without a record is skipped.
    for (int32_t n = 1; n <= 23; ++n) {
        ParseLocalIOLine({m_network, node, loop}, n, std::to_string(data.Points[n - 1].Flags), FieldMode::Line);
        const std::optional<int32_t> record = nodes.LocalIO->PointOf(node, n - 1);
        std::optional<LocalIORecord> staged = record ? nodes.LocalIO->at(*record) : std::nullopt;
        if (!staged)
            continue;
        LocalIOSetters::SetLioZone(staged->Edit(), static_cast<int16_t>(data.Points[n - 1].Zone));
        LocalIOSetters::SetLioText(staged->Edit(), data.Points[n - 1].Text);
        nodes.LocalIO->Write(*record, *staged);
    }
}

bool PrimoRetriever::applyDevices(const PrimoPanelData& data, int32_t node, int32_t loop, DeviceRecords& recordOf)
{
    TNetNode& nodes = *m_network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    // Every device on the loop is deleted and the points-in-use count is reset, so the loop holds
    // only what the panel sent.
    for (const int32_t record : devices.onLoop(loop))
        loops.DeleteDevice(loop, record);
    if (!nodes.UpdateNode(node, [](RecordBuffer& b) { NodeSetters::SetPointsInUse(b, 0); }))
        return false;

    for (const PrimoPanelData::Device& device : data.Devices) {
        // A base sounder is only kept once its host was read, so its host's record is already in
        // recordOf when it is added here.
        if (device.Address > 127) {
            addBaseSounder(device, node, loop, recordOf);
            continue;
        }
        const std::optional<int32_t> added = nodes.AddDevice(node, loop, device.Catalog, device.Address, 1, "");
        if (!added)
            return false;
        const int32_t record = *added;
        // recordOf maps each panel address to its new device record, for base sounders and for
        // cause and effect items.
        recordOf[device.Address] = record;
        for (std::size_t k = 0; k < device.Subs.size(); ++k)
            applySubAddress(record, static_cast<int32_t>(k), device.Subs[k], data.Protocol, data.Version);
    }
    return true;
}

void PrimoRetriever::addBaseSounder(const PrimoPanelData::Device& device, int32_t node, int32_t loop,
                                    DeviceRecords& recordOf)
{
    TNetNode& nodes = *m_network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    // When the host is not in recordOf, or the add is refused, the sounder is dropped without
    // failing the apply.
    const auto host = recordOf.find(device.Address - 127);
    const std::optional<int32_t> added =
        host == recordOf.end()
            ? std::nullopt
            : nodes.AddDevice(node, loop, 7, device.Address, 1, "Attatched to Address " + std::to_string(device.Address - 127));
    if (!added)
        return; // the point limit refused it: its values were read and are dropped
    const int32_t sounder = *added;
    recordOf[device.Address] = sounder;
    // The flags are parsed first, then the volume goes into the sounder point's day mode, and the
    // host records the sounder's index.
    ParseDeviceLine({m_network, node, loop}, sounder, 0, std::to_string(device.Subs[0].Flags), FieldMode::Line);
    const int32_t sounderPoint = devices.at(sounder) ? devices.SubDevices->IndexOf(sounder, 0) : -1;
    if (std::optional<SubDeviceRecord> staged = sounderPoint >= 0 ? CopyOf(devices.SubDevices->at(sounderPoint)) : std::nullopt) {
        SubDeviceSetters::SetDayMode(staged->Edit(), static_cast<int16_t>(device.Volume));
        devices.SubDevices->Write(sounderPoint, *staged);
    }
    devices.UpdateDevice(host->second, [sounder](RecordBuffer& b) {
        DeviceSetters::SetHasBaseSounder(b, true);
        DeviceSetters::SetBaseSounderIndex(b, static_cast<uint16_t>(sounder));
    });
}

void PrimoRetriever::clearCauseAndEffect()
{
    TDisable& disablements = *m_network.Disablements;
    // Every live action and disablement is removed before the panel's entries are added.
    for (const int32_t record : m_network.Actions->LiveEntries())
        m_network.DeleteAction(record);
    for (const int32_t record : disablements.LiveEntries())
        m_network.DeleteDisablement(record);
}

namespace {

// Item i of an entry: a cause while i is below the entry's cause count, else an effect; its
// place in its own list; the loop point it names (address 0 names a zone or a panel I/O point
// by its value), its sub-device record.
struct EntryItem {
    int32_t Address;
    int32_t Value;
    bool Cause;
    int32_t Position;
    std::optional<int32_t> Point;
};

// A cause keeps its index; an effect's position is its index minus the cause count. For example,
// with 2 causes, item 3 is effect 1. A point is found only when the address was applied and the
// device has that sub-address.
EntryItem ItemOf(const TSubDevice& subs, const std::map<int32_t, int32_t>& recordOf, const PrimoPanelData::Entry& entry,
                 std::size_t i)
{
    const auto [address, value] = entry.Items[i];
    const bool cause = static_cast<int32_t>(i) < entry.Causes;
    std::optional<int32_t> point;
    if (address != 0) {
        const auto found = recordOf.find(address);
        if (const int32_t record = found != recordOf.end() ? subs.IndexOf(found->second, value) : -1; record >= 0)
            point = record;
    }
    return EntryItem{address, value, cause, cause ? static_cast<int32_t>(i) : static_cast<int32_t>(i) - entry.Causes,
                     point};
}

} // namespace

bool PrimoRetriever::applyActions(const PrimoPanelData& data, const DeviceRecords& recordOf)
{
    TVAction& actions = *m_network.Actions;
    TSubDevice& subs = *m_network.Nodes->Loops->Devices->SubDevices;
    for (const PrimoPanelData::Entry& entry : data.Actions) {
        const std::optional<int32_t> record = m_network.AddAction(entry.Name);
        if (!record)
            return false;
        std::optional<ActionRecord> action = actions.at(*record);
        if (!action)
            return false;
        action->SetInputCount(static_cast<int16_t>(entry.Causes));
        action->SetOutputCount(static_cast<int16_t>(entry.Effects));
        // Both the operator and the output type are derived from the panel's type code.
        action->SetOperator(static_cast<int16_t>(ConvertActionTypeCode(entry.Type, ActionTypeOperator, 1, false)));
        action->SetOutputType(static_cast<int16_t>(ConvertActionTypeCode(entry.Type, ActionTypeRingPattern, 1, false)));
        for (std::size_t i = 0; i < entry.Items.size(); ++i) {
            const auto [address, value, cause, position, point] = ItemOf(subs, recordOf, entry, i);
            // A cause names a loop point or, with address 0 and a value below 17, a zone.
            // Otherwise it is dropped. An effect with address 0 is panel I/O with 17 taken off, so
            // 20 gives 3.
            if (cause) {
                if (address != 0 && point)
                    action->SetInLoopPoints(position, *point);
                else if (address == 0 && value < 17)
                    action->SetInZones(position, static_cast<int16_t>(value));
            } else {
                if (address != 0 && point)
                    action->SetOutLoopPoints(position, *point);
                else if (address == 0)
                    action->SetOutPanelIO(position, value - 17);
            }
        }
        if (!actions.Write(*record, *action))
            return false;
    }
    return true;
}

bool PrimoRetriever::applyDisablements(const PrimoPanelData& data, const DeviceRecords& recordOf)
{
    TDisable& disablements = *m_network.Disablements;
    TSubDevice& subs = *m_network.Nodes->Loops->Devices->SubDevices;
    for (const PrimoPanelData::Entry& entry : data.Disablements) {
        const std::optional<int32_t> record = m_network.AddDisablement(entry.Name);
        std::optional<DisableRecord> staged = record ? disablements.at(*record) : std::nullopt;
        if (!staged)
            return false;
        staged->SetInputCount(static_cast<int16_t>(entry.Causes));
        staged->SetOutputCount(static_cast<int16_t>(entry.Effects));
        staged->SetOperator(static_cast<int16_t>(ConvertActionTypeCode(entry.Type, ActionTypeOperator, 1, false)));
        for (std::size_t i = 0; i < entry.Items.size(); ++i) {
            const auto [address, value, cause, position, point] = ItemOf(subs, recordOf, entry, i);
            bool input = false;
            // A cause point has its input action switched to the disablement function. An effect
            // point counts as an input or an output by its kind.
            if (point && cause) {
                // A point that disables is an input of the disablement kind from now on.
                if (std::optional<SubDeviceRecord> disabler = CopyOf(subs.at(*point))) {
                    SubDeviceSetters::SetInputAction(disabler->Edit(), static_cast<int16_t>(DisablementFunctionCode));
                    subs.Write(*point, *disabler);
                }
            } else if (point) {
                const std::optional<SubDeviceRef> target = subs.at(*point);
                input = target && IsInputKind(target->GetKind());
            }
            if (cause) {
                if (point)
                    staged->SetInLoopPoints(position, *point);
            } else if (point) {
                input ? staged->SetDisLoopInputs(position, *point) : staged->SetDisLoopOutputs(position, *point);
            } else if (address == 0 && value < 17) {
                // Zones are stored as doubles; values of 17 and above are panel I/O with 17 taken
                // off.
                staged->SetDisZones(position, static_cast<double>(value));
            } else if (address == 0) {
                staged->SetDisPanelIO(position, value - 17);
            }
        }
        if (!disablements.Write(*record, *staged))
            return false;
    }
    return true;
}

bool PrimoRetriever::RetrieveConfiguration()
{
    m_gauge = 0;
    m_checkLines.clear();
    PrimoPanelData data;
    // The whole panel is read before the project is touched, so a failed read leaves the project
    // as it was.
    if (!ReadPanel(data))
        return false;
    m_error = RetrieveTransferText;
    // What the panel sent lands whole or not at all: a write refused part way (more points
    // than the panel may hold) or a check that refuses the result puts the project back
    // byte for byte.
    ProjectStage stage;
    // When the stage cannot be captured, nothing is applied.
    if (!stage.Capture(m_network))
        return false;
    if (!ApplyToProject(data)) {
        stage.Restore();
        return false;
    }
    // What the panel sent passes the open's full check; what it put back is listed.
    const TNetwork::GateResult gate = m_network.PassEntryGate();
    if (!gate.Passed()) {
        stage.Restore();
        return false;
    }
    // The entry check's lines are kept for the caller after a successful retrieve.
    m_checkLines = gate.Lines;
    if (Progress)
        Progress(100);
    m_error.clear();
    return true;
}

} // namespace corvex
