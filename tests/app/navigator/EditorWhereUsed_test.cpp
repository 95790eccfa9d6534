// The device editor's where-used check on a disablement, answered by the program's where-used
// command over the small site.

#include <gtest/gtest.h>

#include "app/navigator/WhereUsed.h"
#include "editors/QrEdit.h"
#include "model/ProjectKind.h"
#include "support/gui/QueuedInput.h"
#include "support/gui/DeviceEditorTest.h"
#include "widgets/RadioGroup.h"

#include <QComboBox>
#include <QTest>
#include <QRadioButton>

#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// The main window's part of the where-used command: which item is selected, and what it
// forwards to the editor.
class SiteWindow : public WhereUsedWindow {
public:
    std::string CommandRowKey() const override { return {}; }
    std::string SelectedTreeKey() const override { return key; }
    void ShowWhereUsedList(const std::string& header, const std::vector<std::string>& lines) override
    {
        ++reports;
    }
    void SetUsedInCauseAndEffect() override
    {
        if (editor)
            editor->UsedInCauseAndEffect = true;
    }
    void RestoreInputAction() override
    {
        if (editor)
            editor->RestoreInputAction();
    }
    std::string key;
    TfrmEdit* editor = nullptr;
    int reports = 0;
};

class EditorWhereUsedTest : public EditorSiteTest {
protected:
    void SetUp() override
    {
        EditorSiteTest::SetUp();
        window.editor = &editor;
        editor.SetWhereUsed(&command);
        window.key = "E" + std::to_string(site.subDevices.at(0));
    }
    // A key to the focused control, as a person gives it; answers the reports shown before
    // the key returned.
    int press(TfrmEdit& f, Qt::Key key)
    {
        const int before = window.reports;
        QTest::keyClick(f.focusWidget(), key);
        return window.reports - before;
    }
    // Chooses the group's button by a click and puts the focus on it, as a person about to use
    // the arrows from there; nothing is reported for it.
    void standOn(RadioGroup& group, int index)
    {
        group.button(index)->click();
        group.button(index)->setFocus(Qt::TabFocusReason);
        RunQueuedCalls();
        ASSERT_EQ(window.reports, 0);
    }
    SiteWindow window;
    WhereUsedCommand command{network, window};
};

// The report is a window: it opens once the arrow that chose the action has returned, never
// inside the key's own handler, and arrows given before it opened ask for it once.
TEST_F(EditorWhereUsedTest, DisablementOnAUsedItemShowsTheReportAfterTheKeyAndKeepsTheChange)
{
    fillInput(editor, 11, 1, false);
    show([&](TfrmEdit& f) {
        EXPECT_TRUE(f.UsedInCauseAndEffect);
        standOn(*f.radAction, 9); // "Transparent"
        EXPECT_EQ(press(f, Qt::Key_Down), 0);
        EXPECT_EQ(f.radAction->itemIndex(), 10);
        RunQueuedCalls();
        EXPECT_EQ(window.reports, 1);
        EXPECT_EQ(f.radAction->itemIndex(), 10);
        EXPECT_EQ(f.cmbActionMsg->currentIndex(), 0);

        EXPECT_EQ(press(f, Qt::Key_Up), 0);
        EXPECT_EQ(press(f, Qt::Key_Down), 0);
        EXPECT_EQ(press(f, Qt::Key_Down), 0);
        EXPECT_EQ(f.radAction->itemIndex(), 11);
        RunQueuedCalls();
        EXPECT_EQ(window.reports, 2);
        // Changes between other actions than the remembered one run no report.
        f.radAction->button(4)->click();
        RunQueuedCalls();
    });
    EXPECT_EQ(window.reports, 2);
    EXPECT_FALSE(editor.radouttype->isEnabled());
}

// A single panel's input used in cause and effect keeps its side of "Disablement": the report
// opens after the arrow's key has returned, then the choice goes back, and the arrows go on
// past the refused button.
TEST_F(EditorWhereUsedTest, ASinglePanelInputUsedInCauseAndEffectKeepsItsDisablementSide)
{
    rebuildSite(true);
    fillInput(editor, 11, 1, false);
    editor.ShowSinglePanelInputPage(false, false);
    editor.radInputAct->setItemIndex(0); // "Fire"
    show([&](TfrmEdit& f) {
        ASSERT_TRUE(f.radInputAct->isVisible());
        const int initial = f.radInputAct->itemIndex();
        ASSERT_LT(initial, 3);
        standOn(*f.radInputAct, 3); // "Transparent"
        EXPECT_EQ(press(f, Qt::Key_Down), 0);
        EXPECT_EQ(f.radInputAct->itemIndex(), 4);
        RunQueuedCalls();
        EXPECT_EQ(window.reports, 1);
        EXPECT_EQ(f.radInputAct->itemIndex(), initial);
        // The focus stays on the refused "Disablement", unchosen, and the next arrow goes on
        // to "Tech Alarm", which asks nothing.
        EXPECT_EQ(f.focusWidget(), f.radInputAct->button(4));
        EXPECT_EQ(press(f, Qt::Key_Down), 0);
        RunQueuedCalls();
        EXPECT_EQ(f.radInputAct->itemIndex(), 5);
        EXPECT_EQ(window.reports, 1);
    });
}

} // namespace
