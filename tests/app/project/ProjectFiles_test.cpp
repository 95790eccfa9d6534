#include <gtest/gtest.h>

#include "app/project/ProjectFiles.h"
#include "app/project/RecentFiles.h"
#include "model/DeviceView.h"
#include "model/ProjectKind.h"
#include "model/MessageKind.h"
#include "model/SubDevView.h"
#include "model/TextHelpers.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "platform/FileWrite.h"
#include "platform/ZipArchive.h"
#include "support/OldSiteBuilder.h"
#include "support/RepairSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/ZipDamage.h"
#include "support/gui/ProjectFixture.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/ShowModal.h"

#include <QFile>

#include <cerrno>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <zip.h>

using namespace corvex;
using namespace corvex::testing;

namespace {

namespace fs = std::filesystem;

QString q(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The table entries of an archive (everything but header and notes).
std::map<std::string, std::string> tablesOf(const std::string& archive)
{
    std::map<std::string, std::string> tables = ArchiveContents(archive);
    std::erase_if(tables, [](const auto& entry) {
        const std::string ext = LowerFileExt(entry.first);
        return ext == ".vqr" || ext == ".txt";
    });
    return tables;
}

// Writes an archive with libzip directly, so entry names can be anything at all.
void writeRawArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    ASSERT_EQ(zip_close(zip), 0);
}

class ProjectFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = bench.makeProject("Alpha.qsn");
        ASSERT_FALSE(base.empty());
        prompts.clear();
    }

    bool tablesOpen() const { return bench.network.Nodes && bench.network.Nodes->IsOpen(); }

    // Opens the project and changes it (one more action), so that it is modified.
    void openAndChange(const std::string& path)
    {
        bench.project.OpenProject(path, false);
        ASSERT_TRUE(bench.project.IsOpen()) << prompts.last().toStdString();
        ASSERT_TRUE(bench.renameFirstPanel("Changed"));
        bench.project.SetModified(true);
    }

    ScriptedPrompts prompts;
    ProjectBench bench;
    std::string base;
};

} // namespace

TEST_F(ProjectFilesTest, NewSaveCloseAndReopenKeepTheTablesAndLeaveNoWorkingFolder)
{
    // The project file holds header, notes and the fourteen tables, in that order.
    const std::vector<std::string> names = ArchiveNames(base);
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names[0], "Alpha.vqr");
    EXPECT_EQ(names[1], "Notes.txt");
    EXPECT_EQ(names[2], "AlNode.vdb");
    EXPECT_EQ(bench.workFolderCount(), 0);
    const auto savedTables = tablesOf(base);

    bench.project.OpenProject(base, false);
    ASSERT_TRUE(bench.project.IsOpen());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(bench.project.IsModified());
    EXPECT_FALSE(bench.project.QuickLoad());
    EXPECT_EQ(bench.view.caption, QStringLiteral("Corvex - ") + q(base));
    EXPECT_EQ(bench.view.shownCount, 1);
    EXPECT_EQ(bench.network.CountNodes(), 4);
    EXPECT_EQ(bench.workFolderCount(), 1);
    // The working copy is what the file holds.
    for (const auto& [name, bytes] : savedTables)
        EXPECT_TRUE(ReadFileBytes(bench.network.TablePath(name)) == bytes) << name;

    // Saving without a change writes nothing; a change and a save keep the other tables.
    EXPECT_EQ(bench.project.Save(), SaveOutcome::NotNeeded);
    ASSERT_TRUE(bench.renameFirstPanel("Renamed"));
    bench.project.SetModified(true);
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Saved);
    EXPECT_FALSE(bench.project.IsModified());
    EXPECT_TRUE(tablesOpen());
    const auto resaved = tablesOf(base);
    for (const auto& [name, bytes] : savedTables) {
        if (name != "AlNode.vdb") {
            EXPECT_TRUE(resaved.at(name) == bytes) << name;
        }
    }
    EXPECT_FALSE(resaved.at("AlNode.vdb") == savedTables.at("AlNode.vdb"));

    bench.project.CloseProject();
    EXPECT_FALSE(bench.project.IsOpen());
    EXPECT_EQ(bench.workFolderCount(), 0);
    EXPECT_FALSE(bench.network.Nodes->IsOpen());
    // Nothing but the project file is left in its folder.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(base).parent_path()))
        files += entry.path().filename() == "Alpha.qsn" ? 0 : 1;
    EXPECT_EQ(files, 0);

    bench.project.OpenProject(base, true);
    ASSERT_TRUE(bench.project.IsOpen());
    EXPECT_EQ(bench.firstPanelName(), "Renamed");
    // The recent list has the project first, with its summary.
    const auto recent = bench.settings.recentFiles();
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.front().Path, base);
    EXPECT_NE(bench.settings.recentSummary(base).find("Site Name      : Alpha\r"), std::string::npos);
}

TEST_F(ProjectFilesTest, EveryOpenResultHasItsMessageAndClosesTheConfiguration)
{
    const QString file = q(bench.projectPath("Damaged.qsn"));
    const QString unrecoverable = QStringLiteral("Unrecoverable Errors in file:\r") + file;
    const QString corrupt = QStringLiteral("Unable to open file:\r") + file +
                            QStringLiteral("\rThe file may be corrupt or incompatible");
    auto dropEntry = [](const std::string& suffix) {
        return [suffix](const std::string&, std::vector<std::string>& names) {
            std::erase_if(names, [&](const std::string& n) { return n.ends_with(suffix); });
        };
    };
    auto headerLine = [](int line, const std::string& text) {
        return [line, text](const std::string& folder, std::vector<std::string>&) {
            ReplaceLine(folder + "/Alpha.vqr", line, text);
        };
    };
    struct Case {
        const char* what;
        std::function<void(const std::string&, std::vector<std::string>&)> change;
        QString message;
    };
    const std::vector<Case> cases = {
        {"1: another edition", headerLine(1, "Other Product"), unrecoverable},
        {"2: a table name leaving the folder", headerLine(5, "../AlNode.vdb"), unrecoverable},
        {"2: two tables in one file", headerLine(6, "AlNode.vdb"), unrecoverable},
        {"2: two tables in one file, in other letters", headerLine(14, "ALNODE.VDB"), unrecoverable},
        {"2: a table in the header's file", headerLine(7, "Alpha.vqr"), unrecoverable},
        {"3: panel table missing", dropEntry("Node.vdb"),
         QStringLiteral("Error! Out of memory - Increase the size Corvex uses in Options Menu")},
        {"4: action table missing", dropEntry("Action.vdb"), unrecoverable},
        {"5: disablement table missing", dropEntry("Disab.vdb"), unrecoverable},
        {"6: test table missing", dropEntry("Test.vdb"), unrecoverable},
        {"version not known", headerLine(3, "9.99"), corrupt},
        {"no header entry", dropEntry(".vqr"), corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string damaged = bench.projectPath("Damaged.qsn");
        ASSERT_TRUE(RewriteArchive(base, damaged, c.change));
        prompts.clear();
        bench.view.loading = false;
        bench.project.OpenProject(damaged, false);
        EXPECT_FALSE(bench.project.IsOpen());
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, MessageKind::Error);
        EXPECT_EQ(prompts.shown[0].text, c.message);
        EXPECT_FALSE(bench.view.loading);
        EXPECT_FALSE(tablesOpen());
        EXPECT_EQ(bench.workFolderCount(), 0);
        EXPECT_EQ(bench.project.RepairCounter(), 0);
    }

    // Not an archive at all, and an empty file (no archive either, read whole into memory).
    for (const char* bytes : {"this is no zip archive", ""}) {
        WriteFileBytes(bench.projectPath("Damaged.qsn"), bytes);
        prompts.clear();
        bench.project.OpenProject(bench.projectPath("Damaged.qsn"), false);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.last(), corrupt);
        EXPECT_FALSE(bench.project.IsOpen());
        EXPECT_EQ(bench.workFolderCount(), 0);
    }

    // A missing file: nothing is shown.
    prompts.clear();
    bench.project.OpenProject(bench.projectPath("Missing.qsn"), false);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(bench.project.IsOpen());
}

// The user stops an open under its please-wait window, once the file is read or once the
// navigator is built: no project stays open, nothing of it is left in a working folder, the
// file is as it was, nothing is said and the recent files are as they were; opened again, the
// file opens.
TEST_F(ProjectFilesTest, AnOpenStoppedByTheUserLeavesNoProjectAndTheFileAsItWas)
{
    const std::string bytes = ReadFileBytes(base);
    const auto recentPaths = [this] {
        std::vector<std::string> paths;
        for (const RecentFile& file : bench.settings.recentFiles())
            paths.push_back(file.Path);
        return paths;
    };
    const std::vector<std::string> recentBefore = recentPaths();
    for (const int stopAt : {1, 2}) {
        SCOPED_TRACE(stopAt == 1 ? "once the file is read" : "once the navigator is built");
        bench.view.reset();
        bench.view.stopAtStep = stopAt;
        bench.project.OpenProject(base, false);
        EXPECT_EQ(bench.view.loadingSteps, stopAt);
        EXPECT_EQ(bench.view.navigatorBuilds, stopAt - 1);
        EXPECT_FALSE(bench.project.IsOpen());
        EXPECT_FALSE(tablesOpen());
        EXPECT_FALSE(bench.view.loading);
        EXPECT_EQ(bench.view.shownCount, 0);
        EXPECT_EQ(bench.workFolderCount(), 0);
        EXPECT_EQ(ReadFileBytes(base), bytes);
        EXPECT_EQ(recentPaths(), recentBefore);
        EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
    }
    bench.view.reset();
    bench.project.OpenProject(base, false);
    EXPECT_TRUE(bench.project.IsOpen());
    EXPECT_EQ(bench.view.shownCount, 1);
}

TEST_F(ProjectFilesTest, ValidationCodesShowTheirTextsAndPaths)
{
    const QString file = q(base);
    struct Case {
        int32_t code;
        ProjectFiles::OpenErrorPath path;
        QString message;
    };
    const std::vector<Case> cases = {
        {16, ProjectFiles::OpenErrorPath::PlainError,
         QStringLiteral("Error! Out of memory - Increase the size Corvex uses in Options Menu")},
        {2, ProjectFiles::OpenErrorPath::Unrecoverable, QStringLiteral("Unrecoverable Errors in file:\r") + file},
        {17, ProjectFiles::OpenErrorPath::Unrecoverable, QStringLiteral("Unrecoverable Errors in file:\r") + file},
        {18, ProjectFiles::OpenErrorPath::Unrecoverable, QStringLiteral("Unrecoverable Errors in file:\r") + file},
        {7, ProjectFiles::OpenErrorPath::RepairOffered,
         QStringLiteral("Error! \r") + file + QStringLiteral("\rError code = Device Type Invalid\rAttempt to Repair Config...")},
        {11, ProjectFiles::OpenErrorPath::RepairOffered,
         QStringLiteral("Error! \r") + file +
             QStringLiteral("\rError code = Device Templalate Invalid\rAttempt to Repair Config...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ProjectFiles::OpenErrorPathOf(c.code), c.path);
        bench.project.setConfigurationOpener(
            [code = c.code](TNetwork& network, const std::string& h, const std::string& p, const std::string& n, bool quick) {
                network.OpenConfiguration(h, p, n, quick);
                return code;
            });
        prompts.clear();
        prompts.answers = {PromptAnswer::No}; // a repair offered is declined
        bench.project.OpenProject(base, false);
        EXPECT_FALSE(bench.project.IsOpen());
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_EQ(prompts.shown[0].text, c.message);
        EXPECT_FALSE(tablesOpen());
        EXPECT_EQ(bench.workFolderCount(), 0);
    }
    // Codes 17 and 18 show the words alone, with no number after them.
    EXPECT_EQ(ProjectFiles::OpenErrorText(17), QStringLiteral("Config Opening Error Code "));
    EXPECT_EQ(ProjectFiles::OpenErrorText(18), QStringLiteral("Config Opening Error Code "));
    // A declined repair leaves the user's file as it was, and no backup.
    EXPECT_FALSE(fs::exists(base + ".bak"));
}

TEST_F(ProjectFilesTest, RepairKeepsABackupAndFinishesOnlyAfterASuccessfulReopen)
{
    const std::string original = ReadFileBytes(base);
    // The first open reports a device chain fault; the re-opens after the repair are real.
    int opens = 0;
    bench.project.setConfigurationOpener(
        [&](TNetwork& network, const std::string& h, const std::string& p, const std::string& n, bool quick) {
            const int32_t result = network.OpenConfiguration(h, p, n, quick);
            return ++opens == 1 ? 9 : result;
        });
    prompts.answers = {PromptAnswer::Yes};
    bench.project.OpenProject(base, false);

    ASSERT_TRUE(bench.project.IsOpen()) << prompts.last().toStdString();
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(bench.view.shownCount, 1); // FinishOpen once, after the successful re-open
    EXPECT_EQ(bench.project.RepairCounter(), 0);
    EXPECT_FALSE(bench.project.IsModified());
    const std::string backup = base + ".bak";
    EXPECT_EQ(bench.project.LastBackupPath(), backup);
    EXPECT_EQ(ReadFileBytes(backup), original);
    EXPECT_EQ(prompts.last(), QStringLiteral("The file was repaired:\r") + q(base) +
                                  QStringLiteral("\rThe original file was kept as:\r") + q(backup));
    EXPECT_EQ(bench.workFolderCount(), 1);
    EXPECT_EQ(bench.network.CountNodes(), 4);

    // A second repair keeps the first backup and makes another.
    bench.project.CloseProject();
    opens = 0;
    prompts.answers = {PromptAnswer::Yes};
    bench.project.OpenProject(base, false);
    EXPECT_EQ(bench.project.LastBackupPath(), base + ".1.bak");
    EXPECT_EQ(ReadFileBytes(backup), original);
}

TEST_F(ProjectFilesTest, ARepairWhoseCheckDeletesAnOrphanBaseSounderEndsInOneOpen)
{
    // A base sounder whose host device is gone.
    const std::string path = bench.projectPath("Orphan.qsn");
    ASSERT_TRUE(bench.project.NewProject(path, false));
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(bench.network, "Main", "H", 2, 1, &loops);
    const int32_t hostDevice = AddLoopDevice(bench.network, panel, loops[0], 11, 1);
    const int32_t sounder = AddLoopDevice(bench.network, panel, loops[0], 7, 128);
    LinkBaseSounder(bench.network, hostDevice, sounder);
    bench.network.Nodes->DeleteDevice(panel, loops[0], hostDevice);
    bench.project.SetModified(true);
    ASSERT_EQ(bench.project.Save(), SaveOutcome::Saved);
    bench.project.CloseProject();

    // The first open stops at a device chain fault before the base sounders are looked at;
    // every later open is the real full check.
    int opens = 0;
    std::vector<int32_t> results;
    bench.project.setConfigurationOpener(
        [&](TNetwork& network, const std::string& h, const std::string& p, const std::string& n, bool quick) {
            if (++opens == 1) {
                network.OpenConfiguration(h, p, n, true);
                return 9;
            }
            results.push_back(network.OpenConfiguration(h, p, n, quick));
            return results.back();
        });
    prompts.clear();
    bench.view.reset();
    prompts.answers = {PromptAnswer::Yes};
    bench.project.OpenProject(path, false);

    ASSERT_TRUE(bench.project.IsOpen()) << prompts.last().toStdString();
    EXPECT_EQ(results, (std::vector<int32_t>{14, 0}));
    EXPECT_TRUE(prompts.messages(MessageKind::Error).empty());
    EXPECT_EQ(prompts.last(), QStringLiteral("The file was repaired:\r") + q(path) +
                                  QStringLiteral("\rThe original file was kept as:\r") + q(path + ".bak"));
    EXPECT_FALSE(fs::exists(path + ".1.bak"));
    EXPECT_EQ(bench.view.shownCount, 1);
    // The file now opens cleanly.
    bench.project.CloseProject();
    bench.project.setConfigurationOpener({});
    prompts.clear();
    bench.project.OpenProject(path, false);
    EXPECT_TRUE(bench.project.IsOpen());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ProjectFilesTest, DeviceCountRepairRecountsThenRepairsTheChain)
{
    std::vector<bool> quickFlags;
    bench.project.setConfigurationOpener(
        [&](TNetwork& network, const std::string& h, const std::string& p, const std::string& n, bool quick) {
            quickFlags.push_back(quick);
            const int32_t result = network.OpenConfiguration(h, p, n, quick);
            return quickFlags.size() == 1 ? 15 : result;
        });
    prompts.answers = {PromptAnswer::Yes};
    bench.project.OpenProject(base, true);
    ASSERT_TRUE(bench.project.IsOpen()) << prompts.last().toStdString();
    // The first open, the re-open after the recount and the one after the chain repair;
    // both re-opens get the full check.
    EXPECT_EQ(quickFlags, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(bench.view.shownCount, 1);
    EXPECT_EQ(prompts.unscripted, 0);
}

TEST_F(ProjectFilesTest, ARepairWhoseReopenFailsAgainClosesAndKeepsTheBackup)
{
    bench.project.setConfigurationOpener(
        [&](TNetwork& network, const std::string& h, const std::string& p, const std::string& n, bool quick) {
            network.OpenConfiguration(h, p, n, quick);
            return 12;
        });
    prompts.answers = {PromptAnswer::Yes};
    bench.project.OpenProject(base, false);
    EXPECT_FALSE(bench.project.IsOpen());
    EXPECT_EQ(bench.view.shownCount, 0);
    EXPECT_EQ(bench.project.RepairCounter(), 0);
    EXPECT_EQ(prompts.unscripted, 0); // the repair is not offered a second time
    EXPECT_EQ(prompts.last(), QStringLiteral("Unable to Repair file:\r") + q(base) +
                                  QStringLiteral("\rThe original file was kept as:\r") + q(base + ".bak"));
    EXPECT_TRUE(fs::exists(base + ".bak"));
    EXPECT_FALSE(tablesOpen());
    EXPECT_EQ(bench.workFolderCount(), 0);
}

TEST_F(ProjectFilesTest, AnOlderProjectIsUpgradedOnlyWhenTheUserAgreesAndThenStartsModified)
{
    TempDir oldFolder;
    const OldSite site = BuildOldSite(oldFolder.folder(), "3.00");
    std::vector<ZipSourceFile> files{{fs::path(site.header).filename().string(), site.header}};
    for (const std::string& name : site.names)
        files.push_back({name, oldFolder.file(name)});
    const std::string old = bench.projectPath("Old.qsn");
    std::string error;
    ASSERT_TRUE(ZipArchive::write(old, files, false, error)) << error;
    const std::string oldBytes = ReadFileBytes(old);

    const QString question = QStringLiteral("The file: \"") + q(old) +
                             QStringLiteral("\" was created with an earlier version of Corvex\r\rWould you like to upgrade "
                                            "the file to the latest version ?\rnote: This may render the file incompatible "
                                            "with previous versions of Corvex");
    prompts.answers = {PromptAnswer::No};
    bench.project.OpenProject(old, false);
    EXPECT_FALSE(bench.project.IsOpen());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, question);
    EXPECT_EQ(bench.workFolderCount(), 0);

    prompts.clear();
    prompts.answers = {PromptAnswer::Yes};
    bench.project.OpenProject(old, false);
    ASSERT_TRUE(bench.project.IsOpen()) << prompts.last().toStdString();
    EXPECT_TRUE(bench.project.IsModified());
    ASSERT_FALSE(bench.view.modifiedStates.empty());
    EXPECT_TRUE(bench.view.modifiedStates.back());
    EXPECT_EQ(bench.network.CountNodes(), 4);
    // Nothing is written until the user saves.
    EXPECT_EQ(ReadFileBytes(old), oldBytes);
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Saved);
    EXPECT_EQ(TNetwork::ReadHeaderVersion(bench.network.HeaderPath), 0);
}

TEST_F(ProjectFilesTest, AReadOnlyProjectIsRefusedBeforeAnythingIsUnpacked)
{
    ASSERT_EQ(::chmod(base.c_str(), 0444), 0);
    bench.project.OpenProject(base, false);
    EXPECT_FALSE(bench.project.IsOpen());
    EXPECT_EQ(prompts.last(), QStringLiteral("Unable to open file:\r") + q(base) + QStringLiteral("\rThe file is Read Only"));
    EXPECT_EQ(bench.workFolderCount(), 0);
    EXPECT_TRUE(bench.view.loadingTitles.empty());
    ::chmod(base.c_str(), 0644);
}

// A project file made read-only after it was opened (chmod a-w) is never replaced: each save
// that would write it (Save, the save on close, auto-save, Save As and New onto such a file)
// refuses, naming the file, and the project stays open and modified for Save As. The file's
// mode is read, as Open reads it, so this holds for root too (whom the system lets write it).
TEST_F(ProjectFilesTest, AReadOnlyProjectFileIsNeverReplacedAndTheProjectStaysOpenForSaveAs)
{
    openAndChange(base);
    const std::string before = ReadFileBytes(base);
    ASSERT_EQ(::chmod(base.c_str(), 0444), 0);
    auto refusal = [](const std::string& path) {
        return QStringLiteral("Unable to save file:\r") + q(path) +
               QStringLiteral("\rThe file is Read Only\rThe file was not changed; your changes are still open: Save As "
                              "saves them under another name.");
    };
    auto expectUntouched = [&](const std::string& path, const std::string& bytes) {
        EXPECT_EQ(ReadFileBytes(path), bytes);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0444u);
        EXPECT_TRUE(bench.project.IsOpen());
        EXPECT_TRUE(bench.project.IsModified());
        EXPECT_TRUE(tablesOpen());
        EXPECT_EQ(bench.network.ProjectPath, base);
        EXPECT_EQ(bench.firstPanelName(), "Changed");
    };

    // Save.
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Failed);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, refusal(base));
    EXPECT_EQ(prompts.shown[0].icon, MessageKind::Error);
    expectUntouched(base, before);

    // The save a close asks for: the close is cancelled.
    prompts.clear();
    prompts.answers = {PromptAnswer::Yes};
    EXPECT_FALSE(bench.project.CloseCommand());
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, refusal(base));
    expectUntouched(base, before);

    // Auto-save: held back, said beside the file's name, and no message box on a timer.
    prompts.clear();
    bench.view.heldBack.clear();
    bench.project.AutoSaveTick();
    EXPECT_TRUE(prompts.shown.empty());
    ASSERT_EQ(bench.view.heldBack.size(), 1u);
    EXPECT_EQ(bench.view.heldBack[0],
              q(base) + QStringLiteral(" is Read Only: Save As saves the project under another name."));
    expectUntouched(base, before);

    // Save As onto another project's read-only file.
    const std::string other = bench.projectPath("Beta.qsn");
    WriteFileBytes(other, "another project");
    ASSERT_EQ(::chmod(other.c_str(), 0444), 0);
    prompts.clear();
    prompts.files = {other};
    EXPECT_FALSE(bench.project.SaveAsCommand());
    EXPECT_EQ(prompts.last(), refusal(other));
    expectUntouched(other, "another project");
    expectUntouched(base, before);

    // Save As under a name that can be written saves the changes there.
    const std::string kept = bench.projectPath("Kept.qsn");
    prompts.clear();
    ASSERT_TRUE(bench.project.SaveAs(kept)) << prompts.last().toStdString();
    EXPECT_EQ(bench.network.ProjectPath, kept);
    EXPECT_EQ(bench.firstPanelName(), "Changed");
    EXPECT_FALSE(bench.project.IsModified());
    EXPECT_EQ(ReadFileBytes(base), before);

    // New onto a read-only file: the new project stays open, unsaved, for Save As.
    prompts.clear();
    EXPECT_TRUE(bench.project.NewProject(other, false));
    EXPECT_EQ(prompts.last(), refusal(other));
    EXPECT_EQ(ReadFileBytes(other), "another project");
    EXPECT_TRUE(bench.project.IsOpen());
    EXPECT_TRUE(bench.project.IsModified());
    ::chmod(base.c_str(), 0644);
    ::chmod(other.c_str(), 0644);
}

TEST_F(ProjectFilesTest, AFailedSaveKeepsTheFileTheWorkingCopyAndTheModifiedStateAndCancelsTheClose)
{
    openAndChange(base);
    const std::string before = ReadFileBytes(base);
    const std::string workFolder = bench.project.WorkFolder();
    bench.project.setArchiveWriter(
        [](const std::string&, const std::vector<ZipSourceFile>&, const std::vector<std::string>&, std::string& error) {
            error = "disk full";
            return false;
        });

    EXPECT_EQ(bench.project.Save(), SaveOutcome::Failed);
    EXPECT_EQ(ReadFileBytes(base), before);
    EXPECT_TRUE(fs::is_directory(workFolder));
    EXPECT_TRUE(bench.project.IsModified());
    EXPECT_TRUE(tablesOpen()); // opened again: the user can go on and save elsewhere
    EXPECT_EQ(bench.firstPanelName(), "Changed");
    ASSERT_EQ(prompts.messages(MessageKind::Error).size(), 1u);
    EXPECT_TRUE(prompts.last().startsWith(QStringLiteral("Unable to save file:\r") + q(base) +
                                          QStringLiteral("\rdisk full")));

    // Closing asks, the save fails again, and the close is cancelled.
    prompts.clear();
    prompts.answers = {PromptAnswer::Yes};
    EXPECT_FALSE(bench.project.CloseCommand());
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Do you want to save the current project\r") + q(base) +
                                         QStringLiteral("?"));
    EXPECT_EQ(prompts.shown[0].icon, MessageKind::Warning);
    EXPECT_TRUE(bench.project.IsOpen());
    EXPECT_TRUE(fs::is_directory(workFolder));

    // Once the disk is back the same project saves.
    bench.project.setArchiveWriter({});
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Saved);
    bench.project.CloseProject();
    bench.project.OpenProject(base, false);
    EXPECT_EQ(bench.firstPanelName(), "Changed");
}

TEST_F(ProjectFilesTest, EveryWriteSyncAndCloseOfASaveIsCheckedAndAFailureFailsTheSave)
{
    struct Fault {
        const char* file;
        FileStep step;
    };
    // Which file of a save a path belongs to: the header, device and sub-device tables and
    // notes are each written whole beside their old file; the archive beside the project.
    auto fileOf = [&](const std::string& path) -> std::string {
        const TNetwork& n = bench.network;
        if (path == n.HeaderPath + ".tmp")
            return "header";
        if (path == n.TablePath(n.DeviceFileName) + ".tmp")
            return "devices";
        if (path == n.TablePath(n.SubDevFileName) + ".tmp")
            return "sub-devices";
        if (path == n.NotesPath + ".tmp")
            return "notes";
        if (path.find("/.Alpha.qsn.") != std::string::npos)
            return "archive";
        return "other";
    };
    const std::vector<Fault> faults = {
        {"header", FileStep::Write},      {"header", FileStep::Sync},      {"header", FileStep::Close},
        {"devices", FileStep::Write},     {"devices", FileStep::Sync},     {"devices", FileStep::Close},
        {"sub-devices", FileStep::Write}, {"sub-devices", FileStep::Sync}, {"sub-devices", FileStep::Close},
        {"notes", FileStep::Write},       {"notes", FileStep::Sync},       {"notes", FileStep::Close},
        {"archive", FileStep::Write},     {"archive", FileStep::Sync},     {"archive", FileStep::Close},
    };
    const std::string saved = ReadFileBytes(base);
    openAndChange(base);
    for (const Fault& fault : faults) {
        SCOPED_TRACE(std::string(fault.file) + " step " + std::to_string(static_cast<int>(fault.step)));
        // Devices, sub-devices and notes changed, so that the save writes each of them.
        TDevice& devices = *bench.network.Nodes->Loops->Devices;
        ASSERT_TRUE(devices.at(0));
        ASSERT_TRUE(devices.Write(0, devices.at(0)->Copy()));
        ASSERT_TRUE(devices.SubDevices->Write(0, devices.SubDevices->at(0)->Copy()));
        bench.project.SetNotesBytes("new notes");
        bench.project.SetModified(true);
        int hits = 0;
        SetFileFaultHook([&](FileStep step, const std::string& path) {
            const bool fail = step == fault.step && fileOf(path) == fault.file;
            hits += fail ? 1 : 0;
            if (fail)
                errno = ENOSPC; // as a full disk fails it
            return fail;
        });
        prompts.clear();
        const SaveOutcome outcome = bench.project.Save();
        SetFileFaultHook({});
        EXPECT_EQ(hits, 1);
        EXPECT_EQ(outcome, SaveOutcome::Failed);
        EXPECT_TRUE(prompts.last().startsWith(QStringLiteral("Unable to save file:\r") + q(base)))
            << prompts.last().toStdString();
        // A file of the working folder names the step and the system's reason with what to do,
        // never a damaged project.
        const std::map<std::string, QString> step = {{"header", QStringLiteral("The header file")},
                                                     {"devices", QStringLiteral("The device tables")},
                                                     {"sub-devices", QStringLiteral("The device tables")},
                                                     {"notes", QStringLiteral("The notes")}};
        if (const auto words = step.find(fault.file); words != step.end())
            EXPECT_TRUE(prompts.last().contains(
                words->second + QStringLiteral(" could not be written in the working folder. The system said: No space "
                                               "left on device. Free space on the disk that holds ") +
                q(bench.project.WorkFolder()) + QStringLiteral(", then save again.")))
                << prompts.last().toStdString();
        else
            EXPECT_TRUE(prompts.last().contains(QStringLiteral("No space left on device")))
                << prompts.last().toStdString();
        EXPECT_EQ(ReadFileBytes(base), saved);
        EXPECT_TRUE(bench.project.IsOpen());
        EXPECT_TRUE(bench.project.IsModified());
        EXPECT_TRUE(fs::is_directory(bench.project.WorkFolder()));
        EXPECT_EQ(bench.firstPanelName(), "Changed");
    }
    // With nothing failing, everything is kept: the notes too.
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Saved);
    EXPECT_EQ(ArchiveContents(base).at("Notes.txt"), "new notes");
    for (const auto& entry : fs::directory_iterator(fs::path(base).parent_path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

TEST_F(ProjectFilesTest, ASaveIntoAFolderThatIsGoneFailsWithoutLosingTheWork)
{
    openAndChange(base);
    const fs::path folder = fs::path(base).parent_path();
    const fs::path moved = folder.parent_path() / "moved-away";
    fs::rename(folder, moved);

    EXPECT_EQ(bench.project.Save(), SaveOutcome::Failed);
    EXPECT_TRUE(bench.project.IsModified());
    EXPECT_TRUE(fs::is_directory(bench.project.WorkFolder()));
    prompts.answers = {PromptAnswer::Yes};
    EXPECT_FALSE(bench.project.QuerySaveProject());
    // Nothing was left in the folder's place.
    EXPECT_FALSE(fs::exists(folder));
    fs::rename(moved, folder);
}

TEST_F(ProjectFilesTest, SaveAsOntoAnotherProjectReplacesItWhole)
{
    const std::string other = bench.makeProject("Beta.qsn");
    ASSERT_FALSE(other.empty());
    openAndChange(base);
    prompts.files = {other};
    ASSERT_TRUE(bench.project.SaveAsCommand());

    const std::vector<std::string> names = ArchiveNames(other);
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(names[0], "Alpha.vqr"); // the header keeps the name found in the archive
    for (const std::string& name : names)
        EXPECT_FALSE(name.starts_with("Be")) << name;
    ASSERT_TRUE(bench.project.IsOpen());
    EXPECT_EQ(bench.network.ProjectPath, other);
    EXPECT_EQ(bench.network.SiteName, "Alpha");
    EXPECT_EQ(bench.firstPanelName(), "Changed");
    EXPECT_FALSE(bench.project.IsModified());
    EXPECT_EQ(bench.settings.recentFiles().front().Path, other);
    // The dialog offered the network kind and asked before replacing a file.
    const auto& request = prompts.shown.front().request;
    EXPECT_EQ(request.Filter, QStringLiteral("Velmora Corvex Config (*.qsn)|*.qsn"));
    EXPECT_EQ(request.DefaultExt, QStringLiteral("qsn"));
    EXPECT_TRUE(request.ConfirmOverwrite);
    // The first project was not touched by the save under the other name.
    bench.project.CloseProject();
    bench.project.OpenProject(base, false);
    EXPECT_NE(bench.firstPanelName(), "Changed");
}

TEST_F(ProjectFilesTest, AFailedSaveAsKeepsTheProjectWhereItWas)
{
    openAndChange(base);
    bench.project.setArchiveWriter([](const std::string&, const std::vector<ZipSourceFile>&,
                                        const std::vector<std::string>&, std::string& error) {
        error = "no room";
        return false;
    });
    EXPECT_FALSE(bench.project.SaveAs(bench.projectPath("Elsewhere.qsn")));
    EXPECT_EQ(bench.network.ProjectPath, base);
    EXPECT_TRUE(bench.project.IsModified());
    EXPECT_TRUE(bench.project.IsOpen());
    EXPECT_FALSE(fs::exists(bench.projectPath("Elsewhere.qsn")));

    // Without a live panel nothing is saved under a new name.
    bench.project.setArchiveWriter({});
    for (const int32_t panel : bench.network.Nodes->LivePanels())
        ASSERT_TRUE(bench.network.DeleteNode(panel));
    ASSERT_TRUE(bench.network.Nodes->LivePanels().empty());
    prompts.clear();
    EXPECT_FALSE(bench.project.SaveAsCommand());
    EXPECT_EQ(prompts.last(), QStringLiteral("Node not found in PC configuration. data not saved"));
    EXPECT_EQ(prompts.shown.front().icon, MessageKind::Information);
}

TEST_F(ProjectFilesTest, SavePacksTheWorkingFolderAndCarriesOverEntriesItDoesNotWrite)
{
    // An entry the program does not write, and notes bytes it must not rewrite.
    const std::string notes = "{\\rtf1 caf\xe9 \\par}\r\n\x01\x02";
    ASSERT_TRUE(RewriteArchive(base, base, [&](const std::string& folder, std::vector<std::string>& names) {
        WriteFileBytes(folder + "/Extra.dat", "kept");
        names.push_back("Extra.dat");
        WriteFileBytes(folder + "/Notes.txt", notes);
    }));
    // A same-named table file lying beside the project file is never packed.
    WriteFileBytes(bench.projectPath("AlNode.vdb"), "stray bytes");

    openAndChange(base);
    EXPECT_EQ(bench.view.notes, notes);
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Saved);
    const auto contents = ArchiveContents(base);
    EXPECT_TRUE(contents.at("AlNode.vdb") == ReadFileBytes(bench.network.TablePath("AlNode.vdb")));
    EXPECT_NE(contents.at("AlNode.vdb"), "stray bytes");
    EXPECT_EQ(contents.at("Extra.dat"), "kept");
    EXPECT_EQ(contents.at("Notes.txt"), notes);
}

TEST_F(ProjectFilesTest, AnEncryptedEntryTheProgramCannotReadIsKeptAndNeverFailsASave)
{
    const std::string secret = "sealed by another tool";
    {
        int code = 0;
        zip_t* zip = zip_open(base.c_str(), 0, &code);
        ASSERT_NE(zip, nullptr);
        const zip_int64_t index = zip_file_add(zip, "Sealed.dat", zip_source_buffer(zip, secret.data(), secret.size(), 0), 0);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "word"), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    openAndChange(base);
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Saved) << prompts.last().toStdString();
    EXPECT_FALSE(bench.project.IsModified());
    // Auto-save too.
    ASSERT_TRUE(bench.renameFirstPanel("Again"));
    bench.project.SetModified(true);
    bench.project.AutoSaveTick();
    EXPECT_FALSE(bench.project.IsModified());
    const std::vector<std::string> names = ArchiveNames(base);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Sealed.dat"), 1);
    EXPECT_TRUE(prompts.messages(MessageKind::Error).empty());
    bench.project.CloseProject();
    bench.project.OpenProject(base, false);
    ASSERT_TRUE(bench.project.IsOpen());
    EXPECT_EQ(bench.firstPanelName(), "Again");
}

TEST_F(ProjectFilesTest, AnEntryThatCannotBeCarriedOverIsNamedAtOpenAndNeverFailsASave)
{
    const std::string extra = "another tool's attachment";
    {
        int code = 0;
        zip_t* zip = zip_open(base.c_str(), 0, &code);
        ASSERT_NE(zip, nullptr);
        for (const char* name : {"Attached.dat", "Broken.dat"})
            ASSERT_GE(zip_file_add(zip, name, zip_source_buffer(zip, extra.data(), extra.size(), 0), 0), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    ASSERT_TRUE(corvex::testing::DamageZipEntry(base, "Broken.dat", true));
    openAndChange(base);
    const std::vector<QString> warnings = prompts.messages(MessageKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Broken.dat"))) << warnings[0].toStdString();
    EXPECT_FALSE(warnings[0].contains(QStringLiteral("Attached.dat")));

    EXPECT_EQ(bench.project.Save(), SaveOutcome::Saved) << prompts.last().toStdString();
    EXPECT_TRUE(prompts.messages(MessageKind::Error).empty());
    const std::vector<std::string> names = ArchiveNames(base);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Attached.dat"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Broken.dat"), 0);
    bench.project.CloseProject();
    bench.project.OpenProject(base, false);
    ASSERT_TRUE(bench.project.IsOpen());
    EXPECT_EQ(bench.firstPanelName(), "Changed");
    EXPECT_EQ(prompts.messages(MessageKind::Warning).size(), 1u) << "the second open finds nothing to leave out";
}

TEST_F(ProjectFilesTest, NamesInsideTheWorkingFolderAreMatchedWhateverTheirCase)
{
    ASSERT_TRUE(RewriteArchive(base, base, [](const std::string& folder, std::vector<std::string>& names) {
        for (std::string& name : names) {
            if (name == "AlNode.vdb" || name == "Notes.txt") {
                const std::string lower = name == "AlNode.vdb" ? "ALNODE.VDB" : "NOTES.TXT";
                fs::rename(folder + "/" + name, folder + "/" + lower);
                name = lower;
            }
        }
    }));
    openAndChange(base);
    EXPECT_EQ(bench.network.CountNodes(), 4);
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Saved);
    const auto contents = ArchiveContents(base);
    EXPECT_EQ(contents.count("ALNODE.VDB"), 1u);
    EXPECT_EQ(contents.count("AlNode.vdb"), 0u);
    bench.project.CloseProject();
    bench.project.OpenProject(base, false);
    EXPECT_TRUE(bench.project.IsOpen());
    EXPECT_EQ(bench.firstPanelName(), "Changed");
}

TEST_F(ProjectFilesTest, HostileEntryNamesAreFlattenedAndNothingLandsOutsideTheWorkingFolder)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& [name, bytes] : ArchiveContents(base)) {
        if (name == "Alpha.vqr")
            entries.insert(entries.begin(), {"C:\\sites\\" + name, bytes});
        else if (name == "AlNode.vdb")
            entries.push_back({"a/b/" + name, bytes});
        else
            entries.push_back({name, bytes});
    }
    entries.push_back({"other/AlNode.vdb", "a second panel table"}); // the first of a name wins
    entries.push_back({"../../escaped.txt", "outside"});
    entries.push_back({"..", "dots"});
    const std::string hostile = bench.projectPath("Hostile.qsn");
    writeRawArchive(hostile, entries);

    bench.project.OpenProject(hostile, false);
    ASSERT_TRUE(bench.project.IsOpen()) << prompts.last().toStdString();
    EXPECT_EQ(bench.network.CountNodes(), 4);
    EXPECT_TRUE(fs::exists(bench.project.WorkFolder() + "/escaped.txt")); // flattened into the folder
    for (const auto& entry : fs::recursive_directory_iterator(bench.dir.path())) {
        if (entry.path().filename() == "escaped.txt") {
            EXPECT_EQ(entry.path().parent_path(), fs::path(bench.project.WorkFolder()));
        }
    }
}

TEST_F(ProjectFilesTest, TheFirstHeaderEntryIsTheHeader)
{
    ASSERT_TRUE(RewriteArchive(base, base, [](const std::string& folder, std::vector<std::string>& names) {
        WriteFileBytes(folder + "/Zeta.vqr", "not a header\r\n");
        names.push_back("Zeta.vqr");
    }));
    bench.project.OpenProject(base, false);
    ASSERT_TRUE(bench.project.IsOpen());
    EXPECT_EQ(fs::path(bench.network.HeaderPath).filename(), "Alpha.vqr");
    EXPECT_TRUE(fs::exists(bench.project.WorkFolder() + "/Zeta.vqr")); // still extracted
}

TEST_F(ProjectFilesTest, AProjectWithTheExtinguishantModuleIsRefused)
{
    bench.project.OpenProject(base, false);
    ASSERT_TRUE(bench.project.IsOpen());
    TNetNode& nodes = *bench.network.Nodes;
    const std::vector<int32_t> panels = nodes.LivePanels();
    ASSERT_GE(panels.size(), 2u);
    ASSERT_TRUE(nodes.AddIOModule(panels[1], "Ext", false, 32, 32));
    bench.project.SetModified(true);
    ASSERT_EQ(bench.project.Save(), SaveOutcome::Saved);
    bench.project.CloseProject();

    prompts.clear();
    bench.project.OpenProject(base, false);
    EXPECT_FALSE(bench.project.IsOpen());
    EXPECT_EQ(prompts.last(),
              QStringLiteral("Error - Brenlow Nitrava Premier File. This is the Incorrect Version of Corvex."));
    EXPECT_EQ(bench.workFolderCount(), 0);
}

TEST_F(ProjectFilesTest, AutoSaveWaitsWhileADialogIsOpenOrTheDesktopIsGoing)
{
    openAndChange(base);
    const std::string before = ReadFileBytes(base);
    {
        const ModalScope dialog;
        bench.project.AutoSaveTick();
    }
    bench.view.blocked = true;
    bench.project.AutoSaveTick();
    bench.view.blocked = false;
    bench.view.taskbar = false;
    bench.project.AutoSaveTick();
    EXPECT_EQ(bench.project.Save(), SaveOutcome::NotNeeded);
    EXPECT_EQ(ReadFileBytes(base), before);
    EXPECT_TRUE(bench.project.IsModified());

    bench.view.taskbar = true;
    bench.project.AutoSaveTick();
    EXPECT_FALSE(bench.project.IsModified());
    EXPECT_NE(ReadFileBytes(base), before);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ProjectFilesTest, TheSaveQuestionAnswersForEachButton)
{
    // Nothing to save: no question.
    bench.project.OpenProject(base, false);
    EXPECT_TRUE(bench.project.QuerySaveProject());
    EXPECT_TRUE(prompts.shown.empty());

    ASSERT_TRUE(bench.renameFirstPanel("Changed"));
    bench.project.SetModified(true);
    prompts.answers = {PromptAnswer::Cancel, PromptAnswer::No, PromptAnswer::Yes};
    EXPECT_FALSE(bench.project.QuerySaveProject());
    EXPECT_TRUE(bench.project.IsModified());
    EXPECT_TRUE(bench.project.QuerySaveProject());
    EXPECT_TRUE(bench.project.IsModified());
    EXPECT_TRUE(bench.project.QuerySaveProject());
    EXPECT_FALSE(bench.project.IsModified());
    EXPECT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::YesNoCancel);
}

TEST_F(ProjectFilesTest, ANewProjectThatCannotBeCreatedShowsTheMemoryError)
{
    // The private root is a file: no working folder can be made.
    TempDir other;
    WriteFileBytes(other.file("Corvex"), "a file");
    WorkFolders blocked(other.path().string());
    RecordingProjectView view;
    ProjectFiles project(bench.network, bench.settings, blocked, view);
    EXPECT_FALSE(project.NewProject(bench.projectPath("New.qsn"), true));
    EXPECT_FALSE(project.IsOpen());
    EXPECT_EQ(prompts.last(), ProjectFiles::MemoryErrorText());
    EXPECT_FALSE(fs::exists(bench.projectPath("New.qsn")));
}

TEST_F(ProjectFilesTest, ANewProjectReplacesAFileOfTheSameNameWhole)
{
    // Another project's file under the chosen name: nothing of it survives.
    const std::string path = bench.projectPath("Beta.qsn");
    std::string error;
    WriteFileBytes(bench.dir.file("junk.vdb"), "junk");
    ASSERT_TRUE(ZipArchive::write(path, {{"Other.vqr", bench.dir.file("junk.vdb")}}, false, error));
    ASSERT_TRUE(bench.project.NewProject(path, false));
    EXPECT_TRUE(bench.project.IsOpen());
    EXPECT_FALSE(bench.project.IsModified());
    EXPECT_EQ(bench.view.shownCount, 1);
    EXPECT_EQ(bench.view.caption, QStringLiteral("Corvex - ") + q(path));
    const std::vector<std::string> names = ArchiveNames(path);
    EXPECT_EQ(names.front(), "Beta.vqr");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Other.vqr"), 0);
    EXPECT_EQ(ReadFileBytes(bench.project.WorkFolder() + "/Notes.txt"), "");
}

TEST_F(ProjectFilesTest, ASaveWhoseTablesDoNotOpenAgainKeepsTheFileAndClosesTheProject)
{
    openAndChange(base);
    bench.project.setConfigurationOpener([](TNetwork&, const std::string&, const std::string&, const std::string&, bool) {
        return int32_t(OpenNodeTables);
    });
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Saved);
    EXPECT_EQ(prompts.last(), QStringLiteral("The project was saved to:\r") + q(base) +
                                  QStringLiteral("\rbut it could not be opened again and was closed."));
    EXPECT_FALSE(bench.project.IsOpen());
    EXPECT_FALSE(bench.project.IsModified());
    EXPECT_EQ(bench.workFolderCount(), 0);

    // Everything reached the file.
    bench.project.setConfigurationOpener({});
    bench.project.OpenProject(base, false);
    EXPECT_EQ(bench.firstPanelName(), "Changed");
}

TEST_F(ProjectFilesTest, ANewProjectUnderAnyNameItCanBeStoredUnderOpensAgainAndOtherNamesAreRefusedWithTheReason)
{
    // The table files take the name's first two bytes: "..Node.vdb" is a file in the project's
    // folder like any other, and so is a name with a control character.
    for (const std::string name : {"..x.qsn", "\x01\x02y.qsn", "\tz.qsn", "a\xC3\xA9" "bc.qsn"}) {
        SCOPED_TRACE(name);
        const std::string path = bench.projectPath(name);
        prompts.clear();
        ASSERT_TRUE(bench.project.NewProject(path, false)) << prompts.last().toStdString();
        EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
        BuildSmallSite(bench.network);
        bench.project.SetModified(true);
        ASSERT_EQ(bench.project.Save(), SaveOutcome::Saved);
        EXPECT_TRUE(bench.project.IsOpen()) << prompts.last().toStdString();
        bench.project.CloseProject();
        bench.project.OpenProject(path, false);
        EXPECT_TRUE(bench.project.IsOpen()) << prompts.last().toStdString();
        EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
        EXPECT_EQ(bench.network.CountNodes(), 4);
        bench.project.CloseProject();
    }
    // What an archive cannot hold as itself, or a header line cannot carry, is refused before
    // anything is made, and the message says why.
    const struct {
        std::string name;
        const char* reason;
    } refused[] = {
        {"a:b.qsn", "may not contain"},
        {"a\\b.qsn", "may not contain"},
        {"\nx.qsn", "line break"},
        {std::string(252, 'n') + ".q", "too long"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const std::string path = bench.projectPath(r.name);
        prompts.clear();
        EXPECT_FALSE(bench.project.NewProject(path, false));
        EXPECT_FALSE(bench.project.IsOpen());
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_TRUE(prompts.last().startsWith(QStringLiteral("Unable to create the project:"))) << prompts.last().toStdString();
        EXPECT_TRUE(prompts.last().contains(QString::fromLatin1(r.reason))) << prompts.last().toStdString();
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(bench.workFolderCount(), 0);
    }
}

// Two copies of the program (two engineers on a shared folder) have one project open; each
// save notices what the other wrote since this copy opened or last saved the file.
TEST_F(ProjectFilesTest, ASaveOverAFileChangedOnDiskAsksFirstAndNoKeepsBoth)
{
    ProjectBench other;
    openAndChange(base);
    other.project.OpenProject(base, false);
    ASSERT_TRUE(other.project.IsOpen()) << prompts.last().toStdString();
    ASSERT_TRUE(other.renameFirstPanel("Other"));
    other.project.SetModified(true);

    // The first save finds the file as it opened it.
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Saved);
    EXPECT_TRUE(prompts.shown.empty());
    const std::string firstSave = ReadFileBytes(base);

    // The second one asks, naming the file; No leaves the file and the project as they were,
    // and a close that asked for the save is cancelled.
    prompts.answers = {PromptAnswer::No, PromptAnswer::Yes, PromptAnswer::No};
    EXPECT_EQ(other.project.Save(), SaveOutcome::Declined);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, ScriptedPrompts::Kind::Question);
    EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::YesNo);
    EXPECT_TRUE(prompts.shown[0].text.contains(q(base))) << prompts.shown[0].text.toStdString();
    EXPECT_EQ(ReadFileBytes(base), firstSave);
    EXPECT_TRUE(other.project.IsModified());
    EXPECT_EQ(other.firstPanelName(), "Other");
    EXPECT_FALSE(other.project.QuerySaveProject()) << "Yes to saving, then No to replacing";
    EXPECT_EQ(ReadFileBytes(base), firstSave);
    EXPECT_TRUE(other.project.IsModified());
    EXPECT_TRUE(other.project.IsOpen());

    // Auto-save never replaces it either: it holds back and says so, and asks nothing.
    prompts.clear();
    other.project.AutoSaveTick();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(ReadFileBytes(base), firstSave);
    EXPECT_TRUE(other.project.IsModified());

    // Yes replaces it; the copy's own save is then what it knows, so its next save asks
    // nothing, while the first copy's next save asks in turn.
    prompts.answers = {PromptAnswer::Yes};
    EXPECT_EQ(other.project.Save(), SaveOutcome::Saved);
    EXPECT_FALSE(other.project.IsModified());
    const std::string secondSave = ReadFileBytes(base);
    EXPECT_NE(secondSave, firstSave);
    ASSERT_TRUE(other.renameFirstPanel("Other again"));
    other.project.SetModified(true);
    prompts.clear();
    EXPECT_EQ(other.project.Save(), SaveOutcome::Saved);
    EXPECT_TRUE(prompts.shown.empty());

    ASSERT_TRUE(bench.renameFirstPanel("Changed again"));
    bench.project.SetModified(true);
    prompts.answers = {PromptAnswer::No};
    const std::string otherSaved = ReadFileBytes(base);
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Declined);
    EXPECT_EQ(ReadFileBytes(base), otherSaved);
    EXPECT_EQ(prompts.shown.size(), 1u);
}

// The second copy saves another project into the file the first has open (Save As onto it):
// Yes to "replace" writes the first project's entries only (its header, notes and fourteen
// tables, and the entry the file held when it was opened, which a save keeps on purpose, packed
// from the working folder since the file lost it) and nothing of the other project.
TEST_F(ProjectFilesTest, AReplaceWritesThisProjectsEntriesOnlyAndNothingOfTheOtherProject)
{
    ASSERT_TRUE(RewriteArchive(base, base, [&](const std::string& folder, std::vector<std::string>& names) {
        WriteFileBytes(folder + "/Extra.dat", "kept");
        names.push_back("Extra.dat");
    }));
    std::vector<std::string> own = ArchiveNames(base);
    ASSERT_EQ(own.size(), 17u);
    openAndChange(base);

    ProjectBench other;
    const std::string beta = other.makeProject("Beta.qsn");
    other.project.OpenProject(beta, false);
    ASSERT_TRUE(other.project.IsOpen());
    ASSERT_TRUE(other.project.SaveAs(base));
    const std::vector<std::string> theirs = ArchiveNames(base);
    ASSERT_EQ(theirs.size(), 16u);
    ASSERT_EQ(theirs[0], "Beta.vqr");

    prompts.clear();
    prompts.answers = {PromptAnswer::Yes};
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Saved);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, ScriptedPrompts::Kind::Question);
    std::vector<std::string> written = ArchiveNames(base);
    std::sort(own.begin(), own.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, own);
    EXPECT_EQ(ArchiveContents(base).at("Extra.dat"), "kept");

    // The file opens as this project, with its change, and nothing of the other is left to keep.
    bench.project.CloseProject();
    prompts.clear();
    bench.project.OpenProject(base, false);
    ASSERT_TRUE(bench.project.IsOpen());
    EXPECT_EQ(bench.network.SiteName, "Alpha");
    EXPECT_EQ(bench.firstPanelName(), "Changed");
    EXPECT_TRUE(prompts.shown.empty());
}

// The entries a save keeps on purpose are those of the file as this project read it: one another
// program added since is not this project's and a save leaves it out.
TEST_F(ProjectFilesTest, ASaveKeepsTheEntriesTheFileHeldWhenOpenedAndNoneAddedSince)
{
    ASSERT_TRUE(RewriteArchive(base, base, [&](const std::string& folder, std::vector<std::string>& names) {
        WriteFileBytes(folder + "/Extra.dat", "kept");
        names.push_back("Extra.dat");
    }));
    openAndChange(base);
    {
        int code = 0;
        zip_t* zip = zip_open(base.c_str(), 0, &code);
        ASSERT_NE(zip, nullptr);
        const std::string later = "added later";
        ASSERT_GE(zip_file_add(zip, "Later.dat", zip_source_buffer(zip, later.data(), later.size(), 0), 0), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    prompts.answers = {PromptAnswer::Yes};
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Saved);
    const std::vector<std::string> names = ArchiveNames(base);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Extra.dat"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Later.dat"), 0);
    EXPECT_EQ(names.size(), 17u);
}

TEST_F(ProjectFilesTest, AFileTouchedButNotChangedOrRemovedIsSavedWithoutAQuestion)
{
    openAndChange(base);
    // The same bytes written again (a copy back, a backup tool): nothing to lose.
    const std::string bytes = ReadFileBytes(base);
    fs::remove(base);
    WriteFileBytes(base, bytes);
    fs::last_write_time(base, fs::last_write_time(base) + std::chrono::hours(1));
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Saved);
    EXPECT_TRUE(prompts.shown.empty());

    // A file removed since: the save writes it again.
    ASSERT_TRUE(bench.renameFirstPanel("Changed again"));
    bench.project.SetModified(true);
    fs::remove(base);
    EXPECT_EQ(bench.project.Save(), SaveOutcome::Saved);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(fs::exists(base));

    // Save As onto the file it came from after someone changed it asks too; No keeps both.
    ASSERT_TRUE(bench.renameFirstPanel("Third"));
    bench.project.SetModified(true);
    std::string changed = ReadFileBytes(base);
    changed.back() = static_cast<char>(changed.back() ^ 1);
    WriteFileBytes(base, changed);
    prompts.files = {base};
    prompts.answers = {PromptAnswer::No};
    EXPECT_FALSE(bench.project.SaveAsCommand());
    EXPECT_EQ(ReadFileBytes(base), changed);
    EXPECT_TRUE(bench.project.IsModified());
    EXPECT_EQ(bench.firstPanelName(), "Third");
}

// Save As keeps the name typed and adds the project's extension where the name does not end
// in one of its type's; what it wrote is listed for Reopen and opens again as a network.
TEST_F(ProjectFilesTest, SaveAsKeepsTheNameTypedAndAddsTheProjectsExtension)
{
    struct Case {
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        {"..site", "..site.qsn"}, {"a.b", "a.b.qsn"}, {"name.", "name..qsn"},
        {"x.prm", "x.prm.qsn"},   {"y.qsn", "y.qsn"},  {"Z.QSN", "Z.QSN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        bench.project.OpenProject(base, false);
        ASSERT_TRUE(bench.project.IsOpen());
        const std::string written = bench.projectPath(c.written);
        prompts.files = {bench.projectPath(c.typed)};
        ASSERT_TRUE(bench.project.SaveAsCommand()) << prompts.last().toStdString();
        EXPECT_EQ(prompts.shown.back().request.DefaultExt, QStringLiteral("qsn"));
        ASSERT_TRUE(bench.project.IsOpen()) << prompts.last().toStdString();
        EXPECT_EQ(bench.network.ProjectPath, written);
        EXPECT_TRUE(IsReopenListed(written));
        EXPECT_FALSE(bench.network.SinglePanelProject());
        bench.project.CloseProject();
        prompts.clear();
    }
}
