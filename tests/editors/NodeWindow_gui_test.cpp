#include <gtest/gtest.h>

#include "editors/NodeForm.h"
#include "editors/NodeRules.h"
#include "editors/QrNode.h"
#include "model/AssignedPanels.h"
#include "model/MessageKind.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/ExportSite.h"
#include "support/PanelRecords.h"
#include "support/SiteBuilder.h"
#include "support/gui/QueuedInput.h"
#include "support/gui/ScreenReader.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/RadioGroup.h"
#include "widgets/SpinEdit.h"
#include "widgets/TriStateCheck.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

class TestHost : public NodeWindowHost {
public:
    bool VireoPanel() const override { return vireo; }
    void ClearDeviceItems() override { ++cleared; }
    bool vireo = false;
    int cleared = 0;
};

class NodeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.SetHost(&host);
    }
    TNetwork& network() { return scratch.network; }
    // Prepares the window as the panel branch of the edit dispatcher does and shows it.
    void edit(int32_t record)
    {
        ASSERT_TRUE(network().Nodes->at(record));
        const int32_t address = network().Nodes->at(record)->GetNetworkAddress();
        std::vector<std::string> free;
        for (int32_t a = 1; a <= 64; ++a)
            if (network().Nodes->NumberOfAddress(a) < 0)
                free.push_back(std::to_string(a));
        window.SetLocationList(network().RecentTexts);
        window.SetAddressList(free);
        window.SetNetwork(&network());
        ASSERT_TRUE(window.LoadNode(record));
        if (network().SinglePanelProject())
            window.LoadRepeaters();
        ASSERT_TRUE(window.SelectNodeByAddress(network(), address));
        window.hide(); // each edit is a new modal show
        window.show();
    }
    // Presses OK; true when the window closed with OK.
    bool pressOk()
    {
        window.setResult(QDialog::Rejected);
        window.cmdOK->click();
        const bool accepted = window.result() == QDialog::Accepted;
        window.hide();
        return accepted;
    }
    QTreeWidgetItem* rowOf(int32_t address)
    {
        for (int i = 0; i < window.dxtNetInterface->topLevelItemCount(); ++i)
            if (window.dxtNetInterface->topLevelItem(i)->data(0, TfrmNode::AddressRole).toInt() == address)
                return window.dxtNetInterface->topLevelItem(i);
        return nullptr;
    }

    ScratchNetwork scratch;
    ScriptedPrompts prompts;
    TestHost host;
    TfrmNode window;
};

TEST_F(NodeWindow, LoadShowAndOkWithoutChangesKeepEveryRecord)
{
    const std::vector<int32_t> records = AddEveryPanelKind(network(), 3);
    ASSERT_EQ(records.size(), EveryPanelKind().size());
    // Ring mode 3 shows as "2 Stage" and is stored as such.
    ASSERT_TRUE(network().Nodes->UpdateNode(records[0], [&](RecordBuffer& bytes) {
        bytes.setInt16(NodeField::RingingMode, 3);
    }));

    edit(records[1]); // a panel shown first must leave nothing behind
    window.hide();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const PanelKind& p = EveryPanelKind()[i];
        host.vireo = p.vireo;
        const auto others = AllNodeRecords(network());
        const auto before = PanelRecordBytes(network(), records[i]);
        edit(records[i]);
        if (i == 0) {
            EXPECT_EQ(window.radRingMode->itemIndex(), 2);
        }
        ASSERT_TRUE(pressOk()) << p.letter << ": " << prompts.last().toStdString();
        EXPECT_TRUE(prompts.shown.empty()) << p.letter;
        std::vector<Span> excepted = FieldsEveryOkSets(p);
        if (i == 0)
            excepted.push_back({NodeField::RingingMode, 2});
        const auto after = PanelRecordBytes(network(), records[i]);
        ExpectSameExcept(before, after, excepted, p.letter);
        if (i == 0) {
            EXPECT_EQ(network().Nodes->at(records[0])->Bytes().getInt16(NodeField::RingingMode), 2);
        }
        auto othersAfter = AllNodeRecords(network());
        othersAfter[static_cast<std::size_t>(records[i])] = others[static_cast<std::size_t>(records[i])];
        EXPECT_EQ(othersAfter, others) << p.letter;
    }
}

TEST_F(NodeWindow, SinglePanelRepeatersRoundTripAndTheRepeaterPageRequest)
{
    ASSERT_TRUE(scratch.Renew(true));
    const int32_t n = AddPanel(network(), "Primo", "H", 1, 1);
    TNetNode& nodes = *network().Nodes;
    const std::optional<int32_t> moduleFirst = nodes.Modules->FirstModuleOf(n);
    ASSERT_TRUE(moduleFirst);
    const int32_t module = *moduleFirst;
    TIOChannel& channels = *nodes.Modules->Channels;
    ASSERT_TRUE(channels.UpdateChannel(module, 2, [](RecordBuffer& b) {
        IOChannelSetters::SetRepeaterFitted(b, 1);
        IOChannelSetters::SetChannelName(b, "Lodge");
    }));
    const auto before = PanelRecordBytes(network(), n);

    window.pgcPanelSettings->setProperty("Tag", 1);
    edit(n);
    EXPECT_EQ(window.pgcPanelSettings->currentWidget(), window.tabPrimoRepeaters);
    EXPECT_EQ(window.pgcPanelSettings->property("Tag").toInt(), 0);
    EXPECT_TRUE(window.chkRep[1]->isChecked());
    EXPECT_EQ(window.txtRep[1]->text(), QStringLiteral("Lodge"));
    window.chkRep[6]->setChecked(true);
    EXPECT_EQ(window.txtRep[6]->text(), QStringLiteral("Zarvon Brannic Repeater"));
    ASSERT_TRUE(pressOk());
    ExpectSameExcept(before, PanelRecordBytes(network(), n), {{NodeField::SounderPattern, 2}, {NodeField::VirtualNodeHost, 4}},
                     "single panel");
    const std::optional<IOChannelRecord> seven = channels.ChannelRecordOf(module, 7);
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->GetRepeaterFitted(), 1);
    EXPECT_EQ(seven->GetChannelName(), "Zarvon Brannic Repeater");
}

// The Primo page names its text and access-code boxes: each has a label on its own row, on the
// left, that points at it.
TEST_F(NodeWindow, SinglePanelTextAndAccessCodeBoxesAreLabelled)
{
    ASSERT_TRUE(scratch.Renew(true));
    const int32_t n = AddPanel(network(), "Primo", "H", 1, 1);
    edit(n);
    window.pgcPanelSettings->setCurrentWidget(window.tabPrimo);
    QApplication::processEvents();
    const QList<QLabel*> labels = window.tabPrimo->findChildren<QLabel*>();
    for (const auto& [box, text] : {std::pair<QWidget*, QString>{window.txtPrimoName, QStringLiteral("Panel Text")},
                                    {window.cmbPrimoA[0], QStringLiteral("Access Level 3 Code")}}) {
        QWidget* const labelled = box;
        const auto label = std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->buddy() == labelled; });
        ASSERT_NE(label, labels.end()) << text.toStdString();
        EXPECT_EQ(WithoutMnemonic((*label)->text()), text);
        EXPECT_TRUE((*label)->isVisible());
        const QRect at = (*label)->geometry().translated((*label)->parentWidget()->mapTo(window.tabPrimo, QPoint()));
        const QRect boxAt = box->geometry().translated(box->parentWidget()->mapTo(window.tabPrimo, QPoint()));
        EXPECT_LT(at.right(), boxAt.left()) << text.toStdString();
        EXPECT_TRUE(at.top() < boxAt.bottom() && boxAt.top() < at.bottom()) << text.toStdString();
    }
    // Typed into, the boxes still give the panel its text and code.
    window.txtPrimoName->clear();
    QTest::keyClicks(window.txtPrimoName, QStringLiteral("Gatehouse"));
    ASSERT_TRUE(pressOk());
    ASSERT_TRUE(network().Nodes->at(n));
    EXPECT_EQ(network().Nodes->at(n)->GetLocationText(), "Gatehouse");
}

// The four digit boxes of each access code stand under one title: each is labelled by the code
// and its place, with its digit as its value, on the panel page and the single panel's page.
TEST_F(NodeWindow, EachDigitOfAnAccessCodeIsHeardByItsOwnName)
{
    const int32_t n = AddPanel(network(), "Main", "H", 2, 1);
    edit(n);
    struct Code {
        const std::array<QComboBox*, 4>& boxes;
        const char* name;
    };
    const Code codes[] = {{window.cmbA3Char, "Access Level 3 Code"},
                          {window.cmbA2Char, "Access Level 2 Code"},
                          {window.cmbPrimoA, "Access Level 3 Code"}};
    for (const Code& code : codes)
        for (std::size_t i = 0; i < code.boxes.size(); ++i) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(code.boxes[i]);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(HeardName(*face), QStringLiteral("%1 digit %2").arg(QLatin1String(code.name)).arg(i + 1));
            EXPECT_EQ(face->role(), QAccessible::ComboBox);
            // Named by its caption (a reader says the caption in place of the name), its digit
            // its value.
            EXPECT_EQ(face->text(QAccessible::Name), HeardName(*face));
            EXPECT_EQ(face->text(QAccessible::Value), code.boxes[i]->currentText());
            EXPECT_FALSE(code.boxes[i]->currentText().isEmpty());
        }
    // A digit chosen from the keyboard is its new value, and is told.
    window.activateWindow();
    QComboBox* second = window.cmbA3Char[1];
    second->setFocus();
    ScreenReaderListener reader;
    const QString before = second->currentText();
    QTest::keyClick(second, Qt::Key_Down);
    ASSERT_NE(second->currentText(), before);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(second)->text(QAccessible::Value), second->currentText());
    EXPECT_FALSE(reader.Of(second, QAccessible::ValueChanged).empty());
    window.hide();
}

// A reader says a choice box's label in place of its name, so a box named by its choice was
// heard without it: the address, a digit of a code and a tone box are each named by their
// caption, and tell their choice, and each new choice made from the keyboard, as their value.
TEST_F(NodeWindow, EveryChoiceBoxIsNamedByItsCaptionAndTellsItsChoice)
{
    for (int16_t a = 1; a <= 2; ++a)
        ASSERT_GE(AddPanel(network(), "P" + std::to_string(a), "H", 2, a), 0);
    edit(0);
    window.activateWindow();
    const struct {
        QComboBox* box;
        QString caption;
    } boxes[] = {
        {window.cmbNodeAddress, QStringLiteral("Address")},
        {window.cmbA3Char[2], QStringLiteral("Access Level 3 Code digit 3")},
        {window.cmbTone[5], QStringLiteral("Fault")},
    };
    for (const auto& [box, caption] : boxes) {
        SCOPED_TRACE(caption.toStdString());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(face, nullptr);
        ASSERT_GE(box->count(), 2);
        box->setCurrentIndex(0);
        EXPECT_TRUE(face->text(QAccessible::Name).startsWith(caption)) << face->text(QAccessible::Name).toStdString();
        EXPECT_TRUE(HeardName(*face).startsWith(face->text(QAccessible::Name))) << HeardName(*face).toStdString();
        EXPECT_EQ(face->text(QAccessible::Value), box->currentText());
        // A reader on this desktop reads a box's choice from its text, as a line: that text
        // is there and is the choice.
        QAccessibleTextInterface* text = face->textInterface();
        ASSERT_NE(text, nullptr) << "the choice cannot be read as text";
        EXPECT_EQ(text->text(0, text->characterCount()), box->currentText());
        int start = -1, end = -1;
        EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), box->currentText());
        const QString name = face->text(QAccessible::Name);
        box->setFocus();
        ScreenReaderListener reader;
        QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), 1);
        EXPECT_EQ(face->text(QAccessible::Value), box->currentText());
        EXPECT_EQ(face->text(QAccessible::Name), name);
        EXPECT_FALSE(reader.Of(box, QAccessible::ValueChanged).empty()) << "the new choice is not told";
        // The reader speaks an insertion that is the selected text whole: each change is told as
        // the new choice inserted, the choice being the box's selected text, and never as a caret
        // move (a reader says the character at the caret after Home and End, and after a letter
        // nothing). The whole walk of the keys over every box is ChoiceBoxSpeech_gui_test.
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            reader.Clear();
            QTest::keyClick(box, key);
            const std::vector<HeardUpdate> inserted = reader.Of(box, QAccessible::TextInserted);
            ASSERT_EQ(inserted.size(), 1u) << box->currentText().toStdString();
            EXPECT_EQ(inserted[0].Inserted, box->currentText());
            EXPECT_TRUE(reader.Of(box, QAccessible::TextCaretMoved).empty());
            ASSERT_EQ(text->selectionCount(), 1);
            text->selection(0, &start, &end);
            EXPECT_EQ(text->text(start, end), box->currentText());
        }
    }
    window.hide();
}

TEST_F(NodeWindow, NetworkInterfaceRulesAndRepeaterRows)
{
    for (int16_t a = 1; a <= 3; ++a)
        ASSERT_GE(AddPanel(network(), "P" + std::to_string(a), a == 3 ? "L" : "H", a == 3 ? 0 : 2, a), 0);
    edit(0);
    ASSERT_EQ(window.dxtNetInterface->topLevelItemCount(), 2);
    QTreeWidgetItem* row = rowOf(2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(0), QStringLiteral("02 - P2"));
    ASSERT_EQ(row->childCount(), 5);
    EXPECT_EQ(CheckCellText(row, 1), "True"); // a new site's masks are all set

    // Clearing Display alone re-ticks it; the row shows the mix.
    row->child(4)->setCheckState(2, Qt::Unchecked);
    EXPECT_EQ(CheckCellText(row, 2), "");
    row->child(1)->setCheckState(3, Qt::Unchecked);
    EXPECT_EQ(CheckCellText(row->child(1), 3), "True");
    // The row's cell sets every response; the menu sets a column everywhere.
    row->setCheckState(3, Qt::Unchecked);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(CheckCellText(row->child(c), 3), "False");
    window.mnuColCheckClick(9, true);
    EXPECT_EQ(CheckCellText(rowOf(3)->child(0), 10), "False");
    window.mnuCheckAllClick(false);
    EXPECT_EQ(CheckCellText(row->child(1), 3), "True");
    window.mnuColCheckClick(0, true);
    ASSERT_TRUE(pressOk());
    const std::optional<NodeRecord> first = network().Nodes->at(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Bytes().getUInt16(NodeField::EventMasks + 2 * 1), 0x3FE); // Process, panel 2
    EXPECT_EQ(first->Bytes().getUInt16(NodeField::EventMasks + 2 * 0), 1023) << "own address untouched";

    // A display-only repeater shows Process, Display and Buzz only; OK clears its Log and Print.
    edit(2);
    ASSERT_NE(rowOf(1), nullptr);
    EXPECT_EQ(rowOf(1)->childCount(), 3);
    EXPECT_EQ(rowOf(1)->child(2)->text(0), QStringLiteral("Buzz "));
    ASSERT_TRUE(pressOk());
    ASSERT_TRUE(network().Nodes->at(2));
    EXPECT_EQ(network().Nodes->at(2)->Bytes().getUInt16(NodeField::EventMasks + 256 + 0), 0);
    EXPECT_EQ(network().Nodes->at(2)->Bytes().getUInt16(NodeField::EventMasks + 0), 1023);
}

// A display-only repeater's event responses as a listener meets them by the keys: a panel's row
// opens and closes at its first cell alone, each tick box is reached by the arrows and tells its
// tick (a panel's summary partly ticked too), Space on it is heard as its new tick, and a
// reader's toggle ticks it as Space does.
TEST_F(NodeWindow, NetworkInterfaceTickBoxesAreHeardWithTheirTicks)
{
    for (int16_t a = 1; a <= 3; ++a)
        ASSERT_GE(AddPanel(network(), "P" + std::to_string(a), a == 3 ? "L" : "H", a == 3 ? 0 : 2, a), 0);
    ScreenReaderListener reader;
    edit(2);
    window.activateWindow();
    QTabWidget& pages = *window.pgcPanelSettings;
    pages.tabBar()->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < pages.count() && pages.currentWidget() != window.tabNetwork; ++i)
        QTest::keyClick(pages.tabBar(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(pages.currentWidget(), window.tabNetwork);
    QTreeWidget& tree = *window.dxtNetInterface;
    tree.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&tree, Qt::Key_Home);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&tree);
    ASSERT_NE(face, nullptr);
    QAccessibleTableInterface* table = face->tableInterface();
    ASSERT_NE(table, nullptr);
    const int columns = tree.columnCount();
    ASSERT_EQ(table->columnCount(), columns);
    const auto cell = [&](int row, int column) {
        QAccessibleInterface* found = table->cellAt(row, column);
        EXPECT_NE(found, nullptr) << row << "," << column;
        return found;
    };
    // A closed row: its first cell is collapsed, its tick boxes are tick boxes only.
    const auto expectTickBoxes = [&](int row, QTreeWidgetItem* item) {
        for (int c = 1; c < columns; ++c) {
            SCOPED_TRACE(c);
            QAccessibleInterface* box = cell(row, c);
            const QAccessible::State s = box->state();
            EXPECT_FALSE(s.expandable || s.expanded || s.collapsed) << "a tick box told as a row's opening";
            EXPECT_TRUE(s.checkable);
            EXPECT_EQ(s.checked, item->checkState(c) == Qt::Checked);
            EXPECT_EQ(s.checkStateMixed, item->checkState(c) == Qt::PartiallyChecked);
            EXPECT_NE(box->role(), QAccessible::TreeItem);
            ASSERT_NE(box->actionInterface(), nullptr);
            EXPECT_TRUE(box->actionInterface()->actionNames().contains(QStringLiteral("toggle")));
        }
    };
    QTreeWidgetItem* panel = tree.topLevelItem(0);
    ASSERT_EQ(tree.currentItem(), panel);
    EXPECT_EQ(cell(0, 0)->role(), QAccessible::TreeItem);
    EXPECT_EQ(cell(0, 0)->text(QAccessible::Name), panel->text(0));
    EXPECT_TRUE(cell(0, 0)->state().expandable && cell(0, 0)->state().collapsed && !cell(0, 0)->state().expanded);
    expectTickBoxes(0, panel);

    // Open the row, go down to its Buzz response (Process and Display are ticked together) and
    // right to its first tick box.
    QAccessibleInterface* panelCell = cell(0, 1);
    QTest::keyClick(&tree, Qt::Key_Right);
    ASSERT_TRUE(panel->isExpanded());
    EXPECT_TRUE(cell(0, 0)->state().expanded && !cell(0, 0)->state().collapsed);
    EXPECT_EQ(cell(0, 1), panelCell) << "a tick box's object changed as the row opened";
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&tree, Qt::Key_Down);
    QTest::keyClick(&tree, Qt::Key_Right);
    QTreeWidgetItem* buzz = panel->child(2);
    ASSERT_EQ(tree.currentItem(), buzz);
    ASSERT_EQ(tree.currentColumn(), 1) << "the arrows do not reach the tick boxes";
    QAccessibleInterface* box = cell(3, 1);
    EXPECT_EQ(face->focusChild(), box);
    EXPECT_EQ(face->indexOfChild(box), (3 + 1) * columns + 1) << "header row, then the rows shown";
    EXPECT_EQ(face->child(face->indexOfChild(box)), box);
    ASSERT_TRUE(box->state().checked);

    reader.Clear();
    QTest::keyClick(&tree, Qt::Key_Space);
    ASSERT_EQ(buzz->checkState(1), Qt::Unchecked) << "Space did not clear the tick";
    EXPECT_FALSE(box->state().checked);
    EXPECT_TRUE(panelCell->state().checkStateMixed) << "the panel's summary is not told partly ticked";
    EXPECT_FALSE(panelCell->state().checked);
    const auto told = std::find_if(reader.Heard().begin(), reader.Heard().end(), [](const HeardUpdate& u) {
        return u.Type == QAccessible::StateChanged && u.Changed.checked && u.Row == 3 && u.Column == 1;
    });
    EXPECT_NE(told, reader.Heard().end()) << "the new tick is not told";
    expectTickBoxes(0, panel);
    expectTickBoxes(3, buzz);

    box->actionInterface()->doAction(QStringLiteral("toggle"));
    EXPECT_EQ(buzz->checkState(1), Qt::Checked);
    EXPECT_TRUE(box->state().checked);
    EXPECT_TRUE(panelCell->state().checked);
    window.hide();
}

TEST_F(NodeWindow, VirtualNodeGroupZoneIndicatorsAndEn54Warning)
{
    for (int16_t a = 1; a <= 4; ++a)
        ASSERT_GE(AddPanel(network(), "P" + std::to_string(a), "H", 2, a), 0);
    // Panel 4 is a virtual node of panel 1.
    ASSERT_TRUE(network().Nodes->UpdateNode(3, [&](RecordBuffer& bytes) {
        bytes.setByte(NodeField::OemVirtualNode, 1);
        bytes.setInt32(NodeField::VirtualNodeHost, 1);
    }));

    edit(1); // panel 2
    edit(1);
    EXPECT_EQ(window.AssignedPanels, (AssignedPanelList{{4, 1}}));
    EXPECT_FALSE(window.cmbPanels->isHidden());
    EXPECT_EQ(window.cmbPanels->count(), 1); // panel 3; never itself, never 1 or 4
    EXPECT_EQ(window.cmbPanels->itemText(0), QStringLiteral("3"));

    edit(0); // panel 1 serves virtual node 4
    EXPECT_FALSE(window.cbVirtualNode->isEnabled());
    EXPECT_EQ(WithoutMnemonic(window.lblConnected->text()), QStringLiteral("Connected to Virtual Panel"));
    EXPECT_EQ(window.edPanels->text(), QStringLiteral("4"));

    // The list replaced by a panel's table: a flag without entry shows -1.
    edit(3);
    window.AssignedPanels.clear();
    window.FormShow();
    EXPECT_EQ(window.edPanels->text(), QStringLiteral("-1"));

    // Every other panel assigned: nothing to offer.
    ASSERT_TRUE(network().Nodes->UpdateNode(2, [&](RecordBuffer& bytes) {
        bytes.setByte(NodeField::OemVirtualNode, 1);
        bytes.setInt32(NodeField::VirtualNodeHost, 2);
    }));
    edit(0);
    EXPECT_EQ(window.cmbPanels->count(), 0);
    EXPECT_FALSE(window.cbVirtualNode->isEnabled());

    window.rbZone[1]->setChecked(true);
    EXPECT_TRUE(window.cmbZoneIndicator->isEnabled());
    EXPECT_EQ(window.cmbZoneIndicator->count(), 32);
    window.rbZone[0]->setChecked(true);
    EXPECT_FALSE(window.cmbZoneIndicator->isEnabled());
    EXPECT_EQ(window.cmbZoneIndicator->currentText(), QStringLiteral("1"));
    window.cbShowDisableEvent->setChecked(true);
    EXPECT_FALSE(window.lblNotConform->isHidden());
    window.cbShowDisableEvent->setChecked(false);
    EXPECT_TRUE(window.lblNotConform->isHidden());
}

TEST_F(NodeWindow, AddressChangeWarnsAndCancelWritesNothing)
{
    for (int16_t a = 1; a <= 3; ++a)
        ASSERT_GE(AddPanel(network(), "P" + std::to_string(a), "H", 2, a), 0);
    edit(2);
    EXPECT_EQ(window.cmbNodeAddress->currentText(), QStringLiteral("3"));
    EXPECT_EQ(WithoutMnemonic(window.lblName->text()), QStringLiteral("03 - P3"));
    window.cmbNodeAddress->setCurrentIndex(window.cmbNodeAddress->findText(QStringLiteral("9")));
    EXPECT_EQ(host.cleared, 1);
    const auto all = AllNodeRecords(network());
    prompts.answers.push_back(PromptAnswer::Cancel);
    EXPECT_FALSE(pressOk());
    EXPECT_EQ(prompts.last().left(25), QStringLiteral("Node Address has changed."));
    EXPECT_EQ(prompts.shown.back().buttons, PromptButtons::OkCancel);
    EXPECT_EQ(window.pgcPanelSettings->currentIndex(), 0);
    EXPECT_EQ(all, AllNodeRecords(network()));
    window.show();
    prompts.answers.push_back(PromptAnswer::Ok);
    EXPECT_TRUE(pressOk());
    ASSERT_TRUE(network().Nodes->at(2));
    EXPECT_EQ(network().Nodes->at(2)->GetNetworkAddress(), 9);
}

TEST_F(NodeWindow, NewPanelRefusedThenAddedOnceWithTheModelDefaults)
{
    for (int16_t a = 1; a <= 2; ++a)
        ASSERT_GE(AddPanel(network(), "P" + std::to_string(a), "H", 2, a), 0);
    // A panel with options shown first must not pass them on.
    ASSERT_TRUE(network().Nodes->UpdateNode(0, [](RecordBuffer& b) { DecoratePanel(b, 5); }));
    edit(0);
    window.hide();

    window.SetNetwork(&network());
    window.SetAddressList({"3", "4", "5"});
    window.SetNewPanelDefaults('H');
    window.SetLocationList(network().RecentTexts);
    window.txtPanelName->setText(QStringLiteral("Annex"));
    window.InitNewPanel();
    window.show();
    EXPECT_EQ(window.cmbA2Char[0]->currentText(), QStringLiteral("4"));
    EXPECT_EQ(window.cmbDefVolume->currentText(), QStringLiteral("70"));
    EXPECT_FALSE(window.cbBypassDlays->isChecked());
    EXPECT_TRUE(window.rbZone[0]->isChecked());
    // Wednesday ends before it starts.
    window.activateWindow();
    QApplication::processEvents();
    window.updDayTimes[3][2]->setFocus();
    QTest::keyClick(window.updDayTimes[3][2], Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(window.updDayTimes[3][2], "7");
    QTest::keyClick(window.updDayTimes[3][2], Qt::Key_Tab);
    EXPECT_EQ(window.updDayTimes[3][2]->rawText(), QStringLiteral("07"));
    const int32_t before = network().NodeCount;
    EXPECT_FALSE(pressOk());
    EXPECT_EQ(prompts.last(), QStringLiteral("Wednesday Start time must be before End time"));
    EXPECT_EQ(window.pgcPanelSettings->currentWidget(), window.tabDayNight);
    EXPECT_EQ(network().NodeCount, before);
    window.show();
    window.updDayTimes[3][2]->setValue(18);
    ASSERT_TRUE(pressOk());
    EXPECT_EQ(network().NodeCount, before + 1);
    const std::optional<NodeRecord> panel3 = network().Nodes->at(network().Nodes->PanelOfAddress(3));
    ASSERT_TRUE(panel3);
    const RecordBuffer r = panel3->Bytes();
    EXPECT_EQ(panel3->GetName(), "Annex");
    EXPECT_EQ(r.getByte(NodeField::AnyTwoBypassDelays), 0);
    EXPECT_EQ(r.getUInt16(NodeField::FirstZoneLed), 0);
    EXPECT_EQ(r.getByte(NodeField::DayNightHours + 1), 0xFF);
    EXPECT_EQ(r.getInt32(NodeField::ClassBLast), 3) << "the network's open ends stay";
    EXPECT_EQ(r.getUInt16(NodeField::EventMasks + 2), 1023);
}

// A time typed past its range, below it or as letters stays in its box as typed: OK names the
// box and its range and stays open on it, and nothing of it is stored (hour 99 was once cut to
// 9 and stored as 09:00). A time of the range typed then is stored as typed.
TEST_F(NodeWindow, TimeBoxesKeepWhatIsTypedAndOkNamesOneOutsideItsRange)
{
    const int32_t n = AddPanel(network(), "Times", "H", 2, 1);
    edit(n);
    const RecordBuffer before = network().Nodes->at(n)->Bytes();
    window.pgcPanelSettings->setCurrentWidget(window.tabDayNight);
    window.activateWindow();
    QApplication::processEvents();
    struct Case {
        SpinEdit* box;
        const char* keys;
        const char* range;
        const char* good; // typed afterwards
        std::size_t field;
    };
    const std::size_t monday = NodeField::OldDayNightTimes + 8;
    const Case cases[] = {
        {window.updDayTimes[1][0], "25", "from 0 to 23", "7", monday},      // an hour past 23
        {window.updDayTimes[1][1], "75", "from 0 to 59", "45", monday + 2}, // a minute past 59
        {window.updDayTimes[1][2], "99", "from 0 to 23", "19", monday + 4}, // the reported hour
        {window.updDayTimes[1][3], "x", "from 0 to 59", "04", monday + 6},  // letters
        {window.updCalHr, "-1", "from 0 to 23", "3", NodeField::CalibrationHour}, // below the range
    };
    for (const Case& c : cases) {
        prompts.clear();
        c.box->setFocus();
        QTest::keyClick(c.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(c.box, QString::fromLatin1(c.keys));
        EXPECT_EQ(c.box->rawText(), QString::fromLatin1(c.keys)) << c.keys;
        QTest::keyClick(c.box, Qt::Key_Tab);
        EXPECT_EQ(c.box->rawText(), QString::fromLatin1(c.keys)) << c.keys << ": leaving the box changed it";
        window.pgcPanelSettings->setCurrentIndex(0);
        window.setResult(QDialog::Rejected);
        QTest::mouseClick(window.cmdOK, Qt::LeftButton);
        EXPECT_FALSE(window.isHidden()) << c.keys;
        EXPECT_NE(window.result(), QDialog::Accepted) << c.keys;
        EXPECT_TRUE(prompts.shown.empty()) << c.keys << ": the message opened inside the click";
        RunQueuedCalls();
        EXPECT_EQ(prompts.messages(MessageKind::Error),
                  std::vector<QString>{c.box->accessibleName() + " must be a number " + c.range})
            << c.keys;
        EXPECT_EQ(window.pgcPanelSettings->currentWidget(), window.tabDayNight) << c.keys;
        EXPECT_EQ(c.box->rawText(), QString::fromLatin1(c.keys)) << c.keys;
        EXPECT_TRUE(c.box->hasFocus()) << c.keys;
        EXPECT_TRUE(network().Nodes->at(n)->Bytes() == before) << c.keys << ": a refused OK stored";
        c.box->setFocus();
        QTest::keyClick(c.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(c.box, QString::fromLatin1(c.good));
    }
    ASSERT_TRUE(pressOk()) << prompts.last().toStdString();
    ASSERT_TRUE(network().Nodes->at(n));
    for (const Case& c : cases)
        EXPECT_EQ(network().Nodes->at(n)->Bytes().getInt16(c.field), QString::fromLatin1(c.good).toShort()) << c.keys;
}

// A stored time the boxes' range refuses shows as stored and an OK that leaves it alone keeps
// it: the window neither clamps it on its way in (a start minute of 75 once showed and was
// stored as 59) nor stores another value; the open's check and the send judge the stored one.
TEST_F(NodeWindow, AStoredTimeOutsideItsRangeShowsAsStoredAndIsKeptUntouched)
{
    const int32_t n = AddPanel(network(), "Times", "H", 2, 1);
    const RecordField startMinute = NodeField::DayTimeAt(1, NodeField::DayTimePart::StartMinute);
    const RecordField endHour = NodeField::DayTimeAt(1, NodeField::DayTimePart::EndHour);
    ASSERT_TRUE(network().Nodes->UpdateNode(n, [&](RecordBuffer& r) {
        WriteNumber(r, startMinute, 75);
        WriteNumber(r, endHour, 30);
    }));
    edit(n);
    EXPECT_EQ(window.updDayTimes[1][1]->rawText(), QStringLiteral("75"));
    EXPECT_EQ(window.updDayTimes[1][2]->rawText(), QStringLiteral("30"));
    ASSERT_TRUE(pressOk()) << prompts.last().toStdString();
    const RecordBuffer after = network().Nodes->at(n)->Bytes();
    EXPECT_EQ(ReadNumber(after, startMinute), 75);
    EXPECT_EQ(ReadNumber(after, endHour), 30);
}

// A time box emptied is named with its range at OK, which stays open on it: the time is never
// stored as the value it had before.
TEST_F(NodeWindow, AnEmptiedTimeIsNamedAtOkNeverStoredAsBefore)
{
    const int32_t n = AddPanel(network(), "Times", "H", 2, 1);
    edit(n);
    window.pgcPanelSettings->setCurrentWidget(window.tabDayNight);
    window.activateWindow();
    QApplication::processEvents();
    SpinEdit* sunday = window.updDayTimes[0][0];
    sunday->setFocus();
    QTest::keyClick(sunday, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(sunday, Qt::Key_Backspace);
    QTest::keyClick(sunday, Qt::Key_Tab);
    EXPECT_EQ(sunday->rawText(), QString());
    window.pgcPanelSettings->setCurrentIndex(0);
    QTest::mouseClick(window.cmdOK, Qt::LeftButton);
    RunQueuedCalls();
    EXPECT_FALSE(window.isHidden());
    EXPECT_EQ(window.pgcPanelSettings->currentWidget(), window.tabDayNight);
    EXPECT_EQ(prompts.messages(MessageKind::Error),
              std::vector<QString>{QStringLiteral("Sunday Day Start Hour must be a number from 0 to 23")});
    sunday->setFocus();
    QTest::keyClicks(sunday, "6");
    ASSERT_TRUE(pressOk()) << prompts.last().toStdString();
    ASSERT_TRUE(network().Nodes->at(n));
    EXPECT_EQ(network().Nodes->at(n)->Bytes().getInt16(NodeField::OldDayNightTimes), 6);
}

TEST_F(NodeWindow, ToneListsFollowTheSoundersAndTheFileType)
{
    std::vector<int32_t> loops;
    const int32_t n = AddPanel(network(), "Tones", "H", 2, 1, &loops);
    ASSERT_TRUE(network().Nodes->UpdateNode(n, [&](RecordBuffer& bytes) {
        bytes.setInt16(NodeField::OtherTones + 2, 9); // Alert above seven
        bytes.setInt16(NodeField::DefaultVolume, 102); // read back, not in the list
    }));
    edit(n);
    EXPECT_EQ(window.cmbDefVolume->currentIndex(), -1);
    EXPECT_EQ(window.cmbTone[0]->count(), 51);
    EXPECT_EQ(window.cmbTone[2]->currentIndex(), 8);

    ASSERT_TRUE(network().Nodes->AddDevice(n, loops[0], 6, 4, 1, "Wall sounder"));
    ASSERT_TRUE(network().Nodes->at(n));
    EXPECT_TRUE(UsesExtendedTones(*network().Nodes->at(n)));
    edit(n);
    EXPECT_TRUE(window.CheckLoopSounderTones());
    EXPECT_EQ(window.cmbTone[0]->count(), 7);
    EXPECT_EQ(window.cmbTone[2]->currentIndex(), -1);
    EXPECT_FALSE(window.mSounderTones->isHidden());
    ASSERT_TRUE(pressOk());
    const std::optional<NodeRecord> stored = network().Nodes->at(n);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Bytes().getInt16(NodeField::OtherTones + 2), 9) << "a tone the list lacks is kept";
    EXPECT_EQ(stored->GetDefaultVolume(), 102) << "so is a volume";

    network().ConvertProjectKind(true); // as a read of a U panel converts it
    edit(n);
    EXPECT_FALSE(window.CheckLoopSounderTones());
    EXPECT_TRUE(window.mSounderTones->isHidden());
    EXPECT_EQ(window.cmbTone[0]->count(), 3);
}

// A new panel of a Zephra project has three tones to choose from: every tone box shows
// one, Fault and Security the last (their defaults, tones 4 and 5, are not in the list), and
// OK stores the tones shown.
TEST_F(NodeWindow, ANewPanelOfThreeTonesShowsAToneInEveryBox)
{
    network().ConvertProjectKind(true);
    window.SetNetwork(&network());
    window.SetAddressList({"1", "2"});
    window.SetNewPanelDefaults('U');
    window.SetLocationList(network().RecentTexts);
    window.txtPanelName->setText(QStringLiteral("Rorez Panel"));
    window.InitNewPanel();
    window.show();
    ASSERT_TRUE(window.PageShown(window.tabOstaraOptions));
    const int shown[7] = {0, 0, 0, 1, 2, 2, 2};
    for (std::size_t i = 0; i < 7; ++i) {
        ASSERT_EQ(window.cmbTone[i]->count(), 3);
        EXPECT_EQ(window.cmbTone[i]->currentIndex(), shown[i]) << i;
        EXPECT_FALSE(window.cmbTone[i]->currentText().isEmpty()) << i;
    }
    ASSERT_TRUE(pressOk()) << prompts.last().toStdString();
    const std::optional<NodeRecord> panel1 = network().Nodes->at(network().Nodes->PanelOfAddress(1));
    ASSERT_TRUE(panel1);
    const RecordBuffer r = panel1->Bytes();
    for (std::size_t i = 1; i < 7; ++i)
        EXPECT_EQ(r.getInt16(NodeField::OtherTones + 2 * (i - 1)), shown[i] + 1) << i;
}

TEST_F(NodeWindow, HiddenLoadBuildsTheVirtualNodeList)
{
    for (int16_t a = 1; a <= 3; ++a)
        ASSERT_GE(AddPanel(network(), "P" + std::to_string(a), "H", 2, a), 0);
    ASSERT_TRUE(network().Nodes->UpdateNode(1, [&](RecordBuffer& bytes) {
        bytes.setByte(NodeField::OemVirtualNode, 1);
        bytes.setInt32(NodeField::VirtualNodeHost, 3);
    }));
    window.SetNetwork(&network());
    ASSERT_TRUE(window.LoadNode(0));
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(window.AssignedPanels, (AssignedPanelList{{2, 3}}));
    // What a restart sends for it: the virtual node's address at the assigned panel's place.
    EXPECT_EQ(AssignedPanelTable(window.AssignedPanels).at(2), 2);
}

} // namespace

TEST_F(NodeWindow, TimesAreTypedWholeShownWithTwoDigitsAndStepRound)
{
    ASSERT_GE(AddPanel(network(), "P1", "H", 2, 1), 0);
    edit(0);
    window.pgcPanelSettings->setCurrentWidget(window.tabDayNight);
    window.activateWindow();
    QApplication::processEvents();
    // Every box shows two digits from the start, the calibration minute too.
    for (SpinEdit* box : window.timeBoxes())
        EXPECT_EQ(box->rawText().size(), 2) << box->rawText().toStdString();
    EXPECT_EQ(window.updCalMin->rawText(), QStringLiteral("00"));
    // The calibration time is one hour:minute pair on a line, as a day row is.
    EXPECT_EQ(window.updCalHr->parentWidget(), window.updCalMin->parentWidget());
    window.layout()->activate();
    window.grpCalibration->layout()->activate();
    EXPECT_EQ(window.updCalHr->geometry().center().y(), window.updCalMin->geometry().center().y());
    EXPECT_LT(window.updCalHr->geometry().right(), window.updCalMin->geometry().left());

    struct Typed {
        SpinEdit* box;
        const char* keys;
        const char* shown;
    };
    const Typed cases[] = {{window.updDayTimes[1][0], "19", "19"}, {window.updDayTimes[1][1], "5", "05"},
                           {window.updDayTimes[1][2], "23", "23"}, {window.updDayTimes[1][3], "59", "59"},
                           {window.updCalHr, "19", "19"},         {window.updCalHr, "0", "00"}};
    for (const Typed& c : cases) {
        c.box->setFocus();
        QTest::keyClick(c.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(c.box, c.keys);
        EXPECT_EQ(c.box->rawText(), QString::fromLatin1(c.keys)) << "while typing " << c.keys;
        QTest::keyClick(c.box, Qt::Key_Tab);
        EXPECT_EQ(c.box->rawText(), QString::fromLatin1(c.shown)) << c.keys;
    }
    // The arrows wrap round and keep two digits.
    window.updDayTimes[2][0]->setRawText(QStringLiteral("23"));
    QTest::keyClick(window.updDayTimes[2][0], Qt::Key_Up);
    EXPECT_EQ(window.updDayTimes[2][0]->rawText(), QStringLiteral("00"));
    QTest::keyClick(window.updDayTimes[2][0], Qt::Key_Down);
    EXPECT_EQ(window.updDayTimes[2][0]->rawText(), QStringLiteral("23"));
    QTest::keyClick(window.updDayTimes[2][1], Qt::Key_Down);
    EXPECT_EQ(window.updDayTimes[2][1]->rawText(), QStringLiteral("59"));

    window.updDayTimes[2][0]->setRawText(QStringLiteral("07"));
    ASSERT_TRUE(pressOk()) << prompts.last().toStdString();
    ASSERT_TRUE(network().Nodes->at(0));
    const NodeForm stored = ReadNodeForm(network().Nodes->at(0)->Bytes(), false);
    EXPECT_EQ(stored.Days[1].StartHour, 19);
    EXPECT_EQ(stored.Days[1].StartMinute, 5);
    EXPECT_EQ(stored.Days[1].EndHour, 23);
    EXPECT_EQ(stored.Days[1].EndMinute, 59);
    EXPECT_EQ(stored.Numbers.at(NodeField::CalibrationHour), 0);
}

// The Panel Data page as a person sees it on a 1366x768 screen: the window at its own size fits
// the screen (less a task bar and a title bar) and the page shows every group without
// scrolling; the Panel Text box shows its text from the start.
// The pages are met by Tab on their tab bar, and Tab goes on from it into the Panel Data page,
// which scrolls on a short screen: each control Tab reaches there is scrolled into view, and
// Shift+Tab from the page's first control is the tab bar again.
TEST_F(NodeWindow, TabGoesFromThePagesTabBarThroughTheScrolledPageInView)
{
    const int32_t n = AddPanel(network(), "Main", "H", 2, 1);
    edit(n);
    // Larger letters than the page was made for: it scrolls rather than grow off the screen.
    QFont large = window.font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    window.setFont(large);
    window.pgcPanelSettings->setCurrentWidget(window.tabPanelData);
    window.activateWindow();
    QApplication::processEvents();
    auto* scroll = window.tabPanelData->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the page does not scroll at this height";
    QTabBar* bar = window.pgcPanelSettings->tabBar();
    bar->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(window.focusWidget(), bar);

    QTest::keyClick(bar, Qt::Key_Tab);
    QWidget* first = window.focusWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(scroll->widget()->isAncestorOf(first)) << "Tab from the tab bar does not go into the page";
    QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window.focusWidget(), bar) << "Shift+Tab does not come back to the tab bar";
    QTest::keyClick(bar, Qt::Key_Tab);

    int inPage = 0;
    bool scrolled = false;
    for (int i = 0; i < 120 && window.focusWidget() != window.cmdOK; ++i) {
        QWidget* focus = window.focusWidget();
        ASSERT_NE(focus, nullptr);
        if (scroll->widget()->isAncestorOf(focus)) {
            ++inPage;
            scrolled = scrolled || scroll->verticalScrollBar()->value() > 0;
            const QRect shown(focus->mapTo(scroll->viewport(), QPoint(0, 0)), focus->size());
            EXPECT_TRUE(scroll->viewport()->rect().intersects(shown))
                << focus->metaObject()->className() << " \"" << focus->accessibleName().toStdString()
                << "\" has the focus out of view";
        }
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(window.focusWidget(), window.cmdOK) << "Tab never reaches OK";
    EXPECT_GT(inPage, 5);
    EXPECT_TRUE(scrolled) << "the page never scrolled to a control below its first view";
    window.hide();
}

// Ctrl+Tab turns the window's pages from wherever the focus stands, the times page included,
// whose own page holder shows a single page: a listener turning pages is never held on one.
TEST_F(NodeWindow, CtrlTabTurnsEveryPageAndLeavesTheTimesPage)
{
    const int32_t n = AddPanel(network(), "Main", "H", 2, 1);
    edit(n);
    window.activateWindow();
    QTabWidget& pages = *window.pgcPanelSettings;
    for (const Qt::KeyboardModifiers turn : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                             Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        SCOPED_TRACE(turn & Qt::ShiftModifier ? "Ctrl+Shift+Tab" : "Ctrl+Tab");
        pages.setCurrentWidget(window.tabPanelData);
        QApplication::processEvents();
        window.tabPanelData->findChild<QLineEdit*>()->setFocus(Qt::TabFocusReason);
        std::vector<int> visited{pages.currentIndex()};
        bool timesLeft = false;
        for (int i = 0; i < pages.count(); ++i) {
            QWidget* focus = window.focusWidget();
            ASSERT_NE(focus, nullptr);
            const bool onTimes = pages.currentWidget() == window.tabDayNight;
            // On the times page the keys start where a listener's Tab lands: its own tab bar.
            if (onTimes)
                window.pgcTimes->tabBar()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(window.focusWidget(), Qt::Key_Tab, turn);
            EXPECT_NE(pages.currentIndex(), visited.back())
                << "held on " << pages.tabText(visited.back()).toStdString();
            timesLeft = timesLeft || (onTimes && pages.currentWidget() != window.tabDayNight);
            visited.push_back(pages.currentIndex());
        }
        EXPECT_EQ(visited.back(), visited.front()) << "the turns do not come round";
        EXPECT_TRUE(timesLeft) << "the keys never left the times page";
    }
    window.hide();
}

// A page turn is told by the tab and the page, not by every control the turn shows or hides: a
// reader takes a burst of showings for a flood and falls silent (the times page sent 139). A
// control shown on its own on a page is still told.
TEST_F(NodeWindow, APageTurnIsToldWithoutAShowingForEachControl)
{
    const int32_t n = AddPanel(network(), "Main", "H", 2, 1);
    edit(n);
    window.activateWindow();
    QTabWidget& pages = *window.pgcPanelSettings;
    pages.setCurrentWidget(window.tabPanelData);
    QApplication::processEvents();
    pages.tabBar()->setFocus(Qt::TabFocusReason);
    ScreenReaderListener reader;
    for (int i = 1; i < pages.count(); ++i) {
        reader.Clear();
        QWidget* before = pages.currentWidget();
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QApplication::processEvents();
        QWidget* page = pages.currentWidget();
        ASSERT_NE(page, before);
        SCOPED_TRACE(pages.tabText(pages.currentIndex()).toStdString());
        int showings = 0;
        for (const HeardUpdate& u : reader.Heard())
            if (u.Type == QAccessible::ObjectShow || u.Type == QAccessible::ObjectHide)
                ++showings;
        EXPECT_LE(showings, 2) << "of " << page->findChildren<QWidget*>().size() << " controls";
        EXPECT_LE(reader.Heard().size(), 30u);
        EXPECT_FALSE(reader.Of(page, QAccessible::ObjectShow).empty()) << "the page's showing is not told";
        EXPECT_FALSE(reader.Of(pages.tabBar(), QAccessible::Focus).empty() &&
                     reader.Of(pages.tabBar(), QAccessible::Selection).empty())
            << "the turn is not told at the tab bar";
        if (pages.currentWidget() == window.tabDayNight)
            pages.tabBar()->setFocus(Qt::TabFocusReason);
    }
    // A control on the page shown again on its own.
    QWidget* control = pages.currentWidget()->findChild<QWidget*>();
    ASSERT_NE(control, nullptr);
    control->hide();
    reader.Clear();
    control->show();
    EXPECT_FALSE(reader.Of(control, QAccessible::ObjectShow).empty());
    window.hide();
}

// The calibration time is heard as an hour and a minute, each by its own name, not both by
// the group's title; the minute, fixed on the hour, is shown as fixed, and Tab stops on it after
// the hour so that a reader, which reads where the focus goes, says why it is fixed.
TEST_F(NodeWindow, CalibrationHourAndMinuteAreHeardByTheirOwnNamesAndTheMinuteTellsWhyItIsFixed)
{
    const int32_t n = AddPanel(network(), "Main", "H", 2, 1);
    edit(n);
    window.pgcPanelSettings->setCurrentWidget(window.tabDayNight);
    QApplication::processEvents();
    for (const auto& [box, name] : {std::pair<SpinEdit*, QString>{window.updCalHr, QStringLiteral("Calibration Hour")},
                                    {window.updCalMin, QStringLiteral("Calibration Minute")}}) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(HeardName(*face), name);
    }
    QAccessibleInterface* minute = QAccessible::queryAccessibleInterface(window.updCalMin);
    EXPECT_TRUE(window.updCalMin->isReadOnly());
    EXPECT_TRUE(minute->text(QAccessible::Description).contains(QStringLiteral("on the hour")));
    EXPECT_EQ(window.updCalMin->rawText(), QStringLiteral("00"));
    // Tab from the hour stops on the minute; what is typed there leaves it at 00.
    window.activateWindow();
    window.updCalHr->setFocus();
    QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(window.focusWidget(), window.updCalMin) << "Tab passes the calibration minute by";
    EXPECT_TRUE(minute->state().focusable);
    EXPECT_TRUE(minute->state().focused);
    QTest::keyClicks(window.updCalMin, "30");
    QTest::keyClick(window.updCalMin, Qt::Key_Up);
    EXPECT_EQ(window.updCalMin->rawText(), QStringLiteral("00"));
    QTest::keyClick(window.updCalMin, Qt::Key_Tab);
    EXPECT_NE(window.focusWidget(), window.updCalMin);
    window.hide();
}

TEST_F(NodeWindow, PanelDataFitsA1366x768ScreenAndPanelTextShowsItsStart)
{
    const std::vector<int32_t> records = AddEveryPanelKind(network(), 3);
    ASSERT_FALSE(records.empty());
    const std::string text = "Main entrance, ground floor, north wing";
    ASSERT_TRUE(network().Nodes->UpdateNode(records[0], [&](RecordBuffer& bytes) {
        NodeSetters::SetLocationText(bytes, text);
    }));
    for (std::size_t i = records.size(); i-- > 0;) { // the first panel kind last: its text is checked below
        const PanelKind& p = EveryPanelKind()[i];
        host.vireo = p.vireo;
        edit(records[i]);
        window.pgcPanelSettings->setCurrentWidget(window.tabPanelData);
        window.resize(window.sizeHint());
        QCoreApplication::processEvents();
        constexpr int TaskBarAndTitle = 40 + 30;
        EXPECT_LE(window.frameGeometry().width(), 1366) << p.letter;
        EXPECT_LE(window.frameGeometry().height(), 768 - TaskBarAndTitle) << p.letter;
        auto* scroll = window.tabPanelData->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "the Panel Data page scrolls: " << p.letter;
    }

    QLineEdit* line = window.cmbLocation->lineEdit();
    EXPECT_EQ(line->text().toStdString(), text);
    EXPECT_EQ(line->cursorPosition(), 0);
}

// The number boxes bound through their fields' entries, met as a person and a screen reader
// meet them: each is heard by its entry's caption with its entry's range, and OK stores the
// number typed into that field's bytes and no other byte of the record (a number typed past
// the range is the table of every editor's boxes' to refuse). The battery page is shown for no panel today; it is shown here as
// a panel that offered it would show it.
TEST_F(NodeWindow, EachBoundBoxIsItsEntrysAndOkStoresOnlyItsField)
{
    struct Case {
        const RecordField* field;
        const char* keys;
        const char* shown;
        int32_t stored;
    };
    const Case cases[] = {
        {&NodeField::CalibrationHour, "21", "21", 21},
        {&NodeField::StandbyHours, "48", "48", 48},
        {&NodeField::QuiescentAuxLoad, "1234", "1234", 1234},
        {&NodeField::AlarmAuxLoad, "70", "70", 70},
    };
    const PanelKind kind{"H", 2, false};
    for (const NodeBoundField& bound : NodeWindowFields()) {
        const RecordField& field = *bound.Field;
        SCOPED_TRACE(field.Caption);
        const auto c = std::find_if(std::begin(cases), std::end(cases), [&](const Case& k) { return k.field == &field; });
        ASSERT_NE(c, std::end(cases)) << "no keys to type into the box of " << field.Caption;
        const int32_t n = AddPanel(network(), field.Caption, "H", 2, 1);
        ASSERT_GE(n, 0);
        edit(n);
        auto* box = window.findChild<SpinEdit*>(QString::fromLatin1(bound.ObjectName));
        ASSERT_NE(box, nullptr);
        const auto shown = std::find_if(window.BoundBoxes.begin(), window.BoundBoxes.end(),
                                        [&](const TfrmNode::BoundBox& b) { return b.Box == box; });
        ASSERT_NE(shown, window.BoundBoxes.end());
        QWidget* page = shown->Page;
        window.SetPageShown(page, true);
        window.pgcPanelSettings->setCurrentWidget(page);
        window.activateWindow();
        QApplication::processEvents();

        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(HeardName(*face), QString::fromLatin1(field.Caption));
        ASSERT_NE(face->valueInterface(), nullptr);
        EXPECT_EQ(face->valueInterface()->minimumValue().toInt(), field.Range.Lo);
        EXPECT_EQ(face->valueInterface()->maximumValue().toInt(), field.Range.Hi);
        EXPECT_EQ(box->value(), ReadNumber(network().Nodes->at(n)->Bytes(), field)) << "loaded as stored";
        if (auto* rows = qobject_cast<QFormLayout*>(page->layout())) {
            auto* label = qobject_cast<QLabel*>(rows->labelForField(box));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text().remove(QLatin1Char('&')), QString::fromLatin1(field.Caption)); // less its access key
        }

        const std::vector<uint8_t> before = PanelRecordBytes(network(), n);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(c->keys));
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(box->rawText(), QString::fromLatin1(c->shown));
        ASSERT_TRUE(pressOk()) << prompts.last().toStdString();

        const std::vector<uint8_t> after = PanelRecordBytes(network(), n);
        std::vector<Span> changed = FieldsEveryOkSets(kind);
        changed.push_back({field.Offset, field.Size});
        ExpectSameExcept(before, after, changed, field.Caption);
        ASSERT_TRUE(network().Nodes->at(n));
        EXPECT_EQ(ReadNumber(network().Nodes->at(n)->Bytes(), field), c->stored);
    }
}

// A number the user leaves short of a bound box's range (a standby period of 5 hours) is named
// with the range at OK, which stays open on the box and writes nothing; the number typed
// right is stored.
TEST_F(NodeWindow, ABoundNumberShortOfItsRangeIsNamedAtOkNeverStored)
{
    const int32_t n = AddPanel(network(), "Battery", "H", 2, 1);
    edit(n);
    SpinEdit* standby = window.findChild<SpinEdit*>(QStringLiteral("cmbStandb"));
    ASSERT_NE(standby, nullptr);
    window.SetPageShown(window.tabBatt, true);
    window.pgcPanelSettings->setCurrentWidget(window.tabBatt);
    window.activateWindow();
    QApplication::processEvents();
    const std::vector<uint8_t> before = PanelRecordBytes(network(), n);
    standby->setFocus();
    QTest::keyClick(standby, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(standby, "5");
    window.pgcPanelSettings->setCurrentIndex(0);
    QTest::mouseClick(window.cmdOK, Qt::LeftButton);
    RunQueuedCalls();
    EXPECT_FALSE(window.isHidden());
    EXPECT_EQ(window.pgcPanelSettings->currentWidget(), window.tabBatt);
    EXPECT_EQ(window.focusWidget(), standby);
    EXPECT_EQ(prompts.messages(MessageKind::Error),
              std::vector<QString>{QStringLiteral("Standby Period must be a number from 6 to 72")});
    EXPECT_EQ(PanelRecordBytes(network(), n), before);

    QTest::keyClicks(standby, "0");
    ASSERT_TRUE(pressOk()) << prompts.last().toStdString();
    ASSERT_TRUE(network().Nodes->at(n));
    EXPECT_EQ(network().Nodes->at(n)->Bytes().getInt32(NodeField::StandbyHours), 50);
}
