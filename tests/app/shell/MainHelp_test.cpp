/*
 * Exercises the main window's help, web link and task pane behaviour through MainWindowBench. Help
 * tests point the help module at a folder, press F1 or trigger help actions, and read the
 * browser's source and text. Links go through WebBrowserAnchorClicked, which shows a local page in
 * place, asks before handing web and mail links to the desktop, or refuses others with a warning.
 * A RecordingOpener swaps the desktop opener for one that records each URL and returns a chosen
 * result, so nothing leaves the test. Task pane tests cover KeepInside geometry, rolling up,
 * snapping, dragging, closing and the New and Add links.
 */
#include <gtest/gtest.h>

#include "app/help/HelpPage.h"
#include "app/shell/MakerAddresses.h"
#include "app/shell/QrMain.h"
#include "app/shell/QrTask.h"
#include "comms/QrFlash.h"
#include "model/Edition.h"
#include "model/MessageKind.h"
#include "model/ProjectKind.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "reports/QrPrint.h"
#include "support/BuildPaths.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "widgets/DesktopOpen.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Installs a desktop opener override for its lifetime. The override records every URL and returns
// answer; setting answer to false makes the desktop open report failure.
struct RecordingOpener {
    std::vector<QUrl> opened;
    bool answer = true;
    DesktopOpenerOverride override{[this](const QUrl& url) {
        opened.push_back(url);
        return answer;
    }};
};

// Returns the bench window at 1000 by 700, shown, with pending events handled. Geometry and
// visibility checks then see a laid-out window.
TfrmMain& shown(MainWindowBench& bench)
{
    TfrmMain& window = bench.window();
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    return window;
}

// Writes text as raw bytes. The temporary stream is flushed and closed at the end of the
// statement, before the file is read.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// F1 in the tree opens the help tab on the start page from the source tree's resources. Pointed at
// an empty folder, the help action shows the not-found text instead.
TEST(TfrmMainHelp, F1ShowsTheLocalHelpPageAndAMissingPageSaysSo)
{
    MainWindowBench bench;
    TfrmMain& window = shown(bench);
    window.Help().SetHelpFolder(QString::fromUtf8(BuildPaths::SourceDir) + QStringLiteral("/resources"));
    window.activateWindow();
    // The key click must reach the focused tree, so the window has to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.TreeView->setFocus();
    QTest::keyClick(window.TreeView, Qt::Key_F1);
    EXPECT_EQ(window.pgcMain->currentWidget(), window.Help().tabweb);
    EXPECT_TRUE(window.Help().WebBrowser->source().toLocalFile().endsWith(QStringLiteral("/Quorin.htm")));
    EXPECT_TRUE(window.Help().WebBrowser->toPlainText().contains(QStringLiteral("Corvex Help")));
    // With the help tab shown, the add bar is taller than its base height.
    EXPECT_GT(window.addBarHeight(), TfrmMain::AddBarHeight);

    TempDir empty;
    window.Help().SetHelpFolder(QString::fromStdString(empty.path().string()));
    window.actHelp->trigger();
    EXPECT_TRUE(window.Help().WebBrowser->toPlainText().contains(QStringLiteral("help page could not be found")));
}

// F1 in the active report window opens a help topic window parented to the report, at the
// Print_Preview fragment. The main window stays off its help tab.
TEST(TfrmMainHelp, F1InTheReportWindowShowsItsTopicAboveIt)
{
    MainWindowBench bench;
    TfrmMain& window = shown(bench);
    window.Help().SetHelpFolder(QString::fromUtf8(BuildPaths::SourceDir) + QStringLiteral("/resources"));
    TfrmPrint& report = *window.frmPrint;
    report.setWindowState(Qt::WindowNoState);
    report.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
    QApplication::setActiveWindow(&report);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&report));
    ASSERT_EQ(QApplication::activeWindow(), &report);
    QTest::keyClick(report.lsvOptions, Qt::Key_F1);

    // The help page at the report window's topic, in a window of the report window's own.
    ASSERT_NE(window.Help().frmHelpTopic, nullptr);
    EXPECT_TRUE(window.Help().frmHelpTopic->isVisible());
    EXPECT_EQ(window.Help().frmHelpTopic->parentWidget(), &report);
    const QUrl shown = window.Help().HelpTopicBrowser->source();
    EXPECT_TRUE(shown.toLocalFile().endsWith(QStringLiteral("/Quorin.htm")));
    EXPECT_EQ(shown.fragment(), QStringLiteral("Print_Preview"));
    EXPECT_TRUE(window.Help().HelpTopicBrowser->toPlainText().contains(QStringLiteral("The report window")));
    EXPECT_NE(window.pgcMain->currentWidget(), window.Help().tabweb);

    // Its links follow the rules of the Web page: a web link only after a Yes.
    RecordingOpener opener;
    // One No is queued, so the web link must raise exactly one question and open nothing.
    bench.prompts.answers = {PromptAnswer::No};
    window.Help().HelpTopicBrowser->anchorClicked(QUrl(QStringLiteral("https://www.velmora.example/")));
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(bench.prompts.shown.size(), 1u);

    // Without the page the window says so.
    TempDir empty;
    window.Help().SetHelpFolder(QString::fromStdString(empty.path().string()));
    report.actHelp->trigger();
    EXPECT_TRUE(window.Help().HelpTopicBrowser->toPlainText().contains(QStringLiteral("help page could not be found")));
    // Hidden here so neither window stays on screen after the test ends.
    window.Help().frmHelpTopic->hide();
    report.hide();
}

// Builds a help folder with two pages, plus a page in its parent folder, then checks each kind of
// link. Local pages show in place, web links go through a Yes/No question, and other schemes and
// paths leaving the folder are refused with a warning.
TEST(TfrmMainHelp, LinksLeaveOnlyWithConsentAndOnlyForWebAndMail)
{
    MainWindowBench bench;
    TfrmMain& window = shown(bench);
    TempDir help;
    const std::string folder = help.path().string();
    writeFile(folder + "/Quorin.htm", "<a href=\"second.htm\">next</a>");
    writeFile(folder + "/second.htm", "<p>Second page</p>");
    // One level above the help folder: the target of the "../outside.htm" link refused below.
    writeFile(help.path().parent_path().string() + "/outside.htm", "<p>Outside</p>");
    window.Help().SetHelpFolder(QString::fromStdString(folder));
    // Shows the start page; its source is what the refused links must leave in place.
    window.actHelpExecute();
    const QUrl start = window.Help().WebBrowser->source();
    RecordingOpener opener;

    // A local help page shows in the page, without a question.
    window.WebBrowserAnchorClicked(QUrl(QStringLiteral("second.htm")));
    EXPECT_TRUE(window.Help().WebBrowser->toPlainText().contains(QStringLiteral("Second page")));
    EXPECT_TRUE(bench.prompts.shown.empty());
    // Back returns to the start page, so the later checks compare against start.
    window.mnuwebbackClick();
    EXPECT_EQ(window.Help().WebBrowser->source(), start);

    // A web link asks; Yes opens it on the desktop, No opens nothing.
    bench.prompts.answers = {PromptAnswer::Yes, PromptAnswer::No};
    window.WebBrowserAnchorClicked(QUrl(QStringLiteral("https://www.velmora.example/news.htm")));
    window.WebBrowserAnchorClicked(QUrl(QStringLiteral("http://www.velmora.example/")));
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://www.velmora.example/news.htm")));
    EXPECT_EQ(bench.prompts.shown.size(), 2u);

    // Other schemes and files outside the help folder are refused: nothing asked or opened.
    bench.prompts.clear();
    // Four refused links. Each leaves the page at start and gives one warning, so four warnings
    // and no further URL opened.
    for (const QString& link : {QStringLiteral("ftp://www.velmora.example/x"), QStringLiteral("file:///etc/passwd"),
                                QStringLiteral("../outside.htm"), QStringLiteral("javascript:alert(1)")}) {
        window.WebBrowserAnchorClicked(QUrl(link));
        EXPECT_EQ(window.Help().WebBrowser->source(), start) << link.toStdString();
    }
    EXPECT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(bench.prompts.messages(MessageKind::Warning).size(), 4u);
    // No prompt appeared without a scripted answer.
    EXPECT_EQ(bench.prompts.unscripted, 0);
}

// The connect button's tooltip names the maker only while a panel is selected. The cases go panel,
// root A0, panel again, then loop, so the tip must switch both ways. Each trigger then asks, and
// the site opens only after Yes.
TEST(TfrmMainHelp, ConnectNamesTheMakerOnAPanelAndOpensTheSiteAfterAYes)
{
    MainWindowBench bench;
    TfrmMain& window = bench.openShown("Site.qsn");
    TNetwork& network = window.GetNetwork();
    ASSERT_FALSE(network.Nodes->LivePanels().empty());
    // The first live panel and its first loop give the tree keys "B" and "C" plus their numbers.
    const int32_t first = network.Nodes->LivePanels().front();
    const std::string panel = "B" + std::to_string(first);
    ASSERT_TRUE(network.Nodes->Loops->FirstLoopOf(first));
    const std::string loop = "C" + std::to_string(*network.Nodes->Loops->FirstLoopOf(first));
    const struct {
        std::string key;
        const char* hint;
    } cases[] = {
        {panel, "Connect to Velmora Website"},
        {"A0", "Connect to Website"},
        {panel, "Connect to Velmora Website"},
        {loop, "Connect to Website"},
    };
    for (const auto& c : cases) {
        QTreeWidgetItem* item = window.TreeItemOfKey(c.key);
        ASSERT_NE(item, nullptr) << c.key;
        window.TreeView->setCurrentItem(item);
        // Lets the selection change reach the help module before the tooltip is read.
        QApplication::processEvents();
        EXPECT_EQ(window.Help().cmdConnectWeb->toolTip(), QString::fromLatin1(c.hint)) << c.key;
    }

    RecordingOpener opener;
    // No, then Yes: the first trigger opens nothing, the second opens the site once.
    bench.prompts.answers = {PromptAnswer::No, PromptAnswer::Yes};
    window.Help().cmdConnectWeb->trigger();
    EXPECT_TRUE(opener.opened.empty());
    window.Help().cmdConnectWeb->trigger();
    EXPECT_EQ(opener.opened, std::vector<QUrl>{QUrl(QStringLiteral("https://www.velmora.example/"))});
}

// ShowOnlineHelp asks each time. No leaves the Web page tab, index 2, showing and opens nothing.
// Yes opens MakerOnlineHelp, and a failing desktop open ends in an error message.
TEST(TfrmMainHelp, OnlineHelpAsksFirstAndSaysWhenTheDesktopCannotOpenIt)
{
    MainWindowBench bench;
    TfrmMain& window = shown(bench);
    const QUrl help(QString::fromLatin1(MakerOnlineHelp));
    RecordingOpener opener;
    bench.prompts.answers = {PromptAnswer::No, PromptAnswer::Yes, PromptAnswer::Yes};
    window.ShowOnlineHelp();
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(window.pgcMain->currentIndex(), 2) << "the Web page shows";
    window.ShowOnlineHelp();
    EXPECT_EQ(opener.opened, std::vector<QUrl>{help});
    EXPECT_TRUE(bench.prompts.messages(MessageKind::Warning).empty());
    // Third call: Yes again, but the opener reports failure. The URL is still recorded, two in
    // all, and the last prompt is the error text.
    opener.answer = false;
    window.ShowOnlineHelp();
    EXPECT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(bench.prompts.last(), QStringLiteral("Error! "));
}

// The report command opens a mailto URL whose decoded query is the subject plus ProgramVersion,
// without asking first. When the desktop cannot open it, the command warns.
TEST(TfrmMainHelp, TheReportMailCarriesTheVersionInItsSubject)
{
    MainWindowBench bench;
    TfrmMain& window = shown(bench);
    RecordingOpener opener;
    window.mnuSubmitCommentBugReport->trigger();
    ASSERT_EQ(opener.opened.size(), 1u);
    const QUrl mail = opener.opened[0];
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.path(), QStringLiteral("support@velmora.example"));
    EXPECT_EQ(mail.query(QUrl::FullyDecoded),
              QStringLiteral("subject=Corvex Report ") + QString::fromStdString(ProgramVersion()));
    EXPECT_TRUE(bench.prompts.shown.empty());

    opener.answer = false;
    window.mnuSubmitCommentBugReport->trigger();
    EXPECT_EQ(bench.prompts.messages(MessageKind::Warning), std::vector<QString>{QStringLiteral("Error! ")});
}

// KeepInside places a pane inside a window of the given size and keeps the pane's size. A pane
// past the right edge ends 10 pixels short of it: 1000 - 210 - 10 = 780. One past the left or top
// moves to 1. One reaching below moves up to end 70 above the bottom: 700 - 430 - 70 = 200. In a
// 500-high window that gives 0, which is raised to 1.
TEST(TfrmTaskPane, KeepsInsideTheMainWindow)
{
    const struct {
        const char* name;
        QRect pane;
        int windowWidth, windowHeight;
        QPoint expected;
    } cases[] = {
        {"inside stays", QRect(100, 50, 210, 430), 1000, 700, QPoint(100, 50)},
        {"too far right moves left", QRect(800, 50, 210, 430), 1000, 700, QPoint(1000 - 210 - 10, 50)},
        {"left of the window", QRect(-40, 50, 210, 430), 1000, 700, QPoint(1, 50)},
        {"above the top", QRect(100, -30, 210, 430), 1000, 700, QPoint(100, 1)},
        {"too low moves up", QRect(100, 300, 210, 430), 1000, 700, QPoint(100, 700 - 430 - 70)},
        {"low window pulls it to the top", QRect(100, 300, 210, 430), 1000, 500, QPoint(100, 1)},
        {"rolled up at the right edge", QRect(990, 5, 62, 22), 1000, 700, QPoint(1000 - 62 - 10, 5)},
    };
    for (const auto& c : cases) {
        const QRect kept = TfrmTaskPane::KeepInside(c.pane, c.pane.width(), c.windowWidth, c.windowHeight);
        EXPECT_EQ(kept.topLeft(), c.expected) << c.name;
        EXPECT_EQ(kept.size(), c.pane.size()) << c.name;
    }
}

// The restored pane is 210 by 430. cmddown toggles it rolled up (62 by 22, labels hidden) and
// back, and cmdup snaps it rolled up to the top right. Close hides it and unchecks the View menu
// item, and triggering that item brings the pane back restored.
TEST(TfrmTaskPane, RollsSnapsAndClosesWithTheViewMenu)
{
    MainWindowBench bench;
    TfrmMain& window = shown(bench);
    TfrmTaskPane& pane = *window.frmTask;
    window.ShowTaskPane(true);
    pane.Restore();
    EXPECT_EQ(pane.size(), QSize(210, 430));

    pane.cmddown->click();
    EXPECT_EQ(pane.size(), QSize(62, 22));
    EXPECT_TRUE(pane.lbltasks->isHidden());
    EXPECT_TRUE(pane.pnlUp->isHidden());
    pane.cmddown->click();
    EXPECT_EQ(pane.size(), QSize(210, 430));
    EXPECT_FALSE(pane.lbltasks->isHidden());

    pane.cmdup->click();
    EXPECT_TRUE(pane.Snapped());
    EXPECT_EQ(pane.size(), QSize(62, 22));
    // Snapped, the pane sits at y 1 and 10 pixels from the right edge, where KeepInside puts a
    // pane past the right edge.
    EXPECT_EQ(pane.y(), 1);
    EXPECT_EQ(pane.x() + pane.width() + 10, window.width());

    pane.cmdClose->click();
    EXPECT_TRUE(pane.isHidden());
    EXPECT_FALSE(window.mnuTaskPane->isChecked());
    window.mnuTaskPane->trigger();
    EXPECT_FALSE(pane.isHidden());
    EXPECT_EQ(pane.size(), QSize(210, 430));
    // The chkShow box writes straight through to TaskPaneVis.
    EXPECT_TRUE(window.Settings().TaskPaneVis);
    pane.chkShow->setChecked(false);
    EXPECT_FALSE(window.Settings().TaskPaneVis);

    // Without a project the pane offers the file, tools and option links; Flash opens the
    // flash window.
    EXPECT_TRUE(pane.pnlAdd->isHidden());
    EXPECT_FALSE(pane.pnltools->isHidden());
    ModalScript script;
    // The flash window is rejected at once. The script counts one handled dialog and none
    // unscripted.
    script.then<TfrmFlash>([](TfrmFlash& flash) { flash.reject(); });
    pane.lblflash->click();
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_EQ(script.unscripted, 0);
}

// Open at the right of the work area the pane covers none of the content list; rolled up,
// dragged away or closed it gives the list its room back.
TEST(TfrmTaskPane, DockedAtTheRightTheContentListKeepsOutFromUnderIt)
{
    MainWindowBench bench;
    TfrmMain& window = bench.openShown("Site.qsn");
    TfrmTaskPane& pane = *window.frmTask;
    if (!window.mnuTaskPane->isChecked())
        window.mnuTaskPane->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(pane.isHidden());
    // Right edge of the content list in main-window coordinates, read after pending layout events.
    const auto listRight = [&] {
        QApplication::processEvents();
        return window.ListView->mapTo(&window, QPoint(window.ListView->width(), 0)).x();
    };
    EXPECT_LE(listRight(), pane.x());
    EXPECT_EQ(pane.x() + pane.width() + 10, window.width());

    // The window made wider and narrower: the pane keeps to the right edge, the list beside it.
    for (const int width : {1200, 760}) {
        window.resize(width, window.height());
        EXPECT_EQ(pane.x() + pane.width() + 10, window.width()) << width;
        EXPECT_LE(listRight(), pane.x()) << width;
    }

    QTest::mouseClick(pane.cmddown, Qt::LeftButton);
    ASSERT_EQ(pane.size(), QSize(62, 22));
    // Rolled up, the list reaches to within 10 pixels of the window's edge.
    EXPECT_GE(listRight(), window.width() - 10) << "rolled up, the pane leaves the list its room";
    QTest::mouseClick(pane.cmddown, Qt::LeftButton);
    ASSERT_EQ(pane.size(), QSize(210, 430));
    EXPECT_LE(listRight(), pane.x());

    // Dragged to the middle of the window it floats where the user put it.
    const QPoint grab = pane.lblwhat->mapTo(&pane, QPoint(5, 5));
    QTest::mousePress(&pane, Qt::LeftButton, {}, grab);
    const QPoint to = grab + QPoint(-300, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(pane.mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&pane, &move);
    QTest::mouseRelease(&pane, Qt::LeftButton, {}, to);
    // Well away from the right edge, the pane no longer docks and the list widens again.
    ASSERT_LT(pane.x() + pane.width() + 10, window.width() - 100);
    EXPECT_GE(listRight(), window.width() - 10);

    QTest::mouseClick(pane.cmdClose, Qt::LeftButton);
    ASSERT_TRUE(pane.isHidden());
    EXPECT_GE(listRight(), window.width() - 10);
}

// A new project from the task pane stops at either question. Cancel at the save question gives one
// prompt and leaves the project open and modified. No, then a cancelled file dialog, gives two
// prompts and creates nothing.
TEST(TfrmTaskPane, ACancelledNewProjectChangesNothing)
{
    MainWindowBench bench;
    const std::string project = bench.makeProject("Site.qsn");
    TfrmMain& window = shown(bench);
    window.OpenProject(project, false);
    // Marked modified so the New link first asks about saving.
    window.SetModified(true);
    bench.prompts.clear();

    // Cancel at the save question: no file dialog, the project stays open and modified.
    bench.prompts.answers = {PromptAnswer::Cancel};
    window.frmTask->lblnewqsn->click();
    EXPECT_EQ(bench.prompts.shown.size(), 1u);
    EXPECT_TRUE(window.Project().IsOpen());
    EXPECT_TRUE(window.Project().IsModified());
    // No to saving, then Cancel in the file dialog: still nothing.
    bench.prompts.clear();
    bench.prompts.answers = {PromptAnswer::No};
    bench.prompts.files = {std::nullopt};
    window.frmTask->lblnewqsn->click();
    ASSERT_EQ(bench.prompts.shown.size(), 2u);
    EXPECT_EQ(bench.prompts.shown[1].request.Title, QStringLiteral("New Project"));
    EXPECT_EQ(bench.prompts.shown[1].request.FileName, QStringLiteral("New Site.qsn"));
    EXPECT_TRUE(window.Project().IsOpen());
    EXPECT_FALSE(window.NewProjectCreated());
    // The new-project form's save name stays empty after the cancel.
    EXPECT_TRUE(window.frmNew->dlgSave.FileName.empty());
}

// The task pane's New links keep the name typed and add the extension of the kind they make,
// so the project opens again as that kind.
TEST(TfrmTaskPane, ANewProjectKeepsTheNameTypedAndGetsItsKindsExtension)
{
    // The kind's extension is added unless the name already ends with it: .qsn for a multi-panel
    // project, .prm for a single-panel one. A name ending in the other kind's extension, or
    // starting with dots, keeps its text and gets the extension appended.
    struct Case {
        bool singlePanel;
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        {false, "..site", "..site.qsn"}, {false, "x.prm", "x.prm.qsn"}, {false, "n.qsn", "n.qsn"},
        {true, "..solo", "..solo.prm"},  {true, "y.qsn", "y.qsn.prm"},  {true, "s.prm", "s.prm"},
    };
    MainWindowBench bench;
    TfrmMain& window = shown(bench);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string written = bench.projectPath(c.written);
        bench.prompts.files = {bench.projectPath(c.typed)};
        // The single-panel link is not shown in this edition; its handler still makes one.
        if (c.singlePanel)
            window.frmTask->lblnewprmClick();
        else
            window.frmTask->lblnewqsn->click();
        ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
        EXPECT_EQ(window.GetNetwork().ProjectPath, written);
        EXPECT_TRUE(std::filesystem::is_regular_file(written));
        window.mnuClose->trigger();
        // Reopening from disk shows the kind is read back from the written file's name and
        // contents, not kept by the window.
        window.OpenProject(written, false);
        ASSERT_TRUE(window.Project().IsOpen());
        EXPECT_EQ(window.GetNetwork().SinglePanelProject(), c.singlePanel);
        window.mnuClose->trigger();
    }
}

// Add Device does nothing without a project, and asks for a loop when a panel is selected. A lite
// project hides the I/O module link and offers Add a Panel only until it has its one panel.
TEST(TfrmTaskPane, AddLinksNeedTheirSelectionAndALiteProjectHasNoIOModuleLink)
{
    MainWindowBench bench;
    TfrmMain& window = shown(bench);
    // Nothing in the tree: nothing at all.
    window.frmTask->lbladddev->click();
    EXPECT_TRUE(bench.prompts.shown.empty());

    const std::string project = bench.makeProject("Site.qsn");
    window.OpenProject(project, false);
    EXPECT_FALSE(window.frmTask->lbladdiomod->isHidden());
    EXPECT_FALSE(window.frmTask->pnlAdd->isHidden());
    bench.prompts.clear();
    // B0 is a panel, not a loop. Add Device refuses with one information message and never fires
    // actNewDevice.
    window.TreeView->setCurrentItem(window.TreeItemOfKey("B0"));
    QSignalSpy newDevices(window.actNewDevice, &QAction::triggered);
    window.frmTask->lbladddev->click();
    EXPECT_EQ(bench.prompts.messages(MessageKind::Information),
              std::vector<QString>{QStringLiteral("Please Select a Loop to Add a New Device")});
    EXPECT_EQ(newDevices.count(), 0);
    window.CloseProject();
    EXPECT_TRUE(window.frmTask->pnlAdd->isHidden());

    // A new lite project from the pane: no I/O module link, and the command does nothing.
    bench.prompts.clear();
    bench.prompts.files = {bench.projectPath("Lite.qsn")};
    window.frmTask->lblnewlite->click();
    ASSERT_TRUE(window.Project().IsOpen());
    EXPECT_TRUE(window.GetNetwork().LiteProject());
    EXPECT_TRUE(window.NewProjectCreated());
    EXPECT_TRUE(window.frmTask->lbladdiomod->isHidden());
    bench.prompts.clear();
    // Called directly even though its link is hidden: in a lite project it must still raise
    // nothing.
    window.NewIOModuleFromTaskPane();
    EXPECT_TRUE(bench.prompts.shown.empty());
    // It has room for one panel: "Add a Panel" until it has it, then no more.
    EXPECT_FALSE(window.frmTask->lbladdpnl->isHidden());
    // Adds the one panel straight to the network. UpdateCommandState then hides the Add a Panel
    // link.
    ASSERT_GE(AddPanel(window.GetNetwork(), "Lite", "H", 1, 1), 0);
    window.UpdateCommandState();
    EXPECT_TRUE(window.frmTask->lbladdpnl->isHidden());
    window.CloseProject();
    EXPECT_FALSE(window.frmTask->lbladdpnl->isHidden()) << "the next project may need a panel";
}

// Dragging by a label, which passes the press on to the pane, far up and left clamps the pane to
// 1,1. Once the pane is snapped, a drag leaves it where it was.
TEST(TfrmTaskPane, DraggedByAFreeSpotItStaysInsideUnlessSnapped)
{
    MainWindowBench bench;
    TfrmMain& window = shown(bench);
    TfrmTaskPane& pane = *window.frmTask;
    window.ShowTaskPane(true);
    pane.Restore();
    pane.move(300, 100);
    QWidget* spot = pane.lblwhat; // a label takes no press: it reaches the pane
    const QPoint grab(5, 5);
    QTest::mousePress(spot, Qt::LeftButton, {}, grab);
    // Moves 2000 pixels up and left of the press point, far outside the window, with the left
    // button held.
    QMouseEvent away(QEvent::MouseMove, QPointF(spot->mapTo(&pane, grab) + QPoint(-2000, -2000)),
                     QPointF(pane.mapToGlobal(spot->mapTo(&pane, grab) + QPoint(-2000, -2000))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pane, &away);
    QTest::mouseRelease(spot, Qt::LeftButton, {}, grab);
    EXPECT_EQ(pane.pos(), QPoint(1, 1));

    // Snapped, the pane ignores the drag and keeps its snapped position.
    pane.cmdup->click();
    const QPoint snapped = pane.pos();
    QTest::mousePress(&pane, Qt::LeftButton, {}, QPoint(50, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(QPoint(-300, 200)), QPointF(pane.mapToGlobal(QPoint(-300, 200))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pane, &move);
    QTest::mouseRelease(&pane, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(pane.pos(), snapped);
}
