// The dialer through QTest input: the number edit, Enter, and the phone book in a temporary
// settings file.

#include <gtest/gtest.h>

#include "support/gui/QueuedInput.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "comms/QrDialing.h"
#include "comms/QrPC.h"
#include "model/MessageKind.h"
#include "model/QrGlob.h"
#include "platform/SettingsStore.h"
#include "support/TempDir.h"
#include "support/gui/ScriptedPrompts.h"

namespace corvex {
namespace {

// The dialer's three layouts: a number typed, the project's panels, the dial-up program's
// phone book.
struct Layout {
    const char* name;
    bool dialUpOnly;
    bool listShown;
};
const Layout Layouts[] = {
    {"free dialling", false, false},
    {"the project's panels", false, true},
    {"the dial-up program's phone book", true, true},
};

struct DialerTest : ::testing::Test {
    testing::TempDir dir;
    testing::ScriptedPrompts prompts;
    QString ini = QString::fromStdString(dir.file("settings.ini"));
    std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>(ini);
    TfrmPC pc;
    TfrmDialer& dialer = *pc.frmDialer;

    void SetUp() override
    {
        dialer.SetDialUpOnly(true);
        dialer.SetStore(store.get());
    }
    void TearDown() override { dialer.hide(); }
    // The dialer shown in the layout, the project's panels with one panel's number.
    void showIn(const Layout& layout)
    {
        dialer.SetDialUpOnly(layout.dialUpOnly);
        dialer.lstvwModem->clear();
        if (layout.listShown && !layout.dialUpOnly)
            dialer.lstvwModem->setCurrentItem(new QTreeWidgetItem(dialer.lstvwModem, QStringList{"1 - Panel", "0123"}));
        dialer.SetModemListShown(layout.listShown);
        dialer.show();
    }
    std::vector<PhoneBookEntry> stored() { return SettingsStore(ini).readPhoneBook(); }
    void save(const QString& number, const QString& name)
    {
        dialer.txtNewnum->setText(number);
        prompts.inputs.push_back(name);
        QTest::mouseClick(dialer.cmdSave, Qt::LeftButton);
    }
};

TEST_F(DialerTest, OnlyDigitsAndBlanksReachTheNumberAndEnterDials)
{
    dialer.SetModemListShown(false);
    dialer.show();
    EXPECT_FALSE(dialer.cmdDial->isEnabled()); // until the modem answers
    EXPECT_EQ(dialer.lblstatus->text(), "Searching...");
    QTest::keyClicks(dialer.txtNewnum, "01a2+3\"4");
    EXPECT_EQ(dialer.txtNewnum->text(), "01 2 3 4");
    EXPECT_EQ(dialer.lblnum->text(), "01 2 3 4");
    QTest::keyClick(dialer.txtNewnum, Qt::Key_Backspace);
    EXPECT_EQ(dialer.lblnum->text(), "01 2 3 ");
    // Pasted text follows the same rule.
    dialer.txtNewnum->setText("99;ATZ");
    EXPECT_EQ(dialer.lblnum->text(), "99    ");

    // Enter dials once its key has been handled: the edit is locked while the dots move;
    // without a modem the dial fails.
    QTest::keyClick(dialer.txtNewnum, Qt::Key_Return);
    EXPECT_TRUE(dialer.txtNewnum->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialer.txtNewnum->isEnabled());
    EXPECT_TRUE(dialer.Timer1->isActive());
    EXPECT_FALSE(dialer.lbldialing->isHidden());
    EXPECT_EQ(prompts.last(), "Error Dialing");
    for (int tick = 0; tick < 10; ++tick)
        dialer.Timer1Timer();
    EXPECT_EQ(dialer.lbldots->text(), ".");

    // An empty number is refused before anything else.
    dialer.hide();
    dialer.show();
    QTest::keyClick(dialer.txtNewnum, Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.last(), "Invalid Phone Number");
    EXPECT_TRUE(dialer.txtNewnum->isEnabled());
}

TEST_F(DialerTest, PhoneBookSaveDeleteAndItsThirtyThreeSlots)
{
    store->writePhoneBook({{"111", "Depot"}});
    dialer.show();
    ASSERT_EQ(dialer.lstvwModem->topLevelItemCount(), 1);
    EXPECT_FALSE(dialer.cmdSave->isHidden());
    EXPECT_EQ(dialer.lstvwModem->topLevelItem(0)->text(0), "Depot");

    // Choosing an entry puts its number into the edit.
    dialer.lstvwModem->setCurrentItem(dialer.lstvwModem->topLevelItem(0));
    EXPECT_EQ(dialer.txtNewnum->text(), "111");
    EXPECT_EQ(dialer.lblnum->text(), "111");

    save(" 222 ", "  North gate ");
    EXPECT_EQ(stored(), (std::vector<PhoneBookEntry>{{"111", "Depot"}, {"222", "North gate"}}));
    // A number already in the book asks no name and adds nothing.
    const std::size_t shownBefore = prompts.shown.size();
    dialer.txtNewnum->setText("111 ");
    QTest::mouseClick(dialer.cmdSave, Qt::LeftButton);
    EXPECT_EQ(prompts.shown.size(), shownBefore);
    EXPECT_EQ(stored().size(), 2u);

    // Delete writes at once and clears the slot after the last entry.
    dialer.lstvwModem->setCurrentItem(dialer.lstvwModem->topLevelItem(0));
    dialer.mnuDelClick();
    EXPECT_EQ(stored(), (std::vector<PhoneBookEntry>{{"222", "North gate"}}));
    EXPECT_FALSE(QSettings(ini, QSettings::IniFormat).contains("Settings/ModemNum/Number1"));
    dialer.hide();
    dialer.show();
    EXPECT_EQ(dialer.lstvwModem->topLevelItemCount(), 1);

    // 33 slots: a 34th entry is refused with a message and nothing is written.
    for (int n = 1; n < SettingsStore::PhoneBookSlots; ++n)
        save(QString::number(1000 + n), QStringLiteral("Panel %1").arg(n));
    ASSERT_EQ(stored().size(), 33u);
    prompts.inputs.clear();
    dialer.txtNewnum->setText("5555");
    QTest::mouseClick(dialer.cmdSave, Qt::LeftButton);
    EXPECT_EQ(prompts.messages(MessageKind::Warning).back(),
              "The phone book is full: delete a number before saving another.");
    EXPECT_EQ(stored().size(), 33u);
    EXPECT_EQ(stored().back().Number, "1032");
}

TEST_F(DialerTest, PanelListOfASessionOverTheProjectsPanels)
{
    dialer.SetDialUpOnly(false);
    dialer.SetModemListShown(true);
    auto* row = new QTreeWidgetItem(dialer.lstvwModem, QStringList{"1 - Panel", "0123"});
    dialer.lstvwModem->setCurrentItem(row);
    dialer.show();
    EXPECT_TRUE(dialer.cmdSave->isHidden());
    EXPECT_TRUE(dialer.txtNewnum->isHidden()); // the list covers the number edit
    EXPECT_EQ(dialer.lblnum->text(), "0123");
    // Dial with no row chosen is refused.
    dialer.lstvwModem->clearSelection();
    QTest::mouseClick(dialer.cmdDial, Qt::LeftButton); // disabled until the modem answers
    dialer.cmdDialClick();
    EXPECT_EQ(prompts.last(), "Invalid Phone Number");
}

// Return dials, wherever the keyboard stands in the dialer but on Cancel: in the number box, on
// the list of numbers or with the focus on Dial. A user who presses Enter to dial never ends the
// session instead.
TEST_F(DialerTest, ReturnDialsAndNeverCancels)
{
    for (const Layout& c : Layouts) {
        SCOPED_TRACE(c.name);
        showIn(c);
        QApplication::setActiveWindow(&dialer);
        dialer.cmdDial->setEnabled(true); // as the modem's answer does
        if (!dialer.txtNewnum->isHidden())
            QTest::keyClicks(dialer.txtNewnum, "0123");
        if (c.dialUpOnly)
            dialer.lstvwModem->clearSelection();
        std::vector<QWidget*> places = {QApplication::focusWidget(), dialer.cmdDial};
        if (!dialer.lstvwModem->isHidden() && !c.dialUpOnly)
            places.push_back(dialer.lstvwModem);
        for (QWidget* place : places) {
            ASSERT_NE(place, nullptr) << "nothing has the keyboard";
            SCOPED_TRACE(place->objectName().toStdString() + " " + place->metaObject()->className());
            ASSERT_NE(place, dialer.cmdCancel) << "the dialer opened with the keyboard on Cancel";
            bool cancelled = false;
            dialer.OnCancelled = [&cancelled] { cancelled = true; };
            place->setFocus();
            dialer.lbldialing->hide();
            dialer.txtNewnum->setEnabled(true);
            dialer.cmdDial->setEnabled(true);
            QTest::keyClick(place, Qt::Key_Return);
            testing::RunQueuedCalls();
            EXPECT_FALSE(cancelled) << "Return cancelled the session";
            EXPECT_FALSE(dialer.lbldialing->isHidden()) << "Return did not dial: " << prompts.last().toStdString();
        }
        dialer.OnCancelled = {};
        dialer.hide();
    }
}

// Two clicks on Cancel once missed because it moved down when dialling began: Dial and Cancel
// stay where they were while the dialling line comes and goes, the dots grow and the status
// says anything, in each of the dialer's layouts.
TEST_F(DialerTest, DialAndCancelStayInPlaceWhileDialling)
{
    const QString statuses[] = {
        QStringLiteral("12 S"), QStringLiteral("Timeout Waiting for Modem"), QStringLiteral("Modem did not respond"),
        QStringLiteral("Connected... the modem answered with a status text far longer than any the dialer has room for"),
        QString()};
    for (const Layout& c : Layouts) {
        SCOPED_TRACE(c.name);
        showIn(c);
        const auto place = [&](QWidget* button) {
            QCoreApplication::processEvents(); // the layout follows what changed
            return QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        };
        const QRect cancel = place(dialer.cmdCancel);
        const QRect dial = place(dialer.cmdDial);
        ASSERT_FALSE(cancel.isEmpty());
        dialer.cmdDial->setEnabled(true); // as the modem's answer does
        if (!dialer.txtNewnum->isHidden())
            QTest::keyClicks(dialer.txtNewnum, "0123");
        QTest::mouseClick(dialer.cmdDial, Qt::LeftButton);
        ASSERT_FALSE(dialer.lbldialing->isHidden()) << prompts.last().toStdString();
        EXPECT_EQ(place(dialer.cmdCancel), cancel);
        EXPECT_EQ(place(dialer.cmdDial), dial);
        for (int tick = 0; tick < 10; ++tick) {
            dialer.Timer1Timer();
            EXPECT_EQ(place(dialer.cmdCancel), cancel) << "dots " << dialer.lbldots->text().toStdString();
        }
        for (const QString& status : statuses) {
            dialer.lblstatus->setText(status);
            EXPECT_EQ(place(dialer.cmdCancel), cancel) << status.toStdString();
        }
        // The dial failed: the dialling line goes, and the buttons stay.
        dialer.lbldialing->hide();
        dialer.lbldots->hide();
        EXPECT_EQ(place(dialer.cmdCancel), cancel);
        dialer.hide();
    }
}

} // namespace
} // namespace corvex
