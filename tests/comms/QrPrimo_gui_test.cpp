// The single-panel transfer window against the simulator's single panel, in process on a
// virtual clock.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <memory>
#include <sstream>

#include "comms/QrPrimo.h"
#include "comms/TextConfigImport.h"
#include "model/ModelHost.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Clock.h"
#include "support/TempDir.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScreenReader.h"
#include "support/gui/ScriptedPrompts.h"
#include <QFontDialog>
#include "tools/panelsim/PanelSim.h"
#include "tools/panelsim/PipePort.h"
#include "tools/panelsim/SimSinglePanel.h"

namespace corvex {
namespace {

// Builds the text that ImportTextConfigLines reads in SetUp: a fixed header, sixteen "0~" lines,
// twenty-four "0~0~" lines, then a closing block. The retrieve test reads "Shop" back as a
// location after sending this configuration.
std::string smallConfiguration()
{
    std::string text = "CORVEX\n0\nShop#\n4321\n10~0\n0~0~0~0~0~0~0~0~0~0~0~0~0~0\n0\n12\n";
    for (int i = 0; i < 16; ++i)
        text += "0~\n";
    for (int i = 0; i < 24; ++i)
        text += "0~0~\n";
    return text + "1\n5~136~\n2~0~20~Till#\n0\n0\n";
}

// Members are built in declaration order and destroyed in reverse. The port takes the panel and
// the clock, so both must be declared above it. The window comes after the port, so the window is
// destroyed before the port it uses.
struct PrimoWindow : ::testing::Test {
    testing::ScriptedPrompts prompts;
    testing::TempDir dir;
    SilentModelHost host;
    TNetwork network;
    VirtualClock clock;
    sim::PanelSim panel;
    std::shared_ptr<sim::SimSinglePanel> single = std::make_shared<sim::SimSinglePanel>();
    sim::PipePort port{panel, clock};
    TfrmPrimo window;
    int ends = 0;

    // Each test starts from a new configuration file in its own temporary directory. The panel
    // answers version "1.8", which the send accepts; the focus test shows "1.9" being refused. The
    // automatic end only counts into ends, so it never stops the test program.
    void SetUp() override
    {
        ResetEditionBlock();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Shop.vqr"), dir.file("Shop.prm"), "", false));
        std::istringstream in(smallConfiguration());
        ASSERT_TRUE(ImportTextConfigLines(network, in).Ok);
        single->Version = "1.8";
        panel.SinglePanel = single;
        window.UsePort(&port);
        window.UseClock(&clock);
        window.SetAutomaticEnd([this] { ++ends; });
    }
    void TearDown() override
    {
        network.CloseAll();
    }
};

// The first argument 0 is an options index, which gives port 1; the automatic test passes 3 and
// gets 3.
TEST_F(PrimoWindow, SendAndRetrieveThroughTheButtons)
{
    window.Prepare(&network, 0, false);
    EXPECT_EQ(window.ComNumber(), 1) << "the options give an index";
    window.FormShow();
    EXPECT_TRUE(window.cmdSend->isEnabled());
    window.cmdSend->click();
    EXPECT_EQ(prompts.last(), QStringLiteral("Configuration successfully transferred"));
    EXPECT_EQ(single->Lines.back(), "X");
    EXPECT_FALSE(port.isOpen()) << "a send closes the port";

    // The simulated panel keeps what Send wrote, so Retrieve reads back the same configuration,
    // including its "Shop" location.
    single->KeepSentConfiguration();
    window.cmdretireve->click();
    EXPECT_EQ(prompts.last(), QStringLiteral("Configuration Successfully Retrieved"));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    ASSERT_FALSE(network.Nodes->LivePanels().empty());
    EXPECT_EQ(network.Nodes->at(network.Nodes->LivePanels().front())->GetLocationText(), "Shop");
}

// A keyboard user presses a button by Space; the button is greyed while the transfer runs,
// which moves the focus off it. Whatever the transfer's end, the user is put back on the button
// they pressed, as a reader asking where the focus is learns over the accessibility interface.
TEST_F(PrimoWindow, TheFocusComesBackToThePressedButtonWhateverTheTransfersEnd)
{
    struct Case {
        const char* what;
        const char* version;     // the panel's answer to the version request
        bool retrieve;           // Retrieve pressed, else Send
        const char* message;     // the start of the transfer's last message
    };
    // The three cases cover a success, a refusal and a failed link. One window serves all three in
    // turn.
    const Case cases[] = {
        {"a send that succeeds", "1.8", false, "Configuration successfully transferred"},
        {"a send the panel refuses for its newer protocol", "1.9", false, "The Panel you are trying"},
        {"a retrieval of a panel that hands out nothing", "1.8", true, "Cannot establish a link"},
    };
    testing::ScreenReaderListener reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *single = sim::SimSinglePanel{};
        single->Version = c.version;
        prompts.clear();
        window.Prepare(&network, 0, false);
        window.show();
        QApplication::setActiveWindow(&window);
        window.FormShow();
        QPushButton* pressed = c.retrieve ? window.cmdretireve : window.cmdSend;
        pressed->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), pressed);
        // The key runs the whole transfer on the virtual clock before it returns, so the last
        // message is already recorded here.
        QTest::keyClick(pressed, Qt::Key_Space);
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_TRUE(prompts.last().startsWith(QString::fromLatin1(c.message))) << prompts.last().toStdString();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), pressed);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(pressed);
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(face->state().focused) << "a reader finds the focus on " << testing::HeardName(*face).toStdString();
        window.hide();
    }
}

// A panel silent from its first line never answers, so each attempt fails.
TEST_F(PrimoWindow, TheAutomaticSendRetriesThreeTimesThenTheProgramEnds)
{
    single->SilentFrom = 0;
    window.Prepare(&network, 3, true);
    EXPECT_EQ(window.ComNumber(), 3) << "the command line gives the number";
    const int64_t start = clock.nowMs();
    window.FormShow();
    // The waits between tries grow by 2000 ms: 2000, 4000, then 6000. The virtual clock must
    // therefore have moved at least 12000 ms, and 6000 is the last delay used.
    EXPECT_EQ(window.RetryDelay(), 6000);
    EXPECT_GE(clock.nowMs() - start, 2000 + 4000 + 6000);
    EXPECT_EQ(single->Lines.size(), 4u) << "one send and three more";
    EXPECT_EQ(ends, 1);
    // Only the first sentence is compared; it is exactly 37 characters long, so any text after it
    // is ignored.
    EXPECT_EQ(prompts.last().left(37), QStringLiteral("Cannot establish a link to the panel!"));

    // A panel that answers on the first try: no message, and the program ends as well.
    *single = sim::SimSinglePanel{};
    single->Version = "1.8";
    prompts.clear();
    window.Prepare(&network, 3, true);
    window.FormShow();
    EXPECT_TRUE(prompts.shown.empty());
    // The same window is prepared again; a success also triggers the automatic end, taking the
    // count from 1 to 2.
    EXPECT_EQ(ends, 2);
}

TEST_F(PrimoWindow, TheMonitorShowsWhatArrivesAndSavesItAsRichText)
{
    window.Prepare(&network, 0, false);
    window.cmdStartMonitor->click();
    ASSERT_TRUE(window.Monitoring());
    const std::string text = "$67g1";
    for (const char c : text)
        panel.Output.push_back({clock.nowMs() * 1'000'000, static_cast<uint8_t>(c)});
    clock.advanceMs(10);
    window.TimerMonitorTimer();
    EXPECT_TRUE(window.txtcom->toPlainText().contains(QStringLiteral("$67g1")));
    // Switching to the page at index 2 is enough to stop the monitor.
    window.pgcmain->setCurrentIndex(2);
    EXPECT_FALSE(window.Monitoring()) << "changing the tab stops the monitor";

    const std::string file = dir.file("Monitor.rtf");
    prompts.files.push_back(file);
    window.cmdSavemonitor->click();
    const std::string saved = testing::ReadFileBytes(file);
    // rfind from position 0 returning 0 is a starts-with check for the RTF header.
    EXPECT_EQ(saved.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(saved.find("$67g1"), std::string::npos);

    // A read-only file (chmod a-w) is not replaced; the message names it and says why.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    prompts.files.push_back(file);
    window.cmdSavemonitor->click();
    EXPECT_EQ(prompts.last(), QStringLiteral("Unable to save file:\r") + QString::fromStdString(file) +
                                  QStringLiteral("\rThe file is Read Only"));
    EXPECT_EQ(testing::ReadFileBytes(file), saved);
    ::chmod(file.c_str(), 0644);
}

TEST_F(PrimoWindow, TheMonitorsFontIsChosenWithoutStyles)
{
    // The monitor starts at 16 pixels. The scripted dialog then picks 20 points bold, and only the
    // size is kept.
    EXPECT_EQ(window.txtcom->font().pixelSize(), 16);
    testing::ModalScript script;
    script.then<QFontDialog>([](QFontDialog& dialog) {
        QFont font(QStringLiteral("Monospace"));
        font.setPointSize(20);
        font.setBold(true);
        dialog.setCurrentFont(font);
        dialog.accept();
    });
    window.cmdFont2->click();
    EXPECT_EQ(window.txtcom->font().pointSize(), 20);
    EXPECT_FALSE(window.txtcom->font().bold());
}

} // namespace
} // namespace corvex
