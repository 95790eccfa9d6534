#pragma once
// The rules behind the device property editor that need no window: the EN54 warning, the
// zone check, the input-action to action-message mapping, sensitivity texts and their
// ranges, output delays, sounder volume lists and the powered-output-module value words.
// The editor window (editors/QrEdit.h) asks these; tests call them directly.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvex {

// ---- Numbers as the editor writes and reads them -------------------------------------

// The shortest decimal text that reads back as the same double, with "." whatever the
// locale: 2.5 -> "2.5", 0.45 -> "0.45", 70 -> "70".
std::string FloatToStr(double value);
// Every "," replaced by ".".
std::string CommaToPoint(const std::string& text);

// ---- EN54 warning ----------------------------------------------------------------------

// What the warning looks at, read from the controls by the window.
struct En54State {
    int32_t DeviceType = -1;       // catalog type; -1 for I/O channels and panel I/O points
    bool OutputPageActive = false; // page 1 is the active page: never a warning
    bool SinglePanel = false;
    // Single-panel page.
    bool DayNightMode = false;
    int32_t SinglePanelAction = -1; // radInputAct index (0 "Fire")
    // Network pages.
    bool Bypass = false;
    int32_t ActionMessage = -1;     // cmbActionMsg index
    int32_t Action = -1;            // radAction index (0 "Fire")
    bool NonLatching = false;       // radLatch on "Non - Latching"
    std::string InputDelayText;     // selected input delay text, empty when none
    std::string DaySensText;
    std::string NightSensText;
};

// True when the configuration does not meet EN54 and the warning label is to be shown.
bool En54WarningShown(const En54State& state);

// ---- Zone ------------------------------------------------------------------------------

struct ZoneCheck {
    bool Passed = false;
};
// Empty text: passes unless strict. A number from 0 to zoneCount passes; anything else fails
// and stays as typed, for OK to name.
ZoneCheck CheckZoneText(const std::string& text, bool strict, int32_t zoneCount);

// ---- Input action ----------------------------------------------------------------------

// Number of input actions the window definition carries before the show-time cut.
inline constexpr int32_t FullInputActionCount = 17;
inline constexpr int32_t ShownInputActionCount = 12;
inline constexpr int32_t ActionIndexReset = 8;
inline constexpr int32_t ActionIndexTransparent = 9;
inline constexpr int32_t ActionIndexDisablement = 10;

// The input action after the input-type clamp: an index above 11 on a normal input becomes
// 0 ("Fire"); an index below 12 on an extinguishant input becomes 12, or the last item when
// there are fewer. itemCount is the number of items the action list holds now.
int32_t ClampActionForInputType(int32_t index, bool extinguishant, int32_t itemCount);
// The action-message entry the input action (0-based index) selects: codes 1 to 9 their own
// entry, "Transparent", "Disablement" and "Test Mode" entry 0, extinguishant actions
// (index 12 on) entry index + 8.
int32_t ActionMessageForAction(int32_t index);
// Whether a change of input action from `previous` to `next` runs the where-used report.
bool ActionChangeNeedsWhereUsed(int32_t previous, int32_t next);

// Input modules (catalog types 103 and 104): the action and message after the rule.
struct InputModuleAction {
    int32_t Action = 0;
    std::optional<int32_t> Message; // set when the rule forces the message
};
InputModuleAction InputModuleActionRule(int32_t action);

// ---- Sensitivity -----------------------------------------------------------------------

// Text to the stored value: empty counts as "0"; "." or "," accepted; × 100, rounded half
// to even; 0 when the text is no number.
int32_t SensitivityToStored(const std::string& text);

// The range check of one sensitivity text (already normalised with CommaToPoint).
enum class SensitivityVerdict { Ok, Invalid, OutOfRange };
struct SensitivityCheck {
    SensitivityVerdict Verdict = SensitivityVerdict::Ok;
    std::string Message; // the text of the error box; empty when Ok
};
// minimum/maximum are the stored range; when they are equal the label texts give it.
SensitivityCheck CheckSensitivity(const std::string& text, bool night, double minimum, double maximum,
                                  const std::string& minLabel, const std::string& maxLabel);

// ---- Output delays ---------------------------------------------------------------------

// 1 for exactly 0.5, 2 for 1.0 ... 20 for 10.0; 0 for anything else.
int32_t DelayIndex(float minutes);
// The 21 stage-delay entries "0", "0.5", "1.0" ... "10.0".
std::vector<std::string> StageDelayEntries();
// True when both texts are numbers (either separator) adding up to more than 10 minutes.
bool StageDelaysExceedLimit(const std::string& first, const std::string& second);
// The single-panel delay list for a panel delay setting.
std::vector<std::string> SinglePanelDelayEntries(int32_t setting);
// Texts of the input-delay list: "0", "10" ... "120".
std::vector<std::string> InputDelayEntries();

// ---- Sounder volume --------------------------------------------------------------------

enum class VolumeListKind { ProtocolA, SinglePanel, LowVolumes, HighOutput, Other };
VolumeListKind VolumeListFor(bool singlePanel, int32_t catalogType, char protocol);
// The list texts; defaultDb fills the "(Def.) " entry where the list has one.
std::vector<std::string> VolumeEntries(VolumeListKind kind, int32_t defaultDb);
// The index the code selects; -1 selects nothing.
int32_t VolumeIndexOfCode(VolumeListKind kind, int32_t code);
// The code an index (-1 for none) stands for.
int32_t VolumeCodeOfIndex(VolumeListKind kind, int32_t index);

// ---- Powered output module -------------------------------------------------------------

// Second value word of sub-address 0: bit 0 normally on, bit 1 drop on reset.
int16_t PomOutputFlags(bool normallyOn, bool dropOnReset);
// Value words of an output sub-address: single shot keeps the time index in word 2.
struct PomDurationWords {
    int16_t First = 0;
    int16_t Second = 0;
    int16_t Third = 0;
};
PomDurationWords PomDurationToWords(bool singleShot, int32_t index);
// The list index the stored words select (entry 0 for a value off the list).
int32_t PomDurationIndex(const PomDurationWords& words, int32_t listCount);
std::vector<std::string> PomShutDownEntries(bool singleShot);
std::vector<std::string> PomCurrentLimitEntries();

// ---- Single-panel outputs --------------------------------------------------------------

struct SinglePanelOutputBoxes {
    bool Resettable = false;
    bool Silenceable = false;
    bool DefRingMode = false;
    bool Evacuatable = false;
    bool NoteShown = false;
};
// After a click on "Resettable" (resettableClicked) or "Silenceable": ticking both unticks
// the other; unticking both re-ticks the other when "Def. Ring Mode" or "Evacuatable" is
// ticked, else shows the note.
SinglePanelOutputBoxes ApplySinglePanelOutputRule(SinglePanelOutputBoxes boxes, bool resettableClicked);

} // namespace corvex
