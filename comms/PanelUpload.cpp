#include "comms/PanelUpload.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>

#include "comms/PanelCommands.h"
#include "comms/ProjectStage.h"
#include "editors/NodeRules.h"
#include "model/CERemoval.h"
#include "model/Edition.h"
#include "model/IOChanFields.h"
#include "model/IOModFields.h"
#include "model/IOModuleTypes.h"
#include "model/LIOFields.h"
#include "model/LoopFields.h"
#include "model/NodeFields.h"
#include "model/OpenCodes.h"
#include "model/PanelProtocols.h"
#include "model/ProjectKind.h"
#include "model/SubDevFields.h"
#include "model/TextHelpers.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/ZephraMode.h"

namespace corvex {

namespace {

constexpr int32_t MaxLoops = 4;
constexpr int32_t PanelUploadLoopAddressCount = 254;
constexpr int32_t ModuleAddressCount = 32;
constexpr int32_t RepeaterNodeType = 3;
constexpr int32_t SecondModelNodeType = 8;
constexpr int32_t OptionNodeType = 9;
constexpr int32_t MaskSlots = 64;
constexpr int32_t RepeaterMaskBound = 127;
constexpr int32_t CEProgressIndex = 35;
constexpr const char* NoData = "No data sent from panel";
constexpr const char* InvalidData = "Invalid data from panel";
constexpr const char* NodeMissing = "Node not found in PC configuration. data not saved";

// A value a panel answered that the project cannot hold, in words for the transfer's list.
std::string outside(const char* what, int32_t value)
{
    return std::string(what) + " " + std::to_string(value) + " is outside what the project can hold";
}

// The first of `fields` whose answered value (none: not answered) the project could not hold,
// in words for the transfer's list; empty when it holds every value.
template <std::size_t N>
std::string firstOutOfRange(const RecordField* const (&fields)[N], const std::optional<int32_t> (&answered)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (answered[i] && !fields[i]->Range.Holds(*answered[i]))
            return outside(FieldInWords(*fields[i]).c_str(), *answered[i]);
    return {};
}

// The fields of a sub-address the read-back checks: its kind, then those the open's full
// check puts back, in the open's order, so that what a transfer stores always opens again.
constexpr const RecordField* ReadBackChecked[] = {&SubDevField::Kind, &SubDevField::InputAction,
                                                  &SubDevField::ActionMessage, &SubDevField::InputDelay};
constexpr bool readBackChecksWhatTheOpenChecks()
{
    if (std::size(ReadBackChecked) != 1 + std::size(SubDevField::PutBackOnOpen))
        return false;
    for (std::size_t i = 0; i < std::size(SubDevField::PutBackOnOpen); ++i)
        if (ReadBackChecked[i + 1] != SubDevField::PutBackOnOpen[i])
            return false;
    return true;
}
static_assert(readBackChecksWhatTheOpenChecks());

// What of a sub-address the project could not hold, in words for the transfer's list; empty
// when it holds every value.
std::string valueOutOfRange(const SubAddressFields& f, bool delayCase)
{
    // What the panel answered for each field of ReadBackChecked; the stage delays stand where
    // the input delay would (delayCase).
    const std::optional<int32_t> answered[] = {f.IOType, f.InputFunction, f.ActionMessage,
                                               delayCase ? std::nullopt : std::optional<int32_t>(f.V)};
    return firstOutOfRange(ReadBackChecked, answered);
}

std::string str(int32_t v)
{
    return std::to_string(v);
}

std::string format(const char* pattern, int32_t a, int32_t b)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

std::string formatReal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::optional<double> parseReal(const std::string& text)
{
    return StrToFloatAnySep(TrimControls(text));
}

class NullHost final : public UploadHost {};

// Marks device `host` as carrying the base sounder that is device `sounder`.
bool markSounderHost(TDevice& devices, int32_t host, int32_t sounder)
{
    return devices.UpdateDevice(host, [sounder](RecordBuffer& b) {
        TDevice::SetHasBaseSounder(b, true);
        TDevice::SetBaseSounderIndex(b, static_cast<uint16_t>(sounder));
    });
}

} // namespace

UploadHost& NullUploadHost()
{
    static NullHost host;
    return host;
}

std::string NodeNotFoundLine(int32_t address)
{
    return "Node " + str(address) + " " + " not found on panel network";
}

std::string SettingsInvalidLine(int32_t address)
{
    return "Node " + str(address) + " " + " Panel configuration invalid, Programming errors occurred";
}

PanelUpload::PanelUpload(PanelCommands& commands, UploadHost& host) : m_commands(commands), m_host(host) {}

void PanelUpload::line(const std::string& text)
{
    m_commands.AddSyncError(text);
}

void PanelUpload::noteReply()
{
    if (m_commands.Link().LastWaitSucceeded())
        m_silentQueries = 0;
    else
        ++m_silentQueries;
}

bool PanelUpload::stopped() const
{
    return m_commands.Link().Cancelled || LinkLost();
}

bool PanelUpload::sounderToneCheck()
{
    // The check looks at the node being read; it is false while the project uses the
    // second configuration file type.
    TNetwork* network = m_commands.Network;
    if (ZephraMode() || !network || !network->Nodes || m_nodeRecord < 0)
        return false;
    return PanelHasRestrictedSounders(*network->Nodes, m_nodeRecord);
}

int32_t PanelUpload::PanelVolumeToPc(int32_t panelCode, int32_t catalogType)
{
    return corvex::PanelVolumeToPc(panelCode, catalogType, sounderToneCheck());
}

bool PanelUpload::UploadNode(int32_t address)
{
    TNetwork* network = m_commands.Network;
    if (!network || !network->Nodes)
        return false;
    ProjectStage stage;
    if (!stage.Capture(*network, m_commands, Created)) {
        line("Node " + str(address) + " " + "The project's files could not be read; the panel was not read");
        return false;
    }
    m_pendingSecondType.reset();
    m_pendingPairs.reset();
    const std::size_t linesBefore = m_commands.ErrorList ? m_commands.ErrorList->size() : 0;
    const std::size_t notesBefore = m_commands.NoteList.size();
    const bool done = readNode(address);
    if (!done) {
        // Nothing of the panel stays, so neither do the lines and notes about its records
        // (what left cause and effect is back in it): the one line says why the read stopped.
        m_commands.NoteList.resize(notesBefore);
        std::string why;
        if (m_commands.Link().LineLost)
            why = "Node " + str(address) + " " + LineLostLine(m_commands.Link().LineLostReason);
        else if (m_commands.Link().Cancelled)
            why = "Node " + str(address) + " " + CancelledText;
        else if (LinkLost()) {
            why = "Node " + str(address) + " " + LinkLostText;
            m_commands.PanelStoppedAnswering = true;
        }
        else if (m_commands.ErrorList && m_commands.ErrorList->size() > linesBefore)
            why = m_commands.ErrorList->back();
        if (m_commands.ErrorList)
            m_commands.ErrorList->resize(linesBefore);
        if (!why.empty())
            line(why);
        stage.Restore(Created);
        return false;
    }
    // What the panel sent passes the open's full check before it is kept: what the check put
    // back is listed, and what would not open is not kept at all.
    const TNetwork::GateResult gate = network->PassEntryGate();
    if (!gate.Passed()) {
        m_commands.NoteList.resize(notesBefore);
        if (m_commands.ErrorList)
            m_commands.ErrorList->resize(linesBefore);
        line("Node " + str(address) + " " + GateRefusedText + OpenCodeOf(gate.Code).Text);
        stage.Restore(Created);
        return false;
    }
    for (const std::string& text : gate.Lines)
        line("Node " + str(address) + " " + text);
    // What the windows around follow is told only once the panel was read whole.
    if (m_pendingSecondType)
        m_host.SecondFileTypeChanged(*m_pendingSecondType);
    if (m_pendingPairs)
        m_host.AssignedPanelsRead(*m_pendingPairs);
    return true;
}

bool PanelUpload::readNode(int32_t address)
{
    m_network = m_commands.Network;
    m_address = address;
    m_nodeRecord = -1;
    m_silentQueries = 0;
    m_groupReferences.clear();
    if (!m_network || !m_network->Nodes)
        return false;
    const std::optional<NodeIdentity> identity = readIdentity(address);
    if (!identity)
        return false;
    int32_t oldLoopCount = 0;
    if (!findOrAddNode(address, identity->NodeType, oldLoopCount))
        return false;
    const int32_t nodeRecord = m_nodeRecord;
    double configStamp = 0;
    if (!readClassAndStamp(address, nodeRecord, configStamp))
        return false;
    if (identity->NodeType == RepeaterNodeType && identity->Protocol >= 4.0)
        return readRepeater(address, nodeRecord);

    int32_t ceCount = 0;
    int32_t progressCount = 0;
    if (!readSettings(address, nodeRecord, ceCount, progressCount))
        return false;
    if (!readCodeVersionAndMasks(address, nodeRecord, identity->Protocol))
        return false;
    if (!readOptionsAndTexts(address, nodeRecord, identity->Protocol))
        return false;
    if (!readPoints(nodeRecord, address, identity->Protocol, oldLoopCount, ceCount, progressCount))
        return false;
    return readAssignedPanels(address, nodeRecord, identity->NodeType, configStamp);
}

std::optional<PanelUpload::NodeIdentity> PanelUpload::readIdentity(int32_t address)
{
    if (!m_commands.GetNodeType(address, true)) {
        line(NodeNotFoundLine(address));
        return std::nullopt;
    }
    NodeIdentity identity;
    identity.NodeType = m_commands.NodeType;
    const double codeVersion = parseReal(m_commands.GetPanelCodeVersion(address)).value_or(0);
    noteReply();
    if (stopped())
        return std::nullopt;
    if (codeVersion >= 6.0)
        m_host.UpgradeNetworkCode();
    m_host.ProgressCaption("Syncronization Process, Panel Code : " + formatReal(codeVersion));
    m_host.ProgressShow(address);
    m_host.ProgressMessage("Panel Data");

    const std::string protocolText = m_commands.GetProtocolVersion(address, false);
    if (protocolText.empty()) {
        line("Node " + str(address) + " " + "Time out retrieving comms version");
        return std::nullopt;
    }
    const std::optional<double> protocol = parseReal(protocolText);
    if (!protocol) {
        line("Node " + str(address) + "Invalid Comms Protocol.");
        return std::nullopt;
    }
    m_commands.ProtocolVersion = *protocol;
    identity.Protocol = *protocol;
    if (!keepsLiteRule(address, *protocol))
        return std::nullopt;
    return identity;
}

bool PanelUpload::keepsLiteRule(int32_t address, double protocol)
{
    // A lite project holds lite panels only, and a network project none.
    const bool emptyNetwork = m_network->CountNodes() == 0;
    if (!emptyNetwork && protocol <= 3.0 && m_commands.LiteProject) {
        line(LiteRuleLine);
        return false;
    }
    if (protocol > 3.0) {
        const bool lite = m_commands.IsLitePanel(address);
        noteReply();
        if (stopped())
            return false;
        if (!emptyNetwork && lite && !m_commands.LiteProject) {
            line(LiteRuleLine);
            return false;
        }
        if (emptyNetwork) {
            m_commands.LiteNetworkCreated = lite;
            if (lite)
                m_commands.LiteProject = true;
        }
    }
    return true;
}

bool PanelUpload::findOrAddNode(int32_t address, int32_t nodeType, int32_t& oldLoopCount)
{
    TNetNode& nodes = *m_network->Nodes;
    oldLoopCount = 0;
    int32_t record = nodes.PanelOfAddress(address);
    if (record >= 0) {
        const std::optional<NodeRecord> panel = nodes.at(record);
        if (!panel) {
            line(NodeMissing);
            return false;
        }
        oldLoopCount = panel->GetLoopCount();
    } else {
        const std::string name = m_commands.GetPanelName(address);
        noteReply();
        if (stopped())
            return false;
        const std::optional<int32_t> added =
            m_network->AddNode(name, "H", NetworkType(), nodeType == SecondModelNodeType, nodeType == OptionNodeType);
        if (!added) {
            line("Node " + str(address) + " " + NodeLimitText);
            return false;
        }
        record = *added;
        const auto addressed = [address](RecordBuffer& b) {
            TNetNode::SetNetworkAddress(b, static_cast<int16_t>(address));
        };
        if (!nodes.UpdateNode(record, addressed)) {
            line(NodeMissing);
            return false;
        }
    }
    m_nodeRecord = record;
    return true;
}

bool PanelUpload::readClassAndStamp(int32_t address, int32_t nodeRecord, double& configStamp)
{
    TNetNode& nodes = *m_network->Nodes;
    // Class data: Global Class B node addresses 1 and 2 and the verification count.
    if (!IsClassTransferSkipped()) {
        const std::string classData = m_commands.GetClassSettings(address);
        noteReply();
        if (stopped())
            return false;
        auto classByte = [&](std::size_t i) { return i < classData.size() ? static_cast<uint8_t>(classData[i]) : 0; };
        const auto classes = [&](RecordBuffer& b) {
            b.setInt32(NodeField::ClassBFirst, classByte(0));
            b.setInt32(NodeField::ClassBLast, classByte(1));
            b.setInt16(NodeField::AlarmVerification, classByte(2));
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
        panel->Edit().setTime(NodeField::Modified, stamp);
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
    if (protocol < 2.0)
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
    if (!m_commands.LiteProject && protocol > 3.5) {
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
        if (options.HasZoneIndicators) {
            r.setUInt16(NodeField::FirstZoneLed, options.FirstZoneLed);
            r.setUInt16(NodeField::ZoneIndicatorSetting, options.ZoneIndicatorSetting);
        }
        const int32_t offset = LoopOffsetOfOptions(options.Text, panel->GetProtocol());
        r.setInt16(NodeField::FirstLoopNumber, static_cast<int16_t>(offset));
        r.setByte(NodeField::LoopsOffset, offset > 0 ? 1 : 0);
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
    m_network->WriteHeader(m_commands.LiteProject);
    return true;
}

bool PanelUpload::readPoints(int32_t nodeRecord, int32_t address, double protocol, int32_t oldLoopCount,
                             int32_t ceCount, int32_t progressCount)
{
    const std::optional<NodeRecord> panel = m_network->Nodes->at(nodeRecord);
    if (!panel) {
        line(NodeMissing);
        return false;
    }
    const int32_t loopCount = std::min<int32_t>(panel->GetLoopCount(), MaxLoops);
    m_host.ProgressRange(loopCount * PanelUploadLoopAddressCount + 25 + 32 + progressCount * 16);

    for (int32_t k = 0; k < 10 && !stopped(); ++k) {
        UploadLocalInput(nodeRecord, k, protocol);
        m_host.ProgressStep();
    }
    for (int32_t k = 0; k < 15 && !stopped(); ++k) {
        UploadLocalOutput(nodeRecord, k, protocol);
        m_host.ProgressStep();
    }
    if (stopped())
        return false;

    if (!adjustLoops(nodeRecord, oldLoopCount))
        return false;

    for (int32_t m = 1; m <= ModuleAddressCount && !stopped(); ++m) {
        UploadIOModules(nodeRecord, address, protocol, m);
        m_host.ProgressStep();
    }
    if (stopped())
        return false;

    if (ceCount > 0) {
        for (int32_t r = 0; r < ceCount && !stopped(); ++r) {
            UploadCauseEffect(address, r, protocol);
            if (r == CEProgressIndex)
                m_host.ProgressStep();
        }
        if (stopped())
            return false;
        if (protocol > 4.9)
            ResolveActionGroups();
    }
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

    const auto stamped = [configStamp](RecordBuffer& b) { b.setTime(NodeField::Modified, configStamp); };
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
        const RecordBuffer& r = panel->Bytes();
        if (r.getByte(NodeField::OemVirtualNode) != 0 && r.getInt32(NodeField::VirtualNodeHost) == m_address &&
            !listed(panel->GetNetworkAddress()))
            dropped.push_back(record);
    }
    for (const int32_t record : dropped) {
        nodes.UpdateNode(record, [](RecordBuffer& b) {
            b.setByte(NodeField::OemVirtualNode, 0);
            b.setInt32(NodeField::VirtualNodeHost, -1);
        });
    }
    for (const TOEMNodesAssignedPanels& pair : pairs) {
        if (pair.VirtualNode < 1 || pair.VirtualNode > MaskSlots || pair.AssignedPanel < 1 ||
            pair.AssignedPanel > MaskSlots)
            continue;
        const int32_t host = pair.AssignedPanel;
        nodes.UpdateNode(nodes.PanelOfAddress(pair.VirtualNode), [host](RecordBuffer& b) {
            b.setByte(NodeField::OemVirtualNode, 1);
            b.setInt32(NodeField::VirtualNodeHost, host);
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
    const bool secondModel = panel->Bytes().getDouble(NodeField::VireoMarker) != 0;
    const double protocol = m_commands.ProtocolVersion;
    const std::optional<PanelSettingsFields> s =
        DecodePanelSettings(text, protocol, m_commands.LiteProject, secondModel);
    if (!s) {
        line(SettingsInvalidLine(address));
        m_commands.EndTransferUi();
        return false;
    }
    RecordBuffer& r = panel->Edit();
    TNetNode::SetName(r, s->Name.substr(0, NodeField::NameCapacity));
    TNetNode::SetLocationText(r, s->LocationText.substr(0, NodeField::TextCapacity));
    if (s->HourBits) {
        for (std::size_t i = 0; i < s->DayNightHourBytes.size(); ++i)
            r.setByte(NodeField::DayNightHours + i, static_cast<uint8_t>(s->DayNightHourBytes[i]));
    } else {
        for (std::size_t i = 0; i < s->DayNightTimes.size(); ++i)
            r.setInt16(NodeField::OldDayNightTimes + 2 * i, static_cast<int16_t>(s->DayNightTimes[i]));
    }
    // A calibration hour the record cannot hold (an unreadable field reads -1) takes the value
    // the open's check would put back, not a number the window and the send cannot show.
    const RecordField& hour = NodeField::CalibrationHour;
    if (!hour.Range.Holds(s->CalibrationHour))
        line("Node " + str(address) + " " + hour.Caption + " " + str(s->CalibrationHour) + " put back to " +
             str(hour.Default));
    WriteNumber(r, hour, hour.Range.Holds(s->CalibrationHour) ? s->CalibrationHour : hour.Default);
    r.setInt16(NodeField::CalibrationMinute, 0);
    r.setInt16(NodeField::DefaultVolume, static_cast<int16_t>(PanelVolumeToPc(s->DefaultVolume, 255)));
    r.setInt16(NodeField::SoundersDelayed, static_cast<int16_t>(s->SoundersDelayed));
    r.setInt16(NodeField::RingingMode, static_cast<int16_t>(s->RingingMode));
    const char letter = ProtocolLetterOfCode(s->ProtocolCode);
    r.setChar(NodeField::Protocol, letter);
    r.setByte(NodeField::IntrinsicallySafe, s->IntrinsicallySafe ? 1 : 0);
    r.setInt16(NodeField::LoopCount, static_cast<int16_t>(std::min(s->LoopCount, 255)));
    r.setString(NodeField::Level2Code, NodeField::CodeCapacity, s->Level2Code.substr(0, NodeField::CodeCapacity));
    r.setString(NodeField::Level3Code, NodeField::CodeCapacity, s->Level3Code.substr(0, NodeField::CodeCapacity));
    if (s->HasTones) {
        r.setInt16(NodeField::FireTone, static_cast<int16_t>(s->Tones[0]));
        for (std::size_t i = 1; i < s->Tones.size(); ++i)
            r.setInt16(NodeField::OtherTones + 2 * (i - 1), static_cast<int16_t>(s->Tones[i]));
    }
    if (s->HasOptionFlags) {
        r.setByte(NodeField::ModemFitted, s->ModemFitted);
        r.setByte(NodeField::GraphicsFitted, s->GraphicsFitted);
        r.setByte(NodeField::AnyTwoBypassDelays, s->AnyTwoBypassDelays);
        r.setByte(NodeField::ResoundAlarm, s->ResoundAlarm);
        r.setByte(NodeField::DisplayInvert, s->DisplayInvert);
        r.setByte(NodeField::DelaysActiveOnInit, s->DelaysActiveOnInit);
        r.setByte(NodeField::HideDelayDisablement, s->HideDelayDisablement);
    } else if (s->HasGraphicsOnly) {
        r.setByte(NodeField::GraphicsFitted, s->GraphicsFitted);
    }
    if (!nodes.Write(nodeRecord, *panel)) {
        line(NodeMissing);
        return false;
    }
    const bool second = panel->GetProtocol() == 'U';
    if (second != ZephraMode()) {
        SetZephraMode(second);
        m_pendingSecondType = second;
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
    std::map<std::size_t, uint16_t> masks;
    while (!entry.empty()) {
        const std::optional<MaskEntry> e = DecodeMaskEntry(entry);
        if (!e) {
            line(invalid);
            return false;
        }
        const int32_t slot = repeaterForm ? e->Index : e->Index + 1;
        if (slot >= 1 && slot <= MaskSlots) {
            for (std::size_t g = 0; g < 5; ++g)
                masks[NodeField::EventMasks + (order[g] * MaskSlots + static_cast<std::size_t>(slot - 1)) * 2] =
                    static_cast<uint16_t>(e->Values[g]);
        }
        if (repeaterForm)
            m_host.ProgressStep();
        const int32_t next = e->Index + 1;
        // The panel form's next entry fills slot next + 1: none is asked past the last slot.
        if (repeaterForm ? next > RepeaterMaskBound : next + 1 > MaskSlots)
            break;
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
        r.setUInt16(at, value);
    if (repeater) {
        r.setString(NodeField::Name, NodeField::NameCapacity, repeater->Name);
        TNetNode::SetLocationText(r, repeater->Location);
        // A repeater has no loops of its own.
        r.setChar(NodeField::Protocol, 'L');
        TNetNode::SetLoopCountField(r, 0);
    }
    return nodes.Write(nodeRecord, *panel);
}

bool PanelUpload::adjustLoops(int32_t nodeRecord, int32_t oldCount)
{
    TNetNode& nodes = *m_network->Nodes;
    const auto missing = [this] {
        line(NodeMissing);
        return false;
    };
    const auto loopCountOf = [](int32_t loops) {
        return [loops](RecordBuffer& b) { TNetNode::SetLoopCountField(b, static_cast<int16_t>(loops)); };
    };
    const std::optional<NodeRecord> panel = nodes.at(nodeRecord);
    if (!panel)
        return missing();
    int32_t count = panel->GetLoopCount();
    const std::string letter(1, panel->GetProtocol() ? panel->GetProtocol() : 'H');
    if (count != oldCount) {
        if (count > MaxLoops) {
            // Loop records are kept to what the panel can be given: four.
            line("Node " + str(m_address) + " reports " + str(count) + " loops; only " + str(MaxLoops) + " are read");
            if (!nodes.UpdateNode(nodeRecord, loopCountOf(MaxLoops)))
                return missing();
            count = MaxLoops;
        }
        if (count < oldCount) {
            // The loops the panel no longer has go with their devices: their points leave
            // cause and effect first.
            std::vector<int32_t> points;
            for (int32_t k = count; k < oldCount; ++k) {
                TLoop& loops = *nodes.Loops;
                const std::optional<int32_t> found = loops.LoopOf(nodeRecord, k);
                if (!found)
                    continue;
                const int32_t loop = *found;
                for (const int32_t device : loops.Devices->onLoop(loop))
                    for (const int32_t point : DevicePoints(*m_network, device))
                        points.push_back(point);
            }
            if (!nodes.SetLoopCount(nodeRecord, oldCount, letter))
                return missing();
            if (!points.empty())
                removeFromCauseAndEffect(m_address, points, {}, "Loops " + str(count + 1) + " to " + str(oldCount));
        } else if (count != oldCount && !nodes.SetLoopCount(nodeRecord, oldCount, letter)) {
            return missing();
        }
    }
    count = std::min(count, MaxLoops);
    if (!nodes.UpdateNode(nodeRecord, loopCountOf(count)))
        return missing();
    TLoop& loops = *nodes.Loops;
    for (int32_t d = 0; d < count; ++d) {
        const std::optional<NodeRecord> now = nodes.at(nodeRecord);
        if (!now)
            return missing();
        const char protocolLetter = now->GetProtocol();
        if (const std::optional<int32_t> loop = loops.LoopOf(nodeRecord, d)) {
            // The node's letter stands for its code: 'H', 'A' or 'U' stay, others become '0'.
            const char letter = ProtocolLetterOfCode(LoopProtocolCode(protocolLetter));
            loops.UpdateLoop(*loop, [letter](RecordBuffer& bytes) { bytes.setChar(LoopField::Protocol, letter); });
        }
        for (int32_t e = 1; e <= PanelUploadLoopAddressCount && !stopped(); ++e) {
            UploadLoopDevice(nodeRecord, d, m_commands.ProtocolVersion, e);
            m_host.ProgressStep();
        }
        if (stopped())
            return false;
    }
    return true;
}

void PanelUpload::UploadLoopDevice(int32_t nodeRecord, int32_t loop, double protocol, int32_t address)
{
    TNetwork* network = m_commands.Network;
    const std::optional<NodeRecord> panel = network && network->Nodes ? network->Nodes->at(nodeRecord) : std::nullopt;
    if (!panel) {
        line(NodeMissing);
        return;
    }
    TNetNode& nodes = *network->Nodes;
    m_network = network;
    m_nodeRecord = nodeRecord;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    const std::optional<int32_t> found = loops.LoopOf(nodeRecord, loop);
    const std::optional<LoopRecord> stored = found ? loops.at(*found) : std::nullopt;
    if (!stored) {
        line("Loop not found in PC configuration. Data not saved");
        return;
    }
    const int32_t loopRecord = *found;
    const char loopLetter = stored->GetProtocol();
    const int32_t nodeAddress = panel->GetNetworkAddress();
    const char nodeLetter = panel->GetProtocol();
    m_host.ProgressMessage(format("Loop %d Address %.3d", loop + 1, address));
    m_commands.OldPanelProtocol = m_commands.ConfigCommsVersion() > protocol;

    const LoopDeviceAnswer answer = m_commands.QueryLoopDeviceType(nodeAddress, loop, address);
    // An answer from the block already held asked the panel nothing.
    if (answer.Sent)
        noteReply();
    auto deviceAt = [&](int32_t a) { return a >= 1 ? devices.DeviceAt(loopRecord, a) : std::nullopt; };
    if (answer.Kind == LoopDeviceKind::Failed) {
        // A refused or unanswered query says nothing about the device: it stays.
        line("Node " + str(nodeAddress) + " " + format("Loop %d Address %.3d ", loop + 1, address) + NoData);
        return;
    }
    const std::string where = format("Loop %d Address %.3d", loop + 1, address);
    if (answer.Kind == LoopDeviceKind::NoDevice) {
        if (const std::optional<int32_t> gone = deviceAt(address))
            deleteDevice(nodeAddress, loopRecord, *gone, where);
        return;
    }
    int32_t c = FindTemplateByPanelCode(answer.Type, loopLetter);
    if (c == -1) {
        line(format("Loop %d Address %.3d Unknown Device Type", loop + 1, address));
        return;
    }
    // Where the protocol's base sounders lie above its highest device address ('H', 'A'), such a
    // loop address is a base sounder on the device the protocol's sounder offset lower. Without
    // that device the project's own check would refuse it on the next open: it is left out now
    // (addresses are read upwards, so the host is known).
    const PanelProtocol* row = FindPanelProtocol(nodeLetter);
    const bool soundersAbove = row && row->MaxBaseSounderAddress > row->MaxLoopAddress;
    const int32_t highestHost = soundersAbove ? row->MaxLoopAddress : 0;
    const int32_t sounderOffset = soundersAbove ? row->BaseSounderOffset : 0;
    if (soundersAbove && address > highestHost && !deviceAt(address - sounderOffset)) {
        if (const std::optional<int32_t> gone = deviceAt(address))
            deleteDevice(nodeAddress, loopRecord, *gone, where);
        line("Node " + str(nodeAddress) + " " + where + " left out: a base sounder, and the panel reports no device at " +
             format("its host address %.3d", address - sounderOffset, 0));
        return;
    }
    // A wall sounder's code above its protocol's highest device address is its base sounder.
    if (const int32_t base = BaseSounderTwinOf(c); base != 0 && address > highestDeviceAddressOf(c))
        c = base;
    // The base sounder reported as 74 is the 78 on a host of sub-kind 4.
    auto typeAt = [&](std::optional<int32_t> n) {
        const std::optional<DeviceRef> d = n ? devices.at(*n) : std::nullopt;
        return d ? std::optional<int32_t>(d->GetCatalogType()) : std::nullopt;
    };
    if (c == 74) {
        const std::optional<int32_t> hostType = typeAt(deviceAt(address - sounderOffsetOf(c)));
        if (hostType && GetDeviceTemplate(*hostType).Kind == 4)
            c = 78;
    }

    if (const std::optional<int32_t> present = deviceAt(address)) {
        if (typeAt(present) != c)
            nodes.ChangeDeviceType(nodeRecord, loopRecord, *present, c);
    } else if (!nodes.AddDevice(nodeRecord, loopRecord, c, address, 1, "")) {
        line("Node " + str(nodeAddress) + " " + format("Loop %d Address %.3d ", loop + 1, address) +
             "Unable to add the device: the panel's point limit is reached");
        return;
    }
    const std::optional<int32_t> placed = deviceAt(address);
    if (!placed)
        return;
    const int32_t device = *placed;
    if (protocol >= 4.0)
        c = refineDeviceType(nodeRecord, loopRecord, protocol, device, address, c);
    c = uploadPoints(nodeRecord, loopRecord, protocol, device, c);
    linkBaseSounder(loopRecord, device, c, address);
    // An 'A' base sounder marks its host here (linkBaseSounder links by the sounder's type).
    if (nodeLetter == 'A' && soundersAbove && address > highestHost)
        if (const std::optional<int32_t> host = deviceAt(address - sounderOffset))
            markSounderHost(devices, *host, device);
}

// The highest device address and the base sounders' offset on a loop of the catalog type's
// own protocol (127 when the type's protocol has no row).
int32_t PanelUpload::highestDeviceAddressOf(int32_t catalogType)
{
    const PanelProtocol* row = FindPanelProtocol(DeviceTemplateOf(catalogType).Protocol);
    return row ? row->MaxLoopAddress : 127;
}

int32_t PanelUpload::sounderOffsetOf(int32_t catalogType)
{
    const PanelProtocol* row = FindPanelProtocol(DeviceTemplateOf(catalogType).Protocol);
    return row ? row->BaseSounderOffset : 0;
}

// The first point's word at that offset of the device (0 when it cannot be found); the device's
// type (-1 when it cannot be read); the device given another type; the panel's points in use
// changed by delta. Each reads the record it names.
int32_t PanelUpload::firstPointWord(int32_t device, std::size_t offset)
{
    const TSubDevice& subs = *m_commands.Network->Nodes->Loops->Devices->SubDevices;
    const std::optional<SubDeviceRef> point = subs.point(device, 0);
    return point ? point->Bytes().getInt16(offset) : 0;
}

int32_t PanelUpload::typeOf(int32_t device)
{
    const std::optional<DeviceRef> found = m_commands.Network->Nodes->Loops->Devices->at(device);
    return found ? found->GetCatalogType() : -1;
}

void PanelUpload::retypeDevice(int32_t device, int32_t type)
{
    if (typeOf(device) >= 0 && typeOf(device) != type)
        m_commands.Network->Nodes->Loops->Devices->ChangeType(device, type);
}

void PanelUpload::addPointsInUse(int32_t nodeRecord, int32_t delta)
{
    m_commands.Network->Nodes->UpdateNode(nodeRecord, [delta](RecordBuffer& b) {
        TNetNode::SetPointsInUse(b, static_cast<int16_t>(NodeView(&b).GetPointsInUse() + delta));
    });
}

// From protocol 4 on, the types the panel reports alike are told apart by the device's first
// point: its modes, its variant, its address. The type the device has now.
int32_t PanelUpload::refineDeviceType(int32_t nodeRecord, int32_t loopRecord, double protocol, int32_t device,
                                      int32_t address, int32_t c)
{
    static constexpr int32_t refined[] = {33, 35, 36, 37, 43, 51, 64, 112, 113, 118, 119, 120, 121, 122, 126};
    if (std::find(std::begin(refined), std::end(refined), c) == std::end(refined))
        return c;
    UploadLoopAddress(nodeRecord, loopRecord, protocol, 0, device);
    c = typeOf(device);
    // A base sounder's code at a device address is its stand-alone wall sounder.
    if (const int32_t wall = WallSounderTwinOf(c); wall != 0 && address <= highestDeviceAddressOf(c))
        retypeDevice(device, c = wall);
    if ((c == 33 || c == 35 || c == 36 || c == 37) && firstPointWord(device, SubDevField::DayMode) == 1) {
        c = c == 35 ? 118 : c == 36 ? 120 : c == 33 ? 122 : 121;
        retypeDevice(device, c);
    }
    const int32_t variant = firstPointWord(device, SubDevField::DeviceVariant);
    if (c == 51 && variant != 1) {
        c = 64;
        addPointsInUse(nodeRecord, 3);
        retypeDevice(device, c);
        if (variant == 2) {
            c = 51;
            addPointsInUse(nodeRecord, -3);
            retypeDevice(device, c);
        }
    }
    if (variant > 0) {
        if (variant == 1 && c == 51) {
            addPointsInUse(nodeRecord, -2);
            c = 69;
        }
        switch (c) {
        case 35: c = 65; break;
        case 36: c = 66; break;
        case 33: c = 68; break;
        case 37: c = 67; break;
        case 43: c = 70; break;
        default: break;
        }
        retypeDevice(device, c);
    }
    return c;
}

// Each point of the device read from the panel (a 9's first eight when its modes say so); the
// device's type then.
int32_t PanelUpload::uploadPoints(int32_t nodeRecord, int32_t loopRecord, double protocol, int32_t device, int32_t c)
{
    const int32_t points = GetDeviceTemplate(c).Points;
    for (int32_t i = 0; i < points && !stopped(); ++i) {
        UploadLoopAddress(nodeRecord, loopRecord, protocol, i, device);
        c = typeOf(device);
        if (c == 9 && i == 0 && (firstPointWord(device, SubDevField::DayMode) & 3) != 0 && points > 9) {
            for (int32_t j = 1; j <= 8 && !stopped(); ++j)
                UploadLoopAddress(nodeRecord, loopRecord, protocol, j, device);
            break;
        }
    }
    c = typeOf(device);
    if (c == 9 && firstPointWord(device, SubDevField::DayMode) == 1)
        retypeDevice(device, c = 126);
    return c;
}

void PanelUpload::deleteDevice(int32_t nodeAddress, int32_t loopRecord, int32_t device, const std::string& where)
{
    TNetwork& network = *m_commands.Network;
    const std::optional<LoopRecord> loop = network.Nodes->Loops->at(loopRecord);
    if (!loop)
        return;
    // The point records are taken before the delete frees them for the next device added.
    const std::vector<int32_t> points = DevicePoints(network, device);
    if (network.Nodes->DeleteDevice(loop->GetNodeNumber(), loopRecord, device))
        return; // a rule kept it
    removeFromCauseAndEffect(nodeAddress, points, {}, where);
}

void PanelUpload::removeFromCauseAndEffect(int32_t nodeAddress, const std::vector<int32_t>& points,
                                           const std::vector<int32_t>& channels, const std::string& where)
{
    TNetwork& network = *m_commands.Network;
    CEItemSet items;
    items.LoopPoints.insert(points.begin(), points.end());
    items.Channels.insert(channels.begin(), channels.end());
    const CERemovalPlan plan = PlanCERemoval(network, items, CELastEntry::Allow);
    const std::string node = "Node " + str(nodeAddress) + " ";
    if (!ApplyCERemoval(network, plan)) {
        line(node + where + ": its cause-and-effect references could not be removed");
        return;
    }
    static constexpr const char* kinds[] = {"Action", "Disablement", "Test Mode", "Mode"};
    for (const CERemovalPlan::Change& change : plan.Changes) {
        const std::string entry = std::string(kinds[static_cast<std::size_t>(change.Kind)]) + " " + change.Name;
        m_commands.AddSyncNote(node + entry + ": " + where + " removed from it (the panel does not have it)");
        if (change.NoInputLeft || change.NoOutputLeft)
            line(node + entry + " has no " + (change.NoInputLeft ? "input" : "output") + " left after " + where +
                 " was removed: edit it before sending");
    }
}

void PanelUpload::linkBaseSounder(int32_t loopRecord, int32_t device, int32_t type, int32_t address)
{
    TDevice& devices = *m_network->Nodes->Loops->Devices;
    const int32_t offset = HostedSounderOffset(type);
    const int32_t host = offset != 0 ? address - offset : 0;
    if (host == 0) {
        if (const std::optional<DeviceRef> d = devices.at(device); d && d->GetHasBaseSounder())
            devices.UpdateDevice(device, [](RecordBuffer& b) { TDevice::SetHasBaseSounder(b, false); });
        return;
    }
    if (const std::optional<int32_t> hostRecord = host >= 1 ? devices.DeviceAt(loopRecord, host) : std::nullopt)
        markSounderHost(devices, *hostRecord, device);
}

void PanelUpload::UploadLoopAddress(int32_t nodeRecord, int32_t loopRecord, double protocol, int32_t subAddress,
                                    int32_t device)
{
    TNetwork* network = m_commands.Network;
    const std::optional<NodeRecord> panel = network && network->Nodes ? network->Nodes->at(nodeRecord) : std::nullopt;
    if (!panel) {
        line(NodeMissing);
        return;
    }
    TNetNode& nodes = *network->Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& subs = *devices.SubDevices;
    const std::optional<LoopRecord> loop = loops.at(loopRecord);
    if (!loop) {
        line("Loop not found in PC configuration. Data not saved");
        return;
    }
    const std::optional<DeviceRecord> stored = CopyOf(devices.at(device));
    if (!stored) {
        line("Device not found in PC configuration. Address data not saved");
        return;
    }
    if (subs.IndexOf(device, subAddress) < 0) {
        line("Sub Device not found in PC configuration. Address data not saved");
        return;
    }
    const int32_t nodeAddress = panel->GetNetworkAddress();
    const int32_t loopNumber = loop->GetLoopNumber();
    const int32_t deviceAddress = stored->GetAddress();
    const int32_t t = stored->GetCatalogType();
    const std::string where = format("%.03d.%.02d", deviceAddress, subAddress);
    const std::string text = m_commands.GetSubAddress(nodeAddress, loopNumber, deviceAddress, subAddress);
    noteReply();
    if (text.empty()) {
        line("Node " + str(nodeAddress) + " " + "Loop" + " " + str(loopNumber + 1) + " " + "Address" + " " + where + " " +
             NoData);
        return;
    }
    const std::optional<SubAddressFields> f = DecodeSubAddress(text, protocol, subAddress);
    const bool delayCase = f && !(f->IOType == 2 || f->IOType == 3 || f->IOType == 5 || t == 1 || t == 2);
    std::optional<ScaledSubAddressValues> scaled;
    if (f)
        scaled = ScaleSubAddressValues(t, *f, sounderToneCheck());
    int64_t a82 = scaled ? scaled->Value82 : 0, b84 = scaled ? scaled->Value84 : 0;
    const bool aProtocol = GetDeviceTemplate(t).Protocol == 'A';
    if (f && aProtocol) {
        if (f->A > 0)
            a82 = int64_t{f->A} * 100;
        if (f->B > 0)
            b84 = int64_t{f->B} * 100;
    }
    if (!f || !scaled || (delayCase && !f->D) || a82 > INT16_MAX || b84 > INT16_MAX) {
        m_commands.EndTransferUi();
        line("Node " + str(nodeAddress) + " " + "Address" + " " + where + InvalidData);
        return;
    }
    // A value the project cannot hold is left out, and the transfer says so: stored, it would
    // make the open's full check refuse the project or put another value in its place.
    if (const std::string refused = valueOutOfRange(*f, delayCase); !refused.empty()) {
        line("Node " + str(nodeAddress) + " Loop " + str(loopNumber + 1) + " Address " + where + " left out: " + refused);
        return;
    }
    // The point is read again after the panel's reply: a copy staged before the wait could be
    // stale.
    const int32_t point = subs.IndexOf(device, subAddress);
    if (std::optional<SubDeviceRecord> staged = point >= 0 ? CopyOf(subs.at(point)) : std::nullopt) {
        storeSubAddressFields(staged->Edit(), *f, *scaled, {t, delayCase, aProtocol, a82, b84});
        subs.Write(point, *staged);
    }
    if (t == 49 && (f->Word90 == 1 || f->Word90 == 4) && devices.at(device))
        devices.ChangeType(device, f->Word90 == 1 ? 75 : 52);
}

// A sub-address's fields from the panel's reply, into its record's bytes.
void PanelUpload::storeSubAddressFields(RecordBuffer& r, const SubAddressFields& f, const ScaledSubAddressValues& scaled,
                                        const SubAddressStore& how)
{
    r.setInt16(SubDevField::Zone, static_cast<int16_t>(f.Zone));
    r.setInt16(SubDevField::Kind, static_cast<int16_t>(f.IOType));
    r.setInt16(SubDevField::InputAction, static_cast<int16_t>(f.InputFunction));
    r.setInt16(SubDevField::ActionMessage, static_cast<int16_t>(f.ActionMessage));
    if (how.DelayCase) {
        r.setInt16(SubDevField::InputDelay, 0);
        r.setSingle(SubDevField::FirstStageDelay, static_cast<float>(f.V / 60.0));
        r.setSingle(SubDevField::SecondStageDelay, static_cast<float>(*f.D / 60.0));
    } else {
        r.setInt16(SubDevField::InputDelay, static_cast<int16_t>(f.V));
    }
    const int32_t w86 = scaled.Word86 - ModeWireOffset(how.Type), w88 = f.Word88 - ModeWireOffset(how.Type);
    r.setInt16(SubDevField::DayMode, static_cast<int16_t>(w86));
    r.setInt16(SubDevField::NightMode, static_cast<int16_t>(w88));
    r.setInt16(SubDevField::ExtraOption, static_cast<int16_t>(f.Word90));
    r.setByte(SubDevField::LedFlash, f.Word90 > 0 ? 1 : 0);
    if (scaled.WriteValues || how.AProtocol) {
        if (scaled.WriteValues || f.A > 0)
            r.setInt16(SubDevField::DaySensitivity, static_cast<int16_t>(how.Day));
        if (scaled.WriteValues || f.B > 0)
            r.setInt16(SubDevField::NightSensitivity, static_cast<int16_t>(how.Night));
    }
    for (std::size_t i = 0; i < f.Options60.size(); ++i)
        r.setByte(SubDevField::Latching + i, f.Options60[i] ? 1 : 0);
    r.setInt16(SubDevField::OutputType, static_cast<int16_t>(f.OutputType));
    r.setString(SubDevField::LocationText, SubDevField::LocationTextCapacity,
                f.Text.substr(0, SubDevField::LocationTextCapacity));
    if (f.HasOptions68)
        for (std::size_t i = 0; i < f.Options68.size(); ++i)
            r.setByte(SubDevField::FollowsAlert + i, f.Options68[i] ? 1 : 0);
    if (f.HasVariant)
        r.setInt16(SubDevField::DeviceVariant, static_cast<int16_t>(f.Variant));
    if (f.OutputType == 1) {
        // A sounder output's flags arrive in the places of a plain output's and move to their own.
        namespace S = SubDevField;
        const uint8_t evacuate = r.getByte(S::FollowsEvacuate), fire = r.getByte(S::FollowsFire);
        r.setByte(S::FollowsFire, r.getByte(S::Latching));
        r.setByte(S::FollowsEvacuate, r.getByte(S::BypassOrDelayed));
        r.setByte(S::FollowsAlert, r.getByte(S::FollowsPreAlarm));
        r.setByte(S::FollowsPreAlarm, evacuate);
        r.setByte(S::FollowsTechAlarm, fire);
        r.setSingle(SubDevField::FirstStageDelay, how.DelayCase ? static_cast<float>(f.V) : 0.0f);
        r.setSingle(SubDevField::SecondStageDelay, how.DelayCase ? static_cast<float>(*f.D) : 0.0f);
    }
}

std::string PanelUpload::localIOReply(int32_t nodeRecord, int32_t index, bool output, std::string& what, int32_t& record)
{
    TNetwork* network = m_commands.Network;
    const std::optional<NodeRecord> panel = network && network->Nodes ? network->Nodes->at(nodeRecord) : std::nullopt;
    if (!panel) {
        line(NodeMissing);
        return {};
    }
    TNetNode& nodes = *network->Nodes;
    const int32_t address = panel->GetNetworkAddress();
    const std::string kind = output ? "Local Output" : "Local Input";
    what = "Node " + str(address) + " " + kind + " " + str(index + 1);
    const int32_t channelType = output ? index + LIOFirstOutputType : index;
    const std::optional<int32_t> point = nodes.LocalIO->PointOf(nodeRecord, channelType);
    if (!point) {
        line(what + "Not found in PC configuration. Unable to download");
        return {};
    }
    record = *point;
    m_host.ProgressMessage(kind + " " + str(index + 1));
    const std::string text = output ? m_commands.GetLocalOutput(address, index) : m_commands.GetLocalInput(address, index);
    noteReply();
    if (text.empty())
        line(what + " " + NoData);
    return text;
}

void PanelUpload::UploadLocalInput(int32_t nodeRecord, int32_t index, double protocol)
{
    std::string what;
    int32_t record = -1;
    const std::string text = localIOReply(nodeRecord, index, false, what, record);
    if (text.empty())
        return;
    const std::optional<LocalInputFields> f = DecodeLocalInput(text, protocol);
    if (!f) {
        m_commands.EndTransferUi();
        line(what + " " + InvalidData);
        return;
    }
    // What the panel answered for each field of LIOField::PutBackOnOpen, in its order.
    const std::optional<int32_t> answered[] = {f->InputFunction, f->ActionMessage, f->InputDelay};
    const std::string refused = firstOutOfRange(LIOField::PutBackOnOpen, answered);
    if (!refused.empty()) {
        line(what + " left out: " + refused);
        return;
    }
    TLocalIO& lio = *m_commands.Network->Nodes->LocalIO;
    std::optional<LocalIORecord> point = lio.at(record);
    if (!point) {
        line(what + "Not found in PC configuration. Unable to download");
        return;
    }
    RecordBuffer& r = point->Edit();
    TLocalIO::SetLioZone(r, static_cast<int16_t>(f->Zone));
    TLocalIO::SetLioText(r, f->Text.substr(0, LIOField::TextCapacity));
    r.setInt16(LIOField::InputAction, static_cast<int16_t>(f->InputFunction));
    r.setInt16(LIOField::ActionMessage, static_cast<int16_t>(f->ActionMessage));
    r.setInt16(LIOField::InputDelay, static_cast<int16_t>(f->InputDelay));
    r.setByte(LIOField::Latching, f->Latching);
    r.setByte(LIOField::BypassOutputDelays, f->BypassDelays);
    lio.Write(record, *point);
}

void PanelUpload::UploadLocalOutput(int32_t nodeRecord, int32_t index, double protocol)
{
    std::string what;
    int32_t record = -1;
    const std::string text = localIOReply(nodeRecord, index, true, what, record);
    if (text.empty())
        return;
    const std::optional<LocalOutputFields> f = DecodeLocalOutput(text, protocol);
    if (!f) {
        m_commands.EndTransferUi();
        line(what + " " + InvalidData);
        return;
    }
    TLocalIO& lio = *m_commands.Network->Nodes->LocalIO;
    std::optional<LocalIORecord> point = lio.at(record);
    if (!point) {
        line(what + "Not found in PC configuration. Unable to download");
        return;
    }
    RecordBuffer& r = point->Edit();
    r.setInt16(LIOField::Zone, static_cast<int16_t>(f->Zone));
    if (f->HasTimes) {
        r.setSingle(LIOField::FirstStageDelay, static_cast<float>(f->Delay));
        r.setSingle(LIOField::SecondStageDelay, static_cast<float>(f->Duration));
    }
    // An older panel's word goes to the reserved block's last two bytes.
    if (f->HasWord67)
        r.setInt16(LIOField::Reserved66.End() - 2, static_cast<int16_t>(f->Word67));
    // The flags from the evacuate output's on (the alert's to the security's from protocol 3).
    const std::size_t flags = f->HasFlags63to65 ? 8 : 5;
    static_assert(LIOField::FollowsSecurity.Offset - LIOField::FollowsEvacuate.Offset + 1 == 8);
    for (std::size_t i = 0; i < flags; ++i)
        r.setByte(LIOField::FollowsEvacuate.Offset + i, f->Flags[i] ? 1 : 0);
    r.setInt16(LIOField::OutputType, static_cast<int16_t>(f->OutputType));
    r.setInt16(LIOField::OutputMode, static_cast<int16_t>(f->Word77));
    lio.Write(record, *point);
}

void PanelUpload::UploadIOModules(int32_t nodeRecord, int32_t address, double protocol, int32_t module)
{
    TNetwork* network = m_commands.Network;
    const std::optional<NodeRecord> panel = network && network->Nodes ? network->Nodes->at(nodeRecord) : std::nullopt;
    if (!panel) {
        line(NodeMissing);
        return;
    }
    TNetNode& nodes = *network->Nodes;
    TIOModule& modules = *nodes.Modules;
    const std::string what = "Node " + str(address) + " " + "IO Module Address" + " " + str(module);
    const std::string text = m_commands.GetIOModule(address, module);
    noteReply();
    if (text.empty()) {
        line(what + " " + NoData);
        return;
    }
    const std::optional<IOModuleFields> f = DecodeIOModule(text);
    if (!f || f->Type < 0 || f->Type > IOModuleTypeMax) {
        m_commands.EndTransferUi();
        line(what + InvalidData);
        return;
    }
    m_host.ProgressMessage("IO Module Address " + str(module));
    if (f->Type == ExtinguishantModuleType) {
        // This program cannot hold that module: it is left out and the read goes on.
        line(what + " " + "Error - Incorrect Version of Corvex.");
        m_host.ExtinguishantModuleReported();
        return;
    }
    if (f->Type == NoModuleType) {
        if (const std::optional<int32_t> stored = modules.ModuleAt(nodeRecord, module)) {
            const std::vector<int32_t> channels = ModuleChannels(*network, *stored);
            if (nodes.DeleteIOModule(*stored))
                removeFromCauseAndEffect(address, {}, channels, "IO Module Address " + str(module));
        }
        return;
    }
    const std::string name = f->Name.substr(0, IOModField::NameCapacity);
    std::optional<int32_t> stored = modules.ModuleAt(nodeRecord, module);
    if (stored) {
        modules.UpdateModule(*stored, [&](RecordBuffer& bytes) {
            TIOModule::SetModuleName(bytes, name);
            TIOModule::SetModuleType(bytes, static_cast<int16_t>(f->Type));
        });
    } else {
        stored = modules.Add(nodeRecord, name, NetworkType() == 1, f->Type, module);
        if (!stored) {
            line(what + " " + "Unable to add the module");
            return;
        }
        nodes.UpdateNode(nodeRecord, [](RecordBuffer& b) {
            b.setInt16(NodeField::IOModuleCount, static_cast<int16_t>(NodeView(&b).GetIOModuleCount() + 1));
        });
    }
    const int32_t moduleRecord = *stored;
    TIOChannel& channels = *modules.Channels;
    const int32_t lastChannel = ReadBackChannelCount(f->Type);
    for (int32_t c = 1; c <= lastChannel && !stopped(); ++c) {
        m_host.ProgressMessage("IO Module Addr: " + str(module) + " Channel " + str(c));
        const std::string channelText = m_commands.GetIOChannel(address, module, c - 1);
        noteReply();
        const std::string where = "Node " + str(address) + "IO Module Address" + " " + str(module);
        if (channelText.empty()) {
            line(where + " " + "Channel " + " " + str(c) + " " + NoData);
            return;
        }
        std::optional<IOChannelFields> ch = DecodeIOChannel(channelText, protocol);
        if (!ch) {
            m_commands.EndTransferUi();
            line(where + "Channel " + " " + str(c) + InvalidData);
            return;
        }
        // A zone the project cannot hold is a number out of range, not unreadable data: that
        // one value is put back, with a line, and the rest of the module is read.
        const RecordField& zone = IOChanField::Zone;
        if (!zone.Range.Holds(ch->Zone)) {
            line(where + " Channel " + str(c) + " " + zone.Caption + " " + str(ch->Zone) + " put back to " +
                 str(zone.Default));
            ch->Zone = zone.Default;
        }
        // What the panel answered for each field of IOChanField::PutBackOnOpen, in its order.
        const std::optional<int32_t> answered[] = {ch->InputFunction, ch->ActionMessage};
        const std::string refused = firstOutOfRange(IOChanField::PutBackOnOpen, answered);
        if (!refused.empty()) {
            line(where + " Channel " + str(c) + " left out: " + refused);
            continue;
        }
        if (ch->Output)
            channels.InitOutput(f->Type, moduleRecord, c);
        else
            channels.InitInput(f->Type, moduleRecord, c);
        if (!channels.UpdateChannel(moduleRecord, c,
                                    [&](RecordBuffer& bytes) { storeIOChannelFields(bytes, *ch, f->Type, c); }))
            continue;
        m_host.ProgressStep();
    }
    if (f->Type == NacModuleType && !stopped())
        readMimicFlags(address, module, moduleRecord);
}

// A channel's fields from the panel's reply, into its record's bytes.
void PanelUpload::storeIOChannelFields(RecordBuffer& r, const IOChannelFields& ch, int32_t moduleType, int32_t c)
{
    r.setInt16(IOChanField::Zone, static_cast<int16_t>(ch.Zone));
    r.setString(IOChanField::Name, IOChanField::NameCapacity, ch.Name.substr(0, IOChanField::NameCapacity));
    r.setInt16(IOChanField::InputAction, static_cast<int16_t>(ch.InputFunction));
    r.setInt16(IOChanField::ActionMessage, static_cast<int16_t>(ch.ActionMessage));
    if (ch.Output)
        r.setSingle(IOChanField::FirstStageDelay, static_cast<float>(ch.U / 60.0));
    else
        r.setInt16(IOChanField::InputDelay, static_cast<int16_t>(ch.U));
    r.setSingle(IOChanField::SecondStageDelay, static_cast<float>(ch.V / 60.0));
    if (IsMimicModuleType(moduleType) && c == 1 && ch.Word78) {
        r.setInt16(IOChanField::MimicLedMode, static_cast<int16_t>(*ch.Word78));
        r.setSingle(IOChanField::SecondStageDelay, static_cast<float>(ch.V));
    }
    // The reply's ten flags in the order the panel sends them.
    namespace C = IOChanField;
    static constexpr const RecordField* flagFields[] = {&C::Latching,       &C::BypassOutputDelays, &C::Silenceable,
                                                        &C::FollowsFire,    &C::FollowsEvacuate,    &C::FollowsFault,
                                                        &C::FollowsPreAlarm, &C::FollowsAlert,      &C::FollowsTechAlarm,
                                                        &C::FollowsSecurity};
    static_assert(std::size(flagFields) == 10);
    for (std::size_t i = 0; i < std::size(flagFields); ++i)
        r.setByte(*flagFields[i], ch.Flags[i] ? 1 : 0);
    r.setInt16(C::OutputType, static_cast<int16_t>(ch.OutputType));
    // The reserved block's last two bytes are kept clear.
    r.setInt16(C::Reserved66.End() - 2, 0);
    r.setInt16(C::ChannelNumber, static_cast<int16_t>(c));
    if (ch.OutputType == 1) {
        // A sounder output's flags arrive in the places of a plain output's and move to their own.
        r.setByte(C::FollowsFire, ch.Flags[0]);
        r.setByte(C::FollowsEvacuate, ch.Flags[1]);
        r.setByte(C::FollowsAlert, ch.Flags[6]);
        r.setByte(C::FollowsPreAlarm, ch.Flags[4]);
        r.setByte(C::FollowsTechAlarm, ch.Flags[3]);
        r.setSingle(IOChanField::FirstStageDelay, static_cast<float>(ch.U));
        r.setSingle(IOChanField::SecondStageDelay, static_cast<float>(ch.V));
    }
}

// A type 2 module's extra reply: the flags of channels 10..15.
void PanelUpload::readMimicFlags(int32_t address, int32_t module, int32_t moduleRecord)
{
    TIOModule& modules = *m_commands.Network->Nodes->Modules;
    TIOChannel& channels = *modules.Channels;
    const bool ok = m_commands.Once(address, 79, {static_cast<uint8_t>(module)}, ReplyTimeoutMs, 79);
    noteReply();
    if (ok && m_commands.Link().ReplyLength() >= 6) {
        const auto& b = m_commands.Link().ReplyBuffer;
        // Channels 10..15 take their latching or bypass flag from the reply's bytes.
        namespace C = IOChanField;
        const std::pair<int32_t, const RecordField*> targets[] = {{10, &C::Latching}, {11, &C::BypassOutputDelays},
                                                                  {12, &C::Latching}, {13, &C::BypassOutputDelays},
                                                                  {14, &C::Latching}, {15, &C::Latching}};
        const std::size_t source[] = {0, 2, 1, 3, 5, 4};
        for (std::size_t i = 0; i < 6; ++i) {
            channels.UpdateChannel(moduleRecord, targets[i].first,
                                   [&](RecordBuffer& bytes) { bytes.setByte(*targets[i].second, b[3 + source[i]]); });
        }
    }
}

} // namespace corvex
