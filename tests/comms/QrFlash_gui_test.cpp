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
