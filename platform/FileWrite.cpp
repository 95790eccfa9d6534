/*
 * Every save step (write, sync, close) first asks FileStepAllowed, which consults one process-wide
 * fault hook. A hook answering true fails the step with errno set as a real failure would, while a
 * step it lets through leaves errno unchanged. WriteWholeFile chains open, WriteAllBytes, SyncFile
 * and CloseFile, and fails if any of them fails, yet closes an opened descriptor in every case.
 * IsReadOnlyFile only inspects an existing file's mode and access.
 */
#include "platform/FileWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvex {

namespace {

// One hook per process, created on first use; while it is empty, every step is allowed.
FileFaultHook& faultHook()
{
    static FileFaultHook hook;
    return hook;
}

} // namespace

void SetFileFaultHook(FileFaultHook hook)
{
    faultHook() = std::move(hook);
}

bool FileStepAllowed(FileStep step, const std::string& path)
{
    const FileFaultHook& hook = faultHook();
    if (hook) {
        // A step the hook lets through leaves errno as it was: the close after a failed write
        // keeps the write's reason.
        const int before = errno;
        errno = 0;
        if (hook(step, path)) {
            // The hook may set the system's error it stands for (a full disk); EIO otherwise.
            if (errno == 0)
                errno = EIO;
            return false;
        }
        errno = before;
    }
    return true;
}

bool WriteAllBytes(int fd, const void* data, std::size_t size, const std::string& path)
{
    if (!FileStepAllowed(FileStep::Write, path))
        return false;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool SyncFile(int fd, const std::string& path)
{
    return FileStepAllowed(FileStep::Sync, path) && ::fsync(fd) == 0;
}

bool CloseFile(int fd, const std::string& path)
{
    const bool allowed = FileStepAllowed(FileStep::Close, path);
    // When the hook failed the step, its errno is kept so that close's own result cannot replace
    // the reason the hook gave.
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!allowed)
        errno = savedErrno;
    return allowed && closed;
}

bool IsReadOnlyFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return (st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool ok = WriteAllBytes(fd, bytes.data(), bytes.size(), path);
    ok = ok && SyncFile(fd, path);
    // CloseFile is called before ok is tested, so the descriptor is closed even after a failed
    // write or sync.
    ok = CloseFile(fd, path) && ok;
    return ok;
}

} // namespace corvex
