#pragma once
// The one converter pair between the stored 8-bit texts (Windows-1252) and QString.

#include <QString>
#include <string>

namespace corvex {

QString storedToQString(const std::string& stored);
// Characters that Windows-1252 cannot hold become '?'.
std::string qStringToStored(const QString& text);

} // namespace corvex
