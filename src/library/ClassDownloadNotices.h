#pragma once

#include <QObject>

class ClassDownload;

// Tells the rest of the application how a class's download goes, from the run's signals: the
// releases list through "DOWNLOAD-STARTED" and "DOWNLOAD-COMPLETED", every class screen through
// "CLASS-REMOVED" after a failure (the screen of that class then removes it), and the analytics
// events of a completed or failed run.
//
// Made after the owner has connected its own slots to the run, so that the owner has shown what
// it shows (an alert, its views) before the notices go out; an observer of "CLASS-REMOVED" may
// drop the owner (deleteLater) while they do.
class ClassDownloadNotices : public QObject {
    Q_OBJECT
public:
    ClassDownloadNotices(ClassDownload *download, QObject *parent = nullptr);

    // The row id that "CELL-ID" carries.
    void setCellId(int cellId) { m_cellId = cellId; }
    // The run was stopped quietly (sign-out): its end is not told.
    void forgetRun() { m_runAnnounced = false; }

private:
    void announced();
    void finished(double durationSeconds);
    void halted();
    void failed();

    ClassDownload *m_download;
    int m_cellId = 0;
    bool m_runAnnounced = false; // "DOWNLOAD-STARTED" went out and the run has not ended yet
};
