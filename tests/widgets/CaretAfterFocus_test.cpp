// A text box reached by Tab is told as focused before its caret is told to have moved: a reader
// takes a caret move in a box it was not told of as the focus arriving there, follows it in
// silence, and then says nothing when the focus itself is told (an empty box was never heard).

#include <gtest/gtest.h>

#include "support/gui/ScreenReader.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace corvex::testing;

namespace {

TEST(CaretAfterFocus, ABoxReachedByTabIsToldFocusedBeforeItsCaretMoves)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* find = new QLineEdit(&window);
    auto* replace = new QLineEdit(&window);
    auto* filled = new QLineEdit(QStringLiteral("Stairs"), &window);
    for (QLineEdit* box : {find, replace, filled})
        layout->addWidget(box);
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    find->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();

    ScreenReaderListener listener;
    for (QLineEdit* box : {replace, filled}) {
        SCOPED_TRACE(box->text().toStdString());
        listener.Clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box);
        bool told = false;
        for (const HeardUpdate& update : listener.Heard()) {
            if (update.Object != box)
                continue;
            if (update.Type == QAccessible::Focus)
                told = true;
            EXPECT_TRUE(told || update.Type != QAccessible::TextCaretMoved) << "a caret move before the focus";
        }
        EXPECT_TRUE(told);
    }
    // Typed into once told, the caret moves are told as ever.
    listener.Clear();
    QTest::keyClick(filled, Qt::Key_Home);
    EXPECT_FALSE(listener.Of(filled, QAccessible::TextCaretMoved).empty());
}

} // namespace
