#pragma once
// Sensor mode changes: ranges of analogue sensors switched between a day and a night
// sensitivity while a cause is met. Each entry is one header record in "ModeHdr.vdb"
// (24712 bytes) and any number of sensor-range records in "ModeDev.vdb" (35 bytes) that
// name their header by number. `TCEMode` walks both files through two buffers and two
// cursors.
//
// Headers are never removed: a deleted header stays marked, its fields reset, and header
// numbers only grow. Ranges are removed for good by CompactSensorRanges, which rebuilds the
// range file beside it and renames it into place, so a failure keeps every live range.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>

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

    // Creates both files empty; cursors 0. The range path is remembered even when creating
    // fails. False when either file cannot be created (both are then closed).
    bool CreateFiles(const std::string& headerPath, const std::string& rangePath);
    // Opens both existing files for reading and writing; cursors 0; remembers the range
    // path. False when either cannot be opened (both are then closed).
    bool OpenFiles(const std::string& headerPath, const std::string& rangePath);
    void CloseFiles();
    bool IsOpen() const;

    // Appends a header with the defaults and the name (first 40 characters), numbered with
    // its position, and makes it current. False, with files and cursor unchanged, on a
    // file error or when its number would not fit its int16 field.
    bool AppendHeader(const std::string& name);
    // Puts the defaults of a new header into the header buffer (own number kept).
    void InitHeader() { HeaderBuffer.InitRecord(); }

    // The first live header becomes current; false when there is none.
    bool First();
    // The next live header after the current one becomes current. When there is none the
    // answer is false and the current header no longer names a live header: callers
    // position again with FindHeader.
    bool Next();
    // The live header with that number becomes current; false (nothing changed) when there
    // is none.
    bool FindHeader(int32_t header);
    // The live header of that number, read without moving a cursor; none when there is none.
    std::optional<ModeHeaderRecord> HeaderAt(int32_t header) const;

    // Writes the header buffer (which 0) or the range buffer (which 1) over its current
    // record. False when that buffer does not hold its current record, for any other
    // `which`, or on a file error.
    bool WriteCurrent(int32_t which);

    // Appends a cleared range of that header and makes it current. False on a file error
    // or a header number outside 0..32767.
    bool AppendSensorRange(int32_t header);
    // Appends a copy of `range` under that header; the current range and the range buffer
    // stay as they were.
    bool CopySensorRange(int32_t header, const SensorRangeRecord& range);
    // Every field of the range buffer but Header to 0.
    void ClearSensorRange() { RangeBuffer.Clear(); }

    // The header's first live range, or its first live range after range `range`, becomes
    // current; false (nothing changed) when there is none.
    bool FirstSensorRange(int32_t header);
    bool NextSensorRange(int32_t header, int32_t range);
    // The header's live range with exactly these panel, loop and addresses becomes current.
    bool FindSensorRange(int32_t header, int32_t node, int32_t loop, int32_t firstAddress, int32_t lastAddress);
    // Whether a live range of a live header has that panel and loop and starts or ends at
    // that device address. Cursors and buffers are left alone; false on a file error.
    bool IsSensorUsed(int32_t node, int32_t loop, int32_t address) const;
    // Live ranges of the header in the header buffer; 0 when it is deleted, -1 on a file
    // error. The current range is 0 afterwards.
    int32_t CountSensorRanges();
    // Cause inputs of header n (n >= 0; it becomes current): 1 for a start day that is
    // set, plus its filled list slots; 0 when there is no such live header. For n below 0
    // the filled list slots of every live header, without start days, leaving cursors and
    // buffers alone. -1 on a file error.
    int32_t CountInputs(int32_t header);

    bool References(const std::string& key) const { return HeaderBuffer.References(key); }
    bool FindFirstReferencing(const std::string& key);
    bool FindNextReferencing(const std::string& key);

    // Clears and marks deleted every live range of the header. False on a file error (the
    // ranges done by then stay deleted).
    bool DeleteSensorRanges(int32_t header);
    // Deletes the header's ranges, marks the header deleted with its fields reset, and
    // compacts the range file. True when a live header of that number was deleted; when
    // there is none, only its ranges are deleted and the file compacted.
    bool DeleteHeader(int32_t header);
    // Rewrites the range file without its deleted ranges, keeping the live ones in order:
    // the new file is built completely as "Regen.vdb" beside it and renamed over it. On any
    // failure the range file keeps its contents. The current range is 0 afterwards.
    bool CompactSensorRanges();

    int32_t CurrentHeader() const { return m_currentHeader; }
    int32_t CurrentRange() const { return m_currentRange; }
    // Records in each file (headers capped at 32768); -1 when it is not open.
    int32_t HeaderRecordCount() const;
    int32_t RangeRecordCount() const;
    const std::string& RangePath() const { return m_rangePath; }

    ModeHeaderRecord HeaderBuffer;
    SensorRangeRecord RangeBuffer;

private:
    static constexpr int32_t NoRecord = -1;
    enum class Scan { Found, None, Error };

    bool loadHeader(int32_t n, ModeHeaderRecord& into) const;
    bool loadRange(int32_t n, SensorRangeRecord& into) const;
    // Makes the first live header from `start` on current.
    Scan scanHeaders(int32_t start);
    // Makes the header's first live range from `start` on current (optionally matching
    // panel, loop and addresses).
    Scan scanRanges(int32_t start, int32_t header, const int32_t* match = nullptr);
    bool walkUntilReferencing(const std::string& key);
    void resetCursors();

    // Held through pointers so that units that use the table need not see the file layer.
    std::unique_ptr<RecordFile> m_headerFile;
    std::unique_ptr<RecordFile> m_rangeFile;
    std::string m_rangePath;
    int32_t m_currentHeader = 0;
    int32_t m_currentRange = 0;
    // The records the two buffers hold; NoRecord when none.
    int32_t m_headerBufferRecord = NoRecord;
    int32_t m_rangeBufferRecord = NoRecord;
};

} // namespace corvex
