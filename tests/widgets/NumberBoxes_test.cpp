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
#include <QKeyEvent>
#include <QDialog>
#include <QGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using namespace corvex;
using namespace corvex::testing;

namespace {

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
// stamp is none when the accessibility bridge passes it on).
TEST(NumberBoxes, ANumberListChoosesTheNumberTypedWhateverItsForm)
{
    VirtualClock clock(1000);
    const PumpClockOverride useClock(AppPump(), clock);
    struct Case {
        const char* typed;
        const char* chosen; // the entry shown after the keys
    };
    const Case cases[] = {
        {"7", "7"},   {"+7", "7"},  {"07", "7"},  {"+007", "7"}, {"12", "12"},
        // A number no entry holds: the first entry beginning with its digits, else no change.
        {"1", "10"},  {"3", "30"},   {"-0", "6"},  {"+", "6"},    {"9x", "9"},
        // Blanks around the number are part of it: Space opens no list.
        {" 9 ", "9"}, {" ", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QComboBox list;
        for (int n = 6; n <= 126; ++n)
            list.addItem(QString::number(n));
        TakeTypedNumbers(list);
        list.show();
        list.setFocus();
        QTest::keyClicks(&list, QString::fromLatin1(c.typed));
        EXPECT_EQ(list.currentText(), QString::fromLatin1(c.chosen));
        EXPECT_FALSE(list.view()->isVisible()) << "typing opened the list";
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
