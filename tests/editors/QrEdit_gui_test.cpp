/*
 * Drives the device editor dialog TfrmEdit through the EditorTest and EditorSiteTest fixtures.
 * Setters, getters and page calls are first made on an editor that is not shown; show() then opens
 * it modally, runs a callback that clicks, types and inspects controls, and returns the dialog
 * result. The prompts member records each message the editor raises, sorted by MessageKind, so a
 * test checks what the user would be told without a real message box. EditorSiteTest adds a site
 * whose stored sub-device records are read back through storedPoint and subDeviceBytes, to check
 * what OK writes and what a refused OK leaves alone. Each test prepares the editor first, with
 * fillInput or with EditDeviceType, ResetControls and a Show...Page call, because the pages and
 * lists shown follow that preparation.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QScreen>
#include <QTabBar>
#include <functional>
#include <utility>
#include <QCheckBox>
#include <QFontMetrics>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "editors/QrEdit.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "support/PointSettings.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/DeviceEditorTest.h"
#include "widgets/WindowPlacement.h"
#include "support/gui/ModalScript.h"
#include "support/gui/QueuedInput.h"
#include "support/gui/ScreenReader.h"
#include "support/gui/ScriptedPrompts.h"
#include "support/KindProject.h"
#include "widgets/RadioGroup.h"
#include "widgets/ShowModal.h"
#include "widgets/SpinEdit.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// ---- Operations without showing -------------------------------------------------------

TEST_F(EditorTest, SharedSettersKeepToTheirLists)
{
    // 501 is one past the largest zone this test later accepts, 500, and the box is left reading
    // "0" rather than holding 501 or 500.
    editor.SetZone(501);
    EXPECT_EQ(editor.speZone->rawText(), "0");
    editor.SetZone(500);
    EXPECT_EQ(editor.GetZone(), 500);
    // A negative zone is never made 0 behind the user's back: it reads as -1, for OK to name.
    editor.speZone->setRawText("-5");
    EXPECT_EQ(editor.speZone->rawText(), "-5");
    EXPECT_EQ(editor.GetZone(), -1);

    // 125 is not on the delay list and the box shows the entry "120". 130 matches no entry either,
    // but it leaves no choice at all, and GetInputDelay reports that as -10.
    editor.SetInputDelay(125);
    EXPECT_EQ(editor.cmbInputDelay->currentText(), "120");
    editor.SetInputDelay(130);
    EXPECT_EQ(editor.cmbInputDelay->currentIndex(), -1);
    EXPECT_EQ(editor.GetInputDelay(), -10);

    // With no action chosen, the action message reads 0. LED colour 7 is not taken, so the getter
    // stays 0; colour 3 is accepted in ResetLeavesEveryGetterNeutral.
    EXPECT_EQ(editor.GetActionMessage(), 0);
    editor.SetLedColour(7);
    EXPECT_EQ(editor.GetLedColour(), 0);

    // Zone 16 is shown as radio index 15, one below the zone. Zone 0 leaves the earlier choice in
    // place rather than clearing it, and the common page hides the zone group while its message
    // label is shown.
    editor.ShowCommonPage(true, 16);
    EXPECT_EQ(editor.radCommonZone->itemIndex(), 15);
    editor.ShowCommonPage(true, 0);
    EXPECT_EQ(editor.radCommonZone->itemIndex(), 15);
    EXPECT_TRUE(editor.grbZone->isHidden());
    EXPECT_TRUE(editor.lblmsg->isVisibleTo(&editor));
}

TEST_F(EditorTest, LocationTextIsStoredAsAtMostFortyBytes)
{
    // Each listed text becomes one entry of the location box.
    editor.SetLocationTexts({"Lobby", "Plant room"});
    EXPECT_EQ(editor.cmbLocation->count(), 2);
    // The stored single-byte text is shown decoded in the box and read back as the same bytes.
    editor.SetLocationText("Caf\xe9");
    EXPECT_EQ(editor.cmbLocation->currentText(), QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(editor.GetLocationText(), "Caf\xe9");
    // The text keeps 40 bytes, one a character.
    editor.cmbLocation->setEditText(QString::fromUtf8("\u00f3d\u20ac ") + QString(50, QLatin1Char('x')));
    const std::string stored = editor.GetLocationText();
    EXPECT_EQ(stored.size(), 40u);
    EXPECT_EQ(stored.substr(0, 4), "\xf3" "d\x80 ");
    // A character the stored code page cannot hold is refused as it is typed, and a message
    // past the key names it and the field; nothing stands in for it.
    editor.cmbLocation->setEditText(QStringLiteral("Lodz"));
    // The key carries only text and no key code, as a key of another keyboard layout would.
    QTest::sendKeyEvent(QTest::Click, editor.cmbLocation->lineEdit(), Qt::Key_unknown, QString::fromUtf8("\u0141"),
                        Qt::NoModifier);
    EXPECT_EQ(editor.GetLocationText(), "Lodz");
    // The warning is raised through a posted event, so without delivering posted events here the
    // count would still be 0.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(prompts.messages(MessageKind::Warning).size(), 1u);
    EXPECT_TRUE(prompts.messages(MessageKind::Warning)[0].contains(QStringLiteral("Location Text")));
}

TEST_F(EditorTest, StoredValuesOffTheListsNeverReachPastThem)
{
    // code and message are the stored pair handed to SetInputAction; the two expected values are
    // the radio index and the message-box index it should produce.
    struct Case {
        int32_t code;
        int32_t message;
        int expectedAction;
        int expectedMessage;
    };
    // Before the first showing the list still holds the five further actions (17 in all).
    const std::vector<Case> cases = {{0, 99, 0, -1}, {18, 3, 16, 3}, {-5, -2, 0, -1}, {12, 12, 11, -1}};
    for (const Case& c : cases) {
        // Each case is filled anew before its stored pair is set, so one case's choice is not
        // carried into the next.
        fillInput(editor, 11, 1, false);
        editor.SetInputAction(c.code, c.message);
        EXPECT_EQ(editor.radAction->itemIndex(), c.expectedAction) << c.code;
        EXPECT_EQ(editor.cmbActionMsg->currentIndex(), c.expectedMessage) << c.code;
    }
    // Day mode 7 is off the mode list: the box is left with no choice, and GetDayMode reads 0
    // rather than -1.
    editor.SetMultiSensorModes(7, -1, 5, 1, 4, 1, 90, 50, false);
    EXPECT_EQ(editor.cmbMultiModeDay->currentIndex(), -1);
    EXPECT_EQ(editor.GetDayMode(), 0);
}

TEST_F(EditorTest, PageSelectionForgetsTheRememberedAction)
{
    // Action 3 is remembered as radio index 2. RestoreInputAction brings that back after the user
    // moves to index 5.
    fillInput(editor, 11, 3, false);
    editor.radAction->setItemIndex(5);
    editor.RestoreInputAction();
    EXPECT_EQ(editor.radAction->itemIndex(), 2);

    // Once the input pages are shown again, the remembered action is forgotten, and
    // RestoreInputAction leaves the user's choice of 5 as it is.
    editor.ShowInputPages(false);
    editor.radAction->setItemIndex(5);
    editor.RestoreInputAction();
    EXPECT_EQ(editor.radAction->itemIndex(), 5);
    EXPECT_TRUE(editor.PageShown(TfrmEdit::PageInput));
    EXPECT_FALSE(editor.PageShown(TfrmEdit::PageSensor));
    EXPECT_TRUE(editor.lblmsginput->isVisibleTo(&editor));
}

TEST_F(EditorTest, ExtinguishantActionEndsOnTheLastShownItem)
{
    // Action 13 chooses item index 12 of the 17-item list held before showing. Showing cuts the
    // list to 12 items, so the choice moves to the last item shown, index 11.
    fillInput(editor, 11, 13, false);
    EXPECT_EQ(editor.radIType->itemIndex(), 1);
    show([](TfrmEdit& f) {
        EXPECT_EQ(f.radAction->count(), 12);
        EXPECT_EQ(f.radAction->itemIndex(), 11);
    });
    EXPECT_EQ(editor.radAction->items().back(), "Test Mode");
}

TEST_F(EditorTest, OutputDelaysAndVolumes)
{
    // An output is prepared by setting the device type before ResetControls and showing the output
    // page; the same order is used by every output test here.
    editor.EditDeviceType = 6;
    editor.ResetControls();
    editor.ShowOutputPage();
    editor.radouttype->setItemIndex(0);
    editor.chbSilencable->setChecked(true);
    // A stage-one delay of 2.25 is not offered and the box reads "0". A stage-two delay of 1.5 is
    // offered and reads back as 1.5.
    editor.SetOutputDelay(1, 2.25f);
    EXPECT_EQ(editor.cmbStageOne->currentText(), "0");
    editor.SetOutputDelay(2, 1.5f);
    EXPECT_EQ(editor.cmbStageTwo->currentText(), "1.5");
    EXPECT_FLOAT_EQ(editor.GetOutputDelay(2), 1.5f);
    // Clearing Silenceable sets stage two back to "0" and hides its panel.
    editor.chbSilencable->setChecked(false);
    EXPECT_EQ(editor.cmbStageTwo->currentText(), "0");
    EXPECT_TRUE(editor.pnlstage2->isHidden());

    // A volume of 0 is shown as the default entry and read back as 0.
    editor.SetSounderVolume(0, 60, 6, false, 'H');
    EXPECT_EQ(editor.cmbVolume->currentText(), "(Def.) 70");
    EXPECT_EQ(editor.GetSounderVolume(false, 6, 'H'), 0);
    // With the fourth argument true, the volume goes to cmbPrimoDB and is read back from there.
    editor.SetSounderVolume(81, 60, 6, true, 'H');
    EXPECT_EQ(editor.cmbPrimoDB->currentText(), "81");
    EXPECT_EQ(editor.GetSounderVolume(true, 6, 'H'), 81);
    // With device type 114 the same kind of call reads back 3, not the 77 given, so the result
    // depends on the type passed.
    editor.SetSounderVolume(77, 60, 114, false, 'H');
    EXPECT_EQ(editor.GetSounderVolume(false, 114, 'H'), 3);
}

// One "Mode" title stands over the day's and the night's mode boxes: each is named by its own
// caption, which a reader says in place of the name, and tells its mode as its value.
TEST_F(EditorTest, TheDayAndNightModeBoxesAreNamedByTheirOwnCaptions)
{
    // The structured binding walks both boxes with the caption each should be named by.
    for (const auto& [box, caption] : {std::pair{editor.cmbMultiModeDay, QStringLiteral("Day Mode")},
                                       std::pair{editor.cmbMultiModeNight, QStringLiteral("Night Mode")}}) {
        box->addItems({QStringLiteral("Mode 1"), QStringLiteral("Mode 2")});
        box->setCurrentIndex(1);
        // The interface is the one a screen reader queries, so name and value are checked as a
        // reader gets them.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), caption);
        // HeardName is checked as well as the Name text, and both must be the caption.
        EXPECT_EQ(HeardName(*face), caption);
        EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("Mode 2"));
    }
}

// The editor opens on the first control of its page, where a reader of the window starts, not
// on the location text at its foot; the stop of Tab just before the page is the pages' tab bar,
// so the pages are met. Each case: how the editor is prepared, its page, the control the focus
// is on (none: any of the page).
TEST_F(EditorTest, OpensOnTheFirstControlOfItsPageWithItsTabBarJustBefore)
{
    struct Case {
        const char* name;
        std::function<void(TfrmEdit&)> prepare;
        std::function<QWidget*(TfrmEdit&)> page;
        std::function<QWidget*(TfrmEdit&)> first;
    };
    // The fourth action is radio button 3, because button indexes start at 0.
    const Case cases[] = {
        {"an input, its fourth action chosen",
         [](TfrmEdit& f) { fillInput(f, 11, 4, false); }, [](TfrmEdit& f) -> QWidget* { return f.tabInput; },
         [](TfrmEdit& f) -> QWidget* { return f.radAction->button(3); }},
        {"an output",
         [](TfrmEdit& f) {
             f.EditDeviceType = 6;
             f.ResetControls();
             f.ShowOutputPage();
         },
         [](TfrmEdit& f) -> QWidget* { return f.tabOutput; }, [](TfrmEdit&) -> QWidget* { return nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share one editor, so each prepares it again before it is shown.
        c.prepare(editor);
        // The last close left the focus on the location text.
        editor.cmbLocation->setFocus();
        show([&](TfrmEdit& f) {
            ASSERT_EQ(f.pgcEdit->currentWidget(), c.page(f));
            QWidget* focus = f.focusWidget();
            ASSERT_NE(focus, nullptr);
            // The location group is tested by ancestry, so any control inside it counts as a
            // failure.
            EXPECT_FALSE(f.grbLocationText->isAncestorOf(focus)) << "opens on the location text";
            EXPECT_TRUE(c.page(f)->isAncestorOf(focus)) << "opens off its page";
            if (QWidget* first = c.first(f)) {
                // On a mismatch, the message names the widget's class and accessible name, so the
                // control that took the focus can be found.
                EXPECT_EQ(focus, first) << focus->metaObject()->className() << " "
                                        << QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name).toStdString();
            }
            // Shift+Tab: the first stop before the page is its tab bar.
            for (int i = 0; i < 30 && c.page(f)->isAncestorOf(f.focusWidget()); ++i)
                QTest::keyClick(f.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            // The walk is capped at 30 steps, so a focus chain that never leaves the page ends the
            // loop and fails here rather than hanging.
            EXPECT_EQ(f.focusWidget(), f.pgcEdit->tabBar()) << "the pages' tab bar is not just before the page";
            f.reject();
        });
    }
}

// ---- Validation and OK ------------------------------------------------------------------

TEST_F(EditorTest, CommaSensitivityIsShownWithAPointAndAccepted)
{
    // The last argument true prepares a sensor, which has the day and night sensitivity boxes.
    fillInput(editor, 11, 1, true);
    // Callers may give the limits either way round.
    editor.SetSensitivityRange(1, 5);
    // The comma is accepted as a decimal mark. After OK the box shows "2.5", and it is stored in
    // hundredths as 250.
    editor.cmbDaySens->setEditText("2,5");
    editor.cmbNightSens->setEditText("3");
    const int result = show([](TfrmEdit& f) { QTest::mouseClick(f.cmdOK, Qt::LeftButton); });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(editor.cmbDaySens->currentText(), "2.5");
    EXPECT_EQ(editor.GetDaySensitivity(11), 250);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(EditorTest, SensitivityFailuresKeepTheWindowOpenOnTheSensorPage)
{
    struct Case {
        const char* day;
        const char* night;
        const char* message;
    };
    // A null message marks a case OK must accept: "2.500" and "3.10" are stored as 250 and 310.
    const std::vector<Case> cases = {{"", "3", "Invalid day sensitivity"},
                                     {"2", "x", "Invalid night sensitivity"},
                                     {"6", "3", "Sensitivity to be between  1 && 5"},
                                     {"2", "0.5", "Sensitivity to be between  1 && 5"},
                                     // A number of the range the stored hundredths cannot hold
                                     // would be stored as another (2.555 as 2.56).
                                     {"2.555", "3", "Day sensitivity must be a number from 1 to 5 in steps of 0.01"},
                                     {"2", "+3", "Night sensitivity must be a number from 1 to 5 in steps of 0.01"},
                                     {"2.500", "3.10", nullptr}};
    for (const Case& c : cases) {
        prompts.clear();
        fillInput(editor, 11, 1, true);
        // The range is given high first, the opposite of the previous test.
        editor.SetSensitivityRange(5, 1);
        editor.cmbDaySens->setEditText(c.day);
        editor.cmbNightSens->setEditText(c.night);
        const int result = show([this](TfrmEdit& f) {
            // The input page is made current first, so the later check sees the editor move to the
            // sensor page itself.
            f.pgcEdit->setCurrentWidget(f.tabInput);
            QTest::mouseClick(f.cmdOK, Qt::LeftButton);
            // When OK accepts, the dialog is already hidden and there is nothing more to check
            // inside the callback.
            if (f.isHidden())
                return; // taken
            EXPECT_TRUE(prompts.messages(MessageKind::Error).empty()) << "a message opened inside the click";
            // The error and the page change are queued, and only after the queued calls run is the
            // sensor page current.
            RunQueuedCalls();
            EXPECT_EQ(f.pgcEdit->currentWidget(), f.tabSensor);
        });
        if (!c.message) {
            EXPECT_EQ(result, QDialog::Accepted) << c.day;
            EXPECT_EQ(editor.GetDaySensitivity(11), 250);
            EXPECT_EQ(editor.GetNightSensitivity(11), 310);
            continue;
        }
        EXPECT_EQ(result, QDialog::Rejected) << c.day;
        ASSERT_EQ(prompts.messages(MessageKind::Error).size(), 1u) << c.day;
        EXPECT_EQ(prompts.messages(MessageKind::Error).front(), c.message);
    }
}

TEST_F(EditorTest, ASensitivityBoxKeepsEveryKeyTyped)
{
    fillInput(editor, 13, 1, true);
    // The limits 0.45 and 0.1 are given high first, and both have two decimal places.
    editor.SetSensitivityRange(0.45, 0.1);
    show([](TfrmEdit& f) {
        f.pgcEdit->setCurrentWidget(f.tabSensor);
        for (QComboBox* box : {f.cmbDaySens, f.cmbNightSens}) {
            QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
            QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
            // Five keys: a box of four would keep "0.28", another number, for OK to store.
            QTest::keyClicks(box->lineEdit(), QStringLiteral("0.285"));
            EXPECT_EQ(box->currentText(), QStringLiteral("0.285"));
        }
        f.reject();
    });
}

TEST_F(EditorTest, ZoneKeepsWhatIsTypedAndABadZoneIsNamedAndKeepsTheWindowOpen)
{
    fillInput(editor, 11, 1, false);
    int result = show([this](TfrmEdit& f) {
        // Three digits fit the box as the user sees it.
        f.layout()->activate();
        const QFontMetrics metrics(f.speZone->font());
        EXPECT_GE(f.speZone->findChild<QLineEdit*>()->width(), metrics.horizontalAdvance(QStringLiteral("500")));
        EXPECT_GE(f.speZone->width(), f.speZone->minimumSizeHint().width());

        // Every key is taken as typed; typing alone shows no box.
        for (const char* keys : {"501", "9999", "-3", "500", "5a"}) {
            QTest::keyClick(f.speZone, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f.speZone, keys);
            EXPECT_EQ(f.speZone->rawText(), QString::fromLatin1(keys)) << keys;
        }
        EXPECT_TRUE(prompts.shown.empty()) << "typing alone shows no box";
        for (const char* bad : {"", "a"}) {
            prompts.clear();
            // Ctrl+A and Backspace empty the box before the bad text, so the case with no keys
            // leaves it empty.
            QTest::keyClick(f.speZone, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(f.speZone, Qt::Key_Backspace);
            QTest::keyClicks(f.speZone, bad);
            QTest::mouseClick(f.cmdOK, Qt::LeftButton);
            // The error is queued by OK, and the queued calls must run before the prompts are
            // read.
            RunQueuedCalls();
            EXPECT_TRUE(f.IsShowing()) << bad;
            EXPECT_EQ(f.speZone->rawText(), QString::fromLatin1(bad));
            EXPECT_EQ(prompts.messages(MessageKind::Error),
                      std::vector<QString>{"Zone must be a number from 0 to 500"}) << bad;
        }
    });
    EXPECT_EQ(result, QDialog::Rejected);

    // In a single-panel project the zone limit is 16, so 17 is out of range.
    KindProject single(ProjectKindOf::SinglePanel);
    editor.SetNetwork(&single.network);
    fillInput(editor, 11, 1, false);
    {
        // The blocker stops speZone from emitting signals while 17 is put in, so only OK reacts to
        // the value.
        const QSignalBlocker block(editor.speZone);
        editor.speZone->setRawText("17");
    }
    prompts.clear();
    result = show([](TfrmEdit& f) { QTest::mouseClick(f.cmdOK, Qt::LeftButton); });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(editor.speZone->rawText(), "17") << "a zone out of the range is named, never changed";
    EXPECT_EQ(prompts.messages(MessageKind::Error), std::vector<QString>{"Zone can not be greater than 16"});
}

// "9999" typed into the zone box and OK: the box keeps 9999 and OK names its range, as often as
// OK is pressed; the zone is never the range's end put in its place.
TEST_F(EditorTest, ATypedZonePastTheRangeIsKeptAndRefusedAtEveryOk)
{
    // Network type 1 is a single-panel project and 0 a network one, so the message's upper limit
    // is each kind's ZoneCount.
    for (const uint8_t networkType : {uint8_t{0}, uint8_t{1}}) {
        KindProject project(networkType == 1 ? ProjectKindOf::SinglePanel : ProjectKindOf::Network);
        editor.SetNetwork(&project.network);
        fillInput(editor, 11, 1, false);
        const QString words = QStringLiteral("Zone must be a number from 0 to %1").arg(project.network.Kind().ZoneCount());
        const int result = show([&](TfrmEdit& f) {
            QTest::keyClick(f.speZone, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f.speZone, "9999");
            // OK is pressed twice to show that a refused OK changes neither the box nor the
            // message.
            for (int press = 0; press < 2; ++press) {
                prompts.clear();
                QTest::mouseClick(f.cmdOK, Qt::LeftButton);
                RunQueuedCalls();
                EXPECT_TRUE(f.IsShowing()) << int(networkType) << " at OK " << press;
                EXPECT_EQ(prompts.messages(MessageKind::Error), std::vector<QString>{words}) << press;
                EXPECT_EQ(f.speZone->rawText(), QStringLiteral("9999")) << press;
            }
            f.reject();
        });
        // The dialog is closed by reject() in the callback, and all this asserts is that no OK
        // accepted it.
        EXPECT_NE(result, QDialog::Accepted) << int(networkType);
    }
}

TEST_F(EditorTest, CombinedStageDelaysWarnButClose)
{
    editor.EditDeviceType = 6;
    editor.ResetControls();
    // Protocol 'H' and zone 1 are set before the output page is shown, so OK's zone check passes.
    editor.SetProtocol('H');
    editor.SetZone(1);
    editor.ShowOutputPage();
    editor.radouttype->setItemIndex(0);
    editor.chbSilencable->setChecked(true);
    // The two stages add up to 10.5, past the limit of 10. This gives one information message, and
    // the dialog is still accepted.
    editor.SetOutputDelay(1, 6.0f);
    editor.SetOutputDelay(2, 4.5f);
    const int result = show([](TfrmEdit& f) { QTest::mouseClick(f.cmdOK, Qt::LeftButton); });
    EXPECT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(prompts.messages(MessageKind::Information).size(), 1u);
    EXPECT_EQ(prompts.messages(MessageKind::Information).front(),
              "Combined delay values exceed the EN54 limit of 10 Minutes");
    // A window that opens on the output page shows no EN54 warning.
    EXPECT_TRUE(editor.lblEn54Glob->isHidden());
}

TEST_F(EditorTest, En54WarningFollowsTheInputPage)
{
    // Type 0 prepares an input. With output delay not bypassed, the EN54 warning is shown when the
    // editor opens.
    fillInput(editor, 0, 1, false);
    editor.SetBypassOutputDelay(false);
    show([](TfrmEdit& f) {
        EXPECT_FALSE(f.lblEn54Glob->isHidden());
        // Bypassing hides the warning. Choosing input delay entry 1 shows it again even while the
        // bypass stays checked.
        f.chbBypassOutDelay->setChecked(true);
        EXPECT_TRUE(f.lblEn54Glob->isHidden());
        f.cmbInputDelay->setCurrentIndex(1);
        EXPECT_FALSE(f.lblEn54Glob->isHidden());
    });
}

// ---- Control rules ----------------------------------------------------------------------

TEST_F(EditorTest, HeatModeWarnsOncePerShowing)
{
    fillInput(editor, 11, 1, true);
    // After these modes, the day sensitivity box reads "4" and double knock is off.
    editor.SetMultiSensorModes(0, 0, 5, 1, 4, 1, 90, 50, true);
    EXPECT_EQ(editor.cmbDaySens->currentText(), "4");
    EXPECT_FALSE(editor.GetDoubleKnock());
    show([](TfrmEdit& f) {
        // Mode index 2 is chosen for both day and night. The day box then reads "60" and the night
        // maximum becomes 90. Choosing the mode twice raises only one warning.
        f.cmbMultiModeDay->setCurrentIndex(2);
        f.cmbMultiModeNight->setCurrentIndex(2);
        EXPECT_EQ(f.cmbDaySens->currentText(), "60");
        EXPECT_DOUBLE_EQ(f.NightMaximum(), 90);
    });
    EXPECT_EQ(prompts.messages(MessageKind::Warning).size(), 1u);
    EXPECT_EQ(prompts.last(),
              "Ensure detectors are installed to the code of practice spacing requirements for heat detectors");
}

TEST_F(EditorTest, ResetAndLatchingExcludeEachOther)
{
    fillInput(editor, 11, 1, false);
    show([](TfrmEdit& f) {
        // While the input latches, clicking Reset leaves the action at 0.
        f.radAction->button(8)->click(); // "Reset" while "Latching"
        EXPECT_EQ(f.radAction->itemIndex(), 0);
        // Button 1 of the latch group makes the input non-latching, after which Reset (index 8) is
        // taken and brings message index 9.
        f.radLatch->button(1)->click();
        f.radAction->button(8)->click();
        EXPECT_EQ(f.radAction->itemIndex(), 8);
        EXPECT_EQ(f.cmbActionMsg->currentIndex(), 9);
        // While Reset is chosen, clicking Latching leaves the latch group on index 1.
        f.radLatch->button(0)->click(); // "Latching" while "Reset"
        EXPECT_EQ(f.radLatch->itemIndex(), 1);
    });
}

// The arrows choose as they go, as a keyboard user picks an input action: on a latching input
// "Reset" is stepped over, not chosen and taken back to the opening action (which sent the
// focus back to "Fire" from "Ack. Alarm", so no action after "Reset" could be reached).
TEST_F(EditorTest, ArrowsStepOverResetOnALatchingInputToTheActionsAfterIt)
{
    fillInput(editor, 11, 1, false);
    show([](TfrmEdit& f) {
        // Each press sends the key to whichever widget has the focus and returns the action index
        // that results, so each step is recorded.
        const auto press = [&f](int key) {
            QTest::keyClick(f.focusWidget(), static_cast<Qt::Key>(key));
            return f.radAction->itemIndex();
        };
        f.radAction->button(0)->setFocus(Qt::TabFocusReason);
        QList<int> chosen;
        // Eleven Down presses from index 0 pass 1 to 7, skip 8 and reach 9, 10 and 11. The last
        // press stays on 11, the end of the list.
        for (int i = 0; i < 11; ++i)
            chosen << press(Qt::Key_Down);
        EXPECT_EQ(chosen, (QList<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 11}));
        EXPECT_EQ(f.focusWidget(), f.radAction->button(11));
        EXPECT_EQ(f.radAction->items().at(11), "Test Mode");
        // A reader hears the one step over as unavailable.
        QAccessibleInterface* reset = QAccessible::queryAccessibleInterface(f.radAction->button(ActionIndexReset));
        ASSERT_NE(reset, nullptr);
        EXPECT_TRUE(reset->state().disabled);

        // Non-latching, "Reset" is reached by the arrows; while it is chosen, "Latching" is
        // the one not offered.
        f.radLatch->button(0)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.focusWidget(), Qt::Key_Down);
        ASSERT_FALSE(f.GetInputLatch());
        f.radAction->button(11)->setFocus(Qt::TabFocusReason);
        // Three Up presses from index 11 go to 10, then 9, then Reset.
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Up);
        EXPECT_EQ(f.radAction->itemIndex(), ActionIndexReset);
        EXPECT_FALSE(f.radLatch->button(0)->isEnabled());
        // Up from button 1 would reach the disabled button 0, so the input stays non-latching and
        // Reset stays chosen.
        QTest::keyClick(f.radLatch->button(1), Qt::Key_Up);
        EXPECT_FALSE(f.GetInputLatch());
        EXPECT_EQ(f.radAction->itemIndex(), ActionIndexReset);
    });
}

TEST_F(EditorTest, TypeSpecificActionChoicesDoNotOutliveTheirEdit)
{
    // For type 99, only actions 0 and 3 are enabled.
    fillInput(editor, 99, 1, false);
    show([](TfrmEdit& f) {
        for (int i = 0; i < f.radAction->count(); ++i)
            EXPECT_EQ(f.radAction->button(i)->isEnabled(), i == 0 || i == 3) << i;
    });
    // For type 103, no action is enabled or chosen, and the message box is disabled.
    fillInput(editor, 103, 1, false);
    show([](TfrmEdit& f) {
        EXPECT_EQ(f.radAction->itemIndex(), -1);
        EXPECT_FALSE(f.cmbActionMsg->isEnabled());
        for (int i = 0; i < f.radAction->count(); ++i)
            EXPECT_FALSE(f.radAction->button(i)->isEnabled()) << i;
    });
    // For type 11, action 2 is chosen as index 1, the message box is enabled again, and no choice
    // from the earlier types remains.
    fillInput(editor, 11, 2, false);
    show([](TfrmEdit& f) {
        EXPECT_EQ(f.radAction->itemIndex(), 1);
        EXPECT_TRUE(f.cmbActionMsg->isEnabled());
        // All but "Reset", which a latching input does not offer.
        for (int i = 0; i < f.radAction->count(); ++i)
            EXPECT_EQ(f.radAction->button(i)->isEnabled(), i != ActionIndexReset) << i;
    });
}

TEST_F(EditorTest, AlertOutputAndTheTwoOptionGroups)
{
    editor.EditDeviceType = 6;
    editor.ResetControls();
    editor.ShowOutputPage();
    editor.radouttype->setItemIndex(0);
    show([](TfrmEdit& f) {
        f.chbPreAlarmOutput->setChecked(true);
        f.chbFaultOutput->setChecked(true);
        // Checking the alert output clears and disables the four other boxes, including the two
        // checked above, and shows the alert note. Unchecking it enables them again but leaves
        // them unchecked.
        f.chbAlertOutput->click();
        for (QCheckBox* box : {f.chbPreAlarmOutput, f.chbTechAlarmOutput, f.chbFaultOutput, f.chbSecurity}) {
            EXPECT_FALSE(box->isChecked());
            EXPECT_FALSE(box->isEnabled());
        }
        EXPECT_FALSE(f.pnlAlertNote->isHidden());
        f.chbAlertOutput->click();
        for (QCheckBox* box : {f.chbPreAlarmOutput, f.chbTechAlarmOutput, f.chbFaultOutput, f.chbSecurity}) {
            EXPECT_FALSE(box->isChecked());
            EXPECT_TRUE(box->isEnabled());
        }
        // The groups exclude each other.
        f.chbDefRing->click();
        f.chkEX1stCo->click();
        f.chkEX2ndAl->click();
        EXPECT_FALSE(f.chbDefRing->isChecked());
        EXPECT_FALSE(f.chkEX1stCo->isChecked());
        EXPECT_TRUE(f.chkEX2ndAl->isChecked());
        f.chbEvacuatable->click();
        EXPECT_FALSE(f.chkEX2ndAl->isChecked());
        // Evacuate and Silenceable classify the output as a sounder.
        f.chbSilencable->click();
        EXPECT_FALSE(f.lblclasssounder->isHidden());
    });
}

TEST_F(EditorTest, SinglePanelResettableAndSilenceable)
{
    // A single-panel project has its own output page with its own boxes.
    KindProject single(ProjectKindOf::SinglePanel);
    editor.SetNetwork(&single.network);
    editor.EditDeviceType = 6;
    editor.ResetControls();
    editor.ShowSinglePanelOutputPage(true);
    // Checking Resettable clears Silenceable. With the default-ring box checked, clearing
    // Resettable checks Silenceable again.
    editor.chbPrimoSil->setChecked(true);
    editor.chkprimoReset->setChecked(true);
    EXPECT_FALSE(editor.chbPrimoSil->isChecked());
    editor.chkPrimoDefRM->setChecked(true);
    editor.chkprimoReset->setChecked(false);
    EXPECT_TRUE(editor.chbPrimoSil->isChecked());
}

// In a single-panel project the sensor page keeps its "Day" label beside the day box, as the
// night box keeps "Night".
TEST_F(EditorTest, SinglePanelSensorPageLabelsItsDayBox)
{
    KindProject single(ProjectKindOf::SinglePanel);
    editor.SetNetwork(&single.network);
    fillInput(editor, 11, 1, true);
    show([](TfrmEdit& f) {
        f.pgcEdit->setCurrentWidget(f.tabSensor);
        ASSERT_TRUE(f.cmbDaySens->isVisible());
        EXPECT_TRUE(f.lblDay->isVisible());
        EXPECT_TRUE(f.lblNight->isVisible());
        EXPECT_EQ(f.lblDay->text(), QStringLiteral("Day"));
        f.cmdCancel->click();
    });
}

TEST_F(EditorTest, ResetLeavesEveryGetterNeutral)
{
    fillInput(editor, 0, 1, false);
    // Call-point flashing set on reads back as "no flash" false; after the reset it reads true.
    editor.SetCallPointLedFlash(true);
    editor.SetLedColour(3);
    editor.chbDefRing->setChecked(true);
    editor.chbPreAlarm->setChecked(true);
    editor.cmbPattern->setCurrentIndex(1);
    editor.chkPrimoPulse->setChecked(true);
    editor.radZone->setItemIndex(4);
    editor.rad12A->setChecked(true);
    EXPECT_EQ(editor.GetLedColour(), 3);
    EXPECT_FALSE(editor.GetCallPointLedNoFlash());

    // ResetControls returns every control set above to no choice or unchecked, hides the LED
    // colour panel, and makes the getters read 0 or false.
    editor.ResetControls();
    EXPECT_EQ(editor.GetLedColour(), 0);
    EXPECT_TRUE(editor.GetCallPointLedNoFlash());
    EXPECT_TRUE(editor.bevLEDColour->isHidden());
    EXPECT_FALSE(editor.chbDefRing->isChecked());
    EXPECT_FALSE(editor.chbPreAlarm->isChecked());
    EXPECT_EQ(editor.cmbPattern->currentIndex(), -1);
    EXPECT_FALSE(editor.chkPrimoPulse->isChecked());
    EXPECT_EQ(editor.radZone->itemIndex(), -1);
    EXPECT_FALSE(editor.rad12A->isChecked());
    EXPECT_FALSE(editor.GetBypassOutputDelay());
}

TEST_F(EditorTest, NacChannelsEnableOnlyTheirOwnOption)
{
    editor.ResetControls();
    editor.ShowNacPage();
    // Locking disables the NAC options, but the location box stays enabled.
    editor.LockNacOptions();
    EXPECT_FALSE(editor.rad12A->isEnabled());
    EXPECT_TRUE(editor.cmbLocation->isEnabled());
    // Output channel 11 enables only its own temporary-option box. The 12A radio and the location
    // box are disabled.
    editor.SetNacOutputChannel(11);
    EXPECT_TRUE(editor.chk12Temp->isEnabled());
    EXPECT_FALSE(editor.rad12A->isEnabled());
    EXPECT_FALSE(editor.cmbLocation->isEnabled());
    // Choosing the auxiliary power channel enables radAuxon and disables the channel-11 box again.
    editor.SetNacAuxPowerChannel();
    EXPECT_TRUE(editor.radAuxon->isEnabled());
    EXPECT_FALSE(editor.chk12Temp->isEnabled());
}

// ---- With a site: the editor's own writes ------------------------------------------

TEST_F(EditorSiteTest, RefusedOkThenCancelLeavesTheSubDevicesUntouched)
{
    for (const int32_t type : {19, 115}) {
        // The devices sit at addresses 49 and 45, so the two types do not share an address.
        const int32_t device = addDevice(type, 40 + type % 10);
        editor.EditSubDevice = subDevices().IndexOf(device, 1);
        ASSERT_GE(editor.EditSubDevice, 0);
        // The bytes of every sub-device are taken before editing, so any write made by OK or
        // Cancel shows up as a difference.
        const std::vector<uint8_t> before = subDeviceBytes();

        fillInput(editor, type, 1, true);
        editor.SetZone(12);
        editor.SetSensitivityRange(5, 1);
        // A day sensitivity of 9 is outside 1 to 5, so OK refuses and the dialog stays open for
        // Cancel.
        editor.cmbDaySens->setEditText("9");
        editor.cmbNightSens->setEditText("3");
        // The count shows the callback got past the refused OK before Cancel was pressed.
        int pressesOk = 0;
        const int result = show([&](TfrmEdit& f) {
            if (type == 115) {
                ASSERT_FALSE(f.grpPOMCurrent->isHidden());
                f.cbIOMonitor->setChecked(true);
                f.chbPomReset->setChecked(true);
                f.cbSingleShot->setChecked(true);
                f.cmbShutDown->setCurrentIndex(7);
            }
            QTest::mouseClick(f.cmdOK, Qt::LeftButton);
            ++pressesOk;
            QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(result, QDialog::Rejected) << type;
        EXPECT_EQ(pressesOk, 1);
        EXPECT_EQ(subDeviceBytes(), before) << type;
    }
}

TEST_F(EditorSiteTest, OkWritesTheSharedZoneAndThePoweredOutputWords)
{
    // Zone 12 set on sub-device 1 of this unit is written by OK into the Zone field of its point
    // 0.
    const int32_t unit = addDevice(19, 50);
    editor.EditSubDevice = subDevices().IndexOf(unit, 1);
    ASSERT_GE(editor.EditSubDevice, 0);
    fillInput(editor, 19, 1, false);
    editor.SetZone(12);
    EXPECT_EQ(show([](TfrmEdit& f) { QTest::mouseClick(f.cmdOK, Qt::LeftButton); }), QDialog::Accepted);
    EXPECT_EQ(storedPoint(unit, 0).getInt16(corvex::testing::SubDevFieldAt::Zone), 12);

    const int32_t pom = addDevice(115, 51);
    // The powered output is edited as sub-device 2, and its choices are checked in two records.
    editor.EditSubDevice = subDevices().IndexOf(pom, 2);
    ASSERT_GE(editor.EditSubDevice, 0);
    editor.EditDeviceType = 115;
    editor.ResetControls();
    editor.SetProtocol('H');
    editor.SetZone(1);
    editor.ShowOutputPage();
    editor.radouttype->setItemIndex(0);
    EXPECT_EQ(show([](TfrmEdit& f) {
                  f.cmbPOMCurrentLimit->setCurrentIndex(5);
                  f.cbIOMonitor->setChecked(true);
                  f.chbPomReset->setChecked(true);
                  f.cbSingleShot->setChecked(true);
                  f.cmbShutDown->setCurrentIndex(9);
                  QTest::mouseClick(f.cmdOK, Qt::LeftButton);
              }),
              QDialog::Accepted);
    // Point 2 gets 0, 9 and 1 in its three words from DaySensitivity on, and point 0 gets 5 and 3
    // in its first two.
    const RecordBuffer output = storedPoint(pom, 2);
    EXPECT_EQ(output.getInt16(corvex::testing::SubDevFieldAt::DaySensitivity), 0);
    EXPECT_EQ(output.getInt16(corvex::testing::SubDevFieldAt::DaySensitivity + 2), 9);
    EXPECT_EQ(output.getInt16(corvex::testing::SubDevFieldAt::DaySensitivity + 4), 1);
    EXPECT_EQ(storedPoint(pom, 0).getInt16(corvex::testing::SubDevFieldAt::DaySensitivity), 5);
    EXPECT_EQ(storedPoint(pom, 0).getInt16(corvex::testing::SubDevFieldAt::DaySensitivity + 2), 3);

    // Reopening shows what was stored; a single-shot index past the list shows "Infinity".
    ASSERT_TRUE(subDevices().UpdateSubDevice(subDevices().IndexOf(pom, 2), [](RecordBuffer& b) {
        b.setInt16(corvex::testing::SubDevFieldAt::DaySensitivity + 2, 300);
    }));
    show([](TfrmEdit& f) {
        EXPECT_EQ(f.cmbPOMCurrentLimit->currentIndex(), 5);
        EXPECT_TRUE(f.chbPomReset->isEnabled());
        EXPECT_TRUE(f.cbSingleShot->isChecked());
        EXPECT_EQ(f.cmbShutDown->currentText(), "Infinity");
    });

    // A current limit no list entry holds is shown as no choice and kept by OK.
    ASSERT_TRUE(subDevices().UpdateSubDevice(subDevices().IndexOf(pom, 0), [](RecordBuffer& b) {
        b.setInt16(corvex::testing::SubDevFieldAt::DaySensitivity, 20);
    }));
    EXPECT_EQ(show([](TfrmEdit& f) {
                  EXPECT_EQ(f.cmbPOMCurrentLimit->currentIndex(), -1);
                  QTest::mouseClick(f.cmdOK, Qt::LeftButton);
              }),
              QDialog::Accepted);
    EXPECT_EQ(storedPoint(pom, 0).getInt16(corvex::testing::SubDevFieldAt::DaySensitivity), 20);
}

} // namespace

// The editor keeps its size whichever of its pages the user chooses, so OK and Cancel stay
// where the mouse found them; it opens whole on its screen, title bar included.
TEST_F(EditorTest, KeepsItsSizeAcrossItsPagesAndOpensWholeOnItsScreen)
{
    struct Case {
        const char* name;
        std::function<void(TfrmEdit&)> prepare;
    };
    const Case cases[] = {
        {"a sensor", [](TfrmEdit& f) { fillInput(f, 11, 1, true); }},
        {"an input", [](TfrmEdit& f) { fillInput(f, 11, 1, false); }},
        {"an output",
         [](TfrmEdit& f) {
             f.EditDeviceType = 6;
             f.ResetControls();
             f.ShowOutputPage();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(editor);
        show([&](TfrmEdit& f) {
            QCoreApplication::processEvents();
            // FrameMarginsFor adds the window frame to the geometry, so the title bar must also
            // lie within the screen's available area.
            const QRect screen = f.screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(f.geometry().marginsAdded(FrameMarginsFor(f))));
            const QSize opened = f.size();
            const QPoint ok = f.cmdOK->mapToGlobal(QPoint(0, 0));
            QTabBar* bar = f.pgcEdit->tabBar();
            for (int i = 0; i < bar->count(); ++i) {
                // Hidden and disabled tabs are skipped because the user cannot choose them.
                if (!bar->isTabVisible(i) || !bar->isTabEnabled(i))
                    continue;
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                // Pending events are processed so any resize caused by the page change has
                // happened before the size is compared.
                QCoreApplication::processEvents();
                EXPECT_EQ(f.size(), opened) << bar->tabText(i).toStdString();
                EXPECT_EQ(f.cmdOK->mapToGlobal(QPoint(0, 0)), ok) << bar->tabText(i).toStdString();
            }
            f.reject();
        });
    }
}
