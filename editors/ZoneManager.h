#pragma once
// The zone manager's rules, without a window: which zones a view uses, what a zone holds in
// a view, and moving panel items to another zone. A view is one panel (by its network
// address) or the cause-and-effect programming of the site.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

class TNetwork;

// The cause-and-effect view.
inline constexpr int32_t ZoneViewCauseEffect = -1;
// Zones 0..500 are listed, whatever the project kind.
inline constexpr int32_t ZoneManagerZones = 501;

struct ZoneItem {
    std::string Caption;
    std::string SubItem;
    std::string Key; // "E" sub-device, "I" I/O channel, "p" panel I/O channel; empty for C&E
    int32_t Image = 0;
};

// The entries of the view list: "%.2d - name" for every panel that is not display-only, then
// "Cause And Effects".
std::vector<std::string> ZoneViewEntries(TNetwork& network);
// The view an entry names: the network address in its first two characters, or the
// cause-and-effect view for the last entry.
int32_t ZoneViewOfEntry(const std::string& entry);

// Zones 0..500 in use in the view.
std::vector<bool> UsedZones(TNetwork& network, int32_t view);
// The items of a zone in the view, in listing order.
std::vector<ZoneItem> ListZoneItems(TNetwork& network, int32_t view, int32_t zone, bool lite);
// Moves one panel item of the view to the zone (a loop point with its base sounder) and
// stamps the panel. False for a key it cannot move.
bool MoveZoneItem(TNetwork& network, int32_t view, const std::string& key, int32_t zone);
// The one-line description of an item.
std::string DescribeZoneItem(TNetwork& network, int32_t view, const std::string& key);

} // namespace corvex
