/*
 * Drives the main window's export commands against a project built by BuildExportSite. It checks
 * the menu wiring, the save dialog requests, the bytes written and the messages shown. Each test
 * opens the project through the MainWindowBench fixture, which feeds scripted answers to file and
 * message prompts and records what was shown. A FixedClock pins the time written into loop files.
 * Panels are picked by tree key "B" plus the panel number held in the ExportSite, and commands run
 * by triggering their QAction, so the same handlers run as on a click.
 */
#include <gtest/gtest.h>

#include "app/shell/QrMain.h"
#include "model/MessageKind.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "reports/LoopToolFile.h"
#include "reports/NetworkExport.h"
#include "support/ExportSite.h"
#include "support/FileSizeLimit.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/QrLoad.h"
#include "widgets/QrStrings.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Returns the same calendar time on every call, so the CreatedDate line written into loop files
// can be matched exactly.
class FixedClock final : public ExportClock {
public:
    CalendarTime Now() override { return CalendarTime{2026, 12, 1, 8, 5, 9, 0}; }
};

class MainExportTest : public ::testing::Test {
protected:
    // Calls ResetEditionBlock after each test so whatever state it covers does not carry into the
    // next test.
    void TearDown() override { ResetEditionBlock(); }
    // Builds Site.qsn with the export site, opens it and installs the fixed clock. It then clears
    // the prompts recorded while opening, so each test sees only the prompts its own commands
    // raise. The site numbers are filled in by the builder lambda, so they are valid only after
    // makeProject returns.
    TfrmMain& open()
    {
        const std::string project =
            bench.makeProject("Site.qsn", [this](TNetwork& network) { site = BuildExportSite(network); });
        TfrmMain& window = bench.openProject(project);
        window.SetExportClock(std::make_shared<FixedClock>());
        bench.prompts.clear();
        return window;
    }
    // Selects a panel's tree item, keyed "B" plus the number: panel 3 is "B3". An ASSERT in a void
    // helper only returns from the helper, so the calling test carries on after a missing item.
    void select(TfrmMain& window, int32_t panel)
    {
        const std::string key = "B" + std::to_string(panel);
        QTreeWidgetItem* item = window.TreeItemOfKey(key);
        ASSERT_NE(item, nullptr) << key;
        window.TreeView->setCurrentItem(item);
        ASSERT_EQ(window.SelectedKey(), key);
    }
    // Path of a file in the bench folder, the name queued as the save dialog's answer.
    std::string target(const std::string& name) const { return bench.dir.file(name); }
    // Lists the regular files in the bench folder, sorted so two listings compare equal whatever
    // order the directory yields.
    std::vector<std::string> folderFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(bench.dir.path()))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    MainWindowBench bench;
    ExportSite site;
};

} // namespace

// Checks each menu item by object name and by caption with mnemonics stripped, and that the
// retired names no longer resolve. It also checks where the items sit, and how selecting a panel
// changes which loop-file items are visible or enabled.
TEST_F(MainExportTest, MenusCarryTheirNamesAndTheCommandStateReachesTheLoopFileItems)
{
    TfrmMain& window = open();
    const std::pair<const char*, const char*> items[] = {
        {"mnuKAVIRVersion1", "KAVIR (Version 1 Only)"},
        {"mnuKAVIRVersion2", "KAVIR"},
        {"mnuKavirControl", "KAVIR (with panel control)"},
        {"mnuCreateEmulator", "Create Loop Emulator File..."},
        {"mnuCreateLoopCalculation", "Create Loop Calculation File..."},
        {"mnuPLEFile", "Create Loop Emulator File..."},
        {"mnuCreateLoopCalculationFile", "Create Loop Calculation File..."},
    };
    for (const auto& [name, caption] : items) {
        auto* item = qobject_cast<QAction*>(window.FindControl(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(WithoutMnemonic(item->text()), WithoutMnemonic(QString::fromLatin1(caption))) << name;
    }
    // FindControl must return null for each of these names.
    for (const char* gone : {"mnuExportVersion1", "mnuExportKavir", "mnuExportPanelControl"})
        EXPECT_EQ(window.FindControl(gone), nullptr) << gone;
    // The export items sit in the File menu's submenu, the panel's loop files in the tree
    // pop-up's "Panel Operations".
    EXPECT_TRUE(window.mnuExportCEX->actions().contains(window.mnuKavirControl));
    EXPECT_TRUE(window.mnuFile->actions().contains(window.mnuCreateLoopCalculation));
    ASSERT_TRUE(window.mnuPopTreeView->actions().contains(window.mnuPanelOperations->menuAction()));
    EXPECT_EQ(window.mnuPanelOperations->title(), QStringLiteral("Panel Operations"));
    EXPECT_EQ(window.mnuPanelOperations->actions(),
              (QList<QAction*>{window.mnuPLEFile, window.mnuCreateLoopCalculationFile}));

    // Panel A allows both kinds of loop file, so all items are on. Panel H keeps the emulator item
    // enabled but hides both calculation items.
    select(window, site.a);
    EXPECT_TRUE(window.mnuPanelOperations->menuAction()->isVisible());
    EXPECT_TRUE(window.mnuPLEFile->isEnabled());
    EXPECT_TRUE(window.mnuCreateEmulator->isEnabled());
    EXPECT_TRUE(window.mnuCreateLoopCalculation->isVisible());
    EXPECT_TRUE(window.mnuCreateLoopCalculationFile->isVisible());
    select(window, site.h);
    EXPECT_TRUE(window.mnuPLEFile->isEnabled());
    EXPECT_FALSE(window.mnuCreateLoopCalculation->isVisible());
    EXPECT_FALSE(window.mnuCreateLoopCalculationFile->isVisible());
}

// Runs each export command with the save dialog answered by a file name. It then checks the dialog
// request, and that the file equals BuildNetworkExport's bytes for the same two flags.
TEST_F(MainExportTest, TheThreeExportCommandsWriteTheFileTheWriterBuilds)
{
    TfrmMain& window = open();
    select(window, site.a);
    // version1 and control are the flags passed to BuildNetworkExport. Only the version1 case
    // expects the dialog listing unsupported addresses.
    struct Case {
        QAction* item;
        const char* file;
        bool version1, control;
        const char* filter;
        const char* ext;
    } cases[] = {
        {window.mnuKAVIRVersion1, "site.cex", true, false, "Corvex Export V1 (*.cex)|*.cex", "cex"},
        {window.mnuKAVIRVersion2, "site.cx2", false, false, "Corvex Export (*.cx2)|*.cx2", "cx2"},
        {window.mnuKavirControl, "control.cx2", false, true, "Corvex Export (*.cx2)|*.cx2", "cx2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared per case so shown.front() is this command's save dialog.
        bench.prompts.clear();
        bench.prompts.files.push_back(target(c.file));
        std::vector<QStringList> lists;
        std::vector<QString> headers;
        bool waitShown = false;
        ModalScript script;
        // Only the version 1 export raises the strings dialog. The script records its header and
        // lines and checks that it offers OK alone.
        if (c.version1)
            script.then<TfrmStrings>([&](TfrmStrings& dialog) {
                headers.push_back(dialog.lblMsg->text());
                lists.push_back(dialog.Lines());
                EXPECT_FALSE(dialog.cmdRemove->isVisible());
                EXPECT_FALSE(dialog.cmdcancel->isVisible());
                EXPECT_TRUE(dialog.cmdOK->isVisible());
            });
        // Records whether the wait form was visible when the save dialog came up. It must not be,
        // since the dialog comes before the writing starts.
        bench.prompts.onShow = [&](const ScriptedPrompts::Shown& shown) {
            if (shown.kind == ScriptedPrompts::Kind::SaveFile)
                waitShown = !window.frmLoad->isHidden();
        };
        c.item->trigger();
        bench.prompts.onShow = {};

        ASSERT_FALSE(bench.prompts.shown.empty());
        const FileDialogRequest& request = bench.prompts.shown.front().request;
        EXPECT_EQ(request.Filter, QString::fromLatin1(c.filter));
        EXPECT_EQ(request.DefaultExt, QString::fromLatin1(c.ext));
        EXPECT_TRUE(request.ConfirmOverwrite);
        EXPECT_EQ(request.Folder.toStdString(), window.GetDefaultFolder());
        EXPECT_FALSE(waitShown);
        // PanelControlExport records which of the commands ran last: true only for the panel
        // control one.
        EXPECT_EQ(window.PanelControlExport, c.control);
        EXPECT_TRUE(window.frmLoad->isHidden());
        // After writing, the wait form is hidden again but keeps the saving caption it was given.
        EXPECT_EQ(window.frmLoad->lblload->text(), QStringLiteral("Saving Project, Please Wait..."));

        const std::string bytes = ReadFileBytes(target(c.file));
        EXPECT_EQ(bytes, BuildNetworkExport(window.GetNetwork(), c.version1, c.control).Bytes);
        EXPECT_EQ(bytes.substr(0, 8), "Corvex\r\n");
        // Version 1 skips one address and reports it both in the list dialog and in one
        // information message. The other two commands raise only the save dialog.
        if (c.version1) {
            ASSERT_EQ(lists.size(), 1u);
            EXPECT_EQ(headers[0], QStringLiteral("The following addresses are Not supported by KAVIR Version 1, "
                                                 "so were not exported."));
            EXPECT_EQ(lists[0], QStringList{QStringLiteral("Node = 1, Loop 1 Address = 5.0")});
            ASSERT_EQ(bench.prompts.messages(MessageKind::Information).size(), 1u);
            EXPECT_TRUE(bench.prompts.messages(MessageKind::Information)[0].startsWith(
                QStringLiteral("KAVIR Version 1 does not support theses devices.")));
        } else {
            EXPECT_EQ(bench.prompts.shown.size(), 1u);
        }
    }
    // Counts modal dialogs that no script handled across all three cases.
    EXPECT_EQ(bench.unscriptedModals, 0);

    // Cancel writes nothing.
    const std::vector<std::string> before = folderFiles();
    bench.prompts.clear();
    // A null entry makes the scripted save dialog return as cancelled.
    bench.prompts.files.push_back(std::nullopt);
    window.mnuKAVIRVersion2->trigger();
    EXPECT_EQ(folderFiles(), before);
    EXPECT_EQ(bench.prompts.shown.size(), 1u);
}

// Each case selects a panel and triggers a loop-file command. Accepted cases check the filter and
// the file contents; refused ones check the single warning. An empty file name marks a refused
// case, and no save answer is queued for it.
TEST_F(MainExportTest, LoopFilesForTheSelectedPanel)
{
    TfrmMain& window = open();
    struct Case {
        const char* name;
        int32_t panel;
        QAction* item;
        const char* file; // empty: refused
        const char* filter;
        bool calculator;
    } cases[] = {
        {"emulator of the A panel from the File menu", site.a, window.mnuCreateEmulator, "a.asy",
         "Apollo Loop Emulator (*.asy)|*.asy", false},
        {"emulator of the A panel from the pop-up", site.a, window.mnuPLEFile, "b.asy",
         "Apollo Loop Emulator (*.asy)|*.asy", false},
        {"calculator of the A panel from the File menu", site.a, window.mnuCreateLoopCalculation, "a.alc",
         "Apollo Loop Calculator (*.alc)|*.alc", true},
        {"calculator of the A panel from the pop-up", site.a, window.mnuCreateLoopCalculationFile, "b.alc",
         "Apollo Loop Calculator (*.alc)|*.alc", true},
        {"calculator of the H panel writes the emulator file", site.h, window.mnuCreateLoopCalculationFile, "h.oqe",
         "Ostara Loop Emulator (*.oqe)|*.oqe", true},
        {"a U panel without devices is refused", site.u, window.mnuPLEFile, "", "", false},
        {"an L panel is refused", site.l, window.mnuCreateEmulator, "", "", false},
        {"a panel without loops is refused", site.none, window.mnuCreateLoopCalculation, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(window, c.panel);
        bench.prompts.clear();
        const bool refused = std::string(c.file).empty();
        if (!refused)
            bench.prompts.files.push_back(target(c.file));
        c.item->trigger();
        // Exactly one prompt either way: the save dialog, or the warning that ends the command.
        ASSERT_EQ(bench.prompts.shown.size(), 1u);
        if (refused) {
            EXPECT_EQ(bench.prompts.shown[0].kind, ScriptedPrompts::Kind::Message);
            EXPECT_EQ(bench.prompts.shown[0].icon, MessageKind::Warning);
            EXPECT_EQ(bench.prompts.shown[0].text,
                      QStringLiteral("Cannot create export file, due to no Devices on Loops"));
            continue;
        }
        EXPECT_EQ(bench.prompts.shown[0].request.Filter, QString::fromLatin1(c.filter));
        const std::string bytes = ReadFileBytes(target(c.file));
        // The fixed clock makes the creation line exact, down to the seconds.
        EXPECT_NE(bytes.find("CreatedDate=2026-12-1 08:05:09\r\n"), std::string::npos);
        // Only the calculator file of panel A carries a SiteName line. Emulator files and panel
        // H's file, which is an emulator file even from the calculation command, do not.
        EXPECT_EQ(bytes.find("SiteName=") != std::string::npos, c.calculator && c.panel == site.a);
        // Panel A's loops list devices and panel H's list addresses. The whole file is printed on
        // failure.
        EXPECT_NE(bytes.find(c.panel == site.a ? "\r\n[Loop1]\r\nDevice1=27,0\r\n" : "\r\n[Loop1]\r\nAddress1="),
                  std::string::npos)
            << bytes;
    }
}

// Overwrites an existing 100-byte file while writes are capped at 4 KiB. It checks that the old
// contents survive, that no other file is left in the folder, and that one error names the file
// and the system's reason.
TEST_F(MainExportTest, AWriteThatFailsPartWayKeepsTheOldFileAndSaysSo)
{
    TfrmMain& window = open();
    select(window, site.a);
    const std::string file = target("old.cx2");
    const std::string old(100, 'x');
    WriteFileBytes(file, old);
    const std::vector<std::string> before = folderFiles();
    bench.prompts.files.push_back(file);
    {
        // The export is many kilobytes: writes past 4 KiB fail.
        FileSizeLimit limit(4096);
        window.mnuKAVIRVersion2->trigger();
    }
    EXPECT_EQ(ReadFileBytes(file), old);
    // Same listing as before: the failed write left nothing beside the old file.
    EXPECT_EQ(folderFiles(), before);
    const std::vector<QString> errors = bench.prompts.messages(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The file and the reason the system gave, never "Unknown error".
    EXPECT_EQ(errors[0], QStringLiteral("Unable to write the file:\r%1\rFile too large").arg(QString::fromStdString(file)));
    // The wait form is hidden again even though the write failed.
    EXPECT_TRUE(window.frmLoad->isHidden());
}
