#pragma once
// Sensor mode changes: ranges of analogue sensors switched between a day and a night
// sensitivity while a cause is met. Each entry is one header record in "ModeHdr.vdb"
// (24712 bytes) and any number of sensor-range records in "ModeDev.vdb" (35 bytes) that
// name their header by number. `TCEMode` reaches both by record number only: a header or a
// range is read as a copy (HeaderAt, RangeAt), edited there and stored whole (WriteHeader,
// WriteRange); it keeps no current record and no buffer.
//
// Headers are never removed: a deleted header stays marked, its fields reset, and header
// numbers only grow. Ranges are removed for good by CompactSensorRanges, which rebuilds the
// range file beside it and renames it into place, so a failure keeps every live range.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "model/CERecordTable.h"

namespace corvex {

inline constexpr std::size_t ModeHeaderRecordSize = 24712;
inline constexpr std::size_t SensorRangeRecordSize = 35;

// The records, their byte layouts and the accessors of their fields: model/ModeChFields.h.
class ModeHeaderRecord;
class SensorRangeRecord;

class TCEMode {
public:
    TCEMode();
    ~TCEMode();
    TCEMode(const TCEMode&) = delete;
    TCEMode& operator=(const TCEMode&) = delete;

    // Creates both files empty. The range path is remembered even when creating fails. False
    // when either file cannot be created (both are then closed).
    bool CreateFiles(const std::string& headerPath, const std::string& rangePath);
    // Opens both existing files for reading and writing; remembers the range path. False when
    // either cannot be opened (both are then closed).
    bool OpenFiles(const std::string& headerPath, const std::string& rangePath);
    void CloseFiles();
    bool IsOpen() const;

    // ---- Headers, by number ----

    // Appends a header with the defaults and the name (first 40 characters), numbered with
    // its position, and answers its number. None, with the files unchanged, on a file error
    // or when its number would not fit its int16 field.
    std::optional<int32_t> AppendHeader(const std::string& name);
    // The live header of that number, a copy; none when there is none.
    std::optional<ModeHeaderRecord> HeaderAt(int32_t header) const;
    // The live header's name; empty when there is none.
    std::string HeaderNameAt(int32_t header) const;
    // Stores a staged header whole as record `header`, which keeps its own number. False on
    // a file error or when `header` is not a record.
    bool WriteHeader(int32_t header, const ModeHeaderRecord& record);
    // The live headers' numbers in file order.
    std::vector<int32_t> LiveHeaders() const;
    // The live headers whose cause lists hold the key's item (see
    // ModeHeaderRecord::References), in file order.
    std::vector<int32_t> HeadersReferencing(const std::string& key) const;

    // ---- Ranges, by number ----

    // Appends a cleared range of that header and answers its number. None on a file error
    // or a header number outside 0..32767.
    std::optional<int32_t> AppendSensorRange(int32_t header);
    // Appends a copy of `range` under that header.
    bool CopySensorRange(int32_t header, const SensorRangeRecord& range);
    // The live range of that number, a copy; none when there is none.
    std::optional<SensorRangeRecord> RangeAt(int32_t range) const;
    // Stores a staged range whole as record `range`. False on a file error or when `range`
    // is not a record.
    bool WriteRange(int32_t range, const SensorRangeRecord& record);
    // The header's live ranges' numbers in file order (empty on a file error).
    std::vector<int32_t> RangesOf(int32_t header) const;
    // The header's first live range with exactly these panel, loop and addresses; none when
    // there is none.
    std::optional<int32_t> SensorRangeOf(int32_t header, int32_t node, int32_t loop, int32_t firstAddress,
                                         int32_t lastAddress) const;
    // Whether a live range of a live header has that panel and loop and starts or ends at
    // that device address. False on a file error.
    bool IsSensorUsed(int32_t node, int32_t loop, int32_t address) const;
    // Live ranges of live header `header`; 0 when it is not live, -1 on a file error.
    int32_t CountSensorRanges(int32_t header) const;
    // Cause inputs of header n (n >= 0): 1 for a start day that is set, plus its filled list
    // slots; 0 when there is no such live header. For n below 0 the filled list slots of every
    // live header, without start days. -1 on a file error.
    int32_t CountInputs(int32_t header) const;

    // Clears and marks deleted every live range of the header. False on a file error (the
    // ranges done by then stay deleted).
    bool DeleteSensorRanges(int32_t header);
    // Deletes the header's ranges, marks the header deleted with its fields reset, and
    // compacts the range file. True when a live header of that number was deleted; when
    // there is none, only its ranges are deleted and the file compacted.
    bool DeleteHeader(int32_t header);
    // Gives every live range of a live header that names panel `oldAddress` panel
    // `newAddress` (a panel's network address changed). Answers the number of ranges moved,
    // -1 on a write error (the ranges moved by then stay moved).
    int32_t MoveSensorRanges(int32_t oldAddress, int32_t newAddress);
    // Rewrites the range file without its deleted ranges, keeping the live ones in order:
    // the new file is built completely as "Regen.vdb" beside it and renamed over it. On any
    // failure the range file keeps its contents. Range numbers change: callers take them
    // again with RangesOf.
    bool CompactSensorRanges();

    // Records in each file (headers capped at 32768); -1 when it is not open.
    int32_t HeaderRecordCount() const;
    int32_t RangeRecordCount() const;
    const std::string& RangePath() const { return m_rangePath; }

private:
    bool loadHeader(int32_t n, ModeHeaderRecord& into) const;
    bool loadRange(int32_t n, SensorRangeRecord& into) const;

    // Held through pointers so that units that use the table need not see the file layer.
    std::unique_ptr<RecordFile> m_headerFile;
    std::unique_ptr<RecordFile> m_rangeFile;
    std::string m_rangePath;
};

} // namespace corvex
