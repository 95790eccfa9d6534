#include <gtest/gtest.h>

#include "widgets/DeviceTypeImages.h"

#include <cstdint>

using namespace corvex;

namespace {

// A device's picture in the navigator and in the content list, plain and carrying a base
// sounder; `kind` is the catalog kind the navigator draws by, `listKindImage` the picture the
// list draws for that kind.
struct Case {
    int32_t type;
    int32_t kind;
    int32_t listKindImage;
    int32_t tree;
    int32_t treeWithSounder;
    int32_t list;
    int32_t listWithSounder;
};

TEST(DeviceTypeImages, EachViewGivesATypeItsOwnPictureOrItsKinds)
{
    const Case cases[] = {
        // A type with no picture of its own: its kind's; the base-sounder host picture with one.
        {11, 2, 7, 7, 11, 7, 11},
        // The beacons: their own picture, and their own again with a sounder, in both views.
        {76, 7, 9, 51, 58, 51, 58},
        {77, 7, 9, 51, 58, 51, 58},
        // The remote indicator keeps its picture in the list with a sounder, not in the tree.
        {81, 7, 9, 67, 11, 67, 67},
        // Type 101: its picture in the tree; in the list only as a host, and then 6.
        {101, 2, 7, 71, 11, 7, 6},
        // Pictures only the tree has, and only the list has.
        {132, 2, 7, 78, 11, 7, 11},
        {103, 2, 7, 7, 11, 6, 11},
        // The voice sounder's kind picture in the tree, its own in the list.
        {116, 7, 9, 74, 11, 74, 11},
        {16, 7, 9, 32, 11, 32, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(TreeDeviceImage(c.kind, c.type, false), c.tree);
        EXPECT_EQ(TreeDeviceImage(c.kind, c.type, true), c.treeWithSounder);
        EXPECT_EQ(ListDeviceImage(c.listKindImage, c.type, false), c.list);
        EXPECT_EQ(ListDeviceImage(c.listKindImage, c.type, true), c.listWithSounder);
    }
}

} // namespace
