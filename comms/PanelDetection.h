#pragma once
// The main window's detection of the panel on the serial cable, and the code-version
// upgrade of a project read from a panel of newer code. Plain C++: the main window runs a
// pass on its poll timer and shows what the pass decided.

#include <array>
#include <cstdint>
#include <string>

namespace corvex {

class PanelCommands;
class TNetwork;

// Whether a pass does anything: never while the main window is minimised or not the active
// window, with the option off, or without an open project.
bool DetectionPassRuns(bool minimised, bool autoDetect, bool projectOpen, bool mainWindowActive);

// What one pass learnt from the panel on the cable.
struct DetectedPanel {
    bool Detected = false;
    int32_t Address = 0;
    std::string Name;
    int32_t ProtocolCode = -1; // 0 A, 1 H, 2 U; -1 when the panel did not say
};

// Command 107 to the cable; on a reply of code 1 with an address in 1..64, the panel's name
// and its loop protocol (command 64). The link must be open.
DetectedPanel DetectConnectedPanel(PanelCommands& commands);

class PanelLink;

// The same exchanges as DetectConnectedPanel, with the same frames, retries and result, run
// without waiting in place: Start sends command 107, and each Step (when the port's data
// signal says bytes came, or when the running wait's time-out is due) takes what the port
// holds and sends the next request once a reply is complete or its time has passed. The
// caller's event loop runs between steps, so nothing of the user's input waits for the panel.
// The link must be open, and nobody else may use it until the pass is over.
class DetectionPass {
public:
    explicit DetectionPass(PanelLink& link) : m_link(link) {}
    void Start();
    // Answers true once the pass is over; Result() then holds what it learnt.
    bool Step();
    bool Running() const { return m_stage != Stage::Idle && m_stage != Stage::Over; }
    // When the running wait's time-out is due (the next step at the latest).
    int64_t MsUntilTimeout() const;
    const DetectedPanel& Result() const { return m_panel; }

private:
    enum class Stage { Idle, WhoIsConnected, PanelName, LoopProtocol, Over };
    void sendName();
    void sendLoopProtocol();

    PanelLink& m_link;
    Stage m_stage = Stage::Idle;
    int32_t m_nameSends = 0;
    DetectedPanel m_panel;
};

// "Ostara" for code 1, "Rorez" for code 2, "Apollo" for any other code; empty for -1.
std::string DetectionProtocolText(int32_t protocolCode);

// The Connect button's pictures.
inline constexpr int32_t ConnectPictureNone = 21;
inline constexpr int32_t ConnectPictureFound = 22;

// What the main window shows of the detection, kept from pass to pass.
struct DetectionState {
    int32_t Picture = ConnectPictureNone;
    int32_t Address = 0;       // the detected panel; 0 when none
    int32_t ProtocolCode = -1; // -1 when none
    std::string Name;          // the detected panel's name; empty when none or not known
    std::string StatusText = "Not Connected";
    // A panel on the cable answered (a pass or a session found it) and has not been said gone
    // since. Only then is a pass without a panel news: the connection made is lost. The
    // single-panel project's picture, a port that would not open (another program holding it)
    // or a session that found nothing made no connection to lose.
    bool PanelAnswered = false;
};

enum class BalloonKind { None, Connected, Lost };
struct DetectionBalloon {
    BalloonKind Kind = BalloonKind::None;
    int32_t Icon = 0;
    std::string Title;
    std::string Text; // lines separated by "\n"
};

// Applies one pass's result to the state; answers the balloon to show: "Panel Connected" when
// a panel answers that had not, "The Panel Connection is Lost" when none answers after one
// had, nothing otherwise.
DetectionBalloon ApplyDetection(DetectionState& state, const DetectedPanel& panel);

// A port that could not be opened: no panel is connected, and the status text says why (the
// port's reason, or that the port could not be opened when it gave none). No balloon: the
// panel was not lost, the port was never there; nor will the next pass call it lost.
void ApplyPortFailure(DetectionState& state, const std::string& reason);

// A single-panel project shows the found picture without asking the cable: no panel answered,
// so none can be lost.
void ApplySinglePanelProject(DetectionState& state);

// The three hour-bit bytes of one day: hours start..end-1 (positions start-1..end-2).
std::array<uint8_t, 3> HourRangeMask(int32_t startHour, int32_t endHour);
// Sets the bit of an hour position in the byte that holds it (byteIndex = position / 8);
// positions outside 0..23, or of another byte, leave the byte alone.
void SetHourBit(int32_t position, uint8_t& value, int32_t byteIndex);

// Every live node's day/night hour bits from its day times, and the upgrade marker "6-".
// Writes each node record; the caller rewrites the header and marks the project modified.
void UpgradeNodeHours(TNetwork& network);
inline constexpr const char* UpgradeMarkerText = "6-";

// The navigator caption.
std::string NavigatorCaption(bool networkExists, bool navigatorHasItems, const std::string& upgradeMarker);

} // namespace corvex
