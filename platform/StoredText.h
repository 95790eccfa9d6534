#pragma once
// The one converter pair between the stored 8-bit texts (Windows-1252, the bytes the panels
// display) and QString. Every reader and writer of stored text goes through it.

#include <QString>

#include <optional>
#include <string>

namespace corvex {

QString storedToQString(const std::string& stored);
// Characters that Windows-1252 cannot hold become '?'. Text the user types never has any:
// the boxes of stored text refuse them where they are typed (widgets/StoredTextGuard.h).
std::string qStringToStored(const QString& text);

// The first character of text that Windows-1252 cannot hold, as a whole code point (a
// surrogate pair is one character), or nothing when the whole text can be stored.
std::optional<char32_t> firstUnstorable(const QString& text);

} // namespace corvex
