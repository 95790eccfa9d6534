#pragma once
// Builders for the validation, repair and maintenance tests: devices placed through their
// panels, raw edits of single records (the damage a test needs), list slots written and
// read whatever their width, and the largest site the tables can hold.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/CERecordTable.h"
#include "model/RecordBuffer.h"

namespace corvex {
class TNetwork;
class TDevice;
class TSubDevice;
} // namespace corvex

namespace corvex::testing {

TDevice& DeviceTable(TNetwork& network);
TSubDevice& SubDeviceTable(TNetwork& network);

// Adds a device through its panel, so that the loop and the panel count it; answers its
// record number, or -1 when it was refused.
int32_t AddLoopDevice(TNetwork& network, int32_t panel, int32_t loop, int32_t type, int32_t address,
                      int32_t zone = 1, const std::string& text = "");
// The sub-device record of a device's sub-address, -1 when there is none.
int32_t PointOf(TNetwork& network, int32_t device, int32_t subAddress);
// Links a host device to its base sounder the way adding a base sounder does.
void LinkBaseSounder(TNetwork& network, int32_t host, int32_t sounder);

// Changes the raw bytes of one record (deleted ones too) and writes it back.
void EditDevice(TNetwork& network, int32_t device, const std::function<void(RecordBuffer&)>& edit);
void EditPoint(TNetwork& network, int32_t point, const std::function<void(RecordBuffer&)>& edit);
void EditPanel(TNetwork& network, int32_t panel, const std::function<void(RecordBuffer&)>& edit);
void EditLoop(TNetwork& network, int32_t loop, const std::function<void(RecordBuffer&)>& edit);

// Writes values into a list from slot 0 (doubles for double lists); the other slots stay.
void SetListValues(RecordBuffer& bytes, const CEListField& list, const std::vector<int64_t>& values);
// The first `count` slots of a list (double lists: the values cut to integers).
std::vector<int64_t> ListValues(const RecordBuffer& bytes, const CEListField& list, int32_t count);

// Makes the cause and the effect list of the first action name the site's first `most` loop
// points: one row of the report's page far larger than a part. Answers the number of points.
std::size_t ListPointsInTheFirstAction(TNetwork& network, int64_t most);

struct LargestSite {
    int32_t panels = 0;
    int32_t devices = 0;
    int64_t subDevices = 0;
    int32_t entriesPerKind = 0;
};

// Fills an open, empty configuration as far as the memory-size setting 2 allows: `panels`
// H panels of four loops with a photo sensor on each of their 127 addresses (64 panels fill
// the sub-device table exactly), and `entriesPerKind` actions, disablements, test modes,
// groups and areas whose loop-point lists are full of distinct points (filledSlots >= 0: only
// the first filledSlots slots of each list are filled, as entries that name a few items each).
LargestSite BuildLargestSite(TNetwork& network, int32_t panels, int32_t entriesPerKind, int32_t filledSlots = -1);

} // namespace corvex::testing
