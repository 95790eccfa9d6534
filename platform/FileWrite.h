#pragma once
// The file operations of a save, in one place: every write, sync and close is checked, and a
// failure of any of them fails the save. A test can make any one step fail through the
// fault hook, as a full disk or a failing device would.

#include <cstddef>
#include <functional>
#include <string>

namespace corvex {

enum class FileStep { Write, Sync, Close };

// Asked before each step with the file's path; answering true makes that step fail, with the
// errno the hook set (ENOSPC for a full disk), or EIO when it set none.
using FileFaultHook = std::function<bool(FileStep step, const std::string& path)>;
void SetFileFaultHook(FileFaultHook hook);

// False (errno set) when the hook fails this step.
bool FileStepAllowed(FileStep step, const std::string& path);

// Writes every byte (a short write is retried; EINTR too).
bool WriteAllBytes(int fd, const void* data, std::size_t size, const std::string& path);
bool SyncFile(int fd, const std::string& path);
// Closes fd in every case; false when the close reported an error (a delayed write error
// shows here) or the hook failed it.
bool CloseFile(int fd, const std::string& path);

// True when a file is at path (a link: the file it names) and a save may not replace it as it
// stands: its mode gives its owner no write permission (chmod a-w), or this user may not write
// it. A save writes a new file and renames it over the old one, which only the folder's
// permission decides, so every writer of a file the user chose asks this before it writes
// anything; Open refuses such a file by the same rule. The mode bits are read because they hold
// for every user: the system lets root write any file, so a failed open would never tell.
bool IsReadOnlyFile(const std::string& path);

// Creates (or empties) path with mode 0600 and writes bytes, then syncs and closes it;
// false when any step failed (the file may then hold part of the bytes).
bool WriteWholeFile(const std::string& path, const std::string& bytes);

} // namespace corvex
