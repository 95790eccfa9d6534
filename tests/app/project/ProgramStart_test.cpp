#include <gtest/gtest.h>

#include "app/project/ProgramStart.h"
#include "app/shell/QrMain.h"
#include "model/MessageKind.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"
#include "support/gui/MainWindowFixture.h"
#include "widgets/ProgramIcon.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <optional>

using namespace corvex;
using corvex::testing::MainWindowBench;
using corvex::testing::TempDir;
using corvex::testing::WriteFileBytes;

namespace {

using Arguments = std::vector<std::string>;

Arguments args(std::initializer_list<const char*> list)
{
    return Arguments(list.begin(), list.end());
}

std::string joined(const Arguments& arguments)
{
    std::string out;
    for (const std::string& a : arguments)
        out += (out.empty() ? "" : " ") + a;
    return out;
}

// The same arguments for a program started as a process.
QStringList processArgs(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* a : list)
        out << QString::fromLocal8Bit(a);
    return out;
}

} // namespace

// What the arguments ask for, as the program reads them once the toolkit has taken its own.
TEST(ProgramStart, OptionsAreAnsweredAndFilesAndActionsReadAsBefore)
{
    struct Case {
        Arguments arguments;
        StartMode mode;
        std::optional<std::string> project;
        std::string action;
        const char* textHas;
    };
    const std::vector<Case> cases = {
        {args({"--help"}), StartMode::Help, std::nullopt, "", "Usage: corvex"},
        {args({"-h"}), StartMode::Help, std::nullopt, "", "Usage: corvex"},
        {args({"/Sites/North.qsn", "--version"}), StartMode::Version, std::nullopt, "", "Corvex 4.90\n"},
        {args({"--version", "--help"}), StartMode::Help, std::nullopt, "", "Usage: corvex"},
        {args({"--bogus"}), StartMode::Error, std::nullopt, "", "unknown option \"--bogus\""},
        {args({"-x", "/Sites/North.qsn"}), StartMode::Error, std::nullopt, "", "Usage: corvex"},
        {args({"/Sites/North.qsn", "P"}), StartMode::Window, "/Sites/North.qsn", "P", ""},
        // After "--" an argument that starts with "-" is a project file.
        {args({"--", "-North.qsn", "S"}), StartMode::Window, "-North.qsn", "S", ""},
        {args({"--", "--help"}), StartMode::Window, "--help", "", ""},
        // "-" alone is a plain argument.
        {args({"-"}), StartMode::Window, "-", "", ""},
        // The desktop actions chosen without a file: the action, no project.
        {args({"P"}), StartMode::Window, std::nullopt, "P", ""},
        {args({"S"}), StartMode::Window, std::nullopt, "S", ""},
        {args({}), StartMode::Window, std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        const StartRequest request = ReadStartArguments(c.arguments);
        EXPECT_EQ(request.Mode, c.mode);
        EXPECT_TRUE(request.Text.contains(QString::fromUtf8(c.textHas))) << request.Text.toStdString();
        EXPECT_EQ(request.Line.ProjectFile, c.project);
        EXPECT_EQ(request.Line.Action, c.action);
    }

    // The toolkit's own options, with their values, are left to it: they are neither the
    // program's options nor its project file.
    struct ToolkitCase {
        Arguments arguments;
        StartMode mode;
        std::optional<std::string> project;
    };
    const std::vector<ToolkitCase> toolkit = {
        {args({"-platform", "offscreen", "--help"}), StartMode::Help, std::nullopt},
        {args({"-style", "fusion", "North.qsn"}), StartMode::Window, "North.qsn"},
        {args({"-style=fusion", "--platform", "xcb", "-reverse", "North.qsn", "P"}), StartMode::Window, "North.qsn"},
        {args({"-display", ":1", "-geometry", "800x600", "North.qsn"}), StartMode::Window, "North.qsn"},
        {args({"-reverse=1", "North.qsn"}), StartMode::Error, std::nullopt},
        {args({"-platformx", "North.qsn"}), StartMode::Error, std::nullopt},
    };
    for (const ToolkitCase& c : toolkit) {
        SCOPED_TRACE(joined(c.arguments));
        const StartRequest request = ReadStartArguments(c.arguments);
        EXPECT_EQ(request.Mode, c.mode);
        EXPECT_EQ(request.Line.ProjectFile, c.project);
    }

    // A file name is the system's bytes: one that is not valid text is kept as given.
    for (const std::string name : {"caf\xe9.qsn", "caf\xc3\xa9.qsn", "bad\xff\xfe\x80.qsn"}) {
        const StartRequest request = ReadStartArguments(std::vector<std::string>{"-platform", "offscreen", name, "S"});
        EXPECT_EQ(request.Line.ProjectFile, std::optional<std::string>(name));
        EXPECT_EQ(request.Line.Action, "S");
    }

    // The usage names the project types and the desktop actions' arguments.
    for (const char* part : {"*.qsn", "*.qsv", "*.prm", "  P  ", "  S  ", "A PORT", "--help", "--version"})
        EXPECT_TRUE(UsageText().contains(QLatin1String(part))) << part;
}

// A file that really is named like an action letter still opens.
TEST(ProgramStart, AFileNamedLikeAnActionStillOpens)
{
    TempDir dir;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path().string())));
    WriteFileBytes(dir.file("S"), "");
    const CommandLine file = ParseCommandLine(args({"S"}));
    const CommandLine action = ParseCommandLine(args({"P"}));
    QDir::setCurrent(before);
    EXPECT_EQ(file.ProjectFile, std::optional<std::string>("S"));
    EXPECT_EQ(file.Action, "");
    EXPECT_FALSE(action.ProjectFile.has_value());
    EXPECT_EQ(action.Action, "P");
}

// "corvex P" from the desktop action with no file: the user is told what is missing, then
// the start dialog lets them choose a project.
TEST(ProgramStart, AnActionWithoutAFileSaysWhatIsMissing)
{
    struct Case {
        const char* action;
        const char* says;
    };
    for (const Case& c : {Case{"P", "No project file was given for Pre View."},
                          Case{"S", "No project file was given for Synchronize."}}) {
        SCOPED_TRACE(c.action);
        MainWindowBench bench;
        TfrmMain& window = bench.window();
        bool startDialog = false;
        window.SetStartDialog([&](const StartDialogLists&) -> std::optional<StartChoice> {
            startDialog = true;
            return std::nullopt;
        });
        window.StartUp(ReadStartArguments(args({c.action})).Line, false);
        ASSERT_EQ(bench.prompts.shown.size(), 1u);
        EXPECT_EQ(bench.prompts.shown[0].icon, MessageKind::Warning);
        EXPECT_TRUE(bench.prompts.shown[0].text.startsWith(QLatin1String(c.says))) << bench.prompts.shown[0].text.toStdString();
        EXPECT_TRUE(startDialog);
        EXPECT_FALSE(window.Project().IsOpen());
    }
}

// The real program: help and version print and end with 0 without a display; an unknown
// option prints the usage on standard error and ends with 2, with or without a display.
TEST(ProgramStart, TheProgramAnswersOnTheCommandLineWithoutAWindow)
{
    struct Case {
        QStringList arguments;
        bool display; // whether the toolkit may start (offscreen)
        int exitCode;
        const char* out;
        const char* err;
    };
    const std::vector<Case> cases = {
        {processArgs({"-platform", "xcb", "--help"}), false, 0, "Usage: corvex [OPTION] [PROJECT [P | S | A PORT]]", ""},
        {processArgs({"--version"}), false, 0, "Corvex 4.90\n", ""},
        // The toolkit's own options are its own; the first unknown one is named.
        {processArgs({"-platform", "offscreen", "-z", "Site.qsn"}), true, 2, "", "corvex: unknown option \"-z\""},
        // A wrong option is judged before the toolkit starts, so it needs no display either.
        {processArgs({"--bogus"}), false, 2, "", "corvex: unknown option \"--bogus\""},
        {processArgs({"-x", "Site.qsn"}), false, 2, "", "corvex: unknown option \"-x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        if (c.display)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QString::fromUtf8(BuildPaths::CorvexProgram), c.arguments);
        ASSERT_TRUE(program.waitForFinished(60000)) << program.errorString().toStdString();
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.exitCode) << err.toStdString();
        if (*c.out) {
            EXPECT_TRUE(out.startsWith(QLatin1String(c.out))) << out.toStdString();
        } else {
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        }
        if (*c.err) {
            EXPECT_TRUE(err.contains(QLatin1String(c.err))) << err.toStdString();
        }
        if (c.exitCode == 2) {
            EXPECT_TRUE(err.contains(QLatin1String("Usage: corvex"))) << err.toStdString();
        }
    }
}

// Set once at start, the icon is every window's, in every size the desktop asks for.
TEST(ProgramStart, EveryWindowWearsTheProgramIcon)
{
    UseProgramIcon();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("corvex"));
    MainWindowBench bench;
    QDialog dialog;
    for (const QWidget* window : {static_cast<const QWidget*>(&bench.window()), static_cast<const QWidget*>(&dialog)}) {
        const QIcon icon = window->windowIcon();
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QPixmap picture = icon.pixmap(QSize(size, size));
            EXPECT_EQ(picture.size(), QSize(size, size)) << window->metaObject()->className() << " " << size;
            // The drawn picture, not a blank: the panel in the middle, transparent corners.
            const QImage image = picture.toImage();
            EXPECT_EQ(image.pixelColor(size / 2, size / 2).alpha(), 255) << size;
            EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << size;
        }
    }
    QApplication::setWindowIcon(QIcon());
}
