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
    UOpticalSensor,  // `U` optical sensors
    UMultiSensor,    // `U` multi-criteria sensors
    UModePanel,      // `U` sensors whose modes are set on the mode panel
    UModeLists,      // `U` sensors whose day and night modes the mode lists show (the `U` sensors
                     // but the wireless multi-criteria and mode-panel ones)
    UModeAB,         // `U` sensors whose A and B mode lists hold the day and night modes (the
                     // wired multi-criteria sensor and the wired mode-panel types)
    BaseSounder,     // base sounders without the aux-powered one
    AuxBaseSounder,  // the aux-powered base sounder
    ModeChangeSensor, // sensors a sensor-mode-change entry can switch
    LoopSounder,     // sounders whose volume draws loop sounder current and is read back as a
                     // panel volume
    HighOutputSounder, // the high-output sounder with its own volume steps and off time-out
    VoiceSounder,    // sounders that speak, shown on the host that carries one
    LowVolumeSounder, // sounders whose volume goes down to 50, 55 and 60 dB
    // The device editor's traits:
    PollingLedSensor, // devices with a polling-LED choice
    NoFlashLedSensor, // sensors whose LED box reads "No Flash"
    RateOfRiseHeatSensor, // the heat sensor with a rate-of-rise mode (set on its own list, sent
                          // three modes up, its LED option stored inverted)
    DuctSensor,       // the duct sensor, shown with its note
    NoInputDelay,     // inputs whose delay is not theirs to set
    FixedLatching,    // inputs that always latch
    NoLatchingChoice, // inputs whose latching is shown but not chosen
    ModeDrivenContactMonitor, // contact monitors whose inputs follow their day and night modes
                              // (a type list, fire to auxiliary modes), never an input action
    NoAlertOutput,    // outputs without an alert-output choice
    PatternSounder,   // outputs whose day mode is a sound pattern
    PatternModule,    // sounder modules driven by pattern only, never as an action's output
    NoSounderGroup,   // the beacon and the remote indicator, without sounder settings
    LoopIndicator,    // the loop's beacons and remote indicator (one image)
    FixedVolumeOutput, // outputs without a volume choice
    NoPulseOutput,    // sounder controls without a pulse choice
    PoweredOutputModule, // the powered output module with its current and shut-down words
    RestrictedToneSounder, // the sounders that play only tones 0..7 of the panel
    LoadCheckedSounder, // stand-alone sounders whose adding checks the loop's sounder load
    SounderBeacon,    // sounders whose second point (sub-address 1) is a beacon, drawn with the
                      // beacon's picture
    NoSounderVolumeBox, // `A` sounders and beacons whose editor shows no volume box
    ModeBoxesOnly,    // the mode-panel sensor shown by its two mode boxes alone, with no density
    CallPointLedFlash, // call points with an LED-flash choice
    NoSensorPage,     // the radio-linked detector, whose settings live on its radio link
    FireOrTechnicalAlarmOnly, // the pull station, whose only actions are "Fire" and "Technical Alarm"
    InputPageFirst,   // the wireless input module: opened on its input page, never latching
    OutputPageFirst,  // the wireless output module: opened on its output page
    UNoAlertOutput,   // `U` outputs without an alert-output choice
    SharedZoneModule, // the two-point module whose points share one zone
    FirstPointOnly,   // the status unit: only its first point is listed and edited
    FullVolumeSounder, // sounders drawing their full-volume current whatever the setting
    FlatCurrentIndicator, // the `H` beacon and remote indicator, 5 mA each
    FixedTypeSounder, // the aux-powered sounders, whose type is never changed
    HPhotoSensor,     // `H` photo sensors (stored window 100..550)
    HIonSensor,       // the `H` ion sensor (stored window 10..45)
    SinglePanelTenthsSensor, // `H` photo sensors whose single-panel sensitivity is a tenth of
                             // the stored value
    HHeatSensor,      // the `H` heat sensor (stored window 0..8800; its single-panel
                      // sensitivity is a hundredth of the stored value)
    HostedAnywhere,   // the platform sounder, shown under its host whatever its address
    AncillaryBaseSounder, // the ancillary base sounder, fitted only to AncillaryBaseHost
    AncillaryBaseHost, // the devices an ancillary base sounder fits
    OwnFamilyBaseSounder, // the base sounder fitted only to devices of its own family
    URadioDevice,     // `U` radio devices, each taking a radio master's slot
    XPanderDevice,    // radio devices served by a loop interface
    XplorerLowAddress, // devices addressed 1..63 only
    XplorerHighAddress, // devices addressed 64 and up only
    InputDelayBase,   // the addressable bases, whose point carries an input delay
    RefinedByFirstPoint, // types the read-back tells from their twins by the device's first
                         // point (protocol 4 on)
    XplorerDevice,    // the XPlorer devices, whose first point is sent in point mode 1
    InputOutputUnit,  // the input/output unit, whose first point is sent in point mode 2
    MultiIOUnit,      // the multi I/O units, whose first point sends the unit's variant as its
                      // day mode (WireCodes' UnitVariantModeWord)
    LedOptionSensor,  // sensors that send their LED flash as the option word
    ULedOptionSensor, // `U` sensors that send their LED flash as the option word to a Vireo
                      // panel
    PatternOptionModule, // the pattern-only sounder module, whose option word is 128
    LowVolumeListSounder, // sounders whose editor lists the low volumes too
    // The EN54 warning's sets: the types whose settings it checks.
    En54Bypass,       // bypass required
    En54Message,      // action message 1 required
    En54Fire,         // "Fire" action required
    En54Delay,        // no delay allowed
    En54Threshold,    // default sensitivity required
    En54DelayFree,    // never warned of
    En54SinglePanelFire, // "Fire" required in a single panel
    // The single-panel transfer's types:
    SinglePanelVolumeSounder, // sounders whose function word is their volume code
    SounderControlUnit, // the `A` sounder control units, function word 0
    LoopPoweredSounderA, // the `A` loop-powered sounder, function word 1
    LoopBeaconA,      // the `A` loop beacon, function word 4
    BeamDetector,     // the beam detector: function word 0, read back at sensitivity 55
    HostListedBaseSounder, // base sounders the new-device window fits to hosts picked from a
                           // list, needing no free address of their own
    // The palette's:
    NotOnWirelessPalette, // wired `A` devices the wireless page never offers, though their code
                          // may be a wireless one
};

// True when `catalogType` is in `set`; false for any value outside the catalog.
bool InTypeSet(TypeSet set, int32_t catalogType);

// A sounder the read-back links to the device it sits on: how far above that device's address
// its own address lies (one offset for the base sounders, another for the sounders fitted to a
// platform); 0 for any other type, the stand-alone wall sounders among them.
int32_t HostedSounderOffset(int32_t catalogType);

// The sounders a panel reports alike as a stand-alone wall sounder and as a base sounder,
// told apart by their address (the base sounder above the loop's highest device address):
// the base sounder's type of a wall sounder's, and the wall sounder's of a base sounder's; 0
// for a type without a twin.
int32_t BaseSounderTwinOf(int32_t wallType);
int32_t WallSounderTwinOf(int32_t baseType);

// The `A` devices a panel reports under the code of a wired device of the same family, told
// apart by the device's first point: the radio (XPander) twin of a wired type and its XPlorer
// twin; 0 for a type without one.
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
    Wireless,          // the wireless devices, offered on their own page
    VireoOnlyOstara,   // `H` devices only a Vireo panel carries
    SensorPageContactMonitor, // inputs whose point is a contact monitor, edited on the sensor
                              // page with the contact-monitor mode list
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

// The base sounders (TypeSet::BaseSounder), and the aux-powered one unless excludeAux.
bool IsBaseSounderAux(int32_t index, bool excludeAux);
// The base sounders including the aux-powered one.
bool IsBaseSounder(int32_t index);
// Whether a host device of catalog index hostIndex may carry base sounder sounderIndex.
bool CanCarryBaseSounder(int32_t sounderIndex, int32_t hostIndex);
// True for the input kinds 2..5 (sensor, call point, base, input).
bool IsInputKind(int32_t kind);
// True for the output kinds 6 and 7 (sounder, output).
bool IsOutputKind(int32_t kind);
// Sensor types whose mode a sensor-mode-change entry can switch (TypeSet::ModeChangeSensor).
bool SupportsModeChange(int32_t index);
// Lower (upper false) or upper bound of a sensor's sensitivity setting; mode matters for 14.
// Every A-protocol row gives 25 / 70; unknown types give 0.
double SensitivityLimit(int32_t index, bool upper, int32_t mode);

// ---- What a point's words are on the wire ---------------------------------------------
// The send and both read-backs code a point's sensitivities and modes by these, and the checks
// judge the stored words by what the panel can be sent of them.

// Whether a point's day mode word holds a sounder volume the panel takes as a level: the loop
// sounders and the high-output sounder.
bool ModeWordIsVolume(int32_t catalogType);

// How many stored sensitivity units make one of the panel's: 10 or 100 for the sensors whose
// values the panel counts coarser (the multi-sensor by its mode: 100 in mode 2), 1 for the
// others. A send divides by it, a read-back multiplies.
int32_t SensitivityScale(int32_t catalogType, int32_t mode);

// What the panel adds to a point's stored day and night modes (3 for the type whose panel
// modes count on from the others'), 0 for the others.
int32_t ModeWireOffset(int32_t catalogType);

// The volumes (dB) a sounder's day mode word holds where it holds one (ModeWordIsVolume): 0 for
// the panel's default level, the levels of the volume list and those of the high-output
// sounder. The wire's table of levels (comms/WireCodes.cpp) takes each of its volumes from here.
inline constexpr int32_t SounderVolumeCodes[] = {0, 50, 55, 60, 70, 78, 80, 85, 88, 90, 93, 94, 95, 98, 100, 102};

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
