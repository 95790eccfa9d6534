/*
 * Finds the panel on the serial cable and turns what it learns into the main window's shown state,
 * and upgrades each panel's day/night hour bits. The panel can be found with one blocking exchange
 * (DetectConnectedPanel) or with a DetectionPass that the caller's event loop steps. Both ask the
 * cable address who is connected, then ask the answering address for its name and its loop
 * protocol. The pass keeps its stage, its count of name sends and the DetectedPanel it is filling
 * between steps. ApplyDetection, ApplyPortFailure and ApplySinglePanelProject rewrite a
 * DetectionState that lasts from pass to pass. Its PanelAnswered flag alone decides whether a
 * balloon is news.
 */
#include "comms/PanelDetection.h"

#include <optional>

#include "comms/PanelCommands.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// The loop protocol query. Its success code is the command number itself, and the protocol code is
// the reply's first data byte (ReplyBuffer[3], after address, code and length).
constexpr uint8_t LoopProtocolCommand = 64;
// A day's 24 hour positions are held in three bytes, so seven days take 21 bytes in the node
// record.
constexpr int32_t Days = 7;
constexpr int32_t HourPositions = 24;

} // namespace

// All four conditions must hold; any one of them false skips the pass.
bool DetectionPassRuns(bool minimised, bool autoDetect, bool projectOpen, bool mainWindowActive)
{
    return !minimised && autoDetect && projectOpen && mainWindowActive;
}

// Blocking: each wait holds the caller until a reply or the time-out. The who-is-connected request
// gets a single send. Detected stays false unless a Done reply comes from an address in
// 1..MaxNetworkAddress.
DetectedPanel DetectConnectedPanel(PanelCommands& commands)
{
    DetectedPanel panel;
    PanelLink& link = commands.Link();
    link.SendPacket(CablePanelAddress, PanelCommand::WhoIsConnected, 1, {0});
    if (!link.WaitForReply(ReplyTimeoutMs) || !link.LastWaitSucceeded() || link.ReplyCodeByte() != ReplyCode::Done)
        return panel;
    // The address the reply came from is the one the name and protocol queries are sent to.
    const int32_t address = link.ReplyAddress();
    if (address < 1 || address > MaxNetworkAddress)
        return panel;
    panel.Detected = true;
    panel.Address = address;
    panel.Name = commands.GetPanelName(address);
    // A failed or empty protocol reply leaves ProtocolCode at -1, while Detected and the name stay
    // as found.
    if (commands.Once(address, LoopProtocolCommand, {0}, ReplyTimeoutMs, LoopProtocolCommand) &&
        link.ReplyLength() >= 1)
        panel.ProtocolCode = link.ReplyBuffer[3];
    return panel;
}

// The name query runs the query pattern of PanelCommands::Query: up to 4 cycles of 3 sends,
// ended early by a refusal from the panel or any reply carrying the command's number.
namespace {
// The pass counts sends rather than cycles: 4 cycles of 3 sends gives at most 12 name sends.
constexpr int32_t NameQuerySends = 12;
}

void DetectionPass::Start()
{
    // The result and the send count are reset, so one DetectionPass object can run again after it
    // is over.
    m_panel = DetectedPanel();
    m_nameSends = 0;
    m_stage = Stage::WhoIsConnected;
    m_link.SendPacket(CablePanelAddress, PanelCommand::WhoIsConnected, 1, {0});
    m_link.BeginReplyWait(ReplyTimeoutMs);
}

void DetectionPass::sendName()
{
    // The count goes up before the send, so after the 12th send the check in Step stops any
    // further name query.
    ++m_nameSends;
    // The second byte has no settled meaning; panels accept 0.
    m_link.SendPacket(static_cast<uint8_t>(m_panel.Address), PanelCommand::PanelName, 2,
                      {PanelCommands::ConfigCommsVersionByte, 0});
    m_link.BeginReplyWait(PanelNameTimeoutMs);
}

void DetectionPass::sendLoopProtocol()
{
    m_stage = Stage::LoopProtocol;
    m_link.SendPacket(static_cast<uint8_t>(m_panel.Address), LoopProtocolCommand, 1, {0});
    m_link.BeginReplyWait(ReplyTimeoutMs);
}

// Answers true only at Stage::Over. A pass never started (Idle) answers false and does nothing.
// The loop goes on through several completions in one call, because a reply may already be waiting
// when the next request goes out.
bool DetectionPass::Step()
{
    // A reply completed and the next request sent in the same step: the new wait takes any
    // bytes already waiting at once.
    for (;;) {
        if (!Running())
            return m_stage == Stage::Over;
        const PanelLink::ReplyWait wait = m_link.PollReply();
        if (wait == PanelLink::ReplyWait::Waiting)
            return false;
        // A time-out or a failed wait also ends the wait; the stage still moves on, treating the
        // exchange as unanswered.
        const bool answered = wait == PanelLink::ReplyWait::Complete && m_link.LastWaitSucceeded();
        switch (m_stage) {
        case Stage::WhoIsConnected: {
            const int32_t address = m_link.ReplyAddress();
            // A missing, refused or out-of-range answer ends the pass with Detected false, which
            // ApplyDetection reports as no panel.
            if (!answered || m_link.ReplyCodeByte() != ReplyCode::Done || address < 1 || address > MaxNetworkAddress) {
                m_stage = Stage::Over;
                break;
            }
            m_panel.Detected = true;
            m_panel.Address = address;
            m_stage = Stage::PanelName;
            sendName();
            break;
        }
        case Stage::PanelName: {
            // The query ends early on a refusal from the panel, or on any reply whose code byte is
            // the name command, even from another address. A silent wait does not end it, so 12
            // unanswered sends at 50000 ms each hold the name stage for 600 s.
            const bool endQuery = answered && (m_link.ReplyIs(m_panel.Address, ReplyCode::Refused) ||
                                               m_link.ReplyCodeByte() == PanelCommand::PanelName);
            if (!endQuery && m_nameSends < NameQuerySends) {
                sendName();
                break;
            }
            // Only a name reply from the detected address sets the name. Otherwise the name stays
            // empty and the loop protocol is still asked.
            if (m_link.ReplyIs(m_panel.Address, PanelCommand::PanelName))
                m_panel.Name = TrimControls(m_link.BufferText());
            sendLoopProtocol();
            break;
        }
        case Stage::LoopProtocol:
            if (m_link.ReplyIs(m_panel.Address, LoopProtocolCommand) && m_link.ReplyLength() >= 1)
                m_panel.ProtocolCode = m_link.ReplyBuffer[3];
            // The stage is set to Over whatever the reply was; the next turn of the loop then
            // answers true.
            m_stage = Stage::Over;
            break;
        default:
            break;
        }
    }
}

int64_t DetectionPass::MsUntilTimeout() const
{
    // Answers 0 when no pass is running, so the caller has no time-out to schedule.
    return Running() ? m_link.ReplyWaitLeftMs() : 0;
}

std::string DetectionProtocolText(int32_t protocolCode)
{
    // Any negative code gives empty text, and codes 1 and 2 each have their own name. Code 0 and
    // every other value give the third name.
    if (protocolCode < 0)
        return {};
    if (protocolCode == 1)
        return "Ostara";
    if (protocolCode == 2)
        return "Rorez";
    return "Apollo";
}

DetectionBalloon ApplyDetection(DetectionState& state, const DetectedPanel& panel)
{
    DetectionBalloon balloon;
    if (panel.Detected) {
        // changed is true only when no panel had answered before, so the Connected balloon comes
        // once per connection and not on every pass.
        const bool changed = !state.PanelAnswered;
        state.PanelAnswered = true;
        state.Picture = ConnectPictureFound;
        state.ProtocolCode = panel.ProtocolCode;
        // For address 5 and name Hall this gives "Connected Node : 5 Name : Hall"; an empty name
        // leaves off the suffix.
        state.StatusText = "Connected Node : " + std::to_string(panel.Address) +
                           (panel.Name.empty() ? std::string() : " Name : " + panel.Name);
        state.Address = panel.Address;
        state.Name = panel.Name;
        if (changed) {
            balloon.Kind = BalloonKind::Connected;
            balloon.Icon = 1;
            balloon.Title = "Panel Connected";
            balloon.Text = "Node Name : " + panel.Name + "\nAddress : " + std::to_string(panel.Address) +
                           "\nProtocol : " + DetectionProtocolText(panel.ProtocolCode) +
                           "\nReady to Recieve or Transmit";
        }
        return balloon;
    }
    // The Lost balloon comes only when a panel had answered. Further passes without a panel give
    // BalloonKind::None.
    const bool changed = state.PanelAnswered;
    state.PanelAnswered = false;
    state.Picture = ConnectPictureNone;
    state.StatusText = "Not Connected";
    state.Address = 0;
    state.Name.clear();
    state.ProtocolCode = -1;
    if (changed) {
        balloon.Kind = BalloonKind::Lost;
        balloon.Icon = 3;
        balloon.Title = "Panel Not Found";
        balloon.Text = "The Panel Connection is Lost";
    }
    return balloon;
}

void ApplyPortFailure(DetectionState& state, const std::string& reason)
{
    // PanelAnswered is cleared without a balloon, so the next empty pass finds no connection to
    // lose.
    state.PanelAnswered = false;
    state.Picture = ConnectPictureNone;
    state.Address = 0;
    state.Name.clear();
    state.ProtocolCode = -1;
    state.StatusText = "Not Connected: " + (reason.empty() ? std::string("the port could not be opened") : reason);
}

void ApplySinglePanelProject(DetectionState& state)
{
    // Address, name and status text are left as they were; PanelAnswered stays false, so no later
    // pass reports a loss.
    state.Picture = ConnectPictureFound;
    state.PanelAnswered = false;
}

void SetHourBit(int32_t position, uint8_t& value, int32_t byteIndex)
{
    // The byteIndex guard keeps a position out of bytes that do not hold it: position 9 with
    // byteIndex 1 sets bit 1, and with byteIndex 0 it changes nothing.
    if (position < 0 || position >= HourPositions || position / 8 != byteIndex)
        return;
    value = static_cast<uint8_t>(value | (1u << (position % 8)));
}

std::array<uint8_t, 3> HourRangeMask(int32_t startHour, int32_t endHour)
{
    std::array<uint8_t, 3> bytes{};
    // An end at or before the start gives three zero bytes: no hour is set.
    if (endHour <= startHour)
        return bytes;
    // Hour h maps to position h-1. For start 8 and end 10, positions 7 and 8 are set, giving byte
    // 0 = 0x80 and byte 1 = 0x01. Positions outside 0..23 are dropped.
    for (int32_t position = startHour - 1; position <= endHour - 2; ++position)
        if (position >= 0 && position < HourPositions)
            SetHourBit(position, bytes[static_cast<std::size_t>(position / 8)], position / 8);
    return bytes;
}

void UpgradeNodeHours(TNetwork& network)
{
    // With no node table, or a table that is not open, no record is rewritten, but the marker is
    // still set below.
    TNetNode* nodes = network.Nodes.get();
    if (nodes && nodes->IsOpen()) {
        // Each panel's record is read, changed and stored whole by its number.
        for (const int32_t n : nodes->LivePanels()) {
            std::optional<NodeRecord> panel = nodes->at(n);
            if (!panel)
                continue;
            // The edits go into this copy's buffer and reach the table only through the Write
            // below.
            RecordBuffer& record = panel->Edit();
            for (int32_t day = 0; day < Days; ++day) {
                using P = NodeField::DayTimePart;
                const std::array<uint8_t, 3> mask =
                    HourRangeMask(panel->GetTimeOfDay(NodeField::DayTimeNumber(day, P::StartHour)),
                                  panel->GetTimeOfDay(NodeField::DayTimeNumber(day, P::EndHour)));
                // Day d's three bytes sit at d*3..d*3+2; day 2, for example, uses bytes 6, 7 and
                // 8.
                for (std::size_t i = 0; i < mask.size(); ++i)
                    NodeSetters::SetDayNightHoursByte(record, day * 3 + static_cast<int32_t>(i), mask[i]);
            }
            nodes->Write(n, *panel);
        }
    }
    // The marker is set even when no node record was rewritten.
    network.UpgradeMarker = UpgradeMarkerText;
}

std::string NavigatorCaption(bool networkExists, bool navigatorHasItems, const std::string& upgradeMarker)
{
    // The upgraded caption shows only with a network, items in the navigator and a non-empty
    // marker.
    if (networkExists && navigatorHasItems && !upgradeMarker.empty())
        return "Navigator - Upgraded Panel Code";
    return "Navigator";
}

} // namespace corvex
