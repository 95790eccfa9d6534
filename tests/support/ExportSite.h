#pragma once
// A network for the export writers' tests, built in code with known values everywhere the
// files show a value: panels of the letters H, A, U, L and 0, a 3-point, a 17-point and a
// type-104 device, I/O modules of types 3 and 6, and panel I/O and channels labelled by
// their numbers. The expected lines of a test follow from the values listed here.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ModelHost.h"
#include "model/VNetwork.h"
#include "support/TempDir.h"

namespace corvex::testing {

// An empty configuration in a private folder, with the edition values a process starts
// with; Renew closes it and starts another empty one, of a single panel when asked (its
// project file a ".prm" file, the way the program makes one).
class ScratchNetwork {
public:
    ScratchNetwork();
    ~ScratchNetwork();
    ScratchNetwork(const ScratchNetwork&) = delete;
    ScratchNetwork& operator=(const ScratchNetwork&) = delete;
    bool Renew(bool singlePanel = false);

    SilentModelHost host;
    TNetwork network;

private:
    std::unique_ptr<TempDir> m_dir;
};

// The panel stamp every export panel carries.
inline constexpr double ExportStamp = 45000.25;

struct ExportSite {
    int32_t h = -1, a = -1, u = -1, l = -1, none = -1; // panel records (addresses 1 to 5)
    std::vector<int32_t> hLoops, aLoops;
    int32_t module3 = -1, module6 = -1;
};

// Panels, in record order:
//  1 "North" H, location "Main hall", one loop: type 21 (3 points, base sounder fitted) at
//    address 1 zone 1, type 9 (17 points) at 3 zone 2, type 104 (3 points) at 5 zone 3;
//    modules "Sounders" type 3 at address 1 and "Repeater" type 6 at address 2.
//  2 "East" A, location "Annexe", first-loop number 1, one loop: type 35 at address 1 zone 4.
//  3 "West" U, one loop without devices.  4 "Display" L, no loops.  5 "Gate" 0, no loops.
// Every point i of a device at address d is named "D<d>.<i>" with input function i % 4.
// Panel I/O points of type t: zone t, text "IO <t>", output for t >= 10, function t % 5.
// Channel c of a module: zone c, name "Ch <c>", output for odd c, function 1.
ExportSite BuildExportSite(TNetwork& network);

// Labels every point of the current device as described above.
void LabelDevicePoints(TNetwork& network, int32_t device);
// Labels every panel I/O point of the panel as described above.
void LabelPanelIO(TNetwork& network, int32_t node);
// Sets the panel's stamp, first-loop number and location text.
void SetPanelDetails(TNetwork& network, int32_t node, double stamp, int16_t firstLoop, const std::string& location);

} // namespace corvex::testing
