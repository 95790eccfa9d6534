#include <gtest/gtest.h>

#include "app/project/ProjectFiles.h"
#include "app/shell/QrMain.h"
#include "support/gui/MainWindowFixture.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"

#include <QAction>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

using namespace corvex;
using namespace corvex::testing;

namespace {

QByteArray saveAsFileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The real Save As dialog and its "already exists" question, driven by the keyboard as a
// person answers them. Each step runs once the modal window it expects is open.
class MainSaveAsTest : public ::testing::Test {
protected:
    // Runs step on the next modal window that opens (the innermost one open when it runs).
    static void onNextModal(std::function<void(QWidget&)> step)
    {
        QTimer::singleShot(0, qApp, [step = std::move(step)] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr) << "no modal window is open";
            step(*modal);
        });
    }
    // Types the name into the file dialog and presses Return; answer runs on the question
    // that follows when the file exists.
    static void chooseFile(QWidget& modal, const QString& name, std::function<void(QMessageBox&)> answer)
    {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr) << modal.metaObject()->className();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        // The name as typed (typing it key by key lets the dialog's completer take keys).
        edit->setText(name);
        onNextModal([answer = std::move(answer)](QWidget& box) {
            auto* question = qobject_cast<QMessageBox*>(&box);
            ASSERT_NE(question, nullptr) << box.metaObject()->className();
            EXPECT_TRUE(question->text().contains(QStringLiteral("already exists")));
            answer(*question);
        });
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // After the dialogs: the main window is shown, usable and in front of no modal window.
    static void expectMainWindowBack(TfrmMain& window)
    {
        EXPECT_FALSE(window.isHidden());
        EXPECT_TRUE(window.isEnabled());
        EXPECT_FALSE(window.isMinimized());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(ModalDepth(), 0);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<QFileDialog*>(top) || qobject_cast<QMessageBox*>(top)) {
                EXPECT_TRUE(top->isHidden()) << top->metaObject()->className();
            }
        }
    }

    MainWindowBench bench;
};

} // namespace

TEST_F(MainSaveAsTest, OverwriteQuestionAnsweredByKeyboardReplacesOnlyOnYes)
{
    TfrmMain& window = bench.openShown("Site.qsn");
    ASSERT_TRUE(window.Project().IsOpen());
    window.activateWindow();
    QApplication::processEvents();
    const std::string site = bench.projectPath("Site.qsn");
    const std::string other = bench.projectPath("Other.qsn");
    {
        QFile file(QString::fromStdString(other));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's file");
    }
    const QByteArray otherBefore = saveAsFileBytes(other);
    const QByteArray siteBefore = saveAsFileBytes(site);
    QtPromptService real;
    const PromptOverride useTheRealDialogs(real);

    struct Answer {
        const char* how;
        std::function<void(QMessageBox&)> keys;
    };
    // No is the question's default: Return, Escape, and the keys of the random run that once
    // left no window on screen (Alt+V, Down six times, Return) all keep the file.
    const Answer keep[] = {
        {"Return", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"Alt+V, Down x6, Return",
         [](QMessageBox& box) {
             QTest::keyClick(&box, Qt::Key_V, Qt::AltModifier);
             for (int i = 0; i < 6; ++i)
                 QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, Qt::Key_Down);
             QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, Qt::Key_Return);
         }},
    };
    for (const Answer& answer : keep) {
        SCOPED_TRACE(answer.how);
        bool backInTheDialog = false;
        onNextModal([&](QWidget& dialog) {
            // Over the main window, also when the dialog before left no window active.
            EXPECT_EQ(dialog.parentWidget(), &window);
            chooseFile(dialog, QString::fromStdString(other), answer.keys);
            // Refused: the file dialog is still open, with the name; Escape leaves it.
            backInTheDialog = QApplication::activeModalWidget() == &dialog && !dialog.isHidden();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        window.mnuSaveAs->trigger();
        EXPECT_TRUE(backInTheDialog);
        EXPECT_EQ(saveAsFileBytes(other), otherBefore);
        EXPECT_EQ(window.Project().CurrentProjectPath(), site);
        expectMainWindowBack(window);
    }

    // Yes, reached with Shift+Tab from the default No and pressed with Return, replaces it:
    // the project is saved there and opened from there.
    onNextModal([&](QWidget& dialog) {
        EXPECT_EQ(dialog.parentWidget(), &window);
        chooseFile(dialog, QString::fromStdString(other), [](QMessageBox& box) {
            QWidget* focused = box.focusWidget();
            ASSERT_EQ(focused, static_cast<QWidget*>(box.button(QMessageBox::No)));
            QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_EQ(box.focusWidget(), static_cast<QWidget*>(box.button(QMessageBox::Yes)));
            QTest::keyClick(box.focusWidget(), Qt::Key_Return);
        });
    });
    window.mnuSaveAs->trigger();
    EXPECT_EQ(window.Project().CurrentProjectPath(), other);
    EXPECT_TRUE(window.Project().IsOpen());
    EXPECT_NE(saveAsFileBytes(other), otherBefore);
    EXPECT_EQ(saveAsFileBytes(site), siteBefore);
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Other.qsn"))) << window.windowTitle().toStdString();
    expectMainWindowBack(window);
}

// Spaces typed at either end of the name in Save As are no part of the file's name: "Wing B "
// and " Wing C.qsn " are saved as "Wing B.qsn" and "Wing C.qsn", and opened from there.
TEST_F(MainSaveAsTest, SpacesAtTheEndsOfATypedNameAreDropped)
{
    TfrmMain& window = bench.openShown("Site.qsn");
    window.activateWindow();
    QApplication::processEvents();
    QtPromptService real;
    const PromptOverride useTheRealDialogs(real);
    struct Typed {
        const char* name;
        const char* saved;
    };
    for (const Typed& typed : {Typed{"Wing B ", "Wing B.qsn"}, Typed{" Wing C.qsn ", "Wing C.qsn"}}) {
        SCOPED_TRACE(typed.name);
        onNextModal([&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromStdString(bench.projectPath("")) + QString::fromLatin1(typed.name));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        window.mnuSaveAs->trigger();
        const std::string expected = bench.projectPath(typed.saved);
        EXPECT_EQ(window.Project().CurrentProjectPath(), expected);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(expected)));
        expectMainWindowBack(window);
    }
}
