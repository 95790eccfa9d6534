#pragma once
// For each owner number, the records of a table that it owns, in table order: a loop's live
// devices, a device's point records. A walk over one owner's records then goes straight to
// them instead of searching the table from its start for each one. The table builds the index
// on first use and keeps it current through its own writes; a change the index cannot follow
// (a truncation, a replaced table) drops it, to be built again when next asked.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace corvex {

class OwnerIndex {
public:
    bool Built() const { return m_built; }
    // Records 0..Covered()-1 are indexed; a record appended at Covered() is added by Append.
    int32_t Covered() const { return m_covered; }

    void Drop()
    {
        m_built = false;
        m_covered = 0;
        m_owned.clear();
    }

    // `ownerOf(i)` answers the owner of record i, or a negative number for a record that no
    // owner lists.
    template <class OwnerOf>
    void Build(int32_t count, OwnerOf ownerOf)
    {
        Drop();
        for (int32_t i = 0; i < count; ++i)
            add(ownerOf(i), i);
        m_covered = count;
        m_built = true;
    }

    // The owner's records in table order; empty for an owner with none.
    const std::vector<int32_t>& Of(int64_t owner) const
    {
        static const std::vector<int32_t> none;
        return owner >= 0 && owner < static_cast<int64_t>(m_owned.size()) ? m_owned[static_cast<std::size_t>(owner)]
                                                                           : none;
    }

    // Record `index` (already indexed) changed owner.
    void Move(int32_t index, int32_t from, int32_t to)
    {
        if (!m_built || from == to)
            return;
        if (from >= 0 && from < static_cast<int32_t>(m_owned.size())) {
            auto& list = m_owned[static_cast<std::size_t>(from)];
            const auto at = std::lower_bound(list.begin(), list.end(), index);
            if (at != list.end() && *at == index)
                list.erase(at);
        }
        if (to >= 0) {
            auto& list = slot(to);
            list.insert(std::lower_bound(list.begin(), list.end(), index), index);
        }
    }

    // Record `index` was written: a record past the indexed ones must be the next one (an
    // append); anything else drops the index.
    void Written(int32_t index, int32_t from, int32_t to)
    {
        if (!m_built)
            return;
        if (index < m_covered) {
            Move(index, from, to);
        } else if (index == m_covered) {
            add(to, index);
            ++m_covered;
        } else {
            Drop();
        }
    }

private:
    std::vector<int32_t>& slot(int32_t owner)
    {
        if (owner >= static_cast<int32_t>(m_owned.size()))
            m_owned.resize(static_cast<std::size_t>(owner) + 1);
        return m_owned[static_cast<std::size_t>(owner)];
    }
    // Records are added in rising order, so each list stays sorted.
    void add(int32_t owner, int32_t index)
    {
        if (owner >= 0)
            slot(owner).push_back(index);
    }

    bool m_built = false;
    int32_t m_covered = 0;
    std::vector<std::vector<int32_t>> m_owned;
};

} // namespace corvex
