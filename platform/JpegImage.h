#pragma once
// JPEG pictures decoded with libjpeg into plain 8-bit RGB pixels. The platform layer has no
// image classes of its own: the windows turn the pixels into whatever they paint with.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

struct JpegPixels {
    int32_t Width = 0;
    int32_t Height = 0;
    // Width * Height pixels, row by row from the top, three bytes (red, green, blue) each.
    std::vector<uint8_t> Rgb;

    bool empty() const { return Width <= 0 || Height <= 0; }
};

// Pictures larger than this on either side are refused before any pixel memory is taken,
// so a damaged header cannot ask for gigabytes.
inline constexpr int32_t MaxJpegSide = 8192;

// Decodes a JPEG held in memory. False (error set, pixels empty) for anything that is not a
// complete JPEG picture libjpeg can read; a truncated picture is refused rather than shown
// half grey.
bool DecodeJpeg(const uint8_t* data, std::size_t size, JpegPixels& pixels, std::string& error);
// The same for a file; paths are the file system's bytes.
bool DecodeJpegFile(const std::string& path, JpegPixels& pixels, std::string& error);

} // namespace corvex
