#include "library/ClassDownload.h"

#include "core/services/ConfigKeys.h"
#include "core/services/SVConfigService.h"

#include "core/common/StorageKeys.h"
#include "core/services/SVReachability.h"
#include "library/TrackFiles.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/DownloadBar.h"
#include "platform/net/HttpClient.h"

#include <QFile>
#include <QUrl>
#include <algorithm>

namespace {

// Text of any kind ("text/html; charset=utf-8", "TEXT/plain") is never a track's audio.
bool isTextType(const QString &contentType)
{
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed();
    return type.startsWith(QLatin1String("text/"), Qt::CaseInsensitive);
}

} // namespace

ClassDownload::ClassDownload(QObject *parent)
    : QObject(parent)
{
}

ClassDownload::~ClassDownload()
{
    // A running transfer ends with its owner, with no callback.
    if (m_transfer && m_transfer->bar)
        m_transfer->bar->stop();
}

bool ClassDownload::connectedToNetworkviaWiFi()
{
    return SVReachability::shared().currentStatus() == 2;
}

bool ClassDownload::connectedToNetworkviaWWAN()
{
    return SVReachability::shared().currentStatus() == 1;
}

void ClassDownload::start(qint64 classId, const QList<Excersises> &tracks)
{
    // One transfer at a time: taps while one runs, or while the warning waits, start nothing.
    if (isRunning())
        return;
    m_classId = classId;
    m_tracks = tracks;
    checkNetWork();
}

void ClassDownload::stop()
{
    if (isRunning())
        halt();
}

void ClassDownload::continueOnCellular()
{
    if (!m_awaitingCellularAnswer)
        return;
    m_awaitingCellularAnswer = false;
    downLoadTracksFromServer();
}

void ClassDownload::cancel()
{
    if (!m_awaitingCellularAnswer)
        return;
    halt();
    emit halted({}, {});
}

// Before every track.
void ClassDownload::checkNetWork()
{
    if (connectedToNetworkviaWiFi()) {
        platform::UserDefaults::shared().setValue(qv::preferenceKey::DownloadStartingValue, QStringLiteral("0"));
        downLoadTracksFromServer();
        return;
    }
    if (connectedToNetworkviaWWAN()) {
        if (!m_warnsOnCellular) {
            downLoadTracksFromServer();
            return;
        }
        m_warnsOnCellular = false;
        m_awaitingCellularAnswer = true;
        emit cellularConfirmationNeeded();
        return;
    }
    haltWithAlert(QStringLiteral("Network"), QStringLiteral("WiFi and Cellular network not available"));
}

void ClassDownload::downLoadTracksFromServer()
{
    if (m_tracks.isEmpty()) {
        haltWithAlert(QStringLiteral("Sorry.."), QStringLiteral("No Tracks to Download"));
        return;
    }
    const int run = m_run;
    emit trackAnnounced(m_index);
    if (run != m_run)
        return; // stopped from a slot
    setCurrentDateForDownloadTime();
    startDownLoadingTrackWithTrackID();
}

void ClassDownload::setCurrentDateForDownloadTime()
{
    if (m_startSeconds) {
        QV_LOG("already assigned date");
        return;
    }
    m_startSeconds = platform::Clock::shared().monotonicSeconds();
}

void ClassDownload::startDownLoadingTrackWithTrackID()
{
    if (m_transfer)
        return;
    const int count = int(m_tracks.size());
    while (m_index < count && TrackFiles::trackFileExists(m_classId, m_tracks.at(m_index).track_id))
        ++m_index;
    if (m_index >= count) {
        // Every remaining track is already stored: the class is complete.
        continueDownloaLingTraksWithNextTrackID();
        return;
    }

    const Excersises &track = m_tracks.at(m_index);
    const QUrl address(track.audio);
    if (track.audio.isEmpty() || !address.isValid() || !platform::HttpClient::isFetchable(address)
        || TrackFiles::trackFilePath(m_classId, track.track_id).isEmpty()) {
        QV_LOG("track %lld of class %lld has no usable audio address or id", track.track_id.value_or(-1), m_classId);
        haltWithAlert(QStringLiteral("Sorry.."),
                      QStringLiteral("Track %1 of this class cannot be downloaded.").arg(m_index + 1));
        return;
    }

    auto *bar = platform::DownloadBar::start(address, kTimeoutSeconds, this, this);
    bar->setMaximumLength(maximumTrackBytes());
    // Written to disk as it arrives, so little is left to do once the last byte is in.
    bar->setDestinationFile(TrackFiles::temporaryTrackFilePath(m_classId, track.track_id));
    m_refusedForSpace.reset();
    m_transfer = Transfer{bar, *track.track_id, m_index};
    emit trackStarted(m_index, *track.track_id);
}

void ClassDownload::continueDownloaLingTraksWithNextTrackID()
{
    ++m_index;
    if (m_index < m_tracks.size()) {
        checkNetWork();
        return;
    }
    m_index = int(m_tracks.size());
    if (!m_pendingCommits.empty()) {
        m_finishWaitsForCommits = true;
        emit storing();
        return;
    }
    finishRun();
}

void ClassDownload::finishRun()
{
    m_finishWaitsForCommits = false;
    // The class's tracks may have changed since the run began (a refresh): it is complete only
    // when every track it has now is stored, so the run goes on over the list it has now.
    if (m_trackSource) {
        const QList<Excersises> now = m_trackSource();
        if (!TrackFiles::allTracksPresent(m_classId, now)) {
            QV_LOG("the tracks of class %lld changed during its download; going on with them", m_classId);
            m_tracks = now;
            m_index = 0; // the stored ones are passed over
            checkNetWork();
            return;
        }
    }
    m_isDownLoading = false;
    const double now = platform::Clock::shared().monotonicSeconds();
    const double duration = m_startSeconds ? now - *m_startSeconds : 0.0;
    m_startSeconds.reset();
    ++m_run;
    emit finished(duration);
}

// ---------------------------------------------------------------------------------------------
// Free space

float ClassDownload::getFreeDiskspace()
{
    return spaceFor(0, 0).freeMiB;
}

ClassDownload::SpaceTest ClassDownload::spaceFor(qint64 length, qint64 alreadyOnDisk)
{
    SpaceTest test;
    const qint64 bytes = platform::Files::freeSpaceBytes(platform::Files::documentsDirectory());
    if (bytes <= 0)
        QV_LOG("Error Obtaining System Memory Info: free space of %s unreadable",
               qPrintable(platform::Files::documentsDirectory()));
    else
        test.freeMiB = float(double((bytes + alreadyOnDisk) >> 20) * 1.05);
    test.needMiB = float(length) / 1024.0f / 1024.0f;
    test.fits = test.freeMiB > test.needMiB;
    return test;
}

bool ClassDownload::fitsFreeSpace(qint64 announcedLength) const
{
    // Without an announced size only the whole answer can be measured, at its end.
    return announcedLength < 0 || spaceFor(announcedLength, 0).fits;
}

// ---------------------------------------------------------------------------------------------
// The transfer

bool ClassDownload::isCurrent(platform::DownloadBar *bar) const
{
    return m_transfer && bar && m_transfer->bar == bar;
}

void ClassDownload::endTransfer()
{
    if (!m_transfer)
        return;
    if (platform::DownloadBar *bar = m_transfer->bar) {
        bar->stop();
        bar->deleteLater();
    }
    m_transfer.reset();
}

void ClassDownload::downloadBarUpdated(platform::DownloadBar *bar, double percent)
{
    if (!isCurrent(bar))
        return;
    m_isDownLoading = true;
    emit progress(percent);
}

void ClassDownload::downloadBarFinished(platform::DownloadBar *bar, const QByteArray &body, int httpStatus,
                                        qint64 expectedLength)
{
    if (!isCurrent(bar))
        return;
    const Transfer transfer = *m_transfer;
    endTransfer();
    if (!answerIsTrack(httpStatus, body.size(), expectedLength, 0))
        return;
    if (!saveDownloadedMedia(body, transfer.trackId)) {
        haltForWrite(transfer.index);
        return;
    }
    const int run = m_run;
    emit trackStored(transfer.index, transfer.trackId);
    if (run == m_run)
        continueDownloaLingTraksWithNextTrackID();
}

void ClassDownload::downloadBarFinishedIntoFile(platform::DownloadBar *bar, const QString &file, qint64 receivedLength,
                                                int httpStatus, qint64 expectedLength)
{
    const QString temporary = file; // the bar holding `file` goes away with the transfer
    if (!isCurrent(bar)) {
        QFile::remove(temporary);
        return;
    }
    const Transfer transfer = *m_transfer;
    endTransfer();
    const QString path = TrackFiles::trackFilePath(m_classId, transfer.trackId);
    // The body is on disk already: the space test counts it as still free.
    if (path.isEmpty() || !answerIsTrack(httpStatus, receivedLength, expectedLength, receivedLength)) {
        QFile::remove(temporary);
        return;
    }
    commitTrackFile(temporary, path, transfer.trackId);
    const int run = m_run;
    emit trackStored(transfer.index, transfer.trackId);
    if (run == m_run)
        continueDownloaLingTraksWithNextTrackID();
}

bool ClassDownload::downloadBarShouldAccept(platform::DownloadBar *bar, int httpStatus, qint64 expectedLength)
{
    if (!isCurrent(bar))
        return false;
    // An error page sent as a success (a proxy's, a captive portal's) is no track: the run fails
    // on it rather than store a page the player cannot play.
    if (isTextType(bar->contentType())) {
        QV_LOG("a track of class %lld came as %s, not audio", m_classId,
               qPrintable(bar->contentType().left(100)));
        return false;
    }
    const SpaceTest space = spaceFor(std::max<qint64>(expectedLength, 0), 0);
    if (expectedLength >= 0 && !space.fits) {
        m_refusedForSpace = space;
        return false;
    }
    return true;
}

qint64 ClassDownload::maximumTrackBytes()
{
    constexpr qint64 kDefaultMegabytes = 500;
    bool ok = false;
    const qint64 megabytes =
        SVConfigService::shared().settingForKey(qv::configSetting::TrackMaxMegabytes).toLongLong(&ok);
    return (ok && megabytes > 0 ? megabytes : kDefaultMegabytes) * 1000 * 1000;
}

void ClassDownload::downloadBarFailed(platform::DownloadBar *bar, const QString &error)
{
    if (!isCurrent(bar))
        return;
    const bool writeFailed = bar->writeFailed();
    const int index = m_transfer->index;
    endTransfer();
    if (const std::optional<SpaceTest> space = std::exchange(m_refusedForSpace, std::nullopt)) {
        QV_LOG("track of class %lld refused at its start: it does not fit the free space", m_classId);
        haltOutOfSpace(*space);
        return;
    }
    if (writeFailed) {
        QV_LOG("could not store a track of class %lld: %s", m_classId, qPrintable(error));
        haltForWrite(index);
        return;
    }
    fail(error);
}

// Only a whole, non-empty, successful answer with room for it is a track; otherwise the run ends
// here.
bool ClassDownload::answerIsTrack(int httpStatus, qint64 receivedLength, qint64 expectedLength, qint64 alreadyOnDisk)
{
    if (httpStatus < 200 || httpStatus > 299) {
        fail(QStringLiteral("HTTP status %1").arg(httpStatus));
        return false;
    }
    if (expectedLength >= 0 && receivedLength < expectedLength) {
        fail(QStringLiteral("%1 of %2 bytes").arg(receivedLength).arg(expectedLength));
        return false;
    }
    if (receivedLength <= 0) {
        fail(QStringLiteral("an empty answer"));
        return false;
    }
    const SpaceTest space = spaceFor(receivedLength, alreadyOnDisk);
    if (!space.fits) {
        haltOutOfSpace(space);
        return false;
    }
    return true;
}

void ClassDownload::haltOutOfSpace(const SpaceTest &space)
{
    haltBecauseNotStored(m_index, QStringLiteral("Out of space"),
                         QString::asprintf("There is only %.00fmb space left on your storage. Please free up at "
                                           "least %.00fmb and try again",
                                           double(space.freeMiB) / 1.05, double(space.needMiB)));
}

// ---------------------------------------------------------------------------------------------
// Files

bool ClassDownload::saveDownloadedMedia(const QByteArray &data, qint64 trackId)
{
    const QString path = TrackFiles::trackFilePath(m_classId, trackId);
    if (path.isEmpty())
        return false;
    // The bytes go to the page cache here; the sync and the rename that make the track count as
    // stored run in the background while the next track downloads.
    QString error;
    const QString temporary = platform::Files::writeTemporary(path, data, &error);
    if (temporary.isEmpty()) {
        QV_LOG("could not store track %lld of class %lld: %s", trackId, m_classId, qPrintable(error));
        return false;
    }
    commitTrackFile(temporary, path, trackId);
    return true;
}

// The track counts as stored once its file is synced and renamed into place, in the background.
void ClassDownload::commitTrackFile(const QString &temporary, const QString &path, qint64 trackId)
{
    m_pendingCommits.push_back(m_index);
    QPointer<ClassDownload> self(this);
    const int run = m_run;
    const qint64 classId = m_classId;
    platform::Files::commitInBackground(temporary, path, [self, run, classId, trackId](bool committed, const QString &error) {
        if (!committed)
            QV_LOG("could not store track %lld of class %lld: %s", trackId, classId, qPrintable(error));
        if (self)
            self->commitFinished(run, committed);
    });
}

void ClassDownload::commitFinished(int run, bool committed)
{
    if (run != m_run || m_pendingCommits.empty())
        return;
    if (!committed) {
        haltForWrite(m_pendingCommits.front());
        return;
    }
    m_pendingCommits.pop_front();
    if (m_pendingCommits.empty() && m_finishWaitsForCommits)
        finishRun();
}

void ClassDownload::abandonCommits()
{
    // Waiting (rather than cancelling) leaves every body that arrived stored, and no file
    // appears after whatever comes next, such as a removal.
    platform::Files::waitForBackgroundCommits();
    for (int index : m_pendingCommits) {
        if (index < m_tracks.size() && !TrackFiles::trackFileExists(m_classId, m_tracks.at(index).track_id)) {
            m_index = std::min(m_index, index);
            break;
        }
    }
    m_pendingCommits.clear();
    m_finishWaitsForCommits = false;
    ++m_run;
}

// ---------------------------------------------------------------------------------------------
// Ends of a run

void ClassDownload::halt()
{
    // The run stops here; start() resumes it from the next track that is not stored.
    m_awaitingCellularAnswer = false;
    endTransfer();
    m_isDownLoading = false;
    abandonCommits();
}

void ClassDownload::haltWithAlert(const QString &title, const QString &message)
{
    halt();
    emit halted(title, message);
}

void ClassDownload::haltBecauseNotStored(int index, const QString &title, const QString &message)
{
    const int run = m_run;
    emit trackNotStored(index);
    if (run == m_run)
        haltWithAlert(title, message);
}

void ClassDownload::haltForWrite(int index)
{
    haltBecauseNotStored(index, QStringLiteral("Problem Downloading"),
                         QStringLiteral("We're sorry, but the track could not be stored on this device. Please free "
                                        "up some space and try again."));
}

void ClassDownload::fail(const QString &reason)
{
    QV_LOG("download of class %lld failed: %s", m_classId, qPrintable(reason));
    m_awaitingCellularAnswer = false;
    endTransfer();
    abandonCommits();
    m_startSeconds.reset();
    m_isDownLoading = false;
    emit failed(reason);
}
