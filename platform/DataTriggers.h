#pragma once
// Texts watched for in the bytes a serial port receives ("VMon" from a panel's boot monitor,
// "VMulti" from its normal firmware). Matching is case-sensitive and spans reads.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

class DataTriggers {
public:
    // Starts watching text; answers the trigger's handle.
    int32_t Add(const std::string& text);
    void Remove(int32_t handle);
    void Clear();
    // The handles of the texts that these bytes completed, in order.
    std::vector<int32_t> Feed(const uint8_t* data, int64_t count);

private:
    struct Trigger {
        int32_t Handle;
        std::string Text;
    };
    std::vector<Trigger> m_triggers;
    std::string m_tail; // the last bytes seen, as long as the longest text less one
    int32_t m_next = 1;
};

} // namespace corvex
