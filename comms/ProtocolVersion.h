#pragma once
// A panel reports its comms protocol version as text ("3.5", "4.90", "3,5"), read into a
// double. The rules compare it with the versions at which the wire changed in whole
// hundredths, so that a version read from text, one handed down from a computation and one
// written here always compare as the same number; a double compared with 3.5 or 4.9 misses
// when the two were reached by different arithmetic.

#include <cmath>
#include <cstdint>
#include <limits>

namespace corvex {

// The version in whole hundredths (3.5 is 350, 4.9 is 490). A version beyond what the count
// holds is the latest there can be, not a wrapped-round negative that reads as the first; one
// below 0, or no number at all, is no later than the first layout.
inline int32_t ProtocolHundredths(double version)
{
    constexpr int32_t Latest = std::numeric_limits<int32_t>::max();
    if (std::isnan(version) || version <= 0)
        return 0;
    const double hundredths = version * 100.0;
    if (hundredths >= static_cast<double>(Latest))
        return Latest;
    return static_cast<int32_t>(std::lround(hundredths));
}

// The versions at which what a panel sends and reads changed.
inline constexpr int32_t ProtocolV2 = 200;   // local I/O replies' long layout
inline constexpr int32_t ProtocolV3 = 300;   // tones, ten channel flags, more output flags
inline constexpr int32_t ProtocolV3_5 = 350; // the settings' graphics flag alone
inline constexpr int32_t ProtocolV4 = 400;   // a device's first point tells twins apart
inline constexpr int32_t ProtocolV4_9 = 490; // the last with compact cause and effect and
                                             // day/night times as numbers

// A panel's code version is text read into a double too, and compared the same way.
inline constexpr int32_t CodeV3_96 = 396; // event records one place longer, the stamp one later
inline constexpr int32_t CodeV6 = 600;    // the newer panel code's day/night hours

// Whether `version` is `at` or later, later than `at`, or `at` itself.
inline bool ProtocolFrom(double version, int32_t at)
{
    return ProtocolHundredths(version) >= at;
}
inline bool ProtocolAfter(double version, int32_t at)
{
    return ProtocolHundredths(version) > at;
}
inline bool ProtocolIs(double version, int32_t at)
{
    return ProtocolHundredths(version) == at;
}

} // namespace corvex
