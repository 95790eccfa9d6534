/*
 * Decides whether an outside name can be used as one file inside a folder, and reduces an archive
 * entry name to such a name.
 */
#include "platform/BareName.h"

namespace corvex {

bool IsSafeBareName(std::string_view name)
{
    if (name.empty() || name.size() > MaxBareNameBytes || name == "." || name == "..")
        return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '\0')
            return false;
    }
    return true;
}

std::optional<std::string> FlattenEntryName(std::string_view entryName)
{
    // Both separators count, so "a\b/c" keeps only "c"; a trailing separator leaves an empty name,
    // which is refused.
    const std::size_t cut = entryName.find_last_of("/\\");
    std::string_view last = cut == std::string_view::npos ? entryName : entryName.substr(cut + 1);
    // "C:name" names a file relative to a drive's current folder: keep the name.
    if (last.size() > 2 && last[1] == ':' &&
        ((last[0] >= 'A' && last[0] <= 'Z') || (last[0] >= 'a' && last[0] <= 'z')))
        last.remove_prefix(2);
    if (!IsSafeBareName(last))
        return std::nullopt;
    return std::string(last);
}

} // namespace corvex
