#pragma once
// Rewriting a table file from one record layout into another: the common step of every
// converter of older layouts (panel tables and cause-and-effect tables).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/RecordBuffer.h"
#include "model/RecordFile.h"

namespace corvex {

// Record sizes of the older layouts that projects of earlier versions hold.
namespace OldLayout {
inline constexpr std::size_t Node169 = 169;
inline constexpr std::size_t Node681 = 681;
inline constexpr std::size_t Node809 = 809;
inline constexpr std::size_t Node823 = 823;
inline constexpr std::size_t Node838 = 838;
inline constexpr std::size_t Node1102 = 1102;
inline constexpr std::size_t Loop51 = 51;
inline constexpr std::size_t Device29 = 29;
inline constexpr std::size_t SubDev103 = 103;
inline constexpr std::size_t IOMod23 = 23;
inline constexpr std::size_t IOChan88 = 88;
inline constexpr std::size_t LIO90 = 90;
inline constexpr std::size_t Action44924 = 44924;
inline constexpr std::size_t Action51324 = 51324;
inline constexpr std::size_t Disable63204 = 63204;
inline constexpr std::size_t Disable66404 = 66404;
inline constexpr std::size_t Test24521 = 24521;
inline constexpr std::size_t Test27721 = 27721;
} // namespace OldLayout

// Most records a converted table may hold: record numbers of the panel-family tables are
// 16-bit, so 65,536 records at most.
inline constexpr int64_t MaxConvertedRecords16 = 65536;

// Copies `count` bytes between records at the given offsets. The ranges are fixed by the
// layouts; one that does not fit either record means the layouts no longer agree, so it is
// answered false and the caller refuses the whole conversion: a file converted with bytes
// left out would lose settings without a word.
[[nodiscard]] inline bool copyRecordBytes(RecordBuffer& to, std::size_t toOffset, const RecordBuffer& from,
                                          std::size_t fromOffset, std::size_t count)
{
    if (!to.fits(toOffset, count) || !from.fits(fromOffset, count))
        return false;
    std::memcpy(to.data() + toOffset, from.data() + fromOffset, count);
    return true;
}

// True when the fields of an older layout (each with its Offset and Size), in order, cover a
// record of `size` bytes end to end.
template <class Field>
constexpr bool FieldsCoverLayout(const Field* fields, std::size_t count, std::size_t size)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (fields[i].Offset != at || fields[i].Size == 0)
            return false;
        at += fields[i].Size;
    }
    return at == size;
}

// Sets `count` consecutive uint16 entries from `offset` to `value`.
inline void fillRecordUInt16(RecordBuffer& to, std::size_t offset, std::size_t count, uint16_t value)
{
    for (std::size_t i = 0; i < count; ++i)
        to.setUInt16(offset + 2 * i, value);
}

// Rewrites the file at `path` from records of `fromSize` bytes into records of `toSize`
// bytes: convert(old, out) fills each zero-filled output record from its older record, in
// file order, and answers false when it cannot (a copy that does not fit). The new file is
// written beside the old one and renamed over it only when every record was written, so any
// failure leaves the old file as it was. False when the file cannot be opened or read, ends
// in a partial record (it is not in the layout the caller expects), holds more than
// maxRecords records, a record cannot be converted, or the file cannot be written.
template <typename Convert>
bool convertRecordFile(const std::string& path, std::size_t fromSize, std::size_t toSize, int64_t maxRecords,
                       Convert convert)
{
    RecordFile source;
    if (!source.open(path, fromSize))
        return false;
    const int64_t count = source.count();
    if (count < 0 || count > maxRecords || source.hasPartialRecord())
        return false;
    RecordBuffer old(fromSize);
    return writeRecordFileAtomically(path, toSize, count, [&](int64_t n, RecordBuffer& out) {
        return source.read(n, old) && convert(old, out);
    });
}

} // namespace corvex
