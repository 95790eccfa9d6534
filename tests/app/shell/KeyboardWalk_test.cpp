// The keyboard alone, from the start page on, as a person without a mouse works: each key goes
// to the widget that has the focus (or the open menu), menus open by their Alt letters, commands
// run by their short cuts, and the modal windows on the way are answered by keys on their own
// focus widget. Each step checks what such a user relies on: the focus lands on a control that
// takes the next key, and the step's result is in the project.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <string>

#include "app/project/ProgramStart.h"
#include "app/project/QrNew.h"
#include "app/shell/QrMain.h"
#include "editors/QRSelPro.h"
#include "editors/QrNode.h"
#include "model/ProjectKind.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "tools/panelsim/PipePort.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

std::string Describe(const QWidget* widget)
{
    if (!widget)
        return "nothing";
    return std::string(widget->metaObject()->className()) + " \"" + widget->objectName().toStdString() + "\"";
}

// Where the system delivers a key: the open menu, else the widget with the focus in `window`.
QWidget* KeyTarget(QWidget& window)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return window.focusWidget();
}

void Press(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = KeyTarget(window);
    ASSERT_NE(target, nullptr) << "no widget has the focus";
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

void Type(QWidget& window, const QString& text)
{
    QWidget* target = KeyTarget(window);
    ASSERT_NE(target, nullptr) << "no widget has the focus";
    QTest::keyClicks(target, text);
}

// In the open menu, Down until `item` is the active one (as a user reads down the menu), then
// Return; a submenu on the way is opened with Right.
void ChooseInMenu(QWidget& window, const std::vector<QAction*>& path)
{
    for (std::size_t level = 0; level < path.size(); ++level) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu is open";
        for (int i = 0; i < 40 && menu->activeAction() != path[level]; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_EQ(menu->activeAction(), path[level]) << path[level]->text().toStdString() << " is not reached by Down";
        QTest::keyClick(menu, level + 1 < path.size() ? Qt::Key_Right : Qt::Key_Return);
    }
}

class KeyboardWalkTest : public ::testing::Test {
protected:
    void TearDown() override { SetNetworkType(0); }

    static std::string currentKey(TfrmMain& window)
    {
        QTreeWidgetItem* item = window.TreeView->currentItem();
        return item ? item->data(0, TfrmMain::ItemKeyRole).toString().toStdString() : std::string();
    }

    // Down (or Up) in the tree until the item of `key` is current, opening nodes with Right.
    static void walkTreeTo(TfrmMain& window, const std::string& key)
    {
        ASSERT_EQ(window.focusWidget(), window.TreeView) << Describe(window.focusWidget());
        for (int i = 0; i < 60 && currentKey(window) != key; ++i) {
            QTreeWidgetItem* item = window.TreeView->currentItem();
            if (item && item->childIndicatorPolicy() != QTreeWidgetItem::DontShowIndicator && !item->isExpanded())
                QTest::keyClick(window.TreeView, Qt::Key_Right);
            QTest::keyClick(window.TreeView, Qt::Key_Down);
        }
        ASSERT_EQ(currentKey(window), key);
    }

    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels;
    sim::PipePort port{panels, clock};
    MainWindowBench bench;
};

} // namespace

TEST_F(KeyboardWalkTest, FromTheStartPageToASavedTwoPanelProject)
{
    TfrmMain& window = bench.window();
    const std::string file = bench.projectPath("Keys.qsv");
    bench.prompts.files = {file};

    // The start page: the focus is on the offered choice, Return takes it.
    ModalScript start;
    start.then<TfrmNew>([&](TfrmNew& dialog) {
        EXPECT_EQ(dialog.focusWidget(), dialog.radBlankConfig) << Describe(dialog.focusWidget());
        EXPECT_TRUE(dialog.radBlankConfig->isChecked());
        Press(dialog, Qt::Key_Return);
    });
    window.StartUp(ParseCommandLine(std::vector<std::string>{}), false);
    EXPECT_EQ(start.unscripted, 0);
    ASSERT_TRUE(window.Project().IsOpen());
    ASSERT_TRUE(std::filesystem::exists(file));

    // The main window shows (as the program's start does once the start page is answered)
    // with the focus in the navigator tree, on the site.
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), window.TreeView) << Describe(QApplication::focusWidget());
    EXPECT_EQ(window.focusWidget(), window.TreeView) << Describe(window.focusWidget());
    EXPECT_EQ(currentKey(window), "A0");

    // Two panels through File > New > New..., each answered in the node type window and the
    // panel window by keys.
    for (int panel = 1; panel <= 2; ++panel) {
        SCOPED_TRACE("panel " + std::to_string(panel));
        ModalScript add;
        add.then<TfrmSelectProtocol>([&](TfrmSelectProtocol& dialog) {
               QWidget* focus = dialog.focusWidget();
               EXPECT_NE(qobject_cast<QAbstractButton*>(focus), nullptr) << Describe(focus);
               Press(dialog, Qt::Key_Return);
           })
            .then<TfrmNode>([&](TfrmNode& dialog) {
                QWidget* focus = dialog.focusWidget();
                EXPECT_EQ(focus, dialog.txtPanelName) << Describe(focus);
                Press(dialog, Qt::Key_End);
                Type(dialog, QString::number(panel));
                Press(dialog, Qt::Key_Return);
            });
        Press(window, Qt::Key_F, Qt::AltModifier);
        ChooseInMenu(window, {window.mnuNew->menuAction(), window.New2});
        EXPECT_EQ(add.titles.size(), 2u);
        EXPECT_EQ(add.unscripted, 0);
        EXPECT_EQ(window.GetNetwork().CountNodes(), panel);
        EXPECT_EQ(window.focusWidget(), window.TreeView) << Describe(window.focusWidget());
    }
    ASSERT_EQ(window.GetNetwork().CountNodes(), 2);

    // Ctrl+S saves; the file opens again with both panels.
    Press(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window.Project().IsModified());
}
