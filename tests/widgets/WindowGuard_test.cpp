// Where a window opens and when it takes its own commands, as the window toolkit decides for
// every window: the placement rule (screen, frame, stored place) and the guard that keeps a
// window's commands out of a wait or a modal window one of them started.

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Pump.h"
#include "widgets/CommandGuard.h"
#include "widgets/ShowModal.h"
#include "widgets/WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

using namespace corvex;

namespace {

// ---- Placement ---------------------------------------------------------------------------------

const QRect SmallScreen(0, 0, 1366, 768);
const QRect SecondScreen(1366, 0, 1920, 1080);
const QMargins TitleAndBorders(4, 24, 4, 4);

TEST(WindowPlacement, TheWholeFrameOpensOnTheScreenTheWindowBelongsTo)
{
    struct Case {
        const char* name;
        QSize size;
        QMargins frame;
        QRect over;
        QRect available;
        QSize minimum;
        QRect placed; // the window's inside
    };
    const QRect mainFrame(40, 30, 1050, 620);
    const Case cases[] = {
        // Taller than the main window it is centred on: without the frame allowed for, the
        // inside went to the top of the screen and the title bar above it.
        {"a tall editor over the main window", QSize(600, 700), TitleAndBorders, mainFrame, SmallScreen, QSize(),
         QRect(265, 24, 600, 700)},
        {"quick config as tall as the screen allows", QSize(790, 728), TitleAndBorders, mainFrame, SmallScreen,
         QSize(), QRect(170, 24, 790, 728)},
        {"the same before any frame is known", QSize(790, 728), FrameAllowance, mainFrame, SmallScreen, QSize(),
         QRect(170, FrameAllowance.top(), 790, 728)},
        {"a small dialog stays centred on its parent", QSize(300, 200), TitleAndBorders, mainFrame, SmallScreen,
         QSize(), QRect(415, 240, 300, 200)},
        {"larger than the screen is made smaller", QSize(1400, 800), TitleAndBorders, mainFrame, SmallScreen,
         QSize(), QRect(4, 24, 1358, 740)},
        {"no smaller than its minimum", QSize(1400, 800), TitleAndBorders, mainFrame, SmallScreen,
         QSize(1380, 760), QRect(4, 24, 1380, 760)},
        {"a parent near the right edge", QSize(500, 400), TitleAndBorders, QRect(1100, 300, 400, 300), SmallScreen,
         QSize(), QRect(862, 250, 500, 400)},
        {"the parent on the second screen", QSize(500, 400), TitleAndBorders, QRect(1500, 100, 800, 600),
         SecondScreen, QSize(), QRect(1650, 200, 500, 400)},
        {"no parent: centred on the screen", QSize(500, 400), TitleAndBorders, SmallScreen, SmallScreen, QSize(),
         QRect(433, 184, 500, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = PlacedClientRect(c.size, c.frame, c.over, c.available, c.minimum);
        EXPECT_EQ(placed, c.placed);
        if (c.minimum.isEmpty()) {
            EXPECT_TRUE(c.available.contains(placed.marginsAdded(c.frame)));
        }
    }
}

TEST(WindowPlacement, AStoredPlaceIsKeptWhereItFitsAndBroughtBackWhereItDoesNot)
{
    struct Case {
        const char* name;
        QRect stored;
        QRect kept;
    };
    const Case cases[] = {
        {"where the user left it", QRect(100, 80, 500, 400), QRect(100, 80, 500, 400)},
        {"its title bar dragged above the screen", QRect(100, 5, 500, 400), QRect(100, 24, 500, 400)},
        {"past the bottom right corner", QRect(1300, 700, 500, 400), QRect(862, 364, 500, 400)},
        {"stored on a larger screen", QRect(0, 0, 1900, 1000), QRect(4, 24, 1358, 740)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeptClientRect(c.stored, TitleAndBorders, SmallScreen), c.kept);
    }
}

TEST(WindowPlacement, ADialogOpensWithRoomForItsTitleBarFromItsFirstShow)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(screen.size(), SmallScreen.size()); // the windows are tested on the small screen
    QRect shownAt;
    const ModalHookOverride hook([&](QDialog& shown) {
        shownAt = shown.geometry();
        return static_cast<int>(QDialog::Rejected);
    });
    // As tall as the screen less the title allowance, as the quick configuration window is,
    // with no window of its own shown yet: the frame a window manager will draw is allowed for.
    QDialog alone;
    alone.resize(std::min(790, screen.width() - 20), ScreenHeightFor(alone));
    EXPECT_EQ(FrameMarginsFor(alone), FrameAllowance);
    ShowModal(alone);
    EXPECT_TRUE(screen.contains(shownAt.marginsAdded(FrameAllowance)))
        << shownAt.x() << "," << shownAt.y() << " " << shownAt.width() << "x" << shownAt.height();
    EXPECT_GE(shownAt.top(), screen.top() + FrameAllowance.top());

    // Over a shown main window: the frame its window manager drew around the main window.
    QMainWindow main;
    main.setGeometry(screen.adjusted(40, 30, -40, -30));
    main.show();
    const QMargins drawn(main.geometry().left() - main.frameGeometry().left(),
                         main.geometry().top() - main.frameGeometry().top(),
                         main.frameGeometry().right() - main.geometry().right(),
                         main.frameGeometry().bottom() - main.geometry().bottom());
    QDialog dialog(&main);
    dialog.resize(std::min(790, screen.width() - 20), screen.height() - 4);
    EXPECT_EQ(FrameMarginsFor(dialog), drawn.isNull() ? FrameAllowance : drawn);
    ShowModal(dialog);
    EXPECT_TRUE(screen.contains(shownAt.marginsAdded(FrameMarginsFor(dialog))))
        << shownAt.x() << "," << shownAt.y() << " " << shownAt.width() << "x" << shownAt.height();

    // A window without a frame has no frame to allow for.
    QWidget tip(nullptr, Qt::ToolTip);
    EXPECT_EQ(FrameMarginsFor(tip), QMargins());
}

// ---- The guard ---------------------------------------------------------------------------------

// A dialog whose Open button runs a child dialog modally and whose Fetch button waits through
// the pump, as the program's windows do; Stop ends the wait and is let through.
struct GuardedWindow {
    GuardedWindow()
    {
        auto* layout = new QVBoxLayout(&dialog);
        for (QPushButton* button : {open, fetch, stop})
            layout->addWidget(button);
        QObject::connect(open, &QPushButton::clicked, [this] {
            ++opened;
            ShowModal(child);
        });
        QObject::connect(fetch, &QPushButton::clicked, [this] {
            ++fetches;
            stopped = false;
            AppPump().waitUntil([this] { return stopped; }, 5000);
        });
        QObject::connect(stop, &QPushButton::clicked, [this] { stopped = true; });
        LetThroughDuringWait(*stop);
    }
    // Runs the window through ShowModal; inside acts on the shown window.
    void run(const std::function<void()>& inside)
    {
        const ModalHookOverride hook([&](QDialog& shown) {
            if (&shown == &child) {
                ++childDepth;
                maxChildDepth = std::max(maxChildDepth, childDepth);
                if (duringChild)
                    duringChild();
                --childDepth;
                return static_cast<int>(QDialog::Rejected);
            }
            shown.show();
            shown.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
            inside();
            shown.hide();
            return static_cast<int>(QDialog::Rejected);
        });
        ShowModal(dialog);
    }

    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    QDialog dialog;
    QPushButton* open = new QPushButton(QStringLiteral("&Open"), &dialog);
    QPushButton* fetch = new QPushButton(QStringLiteral("&Fetch"), &dialog);
    QPushButton* stop = new QPushButton(QStringLiteral("&Stop"), &dialog);
    QDialog child{&dialog};
    std::function<void()> duringChild;
    int opened = 0;
    int fetches = 0;
    bool stopped = false;
    int childDepth = 0;
    int maxChildDepth = 0;
};

TEST(CommandGuard, AWindowTakesNoCommandOfItsOwnWhileItsModalChildRunsOrIsEnding)
{
    struct Case {
        const char* name;
        std::function<void(GuardedWindow&)> input;
    };
    const Case cases[] = {
        {"a click", [](GuardedWindow& w) { QTest::mouseClick(w.open, Qt::LeftButton); }},
        {"return on the button", [](GuardedWindow& w) { QTest::keyClick(w.open, Qt::Key_Return); }},
        {"space on the button", [](GuardedWindow& w) { QTest::keyClick(w.open, Qt::Key_Space); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedWindow w;
        w.duringChild = [&] {
            // While the child is shown, and after it hid but before its run returned.
            w.child.show();
            c.input(w);
            w.child.hide();
            c.input(w);
        };
        w.run([&] { QTest::mouseClick(w.open, Qt::LeftButton); });
        EXPECT_EQ(w.opened, 1);
        EXPECT_EQ(w.maxChildDepth, 1);
        // Once the child's run has returned the window takes its commands again.
        w.duringChild = nullptr;
        w.run([&] { c.input(w); });
        EXPECT_EQ(w.opened, 2);
    }
}

TEST(CommandGuard, AWindowTakesNoCommandOfItsOwnInsideItsOwnWaitButItsStopAndTheWaitingWindows)
{
    GuardedWindow w;
    QDialog progress; // shown by the wait itself, as a progress window is: it keeps its input
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &progress);
    bool cancelled = false;
    QObject::connect(cancel, &QPushButton::clicked, [&] { cancelled = true; });
    bool heldInWait = false;
    w.run([&] {
        QTimer::singleShot(0, &w.dialog, [&] {
            heldInWait = WindowCommandsHeld(w.dialog);
            progress.show();
            QTest::mouseClick(w.fetch, Qt::LeftButton);
            QTest::keyClick(&w.dialog, Qt::Key_F, Qt::AltModifier);
            QTest::mouseClick(w.open, Qt::LeftButton);
            QTest::mouseClick(cancel, Qt::LeftButton);
            QTest::mouseClick(w.stop, Qt::LeftButton);
        });
        QTest::mouseClick(w.fetch, Qt::LeftButton);
        EXPECT_FALSE(WindowCommandsHeld(w.dialog));
    });
    EXPECT_TRUE(heldInWait);
    EXPECT_EQ(w.fetches, 1);
    EXPECT_EQ(w.opened, 0);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(w.stopped);
    EXPECT_LT(w.clock.nowMs(), 5000) << "Stop did not end the wait";

    // Escape is the dialog's close, as the window manager's close is: the dialog decides.
    GuardedWindow closing;
    bool hiddenInWait = false;
    closing.run([&] {
        QTimer::singleShot(0, &closing.dialog, [&] {
            QTest::keyClick(&closing.dialog, Qt::Key_Escape);
            hiddenInWait = closing.dialog.isHidden();
            closing.stopped = true;
        });
        QTest::mouseClick(closing.fetch, Qt::LeftButton);
    });
    EXPECT_TRUE(hiddenInWait);
}

} // namespace
