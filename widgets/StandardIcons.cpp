#include "widgets/StandardIcons.h"

#include <map>
#include <utility>

namespace corvex {

QIcon StandardIcon(const QStyle& style, QStyle::StandardPixmap which)
{
    // By style as well: a window given another style draws that style's icons.
    static std::map<std::pair<const QStyle*, QStyle::StandardPixmap>, QIcon> loaded;
    const auto key = std::make_pair(&style, which);
    const auto found = loaded.find(key);
    if (found != loaded.end())
        return found->second;
    QIcon icon = style.standardIcon(which);
    loaded.emplace(key, icon);
    return icon;
}

} // namespace corvex
