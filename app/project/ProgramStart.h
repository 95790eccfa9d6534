#pragma once
// What the program body decides before the main window takes over: the dial-up-only start,
// the command line, and the temporary program folder.

#include <QStringList>

#include <optional>
#include <string>

namespace corvex {

class SingleInstance;
class WorkFolders;

// Started through an executable (or link) named "dialer" (letter case ignored; a ".exe" is
// accepted too), the program runs as a dial-up tool only.
bool IsDialerProgramName(const std::string& programPath);

struct CommandLine {
    // The first argument: a project file, opened with quick load. Paths are used as given.
    std::optional<std::string> ProjectFile;
    // The second argument, compared exactly: "P" preview, "S" panel connection, "A" send a
    // single-panel configuration to the port given as the third argument.
    std::string Action;
    std::string Third;
};
// arguments: the program's arguments without the program name.
CommandLine ParseCommandLine(const QStringList& arguments);

// Claims the single instance. Another running instance is asked to come to the front, the
// message "Corvex is already running." is shown and the answer is the exit code 0; nothing
// when this start goes on (also when the claim could not be checked).
std::optional<int> ClaimSingleInstance(SingleInstance& instance);

// Prepares the per-user temporary program folder and removes the working folders that
// earlier runs left behind. False (error set) when the folder cannot be made private.
bool PrepareTemporaryProgramFolder(WorkFolders& folders, std::string& error, int* removed = nullptr);

} // namespace corvex
