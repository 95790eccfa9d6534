#include <gtest/gtest.h>

#include <tuple>

#include <sys/stat.h>

#include "editors/QrQConf.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "platform/StoredText.h"
#include "support/TempDir.h"
#include "support/gui/ModalScript.h"
#include "support/gui/QueuedInput.h"
#include "support/gui/ScreenReader.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/ShowModal.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QScrollBar>
#include <QAccessible>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

class QuickConfigRecordingHost final : public QuickConfigHost {
public:
    void ApplyQuickConfig(bool) override { calls.push_back("apply"); }
    void FillQuickConfig(int32_t panel) override
    {
        calls.push_back("fill " + std::to_string(panel));
        if (window) {
            window->SetPanel("Other", 1, ProjectKind{});
            window->AddLoopDevice(0, 9, 0, 4, "Photo", "Sensor", "Far away", 900);
        }
    }
    std::vector<std::string> calls;
    TfrmQConf* window = nullptr;
};

class QuickConfigWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        window.ClearGrids();
        window.SetPanel("Main Panel", 2, ProjectKind{});
        // Loop 1: added out of order; a VAH device with two points. Loop 2 stays empty.
        window.AddLoopDevice(0, 10, 0, 10, "Photo", "Sensor", "Room 10", 100);
        window.AddLoopDevice(0, 2, 0, 2, "Heat", "Sensor", "Room 2", 101);
        window.AddLoopDevice(0, 5, 1, 3, "VAH", "Sounder", "Hall", 103);
        window.AddLoopDevice(0, 5, 0, 3, "VAH", "Input", "Hall", 102);
        window.show();
        QApplication::processEvents();
    }
    void TearDown() override { ResetEditionBlock(); }

    QTableWidget* grid() { return window.Grid(0); }
    QString cell(int row, int column) { return grid()->item(row, column)->text(); }
    // Opens the cell editor and types into it as a person would.
    QLineEdit* edit(int row, int column)
    {
        // Reaching a cell opens its editor; the cell already current is opened by hand.
        grid()->setCurrentCell(row, column);
        const QModelIndex index = grid()->model()->index(row, column);
        if (!grid()->indexWidget(index))
            grid()->editItem(grid()->item(row, column));
        auto* editor = qobject_cast<QLineEdit*>(grid()->indexWidget(index));
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    void type(int row, int column, const QString& text, bool clear = true)
    {
        QLineEdit* editor = edit(row, column);
        if (!editor)
            return;
        if (clear) {
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Backspace);
        }
        QTest::keyClicks(editor, text);
        // Enter ends the edit (the grid closes its editor from a queued call, then deletes it).
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int row(int32_t subDevice)
    {
        const auto& rows = window.Rows()[0];
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].SubDeviceId == subDevice)
                return static_cast<int>(i);
        return -1;
    }

    ScriptedPrompts prompts;
    TfrmQConf window;
};

TEST_F(QuickConfigWindowTest, ShowsTheLoopsSortedByAddressWithEmptyLoopsLabelled)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quick Loop Configuration - Main Panel"));
    EXPECT_TRUE(window.TabShown(1));
    EXPECT_FALSE(window.TabShown(2));
    ASSERT_EQ(grid()->rowCount(), 4);
    EXPECT_EQ(cell(0, 0), QStringLiteral("002.00"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("005.00"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("005.01"));
    EXPECT_EQ(cell(3, 4), QStringLiteral("Room 10"));
    EXPECT_FALSE(grid()->isHidden());
    EXPECT_TRUE(window.Grid(1)->isHidden());
    EXPECT_FALSE(window.lblNoDevices[1]->isHidden());
    EXPECT_FALSE(window.IsModified());
    // The cursor starts on the first Zone cell; the address columns cannot be selected.
    EXPECT_EQ(grid()->currentColumn(), TfrmQConf::ZoneColumn);
    EXPECT_FALSE(grid()->item(0, 0)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(window.GetRowZone(0, 999), 0);
    EXPECT_EQ(window.GetRowLocationText(0, 999), "");
}

TEST_F(QuickConfigWindowTest, TypedZonesAreCheckedAndVahPointsShareTheirZone)
{
    type(row(102), TfrmQConf::ZoneColumn, QStringLiteral("7"));
    EXPECT_EQ(window.GetRowZone(0, 102), 7);
    EXPECT_EQ(window.GetRowZone(0, 103), 7);
    EXPECT_EQ(cell(row(103), TfrmQConf::ZoneColumn), QStringLiteral("7"));
    EXPECT_TRUE(window.IsModified());
    EXPECT_EQ(window.stbPanels[3]->text(), QStringLiteral("Modified"));
    // The other way round.
    type(row(103), TfrmQConf::ZoneColumn, QStringLiteral("9"));
    EXPECT_EQ(window.GetRowZone(0, 102), 9);
    EXPECT_EQ(window.GetRowZone(0, 103), 9);

    // Past the zone count, letters, a sign: the cell keeps what was typed, the row the zone
    // it had (not "50" on the way to "501"), and no box opens over the typing.
    for (const char* typed : {"501", "x", "-", "-4", "12.5"}) {
        type(row(100), TfrmQConf::ZoneColumn, QString::fromLatin1(typed));
        EXPECT_TRUE(prompts.shown.empty()) << typed;
        EXPECT_EQ(window.GetRowZone(0, 100), 10) << typed;
        EXPECT_EQ(cell(row(100), TfrmQConf::ZoneColumn), QString::fromLatin1(typed));
        EXPECT_EQ(window.pnlcharsleft->text(), QStringLiteral("Zone must be a number from 0 to 500  ")) << typed;
    }
    // Back names the cell with its range, stays open on it, and stores nothing.
    window.mnuClose->trigger();
    EXPECT_TRUE(prompts.shown.empty()) << "a message opened inside the command";
    RunQueuedCalls();
    EXPECT_EQ(prompts.last(), QStringLiteral("Zone of 010.00 must be a number from 0 to 500"));
    EXPECT_FALSE(window.isHidden());
    EXPECT_EQ(grid()->currentRow(), row(100));
    EXPECT_EQ(grid()->currentColumn(), TfrmQConf::ZoneColumn);
    EXPECT_TRUE(window.CellEditorOpen(0, row(100), TfrmQConf::ZoneColumn));
    EXPECT_EQ(window.GetRowZone(0, 100), 10);
    // So do Escape and the close box: the rows are applied however the window closes.
    prompts.clear();
    window.reject();
    RunQueuedCalls();
    EXPECT_EQ(prompts.last(), QStringLiteral("Zone of 010.00 must be a number from 0 to 500"));
    EXPECT_FALSE(window.isHidden());
    // Sorting refills the grid from its rows: it names the cell first and leaves the order.
    prompts.clear();
    window.mnuSort[3]->trigger();
    RunQueuedCalls();
    EXPECT_EQ(prompts.last(), QStringLiteral("Zone of 010.00 must be a number from 0 to 500"));
    EXPECT_EQ(TfrmQConf::SortOrder(), QConfSort::Address);
    EXPECT_EQ(cell(row(100), TfrmQConf::ZoneColumn), QStringLiteral("12.5"));
    prompts.clear();
    type(row(100), TfrmQConf::ZoneColumn, QStringLiteral("12"));
    EXPECT_EQ(window.GetRowZone(0, 100), 12);
    EXPECT_TRUE(window.pnlcharsleft->text().isEmpty());

    // A 41st character stays out of the cell and the row.
    type(row(101), TfrmQConf::TextColumn, QString(41, QLatin1Char('a')));
    EXPECT_EQ(window.GetRowLocationText(0, 101), std::string(40, 'a'));
    EXPECT_EQ(cell(row(101), TfrmQConf::TextColumn), QString(40, QLatin1Char('a')));
    EXPECT_EQ(window.pnlcharsleft->text(), QStringLiteral("0 Characters Left  "));
}

TEST_F(QuickConfigWindowTest, ARefusedZoneLeavesTheVahPartnerWithItsOwnZone)
{
    // A VAH device whose two points were stored with different zones.
    window.ClearGrids();
    window.SetPanel("Main Panel", 1, ProjectKind{});
    window.AddLoopDevice(0, 5, 0, 3, "VAH", "Input", "Hall", 102);
    window.AddLoopDevice(0, 5, 1, 8, "VAH", "Sounder", "Hall", 103);
    window.FormShow();
    // Each refused after its first keystrokes have paired a zone into the other point.
    for (const char* typed : {"x", "75x", "501"}) {
        type(row(102), TfrmQConf::ZoneColumn, QString::fromLatin1(typed));
        EXPECT_EQ(window.GetRowZone(0, 102), 3) << typed;
        EXPECT_EQ(window.GetRowZone(0, 103), 8) << typed;
        EXPECT_EQ(cell(row(102), TfrmQConf::ZoneColumn), QString::fromLatin1(typed));
        EXPECT_EQ(cell(row(103), TfrmQConf::ZoneColumn), QStringLiteral("8")) << typed;
    }
    // A sound zone still goes to both points.
    type(row(103), TfrmQConf::ZoneColumn, QStringLiteral("6"));
    EXPECT_EQ(window.GetRowZone(0, 102), 6);
    EXPECT_EQ(cell(row(102), TfrmQConf::ZoneColumn), QStringLiteral("6"));
}

TEST_F(QuickConfigWindowTest, SingleProjectZoneBelowOneIsKeptAndNamedAtEveryBack)
{
    window.SetPanel("Main Panel", 2, {.SinglePanel = true});
    window.FormShow();
    EXPECT_TRUE(window.cmbPanel->isHidden());
    // "0" stays as typed (a "5" typed after it makes "05", not "15"); every Back names the
    // range, keeps the 0 shown and stores nothing in its place.
    type(row(100), TfrmQConf::ZoneColumn, QStringLiteral("0"));
    EXPECT_EQ(cell(row(100), TfrmQConf::ZoneColumn), QStringLiteral("0"));
    EXPECT_EQ(window.GetRowZone(0, 100), 10);
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        window.mnuClose->trigger();
        RunQueuedCalls();
        EXPECT_EQ(prompts.last(), QStringLiteral("Zone of 010.00 must be a number from 1 to 16"));
        EXPECT_EQ(cell(row(100), TfrmQConf::ZoneColumn), QStringLiteral("0"));
        EXPECT_EQ(window.GetRowZone(0, 100), 10);
        EXPECT_FALSE(window.isHidden());
    }
    type(row(100), TfrmQConf::ZoneColumn, QStringLiteral("17"));
    EXPECT_EQ(window.GetRowZone(0, 100), 10);
    window.mnuClose->trigger();
    RunQueuedCalls();
    EXPECT_EQ(prompts.last(), QStringLiteral("Zone of 010.00 must be a number from 1 to 16"));
    type(row(100), TfrmQConf::ZoneColumn, QStringLiteral("16"));
    prompts.clear();
    window.mnuClose->trigger();
    RunQueuedCalls();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.GetRowZone(0, 100), 16);
}

TEST_F(QuickConfigWindowTest, TabLeavesTheLocationTextForTheNextZoneAndBackChecksEmptyZones)
{
    grid()->setFocus();
    grid()->setCurrentCell(0, TfrmQConf::TextColumn);
    QTest::keyClick(grid(), Qt::Key_Tab);
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), TfrmQConf::ZoneColumn);
    // On the last row it stays on that row.
    grid()->setCurrentCell(3, TfrmQConf::TextColumn);
    QTest::keyClick(grid(), Qt::Key_Tab);
    EXPECT_EQ(grid()->currentRow(), 3);
    EXPECT_EQ(grid()->currentColumn(), TfrmQConf::ZoneColumn);

    type(row(101), TfrmQConf::ZoneColumn, QString());
    EXPECT_EQ(cell(row(101), TfrmQConf::ZoneColumn), QString());
    EXPECT_EQ(window.GetRowZone(0, 101), 2); // an empty cell stores nothing
    // Nor do the keystrokes on the way to it: "1", "12", "1", "" leave the zone of before.
    type(row(101), TfrmQConf::ZoneColumn, QStringLiteral("4"));
    if (QLineEdit* editor = edit(row(101), TfrmQConf::ZoneColumn)) {
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QStringLiteral("12"));
        EXPECT_EQ(window.GetRowZone(0, 101), 12);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Backspace);
        EXPECT_EQ(window.GetRowZone(0, 101), 4);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(cell(row(101), TfrmQConf::ZoneColumn), QString());
    EXPECT_EQ(window.GetRowZone(0, 101), 4);
    window.mnuClose->trigger();
    RunQueuedCalls();
    EXPECT_EQ(prompts.last(), QStringLiteral("Please enter a Zone number or 0 for none"));
    EXPECT_FALSE(window.isHidden());
    EXPECT_EQ(grid()->currentRow(), row(101));
    EXPECT_EQ(grid()->currentColumn(), TfrmQConf::ZoneColumn);
    type(row(101), TfrmQConf::ZoneColumn, QStringLiteral("4"));
    prompts.clear();
    window.mnuClose->trigger();
    RunQueuedCalls();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// Mouse and cursor moves over the grid, as a person makes them.
class QuickConfigMouseTest : public QuickConfigWindowTest {
protected:
    QPoint at(int row, int column) { return grid()->visualRect(grid()->model()->index(row, column)).center(); }
    bool editorOn(int row, int column) { return window.CellEditorOpen(0, row, column); }
    bool anyEditor()
    {
        for (int r = 0; r < grid()->rowCount(); ++r)
            for (int c = 0; c < grid()->columnCount(); ++c)
                if (editorOn(r, c))
                    return true;
        return false;
    }
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(QuickConfigMouseTest, ReachingACellByKeyOrProgramOpensItsEditor)
{
    // Shown: the first Zone cell has the cursor and its editor.
    EXPECT_TRUE(editorOn(0, TfrmQConf::ZoneColumn));
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Down);
    settle();
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_TRUE(editorOn(1, TfrmQConf::ZoneColumn));
    EXPECT_FALSE(editorOn(0, TfrmQConf::ZoneColumn));
    EXPECT_EQ(window.stbPanels[2]->text(), QStringLiteral("005.00"));
    // Typing goes to the open editor; Down from it moves on to the next row's editor.
    QWidget* editor = grid()->indexWidget(grid()->model()->index(1, TfrmQConf::ZoneColumn));
    ASSERT_NE(editor, nullptr);
    // A listener hears the cell's column and row, not a nameless box.
    const QString heard = QAccessible::queryAccessibleInterface(editor)->text(QAccessible::Name);
    const QString zoneTitle = grid()->model()->headerData(TfrmQConf::ZoneColumn, Qt::Horizontal).toString().trimmed();
    EXPECT_TRUE(!zoneTitle.isEmpty() && heard.startsWith(zoneTitle) && heard.contains(QStringLiteral("row 2")))
        << heard.toStdString();
    QTest::keyClick(editor, Qt::Key_Down);
    settle();
    EXPECT_EQ(grid()->currentRow(), 2);
    EXPECT_TRUE(editorOn(2, TfrmQConf::ZoneColumn));
    // Tab from a Location Text editor: the next row's Zone editor.
    grid()->setCurrentCell(2, TfrmQConf::TextColumn);
    editor = grid()->indexWidget(grid()->model()->index(2, TfrmQConf::TextColumn));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Tab);
    settle();
    EXPECT_EQ(grid()->currentRow(), 3);
    EXPECT_EQ(grid()->currentColumn(), TfrmQConf::ZoneColumn);
    EXPECT_TRUE(editorOn(3, TfrmQConf::ZoneColumn));
    // Shift+Tab from a row's Zone goes back to the Location Text of the row before, its editor
    // open (it stayed where it was).
    editor = grid()->indexWidget(grid()->model()->index(3, TfrmQConf::ZoneColumn));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(grid()->currentRow(), 2);
    EXPECT_EQ(grid()->currentColumn(), TfrmQConf::TextColumn);
    EXPECT_TRUE(editorOn(2, TfrmQConf::TextColumn));
    // At the grid's ends the keys leave it for the window's other controls, as from any grid:
    // Shift+Tab at the first Zone, Tab at the last Location Text.
    QApplication::setActiveWindow(&window);
    const int last = grid()->rowCount() - 1;
    for (const auto& [row, column, key] : {std::tuple{0, int(TfrmQConf::ZoneColumn), Qt::Key_Backtab},
                                           std::tuple{last, int(TfrmQConf::TextColumn), Qt::Key_Tab}}) {
        SCOPED_TRACE(row);
        grid()->setFocus();
        grid()->setCurrentCell(row, column);
        settle();
        editor = grid()->indexWidget(grid()->model()->index(row, column));
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        QTest::keyClick(editor, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        settle();
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && focus != grid() && !grid()->isAncestorOf(focus)) << "the keys stayed in the grid";
    }
    // (The test program fails on Qt's "edit: editing failed", which these moves once gave.)
}

// Escape closes the window from wherever the keys are, the open cell's editor too (a
// listener's keys are nearly always in the grid).
TEST_F(QuickConfigMouseTest, EscapeInACellsEditorClosesTheWindow)
{
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Down);
    settle();
    auto* editor = qobject_cast<QLineEdit*>(grid()->indexWidget(grid()->model()->index(1, TfrmQConf::ZoneColumn)));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

// Replace reached from the menu by keys hands the keys back to the grid, where Escape closes
// the window; left on the menu bar, Escape only left the menu and the window stayed.
TEST_F(QuickConfigMouseTest, AfterReplaceFromTheMenuTheKeysAreBackInTheGrid)
{
    auto* bar = window.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    bar->setFocus(Qt::MenuBarFocusReason);
    settle();
    ModalScript script;
    script.then<TfrmQConfReplace>([](TfrmQConfReplace& dialog) { dialog.cmdCancel->click(); });
    window.cmdRep->trigger();
    settle();
    // Where the keys go once the window is active again.
    QWidget* keys = window.focusWidget();
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys == grid() || grid()->isAncestorOf(keys)) << keys->metaObject()->className();
    QTest::keyClick(keys, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(window.isVisible());
}

// The editor is the cell: moving from cell to cell (Tab, Down, Tab from a Location Text to the
// next row), a reader is told of one focus per move, the new cell's editor, named by the
// cell's column and row and with the cell's text as its value; never the grid or its cell on
// the way (which it would speak as stops of their own).
TEST_F(QuickConfigMouseTest, EachCellReachedIsOneFocusNamedByItsColumnAndRow)
{
    window.activateWindow();
    grid()->setFocus();
    grid()->setCurrentCell(0, TfrmQConf::ZoneColumn);
    settle();
    const struct {
        Qt::Key key;
        int row;
        int column;
    } moves[] = {{Qt::Key_Tab, 0, TfrmQConf::TextColumn},
                 {Qt::Key_Tab, 1, TfrmQConf::ZoneColumn},
                 {Qt::Key_Down, 2, TfrmQConf::ZoneColumn}};
    for (const auto& move : moves) {
        SCOPED_TRACE(::testing::Message() << move.row << "," << move.column);
        QWidget* from = QApplication::focusWidget();
        ASSERT_NE(from, nullptr);
        ScreenReaderListener reader;
        QTest::keyClick(from, move.key);
        settle();
        ASSERT_EQ(grid()->currentRow(), move.row);
        ASSERT_EQ(grid()->currentColumn(), move.column);
        QWidget* editor = grid()->indexWidget(grid()->model()->index(move.row, move.column));
        ASSERT_NE(editor, nullptr);
        std::vector<std::string> focused;
        for (const HeardUpdate& heard : reader.Heard())
            if (heard.Type == QAccessible::Focus)
                focused.push_back(heard.Object ? heard.Object->metaObject()->className() : "?");
        ASSERT_EQ(focused.size(), 1u) << ::testing::PrintToString(focused);
        EXPECT_EQ(reader.Of(editor, QAccessible::Focus).size(), 1u);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(editor);
        const QString title = grid()->model()->headerData(move.column, Qt::Horizontal).toString().trimmed();
        EXPECT_EQ(face->text(QAccessible::Name), title + QStringLiteral(", row ") + QString::number(move.row + 1));
        EXPECT_EQ(face->text(QAccessible::Value), cell(move.row, move.column));
    }
}

TEST_F(QuickConfigMouseTest, ClicksOnTheAddressOrTheHeadingGoToTheZoneAndOnAnEditableCellOpenIt)
{
    const struct {
        const char* what;
        int row, column;       // clicked cell
        int toRow, toColumn;   // the cursor afterwards
        bool editor;           // with its editor open
    } cases[] = {
        {"address", 2, TfrmQConf::AddressColumn, 2, TfrmQConf::ZoneColumn, true},
        {"location text", 3, TfrmQConf::TextColumn, 3, TfrmQConf::TextColumn, true},
        {"zone", 1, TfrmQConf::ZoneColumn, 1, TfrmQConf::ZoneColumn, true},
        {"device type takes no cursor", 0, 1, 1, TfrmQConf::ZoneColumn, false},
        {"sub type takes no cursor", 3, 2, 1, TfrmQConf::ZoneColumn, false},
    };
    for (const auto& c : cases) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at(c.row, c.column));
        settle();
        EXPECT_EQ(grid()->currentRow(), c.toRow) << c.what;
        EXPECT_EQ(grid()->currentColumn(), c.toColumn) << c.what;
        if (c.editor) {
            EXPECT_TRUE(editorOn(c.toRow, c.toColumn)) << c.what;
        }
    }

    // The heading moves the cursor to the Zone cell of its row and selects no column.
    grid()->setCurrentCell(3, TfrmQConf::TextColumn);
    settle();
    QHeaderView* heading = grid()->horizontalHeader();
    const QPoint address(heading->sectionViewportPosition(TfrmQConf::AddressColumn) + 5, heading->height() / 2);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, address);
    settle();
    EXPECT_EQ(grid()->currentRow(), 3);
    EXPECT_EQ(grid()->currentColumn(), TfrmQConf::ZoneColumn);
    EXPECT_TRUE(editorOn(3, TfrmQConf::ZoneColumn));
    const QPoint zone(heading->sectionViewportPosition(TfrmQConf::ZoneColumn) + 5, heading->height() / 2);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, zone);
    EXPECT_EQ(grid()->selectedItems().size(), 1);
}

TEST_F(QuickConfigMouseTest, ADragLeavesARangeWithoutAnEditorAndADoubleClickTogglesIt)
{
    QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, at(0, TfrmQConf::TextColumn));
    EXPECT_FALSE(anyEditor()); // the button is still down
    QTest::mouseMove(grid()->viewport(), at(2, TfrmQConf::TextColumn));
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, at(2, TfrmQConf::TextColumn));
    settle();
    EXPECT_FALSE(anyEditor());
    ASSERT_EQ(grid()->selectedRanges().size(), 1);
    EXPECT_EQ(grid()->selectedRanges()[0].rowCount(), 3);
    EXPECT_TRUE(window.mnuiFill->isEnabled());

    // A double click where no editor is open opens one; on an open one it closes it.
    window.stgActiveDblClick(0, 3, TfrmQConf::ZoneColumn);
    EXPECT_TRUE(editorOn(3, TfrmQConf::ZoneColumn));
    window.stgActiveDblClick(0, 3, TfrmQConf::ZoneColumn);
    settle();
    EXPECT_FALSE(anyEditor());
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at(1, TfrmQConf::TextColumn));
    settle();
    EXPECT_TRUE(editorOn(1, TfrmQConf::TextColumn));
}

TEST_F(QuickConfigWindowTest, SortByZoneThenEditingChangesTheRowsOwnPoint)
{
    window.SortBy(QConfSort::Zone);
    EXPECT_EQ(cell(0, TfrmQConf::ZoneColumn), QStringLiteral("2"));
    EXPECT_EQ(cell(3, TfrmQConf::ZoneColumn), QStringLiteral("10"));
    type(3, TfrmQConf::TextColumn, QStringLiteral("Store"));
    EXPECT_EQ(window.GetRowLocationText(0, 100), "Store");
    EXPECT_EQ(window.GetRowLocationText(0, 101), "Room 2");
    window.ClearGrids();
    EXPECT_EQ(TfrmQConf::SortOrder(), QConfSort::Address);
}

TEST_F(QuickConfigWindowTest, FillSeriesFillReplaceAndPaste)
{
    // Series Fill down the Location Text column of all four rows.
    type(0, TfrmQConf::TextColumn, QStringLiteral("Room 7"));
    type(1, TfrmQConf::TextColumn, QStringLiteral("Room 9"));
    grid()->setCurrentCell(0, TfrmQConf::TextColumn);
    grid()->setRangeSelected(QTableWidgetSelectionRange(0, TfrmQConf::TextColumn, 3, TfrmQConf::TextColumn), true);
    EXPECT_TRUE(window.mnuiFill->isEnabled());
    EXPECT_TRUE(window.mnuFill->isEnabled());
    window.mnuiFill->trigger();
    EXPECT_EQ(cell(3, TfrmQConf::TextColumn), QStringLiteral("Room 13"));
    EXPECT_EQ(window.Rows()[0][3].LocationText, "Room 13");

    // Fill on the Zone column; Series Fill is not offered there.
    grid()->clearSelection();
    grid()->setRangeSelected(QTableWidgetSelectionRange(0, TfrmQConf::ZoneColumn, 3, TfrmQConf::ZoneColumn), true);
    EXPECT_FALSE(window.mnuiFill->isEnabled());
    window.mnuFill->trigger();
    for (const auto& r : window.Rows()[0])
        EXPECT_EQ(r.Zone, 2);

    // Replace through the dialog.
    ModalScript script;
    script.then<TfrmQConfReplace>([](TfrmQConfReplace& dialog) {
        dialog.txtFind->setText(QStringLiteral("Room 1"));
        dialog.txtReplace->setText(QStringLiteral("Flat B"));
        dialog.cmdReplace->click();
        dialog.cmdCancel->click();
    });
    window.cmdRep->trigger();
    EXPECT_EQ(cell(2, TfrmQConf::TextColumn), QStringLiteral("Flat B1"));
    EXPECT_EQ(window.Rows()[0][3].LocationText, "Flat B3");

    // Copy a zone and paste it; a pasted text that is no number leaves the zone alone.
    type(0, TfrmQConf::ZoneColumn, QStringLiteral("12"));
    grid()->clearSelection();
    grid()->setCurrentCell(0, TfrmQConf::ZoneColumn);
    window.actCopy->trigger();
    grid()->setCurrentCell(3, TfrmQConf::ZoneColumn);
    window.actPaste->trigger();
    EXPECT_EQ(window.Rows()[0][3].Zone, 12);
    EXPECT_EQ(cell(3, TfrmQConf::ZoneColumn), QStringLiteral("12"));
    grid()->setCurrentCell(0, TfrmQConf::TextColumn);
    window.actCopy->trigger();
    grid()->setCurrentCell(3, TfrmQConf::ZoneColumn);
    window.actPaste->trigger();
    EXPECT_EQ(window.Rows()[0][3].Zone, 12);
    EXPECT_EQ(cell(3, TfrmQConf::ZoneColumn), QStringLiteral("12"));
}

TEST_F(QuickConfigWindowTest, CutCopyAndPasteOfLocationTexts)
{
    // Copy a text and paste it into another row: cell and row take it.
    grid()->setCurrentCell(row(101), TfrmQConf::TextColumn);
    window.actCopy->trigger();
    grid()->setCurrentCell(row(100), TfrmQConf::TextColumn);
    window.actPaste->trigger();
    EXPECT_EQ(cell(row(100), TfrmQConf::TextColumn), QStringLiteral("Room 2"));
    EXPECT_EQ(window.GetRowLocationText(0, 100), "Room 2");
    EXPECT_TRUE(window.IsModified());

    // Cut in an open editor: the cell's text goes to the window's clipboard, the characters
    // cut leave the cell and the row.
    QLineEdit* editor = edit(row(102), TfrmQConf::TextColumn);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    window.actCut->trigger();
    EXPECT_EQ(editor->text(), QString());
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.GetRowLocationText(0, 102), "");
    EXPECT_EQ(cell(row(102), TfrmQConf::TextColumn), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Hall"));
    grid()->setCurrentCell(row(101), TfrmQConf::TextColumn);
    window.actPaste->trigger();
    EXPECT_EQ(window.GetRowLocationText(0, 101), "Hall");
    EXPECT_EQ(cell(row(101), TfrmQConf::TextColumn), QStringLiteral("Hall"));
}

TEST_F(QuickConfigWindowTest, ExportAndImportThroughTheFileDialogs)
{
    TempDir dir;
    const std::string path = dir.file("loops.cxl");
    prompts.files.push_back(path);
    window.mnuExportLoopsClick();
    const std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.rfind("[CORVEX LOOP EXPORT]\r\n2\r\n[LOOP]\r\n5\r\n002.00\r\n2\r\nRoom 2\r\n", 0), 0u);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().request.Filter, QStringLiteral("Corvex Loops|*.cxl"));
    EXPECT_EQ(prompts.shown.back().request.DefaultExt, QStringLiteral("cxl"));

    // A damaged file: the message, no row changed, nothing marked.
    const std::string damaged = dir.file("damaged.cxl");
    WriteFileBytes(damaged, "[CORVEX LOOP EXPORT]\r\n1\r\n[LOOP]\r\n3\r\n002.00\r\n6\r\nNew\r\n005.00\r\n7a\r\nX\r\n");
    prompts.files.push_back(damaged);
    window.mnuImportLoopsClick();
    EXPECT_EQ(prompts.last(), QStringLiteral("Error Importing Loops"));
    EXPECT_EQ(window.GetRowLocationText(0, 101), "Room 2");
    EXPECT_FALSE(window.IsModified());
    // A file that is no loop export: silently nothing.
    WriteFileBytes(damaged, "hello\r\n");
    prompts.clear();
    prompts.files.push_back(damaged);
    window.mnuImportLoopsClick();
    EXPECT_EQ(prompts.shown.size(), 1u); // only the open dialog
    EXPECT_FALSE(window.IsModified());

    // A sound file changes the rows that line up, in the cells too.
    WriteFileBytes(damaged, "[CORVEX LOOP EXPORT]\n2\n[LOOP]\n3\n002.00\n6\nNew\n999.00\n7\nX\n[LOOP]\n1\n");
    prompts.files.push_back(damaged);
    window.mnuImportLoopsClick();
    EXPECT_EQ(window.GetRowLocationText(0, 101), "New");
    EXPECT_EQ(window.GetRowZone(0, 101), 6);
    EXPECT_EQ(cell(0, TfrmQConf::TextColumn), QStringLiteral("New"));
    EXPECT_EQ(window.GetRowZone(0, 102), 3);
    EXPECT_TRUE(window.IsModified());

    // An empty Zone cell is written as the zone its row keeps.
    type(row(101), TfrmQConf::ZoneColumn, QString());
    ASSERT_EQ(cell(row(101), TfrmQConf::ZoneColumn), QString());
    const std::string again = dir.file("again.cxl");
    prompts.files.push_back(again);
    window.mnuExportLoopsClick();
    EXPECT_EQ(ReadFileBytes(again).rfind("[CORVEX LOOP EXPORT]\r\n2\r\n[LOOP]\r\n5\r\n002.00\r\n6\r\nNew\r\n", 0), 0u);

    // Exporting over a folder fails with the message and leaves nothing behind.
    prompts.files.push_back(dir.path().string());
    window.mnuExportLoopsClick();
    EXPECT_TRUE(prompts.last().startsWith(QStringLiteral("Error Exporting Loops\r"))) << prompts.last().toStdString();

    // A read-only file (chmod a-w) is not replaced; the message names it and says why.
    const std::string locked = dir.file("locked.cxl");
    WriteFileBytes(locked, "kept");
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    prompts.files.push_back(locked);
    window.mnuExportLoopsClick();
    EXPECT_EQ(prompts.last(), QStringLiteral("Error Exporting Loops\r") + QString::fromStdString(locked) +
                                  QStringLiteral("\rThe file is Read Only"));
    EXPECT_EQ(ReadFileBytes(locked), "kept");
    ::chmod(locked.c_str(), 0644);
}

TEST_F(QuickConfigWindowTest, ToolbarButtonsAndSortItemsReachTheirHandlers)
{
    EXPECT_EQ(window.findChild<QTableWidget*>(QStringLiteral("stgLoop1")), window.stgLoop1());
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("tabLoop4")), window.tabLoop4());
    EXPECT_EQ(window.pgcQConf->indexOf(window.tabLoop2()), 1);

    // The toolbar's Fill follows the same selection test as the menu's, and fills.
    grid()->clearSelection();
    grid()->setRangeSelected(QTableWidgetSelectionRange(0, TfrmQConf::ZoneColumn, 3, TfrmQConf::ZoneColumn), true);
    EXPECT_TRUE(window.cmdFill->isEnabled());
    EXPECT_FALSE(window.cmdiFill->isEnabled());
    window.cmdFill->trigger();
    for (const auto& r : window.Rows()[0])
        EXPECT_EQ(r.Zone, 2);

    window.mnuSort[3]->trigger();
    EXPECT_EQ(TfrmQConf::SortOrder(), QConfSort::Zone);
    window.mnuSortClick();
    EXPECT_TRUE(window.mnuSort[3]->isChecked());
    EXPECT_FALSE(window.mnuSort[0]->isChecked());
    window.mnuSort[4]->trigger();
    EXPECT_EQ(TfrmQConf::SortOrder(), QConfSort::LocationText);
    EXPECT_EQ(cell(0, TfrmQConf::TextColumn), QStringLiteral("Hall"));

    // Back on the toolbar checks the zones as the menu's Back does.
    type(0, TfrmQConf::ZoneColumn, QString());
    window.cmdBack->trigger();
    RunQueuedCalls();
    EXPECT_EQ(prompts.last(), QStringLiteral("Please enter a Zone number or 0 for none"));
    EXPECT_FALSE(window.isHidden());
}

TEST_F(QuickConfigWindowTest, PrintsTheActiveLoopToAPdfFile)
{
    TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.file("loop.pdf")));
    window.PrintActiveGrid(printer);
    const std::string pdf = ReadFileBytes(dir.file("loop.pdf"));
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
}

TEST_F(QuickConfigWindowTest, ChangingThePanelAppliesThenRefills)
{
    QuickConfigRecordingHost host;
    host.window = &window;
    window.SetHost(&host);
    {
        const QSignalBlocker block(window.cmbPanel);
        window.cmbPanel->addItem(QStringLiteral("01 - Main Panel"));
        window.cmbPanel->addItem(QStringLiteral("07 - Other"));
    }
    window.FormShow();
    // A Zone cell holding no zone keeps the panel: it is named, nothing applied.
    type(0, TfrmQConf::ZoneColumn, QStringLiteral("8x"));
    window.cmbPanel->setCurrentIndex(1);
    RunQueuedCalls();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(window.cmbPanel->currentIndex(), 0);
    EXPECT_EQ(prompts.last(), QStringLiteral("Zone of 002.00 must be a number from 0 to 500"));
    EXPECT_EQ(cell(0, TfrmQConf::ZoneColumn), QStringLiteral("8x"));
    type(0, TfrmQConf::ZoneColumn, QStringLiteral("8"));
    window.cmbPanel->setCurrentIndex(1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"apply", "fill 7"}));
    EXPECT_FALSE(window.IsModified());
    ASSERT_EQ(grid()->rowCount(), 1);
    EXPECT_EQ(cell(0, TfrmQConf::TextColumn), QStringLiteral("Far away"));
    EXPECT_FALSE(window.TabShown(1));
}


// The program's own message boxes, each closed with Enter from inside its event loop as a
// person closes it: the box takes the focus from whatever had it and runs its own loop.
class EnterClosedBoxes final : public PromptService {
public:
    void message(MessageKind, const QString& text) override
    {
        texts.push_back(text);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Corvex"), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        QTimer::singleShot(0, &box, [&box] {
            box.activateWindow();
            QTest::keyClick(&box, Qt::Key_Enter);
        });
        box.exec();
    }
    PromptAnswer ask(MessageKind, const QString& text, PromptButtons) override
    {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return PromptAnswer::Cancel;
    }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<std::string> openFileName(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFileName(const FileDialogRequest&) override { return {}; }

    std::vector<QString> texts;
};

TEST_F(QuickConfigWindowTest, ARefusedZoneStaysAsTypedWithNoBoxOverTheKeysAndBackNamesItAfterTheClick)
{
    EnterClosedBoxes boxes;
    PromptOverride useBoxes(boxes);
    for (const char* typed : {"a", "600"}) {
        boxes.texts.clear();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const int32_t zoneBefore = window.Rows()[0][1].Zone;
        // Click the Zone cell of the second row and type.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(1, TfrmQConf::ZoneColumn)).center());
        ASSERT_TRUE(window.CellEditorOpen(0, 1, TfrmQConf::ZoneColumn)) << typed;
        QPointer<QLineEdit> editor =
            qobject_cast<QLineEdit*>(grid()->indexWidget(grid()->model()->index(1, TfrmQConf::ZoneColumn)));
        ASSERT_TRUE(editor) << typed;
        ASSERT_TRUE(editor->hasFocus()) << typed;
        editor->selectAll();
        for (const char key : std::string(typed)) {
            ASSERT_TRUE(editor) << typed;
            QTest::keyClicks(editor, QString(QLatin1Char(key)));
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(boxes.texts.empty()) << typed;
        ASSERT_TRUE(editor) << typed;
        EXPECT_EQ(editor->text(), QString::fromLatin1(typed));
        EXPECT_EQ(cell(1, TfrmQConf::ZoneColumn), QString::fromLatin1(typed));
        EXPECT_EQ(window.Rows()[0][1].Zone, zoneBefore) << typed;
        // Back from the tool bar: the box opens after the click, is closed with Enter, and
        // the window stays open with the typing in the cell.
        for (QToolButton* button : window.findChildren<QToolButton*>())
            if (button->defaultAction() == window.cmdBack)
                QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(boxes.texts.size(), 1u) << typed;
        EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("Zone of "))) << boxes.texts[0].toStdString();
        EXPECT_FALSE(window.isHidden()) << typed;
        EXPECT_EQ(cell(1, TfrmQConf::ZoneColumn), QString::fromLatin1(typed));
        EXPECT_EQ(grid()->currentRow(), 1);
    }
    // The window still takes a sound zone.
    boxes.texts.clear();
    type(1, TfrmQConf::ZoneColumn, QStringLiteral("9"));
    EXPECT_EQ(cell(1, TfrmQConf::ZoneColumn), QStringLiteral("9"));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(QuickConfigWindowTest, ALocationTextPastFortyCharactersKeepsItsFirstFortyAndTheEditorStaysOpen)
{
    QLineEdit* editor = edit(0, TfrmQConf::TextColumn);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    const QString typed = QStringLiteral("Quick config location text past forty characters");
    QTest::keyClicks(editor, typed);
    EXPECT_TRUE(window.CellEditorOpen(0, 0, TfrmQConf::TextColumn));
    EXPECT_EQ(editor->text(), typed.left(40));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(0, TfrmQConf::TextColumn), typed.left(40));
    EXPECT_EQ(window.Rows()[0][0].LocationText, qStringToStored(typed.left(40)));
}

// Typing a location text, then a zone, row after row, never scrolls the grid sideways: the
// address of the row typed into stays in sight.
TEST_F(QuickConfigWindowTest, TypingALocationTextKeepsTheAddressColumnInSight)
{
    // A loop longer than the grid is high, so the grid shows its vertical scroll bar.
    window.hide();
    for (int32_t address = 20; address < 60; ++address)
        window.AddLoopDevice(0, address, 0, 1, "Photoelectric Monitor XPlorer", "Sensor", "", 200 + address);
    window.show();
    QApplication::processEvents();
    ASSERT_TRUE(grid()->verticalScrollBar()->isVisible());
    for (int r = 0; r < 3; ++r) {
        QLineEdit* editor = edit(r, TfrmQConf::TextColumn);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, QStringLiteral("North stairwell landing by the lift %1").arg(r));
        EXPECT_EQ(grid()->horizontalScrollBar()->value(), 0) << r;
        EXPECT_GE(grid()->columnViewportPosition(TfrmQConf::AddressColumn), 0) << r;
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        type(r, TfrmQConf::ZoneColumn, QStringLiteral("3"));
        EXPECT_EQ(grid()->horizontalScrollBar()->value(), 0) << r;
    }
    // Every column lies inside the grid's visible width.
    const int last = TfrmQConf::TextColumn;
    EXPECT_LE(grid()->columnViewportPosition(last) + grid()->columnWidth(last), grid()->viewport()->width());
}

} // namespace
