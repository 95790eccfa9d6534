#pragma once
// What the program body decides before the main window takes over: the dial-up-only start,
// the command line, and the temporary program folder.

#include <QString>

#include <optional>
#include <string>
#include <vector>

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
// arguments: the program's arguments without the program name, as the bytes the system gave
// (a file name need not be valid text). A sole "P", "S" or "A" that names no file is the
// desktop's action started without a file: no project, that action.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What a start asks for: the window, or an answer printed without one.
enum class StartMode { Window, Help, Version, Error };
struct StartRequest {
    StartMode Mode = StartMode::Window;
    CommandLine Line;   // for Window
    QString Text;       // what Help, Version or Error print; an error ends with the usage
};

// Reads the arguments (without the program name), before the window toolkit starts so that
// nothing here needs a display. Options may stand anywhere before "--"; after it every argument
// is a plain one, so a project file named "-x" can be opened. "-h"/"--help" and "--version"
// answer without a window; the toolkit's own options (such as "-platform NAME") are left to it;
// any other option is an error.
StartRequest ReadStartArguments(const std::vector<std::string>& arguments);
QString UsageText();
QString VersionText();
// Prints a request that needs no window (help and version on standard output, an error on
// standard error) and gives its exit code: 0, or 2 for an error. Nothing for the window.
std::optional<int> AnswerWithoutWindow(const StartRequest& request);

// The message for a desktop action started without a project file ("" when a file was given
// or no action asked for one).
QString MissingProjectText(const CommandLine& line);

// Claims the single instance. Another running instance is asked to come to the front, the
// message "Corvex is already running." is shown and the answer is the exit code 0; nothing
// when this start goes on (also when the claim could not be checked).
std::optional<int> ClaimSingleInstance(SingleInstance& instance);

// Prepares the per-user temporary program folder and removes the working folders that
// earlier runs left behind. False (error set) when the folder cannot be made private.
bool PrepareTemporaryProgramFolder(WorkFolders& folders, std::string& error, int* removed = nullptr);

} // namespace corvex
