#pragma once
// Whether the open project is a network of panels or a single-panel configuration: the one
// run-time value most rules of the program ask. Apart from the rest of the edition block
// (model/QrGlob.h) because far more files read it than change anything else there.

#include <cstdint>

namespace corvex {

// 0: network of panels, 1: single-panel configuration.
uint8_t NetworkType();
void SetNetworkType(uint8_t type);

} // namespace corvex
