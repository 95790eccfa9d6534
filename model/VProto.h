#pragma once
// The device catalog: every loop device type the system knows (catalog indexes below DeviceTemplateCount across
// the H, A and U loop protocols), the classification tests applied to device types, the
// reverse lookup from a panel's type code, sensitivity bounds, sounder currents by volume and
// the fixed name lists of kinds, functions, modes, filters, tones and volumes.
//
// The catalog is constant data; every function here is stateless.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

// One catalog row, filled by value. An index without a row (or out of range) gives the empty
// record: DeviceCode -1, Kind 0, Family -1, empty names, Points 0, Protocol ' ', OtherMarket 0,
// ImageIndex 0 and both currents 0.
struct RDeviceTemplateV2 {
    int32_t DeviceCode = -1;   // type code the panel uses for the device on its loop
    int32_t Kind = 0;          // 0..7, see SubDeviceKindName
    int32_t Family = -1;       // 0 Ostara, 1 Discovery, 2 XP95, 3 S90, 4 XPlorer, 5 status unit,
                               // 6 Rorez, 7 XPander radio
    std::string Name;          // long name
    std::string ShortName;     // compact caption
    int32_t Points = 0;        // address points used: sub-addresses 0..Points-1
    char Protocol = ' ';       // 'H', 'A' or 'U'; ' ' for the empty record
    uint8_t OtherMarket = 0;   // 1: resolvable but never offered by the palette
    int32_t ImageIndex = 0;    // index into the device picture list
    double QuiescentMA = 0.0;  // quiescent current, mA
    double AlarmMA = 0.0;      // alarm current, mA
};

// Number of catalog indexes (0..DeviceTemplateCount-1).
inline constexpr int32_t DeviceTemplateCount = 136;

// Input-function codes other tables compare with or store.
inline constexpr int32_t TransparentFunctionCode = 10;
inline constexpr int32_t DisablementFunctionCode = 11;
inline constexpr int32_t TestModeFunctionCode = 12;

// Sizes of the fixed name lists (valid indexes are 0..Count-1).
inline constexpr int32_t SubDeviceKindCount = 8;
inline constexpr int32_t InputFunctionCount = 18;
inline constexpr int32_t PanelInputFunctionCount = 18;
inline constexpr int32_t DeviceFilterCount = 8;

// ---- Lookups -------------------------------------------------------------------------

// Fills tmpl with catalog row `index`; the empty record for an index outside the catalog or
// without a row (callers test DeviceCode == -1 or Protocol == ' ').
void GetDeviceTemplate(int32_t index, RDeviceTemplateV2& tmpl);
// Same, returned by value.
RDeviceTemplateV2 GetDeviceTemplate(int32_t index);
// The same row without a copy, for walks that look up a template per device; the reference
// stays valid for the life of the program.
const RDeviceTemplateV2& DeviceTemplateOf(int32_t index);

// True when `index` is within the catalog (0..DeviceTemplateCount-1) and has a catalog row.
bool HasDeviceTemplate(int32_t index);

// GetDeviceTemplate, then replaces AlarmMA for the sounders whose alarm current depends on
// the volume: ownVolume is the device's own setting (0 = none, then panelVolume is used).
// QuiescentMA is never changed.
void GetDeviceCurrents(int32_t index, int32_t ownVolume, int32_t panelVolume,
                       RDeviceTemplateV2& tmpl);

// Catalog index for a type code reported by a panel on a loop of the given protocol letter,
// or -1. The lowest index wins where rows share a code; code 8 on a non-U protocol gives 74
// and code 253 on 'A' gives 64. Only real rows match (a blank letter never resolves).
int32_t FindTemplateByPanelCode(int32_t code, char protocol);

// ---- Type sets -----------------------------------------------------------------------
// The sets of catalog types that the editors, the send and the checks ask about. Each is
// written once, in the table of VProto.cpp, and asked through InTypeSet wherever it matters,
// so a type added to a set reaches every place at once.

enum class TypeSet {
    UOpticalSensor,  // `U` optical sensors: 83, 91
    UMultiSensor,    // `U` multi-criteria sensors: 84, 92
    UModePanel,      // `U` sensors whose modes are set on the mode panel: 85, 93, 102, 106, 107, 109..111
    UModeLists,      // `U` sensors whose day and night modes the mode lists show (the `U` sensors
                     // but the wireless multi-criteria and mode-panel ones, 92 and 93)
    UModeAB,         // `U` sensors whose A and B mode lists hold the day and night modes (the
                     // multi-criteria sensor 84 and the mode-panel types but 93)
    BaseSounder,     // base sounders without the aux-powered one: 7, 74, 78, 101, 112, 113
    AuxBaseSounder,  // the aux-powered base sounder: 71
    ModeChangeSensor, // sensors a sensor-mode-change entry can switch: 14, 28..31, 63
    LoopSounder,     // sounders whose volume draws loop sounder current and is read back as a
                     // panel volume: 6, 7, 112, 113, 129, 130
    HighOutputSounder, // the high-output sounder with its own volume steps and off time-out: 114
    VoiceSounder,    // sounders that speak, shown on the host that carries one: 113, 130
    LowVolumeSounder, // sounders whose volume goes down to 50, 55 and 60 dB: 112, 113, 129, 130
    // The device editor's traits:
    PollingLedSensor, // devices with a polling-LED choice: 14, 80, 83..86, 89, 109, 110
    NoFlashLedSensor, // sensors whose LED box reads "No Flash": 14, 80
    RateOfRiseHeatSensor, // the heat sensor with a rate-of-rise mode (set on its own list, sent
                          // three modes up, its LED option stored inverted): 80
    DuctSensor,       // the duct sensor, shown with its note: 17
    NoInputDelay,     // inputs whose delay is not theirs to set: 22..25, 135
    FixedLatching,    // inputs that always latch: 3, 4, 48
    NoLatchingChoice, // inputs whose latching is shown but not chosen: 47, 61
    ContactMonitor,   // contact monitors (a type list, fire to auxiliary modes): 103, 104
    NoAlertOutput,    // outputs without an alert-output choice: 46, 50, 51, 57, 58, 64, 74, 77, 78
    PatternSounder,   // outputs whose day mode is a sound pattern: 19, 71, 72, 105
    PatternModule,    // sounder modules driven by pattern only, never as an action's output: 19, 105
    NoSounderGroup,   // the beacon and the remote indicator, without sounder settings: 76, 81
    LoopIndicator,    // the loop's beacons and remote indicator (one image): 76, 77, 81
    FixedVolumeOutput, // outputs without a volume choice: 16, 81
    NoPulseOutput,    // sounder controls without a pulse choice: 49, 56, 127
    PoweredOutputModule, // the powered output module with its current and shut-down words: 115
    RestrictedToneSounder, // the sounders that play only tones 0..7 of the panel: 6, 7, 16
    LoadCheckedSounder, // stand-alone sounders whose adding checks the loop's sounder load: 6, 16, 114
    SounderBeacon,    // sounders whose second point (sub-address 1) is a beacon, drawn with the
                      // beacon's picture: 113, 116, 124, 130
    NoSounderVolumeBox, // `A` sounders and beacons whose editor shows no volume box:
                        // 52, 74, 75, 77, 78, 124
    ModeBoxesOnly,    // the mode-panel sensor shown by its two mode boxes alone, with no density: 93
    CallPointLedFlash, // call points with an LED-flash choice: 0, 27, 86, 87, 89, 132..134
    NoSensorPage,     // the radio-linked detector, whose settings live on its radio link: 60
    FireOrTechnicalAlarmOnly, // the pull station, whose only actions are "Fire" and "Technical Alarm": 99
    InputPageFirst,   // the wireless input module: opened on its input page, never latching: 95
    OutputPageFirst,  // the wireless output module: opened on its output page: 96
    UNoAlertOutput,   // `U` outputs without an alert-output choice: 88, 100, 101
    SharedZoneModule, // the two-point module whose points share one zone: 19
    FirstPointOnly,   // the status unit: only its first point is listed and edited: 79
    FullVolumeSounder, // sounders drawing their full-volume current whatever the setting: 16, 114
    FlatCurrentIndicator, // the `H` beacon and remote indicator, 5 mA each: 76, 81
    FixedTypeSounder, // the aux-powered sounders, whose type is never changed: 71, 72
    HPhotoSensor,     // `H` photo sensors (stored window 100..550): 11, 125
    HIonSensor,       // the `H` ion sensor (stored window 10..45): 13
    SinglePanelTenthsSensor, // `H` photo sensors whose single-panel sensitivity is a tenth of
                             // the stored value: 11, 125, 135
    HHeatSensor,      // the `H` heat sensor (stored window 0..8800; its single-panel
                      // sensitivity is a hundredth of the stored value): 12
    HostedAnywhere,   // the platform sounder, shown under its host whatever its address: 101
    AncillaryBaseSounder, // the ancillary base sounder, fitted only to AncillaryBaseHost: 74
    AncillaryBaseHost, // the devices an ancillary base sounder fits: 27..32, 34..37, 39, 63, 77, 116
    OwnFamilyBaseSounder, // the base sounder fitted only to devices of its own family: 78
    URadioDevice,     // `U` radio devices, each taking a radio master's slot: 91..97, 106..108
    XPanderDevice,    // radio devices served by a loop interface: 118..124
    XplorerLowAddress, // devices addressed 1..63 only: 65..67
    XplorerHighAddress, // devices addressed 64 and up only: 68..70
    InputDelayBase,   // the addressable bases, whose point carries an input delay: 1, 2
    RefinedByFirstPoint, // types the read-back tells from their twins by the device's first
                         // point (protocol 4 on): 33, 35..37, 43, 51, 64, 112, 113, 118..122, 126
    XplorerDevice,    // the XPlorer devices, whose first point is sent in point mode 1: 65..70
    InputOutputUnit,  // the input/output unit, whose first point is sent in point mode 2: 51
    MultiIOUnit,      // the multi I/O units, whose first point sends the unit's variant as its
                      // day mode (WireCodes' UnitVariantModeWord): 126, 128
    LedOptionSensor,  // sensors that send their LED flash as the option word: 14, 80
    ULedOptionSensor, // `U` sensors that send their LED flash as the option word to a Vireo
                      // panel: 83..85, 109
    PatternOptionModule, // the pattern-only sounder module, whose option word is 128: 105
    LowVolumeListSounder, // sounders whose editor lists the low volumes too: 113, 129, 130
    // The EN54 warning's sets: the types whose settings it checks.
    En54Bypass,       // bypass required: 0, 33, 53, 54, 122
    En54Message,      // action message 1 required: 0..2, 4, 27, 33, 47, 48, 53, 54, 86, 117, 122
    En54Fire,         // "Fire" action required: 0..2, 4, 27, 33, 47, 48, 53, 54, 61, 117, 122
    En54Delay,        // no delay allowed: 0..4, 11..14, 28..31, 33..36, 39..42, 47, 48, 53, 54,
                      // 60, 61, 63, 73, 117..122, 125, 135
    En54Threshold,    // default sensitivity required: 34..37, 39..42, 62, 73, 118..121
    En54DelayFree,    // never warned of: 86, 94
    En54SinglePanelFire, // "Fire" required in a single panel: 3, 4
    // The single-panel transfer's types:
    SinglePanelVolumeSounder, // sounders whose function word is their volume code: 6, 7
    SounderControlUnit, // the `A` sounder control units, function word 0: 49, 127
    LoopPoweredSounderA, // the `A` loop-powered sounder, function word 1: 75
    LoopBeaconA,      // the `A` loop beacon, function word 4: 77
    BeamDetector,     // the beam detector: function word 0, read back at sensitivity 55: 38
    HostListedBaseSounder, // base sounders the new-device window fits to hosts picked from a
                           // list, needing no free address of their own: 7, 71, 74, 78
};

// True when `catalogType` is in `set`; false for any value outside the catalog.
bool InTypeSet(TypeSet set, int32_t catalogType);

// A sounder the read-back links to the device it sits on: how far above that device's address
// its own address lies (127 for the base sounders 7, 71, 112, 113; 120 for the sounders 90 and
// 101); 0 for any other type, the stand-alone wall sounders 129 and 130 among them.
int32_t HostedSounderOffset(int32_t catalogType);

// The sounders a panel reports alike as a stand-alone wall sounder and as a base sounder,
// told apart by their address (the base sounder above the loop's highest device address):
// the base sounder's type of a wall sounder's (6 -> 7, 129 -> 112, 130 -> 113), and the wall
// sounder's of a base sounder's; 0 for a type without a twin.
int32_t BaseSounderTwinOf(int32_t wallType);
int32_t WallSounderTwinOf(int32_t baseType);

// The `A` devices a panel reports under the code of a wired device of the same family, told
// apart by the device's first point: the radio (XPander) twin of a wired type (33 -> 122,
// 35 -> 118, 36 -> 120, 37 -> 121) and its XPlorer twin (33 -> 68, 35 -> 65, 36 -> 66, 37 -> 67,
// 43 -> 70, 51 -> 69); 0 for a type without one.
int32_t XPanderTwinOf(int32_t wiredType);
int32_t XplorerTwinOf(int32_t wiredType);
// The XPlorer family's base sounder: the one an XPlorer device carries.
inline constexpr int32_t XplorerBaseSounderType = 78;
// The `A` three-channel I/O unit: the input/output unit's variant of more points, sent to a
// single panel under a code of its own.
inline constexpr int32_t ThreeChannelIOUnitType = 64;

// ---- Device code sets ----------------------------------------------------------------
// The panel's own codes for its loop devices (RDeviceTemplateV2::DeviceCode), as a panel reports
// them and the palette, the new-device window and the point editors ask about them. Each set is
// written once, in VProto.cpp; a variable that holds a device code is named for it
// (deviceCode, DeviceCode) so that scripts/type-literals finds any comparison by number.

enum class CodeSet {
    Wireless,          // the wireless devices, offered on their own page: 32, 33, 37..41, 43, 44
    VireoOnlyOstara,   // `H` devices only a Vireo panel carries: 66, 126, 153, 252..254
    ContactMonitor,    // inputs whose point is a contact monitor with a sensor page: 26, 253
};

// True when `deviceCode` is in `set`.
bool InCodeSet(CodeSet set, int32_t deviceCode);

// The `H` pull station's code: an input that always latches and takes an action.
inline constexpr int32_t PullStationCode = 6;
// The `A` call point whose point takes sensor modes (LED flash and two sensitivities).
inline constexpr int32_t ModedCallPointCode = 191;
// Codes a panel reports for a device other than its own: the ancillary base sounder on a loop of
// another protocol than `U`, and the `A` three-channel I/O unit.
inline constexpr int32_t AncillaryBaseSounderReportedCode = 8;
inline constexpr int32_t ThreeChannelIOUnitReportedCode = 253;

// ---- Type tests ----------------------------------------------------------------------

// Base sounders 7, 74, 78, 101, 112, 113, and the aux-powered sounder 71 unless excludeAux.
bool IsBaseSounderAux(int32_t index, bool excludeAux);
// Base sounders including the aux-powered one: 7, 71, 74, 78, 101, 112, 113.
bool IsBaseSounder(int32_t index);
// Whether a host device of catalog index hostIndex may carry base sounder sounderIndex.
bool CanCarryBaseSounder(int32_t sounderIndex, int32_t hostIndex);
// True for the input kinds 2..5 (sensor, call point, base, input).
bool IsInputKind(int32_t kind);
// True for the output kinds 6 and 7 (sounder, output).
bool IsOutputKind(int32_t kind);
// Sensor types whose mode a sensor-mode-change entry can switch: 14, 28, 29, 30, 31, 63.
bool SupportsModeChange(int32_t index);
// Lower (upper false) or upper bound of a sensor's sensitivity setting; mode matters for 14.
// Every A-protocol row gives 25 / 70; unknown types give 0.
double SensitivityLimit(int32_t index, bool upper, int32_t mode);

// ---- Name lists ----------------------------------------------------------------------
// Single names give "" for an index outside their range.

// "None", "Common", "Sensor", "Call Point", "Base", "Input", "Output", "Sounder".
std::string SubDeviceKindName(int32_t kind);
// Input functions 0..17 ("<None>", "Fire", ... "Mode switch").
std::string InputFunctionName(int32_t n);
// Panel input functions 0..17 (11 and 15 are empty; 13 and 17 are EvacuateShortLabel()).
std::string PanelInputFunctionName(int32_t n);
// numbered: "Mode <n>"; otherwise 0 "Multi", 1 "Photo", 2 "Heat", "" for others.
std::string SensorModeName(int32_t n, bool numbered);
// Cause-and-effect input device filters 0..7 ("(Any Device)" ...).
std::string DeviceFilterName(int32_t n);
// Sounder volumes in dB: "50", "55", "60" (left out when noLow), "70" ... "98".
std::vector<std::string> VolumeChoiceList(bool noLow);
// Sounder tones: three tones in a Zephra project (`zephra`, the project's kind); otherwise
// tones 1..7, plus 8..51 unless shortList.
std::vector<std::string> SounderToneList(bool zephra, bool shortList);

} // namespace corvex
