#include <gtest/gtest.h>
#include "support/gui/ScriptedPrompts.h"
#include <QApplication>
#include <QTableWidget>
#include <QScrollBar>

#include "editors/QRSelPro.h"
#include "editors/QrEditLIO.h"
#include "editors/QrEditNet.h"
#include "editors/QrIOMod.h"
#include "editors/QrModem.h"
#include "editors/QrUpdate.h"
#include "support/gui/GridCells.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/RadioGroup.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace corvex;
using namespace corvex::testing;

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
    enum class Kind { SinglePanel, ZephraProject, Standard };
    struct Case {
        Kind kind;
        int choice; // -1: OK without touching anything
        char letter;
    };
    const Case cases[] = {
        {Kind::SinglePanel, -1, 'H'},    {Kind::SinglePanel, 1, 'A'},     {Kind::SinglePanel, 0, 'H'},
        {Kind::ZephraProject, -1, 'U'}, {Kind::ZephraProject, 1, '0'},  {Kind::ZephraProject, 2, 'L'},
        {Kind::Standard, -1, 'H'},       {Kind::Standard, 1, 'A'},        {Kind::Standard, 2, '0'},
        {Kind::Standard, 3, 'L'},
    };
    TfrmSelectProtocol dialog; // one window, reused as the program does
    for (const Case& c : cases) {
        RadioGroup* shown = nullptr;
        switch (c.kind) {
        case Kind::SinglePanel: dialog.ShowLoopProtocols(); shown = dialog.radLoopProto; break;
        case Kind::ZephraProject: dialog.ShowRorezNodeTypes(); shown = dialog.radZephra; break;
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
                            : c.kind == Kind::ZephraProject ? dialog.GetChosenNodeType()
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

// The choice a person makes with the arrows is the choice OK answers: the focused button is the
// chosen one, as it is read out, also in a window opened again after another choice. Down at the
// last choice stays there.
TEST(NodeTypeDialogTest, TheArrowsChooseWhatOKAnswers)
{
    TfrmSelectProtocol dialog;
    const char letters[] = {'H', 'A', '0', 'L', 'L'};
    for (int downs = 0; downs < 5; ++downs) {
        SCOPED_TRACE("Down pressed " + std::to_string(downs) + " times");
        dialog.showNetworkNodeTypes();
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QWidget* focus = dialog.focusWidget();
        ASSERT_NE(focus, nullptr);
        // Each opening starts on the first choice, focused where it is chosen.
        EXPECT_EQ(focus, dialog.radProtocol->button(0));
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QWidget* now = QApplication::focusWidget();
        auto* button = qobject_cast<QRadioButton*>(now);
        ASSERT_NE(button, nullptr) << (now ? now->metaObject()->className() : "nothing");
        EXPECT_TRUE(button->isChecked()) << button->text().toStdString();
        QTest::keyClick(now, Qt::Key_Return);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.networkNodeType(), letters[downs]);
    }
}

TEST(SmallEditorsTest, SiteModemAndPanelIODialogsMoveFromAnyFreeSpot)
{
    TfrmEditSite site;
    TfrmModem modem;
    TfrmEditLIO panelIO;
    for (QDialog* dialog : std::initializer_list<QDialog*>{&site, &modem, &panelIO})
        EXPECT_NE(dialog->findChild<ClientAreaDrag*>(), nullptr) << dialog->windowTitle().toStdString();
}

// Clicking a zone cell of the Local I/O grid and typing into it leaves the grid where it was:
// the channel names in the first column stay whole.
TEST(SmallEditorsTest, TypingAZoneIntoThePanelIOGridKeepsTheChannelNamesWhole)
{
    ScriptedPrompts prompts;
    TfrmEditLIO panelIO;
    panelIO.PrepareGrids(false);
    panelIO.show();
    QApplication::processEvents();
    QTableWidget* grid = panelIO.stg1;
    for (const int row : {0, 3}) {
        const QRect cell = grid->visualRect(grid->model()->index(row, TfrmEditLIO::ZoneColumn));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("12"));
        EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << row;
        EXPECT_EQ(grid->columnViewportPosition(TfrmEditLIO::NameColumn), 0) << row;
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    const int last = TfrmEditLIO::ZoneColumn;
    EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width());
    panelIO.hide();
}

} // namespace

namespace {

// Qt's warnings while it lives: an item view names an editor it no longer owns there.
class QtWarnings {
public:
    QtWarnings() { s_seen.clear(); m_previous = qInstallMessageHandler(&QtWarnings::record); }
    ~QtWarnings() { qInstallMessageHandler(m_previous); }
    const QStringList& seen() const { return s_seen; }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& text) { s_seen << text; }
    static inline QStringList s_seen;
    QtMessageHandler m_previous = nullptr;
};

// Cells typed one after another, each ended with Enter, faster than the window gets its turn:
// every edit ends once, on the editor that was open, and what was typed is in the grid.
// (An editor closed by the next cell and deleted before its queued Enter arrived used to be
// used after it was gone: a crash in the optimised build.)
TEST(GridCellEditTest, EnterFollowedAtOnceByTheNextCellEndsEachEditOnce)
{
    TfrmEditLIO panelIO;
    TfrmIOModule module;
    struct Grid {
        const char* window;
        QDialog* dialog;
        QTabWidget* tabs;
        QTableWidget* grid;
        int column;
    };
    for (const Grid& g : {Grid{"panel I/O", &panelIO, panelIO.pgc, panelIO.stg1, TfrmEditLIO::ZoneColumn},
                          Grid{"I/O module", &module, module.pgcIOMod, module.stg18, 2}}) {
        SCOPED_TRACE(g.window);
        g.dialog->show();
        g.tabs->setCurrentWidget(g.grid->parentWidget());
        QtWarnings warnings;
        for (int row = 0; row < 3; ++row) {
            QPointer<QLineEdit> editor = DoubleClickCell(*g.grid, row, g.column);
            ASSERT_TRUE(editor) << row;
            editor->selectAll();
            QTest::keyClicks(editor, QString::number(11 + row));
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(warnings.seen().filter(QStringLiteral("editor")).isEmpty()) << warnings.seen().join(u'\n').toStdString();
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(g.grid->item(row, g.column)->text(), QString::number(11 + row));
        g.dialog->hide();
    }
}

} // namespace
