#pragma once
// The device pictures (32 x 32), by the picture number of a catalog entry: the add or change
// device dialog's lists, the add I/O board dialog, the panel chooser (57 a panel, 58 a
// display-only panel) and the item palette name their pictures by these numbers.

#include <QIcon>

#include "widgets/DrawnImageList.h"

#include <cstdint>

namespace corvex {

inline constexpr int DeviceImageSize = 32;

// The picture of a number; a negative number has none (an empty icon).
QIcon DeviceImage(int32_t index);

// The list a window keeps.
using DeviceImageList = DrawnImageList<DeviceImage>;

} // namespace corvex
