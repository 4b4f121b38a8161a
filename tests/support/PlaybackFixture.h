#pragma once

#include "support/ClassScreenFixture.h"

#include "core/common/StorageKeys.h"
#include "library/ClassPages.h"
#include "library/QVReleasesViewController.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioPlayerFactory.h"
#include "playback/QVAudioController.h"
#include "support/FakeAudioPlayerFactory.h"
#include "support/PlaybackTimeline.h"
#include "support/StoredTracks.h"
#include "support/TextPrinters.h"
#include "support/VirtualTime.h"
#include "support/Wait.h"

#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

namespace playbacktest {

using namespace classtest;

// The class screens of ClassScreenFixture with the real playback screens as the application
// installs them (the routine screen's tutorial already seen): the delegate makes
// QVAudioController, whose platform players are doubles on virtual time (unless realAudio() says
// otherwise), and the track rows open QVRoutineViewController. The page tree's root is a real
// QVReleasesViewController. The playback notices and the player's analytics events go into one
// timeline, in order (testsupport::PlaybackTimeline).
class PlaybackFixture : public ClassScreenFixture {
protected:
    void SetUp() override
    {
        ClassScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        playbackTimeline.emplace(&timeline);
        analytics = playbackTimeline->installRouter();
        // The real releases screen as the root (its tutorial already seen): the shell tells it apart
        // at the end of a class.
        platform::UserDefaults::shared().setBool(qv::preferenceKey::ReleasesTutorialShown, true);
        auto *list = new QVReleasesViewController;
        navigation->setViewControllers({list}, false);
        releases = list;
        platform::UserDefaults::shared().setBool(qv::preferenceKey::RoutineTutorialShown, true);
        QVAppDelegate::installPlaybackScreens();
        if (realAudio()) {
            platform::AudioPlayerFactory::install(nullptr);
        } else {
            time = std::make_unique<platform::VirtualTime>();
            players = testsupport::FakeAudioPlayerFactory::installNew();
        }
    }

    void TearDown() override
    {
        playbackTimeline.reset();
        if (delegate) {
            QVAudioControllerBase *controller = delegate->obj_QVAudioController();
            delegate->setObj_QVAudioController(nullptr);
            delete controller;
        }
        flushDeletes();
        QVAppDelegate::setAudioControllerFactory({});
        ClassPages::setRoutineFactory({});
        ClassScreenFixture::TearDown();
        platform::AudioPlayerFactory::install(nullptr);
        time.reset();
    }

    virtual bool realAudio() const { return false; }

    // The tracks of a class as the class screen lists them, with their audio fetched from the
    // server into the class's download folder (the first `count`, or all).
    QList<Excersises> downloadTracks(qint64 classId, int count = -1)
    {
        QList<Excersises> tracks = storedTracks(classId);
        if (count >= 0)
            tracks = tracks.mid(0, count);
        for (const Excersises &track : tracks) {
            const QByteArray body = fetch(audioPath(int(*track.track_id)));
            EXPECT_FALSE(body.isEmpty());
            EXPECT_TRUE(platform::Files::writeAtomically(trackFile(classId, track), body));
        }
        return tracks;
    }
    static QList<Excersises> storedTracks(qint64 classId) { return testsupport::storedTracks(classId); }
    static QString trackFile(qint64 classId, const Excersises &track)
    {
        return folder(classId) + "/" + QString::number(*track.track_id);
    }

    // The player the delegate holds now.
    QVAudioController *controller() const
    {
        return qobject_cast<QVAudioController *>(delegate->obj_QVAudioController());
    }
    // The double that plays the current track, while it lives.
    testsupport::FakeAudioPlayer *soundOf(QVAudioController *player) const
    {
        return player ? qobject_cast<testsupport::FakeAudioPlayer *>(player->audioPlayer()) : nullptr;
    }
    // The analytics events recorded with that name, in order.
    QList<QVariantMap> eventsNamed(const QString &name) const { return analytics->propertiesOf(name); }
    QStringList takeTimeline() { return std::exchange(timeline, {}); }
    void advance(int ms) { time->advance(ms); }
    // Lets the track files that are loading answer: the doubles load in no virtual time; the
    // real players and those without the media plugin answer from the event loop.
    void letLoad()
    {
        if (time)
            time->advance(0);
        EXPECT_TRUE(testsupport::waitFor([this] {
            QVAudioController *player = controller();
            return !player || !player->audioPlayer()
                   || player->audioPlayer()->loadState() != platform::AudioPlayer::LoadState::Loading;
        }));
    }

    testsupport::FakeAudioPlayerFactory *players = nullptr;
    std::optional<testsupport::PlaybackTimeline> playbackTimeline;
    QStringList timeline;
};

} // namespace playbacktest
