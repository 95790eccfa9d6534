#pragma once
// A panel's local I/O points in the tests, reached as the program reaches them: by number,
// read by value, and edited on a staged copy that is stored whole.

#include <cstdint>
#include <optional>

#include "model/LIOView.h"
#include "model/RecordBuffer.h"
#include "model/VLocalIO.h"

namespace corvex::testing {

// The number of the panel's point of that channel type; -1 when there is none.
inline int32_t LocalPointNumber(TLocalIO& points, int32_t node, int32_t channelType)
{
    const std::optional<int32_t> n = points.PointOf(node, channelType);
    return n ? *n : -1;
}

// Stages point n, lets `edit` change its bytes and stores it whole; false when n is not a
// point or the write failed.
template <class Edit>
bool EditLocalPoint(TLocalIO& points, int32_t n, Edit edit)
{
    std::optional<LocalIORecord> point = points.at(n);
    if (!point)
        return false;
    edit(point->Edit());
    return points.Write(n, *point);
}

} // namespace corvex::testing
