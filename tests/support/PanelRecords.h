#pragma once
// Panel records for the panel settings tests: values unlike a new panel's everywhere the
// window shows one, the bytes of a record, and a comparison that names the differing byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvex {
class TNetNode;
class TNetwork;
}

namespace corvex::testing {

// Fills the current node record's shown fields with values derived from seed (not written).
void DecoratePanel(TNetNode& nodes, int32_t seed);
std::vector<uint8_t> RecordBytes(TNetwork& network, int32_t record);
std::vector<std::vector<uint8_t>> AllNodeRecords(TNetwork& network);
// Byte ranges that a step may change.
struct Span {
    std::size_t at, width;
};
void ExpectSameExcept(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                      const std::vector<Span>& excepted, const std::string& what);

} // namespace corvex::testing
