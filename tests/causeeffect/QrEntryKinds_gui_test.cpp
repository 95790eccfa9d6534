// The group, area and sensor mode-change wizards driven offscreen through their own
// operations: Load then Finish unchanged, names, numbers, operators, filters and limits.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <memory>
#include <set>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "causeeffect/EntryKindRules.h"
#include "model/SubDevView.h"
#include "widgets/ShowModal.h"
#include "widgets/SpinEdit.h"
#include "causeeffect/QRCEArea.h"
#include "causeeffect/QrCEModeCh.h"
#include "causeeffect/QrModeDlg.h"
#include "model/IOPointView.h"
#include "model/VModeCh.h"
#include "causeeffect/QrGroup.h"
#include "causeeffect/QrCEAction.h"
#include "causeeffect/QrCEDis.h"
#include "causeeffect/QrCETest.h"
#include "model/MessageKind.h"
#include "model/VArea.h"
#include "model/VGroup.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/FileSizeLimit.h"
#include "support/CEEntries.h"
#include "support/CESettings.h"
#include "support/ListSite.h"
#include "support/ModuleChannels.h"
#include "support/PointSettings.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/KeyboardAccess.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// Each test gets its own fixture: a temporary directory holding a freshly created configuration, a
// small site built into it, a silent host and scripted prompts that record each message the code
// under test shows.
class EntryKindWizards : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called both here and in TearDown, so no test starts from, or leaves behind, what another
        // test set through it.
        ResetEditionBlock();
        // The host is attached before any configuration is created or site built.
        network.SetHost(&host);
        // A fatal failure in SetUp stops the fixture, and gtest then skips the test body.
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        // The built site is kept because later tests take panels from it, e.g. site.panels.at(0).
        site = BuildSmallSite(network);
    }
    void TearDown() override
    {
        // Closes the tables while their files in dir still exist; the members are destroyed only
        // after TearDown returns.
        network.CloseAll();
        ResetEditionBlock();
    }
    // Returns a table file's raw bytes, so a test can compare a file before and after a wizard
    // byte for byte; a file that cannot be opened reads as an empty string.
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
        // For a list whose rows carry keys 1, 2, 3, the stored list becomes {3, 2, 1}.
        for (std::size_t i = 0; i < rows.Lists.size(); ++i)
            for (auto it = rows.Lists[i].rbegin(); it != rows.Lists[i].rend(); ++it)
                state.Lists[i].push_back(it->Key);
        return state;
    }
    // Adds an empty group, then stores its operator and number; with full set, every offered row
    // is stored, but the zone list is replaced by exactly three keys.
    int32_t addGroup(const std::string& name, int32_t number, int16_t op = CEOperatorOr, bool full = false)
    {
        const int32_t record = AddEmptyGroup(network, name);
        // Without full, every list is left empty and only the operator and number are stored.
        CEEntryState state = full ? everyRow(GroupRowRules(false), network) : CEEntryState{};
        if (full)
            state.Lists[GroupZone] = {12, 3, 7};
        state.Operator = op;
        state.GroupNumber = number;
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_TRUE(StoreEditedRecord(*network.Groups, record, [&](GroupRecord& group) { FillGroupRecord(state, group); }));
        return record;
    }
    // The wizard as the edit flow prepares it.
    void openGroup(TfrmGroup& wizard, int32_t record)
    {
        // Lists are filled before the group is loaded, and group numbers last, in the same order
        // the edit flow uses.
        wizard.FillLists(network);
        wizard.LoadGroup(record);
        // The number offered in the combo is read back from the stored record, not from the
        // wizard.
        const std::optional<GroupSettings> group = GroupFieldsOf(*network.Groups, record);
        // A failure here returns only from this helper; the calling test carries on.
        ASSERT_TRUE(group);
        wizard.FillGroupNumbers(network, *group->GroupNumber);
    }

    // Holds Site.vqr and the table files that file() reads.
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    BuiltSite site;
    // Tests read prompts.shown, prompts.last() and prompts.messages() to see what the wizards
    // showed.
    ScriptedPrompts prompts;
};

// ---- Keys ----------------------------------------------------------------------------------------

// Every wizard's page buttons have a letter of their own (Alt+B, Alt+N, Alt+F on the last page),
// which no other caption of the wizard takes, so a listener turns the pages by keys alone.
TEST(WizardKeys, EveryWizardsPageButtonsHaveLettersNoOtherCaptionTakes)
{
    using Make = std::function<std::unique_ptr<TfrmCEWizard>()>;
    // Each entry builds a fresh wizard of its kind, so every wizard is checked with its own
    // captions.
    const std::pair<const char*, Make> wizards[] = {
        {"action", [] { return std::make_unique<TfrmCEActionWiz>(); }},
        {"disablement", [] { return std::make_unique<TfrmCEDis>(); }},
        {"test mode", [] { return std::make_unique<TfrmCETestWiz>(); }},
        {"group", [] { return std::make_unique<TfrmGroup>(); }},
        {"area", [] { return std::make_unique<TfrmArea>(); }},
        {"sensor mode change", [] { return std::make_unique<TfrmCEMode>(); }},
    };
    for (const auto& [name, make] : wizards) {
        SCOPED_TRACE(name);
        const std::unique_ptr<TfrmCEWizard> wizard = make();
        const QChar back = MnemonicOf(wizard->cmdBack->text());
        // Back must be reached by the letter b.
        EXPECT_EQ(back, QLatin1Char('b')) << wizard->cmdBack->text().toStdString();
        // Next is checked under both of its captions, because the same button reads Finish on the
        // last page.
        for (const char* caption : {WizardNextCaption, WizardFinishCaption}) {
            wizard->cmdNext->setText(QString::fromLatin1(caption));
            const QChar next = MnemonicOf(wizard->cmdNext->text());
            EXPECT_FALSE(next.isNull()) << caption;
            // Every child widget is searched; widgets that are neither buttons nor labels keep an
            // empty text and are skipped below.
            for (QWidget* other : wizard->findChildren<QWidget*>()) {
                if (other == wizard->cmdNext || other == wizard->cmdBack)
                    continue;
                QString text;
                if (auto* button = qobject_cast<QAbstractButton*>(other))
                    text = button->text();
                else if (auto* label = qobject_cast<QLabel*>(other))
                    text = label->text();
                const QChar letter = MnemonicOf(text);
                if (letter.isNull())
                    continue;
                EXPECT_NE(letter, next) << text.toStdString() << " takes the letter of " << caption;
                EXPECT_NE(letter, back) << text.toStdString() << " takes the letter of Back";
            }
        }
    }
}

// Alt+N and Alt+B reach Next and Back: the key presses the button (its click follows the press's
// short animation, as a click by a letter always does in Qt).
TEST_F(EntryKindWizards, AltNAndAltBPressNextAndBack)
{
    // A full group, so the wizard opens with ticked inputs on page 0.
    const int32_t group = addGroup("Plant room", 2, CEOperatorOr, true);
    TfrmGroup wizard;
    openGroup(wizard, group);
    wizard.show();
    // Keyboard shortcuts only reach the active window, so the offscreen wizard is made active.
    QApplication::setActiveWindow(&wizard);
    ASSERT_EQ(wizard.CurrentPage(), 0);
    QTest::keyClick(&wizard, Qt::Key_N, Qt::AltModifier);
    // Only the pressed state is checked, because the click that follows the key waits for the
    // button's animation.
    EXPECT_TRUE(wizard.cmdNext->isDown()) << "Alt+N did not press Next";
    // Lifting the press and clicking directly turns the page now, instead of waiting for the
    // delayed click.
    wizard.cmdNext->setDown(false);
    wizard.cmdNext->click();
    ASSERT_EQ(wizard.CurrentPage(), 1);
    QTest::keyClick(&wizard, Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(wizard.cmdBack->isDown()) << "Alt+B did not press Back";
    // The test ends here, so the delayed click of Back is never waited for.
    wizard.cmdBack->setDown(false);
}

// ---- Groups ------------------------------------------------------------------------------------

TEST_F(EntryKindWizards, GroupLoadThenFinishUnchangedKeepsTheBytesAndItsNumber)
{
    // Other groups take numbers 1, 3 and 4, so the number combo must skip them.
    for (int32_t number : {1, 3, 4})
        addGroup("Other " + std::to_string(number), number);
    const int32_t group = addGroup("Plant room", 2, CEOperatorNot, true);
    // Bytes taken before the wizard opens, to be compared after Finish.
    const std::string before = file(network.GroupFileName);
    TfrmGroup wizard;
    openGroup(wizard, group);
    EXPECT_TRUE(wizard.radNot->isChecked());
    EXPECT_EQ(wizard.lsvZoneInputs->TickedCount(), 3);
    // The own count covers the ticked rows of all four input lists; the zone list contributes its
    // 3.
    EXPECT_EQ(wizard.OwnInputCount, wizard.lsvLoopInputs->TickedCount() + wizard.lsvIOInputs->TickedCount() +
                                        wizard.lsvLocalIOInputs->TickedCount() + 3);
    // 97 is 100 less the three numbers 1, 3 and 4 held by other groups; the group's own 2 comes
    // first, then 5, the lowest free number.
    ASSERT_EQ(wizard.cmbGrpNum->count(), 97);
    EXPECT_EQ(wizard.cmbGrpNum->currentText(), QStringLiteral("2"));
    EXPECT_EQ(wizard.cmbGrpNum->itemText(1), QStringLiteral("5"));
    // The loop rows carry the fixed-layout caption; the filter offers their kinds.
    ASSERT_GT(wizard.lsvLoopInputs->RowCount(), 0);
    // The leading spaces are part of the fixed-layout caption, so they are compared too.
    EXPECT_TRUE(wizard.lsvLoopInputs->topLevelItem(0)->text(0).startsWith(QStringLiteral("    01        Loop 1")));
    EXPECT_GT(wizard.cmbchkbox->count(), 1);
    wizard.show();
    EXPECT_TRUE(wizard.cmdNext->isEnabled());
    // Back is disabled on the first page.
    EXPECT_FALSE(wizard.cmdBack->isEnabled());
    wizard.cmdNext->click();
    EXPECT_EQ(wizard.CurrentPage(), 1);
    // WithoutMnemonic drops the shortcut marker, so the caption is compared as plain text.
    EXPECT_EQ(WithoutMnemonic(wizard.cmdNext->text()), QStringLiteral("Finish"));
    EXPECT_TRUE(wizard.cmdBack->isEnabled());
    wizard.cmdNext->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    // Loading and then saving unchanged writes the record back exactly as it was stored.
    EXPECT_EQ(file(network.GroupFileName), before);
}

TEST_F(EntryKindWizards, GroupOperatorsNeedTheirInputs)
{
    // An OR group with empty lists and number 9.
    const int32_t group = addGroup("Stairs 2", 9);
    TfrmGroup wizard;
    openGroup(wizard, group);
    wizard.show();
    // Ticking the first zone row leaves exactly one input.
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
    // With Coincidence and one input, the click is refused and the page stays 0 even though Next
    // is enabled.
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
    const std::optional<GroupSettings> stored = GroupFieldsOf(*network.Groups, group);
    ASSERT_TRUE(stored);
    const GroupSettings& groups = *stored;
    // The empty name becomes "Group", which clashes with "group", so it is stored as "Group(1)".
    EXPECT_EQ(network.Groups->NameAt(group), "Group(1)");
    EXPECT_EQ(groups.Operator, CEOperatorNot);
    // The first zone row carries zone key 1.
    EXPECT_EQ(groups.InZones.at(0), 1);
    EXPECT_EQ(groups.InputCount, 1);
    EXPECT_EQ(groups.OutputCount, 0);
}

TEST_F(EntryKindWizards, GroupNumberOutsideTheRangeGetsTheLowestFree)
{
    const int32_t taken = addGroup("One", 1);
    (void)taken;
    // 250 lies outside the numbers the combo offers.
    const int32_t group = addGroup("Odd", 250, CEOperatorOr);
    TfrmGroup wizard;
    openGroup(wizard, group);
    // 1 is taken, so the lowest free number, 2, is offered in place of 250.
    EXPECT_EQ(wizard.cmbGrpNum->currentText(), QStringLiteral("2"));
    // A ticked zone row gives the group an input, so the save is not refused for lack of one.
    wizard.lsvZoneInputs->topLevelItem(4)->setCheckState(0, Qt::Checked);
    // Jumps straight to the last page and saves without clicking, so no modal result is involved.
    wizard.ShowPage(1);
    EXPECT_TRUE(wizard.SaveGroup());
    const auto storedGroups = GroupFieldsOf(*network.Groups, group);
    ASSERT_TRUE(storedGroups);
    EXPECT_EQ(storedGroups->GroupNumber, 2);
    // The name is kept; only the number is replaced.
    EXPECT_EQ(network.Groups->NameAt(group), "Odd");
}

TEST_F(EntryKindWizards, GroupKindFilterTicksOnlyItsKindOnTheLoopTab)
{
    const int32_t group = addGroup("Filtered", 5);
    TfrmGroup wizard;
    openGroup(wizard, group);
    wizard.show();
    // Entry 0 and at least one kind.
    ASSERT_GE(wizard.cmbchkbox->count(), 2);
    EXPECT_EQ(WithoutMnemonic(wizard.cmdSelAll->text()), QStringLiteral("Check"));
    wizard.cmbchkbox->setCurrentIndex(1);
    const QString kind = wizard.cmbchkbox->currentText();
    wizard.cmdSelAll->click();
    // Expected ticks are counted from the rows whose column 1 matches the chosen kind.
    int expected = 0;
    for (int i = 0; i < wizard.lsvLoopInputs->RowCount(); ++i)
        expected += wizard.lsvLoopInputs->topLevelItem(i)->text(1) == kind ? 1 : 0;
    EXPECT_EQ(wizard.lsvLoopInputs->TickedCount(), expected);
    // Strictly fewer than all rows, so the filter really excludes some.
    EXPECT_LT(expected, wizard.lsvLoopInputs->RowCount());
    wizard.pgcActionInputs->setCurrentIndex(TfrmGroup::tabZoneInputs);
    // The zone tab has no kind filter, and the button caption changes to match.
    EXPECT_FALSE(wizard.cmbchkbox->isVisible());
    EXPECT_EQ(WithoutMnemonic(wizard.cmdSelAll->text()), QStringLiteral("Check All"));
    wizard.cmdSelAll->click();
    // With no filter, every one of the 500 zone rows is ticked.
    EXPECT_EQ(wizard.lsvZoneInputs->TickedCount(), 500);
    // Neither the filtered tick nor the full tick shows a message.
    EXPECT_EQ(prompts.shown.size(), 0u);
}

} // namespace

// ---- Areas -------------------------------------------------------------------------------------

namespace {

// Adds helpers that pick and change points on the site's loops for area tests.
class AreaWizard : public EntryKindWizards {
protected:
    void setPointFunction(int32_t subDevice, int32_t function)
    {
        ASSERT_TRUE(SetPointFunction(*network.Nodes->Loops->Devices->SubDevices, subDevice, function));
    }
    // A point of one of the kinds (skipping the first `skip`), -1 when there is none.
    int32_t pointOfKind(std::initializer_list<int> kinds, int32_t skip = 0)
    {
        TSubDevice& points = *network.Nodes->Loops->Devices->SubDevices;
        for (int32_t n = 0; n < points.RecordCount(); ++n)
            if (std::find(kinds.begin(), kinds.end(), points.at(n)->GetKind()) != kinds.end() && skip-- == 0)
                return n;
        return -1;
    }
    // The first, or skip-th, point whose kind is 3, 4 or 5.
    int32_t callPoint(int32_t skip = 0) { return pointOfKind({3, 4, 5}, skip); }
    // An output point made extinguishant.
    int32_t extinguishantOutput()
    {
        const int32_t output = pointOfKind({6, 7});
        EXPECT_TRUE(MakePointExtinguishant(*network.Nodes->Loops->Devices->SubDevices, output));
        return output;
    }
    // Stores an area with every offered row ticked, each group added and hold fail-safe on; the
    // extinguishant output is made first, so it is among the walked rows.
    int32_t fullArea()
    {
        extinguishantOutput();
        const int32_t record = AddEmptyArea(network, "Plant");
        CEEntryState state = everyRow(AreaRowRules(false, false), network);
        for (const CEListRow& row : GroupRows(*network.Groups))
            state.Lists[AreaInGroups].insert(state.Lists[AreaInGroups].begin(), row.Key);
        state.HoldInputFailSafe = true;
        EXPECT_TRUE(StoreEditedRecord(*network.Areas, record, [&](AreaRecord& area) { FillAreaRecord(state, area); }));
        return record;
    }
};

TEST_F(AreaWizard, LoadThenFinishUnchangedKeepsTheBytes)
{
    const int32_t hold = callPoint();
    ASSERT_GE(hold, 0);
    // Function 14 is what the loaded row shows as "Hold".
    setPointFunction(hold, 14);
    const int32_t area = fullArea();
    const std::string before = file(network.AreaFileName);
    TfrmArea wizard;
    wizard.FillLists(network);
    wizard.LoadArea(area);
    // The tick comes from HoldInputFailSafe stored by fullArea.
    EXPECT_TRUE(wizard.chkFail->isChecked());
    EXPECT_GT(wizard.lst_1_ActionGroups->TickedCount(), 0);
    // fullArea ticked every fire input, so ticked equals rows.
    EXPECT_EQ(wizard.lst_1_LoopFireInputs->TickedCount(), wizard.lst_1_LoopFireInputs->RowCount());
    // The hold call point shows its function; detectors are offered whatever theirs.
    const QTreeWidgetItem* row = wizard.lst_1_LoopFireInputs->RowOfKey(hold);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(2), QStringLiteral("Hold"));
    wizard.show();
    EXPECT_TRUE(wizard.cmdNext->isEnabled());
    // Two clicks reach page 2, and the third finishes.
    wizard.cmdNext->click();
    wizard.cmdNext->click();
    EXPECT_EQ(wizard.CurrentPage(), 2);
    wizard.cmdNext->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(file(network.AreaFileName), before);
}

TEST_F(AreaWizard, NextNeedsInputsOutputsAndAName)
{
    // Makes an extinguishant output so the output list has a row to check.
    const int32_t output = extinguishantOutput();
    const int32_t area = AddEmptyArea(network, "Empty");
    TfrmArea wizard;
    wizard.FillLists(network);
    wizard.LoadArea(area);
    wizard.show();
    // With no inputs ticked, the click is refused on page 0.
    wizard.cmdNext->click();
    EXPECT_EQ(wizard.CurrentPage(), 0);
    EXPECT_TRUE(wizard.cmdNext->isEnabled()); // never disabled
    ASSERT_GT(wizard.lst_1_ActionGroups->RowCount(), 0);
    wizard.lst_1_ActionGroups->topLevelItem(0)->setCheckState(0, Qt::Checked); // one group is enough
    wizard.cmdNext->click();
    ASSERT_EQ(wizard.CurrentPage(), 1);
    // With no outputs ticked, page 1 refuses the click.
    wizard.cmdNext->click();
    EXPECT_EQ(wizard.CurrentPage(), 1);
    const QTreeWidgetItem* out = wizard.lst_2_LoopOutputs->RowOfKey(output);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->text(3), QStringLiteral("-"));
    EXPECT_EQ(out->text(4), QStringLiteral("YES")); // first-stage contact
    for (CECheckList* list : {wizard.lst_2_LoopOutputs, wizard.lst_2_IOMod, wizard.lst_2_LocalIO})
        list->SetAllTicked(true);
    wizard.cmdNext->click();
    ASSERT_EQ(wizard.CurrentPage(), 2);
    // An empty name makes Finish show a prompt and keep the wizard open.
    wizard.cmbLocation->setEditText(QString());
    wizard.cmdNext->click();
    EXPECT_EQ(prompts.last(), QStringLiteral("Enter an area name"));
    EXPECT_FALSE(wizard.isHidden());
    // Another area's name in other case gets "(1)".
    AddEmptyArea(network, "North");
    // "NORTH" clashes with the existing "North" despite the different case.
    wizard.cmbLocation->setEditText(QStringLiteral("NORTH"));
    wizard.cmdNext->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    const auto storedAreas = AreaFieldsOf(*network.Areas, area);
    ASSERT_TRUE(storedAreas);
    EXPECT_EQ(network.Areas->NameAt(area), "NORTH(1)");
    // The single ticked group is the area's only input.
    EXPECT_EQ(storedAreas->InputCount, 1);
    EXPECT_GT(storedAreas->OutputCount, 0);
    // fullArea was not used here, so fail-safe stays off.
    EXPECT_EQ(storedAreas->HoldInputFailSafe, 0);
}

TEST_F(AreaWizard, HoldFilterTicksOnlyItsRowsAndTooManyGroupsAreRefused)
{
    // Requires a second point of these kinds before changing both.
    ASSERT_GE(callPoint(1), 0);
    // Functions 14 and 13 give the filter its "Hold" and "Manual Release" entries.
    setPointFunction(callPoint(0), 14);
    setPointFunction(callPoint(1), 13);
    const int32_t area = AddEmptyArea(network, "Filtered");
    TfrmArea wizard;
    wizard.FillLists(network);
    wizard.LoadArea(area);
    wizard.show();
    const int hold = wizard.cmbchkbox->findText(QStringLiteral("Hold"));
    // Greater than 0, so "Hold" is a real kind and not entry 0.
    ASSERT_GT(hold, 0);
    EXPECT_GE(wizard.cmbchkbox->findText(QStringLiteral("Manual Release")), 0);
    wizard.cmbchkbox->setCurrentIndex(hold);
    wizard.cmdSelAll->click();
    // Only the hold point has that function, so exactly one row is ticked.
    ASSERT_EQ(wizard.lst_1_LoopFireInputs->TickedCount(), 1);
    EXPECT_EQ(wizard.lst_1_LoopFireInputs->TickedRows().front()->text(2), QStringLiteral("Hold"));
    // On the I/O tab the filter offers channel numbers; on the groups tab it is disabled.
    wizard.pgsAreaIn->setCurrentIndex(TfrmArea::tabIOModInputs);
    EXPECT_TRUE(wizard.cmbchkbox->isEnabled());
    EXPECT_EQ(wizard.cmbchkbox->itemText(0), QStringLiteral("Items"));
    // On the groups tab the filter is disabled and reset to entry 0.
    wizard.pgsAreaIn->setCurrentIndex(TfrmArea::tabActionGroups);
    EXPECT_FALSE(wizard.cmbchkbox->isEnabled());
    EXPECT_EQ(wizard.cmbchkbox->currentIndex(), 0);

    // 101 made-up group rows, one more than the limit, replace the listed groups.
    std::vector<CEListRow> groups;
    for (int32_t i = 0; i < 101; ++i)
        groups.push_back({i, {std::to_string(i + 1), "g", "OR"}});
    wizard.lst_1_ActionGroups->SetRows(groups);
    wizard.lst_1_ActionGroups->SetAllTicked(true);
    // Outputs are ticked, so the only check that fails is the group limit.
    wizard.lst_2_LoopOutputs->SetAllTicked(true);
    const std::string before = file(network.AreaFileName);
    wizard.ShowPage(2);
    wizard.cmbLocation->setEditText(QStringLiteral("Filtered"));
    wizard.cmdNext->click();
    EXPECT_EQ(prompts.last(), QStringLiteral("A maximum of 100 Groups allowed in an area"));
    EXPECT_FALSE(wizard.isHidden());
    // The refused Finish writes nothing to the area file.
    EXPECT_EQ(file(network.AreaFileName), before);
}

TEST_F(AreaWizard, TheChannel14OfAType32ModuleIsListedOnce)
{
    const int32_t module = AddModule(network, site.panels.at(0), 32, 20);
    ASSERT_GE(module, 0);
    // Record of channel 14 of the new module; -1 would mean it was not found.
    const int32_t channel14 = ChannelRecord(network, module, 14);
    ASSERT_GE(channel14, 0);
    TIOChannel& channels = *network.Nodes->Modules->Channels;
    ASSERT_TRUE(EditChannel(channels, channel14, [](RecordBuffer& b) {
        IOPointEdit::SetDirection(b, 0);
        IOPointEdit::SetInputAction(b, 15);
    }));
    // Walks the same rows the area wizard would list and counts the channel's key in the I/O input
    // list.
    const CEWalkRows rows = WalkNetworkRows(network, AreaRowRules(false, false));
    EXPECT_EQ(std::count_if(rows.Lists[AreaInIO].begin(), rows.Lists[AreaInIO].end(),
                            [&](const CEListRow& r) { return r.Key == channel14; }),
              1);
}

} // namespace

// ---- Sensor mode changes -----------------------------------------------------------------------

namespace {

// Adds sensors on the first two loops of the main panel and two empty mode changes, of which only
// header is edited.
class ModeWizard : public EntryKindWizards {
protected:
    void SetUp() override
    {
        EntryKindWizards::SetUp();
        // Multi-sensors of named modes at 5..9 and 12 on the main panel's first loop, one at 5
        // on its second loop.
        TNetNode& nodes = *network.Nodes;
        const int32_t h = site.panels.at(0);
        // LoopOf returns an optional, so it is asserted before it is dereferenced.
        ASSERT_TRUE(nodes.Loops->LoopOf(h, 0));
        const int32_t loop0 = *nodes.Loops->LoopOf(h, 0);
        ASSERT_TRUE(nodes.Loops->LoopOf(h, 1));
        const int32_t loop1 = *nodes.Loops->LoopOf(h, 1);
        for (int32_t address : {5, 6, 7, 8, 9, 12})
            ASSERT_TRUE(nodes.AddDevice(h, loop0, 14, address, 1, "Hall " + std::to_string(address)));
        const std::optional<int32_t> otherLoop = nodes.AddDevice(h, loop1, 14, 5, 1, "Other loop");
        ASSERT_TRUE(otherLoop);
        TSubDevice& points = *nodes.Loops->Devices->SubDevices;
        // Gives the other loop's sensor stored values 550 and 29 on its first point.
        ASSERT_TRUE(SetPointSensitivities(points, points.IndexOf(*otherLoop, 0), 550, 29));
        header = AddEmptyModeChange(network, "Weekend");
        ASSERT_GE(header, 0);
        other = AddEmptyModeChange(network, "Holiday");
        ASSERT_GE(other, 0);
    }
    void open(TfrmCEMode& wizard)
    {
        wizard.FillLists(network, false);
        wizard.LoadModeChange(*network.ModeChanges, header);
    }
    // Counts the available rows whose column 3 is "1", whose column 4 is the loop caption and
    // whose column 2 parses to the address, so "005" matches 5; 0 means the sensor is not offered.
    int availableOn(TfrmCEMode& wizard, const QString& loop, int address)
    {
        int found = 0;
        for (int i = 0; i < wizard.lstAvailSen->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = wizard.lstAvailSen->topLevelItem(i);
            found += row->text(3) == QStringLiteral("1") && row->text(4) == loop && row->text(2).toInt() == address;
        }
        return found;
    }
    int32_t header = -1;
    int32_t other = -1;
};

TEST_F(ModeWizard, ARangeHidesItsSensorsOnItsLoopOnlyUntilRemoved)
{
    TfrmCEMode wizard;
    open(wizard);
    wizard.show();
    // Both loops offer address 5 before any range exists.
    EXPECT_EQ(availableOn(wizard, QStringLiteral("Loop 1"), 5), 1);
    EXPECT_EQ(availableOn(wizard, QStringLiteral("Loop 2"), 5), 1);
    // Through the dialog: the sensor at 5, range to 9, modes and values as offered.
    for (int i = 0; i < wizard.lstAvailSen->topLevelItemCount(); ++i)
        if (wizard.lstAvailSen->topLevelItem(i)->text(4) == QStringLiteral("Loop 1") &&
            wizard.lstAvailSen->topLevelItem(i)->text(2) == QStringLiteral("005"))
            wizard.lstAvailSen->setCurrentItem(wizard.lstAvailSen->topLevelItem(i));
    {
        // While the hook is in place, the range dialog is not shown; the hook sets it up as a user
        // would and returns Accepted as if OK were pressed.
        ModalHookOverride hook([](QDialog& dialog) {
            auto& range = static_cast<TfrmModeDlg&>(dialog);
            range.chkRange->setChecked(true);
            range.cmbRange->setCurrentIndex(range.cmbRange->findText(QStringLiteral("009")));
            // Five end addresses: the remaining sensors 6, 7, 8, 9 and 12 on the same loop.
            EXPECT_EQ(range.cmbRange->count(), 5); // 6, 7, 8, 9 and 12
            return int(QDialog::Accepted);
        });
        wizard.cmdaddSens->click();
    }
    ASSERT_EQ(wizard.lstModeCh->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = wizard.lstModeCh->topLevelItem(0);
    // 5 to 9 inclusive makes 5 devices.
    EXPECT_EQ(row->text(0), QStringLiteral("Address / Range (5 Devices)"));
    EXPECT_EQ(row->text(1), QStringLiteral("Addresses 5 - 9"));
    for (int address : {5, 6, 7, 8, 9})
        EXPECT_EQ(availableOn(wizard, QStringLiteral("Loop 1"), address), 0) << address;
    // Address 12, outside the range, and address 5 on loop 2 are still offered.
    EXPECT_EQ(availableOn(wizard, QStringLiteral("Loop 1"), 12), 1);
    EXPECT_EQ(availableOn(wizard, QStringLiteral("Loop 2"), 5), 1);
    wizard.lstModeCh->setCurrentItem(wizard.lstModeCh->topLevelItem(0));
    // Removing the range offers its five sensors again.
    wizard.cmdRemove->click();
    EXPECT_EQ(wizard.lstModeCh->topLevelItemCount(), 0);
    for (int address : {5, 6, 7, 8, 9})
        EXPECT_EQ(availableOn(wizard, QStringLiteral("Loop 1"), address), 1) << address;
}

TEST_F(ModeWizard, ValuesAndUnresolvedRangesSurviveFinishAndAPanelsStoreZero)
{
    AddSensorRange(network, header, 1, 0, 5, 0, 0, 550, 1, 410);
    AddSensorRange(network, header, 1, 0, 6, 8, 2, 230, 0, 29);
    // Panel 9 is gone, so this range cannot be resolved to a sensor.
    AddSensorRange(network, header, 9, 3, 20, 0, 1, 300, 1, 300); // no panel 9 any more
    TCEMode& modes = *network.ModeChanges;
    CEEntryState state = everyRow(ModeChangeRowRules(false), network);
    state.Lists[ModeZone] = {4};
    state.Operator = CEOperatorAnd;
    state.Schedule = {8, 6, 30, 2, 0, 0, 0};
    ASSERT_TRUE(StoreEditedModeHeader(modes, header, [&](ModeHeaderRecord& entry) { FillModeHeader(state, entry); }));
    // The header's range count is set to the three ranges just added.
    ASSERT_TRUE(SetModeHeaderFields(modes, header, {.RangeCount = 3}));
    const std::string headers = file(network.ModeHdrFileName);
    const std::string ranges = file(network.ModeDevFileName);

    TfrmCEMode wizard;
    open(wizard);
    EXPECT_TRUE(wizard.radActionAnd->isChecked());
    EXPECT_EQ(wizard.cmbstartday->currentIndex(), 8);
    EXPECT_EQ(wizard.cmbDurHr->value(), 2);
    ASSERT_EQ(wizard.lstModeCh->topLevelItemCount(), 3);
    // Stored values are hundredths: 550 is shown as 5.5, and 29 as 0.29.
    EXPECT_EQ(wizard.lstModeCh->topLevelItem(0)->text(5), QStringLiteral("5.5"));
    EXPECT_EQ(wizard.lstModeCh->topLevelItem(1)->text(7), QStringLiteral("0.29"));
    // The range on the missing panel shows "?" but is kept.
    EXPECT_EQ(wizard.lstModeCh->topLevelItem(2)->text(0), QStringLiteral("?"));
    wizard.ShowPage(2);
    ASSERT_TRUE(wizard.SaveModeChange());
    // Saving unchanged leaves the header file and the range file byte for byte the same, including
    // the unresolved range.
    EXPECT_EQ(file(network.ModeHdrFileName), headers);
    EXPECT_EQ(file(network.ModeDevFileName), ranges);

    // A range on the "A" panel (address 2) stores no values.
    wizard.FillLists(network, false);
    wizard.LoadModeChange(modes, header);
    wizard.AddSensorRange(2, 0, "Loop 3", "Discovery", "Annexe hall", 1, 0, 3, 4, 300, 300, true);
    ASSERT_TRUE(wizard.SaveModeChange());
    const std::optional<int32_t> added = modes.SensorRangeOf(header, 2, 0, 1, 1);
    ASSERT_TRUE(added);
    // The mode is stored, but the 300 values passed in are stored as 0.
    EXPECT_EQ(SensorRangeFieldsOf(modes, *added)->DayMode, 3);
    EXPECT_EQ(SensorRangeFieldsOf(modes, *added)->DayValue, 0);
    EXPECT_EQ(SensorRangeFieldsOf(modes, *added)->NightValue, 0);
    ASSERT_TRUE(ModeHeaderFieldsOf(modes, header));
    // The stored count and the counted ranges agree at 4.
    EXPECT_EQ(ModeHeaderFieldsOf(modes, header)->RangeCount, 4);
    EXPECT_EQ(modes.CountSensorRanges(header), 4);
}

TEST_F(ModeWizard, AFailingRangeWriteKeepsTheOldRanges)
{
    AddSensorRange(network, header, 1, 0, 5, 0, 0, 550, 1, 410);
    const std::string headers = file(network.ModeHdrFileName);
    const std::string ranges = file(network.ModeDevFileName);
    TfrmCEMode wizard;
    open(wizard);
    wizard.show();
    // A second range, so the save must write a longer range file.
    wizard.AddSensorRange(1, 0, "Loop 1", "Multi", "Hall 12", 12, 0, 1, 1, 400, 400, false);
    wizard.ShowPage(2);
    // Recomputes the totals so Next is enabled for the new range.
    wizard.UpdateTotals();
    ASSERT_TRUE(wizard.cmdNext->isEnabled());
    {
        // With the limit set to the present size of the range file, the longer write cannot
        // complete; the limit ends with this block.
        FileSizeLimit limit(static_cast<rlim_t>(ranges.size()));
        wizard.cmdNext->click();
    }
    EXPECT_FALSE(wizard.isHidden());
    // The failure is shown as exactly one error message.
    EXPECT_EQ(prompts.messages(MessageKind::Error).size(), 1u);
    // The header file is unchanged too, not only the file whose write failed.
    EXPECT_EQ(file(network.ModeHdrFileName), headers);
    EXPECT_EQ(file(network.ModeDevFileName), ranges);
}

TEST_F(ModeWizard, AStartDayAloneIsACauseForOr)
{
    TfrmCEMode wizard;
    open(wizard);
    wizard.show();
    wizard.radActionOr->setChecked(true);
    // OR with no cause selected leaves Next disabled.
    EXPECT_FALSE(wizard.cmdNext->isEnabled());
    wizard.cmbstartday->setCurrentIndex(8);
    // Start day 8 alone is enough of a cause for OR.
    EXPECT_TRUE(wizard.cmdNext->isEnabled());
    wizard.radActionAnd->setChecked(true);
    EXPECT_FALSE(wizard.cmdNext->isEnabled());
    // AND needs a ticked input besides the start day.
    wizard.lsvZoneInputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(wizard.cmdNext->isEnabled());
    wizard.cmdNext->click();
    // Page 1 keeps Next disabled until a sensor range is added.
    EXPECT_FALSE(wizard.cmdNext->isEnabled()); // no sensor yet
    EXPECT_TRUE(wizard.cmdBack->isEnabled());
}

} // namespace
