/*
 * Rebuilds a saved small site as an older version would have written it, for tests that read older
 * projects. BuildOldSite creates and saves the site with current tables and reads every table's
 * records back into OldSite::current. It then rewrites each table whose layout for that version is
 * nonzero through the matching Old*Record converter, removes the group, area and mode files the
 * version lacks, and writes a header assembled by OldHeaderText. The converters start from a
 * buffer of OldFiller, so every older byte that no current field supplies stays filler. LayoutsOf
 * and CatalogPassesOf choose the record sizes and the device catalog renumbering from the version
 * string.
 */
#include "support/OldSiteBuilder.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "model/ActionFields.h"
#include "model/DeviceFields.h"
#include "model/DisableFields.h"
#include "model/Edition.h"
#include "model/IOChanFields.h"
#include "model/IOModFields.h"
#include "model/LIOFields.h"
#include "model/LoopFields.h"
#include "model/NodeFields.h"
#include "model/OldRecordFields.h"
#include "model/RecordFile.h"
#include "model/SubDevFields.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VTest.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

namespace corvex::testing {

namespace {

// Every byte starts as OldFiller, so any older offset a converter does not write reads back as
// filler.
RecordBuffer oldSiteBuilderFilled(std::size_t size)
{
    RecordBuffer r(size);
    std::memset(r.data(), OldFiller, size);
    return r;
}

// Raw byte copy without range checks: toOffset + count and fromOffset + count must not pass either
// buffer's size.
void copy(RecordBuffer& to, std::size_t toOffset, const RecordBuffer& from, std::size_t fromOffset, std::size_t count)
{
    std::memcpy(to.data() + toOffset, from.data() + fromOffset, count);
}

// A current zone entry as an older double: the value itself, or z / 100 in the fraction form.
double oldZone(double zone, bool fractions)
{
    // Negative entries pass through in either form: 25 becomes 0.25 with fractions, while -1 stays
    // -1.
    if (!fractions || zone < 0)
        return zone;
    return zone / 100.0;
}

// Base table names in header order; index 6 is actions and index 9 local I/O, the indexes
// BuildOldSite passes to its aging step.
const char* const BaseNames[10] = {"Node.vdb", "Loop.vdb", "Device.vdb", "SubDev.vdb", "IOMod.vdb",
                                   "IOChan.vdb", "Action.vdb", "Disab.vdb", "Test.vdb", "LIO.vdb"};

} // namespace

std::string OldHeaderText(const OldHeader& header)
{
    // Lines in order: the edition (or the product title when it is empty), program version,
    // version, site name, the ten table names, the node, action, disablement and test counts, the
    // message count and messages, the recent-text count and texts, then the tail lines.
    std::string text;
    auto put = [&](const std::string& line) { text += line + "\r\n"; };
    put(header.edition.empty() ? ProductTitle() : header.edition);
    put(header.programVersion);
    put(header.version);
    put(header.siteName);
    for (const auto& name : header.names)
        put(name);
    for (const int32_t count : {header.nodeCount, header.actionCount, header.disablementCount, header.testCount})
        put(std::to_string(count));
    put(std::to_string(header.messages.size()));
    for (const auto& message : header.messages)
        put(message);
    put(std::to_string(header.recentTexts.size()));
    for (const auto& recent : header.recentTexts)
        put(recent);
    for (const auto& line : header.tail)
        put(line);
    return text;
}

std::array<std::string, 10> OldTableNames(const std::string& prefix)
{
    std::array<std::string, 10> names;
    for (std::size_t i = 0; i < 10; ++i)
        names[i] = prefix + BaseNames[i];
    return names;
}

std::vector<std::string> OldActionMessages()
{
    std::vector<std::string> messages;
    // Yields Old message 0 through Old message 19.
    for (int i = 0; i < 20; ++i)
        messages.push_back("Old message " + std::to_string(i));
    return messages;
}

// ---- Records -------------------------------------------------------------------------------

RecordBuffer AgeThroughFields(const RecordBuffer& cur, std::span<const OldFields::OldField> fields,
                              std::size_t layout)
{
    RecordBuffer old = oldSiteBuilderFilled(layout);
    for (const OldFields::OldField& field : fields) {
        // An older field that no current field carries stays filler.
        if (field.Now == &OldFields::NotKept)
            continue;
        // Reserved older bytes take field.Size bytes from the current record at field.To.
        if (field.Now == &OldFields::ReservedThen) {
            copy(old, field.Offset, cur, field.To, field.Size);
            continue;
        }
        const RecordField& now = *field.Now;
        // Only the shorter width is copied: a narrower older field takes the leading bytes of the
        // current field, and a wider one keeps filler past the current field's size.
        copy(old, field.Offset, cur, now.Offset, std::min(field.Size, now.Size));
    }
    return old;
}

RecordBuffer OldNodeRecord(const RecordBuffer& cur, std::size_t layout)
{
    namespace O = OldFields;
    // The two oldest layouts have no field list: the common block, the event-mask tables each
    // holds, then the tail the 809 layout ends in too, at the layout's own Deleted.
    const auto oldest = [&](std::size_t tables, std::size_t deleted) {
        RecordBuffer old = oldSiteBuilderFilled(layout);
        copy(old, 0, cur, 0, O::Node::CommonBlock);
        copy(old, O::Node::EventMasks, cur, NodeField::EventMasks, tables * O::Node::EventMaskTableBytes);
        // Maps an offset in the 809 layout into this layout by keeping its distance from Deleted;
        // an 809 offset four bytes past Node809::Deleted lands four bytes past the given deleted.
        const auto at = [deleted](std::size_t offset809) { return deleted + offset809 - O::Node809::Deleted; };
        old.setByte(deleted, cur.getByte(NodeField::Deleted));
        copy(old, at(O::Node809::FirstZoneLed), cur, NodeField::FirstZoneLed, 2);
        copy(old, at(O::Node809::ZoneIndicatorSetting), cur, NodeField::ZoneIndicatorSetting, 2);
        old.setByte(at(O::Node809::LoopsOffset), cur.getByte(NodeField::LoopsOffset));
        return old;
    };
    switch (layout) {
    // 169-byte panels keep no event-mask tables and 681-byte panels keep four; from 809 on, the
    // frozen field lists apply.
    case OldLayout::Node169: return oldest(0, O::Node169::Deleted);
    case OldLayout::Node681: return oldest(4, O::Node681::Deleted);
    case OldLayout::Node809: return AgeThroughFields(cur, OldFields::Node809::Fields, layout);
    case OldLayout::Node823: return AgeThroughFields(cur, OldFields::Node823::Fields, layout);
    case OldLayout::Node838: return AgeThroughFields(cur, OldFields::Node838::Fields, layout);
    case OldLayout::Node1102: return AgeThroughFields(cur, OldFields::Node1102::Fields, layout);
    // An unknown layout yields a record of nothing but filler.
    default: return oldSiteBuilderFilled(layout);
    }
}

RecordBuffer OldLoopRecord(const RecordBuffer& cur)
{
    return AgeThroughFields(cur, OldFields::Loop51::Fields, OldLayout::Loop51);
}

RecordBuffer OldDeviceRecord(const RecordBuffer& cur)
{
    return AgeThroughFields(cur, OldFields::Device29::Fields, OldLayout::Device29);
}

RecordBuffer OldSubDevRecord(const RecordBuffer& cur)
{
    return AgeThroughFields(cur, OldFields::SubDev103::Fields, OldLayout::SubDev103);
}

RecordBuffer OldIOModRecord(const RecordBuffer& cur)
{
    return AgeThroughFields(cur, OldFields::IOMod23::Fields, OldLayout::IOMod23);
}

RecordBuffer OldIOChanRecord(const RecordBuffer& cur)
{
    return AgeThroughFields(cur, OldFields::IOChan88::Fields, OldLayout::IOChan88);
}

RecordBuffer OldLIORecord(const RecordBuffer& cur)
{
    return AgeThroughFields(cur, OldFields::LIO90::Fields, OldLayout::LIO90);
}

RecordBuffer OldActionRecord(const RecordBuffer& cur, std::size_t layout, bool fractions)
{
    // The 44924-byte layout holds 101 zone slots and the 51324-byte one holds 501; every later
    // offset shifts by the 400 extra eight-byte zones, 3200 bytes (22111 - 18911).
    const bool small = layout == 44924;
    const int32_t zones = small ? 101 : 501;
    RecordBuffer old = oldSiteBuilderFilled(layout);
    // The first 43 bytes keep the current layout unchanged.
    copy(old, 0, cur, 0, 43);
    auto loopPoints = [&](std::size_t to, const CEListField& from) {
        // Each of the 2001 current 32-bit loop points is widened into an 8-byte slot, 16008 bytes
        // in all, so the input channels start at 43 + 16008 = 16051.
        for (int32_t i = 0; i < 2001; ++i)
            old.setInt64(to + 8 * static_cast<std::size_t>(i), cur.getInt32(from.SlotOffset(i)));
    };
    auto zoneList = [&](std::size_t to, const CEListField& from) {
        // Current 16-bit zone entries become doubles through oldZone.
        for (int32_t i = 0; i < zones; ++i)
            old.setDouble(to + 8 * static_cast<std::size_t>(i), oldZone(cur.getInt16(from.SlotOffset(i)), fractions));
    };
    loopPoints(43, ActionField::InLoopPoints);
    // 513 four-byte channels fill 2052 bytes and end at 18103, where the zone list begins.
    copy(old, 16051, cur, ActionField::InIOChannels.Offset, 513 * 4);
    zoneList(18103, ActionField::InZones);
    // After 101 zones (808 bytes) panel I/O starts at 18911, and after 501 zones at 22111; its
    // 2564 bytes end 2004 bytes before the output loop points, and those bytes stay filler.
    copy(old, small ? 18911 : 22111, cur, ActionField::InPanelIO.Offset, 641 * 4);
    loopPoints(small ? 23479 : 26679, ActionField::OutLoopPoints);
    copy(old, small ? 39487 : 42687, cur, ActionField::OutIOChannels.Offset, 513 * 4);
    zoneList(small ? 41539 : 44739, ActionField::OutZones);
    copy(old, small ? 42347 : 48747, cur, ActionField::OutPanelIO.Offset, 641 * 4);
    // Output panel I/O ends at 44911 (or 51311); the ten bytes from InputCount follow, and Deleted
    // takes the record's last byte.
    copy(old, small ? 44911 : 51311, cur, ActionField::InputCount, 10);
    old.setByte(small ? 44923 : 51323, cur.getByte(ActionField::Deleted));
    return old;
}

RecordBuffer OldDisableRecord(const RecordBuffer& cur, std::size_t layout, bool fractions)
{
    const bool small = layout == 63204;
    RecordBuffer old = oldSiteBuilderFilled(layout);
    // The first 59819 bytes keep the current layout; the zones that follow are read as current
    // doubles, not as 16-bit values.
    copy(old, 0, cur, 0, 59819);
    for (int32_t i = 0; i < (small ? 101 : 501); ++i)
        old.setDouble(59819 + 8 * static_cast<std::size_t>(i),
                      oldZone(cur.getDouble(DisableField::DisZones.SlotOffset(i)), fractions));
    // 59819 + 808 = 60627 and 59819 + 4008 = 63827 for 101 and 501 zones; the ten InputCount bytes
    // and then Deleted close the record, with Deleted as its last byte.
    copy(old, small ? 60627 : 63827, cur, DisableField::DisPanelIO.Offset, 641 * 4);
    copy(old, small ? 63191 : 66391, cur, DisableField::InputCount, 10);
    old.setByte(small ? 63203 : 66403, cur.getByte(DisableField::Deleted));
    return old;
}

RecordBuffer OldTestRecord(const RecordBuffer& cur, std::size_t layout, bool fractions)
{
    const bool small = layout == 24521;
    RecordBuffer old = oldSiteBuilderFilled(layout);
    // 22671 bytes keep the current layout; then come the zones, 257 four-byte test loops (1028
    // bytes), ten InputCount bytes, and IncludeCallPoints and Deleted as the record's last two
    // bytes.
    copy(old, 0, cur, 0, 22671);
    for (int32_t i = 0; i < (small ? 101 : 501); ++i)
        old.setDouble(22671 + 8 * static_cast<std::size_t>(i),
                      oldZone(cur.getDouble(TestField::TestZones.SlotOffset(i)), fractions));
    // 22671 + 808 = 23479 for 101 zones and 22671 + 4008 = 26679 for 501; adding 1028 gives the
    // InputCount offsets 24507 and 27707.
    copy(old, small ? 23479 : 26679, cur, TestField::TestLoops.Offset, 257 * 4);
    copy(old, small ? 24507 : 27707, cur, TestField::InputCount, 10);
    old.setByte(small ? 24519 : 27719, cur.getByte(TestField::IncludeCallPoints));
    old.setByte(small ? 24520 : 27720, cur.getByte(TestField::Deleted));
    return old;
}

int32_t CatalogPassesOf(const std::string& version)
{
    // Versions not listed here, 1.24 among them, renumber nothing.
    if (version == "1.15" || version == "1.16" || version == "1.17" || version == "1.18" || version == "1.19")
        return 3;
    if (version == "1.21")
        return 2;
    if (version == "1.22" || version == "1.23")
        return 1;
    return 0;
}

int16_t OldCatalogType(int16_t currentType, int32_t passes)
{
    // Replays the renumbering passes on an older type in order: with three passes, types from 16
    // up gain 10, then types from 63 up gain 1, then types from 25 up gain 1; fewer passes drop
    // the earlier steps.
    auto forward = [&](int32_t type) {
        if (passes >= 3 && type >= 16)
            type += 10;
        if (passes >= 2 && type >= 63)
            type += 1;
        if (passes >= 1 && type >= 25)
            type += 1;
        return type;
    };
    // Searches upward for the smallest older type the passes carry to currentType. With three
    // passes, 16 becomes 26 and then 27, so 27 ages to 16, while 26 has no older type and is
    // returned unchanged.
    for (int32_t type = 0; type <= currentType; ++type)
        if (forward(type) == currentType)
            return static_cast<int16_t>(type);
    return currentType;
}

OldLayouts LayoutsOf(const std::string& version)
{
    // Sizes follow OldLayouts order (node, loop, device, subDev, ioMod, ioChan, lio, action,
    // disab, test); 0 leaves that table in the current layout, and test 1 marks the 1.15 test
    // file.
    if (version == "1.15")
        return {169, 51, 29, 103, 23, 88, 90, 51324, 66404, 1};
    if (version == "1.16")
        return {681, 51, 29, 103, 0, 88, 90, 44924, 63204, 24521};
    if (version == "1.17")
        return {809, 51, 29, 103, 0, 88, 90, 44924, 63204, 24521};
    if (version == "1.18")
        return {823, 51, 29, 0, 0, 0, 0, 44924, 63204, 24521};
    if (version == "1.19")
        return {823, 51, 0, 0, 0, 0, 0, 51324, 66404, 27721};
    if (version == "1.21" || version == "1.22")
        return {838, 51, 0, 0, 0, 0, 0, 51324, 66404, 27721};
    if (version == "1.23" || version == "1.24")
        return {838, 0, 0, 0, 0, 0, 0, 51324, 66404, 27721};
    // Any other version string, such as 1.99 or 3.00, ages only the panels, to the 1102 layout.
    return {1102, 0, 0, 0, 0, 0, 0, 51324, 66404, 27721};
}

bool WriteRecords(const std::string& path, std::size_t recordSize, const std::vector<RecordBuffer>& records)
{
    RecordFile file;
    if (!file.create(path, recordSize))
        return false;
    // Record n is written at index n; the first failed write stops the loop and returns false,
    // with the records before it already written.
    for (std::size_t n = 0; n < records.size(); ++n)
        if (!file.write(static_cast<int64_t>(n), records[n]))
            return false;
    return true;
}

std::vector<RecordBuffer> ReadRecords(const std::string& path, std::size_t recordSize)
{
    std::vector<RecordBuffer> records;
    RecordFile file;
    // A file that does not open gives an empty list.
    if (!file.open(path, recordSize))
        return records;
    RecordBuffer buffer(recordSize);
    // Reading stops at the first failed read, so only the records before it are returned.
    for (int64_t n = 0; n < file.count() && file.read(n, buffer); ++n)
        records.push_back(buffer);
    return records;
}

// ---- Whole projects ----------------------------------------------------------------------------

OldSite BuildOldSite(const std::string& folder, const std::string& version, bool groupLines300)
{
    OldSite site;
    // The folder is joined by plain concatenation, so it must end with a path separator.
    site.header = folder + "Site.vqr";
    TNetwork network;
    // On failure the site carries only the header path, with empty names and records.
    if (!network.CreateConfiguration(site.header, "", "", false))
        return site;
    BuildSmallSite(network);
    OldHeader header;
    header.version = version;
    header.siteName = network.SiteName;
    header.names = {network.NodeFileName,  network.LoopFileName,   network.DeviceFileName, network.SubDevFileName,
                    network.IOModFileName, network.IOChanFileName, network.ActionFileName, network.DisabFileName,
                    network.TestFileName,  network.LIOFileName};
    header.nodeCount = network.NodeCount;
    header.actionCount = network.GetActionCount();
    header.disablementCount = network.GetDisablementCount();
    header.testCount = network.GetTestCount();
    header.messages = OldActionMessages();
    header.recentTexts = {"Boiler room", "Kitchen"};
    // The group, area and mode file names and counts are set aside for the deletions and tail
    // lines after the save.
    const std::string groupName = network.GroupFileName, areaName = network.AreaFileName;
    const std::string modeHdr = network.ModeHdrFileName, modeDev = network.ModeDevFileName;
    const int32_t groups = network.GetGroupCount(), areas = network.GetAreaCount();
    SaveSequence(network);
    site.names = header.names;

    const std::size_t currentSizes[10] = {NodeRecordSize,   LoopRecordSize,   DeviceRecordSize, SubDevRecordSize,
                                          IOModRecordSize,  IOChanRecordSize, ActionRecordSize, DisableRecordSize,
                                          TestRecordSize,   LIORecordSize};
    // Keeps every table's records from before aging, keyed by base name, so tests can compare
    // against them.
    for (std::size_t i = 0; i < 10; ++i)
        site.current[BaseNames[i]] = ReadRecords(folder + site.names[i], currentSizes[i]);

    const OldLayouts layouts = LayoutsOf(version);
    const int32_t passes = CatalogPassesOf(version);
    // A zero layout leaves the saved current file in place; otherwise each record is converted and
    // the file is rewritten at the older record size.
    auto age = [&](std::size_t index, std::size_t layout, auto toOld) {
        if (layout == 0)
            return;
        std::vector<RecordBuffer> old;
        for (const auto& record : site.current[BaseNames[index]])
            old.push_back(toOld(record));
        WriteRecords(folder + site.names[index], layout, old);
    };
    age(0, layouts.node, [&](const RecordBuffer& r) { return OldNodeRecord(r, layouts.node); });
    age(1, layouts.loop, OldLoopRecord);
    // Devices are rewritten whenever the version renumbers catalog types, at the current size when
    // no older device layout applies; in either case the catalog type is replaced by its older
    // number.
    age(2, layouts.device ? layouts.device : (passes ? DeviceRecordSize : 0), [&](const RecordBuffer& r) {
        RecordBuffer old = layouts.device ? OldDeviceRecord(r) : r;
        old.setInt16(DeviceField::CatalogType, OldCatalogType(r.getInt16(DeviceField::CatalogType), passes));
        return old;
    });
    age(3, layouts.subDev, OldSubDevRecord);
    age(4, layouts.ioMod, OldIOModRecord);
    age(5, layouts.ioChan, OldIOChanRecord);
    age(9, layouts.lio, OldLIORecord);
    // Only 1.16 stores zones as fractions.
    const bool fractions = version == "1.16";
    age(6, layouts.action, [&](const RecordBuffer& r) { return OldActionRecord(r, layouts.action, fractions); });
    age(7, layouts.disab, [&](const RecordBuffer& r) { return OldDisableRecord(r, layouts.disab, fractions); });
    // For 1.15 (test layout 1) the test file becomes 1000 filler bytes, which are also kept in
    // oldTestBytes.
    if (layouts.test == 1) {
        site.oldTestBytes = std::string(1000, static_cast<char>(OldFiller));
        WriteFileBytes(folder + site.names[8], site.oldTestBytes);
    } else {
        age(8, layouts.test, [&](const RecordBuffer& r) { return OldTestRecord(r, layouts.test, fractions); });
    }

    // Group and area files survive for 1.99, and for 3.00 only with groupLines300; mode files
    // survive only for 3.00.
    const bool keepGroups = version == "1.99" || (version == "3.00" && groupLines300);
    if (!keepGroups) {
        std::remove((folder + groupName).c_str());
        std::remove((folder + areaName).c_str());
    }
    if (version != "3.00") {
        std::remove((folder + modeHdr).c_str());
        std::remove((folder + modeDev).c_str());
    }
    if (version != "1.15" && version != "1.16" && version != "1.17" && version != "1.18" && version != "1.19")
        header.tail.push_back("1");
    if (keepGroups)
        for (const std::string& line : {std::to_string(groups), groupName, std::to_string(areas), areaName})
            header.tail.push_back(line);
    if (version == "3.00")
        for (const std::string& line : {modeHdr, modeDev, std::string("6-")})
            header.tail.push_back(line);
    WriteFileBytes(site.header, OldHeaderText(header));
    return site;
}

} // namespace corvex::testing
