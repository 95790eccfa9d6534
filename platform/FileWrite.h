#pragma once
// The file operations of a save, in one place: every write, sync and close is checked, and a
// failure of any of them fails the save. A test can make any one step fail through the
// fault hook, as a full disk or a failing device would.

#include <cstddef>
#include <functional>
#include <string>

namespace corvex {

enum class FileStep { Write, Sync, Close };

// Asked before each step with the file's path; answering true makes that step fail (EIO).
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

// Creates (or empties) path with mode 0600 and writes bytes, then syncs and closes it;
// false when any step failed (the file may then hold part of the bytes).
bool WriteWholeFile(const std::string& path, const std::string& bytes);

} // namespace corvex
