#pragma once
// Firmware images for a panel's display card and the block frames that carry them to the
// panel's boot monitor.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvex {

inline constexpr int32_t FlashRecordBytes = 256;
inline constexpr int32_t FlashBlocksPerSegment = 256;
inline constexpr int64_t FlashSmallImageBytes = 2048LL * FlashRecordBytes; // 524,288
inline constexpr int64_t FlashLargeImageBytes = 2031616;                    // 7936 records

// Which segments an image goes out in: segments FirstSegment .. FirstSegment + Segments - 1
// of 256 blocks each, one record a block, stopping after LastRecord.
struct FlashPlan {
    int32_t FirstSegment = 8;
    int32_t Segments = 8;
    int32_t LastRecord = 2047;
};
FlashPlan FlashPlanFor(int64_t imageBytes);

// Reads a firmware image whole. Only a regular file of exactly one of the two image sizes is
// taken (a folder, a link to a device, an empty file, any other size or a read error gives
// no image), so what is sent is always the checked bytes.
std::optional<std::vector<uint8_t>> LoadFlashImage(const std::string& path);

// The frame of one block: "~", segment, offset low (0), block index, the record unless it
// is all 0xFF, the 16-bit sum (low byte first) of the unescaped segment, offset and data
// bytes, "#"; every byte but the start and the end escaped.
std::vector<uint8_t> EncodeFlashBlock(int32_t segment, int32_t blockIndex, const uint8_t* record);

// Whether a record is all 0xFF: its frame carries no data and goes in a moment.
bool FlashRecordErased(const uint8_t* record);

// Appends one byte with the frame's escapes: 13, "#", "~" and 0xBD go as 0xBD and a code.
void AppendFlashEscaped(std::vector<uint8_t>& out, uint8_t byte);

} // namespace corvex
