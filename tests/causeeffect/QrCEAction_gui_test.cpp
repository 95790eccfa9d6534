// The action wizard on its frame, driven offscreen: the count, Load and Finish, zones by
// panel, names, a failing write and one creation through the keyboard and mouse.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QKeySequence>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "widgets/KeyboardAccess.h"
#include "causeeffect/QrCEAction.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/NodeIdentityView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/VAction.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/FileSizeLimit.h"
#include "support/ListSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/ScreenReader.h"
#include "support/gui/ScriptedPrompts.h"
#include "support/gui/WizardBar.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/TabPages.h"
#include "support/CEEntries.h"
#include "support/CESettings.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// Builds count rows keyed 0 to count - 1, each named "row i", so a list can be filled one past its
// limit without a site that large; a count of 0 gives no rows.
std::vector<CEListRow> syntheticRows(int32_t count)
{
    std::vector<CEListRow> rows;
    for (int32_t i = 0; i < count; ++i)
        rows.push_back({i, {"row " + std::to_string(i), "Type", ""}});
    return rows;
}

// Each test gets a fresh temporary directory, a network holding a small built site, and a fresh
// wizard; prompts collects the messages the wizard shows, which tests read through shown, last and
// messages.
class ActionWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called in both SetUp and TearDown, so a test neither starts from nor leaves behind the
        // state another test set.
        ResetEditionBlock();
        network.SetHost(&host);
        // An ASSERT failing in SetUp skips the test body, so no test runs against a network that
        // failed to open.
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        site = BuildSmallSite(network);
        wizard = std::make_unique<TfrmCEActionWiz>();
    }
    void TearDown() override
    {
        // The wizard is released before CloseAll, the reverse of the order SetUp built them in.
        wizard.reset();
        network.CloseAll();
        ResetEditionBlock();
    }
    // Reads the whole action table as raw bytes, so a save can be compared byte for byte with the
    // file before it; a missing file reads as an empty string.
    std::string actionFile() const
    {
        std::ifstream in(network.TablePath(network.ActionFileName), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // The wizard filled for a single-panel project of one panel, the site's project closed.
    void fillForSinglePanel(TNetwork& single)
    {
        // The site's project is closed first, so only the single-panel one is open while the
        // wizard fills; the caller must close single itself and call this through
        // ASSERT_NO_FATAL_FAILURE, since an ASSERT here only returns from the helper.
        network.CloseAll();
        single.SetHost(&host);
        ASSERT_TRUE(single.CreateConfiguration(dir.file("Single.vqr"), "/p/Single.prm", "", false));
        ASSERT_GE(AddPanel(single, "Panel", "H", 1, 1), 0);
        wizard->FillLists(single, true);
    }
    // The lists are filled before LoadAction, which ticks rows among them; record -1 leaves the
    // wizard on a new entry.
    void open(int32_t record = -1)
    {
        wizard->FillLists(network, true);
        if (record >= 0)
            wizard->LoadAction(record);
        wizard->SetNameList(network.RecentTexts);
    }
    // A stored action whose every list holds keys the wizard offers, in an order of its own.
    int32_t addFullAction()
    {
        // FillActionListRows gives the same rows the wizard offers, so every stored key names a
        // row; reversing each list makes the stored order differ from the offered one, which a
        // save that re-sorted keys would betray in the byte comparison.
        const ActionListRows rows = FillActionListRows(network, true, false);
        ActionWizardState state;
        auto keys = [](const std::vector<CEListRow>& list) {
            std::vector<int32_t> out;
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                out.push_back(it->Key);
            return out;
        };
        state.InLoopPoints = keys(rows.LoopInputs);
        state.InIOChannels = keys(rows.IOInputs);
        state.InPanelIO = keys(rows.LocalIOInputs);
        // The leading true is why the reopened wizard has rgZoneInputsByNode checked in the Finish
        // test.
        state.InZones = {true, {{12, 2}, {7, 3}, {4, 0}}};
        state.OutLoopPoints = keys(rows.LoopOutputs);
        state.OutIOChannels = keys(rows.IOOutputs);
        state.OutPanelIO = keys(rows.LocalIOOutputs);
        // A zone output range is set here, which is why the loaded wizard shows the zone outputs
        // without boxes.
        state.OutZoneFirst = 3;
        state.OutZoneLast = 8;
        state.Operator = CEOperatorAnyTwoInZoneNoCallPoints;
        state.OutputType = 2;
        // at(0) throws if the site has no group, which gtest reports as a failure of the calling
        // test.
        state.Group = rows.Groups.at(0).Key;
        state.Schedule.StartDay = 2;
        state.Schedule.StartHour = 7;
        state.Schedule.StartMinute = 30;
        state.Schedule.DurationHours = 1;
        state.Schedule.DurationMinutes = 20;
        state.Schedule.DelayHours = 0;
        state.Schedule.DelayMinutes = 3;
        state.Tone = 5;
        state.InDeviceType = 2;
        const int32_t action = AddEmptyAction(network, "Full action");
        // EXPECT rather than ASSERT, so a failed store is reported but the test still gets the
        // record number back.
        EXPECT_TRUE(StoreEditedRecord(*network.Actions, action, [&](ActionRecord& a) { FillActionRecord(state, a); }));
        return action;
    }

    // Members are destroyed in reverse order, so the wizard goes first and the temporary directory
    // outlives the network whose files it holds.
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    BuiltSite site;
    ScriptedPrompts prompts;
    std::unique_ptr<TfrmCEActionWiz> wizard;
};

// Next and Back pressed by keys take the keyboard into the page they turn to: the new page's
// first control, the name on the last page; never Cancel, where the keyboard fell when the new
// page greyed Next.
TEST_F(ActionWizard, NextAndBackByKeysTakeTheKeyboardIntoTheNewPage)
{
    // Opens a new entry with Or and one loop input, so Next is live on the cause page.
    open();
    wizard->show();
    QApplication::setActiveWindow(wizard.get());
    wizard->radActionOr->setChecked(true);
    wizard->lsvLoopInputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(wizard->cmdNext->isEnabled());
    // Focus first, then Space, so the button is pressed the way a keyboard user presses it rather
    // than through click.
    auto press = [&](QPushButton* button) {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    };
    // True when the focused widget lies inside the page pgcCEWiz now shows; a null focus counts as
    // outside.
    auto inPage = [&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && wizard->pgcCEWiz->currentWidget()->isAncestorOf(focus);
    };
    // Landing on the effect page greys Next, yet the focus must still be inside the new page.
    press(wizard->cmdNext);
    ASSERT_EQ(wizard->CurrentPage(), 1);
    EXPECT_FALSE(wizard->cmdNext->isEnabled()); // the effect page wants an output first
    EXPECT_TRUE(inPage()) << "the keyboard is on "
                          << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    press(wizard->cmdBack);
    ASSERT_EQ(wizard->CurrentPage(), 0);
    EXPECT_TRUE(inPage());
    press(wizard->cmdNext);
    // An output and an output type make Next live again, so the last page can be reached; there
    // the name box must hold the focus.
    wizard->lsvLoopOutputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    wizard->radActionContinuous->setChecked(true);
    press(wizard->cmdNext);
    ASSERT_EQ(wizard->CurrentPage(), 2);
    EXPECT_TRUE(wizard->cmbLocation->hasFocus());
}

// Down and Up in the operator group, a row of choices, choose the next and the one before, as
// Right and Left do; at either end the choice stays.
TEST_F(ActionWizard, TheArrowsStepThroughTheOperatorsInEveryDirection)
{
    // The row of choices is And, Or, Coincidence; the loop runs once with Down and Up and once
    // with Right and Left.
    open();
    wizard->show();
    QApplication::setActiveWindow(wizard.get());
    QRadioButton* const row[] = {wizard->radActionAnd, wizard->radActionOr, wizard->radActionConicidence};
    for (const Qt::Key forward : {Qt::Key_Down, Qt::Key_Right}) {
        const Qt::Key back = forward == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Left;
        SCOPED_TRACE(QKeySequence(forward).toString().toStdString());
        // Each pass starts from the first choice both focused and checked, so the second pass does
        // not begin where the first ended.
        row[0]->setFocus();
        row[0]->setChecked(true);
        for (int i = 1; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), forward);
            EXPECT_EQ(QApplication::focusWidget(), row[i]);
            EXPECT_TRUE(row[i]->isChecked());
        }
        // A third step forward finds no fourth choice: the focus stays on the last one and does
        // not wrap round.
        QTest::keyClick(QApplication::focusWidget(), forward);
        EXPECT_EQ(QApplication::focusWidget(), row[2]) << "past the end";
        QTest::keyClick(QApplication::focusWidget(), back);
        EXPECT_EQ(QApplication::focusWidget(), row[1]);
        EXPECT_TRUE(row[1]->isChecked());
    }
}

TEST_F(ActionWizard, NewEntryNeedsAnOperatorAndEnoughInputs)
{
    // A new entry opens on page 0 with Back and Next greyed and the operator panel highlighted as
    // the thing still wanted.
    open();
    wizard->show();
    EXPECT_EQ(wizard->CurrentPage(), 0);
    EXPECT_FALSE(wizard->cmdBack->isEnabled());
    EXPECT_FALSE(wizard->cmdNext->isEnabled());
    EXPECT_TRUE(wizard->pnlActionOperator->property("highlighted").toBool());
    // Every zone once, from Zone 001, and the individual-zones choice first.
    EXPECT_EQ(wizard->lsvZoneInputs->RowCount(), 500);
    EXPECT_EQ(wizard->lsvZoneInputs->topLevelItem(0)->text(0), QStringLiteral("Zone 001"));
    EXPECT_EQ(wizard->cmbStartZ->itemText(0), QStringLiteral("(Use Individual Zones)"));

    ASSERT_GE(wizard->lsvLoopInputs->RowCount(), 2);
    wizard->lsvLoopInputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(wizard->cmdNext->isEnabled());
    // Or is satisfied by one input; switching to And, which wants two, greys Next again until a
    // second row is ticked.
    wizard->radActionOr->setChecked(true);
    EXPECT_TRUE(wizard->cmdNext->isEnabled());
    EXPECT_FALSE(wizard->pnlActionOperator->property("highlighted").toBool());
    wizard->radActionAnd->setChecked(true);
    EXPECT_FALSE(wizard->cmdNext->isEnabled());
    wizard->lsvLoopInputs->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(wizard->cmdNext->isEnabled());
    // "Any Two In Zone": one input and one ticked zone is enough; the box follows the button.
    wizard->lsvLoopInputs->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    wizard->radCoinTwoDevices->setChecked(true);
    EXPECT_FALSE(wizard->radActionAnd->isChecked());
    EXPECT_TRUE(wizard->chbCoinIncCP->isEnabled());
    EXPECT_FALSE(wizard->cmdNext->isEnabled());
    wizard->lsvZoneInputs->topLevelItem(4)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(wizard->cmdNext->isEnabled());
    wizard->chbCoinIncCP->setChecked(true);
    // Coincidence clears the call-point box and disables it, so the box never keeps a value its
    // operator ignores.
    wizard->radActionConicidence->setChecked(true);
    EXPECT_FALSE(wizard->radCoinTwoDevices->isChecked());
    EXPECT_FALSE(wizard->chbCoinIncCP->isChecked());
    EXPECT_FALSE(wizard->chbCoinIncCP->isEnabled());

    // A second group disables "Next >" without a message.
    wizard->radActionOr->setChecked(true);
    // Two group rows, both ticked, grey Next; prompts stays empty because this limit is shown only
    // by the greyed button.
    wizard->lstvGroups->SetRows({{0, {"1", "A", "AND"}}, {1, {"2", "B", "OR"}}});
    wizard->lstvGroups->TickKeys({0, 1});
    EXPECT_FALSE(wizard->cmdNext->isEnabled());
    EXPECT_TRUE(prompts.shown.empty());

    // The effect page wants an output and an output type; the last page a name.
    wizard->lstvGroups->SetAllTicked(false);
    ASSERT_TRUE(wizard->cmdNext->isEnabled());
    wizard->cmdNext->click();
    EXPECT_EQ(wizard->CurrentPage(), 1);
    EXPECT_TRUE(wizard->cmdBack->isEnabled());
    EXPECT_FALSE(wizard->cmdNext->isEnabled());
    wizard->lsvLoopOutputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(wizard->cmdNext->isEnabled());
    wizard->radActionContinuous->setChecked(true);
    EXPECT_TRUE(wizard->cmdNext->isEnabled());
    wizard->cmdNext->click();
    EXPECT_EQ(WithoutMnemonic(wizard->cmdNext->text()), QStringLiteral("Finish"));
    EXPECT_FALSE(wizard->cmdNext->isEnabled());
    wizard->cmbLocation->setEditText(QStringLiteral("Lobby"));
    EXPECT_TRUE(wizard->cmdNext->isEnabled());
    // Back from the last page returns to the effect page.
    wizard->cmdBack->click();
    EXPECT_EQ(wizard->CurrentPage(), 1);
    wizard->close();
}

// Next stays under the mouse on the Cause and the Effect page as the hint changes, and the
// hint, there from the opening, reads whole.
TEST_F(ActionWizard, NextStaysPutAndItsHintReadsWhole)
{
    // bar.check is called after every change that alters the hint, each time with a label naming
    // the step, so a failing step is named.
    open();
    wizard->show();
    const WizardBarWatch bar(*wizard);
    EXPECT_FALSE(wizard->lblNextNeeds->isHidden());
    EXPECT_EQ(wizard->lblNextNeeds->text(), QStringLiteral("Choose how the inputs combine (AND, OR, ...)"));
    bar.check("opened");
    // Clicked 6 pixels in from the left at half height, inside the radio button itself, as a mouse
    // user would click it.
    QTest::mouseClick(wizard->radActionConicidence, Qt::LeftButton, {}, QPoint(6, wizard->radActionConicidence->height() / 2));
    // No loop input is ticked yet, hence the "(0 ticked)" in the hint.
    EXPECT_EQ(wizard->lblNextNeeds->text(), QStringLiteral("Coincidence needs two inputs or more: tick two (0 ticked)"));
    bar.check("Coincidence chosen");
    for (int row : {0, 1}) {
        wizard->lsvLoopInputs->topLevelItem(row)->setCheckState(0, Qt::Checked);
        bar.check("a row ticked");
    }
    ASSERT_TRUE(wizard->cmdNext->isEnabled());
    QTest::mouseClick(wizard->cmdNext, Qt::LeftButton);
    ASSERT_EQ(wizard->CurrentPage(), 1);
    EXPECT_EQ(wizard->lblNextNeeds->text(), QStringLiteral("Tick an output to go on"));
    bar.check("the effect page");
    wizard->lsvLoopOutputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(wizard->lblNextNeeds->text(), QStringLiteral("Choose the output type to go on"));
    bar.check("an output ticked");
    QTest::mouseClick(wizard->radActionContinuous, Qt::LeftButton, {}, QPoint(6, wizard->radActionContinuous->height() / 2));
    bar.check("the output type chosen");
    QTest::mouseClick(wizard->cmdNext, Qt::LeftButton);
    bar.check("the Finish page");
}

TEST_F(ActionWizard, EachListIsHeldToItsLimit)
{
    // Each case names its list by a pointer to member, the page the list sits on, its limit and
    // the message expected when the limit is passed.
    struct Case {
        CECheckList* TfrmCEActionWiz::*list;
        int page;
        int32_t limit;
        const char* message;
    } cases[] = {
        {&TfrmCEActionWiz::lsvLoopInputs, 0, 2000, "A maximum of 2000 Loop inputs allowed per configuration"},
        {&TfrmCEActionWiz::lsvIOInputs, 0, 512, "A maximum of 512 I/O Channel inputs allowed per configuration"},
        {&TfrmCEActionWiz::lsvLocalIOInputs, 0, 640, "A maximum of 640 Panel inputs allowed per configuration"},
        {&TfrmCEActionWiz::lsvLoopOutputs, 1, 2000, "A maximum of 2000 Loop outputs allowed per configuration"},
        {&TfrmCEActionWiz::lsvIOOutputs, 1, 512, "A maximum of 512 I/O Channel outputs allowed per configuration"},
        {&TfrmCEActionWiz::lsvLocalIOOutputs, 1, 640, "A maximum of 640 Panel outputs allowed per configuration"},
    };
    // Each case reopens the wizard and chooses Or and Intermittent, so on either page only the
    // list's limit decides whether Next is live.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        open();
        wizard->radActionOr->setChecked(true);
        wizard->radActionIntermittent->setChecked(true);
        wizard->ShowPage(c.page);
        CECheckList* list = (*wizard).*c.list;
        // One row more than the limit exists; keys 0 to limit - 1 fill it exactly, and key limit
        // is the one that goes over, for loop inputs keys 0 to 1999 and then 2000.
        list->SetRows(syntheticRows(c.limit + 1));
        std::vector<int32_t> keys;
        for (int32_t i = 0; i < c.limit; ++i)
            keys.push_back(i);
        prompts.clear();
        // Exactly the limit raises no message and leaves Next live; the one tick more raises one
        // message and greys Next.
        list->TickKeys(keys);
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_TRUE(wizard->cmdNext->isEnabled());
        list->TickKeys({c.limit});
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.last(), QString::fromLatin1(c.message));
        EXPECT_FALSE(wizard->cmdNext->isEnabled());
    }
    // Zones: 500 rows at most, so the zone limit is never reached by ticking; the list holds 500.
    open();
    wizard->radActionOr->setChecked(true);
    prompts.clear();
    wizard->lsvZoneInputs->SetAllTicked(true);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(wizard->lbltotalin->text(), QStringLiteral("500 / 2000"));
}

TEST_F(ActionWizard, ProjectTotalIsTestedOnlyWhileShownAndCountsTheEntryOnce)
{
    // Project totals of 1999 inputs plus two ticked rows make 2001, but the wizard is not shown
    // yet, so no test is made.
    open();
    wizard->SetProjectTotals(1999, 10);
    wizard->radActionOr->setChecked(true);
    wizard->lsvLoopInputs->TickKeys({CECheckList::KeyOf(wizard->lsvLoopInputs->topLevelItem(0)),
                                     CECheckList::KeyOf(wizard->lsvLoopInputs->topLevelItem(1))});
    EXPECT_TRUE(prompts.shown.empty()); // not shown: 2001 is not tested
    // Unticking leaves 2000, which passes the test made when the wizard is shown; ticking again
    // while shown makes 2001, which raises one message and greys Next.
    wizard->lsvLoopInputs->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    wizard->show();
    EXPECT_TRUE(prompts.shown.empty()); // 2000 passes
    wizard->lsvLoopInputs->topLevelItem(1)->setCheckState(0, Qt::Checked);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last(), QStringLiteral("A maximum of 2000 Panel inputs allowed per configuration"));
    EXPECT_FALSE(wizard->cmdNext->isEnabled());
    wizard->close();

    // An existing entry opened without changes shows the project's totals as they were.
    const int32_t action = addFullAction();
    const std::optional<ActionSettings> stored = ActionFieldsOf(*network.Actions, action);
    ASSERT_TRUE(stored);
    const int32_t inputs = *stored->InputCount;
    const int32_t outputs = *stored->OutputCount;
    open(action);
    wizard->SetProjectTotals(inputs + 100, outputs + 50);
    prompts.clear();
    wizard->show();
    EXPECT_EQ(wizard->OwnInputCount, inputs);
    EXPECT_EQ(wizard->OwnOutputCount, outputs);
    EXPECT_EQ(wizard->lbltotalin->text(), QStringLiteral("%1 / 2000").arg(inputs + 100));
    // UpdateTotals is called after moving to the effect page, so the output label is read once it
    // has been recomputed.
    wizard->ShowPage(1);
    wizard->UpdateTotals();
    EXPECT_EQ(wizard->lbltotalout->text(), QStringLiteral("%1 / 2000").arg(outputs + 50));
    wizard->close();
}

TEST_F(ActionWizard, SinglePanelCountsInputsAndOutputsTogether)
{
    // A single panel offers 16 zones and hides the I/O channel inputs and zone outputs tabs.
    TNetwork single;
    ASSERT_NO_FATAL_FAILURE(fillForSinglePanel(single));
    EXPECT_EQ(wizard->lsvZoneInputs->RowCount(), 16);
    EXPECT_EQ(BarTabShown(*wizard->pgcActionInputs, TfrmCEActionWiz::tabIOInputs), false);
    EXPECT_EQ(BarTabShown(*wizard->pgcActionOutputs, TfrmCEActionWiz::tabZoneOutputs), false);
    // Inputs and outputs share one total here: the output label is hidden and the input label
    // counts both against 750, from 100, to 103 after three zone inputs, to 105 after two zone
    // outputs.
    wizard->SetProjectTotals(100, 0);
    wizard->show();
    EXPECT_TRUE(wizard->lbltotalout->isHidden());
    EXPECT_EQ(wizard->lbltotalin->text(), QStringLiteral("100 / 750"));
    wizard->radActionOr->setChecked(true);
    wizard->lsvZoneInputs->TickKeys({1, 2, 3});
    EXPECT_EQ(wizard->lbltotalin->text(), QStringLiteral("103 / 750"));
    wizard->cmdNext->click();
    wizard->lsvZoneOutputs->TickKeys({4, 5});
    EXPECT_EQ(wizard->lbltotalin->text(), QStringLiteral("105 / 750"));
    wizard->close();
    single.CloseAll();
}

// The tabs a single-panel project has no use for are taken off the bar (a screen reader is
// offered no hidden tab), each tab left still shows its own list, and a withdrawn tab comes
// back at its place when the wizard is filled for a network again.
TEST_F(ActionWizard, TabsThatDoNotApplyAreTakenOffAndComeBack)
{
    // Lists the texts of the tabs still on the bar, so a withdrawn tab is absent rather than
    // merely hidden.
    auto tabTexts = [](const QTabBar& bar) {
        QStringList texts;
        for (int i = 0; i < bar.count(); ++i)
            texts << bar.tabText(i);
        return texts;
    };
    // Lists the names a screen reader is offered, leaving out children marked invisible, so a
    // hidden tab still on the bar would be caught.
    auto offered = [](QTabBar& bar) {
        QStringList names;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&bar);
        for (int i = 0; face && i < face->childCount(); ++i)
            if (QAccessibleInterface* tab = face->child(i); tab && !tab->state().invisible)
                names << tab->text(QAccessible::Name);
        return names;
    };
    TNetwork single;
    ASSERT_NO_FATAL_FAILURE(fillForSinglePanel(single));
    wizard->show();
    QTabBar& causes = *wizard->pgcActionInputs;
    const QStringList singleTabs = {QStringLiteral("Loop Inputs"), QStringLiteral("Fire Zone Inputs")};
    EXPECT_EQ(tabTexts(causes), singleTabs);
    EXPECT_EQ(offered(causes), singleTabs);
    // The second tab of the shortened bar must show the zone inputs, so a tab's index follows the
    // tabs that remain, not the ones withdrawn.
    QTest::mouseClick(&causes, Qt::LeftButton, {}, causes.tabRect(1).center());
    EXPECT_TRUE(wizard->lsvZoneInputs->isVisibleTo(wizard.get()));
    EXPECT_FALSE(wizard->lsvIOInputs->isVisibleTo(wizard.get()));
    wizard->close();
    single.CloseAll();

    // A second site refilled into the same wizard must bring back all four cause tabs in their
    // order, each showing its own list.
    TNetwork site2;
    site2.SetHost(&host);
    ASSERT_TRUE(site2.CreateConfiguration(dir.file("Site2.vqr"), "/p/Site2.qsn", "", false));
    BuildSmallSite(site2);
    wizard->FillLists(site2, true);
    wizard->show();
    EXPECT_EQ(tabTexts(causes), (QStringList{QStringLiteral("Loop Inputs"), QStringLiteral("I/O Channel Inputs"),
                                             QStringLiteral("Fire Zone Inputs"), QStringLiteral("Panel Inputs")}));
    QTest::mouseClick(&causes, Qt::LeftButton, {}, causes.tabRect(1).center());
    EXPECT_TRUE(wizard->lsvIOInputs->isVisibleTo(wizard.get()));
    QTest::mouseClick(&causes, Qt::LeftButton, {}, causes.tabRect(3).center());
    EXPECT_TRUE(wizard->lsvLocalIOInputs->isVisibleTo(wizard.get()));
    wizard->close();
    site2.CloseAll();
}

// The wizard opens on its first control, so a first Space does not cancel it; an empty list
// that has the focus shows it.
TEST_F(ActionWizard, OpensOnItsFirstControlAndAnEmptyListShowsItsFocus)
{
    // The wizard must open with the focus inside its current page and not on Cancel, so a Space at
    // once leaves it open.
    open();
    wizard->show();
    QApplication::setActiveWindow(wizard.get());
    ASSERT_NE(wizard->focusWidget(), nullptr);
    EXPECT_NE(wizard->focusWidget(), wizard->cmdCancel);
    EXPECT_TRUE(wizard->pgcCEWiz->currentWidget()->isAncestorOf(wizard->focusWidget()));
    QTest::keyClick(wizard->focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(wizard->isVisible());

    // An empty effect list is grabbed while Next holds the focus; once Tab brings the focus to it,
    // its image must differ, so the focus is drawn even with no rows.
    CECheckList& empty = *wizard->lsvLoopOutputs;
    empty.ClearRows();
    wizard->pgcCEWiz->setCurrentIndex(1);
    wizard->cmdNext->setFocus();
    const QImage unfocused = empty.grab().toImage();
    // Reached by the keyboard, as a person reaches it.
    for (int step = 0; step < 40 && !empty.hasFocus(); ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(empty.hasFocus());
    EXPECT_NE(empty.grab().toImage(), unfocused) << "the focus in the empty list is not shown";
    wizard->close();
}

// A screen reader hears each row of a wizard list as a box to tick, ticked or not, and hears
// Space change it. A reader speaks a cell's tick only when the cell offers the toggle by the
// action name it knows, and speaks a change of it only from the very object it is on; the box
// is told by its state alone, not a second time in the row's description.
TEST_F(ActionWizard, ListRowsAreHeardAsBoxesToTickAndSpaceIsHeard)
{
    // reader records the accessibility updates sent while the test runs.
    open();
    ScreenReaderListener reader;
    wizard->show();
    QApplication::setActiveWindow(wizard.get());
    CECheckList& list = *wizard->lsvLoopInputs;
    ASSERT_GE(list.RowCount(), 2);
    // Row 0 is ticked first, so rows 0 and 1 differ in state when the table cells are read.
    list.TickKeys({CECheckList::KeyOf(list.topLevelItem(0))});
    // Reached by the keyboard, as a person reaches it, then Down to the second row.
    for (int step = 0; step < 40 && !list.hasFocus(); ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(list.hasFocus());
    // Home puts the list on row 0, the log is cleared, and Down moves to row 1, so the newest
    // Focus update with a nonzero object is the one for row 1.
    QTest::keyClick(&list, Qt::Key_Home);
    reader.Clear();
    QTest::keyClick(&list, Qt::Key_Down);
    const auto arrived = std::find_if(reader.Heard().rbegin(), reader.Heard().rend(), [](const HeardUpdate& u) {
        return u.Type == QAccessible::Focus && u.Face != 0;
    });
    ASSERT_NE(arrived, reader.Heard().rend()) << "the reader is not told which row it is on";
    const QAccessible::Id rowId = arrived->Face;
    QAccessibleInterface* row = QAccessible::accessibleInterface(rowId);
    ASSERT_NE(row, nullptr);
    // The focused object must be a table cell in row 1, column 0, named by the row's text, with no
    // description and one action, toggle.
    ASSERT_NE(row->tableCellInterface(), nullptr);
    EXPECT_EQ(row->tableCellInterface()->rowIndex(), 1);
    EXPECT_EQ(row->tableCellInterface()->columnIndex(), 0);
    EXPECT_EQ(row->text(QAccessible::Name), list.topLevelItem(1)->text(0));
    EXPECT_TRUE(row->text(QAccessible::Description).isEmpty()) << "the box told twice";
    ASSERT_NE(row->actionInterface(), nullptr);
    EXPECT_EQ(row->actionInterface()->actionNames(), QStringList{QStringLiteral("toggle")});

    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&list)->tableInterface();
    ASSERT_NE(table, nullptr);
    // In both rows only column 0 is a box: it is checkable and checked only in row 0, while column
    // 1 offers neither a box nor a toggle.
    for (int r = 0; r < 2; ++r) {
        QAccessibleInterface* box = table->cellAt(r, 0);
        ASSERT_NE(box, nullptr) << r;
        EXPECT_TRUE(box->state().checkable) << "row " << r;
        EXPECT_EQ(box->state().checked, r == 0) << "row " << r;
        QAccessibleInterface* type = table->cellAt(r, 1);
        ASSERT_NE(type, nullptr) << r;
        EXPECT_FALSE(type->state().checkable) << "row " << r;
        EXPECT_TRUE(!type->actionInterface() || !type->actionInterface()->actionNames().contains(QStringLiteral("toggle")))
            << "row " << r;
    }
    // Space on the row the reader is on ticks or unticks it, and the reader is told the new
    // state of that same object, once.
    for (const bool ticked : {true, false}) {
        reader.Clear();
        QTest::keyClick(&list, Qt::Key_Space);
        EXPECT_EQ(list.topLevelItem(1)->checkState(0) == Qt::Checked, ticked);
        EXPECT_EQ(row->state().checked, ticked);
        const auto told = std::count_if(reader.Heard().begin(), reader.Heard().end(), [&](const HeardUpdate& u) {
            return u.Type == QAccessible::StateChanged && u.Changed.checked && u.Face == rowId;
        });
        EXPECT_EQ(told, 1) << "the reader is not told the row is " << (ticked ? "ticked" : "unticked");
    }
    // Row 0's tick survives the presses on row 1.
    EXPECT_EQ(list.topLevelItem(0)->checkState(0), Qt::Checked);

    // The zone outputs, whose boxes a range replaces: no box, no toggle.
    wizard->ShowPage(1);
    CECheckList& zones = *wizard->lsvZoneOutputs;
    ASSERT_GE(zones.RowCount(), 1);
    QAccessibleTableInterface* zoneTable = QAccessible::queryAccessibleInterface(&zones)->tableInterface();
    ASSERT_NE(zoneTable, nullptr);
    zones.SetCheckBoxesShown(false);
    QAccessibleInterface* plain = zoneTable->cellAt(0, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->state().checkable);
    EXPECT_TRUE(!plain->actionInterface() || !plain->actionInterface()->actionNames().contains(QStringLiteral("toggle")));
    zones.SetCheckBoxesShown(true);
    EXPECT_TRUE(zoneTable->cellAt(0, 0)->state().checkable);
    EXPECT_EQ(zoneTable->cellAt(0, 0)->actionInterface()->actionNames(), QStringList{QStringLiteral("toggle")});
    wizard->close();
}

TEST_F(ActionWizard, FinishWithoutChangesWritesTheSameBytes)
{
    // The stored bytes are kept as the yardstick for both the Cancel and the Finish below.
    const int32_t action = addFullAction();
    const std::string before = actionFile();
    // Cancel after changes leaves the record as it was.
    open(action);
    wizard->show();
    wizard->lsvLoopInputs->SetAllTicked(false);
    wizard->radActionIntermittent->setChecked(true);
    wizard->cmdCancel->click();
    EXPECT_EQ(actionFile(), before);

    // Reopened, the entry shows zones by panel and no zone output boxes; Finish on the last page
    // must then write the very bytes it read.
    open(action);
    EXPECT_TRUE(wizard->rgZoneInputsByNode->isChecked());
    EXPECT_FALSE(wizard->lsvZoneOutputs->CheckBoxesShown()); // a range replaces the zone outputs
    wizard->show();
    wizard->ShowPage(2);
    EXPECT_TRUE(wizard->SaveAction());
    wizard->close();
    EXPECT_EQ(actionFile(), before);
    // Still two entries, so saving an existing entry appended nothing.
    EXPECT_EQ(network.GetActionCount(), 2);
}

TEST_F(ActionWizard, ZonesByPanelAreStoredAsCodesAndReopenByPanel)
{
    // Raw fields give an Or entry with output type 1 and a -1 in the first loop input slot, so no
    // loop input is ticked.
    const int32_t action = AddEmptyAction(network, "By panel");
    ASSERT_TRUE(EditEntryBytes(*network.Actions, action, [](RecordBuffer& b) {
        SetListSlots(b, ActionFieldAt::InLoopPoints, {-1});
        b.setInt16(ActionFieldAt::Operator, CEOperatorOr);
        b.setInt16(ActionFieldAt::OutputType, 1);
    }));
    open(action);
    wizard->show();
    EXPECT_EQ(wizard->ZonePanels(), (QStringList{"1", "2", "3"}));
    // By panel gives the zone list a second column, the panel; the menu for zone 7 offers the
    // three panels and its third entry sets panel 3.
    wizard->rgZoneInputsByNode->setChecked(true);
    ASSERT_EQ(wizard->lsvZoneInputs->columnCount(), 2);
    wizard->lsvZoneInputs->RowOfKey(7)->setCheckState(0, Qt::Checked);
    QMenu* menu = wizard->ZonePanelMenu(7, TfrmCEActionWiz::ZoneSide::Cause);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    menu->actions().at(2)->trigger();
    menu->close();
    EXPECT_EQ(wizard->lsvZoneInputs->RowOfKey(7)->text(1), QStringLiteral("3"));
    // A zone ticked without a panel is a plain zone.
    wizard->lsvZoneInputs->RowOfKey(9)->setCheckState(0, Qt::Checked);
    wizard->ZonePanelMenu(9, TfrmCEActionWiz::ZoneSide::Cause)->close();
    wizard->lsvLoopOutputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(wizard->SaveAction());
    wizard->close();
    const std::optional<ActionSettings> stored = ActionFieldsOf(*network.Actions, action);
    ASSERT_TRUE(stored);
    // Zone 7 on panel 3 is stored as 3 * 512 + 7 = 1543, the same panel-times-512-plus-zone form
    // the bad-values test writes; plain zone 9 is stored as 9, and -1 ends the list.
    EXPECT_EQ(stored->InZones.at(0), 1543);
    EXPECT_EQ(stored->InZones.at(1), 9);
    EXPECT_EQ(stored->InZones.at(2), -1);

    // Reopening reads 1543 back as zone 7 on panel 3 and turns on zones by panel again.
    open(action);
    EXPECT_TRUE(wizard->rgZoneInputsByNode->isChecked());
    EXPECT_EQ(wizard->lsvZoneInputs->RowOfKey(7)->checkState(0), Qt::Checked);
    EXPECT_EQ(wizard->lsvZoneInputs->RowOfKey(7)->text(1), QStringLiteral("3"));
    EXPECT_EQ(wizard->lsvZoneInputs->RowOfKey(9)->checkState(0), Qt::Checked);
    // Unticked by Enter, a zone forgets its panel.
    wizard->lsvZoneInputs->clearSelection();
    wizard->lsvZoneInputs->RowOfKey(7)->setSelected(true);
    wizard->lsvKeyUp(wizard->lsvZoneInputs, Qt::Key_Return);
    EXPECT_EQ(wizard->lsvZoneInputs->RowOfKey(7)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(wizard->lsvZoneInputs->RowOfKey(7)->text(1), QString());
    wizard->lsvKeyUp(wizard->lsvZoneInputs, Qt::Key_Return);
    // Back to global zones: the ticks stay, the panels go.
    wizard->rgZoneInputsGlobal->setChecked(true);
    EXPECT_EQ(wizard->lsvZoneInputs->columnCount(), 1);
    EXPECT_EQ(wizard->lsvZoneInputs->TickedKeys(), (std::vector<int32_t>{7, 9}));

    // A panel at address 64 is never offered.
    ASSERT_TRUE(network.Nodes->UpdateNode(site.panels.at(2),
                                          [](RecordBuffer& b) { NodeIdentitySetters::SetNetworkAddress(b, 64); }));
    wizard->show();
    EXPECT_EQ(wizard->ZonePanels(), (QStringList{"1", "2"}));
    wizard->close();
}

TEST_F(ActionWizard, BadStoredValuesLoadWithoutHarmAndAreKept)
{
    // Two loop inputs, and three of the four zone slots, name no row the wizard offers; only plain
    // zone 6 loads as a tick.
    const int32_t action = AddEmptyAction(network, "Odd values");
    ASSERT_TRUE(EditEntryBytes(*network.Actions, action, [](RecordBuffer& b) {
        SetListSlots(b, ActionFieldAt::InLoopPoints, {999999, 0x7fffffff});
        SetListSlots(b, ActionFieldAt::InZones, {-5, 3 * 512 + 510, 32767, 6});
        b.setInt32(ActionFieldAt::Tone, 77);
        b.setInt32(ActionFieldAt::StartDay, 12);
        b.setInt32(ActionFieldAt::StartHour, 40);
        b.setInt32(ActionFieldAt::InDeviceType, 9);
        b.setInt32(ActionFieldAt::InZoneLast, 900);
        b.setInt16(ActionFieldAt::Operator, CEOperatorOr);
        b.setInt16(ActionFieldAt::OutputType, 3);
    }));
    open(action);
    EXPECT_EQ(wizard->lsvLoopInputs->TickedCount(), 0);
    EXPECT_EQ(wizard->lsvZoneInputs->TickedKeys(), (std::vector<int32_t>{6}));
    wizard->lsvLoopOutputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Fields the wizard was not made to change here, tone, start day, start hour, device type,
    // last input zone and output type, are saved back as stored.
    ASSERT_TRUE(wizard->SaveAction());
    const std::optional<ActionSettings> stored = ActionFieldsOf(*network.Actions, action);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->InLoopPoints.at(0), -1); // names no row: dropped
    EXPECT_EQ(stored->Tone, 77);
    EXPECT_EQ(stored->StartDay, 12);
    EXPECT_EQ(stored->StartHour, 40);
    EXPECT_EQ(stored->InDeviceType, 9);
    EXPECT_EQ(stored->InZoneLast, 900);
    EXPECT_EQ(stored->OutputType, 3);
}

TEST_F(ActionWizard, NamesAreMadeUniqueOrRefused)
{
    // Saving under a name that differs only in case from a taken one gives it the suffix (1).
    AddEmptyAction(network, "Stair Lobby");
    const std::string long39(39, 'n');
    AddEmptyAction(network, long39);
    const int32_t action = addFullAction();
    open(action);
    wizard->cmbLocation->setEditText(QStringLiteral("STAIR LOBBY"));
    ASSERT_TRUE(wizard->SaveAction());
    ASSERT_TRUE(network.Actions->IsLiveAt(action));
    EXPECT_EQ(network.Actions->NameAt(action), "STAIR LOBBY(1)");

    const std::string before = actionFile();
    open(action);
    wizard->show();
    wizard->ShowPage(2);
    // A second entry already holds the 39-character name, and with (1) it would be 42 characters,
    // past the 40 the name box allows; the wizard refuses with a message and stays on the last
    // page without writing.
    wizard->cmbLocation->setEditText(QString::fromStdString(long39));
    wizard->cmdNext->click();
    EXPECT_EQ(prompts.last(), QStringLiteral("Enter a Unique Name"));
    EXPECT_FALSE(wizard->isHidden());
    EXPECT_EQ(wizard->CurrentPage(), 2);
    EXPECT_EQ(actionFile(), before);
    wizard->close();
    // A name over 40 characters cannot be typed.
    wizard->cmbLocation->setEditText(QString());
    QTest::keyClicks(wizard->cmbLocation->lineEdit(), QString(45, QLatin1Char('z')));
    EXPECT_EQ(wizard->cmbLocation->currentText().size(), 40);

    // A new entry under a taken name gets the first free suffix from the network.
    open();
    wizard->cmbLocation->setEditText(QStringLiteral("stair lobby"));
    wizard->radActionOr->setChecked(true);
    wizard->lsvLoopInputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    wizard->lsvLoopOutputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(wizard->SaveAction());
    ASSERT_TRUE(network.Actions->IsLiveAt(wizard->RecordNumber()));
    EXPECT_EQ(network.Actions->NameAt(wizard->RecordNumber()), "stair lobby(2)");
}

TEST_F(ActionWizard, AFailingWriteChangesNothing)
{
    const int32_t action = addFullAction();
    const std::string before = actionFile();
    const int32_t count = network.GetActionCount();
    open(action);
    wizard->show();
    wizard->lsvLoopInputs->SetAllTicked(false);
    wizard->lsvLoopInputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    wizard->ShowPage(2);
    {
        // The file size is capped at the action's record number times the record size for this
        // scope only, so the save's write, which the test expects to fail, cannot complete.
        FileSizeLimit limit(static_cast<rlim_t>(action) * ActionRecordSize);
        wizard->cmdNext->click();
    }
    // A failed write leaves the wizard open, shows one error, and leaves the file, the entry count
    // and the entry as they were.
    EXPECT_FALSE(wizard->isHidden());
    EXPECT_EQ(prompts.messages(MessageKind::Error).size(), 1u);
    EXPECT_EQ(actionFile(), before);
    EXPECT_EQ(network.GetActionCount(), count);
    ASSERT_TRUE(network.Actions->IsLiveAt(action));

    // A new entry that cannot be appended is not saved, and says so.
    wizard->close();
    open();
    wizard->cmbLocation->setEditText(QStringLiteral("Never"));
    wizard->radActionOr->setChecked(true);
    {
        // Capped at the file's present size, the table cannot grow, so appending a new entry fails
        // with one warning and SaveAction returns false.
        FileSizeLimit limit(static_cast<rlim_t>(before.size()));
        EXPECT_FALSE(wizard->SaveAction());
    }
    EXPECT_EQ(prompts.messages(MessageKind::Warning).size(), 1u);
    EXPECT_EQ(actionFile(), before);
    EXPECT_EQ(network.GetActionCount(), count);
}

TEST_F(ActionWizard, CreationThroughTheMouseAndKeyboard)
{
    // Built wholly by mouse and keys: a click and a Ctrl-click select two loop input rows, and
    // Return ticks both selected rows at once.
    open();
    wizard->show();
    QTest::mouseClick(wizard->radActionAnd, Qt::LeftButton);
    CECheckList* inputs = wizard->lsvLoopInputs;
    ASSERT_GE(inputs->RowCount(), 2);
    const QRect first = inputs->visualItemRect(inputs->topLevelItem(0));
    const QRect second = inputs->visualItemRect(inputs->topLevelItem(1));
    QTest::mouseClick(inputs->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QTest::mouseClick(inputs->viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
    QTest::keyClick(inputs, Qt::Key_Return);
    EXPECT_EQ(inputs->TickedCount(), 2);
    ASSERT_TRUE(wizard->cmdNext->isEnabled());
    QTest::mouseClick(wizard->cmdNext, Qt::LeftButton);
    QTest::mouseClick(wizard->radActionIntermittent, Qt::LeftButton);
    CECheckList* outputs = wizard->lsvLoopOutputs;
    QTest::mouseClick(outputs->viewport(), Qt::LeftButton, Qt::NoModifier,
                      outputs->visualItemRect(outputs->topLevelItem(0)).center());
    // Enter, like Return, ticks the clicked output row.
    QTest::keyClick(outputs, Qt::Key_Enter);
    ASSERT_TRUE(wizard->cmdNext->isEnabled());
    QTest::mouseClick(wizard->cmdNext, Qt::LeftButton);
    QTest::keyClicks(wizard->cmbLocation->lineEdit(), QStringLiteral("Stairwell"));
    QTest::mouseClick(wizard->cmdNext, Qt::LeftButton);
    // Finish on the last page accepts and hides the wizard, and RecordNumber then names the new
    // entry.
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_TRUE(wizard->isHidden());

    TVAction& actions = *network.Actions;
    const std::optional<ActionSettings> stored = ActionFieldsOf(actions, wizard->RecordNumber());
    ASSERT_TRUE(stored);
    EXPECT_EQ(actions.NameAt(wizard->RecordNumber()), "Stairwell");
    // The stored record holds And, the Intermittent choice as output type 1, the two inputs and
    // the one output in the list's order with -1 after the last, and counts of 2 and 1.
    EXPECT_EQ(stored->Operator, CEOperatorAnd);
    EXPECT_EQ(stored->OutputType, 1);
    EXPECT_EQ(stored->InLoopPoints.at(0), CECheckList::KeyOf(inputs->topLevelItem(0)));
    EXPECT_EQ(stored->InLoopPoints.at(1), CECheckList::KeyOf(inputs->topLevelItem(1)));
    EXPECT_EQ(stored->InLoopPoints.at(2), -1);
    EXPECT_EQ(stored->OutLoopPoints.at(0), CECheckList::KeyOf(outputs->topLevelItem(0)));
    EXPECT_EQ(stored->OutLoopPoints.at(1), -1);
    EXPECT_EQ(stored->InZones.at(0), -1);
    EXPECT_EQ(stored->InputCount, 2);
    EXPECT_EQ(stored->OutputCount, 1);
    // Fields the wizard never set keep a new entry's values: no group as -1, start day 0, tone 1,
    // no delay.
    EXPECT_EQ(stored->Group, -1);
    EXPECT_EQ(stored->StartDay, 0);
    EXPECT_EQ(stored->Tone, 1);
    EXPECT_EQ(stored->DelayMinutes, 0);
}

} // namespace

namespace {

TEST_F(ActionWizard, AFreeSpotMovesTheWindow)
{
    int moves = 0;
    // Replaces the window mover with a counter, so each time a drag would move the window is
    // counted.
    ClientAreaDrag::SetMover([&moves](QWindow*) {
        ++moves;
        return true;
    });
    // Its destructor puts the default mover back when the test ends, even after an ASSERT returns
    // early.
    struct Restore {
        ~Restore() { ClientAreaDrag::SetMover({}); }
    } restore;
    open();
    wizard->show();
    ASSERT_TRUE(wizard->windowHandle());
    QWidget* bar = wizard->pnlWizButtons;
    // Four pixels left of Back on the button bar, a spot no control covers.
    const QPoint freeSpot(wizard->cmdBack->geometry().left() - 4, wizard->cmdBack->geometry().center().y());
    QTest::mousePress(bar, Qt::LeftButton, {}, freeSpot);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, freeSpot);
    EXPECT_EQ(moves, 0) << "a tap moves nothing";
    // One pixel past the drag distance upward counts as a drag, so it moves the window once.
    const QPoint dragged = freeSpot + QPoint(0, -QApplication::startDragDistance() - 1);
    QTest::mousePress(bar, Qt::LeftButton, {}, freeSpot);
    QTest::mouseMove(bar, dragged);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, dragged);
    EXPECT_EQ(moves, 1);
    // A click on Cancel is taken by the button and moves nothing more.
    QTest::mouseClick(wizard->cmdCancel, Qt::LeftButton);
    EXPECT_EQ(moves, 1);
}

} // namespace

namespace {

// Opened by the dispatcher on the effect page, the wizard offers "< Back" at once; on a site
// within the project's limits opening an action shows no limit message.
TEST_F(ActionWizard, OpenedOnTheEffectPageOffersBack)
{
    const int32_t action = addFullAction();
    const std::optional<ActionSettings> stored = ActionFieldsOf(*network.Actions, action);
    ASSERT_TRUE(stored);
    const int32_t inputs = *stored->InputCount;
    const int32_t outputs = *stored->OutputCount;
    open(action);
    // Opened on the effect page, with project totals equal to the entry's own counts, so no limit
    // is exceeded and no message is shown.
    wizard->ShowPage(1, 2);
    wizard->SetProjectTotals(inputs, outputs);
    wizard->show();
    EXPECT_EQ(wizard->CurrentPage(), 1);
    EXPECT_TRUE(wizard->cmdBack->isEnabled());
    EXPECT_TRUE(wizard->cmdNext->isEnabled());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(wizard->lbltotalin->text(), QStringLiteral("%1 / 2000").arg(inputs));
    // Back from the effect page leads to the first page, where Back is greyed.
    wizard->cmdBack->click();
    EXPECT_EQ(wizard->CurrentPage(), 0);
    EXPECT_FALSE(wizard->cmdBack->isEnabled());
}

} // namespace
