#pragma once
// Mode-change headers and sensor ranges in tests, reached by number: a copy is changed and
// stored whole, as the program does.

#include <cstdint>
#include <optional>
#include <string>

#include "model/VModeCh.h"

namespace corvex {

// Lets `change` edit a copy of live header `header` and stores it whole. False when the
// header is not live or cannot be written.
template <class Change>
bool StoreEditedHeader(TCEMode& modes, int32_t header, Change change)
{
    std::optional<ModeHeaderRecord> entry = modes.HeaderAt(header);
    if (!entry)
        return false;
    change(*entry);
    return modes.WriteHeader(header, *entry);
}

// The same for live range `range`.
template <class Change>
bool StoreEditedRange(TCEMode& modes, int32_t range, Change change)
{
    std::optional<SensorRangeRecord> entry = modes.RangeAt(range);
    if (!entry)
        return false;
    change(*entry);
    return modes.WriteRange(range, *entry);
}

// Appends a range of `header`, lets `fill` edit it and stores it; answers its number, none
// when it could not be appended or written.
template <class Fill>
std::optional<int32_t> AddFilledRange(TCEMode& modes, int32_t header, Fill fill)
{
    const std::optional<int32_t> added = modes.AppendSensorRange(header);
    if (!added || !StoreEditedRange(modes, *added, fill))
        return std::nullopt;
    return added;
}

// Appends a header named `name`, lets `fill` edit it and stores it; answers its number.
template <class Fill>
std::optional<int32_t> AddFilledHeader(TCEMode& modes, const std::string& name, Fill fill)
{
    const std::optional<int32_t> added = modes.AppendHeader(name);
    if (!added || !StoreEditedHeader(modes, *added, fill))
        return std::nullopt;
    return added;
}

} // namespace corvex
