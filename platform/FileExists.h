#pragma once
// Whether a path names a file worth offering again: a regular file that exists, or a network
// path (a leading backslash), which is not probed because an unreachable share would stall.

#include <string>

namespace corvex {

// False for an empty path.
bool RegularFileOrNetworkPath(const std::string& fileName);

} // namespace corvex
