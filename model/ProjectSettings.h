#pragma once
// What the program's settings decide of a project: the memory size its sub-device table holds,
// whether the program runs dial-up only (its tables then offer no panel), and the access codes
// a new panel starts with, which the open's check also puts back. The program hands them to a
// project when it makes it (TNetwork::UseSettings); the model never reads them from a store of
// the whole process, so two projects alive at once each answer by their own.

#include <cstdint>
#include <string>

namespace corvex {

// The panel access codes a new panel starts with. The settings store may replace them; they
// are never logged.
struct PanelAccessCodes {
    std::string Level2 = "4312";
    std::string Level3 = "2314";
    std::string SinglePanelLevel3 = "6958";
};

inline constexpr int32_t DefaultMemorySize = 1;
// The sub-device table's capacity for a memory size (0 to 2).
constexpr int64_t SubDeviceCapacityFor(int32_t memorySize)
{
    return memorySize <= 0 ? 58519 : memorySize == 1 ? 103632 : 552704;
}
inline constexpr int64_t DefaultSubDeviceCapacity = SubDeviceCapacityFor(DefaultMemorySize);

struct ProjectSettings {
    // 0 to 2; a damaged stored value is held to that range where it is read.
    int32_t MemorySize = DefaultMemorySize;
    // The program started dial-up only: the panel table offers no panel.
    bool DialUpOnly = false;
    PanelAccessCodes DefaultCodes;

    int64_t SubDeviceCapacity() const { return SubDeviceCapacityFor(MemorySize); }

    // The default settings with another memory size, for a project sized otherwise.
    static ProjectSettings WithMemorySize(int32_t memorySize)
    {
        ProjectSettings settings;
        settings.MemorySize = memorySize;
        return settings;
    }
};

// The settings of a project made without the program's (a tool's, a test's).
const ProjectSettings& DefaultProjectSettings();

} // namespace corvex
