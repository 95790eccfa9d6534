#include <gtest/gtest.h>

#include "editors/QrEditNet.h"
#include "editors/QrUpdate.h"
#include "model/QrGlob.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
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
    EXPECT_EQ(wizard.cmdNext->text(), QStringLiteral("Next"));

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
