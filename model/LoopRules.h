#pragma once
// Two limits of a detection loop beyond the panel's point limit: the current drawn by its
// loop-powered sounders, and how many radio devices its radio gateways can serve.

#include <cstdint>
#include <vector>
#include <string>

namespace corvex {

class TNetNode;
class ModelHost;

inline constexpr float NetworkSounderBudgetMA = 390.0f;
inline constexpr float SinglePanelSounderBudgetMA = 180.0f;
inline constexpr int32_t RadioExpanderMasterType = 98;
inline constexpr int32_t XPanderLoopInterfaceType = 117;
inline constexpr int32_t DevicesPerRadioMaster = 32;
inline constexpr int32_t DevicesPerLoopInterface = 15;
inline constexpr int32_t MaxLoopInterfaces = 5;

// Catalog types served by a Radio Expander Master (91..97 and 106..108).
bool IsRadioDeviceType(int32_t type);

class TLoopRules {
public:
    TLoopRules(TNetNode& nodes, ModelHost& host) : m_nodes(nodes), m_host(host) {}

    // Current of a sounder at a volume code on the panel (record number), mA.
    float SounderCurrent(int32_t panel, int32_t volumeCode) const;
    // Sounder current of the loop (record number), from its cache unless asked to recompute.
    float LoopSounderCurrent(int32_t loop, bool recompute);
    // Adds or subtracts the device's sounder current to its loop's cache.
    void AdjustLoopSounderCurrent(int32_t loop, int32_t device, bool add);
    float SounderLoadPercent(float milliamps) const;

    bool RadioCapacityAvailableU(int32_t node, int32_t loop, int32_t type);
    bool RadioCapacityAvailableA(int32_t node, int32_t loop, int32_t type);
    // True when removing or changing a device of this type would strand radio devices.
    bool RadioInterfaceRequired(int32_t node, int32_t loop, int32_t type);
    bool CanDeleteRadioMaster(int32_t node, int32_t loop, int32_t type);
    std::string RadioDevicesText(int32_t node, int32_t loop);

private:
    struct LoopTally {
        int32_t masters = 0;     // type 98
        int32_t interfaces = 0;  // type 117
        int32_t radioU = 0;      // 91..97 and 106..108
        int32_t radioA = 0;      // 118..124
    };
    // Counts the live devices of a loop, each read by its number; false when the panel or loop
    // cannot be read.
    bool tally(int32_t node, int32_t loop, LoopTally& counts);

    TNetNode& m_nodes;
    ModelHost& m_host;
};

} // namespace corvex
