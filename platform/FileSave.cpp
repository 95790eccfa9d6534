#include "platform/FileSave.h"

#include "platform/FileWrite.h"

#include <QFile>
#include <QSaveFile>

namespace corvex {

bool SaveWholeFile(const QString& path, const char* data, qint64 size, QString& reason)
{
    // Unbuffered, so that every write reaches the system at once and its failure shows here.
    // A write the system cuts short (a disk that fills up part-way, a size limit) comes back
    // as a short count with no error recorded; writing the rest then fails with the system's
    // own reason, where stopping at the short count would only say "Unknown error".
    // The new file would be renamed over a read-only one without a word.
    if (IsReadOnlyFile(QFile::encodeName(path).toStdString())) {
        reason = QStringLiteral("The file is Read Only");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
        return false;
    }
    qint64 done = 0;
    while (done < size) {
        const qint64 written = file.write(data + done, size - done);
        if (written <= 0) {
            reason = file.errorString();
            file.cancelWriting();
            return false;
        }
        done += written;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

} // namespace corvex
