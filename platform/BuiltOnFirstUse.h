#pragma once
// A part of a window that the first screen does not show (a dialog, a session window), made
// the first time something reaches for it rather than when its owner is made: the program's
// start then pays only for what it shows. It reads like the pointer it replaces: `part->`,
// `*part` and a plain `Part*` all make the part first when it is not made yet. Whoever the
// maker hands the part to (a parent window) owns it, as before.

#include <functional>
#include <utility>

namespace corvex {

template <class Part>
class BuiltOnFirstUse {
public:
    BuiltOnFirstUse() = default;
    explicit BuiltOnFirstUse(std::function<Part*()> make) : m_make(std::move(make)) {}
    // The maker, for an owner that can say how to make the part only once it is built itself.
    void SetMaker(std::function<Part*()> make) { m_make = std::move(make); }
    BuiltOnFirstUse(const BuiltOnFirstUse&) = delete;
    BuiltOnFirstUse& operator=(const BuiltOnFirstUse&) = delete;

    Part* get() const
    {
        if (!m_part && m_make)
            m_part = m_make();
        return m_part;
    }
    Part* operator->() const { return get(); }
    Part& operator*() const { return *get(); }
    operator Part*() const { return get(); }
    // Whether the part was made: a look that makes nothing.
    bool IsBuilt() const { return m_part != nullptr; }

private:
    std::function<Part*()> m_make;
    mutable Part* m_part = nullptr;
};

} // namespace corvex
