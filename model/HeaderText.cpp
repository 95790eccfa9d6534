/*
 * Integers are read through the shared decimal parser, folders are cut at the last '/', and lines
 * are read only after the file's size is checked.
 */
#include "model/HeaderText.h"

#include "model/TextHelpers.h"

#include <charconv>
#include <filesystem>
#include <fstream>

namespace corvex {

std::optional<int32_t> parseHeaderInt(const std::string& text)
{
    return ParseDecimalInt32(text);
}

std::string folderOfPath(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool readHeaderLines(const std::string& path, std::vector<std::string>& lines)
{
    std::error_code ec;
    // A size that cannot be found refuses the file just as an oversized one does, before any byte
    // is read.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > MaxHeaderBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        // Drops the CR of a CR LF ending so both endings give the same lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    // The end of the file sets fail, not bad, so only a read error gives false.
    return !in.bad();
}

} // namespace corvex
