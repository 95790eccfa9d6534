// Sensor mode changes: headers, sensor ranges, counting, deletion and compaction.

#include <gtest/gtest.h>

#include "model/ModeChFields.h"
#include "model/VModeCh.h"
#include "support/ModeChanges.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace corvex;
namespace fs = std::filesystem;

namespace {

// Reads a whole file as raw bytes, for comparing files before and after an operation or slicing
// records out by hand; a file that cannot be opened reads as empty.
std::vector<uint8_t> vModeChFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The leading fields of a stored range as rangesOnFile decodes them: the owning header at offset
// 0, then node, loop, first and last address at 2, 6, 10 and 14. The defaulted comparison lets
// whole lists be compared at once.
struct Range {
    int16_t header;
    int32_t node, loop, first, last;
    bool operator==(const Range&) const = default;
};

// Each test gets its own folder, named from the process id and a per-process counter, so
// concurrent runs and successive tests do not share files. The constructor picks the paths, SetUp
// creates both tables, and the destructor closes them before removing the folder.
class ModeChanges : public ::testing::Test {
protected:
    ModeChanges()
    {
        static int sequence = 0;
        folder = fs::temp_directory_path() / ("corvex_mode_" + std::to_string(::getpid()) + "_" + std::to_string(sequence++));
        fs::create_directories(folder);
        headerPath = (folder / "ModeHdr.vdb").string();
        rangePath = (folder / "ModeDev.vdb").string();
    }
    ~ModeChanges() override
    {
        modes.CloseFiles();
        std::error_code ec;
        // The error_code form reports a failed removal instead of throwing from the destructor.
        fs::remove_all(folder, ec);
    }
    // A fatal failure here skips the test body.
    void SetUp() override { ASSERT_TRUE(modes.CreateFiles(headerPath, rangePath)); }

    // Headers are appended in order, so call i gives header number i, named "Mode i".
    void addHeaders(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(modes.AppendHeader("Mode " + std::to_string(i)));
    }
    // Day mode 2 and night value 125 go on every range, so compaction can be checked to carry
    // fields the tests never name.
    void addRange(int16_t header, int32_t node, int32_t loop, int32_t first, int32_t last)
    {
        const std::optional<int32_t> added = AddFilledRange(modes, header, [&](SensorRangeRecord& range) {
            range.SetNode(node);
            range.SetLoop(loop);
            range.SetFirstAddress(first);
            range.SetLastAddress(last);
            range.SetDayMode(2);
            range.SetNightValue(125);
        });
        ASSERT_TRUE(added);
    }
    // Every range in the range file, deleted ones included, in file order.
    std::vector<Range> rangesOnFile() const
    {
        std::vector<Range> ranges;
        const std::vector<uint8_t> bytes = vModeChFileBytes(rangePath);
        // Steps over whole records only, so a trailing partial record is not listed.
        for (std::size_t at = 0; at + SensorRangeRecordSize <= bytes.size(); at += SensorRangeRecordSize) {
            RecordBuffer r(SensorRangeRecordSize);
            std::copy(bytes.begin() + at, bytes.begin() + at + SensorRangeRecordSize, r.data());
            ranges.push_back({r.getInt16(0), r.getInt32(2), r.getInt32(6), r.getInt32(10), r.getInt32(14)});
        }
        return ranges;
    }

    fs::path folder;
    std::string headerPath;
    std::string rangePath;
    TCEMode modes;
};

} // namespace

// A range makes its sensor used only when the range and its owning header are both live and its
// node, loop and address match.
TEST_F(ModeChanges, IsSensorUsedByLiveRangesOfLiveHeaders)
{
    addHeaders(4);
    addRange(0, 3, 1, 10, 20);
    addRange(1, 5, 1, 7, 7);
    ASSERT_TRUE(modes.DeleteSensorRanges(1)); // a deleted range of a live header
    // Header 2 has no ranges when it is deleted, so the range copied next goes under an already
    // deleted header.
    ASSERT_TRUE(modes.DeleteHeader(2));
    SensorRangeRecord orphan;
    orphan.SetNode(6);
    orphan.SetLoop(1);
    orphan.SetFirstAddress(8);
    ASSERT_TRUE(modes.CopySensorRange(2, orphan)); // a live range of a deleted header
    orphan.SetNode(7);
    // 999 names no header record, yet it fits an int16 and is accepted.
    ASSERT_TRUE(modes.CopySensorRange(999, orphan)); // a range of no header at all

    struct Row {
        int32_t node, loop, address;
        bool used;
    };
    // Address 15 lies between 10 and 20 but answers false, so only the first or last address
    // matches. The other false rows differ in loop or node, or they are the deleted range (node
    // 5), the deleted header's range (node 6) or header 999's range (node 7).
    const std::vector<Row> rows = {
        {3, 1, 10, true}, {3, 1, 20, true}, {3, 1, 15, false}, {3, 2, 10, false}, {4, 1, 10, false},
        {3, 0, 20, false}, {5, 1, 7, false}, {6, 1, 8, false},  {7, 1, 8, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.node) + "/" + std::to_string(row.loop) + "/" + std::to_string(row.address));
        EXPECT_EQ(modes.IsSensorUsed(row.node, row.loop, row.address), row.used);
    }
}

// A panel's new address follows into the live ranges of live headers that named the old one;
// the others (another panel, a deleted range, a deleted header's range) keep theirs.
TEST_F(ModeChanges, MovedPanelTakesItsLiveRangesAlong)
{
    // File order: ranges 0 and 1 under header 0 (nodes 3 and 4), ranges 2 and 3 under header 1
    // (node 3 on loops 2 and 1), then the orphan as range 4.
    addHeaders(3);
    addRange(0, 3, 1, 10, 20);
    addRange(0, 4, 1, 10, 20);
    addRange(1, 3, 2, 5, 5);
    addRange(1, 3, 1, 1, 1);
    ASSERT_TRUE(modes.DeleteHeader(2));
    SensorRangeRecord orphan;
    orphan.SetNode(3);
    ASSERT_TRUE(modes.CopySensorRange(2, orphan)); // a live range of a deleted header
    // Header 1's ranges are {2, 3}. Only range 3 is marked deleted, by editing and rewriting it,
    // because DeleteSensorRanges(1) would take both.
    const std::vector<int32_t> ofHeader1 = modes.RangesOf(1);
    ASSERT_EQ(ofHeader1.size(), 2u);
    std::optional<SensorRangeRecord> gone = modes.RangeAt(ofHeader1[1]);
    ASSERT_TRUE(gone);
    gone->SetDeleted(true);
    ASSERT_TRUE(modes.WriteRange(ofHeader1[1], *gone));

    // Ranges 0 and 2 move whatever their loop; the deleted range 3 and the deleted header's range
    // 4 keep node 3.
    EXPECT_EQ(modes.MoveSensorRanges(3, 9), 2);
    const std::vector<int32_t> nodes = {9, 4, 9, 3, 3};
    const std::vector<Range> onFile = rangesOnFile();
    ASSERT_EQ(onFile.size(), nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(onFile[i].node, nodes[i]) << "range " << i;
    // Moving onto the same node counts nothing, even though two ranges name node 9.
    EXPECT_EQ(modes.MoveSensorRanges(9, 9), 0);
}

TEST_F(ModeChanges, CountInputs)
{
    addHeaders(3);
    ASSERT_TRUE(StoreEditedHeader(modes, 1, [](ModeHeaderRecord& h) {
        h.SetStartDay(2); // Monday
        h.SetInLoopPoints(0, 40);
        h.SetInLoopPoints(1, 41);
        h.SetInZones(0, 12.0);
    }));
    ASSERT_TRUE(StoreEditedHeader(modes, 2, [](ModeHeaderRecord& h) {
        h.SetInPanelIO(640, 3); // the spare slot counts too
        h.SetInIOChannels(0, 0);
    }));
    ASSERT_TRUE(modes.DeleteHeader(0));

    // Header 1, counted alone, counts its start day, two loop points and one zone: 4.
    EXPECT_EQ(modes.CountInputs(1), 4);
    EXPECT_EQ(modes.CountInputs(2), 2);
    EXPECT_EQ(modes.CountInputs(0), 0); // deleted
    EXPECT_EQ(modes.CountInputs(7), 0); // no such header
    // Over all live headers start days are not counted.
    EXPECT_EQ(modes.CountInputs(-1), 3 + 2);
}

TEST_F(ModeChanges, CountSensorRanges)
{
    addHeaders(2);
    addRange(1, 1, 0, 1, 1);
    addRange(0, 1, 0, 2, 2);
    addRange(1, 1, 0, 3, 3);
    addRange(1, 1, 0, 4, 4);
    EXPECT_EQ(modes.CountSensorRanges(1), 3);
    EXPECT_EQ(modes.CountSensorRanges(0), 1);

    ASSERT_TRUE(modes.DeleteHeader(0));
    EXPECT_EQ(modes.CountSensorRanges(0), 0); // a deleted header has none
    // A missing header counts 0; only closed tables answer -1.
    EXPECT_EQ(modes.CountSensorRanges(5), 0);
}

// A staged header or range is stored over the record it names and nowhere else; a header
// keeps its own number whatever the copy carries.
TEST_F(ModeChanges, WritesLandOnTheNumberGiven)
{
    addHeaders(2);
    addRange(0, 1, 0, 1, 1);
    addRange(0, 1, 0, 2, 2);
    const std::vector<Range> before = rangesOnFile();
    std::optional<SensorRangeRecord> range = modes.RangeAt(0);
    ASSERT_TRUE(range);
    range->SetFirstAddress(9);
    // Range 2 is one past the last, so WriteRange refuses it rather than appending, as it does -1;
    // the file is left byte for byte as it was.
    EXPECT_FALSE(modes.WriteRange(2, *range));
    EXPECT_FALSE(modes.WriteRange(-1, *range));
    EXPECT_EQ(rangesOnFile(), before);
    // Range 1 takes range 0's record whole with the first address set to 9, so its last address
    // becomes range 0's 1.
    ASSERT_TRUE(modes.WriteRange(1, *range));
    EXPECT_EQ(rangesOnFile(), (std::vector<Range>{{0, 1, 0, 1, 1}, {0, 1, 0, 9, 1}}));

    std::optional<ModeHeaderRecord> header = modes.HeaderAt(0);
    ASSERT_TRUE(header);
    header->SetDurationHours(9);
    EXPECT_FALSE(modes.WriteHeader(2, *header));
    EXPECT_EQ(modes.HeaderRecordCount(), 2);
    // The copy carries number 0, yet header 1 keeps number 1 while taking the rest of the copy,
    // name "Mode 0" included.
    ASSERT_TRUE(modes.WriteHeader(1, *header));
    EXPECT_EQ(modes.HeaderAt(1)->GetNumber(), 1);
    EXPECT_EQ(modes.HeaderAt(1)->GetDurationHours(), 9);
    EXPECT_EQ(modes.HeaderAt(1)->GetName(), "Mode 0");
    EXPECT_EQ(modes.HeaderAt(0)->GetDurationHours(), 0);
}

TEST_F(ModeChanges, RangesByNumber)
{
    addHeaders(2);
    // Ranges 0 and 3 are identical and belong to header 1; range 1 is header 0's, and range 2
    // differs from 0 and 3 only in loop.
    addRange(1, 2, 0, 5, 9);
    addRange(0, 2, 0, 1, 1);
    addRange(1, 2, 1, 5, 9);
    addRange(1, 2, 0, 5, 9);
    ASSERT_TRUE(modes.DeleteSensorRanges(0));

    EXPECT_EQ(modes.RangesOf(1), (std::vector<int32_t>{0, 2, 3}));
    EXPECT_TRUE(modes.RangesOf(0).empty());
    EXPECT_FALSE(modes.RangeAt(1)); // deleted
    EXPECT_FALSE(modes.RangeAt(4));

    // The arguments are header, node, loop, first and last address, and all of them must match.
    EXPECT_EQ(modes.SensorRangeOf(1, 2, 1, 5, 9), 2);
    EXPECT_EQ(modes.RangeAt(2)->GetLoop(), 1);
    // Ranges 0 and 3 both match, and 0, the first on file, is answered.
    EXPECT_EQ(modes.SensorRangeOf(1, 2, 0, 5, 9), 0);
    EXPECT_FALSE(modes.SensorRangeOf(1, 2, 1, 5, 8));
    EXPECT_FALSE(modes.SensorRangeOf(0, 2, 0, 1, 1));
}

TEST_F(ModeChanges, HeadersByNumber)
{
    addHeaders(4);
    ASSERT_TRUE(StoreEditedHeader(modes, 1, [](ModeHeaderRecord& h) { h.SetInLoopPoints(0, 7); }));
    ASSERT_TRUE(StoreEditedHeader(modes, 3, [](ModeHeaderRecord& h) { h.SetInLoopPoints(2000, 7); }));
    ASSERT_TRUE(modes.DeleteHeader(2));
    EXPECT_EQ(modes.LiveHeaders(), (std::vector<int32_t>{0, 1, 3}));
    // The spare slot refers to nothing.
    EXPECT_EQ(modes.HeadersReferencing("E7"), (std::vector<int32_t>{1}));
    EXPECT_EQ(modes.HeaderNameAt(3), "Mode 3");
    EXPECT_EQ(modes.HeaderNameAt(2), "");
    EXPECT_FALSE(modes.HeaderAt(2));
}

TEST_F(ModeChanges, CopySensorRangeAppendsUnderItsHeader)
{
    addHeaders(2);
    addRange(0, 4, 2, 30, 40);
    addRange(0, 4, 2, 50, 60);
    const std::optional<SensorRangeRecord> source = modes.RangeAt(0);
    ASSERT_TRUE(source);
    // The copy is appended after header 0's ranges, as range 2.
    ASSERT_TRUE(modes.CopySensorRange(1, *source));
    EXPECT_EQ(modes.RangesOf(0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(modes.RangesOf(1), (std::vector<int32_t>{2}));
    // Byte for byte the source, except the owner at offset 0.
    RecordBuffer expected = source->Bytes();
    expected.setInt16(0, 1);
    EXPECT_EQ(modes.RangeAt(2)->Bytes(), expected);
    // 40000 does not fit the int16 owner field.
    EXPECT_FALSE(modes.CopySensorRange(-1, *source));
    EXPECT_FALSE(modes.CopySensorRange(40000, *source));
}

TEST_F(ModeChanges, DeleteHeaderResetsItAndRemovesItsRanges)
{
    addHeaders(3);
    ASSERT_TRUE(StoreEditedHeader(modes, 1, [](ModeHeaderRecord& h) {
        h.SetInLoopPoints(0, 5);
        h.SetStartDay(8);
    }));
    addRange(1, 1, 0, 1, 1);
    addRange(2, 1, 0, 2, 2);
    addRange(1, 1, 0, 3, 3);

    ASSERT_TRUE(modes.DeleteHeader(1));
    EXPECT_EQ(modes.HeaderRecordCount(), 3);
    EXPECT_FALSE(modes.HeaderAt(1));
    const std::vector<uint8_t> headers = vModeChFileBytes(headerPath);
    RecordBuffer deleted(ModeHeaderRecordSize);
    // Header 1's raw bytes must equal a freshly initialised record with only its number and
    // deleted flag set, so the loop point and start day stored above are wiped.
    std::copy(headers.begin() + ModeHeaderRecordSize, headers.begin() + 2 * ModeHeaderRecordSize, deleted.data());
    ModeHeaderRecord expected;
    expected.InitRecord();
    RecordBuffer expectedBytes = expected.Bytes();
    expectedBytes.setInt16(0, 1);
    expectedBytes.setByte(ModeHeaderField::Deleted, 1);
    EXPECT_EQ(deleted, expectedBytes);
    // Header 1's two ranges are gone from the file itself, not only marked.
    EXPECT_EQ(rangesOnFile(), (std::vector<Range>{{2, 1, 0, 2, 2}}));

    // A header that is not live: its ranges still go, and the answer is false.
    SensorRangeRecord stray;
    ASSERT_TRUE(modes.CopySensorRange(1, stray));
    EXPECT_FALSE(modes.DeleteHeader(1));
    EXPECT_FALSE(modes.DeleteHeader(-4));
    // The stray range is removed even though DeleteHeader(1) answered false.
    EXPECT_EQ(rangesOnFile(), (std::vector<Range>{{2, 1, 0, 2, 2}}));
}

TEST_F(ModeChanges, CompactionKeepsLiveRangesInOrder)
{
    addHeaders(3);
    addRange(0, 1, 0, 1, 1);
    addRange(1, 1, 0, 2, 2);
    addRange(0, 1, 0, 3, 3);
    addRange(1, 1, 0, 4, 4);
    addRange(2, 1, 0, 5, 5);
    ASSERT_TRUE(modes.DeleteSensorRanges(0));
    // Marking keeps every record on file.
    EXPECT_EQ(modes.RangeRecordCount(), 5);
    ASSERT_TRUE(modes.CompactSensorRanges());
    EXPECT_EQ(rangesOnFile(), (std::vector<Range>{{1, 1, 0, 2, 2}, {1, 1, 0, 4, 4}, {2, 1, 0, 5, 5}}));
    EXPECT_FALSE(fs::exists(folder / "Regen.vdb"));
    // The untouched fields come through whole, and the reopened file is in use.
    EXPECT_EQ(modes.RangesOf(2), (std::vector<int32_t>{2}));
    EXPECT_EQ(modes.RangeAt(2)->GetDayMode(), 2);
    EXPECT_EQ(modes.RangeAt(2)->GetNightValue(), 125);
    addRange(2, 1, 0, 6, 6);
    // The new range goes on the compacted file, which now holds four records, not six.
    EXPECT_EQ(modes.RangeRecordCount(), 4);
}

// The rebuilt file cannot be made: compaction fails and the range file keeps every range.
TEST_F(ModeChanges, FailedCompactionLosesNothing)
{
    addHeaders(2);
    addRange(0, 1, 0, 1, 1);
    addRange(1, 1, 0, 2, 2);
    ASSERT_TRUE(modes.DeleteSensorRanges(0));
    const std::vector<uint8_t> before = vModeChFileBytes(rangePath);
    // A directory at the rebuilt file's name keeps that file from being created.
    fs::create_directory(folder / "Regen.vdb");
    EXPECT_FALSE(modes.CompactSensorRanges());
    EXPECT_EQ(vModeChFileBytes(rangePath), before);
    EXPECT_TRUE(fs::is_directory(folder / "Regen.vdb"));
    // Deleting a header still works; its ranges stay marked until a later compaction.
    EXPECT_TRUE(modes.DeleteHeader(1));
    // Both ranges stay on file, one of them only marked.
    EXPECT_EQ(rangesOnFile().size(), 2u);
    // Header 1's range no longer counts once its header is deleted.
    EXPECT_FALSE(modes.IsSensorUsed(1, 0, 2));
    addRange(0, 1, 0, 9, 9);
    EXPECT_TRUE(modes.IsSensorUsed(1, 0, 9));
}

// A range file that is itself called "Regen.vdb" is not rebuilt over itself.
TEST_F(ModeChanges, CompactionOfAFileNamedLikeItsTemporary)
{
    modes.CloseFiles();
    // The range file itself takes that name, beside the header file.
    rangePath = (folder / "Regen.vdb").string();
    ASSERT_TRUE(modes.CreateFiles(headerPath, rangePath));
    addHeaders(1);
    addRange(0, 1, 0, 1, 1);
    addRange(0, 1, 0, 2, 2);
    const std::optional<int32_t> first = modes.SensorRangeOf(0, 1, 0, 1, 1);
    ASSERT_TRUE(first);
    ASSERT_TRUE(StoreEditedRange(modes, *first, [](SensorRangeRecord& r) { r.SetDeleted(true); }));
    ASSERT_TRUE(modes.CompactSensorRanges());
    EXPECT_EQ(rangesOnFile(), (std::vector<Range>{{0, 1, 0, 2, 2}}));
}

TEST_F(ModeChanges, HeaderNumbersStopAtTheLastInt16Value)
{
    modes.CloseFiles();
    // 32767 zeroed records, so the next append gets 32767, the largest int16.
    fs::resize_file(headerPath, static_cast<std::uintmax_t>(ModeHeaderRecordSize) * 32767);
    ASSERT_TRUE(modes.OpenFiles(headerPath, rangePath));
    EXPECT_EQ(modes.AppendHeader("last"), 32767);
    EXPECT_EQ(modes.HeaderAt(32767)->GetNumber(), 32767);
    // The append is refused, and the file stays at 32768 records.
    EXPECT_FALSE(modes.AppendHeader("one too many"));
    EXPECT_EQ(fs::file_size(headerPath), static_cast<std::uintmax_t>(ModeHeaderRecordSize) * 32768);
    // 32767 is accepted as an owner; 32768 and -1 are not.
    EXPECT_TRUE(modes.AppendSensorRange(32767));
    EXPECT_FALSE(modes.AppendSensorRange(32768));
    EXPECT_FALSE(modes.AppendSensorRange(-1));
}

// Partial records and absurd values in the files are read without harm.
TEST_F(ModeChanges, DamagedFilesAreReadSafely)
{
    addHeaders(2);
    addRange(1, 3, 1, 10, 20);
    modes.CloseFiles();
    {
        std::ofstream ranges(rangePath, std::ios::binary | std::ios::app);
        // A range owned by header -5, one owned by header 30000 (past the file), and half a range.
        RecordBuffer r(SensorRangeRecordSize);
        r.setInt16(0, -5);
        r.setInt32(2, 3);
        r.setInt32(6, 1);
        r.setInt32(10, 11);
        ranges.write(reinterpret_cast<const char*>(r.data()), SensorRangeRecordSize);
        r.setInt16(0, 30000);
        r.setInt32(10, 12);
        ranges.write(reinterpret_cast<const char*>(r.data()), SensorRangeRecordSize);
        ranges.write(reinterpret_cast<const char*>(r.data()), 20);
        std::ofstream headers(headerPath, std::ios::binary | std::ios::app);
        // A tail shorter than a header record.
        headers.write("\x07\x00garbage", 9);
    }
    ASSERT_TRUE(modes.OpenFiles(headerPath, rangePath));
    EXPECT_EQ(modes.HeaderRecordCount(), 2);
    EXPECT_EQ(modes.RangeRecordCount(), 3);
    EXPECT_TRUE(modes.IsSensorUsed(3, 1, 10));
    // Owners -5 and 30000 are not live headers, so those sensors count as unused.
    EXPECT_FALSE(modes.IsSensorUsed(3, 1, 11));
    EXPECT_FALSE(modes.IsSensorUsed(3, 1, 12));
    EXPECT_FALSE(modes.HeaderAt(2));
    EXPECT_EQ(modes.LiveHeaders(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(modes.CountInputs(-1), 0);
    EXPECT_EQ(modes.CountSensorRanges(1), 1);
    // Compaction keeps the ranges with bad owners, since they are not marked deleted, and drops
    // the partial tail, leaving three records.
    ASSERT_TRUE(modes.CompactSensorRanges());
    EXPECT_EQ(fs::file_size(rangePath), 3 * SensorRangeRecordSize);
    // The new header lands at number 2 and the file is exactly three records long, so the nine
    // stray bytes do not remain.
    EXPECT_EQ(modes.AppendHeader("after"), 2);
    EXPECT_EQ(fs::file_size(headerPath), 3 * ModeHeaderRecordSize);
}

TEST(ModeChangesClosed, ResultsNotExceptions)
{
    TCEMode modes;
    const std::string missing = (fs::temp_directory_path() / "corvex_no_such_folder" / "x.vdb").string();
    EXPECT_FALSE(modes.OpenFiles(missing, missing));
    // The path is kept even though opening failed.
    EXPECT_EQ(modes.RangePath(), missing);
    EXPECT_FALSE(modes.CreateFiles(missing, missing));
    EXPECT_FALSE(modes.IsOpen());
    EXPECT_FALSE(modes.AppendHeader("x"));
    EXPECT_TRUE(modes.LiveHeaders().empty());
    EXPECT_FALSE(modes.HeaderAt(0));
    EXPECT_FALSE(modes.WriteHeader(0, ModeHeaderRecord()));
    EXPECT_FALSE(modes.WriteRange(0, SensorRangeRecord()));
    EXPECT_FALSE(modes.AppendSensorRange(0));
    EXPECT_FALSE(modes.CopySensorRange(0, SensorRangeRecord()));
    EXPECT_FALSE(modes.RangeAt(0));
    EXPECT_TRUE(modes.RangesOf(0).empty());
    EXPECT_FALSE(modes.SensorRangeOf(0, 1, 1, 1, 1));
    EXPECT_FALSE(modes.IsSensorUsed(1, 1, 1));
    EXPECT_EQ(modes.CountSensorRanges(0), -1);
    EXPECT_EQ(modes.CountInputs(0), -1);
    EXPECT_EQ(modes.CountInputs(-1), -1);
    EXPECT_TRUE(modes.HeadersReferencing("E1").empty());
    EXPECT_FALSE(modes.DeleteSensorRanges(0));
    EXPECT_FALSE(modes.DeleteHeader(0));
    EXPECT_FALSE(modes.CompactSensorRanges());
    modes.CloseFiles();
}
