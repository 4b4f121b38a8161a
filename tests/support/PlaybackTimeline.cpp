/*
 * Feeds one shared string list from two sources: a notice observer registered in the constructor,
 * and an analytics router that copies AUDIO_ event names into the list before recording them. Both
 * append through the same pointer, so entries keep the order in which the calls arrive. The
 * installed router holds that pointer too, so the list must outlive it as well as the timeline.
 */
#include "support/PlaybackTimeline.h"

#include "core/common/NotificationNames.h"
#include "platform/foundation/NotificationCenter.h"

#include <memory>

namespace testsupport {

namespace {

// Records each call as its base does, and also copies the names of audio events into the timeline.
class TimelineAnalyticsRouter : public platform::RecordingAnalyticsRouter {
public:
    explicit TimelineAnalyticsRouter(QStringList *timeline)
        : m_timeline(timeline)
    {
    }
    void track(const QString &name, const QVariantMap &properties) override
    {
        // Only the name goes into the timeline, while the properties stay with the recorded call;
        // other track events and all screen calls are recorded without a timeline entry.
        if (name.startsWith(QLatin1String("AUDIO_")))
            m_timeline->append(name);
        RecordingAnalyticsRouter::track(name, properties);
    }

private:
    QStringList *m_timeline;
};

} // namespace

PlaybackTimeline::PlaybackTimeline(QStringList *timeline)
    : m_timeline(timeline)
{
    // All five names are registered with m_observer as the observer, the same object the
    // destructor passes to removeObserver.
    for (const QLatin1String name : {qv::notification::TrackPlayStarted, qv::notification::TrackPlayPaused,
                                     qv::notification::CurrentTrackChanged, qv::notification::CurrentTrackStopped,
                                     qv::notification::AudioMinimized}) {
        platform::NotificationCenter::defaultCenter().addObserver(
            &m_observer, name, [this](const platform::Notification &n) { m_timeline->append(describe(n)); });
    }
}

PlaybackTimeline::~PlaybackTimeline()
{
    platform::NotificationCenter::defaultCenter().removeObserver(&m_observer);
}

platform::RecordingAnalyticsRouter *PlaybackTimeline::installRouter()
{
    auto router = std::make_unique<TimelineAnalyticsRouter>(m_timeline);
    // The raw pointer is taken before the move, because `router` is empty afterwards.
    platform::RecordingAnalyticsRouter *raw = router.get();
    platform::AnalyticsRouter::install(std::move(router));
    return raw;
}

QString PlaybackTimeline::describe(const platform::Notification &n)
{
    const QVariantMap object = n.object.toMap();
    if (n.name == qv::notification::CurrentTrackStopped) {
        QString text = n.name + " " + object.value(qv::notificationKey::CurrentTrackId).toString();
        // The track number is added only when the notice carries it, so a stop with id 2 and no
        // number gives the text with just "2".
        if (object.contains(qv::notificationKey::CurrentTrackNumber))
            text += "/" + object.value(qv::notificationKey::CurrentTrackNumber).toString();
        return text;
    }
    if (n.name == qv::notification::AudioMinimized)
        return n.name;
    // Every other observed notice prints CurrentIndex, and a missing key leaves the text empty
    // after the space.
    return n.name + " " + object.value(qv::notificationKey::CurrentIndex).toString();
}

} // namespace testsupport
