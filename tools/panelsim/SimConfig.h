#pragma once
// The configuration a simulated panel holds, decoded field by field from the set commands
// it was sent (and the source of what it answers when it is read back). Values are the
// panel's own: numbers as they travel (delays in seconds, sounder levels 1..15, zone codes
// split into bytes), texts as the fixed-width fields they arrive in (blank-filled, not
// trimmed). A number that was never sent reads -1; a text never sent is empty.
//
// Which command fills what:
//   19 settings (name, location, day/night, ...; tones and four flags up to protocol 3.5)
//   85 options (tones and flags above 3.5), 114 zone indicators, 11 wiring class,
//   43 one peer's network-interface words, 25 the ten user action messages,
//   241/245 repeater text and name, 24 configuration stamp, 20/21 local inputs/outputs,
//   42 an I/O module, 40 a channel (or, with seven prefix bytes, a notification-output
//   board's settings), 82 a notification-output circuit text, 22 the device type at a loop
//   address, 23 one point, 33 a cause-and-effect header, 34/35 its cause/effect blocks.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace corvex::sim {

// Panel settings: commands 19, 85, 114 and 11 together.
struct SimSettings {
    std::string Name;         // 15 characters as sent
    std::string LocationText; // 40 characters as sent (centred by the sender)
    // Day/night times: up to protocol 4.9 28 numbers (per day Sunday..Saturday: start hour,
    // start minute, end hour, end minute); above 4.9 21 raw hour-bit bytes (three a day).
    bool HourBits = false;
    std::array<int32_t, 28> DayNightTimes{};
    std::array<uint8_t, 21> DayNightHours{};
    int32_t CalibrationHour = -1;
    int32_t CalibrationMinute = -1;
    int32_t DefaultSounderLevel = -1; // panel level 0..15
    int32_t SoundersDelayed = -1;
    int32_t RingMode = -1;            // 0 Common, 1 Zonal, 2 2 Stage, 3 Hotel Mode
    int32_t LoopProtocolCode = -1;    // 256 H, 512 A, 768 U, 0 none
    int32_t IntrinsicallySafe = -1;
    int32_t FixedField = -1;          // always 96
    int32_t LoopCount = -1;
    int32_t ModuleCount = -1;
    int32_t PointsInUse = -1;
    std::string AccessCode2;          // 4 characters
    std::string AccessCode3;
    // Loop-sounder tones: Fire, Evacuate, Alert, Pre Alarm, Technical Alarm, Fault, Security.
    std::array<int32_t, 7> Tones{-1, -1, -1, -1, -1, -1, -1};
    int32_t ModemFitted = -1;
    int32_t GraphicsSystem = -1;
    int32_t BypassOutputDelays = -1;  // "Any 2 devices to bypass OP delays"
    int32_t ResoundAlarm = -1;
    int32_t DisplayInvert = -1;       // only a Vireo panel is sent it
    int32_t DelaysActiveOnInit = -1;
    int32_t HideDisablementEvent = -1;
    // Zone indicators (114).
    int32_t LoopOffset = -1;
    int32_t FirstLedZone = -1;
    int32_t ZoneIndicatorMode = -1;
    // Wiring class (11).
    int32_t ClassBFirst = -1;
    int32_t ClassBLast = -1;
    // The alarm verification time the wiring-class reply (10) carries after the two nodes:
    // the panel's own setting, which no set command carries, so it has a value from the start.
    int32_t AlarmVerification = 5;
};

// Network interface towards one peer (43): what the peer is and five event-bit words.
struct SimPeer {
    int32_t Kind = -1; // 1 panel, 3 display-only repeater, 8 Vireo panel, 9 virtual node
    // Process, Display, Log, Print, Buzz.
    std::array<int32_t, 5> Words{-1, -1, -1, -1, -1};
};

struct SimLocalInput {
    int32_t Zone = -1;
    std::string Text; // 40 characters
    int32_t InputAction = -1;
    int32_t ActionMessage = -1;
    int32_t InputDelay = -1; // seconds
    int32_t Latching = -1;
    int32_t BypassOutputDelay = -1;
};

struct SimLocalOutput {
    int32_t Zone = -1;
    int32_t FirstDelay = -1;  // seconds (output type 0) or the stored value (other types)
    int32_t SecondDelay = -1;
    int32_t ReportFailureDelayed = -1;
    int32_t Silenceable = -1;
    int32_t OutputType = -1;  // 0 Normal, 1 Extinguishant
    int32_t DefRingMode = -1;
    int32_t Evacuate = -1;
    int32_t Fault = -1;
    int32_t PreAlarm = -1;
    int32_t Strobe = -1;      // strobe or LED-colour value
    int32_t Alert = -1;       // protocol 3 and above (and every non-normal output)
    int32_t TechAlarm = -1;
    int32_t Security = -1;
};

struct SimChannel {
    int32_t Zone = -1;
    bool SignedZone = false; // the zone goes out with its sign ("-01"), not as 0 below 0
    int32_t OutputFlag = -1; // 0 input, 1 output
    std::string Text;        // 40 characters
    int32_t InputAction = -1;
    int32_t ActionMessage = -1;
    int32_t FirstDelay = -1;  // seconds, or the input delay of an input, or stored value
    int32_t SecondDelay = -1; // seconds, or a mimic's common address, or stored value
    int32_t MimicMode = -1;
    int32_t OutputType = -1;
    int32_t Latching = -1;
    int32_t BypassOutputDelay = -1;
    int32_t Silenceable = -1;
    int32_t DefRingMode = -1;
    int32_t Evacuate = -1;
    int32_t Fault = -1;
    int32_t PreAlarm = -1;
    int32_t Alert = -1;
    int32_t TechAlarm = -1;
    int32_t Security = -1;
};

// Settings of a notification-output board (command 40 with seven prefix bytes).
struct SimBoardSettings {
    int32_t Outputs12ClassA = -1;
    int32_t Outputs34ClassA = -1;
    int32_t Outputs12Temporal = -1;
    int32_t Outputs34Temporal = -1;
    int32_t CommonLocalInputs = -1;
    int32_t AuxPowerAlwaysOn = -1;
    int32_t ModuleType = -1; // repeated header fields
    std::string Name;
};

struct SimModule {
    int32_t Type = -1;
    std::string Name; // 15 characters
    std::map<int32_t, SimChannel> Channels;     // by channel number 1..16
    std::map<int32_t, std::string> CircuitTexts; // command 82, by channel number 5..9
    bool HasBoardSettings = false;
    SimBoardSettings Board;
};

struct SimPoint {
    int32_t Mode = -1; // fourth prefix byte (protocol 4 and above), else -1
    int32_t Zone = -1;
    int32_t PointKind = -1;
    int32_t InputAction = -1;
    int32_t ActionMessage = -1;
    int32_t FirstDelay = -1;  // input delay for inputs; else seconds or stored value
    int32_t SecondDelay = -1;
    int32_t DayValue = -1;    // V1
    int32_t NightValue = -1;  // V2
    int32_t DayMode = -1;     // W: day mode or sounder level
    int32_t NightMode = -1;   // N
    int32_t OptionValue = -1; // O
    int32_t OutputType = -1;
    // Output type 0 order: latching, bypass, pre-alarm indication, evacuate, def. ring,
    // silenceable, pre-alarm output. Other output types fill the fields they carry.
    int32_t Latching = -1;
    int32_t BypassOutputDelay = -1;
    int32_t PreAlarmIndication = -1;
    int32_t Evacuate = -1;
    int32_t DefRingMode = -1;
    int32_t Silenceable = -1;
    int32_t PreAlarmOutput = -1;
    int32_t Fault = -1;
    int32_t Alert = -1;
    int32_t TechAlarm = -1;
    int32_t Security = -1;
    std::string Text; // 40 characters
};

struct SimDevice {
    int32_t Code = -1;                   // panel device code (command 22)
    std::map<int32_t, SimPoint> Points;  // by sub-address
};

struct SimConfigLoop {
    std::map<int32_t, SimDevice> Devices; // by device address 0..254
    // How many addresses a device-type block names (-1: all it covers): a panel whose block
    // ends early leaves the addresses past its end without an answer.
    int32_t TypeBlockLength = -1;
};

// One cause-and-effect list entry as it travels: its code and its three-digit fields.
//   00 loop point: node, loop, address, sub-address[, 0]  (a sensor range in a mode
//      change's effects: node, loop, first, last, day, night, day mode, night mode)
//   04 zone: zone high byte, low byte, node, 0[, qualifier] / range: start hi, lo, end hi, lo[, q]
//   05 loop: node, loop, 0, 0[, 0]     06 panel input / 07 panel output: node, channel, 0, 0[, 0]
//   08 I/O channel: node, module, channel, 0[, 0]   11 group: number, number, 0, 0[, 0]
//   57/59 group cause: group number    58 time cause: day, hour, minute, then zeros
struct SimCEEntry {
    int32_t Code = -1;
    std::vector<int32_t> Fields;
    bool operator==(const SimCEEntry&) const = default;
};

struct SimCERecord {
    int32_t Kind = -1;          // 1 action, 2 disablement, 3 test mode, 4 group (7 NOT group), 5 area, 6 mode change
    std::string Name;           // 40 characters
    int32_t RecordNumber = -1;  // the sender's record number
    int32_t Logic = -1;         // cause logic; a group's operator; an area's fixed 02
    int32_t Setting = -1;       // action output type, disablement second setting, test audible
                                // flag, group number, area hold-input-fail-safe flag
    int32_t Options = -1;
    int32_t Duration = -1;      // minutes (actions, mode changes)
    int32_t Delay = -1;         // minutes (actions above 4.9)
    int32_t Tone = -1;          // actions above 4.9
    int32_t AbsentCount = -1;
    std::vector<SimCEEntry> Causes;  // command 34 blocks, in order
    std::vector<SimCEEntry> Effects; // command 35 blocks, in order
    int32_t CauseBlocks = 0;
    int32_t EffectBlocks = 0;
};

struct SimConfig {
    SimSettings Settings;
    std::map<int32_t, SimPeer> Peers;                // by peer address 1..64
    std::array<std::string, 10> ActionMessages;      // 15 characters each
    bool HasActionMessages = false;
    std::string RepeaterText;                        // 241 as sent
    std::string RepeaterName;                        // 245 as sent
    std::string Stamp;                               // 24: "yyyymmddhhmm"
    std::map<int32_t, SimLocalInput> LocalInputs;    // by index 0..9
    std::map<int32_t, SimLocalOutput> LocalOutputs;  // by index 0..14
    std::map<int32_t, SimModule> Modules;            // by module address
    std::map<int32_t, SimConfigLoop> Loops;          // by loop number (0-based)
    // Cause and effect by (kind, sender's record number); a NOT group files under kind 4.
    std::map<std::pair<int32_t, int32_t>, SimCERecord> CauseEffect;
    int32_t Restarts = 0;         // command 4 taken
    int32_t ProgramModeEntries = 0;
    int32_t Refusals = 0;         // set commands answered 0 because they could not be read
};

} // namespace corvex::sim
