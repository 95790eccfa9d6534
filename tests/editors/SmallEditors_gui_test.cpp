#include <gtest/gtest.h>

#include "editors/QRSelPro.h"
#include "editors/QrEditLIO.h"
#include "editors/QrEditNet.h"
#include "editors/QrModem.h"
#include "editors/QrUpdate.h"
#include "model/QrGlob.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/RadioGroup.h"
#include "widgets/KeyboardAccess.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace corvex;

namespace {

TEST(SiteDialogTest, NameStopsAt25CharactersAndTheTimeOutsAreListed)
{
    TfrmEditSite dialog;
    QTest::keyClicks(dialog.txtName, QString(26, QLatin1Char('n')));
    EXPECT_EQ(dialog.txtName->text(), QString(25, QLatin1Char('n')));
    ASSERT_EQ(dialog.cmbDialTimeout->count(), 4);
    EXPECT_EQ(dialog.cmbDialTimeout->itemText(0), QStringLiteral("60 Seconds"));
    dialog.cmbDialTimeout->setCurrentIndex(3);
    EXPECT_EQ(dialog.cmbDialTimeout->currentText(), QStringLiteral("4 Minute(s)"));

    // OK with a name accepts; without one it closes as Cancel.
    dialog.show();
    dialog.cmdOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    dialog.show();
    dialog.txtName->clear();
    dialog.cmdOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.isHidden());
}

TEST(UpdateWizardTest, NextConnectsAndDisablesItselfAndCancelCloses)
{
    TfrmUpdate wizard;
    wizard.show();
    EXPECT_EQ(wizard.pgcUpdate->currentWidget(), wizard.tabStart);
    EXPECT_TRUE(wizard.cmdNext->isEnabled());
    EXPECT_EQ(WithoutMnemonic(wizard.cmdNext->text()), QStringLiteral("Next"));

    QTest::mouseClick(wizard.cmdNext, Qt::LeftButton);
    EXPECT_EQ(wizard.pgcUpdate->currentWidget(), wizard.tabSearch);
    EXPECT_EQ(wizard.lblProgress->text(), QStringLiteral("Connecting..."));
    EXPECT_FALSE(wizard.cmdNext->isEnabled());
    EXPECT_EQ(wizard.aniSearch->maximum(), 0); // the busy animation runs

    QTest::mouseClick(wizard.cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(wizard.isHidden());
    EXPECT_EQ(wizard.result(), QDialog::Rejected);

    // Shown again, it starts over.
    wizard.show();
    EXPECT_EQ(wizard.pgcUpdate->currentWidget(), wizard.tabStart);
    EXPECT_TRUE(wizard.cmdNext->isEnabled());
}

} // namespace

namespace {

TEST(NodeTypeDialogTest, EachProjectKindShowsItsGroupAndAnswersItsLetters)
{
    enum class Kind { SinglePanel, SecondFileType, Standard };
    struct Case {
        Kind kind;
        int choice; // -1: OK without touching anything
        char letter;
    };
    const Case cases[] = {
        {Kind::SinglePanel, -1, 'H'},    {Kind::SinglePanel, 1, 'A'},     {Kind::SinglePanel, 0, 'H'},
        {Kind::SecondFileType, -1, 'U'}, {Kind::SecondFileType, 1, '0'},  {Kind::SecondFileType, 2, 'L'},
        {Kind::Standard, -1, 'H'},       {Kind::Standard, 1, 'A'},        {Kind::Standard, 2, '0'},
        {Kind::Standard, 3, 'L'},
    };
    TfrmSelectProtocol dialog; // one window, reused as the program does
    for (const Case& c : cases) {
        RadioGroup* shown = nullptr;
        switch (c.kind) {
        case Kind::SinglePanel: dialog.ShowLoopProtocols(); shown = dialog.radLoopProto; break;
        case Kind::SecondFileType: dialog.ShowRorezNodeTypes(); shown = dialog.radZephra; break;
        case Kind::Standard: dialog.showNetworkNodeTypes(); shown = dialog.radProtocol; break;
        }
        dialog.show();
        for (RadioGroup* group : {dialog.radLoopProto, dialog.radZephra, dialog.radProtocol, dialog.radaponly,
                                  dialog.radOstaonly})
            EXPECT_EQ(group->isHidden(), group != shown) << group->items().join(',').toStdString();
        EXPECT_TRUE(dialog.cmdOK->isEnabled());
        EXPECT_EQ(shown->itemIndex(), 0);
        if (c.choice >= 0)
            shown->button(c.choice)->click();
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        const char letter = c.kind == Kind::SinglePanel      ? dialog.GetLoopProtocol()
                            : c.kind == Kind::SecondFileType ? dialog.GetChosenNodeType()
                                                             : dialog.networkNodeType();
        EXPECT_EQ(letter, c.letter) << static_cast<int>(c.kind) << " choice " << c.choice;
    }
    // Cancel: the dialog answers Cancel and the caller reads no letter.
    dialog.ShowRorezNodeTypes();
    dialog.show();
    dialog.radZephra->button(2)->click();
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The next opening starts again at the first choice.
    dialog.show();
    EXPECT_EQ(dialog.radZephra->itemIndex(), 0);
}

} // namespace

namespace {

TEST(SmallEditorsTest, SiteModemAndPanelIODialogsMoveFromAnyFreeSpot)
{
    TfrmEditSite site;
    TfrmModem modem;
    TfrmEditLIO panelIO;
    for (QDialog* dialog : std::initializer_list<QDialog*>{&site, &modem, &panelIO})
        EXPECT_NE(dialog->findChild<ClientAreaDrag*>(), nullptr) << dialog->windowTitle().toStdString();
}

} // namespace
