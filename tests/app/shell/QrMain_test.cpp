#include <gtest/gtest.h>

#include "app/project/ProgramStart.h"
#include "app/shell/QrMain.h"
#include "model/ProjectSettings.h"
#include "model/MessageKind.h"
#include "model/NodeIdentityView.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/SingleInstance.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "support/gui/MainWindowFixture.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

using namespace corvex;
using namespace corvex::testing;

namespace {

namespace fs = std::filesystem;

QString qrMainQ(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::vector<QString> reopenCaptions(const TfrmMain& window)
{
    std::vector<QString> captions;
    for (QAction* item : window.mnuReopen->actions())
        captions.push_back(WithoutMnemonic(item->text()));
    return captions;
}

std::vector<QString> startPageRows(const TfrmMain& window)
{
    std::vector<QString> rows;
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        rows.push_back(window.ListView->topLevelItem(i)->text(0));
    return rows;
}

} // namespace

TEST(TfrmMain, StartsWithTheProductTitle)
{
    MainWindowBench bench;
    EXPECT_EQ(bench.window().windowTitle(), QString("Corvex"));
}

TEST(TfrmMain, AFirstStartTakesEveryDefaultAndPreparesThePrivateFolder)
{
    MainWindowBench bench;
    // Leftovers of an earlier run: one of them holding files.
    fs::create_directories(bench.workRoot() + "/Corvex-old111/deeper");
    WriteFileBytes(bench.workRoot() + "/Corvex-old111/Node.vdb", "x");
    fs::create_directories(bench.workRoot() + "/Corvex-old222");
    fs::create_directories(bench.workRoot() + "/Corvex-old333");

    TfrmMain& window = bench.window();
    EXPECT_FALSE(window.tlbMain->isHidden());
    EXPECT_FALSE(window.statusBar()->isHidden());
    EXPECT_FALSE(window.pnlNavigator->isHidden());
    // No stored bounds: about three quarters of the screen area, centred.
    EXPECT_EQ(window.geometry(), FirstStartWindowRect(QGuiApplication::primaryScreen()->availableGeometry()));
    EXPECT_EQ(window.GetNetwork().Settings().MemorySize, 1);
    EXPECT_EQ(window.Settings().CommPort, 0);
    EXPECT_TRUE(fs::is_directory(window.GetDefaultFolder()));
    EXPECT_EQ(window.GetNetwork().Settings().DefaultCodes.Level2, "4312");

    struct stat st {};
    ASSERT_EQ(::stat(bench.workRoot().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::is_empty(bench.workRoot()));

    // Nothing of a project: the start page with its two palette entries, sorted by name.
    window.show();
    EXPECT_EQ(window.ListView->headerItem()->text(0), QStringLiteral("Recent Files"));
    ASSERT_EQ(window.lstAdd->count(), 2);
    EXPECT_EQ(window.lstAdd->item(0)->text(), QStringLiteral("Zarvon Lite Project"));
    EXPECT_EQ(window.lstAdd->item(0)->data(Qt::UserRole).toString(), QStringLiteral("%2"));
    EXPECT_EQ(window.lstAdd->item(1)->text(), QStringLiteral("Zarvon Network"));
    EXPECT_EQ(window.lstAdd->item(1)->data(Qt::UserRole).toString(), QStringLiteral("%1"));
    EXPECT_FALSE(window.actSave->isEnabled());
    EXPECT_FALSE(window.mnuSaveAs->isEnabled());
}

TEST(TfrmMain, WindowsArePlacedAndTitledAsOnADesktop)
{
    // A 1600 by 1000 screen: 1386 by 866, centred.
    EXPECT_EQ(FirstStartWindowRect(QRect(0, 0, 1600, 1000)), QRect(107, 67, 1386, 866));
    EXPECT_EQ(FirstStartWindowRect(QRect(1600, 30, 1280, 994)), QRect(1600 + 85, 30 + 66, 1109, 861));
    EXPECT_EQ(CentredIn(QSize(100, 50), QRect(10, 10, 300, 200)), QRect(110, 85, 100, 50));

    // A stored place is fitted to the screen it is restored on.
    struct Fit {
        QRect wanted;
        QRect available;
        QRect fitted;
    } fits[] = {
        {QRect(60, 50, 700, 500), QRect(0, 0, 1366, 768), QRect(60, 50, 700, 500)},      // fits: as it was
        {QRect(0, 0, 1386, 866), QRect(0, 0, 1366, 738), QRect(0, 0, 1366, 738)},        // wider and taller
        {QRect(900, 500, 800, 400), QRect(0, 0, 1366, 738), QRect(566, 338, 800, 400)},  // runs off the corner
        {QRect(-300, -40, 800, 400), QRect(0, 30, 1366, 738), QRect(0, 30, 800, 400)},   // above and left
        {QRect(2000, 100, 800, 400), QRect(1366, 0, 1280, 1024), QRect(1846, 100, 800, 400)}, // second screen
    };
    for (const Fit& f : fits)
        EXPECT_EQ(FittedInto(f.wanted, f.available), f.fitted) << f.wanted.x() << "," << f.wanted.y();

    // The platform appends the application's name to a title that does not end with it.
    auto shown = [](const QString& title) {
        return title.endsWith(QStringLiteral("Corvex")) ? title : title + QStringLiteral(" \u2014 Corvex");
    };
    struct Case {
        QString caption;
        QString title;
    } cases[] = {
        {QStringLiteral("Corvex"), QStringLiteral("Corvex")},
        {QStringLiteral("Corvex - /p/Harbour.qsn"), QStringLiteral("/p/Harbour.qsn")},
        {QStringLiteral("Corvex Primo - /p/Mill.prm"), QStringLiteral("/p/Mill.prm - Primo")},
        {QStringLiteral("Other - x"), QStringLiteral("Other - x")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowTitleFor(c.caption, QStringLiteral("Corvex")), c.title) << c.caption.toStdString();
        EXPECT_EQ(shown(WindowTitleFor(c.caption, QStringLiteral("Corvex"))).count(QStringLiteral("Corvex")), 1);
    }

    // Through the window, with the program's display name.
    MainWindowBench bench;
    const std::string project = bench.makeProject("Harbour.qsn");
    TfrmMain& window = bench.window();
    const QString previous = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Corvex"));
    window.OpenProject(project, false);
    const QString title = window.windowTitle();
    window.CloseProject();
    const QString closedTitle = window.windowTitle();
    QGuiApplication::setApplicationDisplayName(previous);
    EXPECT_EQ(title, qrMainQ(project));
    EXPECT_EQ(closedTitle, QStringLiteral("Corvex"));
}

TEST(TfrmMain, StoredSettingsAreAppliedAndWrittenBackAtClose)
{
    MainWindowBench bench;
    bench.setSetting("Settings/ShowToolBar", 0);
    bench.setSetting("Settings/ShowStatusBar", 0);
    bench.setSetting("Settings/ShowNavigator", 0);
    bench.setSetting("Settings/MemSize", 2);
    bench.setSetting("Settings/CommPort", 8); // out of range: COM1
    bench.setSetting("Settings/TaskSnap", 1);
    bench.setSetting("Settings/AccessCodeLevel2", "1111");
    bench.setSetting("Settings/frmLeft", 60);
    bench.setSetting("Settings/frmTop", 50);
    bench.setSetting("Settings/frmWidth", 700);
    bench.setSetting("Settings/frmHeight", 500);

    TfrmMain& window = bench.window();
    EXPECT_TRUE(window.tlbMain->isHidden());
    EXPECT_TRUE(window.statusBar()->isHidden());
    EXPECT_TRUE(window.pnlNavigator->isHidden());
    EXPECT_EQ(window.GetNetwork().Settings().MemorySize, 2);
    EXPECT_EQ(window.Settings().CommPort, 0);
    EXPECT_EQ(window.GetNetwork().Settings().DefaultCodes.Level2, "1111");
    EXPECT_EQ(window.size(), QSize(700, 500));
    EXPECT_EQ(window.pos(), QPoint(60, 50));

    window.show();
    window.resize(640, 480);
    window.close();
    EXPECT_EQ(bench.setting("Settings/ShowToolBar").toInt(), 0);
    EXPECT_EQ(bench.setting("Settings/ShowStatusBar").toInt(), 0);
    // The navigator panel was hidden for this run; the tree inside it is written.
    EXPECT_EQ(bench.setting("Settings/ShowNavigator").toInt(), 1);
    EXPECT_EQ(bench.setting("Settings/MemSize").toInt(), 2);
    EXPECT_EQ(bench.setting("Settings/CommPort").toInt(), 0);
    EXPECT_EQ(bench.setting("Settings/TaskSnap").toInt(), 1);
    EXPECT_EQ(bench.setting("Settings/DefProtocol").toInt(), 0);
    EXPECT_EQ(bench.setting("Settings/WindowState").toInt(), 0);
    EXPECT_EQ(bench.setting("Settings/frmWidth").toInt(), 640);
    EXPECT_EQ(bench.setting("Settings/frmHeight").toInt(), 480);
    EXPECT_EQ(bench.setting("Settings/AccessCodeLevel2").toString(), QStringLiteral("1111"));
}

// Bounds written on a wider screen (or at a smaller scale) are fitted to the screen the window
// opens on, so that its task pane and status bar are not left off it.
TEST(TfrmMain, StoredBoundsLargerThanTheScreenAreFittedToIt)
{
    MainWindowBench bench;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    bench.setSetting("Settings/frmLeft", available.left() + 40);
    bench.setSetting("Settings/frmTop", available.top() + 30);
    bench.setSetting("Settings/frmWidth", available.width() + 20);
    bench.setSetting("Settings/frmHeight", available.height() + 100);
    TfrmMain& window = bench.window();
    // Placed before it has a native window, so that the stored place is its frame's: a window
    // already made native takes it as its inside's, and under a window manager opened a title
    // bar higher at each start (the window manager's own test is scripts/window-place).
    EXPECT_FALSE(window.testAttribute(Qt::WA_WState_Created));
    window.show();
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_EQ(frame.size(), available.size());

    // Closed and opened again, it stays where it was, to the pixel.
    window.move(available.topLeft() + QPoint(10, 20));
    window.resize(available.size() / 2);
    const QRect before = window.frameGeometry();
    window.close();
    bench.destroyWindow();
    TfrmMain& again = bench.window();
    again.show();
    EXPECT_EQ(again.frameGeometry(), before);
}

TEST(TfrmMain, AMaximisedWindowWritesNoBoundsAndKeepsTheLastNormalOnes)
{
    MainWindowBench bench;
    bench.setSetting("Settings/WindowState", 1);
    bench.setSetting("Settings/frmWidth", 700);
    bench.setSetting("Settings/frmHeight", 500);
    TfrmMain& window = bench.window();
    window.show();
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    window.close();
    EXPECT_EQ(bench.setting("Settings/WindowState").toInt(), 1);
    EXPECT_EQ(bench.setting("Settings/frmWidth").toInt(), 700);
    EXPECT_EQ(bench.setting("Settings/frmHeight").toInt(), 500);
    EXPECT_FALSE(bench.hasSetting("Settings/frmTop"));
}

TEST(TfrmMain, TheStatusBarShowsTheModifiedStateAndTheAutoSaveSetting)
{
    MainWindowBench bench;
    bench.setSetting("Settings/AutoSave", 1);
    bench.setSetting("Settings/AutoSaveInterval", 1);
    const std::string project = bench.makeProject("Alpha.qsn");
    TfrmMain& window = bench.window();
    window.OpenProject(project, false);
    ASSERT_TRUE(window.Project().IsOpen());
    EXPECT_EQ(window.tmrSave->interval(), 5 * 60 * 1000);
    EXPECT_TRUE(window.tmrSave->isActive());
    EXPECT_EQ(window.StatusText(2), QStringLiteral("Saved (Auto ON)"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvex - ") + qrMainQ(project));
    EXPECT_TRUE(window.mnuClose->isEnabled());

    window.SetModified(true);
    EXPECT_EQ(window.StatusText(2), QStringLiteral("Modified"));
    EXPECT_TRUE(window.actSave->isEnabled());
    window.actSave->trigger();
    EXPECT_EQ(window.StatusText(2), QStringLiteral("Saved (Auto ON)"));
    EXPECT_FALSE(window.actSave->isEnabled());

    window.Settings().AutoSave = false;
    window.ApplyAutoSaveInterval();
    EXPECT_FALSE(window.tmrSave->isActive());
    EXPECT_EQ(window.StatusText(2), QStringLiteral("Saved"));

    // Closing empties the item path and the state panels and stops the timer.
    window.SetStatusPath(QStringLiteral("Site / Panel"));
    window.mnuClose->trigger();
    EXPECT_FALSE(window.Project().IsOpen());
    EXPECT_EQ(window.StatusText(1), QString());
    EXPECT_EQ(window.tmrSave->interval(), 0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvex"));
    EXPECT_TRUE(fs::is_empty(bench.workRoot()));
}

TEST(TfrmMain, QuittingWithUnsavedWorkAsksAndAFailedSaveCancelsTheQuit)
{
    MainWindowBench bench;
    const std::string project = bench.makeProject("Alpha.qsn");
    TfrmMain& window = bench.window();
    window.show();
    window.OpenProject(project, false);
    ASSERT_TRUE(window.Project().IsOpen());
    TNetNode& nodes = *window.GetNetwork().Nodes;
    ASSERT_FALSE(nodes.LivePanels().empty());
    ASSERT_TRUE(nodes.UpdateNode(nodes.LivePanels().front(), [](RecordBuffer& bytes) {
        NodeIdentitySetters::SetName(bytes, "Changed");
    }));
    window.SetModified(true);
    const std::string work = window.Project().WorkFolder();

    // Cancel: the window stays, nothing is written.
    bench.prompts.answers = {PromptAnswer::Cancel};
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isHidden());
    EXPECT_FALSE(bench.hasSetting("Settings/MemSize"));

    // Yes, but the save fails: the window stays with the work.
    window.Project().setArchiveWriter([](const std::string&, const std::vector<ZipSourceFile>&,
                                        const std::vector<std::string>&, std::string& error) {
        error = "disk full";
        return false;
    });
    bench.prompts.answers = {PromptAnswer::Yes};
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_TRUE(fs::is_directory(work));
    EXPECT_EQ(window.StatusText(2), QStringLiteral("Modified"));

    // No: the window closes, the settings are written and the working folder goes.
    bench.prompts.answers = {PromptAnswer::No};
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(bench.hasSetting("Settings/MemSize"));
}

TEST(TfrmMain, ASaveWhosePanelStampsCannotBeWrittenFailsAndSaysSo)
{
    MainWindowBench bench;
    const std::string project = bench.makeProject("Alpha.qsn");
    TfrmMain& window = bench.window();
    window.OpenProject(project, false);
    ASSERT_TRUE(window.Project().IsOpen());
    const std::string before = ReadFileBytes(project);
    window.SetModified(true);
    {
        // The panel records lie past the first 100 bytes of their table.
        FileSizeLimit full(100);
        window.actSave->trigger();
    }
    EXPECT_EQ(ReadFileBytes(project), before);
    EXPECT_EQ(window.StatusText(2), QStringLiteral("Modified"));
    ASSERT_EQ(bench.prompts.messages(MessageKind::Error).size(), 1u);
    EXPECT_TRUE(bench.prompts.last().contains(
        QStringLiteral("The panels' modification times could not be written in the working folder.")))
        << bench.prompts.last().toStdString();

    // With room again the same save goes through.
    window.actSave->trigger();
    EXPECT_TRUE(window.StatusText(2).startsWith(QStringLiteral("Saved")));
    EXPECT_NE(ReadFileBytes(project), before);
    EXPECT_EQ(bench.prompts.messages(MessageKind::Error).size(), 1u);
}

TEST(TfrmMain, AutoSaveDoesNotFireBehindAModalDialog)
{
    MainWindowBench bench;
    const std::string project = bench.makeProject("Alpha.qsn");
    TfrmMain& window = bench.window();
    window.OpenProject(project, false);
    window.SetModified(true);
    const std::string before = ReadFileBytes(project);

    // The information list is shown modally; the timer fires while it is open.
    bool sawDialog = false;
    {
        ModalHookOverride hook([&](QDialog& dialog) {
            sawDialog = &dialog == window.frmStrings;
            EXPECT_TRUE(ModalDialogOpen());
            window.tmrSaveTimer();
            return int(QDialog::Accepted);
        });
        window.showLines("Removed while checking:", {"Panel 1, Loop 1, Device 3"});
    }
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_EQ(ReadFileBytes(project), before);
    // The list showed its lines with only its Close button.
    EXPECT_EQ(window.frmStrings->lblMsg->text(), QStringLiteral("Removed while checking:"));
    EXPECT_EQ(window.frmStrings->Lines(), QStringList{QStringLiteral("Panel 1, Loop 1, Device 3")});
    EXPECT_TRUE(window.frmStrings->cmdcancel->isHidden());
    EXPECT_TRUE(window.frmStrings->cmdRemove->isHidden());

    window.tmrSaveTimer();
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_NE(ReadFileBytes(project), before);
}

// Two windows (two copies of the program) on one project file: neither replaces what the
// other saved without asking, the auto-save of either not at all.
TEST(TfrmMain, TwoWindowsOnOneFileAskBeforeSavingOverEachOther)
{
    MainWindowBench first;
    const std::string project = first.makeProject("Shared.qsn");
    TfrmMain& one = first.window();
    one.OpenProject(project, false);
    MainWindowBench second;
    TfrmMain& other = second.window();
    other.OpenProject(project, false);
    ASSERT_TRUE(one.Project().IsOpen());
    ASSERT_TRUE(other.Project().IsOpen());

    one.SetModified(true);
    one.actSave->trigger();
    EXPECT_FALSE(one.Project().IsModified());
    const std::string saved = ReadFileBytes(project);
    second.prompts.clear();

    other.SetModified(true);
    other.tmrSaveTimer();
    EXPECT_TRUE(other.Project().IsModified());
    EXPECT_EQ(ReadFileBytes(project), saved);
    EXPECT_EQ(other.StatusText(2), QStringLiteral("Modified - Not Auto-Saved"));
    EXPECT_TRUE(second.prompts.shown.empty());

    second.prompts.answers = {PromptAnswer::No};
    other.actSave->trigger();
    ASSERT_EQ(second.prompts.shown.size(), 1u);
    EXPECT_TRUE(second.prompts.shown[0].text.contains(qrMainQ(project)));
    EXPECT_EQ(ReadFileBytes(project), saved);
    EXPECT_TRUE(other.Project().IsModified());
    EXPECT_TRUE(other.actSave->isEnabled());
    EXPECT_EQ(other.StatusText(2), QStringLiteral("Modified"));

    second.prompts.answers = {PromptAnswer::Yes};
    other.actSave->trigger();
    EXPECT_FALSE(other.Project().IsModified());
    EXPECT_NE(ReadFileBytes(project), saved);
}

// The project file made read-only while it is open: File > Save says so, naming the file, and
// keeps the project open and modified; the auto-save's timer writes nothing, opens no box and
// says why in the status bar.
TEST(TfrmMain, SaveRefusesAReadOnlyProjectFileAndKeepsTheProjectOpen)
{
    MainWindowBench bench;
    const std::string project = bench.makeProject("Locked.qsn");
    TfrmMain& window = bench.window();
    window.OpenProject(project, false);
    ASSERT_TRUE(window.Project().IsOpen());
    const std::string before = ReadFileBytes(project);
    ASSERT_EQ(::chmod(project.c_str(), 0444), 0);
    window.SetModified(true);
    bench.prompts.clear();

    window.actSave->trigger();
    ASSERT_EQ(bench.prompts.shown.size(), 1u);
    EXPECT_TRUE(bench.prompts.shown[0].text.startsWith(QStringLiteral("Unable to save file:\r") + qrMainQ(project) +
                                                       QStringLiteral("\rThe file is Read Only")))
        << bench.prompts.shown[0].text.toStdString();
    EXPECT_EQ(ReadFileBytes(project), before);
    EXPECT_TRUE(window.Project().IsOpen());
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_TRUE(window.actSave->isEnabled());
    EXPECT_TRUE(window.mnuSaveAs->isEnabled());

    bench.prompts.clear();
    window.tmrSaveTimer();
    EXPECT_TRUE(bench.prompts.shown.empty());
    EXPECT_EQ(ReadFileBytes(project), before);
    EXPECT_EQ(window.StatusText(2), QStringLiteral("Modified - Not Auto-Saved"));
    EXPECT_TRUE(window.Project().IsModified());
    ::chmod(project.c_str(), 0644);
}

TEST(TfrmMain, RecentFilesFillTheReopenMenuAndTheStartPage)
{
    MainWindowBench bench;
    const std::string project = bench.makeProject("Alpha.qsn");
    TfrmMain& window = bench.window();
    // Twelve projects opened one after another; one of them a ".qsv", one with "&".
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        std::string name = "P" + std::to_string(i) + ".qsn";
        if (i == 3)
            name = "R&D.qsn";
        if (i == 5)
            name = "Z5.qsv";
        paths.push_back(bench.projectPath(name));
        fs::copy_file(project, paths.back(), fs::copy_options::overwrite_existing);
        window.Store().addRecentFile(paths.back(), "");
    }
    // The newest first and ten earlier ones, in numeric order beyond 9.
    const auto recent = window.Store().recentFiles();
    ASSERT_EQ(recent.size(), 11u);
    EXPECT_EQ(recent[0].Path, paths[11]);
    EXPECT_EQ(recent[10].Slot, 10);
    EXPECT_EQ(recent[10].Path, paths[1]);

    window.show();
    window.LoadRecentFiles(true);
    // The start page and the menu both list them newest first, in one order. The ".qsv"
    // projects New makes are in both.
    const std::vector<QString> rows = startPageRows(window);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.front(), qrMainQ(paths[11]));
    EXPECT_EQ(rows.back(), qrMainQ(paths[1]));
    const std::vector<QString> captions = reopenCaptions(window);
    EXPECT_EQ(captions, rows);
    EXPECT_TRUE(std::find(captions.begin(), captions.end(), qrMainQ(paths[5])) != captions.end());
    EXPECT_TRUE(std::find(rows.begin(), rows.end(), qrMainQ(paths[5])) != rows.end());

    // "&" is shown once (the caption holds "&&") and the item opens that file.
    QAction* ampersand = nullptr;
    for (QAction* item : window.mnuReopen->actions())
        if (item->text().contains(QStringLiteral("R&&D")))
            ampersand = item;
    ASSERT_NE(ampersand, nullptr);
    ampersand->trigger();
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    EXPECT_EQ(window.GetNetwork().ProjectPath, paths[3]);
    EXPECT_EQ(window.Store().recentFiles().front().Path, paths[3]);
    // While a project is open the content list is not the start page.
    window.LoadRecentFiles(true);
    for (const QString& row : startPageRows(window))
        EXPECT_TRUE(std::find(captions.begin(), captions.end(), row) == captions.end()) << row.toStdString();
}

TEST(TfrmMain, TheReopenMenuAndTheStartPageFollowEveryOpenAndClose)
{
    MainWindowBench bench;
    const std::string alpha = bench.makeProject("Alpha.qsn");
    const std::string beta = bench.makeProject("Beta.qsn");
    bench.window().Store().writeRecentFiles({});
    TfrmMain& window = bench.window();
    window.show();
    window.ShowStartPage();
    EXPECT_TRUE(reopenCaptions(window).empty());

    bench.prompts.files = {alpha};
    window.mnuOpen->trigger();
    bench.prompts.files = {beta};
    window.mnuOpen->trigger();
    ASSERT_TRUE(window.Project().IsOpen());
    window.mnuClose->trigger();
    ASSERT_FALSE(window.Project().IsOpen());

    // The menu and the start page both list the newest first; the start page has its two
    // palette entries, as at start.
    const std::vector<QString> both{qrMainQ(beta), qrMainQ(alpha)};
    EXPECT_EQ(reopenCaptions(window), both);
    emit window.mnuReopen->aboutToShow();
    EXPECT_EQ(reopenCaptions(window), both);
    // Shown, the menu underlines a letter of each file's name, none of its folders (the "h" of
    // "/home/" was).
    window.mnuReopen->popup(QPoint(0, 0));
    for (QAction* item : window.mnuReopen->actions()) {
        const qsizetype name = item->text().lastIndexOf(QLatin1Char('/')) + 1;
        EXPECT_TRUE(MnemonicOf(item->text().left(name)).isNull()) << item->text().toStdString();
        EXPECT_FALSE(MnemonicOf(item->text().mid(name)).isNull()) << item->text().toStdString();
    }
    window.mnuReopen->hide();
    EXPECT_EQ(startPageRows(window), both);
    EXPECT_EQ(window.lstAdd->count(), 2);

    // A file that fails to open is not listed anywhere.
    const std::string broken = bench.projectPath("Broken.qsn");
    WriteFileBytes(broken, "this is no project");
    bench.prompts.files = {broken};
    window.mnuOpen->trigger();
    EXPECT_FALSE(window.Project().IsOpen());
    EXPECT_EQ(bench.prompts.messages(MessageKind::Error).size(), 1u);
    EXPECT_EQ(window.Store().recentFiles().size(), 2u);
    EXPECT_EQ(window.Store().recentFiles().front().Path, beta);
    EXPECT_EQ(reopenCaptions(window), both);
    EXPECT_EQ(startPageRows(window), (std::vector<QString>{qrMainQ(beta), qrMainQ(alpha)}));

    // The menu item opens its project, which moves to the top.
    window.mnuReopen->actions().back()->trigger();
    ASSERT_TRUE(window.Project().IsOpen());
    EXPECT_EQ(window.GetNetwork().ProjectPath, alpha);
    EXPECT_EQ(reopenCaptions(window), (std::vector<QString>{qrMainQ(alpha), qrMainQ(beta)}));

    // And after the next start.
    window.mnuClose->trigger();
    bench.destroyWindow();
    TfrmMain& again = bench.window();
    again.show();
    EXPECT_EQ(reopenCaptions(again), (std::vector<QString>{qrMainQ(alpha), qrMainQ(beta)}));
    EXPECT_EQ(startPageRows(again), reopenCaptions(again));
}

TEST(TfrmMain, TheStartPageLoadsTheChosenRecentFile)
{
    MainWindowBench bench;
    const std::string project = bench.makeProject("Alpha.qsn");
    TfrmMain& window = bench.window();
    window.Store().addRecentFile(project, "");
    window.show();
    window.ShowStartPage();
    ASSERT_EQ(window.ListView->topLevelItemCount(), 1);
    // Nothing selected: nothing happens.
    window.mnuQuickLoadConfig->trigger();
    EXPECT_FALSE(window.Project().IsOpen());

    std::vector<bool> quick;
    window.Project().setConfigurationOpener(
        [&](TNetwork& network, const std::string& h, const std::string& p, const std::string& n, bool quickLoad) {
            quick.push_back(quickLoad);
            return network.OpenConfiguration(h, p, n, quickLoad);
        });
    window.ListView->topLevelItem(0)->setSelected(true);
    window.mnuQuickLoadConfig->trigger();
    EXPECT_TRUE(window.Project().IsOpen());
    EXPECT_EQ(quick, std::vector<bool>{true});
}

TEST(TfrmMain, TheOpenCommandAsksForAFileAndListsIt)
{
    MainWindowBench bench;
    const std::string project = bench.makeProject("Alpha.qsn");
    TfrmMain& window = bench.window();
    window.frmNew->ZephraFiles = false; // the files of the first type are offered
    bench.prompts.files = {std::nullopt, project};
    window.mnuOpen->trigger(); // cancelled
    EXPECT_FALSE(window.Project().IsOpen());
    window.mnuOpen->trigger();
    ASSERT_TRUE(window.Project().IsOpen());
    const FileDialogRequest& request = bench.prompts.shown.back().request;
    // Every kind of project at once first, then the network project on its own among the others.
    EXPECT_TRUE(request.Filter.startsWith(QStringLiteral("All Corvex Projects ("))) << request.Filter.toStdString();
    EXPECT_TRUE(request.Filter.contains(QStringLiteral("|Velmora Corvex Config (*.qsn)|*.qsn|")))
        << request.Filter.toStdString();
    EXPECT_TRUE(request.MustExist);
    EXPECT_EQ(request.Folder, qrMainQ(window.GetDefaultFolder()));
    EXPECT_EQ(window.Store().recentFiles().front().Path, project);
    EXPECT_NE(window.TreeItemOfKey("A0"), nullptr);
}

TEST(TfrmMain, TheCommandLineOpensWithQuickLoadOrStartsNewConfig)
{
    MainWindowBench bench;
    const std::string project = bench.makeProject("Alpha.qsn");
    TfrmMain& window = bench.window();
    std::vector<bool> quick;
    window.Project().setConfigurationOpener(
        [&](TNetwork& network, const std::string& h, const std::string& p, const std::string& n, bool quickLoad) {
            quick.push_back(quickLoad);
            return network.OpenConfiguration(h, p, n, quickLoad);
        });
    // "p" is not "P": the project opens and nothing more happens.
    window.StartUp(ParseCommandLine(std::vector<std::string>{project, "p"}), false);
    EXPECT_TRUE(window.Project().IsOpen());
    EXPECT_EQ(quick, std::vector<bool>{true});
    EXPECT_TRUE(bench.prompts.shown.empty());
    window.CloseProject();

    // No argument: New Config, whose start dialog creates a project.
    std::optional<StartDialogLists> offered;
    window.SetStartDialog([&](const StartDialogLists& lists) -> std::optional<StartChoice> {
        offered = lists;
        StartChoice choice;
        choice.Kind = StartChoice::Action::New;
        choice.File = bench.projectPath("Fresh.qsn");
        choice.Lite = true;
        return choice;
    });
    window.StartUp(ParseCommandLine(std::vector<std::string>{}), false);
    ASSERT_TRUE(offered.has_value());
    ASSERT_FALSE(offered->Files.empty());
    EXPECT_EQ(offered->Files.front(), project);
    EXPECT_TRUE(window.Project().IsOpen());
    EXPECT_TRUE(window.GetNetwork().LiteProject());
    EXPECT_TRUE(window.NewProjectCreated());
    EXPECT_TRUE(fs::exists(bench.projectPath("Fresh.qsn")));
    EXPECT_EQ(window.GetNetwork().ProjectPath, bench.projectPath("Fresh.qsn"));

    // Started as the dial-up tool nothing of the command line runs.
    window.CloseProject();
    window.StartUp(ParseCommandLine(std::vector<std::string>{project}), true);
    EXPECT_TRUE(window.GetNetwork().Settings().DialUpOnly);
    EXPECT_FALSE(window.Project().IsOpen());
}

// A project file's name is the system's bytes, which need not be valid text (a Latin-1 name on a
// UTF-8 system, as a file manager hands it over): it opens from the command line, the title
// shows it as well as it can, and Reopen opens the same file after the next start.
TEST(TfrmMain, AProjectWhoseNameIsNotTextOpensFromTheCommandLineAndReopens)
{
    for (const char* name : {"caf\xe9.qsn", "caf\xc3\xa9.qsn", "bad\xff\xfe\x80.qsn", "R&D.qsn"}) {
        SCOPED_TRACE(QByteArray(name).toHex().toStdString());
        MainWindowBench bench;
        const std::string project = bench.makeProject(name);
        ASSERT_FALSE(project.empty()) << "saved";
        TfrmMain& window = bench.window();
        window.StartUp(ReadStartArguments(std::vector<std::string>{project}).Line, false);
        ASSERT_TRUE(window.Project().IsOpen());
        EXPECT_EQ(window.GetNetwork().ProjectPath, project);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvex - ") + QFile::decodeName(QByteArray::fromStdString(project)));
        ASSERT_FALSE(window.Store().recentFiles().empty());
        EXPECT_EQ(window.Store().recentFiles().front().Path, project);
        window.mnuClose->trigger();
        ASSERT_FALSE(window.Project().IsOpen());

        bench.destroyWindow();
        TfrmMain& again = bench.window();
        again.show();
        ASSERT_FALSE(again.mnuReopen->actions().isEmpty());
        again.mnuReopen->actions().front()->trigger();
        ASSERT_TRUE(again.Project().IsOpen());
        EXPECT_EQ(again.GetNetwork().ProjectPath, project);
        EXPECT_TRUE(bench.prompts.messages(MessageKind::Error).empty());
    }
}

TEST(TfrmMain, ASecondStartEndsWithTheMessageAndRaisesTheFirst)
{
    MainWindowBench bench;
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    ASSERT_FALSE(ClaimSingleInstance(first).has_value());
    TfrmMain& window = bench.window();
    QObject::connect(&first, &SingleInstance::raiseRequested, &window, &TfrmMain::raiseFromAnotherStart);
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    ASSERT_TRUE(window.isHidden());

    SingleInstance second(folder.path());
    const std::optional<int> exitCode = ClaimSingleInstance(second);
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 0);
    EXPECT_EQ(bench.prompts.last(), QStringLiteral("Corvex is already running."));
    EXPECT_EQ(bench.prompts.shown.back().icon, MessageKind::Error);
    EXPECT_TRUE(raised.wait(5000));
    EXPECT_FALSE(window.isHidden());
}

TEST(TfrmMain, AnExceptionEndsOnlyTheHandlerThatRaisedIt)
{
    MainWindowBench bench;
    TfrmMain& window = bench.window();
    int after = 0;
    QAction action;
    QObject::connect(&action, &QAction::triggered, &window,
                     Guarded("test handler", [] { throw std::runtime_error("broken handler"); }));
    QObject::connect(&action, &QAction::triggered, &window, Guarded("next handler", [&] { ++after; }));
    action.trigger();
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(RunGuarded("test", [] { throw 7; }));
    EXPECT_TRUE(RunGuarded("test", [] {}));
}

namespace {

// The letters a person sees underlined in one menu as it opens, with the items they reach.
void collectMenuClashes(QMenu& menu, const std::string& path, std::vector<std::string>& clashes)
{
    menu.popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    std::map<QChar, QString> seen;
    std::vector<std::pair<QMenu*, std::string>> submenus;
    for (QAction* item : menu.actions()) {
        if (item->isSeparator() || !item->isVisible() || item->text().isEmpty())
            continue;
        const QChar letter = MnemonicOf(item->text()).toLower();
        if (!letter.isNull()) {
            auto [at, added] = seen.emplace(letter, item->text());
            if (!added)
                clashes.push_back(path + ": \"" + at->second.toStdString() + "\" and \"" + item->text().toStdString() +
                                  "\" share " + QString(letter).toStdString());
        }
        if (item->menu())
            submenus.emplace_back(item->menu(), path + " > " + WithoutMnemonic(item->text()).toStdString());
    }
    menu.hide();
    for (const auto& [submenu, name] : submenus)
        collectMenuClashes(*submenu, name, clashes);
}

} // namespace

// Alt+F, X closes the program as in every desktop program; no letter of a menu reaches two
// items (the Export submenu had taken the "x", so Exit was left with the "i").
TEST(TfrmMain, EveryMenuLetterReachesOneItemAndAltFThenXIsExit)
{
    MainWindowBench bench;
    TfrmMain& window = bench.window();
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();

    std::vector<std::string> clashes;
    for (QAction* top : window.menuBar()->actions())
        if (top->menu() && top->isVisible())
            collectMenuClashes(*top->menu(), WithoutMnemonic(top->text()).toStdString(), clashes);
    EXPECT_TRUE(clashes.empty()) << [&] {
        std::string text;
        for (const std::string& clash : clashes)
            text += "\n  " + clash;
        return text;
    }();

    QSignalSpy exits(window.mnuExit, &QAction::triggered);
    QSignalSpy exports(window.mnuExportCEX, &QMenu::aboutToShow);
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
    auto* file = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(file, window.mnuFile);
    QTest::keyClick(file, Qt::Key_X);
    QCoreApplication::processEvents();
    EXPECT_EQ(exports.count(), 0) << "X opened the Export submenu";
    EXPECT_EQ(exits.count(), 1);
    EXPECT_FALSE(window.isVisible());
}

// The tool bar's pictures read as pictures: the Delete button showed a black square (and New
// and Connect black blocks), as a light grey picture that fills its box was inked for contrast
// as one flat silhouette.
TEST(TfrmMain, EveryToolBarButtonShowsAPictureOfMoreThanOneColour)
{
    MainWindowBench bench;
    TfrmMain& window = bench.window();
    window.show();
    QCoreApplication::processEvents();
    for (QAction* item : window.tlbMain->actions()) {
        if (item->isSeparator() || !item->isVisible())
            continue;
        const std::string name = WithoutMnemonic(item->toolTip()).toStdString();
        ASSERT_FALSE(item->icon().isNull()) << name;
        const QImage picture = item->icon().pixmap(window.tlbMain->iconSize()).toImage();
        ASSERT_FALSE(picture.isNull()) << name;
        std::set<QRgb> colours;
        int opaque = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) >= 128) {
                    ++opaque;
                    colours.insert(picture.pixel(x, y) | 0xff000000u);
                }
        EXPECT_GT(opaque, 0) << name << " shows nothing";
        EXPECT_GT(colours.size(), 1u) << name << " is one flat colour";
    }
}
