#include "comms/PrimoTransfer.h"

#include "causeeffect/VAction.h"
#include "causeeffect/VDisable.h"
#include "comms/SinglePanelCodes.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

#include <cmath>
#include <vector>

namespace corvex {

namespace {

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

std::string n(int64_t value)
{
    return std::to_string(value);
}

} // namespace

int32_t SinglePanelVersionFlag(TNetwork& network, int32_t node)
{
    return network.Nodes->Read(node) && network.Nodes->Buffer().getByte(NodeField::GraphicsFitted) != 0 ? 1 : 0;
}

void PrimoSender::step()
{
    m_gauge = std::min(m_gauge + 10, 100);
    if (Progress)
        Progress(m_gauge);
}

bool PrimoSender::send(const std::string& payload, const std::string& echo)
{
    return m_line.SendCommand(payload) && m_line.ExpectEcho(echo);
}

bool PrimoSender::SendDevice(int32_t address, int32_t code)
{
    return send("D" + n(address) + "~" + n(code), "D");
}

bool PrimoSender::SendBaseSounder(int32_t zone, int32_t flags, int32_t versionFlag, const std::string& text,
                                  int32_t volumeCode)
{
    return send("S" + n(zone) + "~" + n(flags & 0x4D) + "~" + n(volumeCode) + "~" + (versionFlag == 1 ? "0~0~0~0~" : "") +
                    text,
                "S");
}

bool PrimoSender::SendSubDevice(int32_t address, int32_t k, int32_t versionFlag)
{
    TNetNode& nodes = *m_network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    TSubDevice& subs = *devices.SubDevices;
    const int32_t device = devices.CurrentRecord();
    if (!devices.Read(device) || !nodes.Read(m_node))
        return false;
    const char protocol = nodes.GetProtocol();
    const int32_t nodeDefault = nodes.Buffer().getInt16(NodeField::DefaultVolume);
    const int32_t catalog = devices.GetCatalogType();
    const RDeviceTemplateV2 tmpl = GetDeviceTemplate(catalog);
    int32_t flags = EncodeDeviceFlags(m_network, device, k);
    if (!devices.Read(device))
        return false;
    if (address > 127) {
        if (!subs.Find(device, 0))
            return false;
        const int32_t volume = FieldNumber(SounderVolumeToCode(subs.Buffer().getInt16(SubDevField::DayMode), nodeDefault))
                                   .value_or(10);
        return SendBaseSounder(subs.GetZone(), flags, versionFlag, subs.GetLocationText(), volume);
    }
    if (!subs.Find(device, k))
        return false;
    const RecordBuffer sub = subs.Buffer();
    const int32_t dayLevel = sub.getInt16(SubDevField::DaySensitivity);
    const int32_t dayMode = sub.getInt16(SubDevField::DayMode);
    int32_t divisor = 0;
    int32_t x1 = 0;
    int32_t x2 = 0;
    switch (catalog) {
    case 11: case 125: case 135: divisor = 10; break;
    case 12: divisor = 100; break;
    case 14:
        divisor = dayMode == 2 ? 100 : 10;
        x1 = dayMode;
        x2 = sub.getInt16(SubDevField::NightMode);
        break;
    default: break;
    }
    if (protocol == 'A' && tmpl.Kind == 2 && tmpl.Family != 1)
        divisor = 0;
    int32_t level = dayLevel;
    if (protocol == 'A')
        level = tmpl.Family == 1 ? dayMode : dayLevel / 100;
    if (dayLevel > 0 && divisor > 0)
        level = dayLevel / divisor;
    int32_t function = EncodeInputFunction(m_network, k);
    if (catalog == 6 || catalog == 7)
        function = FieldNumber(SounderVolumeToCode(dayMode, nodeDefault)).value_or(10);
    if (tmpl.Kind == 2) {
        flags &= 0x30;
        if (versionFlag == 0)
            function = level;
        if (sub.getByte(SubDevField::LedFlash) != 0)
            function |= 0x80;
    }
    if (tmpl.Family == 4)
        function |= 0x80;
    if (protocol == 'A') {
        if (catalog == 49 || catalog == 127)
            function = 0;
        if (catalog == 75)
            function = 1;
        if (devices.Read(device) && devices.GetHasBaseSounder()) {
            const int32_t attached = devices.GetBaseSounderIndex();
            if (devices.Read(attached) && GetDeviceTemplate(devices.GetCatalogType()).Family == 1)
                function = 3;
            devices.Read(device);
        }
        if (catalog == 77)
            function = 4;
        if (catalog == 60 || catalog == 38)
            function = 0;
    }
    const std::string head = "S" + n(sub.getInt16(SubDevField::Zone)) + "~" + n(flags) + "~" + n(function) + "~";
    const std::string text = sub.getString(SubDevField::LocationText, SubDevField::LocationTextCapacity);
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
    if (!nodes.IsOpen() || !nodes.First())
        return true;
    m_node = nodes.CurrentRecord();
    m_loop = nodes.Loops->FindFirst(m_node) ? nodes.Loops->CurrentRecord() : -1;
    m_gauge = 0;
    const int32_t version = SinglePanelVersionFlag(m_network, m_node);
    nodes.Read(m_node);
    const char protocol = nodes.GetProtocol();
    const RecordBuffer node = nodes.Buffer();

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
    m_error = protocol == 'A' ? ApolloText : OstaraText;
    if (!send(protocol == 'A' ? "QA" : "QH", "Q"))
        return false;
    step();
    m_error = TransferText;
    if (!send("L" + node.getString(NodeField::LocationText, NodeField::TextCapacity), "L"))
        return false;
    if (!send("O" + n(node.getInt16(NodeField::FireTone) * 10), "O"))
        return false;
    step();
    if (!send(node.getInt16(NodeField::SoundersDelayed) == 1 ? "G1" : "G0", "G"))
        return false;
    step();
    for (const auto& [letter, offset] : {std::pair<const char*, std::size_t>{"Y", 0}, {"N", 4}}) {
        std::string line = letter;
        for (int day = 0; day < 7; ++day) {
            const std::size_t at = NodeField::OldDayNightTimes + static_cast<std::size_t>(day) * 8 + offset;
            line += n(node.getInt16(at) * 60 + node.getInt16(at + 2) % 60) + "~";
        }
        if (!send(line, letter))
            return false;
        if (offset == 0)
            step();
    }
    if (!send("R" + n(node.getInt16(NodeField::RingingMode)), "R"))
        return false;
    step();
    if (!send("P" + node.getString(NodeField::Level3Code, NodeField::CodeCapacity), "P"))
        return false;
    step();
    if (protocol == 'A' && !send(node.getByte(NodeField::IntrinsicallySafe) == 1 ? "U2" : "U5", "U"))
        return false;
    if (protocol == 'H' && !send("Z" + SounderVolumeToCode(node.getInt16(NodeField::DefaultVolume),
                                                          node.getInt16(NodeField::DefaultVolume)),
                                 "Z"))
        return false;
    TIOModule& modules = *nodes.Modules;
    if (!modules.FindFirst(m_node))
        return false;
    const int32_t module = modules.CurrentRecord();
    step();
    for (int32_t channel = 1; channel <= 16; ++channel) {
        if (!modules.Channels->Find(module, channel))
            return false;
        const RecordBuffer& c = modules.Channels->Buffer();
        if (!send(std::string("T") + (c.getByte(IOChanField::RepeaterFitted) != 0 ? "1" : "0") + "~" +
                      c.getString(IOChanField::Name, IOChanField::NameCapacity),
                  "T"))
            return false;
    }
    for (int32_t point = 1; point <= 24; ++point) {
        if (!nodes.LocalIO->Find(m_node, point - 1))
            return false;
        const int32_t record = nodes.LocalIO->CurrentRecord();
        const int32_t zone = nodes.LocalIO->GetLioZone();
        const std::string text = nodes.LocalIO->GetLioText();
        if (!send("A" + n(zone) + "~" + n(EncodeLocalIOFlags(m_network, record)) + "~" + text, "A"))
            return false;
    }
    TDevice& devices = *nodes.Loops->Devices;
    std::vector<int32_t> records;
    for (bool found = m_loop >= 0 && devices.FindFirst(m_loop); found; found = devices.FindNext(m_loop))
        records.push_back(devices.CurrentRecord());
    for (const int32_t record : records) {
        if (!devices.Read(record))
            return false;
        const int32_t catalog = devices.GetCatalogType();
        const int32_t address = devices.GetAddress();
        const RDeviceTemplateV2 tmpl = GetDeviceTemplate(catalog);
        if (!SendDevice(address, catalog == 64 ? 253 : tmpl.DeviceCode))
            return false;
        for (int32_t k = 0; k < tmpl.Points; ++k) {
            if (!devices.Read(record) || !SendSubDevice(address, k, version))
                return false;
        }
    }
    if (!sendEntries())
        return false;
    if (Progress)
        Progress(100);
    if (!send("X", "X"))
        return false;
    m_error.clear();
    return true;
}

bool PrimoSender::sendEntries()
{
    TNetNode& nodes = *m_network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    TSubDevice& subs = *devices.SubDevices;
    auto loopPoint = [&](int64_t record) {
        if (record < 0 || record > INT32_MAX || !subs.Read(static_cast<int32_t>(record)) ||
            !devices.Read(subs.GetDeviceIndex()))
            return false;
        return send("C" + n(devices.GetAddress()) + "~" + n(subs.GetSubAddress()), "C");
    };
    auto zoneOrPoint = [&](int64_t value) { return send("C0~" + n(value), "C"); };

    TVAction& actions = *m_network.Actions;
    std::vector<int32_t> records;
    for (bool found = actions.First(); found; found = actions.Next(actions.CurrentRecord()))
        records.push_back(actions.CurrentRecord());
    for (const int32_t record : records) {
        if (!actions.Read(record))
            return false;
        const ActionRecord entry = actions;
        const int32_t ring = entry.GetOutputType() == ContinuousRingCode() ? 0 : 1;
        if (!send("K" + n(ConvertActionTypeCode(entry.GetOperator(), 0, ring, true)) + "~" + n(entry.GetInputCount()) +
                      "~" + n(entry.GetOutputCount()) + "~" + entry.GetName(),
                  "K"))
            return false;
        for (int32_t s = 0; s < ActionField::InLoopPoints.UsableSlots(); ++s)
            if (entry.GetInLoopPoints(s) >= 0 && !loopPoint(entry.GetInLoopPoints(s)))
                return false;
        for (int32_t s = 0; s < ActionField::InZones.UsableSlots(); ++s)
            if (entry.GetInZones(s) >= 0 && !zoneOrPoint(entry.GetInZones(s)))
                return false;
        for (int32_t s = 0; s < ActionField::OutLoopPoints.UsableSlots(); ++s)
            if (entry.GetOutLoopPoints(s) >= 0 && !loopPoint(entry.GetOutLoopPoints(s)))
                return false;
        for (int32_t s = 0; s < ActionField::OutPanelIO.UsableSlots(); ++s)
            if (entry.GetOutPanelIO(s) >= 0 && !zoneOrPoint(int64_t{entry.GetOutPanelIO(s)} + 17))
                return false;
    }

    TDisable& disablements = *m_network.Disablements;
    records.clear();
    for (bool found = disablements.First(); found; found = disablements.Next(disablements.CurrentRecord()))
        records.push_back(disablements.CurrentRecord());
    for (const int32_t record : records) {
        if (!disablements.Read(record))
            return false;
        const DisableRecord entry = disablements;
        if (!send("J" + n(ConvertActionTypeCode(entry.GetOperator(), 0, 1, true)) + "~" + n(entry.GetInputCount()) +
                      "~" + n(entry.GetOutputCount()) + "~" + entry.GetName(),
                  "J"))
            return false;
        for (int32_t s = 0; s < DisableField::InLoopPoints.UsableSlots(); ++s)
            if (entry.GetInLoopPoints(s) >= 0 && !loopPoint(entry.GetInLoopPoints(s)))
                return false;
        for (int32_t s = 0; s < DisableField::DisLoopInputs.UsableSlots(); ++s)
            if (entry.GetDisLoopInputs(s) >= 0 && !loopPoint(entry.GetDisLoopInputs(s)))
                return false;
        for (int32_t s = 0; s < DisableField::DisLoopOutputs.UsableSlots(); ++s)
            if (entry.GetDisLoopOutputs(s) >= 0 && !loopPoint(entry.GetDisLoopOutputs(s)))
                return false;
        for (int32_t s = 0; s < DisableField::DisZones.UsableSlots(); ++s)
            if (entry.GetDisZones(s) >= 0 && !zoneOrPoint(static_cast<int64_t>(std::trunc(entry.GetDisZones(s)))))
                return false;
        for (int32_t s = 0; s < DisableField::DisPanelIO.UsableSlots(); ++s)
            if (entry.GetDisPanelIO(s) >= 0 && !zoneOrPoint(int64_t{entry.GetDisPanelIO(s)} + 17))
                return false;
    }
    return true;
}

} // namespace corvex
