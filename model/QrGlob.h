#pragma once
// The edition block: process-wide values that describe the open project (memory size,
// dial-up only) and the reset that restores them all. The other edition values have headers
// of their own, so that a file includes only what it reads: model/Edition.h (names, version),
// model/FixedLabels.h (labels, codes, channel names), model/TextHelpers.h (text helpers).
// Whether a project is a single-panel, a Zephra or a lite project is that project's own
// (TNetwork::Kind(), model/ProjectKind.h), never the edition block's.

#include <cstdint>

namespace corvex {

// ---- Run-time values -----------------------------------------------------------------
inline constexpr int32_t DefaultMemorySize = 1;
int32_t MemorySize();
// Stores the memory-size setting, clamped to 0..2 so a damaged stored value cannot reach
// the capacity rules.
void SetMemorySize(int32_t size);
// The sub-device table's capacity for the current memory size.
int64_t SubDeviceCapacity();
int64_t SubDeviceCapacityFor(int32_t memorySize);

bool DialUpOnlyMode();
void SetDialUpOnlyMode(bool on);

// Restores the values a process starts with, those of the other edition headers too (tests
// use it between cases).
void ResetEditionBlock();

} // namespace corvex
