#pragma once
// One running program per user. The first start holds a lock file and listens on a local
// socket beside it; a later start finds the lock taken, asks the running one to come to the
// front and then ends with AlreadyRunningText().

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace corvex {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,          // this process is the running instance; it now listens for raises
        AlreadyRunning, // another process holds the lock; it was asked to raise its window
        Failed,         // the lock could not be checked (errorString says why)
    };

    // folder: where the lock file and the socket live; empty means the user's runtime folder.
    explicit SingleInstance(const QString& folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();
    bool isFirst() const { return m_first; }
    QString errorString() const { return m_error; }
    QString lockFilePath() const;
    QString socketPath() const;

    // Sent by a later start to the running instance.
    static QByteArray RaiseMessage();
    static QString AlreadyRunningText(); // "Corvex is already running."

signals:
    // A later start asked this instance to restore and raise its main window.
    void raiseRequested();

private:
    void onNewConnection();
    bool sendRaise();

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_first = false;
    QString m_error;
};

} // namespace corvex
