// A number typed on a list of numbers on the desktop's own platform, with the accessibility
// bridge on and a screen reader listening to the keys (the bridge then hands each key to the
// reader and passes it on to the program again, without its time stamp): keys typed seconds
// apart are numbers of their own, keys typed together one number, and blanks around a number
// open no list. The list's drop-down, open, takes a number by the same rule: a number lights its
// entry, one no entry begins with closes it, the list keeping its entry, and is said.

#include "desktop/XDesktop.h"
#include "editors/QrDevice.h"
#include "model/MessageKind.h"
#include "platform/Clock.h"
#include "platform/Pump.h"
#include "support/gui/ScriptedPrompts.h"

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

// Input Delay's tens, its drop-down opened by Alt+Down or F4 through the server, where the
// drop-down is a window of its own that holds the keyboard: "45" lit 40 there and "130" lit 10,
// for Return to choose; now each closes the drop-down and is said, the list keeping 110 (the
// "0" of "130", reaching the list once the drop-down has closed, chooses no 0); "40" lights 40
// and Return chooses it.
TEST(TypedNumbersOnDesktop, AnOpenDropDownTakesANumberByTheListsRule)
{
    ASSERT_TRUE(OnX()) << "run on an X server: tests/desktop/on-xvfb.sh";
    VirtualClock clock(5000);
    const PumpClockOverride useClock(AppPump(), clock);
    ScriptedPrompts prompts;
    QWidget window;
    auto* delay = new QComboBox(&window); // read as numbers by the program-wide filter
    delay->setAccessibleName(QStringLiteral("Input Delay"));
    for (int n = 0; n <= 120; n += 10)
        delay->addItem(QString::number(n));
    delay->setCurrentText(QStringLiteral("110"));
    (new QVBoxLayout(&window))->addWidget(delay);
    ASSERT_TRUE(ShowActive(window));
    delay->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return delay->hasFocus(); }));
    struct Typed {
        Qt::Key opener;
        std::vector<Qt::Key> keys;
        const char* said; // how the message begins; null: the entry lit stays for Return
    };
    const Typed typed[] = {
        {Qt::Key_Down, {Qt::Key_4, Qt::Key_5}, "Input Delay has no entry that begins 45: "},
        {Qt::Key_F4, {Qt::Key_1, Qt::Key_3, Qt::Key_0}, "Input Delay has no entry that begins 13: "},
        {Qt::Key_Down, {Qt::Key_4, Qt::Key_0}, nullptr},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.said ? t.said : "40");
        clock.advanceMs(3000);
        prompts.clear();
        XKeyClick(t.opener, t.opener == Qt::Key_Down ? Qt::AltModifier : Qt::NoModifier);
        ASSERT_TRUE(WaitUntil([&] { return delay->view()->isVisible(); })) << "the drop-down did not open";
        for (const Qt::Key key : t.keys)
            XKeyClick(key);
        if (t.said) {
            EXPECT_TRUE(WaitUntil([&] { return !delay->view()->isVisible() && !prompts.shown.empty(); }))
                << "the drop-down stayed open on " << delay->view()->currentIndex().data().toString().toStdString();
            const std::vector<QString> said = prompts.messages(MessageKind::Error);
            ASSERT_EQ(said.size(), 1u);
            EXPECT_TRUE(said[0].startsWith(QString::fromUtf8(t.said))) << said[0].toStdString();
            EXPECT_EQ(delay->currentText(), QStringLiteral("110"));
            continue;
        }
        EXPECT_EQ(delay->view()->currentIndex().data().toString(), QStringLiteral("40"));
        XKeyClick(Qt::Key_Return);
        EXPECT_TRUE(WaitUntil([&] { return !delay->view()->isVisible(); }));
        EXPECT_EQ(delay->currentText(), QStringLiteral("40"));
        EXPECT_TRUE(prompts.shown.empty());
    }
}

} // namespace
