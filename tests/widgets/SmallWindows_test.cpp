#include <gtest/gtest.h>

#include "platform/Pump.h"
#include "support/TempDir.h"
#include "support/gui/ScreenReader.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/BalloonTip.h"
#include "widgets/CellCapacity.h"
#include "widgets/CurrentItem.h"
#include "support/gui/QueuedInput.h"
#include "widgets/QrLoad.h"
#include "widgets/QrProg.h"
#include "widgets/PromptService.h"
#include "widgets/QrSelNode.h"
#include "widgets/QrStrings.h"
#include "widgets/Qrinfo.h"
#include "widgets/ShowModal.h"

#include <QAccessible>
#include <QAbstractProxyModel>
#include <QFileSystemModel>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QDialogButtonBox>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QComboBox>
#include <QDBusMessage>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

TEST(TfrmProgress, SetRangeKeepsTheBarUsable)
{
    struct Case {
        int32_t max, min;
        int expectMin, expectMax, expectValue;
    };
    // The bar starts at 0..100 with the position at 40.
    const std::vector<Case> cases = {
        {0, 0, 0, 100, 40},   // maximum 0: nothing changes
        {0, 5, 0, 100, 40},
        {5, 5, 5, 6, 5},      // equal ends: one more at the top
        {250, 10, 10, 250, 10},
        {3, 7, 0, 100, 40},   // a range the bar cannot take is left out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.max << "," << c.min);
        TfrmProgress progress;
        progress.SetPosition(40);
        progress.SetRange(c.max, c.min);
        EXPECT_EQ(progress.pgbProgress->minimum(), c.expectMin);
        EXPECT_EQ(progress.pgbProgress->maximum(), c.expectMax);
        EXPECT_EQ(progress.pgbProgress->value(), c.expectValue);
    }
    TfrmProgress progress;
    progress.SetRange(3, 0);
    progress.SetMessage(QStringLiteral("Sending panel 1"));
    for (int i = 0; i < 5; ++i)
        progress.StepIt();
    EXPECT_EQ(progress.pgbProgress->value(), 3);
    EXPECT_EQ(progress.lblMsg->text(), QStringLiteral("Sending panel 1"));
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Progress"));
}

// Filling a list of a hundred and twenty rows, as a wizard does before it opens, at two speeds
// on the pump's clock: work under a second shows no window and tells a reader nothing; longer
// work shows the window once it has lasted a second, with a handful of updates.
TEST(TfrmProgress, WorkUnderASecondTellsAReaderNothing)
{
    struct Case {
        int64_t msPerStep;
        bool shown;
        int mostUpdates;
    };
    for (const Case& c : {Case{5, false, 0}, Case{20, true, 30}}) {
        SCOPED_TRACE(c.msPerStep);
        VirtualClock clock;
        PumpClockOverride pumpClock(AppPump(), clock);
        QWidget owner;
        owner.show();
        auto* progress = new TfrmProgress(&owner);
        ScreenReaderListener reader;
        bool everShown = false;
        progress->BeginWork();
        progress->SetMessage(QStringLiteral("Loading Loop Inputs"));
        progress->SetRange(120, 1);
        for (int step = 0; step < 120; ++step) {
            progress->StepIt();
            everShown = everShown || progress->isVisible();
            clock.advanceMs(c.msPerStep);
            QCoreApplication::processEvents();
        }
        progress->EndWork();
        QCoreApplication::processEvents();
        EXPECT_EQ(everShown, c.shown);
        EXPECT_FALSE(progress->isVisible());
        int updates = 0;
        for (const HeardUpdate& heard : reader.Heard())
            updates += heard.Object == progress || progress->isAncestorOf(qobject_cast<const QWidget*>(heard.Object));
        EXPECT_LE(updates, c.mostUpdates);
    }
}

// A tab bar reached by Tab is told with its current page, so a reader says the page and its
// place among the pages, not "page tab list" alone.
TEST(ScreenReader, ATabBarTakingTheFocusTellsItsCurrentPage)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* before = new QLineEdit(&dialog);
    auto* tabs = new QTabWidget(&dialog);
    for (const char* page : {"Items", "Notes", "Web"})
        tabs->addTab(new QLabel(QString::fromLatin1(page)), QString::fromLatin1(page));
    tabs->setCurrentIndex(1);
    layout->addWidget(before);
    layout->addWidget(tabs);
    dialog.show();
    dialog.activateWindow();
    QCoreApplication::processEvents();
    before->setFocus();
    QCoreApplication::processEvents();
    ScreenReaderListener reader;
    QTest::keyClick(before, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_TRUE(tabs->tabBar()->hasFocus());
    const std::vector<HeardUpdate> focus = reader.Of(tabs->tabBar(), QAccessible::Focus);
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ(focus.back().Child, 1) << "the bar's focus is told without its page";
    EXPECT_EQ(focus.back().ChildName, QStringLiteral("Notes"));
}

// A tree or list reached by Tab is told at its current item, so a reader says the item, not
// "Navigator tree." alone; a node opened or closed by the arrows is told with its new state.
TEST(ScreenReader, AViewTakingTheFocusTellsItsCurrentItemAndItsNodesOpening)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* before = new QLineEdit(&dialog);
    auto* tree = new QTreeWidget(&dialog);
    tree->setHeaderHidden(true);
    auto* site = new QTreeWidgetItem(tree, {QStringLiteral("Site")});
    for (const char* name : {"Panel 1", "Panel 2"}) {
        auto* panel = new QTreeWidgetItem(site, {QString::fromLatin1(name)});
        new QTreeWidgetItem(panel, {QStringLiteral("Loop 1")});
    }
    site->setExpanded(true);
    auto* list = new QListWidget(&dialog);
    list->addItems({QStringLiteral("Loop Devices"), QStringLiteral("Local I/O"), QStringLiteral("I/O Modules")});
    layout->addWidget(before);
    layout->addWidget(tree);
    layout->addWidget(list);
    dialog.show();
    dialog.activateWindow();
    QCoreApplication::processEvents();
    tree->setCurrentItem(site->child(1));
    list->setCurrentRow(2);
    before->setFocus();
    QCoreApplication::processEvents();

    std::vector<QDBusMessage> sent;
    SendExpandedChangesTo([&](const QDBusMessage& message) { sent.push_back(message); });
    const std::shared_ptr<void> toTheBusAgain(nullptr, [](void*) { SendExpandedChangesTo(nullptr); });
    ScreenReaderListener reader;
    const auto toldFocus = [&](QWidget* view) {
        const std::vector<HeardUpdate> focus = reader.Of(view, QAccessible::Focus);
        return focus.empty() ? QString() : focus.back().ChildName;
    };
    QTest::keyClick(before, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_TRUE(tree->hasFocus());
    EXPECT_EQ(toldFocus(tree), QStringLiteral("Panel 2")) << "the tree's focus is told without its item";

    struct Step {
        Qt::Key key;
        bool expanded;
    };
    for (const Step& step : {Step{Qt::Key_Right, true}, Step{Qt::Key_Left, false}}) {
        SCOPED_TRACE(step.expanded ? "Right" : "Left");
        reader.Clear();
        QTest::keyClick(tree, step.key);
        QCoreApplication::processEvents();
        ASSERT_EQ(site->child(1)->isExpanded(), step.expanded);
        const std::vector<HeardUpdate> changes = reader.Of(tree, QAccessible::StateChanged);
        ASSERT_FALSE(changes.empty()) << "the node's opening is not told";
        EXPECT_TRUE(changes.back().Changed.expanded);
        EXPECT_EQ(changes.back().ChildName, QStringLiteral("Panel 2"));
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(tree)->child(changes.back().Child);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(bool(item->state().expanded), step.expanded);
        // Sent on the reader's bus as well, as the bridge sends a state change, for a bridge
        // that passes no expanded state on: from the item's own object, with its new state.
        ASSERT_EQ(sent.size(), 1u) << "the node's opening is not sent on the bus";
        const QDBusMessage& signal = sent.back();
        EXPECT_EQ(signal.type(), QDBusMessage::SignalMessage);
        EXPECT_EQ(signal.interface(), QStringLiteral("org.a11y.atspi.Event.Object"));
        EXPECT_EQ(signal.member(), QStringLiteral("StateChanged"));
        // From the object of the item (the bridge's path of it), which stands for the node
        // with its new state.
        const QString prefix = QStringLiteral("/org/a11y/atspi/accessible/");
        ASSERT_TRUE(signal.path().startsWith(prefix)) << signal.path().toStdString();
        QAccessibleInterface* from = QAccessible::accessibleInterface(signal.path().mid(prefix.size()).toUInt());
        ASSERT_NE(from, nullptr) << "sent from an object that is gone";
        EXPECT_EQ(from->role(), QAccessible::TreeItem);
        EXPECT_EQ(from->text(QAccessible::Name), QStringLiteral("Panel 2"));
        EXPECT_EQ(bool(from->state().expanded), step.expanded);
        ASSERT_EQ(signal.arguments().size(), 5);
        EXPECT_EQ(signal.arguments().at(0).toString(), QStringLiteral("expanded"));
        EXPECT_EQ(signal.arguments().at(1).toInt(), step.expanded ? 1 : 0);
        sent.clear();
    }

    reader.Clear();
    QTest::keyClick(tree, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(toldFocus(list), QStringLiteral("I/O Modules")) << "the list's focus is told without its item";
}

// Tab into a text box or an editable choice box is heard as the box's name, then its text as
// selected: the box's selection of its whole text, made as the focus comes, and the selection
// dropped as the focus goes, are not told apart from the focus (a reader said the text and
// "selected" before the box's name, and "Text unselected" after the next box's).
TEST(ScreenReader, TabIntoATextBoxIsHeardByItsNameBeforeItsText)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* name = new QLineEdit(QStringLiteral("Ostara Panel"), &dialog);
    auto* device = new QComboBox(&dialog);
    device->setEditable(true);
    device->addItem(QStringLiteral("/dev/ttyS0"));
    auto* after = new QLineEdit(QStringLiteral("Lobby"), &dialog);
    for (QWidget* w : std::initializer_list<QWidget*>{name, device, after})
        layout->addWidget(w);
    dialog.show();
    dialog.activateWindow();
    QCoreApplication::processEvents();
    name->setFocus();
    QCoreApplication::processEvents();
    for (QWidget* next : std::initializer_list<QWidget*>{device, after}) {
        SCOPED_TRACE(next->metaObject()->className());
        ScreenReaderListener reader;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_TRUE(next->hasFocus());
        for (const HeardUpdate& heard : reader.Heard())
            EXPECT_NE(heard.Type, QAccessible::TextSelectionChanged)
                << "a selection told on the way from box to box, by " << heard.Object->metaObject()->className();
        EXPECT_FALSE(reader.Of(next, QAccessible::Focus).empty());
        // The text is selected still: a reader reads it as selected with the focus.
        const QLineEdit* edit = qobject_cast<QLineEdit*>(next) ? qobject_cast<QLineEdit*>(next) : device->lineEdit();
        EXPECT_TRUE(edit->hasSelectedText());
        // A selection made by keys in the box is told.
        reader.Clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_FALSE(reader.Of(edit, QAccessible::TextSelectionChanged).empty()) << "a selection by keys is held";
    }
}

// A reader builds the line it speaks of a text box from the box's runs of text attributes: it
// asks at offset 0, then at each run's end (the next offset when a run is empty), joins the
// runs of one language and speaks the text from the first run's start to the last run's end.
QString lineAsAReaderBuildsIt(QAccessibleTextInterface& text)
{
    int first = -1;
    int last = 0;
    for (int offset = 0; offset < text.characterCount();) {
        int start = 0;
        int end = 0;
        text.attributes(offset, &start, &end);
        if (first < 0)
            first = std::max(start, offset);
        last = end;
        offset = std::max(end, offset + 1);
    }
    return first < 0 ? QString() : text.text(first, last);
}

// A text box is heard whole: a reader building its line from the attribute runs heard "Ostara
// Pane" for "Ostara Panel" and nothing for a one-character value (the sensitivity manager's
// Day "3"), as each character's run was empty. An editable choice box's text is its edit
// box's; a password's characters are still not told.
TEST(ScreenReader, ATextBoxIsHeardWholeToItsLastCharacter)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* name = new QLineEdit(QStringLiteral("Ostara Panel"), &dialog);
    auto* day = new QLineEdit(QStringLiteral("3"), &dialog);
    auto* device = new QComboBox(&dialog);
    device->setEditable(true);
    device->addItem(QStringLiteral("/dev/ttyS0"));
    auto* code = new QLineEdit(QStringLiteral("1234"), &dialog);
    code->setEchoMode(QLineEdit::Password);
    for (QWidget* w : std::initializer_list<QWidget*>{name, day, device, code})
        layout->addWidget(w);
    dialog.show();
    QCoreApplication::processEvents();
    for (QLineEdit* edit : {name, day, device->lineEdit()}) {
        SCOPED_TRACE(edit->text().toStdString());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(edit);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->textInterface(), nullptr);
        EXPECT_EQ(face->role(), QAccessible::EditableText);
        EXPECT_TRUE(face->state().editable);
        EXPECT_EQ(lineAsAReaderBuildsIt(*face->textInterface()).toStdString(), edit->text().toStdString());
        // The caret at the end, as after typing: the run there is the line's too.
        int start = -1;
        int end = -1;
        face->textInterface()->attributes(int(edit->text().size()), &start, &end);
        EXPECT_EQ(face->textInterface()->text(start, end).toStdString(), edit->text().toStdString());
        EXPECT_EQ(face->text(QAccessible::Value), edit->text());
    }
    QAccessibleInterface* secret = QAccessible::queryAccessibleInterface(code);
    ASSERT_NE(secret, nullptr);
    EXPECT_TRUE(secret->state().passwordEdit);
    EXPECT_EQ(lineAsAReaderBuildsIt(*secret->textInterface()), QString());
    EXPECT_EQ(secret->text(QAccessible::Value), QStringLiteral("****"));
    // Typing into the box still changes what is read.
    day->setFocus();
    day->selectAll();
    QTest::keyClicks(day, QStringLiteral("45"));
    EXPECT_EQ(lineAsAReaderBuildsIt(*QAccessible::queryAccessibleInterface(day)->textInterface()), QStringLiteral("45"));
}

// A grid's cell editor is heard once, as the cell it edits with its value: the grid gives the
// new editor its text and selects it after the editor's focus was told, and a reader said the
// value and "selected" again after the cell's name ("3 | selected", "0 | selected").
TEST(ScreenReader, ACellEditorIsHeardOnceByItsCellAndValue)
{
    QTableWidget table(2, 2);
    table.setHorizontalHeaderLabels({QStringLiteral("Zone"), QStringLiteral("Text")});
    table.setItemDelegate(new CellEditorDelegate(&table));
    table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("3")));
    table.setItem(0, 1, new QTableWidgetItem(QStringLiteral("Lobby")));
    table.show();
    table.activateWindow();
    QCoreApplication::processEvents();
    table.setFocus();
    table.setCurrentCell(0, 0);
    QCoreApplication::processEvents();
    ScreenReaderListener reader;
    QTest::keyClick(&table, Qt::Key_F2);
    QCoreApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->accessibleName(), QStringLiteral("Zone, row 1"));
    EXPECT_FALSE(reader.Of(editor, QAccessible::Focus).empty());
    for (const HeardUpdate& heard : reader.Heard()) {
        if (heard.Object == editor) {
            EXPECT_EQ(heard.Type, QAccessible::Focus) << "the opening editor told more than its focus: 0x" << std::hex
                                                      << int(heard.Type);
        }
    }
    // With the focus a reader reads the value, selected.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(editor);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("3"));
    EXPECT_TRUE(editor->hasSelectedText());
    // Once open, what the keys do to its text is told.
    reader.Clear();
    QTest::keyClick(editor, Qt::Key_7);
    EXPECT_FALSE(reader.Heard().empty()) << "a typed digit is held";
}

// A dialog hidden for its next use is told gone, or a reader keeps counting it as open.
TEST(ScreenReader, AHiddenDialogIsToldGone)
{
    QWidget owner;
    owner.show();
    auto* dialog = new QDialog(&owner);
    new QLineEdit(dialog);
    dialog->show();
    QCoreApplication::processEvents();
    ScreenReaderListener reader;
    dialog->hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(reader.Of(dialog, QAccessible::ObjectHide).empty());
}

TEST(TfrmStrings, DeleteContinuesOnlyWhenProceedIsArmed)
{
    TfrmStrings strings;
    std::vector<std::string> calls;
    strings.SetDeleteActions({[&] { calls.push_back("clean"); }, [&] { calls.push_back("module"); },
                              [&] { calls.push_back("device"); }});

    // SetMessage re-arms the flag even after a clean-up cleared it; Clear does not.
    strings.SetProceed(0);
    strings.Clear();
    EXPECT_EQ(strings.Proceed(), 0);
    EXPECT_EQ(strings.lblMsg->text(), QStringLiteral("Information"));
    strings.SetMessage(QStringLiteral("Device used in cause and effect"));
    EXPECT_EQ(strings.Proceed(), 1);

    strings.AddLine(QStringLiteral("Action 1"));
    strings.AddLine(QStringLiteral("Test 2"));
    EXPECT_EQ(strings.Lines(), (QStringList{QStringLiteral("Action 1"), QStringLiteral("Test 2")}));

    struct Case {
        uint8_t kind, proceed;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {TfrmStrings::DeleteDevice, 1, {"clean", "device"}},
        {TfrmStrings::DeleteIOModule, 1, {"clean", "module"}},
        {TfrmStrings::DeleteDevice, 0, {"clean"}},
        {TfrmStrings::DeleteIOModule, 2, {"clean"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        strings.SetDeleteKind(c.kind);
        strings.SetProceed(c.proceed);
        strings.cmdRemove->show();
        int result = -1;
        ModalHookOverride hook([&](QDialog& dialog) {
            dialog.show();
            QTest::mouseClick(strings.cmdRemove, Qt::LeftButton);
            result = dialog.result();
            return result;
        });
        ShowModal(strings);
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(result, QDialog::Accepted);
    }

    // Cancel answers Cancel, Close answers OK; the show hook runs each time it is shown.
    int shows = 0;
    strings.SetShowHook([&] { ++shows; });
    for (auto [button, expected] : {std::pair{strings.cmdcancel, int(QDialog::Rejected)},
                                    std::pair{strings.cmdOK, int(QDialog::Accepted)}}) {
        ModalHookOverride hook([&, button = button](QDialog& dialog) {
            dialog.show();
            QTest::mouseClick(button, Qt::LeftButton);
            return dialog.result();
        });
        EXPECT_EQ(ShowModal(strings), expected);
    }
    EXPECT_EQ(shows, 2);
}

// The list opens at the start of its lines however long the last one is, each time it is
// shown, and the user can still scroll sideways to read the rest.
TEST(TfrmStrings, OpensScrolledToTheStartOfItsLines)
{
    TfrmStrings strings;
    strings.resize(429, 412);
    const QString tail = QStringLiteral(" - Communications with the panel were lost").repeated(6);
    QScrollBar* sideways = strings.rtfStrings->horizontalScrollBar();
    for (int round = 0; round < 2; ++round) {
        strings.Clear();
        strings.SetMessage(QStringLiteral("Synchronise Errors"));
        for (int node = 1; node <= 40; ++node)
            strings.AddLine(QStringLiteral("Node %1").arg(node) + tail);
        int scrolled = -1;
        int maximum = -1;
        bool firstLineShown = false;
        ModalHookOverride hook([&](QDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            scrolled = sideways->value();
            maximum = sideways->maximum();
            firstLineShown = strings.rtfStrings->viewport()->rect().contains(
                strings.rtfStrings->cursorRect(QTextCursor(strings.rtfStrings->document())).topLeft());
            // Scrolled to the ends of the lines, as a user would: the next opening starts at
            // the left again.
            QTest::keyClick(sideways, Qt::Key_End);
            EXPECT_GT(sideways->value(), 0);
            QTest::mouseClick(strings.cmdOK, Qt::LeftButton);
            return dialog.result();
        });
        ShowModal(strings);
        SCOPED_TRACE(round);
        EXPECT_GT(maximum, 0) << "the lines are wider than the list";
        EXPECT_EQ(scrolled, 0);
        EXPECT_TRUE(firstLineShown);
    }
}

TEST(TfrmSelNode, TheAddressPageNeedsAnAddressRow)
{
    TfrmSelNode chooser;
    ScriptedPrompts prompts;
    const PromptOverride scripted(prompts);
    chooser.lstAddress->addTopLevelItems(
        {new QTreeWidgetItem({QStringLiteral("12")}), new QTreeWidgetItem({QStringLiteral("13")})});
    chooser.pnlAddress->show();
    ModalHookOverride hook([&](QDialog& dialog) {
        dialog.show();
        chooser.cmdok->click();
        EXPECT_FALSE(dialog.isHidden());
        chooser.lstAddress->setCurrentItem(chooser.lstAddress->topLevelItem(1));
        chooser.cmdok->click();
        return dialog.result();
    });
    EXPECT_EQ(ShowModal(chooser), QDialog::Accepted);
    EXPECT_EQ(chooser.SelectedAddress(), QStringLiteral("13"));
}

// Change Address: the caption over the address list says which device moves. A reader hears it
// once, as the list's name when the list takes the focus, not first as loose text of the
// window and then again as the list's name.
TEST(TfrmSelNode, TheAddressCaptionIsHeardOnceAsTheListsName)
{
    TfrmSelNode chooser;
    chooser.FillAddresses({QStringLiteral("Address - 003"), QStringLiteral("Address - 004")},
                          QStringLiteral("Site\\Boiler & Plant\\Loop 1\\001"));
    ModalHookOverride hook([&](QDialog& dialog) {
        dialog.show();
        const QString caption = QStringLiteral("Select the new address of Site\\Boiler & Plant\\Loop 1\\001");
        EXPECT_EQ(HeardName(chooser.lstAddress), caption);
        EXPECT_FALSE(OpeningWords(&dialog).contains(caption)) << "the caption is heard twice";
        return QDialog::Rejected;
    });
    ShowModal(chooser);
}

// A person who moves onto an item with the keys (without selecting it) and presses Enter
// chooses that item; a click on OK with nothing selected still chooses nothing.
TEST(TfrmSelNode, EnterChoosesTheItemTheKeyboardStandsOn)
{
    TfrmSelNode chooser;
    ScriptedPrompts prompts;
    const PromptOverride scripted(prompts);
    chooser.ListView->addItems({QStringLiteral("Annexe"), QStringLiteral("Boiler Room")});
    ModalHookOverride hook([&](QDialog& dialog) {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        chooser.ListView->setFocus();
        chooser.ListView->clearSelection();
        chooser.ListView->setCurrentRow(1, QItemSelectionModel::NoUpdate);
        QTest::mouseClick(chooser.cmdok, Qt::LeftButton);
        EXPECT_FALSE(dialog.isHidden()) << "OK chose an item nobody chose";
        chooser.ListView->setFocus();
        EXPECT_TRUE(chooser.ListView->selectedItems().isEmpty());
        QTest::keyClick(chooser.ListView, Qt::Key_Return);
        return dialog.result();
    });
    EXPECT_EQ(ShowModal(chooser), QDialog::Accepted);
    ASSERT_EQ(chooser.ListView->selectedItems().size(), 1);
    EXPECT_EQ(chooser.ListView->selectedItems().front()->text(), QStringLiteral("Boiler Room"));
}

// The panel chooser asks for what it wants: its prompt names the list (a reader hears it as the
// list's name, and its letter reaches the list), and OK with nothing chosen keeps the window open
// and says, after the click, what to choose, on either page.
TEST(TfrmSelNode, ItSaysWhatToChooseAndOKWithNothingChosenSaysItAgain)
{
    struct Page {
        const char* name;
        bool addresses;
        const char* says;
    };
    for (const Page& page : {Page{"panels", false, "Select a panel in the list, then OK."},
                             Page{"addresses", true, "Select an address in the list, then OK."}}) {
        SCOPED_TRACE(page.name);
        TfrmSelNode chooser;
        chooser.ListView->addItems({QStringLiteral("01 - Annexe"), QStringLiteral("02 - Boiler Room")});
        if (page.addresses)
            chooser.FillAddresses({QStringLiteral("Address - 003")});
        QAbstractItemView* list = page.addresses ? static_cast<QAbstractItemView*>(chooser.lstAddress) : chooser.ListView;
        ScriptedPrompts prompts;
        const PromptOverride scripted(prompts);
        ModalHookOverride hook([&](QDialog& dialog) {
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            if (!page.addresses) {
                EXPECT_EQ(HeardName(list), QStringLiteral("Select a panel, then OK:"));
            }
            list->clearSelection();
            QTest::mouseClick(chooser.cmdok, Qt::LeftButton);
            EXPECT_TRUE(prompts.shown.empty()) << "the message opened inside the click";
            RunQueuedCalls();
            EXPECT_FALSE(dialog.isHidden()) << "OK chose an item nobody chose";
            EXPECT_EQ(QApplication::focusWidget(), list);
            EXPECT_EQ(prompts.texts(), std::vector<QString>{QString::fromLatin1(page.says)});
            if (!page.addresses) {
                QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
                EXPECT_EQ(QApplication::focusWidget(), list) << "the prompt's letter";
            }
            return QDialog::Rejected;
        });
        ShowModal(chooser);
    }
}

// A screen reader announces the program by the name people know (its display name), while the
// settings stay filed under the names they always were.
TEST(ScreenReader, TheProgramIsAnnouncedByItsDisplayName)
{
    const QString before = QGuiApplication::applicationDisplayName();
    const QString filedUnder = QCoreApplication::applicationName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Corvex"));
    QAccessibleInterface* program = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->text(QAccessible::Name), QStringLiteral("Corvex"));
    EXPECT_EQ(QCoreApplication::applicationName(), filedUnder);
    QGuiApplication::setApplicationDisplayName(before);
}

// Escape on the Open dialog leaves the keyboard on a control of the window it stood over: the
// one that had the focus, or, when none had, the window's first.
TEST(FileDialogs, EscapeLeavesTheKeyboardOnAControl)
{
    QtPromptService real;
    const PromptOverride useTheRealDialogs(real);
    for (const bool focusedBefore : {true, false}) {
        SCOPED_TRACE(focusedBefore ? "a box had the focus" : "nothing had the focus");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new QLineEdit(&window);
        auto* second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        QApplication::setActiveWindow(&window);
        if (focusedBefore)
            second->setFocus();
        else if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        QTimer::singleShot(0, qApp, [] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr) << "no Open dialog";
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        FileDialogRequest request;
        request.Title = QStringLiteral("Open");
        EXPECT_FALSE(Prompts().openFileName(request).has_value());
        QCoreApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no widget has the focus";
        EXPECT_EQ(focus, focusedBefore ? second : first);
    }
}

// A project named with a leading dot ("..site.qsv") is listed by the Open and Save dialogs like
// any other project file, under either filter, while hidden folders and hidden files of other
// kinds stay out of the list.
TEST(FileDialogs, ProjectFilesAreListedWhateverTheirFirstCharacter)
{
    TempDir dir;
    for (const char* file : {"..site.qsv", ".Plant.QSN", "site.qsn", ".notes.txt"})
        WriteFileBytes(dir.file(file), "x");
    std::filesystem::create_directory(dir.path() / ".cache");
    std::filesystem::create_directory(dir.path() / "Archive");
    QtPromptService real;
    const PromptOverride useTheRealDialogs(real);
    struct Listed {
        const char* name;
        bool projects; // listed under the project filter
        bool every;    // listed under the filter of every file
    };
    const Listed table[] = {{"..site.qsv", true, true}, {".Plant.QSN", true, true}, {"site.qsn", true, true},
                            {".notes.txt", false, false}, {".cache", false, false},
                            {"Archive", true, true}};
    for (const bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "Save dialog" : "Open dialog");
        int looked = 0;
        QTimer::singleShot(0, qApp, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "no file dialog";
            QAbstractProxyModel* shown = dialog->proxyModel();
            ASSERT_NE(shown, nullptr);
            auto* files = qobject_cast<QFileSystemModel*>(shown->sourceModel());
            ASSERT_NE(files, nullptr);
            for (const bool every : {false, true}) {
                dialog->selectNameFilter(dialog->nameFilters().value(every ? 1 : 0));
                for (const Listed& row : table) {
                    const QModelIndex at = files->index(QString::fromStdString(dir.file(row.name)));
                    ASSERT_TRUE(at.isValid()) << row.name;
                    const QModelIndex row_ = shown->mapFromSource(at);
                    const bool listed = row_.isValid() && (row_.flags() & Qt::ItemIsEnabled);
                    EXPECT_EQ(listed, every ? row.every : row.projects)
                        << row.name << (every ? " under every file" : " under the project files");
                    ++looked;
                }
            }
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        FileDialogRequest request;
        request.Title = saving ? QStringLiteral("Save As") : QStringLiteral("Open");
        request.Folder = QString::fromStdString(dir.folder());
        request.Filter = QStringLiteral("Velmora Corvex Config (*.qsn;*.qsv)|*.qsn;*.qsv|All files (*)|*");
        if (saving)
            EXPECT_FALSE(Prompts().saveFileName(request).has_value());
        else
            EXPECT_FALSE(Prompts().openFileName(request).has_value());
        EXPECT_EQ(looked, 2 * static_cast<int>(std::size(table)));
    }
}

// The kernel's trees hold pseudo-files a reader waits on for good (/proc/kmsg): no file or
// folder dialog opens in one, whether asked to or sent there by the folder the last dialog
// ended in, even after the user went there and chose it; and a dialog tells a file's type from
// its name, never from its contents.
TEST(FileDialogs, NoneStartsInOrRemembersAPseudoFileTreeAndNoneReadsAFile)
{
    TempDir dir;
    WriteFileBytes(dir.file("scan"), "%PDF-1.4\n");                  // a document by its bytes
    WriteFileBytes(dir.file("notes.txt"), "\x89PNG\r\n\x1a\n");  // a picture by its bytes
    QtPromptService real;
    const PromptOverride useTheRealDialogs(real);
    const auto pseudo = [](const QString& path) {
        return path == QLatin1String("/proc") || path.startsWith(QLatin1String("/proc/")) ||
               path.startsWith(QLatin1String("/sys")) || path.startsWith(QLatin1String("/dev"));
    };
    enum class Kind { Open, Save, Folder };
    struct Case {
        const char* name;
        Kind kind;
        QString asked; // the folder the program asks the dialog to open in
    };
    const Case cases[] = {{"Open in /proc", Kind::Open, QStringLiteral("/proc")},
                          {"Save in /sys/kernel", Kind::Save, QStringLiteral("/sys/kernel")},
                          {"Folder in /dev", Kind::Folder, QStringLiteral("/dev")},
                          {"Open with no folder", Kind::Open, {}},
                          {"Save with no folder", Kind::Save, {}},
                          {"Folder with no folder", Kind::Folder, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool leaveInProc : {true, false}) {
            bool looked = false;
            QTimer::singleShot(0, qApp, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr) << "no file dialog";
                looked = true;
                EXPECT_FALSE(pseudo(dialog->directory().absolutePath())) << dialog->directory().absolutePath().toStdString();
                const QAbstractFileIconProvider* icons = dialog->iconProvider();
                ASSERT_NE(icons, nullptr);
                EXPECT_FALSE(icons->type(QFileInfo(QString::fromStdString(dir.file("scan")))).contains(QLatin1String("PDF")));
                EXPECT_FALSE(icons->type(QFileInfo(QString::fromStdString(dir.file("notes.txt")))).contains(QLatin1String("PNG")));
                // The user goes into /proc (as a double click on it does) and leaves the dialog
                // there: the folder chooser by Choose, the others by Escape.
                if (leaveInProc)
                    dialog->setDirectory(QStringLiteral("/proc"));
                if (c.kind == Kind::Folder && leaveInProc) {
                    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                    ASSERT_NE(buttons, nullptr);
                    QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
                } else
                    QTest::keyClick(dialog, Qt::Key_Escape);
            });
            FileDialogRequest request;
            request.Title = QStringLiteral("Look in");
            request.Folder = c.asked;
            if (c.kind == Kind::Open)
                (void)Prompts().openFileName(request);
            else if (c.kind == Kind::Save)
                (void)Prompts().saveFileName(request);
            else
                (void)Prompts().folderName(request.Title, request.Folder);
            EXPECT_TRUE(looked);
        }
    }
}

TEST(TfrmLoad, ShowsTitleAndStepButNeverItsExitButton)
{
    TfrmLoad load;
    load.cmdExit->show();
    load.ShowStep(QStringLiteral("Saving Project, Please Wait..."), QStringLiteral("Please Wait..."));
    EXPECT_FALSE(load.isHidden());
    EXPECT_TRUE(load.cmdExit->isHidden());
    EXPECT_TRUE(load.pgbThin->isHidden());
    EXPECT_EQ(load.lblload->text(), QStringLiteral("Saving Project, Please Wait..."));
    EXPECT_EQ(load.lbl->text(), QStringLiteral("Please Wait..."));
    EXPECT_EQ(load.windowTitle(), QStringLiteral("Corvex"));
}

TEST(TfrmInfo, GoesAwayWhenItsSecondIsOver)
{
    TfrmInfo info;
    EXPECT_EQ(info.tmrShow->interval(), 1000);
    EXPECT_FALSE(info.tmrShow->isActive());
    info.ShowNear(QPoint(100, 100));
    EXPECT_FALSE(info.isHidden());
    EXPECT_TRUE(info.tmrShow->isActive());
    EXPECT_EQ(info.pos(), QPoint(125, 94));
    EXPECT_EQ(info.lblinfo->text(), QStringLiteral("Added"));
    QSignalSpy fired(info.tmrShow, &QTimer::timeout);
    info.tmrShow->setInterval(1); // the test does not wait a whole second
    info.tmrShow->start();
    ASSERT_TRUE(fired.wait(2000));
    EXPECT_TRUE(info.isHidden());
    EXPECT_FALSE(info.tmrShow->isActive());
}

TEST(BalloonTip, ShowsTitleAndTextAtThePointAndBelongsToTheCaller)
{
    EXPECT_EQ(ShowBalloonTip(nullptr, 1, "Panel Connected", QStringLiteral("x"), BalloonTipYellow(), Qt::black,
                             QPoint()),
              nullptr);
    QWidget owner;
    std::unique_ptr<QWidget> tip(ShowBalloonTip(&owner, 7, "Panel Not Found", QStringLiteral("Check the cable"),
                                                BalloonTipYellow(), Qt::black, QPoint(300, 200)));
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->isHidden());
    EXPECT_TRUE(tip->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(tip->findChild<QLabel*>(QStringLiteral("balloonTitle"))->text(), QStringLiteral("Panel Not Found"));
    EXPECT_EQ(tip->findChild<QLabel*>(QStringLiteral("balloonText"))->text(), QStringLiteral("Check the cable"));
    EXPECT_EQ(tip->pos() + QPoint(14, 0), QPoint(300, 200));
}

// A dialog made once and shown again, as a person meets it: it opens where and as large as it
// was left, never off the screen, and with the focus on its first input rather than on the
// button that closed it.
TEST(ShowModal, AReusedDialogOpensWhereItWasLeftWithinTheScreenAndOnItsFirstInput)
{
    QDialog dialog;
    auto* name = new QLineEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(name);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.resize(300, 200);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    std::vector<QRect> shownAt;
    std::vector<QSize> sizes;
    std::vector<QWidget*> focused;
    std::function<void()> act;
    ModalHookOverride hook([&](QDialog& shown) {
        shownAt.push_back(shown.frameGeometry());
        sizes.push_back(shown.size());
        focused.push_back(shown.focusWidget());
        shown.show();
        act();
        shown.hide();
        return shown.result();
    });
    act = [&] {
        dialog.move(screen.topLeft() + QPoint(30, 40)); // dragged by its title bar
        dialog.resize(320, 210);
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    ShowModal(dialog);
    act = [&] { dialog.move(screen.bottomRight() + QPoint(500, 500)); };
    ShowModal(dialog);
    act = [&] { dialog.resize(screen.width() + 400, screen.height() + 400); };
    ShowModal(dialog);
    act = [] {};
    ShowModal(dialog);

    // Left in its second input, it opens on its first again; an input its caller focuses
    // before the show keeps the focus.
    auto* second = new QLineEdit(&dialog);
    layout->insertWidget(1, second);
    act = [&] { second->setFocus(); };
    ShowModal(dialog);
    act = [] {};
    ShowModal(dialog);
    second->setFocus();
    ShowModal(dialog);
    ASSERT_EQ(focused.size(), 7u);
    EXPECT_EQ(focused[5], name);
    EXPECT_EQ(focused[6], second);
    focused.resize(4);

    ASSERT_EQ(shownAt.size(), 7u);
    EXPECT_EQ(shownAt[0].center(), screen.center()); // the first time centred on the screen
    EXPECT_EQ(shownAt[1].topLeft(), screen.topLeft() + QPoint(30, 40));
    EXPECT_EQ(sizes[1], QSize(320, 210));
    EXPECT_TRUE(screen.contains(shownAt[2])); // moved off the screen: back within it
    EXPECT_EQ(sizes[2], QSize(320, 210));
    EXPECT_TRUE(screen.contains(shownAt[3])); // larger than the screen: made to fit
    for (QWidget* widget : focused)
        EXPECT_EQ(widget, name);
}
