#include <gtest/gtest.h>

#include "app/project/ProjectFiles.h"
#include "app/shell/QrMain.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/TempDir.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScriptedPrompts.h"
#include "comms/QrPrimo.h"
#include <QAction>

#include <filesystem>
#include <fstream>

using namespace corvex;
using namespace corvex::testing;

namespace {

namespace fs = std::filesystem;

// A text configuration of the first protocol with one photo sensor at address 5.
std::string textConfiguration(const std::string& deviceCount = "1")
{
    std::string text = "CORVEX\r\n0\r\nWarehouse#\r\n1234\r\n10~0\r\n";
    text += "480~1020~480~1020~480~1020~480~1020~480~1020~480~1020~480~1020\r\n0\r\n12\r\n";
    for (int i = 0; i < 16; ++i)
        text += "0~\r\n";
    for (int i = 0; i < 24; ++i)
        text += "0~0~\r\n";
    text += deviceCount + "\r\n5~136~\r\n2~0~20~Dock#\r\n0\r\n0\r\n";
    return text;
}

class MainTextImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(bench.projectPath(""));
        textFile = bench.projectPath("Warehouse.vkq");
        projectFile = bench.projectPath("Warehouse.prm");
    }
    void TearDown() override { SetNetworkType(0); }
    void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    bool hasDeviceAt5()
    {
        TNetwork& network = bench.window().GetNetwork();
        TNetNode& nodes = *network.Nodes;
        return nodes.First() && nodes.Loops->FindFirst(nodes.CurrentRecord()) &&
               nodes.Loops->Devices->FindAndRead(nodes.Loops->CurrentRecord(), 5);
    }

    MainWindowBench bench;
    std::string textFile;
    std::string projectFile;
};

TEST_F(MainTextImport, OpeningATextConfigurationMakesASavedSinglePanelProjectBesideIt)
{
    write(textFile, textConfiguration());
    TfrmMain& window = bench.window();
    window.OpenProject(textFile, false);
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    EXPECT_EQ(NetworkType(), 1);
    EXPECT_TRUE(hasDeviceAt5());
    EXPECT_FALSE(window.Project().IsModified()) << "the import is written into the project file at once";
    ASSERT_TRUE(fs::exists(projectFile));

    window.CloseProject();
    window.OpenProject(projectFile, false);
    ASSERT_TRUE(window.Project().IsOpen());
    EXPECT_TRUE(hasDeviceAt5());
}

TEST_F(MainTextImport, TheStartDialogsChoiceOfATextConfigurationImportsIt)
{
    write(textFile, textConfiguration());
    TfrmMain& window = bench.window();
    StartChoice choice;
    choice.Kind = StartChoice::Action::Open;
    choice.File = textFile;
    window.ApplyStartChoice(choice);
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    EXPECT_TRUE(hasDeviceAt5());
    EXPECT_TRUE(fs::exists(projectFile));
}

TEST_F(MainTextImport, PanelConnectionOnASinglePanelProjectOpensItsTransferWindow)
{
    write(textFile, textConfiguration());
    TfrmMain& window = bench.window();
    window.OpenProject(textFile, false);
    ASSERT_TRUE(window.Project().IsOpen());
    ModalScript script;
    bool shown = false;
    script.then<TfrmPrimo>([&](TfrmPrimo& primo) {
        shown = true;
        EXPECT_EQ(primo.ComNumber(), 1);
        primo.reject();
    });
    ASSERT_TRUE(window.actPCConnect->isEnabled());
    window.actPCConnect->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(window.Project().IsOpen());
}

TEST_F(MainTextImport, AFailedImportNamesItsLineAndLeavesNothingBehind)
{
    write(textFile, textConfiguration("128"));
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
    write(textFile, textConfiguration());
    TfrmMain& window = bench.window();

    bench.prompts.answers.push_back(PromptAnswer::No);
    EXPECT_FALSE(window.ImportTextConfig(textFile));
    EXPECT_EQ(ReadFileBytes(projectFile), old);
    EXPECT_FALSE(window.Project().IsOpen());

    write(textFile, textConfiguration("x"));
    bench.prompts.answers.push_back(PromptAnswer::Yes);
    EXPECT_FALSE(window.ImportTextConfig(textFile));
    EXPECT_EQ(ReadFileBytes(projectFile), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(bench.projectPath("")), fs::directory_iterator()), 2)
        << "no copy is left beside it";

    write(textFile, textConfiguration());
    bench.prompts.answers.push_back(PromptAnswer::Yes);
    EXPECT_TRUE(window.ImportTextConfig(textFile));
    EXPECT_NE(ReadFileBytes(projectFile), old);
}

TEST_F(MainTextImport, ThePanelNameIsTheNameLineWithoutItsLastCharacter)
{
    std::string text = textConfiguration();
    text.replace(text.find("Warehouse#"), 10, "Warehouse Panel~");
    write(textFile, text);
    TfrmMain& window = bench.window();
    auto name = [&window] {
        TNetNode& nodes = *window.GetNetwork().Nodes;
        return nodes.First() ? nodes.GetLocationText() : std::string("no panel");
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
