/*
 * Moves one file into the user's trash in the desktop layout. MoveToUserTrash checks the source
 * and finds the trash through UserTrashFolder. It then makes the three trash folders and reserves
 * a unique name by creating the .trashinfo record exclusively, before the file is moved under that
 * name. When the rename crosses file systems, copyThenRemove takes over. Any failed move deletes
 * the reserved record, so no record is left pointing at nothing. Failures come back as text in
 * TrashResult.
 */
#include "platform/Trash.h"

#include <QDateTime>
#include <QFile>
#include <QByteArray>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvex {

namespace {

// Bounds the name search in writeInfo: when the name and its suffixes .2 through .1000 are all
// taken, the move fails.
constexpr int MaxNameAttempts = 1000;

std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A trash folder: made private when missing; a link or anything but a folder is refused.
bool ensurePrivateFolder(const std::string& path, std::string& error)
{
    // isFolder uses lstat, so an existing symbolic link is refused even when it points to a
    // folder.
    if (::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && isFolder(path)))
        return true;
    error = errno == EEXIST ? path + " is not a folder" : systemError("Cannot create " + path);
    return false;
}

std::string baseName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string absolutePath(const std::string& path)
{
    // The record needs an absolute path, so "a.txt" run in /home/u becomes /home/u/a.txt. When the
    // current folder cannot be read, the path stays relative.
    if (!path.empty() && path.front() == '/')
        return path;
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd)
        return path;
    std::string full = std::string(cwd) + "/" + path;
    std::free(cwd);
    return full;
}

std::string trashInfoText(const std::string& originalPath)
{
    // The path's own bytes, percent-encoded: a name that is not UTF-8 would lose its bytes
    // through a decoded text, and the file could not be put back under its name.
    const QByteArray encoded = QByteArray::fromStdString(originalPath).toPercentEncoding("/");
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return "[Trash Info]\nPath=" + encoded.toStdString() + "\nDeletionDate=" + date.toStdString() + "\n";
}

// Reserves <name>.trashinfo (or <name>.2.trashinfo, ...) by creating it exclusively and
// writes it; the name under which the file goes into files/.
bool writeInfo(const std::string& infoFolder, const std::string& name, const std::string& text, std::string& trashName,
               std::string& infoPath, std::string& error)
{
    for (int n = 1; n <= MaxNameAttempts; ++n) {
        trashName = n == 1 ? name : name + "." + std::to_string(n);
        infoPath = infoFolder + "/" + trashName + ".trashinfo";
        // O_EXCL turns creation into the reservation, so two moves of the same name cannot share a
        // slot; O_NOFOLLOW refuses a link left at that name. If a.txt.trashinfo exists, n=2 gives
        // trashName "a.txt.2".
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            error = systemError("Cannot write " + infoPath);
            return false;
        }
        // fsync means the record is on disk before the file is moved next to it.
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                             ::fsync(fd) == 0;
        const int savedErrno = errno;
        const bool closed = ::close(fd) == 0;
        // A record that is partly written or fails to close is unlinked, which frees the slot
        // again.
        if (!written || !closed) {
            errno = written ? errno : savedErrno;
            error = systemError("Cannot write " + infoPath);
            ::unlink(infoPath.c_str());
            return false;
        }
        return true;
    }
    error = "The trash holds too many files named " + name;
    return false;
}

// A move across file systems: a copy into the trash, then the original removed.
bool copyThenRemove(const std::string& from, const std::string& to, std::string& error)
{
    struct stat st {};
    // Only a regular file is copied across file systems; a link or a special file is refused
    // there.
    if (::lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "The file is on another file system than the trash";
        return false;
    }
    if (!QFile::copy(QFile::decodeName(QByteArray::fromStdString(from)), QFile::decodeName(QByteArray::fromStdString(to)))) {
        error = "The file could not be copied into the trash";
        return false;
    }
    // The copy is kept only once the original is gone; otherwise the copy is unlinked, so the file
    // does not end up in two places.
    if (::unlink(from.c_str()) != 0) {
        error = systemError("The file could not be removed");
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string UserTrashFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, and the home fallback is used instead.
    if (dataHome && dataHome[0] == '/')
        return std::string(dataHome) + "/Trash";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return {};
    return std::string(home) + "/.local/share/Trash";
}

TrashResult MoveToUserTrash(const std::string& path)
{
    TrashResult result;
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) {
        result.Error = "The file does not exist";
        return result;
    }
    // lstat does not follow links, so a link to a folder passes here and the link itself is
    // trashed.
    if (S_ISDIR(st.st_mode)) {
        result.Error = "Only files are moved to the trash";
        return result;
    }
    const std::string trash = UserTrashFolder();
    if (trash.empty()) {
        result.Error = "There is no home folder to keep a trash in";
        return result;
    }
    // Strips "/Trash" to get the data home: /home/u/.local/share/Trash gives /home/u/.local/share.
    const std::string dataHome = trash.substr(0, trash.size() - std::string("/Trash").size());
    if (!isFolder(dataHome)) {
        result.Error = "The folder " + dataHome + " that holds the trash does not exist";
        return result;
    }
    const std::string files = trash + "/files";
    const std::string info = trash + "/info";
    if (!ensurePrivateFolder(trash, result.Error) || !ensurePrivateFolder(files, result.Error) ||
        !ensurePrivateFolder(info, result.Error))
        return result;

    const std::string original = absolutePath(path);
    std::string trashName;
    std::string infoPath;
    if (!writeInfo(info, baseName(original), trashInfoText(original), trashName, infoPath, result.Error))
        return result;
    const std::string target = files + "/" + trashName;
    // rename uses the path as given, which resolves against the same current folder that
    // absolutePath joined.
    if (::rename(path.c_str(), target.c_str()) != 0) {
        if (errno == EXDEV) {
            result.Moved = copyThenRemove(path, target, result.Error);
        } else {
            result.Error = systemError("The file could not be moved");
        }
        // The record reserved above is deleted on every failed move.
        if (!result.Moved) {
            ::unlink(infoPath.c_str());
            return result;
        }
    }
    // Reached after a direct rename or after copyThenRemove succeeds.
    result.Moved = true;
    return result;
}

} // namespace corvex
