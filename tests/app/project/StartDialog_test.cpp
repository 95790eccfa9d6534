/*
 * Drives the start dialog (TfrmNew), its info tip, the file-search window (TfrmSearch) and moving
 * files to the user's trash, all through a real main window on a MainWindowBench. A ModalScript
 * answers modal dialogs: its handlers run, in the order queued, when a dialog of the named type
 * opens. File dialogs, questions and text inputs are answered from queues on the bench's scripted
 * prompts, which also record what was shown so it can be checked afterwards. Recent files are
 * seeded into the window's settings store before the dialog fills its lists. Trash tests redirect
 * XDG_DATA_HOME and the working directory through PrivateTrash, so every file moved or created
 * stays inside the test's temporary folder.
 */
#include <gtest/gtest.h>

#include "app/project/ProgramStart.h"
#include "app/project/RecentFiles.h"
#include "app/project/QrInfoTip.h"
#include "app/project/QrNew.h"
#include "app/project/QrSearch.h"
#include "app/shell/QrMain.h"
#include "app/shell/QrSplash.h"
#include "model/MessageKind.h"
#include "model/VNetwork.h"
#include "support/TempDir.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/DesktopOpen.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace corvex;
using namespace corvex::testing;

namespace {

namespace fs = std::filesystem;

// The file search runs a folder a step from the event loop: the loop turned until it ends.
void finishSearch(TfrmSearch& search)
{
    // The loop is bounded so a search that never finishes fails the assertion below instead of
    // hanging the run.
    for (int step = 0; search.Searching() && step < 100000; ++step)
        QCoreApplication::processEvents();
    ASSERT_FALSE(search.Searching());
}

QString startDialogQ(const std::string& path)
{
    // Paths are decoded the way Qt decodes local file names, so they compare equal to the paths
    // the dialogs show.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The user's trash inside the test's folder, for as long as the object lives: XDG_DATA_HOME
// names dataHome (made unless told otherwise), and the process works in an empty folder of
// its own, so a test can see that nothing was created there.
class PrivateTrash {
public:
    // The old working folder is saved in the initializer, before the chdir, so the destructor can
    // return to it.
    explicit PrivateTrash(const TempDir& dir, bool makeDataHome = true)
        : m_home(dir.file("data")), m_work(dir.file("cwd")), m_oldWork(fs::current_path())
    {
        // The previous value is read before setenv overwrites it.
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            m_previous = old;
        if (makeDataHome)
            fs::create_directories(m_home);
        // The third argument 1 replaces any existing value.
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        fs::create_directories(m_work);
        fs::current_path(m_work);
    }
    ~PrivateTrash()
    {
        // The folder is restored first. The variable is unset again if it was unset before, so
        // later tests see the original environment.
        fs::current_path(m_oldWork);
        if (m_previous)
            setenv("XDG_DATA_HOME", m_previous->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    // This follows the trash layout under the data folder: moved files go in Trash/files, with one
    // .trashinfo record per file in Trash/info.
    bool holds(const std::string& name) const { return fs::exists(m_home + "/Trash/files/" + name); }
    std::string info(const std::string& name) const { return ReadFileBytes(m_home + "/Trash/info/" + name + ".trashinfo"); }
    const std::string& home() const { return m_home; }
    // True when nothing was written relative to the working directory, which shows a failed move
    // left no stray files.
    bool workFolderEmpty() const { return fs::is_empty(m_work); }

private:
    std::string m_home;
    std::string m_work;
    fs::path m_oldWork;
    // Empty when the variable was unset at construction.
    std::optional<std::string> m_previous;
};

std::vector<QString> rowTexts(const QTreeWidget& list, int column = 0)
{
    std::vector<QString> texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts.push_back(list.topLevelItem(i)->text(column));
    return texts;
}

// Returns nullptr when no row has that name in column 0, which the tests use to check that a row
// was removed.
QTreeWidgetItem* rowNamed(const QTreeWidget& list, const QString& name)
{
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (list.topLevelItem(i)->text(0) == name)
            return list.topLevelItem(i);
    return nullptr;
}

} // namespace

// ---- Start dialog ----------------------------------------------------------------------------

TEST(TfrmNew, ANewcomerCreatesAProjectFromTheStartDialog)
{
    MainWindowBench bench;
    TfrmMain& window = bench.window();
    ASSERT_TRUE(window.isHidden());
    const std::string file = bench.projectPath("New Site.qsv");
    // This path answers the save dialog that follows OK on the start dialog.
    bench.prompts.files = {file};

    ModalScript script;
    // The handler runs when the start dialog opens modally inside StartUp below.
    script.then<TfrmNew>([&](TfrmNew& start) {
        // Nothing used before: the blank network project is offered, the list is off.
        EXPECT_TRUE(start.radBlankConfig->isChecked());
        // Nothing has been used before, so the list and both buttons that pick an existing file
        // are disabled.
        EXPECT_FALSE(start.lsvRecentConfig->isEnabled());
        EXPECT_FALSE(start.cmdFind->isEnabled());
        EXPECT_FALSE(start.cmdSearch->isEnabled());
        EXPECT_EQ(start.DefaultFolder, window.GetDefaultFolder());
        start.cmdOK->click();
    });
    window.StartUp(ParseCommandLine(std::vector<std::string>{}), false);

    // The first recorded prompt is the save-file request, captured as it was made.
    const FileDialogRequest& request = bench.prompts.shown.front().request;
    EXPECT_EQ(request.Title, QStringLiteral("New Project"));
    EXPECT_EQ(request.Filter, QStringLiteral("Velmora Corvex Config Zephra (*.qsv)|*.qsv"));
    EXPECT_EQ(request.DefaultExt, QStringLiteral("qsv"));
    EXPECT_EQ(request.FileName, QStringLiteral("New Site"));
    EXPECT_TRUE(request.ConfirmOverwrite);
    EXPECT_EQ(request.Folder, startDialogQ(window.GetDefaultFolder()));

    ASSERT_TRUE(window.Project().IsOpen());
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(window.frmNew->dlgSave.FileName, file);
    // NewProjectCreated stays true until the window is first activated, as the end of this test
    // shows.
    EXPECT_TRUE(window.NewProjectCreated());
    EXPECT_FALSE(window.ExitRequested());
    EXPECT_TRUE(window.GetNetwork().ZephraProject());
    // Listed first among the recent files, with the new project's own summary.
    EXPECT_EQ(window.Store().recentFiles().front().Path, file);
    EXPECT_NE(window.Store().recentSummary(file).find("Nodes            : 0"), std::string::npos);
    EXPECT_EQ(window.TreeView->topLevelItemCount(), 1);
    EXPECT_TRUE(window.mnuClose->isVisible());
    // The first activation of the window ends the new-project state.
    QEvent activate(QEvent::WindowActivate);
    // The event is sent directly rather than waiting for a window manager to activate the window.
    QApplication::sendEvent(&window, &activate);
    EXPECT_FALSE(window.NewProjectCreated());
    EXPECT_TRUE(window.mnuClose->isEnabled());
}

// File > New > Config..., a blank network project under each kind of name: the file is the
// name typed with the dialog's extension added where the name does not end in one of the
// type's, and it is offered by Reopen, the start page and the Open dialog, and opens again as
// the type it was made.
TEST(TfrmNew, ANewProjectKeepsTheNameTypedAndGetsItsTypesExtension)
{
    struct Case {
        const char* typed;
        const char* written;
    };
    // Worked cases: "name." keeps its dot and gets ".qsv", giving "name..qsv". "Other.prm" does
    // not end in this type's extension, so .qsv is added. "Upper.QSV" already matches without
    // regard to case and is kept as typed.
    const Case cases[] = {
        {"..site", "..site.qsv"}, {"a.b", "a.b.qsv"},         {"name.", "name..qsv"},
        {"Other.prm", "Other.prm.qsv"}, {"Right.qsv", "Right.qsv"}, {"Upper.QSV", "Upper.QSV"},
    };
    MainWindowBench bench;
    TfrmMain& window = bench.window();
    window.show();
    // If OK leaves the dialog up, as when an overwrite question is answered No, Cancel closes it
    // so that trigger returns.
    const auto newFromStartDialog = [&](const std::string& typed) {
        bench.prompts.files = {typed};
        ModalScript script;
        script.then<TfrmNew>([](TfrmNew& start) {
            start.radBlankConfig->setChecked(true);
            start.cmdOK->click();
            if (!start.isHidden())
                start.cmdCancel->click();
        });
        window.mnuNewConfig->trigger();
    };
    QStringList openPatterns;
    // The open filter alternates description and pattern fields separated by '|', so the odd
    // indexes hold pattern lists, which are split again on ';'.
    const QStringList filter = ProjectOpenFilter().split(QLatin1Char('|'));
    for (qsizetype i = 1; i < filter.size(); i += 2)
        openPatterns << filter[i].split(QLatin1Char(';'));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string typed = bench.projectPath(c.typed);
        const std::string written = bench.projectPath(c.written);
        newFromStartDialog(typed);
        ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
        EXPECT_EQ(window.GetNetwork().ProjectPath, written);
        EXPECT_TRUE(fs::is_regular_file(written));
        // When a name was completed, no file of the bare typed name may be left behind.
        if (typed != written) {
            EXPECT_FALSE(fs::exists(typed));
        }
        // Dropping the last four characters removes ".qsv" in any case, so "name..qsv" gives the
        // site name "name.".
        const std::string stem = std::string(c.written).substr(0, std::strlen(c.written) - 4);
        EXPECT_EQ(window.GetNetwork().SiteName, stem);
        EXPECT_TRUE(window.GetNetwork().ZephraProject());
        window.mnuClose->trigger();
        ASSERT_FALSE(window.Project().IsOpen());

        QAction* item = nullptr;
        // An entry matches when its data bytes equal the written path.
        for (QAction* action : window.mnuReopen->actions()) {
            if (action->data().toByteArray().toStdString() == written)
                item = action;
        }
        EXPECT_NE(item, nullptr) << "Reopen";
        bool onStartPage = false;
        for (int row = 0; row < window.ListView->topLevelItemCount(); ++row)
            onStartPage = onStartPage || window.ListView->topLevelItem(row)->text(0) == startDialogQ(written);
        EXPECT_TRUE(onStartPage) << "start page";
        // QDir::match tests the written name against the open dialog's patterns, so a file that
        // dialog would hide fails here.
        EXPECT_TRUE(QDir::match(openPatterns, QString::fromLatin1(c.written))) << "Open's filter";

        // Closed, the project's kind is gone with it; the reopened one is of its own.
        EXPECT_FALSE(window.GetNetwork().ZephraProject());
        ASSERT_NE(item, nullptr);
        item->trigger();
        ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
        EXPECT_EQ(window.GetNetwork().ProjectPath, written);
        EXPECT_EQ(window.GetNetwork().SiteName, stem);
        EXPECT_TRUE(window.GetNetwork().ZephraProject());
        window.mnuClose->trigger();
    }

    // The dialog asked about the name typed; a file of the completed name is not replaced
    // without a question of its own, and No keeps it and the dialog open.
    const std::string taken = bench.projectPath("Taken.qsv");
    // A file with known bytes already exists, so any replacement shows up as changed content.
    WriteFileBytes(taken, "someone's file");
    bench.prompts.clear();
    bench.prompts.answers = {PromptAnswer::No};
    // The bare name "Taken" is completed to Taken.qsv, which exists. The first recorded prompt is
    // the file dialog and the second is the replace question.
    newFromStartDialog(bench.projectPath("Taken"));
    EXPECT_FALSE(window.Project().IsOpen());
    EXPECT_EQ(ReadFileBytes(taken), "someone's file");
    ASSERT_EQ(bench.prompts.shown.size(), 2u);
    EXPECT_TRUE(bench.prompts.shown[1].text.contains(startDialogQ(taken))) << bench.prompts.shown[1].text.toStdString();
    // With Yes, the same path is overwritten by a new project.
    bench.prompts.answers = {PromptAnswer::Yes};
    newFromStartDialog(bench.projectPath("Taken"));
    ASSERT_TRUE(window.Project().IsOpen());
    EXPECT_NE(ReadFileBytes(taken), "someone's file");
}

TEST(TfrmNew, ANewProjectOpensAgainWithItsNotes)
{
    MainWindowBench bench;
    TfrmMain& window = bench.window();
    window.show();
    const std::string file = bench.projectPath("Harbour.qsv");
    bench.prompts.files = {file};
    ModalScript script;
    script.then<TfrmNew>([](TfrmNew& start) { start.cmdOK->click(); });
    window.mnuNewConfig->trigger();
    ASSERT_TRUE(window.Project().IsOpen());

    // Notes written, saved and closed, with no panel added yet.
    const std::string notes = "Commissioning notes\r\nKey safe at the gate\r\n";
    window.Project().SetNotesBytes(notes);
    // The project is marked modified by hand so that Save writes the notes.
    window.SetModified(true);
    window.actSave->trigger();
    EXPECT_FALSE(window.Project().IsModified());
    window.mnuClose->trigger();
    ASSERT_FALSE(window.Project().IsOpen());

    bench.prompts.clear();
    bench.prompts.files = {file};
    window.mnuOpen->trigger();
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    // No error prompt may appear: a project with notes but no panel must still load.
    EXPECT_TRUE(bench.prompts.messages(MessageKind::Error).empty());
    EXPECT_EQ(window.Project().NotesBytes(), notes);
    EXPECT_EQ(window.GetNetwork().CountNodes(), 0);
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_EQ(window.TreeView->topLevelItemCount(), 1); // the site, ready for New Panel
    EXPECT_EQ(window.Store().recentFiles().front().Path, file);
}

TEST(TfrmNew, TheStartDialogTakesOverFromTheSplashCentredAndItsTipSitsBesideTheRow)
{
    MainWindowBench bench;
    // makeProject writes real project files into the bench folder, so the listed rows point at
    // existing files.
    const std::string project = bench.makeProject("Alpha.qsn");
    const std::string other = bench.makeProject("Other.qsn");
    TfrmMain& window = bench.window();
    window.Store().addRecentFile(other, "");
    window.Store().addRecentFile(project, "");
    // With this flag off, every project kind is listed, so both recent entries become rows.
    window.frmNew->ZephraFiles = false;
    window.ShowSplash();
    // The splash is visible before StartUp, so the test can see StartUp take it away.
    ASSERT_NE(window.frmSplash, nullptr);
    ASSERT_FALSE(window.frmSplash->isHidden());

    bool splashGone = false;
    QPoint centre;
    QRect tip;
    QRect row;
    QRect list;
    ModalScript script;
    script.then<TfrmNew>([&](TfrmNew& start) {
        // This is sampled inside the handler: the splash must already be gone when the start
        // dialog appears.
        splashGone = window.frmSplash == nullptr;
        start.show();
        centre = start.frameGeometry().center();
        QTreeWidgetItem* second = start.lsvRecentConfig->topLevelItem(1);
        // Called directly with the row, standing in for the mouse resting on it.
        start.lsvRecentConfigMouseMove(second);
        tip = window.frmInfoTip->geometry();
        const QRect rowRect = start.lsvRecentConfig->visualItemRect(second);
        // The row rectangle is in viewport coordinates, so it is mapped to global coordinates, the
        // frame the tip's top-level geometry uses.
        row = QRect(start.lsvRecentConfig->viewport()->mapToGlobal(rowRect.topLeft()), rowRect.size());
        list = QRect(start.lsvRecentConfig->mapToGlobal(QPoint(0, 0)), start.lsvRecentConfig->size());
        start.cmdCancel->click();
    });
    window.StartUp(ParseCommandLine(std::vector<std::string>{}), false);
    EXPECT_TRUE(splashGone);
    // Centred on the screen while the main window is not shown yet.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The tolerance of 8 pixels allows for rounding between the frame and the available screen
    // area.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 8);
    // The tip starts right of the list, level with the row it describes.
    EXPECT_GE(tip.left(), list.right());
    // The tip must start at or right of the list's right edge, no more than 20 pixels away.
    EXPECT_LE(tip.left() - list.right(), 20);
    EXPECT_EQ(tip.top(), row.top());
}

TEST(TfrmNew, ConnectAfterCreateAsksForDialUpOrConnectsDirectly)
{
    MainWindowBench bench;
    TfrmMain& window = bench.window();
    int dialled = 0;
    int connected = 0;
    // Counting triggers of the two actions shows which connection path followed the start dialog.
    QObject::connect(window.actDialUp, &QAction::triggered, [&] { ++dialled; });
    QObject::connect(window.actPCConnect, &QAction::triggered, [&] { ++connected; });

    ModalScript script;
    auto upload = [](TfrmNew& start) {
        start.radConfigUpload->setChecked(true);
        start.cmdOK->click();
    };
    bench.prompts.files = {bench.projectPath("Upload.qsv")};
    // Answering No to the dial-up question leads to the direct connection.
    bench.prompts.answers = {PromptAnswer::No};
    script.then<TfrmNew>(upload);
    window.mnuNewConfig->trigger();
    ASSERT_TRUE(window.Project().IsOpen());
    // The question, then the connection window, which finds no port to open here.
    const std::vector<QString> texts = bench.prompts.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], QStringLiteral("Do you want to use a Dial-Up connection? (Standard Panels Only)"));
    // The port's own reason follows the sentence, which depends on the machine's first port.
    EXPECT_TRUE(texts.back().startsWith(QStringLiteral("Failed to open COM port - please set up in the Options menu")))
        << texts.back().toStdString();
    // The new project is not marked as freshly created: a connection follows.
    EXPECT_FALSE(window.NewProjectCreated());
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(dialled, 0);

    // Yes: the dial-up connection instead. The session that found no port changed nothing, so
    // no save question comes first.
    EXPECT_FALSE(window.Project().IsModified());
    bench.prompts.files = {bench.projectPath("Dialled.qsv")};
    bench.prompts.answers = {PromptAnswer::Yes};
    // A fresh handler is queued for the next start dialog, since the previous one has been used.
    script.then<TfrmNew>(upload);
    window.mnuNewConfig->trigger();
    EXPECT_EQ(window.GetNetwork().ProjectPath, bench.projectPath("Dialled.qsv"));
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(dialled, 1);
}

TEST(TfrmNew, RecentProjectsAreListedByTypeAndOpenFromTheList)
{
    MainWindowBench bench;
    const std::string network = bench.makeProject("Alpha.qsn");
    const std::string second = bench.projectPath("Beta.QSV");
    fs::copy_file(network, second);
    TfrmMain& window = bench.window();
    // Only the first entry gets a summary, so SummaryOfFile is checked both with and without one.
    window.Store().addRecentFile(network, "Type              : Zarvon Network\r");
    window.Store().addRecentFile(second, "");

    // Zephra project files are listed alone (the extension's letter case aside).
    window.frmNew->ZephraFiles = true;
    // The lists are refilled after each flag change because the flag is read when they are filled.
    window.FillStartDialogLists();
    EXPECT_EQ(rowTexts(*window.frmNew->lsvRecentConfig), std::vector<QString>{QStringLiteral("Beta.QSV")});
    window.frmNew->ZephraFiles = false;
    window.FillStartDialogLists();
    // The file added later comes first.
    EXPECT_EQ(rowTexts(*window.frmNew->lsvRecentConfig),
              (std::vector<QString>{QStringLiteral("Beta.QSV"), QStringLiteral("Alpha.qsn")}));
    EXPECT_EQ(rowTexts(*window.frmNew->lsvRecentConfig, TfrmNew::FullFolderColumn).front(),
              startDialogQ(bench.projectPath("")));
    EXPECT_EQ(window.frmNew->SummaryOfFile(network), "Type              : Zarvon Network\r");
    EXPECT_EQ(window.frmNew->SummaryOfFile(second), "");

    // Opening the ".qsv" one opens a Zephra project; the lite choice is hidden at
    // the next activation.
    std::vector<bool> quick;
    // The opener is replaced by one that records the quick-load flag and then opens as usual, so
    // the check below sees the flag exactly as it was passed.
    window.Project().setConfigurationOpener(
        [&](TNetwork& net, const std::string& h, const std::string& p, const std::string& n, bool quickLoad) {
            quick.push_back(quickLoad);
            return net.OpenConfiguration(h, p, n, quickLoad);
        });
    ModalScript script;
    script.then<TfrmNew>([&](TfrmNew& start) {
        EXPECT_TRUE(start.radOpenExisitingZarnov->isChecked());
        EXPECT_TRUE(start.lsvRecentConfig->isEnabled());
        EXPECT_FALSE(start.radBlankEcon->isHidden());
        // Ticking the quick box before OK is what should make quickLoad true.
        start.chkQuick->setChecked(true);
        start.lsvRecentConfig->setCurrentItem(rowNamed(*start.lsvRecentConfig, QStringLiteral("Beta.QSV")));
        start.cmdOK->click();
    });
    window.mnuNewConfig->trigger();
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    EXPECT_EQ(window.GetNetwork().ProjectPath, second);
    EXPECT_EQ(quick, std::vector<bool>{true});
    EXPECT_TRUE(window.GetNetwork().ZephraProject());
    // FormActivate is called directly, standing in for the dialog's next activation.
    window.frmNew->FormActivate();
    EXPECT_TRUE(window.frmNew->radBlankEcon->isHidden());
}

TEST(TfrmNew, OpeningWithoutAChoiceOrAMissingFileKeepsTheDialogOpen)
{
    MainWindowBench bench;
    const std::string project = bench.makeProject("Alpha.qsn");
    TfrmMain& window = bench.window();
    window.Store().addRecentFile(project, "");
    window.frmNew->ZephraFiles = false;

    ModalScript script;
    script.then<TfrmNew>([&](TfrmNew& start) {
        // With no selection, OK shows an information message and keeps the dialog open.
        start.lsvRecentConfig->clearSelection();
        start.cmdOK->click();
        EXPECT_FALSE(start.isHidden());
        EXPECT_EQ(bench.prompts.last(), QStringLiteral("Please select a project to open."));
        EXPECT_EQ(bench.prompts.shown.back().icon, MessageKind::Information);
        // The file went away after the list was made.
        fs::remove(project);
        start.lsvRecentConfig->topLevelItem(0)->setSelected(true);
        start.cmdOK->click();
        EXPECT_FALSE(start.isHidden());
        start.cmdCancel->click();
    });
    window.mnuNewConfig->trigger();
    // The message is the fixed sentence, then a CR, then the path.
    EXPECT_EQ(bench.prompts.messages(MessageKind::Error),
              std::vector<QString>{QStringLiteral("The file Could not be found. It may have been moved or renamed. "
                                                  "Please specify a valid file name.\r") +
                                   startDialogQ(project)});
    EXPECT_FALSE(window.Project().IsOpen());

    // "Open File..." takes a chosen file; a cancelled dialog leaves the start dialog open.
    const std::string other = bench.makeProject("Other.qsn");
    // nullopt makes the first file dialog look cancelled, and the second Find gets the other file.
    bench.prompts.files = {std::nullopt, other};
    script.then<TfrmNew>([&](TfrmNew& start) {
        start.radOpenExisitingZarnov->setChecked(true);
        start.cmdFind->click();
        EXPECT_FALSE(start.isHidden());
        start.cmdFind->click();
    });
    window.mnuNewConfig->trigger();
    EXPECT_TRUE(window.Project().IsOpen());
    EXPECT_EQ(window.GetNetwork().ProjectPath, other);
    // A .qsn file opens without the .qsv kind.
    EXPECT_FALSE(window.GetNetwork().ZephraProject());
}

TEST(TfrmNew, ExitAtStartUpEndsTheProgramButFromTheMenuOnlyClosesTheDialog)
{
    MainWindowBench bench;
    TfrmMain& window = bench.window();
    ModalScript script;
    script.then<TfrmNew>([](TfrmNew& start) { start.cmdCancel->click(); });
    window.StartUp(ParseCommandLine(std::vector<std::string>{}), false);
    // Cancel during StartUp asks the program to end and opens nothing.
    EXPECT_TRUE(window.ExitRequested());
    EXPECT_FALSE(window.Project().IsOpen());

    window.show();
    script.then<TfrmNew>([](TfrmNew& start) { start.cmdCancel->click(); });
    window.mnuNewConfig->trigger();
    EXPECT_FALSE(window.ExitRequested());
    EXPECT_FALSE(window.isHidden());
    // No modal dialog appeared without a queued handler.
    EXPECT_EQ(script.unscripted, 0);
}

TEST(TfrmNew, TheInfoTipShowsASummaryAndCanTrashTheFile)
{
    MainWindowBench bench;
    // Redirects the trash before the delete at the end of this test.
    PrivateTrash trash(bench.dir);
    const std::string project = bench.makeProject("Alpha.qsn");
    const std::string other = bench.makeProject("Other.qsn");
    TfrmMain& window = bench.window();
    window.Store().addRecentFile(other, "");
    window.Store().addRecentFile(project, "Type              : Zarvon Network\rSite Name      : Hill\r");
    window.frmNew->ZephraFiles = false;
    window.FillStartDialogLists();
    TfrmNew& start = *window.frmNew;
    start.show();
    ASSERT_EQ(start.lsvRecentConfig->topLevelItemCount(), 2);

    QTreeWidgetItem* row = rowNamed(*start.lsvRecentConfig, QStringLiteral("Alpha.qsn"));
    start.lsvRecentConfigMouseMove(row);
    TfrmInfoTip& tip = *window.frmInfoTip;
    ASSERT_FALSE(tip.isHidden());
    const QString folder = startDialogQ(bench.projectPath(""));
    // The tip puts a Name line first and a Path line with the folder last, and turns the summary's
    // CR endings into LF.
    EXPECT_EQ(tip.txt->toPlainText(), QStringLiteral("Name             : Alpha.qsn\nType              : Zarvon Network\n"
                                                     "Site Name      : Hill\nPath               : ") +
                                          folder + QStringLiteral("\n"));
    EXPECT_EQ(tip.Path, project);
    EXPECT_TRUE(tip.tmrShow->isActive());
    // The tip closes itself after 3000 ms. Calling the timer slot below avoids waiting for that.
    EXPECT_EQ(tip.tmrShow->interval(), 3000);

    // The timer closes it; resting on the same row again shows it again.
    tip.tmrShowTimer();
    EXPECT_TRUE(tip.isHidden());
    start.lsvRecentConfigMouseMove(row);
    EXPECT_FALSE(tip.isHidden());

    // "Delete File": asked first, then the file goes to the trash and the lists are read again.
    bench.prompts.answers = {PromptAnswer::Yes};
    tip.cmdDel->click();
    // The question quotes the full path.
    EXPECT_EQ(bench.prompts.last(), QStringLiteral("Move \"") + startDialogQ(project) + QStringLiteral("\" to the trash?"));
    EXPECT_TRUE(tip.isHidden());
    EXPECT_FALSE(fs::exists(project));
    EXPECT_TRUE(trash.holds("Alpha.qsn"));
    // The lists are read again, so the deleted file's row is gone and only Other.qsn remains.
    EXPECT_EQ(rowTexts(*start.lsvRecentConfig), std::vector<QString>{QStringLiteral("Other.qsn")});
    start.hide();
}

// ---- File search -------------------------------------------------------------------------------

TEST(TfrmSearch, SearchFindsProjectFilesDepthFirstWhateverTheirLetterCase)
{
    TempDir dir;
    const std::string root = dir.folder();
    fs::create_directories(root + "a/deeper");
    fs::create_directories(root + "b");
    // Sizes are whole kilobytes rounded down: 1023 bytes gives 0 KB, 2048 gives 2 KB and 5000
    // gives 4 KB.
    WriteFileBytes(root + "Top.qsn", std::string(1023, 'x'));
    WriteFileBytes(root + "notes.txt", "x");
    WriteFileBytes(root + "a/deeper/Deep.QSN", std::string(2048, 'x'));
    WriteFileBytes(root + "a/Mid.qsn", std::string(5000, 'x'));
    WriteFileBytes(root + "b/other.qsv", "x");
    fs::create_directories(root + "folder.qsn"); // a folder is never a result
    fs::create_directory_symlink(root + "a", root + "b/again"); // searched once, as a
    fs::create_directory_symlink(root, root + "a/deeper/up");    // a loop back to the top

    std::vector<std::string> sizes, paths, dates;
    // Expected order is the root's own file, then a's file, then a/deeper's. The pattern ignores
    // case, so Deep.QSN counts, while other.qsv and notes.txt do not. Neither link adds a path:
    // b/again reaches a, which is already searched, and up leads back to the root.
    ASSERT_TRUE(SearchFolder(root, "*.qsn", sizes, paths, dates));
    EXPECT_EQ(paths, (std::vector<std::string>{root + "Top.qsn", root + "a/Mid.qsn", root + "a/deeper/Deep.QSN"}));
    EXPECT_EQ(sizes, (std::vector<std::string>{"0 KB", "4 KB", "2 KB"}));
    ASSERT_EQ(dates.size(), 3u);
    EXPECT_FALSE(dates.front().empty());

    // Stopped when the program is ending.
    sizes.clear();
    paths.clear();
    dates.clear();
    int asked = 0;
    // The callback says whether to go on. It returns true once and then false, so the search
    // stops, returns false and keeps the two paths found by then.
    EXPECT_FALSE(SearchFolder(root, "*.qsn", sizes, paths, dates, [&] { return ++asked < 2; }));
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_EQ(FileSizeText(0), "0 KB");
    EXPECT_EQ(FileSizeText(1024), "1 KB");
}

TEST(TfrmSearch, TheWindowOpensRenamesAndTrashesFoundFiles)
{
    MainWindowBench bench;
    // Redirects the trash for the delete later in this test.
    PrivateTrash trash(bench.dir);
    const std::string project = bench.makeProject("Alpha.qsn");
    const std::string upper = bench.projectPath("Site.QSN");
    fs::copy_file(project, upper);
    const std::string small = bench.projectPath("Small.qsn");
    WriteFileBytes(small, std::string(100, 'x'));
    TfrmMain& window = bench.window();
    window.frmNew->ZephraFiles = false;
    TfrmSearch& search = *window.frmSearch;
    window.FillStartDialogLists();
    // Only the first flag is set, which selects the .qsn pattern.
    search.SetPatterns(true, false, false);
    EXPECT_EQ(search.cmbsearch->currentText(), QStringLiteral("*.qsn"));
    search.show();
    // The folder starts as the main window's default folder.
    EXPECT_EQ(search.Folder, window.GetDefaultFolder());

    // "Look in:" chooses the folder and searches at once.
    bench.prompts.folders = {bench.projectPath("")};
    search.cmdLook->click();
    // "Look in:" starts a search at once, so the loop waits for it to end.
    finishSearch(search);
    EXPECT_EQ(search.lbllook->text(), startDialogQ(bench.projectPath("")));
    EXPECT_EQ(rowTexts(*search.ListView),
              (std::vector<QString>{QStringLiteral("Alpha.qsn"), QStringLiteral("Site.QSN"), QStringLiteral("Small.qsn")}));
    // 100 bytes rounds down to 0 KB.
    EXPECT_EQ(rowNamed(*search.ListView, QStringLiteral("Small.qsn"))->text(2), QStringLiteral("0 KB"));
    // No row is current yet, so every action button is off.
    for (QPushButton* button : {search.cmdopen, search.cmdopenfld, search.cmddel, search.cmdrename})
        EXPECT_FALSE(button->isEnabled());

    // Rename keeps the extension, in lower case; names with a separator or blank are refused.
    search.ListView->setCurrentItem(rowNamed(*search.ListView, QStringLiteral("Site.QSN")));
    for (QPushButton* button : {search.cmdopen, search.cmdopenfld, search.cmddel, search.cmdrename})
        EXPECT_TRUE(button->isEnabled());
    // Three inputs for three clicks. A name with a separator and a blank name are refused and
    // nothing moves. The third is trimmed and given the old extension in lower case, giving
    // Renamed.qsn.
    bench.prompts.inputs = {QStringLiteral("../escape"), QStringLiteral("   "), QStringLiteral("  Renamed ")};
    search.cmdrename->click();
    search.cmdrename->click();
    EXPECT_TRUE(fs::exists(upper));
    // With the separator, the file could have landed one folder up, so that file must not exist.
    EXPECT_FALSE(fs::exists(bench.dir.file("escape.qsn")));
    search.cmdrename->click();
    EXPECT_FALSE(fs::exists(upper));
    EXPECT_TRUE(fs::exists(bench.projectPath("Renamed.qsn")));
    EXPECT_EQ(search.ListView->currentItem()->text(0), QStringLiteral("Renamed.qsn"));
    // The name offered is the old one less its extension.
    EXPECT_EQ(bench.prompts.shown.back().text, QStringLiteral("File Name"));
    // Everything from the last dot is dropped, and a name that is only an extension offers empty
    // text.
    EXPECT_EQ(RenameDefault("Site.QSN"), QStringLiteral("Site"));
    EXPECT_EQ(RenameDefault(".qsn"), QString());

    // A rename onto an existing project changes nothing.
    bench.prompts.inputs = {QStringLiteral("Alpha")};
    // Alpha.qsn already exists, so the rename is refused and both files stay where they are.
    search.cmdrename->click();
    EXPECT_TRUE(fs::exists(bench.projectPath("Renamed.qsn")));
    EXPECT_TRUE(fs::exists(project));
    EXPECT_EQ(search.ListView->currentItem()->text(0), QStringLiteral("Renamed.qsn"));

    // "Open Folder" hands the folder to the desktop.
    QUrl shown;
    {
        // Scoped to this block, the override records the URL instead of opening it.
        DesktopOpenerOverride opener([&](const QUrl& url) {
            shown = url;
            return true;
        });
        search.cmdopenfld->click();
    }
    EXPECT_EQ(shown, QUrl::fromLocalFile(startDialogQ(bench.projectPath(""))));

    // "Delete File" moves it to the trash and removes the row.
    search.ListView->setCurrentItem(rowNamed(*search.ListView, QStringLiteral("Small.qsn")));
    // No on the first click keeps both the file and the row. Yes on the second click moves the
    // file.
    bench.prompts.answers = {PromptAnswer::No, PromptAnswer::Yes};
    search.cmddel->click();
    EXPECT_TRUE(fs::exists(small));
    EXPECT_NE(rowNamed(*search.ListView, QStringLiteral("Small.qsn")), nullptr);
    search.cmddel->click();
    EXPECT_FALSE(fs::exists(small));
    EXPECT_TRUE(trash.holds("Small.qsn"));
    EXPECT_EQ(rowNamed(*search.ListView, QStringLiteral("Small.qsn")), nullptr);
    // A path that is already gone and an empty path both give -1.
    EXPECT_EQ(DeleteToRecycleBin(small), -1);
    EXPECT_EQ(DeleteToRecycleBin(""), -1);

    // A column click sorts by that column without regard to case.
    search.ListViewColumnClick(0);
    EXPECT_EQ(rowTexts(*search.ListView), (std::vector<QString>{QStringLiteral("Alpha.qsn"), QStringLiteral("Renamed.qsn")}));

    // "Open" hands the file to the start dialog and closes with OK.
    search.ListView->setCurrentItem(rowNamed(*search.ListView, QStringLiteral("Renamed.qsn")));
    search.cmdopen->click();
    // Open accepts the window and passes the path to the start dialog's FileName.
    EXPECT_EQ(search.result(), int(QDialog::Accepted));
    EXPECT_EQ(window.frmNew->FileName, bench.projectPath("Renamed.qsn"));
}

TEST(DeleteToRecycleBin, AsksThenMovesIntoTheUserTrashOrSaysWhyAndLeavesTheFile)
{
    ScriptedPrompts prompts;
    TempDir dir;
    // The space and ampersand test both the name kept in the trash and the encoding of the
    // recorded path.
    const std::string project = dir.file("Harbour 1&2.qsn");
    {
        PrivateTrash trash(dir);
        WriteFileBytes(project, "first");
        // No: nothing moves and no trash is set up.
        prompts.answers = {PromptAnswer::No};
        // Declining returns RecycleDeclined and creates no Trash folder.
        EXPECT_EQ(DeleteToRecycleBin(project), RecycleDeclined);
        EXPECT_EQ(prompts.shown.back().buttons, PromptButtons::YesNo);
        EXPECT_TRUE(fs::exists(project));
        EXPECT_FALSE(fs::exists(trash.home() + "/Trash"));

        // Yes: into Trash/files, with where it came from; the trash is private.
        prompts.answers = {PromptAnswer::Yes};
        EXPECT_EQ(DeleteToRecycleBin(project), 0);
        EXPECT_FALSE(fs::exists(project));
        EXPECT_TRUE(trash.holds("Harbour 1&2.qsn"));
        const std::string info = trash.info("Harbour 1&2.qsn");
        EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
        // The recorded path is percent-encoded with '/' left as it is, so the space and '&' appear
        // encoded.
        EXPECT_NE(info.find(QUrl::toPercentEncoding(startDialogQ(project), "/").toStdString()), std::string::npos) << info;
        EXPECT_NE(info.find("\nDeletionDate="), std::string::npos);
        // The trash folder is private: only the owner may read, write and enter it.
        EXPECT_EQ(fs::status(trash.home() + "/Trash").permissions() & fs::perms::all, fs::perms::owner_all);

        // A second file of the same name does not replace the first.
        WriteFileBytes(project, "second");
        prompts.answers = {PromptAnswer::Yes};
        EXPECT_EQ(DeleteToRecycleBin(project), 0);
        EXPECT_EQ(ReadFileBytes(trash.home() + "/Trash/files/Harbour 1&2.qsn"), "first");
        // The second file gets the suffix .2 instead of replacing the first.
        EXPECT_EQ(ReadFileBytes(trash.home() + "/Trash/files/Harbour 1&2.qsn.2"), "second");

        // A trash that cannot be set up: the user is told and the file stays.
        fs::remove_all(trash.home() + "/Trash");
        // A plain file named Trash makes the trash folders impossible to create.
        WriteFileBytes(trash.home() + "/Trash", "not a folder");
        WriteFileBytes(project, "third");
        prompts.clear();
        prompts.answers = {PromptAnswer::Yes};
        EXPECT_EQ(DeleteToRecycleBin(project), -1);
        EXPECT_EQ(ReadFileBytes(project), "third");
        ASSERT_EQ(prompts.messages(MessageKind::Error).size(), 1u);
        EXPECT_TRUE(prompts.last().startsWith(QStringLiteral("Unable to move \"") + startDialogQ(project)));
        EXPECT_TRUE(prompts.last().endsWith(QStringLiteral("The file was left where it is.")));
        // The failed move left nothing in the working directory.
        EXPECT_TRUE(trash.workFolderEmpty());
    }
    {
        // An account without the data folder: nothing is created anywhere.
        TempDir bare;
        // With false the data folder is never made. The project file lives in the first temporary
        // folder, which still exists.
        PrivateTrash trash(bare, false);
        prompts.clear();
        prompts.answers = {PromptAnswer::Yes};
        EXPECT_EQ(DeleteToRecycleBin(project), -1);
        EXPECT_TRUE(fs::exists(project));
        EXPECT_FALSE(fs::exists(trash.home()));
        EXPECT_EQ(prompts.messages(MessageKind::Error).size(), 1u);
        EXPECT_TRUE(trash.workFolderEmpty());
    }
}

TEST(TfrmSearch, SearchingFromTheStartDialogOpensTheFileFound)
{
    MainWindowBench bench;
    // The default folder is set to the project folder, so the search starts above sub and has to
    // descend into it.
    bench.setSetting("Settings/DefFolder", startDialogQ(bench.projectPath("")));
    fs::create_directories(bench.projectPath("sub"));
    const std::string project = bench.makeProject("sub/Found.qsn");
    ASSERT_FALSE(project.empty());
    TfrmMain& window = bench.window();
    window.Store().addRecentFile(project, "");
    window.frmNew->ZephraFiles = false;
    std::vector<bool> quick;
    window.Project().setConfigurationOpener(
        [&](TNetwork& net, const std::string& h, const std::string& p, const std::string& n, bool quickLoad) {
            quick.push_back(quickLoad);
            return net.OpenConfiguration(h, p, n, quickLoad);
        });

    ModalScript script;
    script.then<TfrmNew>([](TfrmNew& start) {
        start.radOpenExisitingZarnov->setChecked(true);
        start.cmdSearch->click();
    });
    script.then<TfrmSearch>([](TfrmSearch& search) {
        search.chkQuick->setChecked(true);
        search.cmdSearch->click();
        finishSearch(search);
        ASSERT_EQ(search.ListView->topLevelItemCount(), 1);
        search.ListView->setCurrentItem(search.ListView->topLevelItem(0));
        search.cmdopen->click();
    });
    window.mnuNewConfig->trigger();
    // These are the titles of the modal windows in the order they opened: the start dialog, then
    // the search window.
    EXPECT_EQ(script.titles, (std::vector<QString>{QStringLiteral("Velmora Electronics Ltd"),
                                                   QStringLiteral("Config File Manager")}));
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    EXPECT_EQ(window.GetNetwork().ProjectPath, project);
    EXPECT_EQ(quick, std::vector<bool>{true});
    // The search window's quick box reaches both the opener and the start dialog.
    EXPECT_TRUE(window.frmNew->QuickLoad());

    // File > Search for Files... from the menu: an empty tree finds nothing.
    window.CloseProject();
    fs::create_directories(bench.dir.file("empty"));
    script.then<TfrmSearch>([&](TfrmSearch& search) {
        // The folder is set directly, without using the folder chooser.
        search.Folder = bench.dir.file("empty");
        search.cmdSearch->click();
        finishSearch(search);
        EXPECT_EQ(search.ListView->topLevelItemCount(), 0);
        EXPECT_FALSE(search.cmdopen->isEnabled());
        search.cmdcancel->click();
    });
    window.mnuSearchforFiles->trigger();
    EXPECT_FALSE(window.Project().IsOpen());
}

TEST(TfrmSearch, RenamedPathsStayInTheirFolder)
{
    struct Case {
        QString answer;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {QStringLiteral("New"), "/p/New.qsn"},
        {QStringLiteral("  Spaced Name  "), "/p/Spaced Name.qsn"},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("a/b"), std::nullopt},
        {QStringLiteral("a\\b"), std::nullopt},
        {QStringLiteral(".."), "/p/...qsn"},
    };
    // A trimmed answer keeps its inner spaces and gets the old extension in lower case. An empty
    // or blank answer, or one with either separator, gives no path. ".." is treated as a plain
    // name, so ".." plus ".qsn" gives "/p/...qsn".
    for (const Case& c : cases)
        EXPECT_EQ(RenamedProjectPath("/p/", "Old.QSN", c.answer), c.expected) << c.answer.toStdString();
    // Without a trailing '/' the separator is added, and a .qsv extension stays .qsv.
    EXPECT_EQ(RenamedProjectPath("/p", "Old.qsv", QStringLiteral("x")), std::optional<std::string>("/p/x.qsv"));
}
