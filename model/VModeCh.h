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

// Byte layout of a mode-change header (little-endian, packed).
namespace ModeHeaderField {
inline constexpr std::size_t Number = 0;                                       // int16, own position
inline constexpr std::size_t Name = 2;                                         // string[40]
inline constexpr std::size_t StartDay = 43;                                    // int32 day code
inline constexpr std::size_t StartHour = 47;                                   // int32
inline constexpr std::size_t StartMinute = 51;                                 // int32
inline constexpr std::size_t DurationHours = 55;                               // int32
inline constexpr std::size_t DurationMinutes = 59;                             // int32
inline constexpr std::size_t AbsentCount = 63;                                 // int32
inline constexpr std::size_t Deleted = 67;                                     // byte
inline constexpr std::size_t Operator = 68;                                    // int32: 1, 2, 4
inline constexpr std::size_t InputCount = 72;                                  // int32
inline constexpr std::size_t RangeCount = 76;                                  // int32
inline constexpr CEListField InLoopPoints{80, 2001, CESlotType::Int64};
inline constexpr CEListField InIOChannels{16088, 513, CESlotType::Int32};
inline constexpr CEListField InZones{18140, 501, CESlotType::Double};         // zone numbers
inline constexpr CEListField InPanelIO{22148, 641, CESlotType::Int32};
} // namespace ModeHeaderField
static_assert(ModeHeaderField::RangeCount + 4 == ModeHeaderField::InLoopPoints.Offset);
static_assert(ModeHeaderField::InLoopPoints.End() == ModeHeaderField::InIOChannels.Offset);
static_assert(ModeHeaderField::InIOChannels.End() == ModeHeaderField::InZones.Offset);
static_assert(ModeHeaderField::InZones.End() == ModeHeaderField::InPanelIO.Offset);
static_assert(ModeHeaderField::InPanelIO.End() == ModeHeaderRecordSize);

// Byte layout of a sensor range (little-endian, packed).
namespace SensorRangeField {
inline constexpr std::size_t Header = 0;                                       // int16 header number
inline constexpr std::size_t Node = 2;                                         // int32 network address 1..64
inline constexpr std::size_t Loop = 6;                                         // int32 loop of the panel
inline constexpr std::size_t FirstAddress = 10;                                // int32
inline constexpr std::size_t LastAddress = 14;                                 // int32
inline constexpr std::size_t DayMode = 18;                                     // int32
inline constexpr std::size_t DayValue = 22;                                    // int32, sensitivity * 100
inline constexpr std::size_t NightMode = 26;                                   // int32
inline constexpr std::size_t NightValue = 30;                                  // int32, sensitivity * 100
inline constexpr std::size_t Deleted = 34;                                     // byte
} // namespace SensorRangeField
static_assert(SensorRangeField::Deleted + 1 == SensorRangeRecordSize);

class ModeHeaderRecord : public CEEntryRecord {
public:
    static constexpr std::size_t RecordSize = ModeHeaderRecordSize;
    static constexpr std::size_t DeletedOffset = ModeHeaderField::Deleted;

    ModeHeaderRecord() : CEEntryRecord(RecordSize, DeletedOffset) {}

    CORVEX_CE_FIELD(int32_t, StartDay, ModeHeaderField::StartDay)
    CORVEX_CE_FIELD(int32_t, StartHour, ModeHeaderField::StartHour)
    CORVEX_CE_FIELD(int32_t, StartMinute, ModeHeaderField::StartMinute)
    CORVEX_CE_FIELD(int32_t, DurationHours, ModeHeaderField::DurationHours)
    CORVEX_CE_FIELD(int32_t, DurationMinutes, ModeHeaderField::DurationMinutes)
    CORVEX_CE_FIELD(int32_t, AbsentCount, ModeHeaderField::AbsentCount)
    CORVEX_CE_FIELD(int32_t, Operator, ModeHeaderField::Operator)
    CORVEX_CE_FIELD(int32_t, InputCount, ModeHeaderField::InputCount)
    CORVEX_CE_FIELD(int32_t, RangeCount, ModeHeaderField::RangeCount)
    CORVEX_CE_LIST(int64_t, InLoopPoints, ModeHeaderField::InLoopPoints)
    CORVEX_CE_LIST(int32_t, InIOChannels, ModeHeaderField::InIOChannels)
    CORVEX_CE_LIST(double, InZones, ModeHeaderField::InZones)
    CORVEX_CE_LIST(int32_t, InPanelIO, ModeHeaderField::InPanelIO)

    // The defaults of a new header in every field but the own number: name empty, lists
    // empty (-1, -1.0 for zones), everything else 0.
    void InitRecord();
    // Whether the cause lists hold the key's item: "E" loop points, "I" I/O channels, "p"
    // panel I/O points (usable slots only).
    bool References(const std::string& key) const;
    // Cause inputs in the lists, every slot (the spare one too) counted when filled.
    int32_t CountListInputs() const;
};

class SensorRangeRecord : public CERecord {
public:
    static constexpr std::size_t RecordSize = SensorRangeRecordSize;

    SensorRangeRecord() : CERecord(RecordSize) {}

    CORVEX_CE_FIELD(int16_t, Header, SensorRangeField::Header)
    CORVEX_CE_FIELD(int32_t, Node, SensorRangeField::Node)
    CORVEX_CE_FIELD(int32_t, Loop, SensorRangeField::Loop)
    CORVEX_CE_FIELD(int32_t, FirstAddress, SensorRangeField::FirstAddress)
    CORVEX_CE_FIELD(int32_t, LastAddress, SensorRangeField::LastAddress)
    CORVEX_CE_FIELD(int32_t, DayMode, SensorRangeField::DayMode)
    CORVEX_CE_FIELD(int32_t, DayValue, SensorRangeField::DayValue)
    CORVEX_CE_FIELD(int32_t, NightMode, SensorRangeField::NightMode)
    CORVEX_CE_FIELD(int32_t, NightValue, SensorRangeField::NightValue)
    bool GetDeleted() const { return m_bytes.getByte(SensorRangeField::Deleted) != 0; }
    void SetDeleted(bool deleted) { m_bytes.setByte(SensorRangeField::Deleted, deleted ? 1 : 0); }

    // Every field but Header to 0, the deleted byte included.
    void Clear();
    // Replaces the whole range with `bytes`; false when the size differs.
    bool SetBytes(const RecordBuffer& bytes);

private:
    friend class TCEMode;
};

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
