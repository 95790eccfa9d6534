// The sensor range dialog: setting up, the range box, default values and the checks of OK.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "causeeffect/QrModeDlg.h"
#include "support/gui/QueuedInput.h"
#include "support/gui/ScriptedPrompts.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// Sets the same dialog up again for each case, with scripted prompts to record what OK shows.
class ModeDialog : public ::testing::Test {
protected:
    // Sets up panel "01 - Main Panel", loop 3, start 8 and end 10; by default the end candidates
    // are "9", "10" and "12".
    void setUp(bool range, bool numbered, int32_t dayMode = 1, int32_t dayValue = 550, int32_t nightMode = 2,
               int32_t nightValue = 6000, std::optional<std::vector<std::string>> candidates = std::vector<std::string>{"9", "10", "12"})
    {
        dialog.SetupModeDialog(QStringLiteral("01 - Main Panel"), 3, 8, 10, range, numbered, dayMode, dayValue, nightMode,
                               nightValue, candidates);
    }
    ScriptedPrompts prompts;
    // Reused across setUp calls within a test, so each case relies on SetupModeDialog resetting
    // the dialog.
    TfrmModeDlg dialog;
};

TEST_F(ModeDialog, SetupShowsTheSensorAndItsValues)
{
    setUp(true, false);
    EXPECT_EQ(dialog.lblnode->text(), QStringLiteral("01 - Main Panel"));
    EXPECT_EQ(dialog.lblloop->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.lblstart->text(), QStringLiteral("8.0"));
    // Sorted as text; the given end address selected.
    EXPECT_EQ(dialog.cmbRange->itemText(0), QStringLiteral("10"));
    EXPECT_EQ(dialog.EndAddress(), 10);
    // Hundredths: 550 shows as "5.5" and 6000 as "60".
    EXPECT_EQ(dialog.txtDay->text(), QStringLiteral("5.5"));
    EXPECT_EQ(dialog.txtNight->text(), QStringLiteral("60"));
    EXPECT_FALSE(dialog.IsNumbered());
    dialog.cmdok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.DayMode(), 1);
    EXPECT_EQ(dialog.DayValue(), 550);
    EXPECT_EQ(dialog.NightValue(), 6000);

    // Stored values survive the dialog unchanged.
    for (int32_t value : {550, 410, 230, 29}) {
        setUp(false, false, 0, value, 0, value);
        EXPECT_EQ(dialog.DayValue(), value);
        EXPECT_EQ(dialog.NightValue(), value);
    }
}

TEST_F(ModeDialog, RangeBoxAndDefaults)
{
    setUp(false, false, 1, 550, 2, 6000, std::vector<std::string>{"9", "12"});
    // 10 is not among "9" and "12", so no end address is selected.
    EXPECT_EQ(dialog.EndAddress(), 0); // 10 is no candidate
    dialog.chkRange->click();
    // As text, "12" sorts before "9".
    EXPECT_EQ(dialog.cmbRange->currentText(), QStringLiteral("12")); // the first candidate, sorted as text
    dialog.chkRange->click();
    EXPECT_EQ(dialog.EndAddress(), 0);
    dialog.cmbDay->setCurrentIndex(0);
    // Changing the mode puts that mode's default value in the box.
    dialog.cmbDayChange();
    EXPECT_EQ(dialog.txtDay->text(), QStringLiteral("4"));
    dialog.cmbNight->setCurrentIndex(1);
    dialog.cmbNightChange();
    EXPECT_EQ(dialog.txtNight->text(), QStringLiteral("3"));

    // Numbered modes: no values, "Mode 3" is code 3, OK needs only the range rule.
    setUp(false, true, 2, 0, 5, 0);
    EXPECT_TRUE(dialog.IsNumbered());
    EXPECT_FALSE(dialog.txtDay->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.cmbDay->currentText(), QStringLiteral("Mode 2"));
    dialog.cmbDay->setCurrentIndex(2);
    dialog.cmbDayChange();
    dialog.txtDay->setText(QStringLiteral("junk"));
    dialog.cmdok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.DayMode(), 3);
    EXPECT_EQ(dialog.NightMode(), 5);
    // The junk text is ignored, and no value is stored.
    EXPECT_EQ(dialog.DayValue(), 0);
}

TEST_F(ModeDialog, OkChecks)
{
    struct Case {
        bool range;
        std::optional<std::vector<std::string>> candidates;
        int32_t dayMode, nightMode;
        const char* day;
        const char* night;
        const char* message; // empty: accepted
    } cases[] = {
        {true, std::nullopt, 1, 1, "3", "3", "Invalid Address Range"},
        {false, std::nullopt, 1, 1, "5,5", "3", ""},
        {false, std::nullopt, 1, 1, "5.6", "3", "Invalid day sensitivity"},
        {false, std::nullopt, 2, 2, "80", "0", ""},
        {false, std::nullopt, 2, 2, "81", "3", "Invalid day sensitivity"},
        {false, std::nullopt, 0, 0, "2", "0", "Invalid night sensitivity"},
        {false, std::nullopt, 1, 1, "", "3", "Invalid day sensitivity"},
        {false, std::nullopt, 1, 1, "3", "abc", "Invalid night sensitivity"},
        {false, std::nullopt, 1, 1, "3", "-1", "Invalid day sensitivity / Invalid night sensitivity"},
        // More decimals than the stored hundredths hold: another number would be stored.
        {false, std::nullopt, 1, 1, "2.555", "3", "Day Mode Value must be a number from 1 to 5.5 in steps of 0.01"},
        {false, std::nullopt, 2, 2, "60", "+3", "Night Mode Value must be a number from 0 to 80 in steps of 0.01"},
        {false, std::nullopt, 1, 1, "2.500", "3.10", ""},
    };
    // Every case starts again from values of 100.
    for (const Case& c : cases) {
        setUp(c.range, false, c.dayMode, 100, c.nightMode, 100, c.candidates);
        // The result is reset, so an Accepted left by an earlier case cannot pass this one.
        dialog.setResult(QDialog::Rejected);
        dialog.txtDay->setText(QString::fromLatin1(c.day));
        dialog.txtNight->setText(QString::fromLatin1(c.night));
        prompts.clear();
        dialog.cmdok->click();
        // Any message is queued, not opened inside the click; RunQueuedCalls then shows it.
        EXPECT_TRUE(prompts.shown.empty()) << "a message opened inside the click";
        RunQueuedCalls();
        if (*c.message) {
            ASSERT_EQ(prompts.shown.size(), 1u) << c.day << " " << c.night;
            EXPECT_EQ(prompts.last(), QString::fromLatin1(c.message));
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        } else {
            EXPECT_TRUE(prompts.shown.empty()) << c.day << " " << c.night;
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
    }
    // Every key stays: a box of four would keep "0.28" of "0.285", another number.
    setUp(false, false, 1, 100, 1, 100);
    dialog.txtDay->selectAll();
    QTest::keyClicks(dialog.txtDay, QStringLiteral("2.555"));
    EXPECT_EQ(dialog.txtDay->text(), QStringLiteral("2.555"));
    // The comma is shown back as a point.
    setUp(false, false, 1, 100, 1, 100);
    dialog.txtDay->setText(QStringLiteral("5,5"));
    dialog.cmdok->click();
    // The comma is accepted and shown back as a point, and 5.5 is stored as 550.
    EXPECT_EQ(dialog.txtDay->text(), QStringLiteral("5.5"));
    EXPECT_EQ(dialog.DayValue(), 550);
}

} // namespace
