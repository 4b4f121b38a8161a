/*
 * Turns a ClassDownload's signals into application-wide notifications and analytics events,
 * holding the download only to read its class id when posting. The constructor wires four of the
 * run's signals to the matching slots. m_runAnnounced records whether a DownloadStarted went out
 * since the run last ended, so a halt is reported only for a run that was announced.
 */
#include "library/ClassDownloadNotices.h"

#include "core/common/NotificationNames.h"
#include "core/services/SVAnalyticsService.h"
#include "library/ClassDownload.h"
#include "platform/foundation/NotificationCenter.h"

namespace {
namespace key = qv::notificationKey;
namespace note = qv::notification;
namespace value = qv::notificationValue;
} // namespace

ClassDownloadNotices::ClassDownloadNotices(ClassDownload *download, QObject *parent)
    : QObject(parent)
    , m_download(download)
{
    // trackAnnounced carries a track index, and halted and failed carry texts, that these slots do
    // not take; Qt lets a slot take fewer arguments than its signal.
    connect(download, &ClassDownload::trackAnnounced, this, &ClassDownloadNotices::announced);
    connect(download, &ClassDownload::finished, this, &ClassDownloadNotices::finished);
    connect(download, &ClassDownload::halted, this, &ClassDownloadNotices::halted);
    connect(download, &ClassDownload::failed, this, &ClassDownloadNotices::failed);
}

void ClassDownloadNotices::announced()
{
    // Set again on every announced track, so a halt after any of them posts its notice.
    m_runAnnounced = true;
    platform::NotificationCenter::defaultCenter().post(
        note::DownloadStarted, QVariantMap{{key::ClassDownloadStatus, QString(value::DownloadRunning)},
                                           {key::CellId, QString::number(m_cellId)},
                                           {key::CurrentClassId, QString::number(m_download->classId())}});
}

void ClassDownloadNotices::finished(double durationSeconds)
{
    SVAnalyticsService::shared().track(QStringLiteral("CLASS_SYNC_COMPLETED"),
                                       QVariantMap{{QStringLiteral("duration"), durationSeconds}});
    m_runAnnounced = false;
    // Unlike halted(), this end is posted whatever m_runAnnounced says, and it also carries the
    // cell id and a DownloadDone status.
    platform::NotificationCenter::defaultCenter().post(
        note::DownloadCompleted, {},
        QVariantMap{{key::ClassDownloadStatus, QString(value::DownloadDone)},
                    {key::CurrentClassId, QString::number(m_download->classId())},
                    {key::CellId, QString::number(m_cellId)},
                    {key::Status, QString(value::Success)}});
}

void ClassDownloadNotices::halted()
{
    // A halt before the first track was announced posted no DownloadStarted, so it posts no end
    // either: no network, an empty list, or the cellular warning answered with cancel.
    if (!m_runAnnounced)
        return;
    m_runAnnounced = false;
    // The releases list stops showing the class as downloading.
    platform::NotificationCenter::defaultCenter().post(
        note::DownloadCompleted, {},
        QVariantMap{{key::CurrentClassId, QString::number(m_download->classId())},
                    {key::Status, QString(value::Failure)}});
}

void ClassDownloadNotices::failed()
{
    SVAnalyticsService::shared().track(QStringLiteral("CLASS_SYNC_FAILED"));
    m_runAnnounced = false;
    const QString classId = QString::number(m_download->classId());
    // Observers may drop the owner (deleteLater): nothing below reads members.
    auto &center = platform::NotificationCenter::defaultCenter();
    // The run's end goes out first as a failure; the removal notice follows, since a failed run's
    // stored tracks should go.
    center.postOnMainThread(note::DownloadCompleted, {},
                            QVariantMap{{key::CurrentClassId, classId}, {key::Status, QString(value::Failure)}});
    center.postOnMainThread(note::ClassRemoved, {},
                            QVariantMap{{key::CurrentClassId, classId}, {key::Status, QString(value::Success)}});
}
