// The site rewrites of GrownSite.h and PackedSite.h and the records made ready to send of
// BenchSendSite.h, compiled once: they read and write records through the field entries, which
// no benchmark that only opens, sends or reports the site includes.
#include "BenchSendSite.h"
#include "GrownSite.h"
#include "PackedSite.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/ActionFields.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VNetwork.h"
#include "model/SubDevFields.h"
#include "model/VSubDev.h"
#include "model/VTest.h"

namespace corvex::bench {

namespace grown {

bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A string field: the length byte, then the characters; what stood behind stays.
void putText(uint8_t* field, const std::string& text)
{
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

void putInt16(uint8_t* at, int32_t value)
{
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Live entry i's name: i % 40 + 1 characters, unique through its length and first letter.
std::string entryName(int64_t i)
{
    const auto length = static_cast<std::size_t>(i % 40 + 1);
    std::string name(length, static_cast<char>('a' + i % 26));
    name[0] = static_cast<char>('A' + (i / 40) % 26);
    if (i / 40 >= 26)
        name[0] = static_cast<char>('0' + (i / 40 - 26) % 10);
    return name;
}

// Interleaves deleted records with the live ones of a table of `size`-byte records: i % 7
// before live record i, every fourth a copy of the live record, the others emptied.
bool regrowEntries(const std::string& path, std::size_t size, std::size_t name, std::size_t deleted)
{
    std::vector<uint8_t> live;
    if (!readFile(path, live) || live.size() % size != 0)
        return false;
    const std::size_t count = live.size() / size;
    std::vector<uint8_t> out;
    out.reserve(live.size() * 4);
    int64_t position = 0;
    auto append = [&](const uint8_t* record) {
        const std::size_t at = out.size();
        out.insert(out.end(), record, record + size);
        putInt16(out.data() + at, static_cast<int32_t>(position++));
        return out.data() + at;
    };
    const std::vector<uint8_t> empty(size, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* record = live.data() + i * size;
        for (std::size_t d = 0; d < i % 7; ++d) {
            uint8_t* gone = append(d % 4 == 3 ? record : empty.data());
            putText(gone + name, "Former " + std::to_string(i) + "." + std::to_string(d));
            gone[deleted] = 1;
        }
        uint8_t* kept = append(record);
        putText(kept + name, entryName(static_cast<int64_t>(i)));
    }
    return writeFile(path, out);
}

bool regrowLocationTexts(const std::string& path)
{
    constexpr std::size_t LocationCapacity = 40;
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes) || bytes.size() % SubDevRecordSize != 0)
        return false;
    static const std::string Words = "North stair lobby level 2 plant room east wing corridor by lift 4 ";
    const std::size_t count = bytes.size() / SubDevRecordSize;
    for (std::size_t r = 0; r < count; ++r) {
        uint8_t* field = bytes.data() + r * SubDevRecordSize + SubDevField::LocationText;
        // The former text fills the field; the current one is cut from the words.
        const std::size_t offset = r % 17;
        std::string former = Words.substr(offset % 7, LocationCapacity);
        former.resize(LocationCapacity, ' ');
        putText(field, former);
        std::string text = Words.substr(offset, r % (LocationCapacity + 1));
        while (!text.empty() && text.back() == ' ')
            text.back() = '.';
        putText(field, text);
    }
    return writeFile(path, bytes);
}

} // namespace grown

// Rewrites the files of a flushed configuration that is no longer open.
bool RegrowSiteFiles(const TNetwork& network)
{
    const std::string folder = network.Folder + "/";
    return grown::regrowLocationTexts(folder + network.SubDevFileName)
           && grown::regrowEntries(folder + network.ActionFileName, ActionRecordSize, ActionField::Name,
                                   ActionField::Deleted)
           && grown::regrowEntries(folder + network.DisabFileName, DisableRecordSize, DisableField::Name,
                                   DisableField::Deleted)
           && grown::regrowEntries(folder + network.TestFileName, TestRecordSize, TestField::Name,
                                   TestField::Deleted);
}

} // namespace corvex::bench

namespace corvex::bench {

namespace packed {

// Pads a table of `size`-byte records to `total` records with deleted, emptied ones, each
// carrying its own position and the deleted mark and nothing else.
bool padWithEmptiedEntries(const std::string& path, std::size_t size, std::size_t deleted, std::size_t total)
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
bool PackSiteFiles(const TNetwork& network, std::size_t entries)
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

namespace corvex::bench {

// Cause logic, output type and group numbers as the wizards set them (a new record holds -1,
// which no header field can carry).
void GiveEntriesTheirSettings(TNetwork& network)
{
    // Every kind is read by number and stored whole.
    auto each = [](auto& table, auto change) {
        for (const int32_t n : table.LiveEntries())
            if (auto entry = table.at(n)) {
                change(*entry);
                table.Write(n, *entry);
            }
    };
    each(*network.Actions, [](ActionRecord& a) {
        a.SetOperator(2);
        a.SetOutputType(1);
    });
    each(*network.Disablements, [](DisableRecord& d) { d.SetOperator(2); });
    each(*network.Tests, [](TestRecord& t) {
        t.SetOperator(2);
        t.SetAudible(0);
    });
    int16_t number = 0;
    each(*network.Groups, [&number](GroupRecord& g) {
        g.SetOperator(2);
        g.SetGroupNumber(++number);
    });
}

} // namespace corvex::bench
