#pragma once
// The pictures of the navigator's image list. The navigator's nodes and the content list's
// rows name their picture by an index into this list; the indexes are fixed by the navigator
// and the content list, the pictures are drawn here.

#include <QIcon>

#include "app/DrawnImageList.h"

#include <cstdint>

namespace corvex {

// The picture of an index; a negative index has none (an empty icon).
QIcon NavigatorImage(int32_t index);

// The list a window keeps.
using NavigatorImageList = DrawnImageList<NavigatorImage>;

} // namespace corvex
