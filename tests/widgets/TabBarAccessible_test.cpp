// A row of page tabs as a screen reader asks after it: which page is shown, and whether a tab
// holds the focus.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace corvex {
namespace {

// The shown page's tab is the selected one of tabs that can each be selected, whether or not the
// row has the focus; a tab is focused only while the row has it. A reader's press on a tab turns
// to its page, and the tab is then the selected one.
TEST(PageTabs, TheShownPagesTabIsSelectedAndFocusedOnlyWithTheRow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    auto* pages = new QTabWidget(&window);
    layout->addWidget(other);
    layout->addWidget(pages);
    for (const char* caption : {"&Transfer", "Virtual Panel", "Event Log"})
        pages->addTab(new QLabel(QString::fromLatin1(caption)), QString::fromLatin1(caption));
    pages->setCurrentIndex(1);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();

    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(pages->tabBar());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::PageTabList);
    ASSERT_GE(row->childCount(), 3);
    auto states = [&] {
        QStringList said;
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface* tab = row->child(i);
            const QAccessible::State s = tab->state();
            said << QStringLiteral("%1 %2%3%4%5")
                        .arg(tab->text(QAccessible::Name))
                        .arg(tab->role() == QAccessible::PageTab ? QStringLiteral("tab") : QStringLiteral("?"))
                        .arg(s.selectable ? QStringLiteral(" selectable") : QString())
                        .arg(s.selected ? QStringLiteral(" selected") : QString())
                        .arg(s.focused ? QStringLiteral(" focused") : QString());
        }
        return said.join(QStringLiteral("; ")).toStdString();
    };
    EXPECT_EQ(states(), "Transfer tab selectable; Virtual Panel tab selectable selected; Event Log tab selectable")
        << "the focus is on the line above the row";
    EXPECT_EQ(row->focusChild(), nullptr);

    pages->tabBar()->setFocus();
    EXPECT_EQ(states(), "Transfer tab selectable; Virtual Panel tab selectable selected focused; Event Log tab selectable");
    ASSERT_NE(row->focusChild(), nullptr);
    EXPECT_EQ(row->focusChild()->text(QAccessible::Name).toStdString(), "Virtual Panel");
    EXPECT_EQ(row->indexOfChild(row->child(2)), 2);

    QAccessibleActionInterface* press = row->child(0)->actionInterface();
    ASSERT_NE(press, nullptr);
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(row->child(0)->state().selected);
    EXPECT_FALSE(row->child(1)->state().selected);
    EXPECT_EQ(row->text(QAccessible::Name).toStdString(), "Transfer");
}

} // namespace
} // namespace corvex
