#pragma once
// The converters of older record layouts, one struct per table they rewrite, named as the table
// is (convert::TNetNode::ConvertFrom169 rewrites panel files). They sit here rather than in the
// tables' own headers because a new older layout adds one: declared with its table, it would
// rebuild every user of the table; here it rebuilds the conversion and its tests.
// Each rewrites the files it names in place and answers false when one cannot be read or
// written; the file that failed keeps its old contents, files converted before it stay converted.
// They bind their own files and touch no open table (model/ConvertPanelTables.cpp,
// model/ConvertCETables.cpp).

#include <cstdint>
#include <string>

namespace corvex::convert {

struct TNetNode {
    // 169-byte panels to 681 bytes, then the I/O modules (TIOModule::ConvertFrom23).
    static bool ConvertFrom169(const std::string& nodePath, const std::string& ioModPath);
    // 681-byte panels to 809 bytes.
    static bool ConvertFrom681(const std::string& nodePath);
    // 809-byte panels to the current layout, then local I/O, I/O channels and sub-devices. A
    // single-panel project's panels take what a single panel holds where the older layout had
    // nothing.
    static bool ConvertFrom809(const std::string& nodePath, const std::string& lioPath,
                               const std::string& subDevPath, const std::string& devicePath,
                               const std::string& ioChanPath, const std::string& ioModPath, bool singlePanel);
    // Step 0: 823-byte panels to the current layout; then, for every step, one catalog pass
    // over the devices (TDevice::RenumberTypes). step and variant are 0 or 1.
    static bool ConvertFrom823(const std::string& nodePath, const std::string& devicePath, int32_t step,
                               int32_t variant);
    // 838-byte and 1102-byte panels to the current layout.
    static bool ConvertFrom838(const std::string& nodePath);
    static bool ConvertFrom1102(const std::string& nodePath);
    // 29-byte devices and 51-byte loops to the current layouts.
    static bool ConvertDevices(const std::string& devicePath);
    static bool ConvertLoops(const std::string& loopPath);
};

struct TDevice {
    // 29-byte device records to the current layout.
    static bool ConvertFrom29(const std::string& devicePath);
    // One pass of catalog renumbering over a current device file (step and variant 0 or 1):
    // variant 1 raises types from 25 by one; otherwise step 0 raises types from 16 by ten and
    // step 1 raises types from 63 by one.
    static bool RenumberTypes(const std::string& devicePath, int32_t step, int32_t variant);
    // 103-byte sub-device records to the current layout (TSubDevice::ConvertFrom103); the
    // device file is not read.
    static bool ConvertSubDevices(const std::string& devicePath, const std::string& subDevPath);
};

struct TSubDevice {
    static bool ConvertFrom103(const std::string& subDevPath);
};

struct TLoop {
    static bool ConvertFrom51(const std::string& loopPath);
};

struct TIOModule {
    // 23-byte module records to the current layout (every module becomes the general type 1).
    static bool ConvertFrom23(const std::string& ioModPath);
    // 88-byte channel records (TIOChannel::ConvertFrom88; the module file is not read).
    static bool ConvertChannels(const std::string& ioModPath, const std::string& ioChanPath);
};

struct TIOChannel {
    static bool ConvertFrom88(const std::string& ioChanPath);
};

struct TLocalIO {
    static bool ConvertFrom90(const std::string& lioPath);
};

// The cause-and-effect tables: files of the older record sizes rewritten in the current layout.
// ScaleZoneFractions turns the zone values of the oldest layout, which stored them as fractions
// (2.07 for zone 7), into whole zone numbers; it runs before that layout's ConvertFrom.
struct TVAction {
    static bool ConvertFrom44924(const std::string& path);
    static bool ConvertFrom51324(const std::string& path);
    static bool ScaleZoneFractions(const std::string& path);
};

struct TDisable {
    static bool ConvertFrom63204(const std::string& path);
    static bool ConvertFrom66404(const std::string& path);
    static bool ScaleZoneFractions(const std::string& path);
};

struct TTest {
    static bool ConvertFrom24521(const std::string& path);
    static bool ConvertFrom27721(const std::string& path);
    static bool ScaleZoneFractions(const std::string& path);
};

} // namespace corvex::convert
