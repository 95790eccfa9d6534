#pragma once
// A whole file written in one piece for the user's save and export commands, with the
// system's reason when it fails.

#include <QString>

namespace corvex {

// Writes size bytes to path through a temporary file beside it that replaces path only once
// complete: a failure leaves an existing file as it was and nothing beside it. A read-only file
// (IsReadOnlyFile) is not replaced: false with "The file is Read Only". False with the
// reason the system gave ("No space left on device", "File too large", "Permission denied")
// in `reason`.
bool SaveWholeFile(const QString& path, const char* data, qint64 size, QString& reason);

} // namespace corvex
