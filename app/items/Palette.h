#pragma once
// The item palette's rules, without windows: what it offers for the selected item, the
// device filters, the info tips and which drops the navigator and the content list accept.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/VNetNode.h"

namespace corvex {

class TNetwork;

struct PaletteEntry {
    std::string Caption;
    int32_t Image = 0;
    std::string Key;
    bool operator==(const PaletteEntry&) const = default;
};

// The six device filters of the Apollo palette, in the order FillPalette takes them.
struct PaletteFilters {
    bool Discovery = false;
    bool XP95 = false;
    bool S90 = false;
    bool XPlorer = false;
    bool Status = false;
    bool XPander = false;
    bool operator==(const PaletteFilters&) const = default;
};

// Catalog devices of the chosen families. With no filter set, Discovery is taken and
// pressDiscovery tells the window to press its button. excludeXPander leaves out the
// XPander radio rows (single-panel projects, lite panels other than Vireo panels).
std::vector<PaletteEntry> FillPalette(PaletteFilters filters, bool excludeXPander, bool* pressDiscovery = nullptr);
// The wireless devices; nothing while the current panel is an 'A' panel.
std::vector<PaletteEntry> FillWirelessPalette(char panelLetter);
// Sorted by caption without regard to case (stable).
void SortPalette(std::vector<PaletteEntry>& entries);

// What the window state adds to the offer.
// What the palette was showing; the project's kind is the network's own (OfferForSelection).
struct PaletteState {
    PaletteFilters Filters;
    bool SlideIn = false; // the filter panel was already slid in for an 'A' loop
};

struct PaletteOffer {
    std::vector<PaletteEntry> Entries;
    bool ShowRepeatItems = false;
    bool ShowFilterPanel = false;
    bool StartSlide = false;     // start the slide timer from width 0 and set the slide-in flag
    bool ClearSlideIn = false;
    bool RunXPander = false;     // the XPander button is down on a 'U' loop: its handler fills
    bool PressDiscovery = false; // FillPalette took Discovery because nothing was pressed
};

// The offer for the selected navigator key. The cause-and-effect entries are part of it;
// the window leaves them out while no wizard can add them. No cursor moves.
PaletteOffer OfferForSelection(TNetwork& network, const std::string& selectedKey, const PaletteState& state);
// The panel record the selected item stands on; none for an item of no panel or one that
// cannot be read. No cursor moves.
std::optional<NodeRecord> PanelOfSelection(const TNetwork& network, const std::string& selectedKey);
// The protocol letter of that panel; '\0' when there is none.
char PanelLetterOfSelection(const TNetwork& network, const std::string& selectedKey);

// " " + caption + CR + the type lines + CR; empty for an entry without key.
std::string PaletteInfoTip(const std::string& key, const std::string& caption);
// The repeat items of the pop-up menu fit device entries except the base sounder "!DH7".
bool RepeatItemsFit(const std::string& key);

// Drops carry the drag key in the program's own format; nothing else is taken.
inline constexpr const char* PaletteDragKeyMime = "application/x-corvex-drag-key";

// Whether the navigator takes a drag key on a node of that key.
bool TreeAcceptsDrop(const std::string& dragKey, const std::string& nodeKey);
// Whether the content list takes a drag key.
bool ListAcceptsDrop(const std::string& dragKey);

} // namespace corvex
