/*
 * These tests cover importing a panel's text configuration (.vkq) into a single-panel project
 * saved beside it as a .prm of the same base name. The import is reached four ways: OpenProject,
 * the start dialog's Open choice, File > Open and ImportTextConfig. Each case writes the text into
 * the bench's project directory and checks the result through deviceAt5, which walks from the
 * first live panel to its first loop and then to the device at address 5. Failing imports must
 * report an error naming its line, leave no project open, and put any earlier project file back
 * unchanged. The later cases check the reopen lists, the window title, the panel name, and how the
 * editor treats a stored value outside its range.
 */
#include <gtest/gtest.h>

#include "app/project/ProjectFiles.h"
#include "app/project/QrNew.h"
#include "app/editing/EditCommands.h"
#include "app/shell/QrMain.h"
#include "comms/QrPrimo.h"
#include "editors/QrEdit.h"
#include "model/MessageKind.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/SubDevView.h"
#include "support/PointSettings.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/TempDir.h"
#include "support/TextConfiguration.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/PromptService.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QMenu>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

using namespace corvex;
using namespace corvex::testing;

namespace {

namespace fs = std::filesystem;

// Every case uses one directory, with Warehouse.vkq as the input and Warehouse.prm as the project
// the import is expected to write.
class MainTextImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // std::ofstream does not create directories, so without this every write would leave no
        // file.
        fs::create_directories(bench.projectPath(""));
        textFile = bench.projectPath("Warehouse.vkq");
        projectFile = bench.projectPath("Warehouse.prm");
    }
    // Binary mode writes the text byte for byte, with no newline translation. A failed open goes
    // unreported, and the later assertions show it instead.
    void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // The record number of the first loop's device at address 5.
    std::optional<int32_t> deviceAt5()
    {
        TNetwork& network = bench.window().GetNetwork();
        TNetNode& nodes = *network.Nodes;
        const std::vector<int32_t> panels = nodes.LivePanels();
        // With no live panel there is no loop to look in. Otherwise the first panel's first loop
        // is used, and it may also be absent.
        const std::optional<int32_t> loop = panels.empty() ? std::nullopt : nodes.Loops->FirstLoopOf(panels.front());
        return loop ? nodes.Loops->Devices->DeviceAt(*loop, 5) : std::nullopt;
    }

    MainWindowBench bench;
    std::string textFile;
    std::string projectFile;
};

TEST_F(MainTextImport, OpeningATextConfigurationMakesASavedSinglePanelProjectBesideIt)
{
    write(textFile, SinglePanelTextConfiguration());
    TfrmMain& window = bench.window();
    window.OpenProject(textFile, false);
    // On failure, the last prompt shown is printed, so the import's own message explains why.
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    EXPECT_TRUE(window.GetNetwork().SinglePanelProject());
    EXPECT_TRUE(deviceAt5());
    EXPECT_FALSE(window.Project().IsModified()) << "the import is written into the project file at once";
    ASSERT_TRUE(fs::exists(projectFile));

    // Closing and opening the .prm proves the device came from the saved file, not from the memory
    // of the import.
    window.CloseProject();
    window.OpenProject(projectFile, false);
    ASSERT_TRUE(window.Project().IsOpen());
    EXPECT_TRUE(deviceAt5());
}

TEST_F(MainTextImport, TheStartDialogsChoiceOfATextConfigurationImportsIt)
{
    write(textFile, SinglePanelTextConfiguration());
    TfrmMain& window = bench.window();
    // An Open choice naming a text file must go through the same import as OpenProject and leave
    // the .prm behind.
    StartChoice choice;
    choice.Kind = StartChoice::Action::Open;
    choice.File = textFile;
    window.ApplyStartChoice(choice);
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    EXPECT_TRUE(deviceAt5());
    EXPECT_TRUE(fs::exists(projectFile));
}

TEST_F(MainTextImport, PanelConnectionOnASinglePanelProjectOpensItsTransferWindow)
{
    write(textFile, SinglePanelTextConfiguration());
    TfrmMain& window = bench.window();
    window.OpenProject(textFile, false);
    ASSERT_TRUE(window.Project().IsOpen());
    ModalScript script;
    bool shown = false;
    // The script answers the single-panel transfer window when it opens: it records that it
    // appeared, checks the port number and rejects it, so the trigger returns.
    script.then<TfrmPrimo>([&](TfrmPrimo& primo) {
        shown = true;
        EXPECT_EQ(primo.ComNumber(), 1);
        primo.reject();
    });
    // A disabled QAction ignores trigger(), so without this check the test could pass without ever
    // asking for the window.
    ASSERT_TRUE(window.actPCConnect->isEnabled());
    window.actPCConnect->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(window.Project().IsOpen());
}

TEST_F(MainTextImport, AFailedImportNamesItsLineAndLeavesNothingBehind)
{
    write(textFile, SinglePanelTextConfiguration("128"));
    TfrmMain& window = bench.window();
    EXPECT_FALSE(window.ImportTextConfig(textFile));
    EXPECT_FALSE(window.Project().IsOpen());
    EXPECT_FALSE(fs::exists(projectFile));
    ASSERT_FALSE(bench.prompts.messages(MessageKind::Error).empty());
    EXPECT_TRUE(bench.prompts.last().contains(QStringLiteral("Line 49"))) << bench.prompts.last().toStdString();
}

TEST_F(MainTextImport, AnExistingProjectIsReplacedOnlyWithConsentAndComesBackWhenTheImportFails)
{
    const std::string old = "an earlier project";
    write(projectFile, old);
    write(textFile, SinglePanelTextConfiguration());
    TfrmMain& window = bench.window();

    // Declining the replace prompt ends the import with false before anything is written. The old
    // bytes stay and no project opens.
    bench.prompts.answers.push_back(PromptAnswer::No);
    EXPECT_FALSE(window.ImportTextConfig(textFile));
    EXPECT_EQ(ReadFileBytes(projectFile), old);
    EXPECT_FALSE(window.Project().IsOpen());

    // With consent given but a text that fails, the earlier project must come back exactly as it
    // was.
    write(textFile, SinglePanelTextConfiguration("x"));
    bench.prompts.answers.push_back(PromptAnswer::Yes);
    EXPECT_FALSE(window.ImportTextConfig(textFile));
    EXPECT_EQ(ReadFileBytes(projectFile), old);
    // The only two entries allowed are Warehouse.vkq and Warehouse.prm. A leftover backup or
    // partial file would make three.
    EXPECT_EQ(std::distance(fs::directory_iterator(bench.projectPath("")), fs::directory_iterator()), 2)
        << "no copy is left beside it";

    // With consent and a valid text, the import succeeds and overwrites the old bytes.
    write(textFile, SinglePanelTextConfiguration());
    bench.prompts.answers.push_back(PromptAnswer::Yes);
    EXPECT_TRUE(window.ImportTextConfig(textFile));
    EXPECT_NE(ReadFileBytes(projectFile), old);
}

// Collects the menu's item texts in menu order, so a test can look for a path among them.
QStringList mainTextImportMenuTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* item : menu.actions())
        texts << item->text();
    return texts;
}

// Collects only the top-level rows, and only their first column, which is where the start page and
// start dialog show a file.
QStringList mainTextImportRowTexts(const QTreeWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        texts << list.topLevelItem(row)->text(0);
    return texts;
}

// A newcomer opens a panel's text configuration through File > Open, works on it, closes it
// and comes back the next day: the project the import made is where they look for it, and
// its window reads the same as on the first day.
TEST_F(MainTextImport, TheImportedProjectIsFoundAgainAndReadsTheSameWhenReopened)
{
    write(textFile, SinglePanelTextConfiguration());
    TfrmMain& window = bench.window();
    window.show();

    // The scripted file dialog answers with the text file, so File > Open imports it.
    bench.prompts.files = {textFile};
    window.mnuOpen->trigger();
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    // The Open dialog offers every kind of project at once, then each kind on its own.
    const auto dialog = std::find_if(bench.prompts.shown.begin(), bench.prompts.shown.end(),
                                     [](const auto& shown) { return shown.kind == ScriptedPrompts::Kind::OpenFile; });
    ASSERT_NE(dialog, bench.prompts.shown.end());
    // Qt separates filter entries with ";;". The first entry must cover every pattern at once.
    const QStringList filters = QtFileFilter(dialog->request.Filter).split(QStringLiteral(";;"));
    ASSERT_FALSE(filters.isEmpty());
    for (const char* pattern : {"*.qsn", "*.qsv", "*.prm", "*.vkq"}) {
        EXPECT_TRUE(filters.front().contains(QLatin1String(pattern))) << filters.front().toStdString();
        // Each pattern appears exactly twice: once in the combined entry and once in its own.
        EXPECT_EQ(filters.filter(QLatin1String(pattern)).size(), 2) << pattern;
    }
    const QString importedTitle = window.windowTitle();
    // The title names the .prm, not the .vkq it came from.
    EXPECT_TRUE(importedTitle.endsWith(QString::fromStdString(projectFile))) << importedTitle.toStdString();

    // The project is in Reopen; the text it came from is not.
    const QStringList reopen = mainTextImportMenuTexts(*window.mnuReopen);
    EXPECT_TRUE(reopen.contains(QString::fromStdString(projectFile))) << reopen.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(reopen.contains(QString::fromStdString(textFile)));

    // Closed, the start page lists it, and so does the start dialog in either file type.
    window.mnuClose->trigger();
    ASSERT_FALSE(window.Project().IsOpen());
    EXPECT_TRUE(mainTextImportRowTexts(*window.ListView).contains(QString::fromStdString(projectFile)))
        << mainTextImportRowTexts(*window.ListView).join(QLatin1Char('|')).toStdString();
    // For both values of ZephraFiles, the start dialog's recent list holds exactly one row, the
    // project's bare file name.
    for (const bool vireo : {false, true}) {
        window.frmNew->ZephraFiles = vireo;
        window.FillStartDialogLists();
        EXPECT_EQ(mainTextImportRowTexts(*window.frmNew->lsvRecentConfig), QStringList{QStringLiteral("Warehouse.prm")}) << vireo;
    }

    // Reopened from the menu, the window reads as it did after the import.
    QAction* item = nullptr;
    // If several actions carried the path, the last one found would be triggered.
    for (QAction* candidate : window.mnuReopen->actions())
        if (candidate->text() == QString::fromStdString(projectFile))
            item = candidate;
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    EXPECT_TRUE(deviceAt5());
    // After reopening from the menu, the title must equal the one recorded right after the import.
    EXPECT_EQ(window.windowTitle(), importedTitle);
}

TEST_F(MainTextImport, ThePanelNameIsTheNameLineWithoutItsLastCharacter)
{
    std::string text = SinglePanelTextConfiguration();
    // The 10 characters of "Warehouse#" become "Warehouse Panel~". Dropping the last character
    // gives "Warehouse Panel". If the search finds nothing, replace throws std::out_of_range.
    text.replace(text.find("Warehouse#"), 10, "Warehouse Panel~");
    write(textFile, text);
    TfrmMain& window = bench.window();
    // Returns "no panel" when there is no live panel, so the EXPECT_EQ shows that case instead of
    // crashing.
    auto name = [&window] {
        TNetNode& nodes = *window.GetNetwork().Nodes;
        const std::vector<int32_t> panels = nodes.LivePanels();
        const std::optional<NodeRecord> first = panels.empty() ? std::nullopt : nodes.at(panels.front());
        return first ? first->GetLocationText() : std::string("no panel");
    };
    window.OpenProject(textFile, false);
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    EXPECT_EQ(name(), "Warehouse Panel");
    window.CloseProject();
    window.OpenProject(projectFile, false);
    ASSERT_TRUE(window.Project().IsOpen());
    EXPECT_EQ(name(), "Warehouse Panel");
}

} // namespace

// An imported photo sensor whose day value was never set (0) showed "55" in the editor, outside
// its range of 1 to 5, so OK refused a value the user never typed. It shows what is stored, the
// editor names the value as it opens, and what the user then types is stored.
TEST_F(MainTextImport, AStoredSensitivityOutsideTheEditorsRangeIsShownAndNamedNotReplaced)
{
    std::string text = SinglePanelTextConfiguration();
    const std::string sensor = "2~0~20~Dock#";
    ASSERT_NE(text.find(sensor), std::string::npos);
    // The third field of the sensor's record becomes 0, the never-set value the comment above
    // describes.
    text.replace(text.find(sensor), sensor.size(), "2~0~0~Dock#");
    write(textFile, text);
    TfrmMain& window = bench.window();
    window.show();
    window.OpenProject(textFile, false);
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    const std::optional<int32_t> device = deviceAt5();
    ASSERT_TRUE(device);
    TDevice& devices = *window.GetNetwork().Nodes->Loops->Devices;
    // Editor items are keyed by "D" followed by the device's record number.
    const std::string itemKey = "D" + std::to_string(*device);
    ASSERT_TRUE(devices.SubDevices->point(*device, 0));
    // Before any editing, the stored field must still be the imported 0.
    ASSERT_EQ(devices.SubDevices->point(*device, 0)->Bytes().getInt16(corvex::testing::SubDevFieldAt::DaySensitivity), 0);
    // Clearing the prompts means the warning count below counts only what the editor says as it
    // opens.
    bench.prompts.clear();

    bool accepted = false;
    ModalScript script;
    script.then<TfrmEdit>([&](TfrmEdit& f) {
        // Lets the work the editor queued while opening run, including its warning, before the box
        // and the prompts are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(f.cmbDaySens->currentText(), QStringLiteral("0"));
        const std::vector<QString> named = bench.prompts.messages(MessageKind::Warning);
        ASSERT_EQ(named.size(), 1u);
        EXPECT_TRUE(named.front().contains(QStringLiteral("day sensitivity"))) << named.front().toStdString();
        EXPECT_TRUE(named.front().contains(QStringLiteral(", 0,"))) << named.front().toStdString();
        EXPECT_TRUE(named.front().contains(QStringLiteral("1 to 5"))) << named.front().toStdString();
        // The user types a value of the range into the day box and OKs.
        f.cmbDaySens->lineEdit()->selectAll();
        QTest::keyClicks(f.cmbDaySens->lineEdit(), QStringLiteral("3"));
        EXPECT_EQ(f.cmbDaySens->currentText(), QStringLiteral("3"));
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
        accepted = f.result() == QDialog::Accepted;
    });
    // EditItem runs the editor modally. The script above plays the user's part inside it.
    window.Editing().EditItem(itemKey, "");
    // Any dialog the script did not expect would be counted here.
    EXPECT_EQ(script.unscripted, 0);
    EXPECT_TRUE(accepted) << bench.prompts.last().toStdString();
    EXPECT_TRUE(bench.prompts.messages(MessageKind::Error).empty()) << bench.prompts.last().toStdString();
    ASSERT_EQ(deviceAt5(), device);
    ASSERT_TRUE(devices.SubDevices->point(*device, 0));
    // After the user chose 3 and pressed OK, the field holds 300, no longer the imported 0.
    EXPECT_EQ(devices.SubDevices->point(*device, 0)->Bytes().getInt16(corvex::testing::SubDevFieldAt::DaySensitivity), 300);
}
