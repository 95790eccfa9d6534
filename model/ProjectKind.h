#pragma once
// Whether the open project is a network of panels or a single-panel configuration: the one
// run-time value most rules of the program ask. Apart from the rest of the edition block
// (model/QrGlob.h) because far more files read it than change anything else there.

#include <cstdint>
#include <string>

namespace corvex {

// Whether the open project is a single-panel configuration; false for a network of panels.
// The question every rule asks.
bool SinglePanelProject();

// The same as the byte it is kept and passed on as: 0 network of panels, 1 single-panel
// configuration. Set from the project's header line (any other line refuses the open), the
// file's type and the new-project and import commands, never to another value.
uint8_t NetworkType();
void SetNetworkType(uint8_t type);

// Why the open project cannot hold a panel of this loop-protocol letter, in words for the
// user; empty when it can. A single-panel project holds one H or A panel; a Zephra project
// (model/ZephraProject.h) U panels and repeaters ('0', 'L'); any other network H and A panels
// and repeaters.
std::string PanelFamilyRefusal(char letter);

} // namespace corvex
