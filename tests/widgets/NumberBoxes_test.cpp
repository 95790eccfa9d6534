// OK's one check of a window's number boxes: which boxes it holds to their range (those the
// user can type into, a page not current included, a page withdrawn or a box hidden, greyed or
// read only not), and what a refusal does: the box's page turned to, the focus in the box with
// its text kept, and the words shown only after the click or key that pressed OK.

#include <gtest/gtest.h>

#include "model/MessageKind.h"
#include "platform/Clock.h"
#include "platform/Pump.h"
#include "support/gui/QueuedInput.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/NumberBoxes.h"
#include "widgets/SpinEdit.h"
#include "widgets/TabPages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <QKeyEvent>
#include <QDialog>
#include <QGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// The two lists the typing tables type into, numbers 6 to 126 and Input Delay's tens, and the
// program's clock the keys are timed by.
struct TypedNumberLists {
    VirtualClock clock{1000};
    const PumpClockOverride useClock{AppPump(), clock};
    QStringList sixOn; // 6 to 126
    QStringList tens;  // 0 to 120, as Input Delay
    QString tensSaid = QStringLiteral("0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120");
    TypedNumberLists()
    {
        for (int n = 6; n <= 126; ++n)
            sixOn << QString::number(n);
        for (int n = 0; n <= 120; n += 10)
            tens << QString::number(n);
    }
};

struct Window {
    QDialog dialog;
    QTabWidget* tabs = new QTabWidget(&dialog);
    QWidget* first = new QWidget;
    QWidget* second = new QWidget;
    QWidget* withdrawn = new QWidget;
    SpinEdit* onFirst = new SpinEdit(first);
    SpinEdit* onSecond = new SpinEdit(second);
    QGroupBox* hiddenGroup = new QGroupBox(second);
    SpinEdit* inHiddenGroup = new SpinEdit(hiddenGroup);
    SpinEdit* greyed = new SpinEdit(second);
    SpinEdit* readOnly = new SpinEdit(second);
    SpinEdit* onWithdrawn = new SpinEdit(withdrawn);
    SpinEdit* below = new SpinEdit(&dialog);

    Window()
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(tabs);
        layout->addWidget(below);
        tabs->addTab(first, QStringLiteral("First"));
        tabs->addTab(second, QStringLiteral("Second"));
        tabs->addTab(withdrawn, QStringLiteral("Withdrawn"));
        const std::pair<SpinEdit*, const char*> named[] = {
            {onFirst, "Hour"},     {onSecond, "Standby Period"}, {inHiddenGroup, "Hidden"}, {greyed, "Greyed"},
            {readOnly, "Read Only"}, {onWithdrawn, "Withdrawn"},  {below, "Zone"},
        };
        for (const auto& [box, name] : named) {
            box->setAccessibleName(QString::fromLatin1(name));
            box->setRange(0, 23);
            box->setValue(1);
        }
        hiddenGroup->hide();
        greyed->setEnabled(false);
        readOnly->setReadOnly(true);
        SetTabPageShown(*tabs, withdrawn, false);
        dialog.show();
        dialog.activateWindow();
        QApplication::processEvents();
    }
};

void typeInto(SpinEdit* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

} // namespace

TEST(NumberBoxes, OkHoldsEveryBoxTheUserCanReachAndNoOther)
{
    Window w;
    std::vector<SpinEdit*> held = TypedNumberBoxes(w.dialog);
    std::sort(held.begin(), held.end());
    std::vector<SpinEdit*> reachable{w.onFirst, w.onSecond, w.below};
    std::sort(reachable.begin(), reachable.end());
    EXPECT_EQ(held, reachable);
    ScriptedPrompts prompts;
    // Typed past the range into boxes the user cannot reach: not for OK to hold.
    for (SpinEdit* box : {w.inHiddenGroup, w.onWithdrawn, w.greyed})
        box->setRawText(QStringLiteral("99"));
    EXPECT_TRUE(CheckNumberBoxesAtOk(w.dialog));
    RunQueuedCalls();
    EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
}

TEST(NumberBoxes, ARefusalTurnsToTheBoxAndNamesItAfterTheClick)
{
    struct Case {
        SpinEdit* Window::*box;
        const char* typed;
        const char* words;
    };
    const Case cases[] = {
        {&Window::onSecond, "99", "Standby Period must be a number from 0 to 23"},
        {&Window::onSecond, "-1", "Standby Period must be a number from 0 to 23"},
        {&Window::onSecond, "ab", "Standby Period must be a number from 0 to 23"},
        {&Window::onFirst, "", "Hour must be a number from 0 to 23"},
        {&Window::below, "24", "Zone must be a number from 0 to 23"},
    };
    for (const Case& c : cases) {
        Window w;
        ScriptedPrompts prompts;
        SpinEdit* box = w.*c.box;
        typeInto(box, QString::fromLatin1(c.typed));
        // A value the program set is kept as it stands: only typing is held to the range.
        if (c.box != &Window::onFirst)
            w.onFirst->setRawText(QStringLiteral("77"));
        w.tabs->setCurrentIndex(c.box == &Window::onFirst ? 1 : 0);
        w.tabs->setFocus();
        EXPECT_FALSE(CheckNumberBoxesAtOk(w.dialog)) << c.typed;
        EXPECT_TRUE(prompts.shown.empty()) << c.typed << ": the message opened inside the click";
        RunQueuedCalls();
        ASSERT_EQ(prompts.shown.size(), 1u) << c.typed;
        EXPECT_EQ(prompts.shown[0].text, QString::fromLatin1(c.words));
        EXPECT_EQ(prompts.shown[0].icon, MessageKind::Error);
        EXPECT_EQ(box->rawText(), QString::fromLatin1(c.typed));
        EXPECT_TRUE(box->hasFocus()) << c.typed;
        EXPECT_TRUE(box->isVisible()) << c.typed << ": its page was not turned to";
    }
}

// A drop-down list of numbers reads what is typed on it as one number: the keys that follow one
// another within the search interval, by the program's clock as they arrive (a key's own time
// stamp is none when the accessibility bridge passes it on). A number no entry is chooses nothing:
// while more keys can still spell an entry a tip says so, and once none can a message says so at
// once, after the key (the list's own search took "45" for 40 and "130" for 10 without a word).
TEST(NumberBoxes, ANumberListChoosesTheNumberTypedWhateverItsFormAndNamesOneItHasNot)
{
    TypedNumberLists lists;
    VirtualClock& clock = lists.clock;
    const QStringList& sixOn = lists.sixOn;
    const QStringList& tens = lists.tens;
    const QString& tensSaid = lists.tensSaid;
    struct Case {
        const QStringList* entries;
        const char* typed;
        const char* chosen; // the entry shown after the keys
        const char* tip;    // the tip shown after the keys, if one is
        const char* said;   // the message shown after the keys, if any
    };
    const Case cases[] = {
        {&sixOn, "7", "7", nullptr, nullptr},
        {&sixOn, "+7", "7", nullptr, nullptr},
        {&sixOn, "07", "7", nullptr, nullptr},
        {&sixOn, "+007", "7", nullptr, nullptr},
        {&sixOn, "12", "12", nullptr, nullptr},
        // A number no entry is, that more keys can still make one: nothing chosen, a tip.
        {&sixOn, "1", "6", "Delay has no entry 1: its entries are 6, 7, …, 126", nullptr},
        {&sixOn, "3", "6", "Delay has no entry 3: its entries are 6, 7, …, 126", nullptr},
        {&tens, "4", "0", "Delay has no entry 4: its entries are ", nullptr},
        {&sixOn, "+", "6", nullptr, nullptr},
        {&sixOn, "9x", "9", nullptr, nullptr},
        // Blanks around the number are part of it: Space opens no list.
        {&sixOn, " 9 ", "9", nullptr, nullptr},
        {&sixOn, " ", "6", nullptr, nullptr},
        // No entry begins so: said at once, the list keeps the entry it had (not one chosen on
        // the way, "20" of "200"), and the keys after it choose nothing.
        {&tens, "45", "0", nullptr, "Delay has no entry that begins 45: its entries are "},
        {&tens, "130", "0", nullptr, "Delay has no entry that begins 13: its entries are "},
        {&sixOn, "-0", "6", nullptr, "Delay has no entry that begins -: its entries are 6, 7, …, 126"},
        {&sixOn, "200", "6", nullptr, "Delay has no entry that begins 200: its entries are 6, 7, …, 126"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedPrompts prompts;
        QComboBox list;
        list.setAccessibleName(QStringLiteral("Delay"));
        list.addItems(*c.entries);
        TakeTypedNumbers(list);
        list.show();
        list.setFocus();
        QTest::keyClicks(&list, QString::fromLatin1(c.typed));
        EXPECT_TRUE(prompts.shown.empty()) << "a message opened inside the key";
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        RunQueuedCalls();
        EXPECT_EQ(list.currentText(), QString::fromLatin1(c.chosen));
        EXPECT_FALSE(list.view()->isVisible()) << "typing opened the list";
        const auto words = [&](const char* text) {
            QString w = QString::fromUtf8(text);
            return w.endsWith(QLatin1String("are ")) ? w + tensSaid : w;
        };
        // A tip goes on its own time once the keys pass on: only the one shown is checked.
        if (c.tip) {
            EXPECT_EQ(tip, words(c.tip));
        }
        EXPECT_EQ(prompts.messages(MessageKind::Error), c.said ? std::vector<QString>{words(c.said)} : std::vector<QString>{});
        QToolTip::hideText();
    }
    // Keys further apart than the interval are numbers of their own: "1" then, later, "2" is 12
    // typed slowly, not twelve. The keys carry no time stamp of their own, as the accessibility
    // bridge passes them on.
    QComboBox list;
    for (int n = 1; n <= 20; ++n)
        list.addItem(QString::number(n));
    TakeTypedNumbers(list);
    const auto press = [&list](Qt::Key key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        event.setTimestamp(0);
        QApplication::sendEvent(&list, &event);
    };
    const int interval = QApplication::keyboardInputInterval();
    press(Qt::Key_1, QStringLiteral("1"));
    clock.advanceMs(interval / 2);
    press(Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(list.currentText(), QStringLiteral("12"));
    clock.advanceMs(3 * interval);
    press(Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(list.currentText(), QStringLiteral("2"));
}

// A key as the user types it: to the window that has the keyboard, the list's drop-down while it
// is open (the toolkit gives it to the drop-down's own view), else the list's window.
template <typename Key> void typeOnNumberDropDown(QComboBox& list, Key key)
{
    QWidget* popUp = QApplication::activePopupWidget();
    QTest::keyClick((popUp ? popUp : list.window())->windowHandle(), key);
}

// The list's drop-down, open, reads a number typed by the one rule the list does: a number lights
// its entry, which Return chooses; one no entry can begin with closes the drop-down, the list
// keeping its entry, and is said after the key. The drop-down's own search went by the beginning
// of an entry's text: "45" lit 40 on Input Delay's tens and "130" lit 10, and Return chose them.
TEST(NumberBoxes, ANumberListsOpenDropDownTakesTheNumberTypedByTheListsRule)
{
    TypedNumberLists lists;
    VirtualClock& clock = lists.clock;
    const QStringList& sixOn = lists.sixOn;
    const QStringList& tens = lists.tens;
    const QString& tensSaid = lists.tensSaid;
    enum class Opener { AltDown, F4, Click };
    struct Case {
        Opener opener;
        const QStringList* entries;
        const char* from; // the list's entry before
        const char* typed;
        const char* lit;  // the entry lit in the drop-down, still open; null: it closed
        const char* said; // the message after the keys, if any
    };
    const Case cases[] = {
        {Opener::AltDown, &tens, "110", "40", "40", nullptr},
        {Opener::F4, &sixOn, "6", "+7", "7", nullptr},
        {Opener::Click, &sixOn, "6", "07", "7", nullptr},
        {Opener::AltDown, &sixOn, "6", " 9 ", "9", nullptr},
        // More keys could still make an entry: the drop-down stays on the entry it had.
        {Opener::AltDown, &tens, "110", "4", "110", nullptr},
        // No entry begins so: the drop-down closes and the list keeps its entry.
        {Opener::AltDown, &tens, "110", "45", nullptr, "Input Delay has no entry that begins 45: its entries are "},
        {Opener::F4, &tens, "110", "130", nullptr, "Input Delay has no entry that begins 13: its entries are "},
        {Opener::Click, &tens, "110", "130", nullptr, "Input Delay has no entry that begins 13: its entries are "},
        {Opener::AltDown, &sixOn, "6", "200", nullptr, "Input Delay has no entry that begins 200: its entries are 6, 7, …, 126"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " from " + c.from);
        ScriptedPrompts prompts;
        QComboBox list;
        list.setAccessibleName(QStringLiteral("Input Delay"));
        list.addItems(*c.entries);
        list.setCurrentText(QString::fromLatin1(c.from));
        TakeTypedNumbers(list);
        list.show();
        list.activateWindow();
        list.setFocus();
        clock.advanceMs(10'000);
        if (c.opener == Opener::Click)
            QTest::mouseClick(&list, Qt::LeftButton);
        else if (c.opener == Opener::F4)
            QTest::keyClick(&list, Qt::Key_F4);
        else
            QTest::keyClick(&list, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(list.view()->isVisible()) << "the drop-down did not open";
        // Each key goes through the window, which handles what it queued once the key is done.
        for (const char key : std::string(c.typed))
            typeOnNumberDropDown(list, key);
        RunQueuedCalls();
        QString said = c.said ? QString::fromUtf8(c.said) : QString();
        if (said.endsWith(QLatin1String("are ")))
            said += tensSaid;
        EXPECT_EQ(prompts.messages(MessageKind::Error), c.said ? std::vector<QString>{said} : std::vector<QString>{});
        QToolTip::hideText();
        if (!c.lit) {
            EXPECT_FALSE(list.view()->isVisible()) << "the drop-down stayed open on "
                                                   << list.view()->currentIndex().data().toString().toStdString();
            EXPECT_EQ(list.currentText(), QString::fromLatin1(c.from));
            continue;
        }
        ASSERT_TRUE(list.view()->isVisible()) << "the drop-down closed";
        EXPECT_EQ(list.view()->currentIndex().data().toString(), QString::fromLatin1(c.lit));
        EXPECT_EQ(list.currentText(), QString::fromLatin1(c.from)) << "chosen before Return";
        typeOnNumberDropDown(list, Qt::Key_Return);
        EXPECT_FALSE(list.view()->isVisible());
        EXPECT_EQ(list.currentText(), QString::fromLatin1(c.lit)) << "Return chose another entry";
    }
}

// Installed on the program, every list of numbers reads a typed number so without its window
// naming it; a list of other words, or one the user types into, keeps the toolkit's own keys.
TEST(NumberBoxes, EveryNumberListOfTheProgramChoosesATypedNumber)
{
    VirtualClock clock(1000);
    const PumpClockOverride useClock(AppPump(), clock);
    InstallTypedNumberLists(*qApp);
    struct Case {
        const char* name;
        QStringList entries;
        bool editable;
        const char* typed;
        const char* shown; // the list's text after the keys
    };
    const Case cases[] = {
        {"numbers", {"5", "6", "7", "8"}, false, "+7", "7"},
        {"padded numbers", {"01", "05", "07"}, false, "7", "07"},
        {"words", {"All", "7", "+7 spare"}, false, "+7", "+7 spare"},
        {"typed into", {"5", "7"}, true, "+7", "5+7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox list;
        list.setEditable(c.editable);
        list.addItems(c.entries);
        list.show();
        list.setFocus();
        QTest::keyClicks(&list, QString::fromLatin1(c.typed));
        EXPECT_EQ(list.currentText(), QString::fromLatin1(c.shown));
    }
    // A list read as numbers once and given a word later is the toolkit's again.
    QComboBox list;
    list.addItems({"1", "2", "3"});
    list.show();
    list.setFocus();
    QTest::keyClicks(&list, QStringLiteral("+2"));
    EXPECT_EQ(list.currentText(), QStringLiteral("2"));
    list.addItem(QStringLiteral("+3 spare"));
    list.clearFocus();
    list.setFocus();
    clock.advanceMs(10'000);
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    QApplication::sendEvent(&list, &plus);
    EXPECT_EQ(list.currentText(), QStringLiteral("+3 spare"));
}
