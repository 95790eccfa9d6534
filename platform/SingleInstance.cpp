/*
 * Decides whether this process is the user's only running instance. claim() takes a lock file in a
 * per-user folder without waiting. The process that gets the lock removes any socket file left at
 * its path and listens on a local socket that only the same user may reach; a process that does
 * not get it connects to that socket, sends RaiseMessage() and reports AlreadyRunning. Each
 * incoming connection is read one line at a time, and only an exact raise line emits
 * raiseRequested(). The lock and the server are owned for the object's whole life and released by
 * the destructor.
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace corvex {

namespace {

constexpr int RaiseTimeoutMs = 2000;
// A raise request is one short line; a peer that sends more is not one of us.
constexpr qint64 MaxMessageBytes = 64;

QString defaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/corvex-") + QString::number(::geteuid());
    return folder;
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder.isEmpty() ? defaultFolder() : folder)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::lockFilePath() const
{
    return m_folder + QStringLiteral("/Corvex.lock");
}

QString SingleInstance::socketPath() const
{
    return m_folder + QStringLiteral("/Corvex.socket");
}

QByteArray SingleInstance::RaiseMessage()
{
    return QByteArrayLiteral("raise\n");
}

QString SingleInstance::AlreadyRunningText()
{
    return QStringLiteral("Corvex is already running.");
}

SingleInstance::Claim SingleInstance::claim()
{
    // A second claim() after winning keeps the lock it already holds instead of locking again.
    if (m_first)
        return Claim::First;
    if (!QDir().mkpath(m_folder)) {
        m_error = QStringLiteral("Cannot create the folder %1").arg(m_folder);
        return Claim::Failed;
    }
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // The lock is held for the whole run: it goes stale only when its process has died.
    m_lock->setStaleLockTime(0);
    // tryLock(0) does not wait. LockFailedError means another live process holds the lock; any
    // other error counts as Failed.
    if (!m_lock->tryLock(0)) {
        const QLockFile::LockError why = m_lock->error();
        m_lock.reset();
        if (why == QLockFile::LockFailedError) {
            sendRaise(); // a running instance that cannot be reached is still running
            return Claim::AlreadyRunning;
        }
        m_error = QStringLiteral("Cannot lock %1").arg(lockFilePath());
        return Claim::Failed;
    }
    m_first = true;

    // The lock is ours, so a socket file left at this path belongs to a process that died.
    QLocalServer::removeServer(socketPath());
    // Parented to this object, so it is deleted with it; UserAccessOption lets only the same user
    // connect.
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    // A failure to listen still returns First: only the lock decides which instance runs.
    if (!m_server->listen(socketPath()))
        m_error = QStringLiteral("This instance cannot be raised by later starts: %1").arg(m_server->errorString());
    return Claim::First;
}

bool SingleInstance::sendRaise()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    // Each wait is bounded by RaiseTimeoutMs, so an instance that hangs delays a later start by at
    // most three timeouts.
    if (!socket.waitForConnected(RaiseTimeoutMs))
        return false;
    socket.write(RaiseMessage());
    const bool sent = socket.waitForBytesWritten(RaiseTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(RaiseTimeoutMs);
    return sent;
}

void SingleInstance::onNewConnection()
{
    // Drains every queued connection; each socket deletes itself once it disconnects.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto readRequest = [this, socket] {
            // Without a full line the request waits for the next readyRead; more than
            // MaxMessageBytes buffered with no newline ends the connection.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MaxMessageBytes)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(MaxMessageBytes + 1);
            socket->disconnectFromServer();
            // Any other line is dropped silently; the socket is disconnected in either case.
            if (line == RaiseMessage())
                emit raiseRequested();
        };
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        // Bytes that arrived before the connection was taken would not raise readyRead again, so
        // they are read at once.
        if (socket->bytesAvailable() > 0)
            readRequest();
    }
}

} // namespace corvex
