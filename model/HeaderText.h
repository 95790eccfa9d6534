#pragma once
// Reading the text lines of a configuration's header file, shared by the reader of current
// headers and the import of older ones so that both accept and refuse the same input.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvex {

// A header is a few kilobytes; anything far larger is not one of ours.
inline constexpr std::uintmax_t MaxHeaderBytes = 16u * 1024u * 1024u;
// Lists in a header never come near this; a larger count is damage.
inline constexpr int32_t MaxHeaderListCount = 10000;

// A decimal int32 as a header line holds it (an optional '+', digits, nothing else).
std::optional<int32_t> parseHeaderInt(const std::string& text);
// The folder part of a path, ending with '/' ("./" when the path has none).
std::string folderOfPath(const std::string& path);
// Reads a text file of at most MaxHeaderBytes into lines (CR LF or LF endings), appending
// to `lines`. False when it cannot be read.
bool readHeaderLines(const std::string& path, std::vector<std::string>& lines);

} // namespace corvex
