#pragma once
// The kind of a project: a network of panels or a single-panel configuration, a Zephra
// network or not, the lite edition or not. Each project (TNetwork::Kind()) holds its own and
// alone decides it, at its open, its creation and the import of an older layout; every rule
// that depends on the kind asks the project it works on, or is handed the kind by whoever
// holds that project. Nothing program-wide keeps a kind: two projects alive at once (a test's,
// a conversion's beside the open one) each answer for themselves.

#include <cstdint>
#include <string>

namespace corvex {

struct ProjectKind {
    // A single-panel configuration (".prm"); false for a network of panels.
    bool SinglePanel = false;
    // A Zephra project: the network kind of ".qsv" files, its panels U panels and repeaters.
    bool Zephra = false;
    // The lite edition, limited to small sites.
    bool Lite = false;

    // The byte the single-panel question is kept and passed on as: 0 network of panels, 1 single
    // panel.
    uint8_t NetworkType() const { return SinglePanel ? 1 : 0; }
    // Number of zones a panel of this kind has: 500, or 16 in a single-panel configuration.
    int32_t ZoneCount() const { return SinglePanel ? 16 : 500; }

    bool operator==(const ProjectKind&) const = default;
};

// Why a project of this kind cannot hold a panel of this loop-protocol letter, in words for the
// user; empty when it can. A single-panel project holds one H or A panel; a Zephra project U
// panels and repeaters ('0', 'L'); any other network H and A panels and repeaters.
std::string PanelFamilyRefusal(const ProjectKind& kind, char letter);

} // namespace corvex
