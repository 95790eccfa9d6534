#include "widgets/DeviceTypeImages.h"

#include "widgets/NavigatorImages.h"

namespace corvex {

namespace {

// The catalog types with pictures of their own: in the navigator and in the content list, each
// plain and when the device carries a base sounder. -1: the type has none there.
struct DeviceTypeImages {
    int32_t Type;
    int32_t Tree;
    int32_t TreeWithSounder;
    int32_t List;
    int32_t ListWithSounder;
};

constexpr DeviceTypeImages TypeImages[] = {
    {16, 32, -1, 32, -1},  {18, 45, -1, 45, -1},  {26, 6, -1, 6, -1},     {76, 51, 58, 51, 58},
    {77, 51, 58, 51, 58},  {81, 67, -1, 67, 67},  {99, 68, -1, 68, -1},   {101, 71, -1, -1, 6},
    {103, -1, -1, 6, -1},  {104, -1, -1, 6, -1},  {114, 75, -1, 75, -1},  {116, -1, -1, 74, -1},
    {124, -1, -1, 74, -1}, {127, 9, -1, 9, -1},   {128, 80, -1, -1, -1},  {130, -1, -1, 74, -1},
    {132, 78, -1, -1, -1}, {133, 77, -1, -1, -1}, {134, 79, -1, -1, -1},
};

// The base-sounder picture of a host whose type has none of its own.
constexpr int32_t HostWithSounderImage = 11;

const DeviceTypeImages* typeImages(int32_t catalogType)
{
    for (const DeviceTypeImages& row : TypeImages)
        if (row.Type == catalogType)
            return &row;
    return nullptr;
}

int32_t pick(int32_t own, int32_t otherwise)
{
    return own >= 0 ? own : otherwise;
}

} // namespace

int32_t TreeDeviceImage(int32_t kind, int32_t catalogType, bool carriesSounder)
{
    const DeviceTypeImages* row = typeImages(catalogType);
    if (carriesSounder)
        return pick(row ? row->TreeWithSounder : -1, HostWithSounderImage);
    return pick(row ? row->Tree : -1, DeviceKindImage(kind, catalogType));
}

int32_t ListDeviceImage(int32_t kindImage, int32_t catalogType, bool carriesSounder)
{
    const DeviceTypeImages* row = typeImages(catalogType);
    if (carriesSounder)
        return pick(row ? row->ListWithSounder : -1, HostWithSounderImage);
    return pick(row ? row->List : -1, kindImage);
}

} // namespace corvex
