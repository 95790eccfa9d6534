/*
 * Watches a byte stream for registered texts, answering each handle whose text ends at a fed byte;
 * kept recent bytes let a match span Feed calls.
 */
#include "platform/DataTriggers.h"

#include <algorithm>

namespace corvex {

int32_t DataTriggers::Add(const std::string& text)
{
    const int32_t handle = m_next++;
    // An empty text gets a handle but is never stored, so never fires.
    if (!text.empty())
        m_triggers.push_back({handle, text});
    return handle;
}

void DataTriggers::Remove(int32_t handle)
{
    std::erase_if(m_triggers, [handle](const Trigger& t) { return t.Handle == handle; });
}

void DataTriggers::Clear()
{
    m_triggers.clear();
    m_tail.clear();
}

std::vector<int32_t> DataTriggers::Feed(const uint8_t* data, int64_t count)
{
    std::vector<int32_t> fired;
    std::size_t longest = 0;
    for (const Trigger& t : m_triggers)
        longest = std::max(longest, t.Text.size());
    for (int64_t i = 0; i < count; ++i) {
        m_tail.push_back(static_cast<char>(data[i]));
        for (const Trigger& t : m_triggers)
            if (m_tail.size() >= t.Text.size() && m_tail.compare(m_tail.size() - t.Text.size(), t.Text.size(), t.Text) == 0)
                fired.push_back(t.Handle);
        // Keeping the longest trigger's length of bytes lets any match end on a later byte.
        if (m_tail.size() > longest)
            m_tail.erase(0, m_tail.size() - longest);
    }
    return fired;
}

} // namespace corvex
