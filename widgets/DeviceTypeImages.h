#pragma once
// The pictures of loop devices by catalog type, as indexes into the navigator's image list
// (widgets/NavigatorImages.h). Free of Qt, so that the content list's rows can name them.

#include <cstdint>

namespace corvex {

// A loop device's picture in the navigator: a catalog type with a picture of its own has it,
// any other the picture of its kind (DeviceKindImage); one that carries a base sounder the
// base-sounder picture (11) unless its type has another. The voice-sounder picture of a host
// is the caller's to give.
int32_t TreeDeviceImage(int32_t kind, int32_t catalogType, bool carriesSounder);
// The same in the content list, whose kinds draw as `kindImage` (the list's own choice).
int32_t ListDeviceImage(int32_t kindImage, int32_t catalogType, bool carriesSounder);

} // namespace corvex
