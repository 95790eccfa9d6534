// A screen reader reads a window's text as it opens, and again at every focus change (its
// braille line shows the window's words beside the control): it asks each object it meets for
// its role and state over the bus, passing over the inside of trees and tables but not of lists.
// On a big site, the windows that list the site's devices, points or entries must not make it
// ask every row.

#include <gtest/gtest.h>

#include "app/shell/QrMain.h"
#include "comms/QRNetFnd.h"
#include "model/VNetwork.h"
#include "support/RepairSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ScreenReader.h"
#include "widgets/QrSelNode.h"
#include "widgets/ShowModal.h"

#include <QApplication>
#include <QDialog>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// A window's own controls are a few dozen asks; the rows of a long list, asked each, are a
// hundred and more on top of them (a loop's free addresses, a zone's items, a loop's devices).
constexpr int MostAskedOfALongListWindow = 100;

struct LongListWindow {
    const char* Name;
    char Select;              // the navigator's first node of this key letter is selected (0: none)
    bool Last;                // its last node instead (the annexe's device: no entry uses it, its loop is free)
    const char* DialogClass;  // the modal window the command shows; nullptr: Open answers the window
    std::function<QWidget*(TfrmMain&)> Open;
};

QTreeWidgetItem* longListNodeOf(TfrmMain& window, char letter, bool last)
{
    return FindNavigatorItem(
        window, [letter](QTreeWidgetItem& item) { return RowKeyOf(&item).rfind(std::string(1, letter), 0) == 0; }, last);
}

// The main window in a view style, a loop's 127 devices in its content list (which lies in a
// split pane: a reader passes over it whole, in every style).
std::function<QWidget*(TfrmMain&)> longListMainWindowIn(void (TfrmMain::*style)())
{
    return [style](TfrmMain& w) -> QWidget* {
        (w.*style)();
        return &w;
    };
}

const std::vector<LongListWindow>& longListWindows()
{
    static const std::vector<LongListWindow> table = {
        {"Main window, details", 'C', false, nullptr, longListMainWindowIn(&TfrmMain::mnuViewDetailClick)},
        {"Main window, large icons", 'C', false, nullptr, longListMainWindowIn(&TfrmMain::mnuLargeIconsClick)},
        {"Main window, small icons", 'C', false, nullptr, longListMainWindowIn(&TfrmMain::mnuViewSmalliconsClick)},
        {"Main window, list", 'C', false, nullptr, longListMainWindowIn(&TfrmMain::mnuViewListiconsClick)},
        {"Zone manager", 'B', false, "TfrmZone", [](TfrmMain& w) { w.mnuZoneManagerClick(); return nullptr; }},
        {"Sensitivity manager", 'C', false, "TfrmSens", [](TfrmMain& w) { w.mnuSensClick(); return nullptr; }},
        {"Quick config", 'B', false, "TfrmQConf", [](TfrmMain& w) { w.actQuickConfigExecute(); return nullptr; }},
        {"Loop manager", 'C', false, "TfrmLoops", [](TfrmMain& w) { w.cmdLoopMgrClick(); return nullptr; }},
        {"Action wizard", 'G', false, "TfrmCEActionWiz", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Disablement wizard", 'F', false, "TfrmCEDis", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Test mode wizard", 'g', false, "TfrmCETestWiz", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Group wizard", 'y', false, "TfrmGroup", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Area wizard", 'x', false, "TfrmArea", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Cause and effect summary", 0, false, "TfrmCETotal", [](TfrmMain& w) { w.mnuCESummaryClick(); return nullptr; }},
        {"Where used", 'D', false, "TfrmStrings", [](TfrmMain& w) { w.mnuPopTreeWhereUsed->trigger(); return nullptr; }},
        {"Change device type", 'D', true, "TfrmDevice", [](TfrmMain& w) { w.actChangeDevType->trigger(); return nullptr; }},
        {"Change address", 'D', true, "TfrmSelNode", [](TfrmMain& w) { w.mnuMoveDevice->trigger(); return nullptr; }},
        {"New device", 'C', false, "TfrmDevice", [](TfrmMain& w) { w.actNewDevice->trigger(); return nullptr; }},
        {"Report", 'B', false, "TfrmPrint", [](TfrmMain& w) { w.actPrintExecute(); return nullptr; }},
        // The panels found are a list asked item by item, but a network holds 64 at most.
        {"Panel search, every address found", 0, false, nullptr,
         [](TfrmMain& w) -> QWidget* {
             auto* search = new TfrmNetFnd(&w);
             search->show();
             search->SetSearchAddress(64);
             for (int32_t address = 1; address <= 64; ++address)
                 search->AddFoundPanel(address);
             return search;
         }},
        {"Select panel", 0, false, nullptr,
         [](TfrmMain& w) -> QWidget* {
             w.frmSelNode->FillPanels(w.GetNetwork(), true);
             w.frmSelNode->show();
             return w.frmSelNode;
         }},
    };
    return table;
}

// How many objects a reader asks as each window of the table opens over a site of four
// panels of four full loops and a hundred entries of each kind; -1: the window did not open.
std::vector<std::pair<std::string, int>> longListAsks()
{
    MainWindowBench bench;
    TfrmMain& window = bench.openShown("Big.qsn", [](TNetwork& network) {
        BuildLargestSite(network, 4, 100, 4);
        // A loop of one device, whose new address is chosen among the loop's free ones.
        std::vector<int32_t> loops;
        const int32_t annexe = AddPanel(network, "Annexe", "A", 1, 9, &loops);
        AddLoopDevice(network, annexe, loops.at(0), 29, 50, 1, "Store");
    });
    std::vector<std::pair<std::string, int>> asked;
    if (!window.Project().IsOpen())
        return asked;
    for (const LongListWindow& c : longListWindows()) {
        window.SetModified(false);
        if (c.Select) {
            QTreeWidgetItem* node = longListNodeOf(window, c.Select, c.Last);
            if (!node) {
                asked.emplace_back(c.Name, -1);
                continue;
            }
            window.TreeView->setCurrentItem(node);
        }
        int count = -1;
        if (!c.DialogClass) {
            QWidget* shown = c.Open(window);
            QCoreApplication::sendPostedEvents();
            count = OpeningWordsAsked(shown);
            if (shown != &window)
                shown->hide();
        } else {
            const QString wanted = QString::fromLatin1(c.DialogClass);
            ModalHookOverride hook([&](QDialog& dialog) {
                if (count < 0 && QString::fromLatin1(dialog.metaObject()->className()).endsWith(wanted)) {
                    dialog.show();
                    QCoreApplication::sendPostedEvents();
                    count = OpeningWordsAsked(&dialog);
                }
                dialog.hide();
                return static_cast<int>(QDialog::Rejected);
            });
            c.Open(window);
        }
        asked.emplace_back(c.Name, count);
        bench.prompts.clear();
    }
    window.mnuViewDetailClick();
    return asked;
}

TEST(ReaderLongLists, NoWindowMakesAReaderAskEveryRowOfABigSite)
{
    const std::vector<std::pair<std::string, int>> asked = longListAsks();
    ASSERT_EQ(asked.size(), longListWindows().size());
    for (const auto& [name, count] : asked) {
        EXPECT_GE(count, 0) << name << ": did not open";
        EXPECT_LE(count, MostAskedOfALongListWindow) << name << ": a reader asks every row";
    }
}

} // namespace
