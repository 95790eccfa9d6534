#pragma once
// The rules of the add or change device dialog and of the base-sounder host picker: which
// catalog entries each page of the device dialog offers, when its choice is complete, the
// zone field's check, the location text completion, and which hosts a base sounder takes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvex {

// The catalog pages of the device dialog, in tab order.
enum class DevicePage : uint8_t { Ostara, ApolloDisco, ApolloXP95, ApolloS90, XPlorer, Intelligent, Wireless, XPander };
inline constexpr int DevicePageCount = 8;

// What decides which entries and pages a loop is offered.
struct DeviceProjectKind {
    bool SinglePanel = false;
    bool Lite = false;
    bool VireoPanel = false;
};

// The pages shown for a loop of that protocol letter, in tab order.
std::vector<DevicePage> VisibleDevicePages(char letter, const DeviceProjectKind& kind);
// The catalog indexes each page lists for the loop, in catalog order (indexed by page).
std::array<std::vector<int32_t>, DevicePageCount> DeviceCatalogPages(char letter, const DeviceProjectKind& kind);
// The page that lists a catalog entry on a loop of that letter; empty when none does.
std::optional<DevicePage> PageOfDeviceType(int32_t catalogIndex, char letter);
// The five pages of an A loop.
bool IsApolloPage(DevicePage page);

// The zone field's check: whether the text is a zone from 0 to the zone count. A text that
// is none stays as typed: the box never shows a zone other than the one the user gave.
struct ZoneFieldCheck {
    bool Valid = false;
};
ZoneFieldCheck ValidateZoneText(const std::string& text, bool emptyAllowed, int32_t zoneCount);

// The last steps of the OK state, after the dialog arranged its fields.
struct DeviceChoiceState {
    char Letter = ' ';
    int32_t SelectedType = -1;   // -1: no row selected
    bool OnDevicePage = true;    // A: the active page is one of its five pages
    bool ZoneValid = false;      // the zone field checked (empty not allowed)
    bool AddressListVisible = true;
    bool AddressListEmpty = false;
};
bool DeviceChoiceComplete(const DeviceChoiceState& state);
// What the dialog still needs before Add (or Change) goes on; empty when the choice is complete.
std::string DeviceChoiceMissing(const DeviceChoiceState& state, int32_t zoneCount);

// The first entry (in list order) that starts with the typed text, letter case counting;
// empty when the text is empty or none does.
std::optional<std::string> CompleteLocationText(const std::string& typed, const std::vector<std::string>& entries);

// Whether a device of catalog type hostType at hostAddress may be offered as host of a base
// sounder of catalog type sounderType (inZephraProject: in a Zephra project).
bool HostCandidateAccepted(int32_t sounderType, int32_t hostType, int32_t hostAddress, bool inZephraProject);

} // namespace corvex
