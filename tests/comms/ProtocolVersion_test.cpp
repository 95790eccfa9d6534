// A protocol version a panel sends is compared in whole hundredths whatever its size: one too
// large for the count is the latest layout, not a wrapped-round negative read as the first; one
// below 0, or no number, is no later than the first.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "comms/ProtocolVersion.h"

namespace corvex {
namespace {

struct ProtocolVersionCase {
    double Version;
    int32_t Hundredths;
    bool FromV4_9;  // reads the layout of 4.9 and after
    bool AfterV4_9; // reads the layout after 4.9
};

TEST(ProtocolVersionHundredths, EveryVersionComparesWithoutOverflow)
{
    constexpr int32_t Latest = std::numeric_limits<int32_t>::max();
    const ProtocolVersionCase cases[] = {
        {4.9, 490, true, false},
        {4.91, 491, true, true},
        {4.8999999999, 490, true, false},
        {3.5, 350, false, false},
        {21474836.46, 2147483646, true, true},
        {21474836.47, Latest, true, true},
        {30000000.0, Latest, true, true},
        {1e300, Latest, true, true},
        {std::numeric_limits<double>::infinity(), Latest, true, true},
        {0.0, 0, false, false},
        {-4.9, 0, false, false},
        {-30000000.0, 0, false, false},
        {-std::numeric_limits<double>::infinity(), 0, false, false},
        {std::nan(""), 0, false, false},
    };
    for (const ProtocolVersionCase& c : cases) {
        SCOPED_TRACE(c.Version);
        EXPECT_EQ(ProtocolHundredths(c.Version), c.Hundredths);
        EXPECT_EQ(ProtocolFrom(c.Version, ProtocolV4_9), c.FromV4_9);
        EXPECT_EQ(ProtocolAfter(c.Version, ProtocolV4_9), c.AfterV4_9);
        EXPECT_EQ(ProtocolIs(c.Version, ProtocolV4_9), c.FromV4_9 && !c.AfterV4_9);
    }
}

} // namespace
} // namespace corvex
