// The disablement and test-mode wizards driven offscreen: a new entry page by page, Load and
// Finish unchanged, names, the limit messages and a failing write.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <fstream>
#include <sstream>

#include "widgets/KeyboardAccess.h"
#include "causeeffect/QrCEDis.h"
#include "causeeffect/QrCETest.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VDisable.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "support/FileSizeLimit.h"
#include "support/CEEntries.h"
#include "support/CESettings.h"
#include "support/ListSite.h"
#include "support/PointSettings.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/ScriptedPrompts.h"
#include "support/gui/WizardBar.h"
#include "widgets/TabPages.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

std::vector<CEListRow> qrCEEntrySyntheticRows(int32_t count)
{
    std::vector<CEListRow> rows;
    for (int32_t i = 0; i < count; ++i)
        rows.push_back({i, {"row " + std::to_string(i)}});
    return rows;
}

class EntryWizards : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        site = BuildSmallSite(network);
        // One detector programmed "Disablement", one point "Test Mode".
        setFunction(site.subDevices.at(0), DisablementFunctionCode);
        setFunction(site.subDevices.at(1), TestModeFunctionCode);
        setFunction(site.subDevices.at(2), TestModeFunctionCode);
        dis = std::make_unique<TfrmCEDis>();
        test = std::make_unique<TfrmCETestWiz>();
    }
    void TearDown() override
    {
        dis.reset();
        test.reset();
        network.CloseAll();
        ResetEditionBlock();
    }
    void setFunction(int32_t subDevice, int32_t function)
    {
        ASSERT_TRUE(SetPointFunction(*network.Nodes->Loops->Devices->SubDevices, subDevice, function));
    }
    std::string file(const std::string& name) const
    {
        std::ifstream in(network.TablePath(name), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // A stored entry whose every list holds the offered keys in reverse order.
    template <class Table, class Fill>
    int32_t addFull(Table& table, int32_t record, const CEWalkRules& rules, int32_t zoneList, Fill fill)
    {
        const CEWalkRows rows = WalkNetworkRows(network, rules);
        CEEntryState state;
        state.Lists.resize(rows.Lists.size());
        for (std::size_t i = 0; i < rows.Lists.size(); ++i)
            for (auto it = rows.Lists[i].rbegin(); it != rows.Lists[i].rend(); ++it)
                state.Lists[i].push_back(it->Key);
        state.Lists[static_cast<std::size_t>(zoneList)] = {12, 3, 7};
        state.Operator = CEOperatorCoincidence;
        state.Schedule = {2, 7, 30, 1, 20, 0, 3};
        state.Audible = 1;
        state.SendToNetwork = true;
        EXPECT_TRUE(StoreEditedRecord(table, record, [&](typename Table::RecordType& entry) { fill(state, entry); }));
        return record;
    }
    int32_t fullDisablement(const std::string& name = "Full")
    {
        return addFull(*network.Disablements, AddEmptyDisablement(network, name), DisablementRowRules(false), DisZone,
                       [](const CEEntryState& s, DisableRecord& t) { FillDisableRecord(s, t); });
    }
    int32_t fullTest(const std::string& name)
    {
        return addFull(*network.Tests, AddEmptyTest(network, name), TestModeRowRules(), TestZone,
                       [](const CEEntryState& s, TestRecord& t) { FillTestRecord(s, t); });
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    BuiltSite site;
    ScriptedPrompts prompts;
    std::unique_ptr<TfrmCEDis> dis;
    std::unique_ptr<TfrmCETestWiz> test;
};

// Builds a new disablement entirely through the visible controls and then reads the stored record
// back, so each page's rule for enabling Next and each hint text is checked in the order a user
// meets them.
TEST_F(EntryWizards, NewDisablementPageByPage)
{
    dis->FillLists(network);
    EXPECT_FALSE(dis->CauseListsEmpty());
    // There is exactly one loop-input row. The site programs only subdevice 0 with the disablement
    // function, and the stored InLoopPoints below expect that point in slot 0.
    ASSERT_EQ(dis->lsvLoopInputs->RowCount(), 1);
    // 500 zone rows are offered, which is the same number as the zone cap that
    // LimitMessagesOfEveryList checks.
    EXPECT_EQ(dis->lsvDisabZones->RowCount(), 500);
    dis->show();
    EXPECT_TRUE(dis->pnlOperator->property("highlighted").toBool());
    EXPECT_FALSE(dis->cmdNext->isEnabled());
    EXPECT_FALSE(dis->cmdNext->isDefault());
    EXPECT_FALSE(BarTabShown(*dis->pgcDisabInputs, TfrmCEDis::tabTime));
    EXPECT_FALSE(dis->grpDuration->isVisibleTo(dis.get()));
    dis->lsvLoopInputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(dis->cmdNext->isEnabled());
    // Where Next is grey the wizard says what is missing.
    EXPECT_FALSE(dis->lblNextNeeds->isHidden());
    EXPECT_EQ(dis->lblNextNeeds->text(), QStringLiteral("Choose how the inputs combine (AND, OR, ...)"));
    // The click lands 6 px in from the left and halfway down, on the radio's indicator, so the
    // selection goes through a real mouse event rather than setChecked.
    QTest::mouseClick(dis->radDisableAnd, Qt::LeftButton, {}, QPoint(6, dis->radDisableAnd->height() / 2));
    ASSERT_TRUE(dis->radDisableAnd->isChecked());
    // With one input ticked, AND is refused. The hint names the rule and the current count, and
    // the grey Next carries the same text as its tooltip.
    EXPECT_FALSE(dis->cmdNext->isEnabled()); // AND needs two
    EXPECT_EQ(dis->lblNextNeeds->text(), QStringLiteral("AND needs two inputs or more: tick one more (1 ticked)"));
    EXPECT_EQ(dis->cmdNext->toolTip(), dis->lblNextNeeds->text());
    // OR accepts a single input. Next enables, the hint hides and the operator panel loses its
    // highlight, all from this one click.
    QTest::mouseClick(dis->radDisableOr, Qt::LeftButton, {}, QPoint(6, dis->radDisableOr->height() / 2));
    EXPECT_TRUE(dis->cmdNext->isEnabled());
    EXPECT_TRUE(dis->lblNextNeeds->isHidden());
    EXPECT_FALSE(dis->pnlOperator->property("highlighted").toBool());
    // This moves to the effect page, where Next greys again until something is ticked for
    // disabling.
    dis->cmdNext->click();
    EXPECT_FALSE(dis->cmdNext->isEnabled()); // nothing to disable yet
    EXPECT_EQ(dis->lblNextNeeds->text(), QStringLiteral("Tick what is to be disabled to go on"));
    dis->pgcDisabEffects->setCurrentIndex(TfrmCEDis::tabLoop);
    // Select-all on the Loop tab ticks all six loops of this site and leaves the zone list
    // untouched.
    dis->findChild<QPushButton*>(QStringLiteral("cmdSelAll1"))->click();
    EXPECT_EQ(dis->lsvDisabLoops->TickedCount(), 6);
    EXPECT_EQ(dis->lsvDisabZones->TickedCount(), 0);
    EXPECT_TRUE(dis->cmdNext->isEnabled());
    EXPECT_TRUE(dis->lblNextNeeds->isHidden());
    dis->cmdNext->click();
    EXPECT_FALSE(dis->cmdNext->isEnabled());
    EXPECT_EQ(dis->lblNextNeeds->text(), QStringLiteral("Type a name to finish"));
    dis->cmbLocation->setEditText(QStringLiteral("Night"));
    EXPECT_TRUE(dis->lblNextNeeds->isHidden());
    // On the last page Next saves the entry and accepts the dialog, so RecordNumber below names
    // the new record.
    dis->cmdNext->click();
    EXPECT_EQ(dis->result(), QDialog::Accepted);
    const std::optional<DisableSettings> stored = DisableFieldsOf(*network.Disablements, dis->RecordNumber());
    ASSERT_TRUE(stored);
    const DisableSettings& table = *stored;
    EXPECT_EQ(network.Disablements->NameAt(dis->RecordNumber()), "Night");
    EXPECT_EQ(table.Operator, CEOperatorOr);
    EXPECT_EQ(table.InLoopPoints.at(0), site.subDevices.at(0));
    // -1 ends each stored list: slot 1 follows the one input, and slot 6 follows the six ticked
    // loops.
    EXPECT_EQ(table.InLoopPoints.at(1), -1);
    EXPECT_EQ(table.DisLoops.at(5) >= 0, true);
    EXPECT_EQ(table.DisLoops.at(6), -1);
    // The counts agree with the ticks: one cause input and six loops as outputs.
    EXPECT_EQ(table.InputCount, 1);
    EXPECT_EQ(table.OutputCount, 6);
    // The time tab and duration group were hidden at opening, and the new entry stores zero for
    // both start day and duration.
    EXPECT_EQ(table.StartDay, 0);
    EXPECT_EQ(table.DurationHours, 0);
}

// Next stays under the mouse from the first page to Finish, as rows are ticked and the hint
// comes, grows and goes; the hint shows from the opening and reads whole.
TEST_F(EntryWizards, NextStaysPutAndItsHintReadsWhole)
{
    dis->FillLists(network);
    dis->show();
    // Every check below names its step, so a failure says at which step Next left its place or the
    // hint was cut.
    const WizardBarWatch bar(*dis);
    EXPECT_FALSE(dis->lblNextNeeds->isHidden());
    EXPECT_EQ(dis->lblNextNeeds->text(), QStringLiteral("Choose how the inputs combine (AND, OR, ...)"));
    bar.check("opened");
    dis->lsvLoopInputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    bar.check("a row ticked");
    QTest::mouseClick(dis->radDisableAnd, Qt::LeftButton, {}, QPoint(6, dis->radDisableAnd->height() / 2));
    EXPECT_EQ(dis->lblNextNeeds->text(), QStringLiteral("AND needs two inputs or more: tick one more (1 ticked)"));
    bar.check("AND chosen");
    QTest::mouseClick(dis->radDisableOr, Qt::LeftButton, {}, QPoint(6, dis->radDisableOr->height() / 2));
    EXPECT_TRUE(dis->lblNextNeeds->isHidden());
    bar.check("OR chosen");
    // A real mouse click on Next, rather than click(), hits the button where it is drawn on
    // screen.
    QTest::mouseClick(dis->cmdNext, Qt::LeftButton);
    ASSERT_EQ(dis->CurrentPage(), 1);
    bar.check("the effect page");
    dis->pgcDisabEffects->setCurrentIndex(TfrmCEDis::tabLoop);
    dis->findChild<QPushButton*>(QStringLiteral("cmdSelAll1"))->click();
    bar.check("every loop ticked");
    QTest::mouseClick(dis->cmdNext, Qt::LeftButton);
    ASSERT_EQ(dis->CurrentPage(), 2);
    // On the last page Next reads Finish once its mnemonic marker is stripped.
    EXPECT_EQ(WithoutMnemonic(dis->cmdNext->text()), QStringLiteral("Finish"));
    bar.check("the Finish page");
    // The name is typed key by key into the line edit, unlike the setEditText calls used
    // elsewhere.
    QTest::keyClicks(dis->cmbLocation->lineEdit(), QStringLiteral("Night"));
    bar.check("named");
    QTest::mouseClick(dis->cmdBack, Qt::LeftButton);
    bar.check("back to the effect page");
}

TEST_F(EntryWizards, LoadThenFinishUnchangedKeepsTheBytes)
{
    // A fully filled entry is stored and its file bytes are taken before the wizard touches it.
    // Saving unchanged must then reproduce every byte, including the reversed list order written
    // by addFull.
    const int32_t disablement = fullDisablement();
    const std::string disBefore = file(network.DisabFileName);
    dis->FillLists(network);
    dis->LoadDisablement(disablement);
    EXPECT_FALSE(dis->NewEntry);
    // The stored coincidence operator comes back as this radio button checked; the misspelt name
    // is the real member.
    EXPECT_TRUE(dis->radDisableConicidence->isChecked());
    // These three ticked zones are the {12, 3, 7} that addFull writes into the zone list.
    EXPECT_EQ(dis->lsvDisabZones->TickedCount(), 3);
    // The stored start day counts one input.
    EXPECT_EQ(dis->OwnInputCount, 1 + dis->lsvLoopInputs->TickedCount() + dis->lsvIOInputs->TickedCount() +
                                      dis->lsvLocalIOInputs->TickedCount());
    // The wizard jumps straight to the name page, so the save runs as it would at Finish.
    dis->ShowPage(2);
    EXPECT_TRUE(dis->SaveDisablement());
    EXPECT_EQ(file(network.DisabFileName), disBefore);

    // Test modes: Flags is rebuilt from its options, which the stored entry already matches.
    const int32_t weekly = fullTest("Weekly");
    const std::string testBefore = file(network.TestFileName);
    test->FillLists(network);
    test->LoadTestMode(weekly);
    EXPECT_TRUE(test->radAudible->isChecked());
    EXPECT_TRUE(test->chkSendtoNet->isChecked());
    // Both test-mode points of the site (subdevices 1 and 2) come back ticked as inputs.
    EXPECT_EQ(test->lsvLoopInputs->TickedCount(), 2);
    EXPECT_TRUE(test->SaveTestMode());
    EXPECT_EQ(file(network.TestFileName), testBefore);
}

TEST_F(EntryWizards, RenamingAnEntryToAnotherNameLeavesTheOtherAlone)
{
    // Each wizard checks the typed name against the other entries of its own kind.
    {
        SCOPED_TRACE("test mode");
        const int32_t first = fullTest("Weekly");
        const int32_t second = fullTest("Monthly");
        const RecordBuffer firstBytes = StoredBytes(*network.Tests, first);
        ASSERT_FALSE(firstBytes.size() == 0);
        test->FillLists(network);
        test->LoadTestMode(second);
        // This name differs from the first entry's only in letter case. The save gives the second
        // entry "WEEKLY(1)", so names clash regardless of case and the clashing one gets a suffix.
        test->cmbLocation->setEditText(QStringLiteral("WEEKLY"));
        test->ShowPage(2);
        EXPECT_TRUE(test->SaveTestMode());
        EXPECT_EQ(network.Tests->NameAt(second), "WEEKLY(1)");
        // The other entry's stored record must be byte for byte as before the rename.
        EXPECT_TRUE(StoredBytes(*network.Tests, first) == firstBytes);
    }
    {
        SCOPED_TRACE("disablement");
        const int32_t first = fullDisablement("Night");
        const int32_t second = fullDisablement("Day");
        const RecordBuffer firstBytes = StoredBytes(*network.Disablements, first);
        ASSERT_FALSE(firstBytes.size() == 0);
        dis->FillLists(network);
        dis->LoadDisablement(second);
        dis->cmbLocation->setEditText(QStringLiteral("NIGHT"));
        dis->ShowPage(2);
        EXPECT_TRUE(dis->SaveDisablement());
        EXPECT_EQ(network.Disablements->NameAt(second), "NIGHT(1)");
        EXPECT_TRUE(StoredBytes(*network.Disablements, first) == firstBytes);
        // Its own name, typed in other letters, is no clash.
        dis->LoadDisablement(first);
        dis->cmbLocation->setEditText(QStringLiteral("night"));
        dis->ShowPage(2);
        EXPECT_TRUE(dis->SaveDisablement());
        EXPECT_EQ(network.Disablements->NameAt(first), "night");
    }
}

TEST_F(EntryWizards, LimitMessagesOfEveryList)
{
    // Each case holds the wizard, the page holding the list, an accessor for it, a row count one
    // above the list's cap (e.g. 2001 for 2000), and the exact prompt text.
    struct Case {
        bool disablement;
        int page;
        CECheckList* (*list)(TfrmCEDis&, TfrmCETestWiz&);
        int32_t rows;
        const char* message;
    } cases[] = {
        {true, 0, [](TfrmCEDis& d, TfrmCETestWiz&) { return d.lsvLoopInputs; }, 2001, "A maximum of 2000 Loop inputs allowed as a disablement cause"},
        {true, 0, [](TfrmCEDis& d, TfrmCETestWiz&) { return d.lsvIOInputs; }, 513, "A maximum of 512 I/O Channel inputs allowed as a disablement cause"},
        {true, 0, [](TfrmCEDis& d, TfrmCETestWiz&) { return d.lsvLocalIOInputs; }, 641, "A maximum of 640 Panel inputs allowed as a disablement cause"},
        {true, 1, [](TfrmCEDis& d, TfrmCETestWiz&) { return d.lsvDisabLoopInputs; }, 2001, "A maximum of 2000 Loop inputs can be disabled"},
        {true, 1, [](TfrmCEDis& d, TfrmCETestWiz&) { return d.lsvDisabLoopOutputs; }, 2001, "A maximum of 2000 Loop outputs can be disabled"},
        {true, 1, [](TfrmCEDis& d, TfrmCETestWiz&) { return d.lsvDisabIOInputs; }, 513, "A maximum of 512 I/O Channel inputs can be disabled"},
        {true, 1, [](TfrmCEDis& d, TfrmCETestWiz&) { return d.lsvDisabIOOutputs; }, 513, "A maximum of 512 I/O Channel outputs can be disabled"},
        {true, 1, [](TfrmCEDis& d, TfrmCETestWiz&) { return d.lsvDisabLoops; }, 257, "A maximum of 256 Loops can be disabled"},
        {true, 1, [](TfrmCEDis& d, TfrmCETestWiz&) { return d.lsvDisabZones; }, 501, "A maximum of 500 Zones can be disabled"},
        {true, 1, [](TfrmCEDis& d, TfrmCETestWiz&) { return d.lsvLocalIODisab; }, 641, "A maximum of 640 Panel I/O can be disabled"},
        {false, 0, [](TfrmCEDis&, TfrmCETestWiz& t) { return t.lsvLoopInputs; }, 2001, "A maximum of 2000 Loop inputs allowed"},
        {false, 0, [](TfrmCEDis&, TfrmCETestWiz& t) { return t.lsvIOInputs; }, 513, "A maximum of 512 I/O Channel inputs allowed"},
        {false, 0, [](TfrmCEDis&, TfrmCETestWiz& t) { return t.lsvLocalIOInputs; }, 641, "A maximum of 640 Panel inputs allowed"},
        {false, 1, [](TfrmCEDis&, TfrmCETestWiz& t) { return t.lsvZoneOutputs; }, 501, "A maximum of 500 Output Zones allowed"},
    };
    dis->FillLists(network);
    test->FillLists(network);
    for (const Case& c : cases) {
        // Both wizards share TfrmCEEntryWizard. The cast gives the conditional's two arms that
        // common type.
        TfrmCEEntryWizard& wizard = c.disablement ? static_cast<TfrmCEEntryWizard&>(*dis) : *test;
        CECheckList* list = c.list(*dis, *test);
        // The list's own page is shown first, so the tick runs as it would on that page.
        wizard.ShowPage(c.page);
        // This ticks exactly the cap, e.g. 2000 of 2000 rows. Prompts are cleared afterwards, so
        // only the over-limit step is counted.
        list->SetRows(qrCEEntrySyntheticRows(c.rows - 1));
        list->SetAllTicked(true);
        prompts.clear();
        // One row more than the cap, all ticked, must give exactly one prompt with the case's text
        // and leave Next grey.
        list->SetRows(qrCEEntrySyntheticRows(c.rows));
        list->SetAllTicked(true);
        ASSERT_EQ(prompts.shown.size(), 1u) << c.message;
        EXPECT_EQ(prompts.last(), QString::fromLatin1(c.message));
        EXPECT_FALSE(wizard.cmdNext->isEnabled());
        // Unticking empties this list before the next case.
        list->SetAllTicked(false);
    }
}

TEST_F(EntryWizards, TestModeNeedsATestTypeAndAZone)
{
    test->FillLists(network);
    test->show();
    // The test-type panel is highlighted from opening until Silent or Audible is chosen.
    EXPECT_TRUE(test->pnlTestType->property("highlighted").toBool());
    test->lsvLoopInputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    test->radOr->setChecked(true);
    ASSERT_TRUE(test->cmdNext->isEnabled());
    test->cmdNext->click();
    // Zone row 4 gives the entry an effect, so the missing test type is all that keeps Next grey.
    test->lsvZoneOutputs->topLevelItem(4)->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(test->cmdNext->isEnabled());
    EXPECT_EQ(test->lblNextNeeds->text(), QStringLiteral("Choose Silent or Audible to go on"));
    test->radSilent->setChecked(true);
    EXPECT_TRUE(test->cmdNext->isEnabled());
    EXPECT_FALSE(test->pnlTestType->property("highlighted").toBool());
}

TEST_F(EntryWizards, AFailingWriteChangesNothing)
{
    const int32_t disablement = fullDisablement();
    const std::string before = file(network.DisabFileName);
    const int32_t count = network.GetDisablementCount();
    dis->FillLists(network);
    dis->LoadDisablement(disablement);
    dis->show();
    // Unticking the zones gives Finish a change to write.
    dis->lsvDisabZones->SetAllTicked(false);
    dis->ShowPage(2);
    {
        // While this object is in scope, the file size is capped at disablement times
        // DisableRecordSize bytes, so the write made by Finish fails.
        FileSizeLimit limit(static_cast<rlim_t>(disablement) * DisableRecordSize);
        dis->cmdNext->click();
    }
    // After the failed write the dialog stays open with one error prompt, and both the file bytes
    // and the entry count are unchanged.
    EXPECT_FALSE(dis->isHidden());
    EXPECT_EQ(prompts.messages(MessageKind::Error).size(), 1u);
    EXPECT_EQ(file(network.DisabFileName), before);
    EXPECT_EQ(network.GetDisablementCount(), count);
}

} // namespace
