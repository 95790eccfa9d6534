// Every number box of every editor, met as the user meets it: each editor is opened by the
// main window's own command, and every number box the window holds (found in the window, so a
// box added later is in the table) that the user can reach by its tabs is typed past its top,
// below its bottom and with letters, then OK is clicked. What was typed stays in the box as
// typed and a screen reader reads it so; OK refuses, naming the box and its range, leaves the
// window open with the focus in the box, and stores nothing, at every OK alike (the device
// editor's zone once became 500 for 501 and a second OK stored it). Every list of numbers the
// user reaches is typed on with numbers none of its entries is: the list keeps its entry and
// says so at once (Input Delay chose 10 for "130" and 40 for "45"); an entry typed is chosen. So
// on its drop-down, open: a number none of its entries is closes it and is said (the drop-down's
// own search lit 40 for "45"), an entry typed is lit and Return chooses it.
// A grid's Zone cells are met the same way (the first row of every grid with a Zone
// column: quick configuration, the I/O module, panel I/O): typed into through the cell's
// editor, refused by OK naming the row and the range, the typing left in the cell. The
// reported cases are rows: the device editor's zone (501 was cut to 50 and stored), the panel
// window's times (hour 99 was stored as 09:00), quick configuration's zone (501 put the old
// zone back, 0 became 1 while typing).

#include <gtest/gtest.h>

#include "app/editing/EditCommands.h"
#include "app/shell/QrMain.h"
#include "editors/QrSens.h"
#include "causeeffect/QrCEModeCh.h"
#include "model/MessageKind.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/RecordBuffer.h"
#include "model/TextHelpers.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Clock.h"
#include "platform/Pump.h"
#include "support/PointEditSite.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/QueuedInput.h"
#include "widgets/NumberBoxes.h"
#include "widgets/ShowModal.h"
#include "widgets/SpinEdit.h"
#include "widgets/TimeOfDayEdit.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// An editor of the table: the navigator item selected first (a role of the site's items, a
// letter whose first item is taken, or none), the command that shows it, its OK button, and
// how many boxes at least the user reaches in it (so a row that reaches none where boxes are
// expected fails).
struct EditorCase {
    const char* Name;
    const char* Role;   // a key of PointEditSite::keys
    const char* Letter; // else the first navigator item of this key letter ("" none)
    const char* DialogClass;
    std::function<void(TfrmMain&)> Open;
    int ReachedAtLeast;
    // What the user does first so that OK can take the window (a device type chosen).
    std::function<void(QDialog&)> Prepare = {};
    // Boxes of typed decimals that their labels name ("Day", "Night") rather than their own
    // names, which the table finds by ("... sensitivity").
    std::function<std::vector<QLineEdit*>(QDialog&)> DecimalBoxes = {};
};

// Clicks the first device type of the list the new-device window shows.
void chooseDeviceType(QDialog& dialog)
{
    for (QTreeWidget* list : dialog.findChildren<QTreeWidget*>())
        if (list->isVisible() && list->topLevelItemCount() > 0) {
            QTreeWidgetItem* first = list->topLevelItem(0);
            list->scrollToItem(first);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(first).center());
            return;
        }
    ADD_FAILURE() << "no device type to choose";
}

// Clicks Next until the wizard's last page, where Next has become Finish.
void toLastPage(QDialog& dialog)
{
    for (int page = 0; page < 12; ++page) {
        QPushButton* next = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            const QString text = button->text().remove(QLatin1Char('&'));
            if (text == QLatin1String("Next >") || text == QLatin1String("Finish"))
                next = button;
        }
        if (!next) {
            ADD_FAILURE() << "no Next button";
            return;
        }
        if (next->text().remove(QLatin1Char('&')) == QLatin1String("Finish"))
            return;
        if (!next->isEnabled()) {
            ADD_FAILURE() << "Next is greyed: " << next->toolTip().toStdString();
            return;
        }
        QTest::mouseClick(next, Qt::LeftButton);
    }
    ADD_FAILURE() << "no last page";
}

// A new action from the palette, as a double click on its entry makes one.
void newAction(TfrmMain& w)
{
    for (int i = 0; i < w.lstAdd->count(); ++i)
        if (w.lstAdd->item(i)->data(Qt::UserRole).toString() == QStringLiteral("!G")) {
            w.lstAdd->setCurrentItem(w.lstAdd->item(i));
            emit w.lstAdd->itemDoubleClicked(w.lstAdd->item(i));
            return;
        }
    ADD_FAILURE() << "no new action in the palette";
}

void edit(TfrmMain& w)
{
    w.actEdit->trigger();
}

const std::vector<EditorCase>& editorTable()
{
    static const std::vector<EditorCase> table = {
        // Its zone and its day and night sensitivities.
        {"Device editor, a sub-address (its zone)", "photo", "", "TfrmEdit", edit, 3},
        {"Device editor, a sounder's off timeout", "sounderOff", "", "TfrmEdit", edit, 2},
        {"Device editor, a powered output module", "pomOutput", "", "TfrmEdit", edit, 1},
        {"Device editor, an I/O channel", "channelOut", "", "TfrmEdit", edit, 1},
        {"Device editor, a panel I/O point", "panelOut14", "", "TfrmEdit", edit, 1},
        {"Panel window (its times)", "", "B", "TfrmNode", edit, 29},
        {"Panel window, an A panel", "", "B:A", "TfrmNode", edit, 29},
        {"Panel window, a U panel", "", "B:U", "TfrmNode", edit, 29},
        {"Panel window, an LCD repeater", "", "B:L", "TfrmNode", edit, 0},
        {"New device", "", "C", "TfrmDevice", [](TfrmMain& w) { w.actNewDevice->trigger(); }, 1, chooseDeviceType},
        {"Site details", "", "", "TfrmEditSite", [](TfrmMain& w) { w.mnuSiteDetailsClick(); }, 0},
        {"Modem", "", "q", "TfrmModem", edit, 0},
        {"I/O module editor", "", "H", "TfrmIOModule", edit, 0},
        {"Local I/O editor", "", "o", "TfrmEditLIO", edit, 0},
        // Its Zone cells (a grid of one row a point; the first point's cell of each loop).
        {"Quick config", "", "B", "TfrmQConf", [](TfrmMain& w) { w.actQuickConfigExecute(); }, 1},
        {"Zone manager", "", "B", "TfrmZone", [](TfrmMain& w) { w.mnuZoneManagerClick(); }, 0},
        // Its day and night values: Set writes them at once, so Set is its OK.
        {"Sensitivity manager", "", "C", "TfrmSens", [](TfrmMain& w) { w.mnuSensClick(); }, 2, {},
         [](QDialog& d) {
             auto& sens = static_cast<TfrmSens&>(d);
             return std::vector<QLineEdit*>{sens.txtDay, sens.txtNight};
         }},
        {"Loop manager", "", "C", "TfrmLoops", [](TfrmMain& w) { w.cmdLoopMgrClick(); }, 0},
        // Its duration and delay boxes and its Time tab (the start time) are never shown: no box
        // to reach, but none that cuts. The disablement and test-mode wizards hide the same.
        {"Action wizard", "", "J", "TfrmCEActionWiz", newAction, 0},
        // Its start time is on the Cause page, which the last page leaves: a test of its own below.
        {"Mode change wizard", "", "1", "TfrmCEMode", edit, 2, toLastPage},
    };
    return table;
}

// The first navigator item whose key starts with the letter ("B:A": the first panel of that
// protocol letter).
QTreeWidgetItem* firstTreeItemOf(TfrmMain& window, const std::string& wanted)
{
    return FindNavigatorItem(window, [&](QTreeWidgetItem& item) {
        const std::string key = RowKeyOf(&item);
        if (key.empty() || key.front() != wanted.front())
            return false;
        if (wanted.size() == 1)
            return true;
        const std::optional<NodeRecord> panel = window.GetNetwork().Nodes->at(static_cast<int32_t>(ParseItemKey(key)));
        return panel && panel->GetProtocol() == wanted.back();
    });
}

// Turns every tab on the way to the box, as the user would to reach it; false when a page on
// the way is not among its tab widget's pages (withdrawn for this item) or is turned by the
// window's own steps rather than a tab, or when the box is then not shown, greyed or read only.
bool turnTo(QWidget& window, QWidget* box)
{
    for (QWidget* w = box; w && w != &window; w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stack)
            continue;
        auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
        if (!tabs) {
            // A wizard's page: reached by its own steps, and only then.
            if (stack->currentWidget() != w)
                return false;
            continue;
        }
        if (tabs->indexOf(w) < 0 || !tabs->isTabEnabled(tabs->indexOf(w)))
            return false;
        tabs->setCurrentWidget(w);
    }
    auto* spin = qobject_cast<QAbstractSpinBox*>(box);
    return box->isVisible() && box->isEnabled() && !(spin && spin->isReadOnly());
}

void typeInto(SpinEdit* box, const QString& text)
{
    QTest::mouseClick(box->findChild<QLineEdit*>(), Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// The button that takes the window: OK, Add, Change, Finish, the sensitivity manager's Set
// (which writes at once), or a tool bar's Back.
QAbstractButton* okButtonOf(QDialog& dialog)
{
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button))
            continue;
        const QString text = button->text().remove(QLatin1Char('&'));
        if (text == QLatin1String("OK") || text == QLatin1String("Add") || text == QLatin1String("Change") ||
            text == QLatin1String("Finish") || text == QLatin1String("Set Sensitivity") ||
            (qobject_cast<QToolButton*>(button) && text == QLatin1String("Back")))
            return button;
    }
    return nullptr;
}

// The column of a grid headed "Zone", or -1.
int zoneColumnOf(QTableWidget& grid)
{
    for (int c = 0; c < grid.columnCount(); ++c)
        if (const QTableWidgetItem* head = grid.horizontalHeaderItem(c); head && head->text() == QLatin1String("Zone"))
            return c;
    return -1;
}

bool focusIn(QDialog& dialog, QWidget* box)
{
    QWidget* focus = dialog.focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus));
}

struct Typed {
    const char* Kind;
    QString Text;
};

// The one reading of a typed number, as every box and cell takes it: `n` is a number of the
// box's range. A sign, leading zeros and blanks around the digits are the number's; a blank
// text, a blank inside the digits and letters are none.
struct TypedForm {
    const char* Kind;
    QString Text;
    std::optional<int32_t> Meant;
};
std::vector<TypedForm> typedForms(int32_t n)
{
    // The refused forms first: a window that takes OK is met again only by taken forms.
    return {
        {"blanks only", QStringLiteral("   "), std::nullopt},
        {"a blank inside", QStringLiteral("%1 %1").arg(n), std::nullopt},
        {"letters after", QStringLiteral("%1a").arg(n), std::nullopt},
        {"a plus sign", QStringLiteral("+%1").arg(n), n},
        {"a leading zero", QStringLiteral("0%1").arg(n), n},
        {"blanks around", QStringLiteral("  %1 ").arg(n), n},
        {"minus zero", QStringLiteral("-0"), 0},
    };
}

// Presses OK for a typed form; answers the error messages said. A window that took OK (every
// other box holds a number of its range) is shown again for the next form.
std::vector<QString> pressOkFor(MainWindowBench& bench, QDialog& dialog, QAbstractButton& ok)
{
    bench.prompts.clear();
    dialog.setResult(QDialog::Rejected);
    QTest::mouseClick(&ok, Qt::LeftButton);
    RunQueuedCalls();
    if (dialog.isHidden()) {
        dialog.show();
        dialog.activateWindow();
        QCoreApplication::processEvents();
    }
    return bench.prompts.messages(MessageKind::Error);
}

// Numbers a list of numbers has no entry for, as a user types them: the first digit of a longer
// entry, a digit no entry goes on with and a 0 ("130" on Input Delay's tens, which chose 10), and
// the last entry with 9s after it ("1209", which passes the entry 120 on the way).
std::vector<QString> numbersNoEntryIs(const QComboBox& list)
{
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries << QString::number(ParseTypedNumber(list.itemText(i).toStdString()).value_or(0));
    const auto begins = [&entries](const QString& typed) {
        return std::any_of(entries.begin(), entries.end(), [&](const QString& e) { return e.startsWith(typed); });
    };
    std::vector<QString> numbers;
    for (const QString& entry : entries) {
        if (entry.size() < 2 || entry.startsWith(QLatin1Char('-')) || !numbers.empty())
            continue;
        for (char digit = '0'; digit <= '9' && numbers.empty(); ++digit)
            if (const QString two = entry.left(1) + QLatin1Char(digit); !begins(two))
                numbers.push_back(two + QLatin1Char('0'));
    }
    QString past = entries.back().startsWith(QLatin1Char('-')) ? QStringLiteral("9") : entries.back() + QLatin1Char('9');
    while (begins(past))
        past += QLatin1Char('9');
    numbers.push_back(past);
    return numbers;
}

class NumberBoxTable {
public:
    NumberBoxTable(MainWindowBench& bench, TfrmMain& window, VirtualClock& clock)
        : m_bench(bench), m_window(window), m_clock(clock)
    {
    }

    // Every box of the dialog through the three kinds of typing; answers how many the user reached.
    int check(const EditorCase& c, QDialog& dialog)
    {
        QAbstractButton* ok = okButtonOf(dialog);
        int reached = 0;
        for (QAbstractSpinBox* any : dialog.findChildren<QAbstractSpinBox*>()) {
            auto* box = qobject_cast<SpinEdit*>(any);
            if (!box) {
                ADD_FAILURE() << c.Name << ": " << any->metaObject()->className() << " " << any->objectName().toStdString()
                              << " is a number box that cuts what is typed";
                continue;
            }
            if (!box || !turnTo(dialog, box))
                continue;
            ++reached;
            if (!ok) {
                ADD_FAILURE() << c.Name << ": no OK button";
                return reached;
            }
            EXPECT_FALSE(box->accessibleName().isEmpty()) << c.Name << ": " << box->objectName().toStdString();
            checkBox(c, dialog, *ok, box);
        }
        // The lists of numbers (Input Delay and the like): a number typed is an entry, or the
        // list keeps its entry and says at once that it has none such.
        for (QComboBox* list : dialog.findChildren<QComboBox*>()) {
            if (!IsNumberList(*list) || !turnTo(dialog, list))
                continue;
            ++reached;
            checkNumberList(c, *list);
        }
        // The Zone cells of the window's grids: the first row of each grid the user reaches.
        for (QTableWidget* grid : dialog.findChildren<QTableWidget*>()) {
            const int column = zoneColumnOf(*grid);
            if (column < 0 || grid->rowCount() == 0 || !grid->item(0, column) ||
                !(grid->item(0, column)->flags() & Qt::ItemIsEditable) || !turnTo(dialog, grid))
                continue;
            ++reached;
            if (!ok) {
                ADD_FAILURE() << c.Name << ": no OK button";
                return reached;
            }
            checkZoneCell(c, dialog, *ok, *grid, column);
        }
        // The typed sensitivities (boxes of text named "... sensitivity", whose numbers have
        // decimals): their stored steps are hundredths or tenths.
        const std::vector<QLineEdit*> decimals = c.DecimalBoxes ? c.DecimalBoxes(dialog) : std::vector<QLineEdit*>{};
        for (QLineEdit* box : dialog.findChildren<QLineEdit*>()) {
            QWidget* named = qobject_cast<QComboBox*>(box->parentWidget()) ? box->parentWidget() : box;
            const bool listed = std::find(decimals.begin(), decimals.end(), box) != decimals.end();
            if ((!listed && !named->accessibleName().endsWith(QLatin1String(" sensitivity"))) || !turnTo(dialog, named))
                continue;
            ++reached;
            if (!ok) {
                ADD_FAILURE() << c.Name << ": no OK button";
                return reached;
            }
            checkSensitivity(c, dialog, *ok, *named, *box);
        }
        return reached;
    }

    // The names of the lists of numbers met so far.
    std::set<QString> ListsMet;

private:
    void typeOnList(QComboBox& list, const QString& keys)
    {
        m_clock.advanceMs(10'000); // a number of its own, not the end of the one before
        list.setFocus(Qt::TabFocusReason);
        m_bench.prompts.clear();
        QTest::keyClicks(&list, keys);
        EXPECT_TRUE(m_bench.prompts.shown.empty()) << "a message opened inside the key";
        RunQueuedCalls();
    }

    // Opens the list's drop-down with the key, then types the keys as the user does: each to the
    // window that has the keyboard, the drop-down while it is open. False when it did not open.
    bool typeOnOpenList(QComboBox& list, const QString& keys, Qt::Key opener)
    {
        m_clock.advanceMs(10'000);
        list.setFocus(Qt::TabFocusReason);
        m_bench.prompts.clear();
        QTest::keyClick(&list, opener, opener == Qt::Key_Down ? Qt::AltModifier : Qt::NoModifier);
        if (!list.view()->isVisible()) {
            ADD_FAILURE() << "the drop-down did not open";
            return false;
        }
        for (const QChar key : keys) {
            QWidget* popUp = QApplication::activePopupWidget();
            QTest::keyClick((popUp ? popUp : list.window())->windowHandle(), key.toLatin1());
        }
        RunQueuedCalls();
        return true;
    }

    // The numbers a list has no entry for, and those the fault was reported with.
    static std::vector<QString> numbersToRefuse(const QComboBox& list, const QString& name)
    {
        std::vector<QString> numbers = numbersNoEntryIs(list);
        if (name == QLatin1String("Input Delay"))
            numbers.insert(numbers.end(), {QStringLiteral("45"), QStringLiteral("130")});
        return numbers;
    }

    // The list's drop-down, open, takes a number typed by the list's rule: a number no entry is
    // closes it, the list keeping its entry, and is said at once ("45" lit 40 on Input Delay's
    // drop-down, "130" lit 10, and Return chose them); an entry typed is lit, and Return chooses it.
    void checkOpenNumberList(QComboBox& list, const QString& name, const std::string& where)
    {
        const int original = list.currentIndex();
        for (const QString& typed : numbersToRefuse(list, name)) {
            SCOPED_TRACE(where + ": \"" + typed.toStdString() + "\" on its open drop-down");
            if (!typeOnOpenList(list, typed, Qt::Key_Down))
                continue;
            const std::vector<QString> said = m_bench.prompts.messages(MessageKind::Error);
            EXPECT_FALSE(list.view()->isVisible())
                << "the drop-down stayed open on " << list.view()->currentIndex().data().toString().toStdString();
            list.hidePopup();
            ASSERT_EQ(said.size(), 1u) << "not one word said of a number the list has not";
            EXPECT_TRUE(said[0].startsWith(name + QStringLiteral(" has no entry that begins "))) << said[0].toStdString();
            EXPECT_EQ(list.currentIndex(), original) << "the list chose " << list.currentText().toStdString();
        }
        const int other = original == list.count() - 1 ? 0 : list.count() - 1;
        SCOPED_TRACE(where + ": its entry " + list.itemText(other).toStdString() + " on its open drop-down");
        if (!typeOnOpenList(list, list.itemText(other).trimmed(), Qt::Key_F4))
            return;
        ASSERT_TRUE(list.view()->isVisible()) << "the drop-down closed";
        EXPECT_EQ(list.view()->currentIndex().row(), other);
        QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Return);
        EXPECT_FALSE(list.view()->isVisible());
        EXPECT_EQ(list.currentIndex(), other);
        EXPECT_EQ(m_bench.prompts.messages(MessageKind::Error), std::vector<QString>{});
        list.setCurrentIndex(original);
        m_bench.prompts.clear();
    }

    void checkNumberList(const EditorCase& c, QComboBox& list)
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&list);
        const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
        const std::string where = std::string(c.Name) + ", the list " + name.toStdString() + " (" +
                                  list.objectName().toStdString() + ")";
        EXPECT_FALSE(name.isEmpty()) << where << ": a list no reader names";
        ListsMet.insert(name);
        const int original = list.currentIndex();
        const TableSnapshot before = TakeTableSnapshot(m_window.GetNetwork());
        for (const QString& typed : numbersToRefuse(list, name)) {
            SCOPED_TRACE(where + ": \"" + typed.toStdString() + "\"");
            typeOnList(list, typed);
            const std::vector<QString> said = m_bench.prompts.messages(MessageKind::Error);
            ASSERT_EQ(said.size(), 1u) << "not one word said of a number the list has not; it shows "
                                       << list.currentText().toStdString() << "; said: "
                                       << QStringList(said.begin(), said.end()).join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(said[0].startsWith(name + QStringLiteral(" has no entry that begins "))) << said[0].toStdString();
            EXPECT_EQ(list.currentIndex(), original) << "the list chose " << list.currentText().toStdString();
        }
        // An entry typed is chosen without a word.
        const int other = original == list.count() - 1 ? 0 : list.count() - 1;
        {
            SCOPED_TRACE(where + ": its entry " + list.itemText(other).toStdString());
            typeOnList(list, list.itemText(other).trimmed());
            EXPECT_EQ(list.currentIndex(), other);
            EXPECT_EQ(m_bench.prompts.messages(MessageKind::Error), std::vector<QString>{});
        }
        list.setCurrentIndex(original);
        m_bench.prompts.clear();
        checkOpenNumberList(list, name, where);
        EXPECT_EQ(SnapshotDifferences(before, TakeTableSnapshot(m_window.GetNetwork())), std::vector<std::string>{})
            << "a list stored before OK";
    }

    // Types into the row's Zone cell through its editor, opened by a click as a person opens it.
    static QLineEdit* typeIntoCell(QTableWidget& grid, int row, int column, const QString& text)
    {
        const QModelIndex index = grid.model()->index(row, column);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
        auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(index));
        if (!editor) {
            // A grid whose click only selects: F2 edits the current cell.
            QTest::keyClick(&grid, Qt::Key_F2);
            editor = qobject_cast<QLineEdit*>(grid.indexWidget(index));
        }
        if (!editor) {
            // A window shown again after it took OK: the first click only brings it forward.
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
            editor = qobject_cast<QLineEdit*>(grid.indexWidget(index));
        }
        if (!editor) {
            ADD_FAILURE() << "no editor opened on the Zone cell";
            return nullptr;
        }
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        return editor;
    }

    void checkZoneCell(const EditorCase& c, QDialog& dialog, QAbstractButton& ok, QTableWidget& grid, int column)
    {
        const QString address = grid.item(0, 0)->text();
        const std::string where = std::string(c.Name) + ", the Zone cell of " + address.toStdString();
        const QString original = grid.item(0, column)->text();
        const QString nextOriginal = grid.rowCount() > 1 && grid.item(1, column) ? grid.item(1, column)->text() : QString();
        const int32_t top = m_window.GetNetwork().Kind().ZoneCount();
        const QString range = QStringLiteral("Zone of %1 must be a number from 0 to %2").arg(address.trimmed()).arg(top);
        const TableSnapshot before = TakeTableSnapshot(m_window.GetNetwork());
        for (const auto& [kind, text] : {std::pair<const char*, QString>{"past the top", QString::number(top + 1)},
                                         {"below the bottom", QStringLiteral("-1")},
                                         {"letters", QStringLiteral("ab")}}) {
            SCOPED_TRACE(where + ": " + kind);
            QLineEdit* editor = typeIntoCell(grid, 0, column, text);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->text(), text);
            m_bench.prompts.clear();
            dialog.setResult(QDialog::Rejected);
            QTest::mouseClick(&ok, Qt::LeftButton);
            EXPECT_TRUE(m_bench.prompts.shown.empty()) << "a message opened inside the click";
            RunQueuedCalls();
            EXPECT_FALSE(dialog.isHidden());
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(m_bench.prompts.messages(MessageKind::Error), std::vector<QString>{range});
            EXPECT_EQ(grid.item(0, column)->text(), text) << "the cell does not show what was typed";
            EXPECT_EQ(grid.currentRow(), 0);
            EXPECT_EQ(grid.currentColumn(), column);
            EXPECT_TRUE(focusIn(dialog, &grid)) << "the focus is not in the grid";
            EXPECT_EQ(SnapshotDifferences(before, TakeTableSnapshot(m_window.GetNetwork())), std::vector<std::string>{})
                << "a refused Back stored";
        }
        // The typed forms of a number: taken as the number they spell, blanks as an empty cell.
        typeIntoCell(grid, 0, column, QString());
        const std::vector<QString> empty = pressOkFor(m_bench, dialog, ok);
        for (const TypedForm& form : typedForms(7)) {
            SCOPED_TRACE(where + ": " + form.Kind + " \"" + form.Text.toStdString() + "\"");
            // A taken form is met with letters in the next row's cell, so that OK, refusing
            // that cell alone, leaves the window open for the next form.
            const bool nextRow = form.Meant && grid.rowCount() > 1 && grid.item(1, column) &&
                                 (grid.item(1, column)->flags() & Qt::ItemIsEditable);
            const QString nextAddress = nextRow ? grid.item(1, 0)->text() : QString();
            if (nextRow)
                typeIntoCell(grid, 1, column, QStringLiteral("x"));
            QLineEdit* editor = typeIntoCell(grid, 0, column, form.Text);
            ASSERT_NE(editor, nullptr);
            const std::vector<QString> said = pressOkFor(m_bench, dialog, ok);
            if (!form.Meant && form.Text.trimmed().isEmpty())
                EXPECT_EQ(said, empty) << "blanks are met as an empty cell is";
            else if (nextRow)
                EXPECT_EQ(said, std::vector<QString>{QString(range).replace(address.trimmed(), nextAddress.trimmed())})
                    << "OK refused a zone of the range, or took the letters";
            else if (form.Meant)
                EXPECT_EQ(std::count(said.begin(), said.end(), range), 0) << "OK refused a zone of the range";
            else
                EXPECT_EQ(said, std::vector<QString>{range}) << "OK took no number";
        }
        if (grid.rowCount() > 1 && grid.item(1, column) && (grid.item(1, column)->flags() & Qt::ItemIsEditable))
            typeIntoCell(grid, 1, column, nextOriginal);
        // Back as loaded.
        typeIntoCell(grid, 0, column, original);
        m_bench.prompts.clear();
    }

    // `named` is the box (an editable list, or the line itself), `line` where the keys go.
    void checkSensitivity(const EditorCase& c, QDialog& dialog, QAbstractButton& ok, QWidget& named, QLineEdit& line)
    {
        const std::string where = std::string(c.Name) + ", " + named.accessibleName().toStdString() + " " +
                                  named.objectName().toStdString();
        const QString original = line.text();
        // A decimal past the hundredths of the value loaded, which is of the range.
        QString finer = original.contains(QLatin1Char('.')) ? original : original + QStringLiteral(".");
        while (finer.size() - finer.indexOf(QLatin1Char('.')) - 1 < 2)
            finer += QLatin1Char('0');
        finer += QLatin1Char('1');
        const TableSnapshot before = TakeTableSnapshot(m_window.GetNetwork());
        for (const auto& [kind, text] : {std::pair<const char*, QString>{"past the top", QStringLiteral("999999")},
                                         {"below the bottom", QStringLiteral("-1")},
                                         {"letters", QStringLiteral("ab")},
                                         {"a decimal more than the steps", finer}}) {
            SCOPED_TRACE(where + ": " + kind);
            QTest::mouseClick(&line, Qt::LeftButton);
            QTest::keyClick(&line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&line, Qt::Key_Delete);
            QTest::keyClicks(&line, text);
            EXPECT_EQ(line.text(), text);
            m_bench.prompts.clear();
            dialog.setResult(QDialog::Rejected);
            QTest::mouseClick(&ok, Qt::LeftButton);
            EXPECT_TRUE(m_bench.prompts.messages(MessageKind::Error).empty()) << "a message opened inside the click";
            RunQueuedCalls();
            EXPECT_FALSE(dialog.isHidden());
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            const std::vector<QString> said = m_bench.prompts.messages(MessageKind::Error);
            ASSERT_EQ(said.size(), 1u);
            EXPECT_TRUE(said[0].contains(QLatin1String("ensitivity"))) << said[0].toStdString();
            EXPECT_EQ(line.text(), text) << "the box does not show what was typed";
            EXPECT_TRUE(focusIn(dialog, &named)) << "the focus is not in the box";
            EXPECT_EQ(SnapshotDifferences(before, TakeTableSnapshot(m_window.GetNetwork())), std::vector<std::string>{})
                << "a refused OK stored";
        }
        line.setText(original);
    }

    void checkBox(const EditorCase& c, QDialog& dialog, QAbstractButton& ok, SpinEdit* box)
    {
        const std::string where = std::string(c.Name) + ", " + box->accessibleName().toStdString();
        const QString original = box->rawText();
        const Typed typed[] = {
            {"past the top", QString::number(int64_t{box->maximum()} + 1)},
            {"below the bottom", QString::number(int64_t{box->minimum()} - 1)},
            {"letters", QStringLiteral("ab")},
        };
        const TableSnapshot before = TakeTableSnapshot(m_window.GetNetwork());
        const QString range = QStringLiteral("%1 must be a number from %2 to %3")
                                  .arg(box->accessibleName())
                                  .arg(box->minimum())
                                  .arg(box->maximum());
        for (const Typed& t : typed) {
            SCOPED_TRACE(where + ": " + t.Kind);
            turnTo(dialog, box);
            typeInto(box, t.Text);
            EXPECT_EQ(box->rawText(), t.Text);
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->text(QAccessible::Value), t.Text) << "a screen reader reads another number";
            m_bench.prompts.clear();
            dialog.setResult(QDialog::Rejected);
            QTest::mouseClick(&ok, Qt::LeftButton);
            EXPECT_TRUE(m_bench.prompts.shown.empty()) << "a message opened inside the click";
            RunQueuedCalls();
            EXPECT_FALSE(dialog.isHidden());
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            // Refused by a message naming the box and its range, or by OK greyed saying so.
            const std::vector<QString> said = m_bench.prompts.messages(MessageKind::Error);
            if (ok.isEnabled() || !said.empty()) {
                EXPECT_EQ(said, std::vector<QString>{range});
            } else {
                EXPECT_TRUE(ok.toolTip().contains(QStringLiteral("zone from %1 to %2").arg(box->minimum()).arg(box->maximum())))
                    << ok.toolTip().toStdString();
            }
            EXPECT_EQ(box->rawText(), t.Text) << "the box does not show what was typed";
            EXPECT_TRUE(focusIn(dialog, box)) << "the focus is not in the box";
            EXPECT_EQ(SnapshotDifferences(before, TakeTableSnapshot(m_window.GetNetwork())), std::vector<std::string>{})
                << "a refused OK stored";
        }
        checkForms(c, dialog, ok, box, range);
        // Back as loaded (a stored value is kept as it stands, even one outside the range).
        box->setRawText(original);
    }

    // A number typed with a sign, a leading zero or blanks around it is the number it spells, in
    // this box as in every other: OK takes it when it is of the range and names the box
    // otherwise; a text of blanks is met as an empty box is.
    void checkForms(const EditorCase& c, QDialog& dialog, QAbstractButton& ok, SpinEdit* box, const QString& range)
    {
        const std::string where = std::string(c.Name) + ", " + box->accessibleName().toStdString();
        const int32_t n = std::clamp<int32_t>(7, box->minimum(), box->maximum());
        turnTo(dialog, box);
        typeInto(box, QString());
        const std::vector<QString> empty = pressOkFor(m_bench, dialog, ok);
        for (const TypedForm& form : typedForms(n)) {
            SCOPED_TRACE(where + ": " + form.Kind + " \"" + form.Text.toStdString() + "\"");
            turnTo(dialog, box);
            typeInto(box, form.Text);
            EXPECT_EQ(box->value(), form.Meant) << "the box reads another number";
            const bool taken = form.Meant && *form.Meant >= box->minimum() && *form.Meant <= box->maximum();
            if (taken) {
                // What OK holds the box to: a number of its range (OK is not pressed, so the
                // window stays as it is for the boxes after it).
                EXPECT_TRUE(box->InRange());
                EXPECT_EQ(box->RangeMessage(QStringLiteral("x")), QString());
                continue;
            }
            const std::vector<QString> said = pressOkFor(m_bench, dialog, ok);
            if (!form.Meant && form.Text.trimmed().isEmpty()) {
                EXPECT_EQ(said, empty) << "blanks are met as an empty box is";
                continue;
            }
            const bool named = std::any_of(said.begin(), said.end(), [&](const QString& s) { return s.startsWith(range); });
            EXPECT_TRUE(named || !ok.isEnabled()) << "OK took no number";
        }
    }

    MainWindowBench& m_bench;
    TfrmMain& m_window;
    VirtualClock& m_clock; // the time the keys of a typed number are read by
};

} // namespace

class MainNumberBoxesTest : public ::testing::Test {
protected:
    MainWindowBench bench;
};

TEST_F(MainNumberBoxesTest, EveryBoxAndNumberListOfEveryEditorKeepsWhatIsTypedOrNamesIt)
{
    TfrmMain& window = bench.openProject(bench.makeProject("Site.qsn", [](TNetwork&) {}));
    const PointEditSite site = BuildPointEditSite(window.GetNetwork());
    // A panel with a modem, for the modem's editor.
    ASSERT_TRUE(window.GetNetwork().Nodes->UpdateNode(site.site.panels.at(0),
                                                      [](RecordBuffer& b) { NodeSetters::SetModemFitted(b, 1); }));
    window.RebuildNavigator();
    VirtualClock clock(1000);
    const PumpClockOverride useClock(AppPump(), clock);
    NumberBoxTable table(bench, window, clock);
    for (const EditorCase& c : editorTable()) {
        SCOPED_TRACE(c.Name);
        window.SetModified(false);
        if (*c.Role) {
            SelectTreeKey(window, site.keys.at(c.Role));
        } else if (*c.Letter) {
            QTreeWidgetItem* item = firstTreeItemOf(window, c.Letter);
            if (!item) {
                ADD_FAILURE() << c.Name << ": no item " << c.Letter;
                continue;
            }
            window.TreeView->setCurrentItem(item);
        }
        bool visited = false;
        int reached = 0;
        {
            const QString wanted = QString::fromLatin1(c.DialogClass);
            ModalHookOverride hook([&](QDialog& dialog) {
                const QString name = QString::fromLatin1(dialog.metaObject()->className());
                if (!visited && (name == wanted || name.endsWith(QStringLiteral("::") + wanted))) {
                    visited = true;
                    dialog.show();
                    dialog.activateWindow();
                    QCoreApplication::processEvents();
                    if (c.Prepare)
                        c.Prepare(dialog);
                    reached = table.check(c, dialog);
                }
                // Closed with Cancel: what the refused OKs left is checked to be nothing.
                dialog.reject();
                dialog.hide();
                return static_cast<int>(QDialog::Rejected);
            });
            c.Open(window);
        }
        EXPECT_TRUE(visited) << c.Name << ": the command showed no " << c.DialogClass << "; prompts: "
                             << bench.prompts.last().toStdString();
        EXPECT_GE(reached, c.ReachedAtLeast) << c.Name;
        bench.prompts.clear();
    }
    // The lists the fault was seen on are among those met.
    EXPECT_EQ(table.ListsMet.count(QStringLiteral("Input Delay")), 1u)
        << "met: " << QStringList(table.ListsMet.begin(), table.ListsMet.end()).join(QStringLiteral(", ")).toStdString();
}

// The mode change's start time, on its Cause page's Time tab: an hour typed past its range
// stays as typed and Finish names it (the picker of sections it replaced kept 99 as 09).
TEST_F(MainNumberBoxesTest, TheModeChangeStartTimeKeepsWhatIsTypedAndFinishNamesIt)
{
    TfrmMain& window = bench.openProject(bench.makeProject("Site.qsn", [](TNetwork&) {}));
    BuildPointEditSite(window.GetNetwork());
    window.RebuildNavigator();
    QTreeWidgetItem* item = firstTreeItemOf(window, "1");
    ASSERT_NE(item, nullptr);
    window.TreeView->setCurrentItem(item);
    bool visited = false;
    const TableSnapshot before = TakeTableSnapshot(window.GetNetwork());
    {
        ModalHookOverride hook([&](QDialog& dialog) {
            auto* wizard = qobject_cast<TfrmCEMode*>(&dialog);
            if (!visited && wizard) {
                visited = true;
                dialog.show();
                dialog.activateWindow();
                QCoreApplication::processEvents();
                QTabBar& tabs = *wizard->pgcActionInputs;
                for (int i = 0; i < tabs.count(); ++i)
                    if (tabs.tabText(i) == QLatin1String("Time"))
                        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(i).center());
                wizard->cmbstartday->setCurrentIndex(1); // Sunday: the time takes typing
                SpinEdit* hours = wizard->dtpCause->hours();
                EXPECT_TRUE(hours->isVisible() && hours->isEnabled());
                typeInto(hours, QStringLiteral("99"));
                EXPECT_EQ(hours->rawText(), QStringLiteral("99"));
                toLastPage(dialog);
                QAbstractButton* finish = okButtonOf(dialog);
                EXPECT_NE(finish, nullptr);
                if (finish) {
                    bench.prompts.clear();
                    QTest::mouseClick(finish, Qt::LeftButton);
                    EXPECT_TRUE(bench.prompts.shown.empty()) << "a message opened inside the click";
                    RunQueuedCalls();
                    EXPECT_EQ(bench.prompts.messages(MessageKind::Error),
                              std::vector<QString>{QStringLiteral("Effect Start Time hours must be a number from 0 to 23")});
                    EXPECT_FALSE(dialog.isHidden());
                    EXPECT_EQ(hours->rawText(), QStringLiteral("99"));
                    EXPECT_TRUE(focusIn(dialog, hours));
                }
            }
            dialog.reject();
            dialog.hide();
            return static_cast<int>(QDialog::Rejected);
        });
        window.actEdit->trigger();
    }
    EXPECT_TRUE(visited);
    EXPECT_EQ(SnapshotDifferences(before, TakeTableSnapshot(window.GetNetwork())), std::vector<std::string>{});
}
