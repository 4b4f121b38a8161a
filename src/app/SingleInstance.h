#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running copy of the program per data folder. The copy that runs holds a lock file in the
// folder and listens on a local socket named after it in the user's runtime folder; a later start
// on the same folder finds the lock held, asks the running copy to come forward and ends without
// opening anything there.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The lock file, inside the folder.
    static QString lockFilePath(const QString &dataFolder);

    // Takes the folder's lock for as long as this object lives. False only when another running
    // copy holds it (a lock left by a copy that is gone is taken over); then nothing is written.
    // Needs no application object.
    bool tryLock();

    // For the copy that holds the lock, once the application object exists: from now on a later
    // start on the folder emits activationRequested.
    void listen();

    // For a later start, once the application object exists: asks the running copy to come
    // forward. False when it could not be reached (it may still be starting).
    bool activateRunning();

    // For a later start: the process id of the copy that holds the folder, as its lock file says;
    // 0 when it says none.
    qint64 runningProcessId() const;

signals:
    void activationRequested();

private:
    QString m_folder;
    int m_lockFd = -1; // the open lock file while this copy holds it
    QLocalServer *m_server = nullptr;
};
