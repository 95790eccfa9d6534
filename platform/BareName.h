#pragma once
// File names that come from outside (an archive entry, a name stored in a header file) are
// only ever used as bare names inside a folder we own. These two checks are the one place
// that decides what such a name may look like.

#include <optional>
#include <string>
#include <string_view>

namespace corvex {

// Longest bare name accepted, in bytes (the usual file-system limit).
constexpr std::size_t MaxBareNameBytes = 255;

// True when name can be used as it is as one file inside a folder: not empty, not "." or
// "..", no '/', '\\', ':' or NUL, at most MaxBareNameBytes bytes.
bool IsSafeBareName(std::string_view name);

// The bare name an archive entry is stored under: the entry name is split on both '/' and
// '\\' and only the last part is kept; a drive prefix ("C:") left on it is dropped. Returns
// nothing when what is left is not a safe bare name (a folder entry "a/", "..", "x:y", ...).
std::optional<std::string> FlattenEntryName(std::string_view entryName);

} // namespace corvex
