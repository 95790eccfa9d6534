#pragma once
// Sending one node's configuration to its panel: checks that the panel is there and can
// take it, puts it into program mode, sends every record (settings, network interface,
// wiring class, action messages, local I/O, loop devices, I/O modules, cause and effect),
// then the configuration stamp and the restart. A display-only repeater gets its own short
// sequence. The outcome is lines in the command layer's ErrorList; a download that added
// any line sends neither stamp nor restart, and says the panel was left in program mode.
//
// Plain C++ over the command layer; the connection window holds one (in its PanelTransfers)
// and shows the progress through DownloadProgress.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "comms/DownloadRecords.h"

namespace corvex {

class PanelCommands;
class TNetwork;

// What a download shows while it runs (the transfer progress window).
class DownloadProgress {
public:
    virtual ~DownloadProgress() = default;
    virtual void SetCaption(const std::string& caption) {}
    virtual void SetPanelAddress(int32_t address) {}
    virtual void SetDirection(const std::string& from, const std::string& to) {}
    virtual void SetMessage(const std::string& text) {}
    virtual void ResetProgress(int32_t total) {}
    virtual void StepProgress() {}
    // The attempt of the step that runs (1 = the first; no retry is shown for it).
    virtual void SetAttempt(int32_t attempt, int32_t attempts) {}
    virtual void ShowInFront() {}
    // The transfer bar to its maximum ("Re-starting Panel").
    virtual void FillBar() {}
    // The connection runs over the modem: the information box "Cannot Upload to a Panel
    // when using a Dial-Up Connection", then the window enabled again.
    virtual bool PhoneShown() { return false; }
    virtual void DialUpRefused() {}
};

// Texts of the download's lines (after "Node " + address + " ").
namespace DownloadText {
inline constexpr const char* NotOnNetwork = "Not found on network, Unable to download";
inline constexpr const char* NotInProject = "Not found in PC configuration. Unable to download";
inline constexpr const char* NoProtocolVersion = "Time out retrieving comms version";
inline constexpr const char* BadProtocolVersion = "Invalid Comms Protocol.";
inline constexpr const char* Busy = "Panel is Processing a Fire Event. Configuration not downloaded";
inline constexpr const char* NoProgramMode = "Failed to set into program mode. Configuration not downloaded";
inline constexpr const char* TimeOut = "Time out programming panel data ";
// The panel stopped answering in the middle of the send: the read-back's words for its loss,
// then what it means for the send.
inline constexpr const char* StoppedAnswering =
    "Communications with the panel were lost: it stopped answering, and the send stopped there.";
inline constexpr const char* Refused = "Unable to program panel data ";
inline constexpr const char* ErrorsOccurred = " Panel configuration invalid, Programming errors occurred";
inline constexpr const char* LeftInProgramMode =
    "The panel was left in program mode and is not running this configuration: send it again.";
inline constexpr const char* LitePanel =
    "Only Standard panels with a network can be downloaded to when using Lite Panels.";
inline constexpr const char* PacketLength = "Incorrect Packet Length - Internal Corvex Error.";
// Cancel: "Cancelled by the user: panel n left in program mode" once program mode was asked.
inline constexpr const char* CancelledByUser = "Cancelled by the user";
inline constexpr const char* LeftInProgramModeShort = "left in program mode";
} // namespace DownloadText

// Peer kinds of the network node table: 0 for an address without a node.
std::array<int32_t, 65> NetworkNodeTable(TNetwork& network);

class PanelDownload {
public:
    PanelDownload(PanelCommands& commands, DownloadProgress& progress);

    // ---- The whole download -----------------------------------------------------------------
    void DownloadNode(int32_t address);

    // ---- Panel settings and local I/O -------------------------------------------------------
    void DownloadClass(int32_t firstClassB, int32_t lastClassB, int32_t value3);
    void DownloadLocalInput(int32_t nodeRecord, int32_t index);
    void DownloadLocalOutput(int32_t nodeRecord, int32_t index, double protocolVersion);

    // ---- I/O modules and loop devices -------------------------------------------------------
    void DownloadIOModule(int32_t nodeRecord, int32_t moduleRecord, double protocolVersion);
    void DownloadLoopAddress(int32_t nodeRecord, int32_t loop, double protocolVersion, int32_t address);
    void DownloadLoopDevice(int32_t subDeviceIndex, double protocolVersion);
    // The panel default (context 255) looks at the loops of the node being sent.
    int32_t PcVolumeToPanel(int32_t decibels, int32_t context);

    // ---- Cause and effect (PanelDownloadCE.cpp) ---------------------------------------------
    void DownloadAction(int32_t address, int32_t record, double protocolVersion);
    void DownloadDisablement(int32_t address, int32_t record, double protocolVersion);
    void DownloadTest(int32_t address, int32_t record, double protocolVersion);
    void DownloadGroup(int32_t address, int32_t record, double protocolVersion);
    void DownloadModeChange(int32_t address, int32_t record, double protocolVersion);
    void DownloadArea(int32_t address, int32_t record, double protocolVersion);
    // One block of at most five entries (command 34 causes, 35 effects).
    void SendListEntries(int32_t address, int32_t command, const std::string& name, const std::string& entries,
                         int32_t count, int32_t kindCode, int32_t record);
    // Entry texts; empty when the reference leads to no item of the project.
    std::string EncodePointEntry(int64_t subDevice);
    std::string EncodeChannelEntry(int32_t channel);
    std::string EncodePanelIOEntry(int32_t localIO);
    std::string EncodeZoneEntry(int32_t zoneCode, int32_t qualifier);
    std::string EncodeZoneRangeEntry(int32_t start, int32_t end, int32_t qualifier);
    std::string EncodeGroupEntry(int32_t group);
    std::string EncodeLoopEntry(int32_t loop);
    std::string EncodeTimeEntry(int32_t day, int32_t hour, int32_t minute);
    std::string EncodeModeTimeEntry(int32_t day, int32_t hour, int32_t minute);
    std::string EncodeSensorRangeEntry(int32_t node, int32_t loop, int32_t first, int32_t last, int32_t dayValue,
                                       int32_t nightValue, int32_t dayMode, int32_t nightMode);

    // Three set commands in a row that got no reply at all end the download, unless the
    // panel still answers a query of another command.
    static constexpr int32_t SilentStepLimit = 3;

    enum class Sent { Done, Refused, TimedOut, Cancelled };

private:
    // The retry patterns of the set commands; each tells the silent-step count.
    Sent singleWait(uint8_t command, const PayloadBytes& data, int32_t attempts, int32_t timeoutMs,
                    int32_t pauseMs = 0);
    Sent doubleWait(uint8_t command, const PayloadBytes& data, int32_t attempts, int32_t timeoutMs);
    Sent repeaterWait(uint8_t command, const PayloadBytes& data, int32_t attempts);
    void noteAnswer(bool anyReply);
    // Tells the progress which attempt of the step is sent, and clears it when the step ends.
    void attempt(int32_t index, int32_t attempts);
    // The download has to stop: Cancel, or the link went silent.
    bool stopped();
    void line(const std::string& text);         // "Node n " + text
    void stepLine(const char* text, const std::string& record);
    bool stepFailed(Sent sent, const char* refusedText, const std::string& record);
    bool repeaterPath(const std::array<int32_t, 65>& kinds);
    bool sendRecords(const std::array<int32_t, 65>& kinds);
    // sendRecords' steps, each false when the panel refused or the user stopped.
    bool sendSettings(const RecordValue<NodeView>& node, double pv, int32_t level, int32_t loopCode);
    bool sendPeers(const RecordValue<NodeView>& node, double pv, const std::array<int32_t, 65>& kinds);
    bool sendPoints(double pv);
    void sendCauseAndEffect();
    void finish();
    // The line that says the panel was left in program mode, once per download.
    void leftInProgramMode();
    void addLine(const std::string& text);
    // The line of a lost line, before the lines of this panel already given.
    void lossLine(const std::string& text);
    // The state of one panel's download, cleared for the panel at address.
    void beginNode(int32_t address);
    // Cause and effect: the block being filled and its flush.
    struct Blocks;
    void addEntry(Blocks& blocks, const std::string& entry);
    void flush(Blocks& blocks);
    bool worthSending(const char* kind, const std::string& name, int32_t absentCount);
    bool sendHeader(const RecordText& header, const std::string& failure);
    // False (with the record's line) when one of the values is still "none chosen".
    bool chosen(const std::string& record, std::initializer_list<std::pair<const char*, int64_t>> values);

    PanelCommands& m_commands;
    DownloadProgress& m_progress;
    TNetwork* m_network = nullptr;
    int32_t m_address = 0;    // the node being sent
    int32_t m_nodeRecord = -1; // its panel record, by number
    int32_t m_silentSteps = 0;
    int32_t m_shownAttempt = 0;
    bool m_linkDead = false;
    bool m_stopReported = false;
    // Program mode was asked for (the panel may be in it), and a line said so already.
    bool m_programModeAsked = false;
    bool m_programModeSaid = false;
    int32_t m_linesAdded = 0;
    // Where this panel's lines begin in the run's list.
    std::size_t m_firstLine = 0;
    // Lines that follow the stamp test (records that were not sent and why).
    std::vector<std::string> m_notes;
};

} // namespace corvex
