// What a screen reader is told of a choice box as keys change its choice, over every choice box of
// the windows where a listener reported a choice heard in part or not at all: New Device, the
// device editor (each of its pages) and the Zone Manager.

#include <gtest/gtest.h>

#include "editors/QrDevice.h"
#include "editors/QrZones.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VNetwork.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/DeviceEditorTest.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScreenReader.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/ShowModal.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// The choice boxes a person reaches by keys in what the window shows now: shown, enabled, not
// editable (an editable box's edit box has the keys), with a choice to move to.
std::vector<QComboBox*> shownChoiceBoxes(QWidget& window)
{
    std::vector<QComboBox*> boxes;
    for (QComboBox* box : window.findChildren<QComboBox*>())
        if (box->window() == &window && box->isVisible() && box->isEnabled() && !box->isEditable() &&
            box->count() >= 2 && box->focusPolicy() != Qt::NoFocus)
            boxes.push_back(box);
    return boxes;
}

// Home, End, Home, End again, Up, Down from the second choice, each changing the choice: after
// each, the program tells the new choice inserted whole at the start of the box's text, and that
// choice is the box's selected text (a reader speaks an insertion whole when it is the selected
// text); it tells no caret move, selection change or removal, which a reader answers with one
// character, nothing, "selection deleted" or the part of the choice by which two selections
// differ ("40 selected" for 240 after 1).
void walkBox(QComboBox& box, const std::string& where)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(face, nullptr) << where;
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr) << where << ": a reader reads a choice box's choice from its text";
    box.setCurrentIndex(1);
    box.setFocus();
    ScreenReaderListener reader;
    const std::pair<Qt::Key, const char*> keys[] = {{Qt::Key_Home, "Home"}, {Qt::Key_End, "End"},
                                                    {Qt::Key_Home, "Home"}, {Qt::Key_End, "End again"},
                                                    {Qt::Key_Up, "Up"},     {Qt::Key_Down, "Down"}};
    for (const auto& [key, name] : keys) {
        SCOPED_TRACE(where + ", " + name);
        const QString before = box.currentText();
        reader.Clear();
        QTest::keyClick(&box, key);
        const QString chosen = box.currentText();
        ASSERT_NE(chosen, before) << "the key changed nothing";
        EXPECT_EQ(face->text(QAccessible::Value), chosen);
        const std::vector<HeardUpdate> inserted = reader.Of(&box, QAccessible::TextInserted);
        ASSERT_EQ(inserted.size(), 1u) << "the new choice " << chosen.toStdString() << " was not told once";
        EXPECT_EQ(inserted[0].Inserted, chosen);
        EXPECT_EQ(inserted[0].At, 0);
        ASSERT_EQ(text->selectionCount(), 1);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        EXPECT_EQ(text->text(start, end), chosen) << "the choice told is not the selected text";
        EXPECT_EQ(start, 0);
        for (const QAccessible::Event partial : {QAccessible::TextCaretMoved, QAccessible::TextSelectionChanged,
                                                 QAccessible::TextRemoved, QAccessible::TextUpdated})
            EXPECT_TRUE(reader.Of(&box, partial).empty()) << "event " << int(partial);
    }
}

// Every choice box the window shows, and on each page of its pages (a tab widget's); answers the
// names (as a reader hears them) of the boxes walked.
std::set<QString> walkWindow(QDialog& window, const std::string& name)
{
    QApplication::setActiveWindow(&window);
    std::set<QString> walked;
    std::set<QComboBox*> done;
    const auto walkShown = [&] {
        for (QComboBox* box : shownChoiceBoxes(window)) {
            // Once each, and only while shown (another box's change may hide it).
            if (done.count(box) || !box->isVisible())
                continue;
            done.insert(box);
            const QString heard = HeardName(box);
            walked.insert(heard);
            walkBox(*box, name + ": " + heard.toStdString());
        }
    };
    walkShown();
    for (QTabWidget* pages : window.findChildren<QTabWidget*>())
        for (int page = 0; page < pages->count(); ++page)
            if (pages->window() == &window && pages->isVisible() && pages->isTabVisible(page) &&
                pages->isTabEnabled(page)) {
                pages->setCurrentIndex(page);
                walkShown();
            }
    window.reject();
    return walked;
}

class ChoiceBoxSpeechTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        BuildSmallSite(network);
    }
    void TearDown() override
    {
        network.CloseAll();
        EditorTest::TearDown();
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
};

} // namespace

// One table over the windows: how each is prepared as its command prepares it, and the boxes a
// listener reported among those walked.
TEST_F(ChoiceBoxSpeechTest, EveryKeyThatChangesAChoiceTellsTheWholeNewChoice)
{
    struct Case {
        const char* window;
        std::function<void(std::function<void(QDialog&)>)> open;
        std::vector<QString> reported;
    };
    const Case cases[] = {
        {"New Device",
         [](std::function<void(QDialog&)> walk) {
             TfrmDevice dialog;
             dialog.cmbQty->setEnabled(true);
             dialog.cmbAddress->show();
             dialog.SetProtocol('H');
             dialog.SetAddressList({"1", "2", "3"});
             dialog.SetLocationList({"Ground", "First floor"});
             dialog.SetAddMode(true);
             dialog.cmbQty->clear();
             for (int i = 1; i <= 240; ++i)
                 dialog.cmbQty->addItem(QString::number(i));
             ModalScript script;
             script.then(walk);
             ShowModal(dialog);
         },
         {QStringLiteral("Address"), QStringLiteral("Quantity")}},
        {"Device editor",
         [this](std::function<void(QDialog&)> walk) {
             fillInput(editor, 11, 1, true);
             editor.SetMultiSensorModes(1, 1, 5, 1, 4, 1, 90, 50, false);
             ModalScript script;
             script.then(walk);
             ShowModal(editor);
         },
         {QStringLiteral("Input Delay"), QStringLiteral("Day Mode"), QStringLiteral("Night Mode")}},
        {"Zone Manager",
         [this](std::function<void(QDialog&)> walk) {
             TfrmZone zones;
             zones.FillZoneList();
             zones.SetNetwork(&network);
             zones.FillPanelList();
             ModalScript script;
             script.then(walk);
             ShowModal(zones);
         },
         {QStringLiteral("View Items")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        std::set<QString> walked;
        c.open([&](QDialog& window) { walked = walkWindow(window, c.window); });
        for (const QString& reported : c.reported)
            EXPECT_TRUE(std::any_of(walked.begin(), walked.end(),
                                    [&](const QString& name) { return name.startsWith(reported); }))
                << reported.toStdString() << " was not walked";
    }
}
