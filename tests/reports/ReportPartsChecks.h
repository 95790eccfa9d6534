#pragma once
// Checks and a fixture shared by the tests of the report in parts.

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/RepairSite.h"

namespace corvex::testing {

// Whether every element of a page that opens is closed, innermost first, and nothing closes
// that is not open (elements without an end tag aside): what a part of the report must be to
// read as the same rows read in the whole page.
inline bool BalancedTags(const std::string& html)
{
    std::vector<std::string> open;
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        const bool end = html.compare(at + 1, 1, "/") == 0;
        std::string tag;
        for (std::size_t i = at + (end ? 2 : 1); i < html.size() && std::isalnum(static_cast<unsigned char>(html[i])); ++i)
            tag += static_cast<char>(std::tolower(static_cast<unsigned char>(html[i])));
        if (tag.empty() || tag == "br" || tag == "meta")
            continue;
        if (!end)
            open.push_back(tag);
        else if (open.empty() || open.back() != tag)
            return false;
        else
            open.pop_back();
    }
    return open.empty();
}

} // namespace corvex::testing
