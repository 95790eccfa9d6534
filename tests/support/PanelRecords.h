#pragma once
// Panel records for the panel settings tests: one panel of every kind with values unlike a
// new panel's everywhere the window shows one, the bytes of a record, and a comparison that
// names the differing byte. (The comparison is inline so that the support sources stay free
// of the test framework.)
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace corvex {
class RecordBuffer;
class TNetwork;
}

namespace corvex::testing {

// Byte ranges of a record that a step may change.
struct Span {
    std::size_t at, width;
};

// Fills a panel record's shown fields with values derived from seed (the caller stores it).
void DecoratePanel(RecordBuffer& record, int32_t seed);

struct PanelKind {
    const char* letter;
    int16_t loops;
    bool vireo;
};
// H, A, U, L, 0 and a Vireo H with one loop.
const std::vector<PanelKind>& EveryPanelKind();
// Adds one panel of every kind at addresses 1.., each decorated with its record + seed;
// record numbers in the order of EveryPanelKind, empty when a panel could not be added.
std::vector<int32_t> AddEveryPanelKind(TNetwork& network, int32_t seed);
// What an OK without changes rewrites in a panel of that kind: the sounders-delayed flag of a
// network panel, the assigned panel of a panel that is no virtual node (-1), the loop offset
// of a panel without loops, and a display-only repeater's fixed settings with its cleared Log
// and Print responses.
std::vector<Span> FieldsEveryOkSets(const PanelKind& kind);

std::vector<uint8_t> PanelRecordBytes(TNetwork& network, int32_t record);
std::vector<std::vector<uint8_t>> AllNodeRecords(TNetwork& network);

inline void ExpectSameExcept(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                             const std::vector<Span>& excepted, const std::string& what)
{
    ASSERT_EQ(before.size(), after.size()) << what;
    std::set<std::size_t> skip;
    for (const Span& s : excepted)
        for (std::size_t i = 0; i < s.width; ++i)
            skip.insert(s.at + i);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!skip.count(i)) {
            EXPECT_EQ(before[i], after[i]) << what << ": byte " << i;
        }
    }
}

} // namespace corvex::testing
