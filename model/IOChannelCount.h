#pragma once
// How many channels an I/O module has: the one number the module table needs of the channel
// record, apart from the channel's field list so that a new channel field does not rebuild
// every file that sees the module table.

#include <cstdint>

namespace corvex {

inline constexpr int32_t IOChannelsPerModule = 16;

} // namespace corvex
