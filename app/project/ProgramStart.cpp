/*
 * Reads the program's arguments before the window toolkit starts: help, version and "--" are
 * handled here, the toolkit's own options are skipped together with their values, and an unknown
 * option ends the start with an error. ReadStartArguments returns a StartRequest;
 * AnswerWithoutWindow prints the text of a help, version or error request and gives its exit code,
 * while a window request carries the project file and action that ParseCommandLine took from the
 * plain arguments. The remaining functions give the message for an action named without a project,
 * end a second instance, and clear leftover temporary folders before preparing the root.
 */
#include "app/project/ProgramStart.h"

#include "model/Edition.h"
#include "model/MessageKind.h"
#include "platform/SingleInstance.h"
#include "platform/WorkFolders.h"
#include "widgets/PromptService.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace corvex {

bool IsDialerProgramName(const std::string& programPath)
{
    // Only '/' separates folders here; the name is lowered for ASCII letters alone, so
    // "/opt/app/Dialer.EXE" gives "dialer.exe" and matches.
    const auto slash = programPath.find_last_of('/');
    std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name == "dialer" || name == "dialer.exe";
}

namespace {

bool isActionLetter(const std::string& argument)
{
    // Case matters: "p" is not an action letter.
    return argument == "P" || argument == "S" || argument == "A";
}

// The window toolkit's own options (its platform, its X11 connection, its widgets), with
// whether the next argument is the option's value. The toolkit accepts each with two dashes as
// well, and the style ones also as "-style=NAME". They are known here so that the program's
// own options are judged before the toolkit starts, which needs a display.
struct ToolkitOption {
    const char* name;
    // When true and no "=VALUE" is attached, the next argument is the option's value and is
    // skipped.
    bool takesValue;
};
constexpr ToolkitOption ToolkitOptions[] = {
    {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"geometry", true},     {"qwindowtitle", true},  {"title", true},
    {"qwindowicon", true}, {"icon", true},             {"display", true},       {"name", true},
    {"visual", true},     {"session", true},           {"style", true},         {"stylesheet", true},
    {"qmljsdebugger", true}, {"reverse", false},       {"testability", false},  {"widgetcount", false},
    {"sync", false},      {"nograb", false},           {"dograb", false},       {"qdevel", false},
};

// The toolkit option an argument names, or nothing; valueAttached when it is "-NAME=VALUE".
const ToolkitOption* toolkitOption(const std::string& argument, bool& valueAttached)
{
    // "--style=fusion" gives "style" with valueAttached set and matches; "-reverse=1" finds no
    // match, because reverse takes no value, and counts as unknown.
    std::string name = argument.substr(argument.rfind("--", 0) == 0 ? 2 : 1);
    const auto equals = name.find('=');
    valueAttached = equals != std::string::npos;
    if (valueAttached)
        name.resize(equals);
    for (const ToolkitOption& option : ToolkitOptions)
        if (name == option.name && (!valueAttached || option.takesValue))
            return &option;
    return nullptr;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    // No arguments leave the line empty: no project and no action.
    if (arguments.empty())
        return line;
    // The desktop's actions run "corvex %f P"; chosen from the menu with no file, only the
    // letter arrives. A file of that name in the current folder still opens.
    if (arguments.size() == 1 && isActionLetter(arguments[0])
        && !QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(arguments[0])))) {
        line.Action = arguments[0];
        return line;
    }
    // Beyond this case the first argument is the project, the second the action and the third its
    // value, as in "site.prm A 3"; arguments after the third are not read.
    line.ProjectFile = arguments[0];
    if (arguments.size() > 1)
        line.Action = arguments[1];
    if (arguments.size() > 2)
        line.Third = arguments[2];
    return line;
}

QString UsageText()
{
    return QStringLiteral(
        "Usage: corvex [OPTION] [PROJECT [P | S | A PORT]]\n"
        "Design fire-alarm panel networks and exchange their configuration with the panels.\n"
        "\n"
        "  PROJECT      the project file to open: a network project (*.qsn, *.qsv, *.osa)\n"
        "               or a single-panel project (*.prm, *.vkq); without one the start\n"
        "               dialog opens\n"
        "  P            then show the report preview (the desktop action \"Pre View\")\n"
        "  S            then connect to the panels (the desktop action \"Synchronize\")\n"
        "  A PORT       then send the single-panel project to the panel on COM port PORT\n"
        "               and end\n"
        "\n"
        "Options:\n"
        "  -h, --help   show this help and end\n"
        "  --version    show the version and end\n"
        "  --           end of the options: the next argument is the project file even\n"
        "               when it starts with \"-\"\n");
}

QString VersionText()
{
    return QStringLiteral("Corvex ") + QString::fromStdString(ProgramVersion()) + QLatin1Char('\n');
}

StartRequest ReadStartArguments(const std::vector<std::string>& arguments)
{
    StartRequest request;
    std::vector<std::string> plain;
    std::string unknown;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        bool valueAttached = false;
        // A lone "-", anything not starting with "-", and every argument after "--" are plain
        // arguments.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            plain.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (const ToolkitOption* option = toolkitOption(argument, valueAttached)) {
            if (option->takesValue && !valueAttached)
                ++i;
        } else if (unknown.empty()) {
            // Only the first unknown option is kept for the message.
            unknown = argument;
        }
    }
    // Help wins over version, and both over an unknown option: "--bogus --help" shows the help and
    // ends with 0.
    if (help) {
        request.Mode = StartMode::Help;
        request.Text = UsageText();
    } else if (version) {
        request.Mode = StartMode::Version;
        request.Text = VersionText();
    } else if (!unknown.empty()) {
        request.Mode = StartMode::Error;
        request.Text = QStringLiteral("corvex: unknown option \"") + QString::fromLocal8Bit(QByteArray::fromStdString(unknown))
                       + QStringLiteral("\"\n\n") + UsageText();
    } else {
        request.Line = ParseCommandLine(plain);
    }
    return request;
}

std::optional<int> AnswerWithoutWindow(const StartRequest& request)
{
    if (request.Mode == StartMode::Window)
        return std::nullopt;
    const QByteArray text = request.Text.toLocal8Bit();
    // An error goes to stderr with exit code 2; help and version go to stdout with 0.
    FILE* stream = request.Mode == StartMode::Error ? stderr : stdout;
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stream);
    std::fflush(stream);
    return request.Mode == StartMode::Error ? 2 : 0;
}

QString MissingProjectText(const CommandLine& line)
{
    // A message is due only for an action without a project; ParseCommandLine gives that only for
    // a lone P, S or A.
    if (line.ProjectFile || line.Action.empty())
        return {};
    if (line.Action == "P")
        return QStringLiteral("No project file was given for Pre View.\r"
                              "Open the project next: its Pre View follows.");
    if (line.Action == "S")
        return QStringLiteral("No project file was given for Synchronize.\r"
                              "Open the project next: the panel connection follows.");
    // Reached only by "A", the action that sends a project to a panel.
    return QStringLiteral("No project file was given to send to the panel.\rChoose a project first.");
}

std::optional<int> ClaimSingleInstance(SingleInstance& instance)
{
    // A second instance shows the error and returns 0 to end the program; a failed claim is logged
    // and the start goes on, as it does for the first instance.
    switch (instance.claim()) {
    case SingleInstance::Claim::AlreadyRunning:
        Prompts().message(MessageKind::Error, SingleInstance::AlreadyRunningText());
        return 0;
    case SingleInstance::Claim::Failed:
        qWarning("Corvex: %s", qPrintable(instance.errorString()));
        return std::nullopt;
    case SingleInstance::Claim::First:
        break;
    }
    return std::nullopt;
}

bool PrepareTemporaryProgramFolder(WorkFolders& folders, std::string& error, int* removed)
{
    // Leftovers are removed before the root is prepared; their count is handed back only when
    // removed is not null, and the result is whether preparing the root succeeded.
    const int count = folders.cleanLeftovers();
    if (removed)
        *removed = count;
    return folders.prepareRoot(error);
}

} // namespace corvex
