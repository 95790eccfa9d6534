/*
 * Loads a firmware image file only when it is a regular file of exactly one of the two image
 * sizes, and turns each 256-byte record into a block frame with an escaped 16-bit sum.
 * FlashPlanFor picks the segment range from the image size.
 */
#include "comms/FlashImage.h"

#include "platform/ChosenFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace corvex {

FlashPlan FlashPlanFor(int64_t imageBytes)
{
    // The large image starts at segment 1 with 15 segments and stops after record 15 * 256 - 1 =
    // 3839; any other size starts at segment 8 with 8 segments and stops after record 2047.
    if (imageBytes == FlashLargeImageBytes)
        return {1, 15, 15 * FlashBlocksPerSegment - 1};
    return {8, 8, 8 * FlashBlocksPerSegment - 1};
}

std::optional<std::vector<uint8_t>> LoadFlashImage(const std::string& path)
{
    if (ChosenFileKindOf(path) != ChosenFileKind::Readable)
        return std::nullopt;
    // O_NONBLOCK stops the open itself from waiting on a path that is not a regular file; fstat
    // then turns it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<std::vector<uint8_t>> image;
    // The size is taken from the opened file itself, and the bytes read must match it.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        (st.st_size == FlashSmallImageBytes || st.st_size == FlashLargeImageBytes)) {
        std::vector<uint8_t> bytes(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            // An interrupted read is retried; an error or an early end of file leaves done short,
            // and no image is returned.
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        uint8_t extra = 0;
        // One more read must report end of file, so a file that grew after fstat gives no image.
        if (done == bytes.size() && ::read(fd, &extra, 1) == 0)
            image = std::move(bytes);
    }
    ::close(fd);
    return image;
}

void AppendFlashEscaped(std::vector<uint8_t>& out, uint8_t byte)
{
    // Every special byte, 0xBD included, goes as 0xBD and a code, so one escape byte can never be
    // mistaken for data.
    switch (byte) {
    case 13: out.insert(out.end(), {0xBD, 0x02}); break;
    case '#': out.insert(out.end(), {0xBD, 0x03}); break;
    case '~': out.insert(out.end(), {0xBD, 0x01}); break;
    case 0xBD: out.insert(out.end(), {0xBD, 0x00}); break;
    default: out.push_back(byte); break;
    }
}

bool FlashRecordErased(const uint8_t* record)
{
    return std::all_of(record, record + FlashRecordBytes, [](uint8_t b) { return b == 0xFF; });
}

std::vector<uint8_t> EncodeFlashBlock(int32_t segment, int32_t blockIndex, const uint8_t* record)
{
    std::vector<uint8_t> out;
    out.reserve(2 * FlashRecordBytes + 16);
    // The sum is over the unescaped bytes; 259 bytes of at most 255 each fit easily in 32 bits.
    uint32_t sum = 0;
    auto summed = [&](uint8_t byte) {
        AppendFlashEscaped(out, byte);
        sum += byte;
    };
    out.push_back('~');
    summed(static_cast<uint8_t>(segment));
    summed(0);
    summed(static_cast<uint8_t>(blockIndex));
    // An erased record adds no data, so its sum covers the header alone: segment 8, block 3 gives
    // 11, sent as 0x0B, 0x00.
    if (!FlashRecordErased(record))
        for (int32_t i = 0; i < FlashRecordBytes; ++i)
            summed(record[i]);
    // Low byte then high byte, each escaped; only the start "~" and the end "#" go unescaped.
    AppendFlashEscaped(out, static_cast<uint8_t>(sum & 0xFF));
    AppendFlashEscaped(out, static_cast<uint8_t>((sum >> 8) & 0xFF));
    out.push_back('#');
    return out;
}

} // namespace corvex
