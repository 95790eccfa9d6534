#pragma once
// Builds projects as older versions saved them, in code: header files in the older header
// layout and table files in the older record layouts. Records are written from current
// records field by field at the older offsets, so a site built with the current tables can
// be turned into the project an older version would have written for it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "model/RecordBuffer.h"

namespace corvex::OldFields {
struct OldField;
}

namespace corvex::testing {

// ---- Header ----------------------------------------------------------------------------

struct OldHeader {
    std::string edition;                  // line 1; empty: the product title
    std::string programVersion = "4.10";  // line 2
    std::string version;                  // line 3
    std::string siteName = "Old Site";
    std::array<std::string, 10> names;    // panel .. local-I/O table file names
    int32_t nodeCount = 0, actionCount = 0, disablementCount = 0, testCount = 0;
    std::vector<std::string> messages;
    std::vector<std::string> recentTexts;
    // The lines after the recent texts, as the version writes them.
    std::vector<std::string> tail;
};

// The header's text, CR LF after every line.
std::string OldHeaderText(const OldHeader& header);
// The ten table file names in header order for a prefix ("Si" -> "SiNode.vdb" ...).
std::array<std::string, 10> OldTableNames(const std::string& prefix);
// Twenty action messages of the kind every version wrote.
std::vector<std::string> OldActionMessages();

// ---- Records from current records --------------------------------------------------------
// Each writes a current record's fields at the offsets of the older layout; bytes the older
// layout has but the current record does not carry are filled with `OldFiller`.

inline constexpr uint8_t OldFiller = 0x5A;

// A current record aged to an older layout of `layout` bytes through that layout's frozen field
// list (model/OldRecordFields.h), the list its converter reads: each older field takes its
// current field's bytes at the older offset (a field the older layout held narrower, its low
// bytes; reserved bytes, the current record's bytes where the list says they went), and the
// bytes no current field takes over are OldFiller. The layouts with lists age through this.
RecordBuffer AgeThroughFields(const RecordBuffer& current, std::span<const OldFields::OldField> fields,
                              std::size_t layout);

RecordBuffer OldNodeRecord(const RecordBuffer& current, std::size_t layout); // 169 .. 1102
RecordBuffer OldLoopRecord(const RecordBuffer& current);                     // 51
RecordBuffer OldDeviceRecord(const RecordBuffer& current);                   // 29
RecordBuffer OldSubDevRecord(const RecordBuffer& current);                   // 103
RecordBuffer OldIOModRecord(const RecordBuffer& current);                    // 23
RecordBuffer OldIOChanRecord(const RecordBuffer& current);                   // 88
RecordBuffer OldLIORecord(const RecordBuffer& current);                      // 90
// Zone values stored as fractions, zone z as z / 100 (the 1.16 form), when `fractions`.
RecordBuffer OldActionRecord(const RecordBuffer& current, std::size_t layout, bool fractions);  // 44924, 51324
RecordBuffer OldDisableRecord(const RecordBuffer& current, std::size_t layout, bool fractions); // 63204, 66404
RecordBuffer OldTestRecord(const RecordBuffer& current, std::size_t layout, bool fractions);    // 24521, 27721

// The catalog type an older version stored for a current type, through the renumbering
// passes the version's devices go through (3 for 1.15 to 1.19, 2 for 1.21, 1 for 1.22 and
// 1.23, none later).
int16_t OldCatalogType(int16_t currentType, int32_t passes);
int32_t CatalogPassesOf(const std::string& version);

// Record layouts of a version: panel, loop, device, sub-device, I/O module, I/O channel,
// local I/O, action, disablement, test (0: the current layout; test 1 for "kept as it is").
struct OldLayouts {
    std::size_t node, loop, device, subDev, ioMod, ioChan, lio, action, disab, test;
};
OldLayouts LayoutsOf(const std::string& version);

// Writes records to a table file (replacing it).
bool WriteRecords(const std::string& path, std::size_t recordSize, const std::vector<RecordBuffer>& records);
// Reads every whole record of a table file.
std::vector<RecordBuffer> ReadRecords(const std::string& path, std::size_t recordSize);

// ---- Whole projects ------------------------------------------------------------------------

struct OldSite {
    std::string header;                                // path of the older header
    std::array<std::string, 10> names;                 // table file names in header order
    std::map<std::string, std::vector<RecordBuffer>> current; // base name ("Node.vdb") -> records before aging
    std::string oldTestBytes;                          // 1.15: the test file left as it is
};

// Builds BuildSmallSite in `folder` (header "Site.vqr"), saves it and rewrites its header and
// tables as `version` saved them. Groups, areas and sensor mode changes are kept for 1.99
// (groups and areas) and 3.00 (all three; the 3.00 header carries the group lines when
// `groupLines300`); other versions have none. The 1.15 test file is 1000 bytes of a layout
// nothing reads.
OldSite BuildOldSite(const std::string& folder, const std::string& version, bool groupLines300 = true);

} // namespace corvex::testing
