// The read-back's frame: the panel's identity and the lite rule, its node record found or
// added, the phases in their order (the panel record, PanelUploadNode.cpp; its loops and
// devices, PanelUploadLoops.cpp; local I/O and I/O modules, PanelUploadIO.cpp; cause and
// effect, PanelUploadCE.cpp), and what a stopped read puts back.

#include "comms/PanelUpload.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "comms/PanelCommands.h"
#include "comms/PanelUploadInternal.h"
#include "comms/ProjectStage.h"
#include "comms/ProtocolVersion.h"
#include "editors/NodeRules.h"
#include "model/CERemoval.h"
#include "model/NodeIdentityView.h"
#include "model/OpenCodes.h"
#include "model/ProjectKind.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

using readback::MaxLoops;
using readback::NodeMissing;
using readback::PanelUploadLoopAddressCount;
using readback::parseReal;
using readback::SecondModelNodeType;
using readback::str;

namespace {

// Module addresses 1..32 are each asked once in readPoints, one progress step apiece, which is the
// 32 in the progress range there.
constexpr int32_t ModuleAddressCount = 32;
// Compared with the node type the panel reports: at protocol V4 or later this type takes
// readRepeater after the class and stamp, in place of the settings, options and points.
constexpr int32_t RepeaterNodeType = 3;
constexpr int32_t OptionNodeType = 9;
// Cause-and-effect record index at which the bar moves its single step for the whole
// cause-and-effect read; a loop that breaks earlier never makes it.
constexpr int32_t CEProgressIndex = 35;

// %g gives at most six significant digits and no trailing zeros, so a code version of 6.10 shows
// as "6.1" and 7.0 as "7".
std::string formatReal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Overrides nothing, so each host call does what UploadHost's own members do; it must stay
// instantiable for the static below.
class NullHost final : public UploadHost {};

} // namespace

// One shared instance for every caller that has no window to report to.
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

// Merges repeats among lines[from..] only, keeping first-appearance order and counting the rest;
// lines before from are neither changed nor compared. Example: from 1, {"a","x","y","x","x"}
// becomes {"a","x (3 times)","y"}.
void GiveRepeatedLinesOnce(std::vector<std::string>& lines, std::size_t from)
{
    if (from >= lines.size())
        return;
    std::vector<std::string> kept;
    std::map<std::string, std::size_t> place;
    std::vector<std::size_t> times;
    for (std::size_t i = from; i < lines.size(); ++i) {
        // try_emplace inserts only when the text is new, mapping it to its index in kept; a repeat
        // finds the existing index and bumps its count.
        const auto [at, added] = place.try_emplace(lines[i], kept.size());
        if (added) {
            kept.push_back(lines[i]);
            times.push_back(1);
        } else {
            ++times[at->second];
        }
    }
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (times[i] > 1)
            kept[i] += " (" + std::to_string(times[i]) + " times)";
    lines.resize(from);
    lines.insert(lines.end(), kept.begin(), kept.end());
}

PanelUpload::PanelUpload(PanelCommands& commands, UploadHost& host) : m_commands(commands), m_host(host) {}

void PanelUpload::line(const std::string& text)
{
    m_commands.AddSyncError(text);
}

void PanelUpload::linesPutBack(const std::string& where, const std::vector<std::string>& notes)
{
    for (const std::string& note : notes)
        line(where + " " + note);
}

// Counts consecutive queries whose wait did not succeed, and any answered query sets the count
// back to 0.
void PanelUpload::noteReply()
{
    if (m_commands.Link().LastWaitSucceeded())
        m_silentQueries = 0;
    else
        ++m_silentQueries;
}

// Cancelled stays set after EndReplyWait or a lost line until ResetSequences or ClearCancel, so
// every loop that checks this ends at its next pass.
bool PanelUpload::stopped() const
{
    return m_commands.Link().Cancelled || LinkLost();
}

// False before the node is found too, since readNode resets m_nodeRecord to -1 until findOrAddNode
// sets it.
bool PanelUpload::sounderToneCheck()
{
    // The check looks at the node being read; it is false in a Zephra project.
    TNetwork* network = m_commands.Network;
    if (!network || network->ZephraProject() || !network->Nodes || m_nodeRecord < 0)
        return false;
    return PanelHasRestrictedSounders(*network->Nodes, m_nodeRecord);
}

int32_t PanelUpload::PanelVolumeToPc(int32_t panelCode, int32_t catalogType)
{
    return corvex::PanelVolumeToPc(panelCode, catalogType, sounderToneCheck());
}

// The stage captures the project before anything is read, and each failure path restores it, so a
// failed read leaves the project as it was. The read's lines and notes are cut back to their
// counts from before it.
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
    // Leftovers from an earlier run are cleared, so the host hears only of what this read found,
    // and only after it succeeded.
    m_pendingZephraProject.reset();
    m_pendingPairs.reset();
    const std::size_t linesBefore = m_commands.ErrorList ? m_commands.ErrorList->size() : 0;
    const std::size_t notesBefore = m_commands.NoteList.size();
    const bool done = readNode(address);
    if (!done) {
        // Nothing of the panel stays, so neither do the lines and notes about its records
        // (what left cause and effect is back in it): the one line says why the read stopped.
        m_commands.NoteList.resize(notesBefore);
        std::string why;
        // LineLost is checked before Cancelled because PortLineLost also ends the wait through
        // EndReplyWait, which sets Cancelled; in the other order a lost port would read as a
        // cancel.
        if (m_commands.Link().LineLost)
            why = "Node " + str(address) + " " + LineLostLine(m_commands.Link().LineLostReason);
        else if (m_commands.Link().Cancelled)
            why = "Node " + str(address) + " " + CancelledText;
        else if (LinkLost()) {
            why = "Node " + str(address) + " " + LinkLostText;
            // Set only when the read stopped through LinkLost, not on a cancel or a lost line.
            m_commands.PanelStoppedAnswering = true;
        }
        else if (m_commands.ErrorList && m_commands.ErrorList->size() > linesBefore)
            why = m_commands.ErrorList->back();
        if (m_commands.ErrorList)
            m_commands.ErrorList->resize(linesBefore);
        if (!why.empty())
            m_commands.AddLossFirst(linesBefore, why);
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
    // Collapses only the lines this read added, gate lines included.
    if (m_commands.ErrorList)
        GiveRepeatedLinesOnce(*m_commands.ErrorList, linesBefore);
    // What the windows around follow is told only once the panel was read whole.
    if (m_pendingZephraProject)
        m_host.ZephraProjectChanged(*m_pendingZephraProject);
    if (m_pendingPairs)
        m_host.AssignedPanelsRead(*m_pendingPairs);
    return true;
}

// Per-node state is reset first, so nothing from a previous panel carries over. Each phase needs
// what the one before it set (the identity, then the node record, then the settings' counts), and
// the first phase that fails ends the read.
bool PanelUpload::readNode(int32_t address)
{
    m_network = m_commands.Network;
    m_address = address;
    m_nodeRecord = -1;
    m_silentQueries = 0;
    m_blockUnanswered = false;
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
    if (identity->NodeType == RepeaterNodeType && ProtocolFrom(identity->Protocol, ProtocolV4))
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
    // A panel that does not answer the node-type query is reported as not found; no other query is
    // made.
    if (!m_commands.GetNodeType(address, true)) {
        line(NodeNotFoundLine(address));
        return std::nullopt;
    }
    NodeIdentity identity;
    identity.NodeType = m_commands.NodeType;
    // An unparsable code version counts as 0 from here on.
    const double codeVersion = parseReal(m_commands.GetPanelCodeVersion(address)).value_or(0);
    noteReply();
    if (stopped())
        return std::nullopt;
    if (ProtocolFrom(codeVersion, CodeV6))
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

// A non-empty network refuses in two cases: a panel at protocol V3 or below in a lite project, and
// a lite panel in a project that is not lite. An empty network takes its kind from the first
// panel, though LiteProject is only ever set here, never cleared.
bool PanelUpload::keepsLiteRule(int32_t address, double protocol)
{
    // A lite project holds lite panels only, and a network project none.
    const bool emptyNetwork = m_network->CountNodes() == 0;
    if (!emptyNetwork && !ProtocolAfter(protocol, ProtocolV3) && m_commands.LiteProject) {
        line(LiteRuleLine);
        return false;
    }
    if (ProtocolAfter(protocol, ProtocolV3)) {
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

// An existing record keeps its loop count for adjustLoops. A new one takes the name the panel
// sends and then has the address written into its record; a failed add is reported as the node
// limit.
bool PanelUpload::findOrAddNode(int32_t address, int32_t nodeType, int32_t& oldLoopCount)
{
    TNetNode& nodes = *m_network->Nodes;
    oldLoopCount = 0;
    int32_t record = nodes.PanelOfAddress(address);
    if (record >= 0) {
        const std::optional<NodeIdentityRecord> panel = nodes.IdentityAt(record);
        if (!panel) {
            line(NodeMissing);
            return false;
        }
        oldLoopCount = panel->GetLoopCount();
        m_panelHeld = true;
    } else {
        m_panelHeld = false;
        const std::string name = m_commands.GetPanelName(address);
        noteReply();
        if (stopped())
            return false;
        const std::optional<int32_t> added =
            m_network->AddNode(name, "H", nodeType == SecondModelNodeType, nodeType == OptionNodeType);
        if (!added) {
            line("Node " + str(address) + " " + NodeLimitText);
            return false;
        }
        record = *added;
        const auto addressed = [address](RecordBuffer& b) {
            NodeIdentitySetters::SetNetworkAddress(b, static_cast<int16_t>(address));
        };
        if (!nodes.UpdateNode(record, addressed)) {
            line(NodeMissing);
            return false;
        }
    }
    m_nodeRecord = record;
    return true;
}

bool PanelUpload::readPoints(int32_t nodeRecord, int32_t address, double protocol, int32_t oldLoopCount,
                             int32_t ceCount, int32_t progressCount)
{
    const std::optional<NodeIdentityRecord> panel = m_network->Nodes->IdentityAt(nodeRecord);
    if (!panel) {
        line(NodeMissing);
        return false;
    }
    const int32_t loopCount = std::min<int32_t>(panel->GetLoopCount(), MaxLoops);
    // 25 is the 10 local inputs plus 15 local outputs stepped below, and 32 is the module
    // addresses; the loop count is capped at MaxLoops first.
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

    // Runs after local I/O and before the modules, with the loop count the record had before this
    // read (0 for a new node).
    if (!adjustLoops(nodeRecord, oldLoopCount))
        return false;

    for (int32_t m = 1; m <= ModuleAddressCount && !stopped(); ++m) {
        UploadIOModules(nodeRecord, address, protocol, m);
        m_host.ProgressStep();
    }
    if (stopped())
        return false;

    return readCauseAndEffect(address, protocol, ceCount);
}

// With a known count, exactly that many records are asked, and a silent one gets a line while the
// read goes on. With an unknown count, records are asked up to MaxPanelCERecords and the first
// silent one ends the loop. For example, a stated count outside the range whose panel answers 12
// records gives one line ending "12 read".
bool PanelUpload::readCauseAndEffect(int32_t address, double protocol, int32_t count)
{
    const bool known = PanelCERecordCountKnown(count);
    const int32_t asked = known ? count : MaxPanelCERecords;
    int32_t read = 0;
    for (int32_t r = 0; r < asked && !stopped(); ++r) {
        if (UploadCauseEffect(address, r, protocol))
            ++read;
        else if (known)
            line("Node " + str(address) + " CE " + str(r) + ". " + "No data sent from panel");
        else
            break;
        if (r == CEProgressIndex)
            m_host.ProgressStep();
    }
    if (stopped())
        return false;
    if (!known)
        line("Node " + str(address) + " Cause & Effect Records " + str(count) + " is outside 0-" +
             str(MaxPanelCERecords) + ", put back to " + str(MaxPanelCERecords) +
             ": records read until the panel answered no more, " + str(read) + " read");
    // Skipped when no record was asked, e.g. a known count of 0.
    if (asked > 0 && ProtocolAfter(protocol, ProtocolV4_9))
        ResolveActionGroups();
    return true;
}

void PanelUpload::removeFromCauseAndEffect(int32_t nodeAddress, const std::vector<int32_t>& points,
                                           const std::vector<int32_t>& channels, const std::string& where)
{
    TNetwork& network = *m_commands.Network;
    CEItemSet items;
    items.LoopPoints.insert(points.begin(), points.end());
    items.Channels.insert(channels.begin(), channels.end());
    // The whole removal is planned first and then applied. If applying fails, nothing is noted per
    // entry: only the single line below is written.
    const CERemovalPlan plan = PlanCERemoval(network, items, CELastEntry::Allow);
    const std::string node = "Node " + str(nodeAddress) + " ";
    if (!ApplyCERemoval(network, plan)) {
        line(node + where + ": its cause-and-effect references could not be removed");
        return;
    }
    // Indexed by change.Kind, so these four names follow the order of that enum's values.
    static constexpr const char* kinds[] = {"Action", "Disablement", "Test Mode", "Mode"};
    for (const CERemovalPlan::Change& change : plan.Changes) {
        const std::string entry = std::string(kinds[static_cast<std::size_t>(change.Kind)]) + " " + change.Name;
        m_commands.AddSyncNote(node + entry + ": " + where + " removed from it (the panel does not have it)");
        if (change.NoInputLeft || change.NoOutputLeft)
            line(node + entry + " has no " + (change.NoInputLeft ? "input" : "output") + " left after " + where +
                 " was removed: edit it before sending");
    }
}

} // namespace corvex
