// The windows that open a port of their own (the flash window and the single-panel transfer)
// give it back however the user closes them: Escape, the title bar's close, or their own
// button. A port left open would hold the device for the next connection.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>

#include "comms/QrFlash.h"
#include "comms/QrPrimo.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "platform/Clock.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScriptedPrompts.h"
#include "tools/panelsim/PanelSim.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/ShowModal.h"

namespace corvex {
namespace {

// One way of closing a window: Escape, the window's own close() standing for the title bar's
// button, or the window's own button; the second argument is that button, and OwnButton falls back
// to close() when it is null.
struct CloseWay {
    const char* name;
    std::function<void(QDialog&, QPushButton* own)> close;
};

// Each entry becomes one instance of every PortRelease test; its name also names the instance.
const CloseWay closeWays[] = {
    {"Escape", [](QDialog& w, QPushButton*) { QTest::keyClick(&w, Qt::Key_Escape); }},
    {"TitleBarClose", [](QDialog& w, QPushButton*) { w.close(); }},
    {"OwnButton", [](QDialog& w, QPushButton* own) {
         if (own)
             QTest::mouseClick(own, Qt::LeftButton);
         else
             w.close();
     }},
};

// port is declared after panels and clock, so both exist when its initialiser passes them to it.
struct PortRelease : ::testing::TestWithParam<CloseWay> {
    testing::ScriptedPrompts prompts;
    VirtualClock clock;
    sim::PanelSim panels;
    sim::PipePort port{panels, clock};
};

// The flash window has no button of its own passed in, so the OwnButton way closes it through
// close().
TEST_P(PortRelease, TheFlashWindowGivesItsPortBack)
{
    TfrmFlash window;
    window.UsePort(&port);
    std::array<std::string, 8> devices{};
    devices[0] = "/dev/ttyUSB0";
    window.SetComDevices(devices);
    bool openWhileShown = false;
    // The scripted step runs while ShowModal blocks, so it can see the port open before closing
    // the dialog.
    testing::ModalScript script;
    script.then([&](QDialog& dialog) {
        openWhileShown = port.isOpen();
        GetParam().close(dialog, nullptr);
    });
    ShowModal(window);
    EXPECT_TRUE(openWhileShown);
    EXPECT_TRUE(window.isHidden());
    EXPECT_FALSE(port.isOpen());
}

TEST_P(PortRelease, TheSinglePanelWindowGivesItsPortBackAndStopsItsMonitor)
{
    TfrmPrimo window;
    window.UsePort(&port);
    window.UseClock(&clock);
    window.Prepare(nullptr, 0, false);
    bool monitoring = false;
    testing::ModalScript script;
    script.then([&](QDialog& dialog) {
        // Selects the tab whose page holds cmdStartMonitor so the button is on the shown page
        // before it is clicked.
        for (int page = 0; page < window.pgcmain->count(); ++page)
            if (window.pgcmain->widget(page)->isAncestorOf(window.cmdStartMonitor))
                window.pgcmain->setCurrentIndex(page);
        QTest::mouseClick(window.cmdStartMonitor, Qt::LeftButton);
        // Both must hold together: monitoring started and the port it uses is open.
        monitoring = window.Monitoring() && port.isOpen();
        GetParam().close(dialog, window.cmdclose);
    });
    ShowModal(window);
    EXPECT_TRUE(monitoring);
    EXPECT_TRUE(window.isHidden());
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(window.Monitoring());
    // The monitor timer has to stop as well; a timer still running after close would keep polling
    // the port.
    EXPECT_FALSE(window.TimerMonitor->isActive());
}

INSTANTIATE_TEST_SUITE_P(EveryWay, PortRelease, ::testing::ValuesIn(closeWays),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvex
