// Editing existing cause-and-effect entries through the main window's dispatcher.

#include <gtest/gtest.h>

#include "app/cecommands/CECommands.h"
#include "app/editing/EditCommands.h"
#include "app/navigator/CEEditTable.h"
#include "app/shell/QrMain.h"
#include "causeeffect/QRCEArea.h"
#include "causeeffect/QrCEAction.h"
#include "causeeffect/QrCEDis.h"
#include "causeeffect/QrCEModeCh.h"
#include "causeeffect/QrCETest.h"
#include "causeeffect/QrCETotal.h"
#include "causeeffect/QrGroup.h"
#include "model/MessageKind.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VModeCh.h"
#include "model/VNetwork.h"
#include "model/VTest.h"
#include "support/ListSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

using namespace corvex;
using namespace corvex::testing;

namespace {

class MainCEEditTest : public ::testing::Test {
protected:
    // absent is passed to LeaveRoomForEntries after the small site is built. The tests open with
    // the default 0, except one that opens with 2.
    TfrmMain& open(int16_t absent = 0)
    {
        const std::string project = bench.makeProject("Site.qsn", [absent](TNetwork& network) {
            BuildSmallSite(network);
            LeaveRoomForEntries(network, absent);
        });
        TfrmMain& window = bench.openProject(project);
        return window;
    }
    // Where a scripted wizard opened; -1 remains in any field the callback did not record.
    struct Opened {
        int page = -1;
        int tab = -1;
    };
    // Scripts the action wizard to record where it opened and to close with Cancel or OK.
    static Opened scriptAction(ModalScript& script, bool finish, const QString& rename = {})
    {
        auto opened = std::make_shared<Opened>();
        script.then<TfrmCEActionWiz>([opened, finish, rename](TfrmCEActionWiz& wizard) {
            opened->page = wizard.CurrentPage();
            // Page 0 holds the input tabs and the other pages hold the output tabs, so the tab
            // index is read from the tab widget of the page shown.
            opened->tab = opened->page == 0 ? wizard.pgcActionInputs->currentIndex()
                                            : wizard.pgcActionOutputs->currentIndex();
            if (!finish) {
                wizard.cmdCancel->click();
                return;
            }
            if (!rename.isEmpty())
                wizard.cmbLocation->setEditText(rename);
            // Finish's own checks belong to the wizard's tests; here the edit flow after OK.
            ASSERT_TRUE(wizard.SaveAction());
            wizard.accept();
            EXPECT_TRUE(wizard.isHidden());
        });
        s_last = opened;
        return {};
    }
    // Shared with the callback, so the record outlives the script and stays readable until the
    // next scriptAction replaces it.
    static inline std::shared_ptr<Opened> s_last;

    MainWindowBench bench;
};

TEST_F(MainCEEditTest, ItemsOpenTheActionWizardOnTheirPageAndTab)
{
    TfrmMain& window = open();
    struct Case {
        std::string key;
        std::string owner;
        int page;
        int tab;
    };
    // A list row takes the action from its folder, whatever number its own key holds.
    const Case cases[] = {{"K0", "G0", 0, TfrmCEActionWiz::tabLoopInputs},
                          {"N9", "K0", 0, TfrmCEActionWiz::tabZoneInputs},
                          {"S7", "P0", 1, TfrmCEActionWiz::tabZoneOutputs},
                          {"T3", "P0", 1, TfrmCEActionWiz::tabPanelOutputs}};
    // In each case the wizard opens on the expected page and tab, editing the existing action,
    // record 0, rather than a new entry.
    for (const Case& c : cases) {
        ModalScript script;
        scriptAction(script, false);
        window.Editing().EditItem(c.key, c.owner);
        ASSERT_EQ(script.titles.size(), 1u) << c.key;
        EXPECT_EQ(s_last->page, c.page) << c.key;
        EXPECT_EQ(s_last->tab, c.tab) << c.key;
        EXPECT_FALSE(window.CauseAndEffect().ActionWizard().NewEntry);
        EXPECT_EQ(window.CauseAndEffect().ActionWizard().RecordNumber(), 0);
    }
    // No valid number, or a deleted record: nothing opens.
    for (const auto& [key, owner] : {std::pair<std::string, std::string>{"Kx", "G0"}, {"G41", ""}, {"S1", ""}}) {
        ModalScript script;
        window.Editing().EditItem(key, owner);
        EXPECT_TRUE(script.titles.empty()) << key;
    }
}

TEST_F(MainCEEditTest, AbsentItemsRefuseTheWizardExceptFromASubDeviceRow)
{
    // Opened with 2, action G0 under J0 is refused with one warning carrying CEAbsentText, and no
    // dialog opens. Sub-device row s0 under B0 still opens the action wizard, with no warning.
    TfrmMain& window = open(2);
    {
        ModalScript script;
        window.Editing().EditItem("G0", "J0");
        EXPECT_TRUE(script.titles.empty());
        ASSERT_EQ(bench.prompts.messages(MessageKind::Warning).size(), 1u);
        EXPECT_EQ(bench.prompts.messages(MessageKind::Warning).front(), QString::fromLatin1(CEAbsentText));
    }
    // The refusal's prompts are cleared, so the last check sees only the prompts of the second
    // edit.
    bench.prompts.clear();
    ModalScript script;
    scriptAction(script, false);
    window.Editing().EditItem("s0", "B0");
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_TRUE(bench.prompts.messages(MessageKind::Warning).empty());
}

TEST_F(MainCEEditTest, OkReplacesTheEntryNodeAndSelectsThePreviousKeyAgain)
{
    // After OK with a new name, the tree node G0 carries that name and stands exactly once under
    // J0, so the entry node was replaced rather than added again. The earlier selection K0 is
    // restored and the project is marked modified. The new name heads RecentTexts and is stored in
    // action 0.
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    SelectTreeKey(window, "K0");
    window.SetModified(false);
    ModalScript script;
    scriptAction(script, true, QStringLiteral("Renamed action"));
    window.Editing().EditItem("K0", "G0");
    ASSERT_EQ(script.titles.size(), 1u);
    EXPECT_TRUE(bench.prompts.texts().empty());
    const NavigatorNode* node = window.Tree().FindByKey("G0");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Caption, "Renamed action");
    int count = 0;
    for (const auto& child : window.Tree().FindByKey("J0")->Children)
        count += child->Key == "G0";
    EXPECT_EQ(count, 1);
    EXPECT_EQ(window.SelectedKey(), "K0");
    EXPECT_TRUE(window.Project().IsModified());
    ASSERT_FALSE(network.RecentTexts.empty());
    EXPECT_EQ(network.RecentTexts.front(), "Renamed action");
    ASSERT_TRUE(network.Actions->IsLiveAt(0));
    EXPECT_EQ(network.Actions->NameAt(0), "Renamed action");
}

TEST_F(MainCEEditTest, CancelChangesNothingAndTheFolderOpensTheSummary)
{
    // Cancelling the action wizard leaves the project unmodified. The J0 folder itself, given no
    // owner, opens the summary instead of a wizard.
    TfrmMain& window = open();
    window.SetModified(false);
    {
        ModalScript script;
        scriptAction(script, false);
        window.Editing().EditItem("G0", "J0");
        EXPECT_EQ(script.titles.size(), 1u);
        EXPECT_FALSE(window.Project().IsModified());
    }
    ModalScript script;
    script.then<TfrmCETotal>([](TfrmCETotal& summary) { summary.cmdOK->click(); });
    window.Editing().EditItem("J0", "");
    EXPECT_EQ(script.titles.size(), 1u);
}

// Every other kind opens its own wizard on the page and tab of the item.
TEST_F(MainCEEditTest, EveryKindOpensItsWizardOnItsPage)
{
    TfrmMain& window = open();
    struct Case {
        std::string key, owner;
        const char* wizard;
        int page, tab;
    };
    const Case cases[] = {{"F0", "J0", "TfrmCEDis", 0, 0},
                          {"c3", "F0", "TfrmCEDis", 1, TfrmCEDis::tabIOOutput},
                          {"g0", "J0", "TfrmCETestWiz", 0, -1},
                          {"y0", "J0", "TfrmGroup", 0, TfrmGroup::tabLoopInputs},
                          {"=4", "y0", "TfrmGroup", 0, TfrmGroup::tabZoneInputs},
                          {"x0", "", "TfrmArea", 0, -1},
                          {"^0", "x0", "TfrmArea", 1, -1},
                          {"10", "J0", "TfrmCEMode", 0, -1}};
    // Each case is scripted against the TfrmCEWizard base, so whichever wizard the key opens is
    // handled. Only the disablement and group wizards report a tab, and a case with tab -1 checks
    // the page only.
    for (const Case& c : cases) {
        ModalScript script;
        auto opened = std::make_shared<Opened>();
        script.then<TfrmCEWizard>([opened](TfrmCEWizard& wizard) {
            opened->page = wizard.CurrentPage();
            if (auto* group = qobject_cast<TfrmGroup*>(&wizard))
                opened->tab = group->pgcActionInputs->currentIndex();
            if (auto* dis = qobject_cast<TfrmCEDis*>(&wizard))
                opened->tab = opened->page == 0 ? dis->pgcDisabInputs->currentIndex() : dis->pgcDisabEffects->currentIndex();
            // A group wizard must offer at least one group number.
            if (auto* group = qobject_cast<TfrmGroup*>(&wizard)) {
                EXPECT_GT(group->cmbGrpNum->count(), 0);
            }
            EXPECT_FALSE(wizard.NewEntry);
            wizard.cmdCancel->click();
        });
        window.Editing().EditItem(c.key, c.owner);
        ASSERT_EQ(script.titles.size(), 1u) << c.key;
        EXPECT_EQ(opened->page, c.page) << c.key;
        if (c.tab >= 0) {
            EXPECT_EQ(opened->tab, c.tab) << c.key;
        }
    }
    // None of these edits may raise a warning.
    EXPECT_TRUE(bench.prompts.messages(MessageKind::Warning).empty());
}

TEST_F(MainCEEditTest, ARenamedAreaStandsOnceAtTheTopWithItsNewName)
{
    // After the area wizard saves the new name, x0 stands once among the top-level nodes with the
    // new caption and stays selected, and area 0 stores that name.
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    SelectTreeKey(window, "x0");
    ModalScript script;
    script.then<TfrmArea>([](TfrmArea& wizard) {
        wizard.cmbLocation->setEditText(QStringLiteral("West wing"));
        ASSERT_TRUE(wizard.SaveArea());
        wizard.accept();
    });
    window.Editing().EditItem("x0", "");
    ASSERT_EQ(script.titles.size(), 1u);
    int count = 0;
    for (const auto& node : window.Tree().TopLevel())
        count += node->Key == "x0";
    EXPECT_EQ(count, 1);
    EXPECT_EQ(window.Tree().FindByKey("x0")->Caption, "West wing");
    EXPECT_EQ(window.SelectedKey(), "x0");
    ASSERT_TRUE(network.Areas->IsLiveAt(0));
    EXPECT_EQ(network.Areas->NameAt(0), "West wing");
}

} // namespace
