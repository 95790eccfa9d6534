#pragma once
// The pictures of the navigator's image list. The navigator's nodes and the content list's
// rows name their picture by an index into this list; the indexes are fixed by the navigator
// and the content list, the pictures are drawn here.

#include <QIcon>

#include <cstdint>
#include <map>

namespace corvex {

// The picture of an index; a negative index has none (an empty icon).
QIcon NavigatorImage(int32_t index);

// The list a window keeps: each picture is drawn once, on first use, and lives with the list
// (so no picture outlives the application).
class NavigatorImageList {
public:
    const QIcon& image(int32_t index);

private:
    std::map<int32_t, QIcon> m_drawn;
};

} // namespace corvex
