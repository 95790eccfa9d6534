#pragma once
// Damages one entry of a zip archive the way archives made by other tools arrive damaged, so
// tests can show what the program does with entries it cannot read or carry over.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace corvex::testing {

inline uint16_t ZipLe16(const std::string& bytes, std::size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// The central record naming `name` (and its local header) get a compression method the zip
// library cannot unpack; with breakLocalHeader the local header also claims an extra field
// so long that the entry's data seems to start past the end of the file. False when no
// entry has that name.
inline bool DamageZipEntry(const std::string& archive, const std::string& name, bool breakLocalHeader)
{
    std::string bytes;
    {
        std::ifstream in(archive, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bool found = false;
    for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4)) {
        if (at + 46 > bytes.size() || bytes.compare(at + 46, ZipLe16(bytes, at + 28), name) != 0)
            continue;
        found = true;
        const uint32_t local = static_cast<uint32_t>(ZipLe16(bytes, at + 42)) | static_cast<uint32_t>(ZipLe16(bytes, at + 44)) << 16;
        bytes[at + 10] = bytes[local + 8] = 9; // deflate64
        if (breakLocalHeader)
            bytes[local + 28] = bytes[local + 29] = '\xff';
    }
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
    return found;
}

} // namespace corvex::testing
