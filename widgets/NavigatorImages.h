#pragma once
// The pictures of the navigator's image list. The navigator's nodes and the content list's
// rows name their picture by an index into this list; the indexes are fixed by the navigator
// and the content list, the pictures are drawn here.

#include <QIcon>

#include "widgets/DrawnImageList.h"

#include <cstdint>

namespace corvex {

// The picture of an index; a negative index has none (an empty icon).
QIcon NavigatorImage(int32_t index);

// The list a window keeps.
using NavigatorImageList = DrawnImageList<NavigatorImage>;

// The picture index of a loop device by its catalog kind; catalogType refines kind 7.
int32_t DeviceKindImage(int32_t kind, int32_t catalogType);

} // namespace corvex
