#pragma once
// The tables' cursors are shared: the selection, an open editor and every command stand on
// them. A walk over the whole site (the report, the exports, the loop files, the full check,
// the where-used search, the cause-and-effect summary and its totals) keeps them with a
// KeptSiteCursors for as long as it walks, and leaves every cursor, and every buffer that may
// hold an edit not yet written, as it found them. Commands do not rely on that either: each
// positions the records it reads itself.

#include <cstdint>
#include <memory>

namespace corvex {

class TNetwork;

class KeptSiteCursors {
public:
    // Buffers: the walk only reads, so each buffer goes back as it was. Positions: the walk
    // may write (a repair), so each cursor goes back to its record read afresh.
    enum class Restore { Buffers, Positions };

    explicit KeptSiteCursors(TNetwork& network, Restore restore = Restore::Buffers);
    ~KeptSiteCursors();
    KeptSiteCursors(const KeptSiteCursors&) = delete;
    KeptSiteCursors& operator=(const KeptSiteCursors&) = delete;

private:
    struct Kept;
    std::unique_ptr<Kept> m_kept;
};

} // namespace corvex
