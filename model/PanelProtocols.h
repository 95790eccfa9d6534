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

// What a loop's row in its panel's content list shows after its device count: nothing, the
// loop sounder current used (with the bar of the first four loops), or its radio devices.
enum class LoopListDetail : uint8_t { None, SounderCurrent, RadioDevices };

// The device filters a loop's content list offers: none, the wireless and intelligent buttons,
// or the buttons of the device families (the second family's "XPander" radio devices among them).
enum class LoopDeviceFilters : uint8_t { None, WirelessAndIntelligent, Families };

// A network panel node's picture in the tree by its loop count (one, two, four); 0 for another
// count.
struct LoopCountImages {
    int32_t One = 0;
    int32_t Two = 0;
    int32_t Four = 0;
};

class TLoopRules;

// The network family a panel belongs to: a project holds the panels of one family and the
// repeaters (which belong to none); a panel of the second family makes its project a Zephra
// project.
enum class PanelFamily : uint8_t { None, First, Zephra };

// A panel's pictures besides its protocol's: a display-only panel's, a network panel's without
// loops (also the list's for a protocol without pictures of its own), a single panel's and a
// Vireo panel's.
inline constexpr int32_t DisplayOnlyPanelImage = 25;
inline constexpr int32_t PanelWithoutLoopsImage = 37;
inline constexpr int32_t SinglePanelImage = 43;
inline constexpr int32_t VireoPanelImage = 70;

// A row is written with its members' names; a member left out has the value given here.
struct PanelProtocol {
    char Letter;
    // The name a panel added from the palette gets; empty for the repeater, whose name depends
    // on the edition (RepeaterPanelName).
    std::string_view NewPanelName;
    // The panel row's "Details" cell in the content list; empty for none.
    std::string_view ListName;
    // Whether the panel has loops of its own: a palette key then names its loop count ("!BH4").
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
    // The network panel's image in the content list with up to two loops and with four; -1 for
    // the common one.
    int32_t ImageTwoLoops;
    int32_t ImageFourLoops;
    // Its node's image in the tree.
    LoopCountImages TreeImages = {};
    SensitivityText Sensitivity;
    // A display-only panel (the 'L' repeater): the tree shows only its modem and dialer, and it
    // takes no modules, panel I/O or modem of its own. The '0' repeater, without loops of its
    // own too, is not one: its node lists loops, panel I/O and modules as a panel's does.
    bool DisplayOnly;
    // In a Zephra project the loop's base sounders sit above every host (the hosts go
    // up to MaxBaseSounderAddress - BaseSounderOffset), and a loop's list shows the hosts only.
    bool SoundersAboveHosts;
    // The panel and its loops offer the loop calculation.
    bool LoopCalculation;
    // A repeater without loops of its own that still has panel I/O (the '0' row): the panel
    // settings window offers no loop count, its panel I/O is only its function inputs, relays and
    // outputs and is not edited in the panel I/O window, and its row in the list of panels shows
    // no calibration time and no points in use.
    bool WithoutLoops = false;
    // The panel's row in the list of panels shows its default sounder volume.
    bool DefaultVolumeShown = false;
    // A loop's row and a loop's device filters in the content list.
    LoopListDetail LoopDetail = LoopListDetail::None;
    LoopDeviceFilters DeviceFilters = LoopDeviceFilters::None;
    // A sensor mode change on the protocol's loops names its modes by number and takes no values.
    bool NumberedModes = false;
    // A single-panel project may be made of a panel of the protocol.
    bool SinglePanelOffered = false;
    // The palette offers the wireless devices for the protocol's loops.
    bool WirelessPalette = true;
    // The protocols whose device templates the protocol's loops take from the palette (its own
    // among them), and those its loops take besides in a Zephra project.
    std::string_view CarriesDevicesOf = {};
    std::string_view ZephraProjectCarries = {};
    PanelFamily Family = PanelFamily::None;
    // Whether a loop still has room for a radio device of a type (nullptr: no radio limit).
    bool (TLoopRules::*RadioCapacity)(int32_t node, int32_t loop, int32_t type) = nullptr;
};

// The row of the letter; nullptr for a letter no panel has.
const PanelProtocol* FindPanelProtocol(char letter);
// Every row, in the order the catalog lists the protocols.
std::span<const PanelProtocol> PanelProtocols();
// Whether the letter's row has the trait (ProtocolHas(letter, &PanelProtocol::DisplayOnly));
// false for a letter no panel has.
bool ProtocolHas(char letter, bool PanelProtocol::*trait);
// The family of the letter's panels; None for a repeater or a letter no panel has.
PanelFamily FamilyOf(char letter);
// The highest device address on a loop of the letter's protocol (PanelProtocol::MaxLoopAddress);
// 0 for a letter no panel has or a panel without loops.
int32_t MaxLoopAddressOf(char letter);
// The highest address a host of a base sounder may have on a loop of the row: its sounder
// still fits below the row's highest sounder address.
int32_t HighestHostAddress(const PanelProtocol& protocol);
// Whether a loop of the protocol takes a device template of the template's protocol from the
// palette (zephraProject: in a Zephra project); false for a letter no panel has.
bool LoopTakesDevicesOf(char loopProtocol, char templateProtocol, bool zephraProject);

// What a panel written by older versions without a protocol letter is taken for: a loop panel
// of the first family, or a repeater without loops.
inline constexpr char OlderLoopPanelProtocol = 'H';
inline constexpr char OlderRepeaterProtocol = '0';

} // namespace corvex
