// The summary window: its labels by project kind, the new-entry list and its buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "causeeffect/QrCETotal.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "support/gui/ScreenReader.h"
#include "support/KindProject.h"

using namespace corvex;
using corvex::testing::OpeningWords;

namespace {

// The totals agree with the rows: inputs 3 + 4 = 7, outputs 2 + 0 = 2, absent 1 + 0 = 1. "y0" is
// the key the delete test expects from row 1.
CESummaryData twoEntries()
{
    CESummaryData data;
    data.Rows = {{"Lobby", "Action", 3, 2, 1, "G0", 13}, {"Stairs", "Group", 4, 0, 0, "y0", 54}};
    data.TotalInputs = 7;
    data.TotalOutputs = 2;
    data.TotalAbsent = 1;
    data.Actions = 1;
    data.Groups = 1;
    data.HasPanel = true;
    return data;
}

TEST(TfrmCETotal, LabelsFollowTheProjectKind)
{
    ResetEditionBlock();
    TfrmCETotal summary;
    summary.ShowSummary(twoEntries());
    summary.show();
    // Under the default project kind the labels show count over limit: 2000 inputs, 2000 outputs,
    // 500 entries.
    EXPECT_EQ(summary.lblttlinput->text(), QStringLiteral("7 / 2000"));
    EXPECT_EQ(summary.lblttloutput->text(), QStringLiteral("2 / 2000"));
    EXPECT_EQ(summary.lblttlentries->text(), QStringLiteral("2 / 500"));
    EXPECT_EQ(summary.lblActions->text(), QStringLiteral("1"));
    EXPECT_EQ(summary.lblabsent->text(), QStringLiteral("1"));
    EXPECT_EQ(summary.lstvwce->topLevelItem(1)->text(3), QStringLiteral("0"));
    EXPECT_FALSE(summary.lblNote->isHidden());
    EXPECT_TRUE(summary.lblGroups->isHidden());
    // ShowSummary leaves RefreshPending set.
    EXPECT_TRUE(summary.RefreshPending);
    summary.close();

    // A single-panel project changes the limits to 750 inputs, 64 entries and 40 actions. It also
    // hides the output total, the test count and list column 4, and merges inputs and outputs
    // under one caption.
    corvex::testing::KindProject single(corvex::testing::ProjectKindOf::SinglePanel);
    summary.SetNetwork(&single.network);
    summary.ShowSummary(twoEntries());
    summary.show();
    EXPECT_EQ(summary.lblttlinput->text(), QStringLiteral("7 / 750"));
    EXPECT_EQ(summary.lblttlentries->text(), QStringLiteral("2 / 64"));
    EXPECT_EQ(summary.lblActions->text(), QStringLiteral("1 / 40"));
    EXPECT_TRUE(summary.lblttloutput->isHidden());
    EXPECT_TRUE(summary.lblTests->isHidden());
    EXPECT_TRUE(summary.lstvwce->isColumnHidden(4));
    EXPECT_TRUE(summary.lblNote->isHidden());
    EXPECT_TRUE(summary.chkUsed_IOm->isHidden());
    EXPECT_FALSE(summary.chkUsed_IOm->isChecked());
    EXPECT_EQ(summary.lblInputsCaption->text(), QStringLiteral("Total Inputs/Outputs :"));
    summary.close();
    ResetEditionBlock();
}

TEST(TfrmCETotal, NewEntryListAndButtons)
{
    ResetEditionBlock();
    TfrmCETotal summary;
    CESummaryData data = twoEntries();
    // Without a panel the new-entry group is hidden. The next ShowSummary restores HasPanel.
    data.HasPanel = false;
    summary.ShowSummary(data);
    EXPECT_TRUE(summary.grpNew->isHidden());
    summary.ShowSummary(twoEntries());
    std::vector<std::string> started;
    summary.NewEntryCommand = [&](const std::string& key) { started.push_back(key); };
    for (const char* key : {"!G", "!F"}) {
        // Each item carries its key in UserRole. The double click on row 1 hands "!F" to
        // NewEntryCommand.
        auto* item = new QListWidgetItem(QString::fromLatin1(key), summary.lstCE);
        item->setData(Qt::UserRole, QString::fromLatin1(key));
    }
    summary.show();
    EXPECT_FALSE(summary.cmdDelete->isEnabled()); // no delete command handed in
    summary.lstCE->setCurrentRow(1);
    // RefreshPending is cleared first, so the check after the double click shows that starting an
    // entry sets it again.
    summary.RefreshPending = false;
    summary.lstCEDblClick();
    EXPECT_EQ(started, (std::vector<std::string>{"!F"}));
    EXPECT_TRUE(summary.RefreshPending);
    std::vector<std::string> deleted;
    summary.DeleteEntryCommand = [&](const std::string& key) { deleted.push_back(key); };
    // With no row selected nothing reaches the delete command, so deleted still holds only the
    // later "y0".
    summary.cmdDeleteClick(); // no row selected
    summary.lstvwce->topLevelItem(1)->setSelected(true);
    summary.cmdDeleteClick();
    EXPECT_EQ(deleted, (std::vector<std::string>{"y0"}));
    // OK sets Closing and hides the window.
    summary.cmdOKClick();
    EXPECT_TRUE(summary.Closing);
    EXPECT_TRUE(summary.isHidden());
}

// As a reader meets the window: its opening text says every total with its number, and Tab
// goes round the window without stopping on the arrows that scroll the page tabs of a window
// too narrow for them.
TEST(TfrmCETotal, AReaderHearsEachTotalWithItsNumberAndTabSkipsTheTabArrows)
{
    ResetEditionBlock();
    TfrmCETotal summary;
    summary.ShowSummary(twoEntries());
    summary.show();
    // At 420 px wide the page tabs no longer fit, so the tab bar shows its scroll arrows; the
    // assert below confirms this.
    summary.resize(420, summary.height());
    summary.activateWindow();
    QApplication::processEvents();
    const QStringList opening = OpeningWords(&summary);
    // Each phrase pairs a caption with its number as the opening text must read. Disablements and
    // test modes are 0 because the data gives none.
    for (const char* total : {"Total Inputs : 7 / 2000", "Total Outputs : 2 / 2000", "Total Entries : 2 / 500",
                              "Total Actions : 1", "Total Disablements : 0", "Total Test Modes : 0",
                              "Total Absent Entries : 1"})
        EXPECT_TRUE(opening.contains(QString::fromLatin1(total))) << total << " not in: "
                                                                  << opening.join(QStringLiteral(" | ")).toStdString();

    QTabBar* bar = summary.pgcmain->tabBar();
    bool arrowShown = false;
    // Only direct children of the tab bar are checked, which are its scroll arrows.
    for (QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        arrowShown = arrowShown || arrow->isVisible();
    ASSERT_TRUE(arrowShown) << "the window is wide enough for every tab; the arrows are not shown";
    summary.cmdOK->setFocus();
    // Forty Tab presses starting from OK; no widget that receives focus may be one of the tab
    // bar's arrows.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        EXPECT_FALSE(qobject_cast<QToolButton*>(at) && at->parentWidget() == bar)
            << "Tab stopped on " << at->accessibleName().toStdString() << at->toolTip().toStdString();
    }
    summary.close();
}

} // namespace
