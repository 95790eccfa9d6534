#pragma once
// A site that packs tightly: sensors fill the sub-device table, and the cause-and-effect
// tables hold a few live entries followed by many deleted ones whose bytes were emptied (as a
// site whose entries were mostly deleted leaves them), so well over a hundred megabytes of
// tables pack into a few. Written byte by byte over the files of a flushed, closed
// configuration; what the header counts (the live entries) does not change.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "GrownSite.h"
#include "model/ActionFields.h"
#include "model/DisableFields.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VNetwork.h"
#include "model/VTest.h"

namespace corvex::bench {

namespace packed {

// Pads a table of `size`-byte records to `total` records with deleted, emptied ones, each
// carrying its own position and the deleted mark and nothing else.
inline bool padWithEmptiedEntries(const std::string& path, std::size_t size, std::size_t deleted, std::size_t total)
{
    std::vector<uint8_t> bytes;
    if (!grown::readFile(path, bytes) || bytes.size() % size != 0)
        return false;
    std::size_t count = bytes.size() / size;
    bytes.resize(std::max(count, total) * size, 0);
    for (; count < total; ++count) {
        uint8_t* record = bytes.data() + count * size;
        grown::putInt16(record, static_cast<int32_t>(count));
        record[deleted] = 1;
    }
    return grown::writeFile(path, bytes);
}

} // namespace packed

// Rewrites the files of a flushed configuration that is no longer open: its action,
// disablement and test tables padded to `entries` records each.
inline bool PackSiteFiles(const TNetwork& network, std::size_t entries)
{
    const std::string folder = network.Folder + "/";
    return packed::padWithEmptiedEntries(folder + network.ActionFileName, ActionRecordSize, ActionField::Deleted,
                                         entries)
           && packed::padWithEmptiedEntries(folder + network.DisabFileName, DisableRecordSize,
                                            DisableField::Deleted, entries)
           && packed::padWithEmptiedEntries(folder + network.TestFileName, TestRecordSize, TestField::Deleted,
                                            entries);
}

} // namespace corvex::bench
