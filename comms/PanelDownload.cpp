/*
 * Sends one panel's configuration from the project to the panel on the link. DownloadNode checks
 * the panel's presence, code version and protocol version, then asks for program mode. It then
 * sends settings, peer responses, wiring class, action messages, local I/O, every loop address and
 * the I/O modules, and ends with the configuration stamp and a restart. Each send goes through
 * singleWait, doubleWait or repeaterWait. These answer Done, Refused, TimedOut or Cancelled and
 * feed noteAnswer, whose count of silent steps can mark the line dead. stopped() turns Cancel or a
 * dead line into one report and is checked between steps. Lines are counted so that finish()
 * stamps only a download with no failed step.
 */
#include "comms/PanelDownload.h"

#include <cmath>
#include <optional>
#include <cstdio>
#include <optional>

#include "comms/PanelCommands.h"
#include "comms/ProtocolVersion.h"
#include "comms/Synchronise.h"
#include "editors/NodeRules.h"
#include "model/DeviceView.h"
#include "model/IOModView.h"
#include "model/LIOView.h"
#include "model/LoopNumber.h"
#include "model/AreaFields.h"
#include "model/CheckChanges.h"
#include "model/Edition.h"
#include "model/IOChanFields.h"
#include "model/IOModuleTypes.h"
#include "model/LIOFields.h"
#include "model/LoopView.h"
#include "model/NodeView.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/TextHelpers.h"
#include "model/VArea.h"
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
#include "model/PanelProtocols.h"
#include "platform/Clock.h"

namespace corvex {

namespace {

// Ordinary set commands wait as long as a query; the repeater commands use the long wait.
constexpr int32_t SetTimeoutMs = ReplyTimeoutMs;
constexpr int32_t RepeaterTimeoutMs = LongReplyTimeoutMs;
constexpr int32_t SetAttempts = 4;
constexpr int32_t DeviceTypeAttempts = 10;
constexpr int32_t RepeaterAttempts = 10;
constexpr int32_t RepeaterPeerAttempts = 11;
// Addresses 0..254 of every loop are each visited, with or without a device.
constexpr int32_t LoopAddressesPerLoop = 255;

namespace Cmd {
constexpr uint8_t WiringClass = 11;
constexpr uint8_t Settings = 19;
constexpr uint8_t LocalInput = 20;
constexpr uint8_t LocalOutput = 21;
constexpr uint8_t DeviceType = 22;
constexpr uint8_t Point = 23;
constexpr uint8_t Stamp = 24;
constexpr uint8_t ActionMessages = 25;
constexpr uint8_t Channel = 40;
constexpr uint8_t Module = 42;
constexpr uint8_t Peer = 43;
constexpr uint8_t Circuit = 82;
constexpr uint8_t Options = 85;
constexpr uint8_t ZoneIndicators = 114;
constexpr uint8_t RepeaterText = 241;
constexpr uint8_t RepeaterName = 245;
} // namespace Cmd

std::string panelDownloadNumber(int64_t value)
{
    return std::to_string(value);
}

// Formats at most two integers into a 64-character buffer; snprintf cuts off longer text. Callers
// with one placeholder pass a spare second argument.
std::string printf3(const char* format, int32_t a, int32_t b)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The live panel's local I/O record of that channel type (the first in file order), read by
// number; none when the panel or the record is missing.
std::optional<LocalIORecord> panelLocalPoint(const TNetNode& nodes, int32_t nodeRecord, int32_t channelType)
{
    // The first record of that channel type in OfNode order wins. Inputs use their index as
    // channel type, and outputs use index + LIOFirstOutputType.
    if (!nodes.LocalIO || !nodes.at(nodeRecord))
        return std::nullopt;
    for (const int32_t n : nodes.LocalIO->OfNode(nodeRecord))
        if (std::optional<LocalIORecord> point = nodes.LocalIO->at(n); point && point->GetLioChannelType() == channelType)
            return point;
    return std::nullopt;
}

} // namespace

// Index 0, and every address without a live panel, stays 0, and the peer loops skip those
// addresses. Addresses outside 1..64 are ignored. If two panels share an address, the later one in
// LivePanels order overwrites the earlier. The checks go in order: IsVireoPanel, then a
// display-only protocol, then the virtual-node flag.
std::array<int32_t, 65> NetworkNodeTable(TNetwork& network)
{
    std::array<int32_t, 65> kinds{};
    const TNetNode& nodes = *network.Nodes;
    // The panels by number: no cursor moves.
    for (const int32_t n : nodes.LivePanels()) {
        const std::optional<NodeRecord> panel = nodes.at(n);
        if (!panel)
            continue;
        const int32_t address = panel->GetNetworkAddress();
        if (address < 1 || address > 64)
            continue;
        if (panel->IsVireoPanel())
            kinds[static_cast<std::size_t>(address)] = 8;
        else if (ProtocolHas(panel->GetProtocol(), &PanelProtocol::DisplayOnly))
            kinds[static_cast<std::size_t>(address)] = 3;
        else
            kinds[static_cast<std::size_t>(address)] = panel->GetOemVirtualNode() != 0 ? 9 : 1;
    }
    return kinds;
}

PanelDownload::PanelDownload(PanelCommands& commands, DownloadProgress& progress)
    : m_commands(commands), m_progress(progress)
{
}

// ---- Retry patterns ------------------------------------------------------------------------

void PanelDownload::attempt(int32_t index, int32_t attempts)
{
    // Only a change reaches the window: a clean send never shows a retry.
    if (index == m_shownAttempt)
        return;
    // beginNode sets the shown index to 0, so a first attempt shows nothing. The second of 4
    // attempts shows 2 of 4, and noteAnswer's attempt(0, 1) afterwards shows 1 of 1.
    m_shownAttempt = index;
    m_progress.SetAttempt(index + 1, attempts);
}

void PanelDownload::noteAnswer(bool anyReply)
{
    attempt(0, 1);
    // Counts consecutive steps that got no reply of any kind; a refusal counts as a reply and
    // resets the count.
    m_silentSteps = anyReply ? 0 : m_silentSteps + 1;
    if (m_silentSteps < SilentStepLimit)
        return;
    // A panel that passes over some commands in silence while it answers others is not a
    // dead line: those steps have their own lines and the download goes on. A query of
    // another command tells the two apart.
    PanelLink& link = m_commands.Link();
    // A protocol-version query tells a panel that skips some commands from a dead line. A reply
    // clears the count. Cancel or silence sets m_linkDead, which stopped() reports at its next
    // check.
    if (!link.Cancelled &&
        m_commands.Once(m_address, PanelCommand::ProtocolVersion, {}, SetTimeoutMs, PanelCommand::ProtocolVersion)) {
        m_silentSteps = 0;
        return;
    }
    m_linkDead = true;
}

// Up to attempts sends, each after an optional idle of pauseMs. It answers Done at the first Done
// from m_address. After the last attempt it answers Refused if the last wait got any reply, else
// TimedOut. So replies of none, refused, none, none give TimedOut, although noteAnswer(true) still
// resets the silent count.
PanelDownload::Sent PanelDownload::singleWait(uint8_t command, const PayloadBytes& data, int32_t attempts,
                                              int32_t timeoutMs, int32_t pauseMs)
{
    PanelLink& link = m_commands.Link();
    bool anyReply = false;
    bool lastAnswered = false;
    for (int32_t a = 0; a < attempts; ++a) {
        if (link.Cancelled)
            break;
        attempt(a, attempts);
        if (pauseMs > 0)
            link.LinkClock().idleMs(pauseMs);
        link.SendPacket(static_cast<uint8_t>(m_address), command, static_cast<int32_t>(data.size()), data);
        lastAnswered = link.WaitForReply(timeoutMs) && link.LastWaitSucceeded();
        anyReply = anyReply || lastAnswered;
        if (link.ReplyIs(m_address, ReplyCode::Done)) {
            noteAnswer(true);
            return Sent::Done;
        }
    }
    // Cancel is checked before noteAnswer, so a cancelled step never adds to the silent count.
    if (link.Cancelled)
        return Sent::Cancelled;
    noteAnswer(anyReply);
    return lastAnswered ? Sent::Refused : Sent::TimedOut;
}

// After each send that is not Done, a second wait of the same time-out passes before the next
// send; the last attempt skips it if its first wait got a reply. The result comes from the last
// attempt only. In the worst case, 4 attempts take 4 x 2 x 8000 = 64000 ms.
PanelDownload::Sent PanelDownload::doubleWait(uint8_t command, const PayloadBytes& data, int32_t attempts,
                                              int32_t timeoutMs)
{
    PanelLink& link = m_commands.Link();
    bool anyReply = false;
    Sent result = Sent::TimedOut;
    for (int32_t a = 0; a < attempts; ++a) {
        if (link.Cancelled)
            break;
        attempt(a, attempts);
        link.SendPacket(static_cast<uint8_t>(m_address), command, static_cast<int32_t>(data.size()), data);
        const bool answered = link.WaitForReply(timeoutMs) && link.LastWaitSucceeded();
        anyReply = anyReply || answered;
        if (link.ReplyIs(m_address, ReplyCode::Done)) {
            noteAnswer(true);
            return Sent::Done;
        }
        const bool last = a + 1 == attempts;
        if (last && answered) {
            result = Sent::Refused;
            break;
        }
        // A second wait; what arrives in it is not examined.
        const bool late = link.WaitForReply(timeoutMs) && link.LastWaitSucceeded();
        anyReply = anyReply || late;
        if (last)
            result = late ? Sent::Refused : Sent::TimedOut;
    }
    if (link.Cancelled)
        return Sent::Cancelled;
    noteAnswer(anyReply);
    return result;
}

PanelDownload::Sent PanelDownload::repeaterWait(uint8_t command, const PayloadBytes& data, int32_t attempts)
{
    PanelLink& link = m_commands.Link();
    bool answered = false;
    // Sending stops at the first reply of any kind; only that reply is then judged. Ten silent
    // attempts at 20000 ms each take 200 s.
    for (int32_t a = 0; a < attempts && !answered; ++a) {
        if (link.Cancelled)
            break;
        attempt(a, attempts);
        // The name command steps the progress bar before each of its sends, retries included.
        if (command == Cmd::RepeaterName)
            m_progress.StepProgress();
        link.SendPacket(static_cast<uint8_t>(m_address), command, static_cast<int32_t>(data.size()), data);
        answered = link.WaitForReply(RepeaterTimeoutMs) && link.LastWaitSucceeded();
    }
    if (link.Cancelled)
        return Sent::Cancelled;
    noteAnswer(answered);
    if (!answered)
        return Sent::TimedOut;
    return link.ReplyIs(m_address, ReplyCode::Done) ? Sent::Done : Sent::Refused;
}

// ---- Lines -----------------------------------------------------------------------------------

void PanelDownload::line(const std::string& text)
{
    // After Cancel the step that was cut short says nothing: the cancel line stands alone.
    if (m_commands.Link().Cancelled)
        return;
    // Every step line is prefixed "Node <address> ", so the lines of several panels can be told
    // apart in one list.
    addLine("Node " + panelDownloadNumber(m_address) + " " + text);
}

void PanelDownload::addLine(const std::string& text)
{
    // Counted even when no error list exists; finish() decides on the count alone.
    ++m_linesAdded;
    m_commands.AddSyncError(text);
}

void PanelDownload::lossLine(const std::string& text)
{
    ++m_linesAdded;
    // Goes before the lines added since m_firstLine, so the loss is read first among this panel's
    // lines.
    m_commands.AddLossFirst(m_firstLine, text);
}

void PanelDownload::stepLine(const char* text, const std::string& record)
{
    line(std::string(text) + record);
}

bool PanelDownload::stepFailed(Sent sent, const char* refusedText, const std::string& record)
{
    // Only Done answers false. Cancelled answers true through stopped(), which also writes the one
    // stop line.
    if (sent == Sent::Done)
        return false;
    // A step cut by Cancel says nothing of its own: the cancel line follows.
    if (sent == Sent::Cancelled)
        return stopped();
    stepLine(sent == Sent::TimedOut ? DownloadText::TimeOut : refusedText, record);
    return true;
}

bool PanelDownload::stopped()
{
    const bool cancelled = m_commands.Link().Cancelled;
    // Answers true on Cancel or a dead line for every later check; the report is written only the
    // first time for this node.
    if (!cancelled && !m_linkDead)
        return false;
    if (!m_stopReported) {
        m_stopReported = true;
        // A lost line is reported first, then a user's Cancel, then silence. The first two mention
        // program mode once it was asked, and then mark it said, so leftInProgramMode adds no
        // second line.
        if (m_commands.Link().LineLost) {
            std::string text = "Node " + panelDownloadNumber(m_address) + " " + LineLostLine(m_commands.Link().LineLostReason);
            if (m_programModeAsked)
                text += ": panel " + panelDownloadNumber(m_address) + " " + DownloadText::LeftInProgramModeShort;
            lossLine(text);
            m_programModeSaid = true;
        } else if (cancelled) {
            std::string text = "Node " + panelDownloadNumber(m_address) + " " + DownloadText::CancelledByUser;
            if (m_programModeAsked)
                text += ": panel " + panelDownloadNumber(m_address) + " " + DownloadText::LeftInProgramModeShort;
            addLine(text);
            m_programModeSaid = true;
        } else {
            lossLine("Node " + panelDownloadNumber(m_address) + " " + DownloadText::StoppedAnswering);
            // Only the silent-panel case sets this flag for the closing rescan.
            m_commands.PanelStoppedAnswering = true;
        }
    }
    return true;
}

void PanelDownload::leftInProgramMode()
{
    // Whatever ended the download after program mode was asked for, no restart follows: the
    // panel is not running the configuration, and the user has to know.
    if (!m_programModeAsked || m_programModeSaid)
        return;
    // At most one program-mode line per node, whether it came from here, stopped() or finish().
    m_programModeSaid = true;
    addLine("Node " + panelDownloadNumber(m_address) + " " + DownloadText::LeftInProgramMode);
}

// ---- The whole download ----------------------------------------------------------------------

void PanelDownload::beginNode(int32_t address)
{
    // Per-node state is reset on every DownloadNode. m_firstLine is the error list's current size,
    // so loss lines go only before this node's lines.
    m_network = m_commands.Network;
    m_address = address;
    m_silentSteps = 0;
    m_shownAttempt = 0;
    m_linkDead = false;
    m_stopReported = false;
    m_programModeAsked = false;
    m_programModeSaid = false;
    m_linesAdded = 0;
    m_firstLine = m_commands.ErrorList ? m_commands.ErrorList->size() : 0;
    m_notes.clear();
}

void PanelDownload::DownloadNode(int32_t address)
{
    beginNode(address);
    // Without a network or node table, nothing is sent and no line is written.
    if (!m_network || !m_network->Nodes)
        return;
    // 1. Never over the modem.
    if (m_commands.IsDialUp() || m_progress.PhoneShown()) {
        m_progress.DialUpRefused();
        return;
    }
    TNetNode& nodes = *m_network->Nodes;
    // The table is built before the first question to the panel and is used by both the peer loops
    // and the repeater path.
    const std::array<int32_t, 65> kinds = NetworkNodeTable(*m_network);
    if (!m_commands.GetNodeType(address, true)) {
        line(DownloadText::NotOnNetwork);
        return;
    }
    // A negative record means no panel at this address in the project.
    m_nodeRecord = nodes.PanelOfAddress(address);
    if (m_nodeRecord < 0) {
        line(DownloadText::NotInProject);
        return;
    }
    // Every value is judged by its field before the panel is asked for anything: a value no
    // panel takes stops the send here, with the panel still running its configuration.
    if (const std::vector<std::string> refused = ValuesTheSendRefuses(*m_network, m_nodeRecord); !refused.empty()) {
        for (const std::string& value : refused)
            line("not sent: " + value);
        return;
    }
    // Only the first five characters are kept. A version that parses to 6 or more stops with the
    // upgrade line. One that does not parse goes on.
    const std::string codeVersion = m_commands.GetPanelCodeVersion(address).substr(0, 5);
    if (codeVersion.empty()) {
        // A panel that does not say its code version is not sent anything.
        line(DownloadText::NoProtocolVersion);
        return;
    }
    const std::optional<double> code = StrToFloatAnySep(codeVersion);
    if (code && *code >= 6) {
        addLine("Node " + panelDownloadNumber(address) + " : Panel Code Version is " + codeVersion +
                                ". You must upgrade the configuration in\r order to send the config to the panel. You "
                                "can do this by closing the ZU Dirivez window,\r and then clicking File > Upgrade "
                                "Network Code Version. Then Send this config to the panel again.");
        return;
    }
    // Read again: the questions above ran other events.
    const std::optional<NodeRecord> panel = nodes.at(m_nodeRecord);
    m_progress.SetCaption("Syncronization Process, Panel Code : " + codeVersion);
    m_progress.SetPanelAddress(address);
    m_progress.SetDirection("Computer", "Panel");
    m_progress.SetMessage("Panel Data");
    // For 2 loops, 30 actions, 5 disablements and 3 tests, the total is 30 + (2 x 254 + 25) + 5 +
    // 3 = 571.
    m_progress.ResetProgress(m_network->ActionCount + ((panel ? panel->GetLoopCount() : 0) * 254 + 25) +
                             m_network->DisablementCount + m_network->TestCount);
    m_progress.ShowInFront();

    const std::string versionText = m_commands.GetProtocolVersion(address, false);
    if (versionText.empty()) {
        line(DownloadText::NoProtocolVersion);
        return;
    }
    const std::optional<double> version = StrToFloatAnySep(TrimControls(versionText));
    if (!version) {
        line(DownloadText::BadProtocolVersion);
        return;
    }
    // Stored on the commands object; sendRecords reads it back from there.
    m_commands.ProtocolVersion = *version;
    const double pv = *version;
    // Above protocol 3, a lite panel is sent only from a lite project. This line goes in without
    // the node prefix.
    if (ProtocolAfter(pv, ProtocolV3) && m_commands.IsLitePanel(address) && !m_commands.LiteProject) {
        addLine(DownloadText::LitePanel);
        return;
    }
    // The record is looked up again after the questions above; if it is gone, the download ends
    // without a line.
    m_nodeRecord = nodes.PanelOfAddress(address);
    if (!nodes.at(m_nodeRecord))
        return;
    // Program mode is never asked on this path, so a stop says nothing of it. finish() does not
    // run, so no stamp or restart follows.
    if (ProtocolFrom(pv, ProtocolV4) && m_commands.NodeType == 3) {
        repeaterPath(kinds);
        stopped();
        return;
    }
    // From the request on, the panel may be in program mode: a stop says so.
    m_programModeAsked = true;
    if (!m_commands.EnterProgramMode(address)) {
        // A panel that refused program mode is still running its configuration.
        m_programModeAsked = m_commands.Link().Cancelled;
        if (!stopped())
            line(m_commands.PanelBusy ? DownloadText::Busy : DownloadText::NoProgramMode);
        return;
    }
    // stopped() reports a Cancel or a lost line, and leftInProgramMode then adds its line unless
    // that was already said.
    if (!sendRecords(kinds)) {
        stopped();
        leftInProgramMode();
        return;
    }
    finish();
}

bool PanelDownload::repeaterPath(const std::array<int32_t, 65>& kinds)
{
    TNetNode& nodes = *m_network->Nodes;
    // The panel's record, taken once: the waits below run other events.
    const std::optional<NodeRecord> panel = nodes.at(m_nodeRecord);
    if (!panel)
        return false;
    const NodeRecord& node = *panel;
    m_progress.SetMessage("Net Interface");
    Sent sent = repeaterWait(Cmd::RepeaterText, RepeaterTextPayload(node), RepeaterAttempts);
    if (sent == Sent::TimedOut) {
        stepLine(DownloadText::TimeOut, "Repeater text");
        return false;
    }
    if (sent == Sent::Refused)
        stepLine(DownloadText::Refused, "Repeater text");
    sent = repeaterWait(Cmd::RepeaterName, RepeaterNamePayload(node), RepeaterAttempts);
    if (sent == Sent::TimedOut) {
        stepLine(DownloadText::TimeOut, "Repeater name");
        return false;
    }
    if (sent == Sent::Refused)
        stepLine(DownloadText::Refused, "Repeater name");
    for (int32_t p = 1; p <= 64; ++p) {
        // Each peer address steps the progress twice, even when it has no panel and is skipped.
        m_progress.StepProgress();
        m_progress.StepProgress();
        if (kinds[static_cast<std::size_t>(p)] == 0)
            continue;
        if (stopped())
            return false;
        const Payload payload = PeerResponsePayload(node, p, kinds[static_cast<std::size_t>(p)]);
        const std::string record = "Network interface " + panelDownloadNumber(p);
        // Here a payload that cannot be built is reported and skipped. sendPeers ends the download
        // in the same case.
        if (!payload) {
            stepLine(DownloadText::Refused, record);
            continue;
        }
        sent = repeaterWait(Cmd::Peer, *payload, RepeaterPeerAttempts);
        if (sent == Sent::TimedOut) {
            stepLine(DownloadText::TimeOut, record);
            return false;
        }
        if (sent == Sent::Refused)
            stepLine(DownloadText::Refused, record);
    }
    if (stopped())
        return false;
    // The action messages use the long time-out. Their result is only reported, and the path
    // answers true either way.
    stepFailed(doubleWait(Cmd::ActionMessages, ActionMessagePayload(m_network->ActionMessages), SetAttempts,
                          RepeaterTimeoutMs),
               DownloadText::Refused, "Action messages");
    return true;
}

bool PanelDownload::sendRecords(const std::array<int32_t, 65>& kinds)
{
    TNetNode& nodes = *m_network->Nodes;
    const double pv = m_commands.ProtocolVersion;
    int32_t loopCode = 0;
    // The loop code comes from the panel's first loop, and is 0 when the panel has no loop or no
    // loop table.
    if (const std::optional<int32_t> first = nodes.Loops ? nodes.Loops->FirstLoopOf(m_nodeRecord) : std::nullopt)
        if (const std::optional<LoopRecord> loop = nodes.Loops->at(*first))
            loopCode = LoopProtocolCode(loop->GetProtocol());
    // The panel's record, taken once: the waits below run other events.
    const std::optional<NodeRecord> panel = nodes.at(m_nodeRecord);
    if (!panel)
        return false;
    const NodeRecord& node = *panel;
    // Goes through the member PcVolumeToPanel, which checks for restricted sounders in the
    // default-volume context.
    const int32_t level = PcVolumeToPanel(node.GetDefaultVolume(), PanelDefaultVolumeContext);
    if (!sendSettings(node, pv, level, loopCode) || !sendPeers(node, pv, kinds))
        return false;
    if (stopped())
        return false;
    // The wiring class reports nothing, so only a stop after it ends the walk.
    if (!IsClassTransferSkipped())
        DownloadClass(node.GetClassBFirst(), node.GetClassBLast(), node.GetAlarmVerification());
    if (stopped())
        return false;
    // The payload carries the first 15 characters; the project keeps the whole texts.
    if (stepFailed(doubleWait(Cmd::ActionMessages, ActionMessagePayload(m_network->ActionMessages), SetAttempts,
                              SetTimeoutMs),
                   DownloadText::Refused, "Action messages"))
        return false;

    if (!sendPoints(pv))
        return false;
    if (stopped())
        return false;
    // A failed cause-and-effect step ends nothing by itself; only a stop makes this answer false.
    sendCauseAndEffect();
    return !stopped();
}

// The panel's settings, and above version 3.5 its options and zone indicators.
bool PanelDownload::sendSettings(const RecordValue<NodeView>& node, double pv, int32_t level, int32_t loopCode)
{
    const Payload settings = SettingsPayload(node, pv, level, loopCode);
    // An empty payload means a value does not fit its field. It ends the download, and
    // DownloadNode then says program mode was left.
    if (!settings) {
        stepLine(DownloadText::Refused, "Settings (a value does not fit its field)");
        return false;
    }
    if (stepFailed(singleWait(Cmd::Settings, *settings, SetAttempts, SetTimeoutMs), DownloadText::Refused, "Settings"))
        return false;
    // Above protocol 3.5 the options and zone indicators go too; any failure of these ends the
    // download.
    if (ProtocolAfter(pv, ProtocolV3_5)) {
        const Payload options = OptionsPayload(node);
        if (!options) {
            stepLine(DownloadText::Refused, " (2) Options (a value does not fit its field)");
            return false;
        }
        const Sent sent = doubleWait(Cmd::Options, *options, SetAttempts, SetTimeoutMs);
        if (sent != Sent::Done) {
            stepLine(sent == Sent::TimedOut ? DownloadText::TimeOut : DownloadText::Refused,
                     sent == Sent::TimedOut ? "Options" : " (2) Options");
            return false;
        }
        const Payload zones = ZoneIndicatorPayload(node);
        // The zone indicators get a single attempt, and a time-out is reported as a refusal too.
        if (!zones || singleWait(Cmd::ZoneIndicators, *zones, 1, SetTimeoutMs) != Sent::Done) {
            stepLine(DownloadText::Refused, " (3) Zone indicators");
            return false;
        }
    }
    return true;
}

// From version 2 on, the panel's response to each other panel of the network.
bool PanelDownload::sendPeers(const RecordValue<NodeView>& node, double pv, const std::array<int32_t, 65>& kinds)
{
    // Panels below protocol 2 get no peer responses.
    if (!ProtocolFrom(pv, ProtocolV2))
        return true;
    m_progress.SetMessage("Net Interface");
    for (int32_t p = 1; p <= 64; ++p) {
        if (kinds[static_cast<std::size_t>(p)] == 0)
            continue;
        if (stopped())
            return false;
        const Payload peer = PeerResponsePayload(node, p, kinds[static_cast<std::size_t>(p)]);
        const std::string record = "Network interface " + panelDownloadNumber(p);
        if (!peer) {
            stepLine(DownloadText::Refused, " (5) " + record + " (a value does not fit its field)");
            return false;
        }
        // The first peer that fails ends the download; the peers after it are not sent.
        const Sent sent = singleWait(Cmd::Peer, *peer, SetAttempts, SetTimeoutMs);
        if (sent != Sent::Done) {
            stepLine(sent == Sent::TimedOut ? DownloadText::TimeOut : DownloadText::Refused,
                     sent == Sent::TimedOut ? record : " (5) " + record);
            return false;
        }
    }
    return true;
}

// The panel's local inputs and outputs, each address of its loops, and its I/O modules.
bool PanelDownload::sendPoints(double pv)
{
    TNetNode& nodes = *m_network->Nodes;
    // Ten local inputs (indexes 0..9), then 15 outputs. A failed point writes its line and the
    // loop goes on; only a stop ends it.
    for (int32_t i = 0; i < 10; ++i) {
        if (stopped())
            return false;
        m_progress.SetMessage("Local Input " + panelDownloadNumber(i + 1));
        DownloadLocalInput(m_nodeRecord, i);
        m_progress.StepProgress();
    }
    for (int32_t i = 0; i < 15; ++i) {
        if (stopped())
            return false;
        m_progress.SetMessage("Local Output " + panelDownloadNumber(i + 1));
        DownloadLocalOutput(m_nodeRecord, i, pv);
        m_progress.StepProgress();
    }
    const std::optional<NodeRecord> panel = nodes.at(m_nodeRecord);
    if (!panel)
        return false;
    const int32_t loops = panel->GetLoopCount();
    for (int32_t k = 0; k < loops; ++k) {
        // For every address the message pads the address to three digits, so address 7 shows as
        // 007.
        for (int32_t a = 0; a < LoopAddressesPerLoop; ++a) {
            if (stopped())
                return false;
            // The loop as the tree names it.
            m_progress.SetMessage(printf3("Loop %d Address %.3d",
                                          static_cast<int32_t>(DisplayLoopNumber(k, panel->GetFirstLoopNumber())), a));
            // Addresses without a device return at once without a line.
            DownloadLoopAddress(m_nodeRecord, k, pv, a);
            m_progress.StepProgress();
        }
    }
    // Read again: the loops' waits ran other events.
    const std::optional<NodeRecord> again = nodes.at(m_nodeRecord);
    if (again && again->GetIOModuleCount() > 0 && nodes.Modules) {
        std::vector<int32_t> modules;
        // The module numbers are collected first, so the list is fixed before the modules' waits
        // run other events.
        for (const int32_t n : nodes.Modules->OfNode(m_nodeRecord))
            if (const std::optional<IOModuleRecord> record = nodes.Modules->at(n))
                modules.push_back(record->GetOwnNumber());
        for (int32_t module : modules) {
            if (stopped())
                return false;
            DownloadIOModule(m_nodeRecord, module, pv);
        }
    }
    return true;
}

void PanelDownload::finish()
{
    TNetNode& nodes = *m_network->Nodes;
    const std::optional<NodeRecord> panel = nodes.at(m_nodeRecord);
    // A clean download added no line of its own.
    if (m_linesAdded == 0) {
        const Payload stamp = panel ? StampPayload(panel->GetModified()) : std::nullopt;
        if (!stamp) {
            stepLine(DownloadText::Refused, panel ? "Configuration stamp (not a date)"
                                                  : "Configuration stamp (the panel is no longer in the project)");
            leftInProgramMode();
        } else if (stepFailed(doubleWait(Cmd::Stamp, *stamp, SetAttempts, SetTimeoutMs), DownloadText::Refused,
                              "Configuration stamp")) {
            leftInProgramMode();
        } else {
            m_progress.FillBar();
            m_progress.SetMessage("Re-starting Panel");
            // The panel on the cable is restarted at the end of the run. Another panel is
            // restarted now, and a failed restart writes SwitchSw2Text.
            if (m_address == m_commands.ConnectedNode)
                m_commands.RestartConnectedNode = true;
            else if (!m_commands.RestartPanel(m_address))
                line(SwitchSw2Text);
        }
    } else {
        line(std::string(DownloadText::ErrorsOccurred) + ". " + DownloadText::LeftInProgramMode);
        m_programModeSaid = true;
    }
    // Notes go after the node's error lines and are cleared, so they are not repeated for the next
    // node.
    for (const std::string& note : m_notes)
        m_commands.AddSyncNote("Node " + panelDownloadNumber(m_address) + " " + note);
    m_notes.clear();
}

// ---- Panel settings and local I/O ------------------------------------------------------------

void PanelDownload::DownloadClass(int32_t firstClassB, int32_t lastClassB, int32_t /*value3*/)
{
    // Nothing is reported: a panel may ignore the wiring class.
    if (const Payload payload = ClassPayload(firstClassB, lastClassB))
        singleWait(Cmd::WiringClass, *payload, SetAttempts, SetTimeoutMs);
}

void PanelDownload::DownloadLocalInput(int32_t nodeRecord, int32_t index)
{
    // A missing local input record sends nothing and says nothing.
    const std::optional<LocalIORecord> point = panelLocalPoint(*m_network->Nodes, nodeRecord, index);
    if (!point)
        return;
    const Payload payload = LocalInputPayload(*point, index);
    if (!payload) {
        line("Unable to program Local Input" + panelDownloadNumber(index + 1) + " (a value does not fit its field)");
        return;
    }
    if (singleWait(Cmd::LocalInput, *payload, SetAttempts, SetTimeoutMs) != Sent::Done)
        line("Unable to program Local Input" + panelDownloadNumber(index + 1));
}

void PanelDownload::DownloadLocalOutput(int32_t nodeRecord, int32_t index, double protocolVersion)
{
    m_progress.SetMessage("Local Output " + panelDownloadNumber(index + 1));
    // Output channel types start at LIOFirstOutputType, so output 0 is that type.
    const std::optional<LocalIORecord> point =
        panelLocalPoint(*m_network->Nodes, nodeRecord, index + LIOFirstOutputType);
    if (!point)
        return;
    const Payload payload = LocalOutputPayload(*point, index, protocolVersion);
    if (!payload) {
        line("Unable to program Local Output" + panelDownloadNumber(index + 1) + " (a value does not fit its field)");
        return;
    }
    if (singleWait(Cmd::LocalOutput, *payload, SetAttempts, SetTimeoutMs) != Sent::Done)
        line("Unable to program Local Output" + panelDownloadNumber(index + 1));
}

// ---- I/O modules and loop devices --------------------------------------------------------------

int32_t PanelDownload::PcVolumeToPanel(int32_t decibels, int32_t context)
{
    bool restricted = false;
    // Restricted only in the default-volume context, outside a Zephra project, and for a panel
    // PanelHasRestrictedSounders reports.
    if (context == PanelDefaultVolumeContext && m_network && m_network->Nodes && !m_network->ZephraProject())
        restricted = PanelHasRestrictedSounders(*m_network->Nodes, m_nodeRecord);
    return corvex::PcVolumeToPanel(decibels, context, restricted);
}

void PanelDownload::DownloadIOModule(int32_t nodeRecord, int32_t moduleRecord, double protocolVersion)
{
    TNetNode& nodes = *m_network->Nodes;
    // moduleRecord is the module's own number, as sendPoints collects it, and is looked up with
    // ModuleOfNumber.
    const std::optional<IOModuleRecord> module =
        nodes.at(nodeRecord) && nodes.Modules ? nodes.Modules->ModuleOfNumber(moduleRecord) : std::nullopt;
    if (!module)
        return;
    TIOChannel& channels = *nodes.Modules->Channels;
    const int32_t moduleAddress = module->GetIOAddress();
    const int32_t type = module->GetModuleType();
    const std::string name = module->GetModuleName();
    const std::string moduleLine = "Unable to program IO Module " + panelDownloadNumber(moduleAddress);
    // Gives lines such as "Unable to program IO Module 3 Channel  5".
    auto channelLine = [&](int32_t h) { line(moduleLine + " Channel  " + panelDownloadNumber(h)); };
    m_progress.SetMessage("IO Module Addr: " + panelDownloadNumber(moduleAddress));
    const Payload header = ModuleHeaderPayload(moduleAddress, type, name);
    // If the header cannot be built or is not Done, the module's channels are not sent.
    if (!header || singleWait(Cmd::Module, *header, SetAttempts, SetTimeoutMs) != Sent::Done) {
        line(moduleLine + (header ? "" : " (a value does not fit its field)"));
        return;
    }
    if (type == NacModuleType) {
        std::array<int32_t, 6> board{};
        // The six board values come in fixed order: channels 10 and 12 latching, 11 and 13 bypass,
        // 14 and 15 latching. A missing channel leaves its value 0.
        const std::pair<int32_t, std::size_t> sources[6] = {
            {10, IOChanField::Latching}, {12, IOChanField::Latching}, {11, IOChanField::BypassOutputDelays},
            {13, IOChanField::BypassOutputDelays}, {14, IOChanField::Latching}, {15, IOChanField::Latching}};
        for (std::size_t i = 0; i < 6; ++i)
            if (const std::optional<IOChannelRecord> channel = channels.ChannelRecordOf(moduleRecord, sources[i].first))
                board[i] = channel->Bytes().getByte(sources[i].second);
        // Circuit texts for channels 5..9 get one attempt each, and a missing channel sends empty
        // text. The first failure ends the module.
        for (int32_t l = 5; l <= 9; ++l) {
            if (stopped())
                return;
            const std::optional<IOChannelRecord> channel = channels.ChannelRecordOf(moduleRecord, l);
            const std::string text = channel ? channel->GetChannelName() : std::string();
            const Payload circuit = CircuitTextPayload(moduleAddress, l, text);
            if (!circuit || singleWait(Cmd::Circuit, *circuit, 1, SetTimeoutMs) != Sent::Done) {
                channelLine(l);
                return;
            }
        }
        const Payload settings = BoardSettingsPayload(moduleAddress, board, type, name);
        if (!settings || singleWait(Cmd::Channel, *settings, 1, SetTimeoutMs) != Sent::Done) {
            line(moduleLine);
            return;
        }
        // After the board settings, channels 1..4 get full retries. Missing channels are skipped,
        // and the first failure ends the module.
        for (int32_t h = 1; h <= 4; ++h) {
            if (stopped())
                return;
            m_progress.SetMessage("NAC Addr: " + panelDownloadNumber(moduleAddress) + " Channel " + panelDownloadNumber(h));
            const std::optional<IOChannelRecord> channel = channels.ChannelRecordOf(moduleRecord, h);
            if (!channel)
                continue;
            const Payload payload = BoardChannelPayload(*channel, moduleAddress, h, protocolVersion);
            if (!payload || singleWait(Cmd::Channel, *payload, SetAttempts, SetTimeoutMs) != Sent::Done) {
                channelLine(h);
                return;
            }
        }
        return;
    }
    const bool withChannels = type == PlainModuleType || type == SounderBoardModuleType ||
                              type == RelayBoardModuleType || type == ZoneBoardModuleType ||
                              type == MarquellModuleType || IsMimicModuleType(type) || type == ExtinguishantModuleType;
    // Module types outside this list get their header only.
    if (!withChannels)
        return;
    bool hold = false;
    // The extinguishant hold setting comes from the first live area; with no live area it is off.
    if (type == ExtinguishantModuleType && m_network->Areas) {
        // The first live area's setting stands for the module.
        const std::vector<int32_t> areas = m_network->Areas->LiveEntries();
        const std::optional<AreaRecord> first = areas.empty() ? std::nullopt : m_network->Areas->at(areas.front());
        hold = first && first->GetHoldInputFailSafe() != 0;
    }
    int32_t previousZone = 0;
    std::string previousText;
    for (int32_t h = 1; h <= 16; ++h) {
        if (stopped())
            return;
        m_progress.SetMessage("I/O Module : " + panelDownloadNumber(moduleAddress) + " Channel  " + panelDownloadNumber(h));
        const std::optional<IOChannelRecord> channel = channels.ChannelRecordOf(moduleRecord, h);
        if (!channel)
            continue;
        ChannelSource source;
        source.ModuleAddress = moduleAddress;
        source.ModuleType = type;
        source.Channel = h;
        source.HoldInputFailSafe = hold;
        // Zone-board channels 10, 12, 14 and 16 carry the zone and name of the channel before
        // them. The carried values come only from channels that exist, so a missing channel 11
        // leaves channel 12 with channel 10's values.
        source.Carried = type == ZoneBoardModuleType && (h == 10 || h == 12 || h == 14 || h == 16);
        source.CarriedZone = previousZone;
        source.CarriedText = previousText;
        previousZone = channel->GetZone();
        previousText = channel->GetChannelName();
        const Payload payload = ChannelPayload(*channel, source, protocolVersion);
        if (!payload || doubleWait(Cmd::Channel, *payload, SetAttempts, SetTimeoutMs) != Sent::Done) {
            channelLine(h);
            return;
        }
    }
}

void PanelDownload::DownloadLoopAddress(int32_t nodeRecord, int32_t loop, double protocolVersion, int32_t address)
{
    TNetNode& nodes = *m_network->Nodes;
    if (!nodes.at(nodeRecord) || !nodes.Loops)
        return;
    const std::optional<LoopRecord> loopRecord = nodes.Loops->LoopRecordOf(nodeRecord, loop);
    if (!loopRecord)
        return;
    TDevice& devices = *nodes.Loops->Devices;
    // The loop's first live device at the address, read by number.
    std::optional<DeviceRecord> device;
    // The first device in onLoop order with the matching address is used.
    for (const int32_t n : devices.onLoop(loopRecord->GetOwnNumber()))
        if (const std::optional<DeviceRef> found = devices.at(n); found && found->GetAddress() == address) {
            device = found->Copy();
            break;
        }
    if (!device)
        return;
    // The template gives the device code sent here and the number of consecutive points sent
    // below.
    const RDeviceTemplateV2 row = GetDeviceTemplate(device->GetCatalogType());
    const int32_t first = device->GetFirstSubDevice();
    const Payload payload = DeviceTypePayload(loop, address, row.DeviceCode);
    if (!payload || singleWait(Cmd::DeviceType, *payload, DeviceTypeAttempts, SetTimeoutMs) != Sent::Done) {
        // The loop is shown one-based: loop 0, address 7 gives "Loop 1 Address 007".
        line("Unable to set device type for Loop " + panelDownloadNumber(loop + 1) + " Address " + printf3("%.3d", address, 0));
        return;
    }
    TSubDevice& points = *devices.SubDevices;
    for (int32_t p = 0; p < row.Points; ++p) {
        if (stopped())
            return;
        // Points are consecutive sub-device indexes from the device's first one; missing ones are
        // skipped.
        if (points.at(first + p))
            DownloadLoopDevice(first + p, protocolVersion);
    }
}

void PanelDownload::DownloadLoopDevice(int32_t subDeviceIndex, double protocolVersion)
{
    TNetNode& nodes = *m_network->Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& points = *devices.SubDevices;
    // The chain goes from point to device to loop to panel, and a break anywhere returns without a
    // line.
    const std::optional<SubDeviceRecord> stored = CopyOf(points.at(subDeviceIndex));
    const std::optional<DeviceRecord> device = stored ? CopyOf(devices.at(stored->GetDeviceIndex())) : std::nullopt;
    const std::optional<LoopRecord> loop = device ? loops.at(device->GetLoopRecord()) : std::nullopt;
    const std::optional<NodeRecord> panel = loop ? nodes.at(loop->GetNodeNumber()) : std::nullopt;
    if (!panel)
        return;
    const SubDeviceRecord& point = *stored;
    const RDeviceTemplateV2 row = GetDeviceTemplate(device->GetCatalogType());
    PointSource source;
    source.CatalogType = device->GetCatalogType();
    source.CatalogProtocol = row.Protocol;
    source.CatalogFamily = row.Family;
    source.NodeProtocol = panel->GetProtocol();
    source.ZephraProject = m_network && m_network->ZephraProject();
    source.CarriesBaseSounder = device->GetHasBaseSounder();
    source.Loop = loop->GetLoopNumber();
    source.Address = device->GetAddress();
    // Loop 1, address 12, sub-address 3 gives "2 Address 012.03".
    const std::string where =
        panelDownloadNumber(source.Loop + 1) + " Address " + printf3("%.3d.%.2d", source.Address, point.GetSubAddress());
    bool sensorAction01 = false;
    const Payload text = PointText(point, source, protocolVersion, sensorAction01);
    // The text must be exactly the length the protocol version takes; any other length writes the
    // packet-length line.
    if (!text || text->size() != PointTextLength(protocolVersion)) {
        line(std::string(DownloadText::PacketLength) + " Loop " + where);
        return;
    }
    if (sensorAction01) {
        // A sensor without an input action is sent as action 1 and keeps it.
        SubDeviceRecord staged = point;
        SubDeviceSetters::SetInputAction(staged.Edit(), 1);
        // Written back before the send, so the project keeps action 1 even if the send then fails.
        points.Write(subDeviceIndex, staged);
    }
    PayloadBytes data = PointPrefix(point, source, protocolVersion);
    data.insert(data.end(), text->begin(), text->end());
    // A point of a device under a base sounder waits before each attempt.
    const bool pause = ProtocolFrom(protocolVersion, ProtocolV4) && PointMode(point, source) == 3;
    const Sent sent = singleWait(Cmd::Point, data, SetAttempts, SetTimeoutMs, pause ? PointPauseMs : 0);
    // Done and Cancelled write nothing here; a Cancel is reported by the next stopped() check.
    if (sent == Sent::Refused)
        line("Unable to program Loop " + where);
    else if (sent == Sent::TimedOut)
        line("Time out " + where);
}

} // namespace corvex
