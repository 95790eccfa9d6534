#include "comms/PanelDetection.h"

#include "comms/PanelCommands.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

constexpr uint8_t LoopProtocolCommand = 64;
constexpr int32_t Days = 7;
constexpr int32_t HourPositions = 24;

} // namespace

bool DetectionPassRuns(bool minimised, bool autoDetect, bool projectOpen, bool mainWindowActive)
{
    return !minimised && autoDetect && projectOpen && mainWindowActive;
}

DetectedPanel DetectConnectedPanel(PanelCommands& commands)
{
    DetectedPanel panel;
    PanelLink& link = commands.Link();
    link.SendPacket(CablePanelAddress, PanelCommand::WhoIsConnected, 1, {0});
    if (!link.WaitForReply(ReplyTimeoutMs) || !link.LastWaitSucceeded() || link.ReplyCodeByte() != ReplyCode::Done)
        return panel;
    const int32_t address = link.ReplyAddress();
    if (address < 1 || address > MaxNetworkAddress)
        return panel;
    panel.Detected = true;
    panel.Address = address;
    panel.Name = commands.GetPanelName(address);
    if (commands.Once(address, LoopProtocolCommand, {0}, ReplyTimeoutMs, LoopProtocolCommand) &&
        link.ReplyLength() >= 1)
        panel.ProtocolCode = link.ReplyBuffer[3];
    return panel;
}

std::string DetectionProtocolText(int32_t protocolCode)
{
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
        const bool changed = state.Picture != ConnectPictureFound;
        state.Picture = ConnectPictureFound;
        state.ProtocolCode = panel.ProtocolCode;
        state.StatusText = "Connected Node : " + std::to_string(panel.Address) + " Name : " + panel.Name;
        state.Address = panel.Address;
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
    const bool changed = state.Picture != ConnectPictureNone;
    state.Picture = ConnectPictureNone;
    state.StatusText = "Not Connected";
    state.Address = 0;
    state.ProtocolCode = -1;
    if (changed) {
        balloon.Kind = BalloonKind::Lost;
        balloon.Icon = 3;
        balloon.Title = "Panel Not Found";
        balloon.Text = "The Panel Connection is Lost";
    }
    return balloon;
}

void SetHourBit(int32_t position, uint8_t& value, int32_t byteIndex)
{
    if (position < 0 || position >= HourPositions || position / 8 != byteIndex)
        return;
    value = static_cast<uint8_t>(value | (1u << (position % 8)));
}

std::array<uint8_t, 3> HourRangeMask(int32_t startHour, int32_t endHour)
{
    std::array<uint8_t, 3> bytes{};
    if (endHour <= startHour)
        return bytes;
    for (int32_t position = startHour - 1; position <= endHour - 2; ++position)
        if (position >= 0 && position < HourPositions)
            SetHourBit(position, bytes[static_cast<std::size_t>(position / 8)], position / 8);
    return bytes;
}

void UpgradeNodeHours(TNetwork& network)
{
    TNetNode* nodes = network.Nodes.get();
    if (nodes && nodes->IsOpen()) {
        for (bool more = nodes->First(); more; more = nodes->Next(nodes->CurrentRecord())) {
            RecordBuffer& record = nodes->Buffer();
            for (int32_t day = 0; day < Days; ++day) {
                const std::size_t times = NodeField::OldDayNightTimes + static_cast<std::size_t>(day) * 8;
                const std::array<uint8_t, 3> mask = HourRangeMask(record.getInt16(times), record.getInt16(times + 4));
                for (std::size_t i = 0; i < mask.size(); ++i)
                    record.setByte(NodeField::DayNightHours + static_cast<std::size_t>(day) * 3 + i, mask[i]);
            }
            nodes->WriteCurrent();
        }
    }
    network.UpgradeMarker = UpgradeMarkerText;
}

std::string NavigatorCaption(bool networkExists, bool navigatorHasItems, const std::string& upgradeMarker)
{
    if (networkExists && navigatorHasItems && !upgradeMarker.empty())
        return "Navigator - Upgraded Panel Code";
    return "Navigator";
}

} // namespace corvex
