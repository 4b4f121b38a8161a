#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QString>

struct Excersises;

// What the application delegate needs of the audio player to present, replace and stop it.
// The full-screen player derives from this and registers itself with
// QVAppDelegate::setAudioControllerFactory().
class QVAudioControllerBase : public platform::ViewController {
    Q_OBJECT
public:
    using platform::ViewController::ViewController;

    // The class being played, as decimal text.
    virtual QString currentClassId() const = 0;
    virtual void setCurrentClassId(const QString &classId) = 0;
    virtual int current_index() const = 0;
    virtual void setCurrent_index(int index) = 0;
    virtual void setArrayTracks(const QList<Excersises> &tracks) = 0;
    // Builds the player and starts playing the current track.
    virtual void SetUp() = 0;
    // Stops the sound and lets the platform player go; the screen object stays.
    virtual void releaseAudioPlayer() = 0;
    // The platform player is playing now.
    virtual bool isPlaying() const { return false; }
    // Pauses a playing track, or plays a paused one.
    virtual void playOrPause() {}

signals:
    // The last track of the class ended. The shell, which knows every screen, closes the player
    // and puts the page tree back; the mini player is rebuilt after it.
    void classEnded();
};
