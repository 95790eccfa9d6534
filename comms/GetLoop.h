#pragma once
// Reading one loop of the panel on the cable into a loop of the project (the main window's
// Get Loop From Panel), over the connection window's command layer. Plain C++.

#include <cstdint>
#include <functional>

namespace corvex {

class PanelCommands;
class PanelUpload;

enum class GetLoopResult {
    NoProtocolVersion, // two tries without an answer
    ProtocolDiffers,   // the loop's panel and the detected panel speak different protocols
    Stopped,           // Cancel or a lost link: the project is as it was
    Read,
};

inline constexpr const char* NoPanelDetectedText =
    "No Panel Detected - Ensure correct COM Port, the download lead is plugged in both ends, and the Panel is on.";
inline constexpr const char* CauseEffectPresentText =
    "The Network has Cause and Effects present. Use the connect screen to retrieve the panel data.";
inline constexpr const char* ProtocolDiffersText = "The panel has a different protocol than the selected node.";
// The selection stands on no loop (a panel, an I/O module, a cause-and-effect entry ...).
inline constexpr const char* SelectLoopFirstText = "Select the loop to read from the panel, or a device on it.";
// The progress window of the read: its title, and its step while the panel's protocol is asked
// (each address read then names itself).
inline constexpr const char* GetLoopTitle = "Get Loop From Panel";
inline constexpr const char* GetLoopStepText = "Reading the loop";
// The addresses of a loop the read asks, 1 to this.
inline constexpr int32_t GetLoopAddressCount = 254;

// Whether a node of that protocol letter may take a loop from a panel whose detection
// reported that loop protocol code (1 'H', 0 'A').
bool LoopProtocolMatches(char nodeProtocol, int32_t detectedCode);

// Asks the detected panel its protocol version (two tries), checks the protocols and reads
// addresses 1..254 of the node's loop; before each address onAddress is told it. clearStop
// runs before each try (the scan window's stop request). The read is staged: a Cancel or a
// lost link leaves the project as it was.
GetLoopResult ReadLoopFromPanel(PanelCommands& commands, PanelUpload& upload, int32_t detectedAddress,
                                int32_t detectedCode, int32_t nodeRecord, int32_t loopNumber,
                                const std::function<void(int32_t)>& onAddress,
                                const std::function<void()>& clearStop = {});

} // namespace corvex
