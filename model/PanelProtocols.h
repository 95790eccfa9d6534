#pragma once
// What the program knows of each kind of panel by its protocol letter: the letter a panel
// record, its loops and the catalog's device templates hold ('H', 'A' and 'U' for the three
// loop protocols, 'L' and '0' for the two repeaters). One row per letter; the rooms ask the
// row instead of switching on the letter, so a new kind of panel is one row here and the
// code its own behaviour needs.

#include <cstdint>
#include <span>
#include <string_view>

#include "model/ItemKinds.h"

namespace corvex {

// How the content list shows a sensor's day and night sensitivity on the protocol's loops:
// blank, in hundredths ("0.75"), or a multi-mode sensor's modes ("Mode 3") and another sensor's
// whole number.
enum class SensitivityText : uint8_t { Blank, Hundredths, ModeOrWhole };

struct PanelProtocol {
    char Letter;
    // The name a panel added from the palette gets; empty for the repeater, whose name depends
    // on the edition (RepeaterPanelName).
    std::string_view NewPanelName;
    // The panel row's "Details" cell in the content list; empty for none.
    std::string_view ListName;
    // Whether a palette key names the panel's loop count ("!BH4").
    bool HasLoops;
    // The highest device address and the most devices a loop of the protocol holds; 0 for a
    // panel without loops.
    int32_t MaxLoopAddress;
    int32_t MaxLoopDevices;
    // A base sounder's address is its host's plus this, up to the highest address; 0 for a
    // panel without loops.
    int32_t BaseSounderOffset;
    int32_t MaxBaseSounderAddress;
    // Whether, in the second network edition, a base sounder added from the palette or New
    // Device needs its address (host + BaseSounderOffset) free on the loop and not yet given
    // to a sounder added earlier in the session.
    bool SounderAddressChecked;
    // The columns the content list adds after "Name" and "Details" for a selected panel.
    std::span<const KindColumn> PanelColumns;
    // The network panel's image with two loops and with four; -1 for the common one.
    int32_t ImageTwoLoops;
    int32_t ImageFourLoops;
    SensitivityText Sensitivity;
    // A display-only panel (the 'L' repeater): the tree shows only its modem and dialer, and it
    // takes no modules, panel I/O or modem of its own. The '0' repeater, without loops of its
    // own too, is not one: its node lists loops, panel I/O and modules as a panel's does.
    bool DisplayOnly;
    // In the second network kind the loop's base sounders sit above every host (the hosts go
    // up to MaxBaseSounderAddress - BaseSounderOffset), and a loop's list shows the hosts only.
    bool SoundersAboveHosts;
    // The panel and its loops offer the loop calculation.
    bool LoopCalculation;
};

// The row of the letter; nullptr for a letter no panel has.
const PanelProtocol* FindPanelProtocol(char letter);
// Every row, in the order the catalog lists the protocols.
std::span<const PanelProtocol> PanelProtocols();
// Whether the letter's row has the trait (ProtocolHas(letter, &PanelProtocol::DisplayOnly));
// false for a letter no panel has.
bool ProtocolHas(char letter, bool PanelProtocol::*trait);
// The highest address a host of a base sounder may have on a loop of the row: its sounder
// still fits below the row's highest sounder address.
int32_t HighestHostAddress(const PanelProtocol& protocol);

} // namespace corvex
