#include <gtest/gtest.h>

#include "widgets/RadioGroup.h"
#include "widgets/SpinEdit.h"
#include "widgets/TriStateCheck.h"
#include "support/gui/ScreenReader.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

using namespace corvex;

TEST(RadioGroup, EveryChangeIsAnnouncedOnceWhetherByCodeOrByTheUser)
{
    RadioGroup group(QStringLiteral("Mode"));
    group.setItems({"A", "B", "C"});
    group.show();
    EXPECT_EQ(group.itemIndex(), -1);
    QSignalSpy spy(&group, &RadioGroup::itemIndexChanged);

    group.setItemIndex(1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 1);

    group.setItemIndex(1); // no change, no signal
    EXPECT_EQ(spy.count(), 0);

    group.setItemIndex(2); // unchecking B must not announce a second change
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 2);

    QTest::mouseClick(group.button(0), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 0);
    EXPECT_EQ(group.itemIndex(), 0);

    group.setItemIndex(-1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), -1);
    for (int i = 0; i < group.count(); ++i)
        EXPECT_FALSE(group.button(i)->isChecked());

    group.setItemIndex(7); // outside the items: nothing chosen, already so
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(group.itemIndex(), -1);
}

TEST(RadioGroup, RemovingItemsKeepsTheChoiceOnItsItem)
{
    RadioGroup group;
    group.setItems({"A", "B", "C", "D"});
    group.setItemIndex(2);
    QSignalSpy spy(&group, &RadioGroup::itemIndexChanged);

    group.removeItem(0); // C moves to index 1 and stays chosen
    EXPECT_EQ(group.items(), QStringList({"B", "C", "D"}));
    EXPECT_EQ(group.itemIndex(), 1);
    EXPECT_TRUE(group.button(1)->isChecked());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 1);

    group.removeItem(2); // after the choice: nothing changes
    EXPECT_EQ(group.itemIndex(), 1);
    EXPECT_EQ(spy.count(), 0);

    group.removeItem(1); // the chosen item itself
    EXPECT_EQ(group.itemIndex(), -1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), -1);

    group.removeItem(5);
    EXPECT_EQ(group.count(), 1);
    EXPECT_EQ(group.button(3), nullptr);
}

TEST(SpinEdit, KeepsWhatWasTypedAndAnswersAValueOnlyForAWholeNumber)
{
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"", std::nullopt},          {"-3", -3},           {"abc", std::nullopt}, {" 12 ", 12},
        {"12.5", std::nullopt},      {"+7", 7},            {"+-7", std::nullopt}, {"2147483647", 2147483647},
        {"2147483648", std::nullopt}, {"99999999999", std::nullopt}, {"07", 7}, {"-0", 0}, {"\t7\t", 7},
        {"   ", std::nullopt},       {"1 2", std::nullopt},
    };
    SpinEdit spin;
    spin.setRange(0, 10);
    for (const Case& c : cases) {
        spin.setRawText(QString::fromLatin1(c.text));
        EXPECT_EQ(spin.rawText(), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(spin.value(), c.value) << c.text;
    }

}

// Every key is taken: a number past the range, below it, or letters stay as typed, leaving the
// box changes nothing, and OK's words name the box and its range while the box still shows what
// was typed (a zone of 501 is not made 500 for a second OK to store).
TEST(SpinEdit, KeepsEveryKeyAndOkNamesTheBoxAndItsRange)
{
    struct Typed {
        int32_t minimum, maximum;
        const char* keys;
        const char* message; // OK's words; none when the number is of the range
        const char* after;   // the box after OK
    };
    const Typed typed[] = {
        {0, 500, "501", "Zone must be a number from 0 to 500", "501"},
        {0, 500, "9999", "Zone must be a number from 0 to 500", "9999"},
        {0, 500, "-3", "Zone must be a number from 0 to 500", "-3"},
        {0, 500, "ab", "Zone must be a number from 0 to 500", "ab"},
        {0, 500, "500", nullptr, "500"},
        {6, 72, "5", "Zone must be a number from 6 to 72", "5"},
        {-10, 10, "-11", "Zone must be a number from -10 to 10", "-11"},
        {0, 2147483647, "99999999999", "Zone must be a number from 0 to 2147483647", "99999999999"},
        {0, 500, "", "Zone must be a number from 0 to 500", ""},
        {0, 500, "50", nullptr, "50"},
    };
    for (const Typed& t : typed) {
        SpinEdit spin;
        spin.setAccessibleName(QStringLiteral("Zone"));
        spin.setRange(t.minimum, t.maximum);
        spin.setRawText(QStringLiteral("1"));
        spin.setFocus();
        QTest::keyClick(&spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&spin, Qt::Key_Delete);
        QTest::keyClicks(&spin, QString::fromLatin1(t.keys));
        EXPECT_EQ(spin.rawText(), QString::fromLatin1(t.keys)) << t.keys << " in " << t.minimum << ".." << t.maximum;
        EXPECT_TRUE(spin.Edited()) << t.keys;
        spin.clearFocus();
        EXPECT_EQ(spin.rawText(), QString::fromLatin1(t.keys)) << t.keys << ": leaving the box changed it";
        EXPECT_EQ(spin.CheckAtOk(), t.message ? QString::fromLatin1(t.message) : QString()) << t.keys;
        EXPECT_EQ(spin.rawText(), QString::fromLatin1(t.after)) << t.keys;
    }
    // A text the program sets is shown as it is, and OK's message names the field and range.
    SpinEdit spin;
    spin.setRange(6, 72);
    spin.setRawText(QStringLiteral("9999"));
    EXPECT_EQ(spin.rawText(), QStringLiteral("9999"));
    EXPECT_EQ(spin.RangeMessage(QStringLiteral("Standby Period")),
              QStringLiteral("Standby Period must be a number from 6 to 72"));
    EXPECT_EQ(spin.CheckAtOk(), QStringLiteral("The number must be a number from 6 to 72"));
    for (const char* text : {"6", "72", " 48 "}) {
        spin.setRawText(QString::fromLatin1(text));
        EXPECT_TRUE(spin.RangeMessage(QStringLiteral("Standby Period")).isEmpty()) << text;
    }
    for (const char* text : {"", "5", "x"}) {
        spin.setRawText(QString::fromLatin1(text));
        EXPECT_FALSE(spin.InRange()) << text;
    }
}

TEST(SpinEdit, StepsStayInsideTheRange)
{
    SpinEdit spin;
    spin.setRange(1, 3);
    spin.setValue(2);
    spin.stepBy(5);
    EXPECT_EQ(spin.value(), 3);
    spin.stepBy(-10);
    EXPECT_EQ(spin.value(), 1);
    spin.setRawText(QStringLiteral("x"));
    spin.stepBy(1);
    EXPECT_EQ(spin.value(), 2);
    SpinEdit bySeconds;
    bySeconds.setRange(90, 300);
    bySeconds.setSingleStep(5);
    bySeconds.setValue(120);
    bySeconds.stepBy(2);
    EXPECT_EQ(bySeconds.value(), 130);
    bySeconds.stepBy(-100);
    EXPECT_EQ(bySeconds.value(), 90);
}

// A screen reader reads the number the box shows and its range through the value interface,
// and nothing while the text is no number; a value it sets is what the box then shows.
TEST(SpinEdit, AScreenReaderReadsAndSetsTheNumberShown)
{
    SpinEdit spin;
    spin.setRange(1, 72);
    spin.show();
    QTest::keyClick(&spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&spin, QStringLiteral("48"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&spin);
    ASSERT_NE(face, nullptr);
    QAccessibleValueInterface* value = face->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue(), QVariant(48));
    EXPECT_EQ(value->minimumValue(), QVariant(1));
    EXPECT_EQ(value->maximumValue(), QVariant(72));
    QTest::keyClick(&spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&spin, QStringLiteral("x"));
    EXPECT_FALSE(value->currentValue().isValid());
    value->setCurrentValue(12);
    EXPECT_EQ(spin.rawText(), QStringLiteral("12"));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("12"));
}

TEST(TriStateCheck, TextsAndParentSummary)
{
    EXPECT_EQ(CheckStateOfText("True"), Qt::Checked);
    EXPECT_EQ(CheckStateOfText("false"), Qt::Unchecked);
    EXPECT_EQ(CheckStateOfText(""), Qt::PartiallyChecked);
    EXPECT_EQ(CheckStateOfText("yes"), Qt::PartiallyChecked);
    EXPECT_EQ(TextOfCheckState(Qt::Checked), "True");
    EXPECT_EQ(TextOfCheckState(Qt::Unchecked), "False");
    EXPECT_EQ(TextOfCheckState(Qt::PartiallyChecked), "");

    const auto C = Qt::Checked, U = Qt::Unchecked, P = Qt::PartiallyChecked;
    struct Case {
        std::vector<Qt::CheckState> children;
        Qt::CheckState summary;
    };
    const Case cases[] = {
        {{}, U}, {{C}, C}, {{U}, U}, {{C, C, C}, C}, {{U, U}, U}, {{C, U}, P}, {{U, C, C}, P}, {{P}, P}, {{C, P, C}, P},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SummaryOfChildren(c.children), c.summary);

    QTreeWidget tree;
    tree.setColumnCount(2);
    auto* parent = new QTreeWidgetItem(&tree);
    auto* a = new QTreeWidgetItem(parent);
    auto* b = new QTreeWidgetItem(parent);
    SetCheckCell(a, 1, "True");
    SetCheckCell(b, 1, "False");
    SummariseChildren(parent, 1);
    EXPECT_EQ(CheckCellText(parent, 1), "");
    SetCheckCell(b, 1, "TRUE");
    SummariseChildren(parent, 1);
    EXPECT_EQ(CheckCellText(parent, 1), "True");
    EXPECT_EQ(CheckCellText(a, 1), "True");
}

// A radio button's Alt letter chooses it before it takes the focus, so the focus a reader is told
// of carries the new state: the toolkit's own moved the focus first and checked the button a
// moment later, and the reader said "not selected". Both kinds of radio button: a RadioGroup's
// and a plain one among its siblings.
TEST(RadioButtonLetter, ChoosesTheButtonBeforeTheFocusIsTold)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit(&dialog);
    layout->addWidget(edit);
    auto* group = new RadioGroup(QStringLiteral("Mode"), &dialog);
    group->setItems({QStringLiteral("&Alpha"), QStringLiteral("&Beta")});
    group->setItemIndex(0);
    layout->addWidget(group);
    auto* box = new QGroupBox(QStringLiteral("Kind"), &dialog);
    auto* boxLayout = new QVBoxLayout(box);
    auto* gamma = new QRadioButton(QStringLiteral("&Gamma"), box);
    auto* delta = new QRadioButton(QStringLiteral("&Delta"), box);
    boxLayout->addWidget(gamma);
    boxLayout->addWidget(delta);
    gamma->setChecked(true);
    layout->addWidget(box);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    const std::pair<Qt::Key, QRadioButton*> letters[] = {{Qt::Key_B, group->button(1)}, {Qt::Key_D, delta}};
    for (const auto& [letter, radio] : letters) {
        SCOPED_TRACE(radio->text().toStdString());
        edit->setFocus();
        corvex::testing::ScreenReaderListener reader;
        QTest::keyClick(edit, letter, Qt::AltModifier);
        EXPECT_TRUE(radio->isChecked()) << "not chosen by its letter at once";
        EXPECT_TRUE(radio->hasFocus());
        const QObject* told = radio;
        const auto& heard = reader.Heard();
        const auto focus = std::find_if(heard.begin(), heard.end(), [told](const corvex::testing::HeardUpdate& u) {
            return u.Type == QAccessible::Focus && u.Object == told;
        });
        const auto checked = std::find_if(heard.begin(), heard.end(), [told](const corvex::testing::HeardUpdate& u) {
            return u.Type == QAccessible::StateChanged && u.Object == told && u.Changed.checked;
        });
        ASSERT_NE(focus, heard.end()) << "the focus was not told";
        ASSERT_NE(checked, heard.end()) << "the choice was not told";
        EXPECT_LT(checked - heard.begin(), focus - heard.begin()) << "the focus was told before the button was chosen";
    }
    EXPECT_EQ(group->itemIndex(), 1);
    EXPECT_FALSE(gamma->isChecked());
}
