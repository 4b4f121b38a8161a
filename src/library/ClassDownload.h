#pragma once

#include "core/store/Excersises.h"
#include "platform/net/DownloadBarDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

namespace platform {
class DownloadBar;
}

// One class's download run, without any widget: it brings the audio of the class's tracks onto
// the device one track at a time (TrackFiles says where), testing the network before every track
// and the free space after it, and says by signals how it goes. The class screen starts and stops
// it and renders what it says; the notices to the rest of the application follow its signals.
//
// Contract:
// - Everything happens on the main thread; one transfer at a time. start() while a run is under
//   way does nothing.
// - A track's bytes go to a temporary file while they arrive; once whole, the file is synced and
//   renamed into place on a background queue, in order, while the next track downloads. The run
//   finishes only when every file is in place.
// - The cellular warning needs an answer from the member: on a cellular network, while
//   warnsOnCellular() holds, the run asks with cellularConfirmationNeeded() (and stops warning
//   from then on) and waits for continueOnCellular() or cancel().
// - After stop(), and after finished(), halted() or failed(), nothing more comes from the run:
//   callbacks of its transfer or of its file commits are recognised as stale and ignored.
// - Any slot may delete the owner with deleteLater(); the run reads no member after a signal
//   that ends it.
class ClassDownload : public QObject, public platform::DownloadBarDelegate {
    Q_OBJECT
public:
    static constexpr int kTimeoutSeconds = 15;

    explicit ClassDownload(QObject *parent = nullptr);
    ~ClassDownload() override;

    // Starts, or resumes after a halt, the run over `tracks` (the class's tracks in order) from
    // currentDownLoadingIndex(), fetching only the tracks that have no file yet.
    void start(qint64 classId, const QList<Excersises> &tracks);
    // The class's tracks as they are now (the store's, for the class screen). A refresh may
    // change them while the run goes on: before the run counts the class complete it asks here,
    // and goes on over this list while any of its tracks has no file. Without a source the list
    // the run was started with decides.
    using TrackSource = std::function<QList<Excersises>()>;
    void setTrackSource(TrackSource source) { m_trackSource = std::move(source); }
    // Ends the run quietly: the transfer is cancelled and its partial file removed, and no signal
    // follows. Tracks already received are kept.
    void stop();
    // The answers to cellularConfirmationNeeded(); ignored when no answer is awaited.
    void continueOnCellular();
    void cancel();

    // A transfer is under way, or the cellular warning waits for its answer.
    bool isTransferring() const { return m_transfer.has_value() || m_awaitingCellularAnswer; }
    // Any part of a run is still going, the last file commits included.
    bool isRunning() const { return isTransferring() || !m_pendingCommits.empty(); }
    // Data of the run has arrived and the run has not ended.
    bool isDownLoading() const { return m_isDownLoading; }
    // A track's transfer is under way (not counting a wait for the cellular answer).
    bool hasTransfer() const { return m_transfer.has_value(); }
    // Every body is here and the last files are being put in place.
    bool isFinishing() const { return m_finishWaitsForCommits; }
    // The class of the current or last run.
    qint64 classId() const { return m_classId; }
    // The track being fetched, or to be fetched next; only moves forward, except back to a track
    // whose file could not be stored, and back to the start when the run goes on over the class's
    // changed tracks (setTrackSource).
    int currentDownLoadingIndex() const { return m_index; }
    // Tracks whose bodies arrived and whose files are still being put in place.
    int pendingCommits() const { return int(m_pendingCommits.size()); }
    bool warnsOnCellular() const { return m_warnsOnCellular; }
    void setWarnsOnCellular(bool warn) { m_warnsOnCellular = warn; }

    // Waits until every queued file commit (of any run) has ended and forgets what this run still
    // waited for; a track whose file did not make it is where the next run starts.
    void abandonCommits();

    // Free space of the data folder's volume in whole MiB, times 1.05; 0 when unreadable.
    static float getFreeDiskspace();
    static bool connectedToNetworkviaWiFi();
    static bool connectedToNetworkviaWWAN();

    // DownloadBarDelegate. A bar that is not the current transfer's is ignored.
    void downloadBarUpdated(platform::DownloadBar *bar, double percent) override;
    void downloadBarFinished(platform::DownloadBar *bar, const QByteArray &body, int httpStatus,
                             qint64 expectedLength) override;
    void downloadBarFinishedIntoFile(platform::DownloadBar *bar, const QString &file, qint64 receivedLength,
                                     int httpStatus, qint64 expectedLength) override;
    void downloadBarFailed(platform::DownloadBar *bar, const QString &error) override;
    // Refuses a track whose announced length does not fit the free space before its body is
    // written, so the disk is never filled to the brim, and an answer of a text type (an error
    // page), which fails the run.
    bool downloadBarShouldAccept(platform::DownloadBar *bar, int httpStatus, qint64 expectedLength) override;

    // Largest track answer kept, from the configuration's "track_max_mb" (500 MB without it).
    static qint64 maximumTrackBytes();

signals:
    // On a cellular network, the first time: answer with continueOnCellular() or cancel().
    void cellularConfirmationNeeded();
    // Before every track, once the network test has passed (also when the remaining tracks turn
    // out to be stored already).
    void trackAnnounced(int index);
    // The transfer of the track at `index` has begun.
    void trackStarted(int index, qint64 trackId);
    // Bytes so far as a percentage of the announced size.
    void progress(double percent);
    // The track's body arrived whole and is being put in place; the next track follows.
    void trackStored(int index, qint64 trackId);
    // Every body is here; the last files are still being put in place.
    void storing();
    // The track at `index` did not reach the disk (no room, or its file could not be written);
    // halted() follows.
    void trackNotStored(int index);
    // Every track of the class has its file. `durationSeconds`: since the first track announced
    // after the last completion or failure, pauses included.
    void finished(double durationSeconds);
    // The run stopped before the class was complete and can be resumed; `title` and `message`
    // say why for an alert (empty when the member chose it, answering the cellular warning).
    void halted(const QString &title, const QString &message);
    // A transfer failed (no connection, a dropped or incomplete answer, an error status, an empty
    // answer or a text page instead of audio): the class's download is over and what it stored
    // should go.
    void failed(const QString &reason);

private:
    struct Transfer {
        QPointer<platform::DownloadBar> bar;
        qint64 trackId = 0;
        int index = 0;
    };
    struct SpaceTest {
        float freeMiB = 0; // times 1.05
        float needMiB = 0;
        bool fits = false;
    };

    void checkNetWork();
    void downLoadTracksFromServer();
    void setCurrentDateForDownloadTime();
    void startDownLoadingTrackWithTrackID();
    void continueDownloaLingTraksWithNextTrackID();
    bool saveDownloadedMedia(const QByteArray &data, qint64 trackId);
    void commitTrackFile(const QString &temporary, const QString &path, qint64 trackId);
    void commitFinished(int run, bool committed);
    void finishRun();

    bool isCurrent(platform::DownloadBar *bar) const;
    void endTransfer();
    bool answerIsTrack(int httpStatus, qint64 receivedLength, qint64 expectedLength, qint64 alreadyOnDisk);
    // Room for a track of `length` bytes, counting `alreadyOnDisk` of them as free again.
    static SpaceTest spaceFor(qint64 length, qint64 alreadyOnDisk);
    // Whether a track whose answer announces `announcedLength` bytes fits the free space; to be
    // asked as soon as the answer's headers arrive.
    bool fitsFreeSpace(qint64 announcedLength) const;
    void haltWithAlert(const QString &title, const QString &message);
    void haltBecauseNotStored(int index, const QString &title, const QString &message);
    void haltForWrite(int index);
    void haltOutOfSpace(const SpaceTest &space);
    void fail(const QString &reason);
    void halt();

    qint64 m_classId = 0;
    QList<Excersises> m_tracks;
    TrackSource m_trackSource;
    int m_index = 0;
    bool m_isDownLoading = false;
    bool m_warnsOnCellular = false;
    bool m_awaitingCellularAnswer = false;
    std::optional<double> m_startSeconds;
    std::optional<Transfer> m_transfer;
    // What the space test said of the answer refused at its headers, for the halt that follows.
    std::optional<SpaceTest> m_refusedForSpace;
    // Indexes of the tracks whose files are being put in place, oldest first (they end in that
    // order).
    std::deque<int> m_pendingCommits;
    // Bumped whenever a run ends or forgets its commits: callbacks and steps of an older run are
    // recognised by it and ignored.
    int m_run = 0;
    bool m_finishWaitsForCommits = false;
};
