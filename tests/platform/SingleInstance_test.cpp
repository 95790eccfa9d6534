/*
 * Checks the single-instance guard kept in a given folder. The first object to claim the folder
 * becomes First and listens on a local socket. A later claim on the same folder reports
 * AlreadyRunning and sends a raise request, which the first object turns into its raiseRequested
 * signal. Only the exact RaiseMessage bytes count as a request. The signal arrives through the
 * event loop, so each test waits on a QSignalSpy instead of counting at once.
 */
#include <gtest/gtest.h>

#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace corvex;

TEST(SingleInstance, ASecondStartFindsTheFirstAndRaisesIt)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First) << first.errorString().toStdString();
    EXPECT_TRUE(first.isFirst());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    SingleInstance second(dir.path());
    EXPECT_EQ(second.claim(), SingleInstance::Claim::AlreadyRunning);
    EXPECT_FALSE(second.isFirst());
    // second.claim() returns before the first object has read the message; wait() runs the event
    // loop for up to 5000 ms until the signal comes.
    EXPECT_TRUE(raised.wait(5000));
    EXPECT_EQ(raised.count(), 1);
    EXPECT_EQ(SingleInstance::AlreadyRunningText(), QStringLiteral("Corvex is already running."));
}

TEST(SingleInstance, OnlyTheRaiseMessageRaises)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    // A stranger's message, then an overlong one, then a real request: one raise only.
    for (const QByteArray& message : {QByteArray("hello\n"), QByteArray(1000, 'r'), SingleInstance::RaiseMessage()}) {
        // Each message gets its own connection, so the stranger's text, the 1000-byte message and
        // the real request never share one stream.
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(message);
        ASSERT_TRUE(socket.waitForBytesWritten(5000));
        socket.disconnectFromServer();
    }
    EXPECT_TRUE(raised.wait(5000));
    // After the first raise, a few more event-loop passes give any wrongly accepted message time
    // to emit as well, before the count is checked.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(raised.count(), 1);
}

TEST(SingleInstance, TheLockIsFreeAgainAfterTheFirstEndsAndOldSocketsAreReplaced)
{
    QTemporaryDir dir;
    {
        // Ending this scope destroys the first instance, and the claim must then be free for the
        // next one.
        SingleInstance first(dir.path());
        ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    }
    // A socket file left behind by a crashed run.
    {
        // Opening for writing creates an empty file where the socket lived. next must still come
        // out First with an empty errorString, so the leftover is replaced rather than reported.
        QFile stale(dir.filePath("Corvex.socket"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance next(dir.path());
    ASSERT_EQ(next.claim(), SingleInstance::Claim::First) << next.errorString().toStdString();
    EXPECT_TRUE(next.errorString().isEmpty()) << next.errorString().toStdString();
    QSignalSpy raised(&next, &SingleInstance::raiseRequested);
    SingleInstance later(dir.path());
    EXPECT_EQ(later.claim(), SingleInstance::Claim::AlreadyRunning);
    EXPECT_TRUE(raised.wait(5000));
}
