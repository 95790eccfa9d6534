// The flash window against the simulator's boot monitor on a pseudo-terminal at 115200 baud.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <chrono>
#include <fstream>
#include <memory>

#include "comms/FlashImage.h"
#include "comms/QrFlash.h"
#include "support/TempDir.h"
#include "support/gui/ScriptedPrompts.h"
#include "tools/panelsim/PanelSim.h"
#include "tools/panelsim/PtyTransport.h"
#include "tools/panelsim/SimBootMonitor.h"
#include "widgets/RadioGroup.h"

namespace corvex {
namespace {

int64_t steadyNowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

struct FlashWindowOnPty : ::testing::Test {
    testing::ScriptedPrompts prompts;
    testing::TempDir dir;
    sim::PanelSim panel{{}, 115200};
    std::shared_ptr<sim::SimBootMonitor> monitor = std::make_shared<sim::SimBootMonitor>();
    sim::PtyTransport transport{panel};
    std::vector<uint8_t> image;
    std::string imagePath;

    void SetUp() override
    {
        panel.BootMonitor = monitor;
        ASSERT_TRUE(transport.Start()) << transport.StartFailure();
        // Mostly erased, as a real image is; the first records carry bytes that need escapes.
        image.assign(static_cast<std::size_t>(FlashSmallImageBytes), 0xFF);
        for (std::size_t i = 0; i < 16 * FlashRecordBytes; ++i)
            image[i] = static_cast<uint8_t>(i * 13);
        imagePath = dir.file("panel.bin");
        std::ofstream(imagePath, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    void TearDown() override { transport.Stop(); }
};

TEST_F(FlashWindowOnPty, TheStartTextIsShownAndTheImageArrivesWhole)
{
    TfrmFlash window;
    std::array<std::string, 8> devices{};
    devices[0] = transport.SlavePath();
    window.SetComDevices(devices);
    window.show();
    EXPECT_EQ(window.lblopen->text(), QStringLiteral("OPEN")) << window.lblopen->toolTip().toStdString();

    transport.WithSim([&](sim::PanelSim& sim) { monitor->Announce(sim, "VMon", steadyNowNs()); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.lblmsgbx->text().isEmpty(); }, 5000));
    EXPECT_EQ(window.lblmsgbx->text(), QStringLiteral("Transfer Mode Selected. You may start the flashing procedure."));

    // A file of another size is refused and changes nothing; the image is taken. The window
    // stays on top, so its file dialog and its box open over it, parented to it.
    std::vector<QWidget*> parents;
    prompts.onShow = [&](const testing::ScriptedPrompts::Shown&) { parents.push_back(PromptParentWindow()); };
    const std::string wrong = dir.file("wrong.bin");
    std::ofstream(wrong, std::ios::binary) << std::string(1000, 'x');
    prompts.files.push_back(wrong);
    ASSERT_TRUE(window.cmdopen->isVisibleTo(&window) && window.cmdopen->isEnabled());
    QTest::mouseClick(window.cmdopen, Qt::LeftButton);
    EXPECT_EQ(prompts.last(), QStringLiteral("The Selected File is NOT a valid file for use with the Panel"));
    EXPECT_EQ(parents, (std::vector<QWidget*>{&window, &window}));
    EXPECT_EQ(PromptParentWindow(), nullptr);
    prompts.onShow = nullptr;
    EXPECT_TRUE(window.txtBin->text().isEmpty());
    prompts.files.push_back(imagePath);
    window.cmdopen->click();
    EXPECT_EQ(window.txtBin->text().toStdString(), imagePath);
    EXPECT_TRUE(window.txtDefault->isHidden());
    EXPECT_FALSE(window.txt->isHidden());

    // While the image is on the line, nothing of the window closes or retunes the port: a
    // click on another COM port, the baud rate or Open does nothing.
    prompts.clear();
    bool tried = false;
    bool lockedWhileFlashing = true;
    // The progress bars move between the flash's waits, while the window's events run.
    const QMetaObject::Connection hand = QObject::connect(window.pbSegment, &QProgressBar::valueChanged, [&] {
        if (!window.Flashing())
            return;
        lockedWhileFlashing = lockedWhileFlashing && !window.radComm->isEnabled() && !window.radBaud->isEnabled() &&
                              !window.cmdopen->isEnabled() && !window.mnuMain->isEnabled();
        if (!tried) {
            tried = true;
            QTest::mouseClick(window.radComm->button(1), Qt::LeftButton);
            QTest::mouseClick(window.radBaud->button(0), Qt::LeftButton);
        }
    });
    window.cmdFlash->click();
    QObject::disconnect(hand);
    EXPECT_TRUE(tried);
    EXPECT_TRUE(lockedWhileFlashing);
    EXPECT_EQ(window.radComm->itemIndex(), 0);
    EXPECT_TRUE(window.radComm->isEnabled());
    EXPECT_TRUE(window.radBaud->isEnabled());
    EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
    EXPECT_FALSE(window.Flashing());
    EXPECT_EQ(window.lblopen->text(), QStringLiteral("CLOSED"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            int32_t marks = 0;
            transport.WithSim([&](sim::PanelSim&) { marks = monitor->EndMarks; });
            return marks == 2;
        },
        5000));
    std::vector<uint8_t> received;
    transport.WithSim([&](sim::PanelSim&) { received = monitor->Image(8, 2048); });
    EXPECT_EQ(received, image);
}

TEST_F(FlashWindowOnPty, ThePanelsRestartTextAndAPanelThatNeverAnswers)
{
    TfrmFlash window;
    std::array<std::string, 8> devices{};
    devices[0] = transport.SlavePath();
    window.SetComDevices(devices);
    window.show();
    transport.WithSim([&](sim::PanelSim& sim) { monitor->Announce(sim, "..VMulti..", steadyNowNs()); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.lblmsgbx->text().isEmpty(); }, 5000));
    EXPECT_EQ(window.lblmsgbx->text(), QStringLiteral("The Panel has been reset. Follow the instructions to Flash it."));

    transport.WithSim([&](sim::PanelSim&) { monitor->HandshakeReply = '\0'; });
    prompts.files.push_back(imagePath);
    window.cmdopen->click();
    QWidget* boxParent = nullptr;
    prompts.onShow = [&](const testing::ScriptedPrompts::Shown&) { boxParent = PromptParentWindow(); };
    ASSERT_TRUE(window.cmdFlash->isVisibleTo(&window) && window.cmdFlash->isEnabled());
    QTest::mouseClick(window.cmdFlash, Qt::LeftButton);
    EXPECT_EQ(prompts.last(),
              QStringLiteral("The panel is not replying. Check the cable, and the panel is in Flash upload mode (Blank LCD screen)."));
    EXPECT_EQ(boxParent, &window);
    int32_t handshakes = 0;
    transport.WithSim([&](sim::PanelSim&) { handshakes = monitor->Handshakes; });
    EXPECT_EQ(handshakes, 2) << "a silent handshake is tried once more";
}

// A COM port that will not open leaves the label at CLOSED with the reason under it; choosing
// one that opens clears the reason.
TEST_F(FlashWindowOnPty, APortThatWillNotOpenSaysWhy)
{
    TfrmFlash window;
    std::array<std::string, 8> devices{};
    devices[0] = transport.SlavePath();
    devices[1] = dir.file("ttyUSB9");
    window.SetComDevices(devices);
    window.show();
    EXPECT_EQ(window.lblopen->text(), QStringLiteral("OPEN")) << window.lblopen->toolTip().toStdString();
    QTest::mouseClick(window.radComm->button(1), Qt::LeftButton);
    EXPECT_EQ(window.lblopen->text(), QStringLiteral("CLOSED"));
    const QString missing = QString::fromStdString(dir.file("ttyUSB9") + " does not exist");
    EXPECT_TRUE(window.lblopen->toolTip().contains(missing)) << window.lblopen->toolTip().toStdString();
    QTest::mouseClick(window.radComm->button(0), Qt::LeftButton);
    EXPECT_EQ(window.lblopen->text(), QStringLiteral("OPEN")) << window.lblopen->toolTip().toStdString();
    EXPECT_EQ(window.lblopen->toolTip(), QString());
    EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
}

} // namespace
} // namespace corvex

#include <ostream>

#include "platform/Pump.h"
#include "support/gui/ConnectionSteps.h"
#include "tools/panelsim/PipePort.h"

namespace corvex {
namespace {

// Escape and the close box while a flash runs, against the boot monitor in process on the
// pump's virtual clock. Before the firmware goes out (the handshake) a stop is safe and ends
// the flash within a step of its wait; once it goes out the flash runs on, and the window says
// why and how long it will take yet.
enum class FlashPhase { Handshake, Image };

struct FlashStopCase {
    const char* Name;
    FlashPhase Phase;
    void (*Ask)(TfrmFlash&);
};

void PrintTo(const FlashStopCase& c, std::ostream* out)
{
    *out << c.Name;
}

struct FlashStopOnVirtualClock : ::testing::TestWithParam<FlashStopCase> {
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panel{{}, 115200};
    sim::PipePort port{panel, clock};
    std::shared_ptr<sim::SimBootMonitor> monitor = std::make_shared<sim::SimBootMonitor>();
    testing::ScriptedPrompts prompts;
    testing::TempDir dir;
    std::vector<uint8_t> image;
    std::string imagePath;

    void SetUp() override
    {
        panel.BootMonitor = monitor;
        // Mostly erased, as a real image is: a record of data every fourth, whose frames take
        // many times an erased one's.
        image.assign(static_cast<std::size_t>(FlashSmallImageBytes), 0xFF);
        for (std::size_t i = 0; i < image.size(); ++i)
            if ((i / FlashRecordBytes) % 4 == 0)
                image[i] = static_cast<uint8_t>(i * 5);
        imagePath = dir.file("stop.bin");
        std::ofstream(imagePath, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
};

// "4 min 10 s", "45 s", "2 min" in seconds; -1 for anything else.
int64_t flashStopSeconds(const QString& text)
{
    int64_t seconds = 0;
    const QStringList words = text.split(QLatin1Char(' '));
    if (words.size() % 2 != 0 || words.isEmpty())
        return -1;
    for (qsizetype i = 0; i < words.size(); i += 2) {
        bool number = false;
        const int64_t value = words[i].toLongLong(&number);
        if (!number)
            return -1;
        if (words[i + 1] == QStringLiteral("min"))
            seconds += 60 * value;
        else if (words[i + 1] == QStringLiteral("s"))
            seconds += value;
        else
            return -1;
    }
    return seconds;
}

TEST_P(FlashStopOnVirtualClock, StopsWhereSafeElseSaysWhyWithTheTimeLeft)
{
    const FlashStopCase& c = GetParam();
    if (c.Phase == FlashPhase::Handshake)
        monitor->HandshakeReply = '\0'; // the panel not yet in its boot monitor
    TfrmFlash window;
    window.UsePort(&port);
    window.show();
    prompts.files.push_back(imagePath);
    window.cmdopen->click();
    ASSERT_EQ(window.txtBin->text().toStdString(), imagePath);
    prompts.clear();

    int64_t startMs = -1, askedAtMs = -1;
    bool flashingAfter = false;
    QString said, timeLeftShown;
    testing::WaitingHand hand([&] {
        if (!window.Flashing())
            return false;
        if (c.Phase == FlashPhase::Handshake ? clock.nowMs() - startMs < 500 : monitor->Blocks.size() < 64)
            return false;
        askedAtMs = clock.nowMs();
        timeLeftShown = window.lblTimeLeft->text();
        c.Ask(window);
        said = window.lblmsgbx->text();
        flashingAfter = window.Flashing() && window.isVisible();
        return true;
    });
    startMs = clock.nowMs();
    QTest::mouseClick(window.cmdFlash, Qt::LeftButton);
    const int64_t endedAtMs = clock.nowMs();
    ASSERT_GE(askedAtMs, 0) << "the flash ended before the stop was asked";
    EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
    EXPECT_FALSE(window.Flashing());
    EXPECT_TRUE(window.isHidden());
    EXPECT_TRUE(flashingAfter || c.Phase == FlashPhase::Handshake);

    if (c.Phase == FlashPhase::Handshake) {
        // Within a step of the wait: a poll of the port, a millisecond apart.
        EXPECT_LE(endedAtMs - askedAtMs, 2);
        EXPECT_EQ(monitor->FramesReceived, 0);
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_TRUE(said.contains(QStringLiteral("nothing of the firmware was sent"))) << said.toStdString();
        return;
    }
    // The flash ran to its end, and the image arrived whole.
    EXPECT_TRUE(flashingAfter) << "the stop was taken in the middle of the firmware";
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(monitor->Image(8, 2048), image);
    EXPECT_EQ(monitor->EndMarks, 2);
    EXPECT_TRUE(said.contains(QStringLiteral("could leave the panel without firmware"))) << said.toStdString();
    const QString prefix = QStringLiteral("Time left: about ");
    ASSERT_TRUE(timeLeftShown.startsWith(prefix)) << timeLeftShown.toStdString();
    const QString figure = timeLeftShown.mid(prefix.size());
    EXPECT_TRUE(said.contains(QStringLiteral("in about ") + figure + QLatin1Char('.'))) << said.toStdString();
    // The figure told is the time the flash still took, within a tenth.
    const int64_t told = flashStopSeconds(figure);
    const int64_t took = (endedAtMs - askedAtMs) / 1000;
    EXPECT_GT(took, 10);
    EXPECT_NEAR(double(told), double(took), took / 10.0 + 1) << figure.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EscapeAndCloseBox, FlashStopOnVirtualClock,
    ::testing::Values(
        FlashStopCase{"EscapeInTheHandshake", FlashPhase::Handshake,
                      [](TfrmFlash& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        FlashStopCase{"CloseBoxInTheHandshake", FlashPhase::Handshake, [](TfrmFlash& w) { w.close(); }},
        FlashStopCase{"EscapeWhileTheFirmwareGoesOut", FlashPhase::Image,
                      [](TfrmFlash& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        FlashStopCase{"CloseBoxWhileTheFirmwareGoesOut", FlashPhase::Image, [](TfrmFlash& w) { w.close(); }}),
    [](const ::testing::TestParamInfo<FlashStopCase>& info) { return info.param.Name; });

} // namespace
} // namespace corvex
