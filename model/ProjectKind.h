#pragma once
// Whether the open project is a network of panels or a single-panel configuration: the one
// question about the open project most rules of the program ask. The project holds it, never
// the edition block (model/QrGlob.h).

#include <cstdint>
#include <string>

namespace corvex {

// Whether the open project is a single-panel configuration; false for a network of panels,
// and while no project is open, so nothing of a closed or refused project reaches the next.
// The open project (TNetwork::SinglePanelProject()) holds the answer and alone decides it, at
// its open, its creation and the import of an older layout; this reads it for the rules that
// have no network to hand.
bool SinglePanelProject();

// The same as the byte it is passed on as: 0 network of panels, 1 single-panel configuration.
uint8_t NetworkType();

// Why the open project cannot hold a panel of this loop-protocol letter, in words for the
// user; empty when it can. A single-panel project holds one H or A panel; a Zephra project
// (model/ZephraProject.h) U panels and repeaters ('0', 'L'); any other network H and A panels
// and repeaters.
std::string PanelFamilyRefusal(char letter);

} // namespace corvex
