// The group, area and sensor mode-change wizards driven offscreen through their own
// operations: Load then Finish unchanged, names, numbers, operators, filters and limits.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <fstream>
#include <sstream>

#include "causeeffect/EntryKindRules.h"
#include "causeeffect/QrGroup.h"
#include "causeeffect/VGroup.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VNetwork.h"
#include "support/ListSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/ScriptedPrompts.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

class EntryKindWizards : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        site = BuildSmallSite(network);
    }
    void TearDown() override
    {
        network.CloseAll();
        ResetEditionBlock();
    }
    std::string file(const std::string& name) const
    {
        std::ifstream in(network.TablePath(name), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Every offered key of each list, in reverse order (so stored order differs from list order).
    static CEEntryState everyRow(const CEWalkRules& rules, TNetwork& network)
    {
        const CEWalkRows rows = WalkNetworkRows(network, rules);
        CEEntryState state;
        state.Lists.resize(rows.Lists.size());
        for (std::size_t i = 0; i < rows.Lists.size(); ++i)
            for (auto it = rows.Lists[i].rbegin(); it != rows.Lists[i].rend(); ++it)
                state.Lists[i].push_back(it->Key);
        return state;
    }
    int32_t addGroup(const std::string& name, int32_t number, int16_t op = CEOperatorOr, bool full = false)
    {
        const int32_t record = AddEmptyGroup(network, name);
        TGroup& groups = *network.Groups;
        EXPECT_TRUE(groups.Read(record));
        CEEntryState state = full ? everyRow(GroupRowRules(false), network) : CEEntryState{};
        if (full)
            state.Lists[GroupZone] = {12, 3, 7};
        state.Operator = op;
        state.GroupNumber = number;
        FillGroupRecord(state, groups);
        EXPECT_TRUE(groups.WriteCurrent());
        return record;
    }
    // The wizard as the edit flow prepares it.
    void openGroup(TfrmGroup& wizard, int32_t record)
    {
        wizard.FillLists(network, false);
        wizard.LoadGroup(record);
        ASSERT_TRUE(network.Groups->Read(record));
        wizard.FillGroupNumbers(network, network.Groups->GetGroupNumber());
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    BuiltSite site;
    ScriptedPrompts prompts;
};

// ---- Groups ------------------------------------------------------------------------------------

TEST_F(EntryKindWizards, GroupLoadThenFinishUnchangedKeepsTheBytesAndItsNumber)
{
    for (int32_t number : {1, 3, 4})
        addGroup("Other " + std::to_string(number), number);
    const int32_t group = addGroup("Plant room", 2, CEOperatorNot, true);
    const std::string before = file(network.GroupFileName);
    TfrmGroup wizard;
    openGroup(wizard, group);
    EXPECT_TRUE(wizard.radNot->isChecked());
    EXPECT_EQ(wizard.lsvZoneInputs->TickedCount(), 3);
    EXPECT_EQ(wizard.OwnInputCount, wizard.lsvLoopInputs->TickedCount() + wizard.lsvIOInputs->TickedCount() +
                                        wizard.lsvLocalIOInputs->TickedCount() + 3);
    ASSERT_EQ(wizard.cmbGrpNum->count(), 97);
    EXPECT_EQ(wizard.cmbGrpNum->currentText(), QStringLiteral("2"));
    EXPECT_EQ(wizard.cmbGrpNum->itemText(1), QStringLiteral("5"));
    // The loop rows carry the fixed-layout caption; the filter offers their kinds.
    ASSERT_GT(wizard.lsvLoopInputs->RowCount(), 0);
    EXPECT_TRUE(wizard.lsvLoopInputs->topLevelItem(0)->text(0).startsWith(QStringLiteral("    01        Loop 1")));
    EXPECT_GT(wizard.cmbchkbox->count(), 1);
    wizard.show();
    EXPECT_TRUE(wizard.cmdNext->isEnabled());
    EXPECT_FALSE(wizard.cmdBack->isEnabled());
    wizard.cmdNext->click();
    EXPECT_EQ(wizard.CurrentPage(), 1);
    EXPECT_EQ(wizard.cmdNext->text(), QStringLiteral("Finish"));
    EXPECT_TRUE(wizard.cmdBack->isEnabled());
    wizard.cmdNext->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(file(network.GroupFileName), before);
}

TEST_F(EntryKindWizards, GroupOperatorsNeedTheirInputs)
{
    const int32_t group = addGroup("Stairs 2", 9);
    TfrmGroup wizard;
    openGroup(wizard, group);
    wizard.show();
    wizard.lsvZoneInputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // AND with one input: the count leaves "Next >" as the showing set it, and it moves on.
    wizard.cmdNext->setEnabled(false);
    wizard.radGroupAnd->setChecked(true);
    EXPECT_FALSE(wizard.cmdNext->isEnabled());
    wizard.cmdNext->setEnabled(true);
    wizard.cmdNext->click();
    EXPECT_EQ(wizard.CurrentPage(), 1);
    wizard.cmdBack->click();
    ASSERT_EQ(wizard.CurrentPage(), 0);
    // Coincidence with one input never moves on; NOT with one does.
    wizard.radGroupConicidence->setChecked(true);
    wizard.cmdNext->setEnabled(true);
    wizard.cmdNext->click();
    EXPECT_EQ(wizard.CurrentPage(), 0);
    wizard.radNot->setChecked(true);
    EXPECT_TRUE(wizard.cmdNext->isEnabled());
    wizard.cmdNext->click();
    EXPECT_EQ(wizard.CurrentPage(), 1);
    // An empty name is stored as "Group", made unique against the other groups.
    addGroup("group", 10);
    wizard.cmbLocation->setEditText(QString());
    wizard.cmdNext->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    TGroup& groups = *network.Groups;
    ASSERT_TRUE(groups.Read(group));
    EXPECT_EQ(groups.GetName(), "Group(1)");
    EXPECT_EQ(groups.GetOperator(), CEOperatorNot);
    EXPECT_EQ(groups.GetInZones(0), 1);
    EXPECT_EQ(groups.GetInputCount(), 1);
    EXPECT_EQ(groups.GetOutputCount(), 0);
}

TEST_F(EntryKindWizards, GroupNumberOutsideTheRangeGetsTheLowestFree)
{
    const int32_t taken = addGroup("One", 1);
    (void)taken;
    const int32_t group = addGroup("Odd", 250, CEOperatorOr);
    TfrmGroup wizard;
    openGroup(wizard, group);
    EXPECT_EQ(wizard.cmbGrpNum->currentText(), QStringLiteral("2"));
    wizard.lsvZoneInputs->topLevelItem(4)->setCheckState(0, Qt::Checked);
    wizard.ShowPage(1);
    EXPECT_TRUE(wizard.SaveGroup());
    ASSERT_TRUE(network.Groups->Read(group));
    EXPECT_EQ(network.Groups->GetGroupNumber(), 2);
    EXPECT_EQ(network.Groups->GetName(), "Odd");
}

TEST_F(EntryKindWizards, GroupKindFilterTicksOnlyItsKindOnTheLoopTab)
{
    const int32_t group = addGroup("Filtered", 5);
    TfrmGroup wizard;
    openGroup(wizard, group);
    wizard.show();
    ASSERT_GE(wizard.cmbchkbox->count(), 2);
    EXPECT_EQ(wizard.cmdSelAll->text(), QStringLiteral("Check"));
    wizard.cmbchkbox->setCurrentIndex(1);
    const QString kind = wizard.cmbchkbox->currentText();
    wizard.cmdSelAll->click();
    int expected = 0;
    for (int i = 0; i < wizard.lsvLoopInputs->RowCount(); ++i)
        expected += wizard.lsvLoopInputs->topLevelItem(i)->text(1) == kind ? 1 : 0;
    EXPECT_EQ(wizard.lsvLoopInputs->TickedCount(), expected);
    EXPECT_LT(expected, wizard.lsvLoopInputs->RowCount());
    wizard.pgcActionInputs->setCurrentIndex(TfrmGroup::tabZoneInputs);
    EXPECT_FALSE(wizard.cmbchkbox->isVisible());
    EXPECT_EQ(wizard.cmdSelAll->text(), QStringLiteral("Check All"));
    wizard.cmdSelAll->click();
    EXPECT_EQ(wizard.lsvZoneInputs->TickedCount(), 500);
    EXPECT_EQ(prompts.shown.size(), 0u);
}

} // namespace
