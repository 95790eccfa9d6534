#pragma once
// Where the cursors of the panel tables stand (each table's current record and the bytes of its
// buffer), for checking that a walk leaves them as it found them; and the small site's cursors
// stood in its middle, each buffer holding an edit not yet written. (The loops, the panel I/O
// points, the modules, their channels, the devices and the sub-devices keep no cursor.)

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/ItemKinds.h"
#include "model/ItemOwners.h"
#include "model/RecordBuffer.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/SiteBuilder.h"

namespace corvex::testing {

using CursorState = std::pair<int32_t, std::vector<uint8_t>>;

template <class Table>
CursorState CursorOf(const Table& table)
{
    return {table.CurrentRecord(), table.Buffer().bytes()};
}

// Every panel table's cursor, named for a failure message.
inline std::vector<std::pair<std::string, CursorState>> PanelCursorsOf(TNetwork& network)
{
    return {{"panels", CursorOf(*network.Nodes)}};
}

// An edit the user has made in a buffer and not yet written: a few bytes changed.
inline void ScribbleBuffer(RecordBuffer& buffer)
{
    for (const std::size_t at : {std::size_t{2}, buffer.size() / 2, buffer.size() - 1})
        buffer.setByte(at, static_cast<uint8_t>(buffer.getByte(at) ^ 0x5A));
}

// An unwritten edit in the buffer of every panel table.
inline void ScribblePanelBuffers(TNetwork& network)
{
    ScribbleBuffer(network.Nodes->Buffer());
}

// On the small site (BuildSmallSite): the panel cursor somewhere no walk ends (the second
// panel), its buffer holding an unwritten edit.
inline void StandPanelCursorsInTheMiddle(TNetwork& network, const BuiltSite& site)
{
    ASSERT_TRUE(network.Nodes->Read(site.panels.at(1)));
    ScribblePanelBuffers(network);
}

// The panel tables' cursors on the item a key names and on the records it stands under, as a
// command that positions and reads would leave them: for tests that show a later command does
// not depend on where they stand.
inline void StandPanelCursorsOn(TNetwork& network, const std::string& key)
{
    const int64_t n = ItemKeyRecord(key);
    ASSERT_TRUE(n >= 0 && n <= INT32_MAX) << key;
    TNetNode& nodes = *network.Nodes;
    const std::optional<ItemOwners> owners = OwnersOfItem(nodes, ItemKeyLetter(key), static_cast<int32_t>(n));
    ASSERT_TRUE(owners.has_value()) << key;
    ASSERT_TRUE(owners->Panel < 0 || nodes.Read(owners->Panel)) << key;
}

// Expects the cursors as they were, record and buffer.
inline void ExpectCursorsAsBefore(const std::vector<std::pair<std::string, CursorState>>& before,
                                  const std::vector<std::pair<std::string, CursorState>>& after)
{
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t t = 0; t < before.size(); ++t) {
        EXPECT_EQ(after[t].second.first, before[t].second.first) << before[t].first;
        EXPECT_TRUE(after[t].second.second == before[t].second.second) << before[t].first;
    }
}

} // namespace corvex::testing
