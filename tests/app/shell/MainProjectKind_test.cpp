// The project kind (network, Zephra project, single panel) is the open project's on
// every way a project is opened or made: what the palette, the task pane, Add a Panel and the
// connection window offer never follows the project before.

#include <gtest/gtest.h>

#include "app/items/AddCommands.h"
#include "app/project/ProgramStart.h"
#include "app/project/ProjectFiles.h"
#include "app/project/QrNew.h"
#include "app/shell/QrMain.h"
#include "app/shell/QrMainInternal.h"
#include "app/shell/QrTask.h"
#include "editors/QRSelPro.h"
#include "model/MessageKind.h"
#include "model/NodeIdentityView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Clock.h"
#include "platform/Pump.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/TextConfiguration.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "widgets/RadioGroup.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace corvex;
using namespace corvex::testing;

namespace {

namespace fs = std::filesystem;

enum class Kind { Network, Rorez, Single };

class MainProjectKindTest : public ::testing::Test {
protected:
    struct Path {
        std::string name;
        Kind kind;
        std::function<void()> run;
    };

    void SetUp() override
    {
        fs::create_directories(bench.projectPath(""));
        net = bench.makeProject("Net.qsn", [](TNetwork& n) { AddPanel(n, "Ostara", "H", 2, 1); });
        rorez = bench.makeProject("Rorez.qsv", [](TNetwork& n) { AddPanel(n, "Rorez", "U", 2, 1); });
        solo = bench.makeProject("Solo.prm", [](TNetwork& n) { AddPanel(n, "Primo", "H", 1, 1); });
        ASSERT_FALSE(net.empty() || rorez.empty() || solo.empty());
        text = bench.projectPath("Text.vkq");
        std::ofstream(text, std::ios::binary) << SinglePanelTextConfiguration();

        // Each is opened once, so that the recent lists (the Reopen menu, the start page) hold it.
        TfrmMain& window = bench.window();
        window.show();
        QApplication::processEvents();
        for (const std::string& path : {net, rorez, solo, text}) {
            window.OpenProject(path, false);
            ASSERT_TRUE(window.Project().IsOpen()) << path << " " << bench.prompts.last().toStdString();
            window.CloseProject();
        }
        bench.prompts.clear();
    }
    void TearDown() override { ResetEditionBlock(); }

    TfrmMain& window() { return bench.window(); }

    void reopenMenu(const std::string& path)
    {
        for (QAction* item : Opened(window().mnuReopen)->actions())
            if (item->data().toByteArray().toStdString() == path) {
                item->trigger();
                return;
            }
        ADD_FAILURE() << "not in the Reopen menu: " << path;
    }
    void startPage(const std::string& path)
    {
        window().mnuCloseClick();
        QTreeWidget& list = *window().ListView;
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            if (list.topLevelItem(row)->data(0, mainwindow::RowPathRole).toByteArray().toStdString() == path) {
                list.setCurrentItem(list.topLevelItem(row));
                window().mnuLoadConfigClick();
                return;
            }
        ADD_FAILURE() << "not on the start page: " << path;
    }
    void fileOpen(const std::string& path)
    {
        bench.prompts.files.push_back(path);
        window().mnuOpenClick();
    }
    void startDialogOpenFile(const std::string& path)
    {
        ModalScript script;
        script.then<TfrmNew>([&](TfrmNew& dialog) {
            bench.prompts.files.push_back(path);
            dialog.cmdFindClick();
        });
        window().mnuNewConfigClick();
    }
    void commandLine(const std::string& path)
    {
        CommandLine line;
        line.ProjectFile = path;
        window().StartUp(line, false);
    }

    std::vector<Path> paths()
    {
        const auto pathsTo = [this](Kind kind, const std::string& file) {
            return std::vector<Path>{
                {"File > Open " + file, kind, [this, file] { fileOpen(file); }},
                {"File > Reopen " + file, kind, [this, file] { reopenMenu(file); }},
                {"the start page's " + file, kind, [this, file] { startPage(file); }},
                {"the start dialog's Open File " + file, kind, [this, file] { startDialogOpenFile(file); }},
                {"the command line " + file, kind, [this, file] { commandLine(file); }},
            };
        };
        std::vector<Path> all;
        for (auto& path : pathsTo(Kind::Network, net))
            all.push_back(path);
        all.push_back({"Tasks > Create New Config", Kind::Network, [this] {
                           bench.prompts.files.push_back(bench.projectPath("NewNet.qsn"));
                           window().frmTask->lblnewqsnClick();
                       }});
        for (auto& path : pathsTo(Kind::Rorez, rorez))
            all.push_back(path);
        all.push_back({"the start dialog's New", Kind::Rorez, [this] {
                           ModalScript script;
                           script.then<TfrmNew>([&](TfrmNew& dialog) {
                               dialog.radBlankConfig->setChecked(true);
                               bench.prompts.files.push_back(bench.projectPath("NewRorez.qsv"));
                               dialog.cmdOKClick();
                           });
                           window().mnuNewConfigClick();
                       }});
        for (auto& path : pathsTo(Kind::Single, solo))
            all.push_back(path);
        all.push_back({"Tasks > Create New Primo Config", Kind::Single, [this] {
                           bench.prompts.files.push_back(bench.projectPath("NewSolo.prm"));
                           window().frmTask->lblnewprmClick();
                       }});
        // The import replaces the project it made before, when the user agrees.
        all.push_back({"File > Open Text.vkq", Kind::Single, [this] {
                           bench.prompts.answers.push_back(PromptAnswer::Yes);
                           fileOpen(text);
                       }});
        all.push_back({"the start dialog's Open File Text.vkq", Kind::Single, [this] {
                           bench.prompts.answers.push_back(PromptAnswer::Yes);
                           startDialogOpenFile(text);
                       }});
        return all;
    }

    // Every step from a path of one kind to a path of another, each once, as one walk.
    static std::vector<std::size_t> walkOverEveryChangeOfKind(const std::vector<Path>& all)
    {
        std::vector<std::vector<std::size_t>> next(all.size());
        for (std::size_t from = 0; from < all.size(); ++from)
            for (std::size_t to = 0; to < all.size(); ++to)
                if (all[from].kind != all[to].kind)
                    next[from].push_back(to);
        // Every path has as many ways in as out, so one walk takes every step.
        std::vector<std::size_t> stack{0};
        std::vector<std::size_t> walk;
        while (!stack.empty()) {
            std::vector<std::size_t>& out = next[stack.back()];
            if (out.empty()) {
                walk.push_back(stack.back());
                stack.pop_back();
            } else {
                stack.push_back(out.back());
                out.pop_back();
            }
        }
        std::reverse(walk.begin(), walk.end());
        return walk;
    }

    // What the window offers for the project open now, as a user meets it.
    void expectOffersOf(Kind kind)
    {
        TfrmMain& w = window();
        TNetNode& nodes = *w.GetNetwork().Nodes;
        const bool hasPanel = !nodes.LivePanels().empty();
        EXPECT_EQ(w.GetNetwork().ZephraProject(), kind == Kind::Rorez) << "the project's kind";
        EXPECT_EQ(window().GetNetwork().ZephraProject(), kind == Kind::Rorez) << "the kind the rules read";

        SelectTreeKey(w, "A0");
        std::vector<std::string> palette;
        for (int i = 0; i < w.lstAdd->count(); ++i)
            palette.push_back(w.lstAdd->item(i)->data(Qt::UserRole).toString().toStdString());
        std::sort(palette.begin(), palette.end());
        std::vector<std::string> expected;
        if (kind == Kind::Network)
            expected = {"!B0", "!BL", "!H6"};
        else if (kind == Kind::Rorez)
            expected = {"!B0", "!BL", "!BU1N", "!BU2", "!BU4", "!H6"};
        else if (!hasPanel)
            expected = {"!BA1", "!BH1"};
        EXPECT_EQ(palette, expected) << "the site's palette";

        EXPECT_EQ(w.frmTask->lbladdiomod->isHidden(), kind == Kind::Single) << "the task pane's Add an I/O Module";

        std::string offered = "nothing";
        {
            ModalScript script;
            script.then<TfrmSelectProtocol>([&](TfrmSelectProtocol& dialog) {
                if (!dialog.radProtocol->isHidden())
                    offered = "Ostara, Apollo and repeaters";
                else if (!dialog.radZephra->isHidden())
                    offered = "Rorez and repeaters";
                else if (!dialog.radLoopProto->isHidden())
                    offered = "Ostara or Apollo protocol";
                dialog.reject();
            });
            w.frmTask->lbladdpnlClick();
        }
        const char* wanted = kind == Kind::Network ? "Ostara, Apollo and repeaters"
                             : kind == Kind::Rorez ? "Rorez and repeaters"
                             : hasPanel            ? "nothing"
                                                   : "Ostara or Apollo protocol";
        EXPECT_EQ(offered, wanted) << "Tasks > Add a Panel";

        // A panel of a family the project cannot hold is refused, whoever asks for it.
        const int32_t panels = w.GetNetwork().CountNodes();
        bench.prompts.clear();
        w.Adds().AddPanel(kind == Kind::Rorez ? "!BH1" : "!BU2", false, false);
        EXPECT_EQ(w.GetNetwork().CountNodes(), panels) << "a panel of the other family";
        EXPECT_TRUE(bench.prompts.last().startsWith(QStringLiteral("Unable to add Panel")))
            << bench.prompts.last().toStdString();

        QString connection;
        {
            ModalScript script;
            script.then([&](QDialog& dialog) {
                connection = dialog.windowTitle();
                dialog.reject();
            });
            w.actPCConnect->trigger();
        }
        // A session marks the project changed; the next way in would ask to save it first.
        w.SetModified(false);
        EXPECT_EQ(connection, kind == Kind::Single ? QStringLiteral("Primo Transfer") : QStringLiteral("Communications"))
            << "the connection window";
    }

    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    MainWindowBench bench;
    std::string net, rorez, solo, text;
};

} // namespace

TEST_F(MainProjectKindTest, EveryWayToAProjectOfOneKindAfterEveryWayToAnotherOffersTheOpenProjectsKind)
{
    const std::vector<Path> all = paths();
    const std::vector<std::size_t> walk = walkOverEveryChangeOfKind(all);
    std::size_t steps = 0;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const Path& path = all[walk[i]];
        SCOPED_TRACE(i == 0 ? path.name : all[walk[i - 1]].name + ", then " + path.name);
        bench.prompts.clear();
        path.run();
        ASSERT_TRUE(window().Project().IsOpen()) << bench.prompts.last().toStdString();
        expectOffersOf(path.kind);
        ++steps;
    }
    EXPECT_EQ(steps, 1 + 6 * 14 + 6 * 14 + 8 * 12) << "every change of kind, each once";
}

TEST_F(MainProjectKindTest, AReopenedRorezProjectAfterATextImportOffersRorezPanelsOnly)
{
    // The sequence as it was found: the start dialog imports a text configuration, then
    // File > Reopen opens a Zephra project. The import replaces the project it made before.
    bench.prompts.answers.push_back(PromptAnswer::Yes);
    startDialogOpenFile(text);
    ASSERT_TRUE(window().Project().IsOpen()) << bench.prompts.last().toStdString();
    ASSERT_TRUE(window().GetNetwork().SinglePanelProject());
    reopenMenu(rorez);
    ASSERT_TRUE(window().Project().IsOpen());
    EXPECT_FALSE(window().GetNetwork().SinglePanelProject());
    EXPECT_TRUE(window().GetNetwork().ZephraProject());
    expectOffersOf(Kind::Rorez);
    // Through the dialog too: the Rorez choices only, and the panel added is a Rorez panel.
    ModalScript script;
    script.then<TfrmSelectProtocol>([](TfrmSelectProtocol& dialog) {
        EXPECT_TRUE(dialog.radProtocol->isHidden());
        dialog.radZephra->setItemIndex(0);
        dialog.accept();
    });
    script.then([](QDialog& dialog) { dialog.reject(); }); // the new panel's settings: cancelled
    window().frmTask->lbladdpnlClick();
    TNetNode& nodes = *window().GetNetwork().Nodes;
    for (const int32_t n : nodes.LivePanels()) {
        ASSERT_TRUE(nodes.IdentityAt(n));
        EXPECT_EQ(nodes.IdentityAt(n)->GetProtocol(), 'U') << nodes.IdentityAt(n)->GetName();
    }
}

// The kind is the open project's and goes with it: a project of one kind after one of the other
// says its own, a close leaves no project and so none of any kind, and the start dialog then
// offers the files of the kind last open.
TEST_F(MainProjectKindTest, TheKindIsTheOpenProjectsAndIsGoneWithItsClose)
{
    TfrmMain& w = window();
    const struct {
        const std::string* path;
        bool zephra;
    } steps[] = {{&net, false}, {&rorez, true}, {&rorez, true}, {&net, false}, {&solo, false}, {&rorez, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(*step.path);
        fileOpen(*step.path);
        ASSERT_TRUE(w.Project().IsOpen()) << bench.prompts.last().toStdString();
        EXPECT_EQ(w.GetNetwork().ZephraProject(), step.zephra);
        EXPECT_EQ(window().GetNetwork().ZephraProject(), step.zephra);
        EXPECT_EQ(w.mnuCreateEmulator->isVisible(), !step.zephra) << "File > Create Loop Emulator File...";

        w.mnuCloseClick();
        ASSERT_FALSE(w.Project().IsOpen());
        EXPECT_FALSE(w.GetNetwork().ZephraProject());
        EXPECT_FALSE(window().GetNetwork().ZephraProject());
        w.FillStartDialogLists();
        EXPECT_EQ(w.frmNew->ZephraFiles, step.zephra) << "the start dialog's files";
        w.frmNew->FormActivate();
        EXPECT_EQ(w.frmNew->radBlankEcon->isHidden(), step.zephra) << "the lite project offered";
    }
}

// A file the open refuses leaves nothing of its kind behind: neither while no project is open
// nor in the project made next, which is of its own file's kind, as the one opened after it.
TEST_F(MainProjectKindTest, ARefusedFileOfOneKindLeavesNothingOfItsKindToTheProjectsAfterIt)
{
    TfrmMain& w = window();
    const auto copyAs = [this](const std::string& from, const char* name) {
        const std::string to = bench.projectPath(name);
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        return to;
    };
    // Read only: refused before anything is read.
    const std::string lockedSolo = copyAs(solo, "Locked.prm");
    fs::permissions(lockedSolo, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::string lockedNet = copyAs(net, "Locked.qsn");
    fs::permissions(lockedNet, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Not a project at all: refused once it is read.
    const std::string brokenSolo = bench.projectPath("Broken.prm");
    std::ofstream(brokenSolo, std::ios::binary) << "not a project";
    const std::string brokenText = bench.projectPath("Garbled.vkq");
    std::ofstream(brokenText, std::ios::binary) << "no configuration here\r\n";

    const struct {
        const char* what;
        std::string refused;
        std::string before; // the project open when the refused file is asked for
        Kind next;          // the kind of the projects made and opened after it
    } cases[] = {
        {"a read-only single-panel file", lockedSolo, net, Kind::Network},
        {"a damaged single-panel file", brokenSolo, net, Kind::Network},
        {"a damaged text configuration", brokenText, rorez, Kind::Network},
        {"a read-only single-panel file after a single-panel project", lockedSolo, solo, Kind::Network},
        {"a read-only network file", lockedNet, solo, Kind::Single},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fileOpen(c.before);
        ASSERT_TRUE(w.Project().IsOpen());
        bench.prompts.clear();
        w.OpenProject(c.refused, false);
        ASSERT_FALSE(w.Project().IsOpen()) << "the file is refused";
        EXPECT_FALSE(bench.prompts.messages(MessageKind::Error).empty()) << "and the user told why";
        EXPECT_FALSE(window().GetNetwork().SinglePanelProject()) << "no project open, none of any kind";
        EXPECT_FALSE(window().GetNetwork().ZephraProject());
        EXPECT_EQ(window().GetNetwork().NetworkType(), 0);

        // A project made then is of its own file's kind, and says so in its header.
        const std::string file = bench.projectPath("Made" + std::to_string(++made) +
                                                    (c.next == Kind::Single ? ".prm" : ".qsn"));
        w.NewProject(file, false);
        ASSERT_TRUE(w.Project().IsOpen()) << bench.prompts.last().toStdString();
        EXPECT_EQ(window().GetNetwork().SinglePanelProject(), c.next == Kind::Single) << "the project made";
        expectOffersOf(c.next);
        std::ifstream header(w.GetNetwork().HeaderPath, std::ios::binary);
        std::string edition;
        std::getline(header, edition);
        EXPECT_EQ(edition, c.next == Kind::Single ? "Corvex Primo\r" : "Corvex\r") << "its header";

        // And a project of that kind opened after it is one.
        w.mnuCloseClick();
        fileOpen(c.next == Kind::Single ? solo : net);
        ASSERT_TRUE(w.Project().IsOpen());
        EXPECT_EQ(window().GetNetwork().SinglePanelProject(), c.next == Kind::Single) << "the project opened";
        expectOffersOf(c.next);
        w.mnuCloseClick();
    }
}

// A ".prm" file that holds a network (a network project saved under the single-panel file
// type: three panels, one a repeater) is refused at the open the user makes, with a message
// that says why; nothing of it is opened, the file stays byte for byte, and a network file
// opened after it is a network. Opened as one panel it would lose the others at the next save.
TEST_F(MainProjectKindTest, ASinglePanelFileHoldingANetworkIsRefusedWithAMessage)
{
    const std::string three = bench.makeProject("Three.qsn", [](TNetwork& n) {
        AddPanel(n, "One", "H", 2, 1);
        AddPanel(n, "Two", "H", 2, 2);
        AddPanel(n, "Rep", "L", 0, 3);
    });
    ASSERT_FALSE(three.empty());
    const std::string mixed = bench.projectPath("Mixed.prm");
    fs::copy_file(three, mixed);
    const std::string bytes = ReadFileBytes(mixed);

    for (const std::string& before : {solo, net}) {
        SCOPED_TRACE(before);
        fileOpen(before);
        ASSERT_TRUE(window().Project().IsOpen());
        bench.prompts.clear();
        fileOpen(mixed);
        EXPECT_FALSE(window().Project().IsOpen());
        const std::vector<QString> errors = bench.prompts.messages(MessageKind::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors.front().contains(QStringLiteral("single-panel project but holds a network")))
            << errors.front().toStdString();
        EXPECT_TRUE(errors.front().contains(QStringLiteral("nothing in it was changed")));
        EXPECT_FALSE(window().GetNetwork().SinglePanelProject());
        EXPECT_EQ(ReadFileBytes(mixed), bytes);
        EXPECT_EQ(window().windowTitle().indexOf(QStringLiteral("Primo")), -1);
    }
    fileOpen(three);
    ASSERT_TRUE(window().Project().IsOpen());
    EXPECT_FALSE(window().GetNetwork().SinglePanelProject());
    EXPECT_EQ(window().GetNetwork().CountNodes(), 3);
}
