#pragma once

#include "core/store/Excersises.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

class QObject;

namespace platform {
class ViewController;
}

// The pages a class screen opens that belong to a higher feature: the routine screen of a track
// (pushed) and the video player (presented). The layer that has them installs a factory for
// each; until then a plain titled page with a way back stands in.
class ClassPages {
public:
    struct RoutineRequest {
        qint64 trackId = 0;
        qint64 classId = 0;
        int trackIndex = 0;
        QList<Excersises> tracks;
    };
    struct VideoRequest {
        QUrl url;
        qint64 classId = 0;
        int trackIndex = 0;
        QString caption; // "1.<name of the first track>"
    };
    using RoutineFactory = std::function<platform::ViewController *(const RoutineRequest &)>;
    using VideoFactory = std::function<platform::ViewController *(const VideoRequest &)>;

    static void setRoutineFactory(RoutineFactory factory);
    static void setVideoFactory(VideoFactory factory);

    // A new page for the request (nullptr when the factory gives none); the caller shows it.
    static platform::ViewController *routine(const RoutineRequest &request);
    static platform::ViewController *video(const VideoRequest &request);

    // Opening a track's video, the same from every screen that offers one: on Wi-Fi `showVideo`
    // runs at once, otherwise after the member's word ("Whoa there!"); nothing runs once
    // `context` is gone.
    static void askBeforeVideo(QObject *context, std::function<void()> showVideo);
    // Makes the video page for the request and presents it from the window's root screen.
    static void presentVideo(const VideoRequest &request);
};
