#pragma once
// The anonymous memory this process holds (its heap and other private pages, not the pages of
// files it maps), so a test can see whether a table was copied into memory of its own.

#include <cstdint>
#include <fstream>
#include <string>

namespace corvex::testing {

// In bytes; -1 when the system does not say.
inline int64_t AnonymousResidentBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("RssAnon:", 0) == 0)
            return std::stoll(line.substr(8)) * 1024;
    }
    return -1;
}

} // namespace corvex::testing
