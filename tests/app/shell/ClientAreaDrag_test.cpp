// Dragging a dialog by a free spot of its client area, and the program's dialogs that use it.

#include <gtest/gtest.h>

#include "app/project/QrNew.h"
#include "app/shell/QrOptions.h"
#include "widgets/ClientAreaDrag.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace corvex;

TEST(ClientAreaDrag, ADragFromAFreeSpotMovesTheWindowButATapOrAPressOnAControlDoesNot)
{
    int moves = 0;
    ClientAreaDrag::SetMover([&moves](QWindow*) {
        ++moves;
        return true;
    });
    struct Restore {
        ~Restore() { ClientAreaDrag::SetMover({}); }
    } restore;

    QDialog dialog;
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    button->move(0, 0);
    auto* label = new QLabel(QStringLiteral("Free text"), &dialog);
    label->move(100, 10);
    dialog.resize(200, 100);
    ClientAreaDrag::Install(&dialog);
    dialog.show();
    ASSERT_TRUE(dialog.windowHandle());
    const QPoint free(150, 80);
    const int far = QApplication::startDragDistance() + 1;

    // A tap: press and release at once, in place. A window manager handed a move now would
    // keep moving the window after the release.
    QTest::mousePress(&dialog, Qt::LeftButton, {}, free, 0);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, free, 0);
    EXPECT_EQ(moves, 0);

    // A jitter within the drag distance is still a tap.
    QTest::mousePress(&dialog, Qt::LeftButton, {}, free);
    QTest::mouseMove(&dialog, free + QPoint(QApplication::startDragDistance() - 1, 0));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, free);
    EXPECT_EQ(moves, 0);

    // Held and moved past the drag distance: one move, and no second one while still held.
    QTest::mousePress(&dialog, Qt::LeftButton, {}, free);
    QTest::mouseMove(&dialog, free + QPoint(0, -far));
    EXPECT_EQ(moves, 1);
    QTest::mouseMove(&dialog, free + QPoint(0, -2 * far));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, free + QPoint(0, -2 * far));
    EXPECT_EQ(moves, 1);

    // A label takes no press: dragging from it moves the window as its background would.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(label, QPoint(2 + far, 2));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(2 + far, 2));
    EXPECT_EQ(moves, 2);

    // The right button, and a press that a control took, move nothing.
    QTest::mousePress(&dialog, Qt::RightButton, {}, free);
    QTest::mouseMove(&dialog, free + QPoint(far, far));
    QTest::mouseRelease(&dialog, Qt::RightButton, {}, free + QPoint(far, far));
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseMove(button, button->rect().center() + QPoint(far, 0));
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(moves, 2) << "a press on a control does not drag";

    // The start dialog and the options use it.
    TfrmNew start;
    TfrmOptions options;
    EXPECT_NE(start.findChild<ClientAreaDrag*>(), nullptr);
    EXPECT_NE(options.findChild<ClientAreaDrag*>(), nullptr);
}
