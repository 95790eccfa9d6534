// A number typed on a list of numbers on the desktop's own platform, with the accessibility
// bridge on and a screen reader listening to the keys (the bridge then hands each key to the
// reader and passes it on to the program again, without its time stamp): keys typed seconds
// apart are numbers of their own, keys typed together one number, and blanks around a number
// open no list.

#include "desktop/XDesktop.h"
#include "editors/QrDevice.h"
#include "platform/Clock.h"
#include "platform/Pump.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QVBoxLayout>

#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

void fillNumbers(QComboBox& list)
{
    list.clear();
    for (int n = 1; n <= 99; ++n)
        list.addItem(QString::number(n));
}

TEST(TypedNumbersOnDesktop, KeysSecondsApartAreNumbersOfTheirOwnOnEveryNumberList)
{
    ASSERT_TRUE(OnX()) << "run on an X server: tests/desktop/on-xvfb.sh";
    ScreenReaderKeys reader;
    ASSERT_TRUE(reader.Listening());
    VirtualClock clock(5000);
    const PumpClockOverride useClock(AppPump(), clock);

    TfrmDevice newDevice;
    fillNumbers(*newDevice.cmbAddress);
    fillNumbers(*newDevice.cmbQty);
    QWidget other;
    auto* found = new QComboBox(&other); // read as numbers by the program-wide filter
    fillNumbers(*found);
    (new QVBoxLayout(&other))->addWidget(found);
    struct List {
        const char* Name;
        QWidget* Window;
        QComboBox* Box;
    };
    const std::vector<List> lists = {{"New Device's Address", &newDevice, newDevice.cmbAddress},
                                     {"New Device's Quantity", &newDevice, newDevice.cmbQty},
                                     {"a list of numbers of any window", &other, found}};
    for (const List& list : lists) {
        SCOPED_TRACE(list.Name);
        if (!list.Window->isActiveWindow()) {
            ASSERT_TRUE(ShowActive(*list.Window));
        }
        list.Box->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return list.Box->hasFocus(); }));
        // "5", three seconds, "3": 3, not 53.
        XKeyClick(Qt::Key_5);
        EXPECT_EQ(list.Box->currentText(), QStringLiteral("5"));
        clock.advanceMs(3000);
        XKeyClick(Qt::Key_3);
        EXPECT_EQ(list.Box->currentText(), QStringLiteral("3"));
        // Typed together: one number.
        clock.advanceMs(3000);
        XKeyClick(Qt::Key_4);
        clock.advanceMs(100);
        XKeyClick(Qt::Key_2);
        EXPECT_EQ(list.Box->currentText(), QStringLiteral("42"));
        // " 9 ": 9, and the list stays closed.
        clock.advanceMs(3000);
        XKeyClick(Qt::Key_Space);
        XKeyClick(Qt::Key_9);
        XKeyClick(Qt::Key_Space);
        EXPECT_FALSE(list.Box->view()->isVisible()) << "a blank opened the list";
        list.Box->hidePopup();
        EXPECT_EQ(list.Box->currentText(), QStringLiteral("9"));
    }
}

} // namespace
