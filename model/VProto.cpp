/*
 * Holds a compiled-in catalog of loop devices and answers lookups on it: templates by catalog
 * index, a catalog index from a panel device code and protocol letter, alarm currents adjusted for
 * sounder volume, membership of catalog types and device codes in named sets, twin types, and
 * display name lists. CatalogRows is the single data source. Compile-time checks confirm its rows
 * are ascending, in range and valid, and buildSlots turns them into a slot table so findRow
 * reaches a row in one read. GetDeviceTemplate copies a row into an RDeviceTemplateV2, and
 * DeviceTemplateOf, GetDeviceCurrents, CanCarryBaseSounder and SensitivityLimit build on it or on
 * findRow. The only data built at run time are the statics DeviceTemplateOf fills on its first
 * call.
 */
#include "model/VProto.h"

#include "model/FixedLabels.h"

#include <array>
#include <cstddef>

namespace corvex {

namespace {

// One catalog row as compiled-in constant data; Index is the catalog index it fills.
struct CatalogRow {
    // Catalog index of this row; must rise strictly from row to row and stay below
    // DeviceTemplateCount, which rowsAreOrderedAndInRange enforces at compile time.
    int32_t Index;
    // Code the panel reports for the device; several rows share one (94 for indexes 6, 7 and 16),
    // so FindTemplateByPanelCode pairs it with Protocol and takes the lowest index.
    int32_t DeviceCode;
    // Protocol letter, checked to be 'H', 'A' or 'U'; SensitivityLimit gives every 'A' row the
    // same range.
    char Protocol;
    // Sub-device kind, an index into SubDeviceKindNames and kept below SubDeviceKindCount;
    // IsInputKind and IsOutputKind classify it.
    int32_t Kind;
    int32_t Family;
    const char* Name;
    const char* ShortName;
    // Point count, held between 1 and 17 by the compile-time check (17 is the TEXU unit, the
    // largest row).
    int32_t Points;
    int32_t ImageIndex;
    double QuiescentMA;
    // Catalog alarm current; GetDeviceCurrents replaces it for some sounders according to volume.
    double AlarmMA;
    uint8_t OtherMarket;
};

// Rows in ascending index order; indexes missing here have no row and give the empty record.
constexpr CatalogRow CatalogRows[] = {
    {0, 0, 'H', 3, 0, "DPV-R/TPV-R Call Point", "DPV-R/TPV-R", 1, 0, 0.23, 4.1, 0},
    {1, 18, 'H', 4, 0, "NVD-PX/4T7 Addressable Base", "NVD-PX/4T7", 1, 1, 0.11, 0.11, 0},
    {2, 20, 'H', 4, 0, "NVD-PX/6T7 Master Base", "NVD-PX/6T7", 1, 2, 0.075, 0.075, 0},
    {3, 21, 'H', 5, 0, "QSX-MZ/QSX-SZM Mini Zone", "QSX-MZ/QSX-SZM", 1, 3, 0.26, 63, 0},
    {4, 25, 'H', 1, 0, "QSX-Z/QSX-DZM Zone Controller", "QSX-Z/QSX-DZM", 3, 4, 0.3, 0.3, 0},
    {5, 57, 'H', 1, 0, "QSX-S/QSX-DIM Dual Input Module", "QSX-S/QSX-DIM", 3, 5, 0.28, 4.3, 0},
    {6, 94, 'H', 7, 0, "QSX-BS Wall Sounder", "QSX-BS", 1, 6, 0.22, 0, 0},
    {7, 94, 'H', 7, 0, "QSX-BS Base Sounder", "QSX-BS", 1, 7, 0.22, 0, 0},
    {8, 120, 'H', 1, 0, "QSX-B/QSX-DSC Bell Module", "QSX-B/QSX-DSC", 4, 8, 0.29, 0.69, 0},
    {9, 122, 'H', 1, 0, "TEXU Multi I/O Unit", "TEXU", 17, 9, 10, 118, 0},
    {10, 124, 'H', 1, 0, "QSX-R/QSX-DRC Relay Module", "QSX-R/QSX-DRC", 4, 10, 0.3, 0.3, 0},
    {11, 136, 'H', 2, 0, "RNK/RNW Photo Sensor", "RNK/RNW", 1, 11, 0.39, 19, 0},
    {12, 152, 'H', 2, 0, "RJM/RJW Heat Sensor", "RJM/RJW", 1, 12, 0.35, 19, 0},
    {13, 168, 'H', 2, 0, "RFQ/RFK Ion Sensor", "RFQ/RFK", 1, 13, 0.31, 19, 0},
    {14, 216, 'H', 2, 0, "RQR-K Multi-sensor", "RQR-K", 1, 14, 0.45, 19, 0},
    {15, 125, 'H', 1, 0, "QSX-SIO/QSX-MRC Single I/O", "QSX-SIO/QSX-MRC", 3, 15, 0.3, 0.3, 0},
    {16, 94, 'H', 7, 0, "QSX-WS High Output Sounder", "QSX-WS", 1, 16, 0.22, 7.3, 0},
    {17, 137, 'H', 2, 0, "Duct Sensor", "QF-61N/NX", 2, 28, 0, 0, 1},
    {18, 5, 'H', 5, 0, "PLNWK Contact Monitor", "PLNWK", 1, 35, 0, 0, 1},
    {19, 85, 'H', 1, 0, "VAH", "VAH", 2, 29, 0, 0, 1},
    {20, 70, 'H', 1, 0, "Relay Module", "TVX", 2, 1, 0, 0, 1},
    {21, 69, 'H', 1, 0, "Dual Relay Module", "KWT", 3, 2, 0, 0, 1},
    {22, 136, 'H', 2, 0, "RNW-S Photo Sensor", "RNW-S", 1, 19, 0, 0, 1},
    {23, 152, 'H', 2, 0, "RJW-KR Heat Sensor", "RJW-KR", 1, 20, 0, 0, 1},
    {24, 168, 'H', 2, 0, "RFK-KR Ion Sensor", "RFK-KR", 1, 18, 0, 0, 1},
    {25, 16, 'H', 5, 0, "PBN Zone Monitor", "PBN", 1, 37, 0, 0, 1},
    {26, 59, 'H', 1, 0, "Dual Input Monitor Module", "KOPP", 3, 2, 0, 0, 1},
    {27, 191, 'A', 3, 1, "Call Point Discovery", "D Call Point", 1, 17, 0.33, 3.33, 0},
    {28, 163, 'A', 2, 1, "Ionisation Monitor Discovery", "D Ion", 1, 18, 0.38, 3.38, 0},
    {29, 165, 'A', 2, 1, "Photoelectric Monitor Discovery", "D Photo", 1, 19, 0.44, 3.44, 0},
    {30, 166, 'A', 2, 1, "Heat Monitor Discovery", "D Heat", 1, 20, 0.35, 3.35, 0},
    {31, 189, 'A', 2, 1, "Multi-sensor Discovery", "D Dual", 1, 21, 0.47, 3.47, 0},
    {32, 181, 'A', 2, 1, "Multi-criteria Monitor Discovery", "D Multi", 1, 22, 0, 0, 0},
    {33, 159, 'A', 3, 2, "Call Point XP95", "XP Call Point", 1, 23, 0.23, 2.23, 0},
    {34, 131, 'A', 2, 2, "Ionisation Monitor XP95", "XP Ion", 1, 24, 0.28, 2.28, 0},
    {35, 133, 'A', 2, 2, "Photoelectric Monitor XP95", "XP Photo", 1, 25, 0.34, 4.34, 0},
    {36, 134, 'A', 2, 2, "Heat Monitor XP95", "XP Heat", 1, 26, 0.25, 2.25, 0},
    {37, 142, 'A', 2, 2, "High Temperature Monitor XP95", "XP High Temp", 1, 27, 0.25, 2.25, 0},
    {38, 197, 'A', 2, 2, "Beam Detector XP95", "XP Beam", 1, 31, 10, 12, 0},
    {39, 157, 'A', 2, 2, "Multi-sensor XP95", "XP Multi", 1, 29, 0.47, 3.47, 0},
    {40, 3, 'A', 2, 3, "Ionisation Monitor S90", "S90 Ion", 1, 30, 0.25, 4.25, 0},
    {41, 5, 'A', 2, 3, "Photoelectric Monitor S90", "S90 Photo", 1, 25, 0.3, 4.3, 0},
    {42, 6, 'A', 2, 3, "Heat Monitor S90", "S90 Heat", 1, 32, 0.25, 0, 0},
    {43, 204, 'A', 1, 2, "Mini Switch Monitor XP95", "XP Mini Switch", 2, 33, 1, 3.5, 0},
    {44, 223, 'A', 3, 2, "Mini Switch Interrupt XP95", "XP Switch Int.", 1, 34, 0.6, 4, 0},
    {45, 140, 'A', 1, 2, "Switch Monitor XP95", "XP Switch", 2, 35, 0.73, 3.4, 0},
    {46, 172, 'A', 1, 2, "Switch Monitor Plus XP95", "XP Switch+", 3, 36, 1.2, 3.5, 0},
    {47, 132, 'A', 5, 2, "Zone Monitor XP95", "XP Zone", 1, 37, 6, 19, 0},
    {48, 4, 'A', 5, 3, "Zone Monitor S90", "S90 Zone", 1, 38, 3.4, 18, 0},
    {49, 129, 'A', 6, 2, "Sounder Control Unit XP95", "XP Control", 1, 39, 1.9, 1.7, 0},
    {50, 162, 'A', 1, 2, "Output Unit XP95", "XP Output", 2, 40, 0.72, 3.3, 0},
    {51, 130, 'A', 1, 2, "Input/Output Unit XP95", "XP I/O", 4, 40, 1.2, 4.5, 0},
    {52, 129, 'A', 7, 2, "Intelligent Base Sounder / Beacon XP95", "XP95 Sounder", 1, 42, 0.14, 8, 0},
    {53, 7, 'A', 3, 3, "Call Point S90", "S90 Call Point", 1, 43, 0.15, 4.15, 0},
    {54, 39, 'A', 3, 3, "Call Point Monitor S90", "S90 Monitor", 1, 43, 3.9, 7, 0},
    {55, 36, 'A', 5, 3, "Control Unit Monitor S90", "S90 Control", 1, 45, 1.5, 3.3, 0},
    {56, 65, 'A', 6, 3, "Sounder Control Unit S90", "S90 Control Unit", 1, 46, 0.3, 1.1, 0},
    {57, 2, 'A', 1, 3, "3 Channel I/O Unit S90", "S90 3 Channel ", 7, 47, 0.33, 2.13, 0},
    {58, 34, 'A', 1, 3, "1 Channel I/O Unit S90", "S90 1 Channel ", 3, 48, 0.15, 0.78, 0},
    {59, 66, 'A', 1, 3, "Switch Monitor S90", "S90 Switch", 2, 49, 0.17, 0.225, 0},
    {60, 196, 'A', 2, 2, "Radio Linked Detector", "Radio Detector", 1, 50, 0.02, 0.02, 0},
    {61, 0, 'A', 1, 3, "Shop Unit Monitor S90", "S90 Shop", 4, 51, 0.43, 1.8, 0},
    {62, 149, 'A', 2, 2, "Flame Detector XP95", "XP Flame", 1, 52, 2.5, 3.7, 0},
    {63, 171, 'A', 2, 1, "Gaseous Detector Discovery", "D Gaseous", 1, 53, 0.5, 3.5, 0},
    {64, 130, 'A', 1, 2, "3 Channel I/O Unit XP95", "XP 3Channel ", 7, 54, 3, 6.5, 0},
    {65, 133, 'A', 2, 4, "Photoelectric Monitor XPlorer", "XPlr Photo", 1, 11, 0.34, 2.34, 0},
    {66, 134, 'A', 2, 4, "Heat Monitor XPlorer", "XPlr Heat", 1, 12, 0.3, 2.3, 0},
    {67, 142, 'A', 2, 4, "High Temp Monitor XPlorer", "XPlr Hi Temp", 1, 27, 0.3, 2.3, 0},
    {68, 159, 'A', 3, 4, "Call Point XPlorer", "XPlr Call Point", 1, 0, 0.27, 1.27, 0},
    {69, 130, 'A', 1, 4, "Output Unit XPlorer", "XPlr Output", 2, 10, 0.73, 2, 0},
    {70, 204, 'A', 1, 4, "Mini Switch Monitor XPlorer", "XPlr Mini Switch", 2, 33, 0.73, 0.73, 0},
    {71, 86, 'H', 7, 0, "Aux Powered Sounder", "YOQ", 1, 7, 0, 0, 1},
    {73, 141, 'A', 2, 2, "Reflective Beam XP95", "XP95 IR Beam", 1, 31, 5, 9, 0},
    {74, 254, 'A', 7, 2, "Ancillary Base Sounder XP95", "XP95 Anc. Base", 1, 7, 0.1, 3, 0},
    {75, 129, 'A', 7, 2, "Loop Powered Sounder 100dB XP95", "XP95 Sounder", 1, 16, 1.1, 4.5, 0},
    {76, 65, 'H', 7, 0, "QSX-AB Loop Beacon", "QSX-AB Beacon", 1, 72, 0.22, 4.3, 0},
    {77, 1, 'A', 7, 2, "Loop Beacon XP95", "XP95 Beacon", 1, 73, 0.15, 3, 0},
    {78, 254, 'A', 7, 4, "Base Sounder XPlorer", "XPlr Base", 1, 7, 0.1, 3, 0},
    {79, 136, 'A', 1, 5, "Addressable Status Unit", "Status Unit", 7, 77, 10, 10, 0},
    {80, 153, 'H', 2, 0, "RQU-K Heat Sensor", "RQU-K", 1, 44, 0.35, 19, 0},
    {81, 66, 'H', 6, 0, "QSX-ARI Remote Indicator", "QSX-ARI", 1, 41, 0.22, 4.3, 0},
    {82, 1, 'H', 1, 0, "Solenoid Relay Module", "ZHT", 2, 2, 0, 0, 1},
    {83, 1, 'U', 2, 6, "Optical detector", "Photo Sensor", 1, 25, 0, 0, 0},
    {84, 2, 'U', 2, 6, "Multi-criteria detector", "Multi-Sensor", 1, 22, 0, 0, 0},
    {85, 3, 'U', 2, 6, "Selectable heat sensor", "Heat Sensor", 1, 44, 0, 0, 0},
    {86, 8, 'U', 3, 6, "Manual call point", "Call Point", 1, 0, 0, 0, 0},
    {88, 13, 'U', 6, 6, "Supervised output module", "Supervised output module", 1, 40, 0, 0, 0},
    {89, 11, 'U', 5, 6, "Input Module", "Input Module", 1, 5, 0, 0, 0},
    {90, 12, 'U', 7, 6, "Addressable Sounder", "Sounder", 1, 6, 0, 0, 0},
    {91, 32, 'U', 2, 6, "Wireless Optical detector", "W.Photo Sensor", 1, 25, 0, 0, 0},
    {92, 33, 'U', 2, 6, "Wireless Multi-criteria detector", "W.Multi Sensor", 1, 22, 0, 0, 0},
    {94, 37, 'U', 3, 6, "Wireless Manual call point", "W.Call Point", 1, 0, 0, 0, 0},
    {95, 38, 'U', 5, 6, "Wireless Input module", "W.Input Module", 1, 35, 0, 0, 0},
    {96, 39, 'U', 6, 6, "Wireless Output module", "W.Output Module", 1, 40, 0, 0, 0},
    {97, 40, 'U', 7, 6, "Wireless Wall sounder", "W.Sounder", 1, 46, 0, 0, 0},
    {98, 41, 'U', 1, 6, "Wireless Translator module", "W.Translator", 1, 50, 0, 0, 0},
    {99, 6, 'H', 5, 0, "UWQ Pull Station", "UWQ Pull Station", 1, 81, 0, 0, 1},
    {100, 10, 'U', 6, 6, "Relay Output module", "Relay Output module", 1, 83, 0, 0, 0},
    {101, 254, 'U', 7, 6, "Platform sounder", "Platform Sounder", 1, 7, 0.22, 0, 0},
    {103, 26, 'H', 1, 0, "NUWA Input Module", "NUWA", 2, 5, 0, 0, 1},
    {104, 253, 'H', 1, 0, "NUWA Dual Input Module", "NUWA 2", 3, 5, 0, 0, 1},
    {107, 43, 'U', 2, 6, "Radio Heat Fixed Diff Sensor", "Heat Sensor(R)", 1, 44, 0, 0, 0},
    {109, 5, 'U', 2, 6, "High temperature detector", "Heat Sensor", 1, 44, 0, 0, 0},
    {112, 254, 'H', 7, 0, "WKE-BS Base Sounder", "WKE-BS", 1, 7, 0.16, 0, 0},
    {113, 252, 'H', 7, 0, "WKE-BSB Base Sounder Beacon", "WKE-BSB", 2, 85, 0.21, 0, 0},
    {114, 253, 'H', 7, 0, "QSX-WS2 High Output Sounder", "QSX-WS2", 1, 89, 0.8, 8, 0},
    {115, 126, 'H', 1, 0, "QSX-POM Powered Output Module", "QSX-POM", 4, 87, 0.32, 0.32, 0},
    {116, 177, 'A', 7, 1, "Sounder Beacon Discovery", "D  Sounder Beacon", 2, 86, 0.15, 3, 0},
    {117, 132, 'A', 1, 7, "Loop Interface XPander", "Radio XP Zone", 1, 50, 6, 19, 0},
    {118, 133, 'A', 2, 7, "Photoelectric Monitor XPander", "Radio XP Photo", 1, 25, 0, 0, 0},
    {119, 157, 'A', 2, 7, "Multi-sensor XPander", "Radio XP Multi", 1, 29, 0, 0, 0},
    {120, 134, 'A', 2, 7, "Heat Monitor XPander", "Radio XP Heat", 1, 26, 0, 0, 0},
    {121, 142, 'A', 2, 7, "High Temperature Monitor XPander", "Radio XP High Temp", 1, 27, 0, 0, 0},
    {122, 159, 'A', 3, 7, "Call Point XPander", "Radio XP Call Point", 1, 23, 0, 0, 0},
    {123, 129, 'A', 7, 7, "Sounder XPander", "Radio XP Sounder", 1, 42, 0, 0, 0},
    {124, 129, 'A', 7, 7, "Sounder Beacon XPander", "Radio XP Sounder Beacon", 1, 86, 0, 0, 0},
    {125, 136, 'H', 2, 0, "Ashvell HSSD", "Ashvell HSSD", 1, 11, 0.39, 19, 0},
    {126, 251, 'H', 1, 0, "DEXU Multi I/O Unit", "DEXU", 9, 9, 10, 118, 0},
    {127, 129, 'A', 6, 2, "Integrated Base Sounder XP95", "XP Control", 1, 42, 1.9, 1.7, 0},
    {129, 254, 'H', 7, 0, "WKE-BS Wall Sounder", "WKE-BS", 1, 6, 0.16, 0, 0},
    {130, 252, 'H', 7, 0, "WKE-BSB Wall Sounder Beacon", "WKE-BSB", 2, 86, 0.21, 0, 0},
    {135, 250, 'H', 2, 0, "RNY-S Photo Sensor", "RNY-S", 1, 11, 0.39, 19, 1},
};

// Row count taken from the array itself, so adding a row changes it and trips the static_assert
// below until that count is updated.
constexpr std::size_t CatalogRowCount = sizeof(CatalogRows) / sizeof(CatalogRows[0]);

// Slot of each catalog index in CatalogRows, or -1 for an index without a row.
constexpr std::array<int16_t, DeviceTemplateCount> buildSlots()
{
    // Zero-initialised first because a constexpr function needs every element initialised before
    // the loop sets each one to -1.
    std::array<int16_t, DeviceTemplateCount> places{};
    for (auto& s : places)
        s = -1;
    // The slot is the row's position in CatalogRows; 122 rows fit in int16_t. An Index outside the
    // array would stop constant evaluation, so a bad row is a build error rather than a runtime
    // fault.
    for (std::size_t i = 0; i < CatalogRowCount; ++i)
        places[static_cast<std::size_t>(CatalogRows[i].Index)] = static_cast<int16_t>(i);
    return places;
}

// Compile-time check of every row: strictly ascending indexes, which also rules out duplicates, a
// valid protocol letter, a kind in range and a point count of 1 to 17.
constexpr bool rowsAreOrderedAndInRange()
{
    // Starting at -1 lets the first row use index 0.
    int32_t previous = -1;
    for (const auto& row : CatalogRows) {
        if (row.Index <= previous || row.Index >= DeviceTemplateCount)
            return false;
        if (row.Protocol != 'H' && row.Protocol != 'A' && row.Protocol != 'U')
            return false;
        if (row.Kind < 0 || row.Kind >= SubDeviceKindCount || row.Points < 1 || row.Points > 17)
            return false;
        previous = row.Index;
    }
    return true;
}

// Pins the row count so a row added or removed by mistake fails the build.
static_assert(CatalogRowCount == 122, "the catalog has 122 rows among its 136 indexes");
static_assert(rowsAreOrderedAndInRange(), "catalog rows must be unique, ascending and valid");

// Computed at compile time, so findRow does no search at run time.
constexpr std::array<int16_t, DeviceTemplateCount> CatalogSlots = buildSlots();

// Returns the row for a catalog index, or nullptr when the index is out of range or is a gap such
// as 72 or 87.
const CatalogRow* findRow(int32_t index)
{
    if (index < 0 || index >= DeviceTemplateCount)
        return nullptr;
    const int16_t slot = CatalogSlots[static_cast<std::size_t>(index)];
    return slot < 0 ? nullptr : &CatalogRows[slot];
}

// Alarm current of the QSX-BS wall and base sounders (indexes 6 and 7) by volume.
bool qsxBsAlarmForVolume(int32_t volume, double& alarm)
{
    // A volume not listed returns false and leaves alarm untouched, so the caller keeps the
    // catalog current (0 for indexes 6 and 7).
    switch (volume) {
    case 70: alarm = 0.8; return true;
    case 78: alarm = 1.5; return true;
    case 81: alarm = 2.0; return true;
    case 85: alarm = 3.0; return true;
    case 88: alarm = 4.5; return true;
    case 91: alarm = 6.5; return true;
    case 93: alarm = 8.0; return true;
    case 94: alarm = 10.0; return true;
    case 95: alarm = 11.0; return true;
    case 98: alarm = 16.2; return true;
    case 100: alarm = 8.0; return true;
    default: return false;
    }
}

// Alarm current of the WKE-BS / WKE-BSB sounders (112, 113, 129, 130) by volume.
bool wkeAlarmForVolume(int32_t volume, double& alarm)
{
    // Every volume that VolumeChoiceList can offer has a case here; 50, 55, 60 and 70 all give
    // 0.8.
    switch (volume) {
    case 50:
    case 55:
    case 60:
    case 70: alarm = 0.8; return true;
    case 78: alarm = 1.5; return true;
    case 80: alarm = 2.0; return true;
    case 85: alarm = 3.0; return true;
    case 88: alarm = 4.5; return true;
    case 90: alarm = 6.5; return true;
    case 93: alarm = 8.0; return true;
    case 94: alarm = 10.0; return true;
    case 95: alarm = 11.0; return true;
    case 98: alarm = 16.0; return true;
    default: return false;
    }
}

// Converts the name at position n to a string, or returns an empty string for a negative or
// too-large n instead of reading past the array.
template <std::size_t N>
std::string nameAt(const std::array<const char*, N>& names, int32_t n)
{
    if (n < 0 || static_cast<std::size_t>(n) >= N)
        return {};
    return names[static_cast<std::size_t>(n)];
}

// Position equals kind number: IsInputKind accepts 2 to 5 (Sensor to Input) and IsOutputKind
// accepts 6 and 7 (Output, Sounder). Kind 1 is neither.
constexpr std::array<const char*, SubDeviceKindCount> SubDeviceKindNames = {
    "None", "Common", "Sensor", "Call Point", "Base", "Input", "Output", "Sounder"};

constexpr std::array<const char*, InputFunctionCount> InputFunctionNames = {
    "<None>",      "Fire",        "Fault",          "Pre Alarm",       "Tech Alarm",
    "Evacuate",    "Alert",       "Security",       "Silence",         "Reset",
    "Transparent", "Disablement", "Test Mode",      "Manual Release",  "Hold",
    "Released p. sw.", "Low press. sw.", "Mode switch"};

constexpr std::array<const char*, DeviceFilterCount> DeviceFilterNames = {
    "(Any Device)",
    "Call Points Only",
    "Smoke Sensors Only",
    "Heat Sensors Only",
    "Multi Sensors Only",
    "Loop Device Switched Inputs Only",
    "I/O Channel Inputs Only",
    "Local Panel I/O Inputs Only"};

// Length of the short tone list; SounderToneList returns the first this many numbered tones.
constexpr int32_t ShortToneCount = 7;

// Full numbered tone list; the short list is always a prefix of it, so new tones belong at the
// end.
constexpr std::array<const char*, 51> NumberedToneNames = {
        "1. 952Hz/628Hz @ 2Hz",
        "2. 925Hz Continuous",
        "3. 628Hz Continuous",
        "4. French 554Hz 100ms / 440Hz 400ms",
        "5. Swedish 660Hz 150ms On 150ms Off",
        "6. 925Hz 150ms On 600ms Off",
        "7. 670Hz 250ms / 845Hz 375ms",
        "8. Whoop 500Hz-1200Hz 3000ms/Off 500ms",
        "9. 1200Hz 500ms / 500Hz 500ms",
        "10. 970Hz 500ms / Off 500ms",
        "11. Sweep 800Hz-970Hz over 140ms (7Hz)",
        "12. Sweep 800Hz-970Hz over 1000ms (1Hz)",
        "13. Sweep 800Hz-970Hz over 20ms (50Hz)",
        "14. Sweep 2400Hz-2850Hz over 140ms (7Hz)",
        "15. Sweep 2400Hz-2850Hz over 1000ms (1Hz)",
        "16. Sweep 300Hz-1200Hz over 1000ms (1Hz)",
        "17. ISO8201 970Hz 500ms",
        "18. ISO8201 2850Hz 500ms",
        "19. 800Hz 250ms / 970Hz 250ms",
        "20. 2850Hz Continuous",
        "21. 2400Hz 250ms / 2850Hz 250ms",
        "22. 800Hz 500ms / 970Hz 500ms",
        "23. 2850Hz 500ms / Off 500ms",
        "24. 925Hz 250ms / Off 1000ms",
        "25. 970Hz Continuous",
        "26. 660Hz 1800ms / Off 1800ms",
        "27. 660Hz 6500ms / Off 13000ms",
        "28. 660Hz Continuous",
        "29. 554Hz 500ms / 440Hz 500ms",
        "30. 660Hz 500ms / Off 500ms",
        "31. 2850Hz 150ms / Off 100ms",
        "32. Sweep 2400Hz-2850Hz over 20ms (50Hz)",
        "33. Sweep 800Hz-970Hz over 500ms (2Hz)",
        "34. 988Hz 250ms / 645Hz 250ms",
        "35. 510Hz 250ms / 610Hz 250ms",
        "36. Sweep 800Hz-970Hz over 110ms (9Hz)",
        "37. Sweep 800Hz-970Hz over 330ms (3Hz)",
        "38. 845Hz Continuous",
        "39. 970Hz 1000ms / Off 1000ms",
        "40. 800Hz 150ms / 970Hz 150ms",
        "41. Sweep 2400Hz-2850Hz over 110ms (9Hz)",
        "42. Sweep 2400Hz-2850Hz over 330ms (3Hz)",
        "43. 2850Hz 1000ms / Off 1000ms",
        "44. 2400Hz 150ms / 2850Hz 150ms",
        "45. (German) Whoop 1200Hz-500Hz 1000ms / Off 10ms",
        "46. 440Hz 600ms / Off 600ms",
        "47. Whoop 500Hz-1200Hz 3750ms / Off 250ms",
        "48. ISO8201 925Hz, 628Hz 250ms / Off 500ms",
        "49. ISO8201 Sweep 300Hz-1200Hz 500ms / Off 500ms",
        "50. ISO8201 Sweep 1200Hz-300Hz 500ms / Off 500ms",
        "51. Whoop 500Hz-1200Hz 3500ms/500ms",
};

} // namespace

// ---- Lookups -------------------------------------------------------------------------

void GetDeviceTemplate(int32_t index, RDeviceTemplateV2& tmpl)
{
    // Reset first so that an index without a row leaves the default record rather than a previous
    // caller's values.
    tmpl = RDeviceTemplateV2{};
    // Every row field except Index is copied, since the index is the caller's key.
    const CatalogRow* row = findRow(index);
    if (row == nullptr)
        return;
    tmpl.DeviceCode = row->DeviceCode;
    tmpl.Kind = row->Kind;
    tmpl.Family = row->Family;
    tmpl.Name = row->Name;
    tmpl.ShortName = row->ShortName;
    tmpl.Points = row->Points;
    tmpl.Protocol = row->Protocol;
    tmpl.OtherMarket = row->OtherMarket;
    tmpl.ImageIndex = row->ImageIndex;
    tmpl.QuiescentMA = row->QuiescentMA;
    tmpl.AlarmMA = row->AlarmMA;
}

// Value-returning form of the overload above, with the same empty-record result for gaps.
RDeviceTemplateV2 GetDeviceTemplate(int32_t index)
{
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(index, tmpl);
    return tmpl;
}

// Returns a reference to a static table, so it stays valid for the program's life. Out-of-range
// indexes get the shared default record, and gaps get a default record stored in the table.
const RDeviceTemplateV2& DeviceTemplateOf(int32_t index)
{
    // Built once on the first call by running GetDeviceTemplate over every index; later calls only
    // index into it.
    static const std::array<RDeviceTemplateV2, DeviceTemplateCount> rows = [] {
        std::array<RDeviceTemplateV2, DeviceTemplateCount> all;
        for (int32_t i = 0; i < DeviceTemplateCount; ++i)
            GetDeviceTemplate(i, all[static_cast<std::size_t>(i)]);
        return all;
    }();
    static const RDeviceTemplateV2 none;
    return index >= 0 && index < DeviceTemplateCount ? rows[static_cast<std::size_t>(index)] : none;
}

// False both for indexes outside the catalog and for gaps inside it.
bool HasDeviceTemplate(int32_t index)
{
    return findRow(index) != nullptr;
}

// Fills tmpl from the catalog and then replaces AlarmMA for the sounders whose alarm current
// depends on volume; every other index keeps the catalog figure.
void GetDeviceCurrents(int32_t index, int32_t ownVolume, int32_t panelVolume,
                       RDeviceTemplateV2& tmpl)
{
    GetDeviceTemplate(index, tmpl);
    // The device's own volume wins unless it is 0, which means use the panel's volume. For
    // example, index 6 with own volume 0 and panel volume 88 gives 4.5.
    const int32_t volume = ownVolume != 0 ? ownVolume : panelVolume;
    double alarm = 0.0;
    switch (index) {
    case 6:
    case 7:
        if (qsxBsAlarmForVolume(volume, alarm))
            tmpl.AlarmMA = alarm;
        break;
    case 112:
    case 113:
    case 129:
    case 130:
        if (wkeAlarmForVolume(volume, alarm))
            tmpl.AlarmMA = alarm;
        break;
    // Uses ownVolume only: 90 gives 8.0, while 85 or 0 gives 3.0.
    case 52:
        // The intelligent base sounder has its own two-level setting; the panel default
        // does not apply to it.
        tmpl.AlarmMA = ownVolume > 85 ? 8.0 : 3.0;
        break;
    // Own volumes 0 to 7 give 0.8; anything else keeps the catalog 3.
    case 116:
        if (ownVolume >= 0 && ownVolume <= 7)
            tmpl.AlarmMA = 0.8;
        break;
    default:
        break;
    }
}

// Returns the catalog index for a reported code and protocol letter, or -1 when none matches. For
// example, code 136 with 'H' matches rows 11, 22 and 125 and returns 11, and code 129 with 'A'
// returns 49.
int32_t FindTemplateByPanelCode(int32_t deviceCode, char protocol)
{
    // Walk the rows in ascending index order so the lowest index wins where rows share a
    // code. Indexes without a row never match: their blank letter is not a protocol.
    for (const auto& row : CatalogRows) {
        // The two special codes are tested inside the loop, so they return on the first row whose
        // protocol matches, before any ordinary code comparison.
        if (deviceCode == AncillaryBaseSounderReportedCode && protocol != 'U' && row.Protocol == protocol)
            return 74; // the ancillary base sounder (74) reports this code on these loops
        // Independent of the row, so with protocol 'A' this returns on the very first iteration.
        if (deviceCode == ThreeChannelIOUnitReportedCode && protocol == 'A')
            return ThreeChannelIOUnitType; // reported under another code than its own (130)
        if (row.DeviceCode == deviceCode && row.Protocol == protocol)
            return row.Index;
    }
    return -1;
}

// ---- Type tests ----------------------------------------------------------------------

namespace {

// Each set as ranges of catalog types, first to last.
struct TypeSetRange {
    TypeSet set;
    int32_t first, last;
};

// Each range is inclusive at both ends, a set may span several entries, and one type may sit in
// many sets. For example, InTypeSet(UModePanel, 110) is true through the 109 to 111 entry.
constexpr TypeSetRange TypeSetRanges[] = {
    {TypeSet::UOpticalSensor, 83, 83},  {TypeSet::UOpticalSensor, 91, 91},
    {TypeSet::UMultiSensor, 84, 84},    {TypeSet::UMultiSensor, 92, 92},
    {TypeSet::UModePanel, 85, 85},      {TypeSet::UModePanel, 93, 93},       {TypeSet::UModePanel, 102, 102},
    {TypeSet::UModePanel, 106, 107},    {TypeSet::UModePanel, 109, 111},
    {TypeSet::UModeLists, 83, 85},      {TypeSet::UModeLists, 91, 91},       {TypeSet::UModeLists, 102, 102},
    {TypeSet::UModeLists, 106, 107},    {TypeSet::UModeLists, 109, 111},
    {TypeSet::UModeAB, 84, 85},         {TypeSet::UModeAB, 102, 102},        {TypeSet::UModeAB, 106, 107},
    {TypeSet::UModeAB, 109, 111},
    {TypeSet::BaseSounder, 7, 7},       {TypeSet::BaseSounder, 74, 74},      {TypeSet::BaseSounder, 78, 78},
    {TypeSet::BaseSounder, 101, 101},   {TypeSet::BaseSounder, 112, 113},
    {TypeSet::AuxBaseSounder, 71, 71},
    {TypeSet::ModeChangeSensor, 14, 14}, {TypeSet::ModeChangeSensor, 28, 31}, {TypeSet::ModeChangeSensor, 63, 63},
    {TypeSet::LoopSounder, 6, 7},       {TypeSet::LoopSounder, 112, 113},    {TypeSet::LoopSounder, 129, 130},
    {TypeSet::HighOutputSounder, 114, 114},
    {TypeSet::VoiceSounder, 113, 113},  {TypeSet::VoiceSounder, 130, 130},
    {TypeSet::LowVolumeSounder, 112, 113}, {TypeSet::LowVolumeSounder, 129, 130},
    {TypeSet::PollingLedSensor, 14, 14}, {TypeSet::PollingLedSensor, 80, 80}, {TypeSet::PollingLedSensor, 83, 86},
    {TypeSet::PollingLedSensor, 89, 89}, {TypeSet::PollingLedSensor, 109, 110},
    {TypeSet::NoFlashLedSensor, 14, 14}, {TypeSet::NoFlashLedSensor, 80, 80},
    {TypeSet::RateOfRiseHeatSensor, 80, 80},
    {TypeSet::DuctSensor, 17, 17},
    {TypeSet::NoInputDelay, 22, 25},    {TypeSet::NoInputDelay, 135, 135},
    {TypeSet::FixedLatching, 3, 4},     {TypeSet::FixedLatching, 48, 48},
    {TypeSet::NoLatchingChoice, 47, 47}, {TypeSet::NoLatchingChoice, 61, 61},
    {TypeSet::ModeDrivenContactMonitor, 103, 104},
    {TypeSet::NoAlertOutput, 46, 46},   {TypeSet::NoAlertOutput, 50, 51},    {TypeSet::NoAlertOutput, 57, 58},
    {TypeSet::NoAlertOutput, 64, 64},   {TypeSet::NoAlertOutput, 74, 74},    {TypeSet::NoAlertOutput, 77, 78},
    {TypeSet::PatternSounder, 19, 19},  {TypeSet::PatternSounder, 71, 72},   {TypeSet::PatternSounder, 105, 105},
    {TypeSet::PatternModule, 19, 19},   {TypeSet::PatternModule, 105, 105},
    {TypeSet::NoSounderGroup, 76, 76},  {TypeSet::NoSounderGroup, 81, 81},
    {TypeSet::LoopIndicator, 76, 77},   {TypeSet::LoopIndicator, 81, 81},
    {TypeSet::FixedVolumeOutput, 16, 16}, {TypeSet::FixedVolumeOutput, 81, 81},
    {TypeSet::NoPulseOutput, 49, 49},   {TypeSet::NoPulseOutput, 56, 56},    {TypeSet::NoPulseOutput, 127, 127},
    {TypeSet::PoweredOutputModule, 115, 115},
    {TypeSet::RestrictedToneSounder, 6, 7}, {TypeSet::RestrictedToneSounder, 16, 16},
    {TypeSet::LoadCheckedSounder, 6, 6}, {TypeSet::LoadCheckedSounder, 16, 16}, {TypeSet::LoadCheckedSounder, 114, 114},
    {TypeSet::SounderBeacon, 113, 113}, {TypeSet::SounderBeacon, 116, 116}, {TypeSet::SounderBeacon, 124, 124},
    {TypeSet::SounderBeacon, 130, 130},
    {TypeSet::NoSounderVolumeBox, 52, 52}, {TypeSet::NoSounderVolumeBox, 74, 75}, {TypeSet::NoSounderVolumeBox, 77, 78},
    {TypeSet::NoSounderVolumeBox, 124, 124},
    {TypeSet::ModeBoxesOnly, 93, 93},
    {TypeSet::CallPointLedFlash, 0, 0}, {TypeSet::CallPointLedFlash, 27, 27}, {TypeSet::CallPointLedFlash, 86, 87},
    {TypeSet::CallPointLedFlash, 89, 89}, {TypeSet::CallPointLedFlash, 132, 134},
    {TypeSet::NoSensorPage, 60, 60},
    {TypeSet::FireOrTechnicalAlarmOnly, 99, 99},
    {TypeSet::InputPageFirst, 95, 95},
    {TypeSet::OutputPageFirst, 96, 96},
    {TypeSet::UNoAlertOutput, 88, 88},  {TypeSet::UNoAlertOutput, 100, 101},
    {TypeSet::SharedZoneModule, 19, 19},
    {TypeSet::FirstPointOnly, 79, 79},
    {TypeSet::FullVolumeSounder, 16, 16}, {TypeSet::FullVolumeSounder, 114, 114},
    {TypeSet::FlatCurrentIndicator, 76, 76}, {TypeSet::FlatCurrentIndicator, 81, 81},
    {TypeSet::FixedTypeSounder, 71, 72},
    {TypeSet::HPhotoSensor, 11, 11},    {TypeSet::HPhotoSensor, 125, 125},
    {TypeSet::HIonSensor, 13, 13},
    {TypeSet::HHeatSensor, 12, 12},
    {TypeSet::SinglePanelTenthsSensor, 11, 11}, {TypeSet::SinglePanelTenthsSensor, 125, 125},
    {TypeSet::SinglePanelTenthsSensor, 135, 135},
    {TypeSet::HostedAnywhere, 101, 101},
    {TypeSet::AncillaryBaseSounder, 74, 74},
    {TypeSet::AncillaryBaseHost, 27, 32}, {TypeSet::AncillaryBaseHost, 34, 37}, {TypeSet::AncillaryBaseHost, 39, 39},
    {TypeSet::AncillaryBaseHost, 63, 63}, {TypeSet::AncillaryBaseHost, 77, 77}, {TypeSet::AncillaryBaseHost, 116, 116},
    {TypeSet::OwnFamilyBaseSounder, 78, 78},
    {TypeSet::URadioDevice, 91, 97},    {TypeSet::URadioDevice, 106, 108},
    {TypeSet::XPanderDevice, 118, 124},
    {TypeSet::XplorerLowAddress, 65, 67},
    {TypeSet::XplorerHighAddress, 68, 70},
    {TypeSet::InputDelayBase, 1, 2},
    {TypeSet::RefinedByFirstPoint, 33, 33}, {TypeSet::RefinedByFirstPoint, 35, 37},
    {TypeSet::RefinedByFirstPoint, 43, 43}, {TypeSet::RefinedByFirstPoint, 51, 51},
    {TypeSet::RefinedByFirstPoint, 64, 64}, {TypeSet::RefinedByFirstPoint, 112, 113},
    {TypeSet::RefinedByFirstPoint, 118, 122}, {TypeSet::RefinedByFirstPoint, 126, 126},
    {TypeSet::XplorerDevice, 65, 70},
    {TypeSet::InputOutputUnit, 51, 51},
    {TypeSet::MultiIOUnit, 126, 126},   {TypeSet::MultiIOUnit, 128, 128},
    {TypeSet::LedOptionSensor, 14, 14}, {TypeSet::LedOptionSensor, 80, 80},
    {TypeSet::ULedOptionSensor, 83, 85}, {TypeSet::ULedOptionSensor, 109, 109},
    {TypeSet::PatternOptionModule, 105, 105},
    {TypeSet::LowVolumeListSounder, 113, 113}, {TypeSet::LowVolumeListSounder, 129, 130},
    {TypeSet::En54Bypass, 0, 0},        {TypeSet::En54Bypass, 33, 33},       {TypeSet::En54Bypass, 53, 54},
    {TypeSet::En54Bypass, 122, 122},
    {TypeSet::En54Message, 0, 2},       {TypeSet::En54Message, 4, 4},        {TypeSet::En54Message, 27, 27},
    {TypeSet::En54Message, 33, 33},     {TypeSet::En54Message, 47, 48},      {TypeSet::En54Message, 53, 54},
    {TypeSet::En54Message, 86, 86},     {TypeSet::En54Message, 117, 117},    {TypeSet::En54Message, 122, 122},
    {TypeSet::En54Fire, 0, 2},          {TypeSet::En54Fire, 4, 4},           {TypeSet::En54Fire, 27, 27},
    {TypeSet::En54Fire, 33, 33},        {TypeSet::En54Fire, 47, 48},         {TypeSet::En54Fire, 53, 54},
    {TypeSet::En54Fire, 61, 61},        {TypeSet::En54Fire, 117, 117},       {TypeSet::En54Fire, 122, 122},
    {TypeSet::En54Delay, 0, 4},         {TypeSet::En54Delay, 11, 14},        {TypeSet::En54Delay, 28, 31},
    {TypeSet::En54Delay, 33, 36},       {TypeSet::En54Delay, 39, 42},        {TypeSet::En54Delay, 47, 48},
    {TypeSet::En54Delay, 53, 54},       {TypeSet::En54Delay, 60, 61},        {TypeSet::En54Delay, 63, 63},
    {TypeSet::En54Delay, 73, 73},       {TypeSet::En54Delay, 117, 122},      {TypeSet::En54Delay, 125, 125},
    {TypeSet::En54Delay, 135, 135},
    {TypeSet::En54Threshold, 34, 37},   {TypeSet::En54Threshold, 39, 42},    {TypeSet::En54Threshold, 62, 62},
    {TypeSet::En54Threshold, 73, 73},   {TypeSet::En54Threshold, 118, 121},
    {TypeSet::En54DelayFree, 86, 86},   {TypeSet::En54DelayFree, 94, 94},
    {TypeSet::En54SinglePanelFire, 3, 4},
    {TypeSet::SinglePanelVolumeSounder, 6, 7},
    {TypeSet::SounderControlUnit, 49, 49}, {TypeSet::SounderControlUnit, 127, 127},
    {TypeSet::LoopPoweredSounderA, 75, 75},
    {TypeSet::LoopBeaconA, 77, 77},
    {TypeSet::BeamDetector, 38, 38},
    {TypeSet::HostListedBaseSounder, 7, 7}, {TypeSet::HostListedBaseSounder, 71, 71},
    {TypeSet::HostListedBaseSounder, 74, 74}, {TypeSet::HostListedBaseSounder, 78, 78},
    {TypeSet::NotOnWirelessPalette, 54, 54}, {TypeSet::NotOnWirelessPalette, 58, 58},
};

} // namespace

// Linear scan of every range, so entry order does not matter; a set with no entries is never
// matched.
bool InTypeSet(TypeSet set, int32_t catalogType)
{
    for (const TypeSetRange& range : TypeSetRanges)
        if (range.set == set && catalogType >= range.first && catalogType <= range.last)
            return true;
    return false;
}

namespace {

struct CodeSetRange {
    CodeSet Set;
    int32_t First;
    int32_t Last;
};

// These ranges hold panel device codes, not catalog indexes. For example, Wireless covers 37 to
// 41, so code 40 is in it and 42 is not.
constexpr CodeSetRange CodeSetRanges[] = {
    {CodeSet::Wireless, 32, 33},         {CodeSet::Wireless, 37, 41},         {CodeSet::Wireless, 43, 44},
    {CodeSet::VireoOnlyOstara, 66, 66},  {CodeSet::VireoOnlyOstara, 126, 126}, {CodeSet::VireoOnlyOstara, 153, 153},
    {CodeSet::VireoOnlyOstara, 252, 254},
    {CodeSet::SensorPageContactMonitor, 26, 26},   {CodeSet::SensorPageContactMonitor, 253, 253},
};

} // namespace

// Same inclusive scan as InTypeSet, applied to device codes.
bool InCodeSet(CodeSet set, int32_t deviceCode)
{
    for (const CodeSetRange& range : CodeSetRanges)
        if (range.Set == set && deviceCode >= range.First && deviceCode <= range.Last)
            return true;
    return false;
}

// Offset for a hosted sounder type; 0 for any type not listed, including the stand-alone wall
// sounders.
int32_t HostedSounderOffset(int32_t catalogType)
{
    struct Hosted {
        int32_t type, offset;
    };
    // The wall sounders 129 and 130 stand alone below the base sounders' band (the read-back
    // gives a 112 or 113 that type below address 128): they carry no host.
    static constexpr Hosted Sounders[] = {{7, 127}, {71, 127}, {112, 127}, {113, 127}, {90, 120}, {101, 120}};
    for (const Hosted& sounder : Sounders)
        if (sounder.type == catalogType)
            return sounder.offset;
    return 0;
}

namespace {
struct SounderTwin {
    int32_t wall, base;
};
// Each entry pairs a wall sounder type with its base sounder type; the lookups below return 0
// where there is no pair.
constexpr SounderTwin SounderTwins[] = {{6, 7}, {129, 112}, {130, 113}};
} // namespace

// Example: BaseSounderTwinOf(129) gives 112; BaseSounderTwinOf(7) gives 0 because 7 is a base
// type.
int32_t BaseSounderTwinOf(int32_t wallType)
{
    for (const SounderTwin& t : SounderTwins)
        if (t.wall == wallType)
            return t.base;
    return 0;
}

// Example: WallSounderTwinOf(113) gives 130.
int32_t WallSounderTwinOf(int32_t baseType)
{
    for (const SounderTwin& t : SounderTwins)
        if (t.base == baseType)
            return t.wall;
    return 0;
}

namespace {

struct FamilyTwin {
    int32_t wired, xpander, xplorer;
};
// Each row holds a wired type with its XPander and XPlorer equivalents; 0 marks no equivalent, as
// for the XPander twins of 43 and 51.
constexpr FamilyTwin FamilyTwins[] = {{33, 122, 68}, {35, 118, 65}, {36, 120, 66},
                                      {37, 121, 67}, {43, 0, 70},   {51, 0, 69}};

} // namespace

// Example: XPanderTwinOf(35) gives 118, and XPanderTwinOf(43) gives 0.
int32_t XPanderTwinOf(int32_t wiredType)
{
    for (const FamilyTwin& t : FamilyTwins)
        if (t.wired == wiredType)
            return t.xpander;
    return 0;
}

// Example: XplorerTwinOf(43) gives 70; a type not in the table gives 0.
int32_t XplorerTwinOf(int32_t wiredType)
{
    for (const FamilyTwin& t : FamilyTwins)
        if (t.wired == wiredType)
            return t.xplorer;
    return 0;
}

// With excludeAux false, the auxiliary base sounder 71 counts as well; with it true, only the
// BaseSounder set counts.
bool IsBaseSounderAux(int32_t index, bool excludeAux)
{
    return InTypeSet(TypeSet::BaseSounder, index) || (!excludeAux && InTypeSet(TypeSet::AuxBaseSounder, index));
}

// Includes the auxiliary type, so IsBaseSounder(71) is true.
bool IsBaseSounder(int32_t index)
{
    return IsBaseSounderAux(index, false);
}

// Says whether sounderIndex can sit in the base of hostIndex, judging mostly by the host's kind
// and family. A sounder type not named here is never accepted.
bool CanCarryBaseSounder(int32_t sounderIndex, int32_t hostIndex)
{
    // The host template gives Kind 2 (Sensor) and Family; for a host index without a row, the
    // empty record is used.
    const RDeviceTemplateV2 host = GetDeviceTemplate(hostIndex);
    switch (sounderIndex) {
    case 7:
    case 112:
    case 113:
        if (hostIndex == 125)
            return false;
        // Sensor-kind hosts plus the two indicator types 76 and 81, except 125.
        return host.Kind == 2 || hostIndex == 76 || hostIndex == 81;
    case 71:
    case 72:
        if (hostIndex == 17)
            return false;
        return host.Kind == 2;
    case 74:
        // Any family 1 sensor qualifies. For example, host 28 (Kind 2, Family 1) accepts 74, and
        // the listed XP95 hosts accept it as well.
        if (host.Family == 1 && host.Kind == 2)
            return true;
        switch (hostIndex) {
        case 34:
        case 35:
        case 36:
        case 37:
        case 39:
        case 77:
            return true;
        default:
            return false;
        }
    case 78:
        // Only family 4 sensors. For example, host 65 (Kind 2, Family 4) accepts 78, and host 34
        // (Family 2) does not.
        return host.Kind == 2 && host.Family == 4;
    case 101:
        if (hostIndex == 101)
            return false;
        // Only the U-protocol hosts listed below carry the platform sounder.
        switch (hostIndex) {
        case 83:
        case 84:
        case 85:
        case 102:
        case 109:
        case 110:
        case 111:
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

// Kinds 2 to 5 (Sensor, Call Point, Base, Input) count as inputs.
bool IsInputKind(int32_t kind)
{
    return kind >= 2 && kind <= 5;
}

// Kinds 6 and 7 (Output, Sounder) are outputs; kind 0 or 1 is neither input nor output.
bool IsOutputKind(int32_t kind)
{
    return kind == 6 || kind == 7;
}

bool SupportsModeChange(int32_t index)
{
    return InTypeSet(TypeSet::ModeChangeSensor, index);
}

// Returns one end of a sensitivity range; types not listed give 0 at both ends unless they are
// A-protocol. For example, index 14 in mode 2 gives 0 to 88, in other modes 1 to 5, and index 34
// gives 25 to 70.
double SensitivityLimit(int32_t index, bool upper, int32_t mode)
{
    double lower = 0.0;
    double upperLimit = 0.0;
    switch (index) {
    case 11:
    case 22:
    case 125:
        lower = 1.0;
        upperLimit = 5.0;
        break;
    case 12:
    case 23:
    case 80:
        lower = 0.0;
        upperLimit = 88.0;
        break;
    case 13:
    case 24:
        lower = 0.1;
        upperLimit = 0.45;
        break;
    case 14:
        if (mode == 2) {
            lower = 0.0;
            upperLimit = 88.0;
        } else {
            lower = 1.0;
            upperLimit = 5.0;
        }
        break;
    case 85:
        lower = 0.0;
        upperLimit = 1.0;
        break;
    case 135:
        lower = 0.5;
        upperLimit = 3.8;
        break;
    default:
        break;
    }
    // Every A-protocol device shares one sensitivity range, whatever the type gave above.
    const CatalogRow* row = findRow(index);
    // The override runs after the switch, so it wins for any A-protocol row; a type that is a gap
    // falls back to the switch result.
    if (row != nullptr && row->Protocol == 'A') {
        lower = 25.0;
        upperLimit = 70.0;
    }
    return upper ? upperLimit : lower;
}

// ---- Name lists ----------------------------------------------------------------------

std::string SubDeviceKindName(int32_t kind)
{
    return nameAt(SubDeviceKindNames, kind);
}

std::string InputFunctionName(int32_t n)
{
    return nameAt(InputFunctionNames, n);
}

// Fixed labels by panel input number; 13 and 17 both take the shared Evacuate label from
// FixedLabels.
std::string PanelInputFunctionName(int32_t n)
{
    switch (n) {
    case 0: return "Fault Input";
    case 1: return "Reset Input (RES)";
    case 2: return "Intermittent Input (INT)";
    case 3: return "Continuous Input (CNT)";
    case 4: return "Ack. Alarm Input (SIL)";
    case 5: return "Input 1 (PR1)";
    case 6: return "Input 2 (PR2)";
    case 7: return "Input 3 (PR3)";
    case 8: return "Function 1";
    case 9: return "Function 2";
    case 10: return "Reset";
    case 12: return "Re Sound";
    case 13: return EvacuateShortLabel();
    case 14: return "Alert";
    case 16: return "Pre Alarm";
    case 17: return EvacuateShortLabel();
    default: return {}; // 11, 15 and anything out of range
    }
}

// The numbered form accepts any n, negative included. The named form knows only modes 0 to 2 and
// gives an empty string otherwise.
std::string SensorModeName(int32_t n, bool numbered)
{
    if (numbered)
        return "Mode " + std::to_string(n);
    switch (n) {
    case 0: return "Multi";
    case 1: return "Photo";
    case 2: return "Heat";
    default: return {};
    }
}

std::string DeviceFilterName(int32_t n)
{
    return nameAt(DeviceFilterNames, n);
}

// With noLow false the list starts with 50, 55 and 60, giving 13 entries; with it true, 10 entries
// from 70 upward.
std::vector<std::string> VolumeChoiceList(bool noLow)
{
    std::vector<std::string> list;
    if (!noLow)
        list = {"50", "55", "60"};
    for (const char* v : {"70", "78", "80", "85", "88", "90", "93", "94", "95", "98"})
        list.emplace_back(v);
    return list;
}

// The zephra list is fixed at three entries. Otherwise the result is the first ShortToneCount or
// all 51 numbered tones.
std::vector<std::string> SounderToneList(bool zephra, bool shortList)
{
    if (zephra)
        return {"800/970Hz", "970Hz Continuous", "970Hz Intermittent"};
    const std::size_t count =
        shortList ? static_cast<std::size_t>(ShortToneCount) : NumberedToneNames.size();
    return std::vector<std::string>(NumberedToneNames.begin(),
                                    NumberedToneNames.begin() + static_cast<std::ptrdiff_t>(count));
}

namespace {

// The sensors whose sensitivities the panel counts coarser: by type, the scale, and the scale in
// mode 2.
struct SensitivityScaleRow {
    int32_t type, scale, scaleInMode2;
};
// Type 14 is the only entry whose scale changes with mode: 10 normally and 100 in mode 2.
constexpr SensitivityScaleRow SensitivityScales[] = {
    {11, 10, 10}, {125, 10, 10}, {12, 100, 100}, {80, 100, 100}, {14, 10, 100}};

} // namespace

// True for the loop sounders (6, 7, 112, 113, 129, 130) and the high-output sounder 114.
bool ModeWordIsVolume(int32_t catalogType)
{
    return InTypeSet(TypeSet::LoopSounder, catalogType) || InTypeSet(TypeSet::HighOutputSounder, catalogType);
}

// Types not listed use a scale of 1. For example, SensitivityScale(14, 2) gives 100 and
// SensitivityScale(12, 0) gives 100.
int32_t SensitivityScale(int32_t catalogType, int32_t mode)
{
    for (const SensitivityScaleRow& s : SensitivityScales)
        if (s.type == catalogType)
            return mode == 2 ? s.scaleInMode2 : s.scale;
    return 1;
}

// 3 only for the rate-of-rise heat sensor set, which holds type 80 alone; 0 for every other type.
int32_t ModeWireOffset(int32_t catalogType)
{
    return InTypeSet(TypeSet::RateOfRiseHeatSensor, catalogType) ? 3 : 0;
}

} // namespace corvex
