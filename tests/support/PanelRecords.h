#pragma once
// Panel records for the panel settings tests: values unlike a new panel's everywhere the
// window shows one, the bytes of a record, and a comparison that names the differing byte.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <set>
#include <vector>

namespace corvex {
class TNetNode;
class TNetwork;
}

namespace corvex::testing {

// (The comparison is inline so that the support sources stay free of the test framework.)

// Fills the current node record's shown fields with values derived from seed (not written).
void DecoratePanel(TNetNode& nodes, int32_t seed);
std::vector<uint8_t> RecordBytes(TNetwork& network, int32_t record);
std::vector<std::vector<uint8_t>> AllNodeRecords(TNetwork& network);
// Byte ranges that a step may change.
struct Span {
    std::size_t at, width;
};
inline void ExpectSameExcept(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                             const std::vector<Span>& excepted, const std::string& what)
{
    ASSERT_EQ(before.size(), after.size()) << what;
    std::set<std::size_t> skip;
    for (const Span& s : excepted)
        for (std::size_t i = 0; i < s.width; ++i)
            skip.insert(s.at + i);
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!skip.count(i))
            EXPECT_EQ(before[i], after[i]) << what << ": byte " << i;
}

} // namespace corvex::testing
