// Every cause-and-effect wizard as a listener meets it by keys alone, through the accessibility
// interface a screen reader reads: why Next is grey, the heading of the page Next turns to, and
// what a reader is told of the pages at a second opening. One table over every wizard.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <functional>
#include <memory>

#include "causeeffect/QRCEArea.h"
#include "causeeffect/QrCEAction.h"
#include "causeeffect/QrCEDis.h"
#include "causeeffect/QrCEModeCh.h"
#include "causeeffect/QrCETest.h"
#include "causeeffect/QrGroup.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VGroup.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "support/CESettings.h"
#include "support/ListSite.h"
#include "support/PointSettings.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/ScreenReader.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/KeyboardAccess.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

class WizardListening : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        site = BuildSmallSite(network);
        // Inputs a disablement and a test mode offer as causes.
        TSubDevice& points = *network.Nodes->Loops->Devices->SubDevices;
        ASSERT_TRUE(SetPointFunction(points, site.subDevices.at(0), DisablementFunctionCode));
        ASSERT_TRUE(SetPointFunction(points, site.subDevices.at(1), TestModeFunctionCode));
        ASSERT_TRUE(SetPointFunction(points, site.subDevices.at(2), TestModeFunctionCode));
    }
    void TearDown() override
    {
        network.CloseAll();
        ResetEditionBlock();
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    BuiltSite site;
    ScriptedPrompts prompts;
};

// A wizard, and how its command fills it for an opening: a new action, disablement or test
// mode; a group, area or mode change opened on an empty entry of its own.
struct WizardCase {
    const char* Name;
    std::function<std::unique_ptr<TfrmCEWizard>()> Make;
    std::function<void(TfrmCEWizard&, TNetwork&)> Fill;
    bool GreyWithAndAndOneInput; // Next is grey with AND chosen and one input ticked
    const char* SecondHeading;   // the heading of the page Next turns to
};

std::vector<WizardCase> everyWizard()
{
    return {
        {"action", [] { return std::make_unique<TfrmCEActionWiz>(); },
         [](TfrmCEWizard& w, TNetwork& n) { static_cast<TfrmCEActionWiz&>(w).FillLists(n, true); }, true,
         "Effect"},
        {"disablement", [] { return std::make_unique<TfrmCEDis>(); },
         [](TfrmCEWizard& w, TNetwork& n) { static_cast<TfrmCEDis&>(w).FillLists(n); }, true, "Effect"},
        {"test mode", [] { return std::make_unique<TfrmCETestWiz>(); },
         [](TfrmCEWizard& w, TNetwork& n) { static_cast<TfrmCETestWiz&>(w).FillLists(n); }, true, "Effect"},
        {"group", [] { return std::make_unique<TfrmGroup>(); },
         [](TfrmCEWizard& w, TNetwork& n) {
             auto& group = static_cast<TfrmGroup&>(w);
             const int32_t record = AddEmptyGroup(n, "Plant room");
             group.FillLists(n);
             group.LoadGroup(record);
             group.FillGroupNumbers(n, *GroupFieldsOf(*n.Groups, record)->GroupNumber);
         },
         false, "Finish"},
        {"area", [] { return std::make_unique<TfrmArea>(); },
         [](TfrmCEWizard& w, TNetwork& n) {
             auto& area = static_cast<TfrmArea&>(w);
             const int32_t record = AddEmptyArea(n, "Store");
             area.FillLists(n);
             area.LoadArea(record);
         },
         false, "Area Outputs"},
        {"sensor mode change", [] { return std::make_unique<TfrmCEMode>(); },
         [](TfrmCEWizard& w, TNetwork& n) {
             auto& mode = static_cast<TfrmCEMode&>(w);
             const int32_t header = AddEmptyModeChange(n, "Weekend");
             mode.FillLists(n, false);
             mode.LoadModeChange(*n.ModeChanges, header);
         },
         true, "Effect"},
    };
}

void showActive(TfrmCEWizard& wizard)
{
    wizard.show();
    QApplication::setActiveWindow(&wizard);
}

// The first list of the first page with rows to tick, as shown.
CECheckList* causeList(TfrmCEWizard& wizard)
{
    for (CECheckList* list : wizard.pgcCEWiz->widget(0)->findChildren<CECheckList*>())
        if (list->isVisible() && list->RowCount() > 0)
            return list;
    return nullptr;
}

// The operator button of the first page whose caption begins so, as shown.
QRadioButton* operatorButton(TfrmCEWizard& wizard, const QString& caption)
{
    for (QRadioButton* button : wizard.pgcCEWiz->widget(0)->findChildren<QRadioButton*>())
        if (button->isVisible() && WithoutMnemonic(button->text()).startsWith(caption))
            return button;
    return nullptr;
}

// Tab until the focus is on `target` (as a listener tabs round the window); false when it never
// gets there.
bool tabTo(TfrmCEWizard& wizard, QWidget* target)
{
    for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &wizard, Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

// The operator chosen by a click (a wizard without operators has none), the first input ticked
// by Space on the list.
void tickOneAndChoose(TfrmCEWizard& wizard, CECheckList& list, QRadioButton* choice)
{
    if (choice) {
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
        ASSERT_TRUE(choice->isChecked());
    }
    ASSERT_TRUE(tabTo(wizard, &list)) << "Tab never reaches the list";
    list.setCurrentItem(list.topLevelItem(0));
    QTest::keyClick(&list, Qt::Key_Space);
    ASSERT_EQ(list.TickedCount(), 1);
}

// The panes the focused control stands in, below its window, innermost first: what a reader
// names as the focus comes into them.
std::vector<QAccessibleInterface*> panesAround(QWidget* focus)
{
    std::vector<QAccessibleInterface*> panes;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(focus->window());
    for (QAccessibleInterface* up = QAccessible::queryAccessibleInterface(focus)->parent(); up && up != window;
         up = up->parent())
        if (up->role() == QAccessible::Pane && !up->text(QAccessible::Name).isEmpty())
            panes.push_back(up);
    return panes;
}

bool holds(QAccessibleInterface* pane, QWidget* control)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(control->window());
    for (QAccessibleInterface* up = QAccessible::queryAccessibleInterface(control); up && up != window; up = up->parent())
        if (up == pane)
            return true;
    return false;
}

// With AND chosen and one input ticked Next is grey where AND needs two: Tab from the list out of
// the page comes to the words beside Next that say why (a Tab stop of its own, read by its text,
// told as the focus), and Shift+Tab goes back. Where Next goes on, Tab comes to Next, the hidden
// words no stop. The action wizard is the one a listener found silent.
TEST_F(WizardListening, TabFromTheListReachesWhyNextIsGrey)
{
    for (const WizardCase& c : everyWizard()) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<TfrmCEWizard> wizard = c.Make();
        c.Fill(*wizard, network);
        showActive(*wizard);
        CECheckList* list = causeList(*wizard);
        ASSERT_NE(list, nullptr);
        tickOneAndChoose(*wizard, *list, operatorButton(*wizard, QStringLiteral("AND")));
        EXPECT_EQ(!wizard->cmdNext->isEnabled(), c.GreyWithAndAndOneInput);

        ScreenReaderListener reader;
        QWidget* const page = wizard->pgcCEWiz->currentWidget();
        QWidget* last = list;
        for (int i = 0; i < 20 && page->isAncestorOf(QApplication::focusWidget()); ++i) {
            last = QApplication::focusWidget();
            QTest::keyClick(last, Qt::Key_Tab);
        }
        QWidget* reached = QApplication::focusWidget();
        if (!c.GreyWithAndAndOneInput) {
            EXPECT_TRUE(reached == wizard->cmdNext || reached == wizard->cmdBack)
                << (reached ? reached->metaObject()->className() : "nothing");
            EXPECT_TRUE(wizard->lblNextNeeds->isHidden());
            continue;
        }
        ASSERT_EQ(reached, wizard->lblNextNeeds) << (reached ? reached->metaObject()->className() : "nothing");
        QAccessibleInterface* hint = QAccessible::queryAccessibleInterface(reached);
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->state().focused);
        EXPECT_TRUE(hint->state().focusable);
        const QString why = hint->text(QAccessible::Name);
        EXPECT_TRUE(why.startsWith(QStringLiteral("AND needs two inputs or more"))) << why.toStdString();
        EXPECT_EQ(why, QAccessible::queryAccessibleInterface(wizard->cmdNext)->text(QAccessible::Description));
        EXPECT_FALSE(reader.Of(reached, QAccessible::Focus).empty()) << "the hint's focus is not told";
        QTest::keyClick(reached, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), last);
        wizard->hide();
    }
}

// Next by keys takes the focus into the page it turns to, and the page is a pane named by its
// heading, which holds the focus and not the buttons: a reader says the heading as the focus
// comes in. Back does the same for the first page.
TEST_F(WizardListening, NextAndBackSayThePagesHeading)
{
    for (const WizardCase& c : everyWizard()) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<TfrmCEWizard> wizard = c.Make();
        c.Fill(*wizard, network);
        showActive(*wizard);
        CECheckList* list = causeList(*wizard);
        ASSERT_NE(list, nullptr);
        tickOneAndChoose(*wizard, *list, operatorButton(*wizard, QStringLiteral("OR")));
        ASSERT_TRUE(wizard->cmdNext->isEnabled());
        ASSERT_TRUE(tabTo(*wizard, wizard->cmdNext));

        ScreenReaderListener reader;
        QTest::keyClick(wizard->cmdNext, Qt::Key_Space);
        ASSERT_EQ(wizard->CurrentPage(), 1);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && wizard->pgcCEWiz->currentWidget()->isAncestorOf(focus));
        EXPECT_FALSE(reader.Of(focus, QAccessible::Focus).empty());
        std::vector<QAccessibleInterface*> panes = panesAround(focus);
        ASSERT_FALSE(panes.empty()) << "no heading around " << focus->metaObject()->className();
        EXPECT_EQ(panes.back()->text(QAccessible::Name), QString::fromLatin1(c.SecondHeading));
        EXPECT_FALSE(holds(panes.back(), wizard->cmdNext)) << "the heading stands over the buttons too";

        ASSERT_TRUE(wizard->cmdBack->isEnabled());
        wizard->cmdBack->setFocus();
        QTest::keyClick(wizard->cmdBack, Qt::Key_Space);
        ASSERT_EQ(wizard->CurrentPage(), 0);
        panes = panesAround(QApplication::focusWidget());
        ASSERT_FALSE(panes.empty());
        const QString first = panes.back()->text(QAccessible::Name);
        EXPECT_FALSE(first.isEmpty());
        EXPECT_NE(first, QString::fromLatin1(c.SecondHeading));
        EXPECT_FALSE(panes.back()->text(QAccessible::Description).isEmpty()) << "the page's instruction";
        wizard->hide();
    }
}

// A wizard closed on a later page opens on its first page the next time. A reader that read the
// wizard at its first opening keeps what it read until told otherwise: at the second opening it
// says the words of the page that shows, not those of the page it last heard shown (the
// outputs' instruction over the cause page).
TEST_F(WizardListening, ASecondOpeningIsReadAsItShows)
{
    for (const WizardCase& c : everyWizard()) {
        SCOPED_TRACE(c.Name);
        ScreenReaderListener reader;
        const std::unique_ptr<TfrmCEWizard> wizard = c.Make();
        c.Fill(*wizard, network);
        showActive(*wizard);
        const ReaderMemory memory(reader, wizard.get());
        wizard->ShowPage(1);
        ASSERT_TRUE(wizard->pgcCEWiz->widget(1)->isVisible());
        EXPECT_EQ(memory.OpeningWords().join(QStringLiteral(" | ")).toStdString(), OpeningWords(wizard.get()).join(QStringLiteral(" | ")).toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(wizard->isHidden());

        c.Fill(*wizard, network);
        showActive(*wizard);
        ASSERT_EQ(wizard->CurrentPage(), 0);
        const QStringList shown = OpeningWords(wizard.get());
        EXPECT_EQ(memory.OpeningWords().join(QStringLiteral(" | ")).toStdString(), shown.join(QStringLiteral(" | ")).toStdString());
        EXPECT_FALSE(shown.isEmpty());
        wizard->hide();
    }
}

} // namespace
