#pragma once
// A window's list of drawn pictures: each is drawn once, on first use, and lives with the
// list (so no picture outlives the application). A negative index has no picture.

#include <QIcon>

#include <cstdint>
#include <map>

namespace corvex {

template <QIcon (*Draw)(int32_t)>
class DrawnImageList {
public:
    const QIcon& image(int32_t index)
    {
        static const QIcon none;
        if (index < 0)
            return none;
        const auto found = m_drawn.find(index);
        if (found != m_drawn.end())
            return found->second;
        return m_drawn.emplace(index, Draw(index)).first->second;
    }

private:
    std::map<int32_t, QIcon> m_drawn;
};

} // namespace corvex
