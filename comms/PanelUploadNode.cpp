// The read-back's panel record: class data and stamp, settings, code version, the event masks
// (a repeater's in its own order, with its texts), options, panel texts and the assigned-panel
// table, each stored into the panel's node record read by its number.

#include <algorithm>
#include <map>
#include <optional>

#include "comms/PanelCommands.h"
#include "comms/PanelUpload.h"
#include "comms/PanelUploadInternal.h"
#include "comms/ProtocolVersion.h"
#include "model/Edition.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/PanelProtocols.h"

namespace corvex {

using readback::NodeMissing;
using readback::parseReal;
using readback::SecondModelNodeType;
using readback::str;

namespace {

constexpr int32_t MaskSlots = 64;
constexpr int32_t RepeaterMaskBound = 127;

} // namespace

bool PanelUpload::readClassAndStamp(int32_t address, int32_t nodeRecord, double& configStamp)
{
    TNetNode& nodes = *m_network->Nodes;
    // Class data: Global Class B node addresses 1 and 2 and the verification count.
    if (!IsClassTransferSkipped()) {
        const std::string classData = m_commands.GetClassSettings(address);
        noteReply();
        if (stopped())
            return false;
        const std::optional<NodeRecord> held = nodes.at(nodeRecord);
        const ClassSettingsFields f =
            DecodeClassSettings(classData, held && m_panelHeld ? RecordBytes(held->Bytes()) : RecordBytes{});
        linesPutBack("Node " + str(address), f.PutBack);
        const auto classes = [&](RecordBuffer& b) {
            NodeSetters::SetClassBFirst(b, f.ClassBFirst);
            NodeSetters::SetClassBLast(b, f.ClassBLast);
            NodeSetters::SetAlarmVerification(b, static_cast<int16_t>(f.AlarmVerification));
        };
        if (!nodes.UpdateNode(nodeRecord, classes)) {
            line(NodeMissing);
            return false;
        }
    }

    const double stamp = m_commands.GetConfigStamp(address);
    noteReply();
    if (stopped())
        return false;
    std::optional<NodeRecord> panel = nodes.at(nodeRecord);
    if (panel && stamp != 0)
        NodeSetters::SetModified(panel->Edit(), stamp);
    if (!panel || !nodes.Write(nodeRecord, *panel)) {
        line(NodeMissing);
        return false;
    }
    // The stamp says which configuration the node holds: the panel's, once read whole. The
    // model's edits the read makes on the way (a device or I/O module taken out) stamp the
    // node with the time of the edit, so it is written again when the read ends.
    configStamp = panel->GetModified();
    return true;
}

bool PanelUpload::readRepeater(int32_t address, int32_t nodeRecord)
{
    m_host.ProgressMessage("Vantor Repeater (3 or 6 Button) Net Interface");
    const std::string text = m_commands.GetRepeaterText(address);
    const std::string name = m_commands.GetRepeaterName(address);
    noteReply();
    if (stopped())
        return false;
    const RepeaterTexts texts{name.substr(0, NodeField::NameCapacity), text.substr(0, NodeField::TextCapacity)};
    return readMasks(address, nodeRecord, &texts) && !stopped();
}

bool PanelUpload::readCodeVersionAndMasks(int32_t address, int32_t nodeRecord, double protocol)
{
    if (!ProtocolFrom(protocol, ProtocolV2))
        return true;
    const std::string version = m_commands.GetPanelCodeVersion(address);
    noteReply();
    if (stopped())
        return false;
    if (version.empty()) {
        line("Node " + str(address) + " " + "Time out retrieving comms version");
        return false;
    }
    const std::optional<double> value = parseReal(version);
    if (!value) {
        line(SettingsInvalidLine(address));
        m_commands.EndTransferUi();
        return false;
    }
    if (*value < 1.0)
        line("Node " + str(address) + " " + "The Node did Not return a Protocol Version. Unable to Transfer");
    return readMasks(address, nodeRecord, nullptr);
}

bool PanelUpload::readOptionsAndTexts(int32_t address, int32_t nodeRecord, double protocol)
{
    TNetNode& nodes = *m_network->Nodes;
    if (!m_commands.LiteProject && ProtocolAfter(protocol, ProtocolV3_5)) {
        const PanelOptions options = m_commands.GetPanelOptions(address);
        noteReply();
        if (stopped())
            return false;
        // The panel's own record, read and stored by its number.
        std::optional<NodeRecord> panel = nodes.at(nodeRecord);
        if (!panel) {
            line(NodeMissing);
            return false;
        }
        RecordBuffer& r = panel->Edit();
        const PanelOptionsFields f =
            DecodePanelOptions(options.Raw, panel->GetProtocol(), m_panelHeld ? RecordBytes(panel->Bytes()) : RecordBytes{});
        linesPutBack("Node " + str(address), f.PutBack);
        if (f.HasZoneIndicators) {
            NodeSetters::SetFirstZoneLed(r, static_cast<uint16_t>(f.FirstZoneLed));
            NodeSetters::SetZoneIndicatorSetting(r, static_cast<uint16_t>(f.ZoneIndicatorSetting));
        }
        const int32_t offset = f.LoopOffset;
        NodeSetters::SetFirstLoopNumber(r, static_cast<int16_t>(offset));
        NodeSetters::SetLoopsOffset(r, offset > 0 ? 1 : 0);
        nodes.Write(nodeRecord, *panel);
    }

    const std::string texts = m_commands.GetPanelTexts(address);
    noteReply();
    if (stopped())
        return false;
    if (!texts.empty()) {
        if (m_network->ActionMessages.size() < 20)
            m_network->ActionMessages.resize(20);
        const std::array<std::string, 10> userTexts = DecodePanelTexts(texts);
        for (std::size_t i = 0; i < userTexts.size(); ++i)
            m_network->ActionMessages[10 + i] = userTexts[i];
    }
    m_network->WriteHeader();
    return true;
}

bool PanelUpload::readAssignedPanels(int32_t address, int32_t nodeRecord, int32_t nodeType, double configStamp)
{
    TNetNode& nodes = *m_network->Nodes;
    const std::string table = m_commands.GetAssignedPanelTable(address);
    noteReply();
    if (stopped())
        return false;
    const std::vector<TOEMNodesAssignedPanels> pairs = DecodeAssignedPanelTable(table);
    // A table the panel did not send says nothing about the assignments.
    if (!table.empty())
        storeAssignedPanels(pairs);
    m_pendingPairs = pairs;

    const auto stamped = [configStamp](RecordBuffer& b) { NodeSetters::SetModified(b, configStamp); };
    const bool marked = nodeType != SecondModelNodeType || nodes.MarkVireoPanel(nodeRecord);
    if (!marked || !nodes.UpdateNode(nodeRecord, stamped)) {
        line(NodeMissing);
        return false;
    }
    return !stopped();
}

void PanelUpload::storeAssignedPanels(const std::vector<TOEMNodesAssignedPanels>& pairs)
{
    // The panel settings window rebuilds its list from the node records, so the pairs go
    // there too, for the virtual nodes the project holds. The table replaces what the
    // project knew of the panel being read: a node still marked as assigned to it that the
    // table no longer lists is assigned no more. Assignments to other panels are left to
    // their own read-back.
    TNetNode& nodes = *m_network->Nodes;
    auto listed = [&](int32_t address) {
        return std::any_of(pairs.begin(), pairs.end(), [&](const TOEMNodesAssignedPanels& p) {
            return p.VirtualNode == address && p.AssignedPanel >= 1 && p.AssignedPanel <= MaskSlots;
        });
    };
    std::vector<int32_t> dropped;
    for (const int32_t record : nodes.LivePanels()) {
        const std::optional<NodeRecord> panel = nodes.at(record);
        if (!panel)
            continue;
        if (panel->GetOemVirtualNode() != 0 && panel->GetVirtualNodeHost() == m_address &&
            !listed(panel->GetNetworkAddress()))
            dropped.push_back(record);
    }
    for (const int32_t record : dropped) {
        nodes.UpdateNode(record, [](RecordBuffer& b) {
            NodeSetters::SetOemVirtualNode(b, 0);
            NodeSetters::SetVirtualNodeHost(b, -1);
        });
    }
    for (const TOEMNodesAssignedPanels& pair : pairs) {
        if (pair.VirtualNode < 1 || pair.VirtualNode > MaskSlots || pair.AssignedPanel < 1 ||
            pair.AssignedPanel > MaskSlots)
            continue;
        const int32_t host = pair.AssignedPanel;
        nodes.UpdateNode(nodes.PanelOfAddress(pair.VirtualNode), [host](RecordBuffer& b) {
            NodeSetters::SetOemVirtualNode(b, 1);
            NodeSetters::SetVirtualNodeHost(b, host);
        });
    }
}

bool PanelUpload::readSettings(int32_t address, int32_t nodeRecord, int32_t& ceCount, int32_t& progressCount)
{
    TNetNode& nodes = *m_network->Nodes;
    const std::string text = m_commands.GetPanelSettings(address);
    noteReply();
    if (stopped())
        return false;
    std::optional<NodeRecord> panel = nodes.at(nodeRecord);
    if (!panel) {
        line(NodeMissing);
        return false;
    }
    const bool secondModel = IsVireoMarker(panel->Bytes());
    const double protocol = m_commands.ProtocolVersion;
    const StoredPanelSettings stored{panel->GetLoopCount(), LoopProtocolCode(panel->GetProtocol()),
                                     m_panelHeld ? RecordBytes(panel->Bytes()) : RecordBytes{}};
    std::optional<PanelSettingsFields> s =
        DecodePanelSettings(text, protocol, m_commands.LiteProject, secondModel, stored);
    if (!s) {
        line(SettingsInvalidLine(address));
        m_commands.EndTransferUi();
        return false;
    }
    // A level code no volume answers to is put back here, naming the code the panel sent rather
    // than the 0 dB it would read as.
    int32_t volume = PanelVolumeToPc(s->DefaultVolume, PanelDefaultVolumeContext);
    if (!NodeField::DefaultVolume.Range.Holds(volume)) {
        s->PutBack.push_back(std::string(NodeField::DefaultVolume.Caption) + " " + str(s->DefaultVolume) +
                             " put back to " + str(NodeField::DefaultVolume.Default));
        volume = NodeField::DefaultVolume.Default;
    }
    linesPutBack("Node " + str(address), s->PutBack);
    RecordBuffer& r = panel->Edit();
    NodeSetters::SetName(r, s->Name.substr(0, NodeField::NameCapacity));
    NodeSetters::SetLocationText(r, s->LocationText.substr(0, NodeField::TextCapacity));
    if (s->HourBits) {
        for (std::size_t i = 0; i < s->DayNightHourBytes.size(); ++i)
            NodeSetters::SetDayNightHoursByte(r, static_cast<int32_t>(i), static_cast<uint8_t>(s->DayNightHourBytes[i]));
    } else {
        for (std::size_t i = 0; i < s->DayNightTimes.size(); ++i)
            NodeSetters::SetTimeOfDay(r, static_cast<int32_t>(i), static_cast<int16_t>(s->DayNightTimes[i]));
    }
    // A calibration hour the record cannot hold (an unreadable field reads -1) was put back by
    // the decoder to the value the open's check would, not a number the window and the send
    // cannot show.
    NodeSetters::SetCalibrationHour(r, static_cast<int16_t>(s->CalibrationHour));
    NodeSetters::SetCalibrationMinute(r, 0);
    NodeSetters::SetDefaultVolume(r, static_cast<int16_t>(volume));
    NodeSetters::SetSoundersDelayed(r, static_cast<int16_t>(s->SoundersDelayed));
    NodeSetters::SetRingingMode(r, static_cast<int16_t>(s->RingingMode));
    const char letter = ProtocolLetterOfCode(s->ProtocolCode);
    NodeSetters::SetProtocol(r, letter);
    NodeSetters::SetIntrinsicallySafe(r, s->IntrinsicallySafe ? 1 : 0);
    NodeSetters::SetLoopCountField(r, static_cast<int16_t>(std::min(s->LoopCount, 255)));
    NodeSetters::SetLevel2Code(r, s->Level2Code.substr(0, NodeField::CodeCapacity));
    NodeSetters::SetLevel3Code(r, s->Level3Code.substr(0, NodeField::CodeCapacity));
    if (s->HasTones) {
        for (std::size_t i = 0; i < s->Tones.size(); ++i)
            NodeSetters::SetTone(r, static_cast<int32_t>(i), static_cast<int16_t>(s->Tones[i]));
    }
    if (s->HasOptionFlags) {
        NodeSetters::SetModemFitted(r, s->ModemFitted);
        NodeSetters::SetGraphicsFitted(r, s->GraphicsFitted);
        NodeSetters::SetAnyTwoBypassDelays(r, s->AnyTwoBypassDelays);
        NodeSetters::SetResoundAlarm(r, s->ResoundAlarm);
        NodeSetters::SetDisplayInvert(r, s->DisplayInvert);
        NodeSetters::SetDelaysActiveOnInit(r, s->DelaysActiveOnInit);
        NodeSetters::SetHideDelayDisablement(r, s->HideDelayDisablement);
    } else if (s->HasGraphicsOnly) {
        NodeSetters::SetGraphicsFitted(r, s->GraphicsFitted);
    }
    if (!nodes.Write(nodeRecord, *panel)) {
        line(NodeMissing);
        return false;
    }
    const bool zephra = FamilyOf(panel->GetProtocol()) == PanelFamily::Zephra;
    if (zephra != m_network->ZephraProject()) {
        m_network->ConvertProjectKind(zephra);
        m_pendingZephraProject = zephra;
    }
    ceCount = s->CauseEffectCount;
    progressCount = s->ProgressCount;
    return true;
}

bool PanelUpload::readMasks(int32_t address, int32_t nodeRecord, const RepeaterTexts* repeater)
{
    const bool repeaterForm = repeater != nullptr;
    TNetNode& nodes = *m_network->Nodes;
    m_host.ProgressMessage("Net Interface");
    const std::string invalid = "Node " + str(address) + " Panel configuration invalid, Programming errors occurred";
    std::string entry = m_commands.GetRepeaterBlock(address, 0);
    noteReply();
    if (stopped())
        return false;
    if (entry.empty()) {
        line(invalid);
        return false;
    }
    // Process, Display, Log, Print, Buzz in the record; the repeater sends Display and Buzz
    // the other way round.
    static constexpr std::size_t panelOrder[] = {0, 1, 2, 3, 4};
    static constexpr std::size_t repeaterOrder[] = {0, 4, 2, 3, 1};
    const std::size_t* order = repeaterForm ? repeaterOrder : panelOrder;
    // The masks are gathered apart and stored with the panel's record, read by its number, once
    // the loop ends normally; a slot the panel does not send keeps its stored value.
    std::map<std::pair<int32_t, int32_t>, uint16_t> masks;
    for (int32_t asked = 0; !entry.empty();) {
        const std::optional<MaskEntry> e = DecodeMaskEntry(entry);
        if (!e) {
            line(invalid);
            return false;
        }
        const int32_t slot = repeaterForm ? e->Index : e->Index + 1;
        // An index that names no entry the panel can send costs that entry alone; the repeater
        // sends entries past the last panel's, which have no slot and are passed over.
        const bool named =
            repeaterForm ? e->Index >= 0 && e->Index <= RepeaterMaskBound : slot >= 1 && slot <= MaskSlots;
        if (!named)
            line("Node " + str(address) + " Net Interface Index " + str(e->Index) + " (panel " + str(slot) +
                 ") is outside panels 1-" + str(MaskSlots) + ": the entry was left out");
        else
            linesPutBack("Node " + str(address) + " Net Interface", e->PutBack);
        if (named && slot >= 1 && slot <= MaskSlots) {
            for (std::size_t g = 0; g < 5; ++g)
                masks[{static_cast<int32_t>(order[g]), slot}] = static_cast<uint16_t>(e->Values[g]);
        }
        if (repeaterForm)
            m_host.ProgressStep();
        // The entry after the one asked, or after the one the panel named where that is later;
        // never one asked already, so a panel naming the same entry again cannot hold the read.
        const int32_t next = (named ? std::max(e->Index, asked) : asked) + 1;
        // The panel form's next entry fills slot next + 1: none is asked past the last slot.
        if (repeaterForm ? next > RepeaterMaskBound : next + 1 > MaskSlots)
            break;
        asked = next;
        entry = m_commands.GetNextRepeaterBlock(address, next);
        if (entry.empty())
            break;
        noteReply();
        if (stopped())
            return false;
    }
    std::optional<NodeRecord> panel = nodes.at(nodeRecord);
    if (!panel) {
        line(invalid);
        return false;
    }
    RecordBuffer& r = panel->Edit();
    for (const auto& [at, value] : masks)
        NodeSetters::SetEventMask(r, at.first, at.second, value);
    if (repeater) {
        NodeSetters::SetName(r, repeater->Name);
        NodeSetters::SetLocationText(r, repeater->Location);
        // A repeater has no loops of its own.
        NodeSetters::SetProtocol(r, 'L');
        NodeSetters::SetLoopCountField(r, 0);
    }
    return nodes.Write(nodeRecord, *panel);
}

} // namespace corvex
