#pragma once
// The panel commands: each query or command builds its payload, sends the frame, waits with
// the command's time-out, retries in the command's pattern and turns the reply into a
// result. A result is taken only from a reply of the addressed node with the expected code;
// anything else gives the empty result (empty text, false, -1 or 0) and no message.
//
// Retry patterns:
//   Q(T)    up to 4 cycles of up to 3 sends, each followed by a wait of T ms. A cycle ends
//           early on a refusal (code 0) from the addressed node or on any reply carrying the
//           command's number; then no further cycle runs.
//   R(n, T) up to n sends, each followed by a wait of T ms, until the first success.
//   once(T) one send, one wait.
// After Cancel (PanelLink::EndReplyWait) the running command makes no further attempt.
//
// Plain C++: the connection window owns one PanelCommands and forwards to it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comms/PanelLink.h"
#include "model/AssignedPanels.h"

namespace corvex {

class TNetwork;

// Command numbers, as the panels know them.
namespace PanelCommand {
inline constexpr uint8_t NodeType = 2;
inline constexpr uint8_t ProgramMode = 3;
inline constexpr uint8_t Restart = 4;
inline constexpr uint8_t PanelSettings = 5;
inline constexpr uint8_t PanelName = 7;
inline constexpr uint8_t ConfigStamp = 8;
inline constexpr uint8_t LocalInput = 9;
inline constexpr uint8_t ClassSettings = 10;
inline constexpr uint8_t LocalOutput = 16;
inline constexpr uint8_t LoopDeviceTypes = 17;
inline constexpr uint8_t SubAddress = 18;
inline constexpr uint8_t SetLoopDevice = 23;
inline constexpr uint8_t LitePanel = 26;
inline constexpr uint8_t PanelTexts = 32;
inline constexpr uint8_t CauseEffectRecord = 36;
inline constexpr uint8_t IOChannel = 39;
inline constexpr uint8_t IOModule = 41;
inline constexpr uint8_t RepeaterBlock = 44;
inline constexpr uint8_t CodeVersion = 45;
inline constexpr uint8_t ProtocolVersion = 46;
inline constexpr uint8_t WhoIsConnected = 107;
inline constexpr uint8_t PanelOptions = 115;
inline constexpr uint8_t AssignedPanelTable = 208;
inline constexpr uint8_t ReadAssignedPanelTable = 210;
inline constexpr uint8_t RepeaterText = 244;
inline constexpr uint8_t RepeaterName = 246;
} // namespace PanelCommand

// Reply waits in milliseconds.
inline constexpr int32_t ReplyTimeoutMs = 8000;
inline constexpr int32_t LongReplyTimeoutMs = 20000;
inline constexpr int32_t PanelNameTimeoutMs = 50000;
inline constexpr int32_t QuickProbeTimeoutMs = 2000;
inline constexpr int32_t CauseEffectSettleMs = 4;

// How many times each command is tried: the one table of the retry counts, beside the patterns
// (PanelCommands::Query, Repeat, Once) that use them.
namespace RetryAttempts {
// Query: cycles of sends; a cycle ends at a refusal or another panel's answer.
inline constexpr int32_t QueryCycles = 4;
inline constexpr int32_t QuerySendsPerCycle = 3;
// A loop's device-type block.
inline constexpr int32_t LoopBlockCycles = 3;
inline constexpr int32_t LoopBlockSendsPerCycle = 2;
// Repeat.
inline constexpr int32_t ProgramMode = 4;
inline constexpr int32_t AssignedPanelTable = 4;
inline constexpr int32_t Restart = 4;
inline constexpr int32_t LocalInput = 4;
inline constexpr int32_t LocalOutput = 6;
inline constexpr int32_t NumberedRecord = 4;
inline constexpr int32_t IOModule = 4;
} // namespace RetryAttempts

// A loop's device types come in blocks: the block fetched at address 1 serves 1..140, the
// one fetched at 141 the addresses above.
inline constexpr int32_t LoopBlockSplitAddress = 140;
inline constexpr uint8_t NoDeviceCode = 255;

// The result of GetLoopDeviceType.
enum class LoopDeviceKind { Device, NoDevice, Failed };
// The panel options reply: its text (each data byte as a decimal number, run together) and,
// when the reply is long enough, the zone-indicator size and index the panel's record takes.
// The caller stores them in the record it reads the panel into.
struct PanelOptions {
    std::string Text;
    std::string Raw; // the reply's bytes as sent
    bool HasZoneIndicators = false;
    uint16_t FirstZoneLed = 0;
    uint16_t ZoneIndicatorSetting = 0;
};

struct LoopDeviceAnswer {
    LoopDeviceKind Kind = LoopDeviceKind::Failed;
    int32_t Type = -1; // the panel's device code when Kind is Device
    bool Sent = false; // a query went to the panel for this answer (not the block cache)
};

class PanelCommands {
public:
    static constexpr uint8_t ConfigCommsVersionByte = 4;
    static constexpr std::size_t LoopBlockCacheSize = 257; // address, code, length, 254 data

    explicit PanelCommands(PanelLink& link);

    PanelLink& Link() { return m_link; }
    void SetAssignedPanelSource(AssignedPanelSource& source) { m_assigned = &source; }

    // Session (the connection window's InitSession fills these).
    TNetwork* Network = nullptr;
    int32_t ComPortIndex = 0;
    bool LiteProject = false;
    int32_t ConnectedNode = 0;
    // Error lines of the running synchronise; absent outside one.
    std::unique_ptr<std::vector<std::string>> ErrorList;
    // Lines of the running synchronise that inform without reporting a failure (something
    // left out by rule, references tidied); they never make a transfer count as failed.
    std::vector<std::string> NoteList;
    int32_t NodeType = 0;
    double ProtocolVersion = 0;
    bool OldPanelProtocol = false;
    bool PanelBusy = false;
    bool ModemConnected = false;
    // DialUpPending lives on the link: the receiver consults it.
    bool& DialUpPending() { return m_link.DialUpPending; }
    bool LiteNetworkCreated = false;
    bool PanelDataReceived = false;
    // The download of the panel on the cable was done and its restart put off to the end
    // of the synchronise run.
    bool RestartConnectedNode = false;
    // A transfer of the run stopped because the panel stopped answering (a dead line): the
    // closing rescan asks only the project's addresses instead of every empty one.
    bool PanelStoppedAnswering = false;
    // A transfer that stopped on a lost line (the panel silent, the port gone) tells that
    // first: text goes before the lines the transfer added from firstLine on (the steps the
    // silence cut short), the first thing the user reads of that panel. The send and the
    // read-back both give their loss this way.
    void AddLossFirst(std::size_t firstLine, const std::string& text);
    // True once the dial-up link reports a connected modem; no modem until that exists.
    std::function<bool()> DialUpState;

    // Loop block cache (shared by all panels; bound to the address and loop it holds).
    int32_t CachedLoop = 0;
    bool LoopBlockStale = true;
    std::array<uint8_t, LoopBlockCacheSize> LoopBlockCache{};

    int32_t ConfigCommsVersion() const { return ConfigCommsVersionByte; }
    bool IsDialUp() const { return DialUpState && DialUpState(); }
    bool IsLiteNetwork() const { return LiteNetworkCreated; }
    bool ConfigurationReceived() const { return PanelDataReceived; }
    // Appends a line to ErrorList when the list exists.
    void AddSyncError(const std::string& text);
    // Appends a line to NoteList while a synchronise runs (ErrorList exists).
    void AddSyncNote(const std::string& text);
    void EndTransferUi() { m_link.Observer().EndTransferUi(); }
    std::vector<TOEMNodesAssignedPanels> LoadAssignedPanels();

    bool GetNodeType(int32_t address, bool showProgress);
    bool EnterProgramMode(int32_t address);
    bool RestartPanel(int32_t address);
    std::string GetPanelSettings(int32_t address);
    std::string GetClassSettings(int32_t address);
    std::string GetPanelName(int32_t address);
    // Day count of the panel's configuration stamp; 0 when none or not a valid date.
    double GetConfigStamp(int32_t address);
    std::string GetLocalInput(int32_t address, int32_t index);
    std::string GetLocalOutput(int32_t address, int32_t index);
    // The device code at an address, or -1 (no device, refused, unanswered).
    int32_t GetLoopDeviceType(int32_t address, int32_t loop, int32_t deviceAddress);
    // The same, telling "no device" apart from a failed query.
    LoopDeviceAnswer QueryLoopDeviceType(int32_t address, int32_t loop, int32_t deviceAddress);
    std::string GetSubAddress(int32_t address, int32_t loop, int32_t deviceAddress, int32_t subAddress);
    bool IsLitePanel(int32_t address);
    std::string GetPanelTexts(int32_t address);
    std::string GetCauseEffectRecord(int32_t address, int32_t index);
    std::string QueryNumberedRecord(int32_t address, int32_t number, int32_t command);
    std::string GetIOChannel(int32_t address, int32_t module, int32_t index);
    std::string GetIOModule(int32_t address, int32_t index);
    std::string GetRepeaterBlock(int32_t address, int32_t index);
    std::string GetNextRepeaterBlock(int32_t address, int32_t index);
    std::string GetPanelCodeVersion(int32_t address);
    std::string GetProtocolVersion(int32_t address, bool quick);
    PanelOptions GetPanelOptions(int32_t address);
    std::string GetAssignedPanelTable(int32_t address);
    std::string GetRepeaterName(int32_t address);
    std::string GetRepeaterText(int32_t address);

    // The patterns, for the set commands of the transfers as well. Each answers whether the
    // last reply was a success (from address, with successCode).
    bool Query(int32_t address, uint8_t command, const std::vector<uint8_t>& payload, int32_t timeoutMs);
    bool Repeat(int32_t attempts, int32_t address, uint8_t command, const std::vector<uint8_t>& payload,
                int32_t timeoutMs, int32_t successCode);
    bool Once(int32_t address, uint8_t command, const std::vector<uint8_t>& payload, int32_t timeoutMs,
              int32_t successCode);

private:
    bool send(int32_t address, uint8_t command, const std::vector<uint8_t>& payload);
    bool fetchLoopBlock(int32_t address, int32_t loop, int32_t deviceAddress);
    std::string textUpToZero(std::size_t maxChars) const;

    PanelLink& m_link;
    AssignedPanelSource* m_assigned;
    // Which panel, loop and first address the loop block cache was fetched for.
    int32_t m_cacheAddress = -1;
    int32_t m_cacheFirst = 0;
    bool m_cacheValid = false;
};

// The configuration stamp "yyyymmddhhmm" as a day count; 0 for none, zeros, garbage or an
// impossible date or time.
double ParseConfigStamp(const std::string& text);

} // namespace corvex
