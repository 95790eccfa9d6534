#pragma once
// The loop manager's rules, without a window: the rows of one loop (a device with its
// further points), the classes of points, the delay lists, and reading and writing the
// input and output attributes of one point.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

class TNetwork;
class SubDeviceView;
class TSubDevice;

enum class PointClass { Common, Input, Output };
// Kinds 2..5 are inputs, 0, 6 and 7 outputs; 1 (common) and anything else are neither.
PointClass PointClassOf(int32_t kind);

// "0", "0.5", "1.0" ... "10.0": entry k is k x 0.5 minutes.
const std::vector<std::string>& LoopDelayEntries();
// The entry a stored delay equals exactly, or -1 (shown as no entry).
int32_t LoopDelayIndex(float minutes);

struct LoopAttributes {
    bool ByPass = false;
    bool Poll = false;
    bool DefRing = false;
    bool Evacuatable = false;
    bool AlertOutput = false;
    bool PreAlarmOutput = false;
    bool TechAlarmOutput = false;
    bool FaultOutput = false;
    bool Security = false;
    bool Silencable = false;
    int32_t StageOne = 0; // delay entries; -1 keeps the stored delay
    int32_t StageTwo = 0;
};

// The attributes of a sub-device record.
LoopAttributes ReadLoopPoint(const SubDeviceView& point);
// Writes the attributes the point's class takes into sub-device record `record`, staged in a
// value and stored whole; no cursor is read or moved. False (nothing written) for a common
// point or a record that is not there. Alert output is written cleared for the types that
// have none.
bool WriteLoopPoint(TSubDevice& points, int32_t record, int32_t catalogType, const LoopAttributes& attributes);
bool HasNoAlertOutput(int32_t catalogType);

struct LoopManagerRow {
    int32_t Device = -1;    // device record
    int32_t SubDevice = -1; // sub-device record
    int32_t Point = 0;      // 0 for the device row
    int32_t Address = 0;
    int32_t CatalogType = -1;
    int32_t Kind = 0;       // the point's kind
    bool HasBaseSounder = false;
    int32_t Zone = 0;
    std::string TypeText;
    std::string LocationText;
    std::vector<LoopManagerRow> Points; // further points of a device row
};

// Every device of the loop in table order with its further points; unreadable points are
// skipped.
std::vector<LoopManagerRow> LoopManagerRows(TNetwork& network, int32_t loopRecord);

} // namespace corvex
